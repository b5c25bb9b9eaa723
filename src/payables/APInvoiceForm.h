#pragma once
// AP invoice entry window: the header (vendor, invoice number, dates, amount,
// period, discount), the distribution grid with its account and sub-account
// lookups and the running total, thin over one APInvoiceEntry
// (payables/APInvoiceEntry.h), whose decisions it shows and whose questions
// it asks. Created per use, modeless, freed on close ("frmAPInvoice", a
// second copy "frmAPInvoice_1").
#include "documents/EntryWindow.h"
#include "payables/APInvoiceEntry.h"
#include "platform/db/Database.h"
#include "platform/ui/ElidedLabel.h"

#include <QWidget>
#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;

namespace kt7::ui {
class DateEdit;
class FirstShowSize;
} // namespace kt7::ui
namespace kt7::ledger {
class LineGrid;
struct EntryLines;
} // namespace kt7::ledger

namespace kt7::payables {

class VendorNumberEdit;

class TfrmAPInvoice : public QWidget {
    Q_OBJECT
public:
    explicit TfrmAPInvoice(db::Database& db, QWidget* parent = nullptr);
    ~TfrmAPInvoice() override;

    APInvoiceEntry& entry() { return *entry_; }

    // The callers' ways in: a new invoice, an existing one (false when it is
    // gone), a copy (failures raised, nothing written, no number used).
    void newInvoice();
    bool openInvoice(int apInvoiceId);
    void copyInvoice(int sourceId);

    // OK: writes the invoice and closes; a refusal is shown and the window stays.
    void btnOKClick();
    // Cancel: discards every change and closes.
    void btnCancelClick();

    void appendLine();
    void dropUntouchedLine(int row);
    void deleteCurrentLine();
    void lookup(int row, int column, QChar key = QChar());

    void showHeader();
    void fillGrid();

    VendorNumberEdit* editVendor = nullptr;
    ui::ElidedLabel* lblAddress = nullptr;
    ui::ElidedLabel* lblTerms = nullptr;
    QLineEdit* editInvoiceNo = nullptr;
    QLineEdit* editPurchaseOrderNo = nullptr;
    QLabel* lblPurchaseOrderNo = nullptr;
    QLineEdit* editDescription = nullptr;
    QLabel* lblDescription = nullptr;
    QLineEdit* editInvoiceAmount = nullptr;
    QLineEdit* editPaidAmount = nullptr;
    QLineEdit* editOwing = nullptr;
    ui::DateEdit* editInvoiceDate = nullptr;
    ui::DateEdit* editDueDate = nullptr;
    QLineEdit* editDiscountDate = nullptr;
    QLineEdit* editGLPeriod = nullptr;
    QLineEdit* editGLYear = nullptr;
    QLineEdit* editDiscPC = nullptr;
    QLineEdit* editDiscountAmount = nullptr;
    QLabel* lblPosted = nullptr;
    documents::LineGrid* DBGrid1 = nullptr;
    QLabel* lblTotals = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
    QPushButton* btnHelp = nullptr;
    QWidget* pnlBottom = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The grid's line commands over the document.
    documents::EntryLines lineCommands();
    bool gate();
    bool accept(const Decision& decision);
    void takePeriod();
    // The amount and the discount percent typed, read when left and by OK
    // (TypedBoxes.h): taken into the invoice, or refused (kt7::UserError), the
    // box keeping its text.
    void takeAmount();
    void takeDiscPC();
    // Shows the amounts the invoice works out (a box typed into and not yet
    // taken keeps its text), and whether the discount percent may be typed.
    void showAmounts();
    void showDiscPCState();
    // Dates typed and not yet taken go into the invoice (before a save).
    void takeTypedDates();
    // Shows the invoice's dates, the ones that follow the invoice date too.
    void showDates();
    // The text of a cell: the amount typed, or its refusal.
    Decision takeCell(int row, int column, const QString& text);
    void positionList();

    std::unique_ptr<APInvoiceEntry> entry_;
    documents::StoredDocument stored_; // the invoice as stored when the window read it
    bool filling_ = false;
    bool closing_ = false;
    ui::FirstShowSize* firstShowSize_ = nullptr; // the first show's size, restored by a double-click on pnlBottom
};

} // namespace kt7::payables
