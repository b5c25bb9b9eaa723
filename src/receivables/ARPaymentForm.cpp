/*
 * The payment window for one customer cheque: it builds the header controls, the lines grid and
 * its popup menu, and sends each user edit to ARPaymentEntry, which decides. Edits usually pass
 * gate() (the entry's beginChange through passEditGate) before a setter of the entry runs, and the
 * returned Decision goes through apply(), which shows it and says whether to go on. showHeader and
 * showLines redraw everything from the entry with showing_ set, so the signals a redraw fires are
 * ignored by the handlers. Header boxes are taken when left and again by readHeader on OK. Lines
 * are checked when left (saveLine) and again on OK before entry_->save; Cancel and a discarded
 * close call entry_->cancel.
 */
#include "receivables/ARPaymentForm.h"

#include "documents/LineGrid.h"
#include "documents/EntryWindow.h"
#include "payments/InvoiceChoiceDelegate.h"
#include "payments/PaymentDocumentWindow.h"
#include "database/CompanyDatabase.h"
#include "ledger/BanksForm.h"
#include "ledger/GLAccountSearchForm.h"
#include "ledger/GLAccountSubSearchForm.h"
#include "receivables/CustomerNumberEdit.h"
#include "platform/db/Query.h"
#include "platform/report/Format.h"
#include "platform/system/Error.h"
#include "platform/ui/ListWindow.h"
#include "platform/ui/Application.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/TypedBoxes.h"
#include "platform/ui/GridRows.h"
#include "platform/ui/Decision.h"
#include "platform/ui/Help.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/TypedNumber.h"
#include "platform/ui/WindowRegistry.h"
#include "platform/ui/FieldWidth.h"
#include "shell/LookUpsData.h"

#include <QScopedValueRollback>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace kt7::receivables {

using kt7::Money;

namespace {

// The shown form of an amount, used by the grid cells and by the cheque amount when it is not
// being edited; amountText uses a plain pattern while editing.
QString money(Money m) { return report::formatFloat(report::DebitCreditFormat, m); }

// Amounts as typed or as shown, a negative in parentheses.
ui::TypedNumber<Money> typedAmount(const QString& text, const QString& caption)
{
    // The caption is the grid column's header text or kAmountCaption, so a failed read can name
    // the field it came from.
    return ui::readAmount(text, {.caption = caption, .kind = ui::NumberKind::Amount, .negatives = ui::NegativeShown::Parentheses});
}
const QString kAmountCaption = QStringLiteral("Amount");
// Zero shows as an empty cell, and takeCell reads empty back as zero through valueOr(Money()), so
// a line whose amounts were never set still compares equal to an untouched line.
QString moneyOrEmpty(Money m) { return m.isZero() ? QString() : money(m); }
QString date(const QDate& d) { return report::formatDate(QStringLiteral("dd mmm yy"), d); }

// Both strings are empty when there is no id or no row matches; showLines treats an empty code as
// "no sub-account" when it builds the Name column.
struct Ref {
    QString code, name;
};

// The number (or code) and name of a ledger account or sub-account (level 1 to 3).
Ref reference(int level, const std::optional<int>& id)
{
    // A line without an account or sub-account gets empty cells and runs no query.
    if (!id) return {};
    db::Query q(database::company());
    // Level 0 reads the ledger account itself; levels 1 to 3 append the level to the table name,
    // so level 2 reads GLAcSub2. showLines calls this only with levels 0 to 3.
    if (level == 0) q.lines() << R"(SELECT "GLAccount" AS "Code", "AccountName" AS "Name" FROM "GLAccnt" WHERE "GLAccountID" = :id)";
    else
        q.lines() << QStringLiteral(
                         R"(SELECT "SubAccount" AS "Code", "SubAccountName" AS "Name" FROM "GLAcSub%1" WHERE "SubAccountID" = :id)")
                         .arg(level);
    q.bind(QStringLiteral("id"), *id);
    q.open();
    // An id whose row is gone shows blank code and name rather than failing.
    if (!q.next()) return {};
    return {q.asString(QStringLiteral("Code")), q.asString(QStringLiteral("Name"))};
}

// The account lookups span a contiguous range: W/O GL Acct., Sub1, Sub2, Sub3 and Name, in the
// column order the grid headers are created in, so PmtColumn must keep those five adjacent.
bool isLookupColumn(int column) { return column >= int(PmtColumn::WriteOffAccount) && column <= int(PmtColumn::Name); }

} // namespace

