/*
 * Builds a temporary company whose GLHist table holds 300 generated rows, keeps the same rows in
 * memory, and checks that reports fed by a CursorRowSource (a db::Table with its index, range,
 * filter and calculated fields) or a DbQueryRowSource (an SQL query) print what those in-memory
 * rows predict. HistData does the setup for whichever engine a subclass returns from engine().
 * HistCompany runs its tests on each engine. CursorListing runs each CursorCase on each engine.
 * listing() builds a standard report, texts() reads back what was printed, and expectListing()
 * compares it with the expected rows.
 */
#include "platform/report/DbRowSource.h"

#include "platform/report/Report.h"
#include "support/CompanyFixture.h"
#include "support/PgSupport.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <algorithm>
#include <functional>
#include <map>

using namespace kt7;
using namespace kt7::report;

namespace {

// One generated GL history row as the test expects it, holding the same values that SetUp writes
// into the table's fields.
struct HistRow {
    int account;
    int period;
    int jv;
    QDate date;
    Money amount;
    bool reconciled;
};

// More rows than one block of a scrolling model, over three accounts, with
// negative amounts and a quarter of them reconciled, on the engine engine() names.
class HistData : public testing::Test {
protected:
    // Pure virtual because the two subclasses carry the engine in different parameter types, a
    // bare engine or a tuple, and SetUp needs it before anything else.
    virtual db::Engine engine() const = 0;
    void SetUp() override
    {
        KT7_SKIP_WITHOUT_PG(engine());
        // Fixes the default locale so the formatted dates and amounts do not follow the machine
        // running the test; TearDown restores the system locale.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        company_ = std::make_unique<test::TempCompany>(engine());
        db::Table t(db(), "GLHist.DAT");
        t.open();
        // All 300 inserts run inside one transaction on the company's database.
        db().transaction([&] {
            for (int i = 0; i < 300; ++i) {
                // Worked example: i = 0 gives account 1, period 1, JV 1, 2008-01-01, -1000000
                // units and reconciled; i = 1 gives account 2, period 8, JV 2, unreconciled.
                // Amounts stay negative up to i = 81 (81 × 12345 = 999945) and turn positive at i
                // = 82, so 82 rows are negative; i % 4 == 0 marks 75 rows reconciled.
                HistRow r{1 + i % 3, 1 + (i * 7) % 12, i + 1, QDate(2008, 1, 1).addDays(i), Money::fromUnits(qint64(i) * 12345 - 1000000),
                          i % 4 == 0};
                t.insert();
                t.setValue("GLAccountID", r.account);
                t.setValue("GLYear", 2008);
                t.setValue("GLPeriod", r.period);
                t.setValue("Source", "GL");
                t.setValue("JVNumber", r.jv);
                t.setValue("TransDate", r.date);
                t.setValue("Amount", QVariant::fromValue(r.amount));
                t.setValue("Reconciled", r.reconciled);
                t.post();
                // rows_ is in insertion order, which is also ascending JV order because jv = i +
                // 1. The tests use this order as the tie order after sorting.
                rows_ << r;
            }
        });
    }
    void TearDown() override { QLocale::setDefault(QLocale::system()); }

    // A listing of JV number, date and amount with the total of the amounts.
    static std::unique_ptr<Report> listing(RowSource* rows)
    {
        auto r = std::make_unique<Report>();
        r->setPaper(Paper::A4);
        r->setDataSet(rows);
        // Reset::Never makes one running total over every row, printed once in the summary band.
        r->addSum("Total", "Amount", Reset::Never);
        Band& d = r->band(BandType::Detail);
        d.height = 5;
        d.addField("fldJV", "JVNumber", {10, 0, 20, 4});
        // The date picture gives the same text as Qt::ISODate, which expectListing uses for its
        // expected dates.
        d.addField("fldDate", "TransDate", {35, 0, 25, 4}, "yyyy-mm-dd");
        d.addField("fldAmount", "Amount", {70, 0, 35, 4}, DebitCreditFormat, Align::Right);
        Band& s = r->band(BandType::Summary);
        s.height = 5;
        s.addSumField("fldTotal", "Total", {70, 0, 35, 4}, DebitCreditFormat, Align::Right);
        return r;
    }

