#pragma once
// The currency edit form: name and exchange rate ("General") and the six
// ledger accounts that postings in the currency use ("GL Accounts"). Per use,
// modeless, freed on close.
#include "records/MasterRecordForm.h"

#include <QVariant>

class QLineEdit;
class QTabWidget;

namespace kt7::ledger {

class AccountNumberEdit;

class TfrmCurrency : public records::MasterRecordForm {
    Q_OBJECT
public:
    explicit TfrmCurrency(QWidget* parent = nullptr);

    // A new currency, or the currency with this ID (false when missing).
    void newCurrency();
    bool openCurrency(int currencyId);

    QTabWidget* PageControl1 = nullptr;
    QLineEdit* editCurrencyName = nullptr;
    QLineEdit* editExchangeRate = nullptr;
    // The account controls, by field ("APGLAccountID" ...).
    AccountNumberEdit* account(const QString& field) const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showAccounts(bool all);         // refills the account controls whose account changed (or all)
    QList<AccountNumberEdit*> accounts_; // in the order of currencyAccountFields()
    QList<QVariant> shownAccounts_;
};

} // namespace kt7::ledger
