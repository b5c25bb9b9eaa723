/*
 * The entry window for one AR invoice: it lays out the header controls, the lines grid and the
 * bottom totals, and hands every user change to an ARInvoiceEntry, showing the Decision it returns
 * through accept(). Each change first runs gate(), which runs the entry's edit gate before the
 * change is made. showHeader() and fillGrid() redraw the controls from the entry with filling_
 * set, so the signals and cell callbacks that the redraw raises are ignored instead of being fed
 * back as edits. OK commits any cell still being typed, takes the header boxes, saves, positions
 * the invoices list and closes; Cancel and closing the window go through the shared entry-window
 * helpers, which cancel the entry.
 */
#include "receivables/ARInvoiceForm.h"
#include "database/LookupSources.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/ListWindow.h"
#include "platform/ui/TypedBoxes.h"

#include "inventory/ItemRules.h"
#include "inventory/ItemSearchForm.h"
#include "documents/EntryWindow.h"
#include "documents/LineGrid.h"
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
#include "platform/ui/Prompt.h"
#include "platform/ui/Scaling.h"
#include "platform/ui/WindowRegistry.h"
#include "platform/ui/TypedNumber.h"
#include "receivables/CustomerNumberEdit.h"
#include "shell/LookUpsData.h"
#include "shell/MainServices.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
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
#include <QTimer>
#include <QVBoxLayout>

