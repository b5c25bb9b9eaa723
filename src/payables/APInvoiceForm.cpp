/*
 * The entry window for one AP invoice. It lays out the header boxes, a six-column line grid and
 * OK/Cancel/Help, and passes every edit to an APInvoiceEntry, which decides; the window shows the
 * Decision and redraws from the entry. A change usually runs gate() first, then one of the entry's
 * setters, then a redraw (showHeader, fillGrid, showDates or showAmounts). While the window writes
 * its own boxes, filling_ is true, so the handlers and the grid ignore what the redraw sets. OK
 * first takes any boxes, dates and period typed but not yet taken, then saves; Cancel and close go
 * through the documents helpers, which end in entry_->cancel().
 */
#include "payables/APInvoiceForm.h"

#include "database/CompanyDatabase.h"
#include "ledger/GLAccountRules.h"
#include "ledger/GLAccountSearchForm.h"
#include "ledger/GLAccountSubSearchForm.h"
#include "documents/EntryWindow.h"
#include "documents/LineGrid.h"
#include "parties/TermsFields.h"
#include "payables/APInvoicesForm.h"
#include "payables/VendorNumberEdit.h"
#include "platform/report/Format.h"
#include "platform/system/Error.h"
#include "platform/ui/Application.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/Decision.h"
#include "platform/ui/GridRows.h"
#include "platform/ui/Help.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/Scaling.h"
#include "platform/ui/TypedBoxes.h"
#include "platform/ui/TypedNumber.h"
#include "platform/ui/WindowRegistry.h"
#include "platform/ui/FieldWidth.h"
#include "shell/MainMenu.h"
#include "shell/MainServices.h"

#include <QAction>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QVBoxLayout>

