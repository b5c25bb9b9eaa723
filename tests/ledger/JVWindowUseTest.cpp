// The voucher window as a new user meets it, with the program's own start-up
// services installed (the windowed date entry, the calendar, the lookups):
// the dates it shows are saved as shown, the lines grid is filled from the
// keyboard alone, the period refusals point at the period box and the caption
// follows the number.
#include "support/CompanyFixture.h"
#include "support/FixtureRows.h"
#include "support/ModalSteps.h"
#include "support/ScriptedPrompt.h"

#include "database/FiscalPeriod.h"
#include "ledger/GLAccountSearchForm.h"
#include "ledger/JVForm.h"
#include "platform/db/Query.h"
#include "platform/system/Clock.h"
#include "platform/system/Environment.h"
#include "platform/system/Paths.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/WindowRegistry.h"
#include "shell/KT7Form.h"
#include "shell/StartUp.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace kt7::test {
namespace {

// Types `text` key by key into whatever has the focus, as a user does.
void type(const QString& text)
{
    // Each key goes to whichever widget has the focus at that moment, so the text follows the
    // focus when a grid editor opens partway through typing. Only characters that have a Latin-1
    // form are typed as written.
    for (QChar c : text) QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
}

// Each test runs once for each database engine given by the parameter. SetUp installs a fixed
// clock, program paths and locale, and a company row with two accounts. It then builds the main
// window and the program objects on top of those.
class JVWindowUseTest : public EngineCompanyTest {
protected:
    void SetUp() override
    {
        EngineCompanyTest::SetUp();
        // When the base set-up has skipped the test, none of the services below are installed.
        if (IsSkipped()) return;
        // The clock, paths and locale are installed before the main window and program objects are
        // built, so those objects are created against the fixed date 2026-12-12, the temporary
        // program directory and the M/d/yyyy locale.
        setClock(&clock_);
        setPaths(&paths_);
        setLocaleInfo(&locale_);
        // Fiscal year 2026 matches the clock's year, so the default voucher date falls inside it.
        // The period test overwrites this row.
        insertRow(db(), "Company", {{"CompanyNo", 1}, {"FiscalYear", 2026}});
        // The two account ids are kept so tests can compare the account each line ends up with.
        cash = addAccount(db(), "1000", "Cash", 1);
        sales = addAccount(db(), "4000", "Sales", 3);
        main_ = std::make_unique<shell::TfrmKT7>(shell::CommandLine{});
        objects_ = std::make_unique<shell::ProgramObjects>(*main_);
    }
    void TearDown() override
    {
        {
            ScriptedPrompt prompt; // a window a failed check left changed: its question fails, never waits
            // `w` is a QPointer, so it is already null if the voucher window deleted itself.
            if (w) w->close();
        }
        // Every leftover top-level window is deleted except the main window, the calendar and the
        // dialer.
        for (QWidget* win : ui::windowsInCreationOrder())
            if (win != main_.get() && win->objectName() != "frmCalendar" && win->objectName() != "frmDialer") delete win;
        // The program objects are released before the main window they were built from.
        objects_.reset();
        main_.reset();
        // The services are removed in reverse of SetUp: the date parser is set back to an empty
        // one, then the locale, paths and clock are cleared.
        ui::setDefaultDateParser({});
        setLocaleInfo(nullptr);
        setPaths(nullptr);
        setClock(nullptr);
        EngineCompanyTest::TearDown();
    }
    // A new voucher, shown, with a description and two balanced lines.
    void openNewVoucher()
    {
        w = new ledger::TfrmJV(db());
        w->newVoucher();
        w->show();
        w->activateWindow();
        // Key clicks only reach the window once it is active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        QTest::keyClicks(w->editDescription, "Rent");
        // The lines are set on the entry model rather than typed, and `fillGrid` then copies them
        // into the grid. +1250 and -1250 cents balance to zero, so the save checks pass.
        ledger::JVEntry& e = w->entry();
        ASSERT_TRUE(e.appendLine());
        e.setAccount(0, cash);
        e.setAmount(0, Money::fromCents(1250));
        ASSERT_TRUE(e.appendLine());
        e.setAccount(1, sales);
        e.setAmount(1, Money::fromCents(-1250));
        w->fillGrid();
    }
    // Reads `field` from the first JV row. When the table is empty it returns an invalid QVariant,
    // whose `toDate()` is a null date and fails any date comparison.
    QVariant stored(const char* field)
    {
        db::Query q(db());
        q.lines() << QStringLiteral(R"(SELECT "%1" FROM "JV")").arg(field);
        q.open();
        return q.next() ? q.value(0) : QVariant();
    }