namespace kt7::receivables {

namespace {

// The number of grid columns; it matches the six ARInvColumn values (Quantity 0 to OvDesc 5) and
// sizes the column table in the constructor.
constexpr int kColumns = 6;

// Item and Description are the only columns that open the item lookup; both get extra width for
// the ellipsis, and lookup() ignores every other column.
bool isLookupColumn(int c) { return c == int(ARInvColumn::Item) || c == int(ARInvColumn::Description); }

QString money(Money m) { return report::formatFloat(report::DebitCreditFormat, m); }
// Unit prices show at least two and at most five decimals, with negatives in parentheses, so
// 1234.5 shows as "1,234.50".
QString price(Money m) { return report::formatFloat(QStringLiteral("#,###,##0.00###;(#,###,##0.00###)"), m); }

// A line is blank when none of item, quantity, unit price, tax codes or override description is
// set. A quantity of 0 is still a value, so such a line is not blank. Blank lines are the
// untouched ones that are dropped on leaving the grid, on moving off the line, and when Backtab is
// pressed.
bool blank(const ARInvLine& l) { return !l.itemId && !l.quantity && !l.unitPrice && l.taxCodes.isEmpty() && l.itemOvDesc.isEmpty(); }

// A currency's name and its current exchange rate (no rate where none is
// stored, as for the home currency); nothing without one or when it is gone.
struct CurrencyShown {
    QString name;
    std::optional<double> rate;
};
// Returns an empty name and no rate when there is no currency ID or no row for it. showHeader()
// then shows "Currency: " with nothing after it and hides the exchange-rate label.
CurrencyShown currencyOf(db::Database& db, std::optional<int> currencyId)
{
    if (!currencyId) return {};
    db::Query q(db);
    q.lines() << R"(SELECT "CurrencyName", "ExchangeRate" FROM "Currency" WHERE "CurrencyID" = :id)";
    q.bind(QStringLiteral("id"), *currencyId);
    q.open();
    if (!q.next()) return {};
    const QVariant rate = q.value(QStringLiteral("ExchangeRate"));
    // A NULL ExchangeRate becomes nullopt rather than 0, so showHeader() can hide the rate instead
    // of showing "0".
    return {q.asString(QStringLiteral("CurrencyName")), rate.isNull() ? std::nullopt : std::optional<double>(rate.toDouble())};
}

// Builds the right-aligned, read-only boxes of the bottom panel, wide enough for 14 digits. The
// constructor installs the window's event filter on each one, so typing into a box explains why it
// cannot be edited.
QLineEdit* readOnlyAmount(const QString& name, const QString& hint)
{
    auto* e = new QLineEdit;
    e->setObjectName(name);
    e->setReadOnly(true);
    e->setAlignment(Qt::AlignRight);
    e->setToolTip(hint);
    e->setFixedWidth(ui::editWidth(e, 14, ui::Chars::Digits));
    return e;
}

} // namespace

// True when any registered window's objectName is "frmARInvoice" or that name followed by an
// underscore and digits, such as "frmARInvoice_2"; otherwise false.
bool arInvoiceEntryWindowOpen()
{
    static const QRegularExpression name(QStringLiteral("^frmARInvoice(_\\d+)?$"));
    for (QWidget* w : ui::windowsInCreationOrder())
        if (name.match(w->objectName()).hasMatch()) return true;
    return false;
}

// stored_ is given the invoice tables and their key column, plus callbacks that reopen an invoice
// by ID and cancel the window. gate() passes it to the edit gate, and openInvoice() tells it which
// invoice is being read.
TfrmARInvoice::TfrmARInvoice(db::Database& db, QWidget* parent)
    : QWidget(parent, Qt::Window), entry_(std::make_unique<ARInvoiceEntry>(db)),
      stored_(
          db, {QStringLiteral("ARInv"), QStringLiteral("ARInvDet"), QStringLiteral("ARInvoiceID")}, QStringLiteral("invoice"),
          [this](int id) { return openInvoice(id); }, [this] { btnCancelClick(); })
{
    documents::serveEntryEscape(this);
    // The window deletes itself once closed, and entry_ is destroyed with it.
    setAttribute(Qt::WA_DeleteOnClose);
    ui::registerWindow(this, QStringLiteral("frmARInvoice"));
    setWindowTitle(QStringLiteral("AR Invoice"));

    auto* root = new QVBoxLayout(this);
    auto* head = new QGridLayout;
    root->addLayout(head);

    // Customer, number and the POSTED mark.
    head->addWidget(new QLabel(QStringLiteral("Customer:")), 0, 0);
    customer = new CustomerNumberEdit;
    customer->setObjectName(QStringLiteral("customer"));
    // Suspended customers cannot be picked here; setCustomer also refuses them.
    customer->setAllowSuspended(false);
    head->addWidget(customer, 0, 1, 1, 3);
    auto* noRow = new QHBoxLayout;
    noRow->addWidget(new QLabel(QStringLiteral("Invoice no.:")));
    editInvoiceNo = new QLineEdit;
    editInvoiceNo->setObjectName(QStringLiteral("editInvoiceNo"));
    ui::limitToWidth(editInvoiceNo, 10);
    editInvoiceNo->setFixedWidth(ui::editWidth(editInvoiceNo, 10));
    noRow->addWidget(editInvoiceNo);
    lblPosted = new QLabel(QStringLiteral("POSTED"));
    lblPosted->setObjectName(QStringLiteral("lblPosted"));
    lblPosted->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
    noRow->addWidget(lblPosted);
    noRow->addStretch();
    head->addLayout(noRow, 0, 4, 1, 2);

    // Address, ship-to and terms.
    lblAddress = new ui::ElidedLabel;
    lblAddress->setObjectName(QStringLiteral("lblAddress"));
    head->addWidget(lblAddress, 1, 1, 1, 3);
    auto* shipRow = new QHBoxLayout;
    shipRow->addWidget(new QLabel(QStringLiteral("Ship to:")));
    editShipToName = new QLineEdit;
    editShipToName->setObjectName(QStringLiteral("editShipToName"));
    editShipToName->setReadOnly(true);
    // Lets eventFilter() answer keys typed into the read-only ship-to box.
    editShipToName->installEventFilter(this);
    shipRow->addWidget(editShipToName, 1);
    head->addLayout(shipRow, 1, 4, 1, 2);
    lblTerms = new ui::ElidedLabel;
    lblTerms->setObjectName(QStringLiteral("lblTerms"));
    head->addWidget(lblTerms, 2, 1, 1, 3);
    lblShipToAddress = new ui::ElidedLabel;
    lblShipToAddress->setObjectName(QStringLiteral("lblShipToAddress"));
    head->addWidget(lblShipToAddress, 2, 4, 1, 2);
    // Shown only with a customer; their room is kept, so the grid does not
    // shrink when the customer is chosen.
    for (QLabel* l : {lblAddress, lblTerms, lblShipToAddress}) {
        QSizePolicy p = l->sizePolicy();
        p.setRetainSizeWhenHidden(true);
        l->setSizePolicy(p);
    }

    // Date, period, warehouse, order number, printed.
    head->addWidget(new QLabel(QStringLiteral("Date:")), 3, 0);
    auto* dateRow = new QHBoxLayout;
    editInvoiceDate = new ui::DateEdit;
    editInvoiceDate->setObjectName(QStringLiteral("editInvoiceDate"));
    editInvoiceDate->setDisplayFormat(QStringLiteral("dd MMM yy"));
    editInvoiceDate->setCalendarCaption(QStringLiteral("Invoice Date"));
    editInvoiceDate->setFixedWidth(ui::editWidth(editInvoiceDate, 10) + 28);
    dateRow->addWidget(editInvoiceDate);
    dateRow->addWidget(new QLabel(QStringLiteral("Period:")));
    editGLPeriod = new QLineEdit;
    editGLPeriod->setObjectName(QStringLiteral("editGLPeriod"));
    editGLPeriod->setMaxLength(2);
    editGLPeriod->setFixedWidth(ui::editWidth(editGLPeriod, 2, ui::Chars::Digits));
    dateRow->addWidget(editGLPeriod);
    editGLYear = new QLineEdit;
    editGLYear->setObjectName(QStringLiteral("editGLYear"));
    editGLYear->setAccessibleName(QStringLiteral("Year"));
    editGLYear->setFixedWidth(ui::editWidth(editGLYear, 4, ui::Chars::Digits));
    dateRow->addWidget(editGLYear);
    dateRow->addStretch();
    head->addLayout(dateRow, 3, 1, 1, 3);
    auto* whRow = new QHBoxLayout;
    whRow->addWidget(new QLabel(QStringLiteral("Warehouse:")));
    cboWarehouse = new ui::LookupCombo;
    cboWarehouse->setObjectName(QStringLiteral("cboWarehouse"));
    cboWarehouse->setMinimumWidth(ui::editWidth(cboWarehouse, 20));
    // Delete gives up the warehouse; the keyChosen handler reads that through noneChosen() and
    // passes nullopt.
    cboWarehouse->setNoneByDelete(true);
    whRow->addWidget(cboWarehouse, 1);
    head->addLayout(whRow, 3, 4, 1, 2);

    head->addWidget(new QLabel(QStringLiteral("Description:")), 4, 0);
    editDescription = new QLineEdit;
    editDescription->setObjectName(QStringLiteral("editDescription"));
    ui::limitToWidth(editDescription, 60);
    head->addWidget(editDescription, 4, 1, 1, 3);
    auto* poRow = new QHBoxLayout;
    poRow->addWidget(new QLabel(QStringLiteral("P.O. no.:")));
    editPurchaseOrderNo = new QLineEdit;
    editPurchaseOrderNo->setObjectName(QStringLiteral("editPurchaseOrderNo"));
    ui::limitToWidth(editPurchaseOrderNo, 10);
    editPurchaseOrderNo->setToolTip(QStringLiteral("Purchase Order no."));
    editPurchaseOrderNo->setFixedWidth(ui::editWidth(editPurchaseOrderNo, 10));
    poRow->addWidget(editPurchaseOrderNo);
    chkPrinted = new QCheckBox(QStringLiteral("Printed"));
    chkPrinted->setObjectName(QStringLiteral("chkPrinted"));
    poRow->addWidget(chkPrinted);
    poRow->addStretch();
    head->addLayout(poRow, 4, 4, 1, 2);
    // The address and terms (columns 1 to 3) and the ship-to (4 and 5) share
    // the spare width, each side given at least the width it asks for.
    const int spare = head->rowCount();
    // The spacers go in a new empty row below the last, so they widen columns 3 and 5 without
    // taking a control's cell.
    for (int column : {3, 5}) head->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding), spare, column);

    // The grid starts with no rows; fillGrid() creates one row for each line of the entry.
    DBGrid1 = new documents::LineGrid(0, kColumns);
    DBGrid1->setAccessibleName(QStringLiteral("Invoice lines"));
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setHorizontalHeaderLabels({QStringLiteral("Quantity"), QStringLiteral("Item"), QStringLiteral("Description"),
                                        QStringLiteral("Unit Price"), QStringLiteral("Amount"), QStringLiteral("Override Description")});
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setWordWrap(false);
    root->addWidget(DBGrid1, 1);

    pnlBottom = documents::newBottomPanel(this);
    firstShowSize_ = new ui::FirstShowSize(this, pnlBottom);
    auto* bottom = new QGridLayout(pnlBottom);
    bottom->setContentsMargins(0, 0, 0, 0);
    lblTaxes = new QLabel;
    lblTaxes->setObjectName(QStringLiteral("lblTaxes"));
    bottom->addWidget(lblTaxes, 0, 0);
    lblCurrency = new QLabel;
    lblCurrency->setObjectName(QStringLiteral("lblCurrency"));
    bottom->addWidget(lblCurrency, 1, 0);
    lblExchangeRate = new QLabel;
    lblExchangeRate->setObjectName(QStringLiteral("lblExchangeRate"));
    bottom->addWidget(lblExchangeRate, 2, 0);
    bottom->setColumnStretch(0, 1);
    editInvoiceAmount = readOnlyAmount(QStringLiteral("editInvoiceAmount"), QStringLiteral("Invoice Amount"));
    editPaidAmount = readOnlyAmount(QStringLiteral("editPaidAmount"), QStringLiteral("Amount Paid"));
    editOwing = readOnlyAmount(QStringLiteral("editOwing"), QStringLiteral("Amount Owing"));
    for (QLineEdit* e : {editInvoiceAmount, editPaidAmount, editOwing}) e->installEventFilter(this);
    bottom->addWidget(new QLabel(QStringLiteral("Invoice Amount:")), 0, 1, Qt::AlignRight);
    bottom->addWidget(editInvoiceAmount, 0, 2);
    bottom->addWidget(new QLabel(QStringLiteral("Paid:")), 1, 1, Qt::AlignRight);
    bottom->addWidget(editPaidAmount, 1, 2);
    bottom->addWidget(new QLabel(QStringLiteral("Owing:")), 2, 1, Qt::AlignRight);
    bottom->addWidget(editOwing, 2, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    documents::addOKCancelHelp(buttons, btnOK, btnCancel, btnHelp);
    bottom->addLayout(buttons, 3, 0, 1, 3);
    root->addWidget(pnlBottom);

    // The warehouses by name.
    ui::fillLookup(cboWarehouse, db, database::lookups::warehouses());

    // The getter shows the invoice's customer, or an invalid QVariant when there is none. The
    // setter passes the gate and then hands the choice to the entry. When the entry refuses, the
    // redraw is queued through showAgainQuietly so the edit shows the invoice's customer again.
    // The result tells the edit whether the choice was taken.
    customer->bind([this]() -> QVariant { return entry_->header().customerId ? QVariant(*entry_->header().customerId) : QVariant(); },
                   [this](const QVariant& id) -> bool {
                       if (!gate()) return false;
                       // A null and an invalid QVariant both mean no customer, which clears it.
                       const std::optional<int> c = id.isNull() || !id.isValid() ? std::nullopt : std::optional<int>(id.toInt());
                       const bool ok = accept(entry_->setCustomer(c));
                       if (ok) showHeader();
                       else ui::showAgainQuietly([this] { showHeader(); }, nullptr); // refused
                       return ok;
                   });
    connect(customer, &CustomerNumberEdit::enterWithCustomer, this, [this] { editInvoiceDate->setFocus(); });

    DBGrid1->setStepRule([this](int key, int row, int column) { return gridStep(key, row, column); });
    DBGrid1->serveCells([this](int row, int column, const QString& text) { return takeCell(row, column, text); });
    DBGrid1->limitColumnText(int(ARInvColumn::OvDesc), 40);
    // Item and Description open the lookup. Clearing the item passes the gate and sets no item,
    // and fillGrid() runs either way so the cell shows what the entry holds. A posted invoice
    // locks the lines, and nothing reacts while filling_ is set.
    DBGrid1->serveLines({int(ARInvColumn::Item), int(ARInvColumn::Description)},
                        {.lookup = [this](int row, int column, QChar key) { lookup(row, column, key); },
                         .clear =
                             [this](int row, int) {
                                 if (gate()) accept(entry_->setItem(row, std::nullopt));
                                 fillGrid();
                             },
                         .append = [this] { appendLine(); },
                         .remove = [this] { deleteCurrentLine(); },
                         .locked = [this] { return entry_->header().posted; },
                         .leaveBackward = [this] { cboWarehouse->setFocus(); },
                         // A line appended and left untouched goes when the user moves off it.
                         .movedOff = [this](int row) { dropUntouchedLine(row); },
                         .filling = [this] { return filling_; }},
                        {btnOK, btnCancel, btnHelp});
    // The grid's undo of a line goes through the entry; its Decision is shown by accept(), and the
    // grid is redrawn afterwards.
    DBGrid1->serveLineUndo(documents::lineUndoOf(
        *entry_, [this](const Decision& d) { return accept(d); }, [this] { fillGrid(); }, [this] { return filling_; }));
    // Leaving the grid takes back a new line left untouched, also the one
    // the grid comes back to.
    connect(DBGrid1, &documents::LineGrid::left, this, [this] {
        // Deferred with a zero timer so the scan runs after the event that left the grid has
        // finished. Rows are walked from last to first, so deleting one does not shift the rows
        // still to be checked.
        QTimer::singleShot(0, this, [this] {
            const auto& lines = entry_->lines();
            for (int row = int(lines.size()) - 1; row >= 0; --row)
                if (blank(lines.at(row)) && !entry_->header().posted && entry_->deleteLine(row)) {
                    DBGrid1->lineRemoved(row);
                    fillGrid();
                }
        });
    });

    // Header controls: the first touch passes the edit gate; the values are
    // taken over as they are typed.
    auto touched = [this](const std::function<Decision()>& change) {
        if (filling_) return;
        ui::runCommand([&] {
            if (!gate()) return;
            accept(change());
            setWindowTitle(entry_->caption());
        });
    };
    connect(editInvoiceNo, &QLineEdit::textEdited, this, [=, this](const QString& t) { touched([&] { return entry_->setInvoiceNo(t); }); });
    connect(editDescription, &QLineEdit::textEdited, this,
            [=, this](const QString& t) { touched([&] { return entry_->setDescription(t); }); });
    connect(editPurchaseOrderNo, &QLineEdit::textEdited, this,
            [=, this](const QString& t) { touched([&] { return entry_->setPurchaseOrderNo(t); }); });
    // The date goes in once it is stepped, picked, or typed and left; typing passes the gate.
    connect(editInvoiceDate, &ui::DateEdit::dateEdited, this, [=, this](QDate d) { touched([&] { return entry_->setInvoiceDate(d); }); });
    // Typing a date only passes the gate (the change is an allow); the date itself goes in through
    // dateEdited.
    connect(editInvoiceDate, &QLineEdit::textEdited, this, [=, this] { touched([] { return Decision::allow(); }); });
    connect(editGLPeriod, &QLineEdit::textEdited, this, [=, this] {
        touched([&] {
            bool ok = false;
            const int p = editGLPeriod->text().trimmed().toInt(&ok);
            // Text that is not an integer, such as "" or "1a", sets no period; the year stays as
            // the header holds it.
            return entry_->setPeriod(entry_->header().glYear, ok ? std::optional<int>(p) : std::nullopt);
        });
    });
    // As with the date, typing the year only passes the gate; takeYearWhenLeft reads the value
    // when the box is left.
    connect(editGLYear, &QLineEdit::textEdited, this, [=, this] { touched([] { return Decision::allow(); }); });
    // The year typed is read when left, and again by OK.
    documents::takeYearWhenLeft(
        documents::yearEditOf(*entry_, editGLYear,
                              [this](std::optional<int> y) { return entry_->setPeriod(y, entry_->header().glPeriod); }),
        filling_);
    // A warehouse chosen, or given up by Delete; the combo then shows the
    // invoice's warehouse, taken or not.
    connect(cboWarehouse, &ui::LookupCombo::keyChosen, this, [=, this] {
        touched([&] {
            // After the change, taken or refused, the combo is set back to the header's warehouse.
            // A refused choice therefore shows the warehouse the invoice still has.
            return entry_->setWarehouse(cboWarehouse->noneChosen() ? std::nullopt : std::optional<int>(cboWarehouse->chosenKey().toInt()));
        });
        const std::optional<int>& taken = entry_->header().warehouseId;
        cboWarehouse->chooseKey(taken ? QVariant(*taken) : QVariant());
    });
    connect(chkPrinted, &QCheckBox::clicked, this, [=, this](bool on) {
        touched([&] { return entry_->setPrinted(on); });
        // The box is redrawn from the header, so a click the gate or the entry refused shows the
        // stored value again.
        showHeader();
    });

    connect(btnOK, &QPushButton::clicked, this, &TfrmARInvoice::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmARInvoice::btnCancelClick);
    connect(btnHelp, &QPushButton::clicked, this, [] { ui::showHelp(220); });
    ui::setWindowHelp(this, btnHelp);

    // Columns fit their data; the override description lies beyond the
    // normal width and is seen when the window is widened.
    const double scale = ui::scaleFactorForDpi(logicalDpiX());
    using ui::Chars;
    const struct {
        int chars;
        Chars kind;
    } columns[kColumns] = {{9, Chars::Digits},  {12, Chars::Text},   {30, Chars::Text},
                           {12, Chars::Digits}, {13, Chars::Digits}, {40, Chars::Text}};
    // Only columns 0 to 4 count toward the starting width, so the override description lies beyond
    // it, as the comment above says.
    int total = 0;
    for (int c = 0; c < kColumns; ++c) {
        ui::fitColumn(DBGrid1, c, columns[c].chars, columns[c].kind);
        if (isLookupColumn(c)) DBGrid1->setColumnWidth(c, DBGrid1->columnWidth(c) + documents::LineGrid::ellipsisWidth(DBGrid1));
        if (c < 5) total += DBGrid1->columnWidth(c);
    }
    total += DBGrid1->verticalHeader()->sizeHint().width();
    const QMargins m = root->contentsMargins();
    // The starting width covers those five columns, the row header and the layout's margins.
    // showEvent() refines it on the first show.
    resize(total + m.left() + m.right() + 22 + ui::scaled(16, scale), 460);
}

