#pragma once
// The AP invoices find dialog (TfrmAPInvoicesFind): moves the invoices list
// to an invoice by vendor, by invoice number, or both, searching the list in
// its current order and under its current filter. The vendor is given by its
// number or chosen by name. One instance ("frmAPInvoicesFind"), found by
// name; it opens empty every time.
#include "payables/VendorDocumentFind.h"

namespace kt7::payables {

class TfrmAPInvoices;

class TfrmAPInvoicesFind : public VendorDocumentFind {
    Q_OBJECT
public:
    static TfrmAPInvoicesFind* instance(TfrmAPInvoices* list);

    QLineEdit*& editInvoice = editNumber;

protected:
    db::Table& listTable() override;
    void reloadList() override;

private:
    explicit TfrmAPInvoicesFind(TfrmAPInvoices* list);
    TfrmAPInvoices* list_;
};

} // namespace kt7::payables
