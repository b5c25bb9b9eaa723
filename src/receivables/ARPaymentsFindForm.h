#pragma once
// The AR payments find dialog (TfrmARPaymentsFind): moves the payments list
// to a payment by customer, by cheque number, or both, searching the list in
// its current order and under its current filter. One instance, found by
// name ("frmARPaymentsFind"), hidden on close.
#include "ledger/DocumentFindDialog.h"

namespace kt7::receivables {

class TfrmARPayments;

class TfrmARPaymentsFind : public ledger::DocumentFindDialog {
    Q_OBJECT
public:
    static TfrmARPaymentsFind* instance(TfrmARPayments* list);

    QLineEdit*& editCustomer = editParty;
    QComboBox*& cboCustomer = cboParty;
    QLineEdit*& editCheque = editNumber;

    // Leaving the customer number: a number that is no customer's clears the
    // combo and stops with "Customer no. '<no>' not found"; false then.
    bool editCustomerExit() { return partyExit(); }

protected:
    db::Table& listTable() override;
    void reloadList() override;

private:
    explicit TfrmARPaymentsFind(TfrmARPayments* list);
    TfrmARPayments* list_;
};

} // namespace kt7::receivables
