/*
 * Builds the entry window for one inventory receipt or adjustment and routes every user change
 * through the edit gate (gate(), which runs StockEntry::beginChange) before writing it into the
 * entry's header or lines. The receipt and adjustment layouts differ in their header rows and in
 * the Unit Cost column, but share the grid, the buttons and the wiring. showHeader() and
 * fillGrid() redraw the controls from the entry with filling_ set, so handlers ignore the signals
 * this raises. Callers construct the window, then call newDocument() or openDocument() before
 * showing it. OK takes the header, saves, points the list window at the document and closes;
 * Cancel discards through the entry.
 */
#include "inventory/StockEntryForm.h"
#include "database/LookupSources.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/ListWindow.h"
#include "platform/ui/TypedBoxes.h"

#include "inventory/StockDocumentsForm.h"
#include "inventory/ItemEdit.h"
#include "inventory/WarehousesForm.h"
#include "documents/EntryWindow.h"
#include "payables/VendorNumberEdit.h"
#include "platform/db/Query.h"
#include "platform/report/Format.h"
#include "platform/system/Error.h"
#include "platform/ui/Application.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/Decision.h"
#include "platform/ui/FieldWidth.h"
#include "platform/ui/GridRows.h"
#include "platform/ui/Help.h"
#include "platform/ui/Scaling.h"
#include "platform/ui/WindowRegistry.h"
#include "platform/ui/TypedNumber.h"
#include "shell/MainServices.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace kt7::inventory {

namespace {

// The object name the window registers under; stockEntryWindowOpen matches against it.
QString windowName(StockDocumentKind kind)
{
    return kind == StockDocumentKind::Receipt ? QStringLiteral("frmInvReceipt") : QStringLiteral("frmInvAdjustment");
}

// Only these two columns open the item lookup; they also get the lookup button's extra width.
bool lookupColumn(int column) { return column == int(StockColumn::ItemNo) || column == int(StockColumn::Description); }

// Shows up to 15 significant digits with no trailing zeros: 2.50 shows "2.5", 1000000.0 shows
// "1000000"; no quantity shows an empty cell.
QString quantityText(const std::optional<double>& q) { return q ? QString::number(*q, 'g', 15) : QString(); }

} // namespace

bool stockEntryWindowOpen(StockDocumentKind kind)
{
    // The anchors keep this to the window's own name or a numbered copy: "frmInvReceipt" and
    // "frmInvReceipt_2" match, the list window "frmInvReceipts" does not.
    const QRegularExpression name(QStringLiteral("^%1(_\\d+)?$").arg(windowName(kind)));
    for (QWidget* w : ui::windowsInCreationOrder())
        if (name.match(w->objectName()).hasMatch()) return true;
    return false;
}

