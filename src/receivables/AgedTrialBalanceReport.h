#pragma once
// The aged receivables reports: the detail (one line per open invoice,
// grouped by customer) and the summary (one line per customer), both with the
// customers' totals in their own currency and in the home currency and the
// report's home-currency totals.
#include "receivables/AgedReceivables.h"

#include "platform/report/Report.h"
#include "platform/report/RowSource.h"

#include <memory>

namespace kt7::receivables {

// The selection captions a wizard shows under the title.
struct AgingCaptions {
    QString selection;  // "     Currency: ...     Customer: ..."
    QString selection2; // "     Min Owing: ...     Min Days Old: ..."
};

class TrptAgedTrialBalance : public report::Report {
public:
    TrptAgedTrialBalance(db::Database& db, const AgingOptions& options, const AgingCaptions& captions = {});
    ~TrptAgedTrialBalance() override;
    const AgedReceivables& data() const { return data_; }

private:
    AgedReceivables data_;
    std::unique_ptr<report::ListRowSource> rows_;
};

class TrptAgedReceivablesSummary : public report::Report {
public:
    TrptAgedReceivablesSummary(db::Database& db, const AgingOptions& options, const AgingCaptions& captions = {});
    ~TrptAgedReceivablesSummary() override;
    const AgedReceivables& data() const { return data_; }

private:
    AgedReceivables data_;
    std::unique_ptr<report::ListRowSource> rows_;
};

} // namespace kt7::receivables
