#pragma once
// The AR payment window (TfrmARPayment): one customer cheque entered, changed
// or viewed, a thin window over ARPaymentEntry. The header (customer, cheque
// number, bank, amount, date, period) above a grid of the invoices it pays
// with the payment, discount and write-off of each. OK writes header and
// lines together; Cancel discards. A posted payment opens read-only.
#include "platform/ui/LookupCombo.h"
#include "documents/EntryWindow.h"
#include "platform/ui/ElidedLabel.h"
#include "receivables/ARPaymentEntry.h"

#include <QDialog>
#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QAction;

namespace kt7::ui {
class DateEdit;
class FirstShowSize;
} // namespace kt7::ui
namespace kt7::ledger {
class LineGrid;
}

namespace kt7::receivables {

class CustomerNumberEdit;

class TfrmARPayment : public QDialog {
    Q_OBJECT
public:
    explicit TfrmARPayment(QWidget* parent = nullptr);
    ~TfrmARPayment() override;

    ARPaymentEntry& entry() { return *entry_; }

    // A new payment (the list's New).
    void startNew();
    // Positions the window on a payment; false when it is gone.
    bool locatePayment(int paymentId);

    void btnOKClick();
    void btnCancelClick();
    // Appends a line and selects its invoice.
    void newLine();
    void deleteLine();
    // The pop-up's amount commands on the current line.
    void payOption(PayOption option);
    // Saves the current line as leaving it does: its checks, the write-off
    // question and warning. False when the line stays.
    bool saveLine(int row);
    // The write-off account and sub-account lookups of a line (the "W/O GL
    // Acct.", "Sub1" to "Sub3" and "Name" columns), replaying a typed key.
    void lookup(int row, int column, QChar key = QChar());
    // The pop-up's "Outstanding": the invoice drop-down lists only the
    // customer's invoices still owing (and the line's own), or all of them.
    void setOutstandingOnly(bool on);
    bool outstandingOnly() const { return outstandingOnly_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showPayment();
    void showHeader();
    void showLines();
    // The invoices the drop-down of line `row` offers: number and ID.
    QList<std::pair<QString, int>> invoiceChoices(int row) const;
    void clearCell(int row, int column);
    // Drops line `row` when it was appended and never given an invoice or amount.
    void dropUntouchedLine(int row);
    // The year: four digits, or its last two while being edited.
    void showAmount(bool editing);
    QString amountText(bool editing) const; // the stored amount as shown, or edited
    void showYear(bool editing);
    bool apply(const Decision& d);
    // The edit gate before a change of the payment; false (the payment shown
    // again) when it is refused.
    bool gate();
    bool readHeader();
    // The text of a cell: an amount typed, or the invoice chosen (the
    // cell's data); or its refusal.
    Decision takeCell(int row, int column, const QString& text);
    // The cheque number, the amount, the period and the year typed, read when left and
    // by OK (TypedBoxes.h): taken into the payment, or refused
    // (kt7::UserError), the box keeping its text.
    void takeChequeNo();
    void takeAmount();
    // The period typed (none when empty), or kt7::UserError when it is no period.
    std::optional<int> typedPeriod() const;
    void takePeriod();
    void takeYear();

    std::unique_ptr<ARPaymentEntry> entry_;
    documents::StoredDocument stored_; // the payment as stored when the window read it
    CustomerNumberEdit* customer_;
    QLineEdit* editCustomerNo_;
    ui::LookupCombo* cboCustomer_;
    ui::ElidedLabel* txtAddress_;
    QLineEdit* editChequeNo_;
    ui::LookupCombo* cboBank_;
    QLineEdit* editChequeAmount_;
    ui::DateEdit* editPaymentDate_;
    QPushButton* btnBank_;
    QPushButton* btnPaymentDate_;
    QLineEdit* editGLPeriod_;
    QLineEdit* editGLYear_;
    QLabel* lblPosted_;
    QLabel* lblReconciled_;
    documents::LineGrid* grid_;
    QMenu* popup_;
    QAction* mnuOutstanding_;
    bool outstandingOnly_ = true;
    ui::FirstShowSize* firstShowSize_ = nullptr;
    bool headerTyped_ = false;
    bool showing_ = false;
    bool closing_ = false;
};

} // namespace kt7::receivables
