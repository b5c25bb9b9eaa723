#pragma once
// The salesman edit form: names, title, phones and e-mail ("General") and
// notes ("Notes") of one salesman. Per use, modeless, freed on close.
#include "parties/PersonForm.h"

namespace kt7::receivables {

class TfrmSalesman : public parties::PersonForm {
    Q_OBJECT
public:
    explicit TfrmSalesman(QWidget* parent = nullptr);

    void newSalesman();
    bool openSalesman(int salesmanId); // false when missing
};

} // namespace kt7::receivables
