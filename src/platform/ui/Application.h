#pragma once
// The application object: reports a failure raised in an event handler (a
// kt7::UserError or any other exception) in a box captioned with the
// application title, as the default handler of the program, and carries on;
// names every window's inputs after their labels as the window is shown.
#include <QApplication>

namespace kt7::ui {

class Application : public QApplication {
public:
    Application(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

// Shows the failure the way the default handler does (used by notify and by
// callers that catch at a boundary of their own).
void showFailure(const std::exception& e);

} // namespace kt7::ui
