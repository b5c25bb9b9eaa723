#pragma once
// The AP cheques list (TfrmAPCheques): every cheque by date and number,
// descending, from which cheques are created (singly or by the cheque run),
// edited, deleted, found, marked reconciled, printed as cheques, posted and
// printed as a list. One instance ("frmAPCheques"), hidden on close.
#include "payments/PaymentDocumentsForm.h"
#include "payables/APChequesFilterForm.h"

namespace kt7::payables {

class TfrmAPCheques : public payments::PaymentDocumentsForm {
    Q_OBJECT
public:
    TfrmAPCheques();

    db::Table& tblAPCheq() { return table(); }
    Q_INVOKABLE bool locateCheque(int chequeId) { return locateDocument(chequeId); }

    void btnNewClick() override;
    void btnEditClick() override; // an empty list opens a new cheque
    void btnDeleteClick() override;
    void mnuPrintClick() override; // the list report
    void mnuPrintChequesClick();
    void mnuPostClick() override;
    void mnuFindClick() override;
    void mnuVendorClick();
    void partyClick() override { mnuVendorClick(); }
    void mnuFilterClick() override;
    // The list narrowed to one vendor's cheques (the vendors list's Cheques command).
    void showVendorCheques(int vendorId);
    void setChequesFilter(const ChequesFilter& f);
    const ChequesFilter& chequesFilter() const { return filter_; }
    // The command's reset: all cheques, unfiltered.
    void resetView();

protected:
    void applyFilter() override;
    void postOnClose() override; // printed cheques still unposted

private:
    ChequesFilter filter_;
};

// The text the cheque number column shows: "Not Printed " for a cheque
// without a number, else the number.
QString chequeNoText(const QVariant& chequeNo);
// The period column: "pp/yyyy", or empty without a period.
QString periodText(const QVariant& period, const QVariant& year);

} // namespace kt7::payables
