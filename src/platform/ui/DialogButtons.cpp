/*
 * Builds a filter dialog's button row; Reset and OK run through runCommand on copies of their
 * functions, and Cancel is connected directly.
 */
#include "platform/ui/DialogButtons.h"

#include "platform/ui/ListWindow.h"

namespace kt7::ui {

void addResetOkCancelRow(QWidget* dialog, QVBoxLayout* box, QPushButton*& reset, QPushButton*& ok, QPushButton*& cancel,
                         const FilterCommands& commands)
{
    box->addLayout(resetOkCancelRow(dialog, reset, ok, cancel));
    box->setSizeConstraint(QLayout::SetFixedSize);
    QObject::connect(reset, &QPushButton::clicked, dialog, [run = commands.reset] { runCommand(run); });
    QObject::connect(ok, &QPushButton::clicked, dialog, [run = commands.ok] { runCommand(run); });
    QObject::connect(cancel, &QPushButton::clicked, dialog, commands.cancel);
}

} // namespace kt7::ui
