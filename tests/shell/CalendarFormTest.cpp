/*
 * Drives the calendar dialog through its keys, buttons, grid clicks and modal pick call, and
 * through the date field that opens it on Ctrl+Return. The fixture pins today to 31 January 2024
 * with a fixed clock and sets a UK English locale, so dates render as dd/MM/yyyy. On teardown it
 * undoes both and clears the installed date picker. Because exec and pick block until the dialog
 * closes, each test queues its keystrokes with whenShown before opening the dialog, and the event
 * loop the dialog starts runs them.
 */
#include "shell/CalendarForm.h"

#include "platform/system/Clock.h"
#include "platform/ui/DateEdit.h"

#include <QCalendarWidget>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

using kt7::shell::TfrmCalendar;

class CalendarFormTest : public ::testing::Test {
protected:
    // Today is 31 January 2024 so that stepping a month lands on the short, leap-year February,
    // and the field's +/- steps cross into February and back.
    CalendarFormTest() : clock_(QDate(2024, 1, 31))
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
        kt7::setClock(&clock_);
    }
    ~CalendarFormTest() override
    {
        kt7::setClock(nullptr);
        // Clearing the picker undoes installCalendarPicker from the date field test, so no later
        // DateEdit reaches this fixture's dialog once it is destroyed.
        kt7::ui::setDatePicker({});
        QLocale::setDefault(QLocale::c());
    }

    template <class T>
    T* child(const char* name)
    {
        // Searches every descendant of the dialog by object name and returns null when none
        // matches.
        return cal.findChild<T*>(QString::fromLatin1(name));
    }

    // Runs `steps` once the next modal dialog is up.
    static void whenShown(std::function<void()> steps)
    {
        // A zero-delay timer fires only when control returns to an event loop, here the one the
        // modal exec or pick starts, so the steps act while the dialog is showing.
        QTimer::singleShot(0, [steps = std::move(steps)] { steps(); });
    }

    kt7::FixedClock clock_;
    TfrmCalendar cal;
};

TEST_F(CalendarFormTest, KeysAndButtonsMoveTheDate)
{
    struct Case {
        QDate start;
        std::function<void(TfrmCalendar&)> act;
        QDate expected;
        const char* what;
    };
    auto key = [](Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        return [k, m](TfrmCalendar& c) {
            // Sent to the grid, which would otherwise handle arrows its own way.
            QTest::keyClick(c.findChild<QTableView*>(), k, m);
        };
    };
    auto click = [](const char* button) { return [button](TfrmCalendar& c) { c.findChild<QToolButton*>(button)->click(); }; };
    // Ctrl+arrows move a month and clamp the day to that month's length: 31 Jan 2024 gives 29 Feb,
    // 31 Jan 2023 gives 28 Feb. Up and Down move a week (5 Mar gives 27 Feb and 12 Mar). With
    // Shift added, Ctrl+Right moves only a day.
    const Case cases[] = {
        {QDate(2024, 1, 31), key(Qt::Key_Right, Qt::ControlModifier), QDate(2024, 2, 29), "Ctrl+Right, leap year"},
        {QDate(2023, 1, 31), key(Qt::Key_Right, Qt::ControlModifier), QDate(2023, 2, 28), "Ctrl+Right"},
        {QDate(2024, 3, 31), key(Qt::Key_Left, Qt::ControlModifier), QDate(2024, 2, 29), "Ctrl+Left"},
        {QDate(2024, 1, 1), key(Qt::Key_Left, Qt::ControlModifier), QDate(2023, 12, 1), "Ctrl+Left over the year"},
        {QDate(2024, 3, 1), key(Qt::Key_Left), QDate(2024, 2, 29), "Left"},
        {QDate(2024, 12, 31), key(Qt::Key_Right), QDate(2025, 1, 1), "Right"},
        {QDate(2024, 3, 5), key(Qt::Key_Up), QDate(2024, 2, 27), "Up"},
        {QDate(2024, 3, 5), key(Qt::Key_Down), QDate(2024, 3, 12), "Down"},
        {QDate(2024, 3, 5), key(Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier), QDate(2024, 3, 6), "Ctrl+Shift+Right is a day"},
        {QDate(2024, 5, 31), click("btnPrevMonth"), QDate(2024, 4, 30), "previous month"},
        {QDate(2024, 1, 31), click("btnNextMonth"), QDate(2024, 2, 29), "next month"},
    };
    // Shown once and reused by every case, so each case sets its own start date rather than
    // relying on the previous result.
    cal.show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cal.SetDate(c.start);
        c.act(cal);
        EXPECT_EQ(cal.GetDate(), c.expected);
        // The page the grid shows must follow the date as well as the stored value.
        EXPECT_EQ(cal.findChild<QCalendarWidget*>("Calendar1")->monthShown(), c.expected.month());
        EXPECT_TRUE(cal.isVisible()); // moving never closes the dialog
    }
    // The last case ends on 29 February 2024, so the title shows that month in "Month, Year" form.
    EXPECT_EQ(child<QLabel>("lblTitle")->text(), QStringLiteral("February, 2024"));
}

