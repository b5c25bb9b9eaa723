#pragma once
// The lists of inventory receipts and adjustments, newest period first, with
// New, Edit, Delete, Filter, Find (receipts), Print, Post and Refresh; their
// filter dialog (a warehouse and a posted choice). TfrmInvReceipts
// ("frmInvReceipts") and TfrmInvAdjustments ("frmInvAdjustments") are this
// window for their kind: one instance each, hidden on close and reused until
// the company is closed.
#include "platform/ui/LookupCombo.h"
#include "documents/DocumentList.h"
#include "inventory/InvPosting.h"
#include "platform/ui/CursorGrid.h"
#include "platform/db/Filter.h"
#include "platform/db/Table.h"
#include "platform/ui/ChoiceFilterDialog.h"

#include <QDialog>
#include <QHash>
#include <functional>
#include <memory>

class QAction;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace kt7::inventory {

class StockEntryForm;

enum class PostedChoice { Yes, No, All };

// The list's filter: the warehouse (0 for any) and the posted choice ("No"
// keeps documents whose flag was never set); empty when neither restricts.
db::Filter stockDocumentsFilter(int warehouseId, PostedChoice posted);

// Deletes an unposted document and its lines in one transaction, under the
// document's record lock (DbError 10258 while another holds it). A posted
// one is refused: "Unable to delete receipt '<no>'...\nIt has already been
// posted" ("adjustment '<description>'" for adjustments); the flag is read
// under the lock, so one posted meanwhile elsewhere is refused too.
void deleteStockDocument(db::Database& db, StockDocumentKind kind, int id);

// The receipts find: moves the list (its order and filter) to the first
// receipt numbered exactly `text`; "Receipt '<text>' not found" when none.
// Nothing happens for an empty text (false).
bool findReceipt(db::Table& list, const QString& text);

class StockDocumentsForm : public documents::DocumentListWindow {
    Q_OBJECT
public:
    explicit StockDocumentsForm(StockDocumentKind kind, QWidget* parent = nullptr);
    ~StockDocumentsForm() override;

    StockDocumentKind kind() const { return kind_; }
    std::unique_ptr<db::Table> table; // tblIReceipt / tblIAdjust
    ui::CursorGrid* grid = nullptr;

    // Every show: first row, caption (" (Filtered)" while filtered).
    void FormShow() override;
    // Positions the list on a document; false when it is not in the list.
    bool locateDocument(int id);
    int selectedId() const;

    void setDocumentsFilter(const db::Filter& filter, bool on) { setListFilter(filter, on); }
    bool filtered() const { return listFiltered(); }
    const db::Filter& documentsFilter() const { return listFilter(); }

    StockEntryForm* btnNewClick();
    StockEntryForm* btnEditClick();
    void btnDeleteClick();
    void btnFindClick();
    void mnuFilterClick();
    void mnuPostClick();
    void mnuRefreshClick();
    void mnuPrintClick();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    bool receipt() const { return kind_ == StockDocumentKind::Receipt; }
    QString title() const;
    void readNames();
    // A receipt or adjustment window, as the list shows, not yet filled.
    StockEntryForm* newEntryWindow();

    StockDocumentKind kind_;
    QHash<int, QString> vendorNames_, warehouseNames_;
};

class TfrmInvReceipts : public StockDocumentsForm {
    Q_OBJECT
public:
    TfrmInvReceipts() : StockDocumentsForm(StockDocumentKind::Receipt) {}
};

class TfrmInvAdjustments : public StockDocumentsForm {
    Q_OBJECT
public:
    TfrmInvAdjustments() : StockDocumentsForm(StockDocumentKind::Adjustment) {}
};

// The filter dialog ("frmInvReceiptsFilter", "frmInvAdjustmentsFilter"):
// one instance per kind, hidden between uses; Cancel puts back the choices it
// had when it opened.
class StockDocumentsFilter : public ui::ChoiceFilterDialog {
    Q_OBJECT
public:
    explicit StockDocumentsFilter(StockDocumentKind kind, QWidget* parent = nullptr);
    static StockDocumentsFilter* instance(StockDocumentKind kind);

    int GetWarehouseID() const { return choice(); }
    PostedChoice posted() const { return PostedChoice(yesNoAll()); }
    void setChoices(int warehouseId, PostedChoice posted) { ChoiceFilterDialog::setChoices(warehouseId, ui::YesNoAll(posted)); }

    void showFor(StockDocumentsForm* list);
    void prepareFor(StockDocumentsForm* list);

    ui::LookupCombo* cboWarehouse = nullptr;
    QRadioButton* optPostedYes = nullptr;
    QRadioButton* optPostedNo = nullptr;
    QRadioButton* optPostedAll = nullptr;

protected:
    void applyChoices() override;

private:
    void fillWarehouses();
    StockDocumentsForm* list_ = nullptr;
};

// The receipts find dialog ("frmInvReceiptsFind", caption "Find Receipt").
class TfrmInvReceiptsFind : public QDialog {
    Q_OBJECT
public:
    explicit TfrmInvReceiptsFind(QWidget* parent = nullptr);
    static TfrmInvReceiptsFind* instance();
    void showFor(StockDocumentsForm* list);
    void btnOKClick();

    QLineEdit* editReceipt = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

protected:
    void hideEvent(QHideEvent* event) override;

private:
    StockDocumentsForm* list_ = nullptr;
};

} // namespace kt7::inventory
