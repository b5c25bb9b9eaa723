/*
 * Keeps a table of window factories by object name and opens windows through it. Registering or
 * removing a factory emits WindowFactories::changed. openModuleWindow checks the right through the
 * main window, copies the factory, and takes one of three paths: a modal filter in front of a
 * browser, a per-use window, or a reused list. Drill-downs use openDocumentWindow (create, then
 * locate) and openWindowOn (the factory's showOn). createWindow registers each new window and
 * makes every kind but single-instance free itself on close.
 */
#include "shell/ModuleWindows.h"
#include "platform/ui/Placement.h"
#include "platform/ui/BusyCursor.h"

#include "platform/ui/WindowRegistry.h"
#include "shell/KT7Form.h"

#include <QApplication>
#include <QDialog>
#include <QHash>
#include <QPointer>
#include <QScreen>

namespace kt7::shell {
namespace {

QHash<QString, WindowFactory>& factories()
{
    // A function-local static, created on first use and shared by every function in this file.
    static QHash<QString, WindowFactory> f;
    return f;
}

using ui::BusyCursor;

// Runs a step whose failure must not stop the command.
template <class F>
void ignoringErrors(F&& step)
{
    try {
        step();
    } catch (...) {
    }
}

QWidget* createWindow(const QString& objectName, const WindowFactory& f)
{
    QWidget* w = f.create();
    if (!w) return nullptr;
    // Registers under the factory's name only when create did not already register the window
    // itself.
    if (!ui::windowsInCreationOrder().contains(w)) ui::registerWindow(w, objectName);
    // Single-instance windows survive closing and are reused; the other kinds are freed when
    // closed.
    if (f.kind != WindowKind::SingleInstance) w->setAttribute(Qt::WA_DeleteOnClose);
    return w;
}

void resetFilterDialog(const QString& objectName)
{
    if (objectName.isEmpty()) return;
    QWidget* dialog = ui::findWindow(objectName);
    const WindowFactory f = factories().value(objectName);
    if (dialog && f.reset) ignoringErrors([&] { f.reset(dialog); });
}

void showModal(QWidget* w)
{
    if (auto* d = qobject_cast<QDialog*>(w)) {
        d->exec();
        return;
    }
    // Widgets that are not dialogs get a local event loop that waits until the window is hidden or
    // destroyed. The QPointer turns null when a freed-on-close window is deleted, which ends the
    // loop without touching freed memory.
    w->setWindowModality(Qt::ApplicationModal);
    w->show();
    QPointer<QWidget> guard = w;
    while (guard && guard->isVisible()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

QWidget* openPerUse(const QString& objectName, const WindowFactory& f)
{
    QWidget* w = nullptr;
    {
        // The busy cursor covers only creation, so it is gone before prepare runs and before any
        // modal wait.
        BusyCursor busy;
        w = createWindow(objectName, f);
    }
    if (!w) return nullptr;
    if (f.prepare) f.prepare(w, true);
    QPointer<QWidget> guard = w;
    if (f.modal) showModal(w);
    else w->show();
    // Null when a modal per-use window freed itself on closing.
    return guard.data();
}

QWidget* openWithModalFilter(const QString& objectName, const WindowFactory& f)
{
    // A visible browser is closed first; the dialog's OK is what shows it again.
    if (QWidget* browser = ui::findWindow(f.browser); browser && browser->isVisible()) browser->close();
    QWidget* dialog = ui::findWindow(objectName);
    if (dialog) {
        if (f.reset) ignoringErrors([&] { f.reset(dialog); });
    } else {
        dialog = createWindow(objectName, f);
        if (!dialog) return nullptr;
    }
    ui::centreOnScreen(dialog);
    showModal(dialog);
    // Looked up again after the dialog, since OK may have created or shown the browser.
    QWidget* browser = ui::findWindow(f.browser);
    if (browser && browser->isVisible()) {
        browser->activateWindow();
        browser->setFocus();
        return browser;
    }
    return nullptr;
}

QWidget* openList(const QString& objectName, const WindowFactory& f)
{
    BusyCursor busy;
    QWidget* w = ui::findWindow(objectName);
    // Recorded before creation, so prepare can tell a new window from a reused one.
    const bool created = !w;
    if (w) {
        if (f.refresh) ignoringErrors([&] { f.refresh(w); });
    } else {
        w = createWindow(objectName, f);
        if (!w) return nullptr;
    }
    resetFilterDialog(f.filterDialog);
    if (f.prepare) f.prepare(w, created);
    if (w->isMinimized()) w->showNormal();
    // formShow runs only for a window that was already visible; a new window is not visible yet.
    if (w->isVisible() && f.formShow) f.formShow(w);
    w->show();
    w->raise();
    w->activateWindow();
    return w;
}

} // namespace

WindowFactories& WindowFactories::instance()
{
    static WindowFactories n;
    return n;
}

void registerWindowFactory(const QString& objectName, WindowFactory factory)
{
    // insert replaces an entry of the same name, and changed is emitted on every registration.
    factories().insert(objectName, std::move(factory));
    emit WindowFactories::instance().changed();
}

void unregisterWindowFactory(const QString& objectName)
{
    // Emits only when an entry was actually removed.
    if (factories().remove(objectName)) emit WindowFactories::instance().changed();
}

bool hasWindowFactory(const QString& objectName)
{
    const auto it = factories().constFind(objectName);
    // An entry without create counts as absent, here and in windowFactoryNames.
    return it != factories().constEnd() && it->create;
}

QStringList windowFactoryNames()
{
    QStringList names;
    for (auto it = factories().constBegin(); it != factories().constEnd(); ++it)
        if (it->create) names << it.key();
    names.sort();
    return names;
}

bool commandAllowed(const QString& right, const QString& label)
{
    TfrmKT7* main = frmKT7();
    return main && main->CheckAccess(right, label);
}

bool rightHeld(const QString& right)
{
    const TfrmKT7* main = frmKT7();
    return main && main->HoldsRight(right);
}

QWidget* openModuleWindow(const QString& right, const QString& label, const QString& objectName)
{
    if (!hasWindowFactory(objectName)) return nullptr;
    if (!right.isEmpty() && !commandAllowed(right, label)) return nullptr;
    const WindowFactory f = factories().value(objectName); // a copy: the factory may re-register
    // A browser name takes precedence over the window's kind.
    if (!f.browser.isEmpty()) return openWithModalFilter(objectName, f);
    if (f.kind == WindowKind::PerUse) return openPerUse(objectName, f);
    return openList(objectName, f);
}

DocumentOpen openDocumentWindow(const QString& objectName, int id)
{
    const WindowFactory f = factories().value(objectName);
    // A drill-down needs both create and locate.
    if (!f.create || !f.locate) return DocumentOpen::NoWindow;
    QWidget* w = nullptr;
    bool found = false;
    {
        BusyCursor busy;
        w = createWindow(objectName, f);
        if (!w) return DocumentOpen::NoWindow;
        try {
            found = f.locate(w, id);
        } catch (...) {
            // Single-instance windows are not freed by closing, so they are deleted explicitly
            // before the exception is rethrown; the busy cursor is restored as the scope unwinds.
            w->close();
            if (f.kind == WindowKind::SingleInstance) w->deleteLater();
            throw;
        }
    }
    if (!found) {
        w->close(); // freed on close
        if (f.kind == WindowKind::SingleInstance) w->deleteLater();
        return DocumentOpen::NotFound;
    }
    w->show();
    w->raise();
    w->activateWindow();
    return DocumentOpen::Shown;
}

bool canOpenWindowOn(const QString& objectName)
{
    const auto it = factories().constFind(objectName);
    return it != factories().constEnd() && it->showOn;
}

bool openWindowOn(const QString& objectName, int id)
{
    const WindowFactory f = factories().value(objectName); // a copy: the factory may re-register
    if (!f.showOn) return false;
    f.showOn(id);
    return true;
}

SqlCondition inventoryTotalsCondition(std::optional<int> itemId, std::optional<int> warehouseId)
{
    SqlCondition c;
    QStringList parts;
    if (itemId) {
        // itemId 5 alone gives "WHERE (B.ItemID = :ItemID)" with one binding (":ItemID", 5); with
        // neither id, the text stays empty and there are no bindings.
        parts << QStringLiteral("(B.ItemID = :ItemID)");
        c.bindings.append({QStringLiteral(":ItemID"), *itemId});
    }
    if (warehouseId) {
        parts << QStringLiteral("(B.WarehouseID = :WarehouseID)");
        c.bindings.append({QStringLiteral(":WarehouseID"), *warehouseId});
    }
    if (!parts.isEmpty()) c.text = QStringLiteral("WHERE ") + parts.join(QStringLiteral(" AND "));
    return c;
}

} // namespace kt7::shell
