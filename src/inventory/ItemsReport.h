#pragma once
// The items list print: one line per item (number, description, price, tax
// codes, weighted-average and standard cost) in the order and under the
// filter of the items list; printed even when no item qualifies.
#include "platform/db/Filter.h"
#include "platform/db/Table.h"
#include "platform/report/Report.h"

#include <memory>

namespace kt7::inventory {

class TrptItems : public report::Report {
public:
    TrptItems(db::Database& db, const QString& indexName, const db::Filter& filter);

    report::ListRowSource& rows() { return *rows_; }

private:
    std::unique_ptr<report::ListRowSource> rows_;
};

void previewItems(db::Database& db, const QString& indexName, const db::Filter& filter);

} // namespace kt7::inventory
