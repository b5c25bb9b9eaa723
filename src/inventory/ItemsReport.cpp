/*
 * Print of the items list. The constructor copies each row of its own Item.DAT cursor, in the
 * list's index and under its filter, into an in-memory row source. It then lays out a heading
 * label and a detail field for each entry of one column table.
 */
#include "inventory/ItemsReport.h"

#include "platform/report/Format.h"
#include "shell/ReportSetup.h"

namespace kt7::inventory {

using namespace report;

namespace {
// Costs keep two to five decimals with negatives in brackets; for example 1234.5 prints as
// 1,234.50 and -0.12345 as (0.12345).
const QString kCostFormat = QStringLiteral("#,###,##0.00###;(#,###,##0.00###)");
const QStringList kFields = {QStringLiteral("ItemNo"),   QStringLiteral("ItemDescription"), QStringLiteral("UnitPrice"),
                             QStringLiteral("TaxCodes"), QStringLiteral("WgtAvgCost"),      QStringLiteral("StandardCost")};
} // namespace

TrptItems::TrptItems(db::Database& db, const QString& indexName, const db::Filter& filter) : rows_(std::make_unique<ListRowSource>(kFields))
{
    // Rows are copied from the report's own cursor, in the list's order and filter.
    db::Table t(db, QStringLiteral("Item.DAT"));
    t.setIndex(indexName);
    t.setFilter(filter);
    // The loop stops at eof, so a table with no qualifying rows leaves rows_ empty and the report
    // still prints its frame.
    for (t.open(); !t.eof(); t.next()) {
        QVariantList row;
        for (const QString& f : kFields) row << t.value(f);
        rows_->append(row);
    }

    setDataSet(rows_.get());
    struct Col {
        const char* field;
        const char* title;
        double left, width;
        Align align;
        QString format;
    };
    // Each left edge lies past the end of the previous column; for example Description ends at 100
    // and Unit Price starts at 102, so no columns overlap. An empty format leaves the value as
    // stored.
    const Col cols[] = {{"ItemNo", "Item no.", 0, 28, Align::Left, {}},
                        {"ItemDescription", "Description", 30, 70, Align::Left, {}},
                        {"UnitPrice", "Unit Price", 102, 24, Align::Right, DebitCreditFormat},
                        {"TaxCodes", "Tax", 129, 10, Align::Left, {}},
                        {"WgtAvgCost", "Wgt Av Cost", 140, 24, Align::Right, kCostFormat},
                        {"StandardCost", "Stnd Cost", 166, 24, Align::Right, kCostFormat}};
    QList<shell::ListColumn> headings;
    // Heading labels are named "lbl" plus the field, for example lblUnitPrice, while detail fields
    // take the field name itself.
    for (const Col& c : cols)
        headings.append({QStringLiteral("lbl") + QString::fromLatin1(c.field), QString::fromLatin1(c.title), c.left, c.width, c.align});
    Band& detail = shell::addListFrame(*this, QStringLiteral("Items"), headings);
    for (const Col& c : cols)
        detail.addField(QString::fromLatin1(c.field), QString::fromLatin1(c.field), {c.left, 0.5, c.width, 4}, c.format, c.align);
}

void previewItems(db::Database& db, const QString& indexName, const db::Filter& filter)
{
    shell::previewReport([&] { return std::make_unique<TrptItems>(db, indexName, filter); });
}

} // namespace kt7::inventory
