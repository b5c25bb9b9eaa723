#pragma once
// The item type edit form: name, the stocked flag and the costing method
// (offered only for stocked types). Per use, modeless, freed on close.
#include "ledger/MasterRecordForm.h"

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QRadioButton;
class QTabWidget;

namespace kt7::inventory {

class TfrmItemType : public ledger::MasterRecordForm {
    Q_OBJECT
public:
    explicit TfrmItemType(QWidget* parent = nullptr);

    void newItemType();
    bool openItemType(int itemTypeId);

    QTabWidget* PageControl1 = nullptr;
    QLineEdit* editTypeName = nullptr;
    QCheckBox* chkInventory = nullptr;
    QGroupBox* radioCostingMethod = nullptr;
    QRadioButton* radioWeightedAverage = nullptr;
    QRadioButton* radioStandard = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
};

} // namespace kt7::inventory