TfrmARInvoice::~TfrmARInvoice() = default;

void TfrmARInvoice::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Runs the sizing once; after firstShowSize_ has remembered a size, later shows keep the
    // window as the user left it.
    if (firstShowSize_->size().isValid()) return;
    // On the first show the columns fit their lines and the window shows
    // them within the screen; the grid holds exactly five lines, above the
    // horizontal scroll bar that columns beyond the window's width bring.
    ui::fitColumnsToShown(DBGrid1, int(ARInvColumn::Description));
    ui::widenToColumns(this, DBGrid1);
    ui::fitGridRows(this, DBGrid1, 5);
    // When the columns are wider than the viewport and a horizontal scroll bar can appear, the
    // window grows by the scroll bar's height so five lines stay visible above it.
    if (DBGrid1->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff && ui::columnsWidth(DBGrid1) > DBGrid1->viewport()->width())
        resize(width(), height() + DBGrid1->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, DBGrid1));
    firstShowSize_->remember();
}

void TfrmARInvoice::newInvoice()
{
    // The header is shown before the grid, as in openInvoice() and copyInvoice().
    entry_->startNew();
    showHeader();
    fillGrid();
}

bool TfrmARInvoice::openInvoice(int arInvoiceId)
{
    // stored_ is told which invoice is read before the entry opens it. False means the invoice is
    // gone, and the controls are left untouched.
    stored_.reading(arInvoiceId);
    if (!entry_->open(arInvoiceId)) return false;
    showHeader();
    fillGrid();
    return true;
}

