#pragma once
// The salesmen list print: one line per salesman (name, job title, phone,
// extension and notes), by last name then first name ignoring case.
#include "platform/db/Database.h"
#include "platform/report/Report.h"

#include <memory>

namespace kt7::receivables {

class TrptSalesmen : public report::Report {
public:
    explicit TrptSalesmen(db::Database& db);

    // The rows printed: FullName, JobTitle, BusinessPhone, BusinessPhoneExt, Notes.
    report::ListRowSource& rows() { return *rows_; }

private:
    std::unique_ptr<report::ListRowSource> rows_;
};

// The list's Print command: needs a default printer, then previews the report.
void previewSalesmen(db::Database& db);

} // namespace kt7::receivables
