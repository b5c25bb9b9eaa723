/*
 * Ties a window's F1 key to help: F1 either shows a fixed help context through the help service or
 * clicks the window's own help button.
 */
#include "platform/ui/Help.h"

#include "platform/system/Environment.h"
#include "platform/ui/Prompt.h"

#include <QAbstractButton>
#include <QAction>
#include <QWidget>

namespace kt7::ui {

void showHelp(int context)
{
    // When the service cannot show the context, the user gets a message instead of nothing
    // happening.
    if (!helpService().showContext(context)) showMessage(QStringLiteral("Help is not installed."));
}

namespace {
QAction* helpKey(QWidget* window)
{
    auto* help = new QAction(window);
    help->setObjectName(QStringLiteral("actWindowHelp"));
    help->setShortcut(Qt::Key_F1);
    // With a window shortcut, F1 fires wherever the focus is inside the window.
    help->setShortcutContext(Qt::WindowShortcut);
    window->addAction(help);
    return help;
}
} // namespace

void setWindowHelp(QWidget* window, int context)
{
    QObject::connect(helpKey(window), &QAction::triggered, window, [context] { showHelp(context); });
}

void setWindowHelp(QWidget* window, QAbstractButton* helpButton)
{
    QObject::connect(helpKey(window), &QAction::triggered, helpButton, &QAbstractButton::click);
}

} // namespace kt7::ui
