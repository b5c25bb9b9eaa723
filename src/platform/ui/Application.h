#pragma once
// The application object: reports a failure raised in an event handler (a
// kt7::UserError or any other exception) in a box captioned with the
// application title, as the default handler of the program, and carries on;
// names every window's inputs after their labels as the window is shown.
#include <QApplication>
#include <exception>
#include <functional>

namespace kt7::ui {

class Application : public QApplication {
public:
    Application(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

// Shows the failure the way the default handler does (used by notify and by
// callers that catch at a boundary of their own).
void showFailure(const std::exception& e);

// Shows a window's data again after a refusal or a failure that was said.
// `said` is the failure already said (none after a refusal, which is no
// failure): the showing failing with that same failure is not said a second
// time; any other failure it meets is said, once, through showFailure. The
// same failure is the same message, or the connection to the server lost
// both times (each statement meets the loss in the words of the moment, until
// the server is back).
void showAgainQuietly(const std::function<void()>& show, const std::exception_ptr& said);

// Notes that the failure being handled has been said: showFailure does, and
// a handler that says a failure in words of its own.
void failureSaid();

// The failures said while it lives: for a step that hands the work to
// another that says its own failures (a field's setter), and then shows its
// window again quietly about the failure the other one said.
class FailureWatch {
public:
    FailureWatch();
    // The last failure said since it was made (one said while it was being
    // handled); none when none was.
    std::exception_ptr said() const;

private:
    unsigned long from_;
};

} // namespace kt7::ui
