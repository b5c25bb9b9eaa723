#pragma once
// The customer type edit form: the type's name. Per use, modeless, freed on close.
#include "parties/PartyTypeForm.h"

namespace kt7::receivables {

class TfrmCusType : public parties::PartyTypeForm {
    Q_OBJECT
public:
    explicit TfrmCusType(QWidget* parent = nullptr);

    void newCusType() { newType(); }
    bool openCusType(int cusTypeId) { return openType(cusTypeId); } // false when missing
};

} // namespace kt7::receivables
