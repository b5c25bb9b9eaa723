// The lines grid every entry window shares: the window's Enter and Page Down
// around it, the steps a window sets for Enter, Tab and Shift+Tab, the lines'
// New and Delete commands with their pop-up, the pick lists in its cells, and
// the line rule (also in the layout editor's lines).
#include "ledger/FinancialStmtForm.h"
#include "ledger/FinancialStmtLayout.h"
#include "ledger/JVForm.h"
#include "platform/system/Error.h"
#include "support/CompanyFixture.h"
#include "support/DeferredSteps.h"
#include "support/FixtureRows.h"
#include "support/ScriptedPrompt.h"

#include <QAction>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QScrollBar>
#include <QSet>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace kt7::test {
namespace {

using documents::LineGrid;
using Step = LineGrid::Step;

// A window of two header edits, a grid of three lines and four columns, and an OK button.
class LineGridTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto* root = new QVBoxLayout(&window);
        first = new QLineEdit;
        second = new QLineEdit;
        grid = new LineGrid(3, 4);
        ok = new QPushButton(QStringLiteral("OK"));
        for (QWidget* w :
             {static_cast<QWidget*>(first), static_cast<QWidget*>(second), static_cast<QWidget*>(grid), static_cast<QWidget*>(ok)})
            root->addWidget(w);
        grid->serveWindowKeys({ok});
        QObject::connect(grid, &LineGrid::appendRequested, grid, [this] {
            ++appends;
            grid->setRowCount(grid->rowCount() + 1);
            grid->setCurrentCell(grid->rowCount() - 1, 0);
        });
        QObject::connect(grid, &LineGrid::leaveBackward, grid, [this] { second->setFocus(); });
        window.show();
        QApplication::setActiveWindow(&window);
    }
    std::pair<int, int> cell() const { return {grid->currentRow(), grid->currentColumn()}; }
    void key(int k, Qt::KeyboardModifiers mods = Qt::NoModifier) { QTest::keyClick(QApplication::focusWidget(), Qt::Key(k), mods); }

    QWidget window;
    QLineEdit* first = nullptr;
    QLineEdit* second = nullptr;
    LineGrid* grid = nullptr;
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

