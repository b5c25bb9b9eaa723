#pragma once
// The AP cheque window (TfrmAPCheque): one cheque written, changed, voided or
// viewed, a thin window over APChequeEntry. The header (vendor, bank, number,
// date, period, void, amount) above a grid of the invoices it pays; the
// amount is the sum of the payments and never typed. OK writes header and
// lines together; Cancel discards. A posted cheque opens read-only.
#include "platform/ui/LookupCombo.h"
#include "documents/EntryWindow.h"
#include "payables/APChequeEntry.h"
#include "platform/ui/ElidedLabel.h"

#include <QDialog>
#include <QList>
#include <QPair>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QKeyEvent;
class QLineEdit;
class QTableWidgetItem;

namespace kt7::ui {
class DateEdit;
class FirstShowSize;
} // namespace kt7::ui
namespace kt7::ledger {
class LineGrid;
}

namespace kt7::payables {

class VendorNumberEdit;

class TfrmAPCheque : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAPCheque(QWidget* parent = nullptr);
    ~TfrmAPCheque() override;

    APChequeEntry& entry() { return *entry_; }

    // A new cheque (the list's New after "Single Cheque").
    void startNew();
    // Positions the window on a cheque; false when it is gone.
    bool locateCheque(int chequeId);

    void btnOKClick();
    void btnCancelClick();
    // The lines' pop-up commands (Ctrl+Ins, Ctrl+Del). New appends a line
    // (or goes to a blank last one) and selects its invoice; Delete asks
    // before the current line goes.
    void newLine();
    void deleteLine();
    // The vendor's invoices the line may pay, for the invoice column's pick
    // list: those still owing and the line's own; every one on a posted cheque.
    QList<QPair<QString, int>> invoiceChoices(int row) const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showCheque();
    void showHeader();
    void showLines();
    bool apply(const Decision& d);
    // The edit gate before a change of the cheque; false (the cheque shown
    // again) when it is refused.
    bool gate();
    bool readHeader();
    // A typed header field goes into the cheque: false when the edit gate
    // refused (it said why); raises kt7::UserError for a refusal.
    bool takeField(QWidget* field);
    // takeField with its refusal shown, the field focused; false then.
    bool readField(QWidget* field);
    bool headerTyped() const;
    void showYear(bool editing);
    void toInvoiceColumn(int row);
    // The text of a cell: the payment typed, or the invoice chosen (the
    // cell's data); or its refusal.
    Decision takeCell(int row, int column, const QString& text);
    // A key that would change a posted cheque's header: shows why it cannot.
    bool refusePostedKey(QObject* watched, const QKeyEvent* key);

    std::unique_ptr<APChequeEntry> entry_;
    documents::StoredDocument stored_; // the cheque as stored when the window read it
    VendorNumberEdit* editVendor_;
    ui::ElidedLabel* lblAddress_;
    ui::ElidedLabel* lblTerms_;
    ui::LookupCombo* cboBank_;
    QLineEdit* editChequeNo_;
    ui::DateEdit* editChequeDate_;
    QLineEdit* editGLPeriod_;
    QLineEdit* editGLYear_;
    QCheckBox* chkVoid_;
    QLineEdit* editChequeAmount_;
    QLabel* lblPosted_;
    QLabel* lblReconciled_;
    documents::LineGrid* grid_;
    ui::FirstShowSize* firstShowSize_ = nullptr;
    bool showing_ = false;
    bool closing_ = false;
};

// True while an AP cheque window is open (printing and posting refuse to run).
bool chequeEntryWindowOpen();

} // namespace kt7::payables
