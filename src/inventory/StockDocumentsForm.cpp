/*
 * One list window class serves both inventory receipts and adjustments; its StockDocumentKind
 * picks the table, key field, grid columns, window name, help and entry form. The grid shows
 * vendor and warehouse names from hash maps filled by readNames, which are reread on every
 * refresh. A filter dialog per kind builds a warehouse and posted filter and applies it to the
 * list that opened it. Receipts also get a Find dialog that locates a receipt number on the list's
 * cursor. Deleting goes through the shared document delete and is refused for posted documents.
 */
#include "inventory/StockDocumentsForm.h"
#include "database/LookupSources.h"
#include "platform/ui/LookupCombo.h"
#include "documents/DocumentDelete.h"
#include "documents/DocumentList.h"
#include "platform/ui/ListWindow.h"

#include "database/CompanyDatabase.h"
#include "inventory/InvAdjustmentForm.h"
#include "inventory/InvReceiptForm.h"
#include "inventory/StockDocumentsReport.h"
#include "inventory/StockPostForm.h"
#include "platform/db/Query.h"
#include "platform/report/Format.h"
#include "platform/system/Error.h"
#include "platform/ui/Application.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/FieldWidth.h"
#include "platform/ui/Help.h"
#include "platform/ui/Placement.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/Scaling.h"
#include "platform/ui/WindowRegistry.h"
#include "shell/MainServices.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace kt7::inventory {

namespace {

// Shows the period column as "<period>/<year>" from the hidden year column.
class PeriodColumn : public QStyledItemDelegate {
public:
    PeriodColumn(int yearColumn, QObject* parent) : QStyledItemDelegate(parent), year_(yearColumn) {}

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // For example, period 12 with year 2026 in the hidden column shows as "12/2026".
        option->text = index.data().toString() + QLatin1Char('/') + index.sibling(index.row(), year_).data().toString();
    }

private:
    int year_;
};

} // namespace

// Empty parts are dropped, so warehouse 0 with All gives the empty filter. Warehouse 3 with No
// gives WarehouseID = 3 and Posted not equal to true.
db::Filter stockDocumentsFilter(int warehouseId, PostedChoice posted)
{
    db::Filter w, p;
    if (warehouseId != 0) w = db::Filter::eq(QStringLiteral("WarehouseID"), warehouseId);
    if (posted == PostedChoice::Yes) p = db::Filter::eq(QStringLiteral("Posted"), true);
    else if (posted == PostedChoice::No) p = db::Filter::ne(QStringLiteral("Posted"), true);
    if (w.isEmpty()) return p;
    if (p.isEmpty()) return w;
    return w && p;
}

void deleteStockDocument(db::Database& db, StockDocumentKind kind, int id)
{
    // The kind picks the header table, the detail table and the key field that links them.
    const bool receipt = kind == StockDocumentKind::Receipt;
    const documents::DocumentTables tables =
        receipt ? documents::DocumentTables{QStringLiteral("IReceipt"), QStringLiteral("IRecDet"), QStringLiteral("ReceiptID")}
                : documents::DocumentTables{QStringLiteral("IAdjust"), QStringLiteral("IAdjDet"), QStringLiteral("AdjustmentID")};
    // The callback sees the header row. A posted document is refused with a message that names its
    // receipt number or adjustment description.
    const Decision d = documents::deleteDocument(db, tables, id, [receipt](const db::Table& doc) {
        if (!doc.asBoolean(QStringLiteral("Posted"))) return Decision::allow();
        const QString name = receipt ? doc.asString(QStringLiteral("ReceiptNo")) : doc.asString(QStringLiteral("AdjDescription"));
        return Decision::refuse(QStringLiteral("Unable to delete %1 '%2'...\nIt has already been posted")
                                    .arg(receipt ? QStringLiteral("receipt") : QStringLiteral("adjustment"), name));
    });
    // A refusal becomes a UserError, so callers only see a normal return when the document was
    // deleted.
    if (d.refused()) throw UserError(d.message);
}

