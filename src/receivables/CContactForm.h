#pragma once
// The customer contact edit form: names, title, phones and e-mail ("General")
// and notes ("Notes") of one person at a customer. Per use, modeless, freed on
// close; created by the customer form, which sets CustomerName and CustomerID first.
#include "parties/PartyForm.h"

namespace kt7::receivables {

class TfrmCContact : public parties::PartyContactForm {
    Q_OBJECT
public:
    explicit TfrmCContact(QWidget* parent = nullptr);

    // Set by the customer form: the customer's name (in the caption) and ID (given to a new contact).
    QString& CustomerName{partyName};
    int& CustomerID{partyId};
};

} // namespace kt7::receivables
