// The lines grid of every entry window answers the same keys and clicks the
// same way, on the sample company: one table of cases run against the journal
// voucher, AP invoice, inventory receipt and AR invoice windows, and a click
// into the empty grid of each window with lines.
#include "support/LookupChoice.h"
#include "support/PgSupport.h"
#include "support/SampleCompanyFixture.h"
#include "support/ScriptedPrompt.h"

#include "inventory/InvAdjustmentForm.h"
#include "inventory/InvReceiptForm.h"
#include "platform/ui/LookupDialog.h"
#include "ledger/JVForm.h"
#include "payables/APInvoiceForm.h"
#include "platform/db/Query.h"
#include "platform/ui/WindowRegistry.h"
#include "receivables/ARInvoiceForm.h"
#include "shell/KT7Form.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

namespace kt7::test {
namespace {

// The lookups that came up while `action` ran, each closed by `answer`
// (Cancel when none): their captions and the keys they were opened with.
struct Lookups {
    QStringList captions;
    QString keys;
};
// Runs `action` with a 5 ms timer that checks the active modal widget on each tick. The timer
// fires only while `action` runs an event loop, such as a modal dialog's own loop or a QTest wait,
// so a lookup opened with exec() is seen and closed from inside that loop.
Lookups lookupsDuring(const std::function<void()>& action, const std::function<void(ui::LookupDialog*)>& answer = {})
{
    Lookups seen;
    QTimer watch;
    watch.setInterval(5);
    // Each tick handles at most one modal: it records it, gives a lookup to `answer`, then closes
    // it unless it is already closed.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        // A modal that is not shown yet, or no longer shown after being closed, is skipped so it
        // is not recorded twice.
        if (!modal || !modal->isVisible()) return;
        auto* lookup = qobject_cast<ui::LookupDialog*>(modal);
        if (!lookup) { // not a lookup: noted and closed
            seen.captions << modal->windowTitle();
            if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
            return;
        }
        seen.captions << lookup->windowTitle();
        // A null InitialKey means the lookup was opened without a typed key, as by a click. Keys
        // from several lookups are joined in order, so lookups opened with "1" and then "2" give
        // "12".
        if (!lookup->InitialKey.isNull()) seen.keys += lookup->InitialKey;
        if (answer) answer(lookup);
        // An `answer` that already closed the lookup, for example through OK, is left alone;
        // otherwise the lookup is cancelled.
        if (lookup->isVisible()) lookup->reject();
    });
    // The active window is saved before `action` and restored after it, because the lookup takes
    // activation. Later key() calls send to the focus widget, so the entry window must be active
    // again.
    QWidget* active = QApplication::activeWindow();
    watch.start();
    action();
    watch.stop();
    if (active) QApplication::setActiveWindow(active); // back from the lookup
    return seen;
}

// The tests take the database engine as their parameter; both engines are listed in the
// instantiation at the end of the file.
class EntryGridKeysTest : public ::testing::TestWithParam<db::Engine> {};

// Returns the first column of the first row, or 0 when the query gives no rows, which the callers'
// asserts treat as nothing found.
int firstId(db::Database& db, const QString& sql)
{
    db::Query q(db);
    q.lines() << sql;
    q.open();
    return q.next() ? q.value(0).toInt() : 0;
}

