#pragma once
// The hourglass over a long step, restored however the step ends. Shown only
// where there is a screen (a QApplication), so code shared with programs
// without windows may use it too.
#include "platform/ui/Prompt.h"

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

// In the middle of a long step: the windows painted and their timers run, the
// user's keys and clicks kept until the step ends.
inline void serveWindows() { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }

// The hourglass of a long step lifted while a question waits for the user,
// and set again once it is answered.
class CursorLifted {
public:
    CursorLifted() { QApplication::restoreOverrideCursor(); }
    ~CursorLifted() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    CursorLifted(const CursorLifted&) = delete;
    CursorLifted& operator=(const CursorLifted&) = delete;
};

// The lock question (Retry/Cancel) asked in the middle of a long step; true means Retry.
inline bool askRetryLifted(const QString& text)
{
    CursorLifted lifted;
    return askRetry(text);
}

} // namespace kt7::ui
