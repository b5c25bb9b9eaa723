#pragma once
// The banks list print: one line per bank (name, currency) by name.
#include "platform/db/Query.h"
#include "platform/report/DbRowSource.h"
#include "platform/report/Report.h"

#include <memory>

namespace kt7::ledger {

class TrptBanks : public report::Report {
public:
    explicit TrptBanks(db::Database& db);
    ~TrptBanks() override;

    db::Query& query() { return *query_; }

private:
    std::unique_ptr<db::Query> query_;
    std::unique_ptr<report::DbQueryRowSource> rows_;
};

// The list's Print command: needs a default printer, then previews the report.
void previewBanks(db::Database& db);

} // namespace kt7::ledger