// The shared step a window gives its lines' actions to: the lookup columns show
// their button and open the lookup on a typed key, a click (once for a
// double-click) and not while locked; Delete there clears; a line moved off
// is handed back, except while the window rewrites its lines.
TEST(LineGridServedTest, LookupColumnsOpenByKeyAndClickAndShowTheirButton)
{
    QWidget window;
    auto* root = new QVBoxLayout(&window);
    auto* header = new QLineEdit;
    auto* grid = new LineGrid(2, 4);
    auto* ok = new QPushButton(QStringLiteral("OK"));
    root->addWidget(header);
    root->addWidget(grid);
    root->addWidget(ok);
    // As in the windows, the lookup columns are not typed into.
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 4; ++c) {
            auto* item = new QTableWidgetItem;
            if (c == 1 || c == 2) item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            grid->setItem(r, c, item);
        }
    for (int c = 0; c < 4; ++c) grid->setColumnWidth(c, 90);
    QStringList done;
    bool locked = false, filling = false;
    grid->serveLines(
        {1, 2},
        {.lookup = [&](int r, int c,
                       QChar k) { done << QStringLiteral("lookup %1,%2 '%3'").arg(r).arg(c).arg(k.isNull() ? QString() : QString(k)); },
         .clear = [&](int r, int c) { done << QStringLiteral("clear %1,%2").arg(r).arg(c); },
         .append = [&] { done << QStringLiteral("append"); },
         .remove = [&] { done << QStringLiteral("remove"); },
         .locked = [&] { return locked; },
         .leaveBackward = [&] { header->setFocus(); },
         .movedOff = [&](int r) { done << QStringLiteral("moved off %1").arg(r); },
         .filling = [&] { return filling; }},
        {ok});
    window.resize(500, 300);
    window.show();
    QApplication::setActiveWindow(&window);

    // The button is painted at the right end of the (empty) lookup cells only.
    const auto painted = [&](int column) {
        const QRect cell = grid->visualRect(grid->model()->index(1, column));
        const QRect button(cell.right() - LineGrid::ellipsisWidth(grid) + 2, cell.top() + 2, LineGrid::ellipsisWidth(grid) - 4,
                           cell.height() - 4);
        const QImage shot = grid->viewport()->grab(button).toImage();
        QSet<QRgb> colours;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x) colours << shot.pixel(x, y);
        return colours.size() > 1;
    };
    EXPECT_FALSE(painted(0));
    EXPECT_TRUE(painted(1));
    EXPECT_TRUE(painted(2));
    EXPECT_FALSE(painted(3));

    const auto centre = [&](int r, int c) { return grid->visualRect(grid->model()->index(r, c)).center(); };
    struct Case {
        const char* action;
        std::function<void()> run;
        QStringList expected;
    };
    const Case cases[] = {
        {"a click in a lookup column", [&] { QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, centre(1, 1)); }, {"lookup 1,1 ''"}},
        {"a double-click opens it once",
         [&] {
             // as a user's: press, release, double-click, release
             QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, centre(1, 2));
             QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, centre(1, 2));
             QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, centre(1, 2));
         },
         {"lookup 1,2 ''"}},
        {"a click elsewhere", [&] { QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, centre(1, 3)); }, {}},
        {"a typed key in a lookup column",
         [&] {
             grid->setCurrentCell(1, 2);
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_X);
         },
         {"lookup 1,2 'x'"}},
        {"Delete in a lookup column",
         [&] {
             grid->setCurrentCell(1, 1);
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
         },
         {"clear 1,1"}},
        {"Ctrl+Ins and Ctrl+Del",
         [&] {
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Insert, Qt::ControlModifier);
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete, Qt::ControlModifier);
         },
         {"append", "remove"}},
        {"Page Down", [&] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown); }, {"append"}},
        {"a click while locked",
         [&] {
             locked = true;
             QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, centre(0, 1));
             locked = false;
         },
         {}},
        {"moving to another line",
         [&] {
             grid->setCurrentCell(1, 0);
             grid->setCurrentCell(0, 0);
             EXPECT_TRUE(QTest::qWaitFor([&] { return done.size() == 2; }, 10000));
         },
         {"moved off 0", "moved off 1"}},
        {"moving while the window rewrites its lines",
         [&] {
             filling = true;
             grid->setCurrentCell(1, 0);
             filling = false;
             // Nothing comes of it: the steps the grid left to the event loop have run.
             EXPECT_TRUE(deferredStepsRun());
         },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        grid->setFocus();
        grid->setCurrentCell(0, 0);
        ASSERT_TRUE(deferredStepsRun());
        done.clear();
        c.run();
        EXPECT_EQ(done.join(" | "), c.expected.join(" | "));
    }
}

// A pick list of "A", "B" and "C" in a cell; what it shows is handed over
// when the editor closes.
class LetterList : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        auto* list = new QComboBox(parent);
        list->addItems({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
        return list;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        auto* list = static_cast<QComboBox*>(editor);
        list->setCurrentIndex(list->findText(index.data().toString()));
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        model->setData(index, static_cast<QComboBox*>(editor)->currentText());
    }
};