// stored_ is given the kind's header table, lines table and key column, plus callbacks that reopen
// the document by id and cancel the window.
StockEntryForm::StockEntryForm(db::Database& db, StockDocumentKind kind, QWidget* parent)
    : QWidget(parent, Qt::Window), entry_(std::make_unique<StockEntry>(db, kind)),
      stored_(
          db,
          kind == StockDocumentKind::Receipt
              ? documents::DocumentTables{QStringLiteral("IReceipt"), QStringLiteral("IRecDet"), QStringLiteral("ReceiptID")}
              : documents::DocumentTables{QStringLiteral("IAdjust"), QStringLiteral("IAdjDet"), QStringLiteral("AdjustmentID")},
          kind == StockDocumentKind::Receipt ? QStringLiteral("receipt") : QStringLiteral("adjustment"),
          [this](int id) { return openDocument(id); }, [this] { btnCancelClick(); })
{
    documents::serveEntryEscape(this);
    setAttribute(Qt::WA_DeleteOnClose);
    // Registers under the kind's name, the one stockEntryWindowOpen looks for.
    ui::registerWindow(this, windowName(kind));
    setWindowTitle(receipt() ? QStringLiteral("Inventory Receipt") : QStringLiteral("Inventory Adjustment"));

    auto* root = new QVBoxLayout(this);
    auto* head = new QGridLayout;
    auto label = [](const QString& text, QWidget* buddy) {
        auto* l = new QLabel(text);
        l->setBuddy(buddy);
        return l;
    };
    editDate = new ui::DateEdit;
    editDate->setObjectName(receipt() ? StockReceiptDateField : StockAdjDateField);
    editDate->setDisplayFormat(QStringLiteral("dd MMM yy"));
    editDate->setCalendarCaption(receipt() ? QStringLiteral("Receipt Date") : QStringLiteral("Adjustment Date"));
    // Room for 10 characters plus the calendar button's icon and an 8-pixel allowance.
    editDate->setFixedWidth(ui::editWidth(editDate, 10) + editDate->style()->pixelMetric(QStyle::PM_SmallIconSize) + 8);
    editGLPeriod = new QLineEdit;
    editGLPeriod->setObjectName(StockPeriodField);
    // Two characters are enough for a period number.
    editGLPeriod->setMaxLength(2);
    editGLPeriod->setFixedWidth(ui::editWidth(editGLPeriod, 2, ui::Chars::Digits));
    editGLYear = new QLineEdit;
    editGLYear->setObjectName(QStringLiteral("editGLYear"));
    editGLYear->setAccessibleName(QStringLiteral("Year"));
    editGLYear->setFixedWidth(ui::editWidth(editGLYear, 4, ui::Chars::Digits));
    auto* periodBox = new QHBoxLayout;
    periodBox->addWidget(editGLPeriod);
    periodBox->addWidget(editGLYear);
    lblPosted = new QLabel(QStringLiteral("POSTED"));
    lblPosted->setObjectName(QStringLiteral("lblPosted"));
    lblPosted->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
    // Hidden until showHeader finds the document posted.
    lblPosted->hide();
    cboWarehouse = new ui::LookupCombo;
    cboWarehouse->setObjectName(StockWarehouseField);
    cboWarehouse->setMinimumWidth(ui::editWidth(cboWarehouse, 24));
    btnWarehouse = new QToolButton;
    btnWarehouse->setObjectName(QStringLiteral("btnWarehouse"));
    btnWarehouse->setText(QStringLiteral("..."));
    btnWarehouse->setToolTip(QStringLiteral("Warehouses"));
    auto* warehouseBox = new QHBoxLayout;
    warehouseBox->addWidget(cboWarehouse);
    warehouseBox->addWidget(btnWarehouse);

    // One label column; each row's controls run left to right after it.
    auto row = [&](int r, const QString& text, QWidget* buddy, const QList<QObject*>& items) {
        head->addWidget(label(text, buddy), r, 0);
        auto* box = new QHBoxLayout;
        for (QObject* o : items) {
            if (auto* w = qobject_cast<QWidget*>(o)) box->addWidget(w);
            else if (auto* l = qobject_cast<QLayout*>(o)) box->addLayout(l);
        }
        box->addStretch();
        head->addLayout(box, r, 1);
    };
    // Receipts lead with number, date and period, then vendor and warehouse; adjustments lead with
    // warehouse, then description, then date and period.
    if (receipt()) {
        editReceiptNo = new QLineEdit;
        editReceiptNo->setObjectName(StockNumberField);
        ui::limitToWidth(editReceiptNo, 10);
        editReceiptNo->setFixedWidth(ui::editWidth(editReceiptNo, 10));
        vendor = new payables::VendorNumberEdit;
        // Suspended vendors cannot be chosen here, though per the entry a vendor suspended after
        // being chosen is still refused at save.
        vendor->setAllowSuspended(false);
        vendor->setMinimumWidth(ui::editWidth(vendor, 48));
        editPurchaseOrderNo = new QLineEdit;
        editPurchaseOrderNo->setObjectName(QStringLiteral("editPurchaseOrderNo"));
        ui::limitToWidth(editPurchaseOrderNo, 10);
        editPurchaseOrderNo->setToolTip(QStringLiteral("Purchase Order no."));
        editPurchaseOrderNo->setFixedWidth(ui::editWidth(editPurchaseOrderNo, 10));
        // Each spacer is its own widget because one widget can sit in a layout only once.
        auto* gap = [] {
            auto* s = new QWidget;
            s->setFixedWidth(12);
            return s;
        }();
        auto* gap2 = [] {
            auto* s = new QWidget;
            s->setFixedWidth(12);
            return s;
        }();
        row(0, QStringLiteral("Receipt no.:"), editReceiptNo,
            {editReceiptNo, gap, label(QStringLiteral("Date:"), editDate), editDate, gap2, label(QStringLiteral("Period:"), editGLPeriod),
             periodBox, lblPosted});
        row(1, QStringLiteral("Vendor:"), vendor, {vendor, label(QStringLiteral("PO:"), editPurchaseOrderNo), editPurchaseOrderNo});
        row(2, QStringLiteral("Warehouse:"), cboWarehouse, {warehouseBox});
    } else {
        editAdjDescription = new QLineEdit;
        editAdjDescription->setObjectName(StockDescriptionField);
        ui::limitToWidth(editAdjDescription, 50);
        editAdjDescription->setMinimumWidth(ui::editWidth(editAdjDescription, 50));
        auto* gap = new QWidget;
        gap->setFixedWidth(12);
        row(0, QStringLiteral("Warehouse:"), cboWarehouse, {warehouseBox, lblPosted});
        row(1, QStringLiteral("Description:"), editAdjDescription, {editAdjDescription});
        row(2, QStringLiteral("Date:"), editDate, {editDate, gap, label(QStringLiteral("Period:"), editGLPeriod), periodBox});
    }
    head->setColumnStretch(1, 1);
    root->addLayout(head);

    // Starts with no rows; fillGrid sets the count from the entry's lines, across 4 columns for
    // receipts and 3 for adjustments.
    grid = new documents::LineGrid(0, columns());
    grid->setAccessibleName(QStringLiteral("Item lines"));
    grid->setObjectName(StockLinesField);
    QStringList titles{QStringLiteral("Quantity"), QStringLiteral("Item no."), QStringLiteral("Description")};
    if (receipt()) titles << QStringLiteral("Unit Cost");
    grid->setHorizontalHeaderLabels(titles);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setWordWrap(false);
    grid->horizontalHeader()->setStretchLastSection(true);
    root->addWidget(grid, 1);

    pnlBottom = documents::newBottomPanel(this);
    firstShowSize_ = new ui::FirstShowSize(this, pnlBottom);
    auto* bottom = new QHBoxLayout(pnlBottom);
    bottom->setContentsMargins(0, 0, 0, 0);
    bottom->addStretch();
    documents::addOKCancelHelp(bottom, btnOK, btnCancel, btnHelp);
    root->addWidget(pnlBottom);

    // Text typed into a cell goes to takeCell, whose Decision accepts or refuses it.
    grid->serveCells([this](int row, int column, const QString& text) { return takeCell(row, column, text); });
    grid->serveLines({int(StockColumn::ItemNo), int(StockColumn::Description)},
                     {.lookup = [this](int row, int column, QChar key) { lookup(row, column, key); },
                      .clear =
                          [this](int row, int) {
                              // Clearing an item sets it to 0 only when the gate passes; the grid
                              // is redrawn either way, so a refused clear shows the stored item
                              // again.
                              if (gate()) accept(entry_->setItem(row, 0));
                              fillGrid();
                          },
                      .append = [this] { appendLine(); },
                      .remove = [this] { deleteCurrentLine(); },
                      .locked = [this] { return entry_->header().posted; },
                      .leaveBackward = [this] { (receipt() ? static_cast<QWidget*>(cboWarehouse) : editAdjDescription)->setFocus(); },
                      // A line appended and left untouched goes when the user moves off it.
                      .movedOff = [this](int row) { dropUntouchedLine(row); },
                      .filling = [this] { return filling_; }},
                     {btnOK, btnCancel, btnHelp});
    // Undo of a line restores it through the entry, shows the decision and redraws.
    grid->serveLineUndo(documents::lineUndoOf(
        *entry_, [this](const Decision& d) { return accept(d); }, [this] { fillGrid(); }, [this] { return filling_; }));

    // A header control the user touches first passes the edit gate.
    auto guard = [this] {
        // Nothing is marked modified when the gate refuses, and nothing at all while the window
        // fills its own controls.
        if (!filling_ && gate()) entry_->markModified();
    };
    connect(editGLPeriod, &QLineEdit::textEdited, this, guard);
    connect(editGLYear, &QLineEdit::textEdited, this, guard);
    // The year typed is read when left, and again by OK.
    documents::takeYearWhenLeft(documents::yearEditOf(*entry_, editGLYear,
                                                      [this](std::optional<int> y) {
                                                          // The year is stored as typed (none when empty) and
                                                          // always allowed here; OK reads it again through
                                                          // takeHeader.
                                                          entry_->header().glYear = y;
                                                          return Decision::allow();
                                                      }),
                                filling_);
    connect(editDate, &QLineEdit::textEdited, this, guard);
    connect(editDate, &ui::DateEdit::dateEdited, this, guard);
    if (receipt()) {
        // The number is stored trimmed and the caption refreshed, since a new receipt's caption
        // depends on its number and vendor.
        connect(editReceiptNo, &QLineEdit::textEdited, this, [this] {
            if (filling_ || !gate()) return;
            entry_->markModified();
            entry_->header().receiptNo = editReceiptNo->text().trimmed();
            setWindowTitle(entry_->caption());
        });
        connect(editPurchaseOrderNo, &QLineEdit::textEdited, this, guard);
        // Vendor id 0 is shown as no vendor; the setter returns false when the gate refuses, so
        // the control can keep the document's vendor.
        vendor->bind([this] { return entry_->header().vendorId ? QVariant(entry_->header().vendorId) : QVariant(); },
                     [this](const QVariant& id) {
                         if (!gate()) return false;
                         entry_->header().vendorId = id.toInt();
                         entry_->markModified();
                         setWindowTitle(entry_->caption());
                         return true;
                     });
        // Enter in the vendor with a vendor chosen moves on to the warehouse, the next header row.
        connect(vendor, &payables::VendorNumberEdit::enterWithVendor, this, [this] { cboWarehouse->setFocus(); });
    } else {
        connect(editAdjDescription, &QLineEdit::textEdited, this, [this] {
            if (filling_ || !gate()) return;
            entry_->markModified();
            entry_->header().description = editAdjDescription->text();
            setWindowTitle(entry_->caption());
        });
    }
    // A warehouse chosen, or given up by Delete; refused, the combo shows the
    // document's warehouse again.
    connect(cboWarehouse, &ui::LookupCombo::keyChosen, this, [this] {
        // The combo's own refill (fillWarehouses, showHeader) is not a user choice.
        if (filling_) return;
        if (!gate()) {
            // Puts the document's warehouse back in the combo when the change is refused.
            cboWarehouse->chooseKey(entry_->header().warehouseId);
            return;
        }
        entry_->markModified();
        entry_->header().warehouseId = cboWarehouse->chosenKey().toInt();
    });
    connect(btnWarehouse, &QToolButton::clicked, this,
            [this] { ui::runCommand([this] { showWarehouses(entry_->header().warehouseId); }); });

    connect(btnOK, &QPushButton::clicked, this, &StockEntryForm::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &StockEntryForm::btnCancelClick);
    // Receipts and adjustments have their own help topics.
    const int help = receipt() ? 720 : 730;
    connect(btnHelp, &QPushButton::clicked, this, [help] { ui::showHelp(help); });
    ui::setWindowHelp(this, btnHelp);

    // Each column fits its data: a quantity, a 20-character item number with
    // its lookup button, a 40-character description with its own, a unit cost.
    using ui::Chars;
    // Indexed by column number; adjustments use only the first three entries.
    const struct {
        int chars;
        Chars kind;
    } widths[] = {{12, Chars::Digits}, {20, Chars::Text}, {40, Chars::Text}, {14, Chars::Digits}};
    int total = 0;
    for (int c = 0; c < columns(); ++c) {
        ui::fitColumn(grid, c, widths[c].chars, widths[c].kind);
        // Lookup columns are widened by the ellipsis button so the button does not hide text.
        if (lookupColumn(c)) grid->setColumnWidth(c, grid->columnWidth(c) + documents::LineGrid::ellipsisWidth(grid));
        total += grid->columnWidth(c);
    }
    total += grid->verticalHeader()->sizeHint().width();
    const double scale = ui::scaleFactorForDpi(logicalDpiX());
    const QMargins m = root->contentsMargins();
    // Wide enough for every column, the row header, the margins and a scaled allowance, but never
    // narrower than the header rows; the height starts at 400.
    resize(std::max(total + m.left() + m.right() + columns() + 16 + ui::scaled(16, scale), head->sizeHint().width() + m.left() + m.right()),
           400);
    // The warehouse list is filled once, before any document is shown, so chooseKey can find the
    // document's warehouse.
    fillWarehouses();
}

