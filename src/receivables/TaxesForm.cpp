/*
 * Builds the taxes list on Tax.DAT ordered by the TaxName1 index. It shows the rate through the
 * exchange-rate formatter and opens a fresh TfrmTax for New and Edit. showTaxes finds or creates
 * the single list window, brings it forward and moves it to a requested tax.
 */
#include "receivables/TaxesForm.h"

#include "ledger/CurrencyRules.h"
#include "ledger/GLAccountsForm.h"
#include "records/MasterRecordForm.h"
#include "shell/ModuleWindows.h"
#include "platform/ui/WindowRegistry.h"
#include "receivables/TaxForm.h"
#include "receivables/TaxRules.h"
#include "receivables/TaxesReport.h"

namespace kt7::receivables {

TfrmTaxes::TfrmTaxes()
    : SmallListForm(
        QStringLiteral("frmTaxes"), QStringLiteral("Taxes"), QStringLiteral("Tax.DAT"), QStringLiteral("TaxName1"), QStringLiteral("TaxID"),
        {{QStringLiteral("TaxName"), QStringLiteral("Name"), 150},
         {QStringLiteral("Rate"), QStringLiteral("Rate"), 40},
         {QStringLiteral("TaxCode"), QStringLiteral("Code"), 40},
         {QStringLiteral("TaxDescription"), QStringLiteral("Description"), 150}},
        270, QStringLiteral("Taxes &Help"),
        [](const QString& field, const QVariant& v) { return field == QLatin1String("Rate") ? QVariant(ledger::exchangeRateText(v)) : v; })
{
    // Column indices follow the column list above: 1 is Rate and 2 is TaxCode.
    grid->setColumnAlignment(1, Qt::AlignRight);   // the rate
    grid->setColumnAlignment(2, Qt::AlignHCenter); // the code letter
}

void TfrmTaxes::btnNewClick()
{
    ui::BusyCursor busy;
    // A new form is made each time; MasterRecordForm frees it when it closes.
    auto* form = new TfrmTax;
    form->newTax();
    form->show();
}

void TfrmTaxes::btnEditClick()
{
    if (table().isEmpty() || table().isNull(QStringLiteral("TaxID"))) {
        btnNewClick();
        return;
    }
    ui::BusyCursor busy;
    auto* form = new TfrmTax;
    form->openTax(table().asInteger(QStringLiteral("TaxID")));
    form->show();
}

void TfrmTaxes::btnDeleteClick()
{
    // The grid reloads only when the delete went through.
    if (records::confirmAndDelete(table(), taxDelete(table()))) grid->reload();
}

void TfrmTaxes::mnuPrintClick() { previewTaxes(table().database()); }

TfrmTaxes* showTaxes(int taxId)
{
    if (!shell::commandAllowed(QStringLiteral("Taxes"), QStringLiteral("Taxes"))) return nullptr;
    ui::BusyCursor busy;
    auto* list = ui::findWindow<TfrmTaxes>(QStringLiteral("frmTaxes"));
    if (!list) list = new TfrmTaxes;
    if (list->isMinimized()) list->showNormal();
    // Unlike showMasterList, a list that is already visible gets FormShow without a refresh first.
    if (list->isVisible()) list->FormShow();
    list->show();
    list->raise();
    list->activateWindow();
    // Example: a taxId of 0, or an ID no longer in the table, leaves the list on its first row.
    if (taxId == 0 || !list->LocateTaxID(taxId)) {
        list->table().first();
        list->grid->reload();
    }
    return list;
}

} // namespace kt7::receivables
