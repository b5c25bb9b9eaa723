#pragma once
// The accounts list's filter dialog: an account type and the suspended choice.
// One instance ("frmGLAccountsFilter"), centred on the list, modal.
#include "ledger/GLAccountRules.h"

#include <QDialog>

class QComboBox;
class QPushButton;
class QRadioButton;

namespace kt7::ledger {

class TfrmGLAccounts;

class TfrmGLAccountsFilter : public QDialog {
    Q_OBJECT
public:
    explicit TfrmGLAccountsFilter(QWidget* parent = nullptr);
    static TfrmGLAccountsFilter* instance(); // found by object name or created

    QComboBox* cboType = nullptr; // the five type names; Delete empties it
    QRadioButton* rbYes = nullptr;
    QRadioButton* rbNo = nullptr;
    QRadioButton* rbAll = nullptr;
    QPushButton* btnReset = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

    int accountType() const;           // 0 when none
    SuspendedChoice suspended() const;

    // Empties the type and selects "All".
    void btnResetClick();
    // Applies the choice to the accounts list and closes.
    void btnOKClick();
    // Puts back the choice remembered when the dialog was shown.
    void btnCancelClick();
    void reject() override; // Esc: as Cancel

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int savedType_ = 0;
    SuspendedChoice savedSuspended_ = SuspendedChoice::All;
};

} // namespace kt7::ledger