// Builds the controls, the grid and the menu, then connects each control to the path that takes
// its edit into the entry; stored_ is given the payment tables and key with locatePayment and
// btnCancelClick as its callbacks.
TfrmARPayment::TfrmARPayment(QWidget* parent)
    : QDialog(parent), entry_(std::make_unique<ARPaymentEntry>(database::company())),
      stored_(
          database::company(), {QStringLiteral("ARPmt"), QStringLiteral("ARInvPmt"), QStringLiteral("PaymentID")},
          QStringLiteral("payment"), [this](int id) { return locatePayment(id); }, [this] { btnCancelClick(); })
{
    ui::registerWindow(this, QStringLiteral("frmARPayment"));
    // The window frees itself on close, and entry_ with it.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("AR Payment"));
    ui::setWindowHelp(this, 230);

    // Sets a widget's objectName and returns it; the names matter because a refusal points at a
    // control by objectName (the Pmt...Field constants).
    auto named = [](QWidget* w, const char* name) {
        w->setObjectName(QString::fromLatin1(name));
        return w;
    };
    // The customer number with its lookup, the customer combo and the button to
    // the customers list; a suspended customer may still pay.
    customer_ = new CustomerNumberEdit(this);
    named(customer_, "customer");
    customer_->setAllowSuspended(true);
    editCustomerNo_ = customer_->edit;
    cboCustomer_ = customer_->combo;
    txtAddress_ = new ui::ElidedLabel(this);
    named(txtAddress_, "txtAddress");
    editChequeNo_ = new QLineEdit(this);
    // This name equals PmtChequeNoField; likewise cboBank and editPaymentDate equal PmtBankField
    // and PmtDateField, so renaming one of them breaks the focus a refusal of that field asks for.
    named(editChequeNo_, "editChequeNo");
    ui::limitToWidth(editChequeNo_, 8);
    cboBank_ = new ui::LookupCombo(this);
    named(cboBank_, "cboBank");
    editChequeAmount_ = new QLineEdit(this);
    named(editChequeAmount_, "editChequeAmount");
    editChequeAmount_->setAlignment(Qt::AlignRight);
    editPaymentDate_ = new ui::DateEdit(this);
    named(editPaymentDate_, "editPaymentDate");
    editPaymentDate_->setCalendarCaption(QStringLiteral("Payment Date"));
    editPaymentDate_->setDisplayFormat(QStringLiteral("dd MMM yy")); // as every document shows its dates
    btnBank_ = new QPushButton(QStringLiteral("..."), this);
    named(btnBank_, "btnBank");
    btnBank_->setToolTip(QStringLiteral("Banks"));
    btnBank_->setFixedWidth(btnBank_->fontMetrics().horizontalAdvance(QStringLiteral("...")) + 16);
    btnPaymentDate_ = new QPushButton(QStringLiteral("..."), this);
    named(btnPaymentDate_, "btnPaymentDate");
    btnPaymentDate_->setToolTip(QStringLiteral("Calendar"));
    // Copies the bank button's fixed width so the two ellipsis buttons line up.
    btnPaymentDate_->setFixedWidth(btnBank_->width());
    const payments::PeriodEdits periodEdits = payments::makePeriodEdits(this, 2);
    editGLPeriod_ = periodEdits.period;
    editGLYear_ = periodEdits.year;
    // Room for four digits, since the year shows four when it is not being edited.
    for (QLineEdit* e : {editGLPeriod_, editGLYear_}) e->setMaximumWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 12);
    for (QLineEdit* e : {editChequeNo_, editChequeAmount_})
        e->setMaximumWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("M")) * 11);
    const payments::DocumentStateLabels state = payments::makeDocumentStateLabels(this);
    lblPosted_ = state.posted;
    lblReconciled_ = state.reconciled;

    // Banks to choose from, by name.
    db::Database& db = database::company();
    payments::fillDocumentBanks(cboBank_, db);

    // Customer and address span columns 1 to 4; cheque number and amount sit in columns 0 and 1,
    // bank, date and period in columns 3 and 4, and the empty column 2 takes the spare width.
    auto* header = new QGridLayout;
    auto label = [this](const QString& text, QWidget* buddy) { return payments::buddyLabel(this, text, buddy); };
    header->addWidget(label(QStringLiteral("C&ustomer:"), editCustomerNo_), 0, 0);
    header->addWidget(customer_, 0, 1, 1, 4);
    header->addWidget(txtAddress_, 1, 1, 1, 4);
    header->addWidget(label(QStringLiteral("Cheque &no.:"), editChequeNo_), 2, 0);
    header->addWidget(editChequeNo_, 2, 1);
    header->addWidget(label(QStringLiteral("&Bank:"), cboBank_), 2, 3);
    auto* bankRow = new QHBoxLayout;
    bankRow->addWidget(cboBank_, 1);
    bankRow->addWidget(btnBank_);
    header->addLayout(bankRow, 2, 4);
    header->addWidget(label(QStringLiteral("&Amount:"), editChequeAmount_), 3, 0);
    header->addWidget(editChequeAmount_, 3, 1);
    header->addWidget(label(QStringLiteral("&Date:"), editPaymentDate_), 3, 3);
    auto* dateRow = new QHBoxLayout;
    dateRow->addWidget(editPaymentDate_, 1);
    dateRow->addWidget(btnPaymentDate_);
    header->addLayout(dateRow, 3, 4);
    header->addWidget(label(QStringLiteral("&Period:"), editGLPeriod_), 4, 3);
    header->addLayout(payments::periodRow(this, periodEdits, true), 4, 4);
    // The posted and reconciled labels share the period's row, under the cheque amount.
    header->addLayout(payments::stateRow(state), 4, 1);
    header->setColumnStretch(2, 1);

    grid_ = payments::makePaymentLinesGrid(this,
                                           {QStringLiteral("Invoice no."), QStringLiteral("Date"), QStringLiteral("Owing"),
                                            QStringLiteral("Payment"), QStringLiteral("Discount"), QStringLiteral("Write-Off"),
                                            QStringLiteral("W/O GL Acct."), QStringLiteral("Sub1"), QStringLiteral("Sub2"),
                                            QStringLiteral("Sub3"), QStringLiteral("Name")},
                                           2);
    // These five columns raise lookupKey and clearCell instead of being typed into, which the
    // connections further down route to lookup and clearCell.
    grid_->setLookupColumns(
        {int(PmtColumn::WriteOffAccount), int(PmtColumn::Sub1), int(PmtColumn::Sub2), int(PmtColumn::Sub3), int(PmtColumn::Name)});
    // The invoice cell offers invoiceChoices(row); takeCell then reads the chosen invoice id from
    // the cell's Qt::UserRole data and compares it with the line's invoice.
    grid_->setItemDelegateForColumn(int(PmtColumn::InvoiceNo),
                                    new payments::InvoiceChoiceDelegate([this](int row) { return invoiceChoices(row); }, true, grid_));
    grid_->setEllipsisColumns(
        {int(PmtColumn::WriteOffAccount), int(PmtColumn::Sub1), int(PmtColumn::Sub2), int(PmtColumn::Sub3), int(PmtColumn::Name)});
    // Widths are indexed by PmtColumn, so the array order must match the column order given to
    // makePaymentLinesGrid.
    int widths[11] = {90, 76, 80, 80, 70, 70, 84, 48, 48, 48, 200};
    // Each account column before Name is widened by the ellipsis button, e.g. W/O GL Acct. becomes
    // 84 plus that width; Name is left out as it is the stretched last section.
    for (int c = int(PmtColumn::WriteOffAccount); c < int(PmtColumn::Name); ++c) widths[c] += documents::LineGrid::ellipsisWidth(grid_);
    for (int c = 0; c < 11; ++c) grid_->setColumnWidth(c, widths[c]);
    grid_->horizontalHeader()->setStretchLastSection(true);
    grid_->setWordWrap(false);
    grid_->setContextMenuPolicy(Qt::CustomContextMenu);
    // Enter skips the invoice's own columns, and passes over the write-off
    // account of a line that writes nothing off; Tab is the grid's own.
    grid_->setStepRule([this](int key, int row, int column) {
        using Step = documents::LineGrid::Step;
        // An empty Step leaves every key but Enter to the grid's own handling.
        if (key != Qt::Key_Return) return Step{};
        switch (PmtColumn(column)) {
        case PmtColumn::InvoiceNo:
        case PmtColumn::Date:
        case PmtColumn::Owing: return Step{Step::Column, int(PmtColumn::Payment)};
        case PmtColumn::WriteOffAccount: {
            // The row bounds are checked because the grid may ask for a row the entry does not
            // hold. Only a line with a zero write-off and no account skips its sub-accounts; a
            // zero write-off that still has an account steps on to Sub1.
            const bool nothing = row >= 0 && row < entry_->lines().size() && entry_->lines()[row].writeOff.isZero()
                                 && !entry_->lines()[row].writeOffAccountId;
            return nothing ? Step{Step::NextLine, 0} : Step{Step::Column, column + 1};
        }
        // The last column wraps to the first column of the next line.
        case PmtColumn::Name: return Step{Step::NextLine, 0};
        default: return Step{Step::Column, column + 1};
        }
    });

    popup_ = new QMenu(this);
    // An item with a shortcut is also added to the dialog itself, so Ctrl+Insert and Ctrl+Delete
    // work without the menu being open.
    auto addItem = [this](const char* name, const QString& text, std::function<void()> fn, QKeySequence key = {}) {
        QAction* a = popup_->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
        if (!key.isEmpty()) {
            a->setShortcut(key);
            addAction(a);
        }
        connect(a, &QAction::triggered, this, [fn] { fn(); });
        return a;
    };
    // Toggles whether the invoice choices show only invoices still owing; setOutstandingOnly keeps
    // the flag and the check mark together.
    mnuOutstanding_ = addItem("mnuOutstanding", QStringLiteral("Outstanding"), [this] { setOutstandingOnly(!outstandingOnly_); });
    mnuOutstanding_->setCheckable(true);
    mnuOutstanding_->setChecked(true);
    popup_->addSeparator();
    addItem(
        "mnuNew", QStringLiteral("New"), [this] { newLine(); }, QKeySequence(Qt::CTRL | Qt::Key_Insert));
    addItem(
        "mnuDelete", QStringLiteral("Delete"), [this] { deleteLine(); }, QKeySequence(Qt::CTRL | Qt::Key_Delete));
    popup_->addSeparator();
    addItem("mnuPayNoDiscount", QStringLiteral("Pay + no discount"), [this] { payOption(PayOption::NoDiscount); });
    addItem("mnuPayTakeDiscount", QStringLiteral("Pay + take discount"), [this] { payOption(PayOption::TakeDiscount); });
    addItem("mnuPayIfEligible", QStringLiteral("Pay + discount if eligible"), [this] { payOption(PayOption::DiscountIfEligible); });
    addItem("mnuWriteOff", QStringLiteral("Write-off"), [this] { payOption(PayOption::WriteOff); });
    // The menu is withheld on a posted payment, but its shortcuts still reach newLine and
    // deleteLine, which refuse through beginChange and gate themselves.
    connect(grid_, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        if (!entry_->readOnly()) popup_->popup(grid_->viewport()->mapToGlobal(p));
    });

    auto* btnOK = new QPushButton(QStringLiteral("&OK"), this);
    named(btnOK, "btnOK");
    btnOK->setDefault(true);
    auto* btnCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    named(btnCancel, "btnCancel");
    auto* btnHelp = new QPushButton(QStringLiteral("&Help"), this);
    named(btnHelp, "btnHelp");
    ui::setWindowHelp(this, btnHelp);
    // The grid shows six lines on the first show; a double-click on the bottom panel restores that size.
    firstShowSize_ = payments::layOutPaymentWindow(this, header, grid_, QStringLiteral("pnlBottom"), {btnOK, btnCancel, btnHelp}, widths);

    connect(btnOK, &QPushButton::clicked, this, &TfrmARPayment::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmARPayment::btnCancelClick);
    // The getter shows the entry's customer; the setter's false tells the customer control the
    // choice did not stand. A null or invalid id clears the customer.
    customer_->bind([this]() -> QVariant { return entry_->header().customerId ? QVariant(*entry_->header().customerId) : QVariant(); },
                    [this](const QVariant& id) -> bool {
                        if (!gate()) return false; // refused or failed, and the payment shown again
                        const std::optional<int> c = id.isNull() || !id.isValid() ? std::nullopt : std::optional<int>(id.toInt());
                        const bool ok = apply(entry_->setCustomer(c));
                        // The whole payment is shown again because setCustomer may replace the
                        // bank and add the first line.
                        if (ok) showPayment();
                        else ui::showAgainQuietly([this] { showPayment(); }, nullptr); // refused
                        return ok;
                    });
    // The cheque number, the amount, the period and the year go into the
    // payment when they are left (the caption names the cheque), and again by OK.
    ui::takeWhenLeft(editChequeNo_, [this] { takeChequeNo(); });
    ui::takeWhenLeft(editChequeAmount_, [this] { takeAmount(); });
    ui::takeWhenLeft(editGLPeriod_, [this] { takePeriod(); });
    ui::takeWhenLeft(editGLYear_, [this] { takeYear(); });
    // Enter on a found customer goes on to the cheque number.
    connect(customer_, &CustomerNumberEdit::enterWithCustomer, this, [this] { editChequeNo_->setFocus(); });
    // The banks button opens on the payment's current bank.
    payments::connectBanksButton(btnBank_, this, [this] { return entry_->header().bankId; });
    connect(btnPaymentDate_, &QPushButton::clicked, editPaymentDate_, &ui::DateEdit::openCalendar);
    // A date stepped with "+"/"-", picked in the calendar, or typed and left goes into the payment at once.
    connect(editPaymentDate_, &ui::DateEdit::dateEdited, this, [this](QDate d) {
        // Ignores the date set by a redraw and a date equal to the stored one, so only a real
        // change reaches the gate.
        if (showing_ || d == entry_->header().paymentDate) return;
        // Only the date and the lines are shown again: the period may hold typing not yet taken.
        if (!gate() || !apply(entry_->setPaymentDate(d))) editPaymentDate_->setDate(entry_->header().paymentDate);
        showLines();
    });
    // A bank chosen, or given up by Delete.
    connect(cboBank_, &ui::LookupCombo::keyChosen, this, [this] {
        // The payment is redrawn even when the gate refuses, so the combo shows the stored bank
        // again.
        if (gate()) apply(entry_->setBank(payments::chosenDocumentBank(cboBank_)));
        showPayment();
    });
    // Every cell edit comes back through takeCell, and its Decision tells the grid whether the
    // typed text stands.
    grid_->serveCells([this](int row, int column, const QString& text) { return takeCell(row, column, text); });
    // A line appended and left untouched goes when the user moves off it.
    connect(grid_, &QTableWidget::currentCellChanged, this, [this](int row, int, int previous, int) {
        // Skips redraws, moves within the same row, rows the entry does not hold and rows with an
        // invoice. The drop is deferred to let the grid finish moving, and dropUntouchedLine
        // checks the row again when it runs.
        if (showing_ || previous == row || previous < 0 || previous >= entry_->lines().size() || entry_->invoiceOf(previous)) return;
        QTimer::singleShot(0, this, [this, previous] { dropUntouchedLine(previous); });
    });
    // The lookups: a typed key, a click on the cell or a double-click.
    connect(grid_, &documents::LineGrid::lookupKey, this,
            [this](int row, int column, QChar key) { ui::runCommand([&] { lookup(row, column, key); }); });
    connect(grid_, &QTableWidget::cellClicked, this, [this](int row, int column) {
        // Not on a line the click could not move to (the line left was refused).
        if (isLookupColumn(column) && row == grid_->currentRow()) ui::runCommand([&] { lookup(row, column); });
    });
    connect(grid_, &documents::LineGrid::clearCell, this, [this](int row, int column) { ui::runCommand([&] { clearCell(row, column); }); });
    connect(grid_, &documents::LineGrid::appendRequested, this, [this] { newLine(); });
    // Shift-Tab out of the grid lands on the year, the last header control in the tab order.
    connect(grid_, &documents::LineGrid::leaveBackward, this, [this] { editGLYear_->setFocus(); });
    // The year shows four digits, and its last two while it is being edited;
    // Delete in the bank combo clears the bank.
    editGLYear_->installEventFilter(this);
    // The amount shows "1,234.50" and is edited as "1234.50".
    editChequeAmount_->installEventFilter(this);
    // A header control typed in is a change to ask about on closing.
    for (QLineEdit* e : {editChequeNo_, editChequeAmount_, static_cast<QLineEdit*>(editPaymentDate_), editGLPeriod_, editGLYear_})
        connect(e, &QLineEdit::textEdited, this, [this] { headerTyped_ = true; });
    // Enter moves through the header, Page Down goes to the lines (also from the combos).
    grid_->serveWindowKeys({btnOK, btnCancel, btnHelp}, true);
    // The line undo works on the entry through apply and redraws with showLines; its leave step is
    // replaced just below.
    documents::LineGrid::LineUndo undo = payments::paymentLineUndoOf(
        *entry_, [this](const Decision& d) { return apply(d); }, [this] { showLines(); }, [this] { return showing_; });
    // A line is written when the user leaves it, with its checks and
    // questions; a line never filled (no invoice, nothing typed) passes.
    undo.leave = [this](int row) {
        // A line equal to a default ARPmtLine passes without checks; otherwise the refusal carries
        // no message because saveLine has already put its Decisions through apply.
        const bool blank = row < entry_->lines().size() && entry_->lines()[row] == ARPmtLine{};
        return blank || saveLine(row) ? Decision::allow() : Decision::refuse({});
    };
    grid_->serveLineUndo(std::move(undo));
    documents::serveEntryEscape(this);
    // The two ellipsis buttons take no focus, so Tab runs only through the editors in the order
    // set below.
    btnBank_->setFocusPolicy(Qt::NoFocus);
    btnPaymentDate_->setFocusPolicy(Qt::NoFocus);
    setTabOrder(editCustomerNo_, cboCustomer_);
    setTabOrder(cboCustomer_, editChequeNo_);
    setTabOrder(editChequeNo_, cboBank_);
    setTabOrder(cboBank_, editChequeAmount_);
    setTabOrder(editChequeAmount_, editPaymentDate_);
    setTabOrder(editPaymentDate_, editGLPeriod_);
    setTabOrder(editGLPeriod_, editGLYear_);
    setTabOrder(editGLYear_, grid_);
    setTabOrder(grid_, btnOK);
    setTabOrder(btnOK, btnCancel);
    setTabOrder(btnCancel, btnHelp);
}

