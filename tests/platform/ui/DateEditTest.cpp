#include "platform/ui/DateEdit.h"

#include "platform/system/Clock.h"
#include "platform/system/Error.h"
#include "support/ScriptedPrompt.h"

#include <QAction>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using kt7::ui::DateEdit;

class DateEditTest : public ::testing::Test {
protected:
    DateEditTest() : clock_(QDate(2024, 2, 28))
    {
        kt7::setClock(&clock_);
        edit.setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    }
    ~DateEditTest() override
    {
        kt7::setClock(nullptr);
        kt7::ui::setDatePicker({});
    }

    kt7::FixedClock clock_;
    DateEdit edit;
};

TEST_F(DateEditTest, PlusAndMinusStepOneDayAndAreConsumed)
{
    struct Case {
        const char* text;
        const char* key;
        const char* expected;
    };
    const Case cases[] = {
        {"10/03/2024", "+", "11/03/2024"}, {"01/03/2024", "-", "29/02/2024"}, // leap day
        {"31/12/2024", "+", "01/01/2025"}, {"", "+", "29/02/2024"},           // empty starts from today
        {"", "-", "27/02/2024"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " " + c.key);
        edit.setText(QString::fromLatin1(c.text));
        QSignalSpy edited(&edit, &DateEdit::dateEdited);
        QTest::keyClicks(&edit, QString::fromLatin1(c.key));
        EXPECT_EQ(edit.text(), QString::fromLatin1(c.expected));
        ASSERT_EQ(edited.count(), 1);
        EXPECT_EQ(edited.at(0).at(0).toDate(), QDate::fromString(c.expected, "dd/MM/yyyy"));
    }
}

TEST_F(DateEditTest, TextThatIsNoDateIsReportedAndKept)
{
    edit.setText(QStringLiteral("31/02/2024"));
    EXPECT_THROW(edit.date(), kt7::UserError);
    {
        kt7::test::ScriptedPrompt p;
        p.expect(QStringLiteral("'31/02/2024' is not a valid date"));
        QSignalSpy edited(&edit, &DateEdit::dateEdited);
        QTest::keyClick(&edit, '+');
        EXPECT_EQ(edit.text(), QStringLiteral("31/02/2024"));
        EXPECT_EQ(edited.count(), 0);
    }
    // A blank mask holds no date at all.
    for (const char* blank : {"", "  /  /  ", " "}) {
        edit.setText(QString::fromLatin1(blank));
        EXPECT_FALSE(edit.date().isValid()) << blank;
    }
}

TEST_F(DateEditTest, TypedTextGoesThroughTheParseFunction)
{
    QStringList seen;
    edit.setParser([&](const QString& text) {
        seen << text;
        if (text == QLatin1String("29/02/00")) return QDate(2000, 2, 29);
        throw kt7::UserError(kt7::ui::invalidDateMessage(text));
    });
    edit.setText(QStringLiteral("29/02/00"));
    QTest::keyClick(&edit, '+');
    EXPECT_EQ(edit.text(), QStringLiteral("01/03/2000"));
    EXPECT_EQ(seen, QStringList{QStringLiteral("29/02/00")});
}

TEST_F(DateEditTest, CalendarOpensFromEveryCommandAtTheFieldsDate)
{
    struct Call {
        QWidget* anchor;
        QString caption;
        QDate start;
    };
    QList<Call> calls;
    std::optional<QDate> answer;
    kt7::ui::setDatePicker([&](QWidget* anchor, const QString& caption, QDate start) {
        calls.append({anchor, caption, start});
        return answer;
    });
    edit.setCalendarCaption(QStringLiteral("Due Date"));

    // Empty field: starts at today; Cancel leaves the field alone.
    QSignalSpy edited(&edit, &DateEdit::dateEdited);
    QTest::keyClick(&edit, Qt::Key_Return, Qt::ControlModifier);
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0].anchor, &edit);
    EXPECT_EQ(calls[0].caption, QStringLiteral("Due Date"));
    EXPECT_EQ(calls[0].start, QDate(2024, 2, 28));
    EXPECT_EQ(edit.text(), QString());
    EXPECT_EQ(edited.count(), 0);

    // The field's date is the start; OK takes the picked date.
    edit.setText(QStringLiteral("05/01/2024"));
    answer = QDate(2024, 1, 9);
    QTest::mouseDClick(&edit, Qt::LeftButton);
    ASSERT_EQ(calls.size(), 2);
    EXPECT_EQ(calls[1].start, QDate(2024, 1, 5));
    EXPECT_EQ(edit.text(), QStringLiteral("09/01/2024"));
    EXPECT_EQ(edited.count(), 1);
    EXPECT_EQ(edit.selectedText(), edit.text());

    answer = QDate(2024, 1, 10);
    edit.calendarAction()->trigger();
    ASSERT_EQ(calls.size(), 3);
    EXPECT_EQ(calls[2].start, QDate(2024, 1, 9));
    EXPECT_EQ(edit.text(), QStringLiteral("10/01/2024"));

    // A plain Enter is not a calendar command.
    QTest::keyClick(&edit, Qt::Key_Return);
    EXPECT_EQ(calls.size(), 3);
}

} // namespace

