#pragma once
// The receivables windows as the main window's commands reach them.
namespace kt7::receivables {

// Registers the receivables' window factories with the main menu's command
// registry.
void registerReceivablesWindows();

} // namespace kt7::receivables
