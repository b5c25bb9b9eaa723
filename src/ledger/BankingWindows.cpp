#include "ledger/BankingWindows.h"

#include "database/CompanyForm.h"
#include "ledger/BankBookForm.h"
#include "ledger/BankRecForm.h"
#include "ledger/BanksForm.h"
#include "ledger/CurrenciesForm.h"
#include "ledger/GLAccountsForm.h"
#include "shell/ModuleWindows.h"

namespace kt7::ledger {

void registerBankingWindows()
{
    shell::registerWindowFactory(QStringLiteral("frmCurrencies"), shell::listFactory<TfrmCurrencies>());
    shell::registerWindowFactory(QStringLiteral("frmBanks"), shell::listFactory<TfrmBanks>());

    // General > Bank Book: the single instance on the bank of the home
    // currency; the banks list opens it on its own bank.
    shell::WindowFactory book;
    book.kind = shell::WindowKind::SingleInstance;
    book.create = [] { return new TfrmBankBook; };
    book.prepare = [](QWidget* w, bool) { static_cast<TfrmBankBook*>(w)->SetDefaultBankID(); };
    book.formShow = [](QWidget* w) { static_cast<TfrmBankBook*>(w)->FormShow(); };
    shell::registerWindowFactory(QStringLiteral("frmBankBook"), book);
    setBankBookOpener([](int bankId) { showBankBook(bankId); });

    // General > Bank Reconciliation: the same, a window freed on close.
    shell::WindowFactory rec;
    rec.kind = shell::WindowKind::FreedOnClose;
    rec.create = [] { return new TfrmBankRec; };
    rec.prepare = [](QWidget* w, bool) { static_cast<TfrmBankRec*>(w)->SetDefaultBankID(); };
    rec.formShow = [](QWidget* w) { static_cast<TfrmBankRec*>(w)->FormShow(); };
    shell::registerWindowFactory(QStringLiteral("frmBankRec"), rec);
    setBankRecOpener([](int bankId) { showBankRec(bankId); });

    database::setCurrenciesOpener([](int currencyId) { showCurrencies(currencyId); });
    database::setGLAccountsOpener([](int glAccountId) { showGLAccounts(glAccountId); });
}

} // namespace kt7::ledger
