// Every input a user can give a lookup combo, greyed or not, reaches it as it
// reaches a plain combo box: a button the box has no use for, and any input
// while greyed, goes on up to the window once and never back to the box; a
// window's watcher on the combo sees each input once, input given to the
// combo itself included. The keys that leave the choice where it is say
// nothing, Ctrl or Alt changes nothing of what the keys that move the choice
// do, putting back reads nothing, and a name typed while the reads fail is
// told once.
#include "platform/ui/LookupCombo.h"
#include "support/CompanyFixture.h"
#include "support/FixtureRows.h"
#include "support/LookupChoice.h"
#include "support/ScriptedPrompt.h"
#include "support/WindowSteps.h"

#include <QContextMenuEvent>
#include <QDialog>
#include <QTimer>
#include <QHash>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QSpontaneKeyEvent>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

#include <stdexcept>

namespace kt7::test {
namespace {

const QString kLost = QStringLiteral("The connection to the database server was lost:");

// Counts the inputs given to the object it watches, by type; takes Page Down
// when asked, as a window does that moves to its lines on it.
class Watcher : public QObject {
public:
    explicit Watcher(QObject* watched, bool takesPageDown = false) : takesPageDown_(takesPageDown) { watched->installEventFilter(this); }
    QHash<QEvent::Type, int> seen;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress && isModifier(static_cast<QKeyEvent*>(event)->key())) return false;
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::KeyPress: ++seen[event->type()]; break;
        default: return false;
        }
        if (takesPageDown_ && event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_PageDown) return true;
        return false;
    }

private:
    static bool isModifier(int key) { return key == Qt::Key_Control || key == Qt::Key_Shift || key == Qt::Key_Alt || key == Qt::Key_Meta; }
    bool takesPageDown_;
};

// A window holding a lookup combo over five rows, "Bolt" (key 2) chosen,
// and a box to hold the focus.
struct ComboWindow {
    QWidget window;
    ui::LookupCombo* combo = new ui::LookupCombo;
    QLineEdit* other = new QLineEdit;
    bool failing = false;

    ComboWindow()
    {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(other);
        layout->addWidget(combo);
        ui::fillLookup(combo, [this] {
            if (failing) throw std::runtime_error(kLost.toStdString());
            return ui::LookupRows{{1, {"Anchor"}}, {2, {"Bolt"}}, {3, {"Clamp"}}, {4, {"Dowel"}}, {5, {"Eyelet"}}};
        });
        combo->chooseKey(2);
        activate(&window);
    }
    QWindow* handle() const { return window.windowHandle(); }
    QPoint middle() const { return combo->mapTo(&window, combo->rect().center()); }
};

// The platform's input, as it reaches the window: the widget under the
// pointer (or with the focus) gets it first, and Qt carries what it leaves up.
void click(ComboWindow& w, Qt::MouseButton button, bool twice = false)
{
    if (twice) QTest::mouseDClick(w.handle(), button, {}, w.middle());
    else QTest::mouseClick(w.handle(), button, {}, w.middle());
}

void wheel(ComboWindow& w, int turned)
{
    const QPoint at = w.middle();
    QWheelEvent turn(at, w.window.mapToGlobal(at), {}, {0, turned}, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&turn);
    QCoreApplication::sendEvent(w.handle(), &turn);
}

void contextMenuKey(ComboWindow& w)
{
    QContextMenuEvent menu(QContextMenuEvent::Keyboard, w.middle(), w.window.mapToGlobal(w.middle()));
    QSpontaneKeyEvent::setSpontaneous(&menu);
    QCoreApplication::sendEvent(w.handle(), &menu);
}

// Input a program (or a test) gives the combo widget itself.
void keyToCombo(ComboWindow& w, Qt::Key key)
{
    for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        QKeyEvent k(type, key, Qt::NoModifier);
        QCoreApplication::sendEvent(w.combo, &k);
    }
}

void sendToCombo(ComboWindow& w, QEvent::Type type, Qt::MouseButton button)
{
    const QPoint at = w.combo->rect().center();
    QMouseEvent press(type, at, w.combo->mapToGlobal(at), button, type == QEvent::MouseButtonRelease ? Qt::NoButton : button, Qt::NoModifier);
    QCoreApplication::sendEvent(w.combo, &press);
}

