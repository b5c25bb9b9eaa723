// The tests' own driver of modal dialogs: a dialog its steps leave open
// fails the test and is closed at once, whatever the dialog would do to stay;
// a dialog the steps close passes.
#include "support/ModalSteps.h"

#include <QDialog>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace kt7::test {
namespace {

// A dialog that refuses to be cancelled (as a form asking to save its
// changes would, the answer being No).
class StubbornDialog : public QDialog {
public:
    void reject() override {}
    void done(int) override {}
};

// Steps that leave the dialog open, and note whether it was still open once
// the next queued event ran, i.e. whether the driver closed it at once. A
// dialog still open then is closed here, so the test never hangs on it.
struct LeaveOpen {
    bool checked = false;
    bool stillOpen = false;

    std::function<void(QWidget*)> steps()
    {
        return [this](QWidget* modal) {
            const QPointer<QWidget> dialog = modal;
            QTimer::singleShot(0, [this, dialog] {
                checked = true;
                stillOpen = dialog && dialog->isVisible();
                if (stillOpen) static_cast<QDialog*>(dialog.data())->QDialog::done(QDialog::Rejected);
            });
        };
    }
};

TEST(ModalSteps, ADialogLeftOpenFailsTheTestAndIsClosedAtOnce)
{
    for (const bool stubborn : {false, true}) {
        SCOPED_TRACE(stubborn ? "a dialog that refuses Cancel" : "a plain dialog");
        std::unique_ptr<QDialog> dialog(stubborn ? new StubbornDialog : new QDialog);
        dialog->setWindowTitle("Left open");
        LeaveOpen left;
        int result = -1;
        EXPECT_NONFATAL_FAILURE(
            {
                whenModal(left.steps());
                result = dialog->exec();
            },
            "'Left open' stayed open after its steps");
        ASSERT_TRUE(QTest::qWaitFor([&] { return left.checked; }));
        EXPECT_FALSE(left.stillOpen) << "the dialog was left open after the failure";
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(result, QDialog::Rejected);
    }
}

TEST(ModalSteps, ADialogTheStepsCloseGoesOnWithoutAFailure)
{
    QDialog dialog;
    whenModal([](QWidget* modal) {
        EXPECT_EQ(modal->windowTitle(), "Closed by its steps");
        static_cast<QDialog*>(modal)->accept();
    });
    dialog.setWindowTitle("Closed by its steps");
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
}

} // namespace
} // namespace kt7::test