// A pick list in a cell, its list closed, leaves Up and Down (Home, End, Page
// Up and Page Down too) to the grid and the wheel scrolls the grid; F4 and
// Alt+Down open the list: only the opened list or a typed letter chooses.
// The same in a lines grid and in a plain grid served the same way.
TEST(PickListCellTest, UpDownAndTheWheelAreTheGridsAndOnlyTheOpenedListOrALetterChooses)
{
    for (const bool lines : {true, false}) {
        SCOPED_TRACE(lines ? "a lines grid" : "a plain grid");
        QWidget window;
        auto* root = new QVBoxLayout(&window);
        QTableWidget* grid = lines ? new LineGrid(40, 2) : new QTableWidget(40, 2);
        root->addWidget(grid);
        if (!lines) documents::servePickListCells(grid);
        grid->setItemDelegateForColumn(1, new LetterList(grid));
        for (int r = 0; r < 40; ++r) grid->setItem(r, 1, new QTableWidgetItem(QStringLiteral("A")));
        window.resize(300, 240);
        window.show();
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        const auto values = [&] {
            QString out;
            for (int r = 0; r < 40; ++r) out += grid->item(r, 1)->text();
            return out.toStdString();
        };
        const std::string allA(40, 'A');
        // The cell's pick list, shown and closed, with the focus.
        const auto open = [&](int row) -> QComboBox* {
            grid->setFocus();
            grid->setCurrentCell(row, 1);
            if (!qobject_cast<QComboBox*>(QApplication::focusWidget())) grid->edit(grid->currentIndex());
            auto* list = qobject_cast<QComboBox*>(QApplication::focusWidget());
            EXPECT_TRUE(list && !list->view()->isVisible());
            return list;
        };

        QComboBox* list = open(5);
        ASSERT_TRUE(list);
        QTest::keyClick(list, Qt::Key_Down);
        EXPECT_EQ(grid->currentRow(), 6) << "Down goes to the next line";
        list = open(6);
        ASSERT_TRUE(list);
        QTest::keyClick(list, Qt::Key_Up);
        EXPECT_EQ(grid->currentRow(), 5) << "Up to the line above";
        EXPECT_EQ(values(), allA);

        // The wheel scrolls the grid, the pick list keeps its value.
        list = open(0);
        ASSERT_TRUE(list);
        const int top = grid->verticalScrollBar()->value();
        const QPointF at(list->width() / 2.0, list->height() / 2.0);
        QWheelEvent wheel(at, list->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(list, &wheel);
        EXPECT_GT(grid->verticalScrollBar()->value(), top) << "the grid scrolled";
        EXPECT_EQ(list->currentText(), "A");
        EXPECT_EQ(grid->currentRow(), 0);

        // Alt+Down opens the list on the same line; Esc closes it choosing nothing.
        QTest::keyClick(list, Qt::Key_Down, Qt::AltModifier);
        ASSERT_EQ(grid->currentRow(), 0) << "on the same line";
        ASSERT_TRUE(QTest::qWaitFor([&] { return list->view()->isVisible(); })) << "the list open";
        QTest::keyClick(list->view(), Qt::Key_Escape);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !list->view()->isVisible(); }));
        EXPECT_EQ(list->currentText(), "A");

        // F4 opens the list, where Down and Enter choose; a typed letter chooses too.
        QTest::keyClick(list, Qt::Key_F4);
        ASSERT_TRUE(QTest::qWaitFor([&] { return list->view()->isVisible(); }));
        QTest::keyClick(list->view(), Qt::Key_Down);
        QTest::keyClick(list->view(), Qt::Key_Return);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !list->view()->isVisible(); }));
        EXPECT_EQ(list->currentText(), "B");
        QTest::keyClick(list, Qt::Key_Down);
        EXPECT_EQ(grid->currentRow(), 1);
        EXPECT_EQ(grid->item(0, 1)->text(), "B") << "the choice is handed over as the line is left";
        list = open(1);
        ASSERT_TRUE(list);
        QTest::keyClick(list, Qt::Key_C);
        EXPECT_EQ(list->currentText(), "C");
        QTest::keyClick(list, Qt::Key_Up);
        EXPECT_EQ(grid->currentRow(), 0);
        EXPECT_EQ(values(), "BC" + std::string(38, 'A'));

        // Home, End, Page Up and Page Down are the grid's too: the "B" shown
        // is what the line is left with.
        for (const Qt::Key key : {Qt::Key_Home, Qt::Key_End, Qt::Key_PageUp, Qt::Key_PageDown}) {
            SCOPED_TRACE(QKeySequence(key).toString().toStdString());
            grid->item(0, 1)->setText(QStringLiteral("B"));
            list = open(0);
            ASSERT_TRUE(list);
            QTest::keyClick(list, key);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
            EXPECT_EQ(grid->item(0, 1)->text(), "B");
        }
        EXPECT_EQ(values(), "BC" + std::string(38, 'A'));
    }
}

} // namespace
} // namespace kt7::test