TEST_P(EntryGridKeysTest, EveryEntryGridAnswersTheSameKeysAlike)
{
    KT7_SKIP_WITHOUT_PG(GetParam());
    SampleCompanyFixture sample(SampleCompanyFixture::defaultToday(), QStringLiteral("Canada"), GetParam());
    shell::TfrmKT7 main;
    db::Database& db = sample.db();
    // `IS NOT TRUE` also keeps rows whose Suspended is NULL. The ordering makes the choice the
    // first unsuspended account by account number.
    const int account = firstId(db, R"(SELECT "GLAccountID" FROM "GLAccnt" WHERE "Suspended" IS NOT TRUE ORDER BY "GLAccount")");
    const int item = firstId(db, R"(SELECT "ItemID" FROM "Item" WHERE "Suspended" IS NOT TRUE ORDER BY "ItemNo")");
    ASSERT_TRUE(account && item);
    // One entry window under test, with what the cases need to know about its grid.
    struct Window {
        const char* name;
        std::function<QWidget*()> open; // a new document, shown
        // The grid column whose cell opens a lookup. It is 1 in all four windows.
        int lookupColumn;
        // The window title the opened lookup must have.
        QString lookupCaption;
        // Shift+Tab may land on any of the listed names. Page Down case 1 starts from the first
        // one.
        QStringList backTo;                 // where Shift+Tab from the first cell goes
        std::function<void(QWidget*)> fill; // line 1 given its account or item, so it may be left
    };
    // The four windows, each run through every case below.
    const Window windows[] = {
        {"journal voucher",
         [&] {
             auto* w = new ledger::TfrmJV(db);
             w->newVoucher();
             return static_cast<QWidget*>(w);
         },
         1,
         "GL Account",
         {"editDescription"},
         [&](QWidget* w) {
             // Each fill sets the line through entry() and then calls fillGrid, so the grid is
             // refilled after the entry has changed.
             static_cast<ledger::TfrmJV*>(w)->entry().setAccount(0, account);
             static_cast<ledger::TfrmJV*>(w)->fillGrid();
         }},
        {"AP invoice",
         [&] {
             auto* w = new payables::TfrmAPInvoice(db);
             w->newInvoice();
             return static_cast<QWidget*>(w);
         },
         1,
         "GL Account",
         {"editDiscPC", "editDueDate"},
         [&](QWidget* w) {
             static_cast<payables::TfrmAPInvoice*>(w)->entry().setAccount(0, account);
             static_cast<payables::TfrmAPInvoice*>(w)->fillGrid();
         }},
        {"receipt",
         [&] {
             auto* w = new inventory::TfrmInvReceipt(db);
             w->newDocument();
             return static_cast<QWidget*>(w);
         },
         1,
         "Item",
         {"cboWarehouse"},
         [&](QWidget* w) {
             auto* f = static_cast<inventory::TfrmInvReceipt*>(w);
             f->entry().setItem(0, item);
             // Only the receipt also gives its line a unit cost.
             f->entry().setUnitCost(0, Money::fromUnits(10000));
             f->fillGrid();
         }},
        {"AR invoice",
         [&] {
             auto* w = new receivables::TfrmARInvoice(db);
             w->newInvoice();
             return static_cast<QWidget*>(w);
         },
         1,
         "Item",
         {"cboWarehouse"},
         [&](QWidget* w) {
             static_cast<receivables::TfrmARInvoice*>(w)->entry().setItem(0, item);
             static_cast<receivables::TfrmARInvoice*>(w)->fillGrid();
         }},
    };

    // Each case starts on a new document whose grid has one line with a
    // quantity or amount typed in its first column, the grid focused on it.
    struct Case {
        const char* name;
        // Gets the shown window, its lines grid and the Window entry it was opened from.
        std::function<void(QWidget* window, documents::LineGrid* grid, const Window& w)> run;
    };
    // The focus is read again on every call because keys move it during a case.
    const auto focused = [] { return QApplication::focusWidget(); };
    // Inside the grid means the grid itself or a widget within it, such as an open cell editor.
    const auto inGrid = [&](documents::LineGrid* grid) { return focused() == grid || grid->isAncestorOf(focused()); };
    // Sends the key to whatever has the focus at that moment. With no focus it records a test
    // failure and sends nothing.
    const auto key = [&](int k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        if (!focused()) {
            ADD_FAILURE() << "nothing has the focus";
            return;
        }
        QTest::keyClick(focused(), Qt::Key(k), mods);
    };
    // Row and column as a pair, so the cell is checked in one EXPECT_EQ.
    const auto at = [](documents::LineGrid* grid) { return std::make_pair(grid->currentRow(), grid->currentColumn()); };
    const Case cases[] = {
        {"Page Down in a header control goes to the first line, first column",
         [&](QWidget* window, documents::LineGrid* grid, const Window& w) {
             // The current cell is moved off column 0 first, so landing on (0, 0) shows Page Down
             // chose the first column rather than returning to where the grid was.
             grid->setCurrentCell(0, w.lookupColumn);
             window->findChild<QWidget*>(w.backTo.first())->setFocus();
             key(Qt::Key_PageDown);
             EXPECT_TRUE(inGrid(grid));
             EXPECT_EQ(at(grid), std::make_pair(0, 0));
             // Page Down from the header adds no line.
             EXPECT_EQ(grid->rowCount(), 1);
         }},
        {"Page Down in the grid appends a line, once while it is untouched",
         [&](QWidget*, documents::LineGrid* grid, const Window&) {
             key(Qt::Key_PageDown);
             EXPECT_EQ(grid->rowCount(), 2);
             EXPECT_EQ(at(grid), std::make_pair(1, 0));
             key(Qt::Key_PageDown);
             EXPECT_EQ(grid->rowCount(), 2) << "the untouched line is the one to fill";
         }},
        {"Down on the last line appends one; up again takes the untouched line back",
         [&](QWidget*, documents::LineGrid* grid, const Window&) {
             key(Qt::Key_Down);
             EXPECT_EQ(grid->rowCount(), 2);
             EXPECT_EQ(grid->currentRow(), 1);
             key(Qt::Key_Up);
             // qWaitFor keeps processing events for up to 10 s, so a removal of the untouched line
             // that happens later is still seen.
             EXPECT_TRUE(QTest::qWaitFor([&] { return grid->rowCount() == 1; }, 10000)) << grid->rowCount() << " lines";
         }},
        {"Enter moves along the line and from its end to a new line",
         [&](QWidget*, documents::LineGrid* grid, const Window&) {
             for (int i = 0; i < 12 && grid->currentRow() == 0; ++i) {
                 const int before = grid->currentColumn();
                 key(Qt::Key_Return);
                 if (grid->currentRow() == 0) {
                     EXPECT_GT(grid->currentColumn(), before);
                 }
             }
             EXPECT_EQ(grid->rowCount(), 2);
             EXPECT_EQ(at(grid), std::make_pair(1, 0));
         }},
        {"Shift+Tab in the first cell leaves for the header",
         [&](QWidget*, documents::LineGrid* grid, const Window& w) {
             // Backtab with Shift is the key pair a real Shift+Tab press produces.
             key(Qt::Key_Backtab, Qt::ShiftModifier);
             EXPECT_FALSE(inGrid(grid));
             // The focused widget's name is printed on failure.
             EXPECT_TRUE(focused() && w.backTo.contains(test::focusedName()))
                 << (focused() ? test::focusedName().toStdString() : "");
         }},
        {"a typed key in the lookup column opens the lookup with that key",
         [&](QWidget*, documents::LineGrid* grid, const Window& w) {
             grid->setCurrentCell(0, w.lookupColumn);
             // The typed "4" must open exactly one lookup and become its initial key.
             const Lookups seen = lookupsDuring([&] { key(Qt::Key_4); });
             EXPECT_EQ(seen.captions, QStringList{w.lookupCaption});
             EXPECT_EQ(seen.keys, "4");
         }},
        {"a click in the lookup column, on its ellipsis button too, opens the lookup; a double-click once",
         [&](QWidget*, documents::LineGrid* grid, const Window& w) {
             const QRect cell = grid->visualRect(grid->model()->index(0, w.lookupColumn));
             // The ellipsis button point sits half the width LineGrid reports for the button in
             // from the cell's right edge, at the cell's vertical centre.
             const QPoint button(cell.right() - documents::LineGrid::ellipsisWidth(grid) / 2, cell.center().y());
             for (const QPoint& p : {cell.center(), button}) {
                 // Both the cell centre and the button point must each open one lookup with no
                 // initial key.
                 const Lookups seen = lookupsDuring([&] { QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, p); });
                 EXPECT_EQ(seen.captions, QStringList{w.lookupCaption});
                 EXPECT_TRUE(seen.keys.isEmpty());
             }
             // A click followed by a double-click on the same cell must still give exactly one
             // lookup.
             const Lookups twice = lookupsDuring([&] {
                 // as a user's: press, release, double-click, release
                 QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
                 QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
                 QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, cell.center());
             });
             EXPECT_EQ(twice.captions, QStringList{w.lookupCaption});
         }},
        {"Ctrl+Enter in the lookup column opens nothing and moves nowhere",
         [&](QWidget*, documents::LineGrid* grid, const Window& w) {
             grid->setCurrentCell(0, w.lookupColumn);
             // Ctrl+Enter must bring up no modal at all, and the current cell stays in the lookup
             // column.
             const Lookups seen = lookupsDuring([&] { key(Qt::Key_Return, Qt::ControlModifier); });
             EXPECT_TRUE(seen.captions.isEmpty());
             EXPECT_EQ(at(grid), std::make_pair(0, w.lookupColumn));
         }},
        {"the lookup's choice lands in the line and Delete there clears it",
         [&](QWidget*, documents::LineGrid* grid, const Window& w) {
             grid->setCurrentCell(0, w.lookupColumn);
             // Clicking OK takes whatever choice the lookup has current; the returned captions are
             // not checked here.
             lookupsDuring([&] { key(Qt::Key_1); }, [](ui::LookupDialog* l) { l->btnOK->click(); });
             // The cell item must exist before its text is read.
             ASSERT_NE(grid->item(0, w.lookupColumn), nullptr);
             EXPECT_FALSE(grid->item(0, w.lookupColumn)->text().isEmpty());
             // The cell and the focus are set again after the lookup, so Delete goes to the grid
             // in the lookup column.
             grid->setCurrentCell(0, w.lookupColumn);
             grid->setFocus();
             key(Qt::Key_Delete);
             EXPECT_TRUE(grid->item(0, w.lookupColumn)->text().isEmpty());
         }},
        {"Ctrl+Ins adds a line and Ctrl+Del deletes the current one",
         [&](QWidget*, documents::LineGrid* grid, const Window&) {
             // Starting from one line, Ctrl+Ins gives a second line and moves to its first column.
             key(Qt::Key_Insert, Qt::ControlModifier);
             EXPECT_EQ(grid->rowCount(), 2);
             EXPECT_EQ(at(grid), std::make_pair(1, 0));
             key(Qt::Key_Delete, Qt::ControlModifier);
             EXPECT_EQ(grid->rowCount(), 1);
         }},
        {"Escape in a cell editor closes the editor, not the window",
         [&](QWidget* window, documents::LineGrid* grid, const Window&) {
             grid->setCurrentCell(0, 0);
             // Opening the editor on (0, 0) puts the focus in an editor inside the viewport, which
             // the next lines check.
             grid->edit(grid->currentIndex());
             QWidget* editor = focused();
             ASSERT_TRUE(editor && grid->viewport()->isAncestorOf(editor)) << "the cell editor has the focus";
             key(Qt::Key_Escape);
             // Escape must hide the editor, and the window must still exist and be shown.
             EXPECT_FALSE(editor->isVisible()) << "the editor closed";
             EXPECT_TRUE(window && window->isVisible());
         }},
    };

    // Every case runs on a freshly opened window, so no case sees another's lines. That makes 4
    // windows times 11 cases per engine.
    for (const Window& w : windows) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(w.name) + ": " + c.name);
            ScriptedPrompt prompt;
            // QPointer becomes null if a case destroys the window, which the check below relies
            // on.
            QPointer<QWidget> window = w.open();
            window->show();
            // The window is made active so the focus, and with it the keys sent by key(), are in
            // this window.
            QApplication::setActiveWindow(window);
            auto* grid = window->findChild<documents::LineGrid*>();
            ASSERT_NE(grid, nullptr);
            grid->setFocus();
            key(Qt::Key_PageDown);
            ASSERT_EQ(grid->rowCount(), 1);
            // Column 0 gets a value so the line counts as touched before fill gives it its account
            // or item.
            grid->item(0, 0)->setText("5");
            w.fill(window);
            grid->setFocus();
            grid->setCurrentCell(0, 0);
            c.run(window, grid, w);
            if (window) {
                prompt.answerAnyWith(ui::No); // closing without saving
                // With delete-on-close off, close() leaves the window alive, and the explicit
                // delete below is the only one.
                window->setAttribute(Qt::WA_DeleteOnClose, false);
                window->close();
                delete window.data();
            }
        }
    }
    // The lookups go with this company.
    const QList<QWidget*> left = ui::windowsInCreationOrder();
    for (auto it = left.crbegin(); it != left.crend(); ++it)
        if (*it != &main) delete *it;
}