bool findReceipt(db::Table& list, const QString& text)
{
    // Empty text returns false without an error, so the Find dialog simply closes.
    if (text.isEmpty()) return false;
    // A number that is not found throws, and btnOKClick catches the error to keep the dialog open.
    if (!ui::locateRow(list, db::Filter::eq(QStringLiteral("ReceiptNo"), text)))
        throw UserError(QStringLiteral("Receipt '%1' not found").arg(text));
    return true;
}

// ---------------------------------------------------------------- list window

StockDocumentsForm::StockDocumentsForm(StockDocumentKind kind, QWidget* parent) : documents::DocumentListWindow(parent), kind_(kind)
{
    // Each kind registers under its own window name, so a receipts list and an adjustments list
    // can both exist.
    ui::registerWindow(this, receipt() ? QStringLiteral("frmInvReceipts") : QStringLiteral("frmInvAdjustments"));
    setWindowTitle(title());
    table = std::make_unique<db::Table>(database::company(), receipt() ? QStringLiteral("IReceipt") : QStringLiteral("IAdjust"));
    table->setIndex(QStringLiteral("PeriodDateDESC"));
    table->open();
    // The names are read before the grid is bound because the display hook looks them up.
    readNames();

    grid = new ui::CursorGrid;
    grid->setObjectName(QStringLiteral("DBGrid1"));
    // Dates use the "dd mmm yy" format and Posted shows as Yes or No. A vendor or warehouse id
    // missing from the maps shows as empty text, since QHash::value returns a default QString.
    auto display = [this](const QString& field, const QVariant& value) -> QVariant {
        if (field == QLatin1String("ReceiptDate") || field == QLatin1String("AdjDate"))
            return report::formatDate(QStringLiteral("dd mmm yy"), value.toDate());
        if (field == QLatin1String("Posted")) return value.toBool() ? QStringLiteral("Yes") : QStringLiteral("No");
        if (field == QLatin1String("VendorID")) return vendorNames_.value(value.toInt());
        if (field == QLatin1String("WarehouseID")) return warehouseNames_.value(value.toInt());
        return value;
    };
    // The index of GLYear in each binding: the eighth of eight fields for receipts (7) and the
    // sixth of six for adjustments (5).
    int yearColumn = 0;
    if (receipt()) {
        grid->bind(table.get(),
                   {QStringLiteral("GLPeriod"), QStringLiteral("ReceiptDate"), QStringLiteral("ReceiptNo"),
                    QStringLiteral("PurchaseOrderNo"), QStringLiteral("VendorID"), QStringLiteral("WarehouseID"), QStringLiteral("Posted"),
                    QStringLiteral("GLYear")},
                   {QStringLiteral("Period"), QStringLiteral("Date"), QStringLiteral("Receipt no."), QStringLiteral("PO"),
                    QStringLiteral("Vendor"), QStringLiteral("Warehouse"), QStringLiteral("Posted"), QString()},
                   display);
        yearColumn = 7;
    } else {
        grid->bind(table.get(),
                   {QStringLiteral("GLPeriod"), QStringLiteral("AdjDate"), QStringLiteral("AdjDescription"), QStringLiteral("WarehouseID"),
                    QStringLiteral("Posted"), QStringLiteral("GLYear")},
                   {QStringLiteral("Period"), QStringLiteral("Date"), QStringLiteral("Description"), QStringLiteral("Warehouse"),
                    QStringLiteral("Posted"), QString()},
                   display);
        yearColumn = 5;
    }
    // The year column is hidden but still read by the period delegate in column 0.
    grid->setColumnHidden(yearColumn, true);
    grid->setItemDelegateForColumn(0, new PeriodColumn(yearColumn, grid));
    // Receipts have Find.
    documents::DocumentCommands commands = documents::documentCommands(this);
    using enum documents::DocumentButton;
    // Receipts add Find to these four buttons and bind commands.find to btnFindClick.
    QList<documents::DocumentButton> buttons = {New, Edit, Delete, Filter};
    if (receipt()) {
        commands.find = [this] { btnFindClick(); };
        buttons.append(Find);
    }
    setUpFrame(*table, grid, commands, {.buttons = buttons, .rows = 12});
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    command(file, QStringLiteral("mnuPrint"), QStringLiteral("&Print..."), [this] { mnuPrintClick(); });
    addExit(file);
    addRecordsMenu();
    QMenu* view = menuBar()->addMenu(QStringLiteral("&View"));
    addFilterCommand(view);
    addRefreshCommand(view);
    addHelpMenu(receipt() ? QStringLiteral("Inventory Receipts &Help") : QStringLiteral("Inventory Adjustments &Help"),
                receipt() ? 720 : 730);
    // The File, Records, View and Help menus are built after setUpFrame has bound the grid and
    // commands.
    addPopupCommands();

    // Each column fits its data ("12/2026", "31 Dec 27", numbers of ten characters, names).
    using ui::Chars;
    // Widths are in characters, one entry per visible column; the hidden year column has none. The
    // last entry is Posted, so the centring below hits column 6 for receipts (7 entries) and
    // column 4 for adjustments (5 entries).
    const QList<ColumnFit> widths =
        receipt() ? QList<ColumnFit>{{7, Chars::Digits}, {9, Chars::Text},  {10, Chars::Text}, {10, Chars::Text},
                                     {30, Chars::Text},  {20, Chars::Text}, {3, Chars::Text}}
                  : QList<ColumnFit>{{7, Chars::Digits}, {9, Chars::Text}, {50, Chars::Text}, {20, Chars::Text}, {3, Chars::Text}};
    fitColumns(widths);
    grid->setColumnAlignment(0, Qt::AlignRight);
    grid->setColumnAlignment(int(widths.size()) - 1, Qt::AlignCenter);
}

