// The year end on a company with posted ledger balances, its refusals, and the
// permanent close of the company record.
#include "database/YearEnd.h"
#include "database/YearEndForm.h"

#include "database/CompanyDatabase.h"
#include "platform/db/Table.h"
#include "platform/system/Error.h"
#include "support/CompanyFixture.h"
#include "support/PgSupport.h"
#include "support/ScriptedPrompt.h"

#include <gtest/gtest.h>

#include <map>
#include <tuple>

using kt7::Money;
using kt7::database::runYearEnd;
using kt7::db::Table;

namespace {

// Builds Money from a double, so amounts like 120.0001 can be written the way they read.
Money money(double d) { return Money::fromDouble(d); }

// Key for one ledger line: an account plus up to three sub-accounts. The defaulted <=> orders by
// account, then sub1, sub2, sub3, which lets Ref serve as a std::map key.
struct Ref {
    int account;
    int sub1 = 0, sub2 = 0, sub3 = 0; // 0 = no sub-account
    auto operator<=>(const Ref&) const = default;
};

// A sub-account of 0 is stored as NULL, not as id 0.
QVariant idOrNull(int id) { return id ? QVariant(id) : QVariant(); }

// Adds a GLAccnt row whose name is built from its number: "1006" becomes "Account 1006".
void account(kt7::db::Database& db, int id, const char* number, int type, bool retained = false)
{
    Table t(db, "GLAccnt");
    t.open();
    t.insert();
    t.setValue("GLAccountID", id);
    t.setValue("GLAccount", number);
    t.setValue("AccountName", QStringLiteral("Account %1").arg(number));
    t.setValue("AccountType", type);
    t.setValue("RetainedEarnings", retained);
    t.post();
}

// A GLActual row: opening balance and the amounts of the periods given.
void actual(kt7::db::Database& db, Ref r, int year, Money opening, std::map<int, Money> periods = {})
{
    // Each call opens its own table cursor and posts one row, so calls are independent.
    Table t(db, "GLActual");
    t.open();
    t.insert();
    t.setValue("GLAccountID", r.account);
    t.setValue("SubAccount1ID", idOrNull(r.sub1));
    t.setValue("SubAccount2ID", idOrNull(r.sub2));
    t.setValue("SubAccount3ID", idOrNull(r.sub3));
    t.setValue("GLYear", year);
    t.setValue("ActualBudget", "A");
    // A zero opening is left null. money(0) and Money() therefore write the same row.
    if (!opening.isZero()) t.setValue("OpeningBal", QVariant::fromValue(opening));
    // The period number picks the column: {12, -50.25} goes into Amount12, and periods left out
    // stay null.
    for (auto [p, amount] : periods) t.setValue(QStringLiteral("Amount%1").arg(p), QVariant::fromValue(amount));
    t.post();
}

// Opening balances of one year, by account reference.
std::map<Ref, Money> openings(kt7::db::Database& db, int year)
{
    // Each key appears once, so a year with two rows for the same key would keep only the last.
    std::map<Ref, Money> out;
    Table t(db, "GLActual");
    // Only rows of the asked year are read; rows of other years never enter the map.
    t.setFilter(kt7::db::Filter::eq("GLYear", year));
    for (t.open(); !t.eof(); t.next())
        out[{t.asInteger("GLAccountID"), t.asInteger("SubAccount1ID"), t.asInteger("SubAccount2ID"), t.asInteger("SubAccount3ID")}] =
            t.asMoney("OpeningBal");
    return out;
}

// A posted ledger for 2008: assets, a liability, revenue and expenses (some
// with sub-accounts), the retained-earnings account with a row under a
// sub-account, and another equity account.
void postedLedger(kt7::db::Database& db)
{
    // Account types 1 to 5 cover asset, liability, revenue, expense and equity. Only account 5
    // carries the retained-earnings flag.
    account(db, 1, "1006", 1);
    account(db, 2, "2032", 2);
    account(db, 3, "4000", 3);
    account(db, 4, "6000", 4);
    account(db, 5, "3110", 5, true);
    account(db, 6, "3000", 5); // capital: equity, not retained earnings
    account(db, 7, "1721", 1);
    // Balance sheet account: 1000 + 250.5 − 50.25 = 1200.25 becomes its next-year opening.
    actual(db, {1}, 2008, money(1000), {{1, money(250.5)}, {12, money(-50.25)}});
    // −300 − 100 = −400. This replaces the opening of 12345 on the liability's existing next-year
    // row.
    actual(db, {2}, 2008, money(-300), {{3, money(-100)}});
    // Revenue rows close into retained earnings and carry no balance forward.
    actual(db, {3}, 2008, Money(), {{2, money(-800)}, {5, money(-199.99)}});
    actual(db, {3, 1}, 2008, Money(), {{4, money(-100)}});
    // A row under only the second sub-account. Its first sub-account stays null, keyed {4, 0, 2}.
    actual(db, {4, 0, 2}, 2008, money(0), {{6, money(400)}});
    actual(db, {4}, 2008, Money(), {{7, money(120.0001)}});
    // Retained earnings starts at −500. With its sub-account row's −20 − 5 and the year's result
    // of −579.9899, it ends at −1104.9899 on the main row.
    actual(db, {5}, 2008, money(-500));
    // This sub-account row of the retained-earnings account is folded into the main row. Its
    // next-year opening is zero, if it is written at all.
    actual(db, {5, 1}, 2008, money(-20), {{8, money(-5)}});
    actual(db, {6}, 2008, money(-1000));
    actual(db, {7}, 2008, money(100), {{9, money(-100)}}); // closes at zero, no 2009 row: gets none
    actual(db, {2}, 2007, money(-999));                    // another year: not read
    // 2009 already has a row for the liability with postings of its own.
    actual(db, {2}, 2009, money(12345), {{1, money(-40)}});
}

// Runs on both engines: the table lock, the null-matching key look-ups and
// the transaction differ between them.
class YearEndTest : public ::testing::TestWithParam<kt7::db::Engine> {
protected:
    // The company is built only after the skip check, so a machine without PostgreSQL creates no
    // company for that engine.
    void SetUp() override
    {
        KT7_SKIP_WITHOUT_PG(GetParam());
        company_ = std::make_unique<kt7::test::TempCompany>(GetParam());
    }
    kt7::db::Database& db() { return company_->db(); }
    kt7::test::TempCompany& company() { return *company_; }

private:
    std::unique_ptr<kt7::test::TempCompany> company_;
};

// Each test runs on both engines and is named after the engine.
INSTANTIATE_TEST_SUITE_P(Engines, YearEndTest, ::testing::Values(kt7::db::Engine::SQLite, kt7::db::Engine::PostgreSQL),
                         [](const auto& i) { return i.param == kt7::db::Engine::SQLite ? "SQLite" : "PostgreSQL"; });

TEST_P(YearEndTest, CarriesBalanceSheetAndClosesResultToRetainedEarnings)
{
    postedLedger(db());
    // A copy of the year being closed, to prove the run changes nothing in it.
    const auto before2008 = openings(db(), 2008);
    const auto r = runYearEnd(db(), 2008);

    // Revenue -800 -199.99 -100, expenses +400 +120.0001: result -579.9899.
    // Retained earnings -500 -20 -5 plus the result.
    const std::map<Ref, Money> expected = {
        {{1}, money(1200.25)}, {{2}, money(-400)},       {{3}, Money()},    {{3, 1}, Money()},   {{4}, Money()},
        {{4, 0, 2}, Money()},  {{5}, money(-1104.9899)}, {{5, 1}, Money()}, {{6}, money(-1000)},
    };
    // Zero openings are written only where a 2009 row already existed or for
    // the retained-earnings row; check the non-zero rows exactly and that no
    // unexpected row appeared.
    const auto got = openings(db(), 2009);
    // Every next-year row must be one the expected map knows; any other row fails at once.
    for (const auto& [ref, amount] : got) {
        ASSERT_TRUE(expected.count(ref)) << "unexpected 2009 row for account " << ref.account;
        EXPECT_EQ(amount, expected.at(ref)) << "account " << ref.account << "/" << ref.sub1 << "/" << ref.sub2;
    }
    // Non-zero balances must be present. Zero ones may be missing, because a zero opening is only
    // written where a row already existed or for retained earnings.
    for (const auto& [ref, amount] : expected)
        if (!amount.isZero()) {
            EXPECT_TRUE(got.count(ref)) << "missing 2009 row for account " << ref.account;
        }
    EXPECT_FALSE(got.count({7})) << "an account closing at zero gets no new row";
    EXPECT_FALSE(got.count({3})) << "revenue without a 2009 row gets none";

    // The result names the year the openings went into and the retained-earnings amount written
    // there.
    EXPECT_EQ(r.nextYear, 2009);
    EXPECT_EQ(r.retainedEarnings, money(-1104.9899));
    EXPECT_FALSE(r.nothingToCarry);

    // The existing 2009 row keeps its postings; 2008 is untouched.
    Table t(db(), "GLActual");
    t.open();
    // Key order is account, three sub-accounts, year. The three nulls must match this row's null
    // sub-accounts.
    ASSERT_TRUE(t.findKey({2, QVariant(), QVariant(), QVariant(), 2009}));
    // The run replaced only the opening: 12345 became −400 while Amount1 kept its −40.
    EXPECT_EQ(t.asMoney("Amount1"), money(-40));
    EXPECT_EQ(t.asString("ActualBudget"), "A");
    EXPECT_EQ(openings(db(), 2008), before2008);
}

TEST_P(YearEndTest, RunningTwiceGivesTheSameOpeningBalances)
{
    postedLedger(db());
    runYearEnd(db(), 2008);
    const auto first = openings(db(), 2009);
    // A second run overwrites the next-year openings instead of adding to them. Had it added,
    // account 1 would read 2400.5 instead of 1200.25.
    runYearEnd(db(), 2008);
    EXPECT_EQ(openings(db(), 2009), first);
}

TEST_P(YearEndTest, ExistingNextYearRowOfAZeroBalanceIsReset)
{
    account(db(), 1, "1006", 1);
    account(db(), 4, "6000", 4);
    account(db(), 5, "3110", 5, true);
    // Closes at 10 − 10 = 0, yet its next-year row already holds 777. That row must be set to
    // zero, not left or removed.
    actual(db(), {1}, 2008, money(10), {{1, money(-10)}});
    actual(db(), {1}, 2009, money(777));
    // An expense of 10 gives a result of 10, which lands on the retained-earnings account.
    actual(db(), {4}, 2008, money(0), {{1, money(10)}});
    actual(db(), {4}, 2009, money(55)); // expense row of next year: reset to 0
    runYearEnd(db(), 2008);
    const auto got = openings(db(), 2009);
    // at() throws if the row is absent, so these lines also require the rows to exist.
    EXPECT_EQ(got.at({1}), Money());
    EXPECT_EQ(got.at({4}), Money());
    EXPECT_EQ(got.at({5}), money(10));
}

TEST_P(YearEndTest, YearWithoutBalancesWritesNothing)
{
    account(db(), 5, "3110", 5, true);
    // The only balance is in an earlier year, so the year being closed has nothing at all.
    actual(db(), {5}, 2007, money(-5));
    const auto r = runYearEnd(db(), 2008);
    // With nothing to carry, the run writes no row at all, unlike a year whose balances merely net
    // to zero.
    EXPECT_TRUE(r.nothingToCarry);
    EXPECT_TRUE(openings(db(), 2009).empty()) << "not even the retained-earnings row";
}

TEST_P(YearEndTest, RetainedEarningsRowIsWrittenEvenWhenZero)
{
    account(db(), 1, "1006", 1);
    account(db(), 5, "3110", 5, true);
    // Only an asset balance and no revenue or expense, so the result is zero.
    actual(db(), {1}, 2008, money(10));
    runYearEnd(db(), 2008);
    const auto got = openings(db(), 2009);
    ASSERT_TRUE(got.count({5}));
    // Written even at zero, which sets it apart from other zero balances that get no new row.
    EXPECT_EQ(got.at({5}), Money());
}

// Adds a minimal document row with only an id, a year and its posted flag. An empty QVariant
// leaves the flag null.
void unposted(kt7::db::Database& db, const char* table, QVariant posted, int year = 2008)
{
    Table t(db, table);
    t.open();
    t.insert();
    // Each id is one more than the rows already there, so repeated calls on the same table get
    // distinct ids.
    t.setValue(t.definition().fields.first().name, t.recordCount() + 1); // the document's ID
    t.setValue("GLYear", year);
    t.setValue("Posted", posted);
    t.post();
}

void setAccount(kt7::db::Database& db, int id, const char* field, QVariant value)
{
    Table a(db, "GLAccnt");
    a.open();
    // Fails the calling test if the account is not there.
    ASSERT_TRUE(a.findKey({id}));
    a.edit();
    a.setValue(field, value);
    a.post();
}

// One refusal case: what to add to the posted ledger, and the exact message expected.
struct Refusal {
    const char* name;
    std::function<void(kt7::db::Database&)> setup;
    const char* message;
};

const char* const NoRetained = "Unable to run year-end...\nNo retained earnings account found.\n\n"
                               "Please set up a GL Account of type \"Equity\" with \"Retained Earnings\" selected";
const char* const ManyRetained = "Unable to run year-end...\nMultiple retained earnings accounts found.\n\n"
                                 "There must be only one GL Account of type \"Equity\" with \"Retained Earnings\" selected";
const char* const UnpostedJVs = "Unable to run year-end...\nUnposted JVs exist for year to be closed";

// Each refusal is raised before anything is written: GLActual stays as it was.
TEST(YearEndRefusal, RefusalsLeaveTheLedgerUnchanged)
{
    using kt7::db::Database;
    // Order matters. An unposted JV is reported even when an AR payment is also unposted. A null
    // posted flag counts as unposted. The flag alone is not enough: it must sit on an equity
    // account, type 5.
    const Refusal cases[] = {
        {"unposted JV", [](Database& db) { unposted(db, "JV", false); }, UnpostedJVs},
        {"JV without a posted flag", [](Database& db) { unposted(db, "JV", QVariant()); }, UnpostedJVs},
        {"unposted AP invoice", [](Database& db) { unposted(db, "APInv", false); },
         "Unable to run year-end...\nUnposted AP invoices exist for year to be closed"},
        {"unposted AP cheque", [](Database& db) { unposted(db, "APCheq", false); },
         "Unable to run year-end...\nUnposted AP cheques exist for year to be closed"},
        {"unposted AR invoice", [](Database& db) { unposted(db, "ARInv", false); },
         "Unable to run year-end...\nUnposted AR invoices exist for year to be closed"},
        {"unposted AR payment", [](Database& db) { unposted(db, "ARPmt", false); },
         "Unable to run year-end...\nUnposted AR payments exist for year to be closed"},
        {"JVs are checked before AR payments",
         [](Database& db) {
             unposted(db, "ARPmt", false);
             unposted(db, "JV", false);
         },
         UnpostedJVs},
        {"no retained earnings account", [](Database& db) { setAccount(db, 5, "RetainedEarnings", false); }, NoRetained},
        {"retained earnings flag on an asset account", [](Database& db) { setAccount(db, 5, "AccountType", 1); }, NoRetained},
        {"two retained earnings accounts", [](Database& db) { account(db, 9, "3120", 5, true); }, ManyRetained},
    };
    // Each case gets its own fresh company on the default engine, so setups cannot pile up.
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.name);
        kt7::test::TempCompany company;
        postedLedger(company.db());
        c.setup(company.db());
        // Includes the liability's existing next-year row, so any write the run made before
        // refusing would show.
        const auto before = openings(company.db(), 2009);
        try {
            runYearEnd(company.db(), 2008);
            ADD_FAILURE() << "the run was not refused";
        } catch (const kt7::UserError& e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.message));
        }
        // The refusal comes before any write to the next year.
        EXPECT_EQ(openings(company.db(), 2009), before);
    }
}