StockEntryForm::~StockEntryForm() = default;

void StockEntryForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // On the first show the grid holds 8 lines (receipts) or 10 (adjustments).
    firstShowSize_->onShow(grid, receipt() ? 8 : 10, int(StockColumn::Description));
}

void StockEntryForm::fillWarehouses()
{
    // Keeps the caller's filling_ so a fill inside showHeader leaves it set.
    const bool was = filling_;
    filling_ = true;
    // The empty first entry has key 0, matching a header's warehouseId of 0 for none.
    ui::fillLookup(cboWarehouse, entry_->database(), database::lookups::warehouses(), ui::EmptyFirst{0});
    filling_ = was;
}

void StockEntryForm::newDocument()
{
    // The entry takes its ID (and a receipt number) now; the controls then show it.
    entry_->startNew();
    showHeader();
    fillGrid();
}

bool StockEntryForm::openDocument(int id)
{
    // stored_ records the document as read before the entry opens it.
    stored_.reading(id);
    // A document that is gone leaves the controls as they were.
    if (!entry_->open(id)) return false;
    showHeader();
    fillGrid();
    return true;
}

void StockEntryForm::showHeader()
{
    // Set for the whole redraw so the change handlers do not treat it as typing.
    filling_ = true;
    const StockEntryHeader& h = entry_->header();
    editGLPeriod->setText(h.glPeriod ? QString::number(*h.glPeriod) : QString());
    editGLYear->setText(h.glYear ? QString::number(*h.glYear) : QString());
    editDate->setDate(h.date);
    cboWarehouse->chooseKey(h.warehouseId);
    if (receipt()) {
        editReceiptNo->setText(h.receiptNo);
        editPurchaseOrderNo->setText(h.purchaseOrderNo);
        // refresh reads the vendor back through the getter bound in the constructor.
        vendor->refresh();
        // A posted receipt's vendor cannot be typed over.
        vendor->edit->setReadOnly(h.posted);
    } else {
        editAdjDescription->setText(h.description);
    }
    lblPosted->setVisible(h.posted);
    setWindowTitle(entry_->caption());
    filling_ = false;
}

