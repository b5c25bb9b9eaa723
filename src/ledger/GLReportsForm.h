#pragma once
// GL Reports: the wizard the ledger reports are run from — choose a report;
// for financial statements choose (or create, edit, delete) a layout; choose
// the period and year (and for statements the sub-account filters and
// whether to validate the layout first); preview.
#include "platform/ui/LookupCombo.h"
#include "platform/db/Database.h"

#include <QDialog>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QStackedWidget;
class QTableWidget;

namespace kt7::ledger {

// The period the wizard proposes: the one before the company's default
// period (today's month and year where the company sets none).
struct ReportPeriod {
    int period = 0;
    int year = 0;
    bool operator==(const ReportPeriod&) const = default;
};
ReportPeriod proposedReportPeriod(int defaultPeriod, int defaultYear, QDate today);

// The rule of the period edit: a number from 1 to 12 (other text counts as
// 0), else "Period must be between 1 and 12". The year edit is read by the
// year boxes' one reader (ui::yearOfBox).
std::optional<int> periodFromText(const QString& text);
QString periodRangeMessage();

class TfrmGLReports : public QDialog {
    Q_OBJECT
public:
    explicit TfrmGLReports(QWidget* parent = nullptr);
    static TfrmGLReports* instance(); // the one window, created when missing

    enum class Page { Reports, Stmts, Options };
    Page page() const;

    int GetPeriod() const { return period_; }
    int GetYear() const { return year_; }
    void SetPeriod(int p) { period_ = p; }
    void SetYear(int y) { year_ = y; }
    int GetSubAccount1ID() const;
    int GetSubAccount2ID() const;
    int GetSubAccount3ID() const;
    // The selected statement's ID; nullopt when the list is empty.
    std::optional<int> selectedStmtID() const;

    void FormShow();
    void btnNextClick();
    void btnBackClick();
    void mnuNewClick();
    void mnuEditClick();
    void mnuDeleteClick();
    // Refills the statements list, keeping (or moving to) `stmtId` when given.
    void refreshStatements(std::optional<int> stmtId = {});

    // The period and year edits, boxes read when left (TypedBoxes.h) and by
    // Preview: the text typed becomes the report's period or year, or the
    // edit keeps it, focused, and the rule's message is raised. The period
    // shows the report's period when entered untyped; the year shows four
    // digits and, while it is edited, its last two.
    void editGLPeriodExit();
    void editGLYearExit();

    QStackedWidget* pages;
    QWidget* PanelReports;
    QWidget* PanelStmts;
    QWidget* PanelOptions;
    QListWidget* lboReports;
    QTableWidget* grdStmts;
    QPushButton* btnNew;
    QPushButton* btnEdit;
    QPushButton* btnDelete;
    QLabel* lblReportTitle;
    QLabel* lblPeriod;
    QLineEdit* editGLPeriod;
    QLineEdit* editGLYear;
    QLabel* lblSubAccount[3];
    ui::LookupCombo* cboSubAccount[3];
    QCheckBox* chkValidate;
    QPushButton* btnBack;
    QPushButton* btnNext;
    QPushButton* btnCancel;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showOptions(bool statement);
    void runReport();
    void fillSubAccounts();
    int subAccountId(int i) const;
    int period_ = 1;
    int year_ = 2000;
    QMenu* popup_ = nullptr;
};

} // namespace kt7::ledger
