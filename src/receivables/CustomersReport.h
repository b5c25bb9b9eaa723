#pragma once
// The customers list print: one line per customer (number, name, phone, notes) in
// the order and under the filter of the customers list.
#include "parties/PartiesReport.h"

namespace kt7::receivables {

class TrptCustomers : public parties::TrptParties {
public:
    // Reads the customers of `db` in the index `indexName` under `filter` (the list's own).
    TrptCustomers(db::Database& db, const QString& indexName, const db::Filter& filter);
};

// The list's Print command: needs a default printer, then previews the report.
void previewCustomers(db::Database& db, const QString& indexName, const db::Filter& filter);

} // namespace kt7::receivables
