/*
 * The currencies list window and the way other windows open it. The constructor sets up the shared
 * small-list base with the Currency table, its name index, the ID field and two grid columns, and
 * it formats the exchange rate through exchangeRateText. New and Edit each open a fresh
 * TfrmCurrency. Delete goes through the shared confirm-and-delete with the currency's in-use
 * checks. Print previews the currencies report. showCurrencies reuses the registered list window,
 * or creates it when there is none.
 */
#include "ledger/CurrenciesForm.h"
#include "records/MasterRecordForm.h"
#include "shell/ModuleWindows.h"

#include "ledger/CurrenciesReport.h"
#include "ledger/CurrencyForm.h"
#include "ledger/CurrencyRules.h"
#include "ledger/GLAccountsForm.h"
#include "platform/ui/WindowRegistry.h"

namespace kt7::ledger {

TfrmCurrencies::TfrmCurrencies()
    : SmallListForm(QStringLiteral("frmCurrencies"), QStringLiteral("Currencies"), QStringLiteral("Currency.DAT"),
                    QStringLiteral("CurrencyName1"), QStringLiteral("CurrencyID"),
                    {{QStringLiteral("CurrencyName"), QStringLiteral("Name"), 150},
                     {QStringLiteral("ExchangeRate"), QStringLiteral("Exchange Rate"), 100}},
                    430, QStringLiteral("Currencies &Help"), [](const QString& field, const QVariant& v) {
                        // Only the ExchangeRate column is reformatted for display; every other
                        // field's value passes through unchanged.
                        return field == QLatin1String("ExchangeRate") ? QVariant(exchangeRateText(v)) : v;
                    })
{
}

void TfrmCurrencies::btnNewClick()
{
    ui::BusyCursor busy;
    auto* form = new TfrmCurrency;
    form->newCurrency();
    form->show();
}

void TfrmCurrencies::btnEditClick()
{
    // With no current row, or a row without an ID, Edit falls back to New instead of opening
    // nothing.
    if (table().isEmpty() || table().isNull(QStringLiteral("CurrencyID"))) {
        btnNewClick();
        return;
    }
    ui::BusyCursor busy;
    auto* form = new TfrmCurrency;
    form->openCurrency(table().asInteger(QStringLiteral("CurrencyID")));
    form->show();
}

void TfrmCurrencies::btnDeleteClick()
{
    // The grid reloads only when confirmAndDelete reports that the row was deleted; a refusal or a
    // cancel leaves it as shown.
    if (records::confirmAndDelete(table(), currencyDelete(table()))) grid->reload();
}

void TfrmCurrencies::mnuPrintClick() { previewCurrencies(table().database()); }

TfrmCurrencies* showCurrencies(int currencyId)
{
    if (!shell::commandAllowed(QStringLiteral("Currencies"), QStringLiteral("Currencies"))) return nullptr;
    ui::BusyCursor busy;
    auto* list = ui::findWindow<TfrmCurrencies>(QStringLiteral("frmCurrencies"));
    if (!list) list = new TfrmCurrencies;
    if (list->isMinimized()) list->showNormal();
    // A window that is already visible gets its FormShow run by hand, because show() on a visible
    // widget sends no new show event.
    if (list->isVisible()) list->FormShow();
    list->show();
    list->raise();
    list->activateWindow();
    // Example: showCurrencies(0), or an ID that locate does not find, both put the cursor on the
    // first row and reload the grid.
    if (currencyId == 0 || !list->LocateCurrencyID(currencyId)) {
        list->table().first();
        list->grid->reload();
    }
    return list;
}

} // namespace kt7::ledger
