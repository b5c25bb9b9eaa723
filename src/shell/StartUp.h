#pragma once
// The program entry: splash, application, the long-lived windows, message loop.
#include <QObject>
#include <functional>

namespace kt7::shell {

class TfrmKT7;

// Creates a long-lived object after the main window (the calendar dialog, the
// dialer dialog and the lookups module, in that order); creators run in the
// order they were added.
using LongLivedCreator = std::function<void(TfrmKT7& mainWindow)>;
void addLongLivedCreator(LongLivedCreator creator);

// Runs the program; returns its exit code.
int runProgram(int argc, char** argv);

} // namespace kt7::shell
