#include "shell/StartUp.h"

#include "platform/ui/Application.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/WindowRegistry.h"
#include "shell/AboutForm.h"
#include "shell/CalendarForm.h"
#include "shell/DialerForm.h"
#include "shell/KT7Form.h"
#include "shell/LookUpsData.h"
#include "shell/ShellWindows.h"
#include "shell/MainServices.h"

#include <QPointer>

#include <vector>

namespace kt7::shell {
namespace {
std::vector<LongLivedCreator>& creators()
{
    static std::vector<LongLivedCreator> list;
    return list;
}
} // namespace

void addLongLivedCreator(LongLivedCreator creator) { creators().push_back(std::move(creator)); }

ProgramObjects::ProgramObjects(TfrmKT7& mainWindow)
{
    // The lookups module is added once per process, before the creators run.
    static const bool lookUpsAdded = (registerLookUps(), true);
    (void)lookUpsAdded;
    // The calendar and the dialer live for the whole run; every date edit
    // reads typed dates through the windowed date entry and picks dates with
    // the one calendar.
    ui::setDefaultDateParser([](const QString& text) { return strToDateWindowed(text); });
    calendar_ = new TfrmCalendar;
    ui::registerWindow(calendar_, QStringLiteral("frmCalendar"));
    installCalendarPicker(*calendar_);
    DialerSettings dialerSettings{
        [](const QString& section, const QString& key, const QString& def) { return TfrmKT7::settings().readString(section, key, def); },
        [](const QString& section, const QString& key, const QString& value) { TfrmKT7::settings().writeString(section, key, value); }};
    dialer_ = new TfrmDialer(dialerSettings);
    ui::registerWindow(dialer_, QStringLiteral("frmDialer"));
    // Then the lookups module, the shell's windows and the long-lived objects
    // of later subsystems.
    registerShellWindows(mainWindow);
    for (const LongLivedCreator& create : creators()) create(mainWindow);
}

ProgramObjects::~ProgramObjects()
{
    // Whatever was not released before a backup on exit goes with the run.
    delete dialer_.data();
    delete calendar_.data();
}

int runProgram(int argc, char** argv)
{
    ui::Application app(argc, argv);

    // The splash is painted before the rest loads.
    auto* splash = new TfrmSplash;
    splash->show();
    splash->repaint();
    QApplication::processEvents();
    setSplash(splash);

    QApplication::setApplicationDisplayName(QString());
    TfrmKT7 mainWindow(CommandLine::fromArguments(QApplication::arguments()));
    ProgramObjects objects(mainWindow);

    mainWindow.show(); // its first show runs the start-up decision and frees the splash
    return app.exec();
}

} // namespace kt7::shell