namespace kt7::payables {

namespace {

// One column for each APInvColumn value, Amount through Name; the width table and the cell loops
// in fillGrid depend on this count.
constexpr int kColumns = 6;
// Every column after Amount (Account, Sub1 to Sub3, Name) is chosen by lookup, gets room for an
// ellipsis button, and is the only kind lookup() acts on.
bool isLookupColumn(int column) { return column > int(APInvColumn::Amount); }
// The second section is used for negatives, so -1234.5 shows as (1,234.50); a third decimal shows
// only when the value has one.
const QString kMoneyDisplay = QStringLiteral("#,###,##0.00#;(#,###,##0.00#)");

QString money(Money m) { return report::formatFloat(kMoneyDisplay, m); }
// An unset date (an invalid QDate) shows as an empty box rather than as formatted text.
QString shortDate(const QDate& d) { return d.isValid() ? report::formatDate(QStringLiteral("dd mmm yy"), d) : QString(); }

// Amounts show negatives in parentheses; an empty amount is 0.
ui::TypedNumber<Money> typedAmount(const QString& text, const QString& caption)
{
    return ui::readAmount(text, {.caption = caption, .kind = ui::NumberKind::Amount, .negatives = ui::NegativeShown::Parentheses});
}

// The texts eventFilter shows when a key is typed into the matching read-only box.
const QString kPaidReadOnly =
    QStringLiteral("Amount Paid is read-only...\n\nThe amount paid is calculated based on any payments already entered for this invoice.");
const QString kOwingReadOnly = QStringLiteral(
    "Amount Owing is read-only...\n\nThe amount owing is calculated as the original invoice amount minus any payments and discount taken.");
const QString kDiscountReadOnly = QStringLiteral(
    "Discount Amount is read-only...\n\nThe discount amount is calculated based on the invoice amount and discount percentage.");
const QString kDiscPCReadOnly =
    QStringLiteral("Discount Percentage is read-only...\n\nThis is because no discount is specified on the vendor.");
const QString kDiscountDateReadOnly = QStringLiteral("Discount Date is read-only...\n\nThe discount date is calculated based on the "
                                                     "invoice date and the vendor\u2019s terms (discount days).");

using Hourglass = ui::BusyCursor;

} // namespace

// stored_ is given the header and line table names, their key field, and two callbacks:
// openInvoice to read an invoice again and btnCancelClick to back out. gate() hands it to the edit
// gate.
TfrmAPInvoice::TfrmAPInvoice(db::Database& db, QWidget* parent)
    : QWidget(parent, Qt::Window), entry_(std::make_unique<APInvoiceEntry>(db)),
      stored_(
          db, {QStringLiteral("APInv"), QStringLiteral("APInvDet"), QStringLiteral("APInvoiceID")}, QStringLiteral("invoice"),
          [this](int id) { return openInvoice(id); }, [this] { btnCancelClick(); })
{
    documents::serveEntryEscape(this);
    setAttribute(Qt::WA_DeleteOnClose);
    ui::registerWindow(this, QStringLiteral("frmAPInvoice"));
    setWindowTitle(QStringLiteral("AP Invoice"));

    // Read once: poNumbers and descriptions decide below whether the PO and description boxes are
    // shown at all.
    const APInvOptions options = readAPInvOptions(db);

    auto* root = new QVBoxLayout(this);
    auto* head = new QGridLayout;
    int row = 0;
    auto label = [&](const QString& text, int r, int c) {
        auto* l = new QLabel(text);
        head->addWidget(l, r, c);
        return l;
    };
    // A maxLength or width of 0 means no limit and no fixed width; the amount boxes pass 0 for the
    // length.
    auto lineEdit = [&](const QString& name, int maxLength, int width) {
        auto* e = new QLineEdit;
        e->setObjectName(name);
        if (maxLength > 0) ui::limitToWidth(e, maxLength);
        if (width > 0) e->setFixedWidth(width);
        return e;
    };

    label(QStringLiteral("Vendor:"), row, 0);
    editVendor = new VendorNumberEdit;
    editVendor->setObjectName(QStringLiteral("cboVendor"));
    // The inner edit carries APInvVendorField, so a refusal that names the vendor field can put
    // the focus in it.
    editVendor->edit->setObjectName(APInvVendorField);
    editVendor->setAllowSuspended(false);
    head->addWidget(editVendor, row, 1, 1, 3);
    lblPosted = new QLabel(QStringLiteral("POSTED"));
    lblPosted->setObjectName(QStringLiteral("lblPosted"));
    lblPosted->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
    head->addWidget(lblPosted, row, 4);
    label(QStringLiteral("Invoice no.:"), row, 5);
    // Named APInvNumberField, so the save's duplicate-number refusal can focus it.
    editInvoiceNo = lineEdit(APInvNumberField, 10, 90);
    head->addWidget(editInvoiceNo, row, 6);
    ++row;
    lblAddress = new ui::ElidedLabel;
    lblAddress->setObjectName(QStringLiteral("lblAddress"));
    head->addWidget(lblAddress, row, 1, 1, 4); // into the spare width of column 4
    lblPurchaseOrderNo = label(QStringLiteral("PO:"), row, 5);
    editPurchaseOrderNo = lineEdit(QStringLiteral("editPurchaseOrderNo"), 10, 90);
    editPurchaseOrderNo->setToolTip(QStringLiteral("Purchase Order no."));
    head->addWidget(editPurchaseOrderNo, row, 6);
    ++row;
    lblTerms = new ui::ElidedLabel;
    lblTerms->setObjectName(QStringLiteral("lblTerms"));
    head->addWidget(lblTerms, row, 1, 1, 4);
    ++row;
    lblDescription = label(QStringLiteral("Description:"), row, 0);
    editDescription = lineEdit(QStringLiteral("editDescription"), 50, 0);
    head->addWidget(editDescription, row, 1, 1, 6);
    ++row;
    label(QStringLiteral("Amount:"), row, 0);
    editInvoiceAmount = lineEdit(APInvAmountField, 0, 100);
    editInvoiceAmount->setAlignment(Qt::AlignRight);
    head->addWidget(editInvoiceAmount, row, 1);
    label(QStringLiteral("Date:"), row, 2);
    editInvoiceDate = new ui::DateEdit;
    editInvoiceDate->setObjectName(QStringLiteral("editInvoiceDate"));
    editInvoiceDate->setDisplayFormat(QStringLiteral("dd MMM yy"));
    editInvoiceDate->setCalendarCaption(QStringLiteral("Invoice Date"));
    head->addWidget(editInvoiceDate, row, 3);
    label(QStringLiteral("Period:"), row, 5);
    auto* period = new QHBoxLayout;
    // The period box carries APInvPeriodField; takePeriod names that field for both period and
    // year, so a bad year also puts the focus here.
    editGLPeriod = lineEdit(APInvPeriodField, 2, 32);
    editGLYear = lineEdit(QStringLiteral("editGLYear"), 4, 48);
    editGLYear->setAccessibleName(QStringLiteral("Year"));
    period->addWidget(editGLPeriod);
    period->addWidget(editGLYear);
    head->addLayout(period, row, 6);
    ++row;
    label(QStringLiteral("Paid:"), row, 0);
    editPaidAmount = lineEdit(QStringLiteral("editPaidAmount"), 0, 100);
    head->addWidget(editPaidAmount, row, 1);
    label(QStringLiteral("Due:"), row, 2);
    editDueDate = new ui::DateEdit;
    editDueDate->setObjectName(QStringLiteral("editDueDate"));
    editDueDate->setDisplayFormat(QStringLiteral("dd MMM yy"));
    editDueDate->setCalendarCaption(QStringLiteral("Due Date"));
    head->addWidget(editDueDate, row, 3);
    label(QStringLiteral("Discount %:"), row, 5);
    editDiscPC = lineEdit(QStringLiteral("editDiscPC"), 8, 60);
    head->addWidget(editDiscPC, row, 6);
    ++row;
    label(QStringLiteral("Owing:"), row, 0);
    editOwing = lineEdit(QStringLiteral("editOwing"), 0, 100);
    head->addWidget(editOwing, row, 1);
    label(QStringLiteral("Disc. Date:"), row, 2);
    editDiscountDate = lineEdit(QStringLiteral("editDiscountDate"), 0, 100);
    head->addWidget(editDiscountDate, row, 3);
    label(QStringLiteral("Disc. Amount:"), row, 5);
    editDiscountAmount = lineEdit(QStringLiteral("editDiscountAmount"), 0, 90);
    head->addWidget(editDiscountAmount, row, 6);
    // Only column 4 stretches, so extra width goes to the gap that the address and terms labels
    // span into.
    head->setColumnStretch(4, 1);
    root->addLayout(head);
    // The four computed boxes are read-only but still filtered, so a typed key brings up an
    // explanation instead of nothing; only the discount date, being text, is left-aligned.
    for (QLineEdit* e : {editPaidAmount, editOwing, editDiscountAmount, editDiscountDate}) {
        e->setReadOnly(true);
        e->setAlignment(e == editDiscountDate ? Qt::AlignLeft : Qt::AlignRight);
        e->installEventFilter(this);
    }
    // The discount percent is filtered as well, but eventFilter answers for it only while
    // discPCReadOnly() holds.
    editDiscPC->installEventFilter(this);
    editPurchaseOrderNo->setVisible(options.poNumbers);
    lblPurchaseOrderNo->setVisible(options.poNumbers);
    editDescription->setVisible(options.descriptions);
    lblDescription->setVisible(options.descriptions);

    // Named APInvLinesField, so a line refusal from checkLine or save can put the focus in the
    // grid.
    DBGrid1 = new documents::LineGrid(0, kColumns);
    DBGrid1->setAccessibleName(QStringLiteral("Invoice lines"));
    DBGrid1->setObjectName(APInvLinesField);
    DBGrid1->setHorizontalHeaderLabels({QStringLiteral("Amount"), QStringLiteral("GL Account"), QStringLiteral("Sub1"),
                                        QStringLiteral("Sub2"), QStringLiteral("Sub3"), QStringLiteral("Name")});
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    root->addWidget(DBGrid1, 1);

    pnlBottom = documents::newBottomPanel(this);
    firstShowSize_ = new ui::FirstShowSize(this, pnlBottom);
    auto* bottom = new QHBoxLayout(pnlBottom);
    bottom->setContentsMargins(0, 0, 0, 0);
    lblTotals = new QLabel;
    lblTotals->setObjectName(QStringLiteral("lblTotals"));
    bottom->addWidget(lblTotals, 1);
    documents::addOKCancelHelp(bottom, btnOK, btnCancel, btnHelp);
    root->addWidget(pnlBottom);

    // Typed cell text goes to takeCell; only the Amount column is ever editable (see fillGrid), so
    // in practice only amounts arrive here.
    DBGrid1->serveCells([this](int r, int c, const QString& text) { return takeCell(r, c, text); });
    DBGrid1->serveLines(
        {int(APInvColumn::Account), int(APInvColumn::Sub1), int(APInvColumn::Sub2), int(APInvColumn::Sub3), int(APInvColumn::Name)},
        {.lookup = [this](int r, int c, QChar key) { lookup(r, c, key); },
         .clear =
             [this](int r, int c) {
                 // Clearing a cell first passes the edit gate. Clearing Name clears the account
                 // and all three sub-accounts, and stops if the account clear is refused. A sub
                 // column maps to its dimension as c - Account; for example Sub2 (4) - Account (1)
                 // gives dimension 3... for Sub1 (2) that is dimension 1.
                 if (!gate()) return;
                 if (c == int(APInvColumn::Name)) {
                     if (!accept(entry_->setAccount(r, std::nullopt))) return;
                     for (int d = 1; d <= 3; ++d) accept(entry_->setSubAccount(r, d, std::nullopt));
                 } else if (c == int(APInvColumn::Account)) {
                     accept(entry_->setAccount(r, std::nullopt));
                 } else {
                     accept(entry_->setSubAccount(r, c - int(APInvColumn::Account), std::nullopt));
                 }
                 fillGrid();
             },
         .append = [this] { appendLine(); },
         .remove = [this] { deleteCurrentLine(); },
         .locked = [this] { return entry_->header().posted; },
         .leaveBackward = [this] { (entry_->discPCReadOnly() ? static_cast<QWidget*>(editDueDate) : editDiscPC)->setFocus(); },
         // A line appended and left untouched goes when the user moves off it.
         .movedOff = [this](int row) { dropUntouchedLine(row); },
         .filling = [this] { return filling_; }},
        {btnOK, btnCancel, btnHelp});
    // The grid's line undo works through the entry (restoreLine), shows its Decision through
    // accept and redraws the grid afterwards.
    DBGrid1->serveLineUndo(documents::lineUndoOf(
        *entry_, [this](const Decision& d) { return accept(d); }, [this] { fillGrid(); }, [this] { return filling_; }));

    // The header: each change goes to the invoice at once, so the vendor's
    // terms, the dates and the discount follow.
    editVendor->bind([this] { return entry_->header().vendorId ? QVariant(*entry_->header().vendorId) : QVariant(); },
                     [this](const QVariant& id) {
                         // ok stays false unless the vendor is set. On success the whole header is
                         // redrawn, because the vendor's terms replace the description, discount
                         // and dates; otherwise the header is shown again as the entry holds it.
                         bool ok = false;
                         std::exception_ptr said; // the failure said; none after a refusal
                         try {
                             if (!gate()) return false; // refused or failed, and the invoice shown again
                             ok = accept(entry_->setVendor(id.isNull() ? std::nullopt : std::optional<int>(id.toInt())));
                         } catch (const std::exception& e) {
                             ui::showFailure(e);
                             said = std::current_exception();
                         }
                         if (ok) showHeader();
                         else ui::showAgainQuietly([this] { showHeader(); }, said);
                         return ok;
                     });
    // Enter with a vendor chosen moves on to the invoice number.
    connect(editVendor, &VendorNumberEdit::enterWithVendor, this, [this] { editInvoiceNo->setFocus(); });
    // The number goes in on each keystroke, so the title follows as it is typed, changing from
    // "New Invoice" to "Invoice <no>".
    connect(editInvoiceNo, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (filling_ || !gate()) return;
        entry_->setInvoiceNo(t);
        setWindowTitle(entry_->caption());
    });
    connect(editPurchaseOrderNo, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (!filling_ && gate()) entry_->setPurchaseOrderNo(t);
    });
    connect(editDescription, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (!filling_ && gate()) entry_->setDescription(t);
    });
    // The amount and the discount are read when left, and again by OK.
    ui::takeWhenLeft(editInvoiceAmount, [this] { takeAmount(); });
    ui::takeWhenLeft(editDiscPC, [this] { takeDiscPC(); });
    // The year likewise, shown with four digits and edited as two.
    documents::takeYearWhenLeft(
        documents::yearEditOf(*entry_, editGLYear,
                              [this](std::optional<int> y) { return entry_->setPeriod(entry_->header().glPeriod, y); }),
        filling_);
    // A date stepped, picked, or typed and left goes into the invoice at once.
    connect(editInvoiceDate, &ui::DateEdit::dateEdited, this, [this](QDate d) {
        // Ignored while the window is writing its own dates; otherwise the date is taken at once.
        if (filling_ || !gate()) return;
        accept(entry_->setInvoiceDate(d));
        // Only the dates are redrawn: setInvoiceDate may have moved the due and discount dates.
        showDates();
    });
    connect(editDueDate, &ui::DateEdit::dateEdited, this, [this](QDate d) {
        if (filling_ || !gate()) return;
        // A due date moves nothing else, so there is no redraw.
        accept(entry_->setDueDate(d));
    });
    // Typing into one of these boxes only runs the gate. A posted invoice is refused at the first
    // key, and an existing one takes its lock before its value is read on leaving or at OK.
    auto periodTouched = [this] {
        if (!filling_) gate();
    };
    // A header box typed into passes the edit gate: the invoice is being changed.
    for (QLineEdit* e : {editGLPeriod, editGLYear, static_cast<QLineEdit*>(editInvoiceDate), static_cast<QLineEdit*>(editDueDate),
                         editInvoiceAmount, editDiscPC})
        connect(e, &QLineEdit::textEdited, this, periodTouched);

    connect(btnOK, &QPushButton::clicked, this, &TfrmAPInvoice::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmAPInvoice::btnCancelClick);
    // Help context 120, for both the button and the window's own help key.
    connect(btnHelp, &QPushButton::clicked, this, [] { ui::showHelp(120); });
    ui::setWindowHelp(this, 120);

    // Each designed width is scaled for the screen's DPI, and a lookup column adds the ellipsis
    // width; at scale 1.5, Sub1's 42 becomes 63 plus that width.
    const double scale = ui::scaleFactorForDpi(logicalDpiX());
    const int designed[kColumns] = {90, 75, 42, 42, 42, 220};
    int total = 0;
    for (int c = 0; c < kColumns; ++c) {
        // the lookup columns with room for their ellipsis button
        const int w = ui::scaled(designed[c], scale) + (isLookupColumn(c) ? documents::LineGrid::ellipsisWidth(DBGrid1) : 0);
        DBGrid1->setColumnWidth(c, w);
        total += w;
    }
    const QMargins m = root->contentsMargins();
    // The window is as wide as the larger of two sums: the grid columns plus the margins and
    // allowances, or the header layout's preferred width. Its height starts at 460.
    resize(std::max(total + m.left() + m.right() + kColumns + 16 + ui::scaled(16, scale), head->sizeHint().width() + m.left() + m.right()),
           460);
}

