/*
 * Tests how SampleDates derives the current, previous and before-last months from a given day,
 * including leap years and year boundaries. It also checks that the generated sample data takes
 * its date from the program clock, and that only the exact country string "Canada" selects the
 * Canadian variant. Finally it checks that generated documents carry dates, periods and numbers in
 * their expected months. The date cases build SampleDates with fromToday or a SampleSet with a
 * fixed today. The clock case installs a FixedClock through setClock and clears it straight after
 * generating the rows.
 */
#include "platform/system/Clock.h"
#include "sample/SampleData.h"
#include "SampleTestSupport.h"

#include <gtest/gtest.h>

using namespace kt7::sample;
using kt7::sample::test::s;
using kt7::sample::test::SampleSet;

// The cases cover a mid-March day in a common year, March 1 in a leap year (giving February 29),
// February 29 itself (whose month before last falls in the previous December), January (where both
// earlier months roll back a year) and December (which stays within its year).
TEST(SampleDates, FollowTodayAcrossYearBoundaries)
{
    struct Case {
        QDate today;
        int prevYear, prevMonth, beforeLastYear, beforeLastMonth;
        QDate lastOfPrevious, lastOfBeforeLast;
    };
    const Case cases[] = {
        {QDate(2027, 3, 15), 2027, 2, 2027, 1, QDate(2027, 2, 28), QDate(2027, 1, 31)},
        {QDate(2028, 3, 1), 2028, 2, 2028, 1, QDate(2028, 2, 29), QDate(2028, 1, 31)},
        {QDate(2028, 2, 29), 2028, 1, 2027, 12, QDate(2028, 1, 31), QDate(2027, 12, 31)},
        {QDate(2027, 1, 31), 2026, 12, 2026, 11, QDate(2026, 12, 31), QDate(2026, 11, 30)},
        {QDate(2026, 12, 12), 2026, 11, 2026, 10, QDate(2026, 11, 30), QDate(2026, 10, 31)},
    };
    for (const auto& c : cases) {
        // SCOPED_TRACE labels every failure with the case's ISO date, so a failing expectation
        // shows which today produced it.
        SCOPED_TRACE(c.today.toString(Qt::ISODate).toStdString());
        const SampleDates d = SampleDates::fromToday(c.today);
        EXPECT_EQ(d.thisYear, c.today.year());
        EXPECT_EQ(d.thisMonth, c.today.month());
        EXPECT_EQ(d.prevYear, c.prevYear);
        EXPECT_EQ(d.prevMonth, c.prevMonth);
        EXPECT_EQ(d.beforeLastYear, c.beforeLastYear);
        EXPECT_EQ(d.beforeLastMonth, c.beforeLastMonth);
        // For 2028-03-01 the last day of the previous month is 2028-02-29 and of the month before
        // last 2028-01-31.
        EXPECT_EQ(d.lastOfPrevious(), c.lastOfPrevious);
        EXPECT_EQ(d.lastOfBeforeLast(), c.lastOfBeforeLast);
    }
}

TEST(SampleDates, ComeFromTheProgramClock)
{
    kt7::FixedClock clock(QDate(2027, 1, 5));
    kt7::setClock(&clock);
    const auto tables = sampleCompanyRows(s("Canada"));
    // The clock is cleared before any assertion runs, so a failing ASSERT, which returns early,
    // cannot leave the fixed clock installed for later tests.
    kt7::setClock(nullptr);
    // Table 8 is expected to be Company; the ASSERT on the next line confirms the index before the
    // values are checked.
    const SampleRow& company = tables.at(8).rows.at(0);
    ASSERT_EQ(tables.at(8).name, s("Company"));
    EXPECT_EQ(company.value(s("CompanyName")).toText(), s("Sample Data (Canadian)"));
    // With today 2027-01-05 the month before last is November 2026, so the fiscal year is 2026, as
    // in the January case of DocumentsLieInTheirMonths.
    EXPECT_EQ(company.value(s("FiscalYear")).toInt(), 2026);
}

TEST(SampleVariant, OnlyExactlyCanadaIsCanadian)
{
    EXPECT_EQ(sampleVariantForCountry(s("Canada")), SampleVariant::Canadian);
    // The match is case- and whitespace-sensitive, and the empty string also falls back to
    // Generic; streaming other names the failing input.
    for (const char* other : {"canada", "CANADA", "Canada ", "", "unknown", "United States"})
        EXPECT_EQ(sampleVariantForCountry(s(other)), SampleVariant::Generic) << other;
}