void StockEntryForm::fillGrid()
{
    filling_ = true;
    // The current cell is kept across the redraw; with no current row, -1 clamps to row 0.
    const int current = grid->currentRow();
    const int currentColumn = std::max(0, grid->currentColumn());
    const auto& lines = entry_->lines();
    grid->setRowCount(int(lines.size()));
    for (int row = 0; row < lines.size(); ++row) {
        const StockEntryLine& l = lines.at(row);
        QStringList cells{quantityText(l.quantity), entry_->itemNo(row), entry_->itemDescription(row)};
        if (receipt())
            cells << (l.unitCost ? report::formatFloat(QStringLiteral("#,###,##0.00#;(#,###,##0.00#)"), *l.unitCost) : QString());
        for (int c = 0; c < columns(); ++c) {
            auto* item = new QTableWidgetItem(cells.at(c));
            Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
            // Only quantity and unit cost take typing, and only on an unposted document; item and
            // description change through the lookup.
            const bool typed = c == int(StockColumn::Quantity) || c == int(StockColumn::UnitCost);
            if (typed && !entry_->header().posted) flags |= Qt::ItemIsEditable;
            item->setFlags(flags);
            if (typed) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grid->setItem(row, c, item);
        }
    }
    // Clamped to the new line count: current row 5 with 3 lines left lands on row 2.
    if (!lines.isEmpty()) grid->setCurrentCell(std::clamp(current, 0, int(lines.size()) - 1), currentColumn);
    filling_ = false;
}

