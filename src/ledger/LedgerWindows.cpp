#include "ledger/LedgerWindows.h"

namespace kt7::ledger {

// What the command registry must hold for the chart of accounts (object name,
// right checked first with its label, kind, and how to open it):
//
// | object name           | right; label               | kind            | open with                                   |
// |-----------------------|----------------------------|-----------------|---------------------------------------------|
// | frmGLAccounts         | GLAccounts; "GL Accounts"  | single instance | showGLAccounts() (GLAccountsForm.h): checks |
// |                       |                            |                 | the right, switches back to "Main", resets  |
// |                       |                            |                 | the filter, shows; GL > Accounts and        |
// |                       |                            |                 | btnAccounts                                 |
// | frmGLAccountsFilter   | (through the list)         | single instance | TfrmGLAccountsFilter::instance()            |
// | frmGLAccountSearch    | (none: a lookup)           | single instance | pickGLAccount() / findGLAccount()           |
// | frmGLAccountSubSearch | (none: a lookup)           | single instance | pickSubAccount()                            |
// | frmGLAccount          | (through the list)         | per use         | new TfrmGLAccount; newAccount()/openAccount()|
// | frmGLAccountSub       | (through the list)         | per use         | new TfrmGLAccountSub(n); newSubAccount()/... |
//
// The list's Totals and History commands reach GL Totals (right GLBalances)
// and GL History (right GLHistory) through setGLTotalsOpener and
// setGLHistoryOpener once those windows exist.
void registerLedgerWindows()
{
    // Left for the command registry, which is not on this branch yet.
}

} // namespace kt7::ledger