StockDocumentsForm::~StockDocumentsForm() = default;

QString StockDocumentsForm::title() const
{
    return receipt() ? QStringLiteral("Inventory Receipts") : QStringLiteral("Inventory Adjustments");
}

void StockDocumentsForm::readNames()
{
    db::Database& db = table->database();
    // Each map is cleared and refilled from column 0 (the id) and column 1 (the name) of its
    // query.
    auto read = [&](const char* sql, QHash<int, QString>& out) {
        out.clear();
        db::Query q(db);
        q.lines() << QString::fromLatin1(sql);
        for (q.open(); q.next();) out.insert(q.value(0).toInt(), q.value(1).toString());
    };
    // Vendor names are needed only by the receipts grid.
    if (receipt()) read(R"(SELECT "VendorID", "VendorName" FROM "Vendor")", vendorNames_);
    read(R"(SELECT "WarehouseID", "WarehouseName" FROM "Warehse")", warehouseNames_);
}

// showFirst adds "(Filtered)" to the kind's title while the list is filtered.
void StockDocumentsForm::FormShow() { showFirst(filtered() ? title() + QStringLiteral(" (Filtered)") : title()); }

bool StockDocumentsForm::locateDocument(int id)
{
    return locateById(receipt() ? QStringLiteral("ReceiptID") : QStringLiteral("AdjustmentID"), id);
}

int StockDocumentsForm::selectedId() const
{
    // -1 on an empty list; btnEditClick and btnDeleteClick test isEmpty before calling this.
    if (table->isEmpty()) return -1;
    return table->asInteger(receipt() ? QStringLiteral("ReceiptID") : QStringLiteral("AdjustmentID"));
}

StockEntryForm* StockDocumentsForm::newEntryWindow()
{
    // The entry window works on the same database as the list.
    if (receipt()) return new TfrmInvReceipt(table->database());
    return new TfrmInvAdjustment(table->database());
}

StockEntryForm* StockDocumentsForm::btnNewClick()
{
    ui::BusyCursor busy;
    return documents::showEntryWindow<StockEntryForm>(newEntryWindow(), [](StockEntryForm& f) { f.newDocument(); });
}