void TfrmARInvoice::copyInvoice(int sourceId)
{
    ui::BusyCursor busy;
    // The busy cursor would cover the question, so an arrow cursor is set while it is asked and
    // the busy cursor is restored afterwards; Yes means true.
    auto ask = [](const QString& question) {
        QApplication::setOverrideCursor(Qt::ArrowCursor);
        const bool yes = ui::messageDlg(question, ui::DlgType::Confirmation, ui::Yes | ui::No) == ui::Yes;
        QApplication::restoreOverrideCursor();
        return yes;
    };
    // A refused copy becomes a UserError carrying the Decision's message, and the window shows
    // nothing of the copy.
    if (const Decision d = entry_->startCopy(sourceId, ask); !d) throw UserError(d.message);
    showHeader();
    fillGrid();
    // Set after showHeader(), which sets the caption from the entry, so the copy's title wins.
    setWindowTitle(QStringLiteral("New (copied) Invoice"));
}

void TfrmARInvoice::showHeader()
{
    // Every setText/setChecked below runs with filling_ set, so the signal handlers and cell
    // callbacks treat them as a redraw and not as edits.
    filling_ = true;
    db::Database& db = entry_->database();
    const ARInvHeader& h = entry_->header();
    customer->refresh();
    // A posted invoice's customer cannot be retyped.
    customer->edit->setReadOnly(h.posted);
    editInvoiceNo->setText(h.invoiceNo);
    lblPosted->setVisible(h.posted);
    const bool withCustomer = h.customerId.has_value();
    lblAddress->setVisible(withCustomer);
    lblShipToAddress->setVisible(withCustomer);
    lblTerms->setVisible(withCustomer);
    const auto address = [&](const QString& prefix) {
        return withCustomer ? shell::partyAddress(db, shell::LookUp::Customer, *h.customerId, prefix) : QString();
    };
    lblAddress->setText(address({}));
    lblShipToAddress->setText(address(shell::ShipToPrefix));
    lblTerms->setText(termsText(h.cod, h.discPC, h.discDays, h.netDays));
    editShipToName->setText(shipToText(db, h.customerId));
    const CurrencyShown currency = currencyOf(db, h.currencyId);
    lblCurrency->setVisible(withCustomer);
    // The rate line appears only with a customer whose currency has a stored rate.
    lblExchangeRate->setVisible(withCustomer && currency.rate);
    lblCurrency->setText(QStringLiteral("Currency: ") + currency.name);
    // Up to 15 significant digits, so a rate of 1.25 shows as "Exchange Rate: 1.25" and not with
    // trailing zeros.
    lblExchangeRate->setText(currency.rate ? QStringLiteral("Exchange Rate: ") + QString::number(*currency.rate, 'g', 15) : QString());
    editInvoiceDate->setDate(h.invoiceDate);
    editGLPeriod->setText(h.glPeriod ? QString::number(*h.glPeriod) : QString());
    // The year is not overwritten while it has the focus, so text still being typed is kept until
    // takeYearWhenLeft or OK reads it.
    if (!editGLYear->hasFocus()) editGLYear->setText(h.glYear ? QString::number(*h.glYear) : QString());
    cboWarehouse->chooseKey(h.warehouseId ? QVariant(*h.warehouseId) : QVariant());
    editDescription->setText(h.description);
    editPurchaseOrderNo->setText(h.purchaseOrderNo);
    chkPrinted->setChecked(h.printed);
    lblTaxes->setText(taxesText(entry_->invoice()));
    editInvoiceAmount->setText(money(h.invoiceAmount));
    editPaidAmount->setText(money(h.paidAmount));
    editOwing->setText(money(h.owing));
    setWindowTitle(entry_->caption());
    filling_ = false;
}

