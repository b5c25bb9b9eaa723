// A box read when the user leaves it, and by the form's OK: how each way of
// leaving reads it, one message for one refusal, OK refusing again what a box
// still shows, and Escape after a refusal giving back what the box held.
#include "platform/ui/TypedBoxes.h"

#include "platform/ui/EditEscape.h"

#include "platform/system/Error.h"
#include "support/ScriptedPrompt.h"

#include <QCheckBox>
#include <QTabBar>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>

namespace kt7::test {
namespace {

// A form with two pages: the box and another edit on the first, an edit on
// the second; OK and Cancel below. The box takes a whole number, refusing
// any other text; Escape never closes the form.
class TypedBoxesTest : public ::testing::Test {
protected:
    TypedBoxesTest()
    {
        auto* layout = new QVBoxLayout(&form);
        ui::serveEditEscape(&form);
        pages = new QTabWidget;
        auto* first = new QWidget;
        auto* firstLayout = new QVBoxLayout(first);
        box = new QLineEdit;
        box->setObjectName(QStringLiteral("editNumber"));
        other = new QLineEdit;
        check = new QCheckBox(QStringLiteral("Option"));
        firstLayout->addWidget(box);
        firstLayout->addWidget(other);
        firstLayout->addWidget(check);
        auto* second = new QWidget;
        auto* secondLayout = new QVBoxLayout(second);
        secondPageEdit = new QLineEdit;
        secondLayout->addWidget(secondPageEdit);
        pages->addTab(first, QStringLiteral("First"));
        pages->addTab(second, QStringLiteral("Second"));
        ok = new QPushButton(QStringLiteral("OK"));
        ok->setObjectName(QStringLiteral("btnOK"));
        cancel = new QPushButton(QStringLiteral("Cancel"));
        cancel->setObjectName(QStringLiteral("btnCancel"));
        layout->addWidget(pages);
        layout->addWidget(ok);
        layout->addWidget(cancel);
        ui::takeWhenLeft(box, [this] {
            bool number = false;
            const int n = box->text().toInt(&number);
            if (!number) throw UserError(refusal(box->text()));
            taken << n;
        });
        form.show();
        form.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
    }

    static QString refusal(const QString& text) { return QStringLiteral("'%1' is not a whole number").arg(text); }

    // The box showing `held`, with the focus and `text` typed over it.
    void typeIntoBox(const QString& text, const QString& held = QStringLiteral("7"))
    {
        pages->setCurrentIndex(0);
        box->setText(held);
        box->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(QTest::qWaitFor([this] { return box->hasFocus(); }, 10000));
        box->selectAll();
        QTest::keyClicks(box, text);
    }

