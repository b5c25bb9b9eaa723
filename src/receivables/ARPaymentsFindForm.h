#pragma once
// The AR payments find dialog (TfrmARPaymentsFind): moves the payments list
// to a payment by customer, by cheque number, or both, searching the list in
// its current order and under its current filter. One instance, found by
// name ("frmARPaymentsFind"), hidden on close.
#include <QDialog>

class QComboBox;
class QLineEdit;

namespace kt7::receivables {

class TfrmARPayments;

class TfrmARPaymentsFind : public QDialog {
    Q_OBJECT
public:
    static TfrmARPaymentsFind* instance(TfrmARPayments* list);

    QLineEdit* editCustomer;
    QComboBox* cboCustomer;
    QLineEdit* editCheque;

    // Finds the payment; true (and the dialog closed) when the list moved or
    // nothing was given, false after the error when nothing matched.
    bool btnOKClick();
    // Leaving the customer number: a number that is no customer's clears the
    // combo and stops with "Customer no. '<no>' not found"; false then.
    bool editCustomerExit();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit TfrmARPaymentsFind(TfrmARPayments* list);
    void fill();
    void lookUpNumber(const QString& text);
    TfrmARPayments* list_;
};

} // namespace kt7::receivables
