/*
 * Builds the list print of receipt or adjustment headers. It opens the header table on its
 * "PeriodDateDESC" index under the list's filter and fills four calculated fields per row from two
 * name maps read once at construction. One column table of name, caption, x, width, alignment and
 * format drives both the headings of the list frame and the fields of the detail band, so each
 * value sits under its caption. previewStockDocuments hands the shell a factory that builds the
 * report for preview.
 */
#include "inventory/StockDocumentsReport.h"

#include "platform/db/Query.h"
#include "platform/report/Format.h"
#include "shell/ReportSetup.h"

namespace kt7::inventory {

using namespace report;

namespace {

// Reads an id-to-name map from a two-column query: the first column is the integer key, the second
// the name; a repeated id keeps the last name read.
QHash<int, QString> names(db::Database& db, const char* sql)
{
    QHash<int, QString> out;
    db::Query q(db);
    q.lines() << QString::fromLatin1(sql);
    for (q.open(); q.next();) out.insert(q.value(0).toInt(), q.value(1).toString());
    return out;
}

} // namespace

StockDocumentsReport::StockDocumentsReport(db::Database& db, StockDocumentKind kind, const db::Filter& filter)
{
    const bool receipt = kind == StockDocumentKind::Receipt;
    setObjectName(receipt ? QStringLiteral("rptInvReceipts") : QStringLiteral("rptInvAdjustments"));
    table_ = std::make_unique<db::Table>(db, receipt ? QStringLiteral("IReceipt") : QStringLiteral("IAdjust"));
    vendors_ = names(db, R"(SELECT "VendorID", "VendorName" FROM "Vendor")");
    warehouses_ = names(db, R"(SELECT "WarehouseID", "WarehouseName" FROM "Warehse")");
    // The calculated fields are declared before the calc handler and the row source refer to them
    // by name.
    for (const char* f : {"Periodppyyyy", "VendorName", "WarehouseName", "PostedText"}) table_->addCalculatedField(QLatin1String(f));
    // Runs for each row and reads only the maps filled above, so no query runs per line; an id
    // missing from a map gives an empty name (QHash::value). Period shows as period/year, e.g.
    // GLPeriod 7 and GLYear 12 give "7/12".
    table_->events.onCalcFields = [this, receipt](db::Table& t) {
        t.setValue(QStringLiteral("Periodppyyyy"),
                   QStringLiteral("%1/%2").arg(t.asInteger(QStringLiteral("GLPeriod"))).arg(t.asInteger(QStringLiteral("GLYear"))));
        // Adjustments have no vendor column, so VendorName is left unset for them.
        if (receipt) t.setValue(QStringLiteral("VendorName"), vendors_.value(t.asInteger(QStringLiteral("VendorID"))));
        t.setValue(QStringLiteral("WarehouseName"), warehouses_.value(t.asInteger(QStringLiteral("WarehouseID"))));
        t.setValue(QStringLiteral("PostedText"), t.asBoolean(QStringLiteral("Posted")) ? QStringLiteral("Yes") : QStringLiteral("No"));
    };
    // The named index sets the print order; the filter is set after it, as the list's filter.
    table_->setIndex(QStringLiteral("PeriodDateDESC"));
    table_->setFilter(filter);
    rows_ = std::make_unique<CursorRowSource>(*table_, QStringList{QStringLiteral("Periodppyyyy"), QStringLiteral("VendorName"),
                                                                   QStringLiteral("WarehouseName"), QStringLiteral("PostedText")});
    setDataSet(rows_.get());

    struct Col {
        const char* name;
        const char* caption;
        double x, w;
        Align align;
        QString format;
    };
    // x and w are in report units; both layouts end at 190 (receipts 140 + 50, adjustments 177 +
    // 13).
    const QList<Col> cols = receipt ? QList<Col>{
        {"Periodppyyyy", "Period", 0, 16, Align::Right, {}},
        {"ReceiptNo", "Receipt no.", 19, 22, Align::Left, {}},
        {"ReceiptDate", "Date", 43, 18, Align::Left, QStringLiteral("dd mmm yy")},
        {"WarehouseName", "Warehouse", 63, 38, Align::Left, {}},
        {"PostedText", "Posted", 102, 12, Align::Center, {}},
        {"PurchaseOrderNo", "PO", 116, 22, Align::Left, {}},
        {"VendorName", "Vendor", 140, 50, Align::Left, {}},
    } : QList<Col>{
        {"Periodppyyyy", "Period", 0, 16, Align::Right, {}},
        {"AdjDate", "Date", 19, 18, Align::Left, QStringLiteral("dd mmm yy")},
        {"AdjDescription", "Description", 39, 90, Align::Left, {}},
        {"WarehouseName", "Warehouse", 131, 45, Align::Left, {}},
        {"PostedText", "Posted", 177, 13, Align::Center, {}},
    };
    QList<shell::ListColumn> headings;
    // Heading labels are named "lbl" plus the field name, e.g. "lblReceiptNo".
    for (const Col& c : cols) headings.append({QStringLiteral("lbl") + QLatin1String(c.name), QLatin1String(c.caption), c.x, c.w, c.align});
    Band& detail =
        shell::addListFrame(*this, receipt ? QStringLiteral("Inventory Receipts") : QStringLiteral("Inventory Adjustments"), headings);
    // Each field is placed 0.5 down in a band row 4 high, at its heading's x and width.
    for (const Col& c : cols) detail.addField(QLatin1String(c.name), QLatin1String(c.name), {c.x, 0.5, c.w, 4}, c.format, c.align);
}

StockDocumentsReport::~StockDocumentsReport() = default;

void previewStockDocuments(db::Database& db, StockDocumentKind kind, const db::Filter& filter)
{
    shell::previewReport([&] { return std::make_unique<StockDocumentsReport>(db, kind, filter); });
}

} // namespace kt7::inventory
