#pragma once
namespace kt7::ledger {
// Registers the journal voucher list ("frmJVs") with the menu commands.
void registerJVWindows();
} // namespace kt7::ledger
