#pragma once
// Registers the currencies and banks lists with the main window's commands
// (General > Currencies, General > Banks, General > Bank Book, General >
// Bank Reconciliation), lets the banks list open the bank book and the
// reconciliation on its bank, and lets the Your Company window's
// currency and account buttons open the currencies list and the chart of
// accounts. Called once at start-up. Also the factory of a single-instance
// list, which the other modules' registrations use too.
#include "shell/ModuleWindows.h"

namespace kt7::ledger {

void registerBankingWindows();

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

} // namespace kt7::ledger