bool StockEntryForm::gate()
{
    // The gate gets the kind's header table name, the entry's beginChange and a callback that
    // redraws header and lines from the entry.
    return documents::passEditGate(
        receipt() ? QStringLiteral("tblIReceipt") : QStringLiteral("tblIAdjust"), [this] { return entry_->beginChange(); }, this,
        [this] {
            showHeader();
            fillGrid();
        },
        stored_);
}

Decision StockEntryForm::takeCell(int row, int column, const QString& typed)
{
    // Ignores cell writes made by fillGrid itself.
    if (filling_) return Decision::allow();
    const QString text = typed.trimmed();
    // A document that cannot change (the gate said why) shows what it holds.
    Decision d = Decision::allow();
    if (column == int(StockColumn::Quantity)) {
        const ui::TypedNumber<double> q = ui::readNumber(text, {.caption = QStringLiteral("Quantity"), .kind = ui::NumberKind::Quantity});
        // Text that does not read as a number is refused before the gate, so no record lock is
        // taken for it.
        if (!q.ok()) return Decision::refuse(q.error);
        if (gate()) d = entry_->setQuantity(row, q.value);
    } else if (column == int(StockColumn::UnitCost)) {
        const ui::TypedNumber<Money> cost = ui::readAmount(
            text, {.caption = QStringLiteral("Unit Cost"), .kind = ui::NumberKind::Amount, .negatives = ui::NegativeShown::Parentheses});
        if (!cost.ok()) return Decision::refuse(cost.error);
        if (gate()) d = entry_->setUnitCost(row, cost.value);
    } else {
        // Item and description cells are not set by typing; their text is left to the lookup.
        return d;
    }
    // An allowed change is redrawn from the entry, which also shows its formatting of the value.
    if (d) fillGrid();
    return d;
}

