#include "inventory/InvHistoryReport.h"

#include "inventory/InvTotals.h"
#include "platform/report/Format.h"
#include "shell/ReportSetup.h"

namespace kt7::inventory {

using namespace report;

TrptInvHistory::TrptInvHistory(db::Database& db, const InvHistoryChoice& choice)
{
    const QStringList fields = {QStringLiteral("Periodppyyyy"), QStringLiteral("TransDate"),     QStringLiteral("ItemNo"),
                                QStringLiteral("ItemDescription"), QStringLiteral("TransTypeText"), QStringLiteral("Quantity"),
                                QStringLiteral("UnitCost"),     QStringLiteral("WarehouseName"), QStringLiteral("TransDescription")};
    rows_ = std::make_unique<ListRowSource>(fields);
    InvNames names;
    names.reload(db);
    db::Table t(db, QStringLiteral("IHist.DAT"));
    t.setIndex(QStringLiteral("PeriodDateDESC"));
    t.open();
    t.setFilter(invHistoryFilter(choice));
    for (t.first(); !t.eof(); t.next()) {
        const int item = t.asInteger(QStringLiteral("ItemID"));
        const QVariant qty = t.value(QStringLiteral("Quantity"));
        rows_->append({QStringLiteral("%1/%2").arg(t.asInteger(QStringLiteral("GLPeriod"))).arg(t.asInteger(QStringLiteral("GLYear"))),
                       t.value(QStringLiteral("TransDate")), names.itemNo(item), names.itemDescription(item),
                       invTransTypeText(t.asInteger(QStringLiteral("TransType"))),
                       qty.isNull() ? QVariant() : QVariant(quantityText(qty.toDouble())), t.value(QStringLiteral("UnitCost")),
                       names.warehouseName(t.asInteger(QStringLiteral("WarehouseID"))),
                       t.asString(QStringLiteral("TransDescription"))});
    }
    setTitle(QStringLiteral("Inventory History"));
    shell::usePrinterPaper(*this);
    setOrientation(Orientation::Landscape);
    setDataSet(rows_.get());
    const double width = 257;
    const Font heading{QStringLiteral("Arial"), 9, true};
    const Font body{QStringLiteral("Arial"), 8, false};
    Band& title = band(BandType::Title);
    title.height = 12;
    title.addReportTitle(QStringLiteral("lblTitle"), {0, 0, width, 8}, Align::Center, Font{QStringLiteral("Arial"), 14, true});
    struct Col {
        const char* caption;
        double x, w;
        Align align;
        QString format;
    };
    const QList<Col> cols = {
        {"Period", 0, 14, Align::Right, {}},
        {"Date", 16, 16, Align::Left, QStringLiteral("dd mmm yy")},
        {"Item no.", 33, 24, Align::Left, {}},
        {"Description", 58, 55, Align::Left, {}},
        {"Type", 114, 20, Align::Left, {}},
        {"Quantity", 134, 18, Align::Right, {}},
        {"Unit Cost", 153, 20, Align::Right, kUnitCostFormat},
        {"Warehouse", 176, 28, Align::Left, {}},
        {"Description", 205, 52, Align::Left, {}},
    };
    Band& header = band(BandType::ColumnHeader);
    header.height = 7;
    header.addRule(0.3, 0, width);
    Band& detail = band(BandType::Detail);
    detail.height = 4.5;
    for (int i = 0; i < cols.size(); ++i) {
        const Col& c = cols[i];
        header.addLabel(QStringLiteral("lbl") + fields[i], QLatin1String(c.caption), {c.x, 1.2, c.w, 4.5}, c.align, heading);
        detail.addField(fields[i], fields[i], {c.x, 0.3, c.w, 4}, c.format, c.align, body);
    }
    header.addRule(6.5, 0, width);
    // The printed-at footer across the landscape page.
    Band& footer = band(BandType::PageFooter);
    footer.height = 8;
    footer.addRule(1, 0, width);
    footer.addDateTime(QStringLiteral("lblPrintedAt"), QStringLiteral("Printed at "), {0, 2, 80, 4});
    footer.addPageNumber(QStringLiteral("lblPage"), {width - 50, 2, 50, 4}, QStringLiteral("Page %1"));
}

TrptInvHistory::~TrptInvHistory() = default;

void previewInvHistory(db::Database& db, const InvHistoryChoice& choice)
{
    shell::previewReport([&] { return std::make_unique<TrptInvHistory>(db, choice); });
}

} // namespace kt7::inventory
