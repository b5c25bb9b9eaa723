/*
 * Keeps the program's windows in creation order under names unique among the live ones, finds them
 * by name, and brings one back to the front once no modal dialog is open. The list holds
 * QPointers, so a destroyed window reads as null and is pruned on each call to registry().
 */
#include "platform/ui/WindowRegistry.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>

namespace kt7::ui {
namespace {

QList<QPointer<QWidget>>& registry()
{
    static QList<QPointer<QWidget>> windows;
    windows.removeIf([](const QPointer<QWidget>& p) { return p.isNull(); });
    return windows;
}

} // namespace

QString registerWindow(QWidget* window, const QString& baseName)
{
    QString name = baseName;
    // The base name is tried first, then base_1, base_2 and so on, until findWindow finds no live
    // window holding it.
    for (int n = 1; findWindow(name); ++n) name = baseName + QLatin1Char('_') + QString::number(n);
    window->setObjectName(name);
    registry().append(window);
    return name;
}

QWidget* findWindow(const QString& objectName)
{
    for (const QPointer<QWidget>& w : registry())
        if (w->objectName() == objectName) return w.data();
    return nullptr;
}

QList<QWidget*> windowsInCreationOrder()
{
    QList<QWidget*> out;
    for (const QPointer<QWidget>& w : registry()) out << w.data();
    return out;
}

namespace {

void activateOnceNoDialogIsOpen(const QPointer<QWidget>& window)
{
    if (!window || !window->isVisible()) return;
    // While any modal dialog is up this retries every 50 ms; the timer belongs to the window, so a
    // destroyed window stops the retries.
    if (QApplication::activeModalWidget()) {
        QTimer::singleShot(50, window, [window] { activateOnceNoDialogIsOpen(window); });
        return;
    }
    // A minimized window comes back as it was before (maximized stays maximized).
    if (window->isMinimized()) window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->raise();
    window->activateWindow();
}

} // namespace

void putUserBackOn(QWidget* window)
{
    const QPointer<QWidget> w = window;
    activateOnceNoDialogIsOpen(w);
    // Again after what the caller shows next (the message saying why).
    QTimer::singleShot(0, window, [w] { activateOnceNoDialogIsOpen(w); });
}

} // namespace kt7::ui
