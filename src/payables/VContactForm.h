#pragma once
// The vendor contact edit form: names, title, phones and e-mail ("General")
// and notes ("Notes") of one person at a vendor. Per use, modeless, freed on
// close; created by the vendor form, which sets VendorName and VendorID first.
#include "parties/PartyForm.h"

namespace kt7::payables {

class TfrmVContact : public parties::PartyContactForm {
    Q_OBJECT
public:
    explicit TfrmVContact(QWidget* parent = nullptr);

    // Set by the vendor form: the vendor's name (in the caption) and ID (given to a new contact).
    QString& VendorName{partyName};
    int& VendorID{partyId};
};

} // namespace kt7::payables