TEST_F(CalendarFormTest, TodayIsTheDateWhenShownEvenPastMidnight)
{
    cal.SetDate(QDate(2023, 6, 15));
    whenShown([this] {
        // The caption is fixed when the dialog appears. Advancing the clock before the click shows
        // that the button uses the date it displayed, 31/01/2024, not the clock's new day.
        EXPECT_EQ(child<QPushButton>("btnToday")->text(), QStringLiteral("Today: 31/01/2024"));
        clock_.setToday(QDate(2024, 2, 1)); // midnight passes with the dialog open
        child<QPushButton>("btnToday")->click();
    });
    EXPECT_EQ(cal.exec(), QDialog::Accepted);
    EXPECT_EQ(cal.GetDate(), QDate(2024, 1, 31));
}

TEST_F(CalendarFormTest, ClickOnADayPicksItAndEscapeCancels)
{
    QWidget anchor;
    anchor.setGeometry(100, 100, 80, 20);
    anchor.show();

    whenShown([this] {
        auto* view = cal.findChild<QTableView*>();
        const QAbstractItemModel* m = view->model();
        // Finds the cell whose text is 20 by scanning the model rather than computing its
        // position, since where July's days sit depends on the first weekday.
        for (int r = 0; r < m->rowCount(); ++r)
            for (int c = 0; c < m->columnCount(); ++c)
                if (m->index(r, c).data().toString() == QLatin1String("20")) {
                    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(m->index(r, c)).center());
                    return;
                }
        ADD_FAILURE() << "day 20 not in the grid";
    });
    // Clicking a day both picks it and closes the dialog, so pick returns the clicked date and the
    // dialog carries the given caption.
    EXPECT_EQ(cal.pick(&anchor, QStringLiteral("Due Date"), QDate(2024, 7, 4)), QDate(2024, 7, 20));
    EXPECT_EQ(cal.windowTitle(), QStringLiteral("Due Date"));

    whenShown([this] { QTest::keyClick(cal.findChild<QTableView*>(), Qt::Key_Escape); });
    // Escape cancels, which pick reports as no date. The invalid start date makes the dialog open
    // on today.
    EXPECT_EQ(cal.pick(&anchor, QStringLiteral("Cheque Date"), QDate()), std::nullopt);
    EXPECT_EQ(cal.GetDate(), QDate(2024, 1, 31)); // an empty field starts at today
}

TEST_F(CalendarFormTest, DateFieldStepsWithPlusMinusAndTakesThePickedDate)
{
    kt7::shell::installCalendarPicker(cal);
    kt7::ui::DateEdit edit;
    edit.setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    edit.setCalendarCaption(QStringLiteral("Transaction Date"));
    edit.show();

    // + on an empty field first takes today, 31/01/2024, then steps one day to 01/02/2024.
    QTest::keyClicks(&edit, QStringLiteral("+")); // empty: today, then a day on
    EXPECT_EQ(edit.text(), QStringLiteral("01/02/2024"));
    QTest::keyClicks(&edit, QStringLiteral("--")); // and two days back
    EXPECT_EQ(edit.text(), QStringLiteral("30/01/2024"));

    QString caption;
    whenShown([&] {
        caption = cal.windowTitle();
        EXPECT_TRUE(cal.isModal());
        EXPECT_EQ(cal.GetDate(), QDate(2024, 1, 30));
        // Keys go to the dialog itself, not the grid: Down adds a week (6 Feb), Ctrl+Right a month
        // (6 Mar), and Return accepts.
        QTest::keyClick(&cal, Qt::Key_Down);
        QTest::keyClick(&cal, Qt::Key_Right, Qt::ControlModifier);
        QTest::keyClick(&cal, Qt::Key_Return);
    });
    // Ctrl+Return in the field opens the installed calendar modally, seeded with the field's date
    // and caption.
    QTest::keyClick(&edit, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(caption, QStringLiteral("Transaction Date"));
    EXPECT_EQ(edit.text(), QStringLiteral("06/03/2024")); // 30 Jan + 7 days, then a month
    EXPECT_FALSE(cal.isVisible());
}

} // namespace
