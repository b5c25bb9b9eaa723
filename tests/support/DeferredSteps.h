#pragma once
// Waits for the steps a window leaves to the event loop (a line left untouched
// goes, a refill, a pick list dropped down, a year shown again): they are
// queued, so a marker queued behind them has run once they have. A step may
// queue a next one, so the marker goes round a few times. It counts turns of
// the event loop, not time: a loaded machine runs the same steps.
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <memory>

namespace kt7::test {

// True once the steps queued until now (and those they queue) have run.
inline bool deferredStepsRun()
{
    for (int round = 0; round < 3; ++round) {
        auto reached = std::make_shared<bool>(false);
        QTimer::singleShot(0, qApp, [reached] { *reached = true; });
        if (!QTest::qWaitFor([&] { return *reached; }, 10000)) return false;
    }
    return true;
}

// True once every window on the screen is exposed and has run its queued
// steps: what a picture of the screen then shows is what the user sees.
inline bool screenShown()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && !QTest::qWaitForWindowExposed(w, 10000)) return false;
    return deferredStepsRun();
}

} // namespace kt7::test
