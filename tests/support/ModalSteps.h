#pragma once
// Drives the next modal dialog: its steps run once it is up, inside its own
// event loop. A dialog the steps leave on the screen (a check among them
// failed, or the dialog refused what they did) is closed with a failure, so
// the test goes on to its end rather than waiting on the dialog for ever.
#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>

namespace kt7::test {

inline void whenModal(std::function<void(QWidget*)> steps)
{
    QTimer::singleShot(0, [steps = std::move(steps)] {
        const QPointer<QWidget> modal = QApplication::activeModalWidget();
        ASSERT_NE(modal, nullptr) << "no dialog came up";
        steps(modal);
        if (!modal || !modal->isVisible()) return;
        ADD_FAILURE() << "'" << modal->windowTitle().toStdString() << "' stayed open after its steps";
        // The plain close of a dialog, past any step of its own that might ask a question.
        if (auto* dialog = qobject_cast<QDialog*>(modal.data())) dialog->QDialog::done(QDialog::Rejected);
        else modal->close();
    });
}

} // namespace kt7::test
