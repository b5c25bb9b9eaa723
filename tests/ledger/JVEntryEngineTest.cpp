// Journal voucher entry, delete and print on each engine: a refused save
// leaves nothing behind and the voucher can still be saved, a delete takes
// the lines with it, and the voucher print's query runs.
#include "support/CompanyFixture.h"
#include "support/FixtureRows.h"
#include "support/ScriptedPrompt.h"

#include "ledger/JVForm.h"
#include "database/CompanyDatabase.h"
#include "ledger/GLAccountRules.h"
#include "ledger/JVReport.h"
#include "ledger/JVsForm.h"
#include "platform/db/Query.h"
#include "platform/system/Clock.h"
#include "platform/system/Error.h"

namespace kt7::test {
namespace {

class JVEntryEngineTest : public EngineCompanyTest {
protected:
    void SetUp() override
    {
        EngineCompanyTest::SetUp();
        if (IsSkipped()) return;
        setClock(&clock_);
        insertRow(db(), "Company", {{"CompanyNo", 1}, {"FiscalYear", 2008}, {"DefaultPeriodYYYY", 2008}, {"DefaultPeriodPP", 5}});
        cash = addAccount(db(), "1000", "Cash", 1);
        sales = addAccount(db(), "4000", "Sales", 3);
    }
    void TearDown() override
    {
        setClock(nullptr);
        EngineCompanyTest::TearDown();
    }
    int rows(const QString& table)
    {
        db::Query q(db());
        q.lines() << QStringLiteral(R"(SELECT COUNT(*) FROM "%1")").arg(table);
        q.open();
        q.next();
        return q.value(0).toInt();
    }
    void fill(ledger::JVEntry& e, const QString& description, qint64 cents)
    {
        e.startNew();
        e.header().description = description;
        ASSERT_TRUE(e.appendLine());
        ASSERT_TRUE(e.setAccount(0, cash));
        ASSERT_TRUE(e.setAmount(0, Money::fromCents(cents)));
        ASSERT_TRUE(e.appendLine());
        ASSERT_TRUE(e.setAccount(1, sales));
        ASSERT_TRUE(e.setAmount(1, Money::fromCents(-cents)));
    }

