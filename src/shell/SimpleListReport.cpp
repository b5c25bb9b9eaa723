/*
 * Prints one table as a list. A query that selects every row, ordered by one field, feeds the
 * report. Each Column becomes both a heading in the shared list frame and a field in the detail
 * band beneath it.
 */
#include "shell/SimpleListReport.h"

#include "platform/db/SqlDialect.h"
#include "shell/ReportSetup.h"

namespace kt7::shell {

using namespace report;

SimpleListReport::SimpleListReport(db::Database& db, const QString& title, const QString& table, const QString& orderField,
                                   const QList<Column>& columns, double ruleRight)
    : query_(std::make_unique<db::Query>(db))
{
    const db::TableDef& t = db.table(table);
    query_->lines() << QStringLiteral("SELECT * FROM ") + db::sql::quoteId(t.name)
                    << QStringLiteral("ORDER BY ") + db::sql::quoteId(t.field(orderField)->name);
    rows_ = std::make_unique<DbQueryRowSource>(db, *query_, QStringList{t.name});

    setDataSet(rows_.get());
    QList<shell::ListColumn> headings;
    for (const Column& c : columns)
        headings.append({c.label.isEmpty() ? QStringLiteral("lbl") + c.field : c.label, c.title, c.left, c.width, c.align});
    Band& detail = shell::addListFrame(*this, title, headings, ruleRight);
    // Each detail field sits at its heading's left and width, 0.5 mm down from the top of the line
    // and 4 mm tall.
    for (const Column& c : columns) detail.addField(c.field, c.field, {c.left, 0.5, c.width, 4}, c.format, c.align);
}

SimpleListReport::~SimpleListReport() = default;

} // namespace kt7::shell