void TfrmARInvoice::fillGrid()
{
    filling_ = true;
    const int current = DBGrid1->currentRow();
    // currentColumn() is -1 when no cell is current; 0 is used instead.
    const int currentColumn = std::max(0, DBGrid1->currentColumn());
    const auto& lines = entry_->lines();
    DBGrid1->setRowCount(int(lines.size()));
    for (int row = 0; row < lines.size(); ++row) {
        const ARInvLine& l = lines.at(row);
        // The amount cell is filled only when both quantity and unit price are set; otherwise it
        // stays empty.
        const QStringList cells{l.quantity ? QString::number(*l.quantity, 'g', 15) : QString(),
                                entry_->itemNo(row),
                                entry_->itemDescription(row),
                                l.unitPrice ? price(*l.unitPrice) : QString(),
                                l.quantity && l.unitPrice ? money(l.extAmount()) : QString(),
                                l.itemOvDesc};
        for (int c = 0; c < kColumns; ++c) {
            auto* item = new QTableWidgetItem(cells.at(c));
            Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
            const bool editable = c == int(ARInvColumn::Quantity) || c == int(ARInvColumn::UnitPrice) || c == int(ARInvColumn::OvDesc);
            // Only quantity, unit price and override description are typed into, and only while
            // the invoice is unposted. Item and description change through lookup().
            if (editable && !entry_->header().posted) flags |= Qt::ItemIsEditable;
            item->setFlags(flags);
            if (c == 0 || c == int(ARInvColumn::UnitPrice) || c == int(ARInvColumn::Amount))
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            DBGrid1->setItem(row, c, item);
        }
    }
    // The current row is kept within the new row count: row 5 with three lines left becomes row 2,
    // and -1 becomes 0.
    if (!lines.isEmpty()) DBGrid1->setCurrentCell(std::clamp(current, 0, int(lines.size()) - 1), currentColumn);
    filling_ = false;
    // The amounts and taxes follow every line change.
    filling_ = true;
    const ARInvHeader& h = entry_->header();
    lblTaxes->setText(taxesText(entry_->invoice()));
    editInvoiceAmount->setText(money(h.invoiceAmount));
    editOwing->setText(money(h.owing));
    filling_ = false;
}

