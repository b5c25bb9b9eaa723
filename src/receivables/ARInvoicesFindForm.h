#pragma once
// The AR invoices find dialog (TfrmARInvoicesFind): moves the invoices list to
// an invoice by customer, by invoice number, or both, searching the list in
// its current order and under its current filter. One instance, found by name.
#include "receivables/CustomerDocumentFind.h"

namespace kt7::receivables {

class TfrmARInvoices;

class TfrmARInvoicesFind : public CustomerDocumentFind {
    Q_OBJECT
public:
    static TfrmARInvoicesFind* instance(TfrmARInvoices* list);

    QLineEdit*& editInvoice = editNumber;

protected:
    db::Table& listTable() override;
    void reloadList() override;

private:
    explicit TfrmARInvoicesFind(TfrmARInvoices* list);
    TfrmARInvoices* list_;
};

} // namespace kt7::receivables
