#pragma once
// The accounts list print: one line per account (number, name, type, notes)
// in the order and under the filter of the accounts list.
#include "platform/db/Filter.h"
#include "platform/db/Table.h"
#include "platform/report/Report.h"

#include <memory>

namespace kt7::ledger {

class TrptGLAccounts : public report::Report {
public:
    // Reads the accounts of `db` in the index `indexName` under `filter` (the list's own).
    TrptGLAccounts(db::Database& db, const QString& indexName, const db::Filter& filter);

    // The rows printed: GLAccount, AccountName, AccountTypeName, Notes.
    report::ListRowSource& rows() { return *rows_; }

private:
    std::unique_ptr<report::ListRowSource> rows_;
};

// The list's Print command: needs a default printer, then previews the report.
void previewGLAccounts(db::Database& db, const QString& indexName, const db::Filter& filter);

} // namespace kt7::ledger
