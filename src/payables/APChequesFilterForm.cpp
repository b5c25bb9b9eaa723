/*
 * Builds the cheques list's database filter from a ChequesFilter and runs the single dialog that
 * picks one. The dialog has two lookup combos and two groups of three radio buttons: filter()
 * reads them into a ChequesFilter and show() writes one back. Each time the dialog is shown it
 * keeps a snapshot of the choices, and Cancel, Esc and the close box put that snapshot back, so
 * only OK leaves changed choices behind. Reset writes the empty ChequesFilter, which is All for
 * both groups and no vendor or currency.
 */
#include "payables/APChequesFilterForm.h"
#include "database/LookupSources.h"
#include "platform/ui/LookupCombo.h"

#include "database/CompanyDatabase.h"
#include "documents/DocumentList.h"
#include "platform/db/Query.h"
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

namespace kt7::payables {

// Starts from an empty filter and adds one term with && for each choice that is set; unset choices
// and All add nothing. For example, vendor 12 with Printed No gives VendorID = 12 && ChequeNo is
// null. Posted No is written as "Posted not equal to true", not as "equal to false".
db::Filter chequesFilter(const ChequesFilter& f, bool outstanding)
{
    db::Filter out;
    if (f.vendorId) out = out && db::Filter::eq(QStringLiteral("VendorID"), *f.vendorId);
    if (f.printed == ChequesFilter::Choice::Yes) out = out && db::Filter::notNull(QStringLiteral("ChequeNo"));
    if (f.printed == ChequesFilter::Choice::No) out = out && db::Filter::isNull(QStringLiteral("ChequeNo"));
    if (f.posted == ChequesFilter::Choice::Yes) out = out && db::Filter::eq(QStringLiteral("Posted"), true);
    if (f.posted == ChequesFilter::Choice::No) out = out && db::Filter::ne(QStringLiteral("Posted"), true);
    if (outstanding) out = out && db::Filter::ne(QStringLiteral("Reconciled"), true);
    // Cheques are narrowed by currency through their vendor: VendorID must be among the Vendor
    // rows whose CurrencyID matches.
    if (f.currencyId)
        out = out
              && db::Filter::inTable(QStringLiteral("VendorID"), database::company().table(QStringLiteral("Vendor")),
                                     QStringLiteral("VendorID"), db::Filter::eq(QStringLiteral("CurrencyID"), *f.currencyId));
    return out;
}

// The window found by its object name is reused, so the choices made in it last until they are
// reset; a new dialog is built only when none is found.
TfrmAPChequesFilter* TfrmAPChequesFilter::instance()
{
    if (auto* w = ui::findWindow<TfrmAPChequesFilter>(QStringLiteral("frmAPChequesFilter"))) return w;
    return new TfrmAPChequesFilter;
}

TfrmAPChequesFilter::TfrmAPChequesFilter() : QDialog(nullptr)
{
    documents::setUpListDialog(this, QStringLiteral("frmAPChequesFilter"), QStringLiteral("AP Cheques Filter"));
    cboVendor_ = new ui::LookupCombo(this);
    cboVendor_->setObjectName(QStringLiteral("cboVendor"));
    cboCurrency_ = new ui::LookupCombo(this);
    cboCurrency_->setObjectName(QStringLiteral("cboCurrency"));
    db::Database& db = database::company();
    ui::fillLookup(cboVendor_, db, database::lookups::vendors(), ui::EmptyFirst{});
    documents::fillCurrencyChoices(cboCurrency_, db);

    // Fills `buttons` so that index i is ChequesFilter::Choice(i), which is what filter() and
    // show() rely on. Each button's object name is the group name plus its text, e.g. "grpPrinted"
    // gives "grpPrintedYes".
    auto group = [this](const QString& title, const char* name, QRadioButton*(&buttons)[3]) {
        auto* g = new QGroupBox(title, this);
        g->setObjectName(QString::fromLatin1(name));
        auto* row = new QHBoxLayout(g);
        // Indexed as ChequesFilter::Choice (All, Yes, No), shown Yes, No, All.
        const char* texts[3] = {"All", "Yes", "No"};
        for (int i = 0; i < 3; ++i) {
            buttons[i] = new QRadioButton(QString::fromLatin1(texts[i]), g);
            buttons[i]->setObjectName(QString::fromLatin1(name) + QString::fromLatin1(texts[i]));
        }
        // Only the on-screen order changes here (Yes, No, All); the array keeps the Choice order,
        // and All (index 0) starts checked.
        for (int i : {1, 2, 0}) row->addWidget(buttons[i]);
        buttons[0]->setChecked(true);
        return g;
    };
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&Vendor:"), cboVendor_);
    form->addRow(QStringLiteral("&Currency:"), cboCurrency_);
    QPushButton *reset, *ok, *cancel;
    QHBoxLayout* buttons = ui::resetOkCancelRow(this, reset, ok, cancel);
    auto* box = new QVBoxLayout(this);
    box->addLayout(form);
    box->addWidget(group(QStringLiteral("Printed"), "grpPrinted", printed_));
    box->addWidget(group(QStringLiteral("Posted"), "grpPosted", posted_));
    box->addLayout(buttons);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    connect(reset, &QPushButton::clicked, this, &TfrmAPChequesFilter::btnResetClick);
    connect(ok, &QPushButton::clicked, this, &TfrmAPChequesFilter::btnOKClick);
    connect(cancel, &QPushButton::clicked, this, &TfrmAPChequesFilter::btnCancelClick);
}

ChequesFilter TfrmAPChequesFilter::filter() const
{
    ChequesFilter f;
    // An empty or unchosen combo key converts to 0, so 0 and below mean no vendor or currency
    // rather than an ID.
    if (GetVendorID() > 0) f.vendorId = GetVendorID();
    if (GetCurrencyID() > 0) f.currencyId = GetCurrencyID();
    // The checked button's index becomes the Choice. If no button were checked, the default All
    // would remain.
    for (int i = 0; i < 3; ++i) {
        if (printed_[i]->isChecked()) f.printed = ChequesFilter::Choice(i);
        if (posted_[i]->isChecked()) f.posted = ChequesFilter::Choice(i);
    }
    return f;
}

int TfrmAPChequesFilter::GetCurrencyID() const { return cboCurrency_->chosenKey().toInt(); }
int TfrmAPChequesFilter::GetVendorID() const { return cboVendor_->chosenKey().toInt(); }

void TfrmAPChequesFilter::SetVendorID(int vendorId) { cboVendor_->chooseKey(vendorId); }

void TfrmAPChequesFilter::show(const ChequesFilter& f)
{
    documents::chooseId(cboVendor_, f.vendorId);
    documents::chooseId(cboCurrency_, f.currencyId);
    // The buttons of a group share one parent box, so checking one unchecks the other two.
    printed_[int(f.printed)]->setChecked(true);
    posted_[int(f.posted)]->setChecked(true);
}

void TfrmAPChequesFilter::btnResetClick()
{
    show(ChequesFilter{});
    if (cboVendor_->isVisible()) cboVendor_->setFocus();
}

void TfrmAPChequesFilter::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The snapshot is taken each time the dialog appears, so Cancel goes back to the choices shown
    // at that point, not to the ones from construction.
    snapshot_ = filter();
}

void TfrmAPChequesFilter::btnOKClick()
{
    cboVendor_->setFocus();
    accept();
}

void TfrmAPChequesFilter::btnCancelClick() { reject(); }

void TfrmAPChequesFilter::reject()
{
    // Restoring before QDialog::reject means that a later filter() call by the list returns the
    // last accepted choices.
    show(snapshot_);
    cboVendor_->setFocus();
    QDialog::reject();
}

} // namespace kt7::payables
