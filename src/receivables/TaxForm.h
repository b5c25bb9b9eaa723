#pragma once
// The tax edit form: name, rate, code letter, invoice description and the
// ledger account credited with the tax. Per use, modeless, freed on close.
#include "records/MasterRecordForm.h"

class QLineEdit;
class QTabWidget;

namespace kt7::ledger {
class AccountNumberEdit;
}

namespace kt7::receivables {

class TfrmTax : public records::MasterRecordForm {
    Q_OBJECT
public:
    explicit TfrmTax(QWidget* parent = nullptr);

    // A new tax, or the tax with this ID (false when missing).
    void newTax();
    bool openTax(int taxId);

    QTabWidget* PageControl1 = nullptr;
    QLineEdit* editTaxName = nullptr;
    QLineEdit* editRate = nullptr;
    QLineEdit* editTaxCode = nullptr;
    QLineEdit* editTaxDescription = nullptr;
    ledger::AccountNumberEdit* accTaxGLAccount = nullptr; // editTaxGLAccount, cboTaxGLAccount, btnTaxGLAccount

protected:
    void showEvent(QShowEvent* event) override;
};

} // namespace kt7::receivables