TfrmARPayment::~TfrmARPayment() = default;

// True when the Decision lets the change stand, after ui::accept has shown whatever it carries on
// this window.
bool TfrmARPayment::apply(const Decision& d) { return ui::accept(d, this); }

// False when beginChange refuses (a posted payment) or fails; callers then skip the entry's
// setter, and passEditGate gets showPayment to redraw the stored payment.
bool TfrmARPayment::gate()
{
    return documents::passEditGate(
        QStringLiteral("tblARPmt"), [this] { return entry_->beginChange(); }, this, [this] { showPayment(); }, stored_);
}

void TfrmARPayment::startNew()
{
    entry_->startNew();
    showPayment();
}

// Tells stored_ which payment is being read before opening it; a payment that is gone returns
// false without a redraw.
bool TfrmARPayment::locatePayment(int paymentId)
{
    stored_.reading(paymentId);
    if (!entry_->open(paymentId)) return false;
    showPayment();
    return true;
}

void TfrmARPayment::showPayment()
{
    showHeader();
    showLines();
}

// The payment's own fields; the user's changes to them are held off
// meanwhile, however the showing ends (a read failing with the server gone
// included), so that no field is left deaf.
void TfrmARPayment::showHeader()
{
    const QScopedValueRollback<bool> showing(showing_, true);
    const ARPmtHeader& h = entry_->header();
    setWindowTitle(entry_->caption());
    customer_->refresh();
    editCustomerNo_->setReadOnly(entry_->readOnly());
    txtAddress_->setText(h.customerId ? shell::partyAddress(database::company(), shell::LookUp::Customer, *h.customerId) : QString());
    txtAddress_->setVisible(h.customerId.has_value());
    payments::showDocumentBank(cboBank_, h.bankId);
    editChequeNo_->setText(h.chequeNo);
    // showAmount and showYear take their own showing_ rollback, which restores true while nested
    // here; each shows its edited form while its box has focus.
    showAmount(editChequeAmount_->hasFocus());
    editPaymentDate_->setDate(h.paymentDate);
    editGLPeriod_->setText(h.glPeriod ? QString::number(*h.glPeriod) : QString());
    showYear(editGLYear_->hasFocus());
    lblPosted_->setVisible(h.posted);
    lblReconciled_->setVisible(h.reconciled);
    const bool ro = entry_->readOnly();
    // The customer number becomes read-only rather than disabled, and the banks button is not in
    // this list, so it still opens on a posted payment.
    for (QWidget* w : QList<QWidget*>{cboCustomer_, cboBank_, editChequeNo_, editChequeAmount_, editPaymentDate_, editGLPeriod_,
                                      editGLYear_, btnPaymentDate_})
        w->setEnabled(!ro);
    if (ro) grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
}

