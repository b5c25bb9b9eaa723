// The period check of the entry forms and the default period of new documents.
#include "database/FiscalPeriod.h"

#include "platform/db/Table.h"
#include "support/CompanyFixture.h"
#include "support/ScriptedPrompt.h"

#include <gtest/gtest.h>

using kt7::database::CompanyPeriods;

namespace {

// Company records written as "fiscal year; error window; warning window",
// each window "from-to" in yyyy/pp with 0 for unset.
CompanyPeriods company(int fiscal, int eFromY, int eFromP, int eToY, int eToP, int wFromY = 0, int wFromP = 0, int wToY = 0, int wToP = 0)
{
    // Only the fiscal year and the two windows are filled in, and a zero stands for an unset year
    // or period, as it would in the company record.
    CompanyPeriods c;
    c.fiscalYear = fiscal;
    c.errorFromYear = eFromY, c.errorFromPeriod = eFromP, c.errorToYear = eToY, c.errorToPeriod = eToP;
    c.warnFromYear = wFromY, c.warnFromPeriod = wFromP, c.warnToYear = wToY, c.warnToPeriod = wToP;
    return c;
}

// Accept and Warn map to the Decision's allowed and needsConfirmation states; the other three are
// refusals, and each one names the message the check must give.
enum class Expect { Accept, Undefined, Prior, NotAllowed, Warn };

// One row of the table: a label for failure output, the company's periods, the year and period
// entered, and the verdict expected.
struct PeriodCase {
    const char* what;
    CompanyPeriods company;
    int year, period;
    Expect expect;
};

class CheckGLPeriodTest : public ::testing::TestWithParam<PeriodCase> {};

TEST_P(CheckGLPeriodTest, GivesTheFirstFailingRulesVerdictAndTheFieldToFocus)
{
    const PeriodCase& c = GetParam();
    kt7::test::ScriptedPrompt prompt; // the rule itself never asks
    const kt7::Decision d = kt7::database::checkGLPeriod(c.company, c.year, c.period, QStringLiteral("editPeriod"));
    // Only the three refusal kinds have a message to compare; for Accept and Warn this stays empty
    // and is never used.
    const QString refusal = c.expect == Expect::Undefined    ? kt7::database::fiscalYearUndefinedMessage()
                            : c.expect == Expect::Prior      ? kt7::database::priorToFiscalYearMessage()
                            : c.expect == Expect::NotAllowed ? kt7::database::outsideAllowedRangeMessage()
                                                             : QString();
    if (c.expect == Expect::Accept) {
        EXPECT_TRUE(d.allowed()) << c.what << ": " << d.message.toStdString();
    } else if (c.expect == Expect::Warn) {
        EXPECT_TRUE(d.needsConfirmation()) << c.what;
        EXPECT_EQ(d.message, kt7::database::outsideExpectedRangeMessage()) << c.what;
    } else {
        EXPECT_TRUE(d.refused()) << c.what;
        EXPECT_EQ(d.message, refusal) << c.what;
    }
    // Any verdict other than acceptance, whether a refusal or a warning, must point back at the
    // field name passed in, so the form can focus it.
    if (!d.allowed()) {
        EXPECT_EQ(d.field, QStringLiteral("editPeriod")) << c.what;
    }
    // An empty record shows that checkGLPeriod itself never raised a prompt, even for a warning.
    EXPECT_TRUE(prompt.seen().isEmpty()) << c.what;
}

// The rules are checked in order, and the first one that fails wins. For example, with window
// 2008/1 to 2008/6, entry 2008/6 passes but 2008/7 is refused. An upper bound of 2009/0 refuses
// all of 2009, while a lower bound of 2009/0 lets all of 2009 through. A missing fiscal year is
// reported before the window test, and a year before the fiscal year is also reported before it.
INSTANTIATE_TEST_SUITE_P(
    Cases, CheckGLPeriodTest,
    ::testing::Values(
        PeriodCase{"no fiscal year", company(0, 0, 0, 0, 0), 2008, 1, Expect::Undefined},
        PeriodCase{"no fiscal year comes before the allowed window", company(0, 2009, 1, 2009, 1), 2008, 1, Expect::Undefined},
        PeriodCase{"year before the fiscal year", company(2008, 0, 0, 0, 0), 2007, 12, Expect::Prior},
        PeriodCase{"fiscal year test before the allowed window that includes it", company(2008, 2007, 1, 2008, 12), 2007, 6, Expect::Prior},
        PeriodCase{"nothing set: the fiscal year passes", company(2008, 0, 0, 0, 0), 2008, 1, Expect::Accept},
        PeriodCase{"nothing set: a later year passes", company(2008, 0, 0, 0, 0), 2030, 12, Expect::Accept},
        PeriodCase{"upper allowed bound itself", company(2008, 2008, 1, 2008, 6), 2008, 6, Expect::Accept},
        PeriodCase{"one period after the allowed window", company(2008, 2008, 1, 2008, 6), 2008, 7, Expect::NotAllowed},
        PeriodCase{"before the allowed window", company(2008, 2008, 3, 2008, 6), 2008, 2, Expect::NotAllowed},
        PeriodCase{"upper bound without period refuses its whole year", company(2008, 0, 0, 2009, 0), 2009, 1, Expect::NotAllowed},
        PeriodCase{"lower bound without period allows its whole year", company(2008, 2009, 0, 0, 0), 2009, 1, Expect::Accept},
        PeriodCase{"allowed range is tested before the warning", company(2008, 2008, 1, 2008, 6, 2008, 1, 2008, 3), 2008, 7,
                   Expect::NotAllowed},
        PeriodCase{"after the expected window warns", company(2008, 0, 0, 0, 0, 2008, 1, 2008, 3), 2008, 4, Expect::Warn},
        PeriodCase{"before the expected window warns", company(2008, 0, 0, 0, 0, 2008, 5, 0, 0), 2008, 4, Expect::Warn},
        PeriodCase{"inside the expected window", company(2008, 0, 0, 0, 0, 2008, 1, 2008, 3), 2008, 3, Expect::Accept},
        PeriodCase{"first period of the expected window", company(2008, 0, 0, 0, 0, 2008, 5, 2008, 8), 2008, 5, Expect::Accept},
        PeriodCase{"after a year end: only period 1 of the new year", company(2009, 2009, 1, 2009, 1, 2009, 1, 2009, 1), 2009, 2,
                   Expect::NotAllowed}));

// With no Company row, there is no fiscal year and the check refuses. The row then written sets
// only FiscalYear and the allowed window's upper year. Its null columns are read as zero, so the
// upper bound 2008/0 refuses 2008/1.
TEST(CheckGLPeriod, ReadsTheOpenCompanysRecordWithNullsAsZero)
{
    kt7::test::TempCompany tc;
    const kt7::Decision none = kt7::database::checkGLPeriod(2008, 1);
    EXPECT_TRUE(none.refused());
    EXPECT_EQ(none.message, kt7::database::fiscalYearUndefinedMessage()) << "no company row: no fiscal year";
    kt7::db::Table t(tc.db(), QStringLiteral("Company"));
    t.open();
    t.insert();
    t.setValue(QStringLiteral("CompanyNo"), 1);
    t.setValue(QStringLiteral("FiscalYear"), 2008);
    t.setValue(QStringLiteral("EPeriodToYYYY"), 2008); // period left null: the whole of 2008 is refused
    t.post();
    const kt7::Decision d = kt7::database::checkGLPeriod(2008, 1);
    EXPECT_TRUE(d.refused());
    EXPECT_EQ(d.message, kt7::database::outsideAllowedRangeMessage());
}

// Today is 2026/5 here. 0/0 and -1/-3 both become 2026/5. 2008/0 keeps 2008 and takes period 5.
// 0/11 takes 2026 and keeps period 11. A set year and period, such as 2008/6, pass unchanged.
TEST(DefaultGLPeriod, TakesEachUnsetPartFromToday)
{
    const QDate today(2026, 5, 17);
    struct Case {
        int year, period;
        kt7::database::GLPeriod expected;
    };
    for (const Case& c :
         {Case{0, 0, {2026, 5}}, Case{2008, 6, {2008, 6}}, Case{2008, 0, {2008, 5}}, Case{0, 11, {2026, 11}}, Case{-1, -3, {2026, 5}}}) {
        // Only the default year and period are filled in, leaving every other field as the type
        // constructs it.
        CompanyPeriods p;
        p.defaultYear = c.year;
        p.defaultPeriod = c.period;
        EXPECT_EQ(kt7::database::defaultGLPeriod(p, today), c.expected) << c.year << "/" << c.period;
    }
}

} // namespace