// The months of the documents, for today in the middle of March, in a
// leap-year February and in January.
TEST(SampleDates, DocumentsLieInTheirMonths)
{
    struct Case {
        QDate today;
        int fiscalYear;
        QDate setupDate, rentPrevious, rentCurrent, remittanceDate;
        const char* rentPreviousNo;
        const char* remittanceNo;
        const char* rentCurrentNo;
    };
    // Rent invoices fall on the first of the previous and current months, the remittance on the
    // last day of the previous month, and the setup voucher on the last day of the month before
    // last. Numbers join the unpadded month, the year and a letter, as month 12 and 2026 give
    // 122026R.
    const Case cases[] = {
        {QDate(2027, 3, 10), 2027, QDate(2027, 1, 31), QDate(2027, 2, 1), QDate(2027, 3, 1), QDate(2027, 2, 28), "22027R", "22027G",
         "32027R"},
        {QDate(2028, 3, 10), 2028, QDate(2028, 1, 31), QDate(2028, 2, 1), QDate(2028, 3, 1), QDate(2028, 2, 29), "22028R", "22028G",
         "32028R"},
        {QDate(2028, 2, 14), 2027, QDate(2027, 12, 31), QDate(2028, 1, 1), QDate(2028, 2, 1), QDate(2028, 1, 31), "12028R", "12028G",
         "22028R"},
        {QDate(2027, 1, 20), 2026, QDate(2026, 11, 30), QDate(2026, 12, 1), QDate(2027, 1, 1), QDate(2026, 12, 31), "122026R", "122026G",
         "12027R"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.today.toString(Qt::ISODate).toStdString());
        SampleSet set(c.today, SampleVariant::Generic);
        // In these cases the fiscal year is the year of the setup date, so 2028-02-14 gives 2027.
        EXPECT_EQ(set.rows(s("Company")).at(0).value(s("FiscalYear")).toInt(), c.fiscalYear);
        // Budgets use today's year, not the fiscal year: for 2028-02-14 they carry 2028 while
        // FiscalYear is 2027.
        for (const auto& b : set.rows(s("GLBudget"))) EXPECT_EQ(b.value(s("GLYear")).toInt(), c.today.year());

        const SampleRow& setup = set.one(s("JV"), s("JVNumber"), 1001);
        EXPECT_EQ(setup.value(s("TransDate")).toDate(), c.setupDate);
        EXPECT_EQ(setup.value(s("GLYear")).toInt(), c.setupDate.year());
        EXPECT_EQ(setup.value(s("GLPeriod")).toInt(), c.setupDate.month());

        const auto& ap = set.rows(s("APInv"));
        EXPECT_EQ(ap.at(0).value(s("InvoiceNo")).toText(), s(c.rentPreviousNo));
        EXPECT_EQ(ap.at(0).value(s("InvoiceDate")).toDate(), c.rentPrevious);
        EXPECT_EQ(ap.at(6).value(s("InvoiceNo")).toText(), s(c.remittanceNo));
        EXPECT_EQ(ap.at(6).value(s("InvoiceDate")).toDate(), c.remittanceDate);
        EXPECT_EQ(ap.at(7).value(s("InvoiceNo")).toText(), s(c.rentCurrentNo));
        EXPECT_EQ(ap.at(7).value(s("InvoiceDate")).toDate(), c.rentCurrent);
        // Vouchers 1003 and 1023 post the previous and current rent invoices, so their
        // descriptions must follow the month-dependent invoice numbers.
        EXPECT_EQ(set.one(s("JV"), s("JVNumber"), 1003).value(s("TransDescription")).toText(), s("AP Invoice ") + s(c.rentPreviousNo));
        EXPECT_EQ(set.one(s("JV"), s("JVNumber"), 1023).value(s("TransDescription")).toText(), s("AP Invoice ") + s(c.rentCurrentNo));

        // Every dated document row keeps its period equal to its date's month.
        const std::pair<const char*, const char*> dated[] = {{"JV", "TransDate"},    {"APInv", "InvoiceDate"},    {"ARInv", "InvoiceDate"},
                                                             {"IHist", "TransDate"}, {"IReceipt", "ReceiptDate"}, {"IAdjust", "AdjDate"}};
        for (const auto& [table, field] : dated) {
            for (const auto& r : set.rows(s(table))) {
                const QDate d = r.value(s(field)).toDate();
                ASSERT_TRUE(d.isValid()) << table;
                EXPECT_EQ(r.value(s("GLYear")).toInt(), d.year()) << table;
                EXPECT_EQ(r.value(s("GLPeriod")).toInt(), d.month()) << table;
                // Nothing lies outside the month before last to the current month.
                EXPECT_GE(d, QDate(set.dates.beforeLastYear, set.dates.beforeLastMonth, 1)) << table;
                // The upper bound uses day 28 of the current month, so a document dated after the
                // 28th fails even when that day exists in the month.
                EXPECT_LE(d, QDate(c.today.year(), c.today.month(), 28)) << table;
            }
        }
    }
}
