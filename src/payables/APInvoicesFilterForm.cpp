/*
 * Builds the invoices list's filter from the dialog's choices and runs the single filter dialog.
 * instance returns the window registered under its name and creates one only when none exists.
 * showFor reloads the combos and snapshots the choices into remembered_ before showing the dialog
 * modally. OK passes the current choices to the list, while Cancel, Esc and the close box restore
 * the snapshot.
 */
#include "payables/APInvoicesFilterForm.h"
#include "database/LookupSources.h"
#include "platform/ui/LookupCombo.h"

#include "database/CompanyDatabase.h"
#include "documents/DocumentList.h"
#include "payables/APInvoicesForm.h"
#include "platform/db/Money.h"
#include "platform/db/Query.h"
#include "platform/ui/DialogButtons.h"
#include "platform/ui/Placement.h"
#include "platform/ui/WindowRegistry.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kt7::payables {

db::Filter apInvoicesFilter(const APInvFilterChoice& choice, bool useChoices, bool outstanding)
{
    db::Filter f;
    // The first part becomes the filter itself and each later part is AND-ed onto it. For example,
    // vendor 7 with Posted Yes gives VendorID = 7 AND Posted = true.
    auto add = [&f](const db::Filter& part) { f = f.isEmpty() ? part : (f && part); };
    if (useChoices) {
        if (choice.vendorId) add(db::Filter::eq(QStringLiteral("VendorID"), *choice.vendorId));
        if (choice.currencyId) add(db::Filter::eq(QStringLiteral("CurrencyID"), *choice.currencyId));
        if (choice.posted == APInvPostedChoice::Yes) add(db::Filter::eq(QStringLiteral("Posted"), true));
        else if (choice.posted == APInvPostedChoice::No) add(db::Filter::ne(QStringLiteral("Posted"), true));
    }
    // This applies whether or not useChoices is set, comparing Owing with a default (zero) Money.
    if (outstanding) add(db::Filter::ne(QStringLiteral("Owing"), QVariant::fromValue(Money())));
    return f;
}

void fillVendorChoices(ui::LookupCombo* combo, db::Database& db)
{
    ui::fillLookup(combo, db, database::lookups::vendors(), ui::EmptyFirst{});
}

TfrmAPInvoicesFilter* TfrmAPInvoicesFilter::instance()
{
    // Reused when it is already open, which keeps the choices from the last use.
    if (auto* f = ui::findWindow<TfrmAPInvoicesFilter>(QStringLiteral("frmAPInvoicesFilter"))) return f;
    return new TfrmAPInvoicesFilter;
}

TfrmAPInvoicesFilter::TfrmAPInvoicesFilter() : QDialog(nullptr)
{
    documents::setUpListDialog(this, QStringLiteral("frmAPInvoicesFilter"), QStringLiteral("AP Invoices Filter"));
    auto* form = new QFormLayout;
    cboVendor = new ui::LookupCombo;
    cboVendor->setObjectName(QStringLiteral("cboVendor"));
    cboVendor->setMinimumWidth(220);
    cboCurrency = new ui::LookupCombo;
    cboCurrency->setObjectName(QStringLiteral("cboCurrency"));
    form->addRow(QStringLiteral("Vendor:"), cboVendor);
    form->addRow(QStringLiteral("Currency:"), cboCurrency);
    auto* posted = new QGroupBox(QStringLiteral("Posted"));
    auto* radios = new QHBoxLayout(posted);
    rbYes = new QRadioButton(QStringLiteral("Yes"));
    rbYes->setObjectName(QStringLiteral("rbYes"));
    rbNo = new QRadioButton(QStringLiteral("No"));
    rbNo->setObjectName(QStringLiteral("rbNo"));
    rbAll = new QRadioButton(QStringLiteral("All"));
    rbAll->setObjectName(QStringLiteral("rbAll"));
    rbAll->setChecked(true);
    radios->addWidget(rbYes);
    radios->addWidget(rbNo);
    radios->addWidget(rbAll);
    auto* root = new QVBoxLayout(this);
    root->addLayout(form);
    root->addWidget(posted);
    // Made once the choices stand in the dialog: the buttons come after them in the tab order.
    QPushButton *reset, *ok, *cancel;
    root->addLayout(ui::resetOkCancelRow(this, reset, ok, cancel));
    connect(reset, &QPushButton::clicked, this, &TfrmAPInvoicesFilter::btnResetClick);
    connect(ok, &QPushButton::clicked, this, &TfrmAPInvoicesFilter::btnOKClick);
    connect(cancel, &QPushButton::clicked, this, &TfrmAPInvoicesFilter::btnCancelClick);
    fill();
}

TfrmAPInvoicesFilter::~TfrmAPInvoicesFilter() = default;

void TfrmAPInvoicesFilter::fill()
{
    // The choices are read before refilling, because refilling the combos would lose their
    // selections.
    const APInvFilterChoice keep = choice();
    fillVendorChoices(cboVendor, database::company());
    documents::fillCurrencyChoices(cboCurrency, database::company());
    documents::chooseId(cboVendor, keep.vendorId);
    documents::chooseId(cboCurrency, keep.currencyId);
}

APInvFilterChoice TfrmAPInvoicesFilter::choice() const
{
    APInvFilterChoice c;
    c.vendorId = documents::chosenId(cboVendor);
    c.currencyId = documents::chosenId(cboCurrency);
    // Yes wins if it is checked, then No; otherwise the choice is All.
    c.posted = rbYes->isChecked() ? APInvPostedChoice::Yes : rbNo->isChecked() ? APInvPostedChoice::No : APInvPostedChoice::All;
    return c;
}

// Gives 0 when no vendor is chosen.
int TfrmAPInvoicesFilter::GetVendorID() const { return documents::chosenId(cboVendor).value_or(0); }
int TfrmAPInvoicesFilter::GetCurrencyID() const { return documents::chosenId(cboCurrency).value_or(0); }

void TfrmAPInvoicesFilter::SetVendorID(int vendorId)
{
    // The refill runs first so that the vendor list is current before the ID is chosen.
    fill();
    documents::chooseId(cboVendor, vendorId);
}

void TfrmAPInvoicesFilter::btnResetClick()
{
    cboVendor->chooseNone();
    cboCurrency->chooseNone();
    rbAll->setChecked(true);
    // Focus is set only when the dialog is visible.
    if (isVisible()) cboVendor->setFocus();
}

void TfrmAPInvoicesFilter::showFor(TfrmAPInvoices* list)
{
    list_ = list;
    fill();
    // Cancel goes back to this snapshot.
    remembered_ = choice();
    adjustSize();
    if (list) ui::centreOver(this, list);
    exec();
}

void TfrmAPInvoicesFilter::btnOKClick()
{
    if (list_) {
        const APInvFilterChoice c = choice();
        // The list keeps its own outstanding view. An all-empty choice passes useChoices false, so
        // no choice filter is applied.
        list_->setView(list_->outstanding(), !c.empty(), c);
        list_->FormShow();
    }
    cboVendor->setFocus();
    accept();
}

void TfrmAPInvoicesFilter::btnCancelClick() { reject(); }

void TfrmAPInvoicesFilter::reject()
{
    documents::chooseId(cboVendor, remembered_.vendorId);
    documents::chooseId(cboCurrency, remembered_.currencyId);
    (remembered_.posted == APInvPostedChoice::Yes ? rbYes : remembered_.posted == APInvPostedChoice::No ? rbNo : rbAll)->setChecked(true);
    // Focus returns to the vendor combo for the next time the dialog is shown.
    cboVendor->setFocus();
    QDialog::reject();
}

} // namespace kt7::payables
