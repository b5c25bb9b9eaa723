#include "platform/ui/Application.h"
#include "platform/system/Cancelled.h"
#include "platform/system/Error.h"
#include "platform/ui/InputNames.h"
#include "platform/ui/Prompt.h"

#include <QWidget>

namespace kt7::ui {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) { setApplicationName(appTitle()); }

bool Application::notify(QObject* receiver, QEvent* event)
{
    try {
        // Every window, as it is shown, names its inputs after their labels.
        if (event->type() == QEvent::Show && receiver->isWidgetType() && static_cast<QWidget*>(receiver)->isWindow())
            nameInputsByLabels(static_cast<QWidget*>(receiver));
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

void showAgainQuietly(const std::function<void()>& show)
{
    try {
        show();
    } catch (const std::exception&) {
    }
}

} // namespace kt7::ui