QList<std::pair<QString, int>> TfrmARPayment::invoiceChoices(int row) const
{
    // No customer or a row outside the lines gives no choices. The line's own invoice id is passed
    // so it stays offered when it no longer owes anything.
    if (!entry_->header().customerId || row < 0 || row >= entry_->lines().size()) return {};
    // The customer's invoices in number order: those still owing and the line's own, or all.
    return payments::invoiceChoices(entry_->database(),
                                    {QStringLiteral("ARInv"), QStringLiteral("ARInvoiceID"), QStringLiteral("CustomerID")},
                                    *entry_->header().customerId, outstandingOnly_, entry_->lines()[row].arInvoiceId);
}

// Takes effect the next time an invoice cell offers its choices.
void TfrmARPayment::setOutstandingOnly(bool on)
{
    outstandingOnly_ = on;
    mnuOutstanding_->setChecked(on);
}

// Every cell is rebuilt from the entry on each call, so a cell's text is never more than what the
// entry holds.
void TfrmARPayment::showLines()
{
    const QScopedValueRollback<bool> showing(showing_, true);
    const auto& lines = entry_->lines();
    const bool ro = entry_->readOnly();
    grid_->setRowCount(int(lines.size()));
    for (int r = 0; r < lines.size(); ++r) {
        const ARPmtLine& l = lines[r];
        const std::optional<ARInvoiceDue>& inv = entry_->invoiceOf(r);
        // The invoice number, date and amount owing come from invoiceOf(row), the invoice as read
        // when it was chosen, not read again here.
        auto* invoiceNo = new QTableWidgetItem(inv ? inv->invoiceNo : QString());
        if (l.arInvoiceId) invoiceNo->setData(Qt::UserRole, *l.arInvoiceId);
        if (ro) invoiceNo->setFlags(invoiceNo->flags() & ~Qt::ItemIsEditable);
        grid_->setItem(r, int(PmtColumn::InvoiceNo), invoiceNo);
        auto cell = [&](PmtColumn c, const QString& text, bool editable, bool right) {
            auto* it = new QTableWidgetItem(text);
            if (!editable || ro) it->setFlags(it->flags() & ~Qt::ItemIsEditable);
            if (right) it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grid_->setItem(r, int(c), it);
        };
        // Up to four queries per line on each redraw: the account and its three sub-accounts.
        const Ref account = reference(0, l.writeOffAccountId);
        const Ref subs[3] = {reference(1, l.writeOffSub1Id), reference(2, l.writeOffSub2Id), reference(3, l.writeOffSub3Id)};
        // The Name joins the account's name with each found sub-account's name, e.g. "Write-offs"
        // with Sub2 "North" gives "Write-offs - North".
        QString name = account.name;
        for (const Ref& s : subs)
            if (!s.code.isEmpty()) name += QStringLiteral(" - ") + s.name;
        // Date and Owing are never typed into; the account columns change only through lookup and
        // clearCell.
        cell(PmtColumn::Date, inv ? date(inv->invoiceDate) : QString(), false, false);
        cell(PmtColumn::Owing, inv ? money(inv->owing) : QString(), false, true);
        cell(PmtColumn::Payment, moneyOrEmpty(l.payment), true, true);
        cell(PmtColumn::Discount, moneyOrEmpty(l.discount), true, true);
        cell(PmtColumn::WriteOff, moneyOrEmpty(l.writeOff), true, true);
        cell(PmtColumn::WriteOffAccount, account.code, false, false);
        cell(PmtColumn::Sub1, subs[0].code, false, false);
        cell(PmtColumn::Sub2, subs[1].code, false, false);
        cell(PmtColumn::Sub3, subs[2].code, false, false);
        cell(PmtColumn::Name, name, false, false);
    }
}