namespace kt7::test {
namespace {

// A document of one-value lines served as an entry window serves its own:
// the first column shows each line's value and takes what is typed there, the
// second is a lookup column; New appends a line the user is put on; a line
// reading "bad" is refused when the user leaves it, and the check of a line
// reading "boom" fails; nothing is checked in a posted document.
class LineUndoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto* root = new QVBoxLayout(&window);
        header = new QLineEdit;
        grid = new LineGrid(0, 2);
        root->addWidget(header);
        root->addWidget(grid);
        grid->setColumnWidth(0, 120);
        grid->setColumnWidth(1, 120);
        QObject::connect(grid, &QTableWidget::itemChanged, grid, [this](QTableWidgetItem* item) {
            if (filling || item->column() != 0) return;
            lines[item->row()] = item->text();
            refill();
        });
        grid->serveLines({1},
                         {.lookup = [this](int, int, QChar key) { looked += key; },
                          .clear = [](int, int) {},
                          .append = [this] { append(); },
                          .remove = [] {},
                          .locked = [] { return false; },
                          .leaveBackward = [this] { header->setFocus(); },
                          .movedOff = {},
                          .filling = [this] { return filling; }},
                         {});
        LineGrid::LineUndo undo;
        undo.count = [this] { return int(lines.size()); };
        undo.keep = [this](int row) {
            return std::function<Decision(int)>([this, line = lines.at(row)](int at) {
                lines[at] = line;
                return Decision::allow();
            });
        };
        undo.drop = [this](int row) {
            lines.removeAt(row);
            return Decision::allow();
        };
        undo.locked = [this] { return posted; };
        undo.accept = [this](const Decision& d) {
            if (d.refused()) refusals << d.message;
            return d.allowed();
        };
        undo.refill = [this] { refill(); };
        undo.filling = [this] { return filling; };
        undo.leave = [this](int row) {
            ++checks;
            if (lines.at(row) == "boom") throw UserError(QStringLiteral("the check failed"));
            return lines.at(row) == "bad" ? Decision::refuse(QStringLiteral("a bad line")) : Decision::allow();
        };
        grid->serveLineUndo(undo);
        window.resize(400, 300);
        window.show();
        QApplication::setActiveWindow(&window);
    }

    void refill()
    {
        filling = true;
        grid->setRowCount(int(lines.size()));
        for (int r = 0; r < lines.size(); ++r) {
            grid->setItem(r, 0, new QTableWidgetItem(lines.at(r)));
            auto* lookup = new QTableWidgetItem;
            lookup->setFlags(lookup->flags() & ~Qt::ItemIsEditable);
            grid->setItem(r, 1, lookup);
        }
        filling = false;
    }
    // As the entry windows' New does: the line the user is on left first
    // (refused: no new line), then the new line at the end, the user on it.
    void append()
    {
        grid->commitPending();
        if (!grid->leaveCurrentLine()) return;
        lines.append(QString());
        refill();
        grid->setCurrentCell(grid->rowCount() - 1, 0);
        grid->lineAppended(grid->rowCount() - 1);
        grid->setFocus();
    }
    void key(int k, Qt::KeyboardModifiers mods = Qt::NoModifier) { QTest::keyClick(QApplication::focusWidget(), Qt::Key(k), mods); }
    void click(int row, int column)
    {
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(row, column)).center());
    }
    // Types into the cell editor the focus is in.
    void type(const QString& text)
    {
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_TRUE(editor && grid->viewport()->isAncestorOf(editor)) << "a cell editor has the focus";
        QTest::keyClicks(editor, text);
    }

    QWidget window;
    QLineEdit* header = nullptr;
    LineGrid* grid = nullptr;
    QStringList lines;
    QStringList refusals;
    QString looked;
    bool filling = false;
    bool posted = false;
    int checks = 0; // the lines' checks run
};

