#pragma once
// The ledger's windows as the main window's commands reach them.
namespace kt7::ledger {

// Registers the ledger's window factories with the main menu's command
// registry (see the table in LedgerWindows.cpp).
void registerLedgerWindows();

} // namespace kt7::ledger