    // Walks the pages in order and each page's texts of that name, so the list follows print order
    // across page breaks.
    static QStringList texts(const PageModel& m, const QString& name)
    {
        QStringList out;
        for (const Page& p : m.pages)
            for (const PageText* t : p.allByName(name)) out << t->text;
        return out;
    }

    // What the listing must print for these rows, in this order.
    static void expectListing(const PageModel& m, const QList<HistRow>& rows)
    {
        // Expected texts come from the same formatFloat the report uses, so this checks which rows
        // print and in what order, not the formatter. The total is summed exactly as Money.
        QStringList jv, dates, amounts;
        Money total;
        for (const HistRow& r : rows) {
            jv << QString::number(r.jv);
            dates << r.date.toString(Qt::ISODate);
            amounts << formatFloat(DebitCreditFormat, r.amount);
            total += r.amount;
        }
        EXPECT_EQ(texts(m, "fldJV"), jv);
        EXPECT_EQ(texts(m, "fldDate"), dates);
        EXPECT_EQ(texts(m, "fldAmount"), amounts);
        EXPECT_EQ(texts(m, "fldTotal"), QStringList{formatFloat(DebitCreditFormat, total)});
    }

    // Valid only after SetUp has created company_.
    db::Database& db() { return company_->db(); }

    std::unique_ptr<test::TempCompany> company_;
    QList<HistRow> rows_;
};

class HistCompany : public HistData, public testing::WithParamInterface<db::Engine> {
protected:
    db::Engine engine() const override { return GetParam(); }
};

std::string engineName(db::Engine e) { return e == db::Engine::SQLite ? "SQLite" : "PostgreSQL"; }

// Gives every engine the same data; engineName turns the parameter into a readable test name.
INSTANTIATE_TEST_SUITE_P(Engines, HistCompany, testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL),
                         [](const testing::TestParamInfo<db::Engine>& i) { return engineName(i.param); });

// limit narrows the table through the engine. keep and before rebuild the same selection and order
// from rows_ in memory, so the two can be compared.
struct CursorCase {
    const char* name;
    const char* index;
    std::function<void(db::Table&)> limit;
    std::function<bool(const HistRow&)> keep;
    std::function<bool(const HistRow&, const HistRow&)> before; // index order (ties by insertion)
};

class CursorListing : public HistData, public testing::WithParamInterface<std::tuple<CursorCase, db::Engine>> {
protected:
    db::Engine engine() const override { return std::get<1>(GetParam()); }
};

TEST_P(CursorListing, PrintsExactlyTheCursorsRowsInItsOrder)
{
    const CursorCase& c = std::get<0>(GetParam());
    db::Table t(db(), "GLHist.DAT");
    // The range that limit sets is given in key values of the index chosen here.
    t.setIndex(c.index);
    c.limit(t);
    CursorRowSource rows(t);
    const PageModel m = listing(&rows)->layout();

    QList<HistRow> expected;
    // copy_if keeps the rows_ order, and stable_sort keeps that order among equal keys. A before
    // that always returns false, as in rangedFiltered, leaves the rows in insertion order.
    std::copy_if(rows_.begin(), rows_.end(), std::back_inserter(expected), c.keep);
    std::stable_sort(expected.begin(), expected.end(), c.before);
    // Guards against a case whose selection is empty and would pass without printing anything.
    ASSERT_FALSE(expected.isEmpty());
    expectListing(m, expected);
}

// Three cases times two engines make six tests. "whole" uses the empty index and expects ascending
// JV, which is insertion order.
INSTANTIATE_TEST_SUITE_P(Cases, CursorListing,
                         testing::Combine(testing::Values(
                                              // Every row, past the first block of a scrolling model.
                                              CursorCase{"whole", "", [](db::Table&) {}, [](const HistRow&) { return true; },
                                                         [](const HistRow& a, const HistRow& b) { return a.jv < b.jv; }},
                                              // One account, outstanding rows only.
                                              CursorCase{"rangedFiltered", "GLAccountID",
                                                         [](db::Table& t) {
                                                             // Account 2 holds the rows with i % 3 == 1, 100 of
                                                             // them. The 25 with i % 12 == 4 are reconciled, so
                                                             // 75 remain.
                                                             t.setRange({2}, {2});
                                                             t.setFilter(db::Filter::ne("Reconciled", true));
                                                         },
                                                         [](const HistRow& r) { return r.account == 2 && !r.reconciled; },
                                                         [](const HistRow&, const HistRow&) { return false; }},
                                              // Periods 3 to 5 in period order, negative amounts only.
                                              CursorCase{
                                                  "periodRangeNegative", "GLPeriod",
                                                  [](db::Table& t) {
                                                      // Period = 1 + (7i) % 12 falls in 3..5 when i % 12
                                                      // is 2, 9 or 4, giving periods 3, 4 and 5. Of those
                                                      // rows, only the ones with i ≤ 81 have negative
                                                      // amounts.
                                                      t.setRange({3}, {5});
                                                      t.setFilter(db::Filter::lt("Amount", QVariant::fromValue(Money())));
                                                  },
                                                  [](const HistRow& r) { return r.period >= 3 && r.period <= 5 && r.amount < Money(); },
                                                  [](const HistRow& a, const HistRow& b) { return a.period < b.period; }}),
                                          testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL)),
                         [](const testing::TestParamInfo<std::tuple<CursorCase, db::Engine>>& i) {
                             return std::string(std::get<0>(i.param).name) + "_" + engineName(std::get<1>(i.param));
                         });

