#pragma once
// The payables windows as the main window's commands reach them.
namespace kt7::payables {

// Registers the vendors list (AP > Vendors), its filter dialog and the vendor
// types list (AP > Other > Vendor Types) with the main menu's command registry.
void registerPayablesWindows();

} // namespace kt7::payables