// Turns typed cell text into a change of the line. While redrawing, or for a row the entry does
// not hold, it allows and changes nothing. When the gate refuses, d stays allow and the lines are
// redrawn from the entry.
Decision TfrmARPayment::takeCell(int row, int column, const QString& text)
{
    if (showing_ || row < 0 || row >= entry_->lines().size()) return Decision::allow();
    // A copy, because the setters below change the entry's lines.
    const ARPmtLine l = entry_->lines()[row];
    const PmtColumn c = PmtColumn(column);
    // A payment that cannot change (the gate said why) shows what it holds.
    Decision d = Decision::allow();
    if (c == PmtColumn::InvoiceNo) {
        const QTableWidgetItem* item = grid_->item(row, column);
        const QVariant id = item ? item->data(Qt::UserRole) : QVariant();
        // Only an invoice id that differs from the line's own is sent, so choosing the same
        // invoice again does not refill the amounts.
        if (id.isValid() && l.arInvoiceId != id.toInt() && gate()) d = entry_->setInvoice(row, id.toInt());
    } else if (c == PmtColumn::Payment || c == PmtColumn::Discount || c == PmtColumn::WriteOff) {
        // The editor starts from the shown text, thousands separators included; empty is 0.
        const QString caption = grid_->horizontalHeaderItem(column) ? grid_->horizontalHeaderItem(column)->text() : QString();
        const ui::TypedNumber<Money> typed = typedAmount(text.trimmed(), caption);
        // The refusal points at this row and column of the lines, so the grid can keep the user in
        // the bad cell.
        if (!typed.ok()) return typed.refusal(PmtLinesField, row, column);
        const Money m = typed.valueOr(Money());
        if (gate())
            d = entry_->setAmounts(row, c == PmtColumn::Payment ? m : l.payment, c == PmtColumn::Discount ? m : l.discount,
                                   c == PmtColumn::WriteOff ? m : l.writeOff);
    } else {
        // Other columns are not typed into; they pass unchanged.
        return d;
    }
    if (d) showLines();
    return d;
}