namespace {

// With a parse function that reads digit dates only (as the program's windowed
// entry does), an edit showing month names reads back every date it shows, and
// typed digit dates still go through the parse function.
TEST_F(DateEditTest, EveryShownDateReadsBack)
{
    edit.setDisplayFormat(QStringLiteral("dd MMM yy"));
    QStringList parsed;
    kt7::ui::setDefaultDateParser([&](const QString& text) {
        parsed << text;
        const QDate d = QDate::fromString(text, QStringLiteral("d/M/yyyy"));
        if (!d.isValid()) throw kt7::UserError(kt7::ui::invalidDateMessage(text));
        return d;
    });
    // The leap day of 2000 too: its two-digit year is widened before the day is read.
    for (const QDate d :
         {QDate(2026, 12, 12), QDate(2049, 1, 31), QDate(1950, 6, 1), QDate(1999, 12, 31), QDate(2000, 2, 29), QDate(2048, 2, 29)}) {
        SCOPED_TRACE(d.toString(Qt::ISODate).toStdString());
        edit.setDate(d);
        EXPECT_EQ(edit.date(), d);
    }
    edit.setDate(QDate(2026, 12, 12));
    QTest::keyClick(&edit, '+');
    EXPECT_EQ(edit.date(), QDate(2026, 12, 13));
    kt7::ui::setDatePicker([](QWidget*, const QString&, QDate) { return std::optional<QDate>(QDate(2027, 3, 1)); });
    edit.openCalendar();
    EXPECT_EQ(edit.date(), QDate(2027, 3, 1));
    EXPECT_TRUE(parsed.isEmpty());

    edit.setDisplayFormat(QStringLiteral("M/d/yy"));
    edit.setDate(QDate(2000, 2, 29));
    EXPECT_EQ(edit.text(), QStringLiteral("2/29/00"));
    edit.setDisplayFormat(QStringLiteral("dd MMM yy"));

    edit.setText(QStringLiteral("2/3/2027"));
    EXPECT_EQ(edit.date(), QDate(2027, 3, 2));
    EXPECT_EQ(parsed, QStringList{QStringLiteral("2/3/2027")});
    edit.setText(QStringLiteral("12 Dux 26"));
    EXPECT_THROW(edit.date(), kt7::UserError);
    edit.setText(QStringLiteral("29 Feb 01"));
    EXPECT_THROW(edit.date(), kt7::UserError) << "no leap day in 2001";
    kt7::ui::setDefaultDateParser({});
}

// The edit holds the date it shows: one whose two-digit year would read back
// in another century is given back, taken by a command, stepped from and
// opened in the calendar as held, until the user changes the text; the text
// the user typed is then read (windowed, as typed).
TEST_F(DateEditTest, HoldsTheDateItShowsWhateverItsYearShows)
{
    edit.setDisplayFormat(QStringLiteral("dd MMM yy"));
    kt7::ui::setDefaultDateParser([](const QString& text) {
        const QStringList parts = text.split(QLatin1Char('/'));
        const QDate d = parts.size() == 3 ? QDate(kt7::ui::windowedYear(parts[2].toInt()), parts[0].toInt(), parts[1].toInt()) : QDate();
        if (!d.isValid()) throw kt7::UserError(kt7::ui::invalidDateMessage(text));
        return d;
    });
    std::optional<QDate> calendarStart;
    kt7::ui::setDatePicker([&](QWidget*, const QString&, QDate start) {
        calendarStart = start;
        return std::optional<QDate>();
    });
    struct Case {
        QDate held;
        const char* shown;
        QDate next; // "+"
        const char* typed;
        QDate read; // the typed text
    };
    const Case cases[] = {
        {QDate(2060, 1, 1), "01 Jan 60", QDate(2060, 1, 2), "1/1/60", QDate(1960, 1, 1)},
        {QDate(1899, 12, 31), "31 Dec 99", QDate(1900, 1, 1), "12/31/99", QDate(1999, 12, 31)},
        {QDate(2050, 1, 1), "01 Jan 50", QDate(2050, 1, 2), "1/1/50", QDate(1950, 1, 1)},
        {QDate(1949, 12, 31), "31 Dec 49", QDate(1950, 1, 1), "12/31/49", QDate(2049, 12, 31)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        edit.setDate(c.held);
        EXPECT_EQ(edit.text(), QString::fromLatin1(c.shown));
        EXPECT_FALSE(edit.isTyped());
        EXPECT_EQ(edit.date(), c.held);
        EXPECT_EQ(edit.typedDate(), c.held);
        EXPECT_EQ(edit.typedChange(), std::nullopt);
        edit.openCalendar();
        EXPECT_EQ(calendarStart, c.held);
        QTest::keyClick(&edit, '+');
        EXPECT_EQ(edit.date(), c.next);

        // Shown in another form (an edit being edited shows the typed form): still held.
        edit.showDate(c.held, QString::fromLatin1(c.typed));
        EXPECT_FALSE(edit.isTyped());
        EXPECT_EQ(edit.typedDate(), c.held);

        // What the user types is read as typed.
        edit.setDate(c.held);
        edit.selectAll();
        QTest::keyClicks(&edit, QString::fromLatin1(c.typed));
        EXPECT_TRUE(edit.isTyped());
        EXPECT_EQ(edit.typedChange(), c.read);
        EXPECT_EQ(edit.typedDate(), c.read);
    }
    kt7::ui::setDefaultDateParser({});
}

} // namespace

namespace {

// The edit in a window between another edit and OK, Cancel last, shown and
// active, as a user meets it.
class DateEditLeaveTest : public ::testing::Test {
protected:
    DateEditLeaveTest() : clock_(QDate(2024, 2, 28))
    {
        kt7::setClock(&clock_);
        auto* box = new QVBoxLayout(&window);
        edit = new DateEdit;
        edit->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        other = new QLineEdit;
        ok = new QPushButton(QStringLiteral("OK"));
        ok->setObjectName(QStringLiteral("btnOK"));
        cancel = new QPushButton(QStringLiteral("Cancel"));
        cancel->setObjectName(QStringLiteral("btnCancel"));
        for (QWidget* w :
             {static_cast<QWidget*>(other), static_cast<QWidget*>(edit), static_cast<QWidget*>(ok), static_cast<QWidget*>(cancel)})
            box->addWidget(w);
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    ~DateEditLeaveTest() override { kt7::setClock(nullptr); }

    // The edit showing 10/01/2024, then `typed` typed over it.
    void typeOver(const QString& typed)
    {
        edit->setDate(QDate(2024, 1, 10));
        edit->setFocus(Qt::TabFocusReason);
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, typed);
    }

