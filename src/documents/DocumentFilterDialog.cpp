/*
 * Builds a filter dialog from a Setup of names and captions: a currency combo and a party combo in
 * a form, a Posted group of three radio buttons, and a Reset/OK/Cancel row. The combos are filled
 * in the constructor and again at every show, and the previous choices are selected again after
 * each fill. showEvent stores the choices on screen in shown_, which reject restores, so Cancel,
 * Esc and the close box all undo any changes made since the show. OK asks the list window named in
 * setup_.listWindow to run applyFilterChoice, then accepts.
 */
#include "documents/DocumentFilterDialog.h"
#include "database/LookupSources.h"
#include "platform/ui/LookupCombo.h"
#include "documents/DocumentList.h"

#include "database/CompanyDatabase.h"
#include "platform/db/Query.h"
#include "platform/db/SqlDialect.h"
#include "platform/ui/DialogButtons.h"
#include "platform/ui/WindowRegistry.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kt7::documents {

DocumentFilterDialog::DocumentFilterDialog(const Setup& setup) : setup_(setup)
{
    setUpListDialog(this, setup.windowName, setup.caption, false);
    cboCurrency_ = new ui::LookupCombo(this);
    cboCurrency_->setObjectName(QStringLiteral("cboCurrency"));
    cboParty_ = new ui::LookupCombo(this);
    cboParty_->setObjectName(setup.partyComboName);
    cboParty_->setMinimumWidth(240);
    auto* posted = new QGroupBox(QStringLiteral("Posted"), this);
    posted->setObjectName(QStringLiteral("grpPosted"));
    rbYes_ = new QRadioButton(QStringLiteral("&Yes"), posted);
    rbYes_->setObjectName(setup.yesName);
    rbNo_ = new QRadioButton(QStringLiteral("&No"), posted);
    rbNo_->setObjectName(setup.noName);
    rbAll_ = new QRadioButton(QStringLiteral("&All"), posted);
    rbAll_->setObjectName(setup.allName);
    auto* pl = new QHBoxLayout(posted);
    pl->addWidget(rbYes_);
    pl->addWidget(rbNo_);
    pl->addWidget(rbAll_);
    // All is the starting state, and the state Reset returns to.
    rbAll_->setChecked(true);
    QPushButton *reset, *ok, *cancel;
    QHBoxLayout* buttons = ui::resetOkCancelRow(this, reset, ok, cancel);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("C&urrency:"), cboCurrency_);
    form->addRow(setup.partyLabel, cboParty_);
    auto* box = new QVBoxLayout(this);
    box->addLayout(form);
    box->addWidget(posted);
    box->addLayout(buttons);
    connect(reset, &QPushButton::clicked, this, &DocumentFilterDialog::btnResetClick);
    connect(ok, &QPushButton::clicked, this, &DocumentFilterDialog::btnOKClick);
    connect(cancel, &QPushButton::clicked, this, &DocumentFilterDialog::btnCancelClick);
    fill();
}

void DocumentFilterDialog::fill()
{
    // The choices are taken before refilling and chosen again afterwards, so a refresh keeps them.
    // An ID no longer among the items falls back to the empty first item.
    const Shown keep = current();
    db::Database& db = database::company();
    fillCurrencyChoices(cboCurrency_, db);
    // "Name  (number)".
    ui::LookupSource parties = database::lookups::partiesWithNumber(setup_.partyTable);
    // Column 0 is the name and column 1 the number, so {"North", "17"} is shown as "North  (17)",
    // with two spaces before the parenthesis.
    parties.shape = [](const QVariantList& v) { return QStringList{v[0].toString() + QStringLiteral("  (") + v[1].toString() + QLatin1Char(')')}; };
    parties.shapeName = QStringLiteral("name (number)");
    ui::fillLookup(cboParty_, db, parties, ui::EmptyFirst{});
    select(keep);
}

std::optional<int> DocumentFilterDialog::chosen(ui::LookupCombo* box) const
{
    const QVariant v = box->chosenKey();
    // The empty first item gives no valid key and so counts as no choice. With positiveIdsOnly, a
    // key of 0 or below counts as none as well, so a key of 0 gives nullopt.
    if (!v.isValid() || (setup_.positiveIdsOnly && v.toInt() <= 0)) return std::nullopt;
    return v.toInt();
}

std::optional<int> DocumentFilterDialog::chosenCurrency() const { return chosen(cboCurrency_); }
std::optional<int> DocumentFilterDialog::chosenParty() const { return chosen(cboParty_); }

DocumentFilterDialog::Posted DocumentFilterDialog::chosenPosted() const
{
    // When neither Yes nor No is checked, the result is All.
    return rbYes_->isChecked() ? Posted::Yes : (rbNo_->isChecked() ? Posted::No : Posted::All);
}

DocumentFilterDialog::Shown DocumentFilterDialog::current() const { return {chosenCurrency(), chosenParty(), chosenPosted()}; }

void DocumentFilterDialog::select(const Shown& s)
{
    chooseId(cboCurrency_, s.currency);
    chooseId(cboParty_, s.party);
    setPosted(s.posted);
}

void DocumentFilterDialog::setPartyID(int partyId)
{
    chooseId(cboParty_, partyId);
}

void DocumentFilterDialog::SetCurrencyID(int currencyId)
{
    chooseId(cboCurrency_, currencyId);
}

void DocumentFilterDialog::setPosted(Posted posted)
{
    (posted == Posted::Yes ? rbYes_ : posted == Posted::No ? rbNo_ : rbAll_)->setChecked(true);
}

void DocumentFilterDialog::btnResetClick()
{
    cboCurrency_->chooseNone();
    cboParty_->chooseNone();
    rbAll_->setChecked(true);
    // Focus moves to the party combo only while the dialog is on screen; Reset can also be called
    // from code.
    if (isVisible()) cboParty_->setFocus();
}

void DocumentFilterDialog::showEvent(QShowEvent* event)
{
    fill();
    // Captured after fill, so shown_ matches exactly what the user first sees in this show.
    shown_ = current();
    QDialog::showEvent(event);
}

void DocumentFilterDialog::btnOKClick()
{
    // The list is found by its registered name and called by method name. If no such window
    // exists, nothing is applied, but the dialog still closes as accepted.
    if (QWidget* list = ui::findWindow(setup_.listWindow)) QMetaObject::invokeMethod(list, "applyFilterChoice");
    accept();
}

void DocumentFilterDialog::btnCancelClick() { reject(); }

void DocumentFilterDialog::reject()
{
    // The choices are restored before the base reject hides the dialog, so the next show and the
    // list both see the old choices.
    select(shown_);
    QDialog::reject();
}

} // namespace kt7::documents