bool TfrmARInvoice::gate()
{
    // The gate gets the table name, the entry's beginChange, this window, a callback that redraws
    // header and grid from the entry, and stored_.
    return documents::passEditGate(
        QStringLiteral("tblARInv"), [this] { return entry_->beginChange(); }, this,
        [this] {
            showHeader();
            fillGrid();
        },
        stored_);
}

// Shows the Decision through the shared ui::accept and returns whether it allowed the change.
bool TfrmARInvoice::accept(const Decision& decision) { return ui::accept(decision, this); }

Decision TfrmARInvoice::takeCell(int row, int column, const QString& typed)
{
    // Cells written by fillGrid() are accepted without being read.
    if (filling_) return Decision::allow();
    const QString text = typed.trimmed();
    // An invoice that cannot change (the gate said why) shows what it holds.
    Decision d = Decision::allow();
    if (column == int(ARInvColumn::Quantity)) {
        const ui::TypedNumber<double> q = ui::readNumber(text, {.caption = QStringLiteral("Quantity"), .kind = ui::NumberKind::Quantity});
        // Text that is not a number is refused with the reader's message before the gate runs, so
        // a bad entry never takes the record lock.
        if (!q.ok()) return Decision::refuse(q.error);
        if (gate()) d = entry_->setQuantity(row, q.value);
    } else if (column == int(ARInvColumn::UnitPrice)) {
        // Prices keep four decimals and show a negative in parentheses.
        const ui::TypedNumber<Money> p = ui::readAmount(text, {.caption = QStringLiteral("Unit Price"),
                                                               .kind = ui::NumberKind::Amount,
                                                               .negatives = ui::NegativeShown::Parentheses,
                                                               .decimals = 4});
        if (!p.ok()) return Decision::refuse(p.error);
        if (gate()) d = entry_->setUnitPrice(row, p.value);
    } else if (column == int(ARInvColumn::OvDesc)) {
        // The override description is stored as typed, not trimmed; only the numbers are read from
        // the trimmed text.
        if (gate()) d = entry_->setOvDesc(row, typed);
    } else {
        // Other columns are not typed into, so nothing changes and the cell is accepted.
        return d;
    }
    // The grid is redrawn only after an allowed change, so a refused cell keeps the typed text for
    // the grid to handle.
    if (d) fillGrid();
    return d;
}