TfrmAPInvoice::~TfrmAPInvoice() = default;

void TfrmAPInvoice::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    firstShowSize_->onShow(DBGrid1, 6, int(APInvColumn::Name));
}

void TfrmAPInvoice::newInvoice()
{
    // The entry starts the new invoice; the window then draws it from scratch.
    entry_->startNew();
    showHeader();
    fillGrid();
}

bool TfrmAPInvoice::openInvoice(int apInvoiceId)
{
    stored_.reading(apInvoiceId);
    // A vanished invoice returns false before any redraw, so the window still shows what it held.
    if (!entry_->open(apInvoiceId)) return false;
    showHeader();
    fillGrid();
    return true;
}

void TfrmAPInvoice::copyInvoice(int sourceId)
{
    Hourglass busy;
    // A refused copy becomes a UserError carrying the entry's message; the entry has taken
    // nothing, so the window is not redrawn.
    if (const Decision d = entry_->startCopy(sourceId); !d) throw UserError(d.message);
    showHeader();
    fillGrid();
}

void TfrmAPInvoice::showHeader()
{
    // Set for the whole redraw, so the vendor binding, the date handlers and the grid (through its
    // filling callback) ignore the values written here.
    filling_ = true;
    const APInvHeader& h = entry_->header();
    editVendor->refresh();
    // A posted invoice's vendor cannot be typed over.
    editVendor->edit->setReadOnly(h.posted);
    const auto& v = entry_->vendor();
    lblAddress->setText(v ? v->address : QString());
    lblTerms->setText(v ? v->terms : QString());
    // Without a vendor, the address and terms labels are hidden rather than left empty.
    lblAddress->setVisible(h.vendorId.has_value());
    lblTerms->setVisible(h.vendorId.has_value());
    editInvoiceNo->setText(h.invoiceNo);
    editPurchaseOrderNo->setText(h.purchaseOrderNo);
    editDescription->setText(h.description);
    editInvoiceAmount->setText(money(h.invoiceAmount));
    editPaidAmount->setText(money(h.paidAmount));
    editOwing->setText(money(h.owing));
    editInvoiceDate->setDate(h.invoiceDate);
    editDueDate->setDate(h.dueDate);
    editDiscountDate->setText(shortDate(h.discountDate));
    editGLPeriod->setText(h.glPeriod ? QString::number(*h.glPeriod) : QString());
    editGLYear->setText(h.glYear ? QString::number(*h.glYear) : QString());
    // An unset percent or discount amount shows as an empty box, not as 0.
    editDiscPC->setText(h.discPC ? QString::number(*h.discPC) : QString());
    editDiscountAmount->setText(h.discountAmount ? money(*h.discountAmount) : QString());
    // Recomputed because the vendor or the percent may have changed what is allowed.
    showDiscPCState();
    lblPosted->setVisible(h.posted);
    setWindowTitle(entry_->caption());
    filling_ = false;
}

