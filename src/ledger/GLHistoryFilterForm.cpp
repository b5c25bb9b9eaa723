/*
 * A modal filter dialog for GL History that gathers one choice: an account by number or name, or
 * else an account type, plus a source, a year and a period, each of the last two with an "All"
 * state. Choosing an account resets the type, and choosing a real type clears the account, so a
 * choice never carries both. prepareFor records the window to filter and snapshots every control
 * into saved_, which Cancel, Esc and the close box put back. OK builds the choice with choice(),
 * applies it to that window and reshows it.
 */
#include "ledger/GLHistoryFilterForm.h"
#include "database/LookupSources.h"
#include "ledger/AccountNumberEdit.h"
#include "platform/ui/NameCombo.h"
#include "platform/ui/Placement.h"

#include "database/CompanyDatabase.h"
#include "ledger/GLAccountSearchForm.h"
#include "platform/db/Query.h"
#include "platform/system/Error.h"
#include "platform/ui/Application.h"
#include "platform/ui/DialogButtons.h"
#include "platform/ui/ListWindow.h"
#include "platform/ui/NumberNameChoice.h"
#include "platform/ui/ReportWizard.h"
#include "platform/ui/TypedBoxes.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/WindowRegistry.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace kt7::ledger {

TfrmGLHistoryFilter::TfrmGLHistoryFilter(QWidget* parent) : QDialog(parent)
{
    ui::registerWindow(this, QStringLiteral("frmGLHistoryFilter"));
    setWindowTitle(QStringLiteral("GL History Filter"));
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
    auto* root = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    QHBoxLayout* account = accountNumberNameRow(this, editGLAccount, cboGLAccount, 24);
    form->addRow(QStringLiteral("Account:"), account);
    cboAccountType = new ui::NameCombo;
    cboAccountType->setObjectName(QStringLiteral("cboAccountType"));
    // Index 0, the empty item, means no type; choice() passes the current index itself on as the
    // account type, so items must stay in this order.
    cboAccountType->addItem(QString());
    cboAccountType->addItems(accountTypeWords());
    form->addRow(QStringLiteral("Type:"), cboAccountType);
    cboSource = new ui::NameCombo;
    cboSource->setObjectName(QStringLiteral("cboSource"));
    // The order must follow GLHistorySource (None, then the five sources in enum order), because
    // choice() casts the current index straight to that enum.
    cboSource->addItems({QString(), QStringLiteral("AP Invoices"), QStringLiteral("AP Cheques"), QStringLiteral("AR Invoices"),
                         QStringLiteral("AR Payments"), QStringLiteral("GL JVs")});
    form->addRow(QStringLiteral("Source:"), cboSource);
    yearBox =
        new AllNumberBox(AllNumberBox::Kind::Year, QStringLiteral("editYear"), QStringLiteral("UpDownYear"), QStringLiteral("chkYearAll"));
    form->addRow(QStringLiteral("Year:"), yearBox);
    periodBox = new AllNumberBox(AllNumberBox::Kind::Period, QStringLiteral("editPeriod"), QStringLiteral("UpDownPeriod"),
                                 QStringLiteral("chkPeriodAll"));
    form->addRow(QStringLiteral("Period:"), periodBox);
    root->addLayout(form);

    ui::addResetOkCancelRow(this, root, btnReset, btnOK, btnCancel,
                            {[this] { btnResetClick(); }, [this] { btnOKClick(); }, [this] { btnCancelClick(); }});
    account_ = new ui::NumberNameChoice(editGLAccount, cboGLAccount,
                                        {[this](const QString& number) { return accountIdOfNumber(number); },
                                         [this](int id) { return accountNumberOf(id); }, QStringLiteral("Account no. '%1' not found")},
                                        this);
    account_->setQuiet(btnReset);
    // An account chooses no type.
    account_->chosen = [this] { cboAccountType->setCurrentIndex(0); };
    // activated fires only on a user choice; the empty item at index 0 leaves the account alone,
    // while any real type clears it to keep the two exclusive.
    connect(cboAccountType, &QComboBox::activated, this, [this](int index) {
        if (index <= 0) return;
        account_->clear();
    });
    // Runs after account_ exists, because fillAccounts reselects through it.
    fillAccounts();
}

TfrmGLHistoryFilter* TfrmGLHistoryFilter::instance()
{
    // Reuses the window registered under this name; a new dialog registers itself in its
    // constructor.
    if (auto* w = ui::findWindow<TfrmGLHistoryFilter>(QStringLiteral("frmGLHistoryFilter"))) return w;
    return new TfrmGLHistoryFilter;
}

void TfrmGLHistoryFilter::fillAccounts()
{
    // The chosen account is read before the combo is refilled, since refilling replaces its items;
    // select() puts the same account back afterwards.
    const int current = GetGLAccountID();
    filling_ = true;
    ui::fillLookup(cboGLAccount, database::company(), database::lookups::accounts(), ui::EmptyFirst{});
    filling_ = false;
    account_->select(current);
}

