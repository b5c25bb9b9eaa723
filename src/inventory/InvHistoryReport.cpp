/*
 * Builds the printed Inventory History report. The constructor reads IHist through the same filter
 * the window uses, newest first by the PeriodDateDESC index. Each movement row becomes a row of
 * display values in a list row source, with item and warehouse names resolved through one InvNames
 * loaded up front. It then lays out a landscape page with a centred title, nine columns and a
 * printed footer, and binds the list as the data set. previewInvHistory hands the shell's preview
 * a factory that builds the report.
 */
#include "inventory/InvHistoryReport.h"

#include "inventory/InvTotals.h"
#include "platform/report/Format.h"
#include "shell/ReportSetup.h"

namespace kt7::inventory {

using namespace report;

TrptInvHistory::TrptInvHistory(db::Database& db, const InvHistoryChoice& choice)
{
    // These names are both the row source's columns and the bindings of the column table below.
    // Each appended row must give its values in this order, and fields[i] in addColumnTable must
    // point at the matching name.
    const QStringList fields = {QStringLiteral("Periodppyyyy"),    QStringLiteral("TransDate"),     QStringLiteral("ItemNo"),
                                QStringLiteral("ItemDescription"), QStringLiteral("TransTypeText"), QStringLiteral("Quantity"),
                                QStringLiteral("UnitCost"),        QStringLiteral("WarehouseName"), QStringLiteral("TransDescription")};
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
        // The period cell is GLPeriod, a slash, then GLYear. A null quantity stays null, so its
        // cell prints empty rather than a formatted zero.
        rows_->append({QStringLiteral("%1/%2").arg(t.asInteger(QStringLiteral("GLPeriod"))).arg(t.asInteger(QStringLiteral("GLYear"))),
                       t.value(QStringLiteral("TransDate")), names.itemNo(item), names.itemDescription(item),
                       invTransTypeText(t.asInteger(QStringLiteral("TransType"))),
                       qty.isNull() ? QVariant() : QVariant(quantityText(qty.toDouble())), t.value(QStringLiteral("UnitCost")),
                       names.warehouseName(t.asInteger(QStringLiteral("WarehouseID"))), t.asString(QStringLiteral("TransDescription"))});
    }
    shell::setUpPage(*this, QStringLiteral("Inventory History"), Orientation::Landscape);
    setDataSet(rows_.get());
    // The column positions below use the same units: the last column starts at 205 and is 52 wide,
    // so it ends exactly at 257.
    const double width = 257;
    shell::addCentredTitle(*this, width);
    shell::addColumnTable(*this,
                          {{QStringLiteral("Period"), fields[0], 0, 14, Align::Right},
                           {QStringLiteral("Date"), fields[1], 16, 16, Align::Left, QStringLiteral("dd mmm yy")},
                           {QStringLiteral("Item no."), fields[2], 33, 24},
                           {QStringLiteral("Description"), fields[3], 58, 55},
                           {QStringLiteral("Type"), fields[4], 114, 20},
                           {QStringLiteral("Quantity"), fields[5], 134, 18, Align::Right},
                           {QStringLiteral("Unit Cost"), fields[6], 153, 20, Align::Right, kUnitCostFormat},
                           {QStringLiteral("Warehouse"), fields[7], 176, 28},
                           {QStringLiteral("Description"), fields[8], 205, 52}},
                          width);
    shell::addPrintedFooter(*this, width);
}

TrptInvHistory::~TrptInvHistory() = default;

void previewInvHistory(db::Database& db, const InvHistoryChoice& choice)
{
    // The factory captures db and choice by reference, so both must outlive any call of it.
    shell::previewReport([&] { return std::make_unique<TrptInvHistory>(db, choice); });
}

} // namespace kt7::inventory
