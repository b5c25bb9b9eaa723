#include "platform/ui/Application.h"
#include "platform/db/DbError.h"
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

namespace {

QString failureMessage(const std::exception& e)
{
    if (auto* u = dynamic_cast<const UserError*>(&e)) return u->message();
    return QString::fromUtf8(e.what());
}

bool connectionLost(const std::exception& e)
{
    const auto* d = dynamic_cast<const db::DbError*>(&e);
    return d && d->code() == db::ErrConnectionLost;
}

// Whether `e` is the failure `said`.
bool sameFailure(const std::exception& e, const std::exception_ptr& said)
{
    if (!said) return false;
    try {
        std::rethrow_exception(said);
    } catch (const std::exception& s) {
        return (connectionLost(e) && connectionLost(s)) || failureMessage(e) == failureMessage(s);
    } catch (...) {
    }
    return false;
}

// The failures showFailure said, and the last of them.
unsigned long failuresSaid = 0;
std::exception_ptr lastSaid;

} // namespace

void showFailure(const std::exception& e)
{
    if (dynamic_cast<const Cancelled*>(&e)) return; // the user chose to stop
    failureSaid();
    messageBox(failureMessage(e), appTitle(), OK, Icon::Error);
}

void failureSaid()
{
    ++failuresSaid;
    lastSaid = std::current_exception(); // the failure being handled, where it is one
}

FailureWatch::FailureWatch() : from_(failuresSaid) {}

std::exception_ptr FailureWatch::said() const { return failuresSaid != from_ ? lastSaid : nullptr; }

void showAgainQuietly(const std::function<void()>& show, const std::exception_ptr& said)
{
    try {
        show();
    } catch (const std::exception& e) {
        if (!sameFailure(e, said)) showFailure(e);
    }
}

} // namespace kt7::ui
