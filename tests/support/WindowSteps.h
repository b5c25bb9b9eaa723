#pragma once
// What a user does with the windows, for the tests: a window brought forward
// and made active, the pages holding a control brought forward, and the
// windows shown closed as Cancel and the close box close them.
#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QSet>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace kt7::test {

// Shows `window` and makes it the active one.
inline void activate(QWidget* window)
{
    window->show();
    window->activateWindow();
    QApplication::setActiveWindow(window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
}

// Brings forward, as a user clicks their tabs, the pages that hold `w`.
inline void bringForward(QWidget* w)
{
    for (QWidget* page = w; page && !page->isWindow(); page = page->parentWidget()) {
        auto* stack = qobject_cast<QStackedWidget*>(page->parentWidget());
        if (!stack) continue;
        if (auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget())) {
            const int i = tabs->indexOf(page);
            if (i >= 0 && tabs->isTabEnabled(i)) tabs->setCurrentIndex(i);
        } else {
            stack->setCurrentWidget(page);
        }
    }
}

// Closes every shown top-level window but those kept, their changes
// discarded: a dialog as Cancel closes it, another window by its close box.
inline void closeShownWindowsBut(const QSet<QWidget*>& keep)
{
    for (int round = 0; round < 3; ++round) {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (!w->isVisible() || keep.contains(w) || qobject_cast<QMenu*>(w)) continue;
            if (auto* d = qobject_cast<QDialog*>(w)) d->reject();
            else w->close();
        }
        QCoreApplication::processEvents();
    }
}

} // namespace kt7::test
