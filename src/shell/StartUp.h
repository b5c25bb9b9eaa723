#pragma once
// The program entry: splash, application, the long-lived windows, message loop.
#include <QObject>
#include <QPointer>
#include <functional>

namespace kt7::shell {

class TfrmKT7;
class TfrmCalendar;
class TfrmDialer;

// Creates a long-lived object after the main window (the calendar dialog, the
// dialer dialog and the lookups module, in that order); creators run in the
// order they were added.
using LongLivedCreator = std::function<void(TfrmKT7& mainWindow)>;
void addLongLivedCreator(LongLivedCreator creator);

// The objects that live as long as a run, made around its main window: the
// calendar and the dialer, the windows' date entry, the lookups module, the
// shell's window factories and whatever later subsystems added with
// addLongLivedCreator. runProgram makes one before showing the main window;
// a test makes one the same way and then drives the main window itself.
class ProgramObjects {
public:
    explicit ProgramObjects(TfrmKT7& mainWindow);
    ~ProgramObjects();
    ProgramObjects(const ProgramObjects&) = delete;
    ProgramObjects& operator=(const ProgramObjects&) = delete;

private:
    // Both may be released with the other windows before a backup on exit.
    QPointer<TfrmCalendar> calendar_;
    QPointer<TfrmDialer> dialer_;
};

// Runs the program; returns its exit code.
int runProgram(int argc, char** argv);

} // namespace kt7::shell