    FixedClock clock_{QDate(2026, 12, 12)};
    QTemporaryDir programDir_;
    ProgramPaths paths_{programDir_.path()};
    // The M/d order here is why the typed "1/5/27" means January 5, not May 1.
    FixedLocale locale_{QStringLiteral("US"), QStringLiteral("M/d/yyyy"), QLatin1Char('/')};
    std::unique_ptr<shell::TfrmKT7> main_;
    std::unique_ptr<shell::ProgramObjects> objects_;
    QPointer<ledger::TfrmJV> w;
    int cash = 0, sales = 0;
};

// Worked cases from the default of Dec 12: "++" gives Dec 14 and "-" gives Dec 11. Ctrl+Return
// opens the calendar, where Down moves one week, giving Dec 19. "1/5/27" is read as 2027-01-05.
TEST_P(JVWindowUseTest, SavesTheDateItShows)
{
    struct Case {
        const char* what;
        std::function<void(ledger::TfrmJV&)> act;
        QDate saved;
    };
    const QList<Case> cases = {
        {"the untouched default date", [](ledger::TfrmJV&) {}, QDate(2026, 12, 12)},
        {"\"+\" twice", [](ledger::TfrmJV& v) { QTest::keyClicks(v.editDate, "++"); }, QDate(2026, 12, 14)},
        {"\"-\"", [](ledger::TfrmJV& v) { QTest::keyClicks(v.editDate, "-"); }, QDate(2026, 12, 11)},
        {"the calendar, a week on",
         [](ledger::TfrmJV& v) {
             // The handler is queued before the key that opens the calendar, because the modal
             // calendar blocks until it is answered.
             whenModal([](QWidget* calendar) {
                 QTest::keyClick(calendar, Qt::Key_Down);
                 QTest::keyClick(calendar, Qt::Key_Return);
             });
             QTest::keyClick(v.editDate, Qt::Key_Return, Qt::ControlModifier);
         },
         QDate(2026, 12, 19)},
        {"typed digits, two-digit year",
         [](ledger::TfrmJV& v) {
             v.editDate->selectAll();
             QTest::keyClicks(v.editDate, "1/5/27");
         },
         QDate(2027, 1, 5)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both tables are emptied before each case so `stored()` reads only this case's voucher.
        // The detail lines are deleted before their headers.
        db::Query clear(db());
        clear.lines() << R"(DELETE FROM "JVDet")";
        clear.exec();
        clear.setSql({R"(DELETE FROM "JV")"});
        clear.exec();
        openNewVoucher();
        // Dates are shown as "dd MMM yy", unlike the M/d/yyyy order used for typing.
        EXPECT_EQ(w->editDate->text(), QLocale().toString(QDate(2026, 12, 12), "dd MMM yy"));
        c.act(*w);
        ScriptedPrompt prompt; // nothing to say: the voucher is saved
        QTest::mouseClick(w->btnOK, Qt::LeftButton);
        EXPECT_TRUE(w.isNull() || !w->isVisible()) << "the window closed";
        EXPECT_EQ(stored("TransDate").toDate(), c.saved);
        if (w) w->close();
        // Pending deferred deletes run now, so the closed window is gone before the next case
        // opens a new one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_P(JVWindowUseTest, LinesAreEnteredFromTheKeyboardAlone)
{
    w = new ledger::TfrmJV(db());
    w->newVoucher();
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    QTest::keyClicks(w->editDescription, "Cash sale");
    // Tab into the empty grid and type: the first line begins with the amount.
    w->grid->setFocus();
    ASSERT_EQ(w->grid->rowCount(), 0);
    QTest::keyClick(w->grid, '1');
    ASSERT_EQ(w->grid->rowCount(), 1) << "typing in the empty grid begins a line";
    type("25");
    // Return stores the amount and moves the cursor to the account column.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(w->entry().lines().at(0).amount, Money::fromCents(12500));
    EXPECT_EQ(w->grid->currentColumn(), int(ledger::JVColumn::Account));

    // A digit typed on the account column opens the lookup at that number.
    whenModal([](QWidget* lookup) { QTest::keyClick(lookup, Qt::Key_Return); });
    QTest::keyClick(w->grid, '1');
    EXPECT_EQ(w->entry().lines().at(0).glAccountId, cash);
    // The lookup took the activation, so the voucher window is made active again before keys go to
    // the grid.
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));

    // Down on the last line begins the next one, in the same column.
    QTest::keyClick(w->grid, Qt::Key_Down);
    ASSERT_EQ(w->entry().lines().size(), 2);
    EXPECT_EQ(w->grid->currentRow(), 1);
    whenModal([](QWidget* lookup) { QTest::keyClick(lookup, Qt::Key_Return); });
    QTest::keyClick(w->grid, '4');
    EXPECT_EQ(w->entry().lines().at(1).glAccountId, sales);
    // The voucher window is active again once the lookup has closed.
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    ASSERT_EQ(QApplication::focusWidget(), w->grid);
    // Left moves from the account column back to the amount column.
    QTest::keyClick(w->grid, Qt::Key_Left);
    // -125.00 balances the first line's 125.00.
    type("-125");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(w->entry().lines().at(1).amount, Money::fromCents(-12500));

    // A line begun and left untouched goes again.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_EQ(w->entry().lines().size(), 3);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_EQ(w->entry().lines().size(), 3) << "Down on an empty new line adds no other";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    EXPECT_TRUE(QTest::qWaitFor([&] { return w->entry().lines().size() == 2; }, 10000));
    EXPECT_EQ(w->entry().lines().size(), 2);
    EXPECT_EQ(w->grid->rowCount(), 2);
    // Page Down and Ctrl+Insert still add a line.
    QTest::keyClick(w->grid, Qt::Key_PageDown);
    EXPECT_EQ(w->entry().lines().size(), 3);
    w->editDescription->setFocus(); // leaving the grid drops it again
    EXPECT_TRUE(QTest::qWaitFor([&] { return w->entry().lines().size() == 2; }, 10000));
    EXPECT_EQ(w->entry().lines().size(), 2);
    w->grid->setFocus();
    // The third line added by Ctrl+Insert stays empty, and the detail count below expects only the
    // two filled lines to be stored.
    QTest::keyClick(w->grid, Qt::Key_Insert, Qt::ControlModifier);
    EXPECT_EQ(w->entry().lines().size(), 3);

    ScriptedPrompt prompt;
    QTest::mouseClick(w->btnOK, Qt::LeftButton);
    db::Query amount(db());
    amount.lines() << R"(SELECT "JVAmount" FROM "JV")";
    amount.open();
    ASSERT_TRUE(amount.next()) << "the voucher was saved";
    // The header total is 125.00, the first line's amount.
    EXPECT_EQ(amount.asMoney("JVAmount"), Money::fromCents(12500));
    db::Query q(db());
    q.lines() << R"(SELECT COUNT(*) FROM "JVDet")";
    q.open();
    q.next();
    EXPECT_EQ(q.value(0).toInt(), 2);
}

// Each case changes the company row so that saving is refused with a given message. The window
// must stay open with the focus on the period box.
TEST_P(JVWindowUseTest, PeriodRefusalsPutTheFocusOnThePeriodAndTheCaptionFollowsTheNumber)
{
    struct Case {
        const char* what;
        const char* update;
        QString message;
    };
    // Updates accumulate across cases: the first clears FiscalYear, the second sets 2027, after
    // the Dec 12, 2026 date, and the third restores 2026 and limits entry to periods 1 through 6
    // of 2026.
    const QList<Case> cases = {
        {"no fiscal year", R"(UPDATE "Company" SET "FiscalYear" = NULL)", database::fiscalYearUndefinedMessage()},
        {"before the fiscal year", R"(UPDATE "Company" SET "FiscalYear" = 2027)", database::priorToFiscalYearMessage()},
        {"outside the allowed range",
         R"(UPDATE "Company" SET "FiscalYear" = 2026, "EPeriodFromYYYY" = 2026, "EPeriodFromPP" = 1, "EPeriodToYYYY" = 2026, "EPeriodToPP" = 6)",
         database::outsideAllowedRangeMessage()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        db::Query q(db());
        q.lines() << c.update;
        q.exec();
        openNewVoucher();
        w->editDescription->setFocus();
        ScriptedPrompt prompt;
        // The refusal must show exactly this message.
        prompt.expect(c.message);
        QTest::mouseClick(w->btnOK, Qt::LeftButton);
        // After the refusal the window is still open and visible, so it is cancelled and closed
        // here. The next case opens a new one.
        ASSERT_TRUE(w && w->isVisible());
        EXPECT_EQ(QApplication::focusWidget(), w->editPeriod);
        w->entry().cancel();
        w->close();
    }

    // The company row still holds the last case's period range. The caption check never saves, so
    // that range does not matter here.
    openNewVoucher();
    EXPECT_EQ(w->windowTitle(), "JV " + w->editJVNumber->text());
    w->editJVNumber->selectAll();
    // The caption changes as the number is typed, without leaving the box.
    QTest::keyClicks(w->editJVNumber, "2040");
    EXPECT_EQ(w->windowTitle(), "JV 2040");
    w->entry().cancel();
}

// `engineName` names each instance after its engine.
INSTANTIATE_TEST_SUITE_P(Engines, JVWindowUseTest, ::testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL), engineName);

} // namespace
} // namespace kt7::test
