#pragma once
// The entry window of an inventory receipt or adjustment: the header, the
// lines grid with the item lookup, thin over one StockEntry
// (inventory/StockEntry.h), whose decisions it shows and whose questions it
// asks. TfrmInvReceipt and TfrmInvAdjustment are this window for their kind.
// Created per use, modeless, freed on close.
#include "platform/ui/LookupCombo.h"
#include "inventory/StockEntry.h"
#include "documents/EntryWindow.h"
#include "documents/LineGrid.h"

#include <QWidget>
#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace kt7::ui {
class DateEdit;
class FirstShowSize;
} // namespace kt7::ui
namespace kt7::payables {
class VendorNumberEdit;
}

namespace kt7::inventory {

// True while an entry window of the kind ("frmInvReceipt", "frmInvAdjustment"
// or a numbered copy) is open on this workstation.
bool stockEntryWindowOpen(StockDocumentKind kind);

class StockEntryForm : public QWidget {
    Q_OBJECT
public:
    StockEntryForm(db::Database& db, StockDocumentKind kind, QWidget* parent = nullptr);
    ~StockEntryForm() override;

    StockEntry& entry() { return *entry_; }

    // The callers' ways in: a new document, an existing one (false when it is gone).
    void newDocument();
    bool openDocument(int id);

    // OK: writes the document and closes; a refusal is shown and the window stays.
    void btnOKClick();
    // Cancel: discards every change and closes.
    void btnCancelClick();

    void appendLine();
    void deleteCurrentLine();
    void lookup(int row, int column, QChar key = QChar());

    QLineEdit* editReceiptNo = nullptr;      // receipts
    QLineEdit* editAdjDescription = nullptr; // adjustments
    ui::DateEdit* editDate = nullptr;        // editReceiptDate / editAdjDate
    QLineEdit* editGLPeriod = nullptr;
    QLineEdit* editGLYear = nullptr;
    QLabel* lblPosted = nullptr;
    payables::VendorNumberEdit* vendor = nullptr; // receipts: editVendorNo, cboVendor, btnVendor
    QLineEdit* editPurchaseOrderNo = nullptr;     // receipts
    ui::LookupCombo* cboWarehouse = nullptr;
    QToolButton* btnWarehouse = nullptr;
    documents::LineGrid* grid = nullptr; // DBGrid1
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
    QPushButton* btnHelp = nullptr;
    QWidget* pnlBottom = nullptr;

    // Shows the header and the lines as the entry holds them.
    void showHeader();
    void fillGrid();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    bool receipt() const { return entry_->receipt(); }
    int columns() const { return receipt() ? 4 : 3; }
    // The grid's line commands over the document.
    documents::EntryLines lineCommands();
    bool gate();
    void takeHeader();
    // The text of a cell: the quantity or cost typed, or its refusal.
    Decision takeCell(int row, int column, const QString& text);
    bool accept(const Decision& decision);
    void positionList();
    void dropUntouchedLine(int row);
    void fillWarehouses();

    std::unique_ptr<StockEntry> entry_;
    documents::StoredDocument stored_; // the document as stored when the window read it
    bool filling_ = false;
    bool closing_ = false;
    ui::FirstShowSize* firstShowSize_ = nullptr; // the first show's size, restored by a double-click on pnlBottom
};

} // namespace kt7::inventory
