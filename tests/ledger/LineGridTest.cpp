// The lines grid every entry window shares: the window's Enter and Page Down
// around it, the steps a window sets for Enter, Tab and Shift+Tab, and the
// lines' New and Delete commands with their pop-up.
#include "ledger/JVForm.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace kt7::test {
namespace {

using ledger::JVLineGrid;
using Step = JVLineGrid::Step;

// A window of two header edits, a grid of three lines and four columns, and an OK button.
class LineGridTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto* root = new QVBoxLayout(&window);
        first = new QLineEdit;
        second = new QLineEdit;
        grid = new JVLineGrid(3, 4);
        ok = new QPushButton(QStringLiteral("OK"));
        for (QWidget* w : {static_cast<QWidget*>(first), static_cast<QWidget*>(second), static_cast<QWidget*>(grid),
                           static_cast<QWidget*>(ok)})
            root->addWidget(w);
        grid->serveWindowKeys({ok});
        QObject::connect(grid, &JVLineGrid::appendRequested, grid, [this] {
            ++appends;
            grid->setRowCount(grid->rowCount() + 1);
            grid->setCurrentCell(grid->rowCount() - 1, 0);
        });
        QObject::connect(grid, &JVLineGrid::leaveBackward, grid, [this] { second->setFocus(); });
        window.show();
        QApplication::setActiveWindow(&window);
    }
    std::pair<int, int> cell() const { return {grid->currentRow(), grid->currentColumn()}; }
    void key(int k, Qt::KeyboardModifiers mods = Qt::NoModifier) { QTest::keyClick(QApplication::focusWidget(), Qt::Key(k), mods); }

    QWidget window;
    QLineEdit* first = nullptr;
    QLineEdit* second = nullptr;
    JVLineGrid* grid = nullptr;
    QPushButton* ok = nullptr;
    int appends = 0;
};

TEST_F(LineGridTest, EnterMovesOnOutsideTheGridAndPageDownGoesToItsFirstLine)
{
    first->setFocus();
    key(Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), second) << "Enter moves to the next control";
    ok->setFocus();
    key(Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), ok) << "not from the window's buttons";

    grid->setCurrentCell(2, 3);
    second->setFocus();
    key(Qt::Key_PageDown);
    EXPECT_EQ(QApplication::focusWidget(), grid);
    EXPECT_EQ(cell(), std::make_pair(0, 0));
    EXPECT_EQ(appends, 0);
    key(Qt::Key_PageDown);
    EXPECT_EQ(appends, 1) << "in the grid Page Down appends";

    grid->setRowCount(0);
    first->setFocus();
    key(Qt::Key_PageDown);
    EXPECT_EQ(appends, 2) << "an empty grid gets its first line";
    EXPECT_EQ(QApplication::focusWidget(), grid);
    EXPECT_EQ(cell(), std::make_pair(0, 0));
}

TEST_F(LineGridTest, EnterTabAndShiftTabFollowTheWindowsSteps)
{
    grid->setFocus();
    // Without a rule: Enter goes to the next column, from the last to the next line.
    grid->setCurrentCell(0, 2);
    key(Qt::Key_Return);
    EXPECT_EQ(cell(), std::make_pair(0, 3));
    key(Qt::Key_Return);
    EXPECT_EQ(cell(), std::make_pair(1, 0));
    key(Qt::Key_Tab);
    EXPECT_EQ(cell(), std::make_pair(1, 1)) << "Tab is the grid's own";

    // A rule: Enter ends the line at column 1; Tab from column 1 goes to the
    // next line; Shift+Tab from column 0 to column 1 of the line above; the
    // rest is the grid's own.
    grid->setStepRule([](int k, int, int column) -> Step {
        if (k == Qt::Key_Return) return column < 1 ? Step{Step::Column, column + 1} : Step{Step::NextLine, 0};
        if (k == Qt::Key_Tab && column == 1) return {Step::NextLine, 0};
        if (k == Qt::Key_Backtab && column == 0) return {Step::PreviousLine, 1};
        return {};
    });
    const struct {
        const char* action;
        std::pair<int, int> from;
        int key;
        std::pair<int, int> to;
        int appended;
    } cases[] = {
        {"Enter to the next column", {0, 0}, Qt::Key_Return, {0, 1}, 0},
        {"Enter past the rule's last column", {0, 1}, Qt::Key_Return, {1, 0}, 0},
        {"Enter on the last line appends", {2, 3}, Qt::Key_Return, {3, 0}, 1},
        {"Tab to the next line", {1, 1}, Qt::Key_Tab, {2, 0}, 0},
        {"Tab the grid's own", {1, 2}, Qt::Key_Tab, {1, 3}, 0},
        {"Shift+Tab to the line above", {2, 0}, Qt::Key_Backtab, {1, 1}, 0},
        {"Shift+Tab the grid's own", {1, 2}, Qt::Key_Backtab, {1, 1}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.action);
        grid->setRowCount(3);
        appends = 0;
        grid->setFocus();
        grid->setCurrentCell(c.from.first, c.from.second);
        key(c.key, c.key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
        EXPECT_EQ(cell(), c.to);
        EXPECT_EQ(appends, c.appended);
    }

    // Shift+Tab in the first cell leaves the grid whatever the rule says.
    grid->setCurrentCell(0, 0);
    key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), second);
}

TEST_F(LineGridTest, NewAndDeleteByKeyAndPopUpUnlessLocked)
{
    int added = 0, deleted = 0;
    bool locked = false;
    grid->addLineCommands([&] { ++added; }, [&] { ++deleted; }, [&] { return locked; });
    auto* mnuNew = grid->findChild<QAction*>("mnuNew");
    auto* mnuDelete = grid->findChild<QAction*>("mnuDelete");
    ASSERT_TRUE(mnuNew && mnuDelete);
    EXPECT_EQ(mnuNew->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Insert));
    EXPECT_EQ(mnuDelete->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Delete));
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Insert, Qt::ControlModifier);
    QTest::keyClick(grid, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(added, 1);
    EXPECT_EQ(deleted, 1);

    QStringList shown;
    auto popUp = [&] {
        shown.clear();
        QTimer::singleShot(0, [&] {
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                for (QAction* a : menu->actions()) shown << a->text();
                menu->close();
            }
        });
        emit grid->customContextMenuRequested(QPoint(5, 5));
        QCoreApplication::processEvents();
    };
    popUp();
    EXPECT_EQ(shown, (QStringList{"New", "Delete"}));
    locked = true;
    popUp();
    EXPECT_TRUE(shown.isEmpty()) << "no pop-up on a posted document";
}

} // namespace
} // namespace kt7::test