void TfrmAPInvoice::fillGrid()
{
    filling_ = true;
    // The current cell is kept across the rebuild and clamped to the new row count; for example,
    // deleting row 2 of 3 while on it leaves the cursor on row 1. No current cell (-1) becomes row
    // 0, column 0.
    const int current = DBGrid1->currentRow();
    const int currentColumn = std::max(0, DBGrid1->currentColumn());
    const auto& lines = entry_->lines();
    DBGrid1->setRowCount(int(lines.size()));
    for (int row = 0; row < lines.size(); ++row) {
        const APInvLine& l = lines.at(row);
        // The account texts come from the shared account lookups of the ledger.
        auto text = [&](const QString& table, const QString& key, const std::optional<int>& id, const QString& field) {
            if (!id) return QString();
            return lookUpField(entry_->database(), table, key, *id, field).toString();
        };
        QString name = text(QStringLiteral("GLAccnt"), QStringLiteral("GLAccountID"), l.glAccountId, QStringLiteral("AccountName"));
        QStringList subs;
        for (int d = 1; d <= 3; ++d) {
            // Dimension d uses subAccountTable(d) and slot d - 1 of subAccountIds.
            subs << text(ledger::subAccountTable(d), QStringLiteral("SubAccountID"), l.subAccountIds[d - 1], QStringLiteral("SubAccount"));
            const QString subName =
                text(ledger::subAccountTable(d), QStringLiteral("SubAccountID"), l.subAccountIds[d - 1], QStringLiteral("SubAccountName"));
            // The Name column joins the account name with each sub-account name that is set, such
            // as "<account> - <sub1> - <sub3>" when only Sub2 is empty.
            if (!subName.isEmpty()) name += QStringLiteral(" - ") + subName;
        }
        // A blank line shows an empty amount rather than 0.00.
        const QStringList cells{l.blank() ? QString() : report::formatFloat(QStringLiteral("0.00#"), l.amount),
                                text(QStringLiteral("GLAccnt"), QStringLiteral("GLAccountID"), l.glAccountId, QStringLiteral("GLAccount")),
                                subs[0],
                                subs[1],
                                subs[2],
                                name};
        for (int c = 0; c < kColumns; ++c) {
            auto* item = new QTableWidgetItem(cells.at(c));
            Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
            // Only the amount can be typed, and not on a posted invoice; accounts change only
            // through lookup or clearing.
            if (c == int(APInvColumn::Amount) && !entry_->header().posted) flags |= Qt::ItemIsEditable;
            item->setFlags(flags);
            if (c == int(APInvColumn::Amount)) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            DBGrid1->setItem(row, c, item);
        }
    }
    if (!lines.isEmpty()) DBGrid1->setCurrentCell(std::clamp(current, 0, int(lines.size()) - 1), currentColumn);
    // The total is redrawn with the grid, so it follows every line change.
    lblTotals->setText(QStringLiteral("Total of GL Amounts: ") + money(entry_->lineTotal()));
    filling_ = false;
}