documents::EntryLines TfrmARInvoice::lineCommands()
{
    // The shared line commands get the blank-line test, the gate, accept() and the grid redraw.
    auto lines = documents::entryLinesOf(
        *entry_, DBGrid1, [this](int row) { return blank(entry_->lines().at(row)); }, [this] { return gate(); },
        [this](const Decision& d) { return accept(d); }, [this] { fillGrid(); });
    // A removed line changes the totals and taxes, so the whole header is redrawn.
    lines.removed = [this] { showHeader(); };
    return lines;
}

void TfrmARInvoice::appendLine() { documents::appendEntryLine(lineCommands()); }

void TfrmARInvoice::dropUntouchedLine(int row) { documents::dropUntouchedLine(lineCommands(), row); }

void TfrmARInvoice::deleteCurrentLine() { documents::deleteCurrentEntryLine(lineCommands()); }

void TfrmARInvoice::lookup(int row, int column, QChar key)
{
    // Rows outside the lines and columns other than Item and Description are ignored.
    if (row < 0 || row >= entry_->lines().size() || !isLookupColumn(column)) return;
    const ARInvLine line = entry_->lines().at(row);
    const QRect cell = DBGrid1->visualRect(DBGrid1->model()->index(row, column));
    // The cell's rectangle in screen coordinates, used to place the item picker at the cell.
    const QRect below(DBGrid1->viewport()->mapToGlobal(cell.topLeft()), cell.size());
    const bool byDescription = column == int(ARInvColumn::Description);
    // The picker starts at the line's current item, or 0 when the line has none, and searches by
    // description when the Description column was used.
    const std::optional<int> id = inventory::pickItem(DBGrid1, line.itemId.value_or(0), key, byDescription, below);
    if (!id) {
        // A cancelled pick redraws the grid so the cell shows the line as it was.
        fillGrid();
        return;
    }
    // A suspended item chosen by its description sends the user to the
    // item column; the line keeps its item.
    if (const Decision may = inventory::mayChooseItem(entry_->database(), *id, byDescription); !may) {
        if (byDescription) DBGrid1->setCurrentCell(row, int(ARInvColumn::Item));
        accept(may);
        fillGrid();
        return;
    }
    // The gate runs only after an item is picked and allowed, so browsing the picker never locks
    // the invoice.
    if (!gate()) {
        fillGrid();
        return;
    }
    bool convert = false;
    const QString question = entry_->priceConversionQuestion(*id);
    // Without a question there is nothing to convert, and the item's price goes on the line as it
    // is.
    if (!question.isEmpty()) convert = ui::messageDlg(question, ui::DlgType::Confirmation, ui::Yes | ui::No) == ui::Yes;
    accept(entry_->setItem(row, *id, convert));
    fillGrid();
}

