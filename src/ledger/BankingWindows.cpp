#include "ledger/BankingWindows.h"

#include "ledger/BankBookForm.h"
#include "ledger/BankRecForm.h"
#include "ledger/BanksForm.h"
#include "ledger/CurrenciesForm.h"
#include "shell/ModuleWindows.h"

namespace kt7::ledger {

void registerBankingWindows()
{
    // Your Company's Currency button opens the list on the company's currency.
    shell::WindowFactory currencies = shell::listFactory<TfrmCurrencies>();
    currencies.showOn = [](int currencyId) { showCurrencies(currencyId); };
    shell::registerWindowFactory(QStringLiteral("frmCurrencies"), currencies);
    shell::registerWindowFactory(QStringLiteral("frmBanks"), shell::listFactory<TfrmBanks>());

    // General > Bank Book: the single instance on the bank of the home
    // currency; the banks list opens it on its own bank (0: the home
    // currency's bank).
    shell::WindowFactory book;
    book.kind = shell::WindowKind::SingleInstance;
    book.create = [] { return new TfrmBankBook; };
    book.prepare = [](QWidget* w, bool) { static_cast<TfrmBankBook*>(w)->SetDefaultBankID(); };
    book.formShow = [](QWidget* w) { static_cast<TfrmBankBook*>(w)->FormShow(); };
    book.showOn = [](int bankId) { showBankBook(bankId); };
    shell::registerWindowFactory(QStringLiteral("frmBankBook"), book);

    // General > Bank Reconciliation: the same, a window freed on close.
    shell::WindowFactory rec;
    rec.kind = shell::WindowKind::FreedOnClose;
    rec.create = [] { return new TfrmBankRec; };
    rec.prepare = [](QWidget* w, bool) { static_cast<TfrmBankRec*>(w)->SetDefaultBankID(); };
    rec.formShow = [](QWidget* w) { static_cast<TfrmBankRec*>(w)->FormShow(); };
    rec.showOn = [](int bankId) { showBankRec(bankId); };
    shell::registerWindowFactory(QStringLiteral("frmBankRec"), rec);
}

} // namespace kt7::ledger
