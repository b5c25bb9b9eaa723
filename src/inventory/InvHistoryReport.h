#pragma once
// The print of Inventory History: the window's rows (its filter), newest
// first, landscape.
#include "inventory/InvHistory.h"
#include "platform/report/Report.h"
#include "platform/report/RowSource.h"

#include <memory>

namespace kt7::inventory {

class TrptInvHistory : public report::Report {
public:
    TrptInvHistory(db::Database& db, const InvHistoryChoice& choice);
    ~TrptInvHistory() override;

private:
    std::unique_ptr<report::ListRowSource> rows_;
};

void previewInvHistory(db::Database& db, const InvHistoryChoice& choice);

} // namespace kt7::inventory
