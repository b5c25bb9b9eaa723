// The year typed as two digits, four stored: the one reader of the entry
// windows' header year, the reports wizards' year and the cheque run's year.
#include "platform/ui/TwoDigitYear.h"

#include "platform/system/Error.h"

#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

namespace kt7::test {
namespace {

const QString yearDigits = QStringLiteral("Period invalid...\nEnter year as 2 digits");
const QString wholeNumber = QStringLiteral("Year must be a whole number");

TEST(TwoDigitYear, TwoDigitsBecomeAFourDigitYear)
{
    const struct {
        QString typed;
        std::optional<int> year;
        QString refusal;
    } cases[] = {
        {"49", 2049, {}},
        {"50", 1950, {}},
        {"0", 2000, {}},
        {"99", 1999, {}},
        {"08", 2008, {}},
        {" 7 ", 2007, {}},
        {"", std::nullopt, {}},
        {"100", std::nullopt, yearDigits},
        {"2008", std::nullopt, yearDigits},
        {"-1", std::nullopt, yearDigits},
        {"ab", std::nullopt, wholeNumber},
        {"x1", std::nullopt, wholeNumber},
        {"1,5", std::nullopt, wholeNumber},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        if (c.refusal.isEmpty()) {
            EXPECT_EQ(ui::yearFromTwoDigits(c.typed), c.year);
            continue;
        }
        try {
            ui::yearFromTwoDigits(c.typed);
            ADD_FAILURE() << "accepted";
        } catch (const UserError& err) {
            EXPECT_EQ(err.message().toStdString(), c.refusal.toStdString());
        }
    }
}

// A year box: the four digits the program shows, untouched, are that year;
// anything the user typed is two digits. A box the user emptied, or one the
// program left empty, holds no year: where a year is needed it is refused
// (never read as 0 nor 2000), where none is a choice it is none.
TEST(TwoDigitYear, ABoxGivesTheYearShownOrTheTwoDigitsTyped)
{
    const struct {
        const char* name;
        QString shown;  // set by the program
        QString typed;  // then typed by the user over all of it
        bool erase;     // the user empties the box (Backspace over it all)
        int year;       // 0: refused, or no year
        QString refusal;
        bool empty = false; // no year: yearOfBox refuses it, yearOrNoneOfBox gives none
    } cases[] = {
        {"shown, untouched", "2008", {}, false, 2008, {}},
        {"two digits typed", "2008", "26", false, 2026, {}},
        {"the year shown typed in full", "2008", "2008", false, 0, yearDigits},
        {"erased", "2008", {}, true, 0, yearDigits, true},
        {"no number", "2008", "abc", false, 0, wholeNumber},
        {"a letter before a digit", "2008", "x1", false, 0, wholeNumber},
        {"shown empty", "", {}, false, 0, yearDigits, true},
        {"shown as no year", "20x8", {}, false, 0, wholeNumber},
    };
    const auto refusalOf = [](const std::function<void()>& read) -> std::string {
        try {
            read();
        } catch (const UserError& err) {
            return err.message().toStdString();
        }
        return "accepted";
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QLineEdit box;
        box.setText(c.shown);
        if (!c.typed.isEmpty()) {
            box.selectAll();
            QTest::keyClicks(&box, c.typed);
        }
        if (c.erase) {
            box.selectAll();
            QTest::keyClick(&box, Qt::Key_Backspace);
            ASSERT_TRUE(box.text().isEmpty());
        }
        if (c.empty) {
            EXPECT_EQ(refusalOf([&] { ui::yearOfBox(&box); }), c.refusal.toStdString());
            EXPECT_EQ(ui::yearOrNoneOfBox(&box), std::nullopt);
        } else if (!c.refusal.isEmpty()) {
            EXPECT_EQ(refusalOf([&] { ui::yearOfBox(&box); }), c.refusal.toStdString());
            EXPECT_EQ(refusalOf([&] { ui::yearOrNoneOfBox(&box); }), c.refusal.toStdString());
        } else {
            EXPECT_EQ(ui::yearOfBox(&box), c.year);
            EXPECT_EQ(ui::yearOrNoneOfBox(&box), c.year);
        }
    }
}

} // namespace
} // namespace kt7::test
