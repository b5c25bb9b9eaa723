#pragma once
// The AR invoices list print: one line per invoice (customer, name, number,
// date, amount, owing, printed, period, posted, age) in the order and under
// the filter of the invoices list, with the report totals.
#include "platform/db/Filter.h"
#include "platform/db/Table.h"
#include "platform/report/Report.h"

#include <memory>

namespace kt7::receivables {

class TrptARInvoices : public report::Report {
public:
    TrptARInvoices(db::Database& db, const QString& indexName, const db::Filter& filter, bool outstanding);
    report::ListRowSource& rows() { return *rows_; }

private:
    std::unique_ptr<report::ListRowSource> rows_;
};

// The list's Print List command: needs a default printer, then previews the report.
void previewARInvoices(db::Database& db, const QString& indexName, const db::Filter& filter, bool outstanding);

} // namespace kt7::receivables
