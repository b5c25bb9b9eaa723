#pragma once
// The AR payments find dialog (TfrmARPaymentsFind): moves the payments list
// to a payment by customer, by cheque number, or both, searching the list in
// its current order and under its current filter. One instance, found by
// name ("frmARPaymentsFind"), hidden on close.
#include "receivables/CustomerDocumentFind.h"

namespace kt7::receivables {

class TfrmARPayments;

class TfrmARPaymentsFind : public CustomerDocumentFind {
    Q_OBJECT
public:
    static TfrmARPaymentsFind* instance(TfrmARPayments* list);

    QLineEdit*& editCheque = editNumber;

protected:
    db::Table& listTable() override;
    void reloadList() override;

private:
    explicit TfrmARPaymentsFind(TfrmARPayments* list);
    TfrmARPayments* list_;
};

} // namespace kt7::receivables
