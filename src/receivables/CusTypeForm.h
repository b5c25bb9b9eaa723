#pragma once
// The customer type edit form: the type's name. Per use, modeless, freed on close.
#include "ledger/MasterRecordForm.h"

class QLineEdit;
class QTabWidget;

namespace kt7::receivables {

class TfrmCusType : public ledger::MasterRecordForm {
    Q_OBJECT
public:
    explicit TfrmCusType(QWidget* parent = nullptr);

    void newCusType();
    bool openCusType(int cusTypeId); // false when missing

    QTabWidget* PageControl1 = nullptr;
    QLineEdit* editTypeName = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
};

} // namespace kt7::receivables
