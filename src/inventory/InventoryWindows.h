#pragma once
// The inventory windows as the main window's commands reach them.
namespace kt7::inventory {

// Registers the inventory's window factories with the main menu's command registry.
void registerInventoryWindows();

} // namespace kt7::inventory