documents::EntryLines StockEntryForm::lineCommands()
{
    // A line counts as blank by StockEntryLine::blank; changes pass the gate and are shown and
    // redrawn here.
    auto lines = documents::entryLinesOf(
        *entry_, grid, [this](int row) { return entry_->lines().at(row).blank(); }, [this] { return gate(); },
        [this](const Decision& d) { return accept(d); }, [this] { fillGrid(); });
    // For a posted document the command runs the edit gate, which answers with the posted
    // information.
    lines.refusePosted = [this] { return entry_->beginChange(); };
    return lines;
}

void StockEntryForm::appendLine() { documents::appendEntryLine(lineCommands()); }

void StockEntryForm::dropUntouchedLine(int row) { documents::dropUntouchedLine(lineCommands(), row); }

void StockEntryForm::deleteCurrentLine() { documents::deleteCurrentEntryLine(lineCommands()); }

void StockEntryForm::lookup(int row, int column, QChar key)
{
    // Out-of-range rows and non-lookup columns are ignored.
    if (row < 0 || row >= entry_->lines().size() || !lookupColumn(column)) return;
    if (entry_->header().posted) {
        // A posted document opens no lookup; the gate's refusal says why.
        accept(entry_->beginChange());
        return;
    }
    const QRect cell = grid->visualRect(grid->model()->index(row, column));
    // The cell's rectangle in screen coordinates, where the item chooser is placed.
    const QRect below(grid->viewport()->mapToGlobal(cell.topLeft()), cell.size());
    // The last argument tells chooseItem whether the lookup came from the description column.
    const std::optional<int> id = chooseItem(grid, entry_->lines().at(row).itemId, key, column == int(StockColumn::Description), below);
    // No item chosen (or a refused gate) changes nothing, but the grid is still redrawn to undo
    // any typing.
    if (id && gate()) accept(entry_->setItem(row, *id));
    fillGrid();
}

