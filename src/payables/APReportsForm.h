#pragma once
// The AP reports wizard: page 1 picks one of the four payables reports, page 2
// its options (period and year, as-of date, currency, vendor); Preview builds
// the report and shows it. One instance ("frmAPReports"), hidden on close.
#include "platform/ui/LookupCombo.h"
#include "payables/APReportData.h"
#include "platform/ui/ReportWizard.h"

#include <memory>

class QComboBox;
class QLineEdit;

namespace kt7::report {
class Report;
}
namespace kt7::ui {
class DateEdit;
}

namespace kt7::payables {

enum class APReportKind { OpenPayables = 0, AgedPayables = 1, AgedPayablesSummary = 2, APHistory = 3 };

// The report of a kind, built over the options.
std::unique_ptr<report::Report> buildAPReport(db::Database& db, APReportKind kind, const APReportOptions& options);

class TfrmAPReports : public ui::ReportWizard {
    Q_OBJECT
public:
    explicit TfrmAPReports(QWidget* parent = nullptr);
    ~TfrmAPReports() override;

    // Every show: page 1, "Open Payables", the defaults.
    void FormShow();
    // The options as chosen; takes a period or year typed and not yet taken,
    // raising its rule's message.
    APReportOptions options();
    APReportKind kind() const;
    int GetCurrencyID() const;
    int GetVendorID() const;
    // The history's period and year, read when left and by Preview
    // (TypedBoxes.h): "Period must be between 1 and 12"; the year by
    // ui::yearOfBox (the edit keeps its text).
    void ValidatePeriodEdit();
    void ValidateYearEdit();

    ui::LookupCombo* cboCurrency = nullptr;
    ui::LookupCombo* cboVendor = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

    void showRows() override;
    void preview() override;

private:
    QList<QWidget*> periodRow_, asOfRow_;
};

} // namespace kt7::payables
