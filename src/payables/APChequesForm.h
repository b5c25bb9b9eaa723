#pragma once
// The AP cheques list (TfrmAPCheques): every cheque by date and number,
// descending, from which cheques are created (singly or by the cheque run),
// edited, deleted, found, marked reconciled, printed as cheques, posted and
// printed as a list. One instance ("frmAPCheques"), hidden on close.
#include "ledger/BankingListForm.h"
#include "payables/APChequesFilterForm.h"

#include <QHash>
#include <memory>

class QAction;

namespace kt7::payables {

class TfrmAPCheques : public ledger::BankingListForm {
    Q_OBJECT
public:
    TfrmAPCheques();

    db::Table& tblAPCheq() { return table(); }
    Q_INVOKABLE bool locateCheque(int chequeId);

    void FormShow() override;
    void btnNewClick() override;
    void btnEditClick() override; // an empty list opens a new cheque
    void btnDeleteClick() override;
    void mnuPrintClick() override;   // the list report
    void mnuRefreshClick() override;
    void mnuPrintChequesClick();
    void mnuPostClick();
    void mnuReconciledClick();
    void mnuOutstandingClick();
    void mnuFindClick();
    void mnuVendorClick();
    // The pop-up's Phone and E-Mail: the dialer on the cheque's vendor, a
    // mail to its address; enabled only when the vendor has one.
    void popPhoneClick();
    void popEMailClick();
    QAction* popPhone = nullptr;
    QAction* popEMail = nullptr;
    void mnuFilterClick();
    // The list narrowed to one vendor's cheques (the vendors list's Cheques command).
    void showVendorCheques(int vendorId);
    void setChequesFilter(const ChequesFilter& f);
    const ChequesFilter& chequesFilter() const { return filter_; }
    void sortBy(bool byNumber);
    // The command's reset: all cheques, unfiltered.
    void resetView();
    bool outstanding() const { return outstanding_; }

    // The caption for the Outstanding tick.
    QString caption() const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    struct VendorNames {
        QString no, name, phone, email;
    };
    void loadVendors();
    // The row's commands: Reconciled ticked as the cheque is, Phone and E-Mail
    // as its vendor allows.
    void updateRowCommands();
    const VendorNames* currentVendor() const;
    void applyFilter();
    std::shared_ptr<QHash<int, VendorNames>> vendors_;
    bool outstanding_ = false;
    ChequesFilter filter_;
    QAction* outstandingAction_ = nullptr;
    QAction* filterAction_ = nullptr;
    QAction* sortByDate_ = nullptr;
    QAction* sortByNumber_ = nullptr;
    QList<QAction*> reconciledActions_;
};

// The text the cheque number column shows: "Not Printed " for a cheque
// without a number, else the number.
QString chequeNoText(const QVariant& chequeNo);
// The period column: "pp/yyyy", or empty without a period.
QString periodText(const QVariant& period, const QVariant& year);

} // namespace kt7::payables
