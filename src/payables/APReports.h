#pragma once
// The four payables reports: open payables, aged payables, aged payables
// summary and AP history, each a report over the rows of APReportData.h.
#include "payables/APReportData.h"
#include "platform/report/Report.h"

#include <memory>

namespace kt7::payables {

class TrptOpenPayables : public report::Report {
public:
    TrptOpenPayables(db::Database& db, const APReportOptions& options);
    report::ListRowSource& rows() { return *rows_; }
    bool domestic() const { return domestic_; }

private:
    std::unique_ptr<report::ListRowSource> rows_;
    bool domestic_ = false;
};

// Aged payables, per invoice (summary = false) or one line per vendor (true).
class TrptAgedPayables : public report::Report {
public:
    TrptAgedPayables(db::Database& db, const APReportOptions& options, bool summary = false);
    report::ListRowSource& rows() { return *rows_; }
    bool domestic() const { return domestic_; }

private:
    std::unique_ptr<report::ListRowSource> rows_;
    bool domestic_ = false;
};

class TrptAgedPayablesSummary : public TrptAgedPayables {
public:
    TrptAgedPayablesSummary(db::Database& db, const APReportOptions& options) : TrptAgedPayables(db, options, true) {}
};

class TrptAPHistory : public report::Report {
public:
    TrptAPHistory(db::Database& db, const APReportOptions& options);
    report::ListRowSource& rows() { return *rows_; }

private:
    std::unique_ptr<report::ListRowSource> rows_;
};

} // namespace kt7::payables
