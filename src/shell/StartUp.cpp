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
    // The calendar and the dialer live for the whole run; every date edit
    // reads typed dates through the windowed date entry and picks dates with
    // the one calendar.
    ui::setDefaultDateParser([](const QString& text) { return strToDateWindowed(text); });
    // Both may be released with the other windows before a backup on exit;
    // whatever is left goes with the run.
    QPointer<TfrmCalendar> calendar = new TfrmCalendar;
    ui::registerWindow(calendar, QStringLiteral("frmCalendar"));
    installCalendarPicker(*calendar);
    DialerSettings dialerSettings{
        [](const QString& section, const QString& key, const QString& def) {
            return TfrmKT7::settings().readString(section, key, def);
        },
        [](const QString& section, const QString& key, const QString& value) {
            TfrmKT7::settings().writeString(section, key, value);
        }};
    QPointer<TfrmDialer> dialer = new TfrmDialer(dialerSettings);
    ui::registerWindow(dialer, QStringLiteral("frmDialer"));
    // Then the lookups module and the long-lived objects of later subsystems.
    registerLookUps();
    registerShellWindows(mainWindow);
    for (const LongLivedCreator& create : creators()) create(mainWindow);

    mainWindow.show(); // its first show runs the start-up decision and frees the splash
    const int code = app.exec();
    delete dialer.data();
    delete calendar.data();
    return code;
}

} // namespace kt7::shell
