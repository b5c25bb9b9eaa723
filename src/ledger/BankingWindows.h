#pragma once
// Registers the currencies and banks lists with the main window's commands
// (General > Currencies, General > Banks, General > Bank Book, General >
// Bank Reconciliation), lets the banks list open the bank book and the
// reconciliation on its bank, and lets the Your Company window's
// currency and account buttons open the currencies list and the chart of
// accounts. Called once at start-up.
#include "shell/ModuleWindows.h"

namespace kt7::ledger {

void registerBankingWindows();

} // namespace kt7::ledger
