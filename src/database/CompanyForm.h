#pragma once
// "Your Company": the window that edits the company record (name and address,
// fiscal year and period windows, default currency and accounts, payables
// options, notes) and closes the fiscal year after the year-end run. Escape
// undoes the typing in an edit and never closes the window.
#include "platform/ui/LookupCombo.h"
#include "database/CompanyHost.h"

#include <QVariant>
#include <QWidget>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace kt7::db {
class Table;
}

namespace kt7::database {

// The label of a two-digit year field in its messages ("Current Fiscal Year",
// "Default Period", "Warn Before Period", ...).
QString yearFieldLabel(const QString& field);
// A year typed as two digits: "" gives null; 0-49 give 2000-2049 and 50-99 give
// 1950-1999; other numbers raise "<label> invalid...\nEnter year as 2 digits",
// text that is no number raises "'<text>' is not a valid integer value".
QVariant twoDigitYear(const QString& text, const QString& label);
// The two digits a stored year is edited as ("2008" -> "08"; null -> "").
QString twoDigitYearText(const QVariant& stored);

// Refuses (kt7::UserError) a fiscal year typed later than `savedYear` while
// journal vouchers, AP invoices, AR invoices or ledger history exist.
void checkFiscalYearForward(db::Database& db, int savedYear, int newYear);

// The Year-End dialog's run (carrying the balances forward); true when it
// ended with OK. The Year-End dialog unless a test installs another.
using YearEndRun = std::function<bool(QWidget* parent)>;
void setYearEndRun(YearEndRun run);

class TfrmCompany : public QWidget {
    Q_OBJECT
public:
    explicit TfrmCompany(CompanyHost& host, QWidget* parent = nullptr);
    ~TfrmCompany() override;

    // The cursor on the company record.
    db::Table& tblCompany() { return *tblCompany_; }
    int SavedFiscalYear = 0;

    // Handlers (public so that the menus and tests drive the same paths).
    void FormShow();
    void btnOKClick();
    void btnCancelClick();
    void btnYearEndClick();
    void btnCurrencyClick();
    void btnAccountClick(int which); // 0 Sales, 1 Cost of Goods Sold, 2 Inventory
    // A year field's typed text taken into the record (leaving its box).
    void setYearText(const QString& field, const QString& text);
    // A period field's typed text taken into the record.
    void setPeriodText(const QString& field, const QString& text);
    // Leaving an account-number box.
    void accountEditExit(int which);

    QTabWidget* pages = nullptr;
    QLineEdit* editCompanyName = nullptr;
    QLineEdit* editFiscalYear = nullptr;
    QPushButton* btnYearEnd = nullptr;
    ui::LookupCombo* cboCurrency = nullptr;
    QPushButton* btnCurrency = nullptr;
    QCheckBox* chkAPInvPONumbers = nullptr;
    QCheckBox* chkAPInvDescriptions = nullptr;
    QLineEdit* editAccount[3] = {};
    ui::LookupCombo* cboAccount[3] = {};
    QPushButton* btnAccount[3] = {};
    QPlainTextEdit* memoNotes = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
    QPushButton* btnHelp = nullptr;
    // The edit box of a record field ("Phone", "WPeriodToYYYY", ...), or nullptr.
    QLineEdit* fieldEdit(const QString& field) const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildPage1();
    void buildOtherPages();
    void beginEdit();
    void setField(const QString& field, const QVariant& value);
    // Refills the controls from the record; a box read when left that shows
    // typed text not taken keeps it, but for `taken`, the box just read.
    void dataChanged(const QLineEdit* taken = nullptr);
    // The text a record field's box shows for the record's value.
    QString shownText(const QLineEdit* edit, const QString& field) const;
    void fillLookups();
    QString accountNumber(const QVariant& id) const;
    void validate(const QString& field, const QVariant& value);
    void beforePost();
    bool save();

    CompanyHost& host_;
    std::unique_ptr<db::Table> tblCompany_;
    QList<QPair<QLineEdit*, QString>> edits_;
    QSize designedSize_;
    bool yearEndClosing_ = false;
    bool closing_ = false;
    bool shown_ = false;
};

} // namespace kt7::database
