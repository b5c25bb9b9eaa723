#pragma once
// The hourglass over a long step, restored however the step ends. Shown only
// where there is a screen (a QApplication), so code shared with programs
// without windows may use it too.
#include <QApplication>

namespace kt7::ui {

class BusyCursor {
public:
    BusyCursor() : shown_(qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr)
    {
        if (shown_) QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~BusyCursor()
    {
        if (shown_) QApplication::restoreOverrideCursor();
    }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

private:
    bool shown_;
};

} // namespace kt7::ui
