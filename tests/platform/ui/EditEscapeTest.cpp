// Escape in a form: the edit with the focus gets back the text it held when
// the user came into it (a refusal putting the focus back does not start
// another visit), or that the form set in it since; the form never closes or
// rejects on it.
#include "platform/ui/EditEscape.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QTableWidget>
#include <QTest>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>

namespace {

// A dialog (Escape would reject it) with two edits, a one-cell grid, and the
// texts its first edit reported as typed.
struct Form {
    QDialog dialog;
    QLineEdit* name = new QLineEdit(&dialog);
    QLineEdit* other = new QLineEdit(&dialog);
    QTableWidget* grid = new QTableWidget(1, 1, &dialog);
    QStringList edited;

    Form()
    {
        auto* box = new QVBoxLayout(&dialog);
        box->addWidget(name);
        box->addWidget(other);
        box->addWidget(grid);
        grid->setItem(0, 0, new QTableWidgetItem(QStringLiteral("cell")));
        name->setText(QStringLiteral("shown"));
        QObject::connect(name, &QLineEdit::textEdited, &dialog, [this](const QString& t) { edited << t; });
        kt7::ui::serveEditEscape(&dialog);
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
    }

    void enter(QLineEdit* edit)
    {
        QTest::mouseClick(edit, Qt::LeftButton);
        ASSERT_EQ(QApplication::focusWidget(), edit);
        edit->end(false);
    }
    void escape() { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); }
};

TEST(EditEscape, GivesBackTheTextOfTheVisitAndNeverClosesTheForm)
{
    struct Case {
        const char* name;
        std::function<void(Form&)> steps; // ending in the edit `name`, typed into
        QString after;                    // what Esc gives back
    };
    const Case cases[] = {
        {"typed on this visit",
         [](Form& f) {
             f.enter(f.name);
             QTest::keyClicks(f.name, " one");
         },
         "shown"},
        {"typed on an earlier visit",
         [](Form& f) {
             f.enter(f.name);
             QTest::keyClicks(f.name, " one");
             QTest::keyClick(f.name, Qt::Key_Tab);
             ASSERT_EQ(QApplication::focusWidget(), f.other);
             f.enter(f.name);
             QTest::keyClicks(f.name, " two");
         },
         "shown one"},
        {"set by the form while the edit has the focus (a refusal shown again)",
         [](Form& f) {
             f.enter(f.name);
             QTest::keyClicks(f.name, " bad");
             f.name->setText(QStringLiteral("stored"));
             QTest::keyClicks(f.name, " one");
         },
         "stored"},
        {"the form put the focus back to refuse what was typed (a click on OK, then the refusal)",
         [](Form& f) {
             f.enter(f.name);
             QTest::keyClicks(f.name, " bad");
             QTest::keyClick(f.name, Qt::Key_Tab);
             ASSERT_EQ(QApplication::focusWidget(), f.other);
             QTest::keyClicks(f.other, "more");
             f.grid->setFocus(Qt::MouseFocusReason);
             f.name->setFocus(); // the refusal of " bad"
         },
         "shown"},
        {"after a message took the focus and gave it back",
         [](Form& f) {
             f.enter(f.name);
             QTest::keyClicks(f.name, " one");
             QWidget message;
             message.show();
             QApplication::setActiveWindow(&message);
             message.setFocus();
             ASSERT_TRUE(QTest::qWaitForWindowActive(&message));
             message.close();
             QApplication::setActiveWindow(&f.dialog);
             ASSERT_TRUE(QTest::qWaitForWindowActive(&f.dialog));
             f.name->setFocus();
             QTest::keyClicks(f.name, " two");
         },
         "shown"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Form f;
        c.steps(f);
        ASSERT_EQ(QApplication::focusWidget(), f.name);
        f.edited.clear();
        f.escape();
        EXPECT_EQ(f.name->text(), c.after);
        EXPECT_EQ(f.edited, QStringList{c.after}) << "the form hears it as typing";
        f.escape(); // nothing more to give back
        EXPECT_EQ(f.name->text(), c.after);
        EXPECT_TRUE(f.dialog.isVisible()) << "Escape never rejects the dialog";
        EXPECT_EQ(f.dialog.result(), QDialog::Rejected);
        EXPECT_EQ(f.edited.size(), 1);
    }
}

TEST(EditEscape, LeavesOtherControlsAlone)
{
    Form f;
    // Not in an edit: the form stays, nothing changes.
    f.enter(f.other);
    QTest::keyClicks(f.other, "typed");
    f.grid->setFocus();
    f.escape();
    EXPECT_TRUE(f.dialog.isVisible());
    EXPECT_EQ(f.other->text(), "typed");
    // A cell editor's Escape is its grid's: the cell's edit is cancelled, no more.
    f.grid->setCurrentCell(0, 0);
    f.grid->editItem(f.grid->item(0, 0));
    auto* cell = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(cell, nullptr);
    cell->selectAll();
    QTest::keyClicks(cell, "new");
    f.escape();
    EXPECT_EQ(f.grid->item(0, 0)->text(), "cell");
    EXPECT_TRUE(f.dialog.isVisible());
    EXPECT_EQ(f.name->text(), "shown");
}

} // namespace
