/*
 * An entry window for the budget of one account, set of sub-accounts and year. It shows an opening
 * balance and twelve period amounts, each paired with a slider. GLBudgetEntry holds the data:
 * boxes write to it as they are left, and sliders write through AmountViaTrackBar using the scale_
 * set in showEntry. showEntry copies the entry back into the widgets, with filling_ marking that
 * copy. OK takes any typed text, runs the entry's checks, saves and asks the browser to locate the
 * saved key. Closing any other way asks whether to save changes.
 */
#include "ledger/GLBudgetAccountForm.h"
#include "database/LookupSources.h"
#include "platform/ui/LookupCombo.h"
#include "documents/EntryWindow.h"
#include "ledger/AccountNumberEdit.h"
#include "platform/ui/Help.h"

#include "ledger/GLAccountsForm.h"
#include "ledger/GLBalanceBrowser.h"
#include "platform/db/Query.h"
#include "platform/report/Format.h"
#include "platform/system/Error.h"
#include "platform/ui/Application.h"
#include "platform/ui/Decision.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/TypedBoxes.h"
#include "platform/ui/TypedNumber.h"

#include <QCloseEvent>
#include <QFocusEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>
#include <utility>

namespace kt7::ledger {

// The window owns entry_. browser_ may be null, and btnOKClick checks for that before locating.
TfrmGLBudgetAccount::TfrmGLBudgetAccount(db::Database& db, GLBalanceBrowser* browser, QWidget* parent)
    : QWidget(parent, Qt::Window), entry_(std::make_unique<GLBudgetEntry>(db)), browser_(browser)
{
    setObjectName(QStringLiteral("frmGLBudgetAccount"));
    // An accepted close destroys the window, so holders must not keep the pointer after it closes.
    setAttribute(Qt::WA_DeleteOnClose);
    documents::serveEntryEscape(this);
    setWindowTitle(QStringLiteral("Budget"));
    auto* root = new QVBoxLayout(this);
    auto* top = new QFormLayout;
    QHBoxLayout* account = accountNumberNameRow(this, editGLAccount, cboGLAccount, 28);
    btnGLAccount = new QToolButton;
    btnGLAccount->setObjectName(QStringLiteral("btnGLAccount"));
    btnGLAccount->setText(QStringLiteral("..."));
    account->addWidget(btnGLAccount);
    top->addRow(QStringLiteral("Account:"), account);
    for (int d = 0; d < 3; ++d) {
        cboSubAccount[d] = new ui::LookupCombo;
        cboSubAccount[d]->setObjectName(QStringLiteral("cboSubAccount%1").arg(d + 1));
        cboSubAccount[d]->installEventFilter(this);
        top->addRow(QStringLiteral("Subaccount %1:").arg(d + 1), cboSubAccount[d]);
    }
    editGLYear = new QLineEdit;
    editGLYear->setObjectName(QStringLiteral("editGLYear"));
    // The year box is seven digit-widths wide.
    editGLYear->setFixedWidth(fontMetrics().horizontalAdvance(QLatin1Char('9')) * 7);
    editGLYear->installEventFilter(this);
    top->addRow(QStringLiteral("Year:"), editGLYear);
    root->addLayout(top);

    auto* amounts = new QGroupBox(QStringLiteral("Amounts"));
    auto* grid = new QGridLayout(amounts);
    // Index 0 is the opening balance and 1 to 12 are the periods. The same i indexes editAmount,
    // trackBar and entry_->values.
    for (int i = 0; i < 13; ++i) {
        grid->addWidget(new QLabel(i == 0 ? QStringLiteral("Opening Bal:") : QStringLiteral("Period %1:").arg(i)), i, 0);
        editAmount[i] = new QLineEdit;
        editAmount[i]->setObjectName(i == 0 ? QStringLiteral("editOpeningBal") : QStringLiteral("editAmount%1").arg(i));
        editAmount[i]->setAlignment(Qt::AlignRight);
        editAmount[i]->setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("9,999,999.99CR")) + 12);
        editAmount[i]->installEventFilter(this);
        grid->addWidget(editAmount[i], i, 1);
        trackBar[i] = new QSlider(Qt::Horizontal);
        trackBar[i]->setObjectName(QStringLiteral("TrackBar%1").arg(i));
        // The 0 to 10000 positions are turned into amounts only through scale_ and the account
        // type, in AmountViaTrackBar and TrackBarPosition.
        trackBar[i]->setRange(0, 10000);
        trackBar[i]->setSingleStep(1);
        trackBar[i]->setPageStep(1000);
        trackBar[i]->setFocusPolicy(Qt::ClickFocus); // not a tab stop
        trackBar[i]->setMinimumWidth(220);
        grid->addWidget(trackBar[i], i, 2);
        // actionTriggered fires for user moves, not for setValue. At that moment sliderPosition
        // already holds the new place while value() does not yet.
        connect(trackBar[i], &QSlider::actionTriggered, this,
                [this, i] { run([this, i] { trackBarMoved(i, trackBar[i]->sliderPosition()); }); });
        ui::takeWhenLeft(editAmount[i], [this, i] { amountExit(i); });
    }
    grid->setColumnStretch(2, 1);
    root->addWidget(amounts, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    btnOK = new QPushButton(QStringLiteral("&OK"));
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("&Cancel"));
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnHelp = new QPushButton(QStringLiteral("&Help"));
    btnHelp->setObjectName(QStringLiteral("btnHelp"));
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    buttons->addWidget(btnHelp);
    root->addLayout(buttons);

    editGLAccount->installEventFilter(this);
    cboGLAccount->installEventFilter(this);
    // Leaving a box reads it, and OK reads every box still showing typed text:
    // a refused text stays in its box and OK refuses it again.
    ui::takeWhenLeft(editGLAccount, [this] { editGLAccountExit(); });
    ui::takeWhenLeft(editGLYear, [this] { editGLYearExit(); });
    connect(btnOK, &QPushButton::clicked, this, [this] { run([this] { btnOKClick(); }); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });
    connect(btnHelp, &QPushButton::clicked, this, [] { ui::showHelp(330); });
    ui::setWindowHelp(this, btnHelp);
    connect(btnGLAccount, &QToolButton::clicked, this, [this] { run([this] { btnGLAccountClick(); }); });
    // An account or sub-account chosen, or given up by Delete ("none", 0).
    connect(cboGLAccount, &ui::LookupCombo::keyChosen, this, [this] {
        // The edit takes the entry's own number for the chosen id. The bars are placed again
        // because their positions depend on the account type.
        entry_->setAccount(cboGLAccount->chosenKey().toInt());
        editGLAccount->setText(entry_->accountNumber());
        placeBars();
        updateCaption();
    });
    for (int d = 0; d < 3; ++d)
        connect(cboSubAccount[d], &ui::LookupCombo::keyChosen, this,
                [this, d] { entry_->setSub(d + 1, cboSubAccount[d]->chosenKey().toInt()); });
    fillCombos();
}