// Runs a line's checks in order: the refusals of checkLine, the offer to write off what is left,
// the write-off settle check, then checkLineAt. A row the entry does not hold passes.
bool TfrmARPayment::saveLine(int row)
{
    if (row < 0 || row >= entry_->lines().size()) return true;
    const ARPmtLine& l = entry_->lines()[row];
    const std::optional<ARInvoiceDue>& inv = entry_->invoiceOf(row);
    if (!apply(checkLine(l, inv ? &*inv : nullptr, databaseAccountLookup(entry_->database()), row))) return false;
    // When the user takes the remainder as write-off the line is filled and false is returned,
    // leaving the user on the Write-Off cell to see it before leaving again; No goes on to the
    // next check.
    if (const std::optional<Money> rest = remainderToWriteOff(l, *inv)) {
        if (ui::messageBox(writeOffRemainderQuestion(*rest), ui::appTitle(), ui::Yes | ui::No, ui::Icon::Question) == ui::Yes) {
            if (gate()) apply(entry_->setAmounts(row, l.payment, l.discount, *rest));
            showLines();
            grid_->setCurrentCell(row, int(PmtColumn::WriteOff));
            return false;
        }
    }
    if (!apply(checkWriteOffSettles(entry_->lines()[row], *inv, row))) return false;
    // The settle warning has just gone through apply, so checkLineAt is told it was accepted.
    return apply(entry_->checkLineAt(row, true));
}

// Takes the header boxes into the payment in order (cheque number, amount, date, period with
// year), setting only values that differ from the stored ones; the first refusal stops it with
// false.
bool TfrmARPayment::readHeader()
{
    // The typed header fields go into the payment before it is saved.
    const ARPmtHeader& h = entry_->header();
    if (editChequeNo_->text() != h.chequeNo && !apply(entry_->setChequeNo(editChequeNo_->text()))) return false;
    const QString typed = editChequeAmount_->text().trimmed();
    std::optional<Money> amount = h.chequeAmount;
    // Text equal to either form of the stored amount is no change. For 1234.5 the shown "1,234.50"
    // and the edited "1234.50" both keep the stored amount without reading it again.
    if (typed != amountText(false) && typed != amountText(true)) {
        const ui::TypedNumber<Money> read = typedAmount(typed, kAmountCaption);
        if (!read.ok()) return apply(read.refusal(PmtAmountField));
        // An empty box gives no amount, which save later turns into the question offering the
        // lines' total.
        amount = read.value;
    }
    if (amount != h.chequeAmount && !apply(entry_->setChequeAmount(amount))) return false;
    QDate d;
    try {
        // typedDate throws on a date that cannot be read, turned here into a refusal that points
        // at the date.
        d = editPaymentDate_->typedDate();
    } catch (const UserError& e) {
        return apply(Decision::refuse(e.message(), PmtDateField));
    }
    if (d != h.paymentDate && !apply(entry_->setPaymentDate(d))) return false;
    std::optional<int> period, year;
    try {
        period = typedPeriod();
    } catch (const UserError& e) {
        return apply(Decision::refuse(e.message(), PmtPeriodField));
    }
    try {
        year = documents::yearFromEdit(editGLYear_, h.glYear, PmtYearField, this);
    } catch (const UserError& e) {
        return apply(Decision::refuse(e.message(), PmtYearField));
    }
    // Period and year go in together, since either may have changed.
    if ((period != h.glPeriod || year != h.glYear) && !apply(entry_->setPeriod(period, year))) return false;
    return true;
}

