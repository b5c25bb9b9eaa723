#include "shell/StartUp.h"

#include "platform/ui/Application.h"
#include "platform/ui/Prompt.h"
#include "shell/AboutForm.h"
#include "shell/KT7Form.h"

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
    // The calendar (TfrmCalendar), the dialer (TfrmDialer) and the lookups
    // module (TdmLookUps) are created here, in that order, by their creators.
    for (const LongLivedCreator& create : creators()) create(mainWindow);

    mainWindow.show(); // its first show runs the start-up decision and frees the splash
    return app.exec();
}

} // namespace kt7::shell
