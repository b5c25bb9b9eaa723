#pragma once
// The vendor type edit form: the type's name. Per use, modeless, freed on close.
#include "parties/PartyTypeForm.h"

namespace kt7::payables {

class TfrmVendorType : public parties::PartyTypeForm {
    Q_OBJECT
public:
    explicit TfrmVendorType(QWidget* parent = nullptr);

    void newVendorType() { newType(); }
    bool openVendorType(int vendorTypeId) { return openType(vendorTypeId); } // false when missing
};

} // namespace kt7::payables
