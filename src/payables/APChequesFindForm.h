#pragma once
// Find Cheque (TfrmAPChequesFind): moves the AP cheques list to a cheque by
// vendor, by cheque number, or both, searching the list in its current order
// and under its current filter. The vendor is given by its number or chosen
// by name. One instance, found by name ("frmAPChequesFind"), hidden on close.
#include "payables/VendorDocumentFind.h"

namespace kt7::payables {

class TfrmAPCheques;

class TfrmAPChequesFind : public VendorDocumentFind {
    Q_OBJECT
public:
    static TfrmAPChequesFind* instance(TfrmAPCheques* list);

    QLineEdit*& editCheque = editNumber;

protected:
    db::Table& listTable() override;
    void reloadList() override;

private:
    explicit TfrmAPChequesFind(TfrmAPCheques* list);
    TfrmAPCheques* list_;
};

} // namespace kt7::payables