// With no index set, the first row is the first row inserted, rows_[0].
TEST_P(HistCompany, CursorValuesComeAsMoneyAndDates)
{
    db::Table t(db(), "GLHist.DAT");
    CursorRowSource rows(t);
    rows.first();
    ASSERT_FALSE(rows.eof());
    // A currency field comes out as a Money QVariant, not a double.
    EXPECT_EQ(rows.value("Amount").metaType(), QMetaType::fromType<Money>());
    EXPECT_EQ(rows.value("Amount").value<Money>(), rows_[0].amount);
    EXPECT_EQ(rows.value("TransDate").toDate(), rows_[0].date);
    // An unknown field reads as an invalid QVariant rather than failing. fields() also lists table
    // fields that SetUp never fills.
    EXPECT_FALSE(rows.value("NoSuchField").isValid());
    EXPECT_TRUE(rows.fields().contains("TransDescription"));
}

TEST_P(HistCompany, GroupFootersCarryTheCursorsCalculatedFields)
{
    db::Table t(db(), "GLHist.DAT");
    t.setIndex("GLAccountID");
    // The calculated field is filled per row by onCalcFields and passed to the row source by name,
    // so the report can print it.
    t.addCalculatedField("AccountLabel");
    t.events.onCalcFields = [](db::Table& c) { c.setValue("AccountLabel", QStringLiteral("Account %1").arg(c.asInteger("GLAccountID"))); };
    CursorRowSource rows(t, {"AccountLabel"});
    Report r;
    r.setDataSet(&rows);
    // Grouping on GLAccountID needs the rows of one account to be contiguous, which the
    // GLAccountID index gives.
    r.setGroup("GLAccountID");
    r.addSum("Total", "Amount", Reset::Group);
    r.band(BandType::Detail).height = 1;
    Band& f = r.band(BandType::GroupFooter);
    f.height = 5;
    f.addField("fldLabel", "AccountLabel", {10, 0, 40, 4});
    f.addSumField("fldTotal", "Total", {70, 0, 35, 4}, DebitCreditFormat, Align::Right);
    const PageModel m = r.layout();

    // std::map iterates accounts in ascending order (1, 2, 3), the same order the index prints the
    // group footers.
    std::map<int, Money> totals;
    for (const HistRow& h : rows_) totals[h.account] += h.amount;
    QStringList labels, sums;
    for (const auto& [account, total] : totals) {
        labels << QStringLiteral("Account %1").arg(account);
        sums << formatFloat(DebitCreditFormat, total);
    }
    EXPECT_EQ(texts(m, "fldLabel"), labels);
    EXPECT_EQ(texts(m, "fldTotal"), sums);
}

TEST_P(HistCompany, ACursorPrintsRowsAddedSinceItWasOpened)
{
    db::Table t(db(), "GLHist.DAT");
    t.setIndex("GLAccountID");
    t.setRange({3}, {3});
    t.open();
    // Account 3 has 100 rows at this point.
    const int before = t.recordCount();

    // A second Table object inserts while t is already open. The listing afterwards still shows
    // the new row, last of its range.
    db::Table other(db(), "GLHist.DAT");
    other.open();
    other.insert();
    other.setValue("GLAccountID", 3);
    other.setValue("GLYear", 2008);
    other.setValue("GLPeriod", 1);
    other.setValue("Source", "GL");
    other.setValue("JVNumber", 999);
    other.setValue("TransDate", QDate(2009, 1, 1));
    other.setValue("Amount", QVariant::fromValue(Money::fromCents(1)));
    other.post();

    CursorRowSource rows(t);
    const QStringList jv = texts(listing(&rows)->layout(), "fldJV");
    EXPECT_EQ(jv.size(), before + 1);
    EXPECT_EQ(jv.last(), "999");
}