int TfrmGLHistoryFilter::accountIdOfNumber(const QString& number) const
{
    // No query for an empty number; both this and an unknown number give 0, meaning no account.
    if (number.isEmpty()) return 0;
    db::Query q(database::company());
    q.lines() << R"(SELECT "GLAccountID" FROM "GLAccnt" WHERE "GLAccount" = :number)";
    q.bind(QStringLiteral("number"), number);
    q.open();
    return q.next() ? q.asInteger(QStringLiteral("GLAccountID")) : 0;
}

QString TfrmGLHistoryFilter::accountNumberOf(int glAccountId) const
{
    db::Query q(database::company());
    q.lines() << R"(SELECT "GLAccount" FROM "GLAccnt" WHERE "GLAccountID" = :id)";
    q.bind(QStringLiteral("id"), glAccountId);
    q.open();
    return q.next() ? q.asString(QStringLiteral("GLAccount")) : QString();
}

void TfrmGLHistoryFilter::setGLAccountID(int glAccountId)
{
    fillAccounts();
    account_->set(glAccountId);
    // Only a real account clears the type; passing 0 keeps the type as it was.
    if (glAccountId) cboAccountType->setCurrentIndex(0);
    // Recorded as the Cancel state, so a later Cancel returns to this account rather than the one
    // shown when the dialog opened.
    saved_.account = GetGLAccountID();
}

int TfrmGLHistoryFilter::GetGLAccountID() const { return cboGLAccount->chosenKey().toInt(); }

void TfrmGLHistoryFilter::setYear(int year)
{
    yearBox->setValue(year);
    saved_.year = yearBox->state();
}

GLHistoryChoice TfrmGLHistoryFilter::choice()
{
    ui::takeTypedBoxes(this);
    GLHistoryChoice c;
    c.glAccountId = GetGLAccountID();
    // Enforced again here so the returned choice never has both an account and a type.
    if (c.glAccountId) cboAccountType->setCurrentIndex(0);
    // std::max turns -1 (no current item) into 0, the "none" value.
    c.accountType = std::max(0, cboAccountType->currentIndex());
    c.source = GLHistorySource(std::max(0, cboSource->currentIndex()));
    // A year or period still being edited is committed first, so a typed value that was not yet
    // left still counts.
    if (yearBox->edit->hasFocus()) yearBox->editExit();
    if (periodBox->edit->hasFocus()) periodBox->editExit();
    // checkedValue gives the value, or nullopt while "All" is checked.
    c.year = yearBox->checkedValue();
    c.period = periodBox->checkedValue();
    return c;
}

void TfrmGLHistoryFilter::prepareFor(TfrmGLHistory* window)
{
    window_ = window;
    fillAccounts();
    saved_.account = GetGLAccountID();
    saved_.type = cboAccountType->currentIndex();
    saved_.source = cboSource->currentIndex();
    saved_.year = yearBox->state();
    saved_.period = periodBox->state();
}

void TfrmGLHistoryFilter::showFor(TfrmGLHistory* window)
{
    prepareFor(window);
    adjustSize();
    // Centred only when there is a window; exec() blocks until OK or Cancel closes the dialog.
    if (window) ui::centreOver(this, window);
    exec();
}

void TfrmGLHistoryFilter::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Every show starts on the account number with its text selected, so typing replaces it.
    editGLAccount->setFocus();
    editGLAccount->selectAll();
}

void TfrmGLHistoryFilter::btnOKClick()
{
    const GLHistoryChoice c = choice(); // raises with the dialog still open
    // Without a window the choice is still validated, but nothing is filtered.
    if (window_) {
        ui::BusyCursor busy;
        window_->applyChoice(c);
        // applyChoice has already reloaded the rows; FormShow also updates the caption to the new
        // filtered state.
        window_->FormShow();
    }
    editGLAccount->setFocus();
    accept();
}

void TfrmGLHistoryFilter::btnCancelClick()
{
    // Restores the snapshot taken by prepareFor, as later changed by setGLAccountID or setYear.
    account_->set(saved_.account);
    cboAccountType->setCurrentIndex(saved_.type);
    cboSource->setCurrentIndex(saved_.source);
    yearBox->restore(saved_.year);
    periodBox->restore(saved_.period);
    editGLAccount->setFocus();
    QDialog::reject();
}

void TfrmGLHistoryFilter::reject() { btnCancelClick(); }

void TfrmGLHistoryFilter::btnResetClick()
{
    cboAccountType->setCurrentIndex(0);
    cboSource->setCurrentIndex(0);
    account_->clear();
    yearBox->setAll(true);
    periodBox->setAll(true);
    // showGLHistoryFor resets the dialog while it is hidden, so focus is only moved when it is on
    // screen.
    if (isVisible()) editGLAccount->setFocus();
}

void TfrmGLHistoryFilter::keyPressEvent(QKeyEvent* event)
{
    // Delete on the type or source combo empties it back to item 0; every other key, or focus
    // elsewhere, gets the default handling.
    if (event->key() == Qt::Key_Delete) {
        if (cboAccountType->hasFocus()) {
            cboAccountType->setCurrentIndex(0);
            return;
        }
        if (cboSource->hasFocus()) {
            cboSource->setCurrentIndex(0);
            return;
        }
    }
    QDialog::keyPressEvent(event);
}

} // namespace kt7::ledger