void StockEntryForm::takeHeader()
{
    // A document not in change keeps its header as stored.
    if (!entry_->changing()) return;
    // A box still showing typed text (the year) is taken first, or refused again.
    ui::takeTypedBoxes(this);
    StockEntryHeader& h = entry_->header();
    // Period and year are read from their boxes; a refusal focuses the period field, and the year
    // falls back on the current one.
    h.glPeriod = documents::periodFromEdit(editGLPeriod, StockPeriodField, this);
    h.glYear = documents::yearFromEdit(editGLYear, h.glYear, StockPeriodField, this);
    h.date = editDate->typedDate();
    h.warehouseId = cboWarehouse->chosenKey().toInt();
    if (receipt()) {
        h.receiptNo = editReceiptNo->text().trimmed();
        h.purchaseOrderNo = editPurchaseOrderNo->text().trimmed();
    } else {
        h.description = editAdjDescription->text();
    }
}

bool StockEntryForm::accept(const Decision& decision) { return ui::accept(decision, this); }

void StockEntryForm::positionList()
{
    // Failing to position the list is ignored: the document is saved already.
    try {
        if (receipt()) {
            if (auto* list = ui::findWindow<TfrmInvReceipts>(QStringLiteral("frmInvReceipts"))) list->locateDocument(entry_->header().id);
        } else if (auto* list = ui::findWindow<TfrmInvAdjustments>(QStringLiteral("frmInvAdjustments"))) {
            list->locateDocument(entry_->header().id);
        }
    } catch (...) {
    }
}

void StockEntryForm::btnOKClick()
{
    if (!grid->commitPending()) return; // a cell still being typed counts, or is refused again
    // A refused save is shown by saveEntry and keeps the window open.
    if (!documents::saveEntry(
            this, [this] { takeHeader(); }, [this](bool confirmed) { return entry_->save(confirmed); }))
        return;
    positionList();
    // Set before close() so the close handlers, which are given closing_, can see the document is
    // settled.
    closing_ = true;
    close();
}

void StockEntryForm::btnCancelClick()
{
    // The cursor shows busy while the entry discards its changes.
    ui::BusyCursor busy;
    documents::cancelEntryWindow(this, closing_, [this] { entry_->cancel(); });
}

void StockEntryForm::closeEvent(QCloseEvent* event)
{
    // Closing commits a pending cell first and can save through OK.
    auto close = documents::entryCloseOf(
        this, *entry_, closing_, [this] { return grid->commitPending(); }, [this] { btnOKClick(); });
    // A new document left untouched goes silently; one with lines asks.
    close.untouched = [this] {
        bool hasLines = false;
        for (const StockEntryLine& l : entry_->lines()) hasLines = hasLines || !l.blank();
        // A new document with one appended, never-filled line still closes silently; once a line
        // has an item, quantity or cost, or the header changed, closing asks.
        return entry_->isNew() && !entry_->modified() && !hasLines;
    };
    documents::closeEntryWindow(close, event);
}

} // namespace kt7::inventory