// A click into a cell of another line and a typed value: the typed value
// alone is taken (the old one is replaced); in a lookup column the lookup
// opens with the typed key alone.
TEST_P(EntryGridKeysTest, TypingIntoACellOfAnotherLineReplacesItsValue)
{
    KT7_SKIP_WITHOUT_PG(GetParam());
    SampleCompanyFixture sample(SampleCompanyFixture::defaultToday(), QStringLiteral("Canada"), GetParam());
    shell::TfrmKT7 main;
    db::Database& db = sample.db();
    // The same first account and item as in the table test.
    const int account = firstId(db, R"(SELECT "GLAccountID" FROM "GLAccnt" WHERE "Suspended" IS NOT TRUE ORDER BY "GLAccount")");
    const int item = firstId(db, R"(SELECT "ItemID" FROM "Item" WHERE "Suspended" IS NOT TRUE ORDER BY "ItemNo")");
    ASSERT_TRUE(account && item);
    // A new document with a complete line.
    const auto voucher = [&] {
        auto* w = new ledger::TfrmJV(db);
        w->newVoucher();
        // The line is appended first and then given its amount and account, so the document opens
        // with one complete line.
        w->entry().appendLine();
        w->entry().setAmount(0, Money::fromUnits(1000000));
        w->entry().setAccount(0, account);
        w->fillGrid();
        return static_cast<QWidget*>(w);
    };
    const auto arInvoice = [&] {
        auto* w = new receivables::TfrmARInvoice(db);
        w->newInvoice();
        w->entry().appendLine();
        // The AR invoice line gets quantity 2 and an item.
        w->entry().setQuantity(0, 2);
        w->entry().setItem(0, item);
        w->fillGrid();
        return static_cast<QWidget*>(w);
    };
    const struct {
        const char* name;
        std::function<QWidget*()> open;
        int column;
        QString typed;
        QString shown; // line 1's cell; empty: a lookup column, which opens with the typed key alone
    } cases[] = {
        {"a voucher's amount", voucher, int(ledger::JVColumn::Amount), "250", "250.00"},
        {"an AR invoice's quantity", arInvoice, int(receivables::ARInvColumn::Quantity), "5", "5"},
        {"a voucher's account", voucher, int(ledger::JVColumn::Account), "1", {}},
    };
    // Each case opens its own window and checks that no prompt came up.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedPrompt prompt;
        QPointer<QWidget> window = c.open();
        window->show();
        QApplication::setActiveWindow(window);
        auto* grid = window->findChild<documents::LineGrid*>();
        ASSERT_NE(grid, nullptr);
        ASSERT_EQ(grid->rowCount(), 1);
        // The centre of a cell's visual rect, used as the click point.
        const auto centre = [&](int row, int column) { return grid->visualRect(grid->model()->index(row, column)).center(); };
        // The user on a new line 2, left untouched: the click on line 1 takes it back.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, centre(0, 0));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown);
        ASSERT_EQ(grid->currentRow(), 1);
        if (c.shown.isEmpty()) {
            // A click opens the lookup at once (given up); a typed key opens it again with that key.
            lookupsDuring([&] { QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, centre(0, c.column)); });
            ASSERT_EQ(grid->currentRow(), 0);
            ASSERT_TRUE(QTest::qWaitFor([&] { return grid->rowCount() == 1; }, 5000)) << "the untouched line went";
            // The initial key must equal the typed text alone, with nothing from the account
            // already in the cell.
            const Lookups seen = lookupsDuring([&] { QTest::keyClicks(QApplication::focusWidget(), c.typed); });
            EXPECT_EQ(seen.keys, c.typed);
        } else {
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, centre(0, c.column));
            ASSERT_EQ(grid->currentRow(), 0);
            ASSERT_TRUE(QTest::qWaitFor([&] { return grid->rowCount() == 1; }, 5000)) << "the untouched line went";
            QTest::keyClicks(QApplication::focusWidget(), c.typed);
            // Tab leaves the cell so the typed value is taken before the cell text is read.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            // Both sides are compared as std::string so gtest can print them on failure.
            EXPECT_EQ(grid->item(0, c.column)->text().toStdString(), c.shown.toStdString());
        }
        // None of these steps may bring up a prompt. Any texts seen are joined into the failure
        // message.
        EXPECT_TRUE(prompt.seenTexts().isEmpty()) << prompt.seenTexts().join(" / ").toStdString();
        prompt.answerAnyWith(ui::No); // closing without saving
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->close();
        delete window.data();
    }
    // The same newest-first cleanup as in the first test, leaving `main` alone.
    const QList<QWidget*> left = ui::windowsInCreationOrder();
    for (auto it = left.crbegin(); it != left.crend(); ++it)
        if (*it != &main) delete *it;
}