TEST_F(LineUndoTest, EscapeUndoesThePendingChangeOfTheCurrentLineOnly)
{
    // Line 1 typed, Down to a new line 2, typed, Tab, Esc: line 2 goes.
    click(0, 0); // the empty grid gives its first line
    ASSERT_EQ(lines.size(), 1);
    type("100");
    key(Qt::Key_Down);
    ASSERT_EQ(lines, QStringList({"100", ""}));
    type("-5");
    key(Qt::Key_Tab);
    ASSERT_EQ(lines, QStringList({"100", "-5"}));
    key(Qt::Key_Escape);
    EXPECT_EQ(lines, QStringList({"100"})) << "the new line goes";
    EXPECT_EQ(grid->currentRow(), 0);

    // Line 1, stored once left, is changed and Esc gives it back, never drops it.
    click(0, 0);
    type("3");
    key(Qt::Key_Tab);
    ASSERT_EQ(lines, QStringList({"3"}));
    key(Qt::Key_Escape);
    EXPECT_EQ(lines, QStringList({"100"})) << "a stored line is never removed by Esc";

    // Two stored lines, the second changed: Esc gives it back.
    grid->setFocus();
    grid->setCurrentCell(0, 0);
    key(Qt::Key_PageDown);
    type("200");
    key(Qt::Key_Up);
    ASSERT_EQ(lines, QStringList({"100", "200"}));
    click(1, 0);
    type("250");
    key(Qt::Key_Tab);
    ASSERT_EQ(lines, QStringList({"100", "250"}));
    key(Qt::Key_Escape);
    EXPECT_EQ(lines, QStringList({"100", "200"}));
    key(Qt::Key_Escape);
    EXPECT_EQ(lines, QStringList({"100", "200"})) << "a second Esc changes nothing more";
    EXPECT_TRUE(refusals.isEmpty()) << refusals.join(" / ").toStdString();
}

TEST_F(LineUndoTest, ARefusedLineKeepsTheUserOnItAndEscUndoesIt)
{
    lines = {"100", "200"};
    refill();
    grid->setFocus();
    grid->setCurrentCell(0, 0);
    // Each way of leaving a line the user made "bad" is refused: the user stays on it.
    const struct {
        const char* way;
        std::function<void()> leave;
    } ways[] = {
        {"Up", [&] { key(Qt::Key_Up); }},
        {"a click on another line", [&] { click(0, 1); }},
        {"Down past the last line", [&] { key(Qt::Key_Down); }},
        {"Page Down", [&] { key(Qt::Key_PageDown); }},
        {"Enter past the last cell",
         [&] {
             grid->setCurrentCell(1, 1);
             key(Qt::Key_Return);
         }},
        {"the New command", [&] { key(Qt::Key_Insert, Qt::ControlModifier); }},
    };
    // A refused line and a line whose check fails are both kept.
    for (const QString typed : {"bad", "boom"})
        for (const auto& w : ways) {
            SCOPED_TRACE(typed.toStdString() + ", " + w.way);
            ScriptedPrompt prompt;
            refusals.clear();
            click(1, 0);
            type(typed);
            key(Qt::Key_Tab);
            ASSERT_EQ(lines, QStringList({"100", typed}));
            if (typed == "boom") prompt.expect("the check failed");
            w.leave();
            EXPECT_TRUE(prompt.allUsed());
            EXPECT_EQ(refusals, typed == "bad" ? QStringList{"a bad line"} : QStringList{});
            EXPECT_EQ(std::make_pair(grid->currentRow(), grid->currentColumn()), std::make_pair(1, 1))
                << "the user is back on the cell left";
            EXPECT_EQ(lines, QStringList({"100", typed})) << "no line was added";
            // The line the refusal put the user back on is undone to what it was
            // when the user came onto it.
            if (grid->viewport()->isAncestorOf(QApplication::focusWidget())) key(Qt::Key_Escape); // the cell editor first
            key(Qt::Key_Escape);
            EXPECT_EQ(lines, QStringList({"100", "200"}));
        }

    // A posted document's lines are never checked when left.
    lines = {"100", "bad"};
    refill();
    posted = true;
    refusals.clear();
    click(1, 0);
    key(Qt::Key_Up);
    EXPECT_EQ(grid->currentRow(), 0);
    click(1, 0);
    click(0, 1);
    EXPECT_EQ(grid->currentRow(), 0);
    EXPECT_TRUE(refusals.isEmpty()) << refusals.join(" / ").toStdString();
    posted = false;
    lines = {"100", "200"};
    refill();

    // A line the window puts the user on, which the user never came onto
    // since it was stored, is taken as it is: Esc changes nothing.
    lines[0] = QStringLiteral("150");
    refill();
    grid->setCurrentCell(0, 0);
    key(Qt::Key_Escape);
    EXPECT_EQ(lines, QStringList({"150", "200"}));
    EXPECT_EQ(grid->currentRow(), 0);
}

