#include "platform/ui/Application.h"
#include "platform/system/Cancelled.h"
#include "platform/system/Error.h"
#include "platform/ui/Prompt.h"

namespace kt7::ui {

Application::Application(int& argc, char** argv) : QApplication(argc, argv)
{
    setApplicationName(appTitle());
}

bool Application::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        showFailure(e);
    }
    return false;
}

void showFailure(const std::exception& e)
{
    if (dynamic_cast<const Cancelled*>(&e)) return; // the user chose to stop
    if (auto* u = dynamic_cast<const UserError*>(&e)) {
        messageBox(u->message(), appTitle(), OK, Icon::Error);
        return;
    }
    messageBox(QString::fromUtf8(e.what()), appTitle(), OK, Icon::Error);
}

} // namespace kt7::ui