// A click into the empty lines grid of a new document gives its first line,
// as typing there does.
TEST_P(EntryGridKeysTest, AClickIntoAnEmptyGridGivesTheFirstLine)
{
    KT7_SKIP_WITHOUT_PG(GetParam());
    SampleCompanyFixture sample(SampleCompanyFixture::defaultToday(), QStringLiteral("Canada"), GetParam());
    shell::TfrmKT7 main;
    db::Database& db = sample.db();
    // This list adds the inventory adjustment window, which has no entry in the table test.
    const struct {
        const char* name;
        std::function<QWidget*()> open; // a new document
    } windows[] = {
        {"journal voucher",
         [&] {
             auto* w = new ledger::TfrmJV(db);
             w->newVoucher();
             return static_cast<QWidget*>(w);
         }},
        {"AP invoice",
         [&] {
             auto* w = new payables::TfrmAPInvoice(db);
             w->newInvoice();
             return static_cast<QWidget*>(w);
         }},
        {"receipt",
         [&] {
             auto* w = new inventory::TfrmInvReceipt(db);
             w->newDocument();
             return static_cast<QWidget*>(w);
         }},
        {"adjustment",
         [&] {
             auto* w = new inventory::TfrmInvAdjustment(db);
             w->newDocument();
             return static_cast<QWidget*>(w);
         }},
        {"AR invoice",
         [&] {
             auto* w = new receivables::TfrmARInvoice(db);
             w->newInvoice();
             return static_cast<QWidget*>(w);
         }},
    };
    for (const auto& w : windows) {
        SCOPED_TRACE(w.name);
        ScriptedPrompt prompt;
        QPointer<QWidget> window = w.open();
        window->show();
        QApplication::setActiveWindow(window);
        auto* grid = window->findChild<documents::LineGrid*>();
        ASSERT_NE(grid, nullptr);
        // A new document's grid has no lines before the click.
        ASSERT_EQ(grid->rowCount(), 0);
        // The click lands on the viewport centre, where there is no cell to hit.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->viewport()->rect().center());
        EXPECT_EQ(grid->rowCount(), 1);
        // The new line must be current at its first column, as when typing starts it.
        EXPECT_EQ(std::make_pair(grid->currentRow(), grid->currentColumn()), std::make_pair(0, 0));
        QWidget* focus = QApplication::focusWidget();
        EXPECT_TRUE(focus == grid || grid->isAncestorOf(focus)) << "the grid has the focus";
        prompt.answerAnyWith(ui::No); // closing without saving
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->close();
        delete window.data();
    }
}

// Each test runs once for SQLite and once for PostgreSQL, with the engine name as the test name
// suffix.
INSTANTIATE_TEST_SUITE_P(Engines, EntryGridKeysTest, ::testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL),
                         [](const auto& info) { return info.param == db::Engine::SQLite ? "SQLite" : "PostgreSQL"; });

} // namespace
} // namespace kt7::test