    FixedClock clock_{QDate(2008, 5, 15)};
    int cash = 0, sales = 0;
};

TEST_P(JVEntryEngineTest, DuplicateNumberRollsBackThenSavesDeletesAndPrints)
{
    ledger::JVEntry first(db());
    fill(first, "First", 1000);
    ASSERT_TRUE(first.save());

    ledger::JVEntry second(db());
    fill(second, "Second", 2500);
    second.header().jvNumber = first.header().jvNumber;
    const Decision clash = second.save();
    EXPECT_TRUE(clash.refused()) << "saved a number already used in the period";
    EXPECT_EQ(clash.message, "JV no. already exists for this period");
    EXPECT_EQ(clash.field, ledger::JVNumberField);
    EXPECT_EQ(rows("JV"), 1);
    EXPECT_EQ(rows("JVDet"), 2);
    second.header().jvNumber = 4000;
    ASSERT_TRUE(second.save()) << "the refused voucher is still whole";
    EXPECT_EQ(rows("JV"), 2);
    EXPECT_EQ(rows("JVDet"), 4);

    ledger::TrptJV print(db(), second.header().jvId);
    const report::PageModel pages = print.layout();
    ASSERT_FALSE(pages.pages.isEmpty());
    QStringList accounts;
    for (const report::PageText* t : pages.pages.first().allByName("GLAccountwSubs")) accounts << t->text;
    EXPECT_EQ(accounts, (QStringList{"1000", "4000"}));

    ASSERT_TRUE(ledger::deleteJournalVoucher(db(), first.header().jvId));
    EXPECT_EQ(rows("JV"), 1);
    EXPECT_EQ(rows("JVDet"), 2);
}

TEST_P(JVEntryEngineTest, ASecondEditorOrADeleteUnderAnOpenEditorIsRefusedAsFromElsewhere)
{
    ledger::JVEntry saved(db());
    fill(saved, "Rent", 1000);
    ASSERT_TRUE(saved.save());
    const int id = saved.header().jvId;

    ledger::JVEntry first(db()), second(db());
    ASSERT_TRUE(first.open(id));
    ASSERT_TRUE(second.open(id));
    ASSERT_TRUE(first.setAmount(0, Money::fromCents(1500)));
    auto lockedError = [](const std::function<void()>& fn) {
        try {
            fn();
        } catch (const db::DbError& e) {
            return e.code() == db::ErrRecordLocked && e.message() == QLatin1String("Record locked by another user");
        }
        return false;
    };
    EXPECT_TRUE(lockedError([&] { second.setAmount(0, Money::fromCents(2000)); }));
    EXPECT_TRUE(lockedError([&] { ledger::deleteJournalVoucher(db(), id); }));
    EXPECT_EQ(rows("JV"), 1);
    // The first editor saves; the voucher is free again for the second and for a delete.
    ASSERT_TRUE(first.setAmount(1, Money::fromCents(-1500)));
    ASSERT_TRUE(first.save());
    ASSERT_TRUE(second.open(id));
    EXPECT_EQ(second.lines().at(0).amount, Money::fromCents(1500));
    ASSERT_TRUE(second.setAmount(0, Money::fromCents(1500)));
    second.cancel();
    ASSERT_TRUE(ledger::deleteJournalVoucher(db(), id));
    EXPECT_EQ(rows("JV"), 0);
    EXPECT_EQ(rows("JVDet"), 0);
}

INSTANTIATE_TEST_SUITE_P(Engines, JVEntryEngineTest, ::testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL), engineName);

// An account delete and a voucher save that names the account, from two
// sessions at once on the server: whichever holds the account first wins and
// the other is refused with the locked-record error, so no line can point at
// a deleted account. Each test stops one session inside its transaction (a
// statement hook) and runs the other there. Server only: on SQLite the
// second writer would wait for the first one's transaction (one writer at a
// time), which is the same guarantee by other means.
class ReferenceHoldTest : public JVEntryEngineTest {
protected:
    // Deletes `account` through the chart of accounts' rule in `session`.
    Decision deleteAccount(db::Database& session, int account)
    {
        db::Table t(session, "GLAccnt");
        t.open();
        EXPECT_TRUE(t.locate({"GLAccountID"}, {account}));
        return records::deleteUnlessInUse(t, *ledger::accountDelete(t));
    }
    static int lockedCode(const std::function<void()>& fn)
    {
        try {
            fn();
        } catch (const db::DbError& e) {
            return e.code();
        }
        return 0;
    }
};

TEST_P(ReferenceHoldTest, AnAccountDeleteIsRefusedWhileAVoucherSaveHoldsTheAccount)
{
    auto other = database::openCompanyDatabase(company().location());
    ledger::JVEntry e(db());
    fill(e, "Rent", 1000);
    int deleteDuringSave = -1;
    db().setStatementHook([&](const QString& sql) {
        if (deleteDuringSave < 0 && sql.startsWith(QLatin1String(R"(INSERT INTO "JVDet")")))
            deleteDuringSave = lockedCode([&] { deleteAccount(*other, sales); });
    });
    ASSERT_TRUE(e.save());
    db().setStatementHook({});
    EXPECT_EQ(deleteDuringSave, db::ErrRecordLocked);
    // Once the voucher is in, the delete's own check refuses the account.
    const Decision d = deleteAccount(*other, sales);
    EXPECT_TRUE(d.refused());
    EXPECT_EQ(d.message, "Unable to delete '4000: Sales'...\nJV(s) exist for this account");
    EXPECT_EQ(rows("JVDet"), 2);
}

TEST_P(ReferenceHoldTest, AVoucherSaveIsRefusedWhileTheAccountIsBeingDeleted)
{
    const int spare = addAccount(db(), "4100", "Other income", 3);
    auto other = database::openCompanyDatabase(company().location());
    ledger::JVEntry e(db());
    fill(e, "Rent", 1000);
    ASSERT_TRUE(e.setAccount(1, spare));
    int saveDuringDelete = -1;
    other->setStatementHook([&](const QString& sql) {
        if (saveDuringDelete < 0 && sql.startsWith(QLatin1String(R"(DELETE FROM "GLAccnt")")))
            saveDuringDelete = lockedCode([&] { e.save(); });
    });
    EXPECT_FALSE(deleteAccount(*other, spare).refused());
    other->setStatementHook({});
    EXPECT_EQ(saveDuringDelete, db::ErrRecordLocked);
    EXPECT_EQ(rows("JVDet"), 0) << "the refused save wrote nothing";
    // Tried again, the save finds the account gone.
    const Decision d = e.save();
    EXPECT_TRUE(d.refused());
    EXPECT_EQ(d.message, "GL Account not found...\nMake changes or press Esc to undo");
    EXPECT_EQ(d.row, 1);
    EXPECT_EQ(rows("JVDet"), 0);
}

INSTANTIATE_TEST_SUITE_P(Server, ReferenceHoldTest, ::testing::Values(db::Engine::PostgreSQL), engineName);

} // namespace
} // namespace kt7::test