TEST(LookupComboInput, EveryInputReachesItOnceEnabledOrGreyed)
{
    using Give = std::function<void(ComboWindow&)>;
    // Where it goes on to the window, as it does from a plain combo box: the
    // buttons a combo has no use for, Enter and Esc; greyed, all but the
    // wheel. The window's watcher on the combo takes Page Down.
    enum Reach { Taken, Window, WindowWhenGreyed };
    const struct {
        const char* input;
        Give give;
        QEvent::Type seenAs; // what the watchers count of it
        bool keyboard;       // given with the focus in the combo (greyed: never)
        Reach reach;
        // Enabled, the key the combo then holds and whether it says keyChosen.
        int keyAfter = 2;
        bool said = false;
    } cases[] = {
        {"a left click", [](ComboWindow& w) { click(w, Qt::LeftButton); }, QEvent::MouseButtonPress, false, WindowWhenGreyed},
        {"a right click", [](ComboWindow& w) { click(w, Qt::RightButton); }, QEvent::MouseButtonPress, false, Window},
        {"a middle click", [](ComboWindow& w) { click(w, Qt::MiddleButton); }, QEvent::MouseButtonPress, false, Window},
        {"a right double click", [](ComboWindow& w) { click(w, Qt::RightButton, true); }, QEvent::MouseButtonDblClick, false, Window},
        {"a middle double click", [](ComboWindow& w) { click(w, Qt::MiddleButton, true); }, QEvent::MouseButtonDblClick, false, Window},
        {"the right button's context menu", [](ComboWindow& w) { click(w, Qt::RightButton); }, QEvent::ContextMenu, false, WindowWhenGreyed},
        {"the wheel turned down", [](ComboWindow& w) { wheel(w, -120); }, QEvent::Wheel, false, Taken, 3, true},
        {"a right click given to the combo",
         [](ComboWindow& w) {
             sendToCombo(w, QEvent::MouseButtonPress, Qt::RightButton);
             sendToCombo(w, QEvent::MouseButtonRelease, Qt::RightButton);
         },
         QEvent::MouseButtonPress, false, Window},
        {"a middle double click given to the combo", [](ComboWindow& w) { sendToCombo(w, QEvent::MouseButtonDblClick, Qt::MiddleButton); },
         QEvent::MouseButtonDblClick, false, Window},
        {"the context-menu key", [](ComboWindow& w) { contextMenuKey(w); }, QEvent::ContextMenu, true, Taken},
        {"Enter", [](ComboWindow& w) { QTest::keyClick(w.handle(), Qt::Key_Return); }, QEvent::KeyPress, true, Window},
        {"Esc", [](ComboWindow& w) { QTest::keyClick(w.handle(), Qt::Key_Escape); }, QEvent::KeyPress, true, Window},
        {"Page Down", [](ComboWindow& w) { QTest::keyClick(w.handle(), Qt::Key_PageDown); }, QEvent::KeyPress, true, Taken},
        {"Ctrl+C", [](ComboWindow& w) { QTest::keyClick(w.handle(), Qt::Key_C, Qt::ControlModifier); }, QEvent::KeyPress, true, Window},
        {"Enter given to the combo", [](ComboWindow& w) { keyToCombo(w, Qt::Key_Return); }, QEvent::KeyPress, false, Window},
        {"Esc given to the combo", [](ComboWindow& w) { keyToCombo(w, Qt::Key_Escape); }, QEvent::KeyPress, false, Window},
        {"Page Down given to the combo", [](ComboWindow& w) { keyToCombo(w, Qt::Key_PageDown); }, QEvent::KeyPress, false, Taken},
        {"Down given to the combo", [](ComboWindow& w) { keyToCombo(w, Qt::Key_Down); }, QEvent::KeyPress, false, WindowWhenGreyed,
         3, true},
    };
    for (const bool greyed : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.input) + (greyed ? ", greyed" : ", enabled"));
            ComboWindow w;
            // A greyed combo never has the focus: its keys are given to it.
            if (c.keyboard && greyed) continue;
            // An input the box left earlier: the watchers installed since are
            // still passed only once.
            click(w, Qt::RightButton);
            w.combo->setEnabled(!greyed);
            if (c.keyboard) w.combo->setFocus();
            else w.other->setFocus();
            Watcher onCombo(w.combo, true);
            Watcher onWindow(&w.window);
            QSignalSpy said(w.combo, &ui::LookupCombo::keyChosen);

            c.give(w);
            if (w.combo->popupShown()) w.combo->hidePopup();

            const bool used = !greyed;
            EXPECT_EQ(w.combo->chosenKey(), QVariant(used ? c.keyAfter : 2));
            EXPECT_EQ(said.count(), used && c.said ? 1 : 0);
            EXPECT_EQ(onCombo.seen.value(c.seenAs), 1) << "the combo's watcher sees it once";
            const bool reaches = c.reach == Window || (greyed && c.reach == WindowWhenGreyed);
            EXPECT_EQ(onWindow.seen.value(c.seenAs), reaches ? 1 : 0) << "what the combo leaves reaches the window once";
        }
    }
}