// The window's own steps that leave a line (its New, its OK) leave it as the
// user's move does: once, with its checks; the user staying on the stored
// line undoes from there.
TEST_F(LineUndoTest, TheWindowsOwnStepLeavesTheLineOnceAndUndoesFromThere)
{
    const struct {
        const char* name;
        QStringList lines;
        std::function<void()> steps;
        QStringList after;
        int checks;
        QStringList refusals;
    } cases[] = {
        {"a line stored by the window's own step (OK), changed, Esc",
         {"100"},
         [&] {
             click(0, 0);
             type("300");
             EXPECT_TRUE(grid->leaveCurrentLine());
             ASSERT_EQ(lines, QStringList({"300"}));
             key(Qt::Key_3); // typing again opens the cell's editor
             type("50");
             key(Qt::Key_Tab);
             ASSERT_EQ(lines, QStringList({"350"}));
             key(Qt::Key_Escape);
         },
         {"300"},
         1,
         {}},
        {"Down past the last line: the window's New leaves it once",
         {},
         [&] {
             click(0, 0); // the empty grid gives its first line
             type("100");
             checks = 0;
             key(Qt::Key_Down);
         },
         {"100", ""},
         1,
         {}},
        {"Page Down from line 1, Up, \"bad\", the window's own step",
         {"100"},
         [&] {
             click(0, 0);
             key(Qt::Key_PageDown);
             ASSERT_EQ(lines.size(), 2);
             key(Qt::Key_Up);
             ASSERT_EQ(grid->currentRow(), 0);
             type("bad");
             checks = 0;
             EXPECT_FALSE(grid->leaveCurrentLine()) << "refused";
             EXPECT_EQ(grid->currentRow(), 0);
         },
         {"bad", ""},
         1,
         {"a bad line"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        lines = c.lines;
        refill();
        refusals.clear();
        checks = 0;
        header->setFocus();
        c.steps();
        EXPECT_EQ(lines.join(u'|').toStdString(), c.after.join(u'|').toStdString());
        EXPECT_EQ(checks, c.checks) << "the line's checks run";
        EXPECT_EQ(refusals.join(u'|').toStdString(), c.refusals.join(u'|').toStdString());
    }
}

TEST_F(LineUndoTest, TypingIntoACellOfAnotherLineReplacesItsValue)
{
    lines = {"100.00", "2"};
    refill();
    grid->setFocus();
    grid->setCurrentCell(1, 0);
    const struct {
        const char* how;
        std::function<void()> reach; // the user on line 1, to line 0's first cell
        QString typed;
        QString taken;
    } cases[] = {
        {"a click, then typing", [&] { click(0, 0); }, "250", "250"},
        {"Up, then typing", [&] { key(Qt::Key_Up); }, "7", "7"},
        {"a double-click edits in place",
         [&] {
             // as a user's: the first click opens the cell's editor, the second lands in it
             click(0, 0);
             auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
             ASSERT_NE(editor, nullptr);
             QTest::mouseDClick(editor, Qt::LeftButton, {}, QPoint(editor->width() / 3, editor->height() / 2));
         },
         "5", "100.005"},
        {"a click, then F2 edits in place",
         [&] {
             click(0, 0);
             key(Qt::Key_F2);
         },
         "5", "100.005"},
        {"a click, then a click in the text edits in place",
         [&] {
             click(0, 0);
             auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
             ASSERT_NE(editor, nullptr);
             QTest::mouseClick(editor, Qt::LeftButton, {}, QPoint(editor->width() - 2, editor->height() / 2));
         },
         "5", "100.005"},
        {"a click, then Backspace clears it first",
         [&] {
             click(0, 0);
             key(Qt::Key_Backspace);
         },
         "9", "9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        lines = {"100.00", "2"};
        refill();
        grid->setFocus();
        click(1, 0);
        type("3");
        c.reach();
        ASSERT_EQ(grid->currentRow(), 0);
        type(c.typed);
        key(Qt::Key_Tab);
        EXPECT_EQ(lines, QStringList({c.taken, "3"}));
    }
    // A lookup column opens its lookup with the typed key alone.
    click(1, 0);
    click(0, 1);
    looked.clear();
    key(Qt::Key_4);
    EXPECT_EQ(looked, "4");
}

// A text column holding a field of a few characters: its cell editor takes
// what fits and stops before a character that does not fit whole, so the
// line takes exactly what the cell showed.
TEST_F(LineUndoTest, ATextColumnsCellTakesNoMoreThanItsFieldHolds)
{
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80"); // two UTF-16 units, four UTF-8 bytes
    grid->limitColumnText(0, 6);
    const struct {
        const char* how;
        QString typed;  // typed key by key
        QString pasted; // then pasted where the cursor is
        QString taken;
    } cases[] = {
        {"typed past the width", "abcdefgh", "", "abcdef"},
        {"an emoji pasted after 5 of 6", "abcde", emoji, "abcde"},
        {"an emoji pasted after 4 of 6", "abcd", emoji, "abcd" + emoji},
        {"a paste whose emoji does not fit whole", "ab", "cde" + emoji, "abcde"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        lines = {"x", "y"};
        refill();
        grid->setFocus();
        click(0, 0);
        type(c.typed);
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr);
        if (!c.pasted.isEmpty()) editor->insert(c.pasted); // as a paste: checked against the field's width
        EXPECT_EQ(editor->text().toStdString(), c.taken.toStdString()) << "the cell shows what it will store";
        key(Qt::Key_Down);
        EXPECT_EQ(lines.at(0).toStdString(), c.taken.toStdString());
        EXPECT_EQ(lines.at(0).toUtf8(), c.taken.toUtf8()) << "stored whole";
    }
}

// The lines grid of the financial statement layout editor: lines AutoCreate
// puts in place of others take none of the old lines' undo points, so Esc
// right after it changes nothing, whichever statement it built.
class LayoutLinesTest : public EngineCompanyTest {};

TEST_P(LayoutLinesTest, LinesAutoCreateReplacedKeepNoUndoOfTheOldOnes)
{
    ScriptedPrompt prompt; // nothing is asked
    addAccount(db(), "1000", "Cash", 1);
    addAccount(db(), "2000", "Payables", 2);
    addAccount(db(), "3000", "Capital", 5);
    addAccount(db(), "4000", "Sales", 3);
    addAccount(db(), "5000", "Rent", 4);
    ledger::FStmtLayout stored;
    stored.stmtId = ledger::newStatementId(db());
    stored.title = QStringLiteral("Old");
    stored.columnFormat = QStringLiteral("Net Change: Simple");
    stored.addLine(QStringLiteral("Old heading"), QStringLiteral("Heading"));
    ASSERT_TRUE(stored.addRange(stored.addLine(QStringLiteral("Cash"), QStringLiteral("Detail")), QStringLiteral("1000"), {}));
    stored.save(db());

    ledger::TfrmFinancialStmt ed(db(), stored.stmtId);
    ed.setAttribute(Qt::WA_DeleteOnClose, false);
    ed.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&ed));
    const auto lineTexts = [](const ledger::FStmtLayout& l) {
        QStringList out;
        for (const ledger::FStmtLine& line : l.lines) out << line.heading + u'/' + line.type;
        return out.join(u'|').toStdString();
    };
    for (const bool income : {true, false}) {
        SCOPED_TRACE(income ? "an income statement" : "a balance sheet");
        // The user comes onto the first line (its undo point the line as it is), then AutoCreate.
        ed.editStmtTitle->setFocus();
        QTest::mouseClick(ed.DBGrid1->viewport(), Qt::LeftButton, {}, ed.DBGrid1->visualRect(ed.DBGrid1->model()->index(0, 0)).center());
        ed.autoCreate(income);
        const ledger::FStmtLayout made = ed.layout();
        ASSERT_NE(lineTexts(made), lineTexts(stored));
        if (QApplication::focusWidget() != ed.DBGrid1) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); // a cell editor first
        ASSERT_EQ(QApplication::focusWidget(), ed.DBGrid1);
        QTest::keyClick(ed.DBGrid1, Qt::Key_Escape);
        EXPECT_EQ(lineTexts(ed.layout()), lineTexts(made)) << "Esc changes nothing";
    }
    ed.btnCancelClick();
    EXPECT_EQ(*ledger::FStmtLayout::load(db(), stored.stmtId), stored);
}

INSTANTIATE_TEST_SUITE_P(Engines, LayoutLinesTest, bothEngines(), engineName);

} // namespace
} // namespace kt7::test
