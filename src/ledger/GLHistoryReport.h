#pragma once
// The GL History print: the history rows in the window's order, range and
// filter, with the report total of their amounts.
#include "ledger/GLBrowse.h"
#include "ledger/GLHistoryForm.h"
#include "platform/db/Table.h"
#include "platform/report/DbRowSource.h"
#include "platform/report/Report.h"

#include <memory>

namespace kt7::ledger {

class TrptGLHistory : public report::Report {
public:
    TrptGLHistory(db::Database& db, const GLHistoryView& view);
    ~TrptGLHistory() override;

private:
    AccountNames names_;
    std::unique_ptr<db::Table> table_;
    std::unique_ptr<report::CursorRowSource> rows_;
};

// File > Print: needs a default printer, then previews the report.
void previewGLHistory(db::Database& db, const GLHistoryView& view);

} // namespace kt7::ledger
