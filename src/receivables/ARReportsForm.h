#pragma once
// The AR reports wizard: page 1 picks a receivables report, page 2 its options
// (as-of date, Min Owing, Min Days Old, currency, customer); Preview builds the
// report and shows it. One instance ("frmARReports"), hidden on close and
// reused; every show starts again at page 1 with the defaults.
#include "platform/ui/LookupCombo.h"
#include "receivables/AgedTrialBalanceReport.h"
#include "receivables/ARHistoryReport.h"
#include "receivables/ARStatementsReport.h"
#include "platform/ui/ReportWizard.h"
#include "platform/ui/TypedNumber.h"

#include <memory>
#include <optional>

class QComboBox;
class QLineEdit;

namespace kt7::ui {
class DateEdit;
}

namespace kt7::receivables {

enum class ARReportKind { AgedReceivables = 0, AgedReceivablesSummary = 1, ARHistory = 2, ARStatements = 3 };

// The option rules, read as typed amounts and whole numbers (empty is 0).
// Min Owing: 0 to 100,000; Min Days Old: 0 to 100; outside, the range
// message below; text that is no number is refused by the reader's message.
ui::TypedNumber<Money> minOwingFromText(const QString& text);
ui::TypedNumber<int> minDaysOldFromText(const QString& text);
QString minOwingRangeMessage();   // "Min Owing must be between 0 and 100,000.00"
QString minDaysOldRangeMessage(); // "Min Days Old must be between 0 and 100"
// The history's period: empty is none (0); other text that is no number
// counts as 0. A period must be 1 to 12; outside: nothing. Its year is read
// by the year boxes' one reader (ui::yearOrNoneOfBox): a year typed is two
// digits, shown in four once taken; an empty year is none (every year).
std::optional<int> historyPeriodFromText(const QString& text);
QString historyPeriodMessage(); // "Period must be between 1 and 12 if selected"
// "     Currency: <name>     Customer: <name>" (each only when chosen).
QString historySelection(const QString& currencyName, const QString& customerName);

// The selection captions under the report title: "     Currency: <name>",
// "     Customer: <name>" on the first line, "     Min Owing: <amount>" and
// "     Min Days Old: <n>" on the second (each only when chosen).
AgingCaptions agingCaptions(const QString& currencyName, const QString& customerName, Money minOwing, int minDaysOld);

// The report of a kind, built over the options.
std::unique_ptr<report::Report> buildARReport(db::Database& db, ARReportKind kind, const AgingOptions& options,
                                              const AgingCaptions& captions);

class TfrmARReports : public ui::ReportWizard {
    Q_OBJECT
public:
    explicit TfrmARReports(QWidget* parent = nullptr);
    ~TfrmARReports() override;

    void FormShow();
    ARReportKind kind() const;

    Money GetMinOwing() const { return minOwing_; }
    void SetMinOwing(Money m) { minOwing_ = m; }
    int GetMinDaysOld() const { return minDaysOld_; }
    void SetMinDaysOld(int d) { minDaysOld_ = d; }
    int GetCurrencyID() const;
    int GetCustomerID() const;
    // The options as chosen; reads an edit still being typed in and raises its rule's message.
    AgingOptions options();
    // The edits' rules, run when an edit typed into is left and by Preview
    // (TypedBoxes.h): read the text and show it formatted, or raise (the edit
    // keeps the text, focused).
    void editMinOwingExit();
    void editMinDaysExit();
    void editGLPeriodExit();
    void editGLYearExit();
    // The history's options; reads the edits and raises their rules' messages.
    ARHistoryOptions historyOptions();

    QLineEdit* editMinOwing = nullptr;
    QLineEdit* editMinDays = nullptr;
    ui::DateEdit* editDateFrom = nullptr;
    ui::DateEdit* editDateTo = nullptr;
    ui::LookupCombo* cboCurrency = nullptr;
    ui::LookupCombo* cboCustomer = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    void showRows() override;
    void preview() override;

private:
    QList<QWidget*> agingRows_, historyRows_;
    Money minOwing_;
    int minDaysOld_ = 0;
};

} // namespace kt7::receivables