// Takes what is still typed, closes at once when nothing can or did change, then writes the
// header, checks each line with an invoice, and saves. closing_ is set before each close so
// closeEvent does not ask about saving again.
void TfrmARPayment::btnOKClick()
{
    try {
        // A header box still showing typed text is taken first (or refused
        // again), then a cell still being typed counts, or is refused again.
        if (!entry_->readOnly()) ui::takeTypedBoxes(this);
        // A cell whose typed text is refused stops OK with the user still in it.
        if (!entry_->readOnly() && !grid_->commitPending()) return;
        if (entry_->readOnly() || !entry_->changing()) {
            closing_ = true;
            close();
            return;
        }
        if (!readHeader()) return;
        // A line refused is one Esc undoes, as when it was left.
        for (int r = 0; r < entry_->lines().size(); ++r)
            if (entry_->invoiceOf(r) && !saveLine(r)) {
                grid_->lineRefused(r);
                return;
            }
        // Write-off warnings are passed as accepted because saveLine has just handled them line by
        // line.
        Decision d = entry_->save(false, true);
        // A period warning is asked once; its Yes saves again with the warning accepted.
        if (d.needsConfirmation() && d.field == PmtPeriodField) {
            if (!ui::accept(d, this)) return;
            d = entry_->save(true, true);
        }
        if (d.needsConfirmation() && d.field == PmtAmountField) {
            // An empty amount is offered the total of the lines; the user presses OK again.
            if (ui::messageBox(d.message, ui::appTitle(), ui::Yes | ui::No, ui::Icon::Question) == ui::Yes)
                apply(entry_->setChequeAmount(entry_->payment().paymentTotal()));
            showPayment();
            editChequeAmount_->setFocus();
            return;
        }
        if (!ui::accept(d, this)) {
            // A save refused on a line marks that line as refused, as when it was left.
            if (d.field == PmtLinesField && d.row >= 0) grid_->lineRefused(d.row);
            return;
        }
        // The list shows the saved payment.
        payments::showSavedInList(QStringLiteral("frmARPayments"), "locatePayment", entry_->header().paymentId);
        closing_ = true;
        close();
    } catch (const std::exception& e) {
        ui::showFailure(e);
    }
}

void TfrmARPayment::btnCancelClick()
{
    // Cancel asks nothing of the entry itself; cancelEntryWindow decides and calls cancel on the
    // entry to drop every change.
    documents::cancelEntryWindow(this, closing_, [this] { entry_->cancel(); });
}

// Adds a line and starts typing its invoice.
void TfrmARPayment::newLine()
{
    ui::runCommand([this] {
        // A posted payment says why it takes no line.
        if (entry_->readOnly()) {
            apply(entry_->beginChange());
            return;
        }
        // The cell being typed and the line being left are taken first; a
        // refusal keeps the user on them.
        if (!grid_->commitPending() || !grid_->leaveCurrentLine()) return;
        const auto& lines = entry_->lines();
        int r = -1;
        // A trailing line with no invoice and nothing typed is reused, so repeated New never
        // leaves a tail of empty lines.
        if (!lines.isEmpty() && !lines.last().arInvoiceId && lines.last() == ARPmtLine{}) {
            // The untouched line at the end is the one to fill, not a second one.
            r = int(lines.size()) - 1;
        } else {
            if (!gate() || !apply(entry_->appendLine())) return;
            showLines();
            r = grid_->rowCount() - 1;
        }
        {
            // Moving the current cell here is done with showing_ set, so the currentCellChanged
            // handler does not schedule dropping the line just left.
            const QScopedValueRollback<bool> showing(showing_, true);
            grid_->setCurrentCell(r, int(PmtColumn::InvoiceNo));
        }
        // The grid is told the line is new, for its undo.
        grid_->lineAppended(r);
        grid_->setFocus();
        // Opens the editor unless the grid already shows one.
        if (!grid_->editorAlwaysShown()) grid_->edit(grid_->currentIndex());
    });
}

void TfrmARPayment::deleteLine()
{
    try {
        const int r = grid_->currentRow();
        if (r < 0) return;
        // A gate or deleteLine refusal leaves the grid untouched.
        if (!gate() || !apply(entry_->deleteLine(r))) return;
        grid_->lineRemoved(r);
        showLines();
    } catch (const std::exception& e) {
        ui::showFailure(e);
    }
}

void TfrmARPayment::payOption(PayOption option)
{
    try {
        const int r = grid_->currentRow();
        // Only a line with an invoice takes a pay option; the lines are redrawn even when refused.
        if (r < 0 || !entry_->invoiceOf(r)) return;
        if (gate()) apply(entry_->applyOption(r, option));
        showLines();
    } catch (const std::exception& e) {
        ui::showFailure(e);
    }
}

// Runs the account and sub-account lookups of a line's write-off columns. A pending cell is taken
// first so typed text is not lost.
void TfrmARPayment::lookup(int row, int column, QChar key)
{
    if (entry_->readOnly() || row < 0 || row >= entry_->lines().size() || !isLookupColumn(column)) return;
    if (!grid_->commitPending()) return;
    const ARPmtLine l = entry_->lines()[row];
    // The sub-accounts are copied so a sub-account chosen below is kept when the account itself is
    // set in the same lookup.
    std::array<std::optional<int>, 3> subs = {l.writeOffSub1Id, l.writeOffSub2Id, l.writeOffSub3Id};
    db::Database& db = entry_->database();
    ledger::lookUpAccountLineCell(
        grid_, row, column, {int(PmtColumn::WriteOffAccount), int(PmtColumn::Name), int(PmtColumn::Sub1)}, key, l.writeOffAccountId, subs,
        [&](int id) {
            // The account must pass mayUseWriteOffAccount before the gate; the current
            // sub-accounts go with it.
            if (apply(mayUseWriteOffAccount(db, id, row)) && gate()) apply(entry_->setWriteOffAccount(row, id, subs[0], subs[1], subs[2]));
        },
        [&](int level, std::optional<int> id) {
            // The chosen sub-account goes into the copy first; clearing one (no id) skips the
            // check, and the account stays as the line had it.
            subs[level - 1] = id;
            if ((!id || apply(mayUseWriteOffSubAccount(db, level, *id, row))) && gate())
                apply(entry_->setWriteOffAccount(row, l.writeOffAccountId, subs[0], subs[1], subs[2]));
        });
    showLines();
}

