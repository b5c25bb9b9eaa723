#pragma once
// Module windows by object name: the one way windows are opened by a command
// or by another window. Each subsystem registers, at start-up, a factory for
// every window the main window's commands open; one routine,
// openModuleWindow, then checks the right and finds (or creates), resets and
// shows the window. A command whose window has no factory yet is disabled in
// the menu and on the toolbar, and comes alive when the factory is registered.
// The drill-downs of other windows, lower in the folder order included, open
// a window on a document (openDocumentWindow) or on a record of its own kind
// (openWindowOn) through the same factories.
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <optional>

namespace kt7::shell {

enum class WindowKind {
    SingleInstance, // created on first use, hidden on close, reused until the company closes
    FreedOnClose,   // found by name while it exists, freed on close
    PerUse,         // created by every command, freed on close; a second copy is named "<name>_1"
};

struct WindowFactory {
    WindowKind kind = WindowKind::SingleInstance;
    // A new, parentless window. It is registered under the factory's name unless it registered itself.
    std::function<QWidget*()> create;
    // Found window: refresh its main table. Errors are ignored; the window is still shown.
    std::function<void(QWidget*)> refresh;
    // The command's own steps before the window is shown (clear the list's
    // filter, the outstanding view, the default bank ...); `created` tells a new window.
    std::function<void(QWidget* window, bool created)> prepare;
    // Run again when the window is already visible (first row, caption).
    std::function<void(QWidget*)> formShow;
    // A filter dialog's reset (btnResetClick). Errors are ignored.
    std::function<void(QWidget*)> reset;
    // The object name of the list's filter dialog, reset when it exists (never created here).
    QString filterDialog;
    // Per-use windows: shown modally.
    bool modal = false;
    // A modal filter in front of a browser (inventory totals, sales history):
    // the browser's object name. The command closes a visible browser, shows
    // this dialog modally, centred on the screen, and then focuses the browser
    // when the dialog's OK showed it.
    QString browser;
    // Document windows reached by a drill-down (an AP invoice from ledger
    // history): positions a new window on the document with this ID; false
    // when the document is not there.
    std::function<bool(QWidget* window, int id)> locate;
    // A drill-down from another window to this one on a record of its own
    // kind (the banks list's Bank Book on a bank, the vendors list's Invoices
    // on a vendor, Your Company's Currency button on a currency): finds or
    // creates the window, shows it and positions it on record `id` (the
    // window's default when 0).
    std::function<void(int id)> showOn;
};

// Registers (or replaces) the factory of a window kind.
void registerWindowFactory(const QString& objectName, WindowFactory factory);
void unregisterWindowFactory(const QString& objectName);
bool hasWindowFactory(const QString& objectName);

// A single-instance list: a found list is refreshed, a visible one shown again (first row).
template <class List>
WindowFactory listFactory()
{
    WindowFactory f;
    f.kind = WindowKind::SingleInstance;
    f.create = [] { return new List; };
    f.refresh = [](QWidget* w) { static_cast<List*>(w)->mnuRefreshClick(); };
    f.formShow = [](QWidget* w) { static_cast<List*>(w)->FormShow(); };
    return f;
}

// The object names of the windows that have a factory, sorted.
QStringList windowFactoryNames();

// The rights check of every command that opens a window, drill-downs
// included: the main window's check of the logged-in user's right (refused
// with its box). It fails closed: without a main window there is no user,
// and no access.
bool commandAllowed(const QString& right, const QString& label);
// The same check without the refusal box, for a command only offered to a
// user who holds the right; fails closed likewise.
bool rightHeld(const QString& right);

// Signals a change of the registered factories (commands enable themselves on it).
class WindowFactories : public QObject {
    Q_OBJECT
public:
    static WindowFactories& instance();
signals:
    void changed();
};

// The command behind every menu item and toolbar button that opens a window:
// checks `right` (none when empty) through the main window, then opens the
// window registered as `objectName` by its kind. Returns the window shown (for
// a modal filter: the browser when it is open afterwards), or nullptr when the
// right was refused, the window has no factory, or nothing was left open.
QWidget* openModuleWindow(const QString& right, const QString& label, const QString& objectName);

// A drill-down to a document: creates the window registered as `objectName`,
// positions it on document `id` and shows it. The caller checks the window's
// right first. NotFound: the window was made and freed again (the caller says
// so); NoWindow: nothing is registered under that name, and nothing opened.
enum class DocumentOpen { Shown, NotFound, NoWindow };
DocumentOpen openDocumentWindow(const QString& objectName, int id);

// A drill-down to the window registered as `objectName`, on record `id`: its
// factory's showOn. The caller checks the window's right first (a showOn that
// opens a list from anywhere checks it itself). False, and nothing opened,
// when no window of that name offers a drill-down.
bool openWindowOn(const QString& objectName, int id);
bool canOpenWindowOn(const QString& objectName);

// A condition with bound values for one line of a query: never holds a value as text.
struct SqlCondition {
    QString text; // "" for no condition
    QList<QPair<QString, QVariant>> bindings;
};

// The inventory totals filter's condition: "WHERE (B.ItemID = :ItemID)",
// "WHERE (B.WarehouseID = :WarehouseID)", both joined by " AND ", or none.
SqlCondition inventoryTotalsCondition(std::optional<int> itemId, std::optional<int> warehouseId);

} // namespace kt7::shell
