// A lookup combo refilled from its rows when opened or typed into.
#include "platform/ui/LookupCombo.h"
#include "support/LookupChoice.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

#include <stdexcept>

using namespace kt7;

namespace {

// A window holding a combo over `rows` (id, name) and a box to move the focus to.
struct ComboWindow {
    QList<QPair<int, QString>> rows{{1, QStringLiteral("Anchor")}, {2, QStringLiteral("Bolt")}};
    QWidget window;
    ui::LookupCombo* combo = new ui::LookupCombo;
    QLineEdit* other = new QLineEdit;
    int fills = 0;
    bool failing = false; // the next reads fail, as a lost server's do

    ComboWindow()
    {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(combo);
        layout->addWidget(other);
        ui::fillLookup(combo, [this] {
            ++fills;
            if (failing) throw std::runtime_error("The connection to the database server was lost:");
            ui::LookupRows read;
            for (const auto& [id, name] : rows) read.append(ui::LookupRow{id, {name}});
            return read;
        });
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    QStringList names() const { return test::shownRows(combo); }
};

} // namespace

// The rows the table holds when the combo is opened or typed into, whichever
// way: a row added, one renamed, the chosen one kept by its key without a
// signal; a chosen row the table lost stays chosen as it was.
TEST(LookupCombo, OffersTheTableAsItIsWhenOpenedOrTypedIntoKeepingTheChoice)
{
    const struct {
        const char* way;
        std::function<void(ui::LookupCombo*)> open;
    } ways[] = {
        {"a click", [](ui::LookupCombo* c) { QTest::mouseClick(c, Qt::LeftButton); }},
        {"Alt+Down", [](ui::LookupCombo* c) { QTest::keyClick(c, Qt::Key_Down, Qt::AltModifier); }},
        {"F4", [](ui::LookupCombo* c) { QTest::keyClick(c, Qt::Key_F4); }},
        {"a letter typed", [](ui::LookupCombo* c) { QTest::keyClick(c, Qt::Key_Z); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.way);
        ComboWindow w;
        test::chooseRow(w.combo, 1); // Bolt
        w.combo->setFocus();
        // Meanwhile another window renames the chosen row and adds one.
        w.other->setFocus();
        w.rows[1].second = QStringLiteral("Bolt M8");
        w.rows.append({3, QStringLiteral("Zinc")});
        w.combo->setFocus();
        QSignalSpy changed(w.combo, &ui::LookupCombo::choiceChanged);
        way.open(w.combo);
        w.combo->hidePopup();
        const QString typed = QString::fromLatin1(way.way);
        if (typed == "a letter typed") {
            // Typing chooses among the rows now held: the one just added.
            EXPECT_EQ(w.combo->chosenKey().toInt(), 3);
            continue;
        }
        EXPECT_EQ(w.names(), (QStringList{"Anchor", "Bolt M8", "Zinc"}));
        EXPECT_EQ(w.combo->chosenKey().toInt(), 2) << "the choice kept by its key";
        EXPECT_EQ(w.combo->currentText(), QStringLiteral("Bolt M8"));
        EXPECT_EQ(changed.count(), 0) << "a refill is no change";
    }
}

TEST(LookupCombo, AChosenRowTheTableLostStaysChosenAsItWas)
{
    ComboWindow w;
    test::chooseRow(w.combo, 1); // Bolt
    w.rows.removeAt(1);
    w.other->setFocus();
    w.combo->setFocus();
    QTest::mouseClick(w.combo, Qt::LeftButton);
    w.combo->hidePopup();
    EXPECT_EQ(w.combo->currentText(), QStringLiteral("Bolt"));
    EXPECT_EQ(w.combo->chosenKey().toInt(), 2);
    EXPECT_TRUE(w.names().contains(QStringLiteral("Anchor")));
}

// One refill a stay of the focus: keys typed while it stays read nothing more.
TEST(LookupCombo, RefillsOnceWhileTheFocusStays)
{
    ComboWindow w;
    const int filled = w.fills;
    w.combo->setFocus();
    for (const Qt::Key k : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Up, Qt::Key_B}) QTest::keyClick(w.combo, k);
    EXPECT_EQ(w.fills, filled + 1);
    w.other->setFocus();
    w.combo->setFocus();
    QTest::keyClick(w.combo, Qt::Key_A);
    EXPECT_EQ(w.fills, filled + 2) << "again after the focus came back";
}

// The choice is found again by its key, not by its place: a row added before
// it while the focus was away leaves the same row chosen.
TEST(LookupCombo, TheChoiceIsKeptByItsKeyWhenRowsComeBeforeIt)
{
    ComboWindow w;
    test::chooseRow(w.combo, 1); // Bolt, id 2
    w.other->setFocus();
    w.rows[1].second = QStringLiteral("Bolt M8");
    w.rows.append({3, QStringLiteral("Zinc")});
    w.rows.prepend({4, QStringLiteral("Aardvark")});
    w.combo->setFocus();
    QSignalSpy changed(w.combo, &ui::LookupCombo::choiceChanged);
    QTest::mouseClick(w.combo, Qt::LeftButton);
    w.combo->hidePopup();
    EXPECT_EQ(w.names(), (QStringList{"Aardvark", "Anchor", "Bolt M8", "Zinc"}));
    EXPECT_EQ(w.combo->chosenKey().toInt(), 2);
    EXPECT_EQ(w.combo->currentText(), QStringLiteral("Bolt M8"));
    EXPECT_EQ(changed.count(), 0);
}

// Any printable character typed refills, digits included: a row whose name
// starts with one, added meanwhile, is found by typing it.
TEST(LookupCombo, ADigitTypedRefillsAndFindsARowAddedMeanwhile)
{
    ComboWindow w;
    test::chooseRow(w.combo, 1);
    w.other->setFocus();
    w.rows.append({7, QStringLiteral("3M")});
    w.combo->setFocus();
    const int filled = w.fills;
    QTest::keyClick(w.combo, Qt::Key_3);
    EXPECT_EQ(w.fills, filled + 1);
    EXPECT_EQ(w.combo->chosenKey().toInt(), 7);
    EXPECT_EQ(w.combo->currentText(), QStringLiteral("3M"));
}

// A refill that fails leaves the rows and the choice as they were; the next
// one that succeeds keeps the choice.
TEST(LookupCombo, ARefillThatFailsLeavesTheComboAsItWas)
{
    ComboWindow w;
    test::chooseRow(w.combo, 1); // Bolt
    w.other->setFocus();
    w.failing = true;
    w.combo->setFocus();
    QSignalSpy changed(w.combo, &ui::LookupCombo::choiceChanged);
    EXPECT_THROW(ui::refillLookup(w.combo), std::runtime_error);
    EXPECT_EQ(w.names(), (QStringList{"Anchor", "Bolt"}));
    EXPECT_EQ(test::chosenRow(w.combo), 1);
    EXPECT_EQ(w.combo->currentText(), QStringLiteral("Bolt"));
    EXPECT_EQ(w.combo->chosenKey().toInt(), 2);
    w.failing = false;
    w.rows.prepend({4, QStringLiteral("Aardvark")});
    ui::refillLookup(w.combo);
    EXPECT_EQ(w.names(), (QStringList{"Aardvark", "Anchor", "Bolt"}));
    EXPECT_EQ(w.combo->chosenKey().toInt(), 2) << "the next refill keeps the choice";
    EXPECT_EQ(changed.count(), 0);
}

// An empty first row stands for none and keeps its own key; a chosen row the
// table lost stays after the others, and is the one chosen.
TEST(LookupCombo, TheEmptyFirstRowAndALostChoice)
{
    QWidget window;
    auto* combo = new ui::LookupCombo(&window);
    ui::LookupRows rows{{1, {"Anchor"}}, {2, {"Bolt"}}};
    ui::fillLookup(combo, [&rows] { return rows; }, ui::EmptyFirst{0});
    EXPECT_EQ(test::shownRows(combo).size(), 3);
    EXPECT_EQ(test::chosenRow(combo), 0) << "a new lookup stands on its first row, as an emptied combo given rows does";
    EXPECT_EQ(test::boxOf(combo)->itemData(0), QVariant(0));
    EXPECT_EQ(test::boxOf(combo)->findData(2), 2);
    test::chooseRow(combo, 2);
    rows.removeAt(1);
    ui::refillLookup(combo);
    EXPECT_EQ(test::shownRows(combo).size(), 3);
    EXPECT_EQ(combo->currentText(), QStringLiteral("Bolt"));
    EXPECT_EQ(combo->chosenKey(), QVariant(2));
    EXPECT_EQ(test::boxOf(combo)->findData(0), 0);
}

// A letter typed into the closed combo chooses the next row whose name starts
// with it; a letter no name starts with leaves the choice as it was.
TEST(LookupCombo, ALetterTypedChoosesTheRowItsNameStartsWith)
{
    // Over Anchor (1), Bolt (2) and, where asked, Brace (3): a letter typed
    // again goes on from the row chosen, round to the first.
    const struct {
        int chosen;
        Qt::Key key;
        int expected;
        bool brace;
    } cases[] = {
        {2, Qt::Key_N, 2, false}, // "Anchor" holds an n, but starts with none
        {2, Qt::Key_A, 1, false},
        {1, Qt::Key_B, 2, false},
        {2, Qt::Key_B, 3, true},
        {3, Qt::Key_B, 2, true},
    };
    for (const auto& c : cases) {
        ComboWindow w; // a new combo a case: no earlier letter is searched with it
        if (c.brace) {
            w.rows.append({3, QStringLiteral("Brace")});
            ui::refillLookup(w.combo);
        }
        w.combo->chooseKey(c.chosen);
        w.combo->setFocus();
        QTest::keyClick(w.combo, c.key);
        EXPECT_EQ(w.combo->chosenKey().toInt(), c.expected) << "chosen " << c.chosen << ", typed key " << int(c.key);
    }
}

// Closing the open list chooses the row highlighted in it, whichever it is:
// the empty row gives "none", Anchor and Bolt their keys.
TEST(LookupCombo, ClosingTheListChoosesTheRowHighlighted)
{
    const struct {
        int chosen;      // the key chosen before the list opened
        int highlighted; // the row highlighted: the empty row, Anchor, Bolt
        int expected;    // the key chosen after (0: none)
    } cases[] = {{2, 0, 0}, {2, 1, 1}, {1, 2, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.highlighted);
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* combo = new ui::LookupCombo;
        layout->addWidget(combo);
        const ui::LookupRows rows{{1, {"Anchor"}}, {2, {"Bolt"}}};
        ui::fillLookup(combo, [rows] { return rows; }, ui::EmptyFirst{0});
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        ASSERT_TRUE(combo->chooseKey(c.chosen));
        combo->showPopup();
        ASSERT_TRUE(QTest::qWaitFor([&] { return combo->popupShown(); }));
        QAbstractItemView* list = test::boxOf(combo)->view();
        list->setCurrentIndex(list->model()->index(c.highlighted, 0));
        combo->closeListChoosingHighlighted();
        EXPECT_FALSE(combo->popupShown());
        EXPECT_EQ(combo->chosenKey(), QVariant(c.expected));
        EXPECT_EQ(combo->noneChosen(), c.expected == 0);
    }
}
