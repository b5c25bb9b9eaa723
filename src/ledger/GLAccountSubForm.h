#pragma once
// The sub-account edit form: code, name and suspended flag of one row of a
// sub-account dimension. Per use, modeless, freed on close.
#include "records/MasterRecordForm.h"

class QCheckBox;
class QLineEdit;
class QTabWidget;

namespace kt7::ledger {

class TfrmGLAccountSub : public records::MasterRecordForm {
    Q_OBJECT
public:
    // Works on dimension 1 to 3 ("GLAcSub<n>").
    explicit TfrmGLAccountSub(int dimension, QWidget* parent = nullptr);
    int dimension() const { return dimension_; }

    void newSubAccount();
    bool openSubAccount(int subAccountId);

    QTabWidget* PageControl1 = nullptr;
    QLineEdit* editSubAccount = nullptr;
    QLineEdit* editSubAccountName = nullptr;
    QCheckBox* chkSuspended = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    int dimension_;
};

} // namespace kt7::ledger