TfrmGLBudgetAccount::~TfrmGLBudgetAccount() = default;

void TfrmGLBudgetAccount::run(const std::function<void()>& command)
{
    try {
        command();
    } catch (const std::exception& e) {
        ui::showFailure(e);
    }
}

void TfrmGLBudgetAccount::fillCombos()
{
    db::Database* db = &entry_->database();
    // filling_ marks the refill as coming from the window, not from the user.
    filling_ = true;
    ui::fillLookup(cboGLAccount, *db, database::lookups::accounts(), ui::EmptyFirst{0});
    for (int dim = 0; dim < 3; ++dim) {
        // "Name  number" in one column.
        ui::LookupSource s = database::lookups::subAccounts(dim + 1);
        // Each sub-account item is one column made from the source's first two values, joined by
        // two spaces.
        s.shape = [](const QVariantList& v) { return QStringList{v[0].toString() + QStringLiteral("  ") + v[1].toString()}; };
        s.shapeName = QStringLiteral("name and number");
        ui::fillLookup(cboSubAccount[dim], *db, s, ui::EmptyFirst{0});
    }
    filling_ = false;
}

void TfrmGLBudgetAccount::newBudget(int glAccountId)
{
    entry_->startNew(glAccountId);
    showEntry();
}

bool TfrmGLBudgetAccount::openBudget(const BudgetKey& key)
{
    if (!entry_->open(key)) return false;
    showEntry();
    return true;
}