void TfrmARInvoice::takeHeader()
{
    // Nothing is taken unless the invoice is new or being changed.
    if (!entry_->changing()) return;
    // A box still showing typed text (the year) is taken first, or refused again.
    ui::takeTypedBoxes(this);
    // The date as typed (the edit may still have the focus).
    if (const QDate d = editInvoiceDate->typedDate(); d != entry_->header().invoiceDate) accept(entry_->setInvoiceDate(d));
    const std::optional<int> y = documents::yearFromEdit(editGLYear, entry_->header().glYear, ARInvPeriodField, this);
    // Both the year and the period are read from their boxes as they stand. A refusal focuses the
    // period field.
    const std::optional<int> p = documents::periodFromEdit(editGLPeriod, ARInvPeriodField, this);
    // The save shows the refusal, once.
    if (Decision d = entry_->setPeriod(y, p); !d) {
        ui::focusDecisionField(d, this);
        // Throwing stops the save; ui::focusDecisionField has already put the focus on the control
        // named by the Decision.
        throw UserError(d.message);
    }
}

void TfrmARInvoice::positionList()
{
    // The invoices list, when open, is positioned on the saved invoice.
    try {
        // The list is reached by its window name and called by method name. Any exception is
        // caught and dropped, since the invoice is already saved by then.
        if (QWidget* list = ui::findWindow(QStringLiteral("frmARInvoices")))
            QMetaObject::invokeMethod(list, "locateInvoice", Q_ARG(int, entry_->header().arInvoiceId));
    } catch (...) {
    }
}

void TfrmARInvoice::btnOKClick()
{
    if (!DBGrid1->commitPending()) return; // a cell still being typed counts, or is refused again
    // saveEntry is given, in order, the header taking, the save (called again with true once the
    // period warning is confirmed) and the grid redraw. A false result leaves the window open.
    if (!documents::saveEntry(
            this, [this] { takeHeader(); }, [this](bool confirmed) { return entry_->save(confirmed); }, [this] { fillGrid(); }))
        return;
    positionList();
    // Set before close() so the close handling can tell this close is the one that follows a save.
    closing_ = true;
    close();
}

void TfrmARInvoice::btnCancelClick()
{
    ui::BusyCursor busy;
    // closing_ and the entry's cancel go to the shared helper, which discards the changes and
    // releases the lock through cancel().
    documents::cancelEntryWindow(this, closing_, [this] { entry_->cancel(); });
}

void TfrmARInvoice::closeEvent(QCloseEvent* event)
{
    // The close handling can commit a cell still being typed and can save through btnOKClick().
    auto close = documents::entryCloseOf(
        this, *entry_, closing_, [this] { return DBGrid1->commitPending(); }, [this] { btnOKClick(); });
    documents::closeEntryWindow(close, event);
}

// Not maximised: Return moves right up to the unit price, and from the unit price or the amount
// goes to the next line's first column. Tab from the unit price also goes to the next line.
// Backtab from column 0 goes to the previous line's unit price, or to its column 0 when the
// current line is blank. Maximised: Return goes from the unit price to the override description,
// skipping the amount, and Tab keeps the grid's own movement.
documents::LineGrid::Step TfrmARInvoice::gridStep(int key, int row, int column) const
{
    using Step = documents::LineGrid::Step;
    const int price = int(ARInvColumn::UnitPrice), override = int(ARInvColumn::OvDesc);
    const bool maximised = isMaximized();
    if (key == Qt::Key_Return) {
        // Maximised, the override description is on the way; otherwise the
        // line ends at the unit price.
        if (maximised) {
            if (column == price) return {Step::Column, override};
            if (column >= override) return {Step::NextLine, 0};
            return {Step::Column, column + 1};
        }
        if (column < price) return {Step::Column, column + 1};
        return {Step::NextLine, 0};
    }
    if (maximised) return {}; // Tab and Shift+Tab move from cell to cell
    if (key == Qt::Key_Tab && column == price) return {Step::NextLine, 0};
    if (key == Qt::Key_Backtab && column == 0) {
        // A new line left untouched goes instead (moving off it drops it).
        const bool untouched = row >= 0 && row < entry_->lines().size() && blank(entry_->lines().at(row));
        return {Step::PreviousLine, untouched ? 0 : price};
    }
    return {};
}

bool TfrmARInvoice::eventFilter(QObject* watched, QEvent* event)
{
    // Keys typed into the read-only boxes say why they are read-only.
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Only printable keys count, so arrows, Tab and copy shortcuts still work in the read-only
        // boxes.
        const bool typing = !key->text().isEmpty() && key->text().at(0).isPrint();
        QString why;
        if (watched == editInvoiceAmount)
            why = QStringLiteral(
                "Invoice Amount is read-only...\n\nThe invoice amount is calculated based on the item totals and any taxes.");
        else if (watched == editPaidAmount)
            why = QStringLiteral(
                "Amount Paid is read-only...\n\nThe amount paid is calculated based on any payments already entered for this invoice.");
        else if (watched == editOwing)
            why = QStringLiteral("Amount Owing is read-only...\n\nThe amount owing is calculated as the original invoice amount minus any "
                                 "payments and discount taken.");
        else if (watched == editShipToName)
            why = QStringLiteral("Ship-to is read-only...\n\nShip-to name and address is specified on the customer.");
        if (typing && !why.isEmpty()) {
            ui::messageDlg(why, ui::DlgType::Information, ui::OK);
            // Returning true consumes the key after the explanation is shown.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace kt7::receivables