StockEntryForm* StockDocumentsForm::btnEditClick()
{
    // Edit on an empty list behaves as New.
    if (table->isEmpty()) return btnNewClick();
    const int id = selectedId();
    // The id is captured before the entry window opens, and mnuRefreshClick is passed as the
    // callback.
    return documents::showOpenedEntryWindow<StockEntryForm>(
        newEntryWindow(), [id](StockEntryForm& f) { return f.openDocument(id); }, [this] { mnuRefreshClick(); });
}

void StockDocumentsForm::btnDeleteClick()
{
    if (table->isEmpty()) return;
    const int id = selectedId();
    // The question text is read while the cursor is still on the row being deleted.
    const QString question = receipt() ? QStringLiteral("Delete receipt '%1'?").arg(table->asString(QStringLiteral("ReceiptNo")))
                                       : QStringLiteral("Delete adjustment '%1'?").arg(table->asString(QStringLiteral("AdjDescription")));
    // A refusal reaches deleteFromList as the UserError thrown by deleteStockDocument, so this
    // lambda itself only ever returns allow.
    const auto remove = [&] {
        deleteStockDocument(table->database(), kind_, id);
        return Decision::allow();
    };
    // The dataset name is passed for error handling and differs by kind.
    deleteFromList(question, receipt() ? QStringLiteral("tblIReceipt") : QStringLiteral("tblIAdjust"), remove);
}

void StockDocumentsForm::btnFindClick()
{
    // For adjustments this does nothing; their list has no Find button.
    if (receipt()) TfrmInvReceiptsFind::instance()->showFor(this);
}

void StockDocumentsForm::mnuFilterClick() { StockDocumentsFilter::instance(kind_)->showFor(this); }

void StockDocumentsForm::mnuPostClick()
{
    // The list (names and rows) is refreshed only when posting returns true.
    if (postStockDocuments(this, kind_, true)) mnuRefreshClick();
}

void StockDocumentsForm::mnuRefreshClick()
{
    readNames();
    reloadList();
}

void StockDocumentsForm::mnuPrintClick() { previewStockDocuments(table->database(), kind_, printedFilter()); }

void StockDocumentsForm::closeEvent(QCloseEvent* event)
{
    // Before the window hides, posting is offered with false as the third argument instead of the
    // menu's true, and mnuRefreshClick is passed to run afterwards.
    documents::offerPostingOnClose([this] { return postStockDocuments(this, kind_, false); }, [this] { mnuRefreshClick(); });
    event->accept(); // hidden, kept for the next use
}

// ---------------------------------------------------------------- filter dialog

static_assert(int(PostedChoice::Yes) == int(ui::YesNoAll::Yes) && int(PostedChoice::No) == int(ui::YesNoAll::No)
              && int(PostedChoice::All) == int(ui::YesNoAll::All));

// The window name and caption depend on the kind, and the base's combo and radio buttons are
// exposed under this dialog's own names.
StockDocumentsFilter::StockDocumentsFilter(StockDocumentKind kind, QWidget* parent)
    : ui::ChoiceFilterDialog({.windowName = kind == StockDocumentKind::Receipt ? QStringLiteral("frmInvReceiptsFilter")
                                                                               : QStringLiteral("frmInvAdjustmentsFilter"),
                              .caption = kind == StockDocumentKind::Receipt ? QStringLiteral("Inventory Receipts Filter")
                                                                            : QStringLiteral("Inventory Adjustments Filter"),
                              .comboName = QStringLiteral("cboWarehouse"),
                              .comboLabel = QStringLiteral("Warehouse:"),
                              .groupCaption = QStringLiteral("Posted"),
                              .yesName = QStringLiteral("optPostedYes"),
                              .noName = QStringLiteral("optPostedNo"),
                              .allName = QStringLiteral("optPostedAll"),
                              .look = Look::PlainRow},
                             parent),
      cboWarehouse(combo), optPostedYes(rbYes), optPostedNo(rbNo), optPostedAll(rbAll)
{
    // Wide enough for 24 characters.
    cboWarehouse->setMinimumWidth(ui::editWidth(cboWarehouse, 24));
    fillWarehouses();
}