void TfrmGLBudgetAccount::showEntry()
{
    // filling_ covers the copy of the entry into the combos and boxes.
    filling_ = true;
    cboGLAccount->chooseKey(entry_->glAccountId);
    editGLAccount->setText(entry_->accountNumber());
    for (int d = 0; d < 3; ++d) cboSubAccount[d]->chooseKey(entry_->subIds[d]);
    editGLYear->setText(entry_->year ? QString::number(*entry_->year) : QString());
    for (int i = 0; i < 13; ++i) showAmount(i);
    filling_ = false;
    // The scale is chosen after the amounts are loaded, from whether the budget is new, the
    // account type and the values; the bars are then placed with that scale.
    scale_ = budgetScale(entry_->isNew(), entry_->accountType(), entry_->values);
    placeBars();
    updateCaption();
}

void TfrmGLBudgetAccount::showAmount(int i)
{
    const auto& v = entry_->values[i];
    // An empty amount shows an empty box, not zero.
    editAmount[i]->setText(v ? report::formatFloat(report::BalanceFormat, *v) : QString());
}

QString TfrmGLBudgetAccount::yearText(bool editing) const
{
    if (!entry_->year) return {};
    // While the year is edited it shows two digits, zero-padded, so 2024 shows "24" and 2005 shows
    // "05". Otherwise it shows all four, and an empty year shows nothing.
    return editing ? QStringLiteral("%1").arg(*entry_->year % 100, 2, 10, QLatin1Char('0')) : QString::number(*entry_->year);
}

int TfrmGLBudgetAccount::TrackBarPosition(Money amount) const { return trackBarPosition(amount, scale_, entry_->accountType()); }

Money TfrmGLBudgetAccount::AmountViaTrackBar(int position) { return amountViaTrackBar(position, scale_, entry_->accountType()); }

void TfrmGLBudgetAccount::placeBar(int i)
{
    // The blocker keeps setValue from emitting while the bar is placed.
    const QSignalBlocker quiet(trackBar[i]);
    // An empty amount places the bar at 0.
    trackBar[i]->setValue(entry_->values[i] ? TrackBarPosition(*entry_->values[i]) : 0);
}

void TfrmGLBudgetAccount::placeBars()
{
    for (int i = 0; i < 13; ++i) placeBar(i);
}

void TfrmGLBudgetAccount::updateCaption() { setWindowTitle(entry_->caption()); }

void TfrmGLBudgetAccount::trackBarMoved(int i, int position)
{
    // The slider position becomes an amount, goes into the entry, and is then shown formatted in
    // the box.
    const Money amount = AmountViaTrackBar(position);
    entry_->setValue(i, amount);
    showAmount(i);
}

void TfrmGLBudgetAccount::amountExit(int i)
{
    // Balances show a credit as "<amount>CR".
    const ui::TypedNumber<Money> typed =
        ui::readAmount(editAmount[i]->text(), {.caption = i == 0 ? QStringLiteral("Opening Bal") : QStringLiteral("Period %1").arg(i),
                                               .kind = ui::NumberKind::Amount,
                                               .negatives = ui::NegativeShown::Credit});
    // A refused text stays focused and selected in its box, and the parse error is raised as a
    // UserError.
    if (!typed.ok()) {
        editAmount[i]->setFocus();
        editAmount[i]->selectAll();
        throw UserError(typed.error);
    }
    const std::optional<Money> value = typed.value;
    // setValue is called only for a real change. The box is reformatted and its bar placed again
    // in both cases.
    if (value != entry_->values[i]) entry_->setValue(i, value);
    showAmount(i);
    placeBar(i);
}

void TfrmGLBudgetAccount::editGLAccountExit()
{
    const QString text = editGLAccount->text().trimmed();
    // An unchanged number with an account already set needs no lookup.
    if (text == entry_->accountNumber() && entry_->glAccountId) return;
    if (text.isEmpty()) {
        // An emptied box clears the account to 0.
        entry_->setAccount(0);
    } else {
        db::Query q(entry_->database());
        q.lines() << R"(SELECT "GLAccountID" FROM "GLAccnt" WHERE "GLAccount" = :number)";
        q.bind(QStringLiteral("number"), text);
        q.open();
        // An unknown number leaves the entry as it was and keeps focus in the box.
        if (!q.next()) {
            editGLAccount->setFocus();
            throw UserError(
                QStringLiteral("Account no. '%1' not found...\nEnter a different account number or press Esc to undo").arg(text));
        }
        entry_->setAccount(q.asInteger(QStringLiteral("GLAccountID")));
    }
    cboGLAccount->chooseKey(entry_->glAccountId);
    placeBars();
    updateCaption();
}

