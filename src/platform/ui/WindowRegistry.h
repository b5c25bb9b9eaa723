#pragma once
// The program's windows in creation order. A window is registered under the
// object name of its kind ("frmVendors"); a second live window of that name is
// named "frmVendors_1", a third "frmVendors_2", so a search by name finds only
// the first copy. Destroyed windows drop out by themselves.
#include <QList>
#include <QString>
#include <QWidget>

namespace kt7::ui {

// Names the window (base, or base_1, base_2 ... when taken) and records it; returns the name.
QString registerWindow(QWidget* window, const QString& baseName);
// The live registered window with exactly this object name, or nullptr.
QWidget* findWindow(const QString& objectName);
template <class T>
T* findWindow(const QString& objectName)
{
    return qobject_cast<T*>(findWindow(objectName));
}
// Live registered windows, first created first.
QList<QWidget*> windowsInCreationOrder();

// Brings the window to the front (restored when minimized) and makes it
// active, its own focus (the box or cell it last held) coming back with it.
// A message still open (the one saying why the window stayed) is answered
// first: the window is made active again once no dialog is open.
void putUserBackOn(QWidget* window);

} // namespace kt7::ui
