#pragma once
// The customer types list print: one line per type, by name.
#include "platform/db/Query.h"
#include "platform/report/DbRowSource.h"
#include "platform/report/Report.h"

#include <memory>

namespace kt7::receivables {

class TrptCusTypes : public report::Report {
public:
    explicit TrptCusTypes(db::Database& db);
    ~TrptCusTypes() override;

    db::Query& query() { return *query_; }

private:
    std::unique_ptr<db::Query> query_;
    std::unique_ptr<report::DbQueryRowSource> rows_;
};

// The list's Print command: needs a default printer, then previews the report.
void previewCusTypes(db::Database& db);

} // namespace kt7::receivables