TEST(YearEndRefusal, DocumentsOfOtherYearsAndInventoryDoNotStopTheRun)
{
    kt7::test::TempCompany company;
    postedLedger(company.db());
    // Unposted, but dated in the next year, so it is not counted.
    unposted(company.db(), "JV", false, 2009);
    // A document of the closed year that is already posted.
    unposted(company.db(), "ARInv", true);
    // Unposted stock documents are not among the checks, so they do not block the run.
    unposted(company.db(), "IReceipt", false);
    unposted(company.db(), "IAdjust", false);
    EXPECT_NO_THROW(runYearEnd(company.db(), 2008));
}

TEST_P(YearEndTest, LockHeldElsewhereAsksRetryAndCancelPassesTheLockError)
{
    postedLedger(db());
    // A second connection to the same company, standing in for another workstation.
    auto other = kt7::database::openCompanyDatabase(company().location());
    ASSERT_TRUE(other->lockTable("GLActual"));

    int asked = 0;
    try {
        // The callback answers each lock failure. The first call returns true (asked becomes 1, so
        // retry); the second returns false. The run then gives up and throws the lock error,
        // leaving asked at 2.
        runYearEnd(db(), 2008, {}, [&](const kt7::db::DbError&) { return ++asked < 2; });
        ADD_FAILURE() << "the run went ahead without the lock";
    } catch (const kt7::db::DbError& e) {
        EXPECT_EQ(e.code(), kt7::db::ErrRecordLocked);
    }
    EXPECT_EQ(asked, 2);
    // Nothing reached the next year while the lock was held elsewhere.
    EXPECT_FALSE(openings(db(), 2009).count({1}));

    // Retry after the other job let go: the run completes.
    asked = 0;
    // This callback releases the other connection's lock and asks to retry, so the second attempt
    // succeeds after one prompt.
    const auto r = runYearEnd(db(), 2008, {}, [&](const kt7::db::DbError&) {
        ++asked;
        other->unlockTable("GLActual");
        return true;
    });
    EXPECT_EQ(asked, 1);
    // Same result as the first test, so a retried run computes exactly what an unhindered one
    // does.
    EXPECT_EQ(r.retainedEarnings, money(-1104.9899));
    // The run released its lock again.
    EXPECT_TRUE(other->lockTable("GLActual"));
}

