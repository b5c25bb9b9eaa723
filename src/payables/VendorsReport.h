#pragma once
// The vendors list print: one line per vendor (number, name, phone, notes) in
// the order and under the filter of the vendors list.
#include "parties/PartiesReport.h"

namespace kt7::payables {

class TrptVendors : public parties::TrptParties {
public:
    // Reads the vendors of `db` in the index `indexName` under `filter` (the list's own).
    TrptVendors(db::Database& db, const QString& indexName, const db::Filter& filter);
};

// The list's Print command: needs a default printer, then previews the report.
void previewVendors(db::Database& db, const QString& indexName, const db::Filter& filter);

} // namespace kt7::payables