void TfrmGLBudgetAccount::editGLYearExit()
{
    const QString text = editGLYear->text().trimmed();
    std::optional<int> year;
    // A four-digit text equal to the current year is the shown value, not typed text, so it is not
    // read again as two digits.
    if (text.size() == 4 && entry_->year && text == QString::number(*entry_->year)) {
        year = entry_->year; // shown, not typed
    } else {
        try {
            year = budgetYearFromTwoDigits(text);
        } catch (...) {
            editGLYear->setFocus();
            editGLYear->selectAll();
            throw;
        }
    }
    if (year != entry_->year) entry_->setYear(year);
    // The box always ends up showing the four-digit year, or nothing.
    editGLYear->setText(year ? QString::number(*year) : QString());
    updateCaption();
}

void TfrmGLBudgetAccount::btnGLAccountClick() { showGLAccounts(entry_->glAccountId); }

// Returns true once the window has closed and false when a check refuses. A save failure is
// rethrown.
bool TfrmGLBudgetAccount::btnOKClick()
{
    // Whatever is still typed and not taken counts: taken, or refused again.
    ui::takeTypedBoxes(this);
    // An existing budget with no changes closes without saving.
    if (!entry_->modified() && !entry_->isNew()) {
        closing_ = true;
        close();
        return true;
    }
    // The entry decides; the window shows the refusal and asks the sign question.
    if (!ui::accept(entry_->check(), this)) return false;
    if (!ui::accept(entry_->signCheck(), this)) return false;
    try {
        entry_->save();
    } catch (const UserError&) {
        // After a save failure, focus moves to the account number before the error is rethrown.
        editGLAccount->setFocus();
        throw;
    }
    if (browser_) {
        try {
            const BudgetKey k = entry_->key();
            // A failure to locate is swallowed, so the save still counts and the window closes.
            browser_->locateKey(k.glAccountId, k.subIds, k.year);
        } catch (...) {
            // The list is read again when it is next refreshed.
        }
    }
    // closing_ makes closeEvent accept this close without asking whether to save.
    closing_ = true;
    close();
    return true;
}

void TfrmGLBudgetAccount::btnCancelClick()
{
    closing_ = true;
    close();
}

void TfrmGLBudgetAccount::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    updateCaption();
    editGLAccount->setFocus();
}

void TfrmGLBudgetAccount::closeEvent(QCloseEvent* event)
{
    // A close started by OK or Cancel is accepted at once.
    if (closing_) {
        event->accept();
        return;
    }
    // Changes include boxes that still hold typed text not yet taken.
    const bool changed = entry_->modified() || ui::holdsTypedBoxes(this);
    if (!changed) {
        event->accept();
        return;
    }
    const ui::Button b =
        ui::messageBox(QStringLiteral("Do you want to save changes?"), ui::appTitle(), ui::Yes | ui::No | ui::Cancel, ui::Icon::Question);
    // Yes saves through btnOKClick, and its failures are shown here. If nothing was saved, the
    // close is ignored and the window stays. A successful save has already closed the window with
    // closing_ set.
    if (b == ui::Yes) {
        bool saved = false;
        try {
            saved = btnOKClick();
        } catch (const std::exception& e) {
            ui::showFailure(e);
        }
        if (!saved) event->ignore();
        return; // btnOKClick closed the form
    }
    if (b == ui::No) {
        event->accept();
        return;
    }
    // Cancel, or any other answer, keeps the window open.
    event->ignore();
}

bool TfrmGLBudgetAccount::eventFilter(QObject* watched, QEvent* event)
{
    // The year shows two digits while edited and four otherwise; a typed text,
    // refused or not yet taken, stays as typed.
    if ((event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) && watched == editGLYear && !editGLYear->isModified()) {
        const QString shown = yearText(event->type() == QEvent::FocusIn);
        if (editGLYear->text() != shown) editGLYear->setText(shown);
    }
    if (event->type() == QEvent::KeyPress) {
        // Esc in the account number shows the budget's account again; in the
        // year or an amount it gives back what the box held before the typing,
        // after a refusal too (ui::serveEditEscape). The form stays.
        auto* k = static_cast<QKeyEvent*>(event);
        if (k->key() == Qt::Key_Escape && watched == editGLAccount) {
            editGLAccount->setText(entry_->accountNumber());
            return true;
        }
        // Enter moves on rather than pressing the default OK. From a filled account number it goes
        // straight to the year.
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            if (watched == editGLAccount && !editGLAccount->text().isEmpty()) {
                editGLYear->setFocus();
                return true;
            }
            focusNextChild();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace kt7::ledger