// Clears one lookup column of a line: the account clears only the account, Name clears the account
// and all three sub-accounts, and a Sub column clears its own (Sub2 resets subs[1]). Any other
// column does nothing.
void TfrmARPayment::clearCell(int row, int column)
{
    if (entry_->readOnly() || row < 0 || row >= entry_->lines().size()) return;
    const ARPmtLine l = entry_->lines()[row];
    std::optional<int> account = l.writeOffAccountId;
    std::optional<int> subs[3] = {l.writeOffSub1Id, l.writeOffSub2Id, l.writeOffSub3Id};
    if (column == int(PmtColumn::WriteOffAccount)) {
        account.reset();
    } else if (column == int(PmtColumn::Name)) {
        account.reset();
        for (auto& s : subs) s.reset();
    } else if (column >= int(PmtColumn::Sub1) && column <= int(PmtColumn::Sub3)) {
        subs[column - int(PmtColumn::Sub1)].reset();
    } else {
        return;
    }
    if (gate()) apply(entry_->setWriteOffAccount(row, account, subs[0], subs[1], subs[2]));
    showLines();
}

void TfrmARPayment::dropUntouchedLine(int row)
{
    const auto& lines = entry_->lines();
    // Checked again because this runs after the move: the row may have gone, become current again,
    // or been filled meanwhile.
    if (entry_->readOnly() || row < 0 || row >= lines.size() || row == grid_->currentRow()) return;
    if (lines[row] != ARPmtLine{}) return;
    ui::runCommand([&] {
        // A refusal from the entry leaves the line in place without a message.
        if (!entry_->deleteLine(row)) return;
        grid_->lineRemoved(row);
        showLines();
    });
}

void TfrmARPayment::showYear(bool editing)
{
    const QScopedValueRollback<bool> showing(showing_, true);
    payments::showDocumentYear(editGLYear_, entry_->header().glYear, editing);
}

// No amount gives an empty box; otherwise the edited pattern without thousands separators, or the
// shown form.
QString TfrmARPayment::amountText(bool editing) const
{
    const std::optional<Money>& a = entry_->header().chequeAmount;
    return !a ? QString() : editing ? report::formatFloat(QStringLiteral("0.00#"), *a) : money(*a);
}

void TfrmARPayment::showAmount(bool editing)
{
    const QScopedValueRollback<bool> showing(showing_, true);
    editChequeAmount_->setText(amountText(editing));
}

void TfrmARPayment::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The six visible lines the first show sizes the grid for.
    firstShowSize_->onShow(grid_, 6);
}

void TfrmARPayment::takeChequeNo()
{
    // An unchanged number or a refused gate leaves the payment as it is; a refusal by the entry is
    // thrown as UserError.
    if (editChequeNo_->text() == entry_->header().chequeNo || !gate()) return;
    const Decision d = entry_->setChequeNo(editChequeNo_->text());
    if (!d) throw UserError(d.message);
    // The title is refreshed here because the caption names the cheque number.
    setWindowTitle(entry_->caption());
}

void TfrmARPayment::takeAmount()
{
    const ui::TypedNumber<Money> read = typedAmount(editChequeAmount_->text().trimmed(), kAmountCaption);
    // Text that is not an amount is thrown, not taken; an empty box reads as no amount.
    if (!read.ok()) throw UserError(read.error);
    // An unchanged amount skips the gate, so leaving the box on a posted payment raises nothing.
    if (read.value != entry_->header().chequeAmount) {
        if (!gate()) return;
        if (const Decision d = entry_->setChequeAmount(read.value); !d) throw UserError(d.message);
    }
    showAmount(editChequeAmount_->hasFocus());
    showLines(); // with its customer and amount the payment has its first line ready
}

std::optional<int> TfrmARPayment::typedPeriod() const
{
    const ui::TypedNumber<int> read =
        ui::readWholeNumber(editGLPeriod_->text(), {.caption = QStringLiteral("Period"), .kind = ui::NumberKind::WholeNumber});
    // Empty means no period; anything unreadable or outside 1 to 12 is refused, e.g. "13" gives
    // "'13' is not a valid period".
    if (!read.ok() || (read.value && (*read.value < 1 || *read.value > 12)))
        throw UserError(QStringLiteral("'%1' is not a valid period").arg(editGLPeriod_->text()));
    return read.value;
}

void TfrmARPayment::takePeriod()
{
    const ARPmtHeader& h = entry_->header();
    const std::optional<int> period = typedPeriod();
    if (period != h.glPeriod) {
        if (!gate()) return;
        // The period changes with the stored year.
        if (const Decision d = entry_->setPeriod(period, h.glYear); !d) throw UserError(d.message);
    }
}

void TfrmARPayment::takeYear()
{
    // The two digits typed become the payment's year, shown with four.
    const ARPmtHeader& h = entry_->header();
    // yearFromEdit may throw a UserError, which leaves takeYear before anything changes.
    const std::optional<int> year = documents::yearFromEdit(editGLYear_, h.glYear, PmtYearField, this);
    if (year != h.glYear) {
        if (!gate()) return;
        // The year changes with the stored period, then the box shows the year again in the form
        // its focus calls for.
        if (const Decision d = entry_->setPeriod(h.glPeriod, year); !d) throw UserError(d.message);
    }
    showYear(editGLYear_->hasFocus());
}

bool TfrmARPayment::eventFilter(QObject* watched, QEvent* event)
{
    // The year and the amount show their edited form while entered untyped,
    // and their shown form otherwise; a typed text, refused or not yet taken,
    // stays as typed.
    if (!showing_ && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        const bool in = event->type() == QEvent::FocusIn;
        // setText in showYear and showAmount clears the box's modified flag, so only text the user
        // typed is left as it stands here.
        if (watched == editGLYear_ && !editGLYear_->isModified()) showYear(in);
        if (watched == editChequeAmount_ && !editChequeAmount_->isModified()) showAmount(in);
    }
    return QDialog::eventFilter(watched, event);
}

// closePaymentWindow gets closing_, so a close from OK or Cancel is not asked about again; Yes
// saves through btnOKClick, discarding cancels the entry.
void TfrmARPayment::closeEvent(QCloseEvent* event)
{
    // Closing a payment changed or typed into asks to save it first.
    payments::closePaymentWindow(
        event, closing_, grid_, [this] { return !entry_->readOnly() && entry_->changing() && (entry_->modified() || headerTyped_); },
        [this] { btnOKClick(); }, [this] { entry_->cancel(); });
}

} // namespace kt7::receivables
