#pragma once
// The bank edit form: name, ledger account and currency of one bank. Per
// use, modeless, freed on close.
#include "platform/ui/LookupCombo.h"
#include "records/MasterRecordForm.h"

#include <memory>

class QComboBox;
class QLineEdit;
class QTabWidget;
class QToolButton;

namespace kt7::db {
class TableModel;
}

namespace kt7::ledger {

class AccountNumberEdit;

class TfrmBank : public records::MasterRecordForm {
    Q_OBJECT
public:
    explicit TfrmBank(QWidget* parent = nullptr);
    ~TfrmBank() override;

    // A new bank, or the bank with this ID (false when missing).
    void newBank();
    bool openBank(int bankId);

    QTabWidget* PageControl1 = nullptr;
    QLineEdit* editBankName = nullptr;
    AccountNumberEdit* accBankGLAccount = nullptr;
    ui::LookupCombo* cboCurrency = nullptr;
    QToolButton* btnCurrency = nullptr;

    // A currency chosen in the combo (null: cleared with Delete). Refused,
    // with the combo put back, once AP cheques are drawn on the bank.
    void setCurrency(const QVariant& currencyId);
    // The button: the currencies list positioned on the bank's currency.
    void btnCurrencyClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void focusRefused(const QString& field) override;
    void showCurrency();
};

} // namespace kt7::ledger