    QWidget form;
    QTabWidget* pages = nullptr;
    QLineEdit* box = nullptr;
    QLineEdit* other = nullptr;
    QCheckBox* check = nullptr;
    QLineEdit* secondPageEdit = nullptr;
    QPushButton* ok = nullptr;
    QPushButton* cancel = nullptr;
    QList<int> taken;
};

TEST_F(TypedBoxesTest, LeavingReadsTheBoxOnceAndOKRefusesAgainWhatItStillShows)
{
    enum class Leave { Tab, ShiftTab, FormsOwnStep, ClickEdit, ClickOK, ClickCheck, ClickPageTab, ToCancel, ClickCancel, ToAnotherWindow };
    struct Case {
        const char* what;
        const char* typed;
        Leave leave;
        bool readWhenLeft; // taken, or refused with one message
    };
    const Case cases[] = {
        {"a number, Tab", "12", Leave::Tab, true},
        {"a number, the form's own step (its Enter)", "11", Leave::FormsOwnStep, true},
        {"a number, a click on another edit", "13", Leave::ClickEdit, true},
        {"a number, a click on OK", "14", Leave::ClickOK, true},
        {"a number, a click on the other page's tab", "15", Leave::ClickPageTab, true},
        {"no number, Tab", "1x", Leave::Tab, true},
        {"no number, Shift+Tab", "1x", Leave::ShiftTab, true},
        {"no number, a click on another edit", "x2", Leave::ClickEdit, true},
        {"no number, a click on OK", "x3", Leave::ClickOK, true},
        {"no number, a click on a check box", "x4", Leave::ClickCheck, true},
        {"no number, a click on the other page's tab: its page comes back", "x7", Leave::ClickPageTab, true},
        {"no number, towards Cancel", "x5", Leave::ToCancel, false},
        {"no number, a click on Cancel", "x8", Leave::ClickCancel, false},
        {"no number, another window comes up", "x6", Leave::ToAnotherWindow, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        taken.clear();
        const QString typed = QString::fromLatin1(c.typed);
        bool number = false;
        const int value = typed.toInt(&number);
        typeIntoBox(typed);
        EXPECT_TRUE(ui::holdsTypedBoxes(&form));
        QWidget elsewhere(nullptr, Qt::Window);
        {
            ModalPrompt prompt;
            if (c.readWhenLeft && !number) prompt.expect(refusal(typed));
            switch (c.leave) {
            case Leave::Tab: QTest::keyClick(box, Qt::Key_Tab); break;
            case Leave::ShiftTab: QTest::keyClick(box, Qt::Key_Backtab, Qt::ShiftModifier); break;
            case Leave::FormsOwnStep: other->setFocus(); break;
            case Leave::ClickEdit: QTest::mouseClick(other, Qt::LeftButton); break;
            case Leave::ClickOK: QTest::mouseClick(ok, Qt::LeftButton); break;
            case Leave::ClickCheck: QTest::mouseClick(check, Qt::LeftButton); break;
            case Leave::ClickPageTab: QTest::mouseClick(pages->tabBar(), Qt::LeftButton, {}, pages->tabBar()->tabRect(1).center()); break;
            case Leave::ToCancel: cancel->setFocus(Qt::TabFocusReason); break;
            case Leave::ClickCancel: QTest::mouseClick(cancel, Qt::LeftButton); break;
            case Leave::ToAnotherWindow:
                elsewhere.show();
                elsewhere.activateWindow();
                EXPECT_TRUE(QTest::qWaitForWindowActive(&elsewhere));
                break;
            }
            EXPECT_TRUE(QTest::qWaitFor([&prompt] { return prompt.allUsed(); }, 10000)) << "refused when left";
            QCoreApplication::sendPostedEvents(); // a click is read once it has reached its control
            EXPECT_EQ(prompt.seen().size(), c.readWhenLeft && !number ? 1 : 0) << "one refusal, one message";
        }
        elsewhere.hide();
        form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        if (c.readWhenLeft && number) {
            EXPECT_EQ(taken, QList<int>{value});
            EXPECT_FALSE(ui::holdsTypedBoxes(&form)) << "taken";
            continue;
        }
        EXPECT_TRUE(taken.isEmpty());
        EXPECT_EQ(box->text(), typed) << "the typing stays in the box";
        if (c.readWhenLeft) {
            EXPECT_EQ(pages->currentIndex(), 0) << "the box's page in front";
            EXPECT_TRUE(QTest::qWaitFor([this] { return box->hasFocus(); }, 10000)) << "the focus back on the box";
        }
        EXPECT_TRUE(ui::holdsTypedBoxes(&form));

        // The form's OK, with the focus elsewhere (not the user leaving the
        // box), on another page.
        other->setFocus(Qt::ActiveWindowFocusReason);
        pages->setCurrentIndex(1);
        secondPageEdit->setFocus(Qt::TabFocusReason);
        if (number) {
            ui::takeTypedBoxes(&form);
            EXPECT_EQ(taken, QList<int>{value});
            EXPECT_FALSE(ui::holdsTypedBoxes(&form));
            continue;
        }
        try {
            ui::takeTypedBoxes(&form);
            ADD_FAILURE() << "OK took what the box refuses";
        } catch (const UserError& e) {
            EXPECT_EQ(e.message(), refusal(typed)) << "the same message";
        }
        EXPECT_EQ(pages->currentIndex(), 0) << "its page brought forward";
        EXPECT_TRUE(QTest::qWaitFor([this] { return box->hasFocus(); }, 10000));
        EXPECT_EQ(box->selectedText(), typed);
        EXPECT_TRUE(ui::holdsTypedBoxes(&form)) << "still refused";
        // Escape right after the refusal: the text held before the typing.
        QTest::keyClick(box, Qt::Key_Escape);
        EXPECT_EQ(box->text(), QStringLiteral("7"));
        EXPECT_FALSE(ui::holdsTypedBoxes(&form));
        EXPECT_TRUE(form.isVisible()) << "Escape never closes the form";
    }
}

// Escape right after a refusal gives back what the box held before the typing
// however the box was left and the focus came back to it, typed over on one
// visit or more; a second Escape changes nothing more. The box no longer
// holds typed text, so the form's OK reads nothing.
TEST_F(TypedBoxesTest, EscapeAfterARefusalGivesBackWhatTheBoxHeldBeforeTheTyping)
{
    struct Case {
        const char* what;
        std::function<void()> steps; // typing "x1" (over "7") or more, ending in the refusal with the focus on the box
    };
    auto refused = [this](const std::function<void()>& leave, const QString& typed) {
        ModalPrompt prompt;
        prompt.expect(refusal(typed));
        leave();
        EXPECT_TRUE(QTest::qWaitFor([&prompt] { return prompt.allUsed(); }, 10000));
        form.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
        EXPECT_TRUE(QTest::qWaitFor([this] { return box->hasFocus(); }, 10000));
    };
    const Case cases[] = {
        {"left by Tab", [&] { refused([&] { QTest::keyClick(box, Qt::Key_Tab); }, "x1"); }},
        {"left by a click on OK", [&] { refused([&] { QTest::mouseClick(ok, Qt::LeftButton); }, "x1"); }},
        {"left by a click on the other page's tab",
         [&] { refused([&] { QTest::mouseClick(pages->tabBar(), Qt::LeftButton, {}, pages->tabBar()->tabRect(1).center()); }, "x1"); }},
        {"typed on two visits, refused by OK",
         [&] {
             cancel->setFocus(Qt::TabFocusReason); // not read
             QTest::mouseClick(box, Qt::LeftButton);
             box->end(false);
             QTest::keyClicks(box, "2");
             other->setFocus(Qt::ActiveWindowFocusReason);
             try {
                 ui::takeTypedBoxes(&form);
                 ADD_FAILURE() << "OK took what the box refuses";
             } catch (const UserError& e) {
                 EXPECT_EQ(e.message(), refusal("x12"));
             }
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        taken.clear();
        typeIntoBox(QStringLiteral("x1"));
        c.steps();
        ASSERT_TRUE(box->hasFocus());
        ScriptedPrompt nothing; // any message fails the case
        QTest::keyClick(box, Qt::Key_Escape);
        EXPECT_EQ(box->text(), QStringLiteral("7"));
        QTest::keyClick(box, Qt::Key_Escape);
        EXPECT_EQ(box->text(), QStringLiteral("7"));
        EXPECT_FALSE(ui::holdsTypedBoxes(&form));
        ui::takeTypedBoxes(&form);
        EXPECT_TRUE(taken.isEmpty()) << "nothing typed is left to take";
        EXPECT_TRUE(form.isVisible());
    }
}

} // namespace
} // namespace kt7::test