bool TfrmAPInvoice::gate()
{
    // Returns whether the change may go on. On a refusal or a failure, the callback redraws the
    // header and grid; callers rely on this when they just return.
    return documents::passEditGate(
        QStringLiteral("tblAPInv"), [this] { return entry_->beginChange(); }, this,
        [this] {
            showHeader();
            fillGrid();
        },
        stored_);
}

// Shows the Decision relative to this window and returns whether the change stands; callers stop
// on false.
bool TfrmAPInvoice::accept(const Decision& decision) { return ui::accept(decision, this); }

Decision TfrmAPInvoice::takeCell(int row, int column, const QString& text)
{
    // Outside a redraw, only the Amount column is checked; the others pass.
    if (filling_ || column != int(APInvColumn::Amount)) return Decision::allow();
    // Unparsable text is refused with the parser's message before the gate, so a bad keystroke
    // locks nothing. Empty text counts as 0.
    const ui::TypedNumber<Money> amount = typedAmount(text.trimmed(), QStringLiteral("Amount"));
    if (!amount.ok()) return Decision::refuse(amount.error);
    // An invoice that cannot change (the gate said why) shows what it holds.
    Decision d = Decision::allow();
    // If the gate refuses, d stays allowed: the cell is not refused a second time, and fillGrid
    // puts back what the line holds.
    if (gate()) d = entry_->setAmount(row, amount.valueOr(Money()));
    if (d) fillGrid();
    return d;
}

