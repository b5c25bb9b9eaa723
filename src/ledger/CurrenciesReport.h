#pragma once
// The currencies list print: one line per currency (name, exchange rate) by name.
#include "platform/db/Query.h"
#include "platform/report/DbRowSource.h"
#include "platform/report/Report.h"

#include <memory>

namespace kt7::ledger {

class TrptCurrencies : public report::Report {
public:
    explicit TrptCurrencies(db::Database& db);
    ~TrptCurrencies() override;

    db::Query& query() { return *query_; }

private:
    std::unique_ptr<db::Query> query_;
    std::unique_ptr<report::DbQueryRowSource> rows_;
};

// The list's Print command: needs a default printer, then previews the report.
void previewCurrencies(db::Database& db);

} // namespace kt7::ledger
