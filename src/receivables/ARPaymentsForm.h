#pragma once
// The AR payments list (TfrmARPayments): every customer payment by date and
// cheque number, descending, from which payments are entered, edited,
// deleted, found, filtered, marked reconciled, posted and printed as a list.
// One instance ("frmARPayments"), hidden on close.
#include "ledger/BankingListForm.h"
#include "receivables/ARPaymentsFilterForm.h"

#include <QHash>
#include <memory>

class QAction;

namespace kt7::receivables {

class TfrmARPayments : public ledger::BankingListForm {
    Q_OBJECT
public:
    TfrmARPayments();

    db::Table& tblARPmt() { return table(); }
    Q_INVOKABLE bool locatePayment(int paymentId);

    void FormShow() override;
    void btnNewClick() override;
    void btnEditClick() override; // an empty list opens a new payment
    void btnDeleteClick() override;
    void mnuPrintClick() override; // the list report
    void mnuRefreshClick() override;
    void mnuPostClick();
    void mnuReconciledClick();
    void mnuOutstandingClick();
    void mnuFilterClick();
    void mnuFindClick();
    void mnuCustomerClick();
    // The pop-up's Phone (the dialer on the customer's name and number) and
    // E-Mail (a mail to the customer's address); each enabled only when the
    // payment's customer has one.
    void popPhoneClick();
    void popEMailClick();
    QAction* popPhone = nullptr;
    QAction* popEMail = nullptr;
    void sortBy(bool byChequeNo);
    // The menu command's reset: Filter and Outstanding off, the table unfiltered.
    void resetView();
    // The filter dialog's OK (and the customers list's Payments command).
    Q_INVOKABLE void applyFilterChoice();
    bool outstanding() const { return outstanding_; }
    bool filtered() const { return filtered_; }

    // "AR Payments", with "(Outstanding)", "(Filtered)" or both.
    QString caption() const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    struct CustomerNames {
        QString no, name, phone, email;
    };
    void loadCustomers();
    // The current payment's customer (empty without one).
    CustomerNames currentCustomer();
    // Phone and E-Mail enabled, Reconciled ticked, after the current payment.
    void updateRowCommands();
    void applyFilter();
    std::shared_ptr<QHash<int, CustomerNames>> customers_;
    bool outstanding_ = false;
    bool filtered_ = false;
    QAction* outstandingAction_ = nullptr;
    QAction* filterAction_ = nullptr;
    QAction* mnuReconciled_ = nullptr;
    QAction* popReconciled_ = nullptr;
};

// The period column: "p/yyyy", or empty without a period.
QString paymentPeriodText(const QVariant& period, const QVariant& year);

} // namespace kt7::receivables
