#pragma once
// The print of a small master list (vendor, customer and item types,
// warehouses, taxes): one line per row of one table in the order of one field,
// in the frame every printed list shares (title, column headings over a rule,
// printed-at footer).
#include "platform/db/Query.h"
#include "platform/report/DbRowSource.h"
#include "platform/report/Report.h"

#include <memory>

namespace kt7::shell {

class SimpleListReport : public report::Report {
public:
    struct Column {
        QString field;
        QString title;
        double left, width; // millimetres
        report::Align align = report::Align::Left;
        QString format = {};
        QString label = {}; // the heading's name; "lbl" and the field when empty
    };
    ~SimpleListReport() override;

    db::Query& query() { return *query_; }

protected:
    SimpleListReport(db::Database& db, const QString& title, const QString& table, const QString& orderField, const QList<Column>& columns,
                     double ruleRight = 0);

private:
    std::unique_ptr<db::Query> query_;
    std::unique_ptr<report::DbQueryRowSource> rows_;
};

} // namespace kt7::shell