    kt7::FixedClock clock_;
    QWidget window;
    DateEdit* edit = nullptr;
    QLineEdit* other = nullptr;
    QPushButton* ok = nullptr;
    QPushButton* cancel = nullptr;
};

TEST_F(DateEditLeaveTest, LeavingTakesTheTypedDateOrRefusesIt)
{
    enum class Leave { Tab, ShiftTab, ClickEdit, ClickOK, ToCancel };
    struct Case {
        const char* what;
        bool required;
        const char* typed;
        Leave leave;
        const char* message; // "" when none
        bool taken;          // dateEdited with `date`
        QDate date;
    };
    const QString bad = QStringLiteral("'31/02/2024' is not a valid date");
    const Case cases[] = {
        {"a date, Tab", false, "05/03/2024", Leave::Tab, "", true, QDate(2024, 3, 5)},
        {"a leap day, Shift+Tab", false, "29/02/2028", Leave::ShiftTab, "", true, QDate(2028, 2, 29)},
        {"a date, a click on another edit", false, "06/03/2024", Leave::ClickEdit, "", true, QDate(2024, 3, 6)},
        {"no such day, Tab", false, "31/02/2024", Leave::Tab, "'31/02/2024' is not a valid date", false, {}},
        {"no such day, a click on another edit", false, "31/02/2024", Leave::ClickEdit, "'31/02/2024' is not a valid date", false, {}},
        {"a date, a click on OK", false, "07/03/2024", Leave::ClickOK, "", true, QDate(2024, 3, 7)},
        {"no such day, a click on OK", false, "31/02/2024", Leave::ClickOK, "'31/02/2024' is not a valid date", false, {}},
        {"no such day, towards Cancel", false, "31/02/2024", Leave::ToCancel, "", false, {}},
        {"empty where a date is required", true, "", Leave::Tab, "'' is not a valid date", false, {}},
        {"empty where none is required", false, "", Leave::Tab, "", true, QDate()},
        {"letters where none is required: refused, never no date", false, "abc", Leave::Tab, "'abc' is not a valid date", false, {}},
        // A full year is never moved: below 1900 and from 1950 to 2050 taken, 1900 to 1949 and after 2050 refused.
        {"1899 in full", false, "05/03/1899", Leave::Tab, "", true, QDate(1899, 3, 5)},
        {"1900 in full", false, "05/03/1900", Leave::Tab, "'05/03/1900' is not a valid date: enter a year from 1950 to 2050", false, {}},
        {"1949 in full",
         false,
         "31/12/1949",
         Leave::ClickEdit,
         "'31/12/1949' is not a valid date: enter a year from 1950 to 2050",
         false,
         {}},
        {"1950 in full", false, "01/01/1950", Leave::Tab, "", true, QDate(1950, 1, 1)},
        {"2050 in full", false, "31/12/2050", Leave::ClickEdit, "", true, QDate(2050, 12, 31)},
        {"2051 in full", false, "01/01/2051", Leave::Tab, "'01/01/2051' is not a valid date: enter a year from 1950 to 2050", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        edit->setRequired(c.required);
        typeOver(QString::fromLatin1(c.typed));
        QSignalSpy edited(edit, &DateEdit::dateEdited);
        {
            kt7::test::ScriptedPrompt prompt;
            if (*c.message) prompt.expect(QString::fromLatin1(c.message));
            switch (c.leave) {
            case Leave::Tab: QTest::keyClick(edit, Qt::Key_Tab); break;
            case Leave::ShiftTab: QTest::keyClick(edit, Qt::Key_Backtab, Qt::ShiftModifier); break;
            case Leave::ClickEdit: QTest::mouseClick(other, Qt::LeftButton); break;
            case Leave::ClickOK: QTest::mouseClick(ok, Qt::LeftButton); break;
            case Leave::ToCancel: cancel->setFocus(Qt::TabFocusReason); break;
            }
            QCoreApplication::sendPostedEvents(); // a click is read once it has reached its control
        }
        if (*c.message) {
            EXPECT_TRUE(edit->hasFocus()) << "the focus stays on the edit";
            EXPECT_EQ(edit->selectedText(), edit->text());
        }
        EXPECT_EQ(edited.count(), c.taken ? 1 : 0);
        if (c.taken) {
            EXPECT_EQ(edited.at(0).at(0).toDate(), c.date);
            EXPECT_EQ(edit->text(), c.date.isValid() ? c.date.toString(QStringLiteral("dd/MM/yyyy")) : QString());
        } else {
            EXPECT_EQ(edit->text(), QString::fromLatin1(c.typed)) << "the typing is kept, never replaced";
        }
    }
}

TEST_F(DateEditLeaveTest, CommandsReadTheTypingThroughTheEdit)
{
    // What the program showed is no typing: nothing to take, and leaving says nothing.
    edit->setDate(QDate(2024, 1, 10));
    EXPECT_EQ(edit->typedChange(), std::nullopt);
    QSignalSpy edited(edit, &DateEdit::dateEdited);
    edit->setFocus(Qt::TabFocusReason);
    QTest::keyClick(edit, Qt::Key_Tab);
    EXPECT_EQ(edited.count(), 0);

    // A typed date is taken once: commitTyped shows it and gives it to the window.
    typeOver(QStringLiteral("05/03/2024"));
    other->setFocus(Qt::ActiveWindowFocusReason); // not a leave by the user
    EXPECT_EQ(edit->typedChange(), QDate(2024, 3, 5));
    edit->commitTyped();
    ASSERT_EQ(edited.count(), 1);
    EXPECT_EQ(edited.at(0).at(0).toDate(), QDate(2024, 3, 5));
    EXPECT_EQ(edit->text(), QStringLiteral("05/03/2024"));
    EXPECT_EQ(edit->typedChange(), std::nullopt);

    // Text that is no date: the command is refused, the edit gets the focus back
    // with its text selected, and the text stays.
    typeOver(QStringLiteral("30/02/2024"));
    ok->setFocus(Qt::MouseFocusReason);
    EXPECT_THROW(edit->typedDate(), kt7::UserError);
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_EQ(edit->selectedText(), QStringLiteral("30/02/2024"));
    EXPECT_THROW(edit->commitTyped(), kt7::UserError);
    EXPECT_EQ(edited.count(), 1);

    // An empty edit that requires a date is refused with the same message.
    edit->setRequired(true);
    edit->setDate({});
    EXPECT_THROW(edit->typedDate(), kt7::UserError);
    edit->setRequired(false);
    EXPECT_EQ(edit->typedDate(), QDate());
}

} // namespace