TEST_P(HistCompany, QueryTotalsComeAsMoneyAndDates)
{
    db::Query q(db());
    // The bound false together with IS NULL selects every unreconciled row.
    q.lines() << R"(SELECT "GLAccountID", SUM("Amount") AS "Total", MAX("TransDate") AS "LastDate",)"
              << R"(COUNT(*) AS "Lines" FROM "GLHist" WHERE "Reconciled" = :rec OR "Reconciled" IS NULL)"
              << R"(GROUP BY "GLAccountID" ORDER BY "GLAccountID")";
    q.bind("rec", false);
    // The columns named in the three lists come first in fields(), in the order of the lists,
    // followed by the column taken from the GLHist table. Total reads back as Money and LastDate
    // as a date.
    DbQueryRowSource rows(db(), q, {"GLHist"}, {"Total"}, {"LastDate"}, {"Lines"});

    std::map<int, Money> totals;
    std::map<int, QDate> last;
    for (const HistRow& r : rows_) {
        if (r.reconciled) continue;
        totals[r.account] += r.amount;
        // last[account] starts as a null QDate, and the first real date replaces it. Dates rise
        // with i, so the maximum is the account's last unreconciled date.
        last[r.account] = std::max(last[r.account], r.date);
    }
    // Run twice: first() runs the query again.
    for (int run = 0; run < 2; ++run) {
        int n = 0;
        for (rows.first(); !rows.eof(); rows.next(), ++n) {
            const int account = rows.value("GLAccountID").toInt();
            ASSERT_EQ(rows.value("Total").metaType(), QMetaType::fromType<Money>());
            EXPECT_EQ(rows.value("Total").value<Money>(), totals[account]) << account;
            EXPECT_EQ(rows.value("LastDate").toDate(), last[account]) << account;
            EXPECT_FALSE(rows.value("TransDescription").isValid()); // not selected
        }
        EXPECT_EQ(n, 3);
    }
    EXPECT_EQ(rows.fields(), (QStringList{"Total", "LastDate", "Lines", "GLAccountID"}));
}

TEST_P(HistCompany, QueryColumnsOfATableTakeTheirFieldTypes)
{
    db::Query q(db());
    q.lines() << R"(SELECT "JVNumber", "TransDate", "Amount", "Reconciled" FROM "GLHist")"
              << R"(WHERE "GLAccountID" = :account ORDER BY "JVNumber")";
    q.bind("account", 1);
    // With no type lists given, the columns take the types of the GLHist fields they come from:
    // Amount as Money and Reconciled as bool. ORDER BY JVNumber matches the rows_ order, so no
    // sort is needed.
    DbQueryRowSource rows(db(), q, {"GLHist"});
    const PageModel m = listing(&rows)->layout();

    QList<HistRow> expected;
    std::copy_if(rows_.begin(), rows_.end(), std::back_inserter(expected), [](const HistRow& r) { return r.account == 1; });
    expectListing(m, expected);

    rows.first();
    EXPECT_EQ(rows.value("Reconciled").metaType(), QMetaType::fromType<bool>());
}

TEST_P(HistCompany, AnEmptyQueryPrintsNoRows)
{
    db::Query q(db());
    q.lines() << R"(SELECT "JVNumber", "Amount" FROM "GLHist" WHERE "GLAccountID" = :account)";
    // No account 42 exists, so the query returns no rows.
    q.bind("account", 42);
    DbQueryRowSource rows(db(), q, {"GLHist"});
    const PageModel m = listing(&rows)->layout();
    EXPECT_TRUE(texts(m, "fldJV").isEmpty());
    // The summary still prints: the empty total formats as zero.
    EXPECT_EQ(texts(m, "fldTotal"), QStringList{"0.00"});
    // After the layout the source is at its end, so values read as invalid.
    EXPECT_FALSE(rows.value("JVNumber").isValid());
}

} // namespace
