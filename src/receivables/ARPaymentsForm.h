#pragma once
// The AR payments list (TfrmARPayments): every customer payment by date and
// cheque number, descending, from which payments are entered, edited,
// deleted, found, filtered, marked reconciled, posted and printed as a list.
// One instance ("frmARPayments"), hidden on close.
#include "payments/PaymentDocumentsForm.h"
#include "receivables/ARPaymentsFilterForm.h"

namespace kt7::receivables {

class TfrmARPayments : public payments::PaymentDocumentsForm {
    Q_OBJECT
public:
    TfrmARPayments();

    db::Table& tblARPmt() { return table(); }
    Q_INVOKABLE bool locatePayment(int paymentId) { return locateDocument(paymentId); }

    void btnNewClick() override;
    void btnEditClick() override; // an empty list opens a new payment
    void btnDeleteClick() override;
    void mnuPrintClick() override; // the list report
    void mnuPostClick() override;
    void mnuFilterClick() override;
    void mnuFindClick() override;
    void mnuCustomerClick();
    void partyClick() override { mnuCustomerClick(); }
    using PaymentDocumentsForm::filtered;
    // The menu command's reset: Filter and Outstanding off, the table unfiltered.
    void resetView();
    // The filter dialog's OK (and the customers list's Payments command).
    Q_INVOKABLE void applyFilterChoice();

protected:
    void applyFilter() override;
    void postOnClose() override; // unposted payments
};

// The period column: "p/yyyy", or empty without a period.
QString paymentPeriodText(const QVariant& period, const QVariant& year);

} // namespace kt7::receivables
