#pragma once
// The AR invoices find dialog (TfrmARInvoicesFind): moves the invoices list to
// an invoice by customer, by invoice number, or both, searching the list in
// its current order and under its current filter. One instance, found by name.
#include "ledger/DocumentFindDialog.h"

namespace kt7::receivables {

class TfrmARInvoices;

class TfrmARInvoicesFind : public ledger::DocumentFindDialog {
    Q_OBJECT
public:
    static TfrmARInvoicesFind* instance(TfrmARInvoices* list);

    QLineEdit*& editCustomer = editParty;
    QComboBox*& cboCustomer = cboParty;
    QLineEdit*& editInvoice = editNumber;

    // Leaving the customer number: a number that is no customer's clears the
    // combo and stops with "Customer no. '<no>' not found"; false then.
    bool editCustomerExit() { return partyExit(); }

protected:
    db::Table& listTable() override;
    void reloadList() override;

private:
    explicit TfrmARInvoicesFind(TfrmARInvoices* list);
    TfrmARInvoices* list_;
};

} // namespace kt7::receivables