documents::EntryLines TfrmAPInvoice::lineCommands()
{
    // The line commands are bundled for the shared helpers. A line counts as untouched when it is
    // blank and its seq is 0, and only such a line is dropped on moving off it.
    auto lines = documents::entryLinesOf(
        *entry_, DBGrid1,
        [this](int row) {
            const APInvLine& l = entry_->lines().at(row);
            return l.blank() && l.seq == 0;
        },
        [this] { return gate(); }, [this](const Decision& d) { return accept(d); }, [this] { fillGrid(); });
    // Line commands on a posted invoice are refused with the edit gate's own message.
    lines.refusePosted = [this] { return entry_->beginChange(); };
    return lines;
}

void TfrmAPInvoice::appendLine() { documents::appendEntryLine(lineCommands()); }

void TfrmAPInvoice::dropUntouchedLine(int row) { documents::dropUntouchedLine(lineCommands(), row); }

void TfrmAPInvoice::deleteCurrentLine() { documents::deleteCurrentEntryLine(lineCommands()); }

void TfrmAPInvoice::lookup(int row, int column, QChar key)
{
    // Rows out of range and the Amount column do nothing.
    if (row < 0 || row >= entry_->lines().size() || !isLookupColumn(column)) return;
    // A copy, because the callbacks below change the entry's lines while the lookup still reads
    // the account and sub-account ids.
    const APInvLine line = entry_->lines().at(row);
    // The lookup is told the account column, the name column and the first sub column (Account +
    // 1); it works out the dimension from there.
    ledger::lookUpAccountLineCell(
        DBGrid1, row, column, {int(APInvColumn::Account), int(APInvColumn::Name), int(APInvColumn::Account) + 1}, key, line.glAccountId,
        line.subAccountIds,
        [&](int id) {
            if (gate()) accept(entry_->setAccount(row, id));
        },
        [&](int dimension, std::optional<int> id) {
            if (gate()) accept(entry_->setSubAccount(row, dimension, id));
        });
    // The grid is redrawn whatever the lookup chose, including nothing.
    fillGrid();
}

