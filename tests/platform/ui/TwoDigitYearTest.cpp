// The year typed as two digits, four stored: the one reader of the entry
// windows' header year, the reports wizards' year and the cheque run's year.
#include "platform/ui/TwoDigitYear.h"

#include "platform/system/Error.h"

#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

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
// anything the user typed is two digits, and a box the user emptied, or one
// the program left empty, gives no year but a refusal (never 0 nor 2000).
TEST(TwoDigitYear, ABoxGivesTheYearShownOrTheTwoDigitsTyped)
{
    const struct {
        const char* name;
        QString shown;  // set by the program
        QString typed;  // then typed by the user over all of it
        bool erase;     // the user empties the box (Backspace over it all)
        int year;       // 0: refused
        QString refusal;
    } cases[] = {
        {"shown, untouched", "2008", {}, false, 2008, {}},
        {"two digits typed", "2008", "26", false, 2026, {}},
        {"the year shown typed in full", "2008", "2008", false, 0, yearDigits},
        {"erased", "2008", {}, true, 0, yearDigits},
        {"no number", "2008", "abc", false, 0, wholeNumber},
        {"shown empty", "", {}, false, 0, yearDigits},
        {"shown as no year", "20x8", {}, false, 0, wholeNumber},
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
        if (!c.refusal.isEmpty()) {
            try {
                ui::yearOfBox(&box);
                ADD_FAILURE() << "accepted";
            } catch (const UserError& err) {
                EXPECT_EQ(err.message().toStdString(), c.refusal.toStdString());
            }
            continue;
        }
        EXPECT_EQ(ui::yearOfBox(&box), c.year);
    }
}

} // namespace
} // namespace kt7::test
