#pragma once
// The customers list print: one line per customer (number, name, phone, notes) in
// the order and under the filter of the customers list.
#include "platform/db/Filter.h"
#include "platform/db/Table.h"
#include "platform/report/Report.h"

#include <memory>

namespace kt7::receivables {

class TrptCustomers : public report::Report {
public:
    // Reads the customers of `db` in the index `indexName` under `filter` (the list's own).
    TrptCustomers(db::Database& db, const QString& indexName, const db::Filter& filter);

    // The rows printed: CustomerNo, CustomerName, Phone, Notes.
    report::ListRowSource& rows() { return *rows_; }

private:
    std::unique_ptr<report::ListRowSource> rows_;
};

// The list's Print command: needs a default printer, then previews the report.
void previewCustomers(db::Database& db, const QString& indexName, const db::Filter& filter);

} // namespace kt7::receivables
