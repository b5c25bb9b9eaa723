#pragma once
// The journal voucher list print: one line per voucher in the order and under
// the filter of the list.
#include "platform/db/Filter.h"
#include "platform/db/Table.h"
#include "platform/report/DbRowSource.h"
#include "platform/report/Report.h"

#include <memory>

namespace kt7::ledger {

class TrptJVs : public report::Report {
public:
    // Reads the vouchers of `db` in the index `indexName` under `filter` (the list's own).
    TrptJVs(db::Database& db, const QString& indexName, const db::Filter& filter);
    ~TrptJVs() override;

private:
    std::unique_ptr<db::Table> table_;
    std::unique_ptr<report::CursorRowSource> rows_;
};

// The list's Print List command: needs a default printer, then previews the report.
void previewJVs(db::Database& db, const QString& indexName, const db::Filter& filter);

} // namespace kt7::ledger