void TfrmAPInvoice::takeTypedDates()
{
    // Both are read before either goes in: the invoice date moves the due date,
    // and a due date typed as well is the one that stays.
    const std::optional<QDate> invoiceDate = editInvoiceDate->typedChange();
    const std::optional<QDate> dueDate = editDueDate->typedChange();
    // Nothing typed means no gate, so pressing OK on a posted invoice that nobody touched is not
    // refused here.
    if (!invoiceDate && !dueDate) return;
    if (!gate()) return; // the gate said why and shows the invoice as it is
    // The invoice date goes in first, so a due date typed as well overwrites the one the invoice
    // date moved it to.
    if (invoiceDate) accept(entry_->setInvoiceDate(*invoiceDate));
    if (dueDate) accept(entry_->setDueDate(*dueDate));
    showDates();
}

void TfrmAPInvoice::showDates()
{
    // Only the dates: other header fields may hold typing not yet taken.
    filling_ = true;
    const APInvHeader& h = entry_->header();
    editInvoiceDate->setDate(h.invoiceDate);
    editDueDate->setDate(h.dueDate);
    editDiscountDate->setText(shortDate(h.discountDate));
    filling_ = false;
}

void TfrmAPInvoice::takeAmount()
{
    const ui::TypedNumber<Money> m = typedAmount(editInvoiceAmount->text(), QStringLiteral("Amount"));
    // Bad text is thrown before the gate, so nothing is locked.
    if (!m.ok()) throw UserError(m.error);
    if (!gate()) return; // the gate said why and shows the invoice as it is
    if (const Decision d = entry_->setInvoiceAmount(m.valueOr(Money())); !d) throw UserError(d.message);
    // The box is rewritten from the entry in display form; a typed 1234.5 shows as 1,234.50.
    editInvoiceAmount->setText(money(entry_->header().invoiceAmount));
    showAmounts();
}

void TfrmAPInvoice::takeDiscPC()
{
    // The caption and the rules come from the shared discount-percent field; an empty box gives no
    // value.
    const ui::TypedNumber<double> percent = ui::readNumber(editDiscPC->text(), parties::discountPercentField());
    if (!percent.ok()) throw UserError(percent.error);
    if (!gate()) return;
    // An empty value clears the percent.
    if (const Decision d = entry_->setDiscPC(percent.value); !d) throw UserError(d.message);
    const std::optional<double>& pc = entry_->header().discPC;
    editDiscPC->setText(pc ? QString::number(*pc) : QString());
    showAmounts();
}

