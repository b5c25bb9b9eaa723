#pragma once
// The account edit form: number, name, type, suspended and retained-earnings
// flags, and notes of one GLAccnt row. Per use, modeless, freed on close.
#include "records/MasterRecordForm.h"

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;

namespace kt7::ledger {

class TfrmGLAccount : public records::MasterRecordForm {
    Q_OBJECT
public:
    explicit TfrmGLAccount(QWidget* parent = nullptr);

    // A new account (Suspended false), or the account with this ID.
    void newAccount();
    bool openAccount(int glAccountId);

    QTabWidget* PageControl1 = nullptr;
    QLineEdit* editGLAccount = nullptr;
    QLineEdit* editAccountName = nullptr;
    QGroupBox* rgAccountType = nullptr;
    QButtonGroup* accountTypes = nullptr; // ids 1 to 5
    QCheckBox* chkSuspended = nullptr;
    QCheckBox* chkRetainedEarnings = nullptr;
    QPlainTextEdit* memoNotes = nullptr;

    // Choosing a type: anything but Equity clears and disables Retained Earnings.
    void rgAccountTypeClick(int type);

protected:
    void showEvent(QShowEvent* event) override;
};

} // namespace kt7::ledger
