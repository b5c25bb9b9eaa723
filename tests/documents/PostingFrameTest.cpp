// The frame of every posting run: each document whole or untouched, claimed
// once, batches committed, an error keeping the documents before it, and the
// table locks given back when the user stops asking.
#include "documents/PostingFrame.h"
#include "platform/db/DbError.h"
#include "platform/db/Money.h"
#include "platform/db/Query.h"
#include "support/CompanyFixture.h"
#include "support/PgSupport.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace kt7::test {
namespace {

class PostingFrameTest : public ::testing::TestWithParam<db::Engine> {
protected:
    void SetUp() override { KT7_SKIP_WITHOUT_PG(GetParam()); }
    TempCompany company{GetParam() == db::Engine::PostgreSQL && !pgAvailable() ? db::Engine::SQLite : GetParam()};
    db::Database& db = company.db();

    // Adjustments 1..n, unposted with an empty flag, described "before".
    void documents(int n)
    {
        for (int id = 1; id <= n; ++id) {
            db::Query q(db);
            q.lines() << R"(INSERT INTO "IAdjust" ("AdjustmentID", "AdjDescription") VALUES (:id, :d))";
            q.bind(QStringLiteral("id"), id);
            q.bind(QStringLiteral("d"), QStringLiteral("before"));
            q.exec();
        }
    }
    void describe(int id)
    {
        db::Query q(db);
        q.lines() << R"(UPDATE "IAdjust" SET "AdjDescription" = :d WHERE "AdjustmentID" = :id)";
        q.bind(QStringLiteral("d"), QStringLiteral("written"));
        q.bind(QStringLiteral("id"), id);
        q.exec();
    }
    // "P" posted, "-" not; "w" written, "." untouched; as another workstation sees them.
    QString seenElsewhere()
    {
        auto other = db::Database::open(company.location(), db.schema());
        db::Query q(*other);
        q.lines() << R"(SELECT "Posted", "AdjDescription" FROM "IAdjust" ORDER BY "AdjustmentID")";
        QString s;
        for (q.open(); q.next();)
            s += QString(q.asBoolean(QStringLiteral("Posted")) ? "P" : "-")
                 + (q.asString(QStringLiteral("AdjDescription")) == "written" ? "w" : ".") + " ";
        return s.trimmed();
    }
};

TEST_P(PostingFrameTest, EachDocumentWholeOrUntouchedAndTheOnesBeforeAnErrorKept)
{
    documents(7);
    {
        auto other = db::Database::open(company.location(), db.schema());
        db::Query q(*other);
        q.lines() << R"(UPDATE "IAdjust" SET "Posted" = :t WHERE "AdjustmentID" = 5)";
        q.bind(QStringLiteral("t"), true);
        q.exec(); // posted by another workstation meanwhile
    }
    documents::PostingCounts counts;
    QList<int> steps;
    int total = 0;
    documents::PostingLoop loop(db, counts, {[&](int t) { total = t; }, [&](int n) { steps << n; }}, 2);
    documents::PostedClaim claim(db, QStringLiteral("IAdjust"), QStringLiteral("AdjustmentID"));
    QList<documents::PostingOutcome> outcomes;
    auto write = [&](int id) {
        return [&, id] {
            if (!claim.claim(id)) return false;
            describe(id);
            if (id == 3) throw documents::LeaveUnposted{}; // found unsound after writing
            if (id == 7) throw std::runtime_error("disk full");
            return true;
        };
    };
    EXPECT_THROW(loop.run(7,
                          [&] {
                              for (int id = 1; id <= 7; ++id) {
                                  if (id == 4) {
                                      loop.passOver(); // found unsound before its transaction
                                      continue;
                                  }
                                  outcomes << loop.post(write(id), [] { ADD_FAILURE() << "no sum leaves the range"; });
                              }
                          }),
                 std::runtime_error);
    using O = documents::PostingOutcome;
    EXPECT_EQ(outcomes, (QList<O>{O::Posted, O::Posted, O::NotPosted, O::PostedElsewhere, O::Posted}));
    EXPECT_EQ(total, 7);
    EXPECT_EQ(steps, (QList<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(counts.posted, 3);
    EXPECT_EQ(counts.postedElsewhere, 1);
    EXPECT_FALSE(db.inTransaction());
    EXPECT_EQ(seenElsewhere(), "Pw Pw -. -. P. Pw -.");
    EXPECT_FALSE(claim.claim(1)) << "posted once";
}

TEST_P(PostingFrameTest, WithoutABatchEachDocumentIsCommittedAtOnce)
{
    documents(2);
    documents::PostingCounts counts;
    documents::PostingLoop loop(db, counts, {}, 0);
    documents::PostedClaim claim(db, QStringLiteral("IAdjust"), QStringLiteral("AdjustmentID"));
    loop.run(2, [&] {
        loop.post([&] { return claim.claim(1); }, [] {});
        EXPECT_FALSE(db.inTransaction());
        EXPECT_EQ(seenElsewhere(), "P. -.");
        loop.post([&] { return claim.claim(2); }, [] {});
    });
    EXPECT_EQ(counts.posted, 2);
}

// A document whose sums would leave the money range, in SQL or in the
// program's own arithmetic, is rolled back whole and named; the run goes on,
// inside a batch (the document's savepoint) and without one.
TEST_P(PostingFrameTest, ADocumentWhoseSumWouldLeaveTheRangeIsNamedAndTheRunGoesOn)
{
    for (const int batch : {0, 3}) {
        SCOPED_TRACE(batch);
        for (const char* sql :
             {R"(DELETE FROM "IAdjust")", R"(DELETE FROM "VBalance")", R"(INSERT INTO "VBalance" ("VendorID", "Balance") VALUES (1, 5))"}) {
            db::Query q(db);
            q.lines() << sql;
            q.exec();
        }
        documents(4);
        auto addToBalance = [&](Money amount) {
            db::Query q(db);
            q.lines() << R"(UPDATE "VBalance" SET "Balance" = "Balance" + :a WHERE "VendorID" = 1)";
            q.bind(QStringLiteral("a"), QVariant::fromValue(amount));
            q.exec();
        };
        documents::PostingCounts counts;
        documents::PostingLoop loop(db, counts, {}, batch);
        documents::PostedClaim claim(db, QStringLiteral("IAdjust"), QStringLiteral("AdjustmentID"));
        QList<int> named;
        loop.run(4, [&] {
            for (int id = 1; id <= 4; ++id) {
                loop.post(
                    [&] {
                        if (!claim.claim(id)) return false;
                        describe(id);
                        if (id == 2) addToBalance(Money::fromUnits(Money::MaxUnits)); // the balance would pass the range
                        else if (id == 3) addToBalance(Money::fromUnits(Money::MaxUnits) + Money::fromUnits(1));
                        else addToBalance(Money::fromUnits(1));
                        return true;
                    },
                    [&] { named << id; });
            }
        });
        EXPECT_EQ(named, (QList<int>{2, 3}));
        EXPECT_EQ(counts.posted, 2);
        EXPECT_FALSE(db.inTransaction());
        EXPECT_EQ(seenElsewhere(), "Pw -. -. Pw");
        db::Query b(db);
        b.lines() << R"(SELECT "Balance" FROM "VBalance" WHERE "VendorID" = 1)";
        b.open();
        ASSERT_TRUE(b.next());
        EXPECT_EQ(b.value(0).toLongLong(), 7);
    }
}

// Another program's long write stops a local run between two batches: the
// run's next batch waits for the company's file as long as the engine waits
// (shortened here), then the run ends saying how many documents it posted
// before, and that the rest are still unposted for when the other
// workstation is done; a rerun then posts exactly the rest.
TEST_P(PostingFrameTest, ARunStoppedByAnotherWorkstationsLongWriteSaysWhatItPosted)
{
    if (GetParam() == db::Engine::PostgreSQL)
        GTEST_SKIP() << "on the server a batch never waits for the whole company; a row held elsewhere leaves its document unposted";
    documents(10);
    db.setRowWaitMs(200);
    auto other = db::Database::open(company.location(), db.schema());
    // The other program starts its write the moment the run's first batch is
    // committed, before the run begins its second.
    int begins = 0;
    db.setStatementHook([&](const QString& sql) {
        if (sql.startsWith(QLatin1String("BEGIN")) && ++begins == 2) other->begin();
    });
    documents::PostingCounts counts;
    documents::PostingLoop loop(db, counts, {}, 4);
    documents::PostedClaim claim(db, QStringLiteral("IAdjust"), QStringLiteral("AdjustmentID"));
    auto postAll = [&](documents::PostingLoop& run) {
        run.run(10, [&] {
            for (int id = 1; id <= 10; ++id)
                run.post(
                    [&] {
                        if (!claim.claim(id)) return false;
                        describe(id);
                        return true;
                    },
                    [] {});
        });
    };
    try {
        postAll(loop);
        ADD_FAILURE() << "the run went on past the other program's write";
    } catch (const db::DbError& e) {
        EXPECT_EQ(e.code(), db::ErrRecordLocked);
        EXPECT_EQ(e.message().toStdString(),
                  "The database is locked by another user\n\nThe posting stopped part-way: 4 document(s) were posted before the wait "
                  "for another workstation ran out. The rest are still unposted; post them when the other workstation is done.");
    }
    db.setStatementHook({});
    EXPECT_EQ(counts.posted, 4);
    EXPECT_FALSE(db.inTransaction());
    other->commit(); // the other workstation is done
    EXPECT_EQ(seenElsewhere(), "Pw Pw Pw Pw -. -. -. -. -. -.");

    documents::PostingCounts again;
    documents::PostingLoop rerun(db, again, {}, 4);
    postAll(rerun);
    EXPECT_EQ(again.posted, 6);
    EXPECT_EQ(again.postedElsewhere, 4);
    EXPECT_EQ(seenElsewhere(), "Pw Pw Pw Pw Pw Pw Pw Pw Pw Pw");
}

TEST_P(PostingFrameTest, LocksAreTakenInOrderAndGivenBackWhenTheUserStops)
{
    auto other = db::Database::open(company.location(), db.schema());
    ASSERT_TRUE(other->lockTable(QStringLiteral("IAdjust")));
    QStringList asked;
    auto stopSecondTime = [&](const QString& text) {
        asked << text;
        return asked.size() < 2;
    };
    const QList<documents::PostingLocks::Table> tables{{QStringLiteral("IBalance"), "balance?"},
                                                       {QStringLiteral("IAdjust"), "adjustments?"}};
    EXPECT_THROW(documents::PostingLocks(db, tables, stopSecondTime), db::DbError);
    EXPECT_EQ(asked, (QStringList{"adjustments?", "adjustments?"}));
    EXPECT_TRUE(other->lockTable(QStringLiteral("IBalance"))) << "the first lock was given back";
    other->unlockTable(QStringLiteral("IBalance"));
    other->unlockTable(QStringLiteral("IAdjust"));
    {
        const documents::PostingLocks held(db, tables, {});
        EXPECT_FALSE(other->lockTable(QStringLiteral("IAdjust")));
    }
    EXPECT_TRUE(other->lockTable(QStringLiteral("IAdjust"))) << "released when the run ends";
    other->unlockTable(QStringLiteral("IAdjust"));
}

INSTANTIATE_TEST_SUITE_P(Engines, PostingFrameTest, ::testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL),
                         [](const auto& info) { return info.param == db::Engine::SQLite ? "SQLite" : "PostgreSQL"; });

} // namespace
} // namespace kt7::test
