#pragma once
// The vendor types list print: one line per type, by name.
#include "platform/db/Query.h"
#include "platform/report/DbRowSource.h"
#include "platform/report/Report.h"

#include <memory>

namespace kt7::payables {

class TrptVendorTypes : public report::Report {
public:
    explicit TrptVendorTypes(db::Database& db);
    ~TrptVendorTypes() override;

    db::Query& query() { return *query_; }

private:
    std::unique_ptr<db::Query> query_;
    std::unique_ptr<report::DbQueryRowSource> rows_;
};

// The list's Print command: needs a default printer, then previews the report.
void previewVendorTypes(db::Database& db);

} // namespace kt7::payables
