#pragma once
// The main window's menu commands: the module menus under File (AP, AR, GL,
// Inventory, Sales Analysis, General) with their help contexts, the Help menu,
// and the command behind every item and toolbar button. Each command checks its
// right and opens its window through openModuleWindow (ModuleWindows.h); an item
// whose window has not been registered yet stays disabled.
#include <QList>
#include <QString>
#include <QUrl>

class QAction;
class QMenu;

namespace kt7::shell {

class TfrmKT7;

struct MenuCommand {
    QString name;   // the handler's item name: "mnuVendors" runs mnuVendorsClick
    QString right;  // the Users field checked; "" for none
    QString label;  // the label of the refusal
    QString window; // the object name of the window it opens
};

// Every command of the main window, in menu order.
const QList<MenuCommand>& menuCommands();
const MenuCommand* findMenuCommand(const QString& name);

// Runs a command (the click handler of its menu item, e.g. "mnuJVs"). Other
// windows call this to open a module's list. False when nothing was opened; a
// failure while creating or showing the window is shown to the user.
bool runMenuCommand(const QString& name);
// The toolbar's Reports button: the Reports command of the system shown.
bool runReportsCommand(const QString& system);

// Builds the module menus' items and the Help menu into the main window and
// keeps their enabled states in step with the registered windows.
void installMainMenu(TfrmKT7* main);
// Enables each command's menu item when its window is registered.
void updateMenuCommands(TfrmKT7* main);
// Shows the Help menu's web items that have an address in the settings file.
void updateWebItems(TfrmKT7* main);

// The help context of a menu item (0: none).
int helpContextOf(const QAction* item);

// Settings of the Help menu's web items: section "Web" of the settings file.
struct WebItem {
    QString action; // "mnuCRVHome"
    QString key;    // settings key
    bool news;      // a news link
};
const QList<WebItem>& webItems();
// The link a web item opens for a configured address; invalid when the address is not usable.
QUrl webItemLink(const QString& address, bool news);

} // namespace kt7::shell
