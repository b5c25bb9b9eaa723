#pragma once
// The New Company Wizard: turns a new, empty company into a usable one. It asks
// for the company, the main bank account with its currency and an optional
// sales tax, and on Finish writes the company record and the starting rows
// (a chart of 43 accounts, one currency, one bank, the tax when one was given,
// one warehouse) in one transaction.
#include "database/CompanyHost.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;

namespace kt7::db {
class Table;
}

namespace kt7::database {

// What the wizard's pages collect.
struct NewCompanyInfo {
    QString companyName;
    int fiscalYear = 0;
    QString addressLine1, addressLine2, addressLine3;
    QString currencyName;
    QString bankName;
    QString taxName; // empty: no tax row
    double taxRate = 0;
};

// One account of the starting chart; account 1 takes the bank's name.
struct StartingAccount {
    int id;
    const char* number;
    const char* name;
    int type; // 1 Asset, 2 Liability, 3 Revenue, 4 Expense, 5 Equity
    bool retainedEarnings;
};
const QList<StartingAccount>& startingAccounts();

// Inserts and posts one GLAccnt row (Suspended false).
void AddAccount(db::Table& glAccnt, const QString& number, const QString& name, int type, int id, bool retainedEarnings);

// Writes the company record and every starting row into `db` in one
// transaction: all of them, or (on any failure, which is rethrown) none.
void writeNewCompany(db::Database& db, const NewCompanyInfo& info);

// Shows the wizard modally over `parent` with `companyName` preset (when not
// empty). The wizard frees itself on close, so nothing of it is used after.
void runGettingStarted(CompanyHost* host, const QString& companyName, QWidget* parent = nullptr);

class TfrmGettingStarted : public QDialog {
    Q_OBJECT
public:
    enum Panel { CompanyPanel, CurrencyPanel, TaxPanel, FinishPanel };

    // `host` (may be null) has its company record refreshed after Finish.
    explicit TfrmGettingStarted(CompanyHost* host, QWidget* parent = nullptr);

    // The caller's preset of the company name.
    void setCompanyName(const QString& name);
    Panel panel() const;
    // What the pages hold now.
    NewCompanyInfo info() const;

    // Next (Finish on the last panel): checks the panel, raising kt7::UserError
    // with the refusal after focusing its box, then moves on; Finish writes the
    // company into database::company() and closes with OK. A failed Finish
    // writes nothing and leaves the wizard open on the finish panel.
    void btnNextClick();
    void btnBackClick();

    QLineEdit* editCompanyName = nullptr;
    QLineEdit* editFiscalYear = nullptr;
    QLineEdit* editAddressLine1 = nullptr;
    QLineEdit* editAddressLine2 = nullptr;
    QLineEdit* editAddressLine3 = nullptr;
    QLineEdit* editCurrencyName = nullptr;
    QLineEdit* editBankName = nullptr;
    QLineEdit* editTaxName = nullptr;
    QLineEdit* editRate = nullptr;
    QPushButton* btnBack = nullptr;
    QPushButton* btnNext = nullptr;
    QPushButton* btnCancel = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showPanel(Panel p);
    double rate() const;

    CompanyHost* host_;
    QStackedWidget* panels_ = nullptr;
};

} // namespace kt7::database
