#include "platform/ui/DateEdit.h"

#include "platform/system/Clock.h"
#include "platform/system/Error.h"
#include "support/ScriptedPrompt.h"

#include <QAction>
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
        {"10/03/2024", "+", "11/03/2024"},
        {"01/03/2024", "-", "29/02/2024"}, // leap day
        {"31/12/2024", "+", "01/01/2025"},
        {"", "+", "29/02/2024"},           // empty starts from today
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
    for (const QDate d : {QDate(2026, 12, 12), QDate(2049, 1, 31), QDate(1950, 6, 1), QDate(1999, 12, 31), QDate(2000, 2, 29),
                          QDate(2048, 2, 29)}) {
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

} // namespace