void TfrmAPInvoice::showAmounts()
{
    // The amounts the invoice works out; a box typed into and not yet taken
    // keeps its text.
    const QScopedValueRollback<bool> writing(filling_, true);
    const APInvHeader& h = entry_->header();
    // The invoice amount is rewritten only when the user has not typed into it; the other boxes
    // are computed and always rewritten.
    if (!editInvoiceAmount->isModified()) editInvoiceAmount->setText(money(h.invoiceAmount));
    editPaidAmount->setText(money(h.paidAmount));
    editOwing->setText(money(h.owing));
    editDiscountAmount->setText(h.discountAmount ? money(*h.discountAmount) : QString());
    showDiscPCState();
}

void TfrmAPInvoice::showDiscPCState()
{
    // A vendor without discount terms leaves the percent read-only while none is set.
    const bool pcReadOnly = entry_->discPCReadOnly();
    editDiscPC->setReadOnly(pcReadOnly);
    // ClickFocus while read-only keeps Tab from stopping here, but a click still reaches
    // eventFilter, which explains why typing is refused.
    editDiscPC->setFocusPolicy(pcReadOnly ? Qt::ClickFocus : Qt::StrongFocus);
    editDiscPC->setStyleSheet(pcReadOnly ? QStringLiteral("background: palette(window)") : QString());
}

void TfrmAPInvoice::takePeriod()
{
    // Only while the entry is changing (new, or past the gate), so opening an invoice and pressing
    // OK leaves the period alone.
    if (!entry_->changing()) return;
    // Both readers name APInvPeriodField, so a bad period or year focuses the period box.
    const std::optional<int> p = documents::periodFromEdit(editGLPeriod, APInvPeriodField, this);
    const std::optional<int> year = documents::yearFromEdit(editGLYear, entry_->header().glYear, APInvPeriodField, this);
    entry_->setPeriod(p, year);
}

void TfrmAPInvoice::positionList()
{
    // Moves the open invoice list, if any, to this invoice. Any failure is swallowed, since the
    // invoice is saved by then.
    try {
        if (auto* list = ui::findWindow<TfrmAPInvoices>(QStringLiteral("frmAPInvoices")))
            list->locateAPInvoiceID(entry_->header().apInvoiceId);
    } catch (...) {
    }
}

void TfrmAPInvoice::btnOKClick()
{
    if (!DBGrid1->commitPending()) return; // a cell still being typed counts, or is refused again
    bool saved = false;
    const auto takeHeader = [&] {
        ui::takeTypedBoxes(this);
        takeTypedDates();
        takePeriod();
        // Records whether there was anything to save, so an unchanged invoice does not reposition
        // the list.
        saved = entry_->changing();
    };
    // saveEntry runs takeHeader, then the save; the flag it passes becomes periodWarningAccepted.
    // A false return means refused or declined, and the window stays open.
    if (!documents::saveEntry(this, takeHeader, [this](bool confirmed) { return entry_->save(confirmed); })) return;
    if (saved) positionList();
    // Set before close() so closeEvent knows the window is closing after a save and does not ask
    // again.
    closing_ = true;
    close();
}

void TfrmAPInvoice::btnCancelClick()
{
    Hourglass busy;
    // The helper gets the closing_ flag and the discard step; entry_->cancel() drops every change
    // and releases the lock.
    documents::cancelEntryWindow(this, closing_, [this] { entry_->cancel(); });
}

void TfrmAPInvoice::closeEvent(QCloseEvent* event)
{
    // Closing the window can finish a pending cell and save through btnOKClick; the helper decides
    // from the entry's state.
    auto close = documents::entryCloseOf(
        this, *entry_, closing_, [this] { return DBGrid1->commitPending(); }, [this] { btnOKClick(); });
    close.icon = ui::Icon::Warning;
    documents::closeEntryWindow(close, event);
}

bool TfrmAPInvoice::eventFilter(QObject* watched, QEvent* event)
{
    // Read-only fields answer a typed key with what they hold.
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Only printable keys count: the first character must be above 27, so Tab (9), Enter (13),
        // Escape (27) and navigation keys pass through.
        const bool typed = !key->text().isEmpty() && key->text().at(0).unicode() > 27;
        QString message;
        if (watched == editPaidAmount) message = kPaidReadOnly;
        else if (watched == editOwing) message = kOwingReadOnly;
        else if (watched == editDiscountAmount) message = kDiscountReadOnly;
        else if (watched == editDiscountDate) message = kDiscountDateReadOnly;
        else if (watched == editDiscPC && entry_->discPCReadOnly()) message = kDiscPCReadOnly;
        if (typed && !message.isEmpty()) {
            ui::messageDlg(message, ui::DlgType::Information, ui::OK);
            // The key is consumed, so the box stays as it was.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace kt7::payables