// The permanent close of the company record.
struct CloseCase {
    // QVariant lets a case state a null period as well as a number.
    const char* name;
    QVariant defaultYear, defaultPeriod;
    QVariant expectDefaultYear, expectDefaultPeriod;
};

TEST_P(YearEndTest, PermanentCloseMovesYearAndPeriodWindows)
{
    // A set period moves to the next year's period 1, and null stays null. Zero stays zero. When
    // only the period part is set, the year stays null and the period becomes 1.
    const CloseCase cases[] = {
        {"default period set", 2008, 6, 2009, 1},
        {"default period unset", QVariant(), QVariant(), QVariant(), QVariant()},
        {"default period zero", 0, 0, 0, 0},
        {"only the period part set", QVariant(), 4, QVariant(), 1},
    };
    // All cases share one Company row: the first iteration inserts it, and later ones edit it.
    for (const CloseCase& c : cases) {
        SCOPED_TRACE(c.name);
        Table co(db(), "Company");
        co.open();
        if (co.isEmpty()) {
            co.insert();
            co.setValue("CompanyNo", 1);
        } else {
            co.edit();
        }
        co.setValue("FiscalYear", 2008);
        co.setValue("DefaultPeriodYYYY", c.defaultYear);
        co.setValue("DefaultPeriodPP", c.defaultPeriod);
        // The windows start from period 1 to period 12 of the closing year. After the close, both
        // ends sit at period 1 of the next year.
        for (const char* f : {"WPeriodFrom", "EPeriodFrom"}) {
            co.setValue(QString(f) + "YYYY", 2008);
            co.setValue(QString(f) + "PP", 1);
        }
        for (const char* f : {"WPeriodTo", "EPeriodTo"}) {
            co.setValue(QString(f) + "YYYY", 2008);
            co.setValue(QString(f) + "PP", 12);
        }
        co.post();

        // Returns the new fiscal year and leaves the change unsaved on the cursor.
        EXPECT_EQ(kt7::database::closeFiscalYear(co), 2009);
        EXPECT_EQ(co.state(), Table::State::Edit) << "the close waits for the window's save";
        co.post();

        // A separate cursor reads what was really stored, not the edited cursor's buffer.
        Table check(db(), "Company");
        check.open();
        EXPECT_EQ(check.asInteger("FiscalYear"), 2009);
        EXPECT_EQ(check.value("DefaultPeriodYYYY"), c.expectDefaultYear);
        EXPECT_EQ(check.value("DefaultPeriodPP"), c.expectDefaultPeriod);
        for (const char* f : {"WPeriodFrom", "WPeriodTo", "EPeriodFrom", "EPeriodTo"}) {
            EXPECT_EQ(check.asInteger(QString(f) + "YYYY"), 2009) << f;
            EXPECT_EQ(check.asInteger(QString(f) + "PP"), 1) << f;
        }
    }
}

