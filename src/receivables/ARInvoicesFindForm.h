#pragma once
// The AR invoices find dialog (TfrmARInvoicesFind): moves the invoices list to
// an invoice by customer, by invoice number, or both, searching the list in
// its current order and under its current filter. One instance, found by name.
#include <QDialog>

class QComboBox;
class QLineEdit;

namespace kt7::receivables {

class TfrmARInvoices;

class TfrmARInvoicesFind : public QDialog {
    Q_OBJECT
public:
    static TfrmARInvoicesFind* instance(TfrmARInvoices* list);

    QLineEdit* editCustomer;
    QComboBox* cboCustomer;
    QLineEdit* editInvoice;

    // Finds the invoice; true (and the dialog closed) when the list moved or
    // nothing was given, false after the error when nothing matched.
    bool btnOKClick();
    // Leaving the customer number: a number that is no customer's stops with
    // "Customer no. '<no>' not found"; false then.
    bool editCustomerExit();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit TfrmARInvoicesFind(TfrmARInvoices* list);
    void fill();
    void lookUpNumber(const QString& text);
    TfrmARInvoices* list_;
};

} // namespace kt7::receivables
