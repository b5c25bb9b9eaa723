#include "ledger/BankingWindows.h"

#include "database/CompanyForm.h"
#include "ledger/BanksForm.h"
#include "ledger/CurrenciesForm.h"
#include "ledger/GLAccountsForm.h"
#include "shell/ModuleWindows.h"

namespace kt7::ledger {
namespace {

// A single-instance list: a found list is refreshed, a visible one shown again (first row).
template <class List> shell::WindowFactory listFactory()
{
    shell::WindowFactory f;
    f.kind = shell::WindowKind::SingleInstance;
    f.create = [] { return new List; };
    f.refresh = [](QWidget* w) { static_cast<List*>(w)->mnuRefreshClick(); };
    f.formShow = [](QWidget* w) { static_cast<List*>(w)->FormShow(); };
    return f;
}

} // namespace

void registerBankingWindows()
{
    shell::registerWindowFactory(QStringLiteral("frmCurrencies"), listFactory<TfrmCurrencies>());
    shell::registerWindowFactory(QStringLiteral("frmBanks"), listFactory<TfrmBanks>());
    database::setCurrenciesOpener([](int currencyId) { showCurrencies(currencyId); });
    database::setGLAccountsOpener([](int glAccountId) { showGLAccounts(glAccountId); });
}

} // namespace kt7::ledger