TEST_P(YearEndTest, CancelledCloseKeepsTheOldYear)
{
    Table co(db(), "Company");
    co.open();
    co.insert();
    co.setValue("CompanyNo", 1);
    co.setValue("FiscalYear", 2008);
    co.post();
    kt7::database::closeFiscalYear(co);
    // Cancelling the cursor's edit discards the close, since the close itself never saved.
    co.cancel();
    Table check(db(), "Company");
    check.open();
    EXPECT_EQ(check.asInteger("FiscalYear"), 2008);
    // Never set in this test, and not set by the cancelled close.
    EXPECT_TRUE(check.isNull("WPeriodFromYYYY"));
}

} // namespace

namespace {

// The dialog: OK runs the year end and closes with OK; a refusal is shown and
// closes it with Cancel.
TEST_P(YearEndTest, DialogOkRunsTheYearEndAndRefusalsCloseWithCancel)
{
    // The first dialog runs on a clean ledger and succeeds. The unposted JV is added only
    // afterwards.
    postedLedger(company().db());
    {
        auto* dlg = new kt7::database::TfrmYearEnd(company().db(), 2008);
        EXPECT_TRUE(dlg->runOK());
        EXPECT_EQ(dlg->result(), QDialog::Accepted);
        // The dialog keeps the run's result for its caller.
        EXPECT_EQ(dlg->yearEndResult().retainedEarnings, money(-1104.9899));
        delete dlg;
    }
    unposted(company().db(), "JV", false);
    // The refusal is shown as a message box with this exact text and title, answered OK.
    kt7::test::ScriptedPrompt p;
    p.expect(UnpostedJVs, "KT7 Accounting", kt7::ui::OK);
    auto* dlg = new kt7::database::TfrmYearEnd(company().db(), 2008);
    // Returns false and leaves the dialog rejected, not throwing to the caller.
    EXPECT_FALSE(dlg->runOK());
    EXPECT_EQ(dlg->result(), QDialog::Rejected);
    delete dlg;
}

} // namespace
