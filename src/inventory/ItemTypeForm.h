#pragma once
// The item type edit form: name, the stocked flag and the costing method
// (offered only for stocked types). Per use, modeless, freed on close.
#include "parties/PartyTypeForm.h"

class QCheckBox;
class QGroupBox;
class QRadioButton;

namespace kt7::inventory {

class TfrmItemType : public parties::PartyTypeForm {
    Q_OBJECT
public:
    explicit TfrmItemType(QWidget* parent = nullptr);

    void newItemType();
    bool openItemType(int itemTypeId) { return openType(itemTypeId); }

    QCheckBox* chkInventory = nullptr;
    QGroupBox* radioCostingMethod = nullptr;
    QRadioButton* radioWeightedAverage = nullptr;
    QRadioButton* radioStandard = nullptr;
};

} // namespace kt7::inventory
