/*
 * Base for one-table list prints. It queries every row of the named table ordered by one field,
 * then builds a title band, a column header band with a rule under it, and a detail band from the
 * column list, followed by the shared printed footer.
 */
#include "inventory/SimpleListReport.h"

#include "platform/db/SqlDialect.h"
#include "shell/ReportSetup.h"

namespace kt7::inventory {

using namespace report;

SimpleListReport::SimpleListReport(db::Database& db, const QString& title, const QString& table,
                                   const QString& orderField, const QList<Column>& columns)
    : query_(std::make_unique<db::Query>(db))
{
    const db::TableDef& t = db.table(table);
    // Table and order field are both resolved through the table definition, and their names are
    // quoted with the SQL dialect's identifier quoting.
    query_->lines() << QStringLiteral("SELECT * FROM ") + db::sql::quoteId(t.name)
                    << QStringLiteral("ORDER BY ") + db::sql::quoteId(t.field(orderField)->name);
    rows_ = std::make_unique<DbQueryRowSource>(db, *query_, QStringList{t.name});

    setTitle(title);
    shell::usePrinterPaper(*this);
    setOrientation(Orientation::Portrait);
    setDataSet(rows_.get());

    const Font heading{QStringLiteral("Arial"), 10, true};
    Band& titleBand = band(BandType::Title);
    titleBand.height = 12;
    titleBand.addReportTitle(QStringLiteral("lblTitle"), {0, 0, 190, 8}, Align::Center, Font{QStringLiteral("Arial"), 14, true});

    Band& cols = band(BandType::ColumnHeader);
    cols.height = 7;
    Band& detail = band(BandType::Detail);
    detail.height = 5;
    double right = 0;
    // The heading label and the detail field of a column share its left edge and width, so titles
    // line up over values.
    for (const Column& c : columns) {
        cols.addLabel(QStringLiteral("lbl") + c.field, c.title, {c.left, 1, c.width, 4.5}, c.align, heading);
        detail.addField(c.field, c.field, {c.left, 0.5, c.width, 4}, c.format, c.align);
        // The rule runs from 0 to the right edge of the widest column; the item types report's
        // single column at 0, 100 wide, gives a rule to 100.
        right = std::max(right, c.left + c.width);
    }
    cols.addRule(6.5, 0, right);

    shell::addPrintedFooter(*this);
}

SimpleListReport::~SimpleListReport() = default;

} // namespace kt7::inventory