StockDocumentsFilter* StockDocumentsFilter::instance(StockDocumentKind kind)
{
    const QString name =
        kind == StockDocumentKind::Receipt ? QStringLiteral("frmInvReceiptsFilter") : QStringLiteral("frmInvAdjustmentsFilter");
    // One instance per kind, found by its window name or created.
    if (auto* w = ui::findWindow<StockDocumentsFilter>(name)) return w;
    return new StockDocumentsFilter(kind);
}

void StockDocumentsFilter::fillWarehouses()
{
    // The current choice is read before the refill and restored by key afterwards, so refilling
    // keeps the selection. The leading empty entry has key 0, which stockDocumentsFilter treats as
    // every warehouse. With no company open, the combo keeps its old contents.
    const int current = GetWarehouseID();
    if (db::Database* db = database::currentCompany()) ui::fillLookup(cboWarehouse, *db, database::lookups::warehouses(), ui::EmptyFirst{0});
    cboWarehouse->chooseKey(current);
}

void StockDocumentsFilter::prepareFor(StockDocumentsForm* list)
{
    // list_ records the list to which applyChoices will report. The choices are remembered after
    // the refill so they match what is shown.
    list_ = list;
    fillWarehouses();
    rememberChoices();
}

void StockDocumentsFilter::showFor(StockDocumentsForm* list)
{
    prepareFor(list);
    execOver(list);
}

void StockDocumentsFilter::applyChoices()
{
    // Nothing is applied until showFor or prepareFor has set a list.
    if (!list_) return;
    const db::Filter f = stockDocumentsFilter(GetWarehouseID(), posted());
    // Filtering is switched on only when the built filter is not empty, and FormShow then updates
    // the caption and returns to the first row.
    list_->setDocumentsFilter(f, !f.isEmpty());
    list_->FormShow();
}

// ---------------------------------------------------------------- find dialog

TfrmInvReceiptsFind::TfrmInvReceiptsFind(QWidget* parent) : QDialog(parent)
{
    // Registered so that instance() finds and reuses this dialog.
    ui::registerWindow(this, QStringLiteral("frmInvReceiptsFind"));
    setWindowTitle(QStringLiteral("Find Receipt"));
    auto* root = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    editReceipt = new QLineEdit;
    editReceipt->setObjectName(QStringLiteral("editReceipt"));
    // Limited to 10 characters, the same as the list's Receipt no. column.
    ui::limitToWidth(editReceipt, 10);
    auto* label = new QLabel(QStringLiteral("Receipt no."));
    label->setBuddy(editReceipt);
    row->addWidget(label);
    row->addWidget(editReceipt, 1);
    root->addLayout(row);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    btnOK = new QPushButton(QStringLiteral("OK"));
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Cancel"));
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    root->addLayout(buttons);
    connect(btnOK, &QPushButton::clicked, this, &TfrmInvReceiptsFind::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

TfrmInvReceiptsFind* TfrmInvReceiptsFind::instance()
{
    if (auto* w = ui::findWindow<TfrmInvReceiptsFind>(QStringLiteral("frmInvReceiptsFind"))) return w;
    return new TfrmInvReceiptsFind;
}

void TfrmInvReceiptsFind::showFor(StockDocumentsForm* list)
{
    list_ = list;
    adjustSize();
    // Without a list the dialog opens wherever it was last placed, and OK only closes it.
    if (list) ui::centreOver(this, list);
    exec();
}

void TfrmInvReceiptsFind::btnOKClick()
{
    try {
        // After locateRow moves the list's cursor, the grid is synced so the found row is
        // selected.
        if (list_ && findReceipt(*list_->table, editReceipt->text())) list_->grid->syncToCursor();
    } catch (const std::exception& e) {
        // On failure the dialog stays open with the text selected for retyping; it is accepted
        // only after a match or with empty text.
        editReceipt->selectAll();
        editReceipt->setFocus();
        ui::showFailure(e);
        return;
    }
    accept();
}

void TfrmInvReceiptsFind::hideEvent(QHideEvent* event)
{
    // Cleared on every hide, so the next Find starts empty.
    editReceipt->clear();
    QDialog::hideEvent(event);
}

} // namespace kt7::inventory