// While the reads fail (the server gone), a name typed in quick succession
// is told once, not once a letter; the next name typed once they work again
// is read and found.
TEST(LookupComboInput, ANameTypedWhileTheReadsFailIsToldOnce)
{
    ComboWindow w;
    w.combo->setFocus();
    w.failing = true;
    {
        ScriptedPrompt prompt;
        prompt.expect(kLost);
        for (const char letter : {'c', 'l', 'a', 'm', 'p'}) QTest::keyClick(w.handle(), letter);
    }
    EXPECT_EQ(w.combo->chosenKey(), QVariant(2)) << "the choice stays as it was";
    w.failing = false;
    w.other->setFocus();
    w.combo->setFocus();
    QTest::keyClick(w.combo, Qt::Key_D);
    EXPECT_EQ(w.combo->chosenKey(), QVariant(4));
}

// While the reads fail, the buttons a combo has no use for, and their double
// clicks, read nothing: no message, the choice kept.
TEST(LookupComboInput, TheButtonsItHasNoUseForReadNothing)
{
    const struct {
        Qt::MouseButton button;
        bool twice;
    } cases[] = {{Qt::RightButton, false}, {Qt::MiddleButton, false}, {Qt::RightButton, true}, {Qt::MiddleButton, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.button)) + (c.twice ? ", twice" : ""));
        ComboWindow w;
        w.other->setFocus();
        w.failing = true;
        ScriptedPrompt prompt; // any message fails the test
        click(w, c.button, c.twice);
        EXPECT_EQ(prompt.seenTexts(), QStringList());
        EXPECT_EQ(w.combo->chosenKey(), QVariant(2));
        if (w.combo->popupShown()) w.combo->hidePopup();
    }
}

// Input given to the combo widget itself is the box's once, and leaves
// nothing behind: a later input on the box that goes on up reaches the
// combo's watcher once and the window once.
TEST(LookupComboInput, InputGivenToTheComboLeavesLaterInputAsItIs)
{
    using Give = std::function<void(ComboWindow&)>;
    const struct {
        const char* first;
        Give give;
    } firsts[] = {
        {"Down given to the combo", [](ComboWindow& w) { keyToCombo(w, Qt::Key_Down); }},
        {"a right click given to the combo",
         [](ComboWindow& w) {
             sendToCombo(w, QEvent::MouseButtonPress, Qt::RightButton);
             sendToCombo(w, QEvent::MouseButtonRelease, Qt::RightButton);
         }},
    };
    const struct {
        const char* later;
        Give give;
        QEvent::Type seenAs;
    } laters[] = {
        {"a right click", [](ComboWindow& w) { click(w, Qt::RightButton); }, QEvent::MouseButtonPress},
        {"Esc", [](ComboWindow& w) { QTest::keyClick(w.handle(), Qt::Key_Escape); }, QEvent::KeyPress},
    };
    for (const auto& f : firsts) {
        for (const auto& l : laters) {
            SCOPED_TRACE(std::string(f.first) + ", then " + l.later);
            ComboWindow w;
            w.combo->setFocus();
            f.give(w);
            Watcher onCombo(w.combo);
            Watcher onWindow(&w.window);
            l.give(w);
            EXPECT_EQ(onCombo.seen.value(l.seenAs), 1);
            EXPECT_EQ(onWindow.seen.value(l.seenAs), 1);
        }
    }
}

// A watcher that takes Enter and asks a question: input given to the combo
// while the question is open is the combo's own, not the key the watcher is
// handling.
TEST(LookupComboInput, InputGivenWhileAWatcherAsksIsTaken)
{
    ComboWindow w;
    w.combo->setFocus();
    class Asks : public QObject {
    public:
        explicit Asks(ComboWindow& w) : w_(w) { w.combo->installEventFilter(this); }

    protected:
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(event)->key() != Qt::Key_Return) return false;
            QDialog question(&w_.window);
            QTimer::singleShot(0, &question, [&] {
                keyToCombo(w_, Qt::Key_Down);
                question.accept();
            });
            question.exec();
            return true;
        }

    private:
        ComboWindow& w_;
    } asks(w);
    QSignalSpy said(w.combo, &ui::LookupCombo::keyChosen);
    QTest::keyClick(w.handle(), Qt::Key_Return);
    EXPECT_EQ(w.combo->chosenKey(), QVariant(3));
    ASSERT_EQ(said.count(), 1);
    EXPECT_EQ(said.at(0).at(0), QVariant(3));
}

// Over 450 vendors and "Zinc Co", their last: a combo windowed over the table.
class LookupComboKeysTest : public EngineCompanyTest {
protected:
    void SetUp() override
    {
        QStringList names;
        for (int i = 1; i <= 450; ++i) names << QStringLiteral("Vendor %1").arg(i, 4, 10, QLatin1Char('0'));
        addVendors(db(), names << QStringLiteral("Zinc Co"));
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(other);
        layout->addWidget(combo);
        activate(&window);
    }
    void fill(bool emptyRow)
    {
        ui::LookupSource vendors;
        vendors.table = "Vendor";
        vendors.key = "VendorID";
        vendors.fields = {"VendorName"};
        vendors.index = "VendorName1";
        if (emptyRow) ui::fillLookup(combo, db(), vendors, ui::EmptyFirst{0});
        else ui::fillLookup(combo, db(), vendors);
    }
    // A new visit to the combo, on `key`.
    void visit(const QVariant& key)
    {
        other->setFocus();
        ASSERT_TRUE(combo->chooseKey(key) || key == QVariant(0));
        combo->setFocus();
    }

    QWidget window;
    QLineEdit* other = new QLineEdit;
    ui::LookupCombo* combo = new ui::LookupCombo;
};

INSTANTIATE_TEST_SUITE_P(Engines, LookupComboKeysTest, bothEngines(), engineName);

// A key that leaves the choice where it is takes nothing: the window never
// hears of the row again (a document would take its party again, its typed
// dates put back).
TEST_P(LookupComboKeysTest, AKeyThatLeavesTheChoiceWhereItIsSaysNothing)
{
    const struct {
        const char* what;
        bool emptyRow;
        int on; // 0: none
        Qt::Key key;
        Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    } cases[] = {
        {"Home on the first row", false, 1, Qt::Key_Home},
        {"End on the last row", false, 451, Qt::Key_End},
        {"Home on none", true, 0, Qt::Key_Home},
        {"a letter whose first match is the choice", false, 451, Qt::Key_Z},
        // Alt with a letter is the window's (a menu's), even where the window has none.
        {"Alt+V, no shortcut of the window", false, 225, Qt::Key_V, Qt::AltModifier},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fill(c.emptyRow);
        visit(c.on);
        QSignalSpy said(combo, &ui::LookupCombo::keyChosen);
        QTest::keyClick(combo, c.key, c.modifiers);
        EXPECT_EQ(said.count(), 0);
        EXPECT_EQ(combo->chosenKey(), QVariant(c.on));
    }
}

// With Ctrl or Alt, the keys that move the choice move it as they do
// without them: Home and End to the table's ends, past the rows the combo
// holds; Alt+Down opens the list instead, the choice left where it is.
TEST_P(LookupComboKeysTest, CtrlOrAltWithTheKeysThatMoveTheChoiceActsAsWithout)
{
    const struct {
        Qt::Key key;
        int expected; // 0: the list opens
    } cases[] = {
        {Qt::Key_End, 451}, {Qt::Key_Home, 1}, {Qt::Key_PageDown, 226}, {Qt::Key_PageUp, 224}, {Qt::Key_Down, 226}, {Qt::Key_Up, 224},
    };
    fill(false);
    for (const Qt::KeyboardModifier modifier : {Qt::ControlModifier, Qt::AltModifier}) {
        for (const auto& c : cases) {
            const bool opens = modifier == Qt::AltModifier && c.key == Qt::Key_Down;
            SCOPED_TRACE(QStringLiteral("%1+%2").arg(modifier == Qt::AltModifier ? "Alt" : "Ctrl").arg(int(c.key)).toStdString());
            visit(225);
            QSignalSpy said(combo, &ui::LookupCombo::keyChosen);
            QTest::keyClick(window.windowHandle(), c.key, modifier);
            EXPECT_EQ(combo->popupShown(), opens);
            if (opens) {
                combo->hidePopup();
                EXPECT_EQ(combo->chosenKey(), QVariant(225));
                EXPECT_EQ(said.count(), 0);
                continue;
            }
            EXPECT_EQ(combo->chosenKey(), QVariant(c.expected));
            ASSERT_EQ(said.count(), 1);
            EXPECT_EQ(said.at(0).at(0), QVariant(c.expected));
        }
    }
}

// Putting the choice back reads nothing: a row the combo holds is chosen
// again, one it does not hold gives "none" and false, whatever the table holds.
TEST_P(LookupComboKeysTest, PuttingBackReadsNothing)
{
    fill(false);
    visit(225);
    QTest::keyClick(combo, Qt::Key_End); // the window now holds the table's last rows
    ASSERT_EQ(combo->chosenKey(), QVariant(451));
    const struct {
        QVariant key;
        bool put;
        QVariant chosen; // invalid: none
    } cases[] = {{450, true, 450}, {1, false, {}}, {QVariant(), true, {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key.toString().toStdString());
        EXPECT_EQ(combo->putBack(c.key), c.put);
        EXPECT_EQ(combo->chosenKey(), c.chosen);
        EXPECT_EQ(combo->noneChosen(), !c.chosen.isValid());
    }
}

} // namespace
} // namespace kt7::test
