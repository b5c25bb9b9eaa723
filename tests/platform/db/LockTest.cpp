// Two sessions on one company, mostly in two processes: the second is the
// test helper program (kt7_test_helper db, started by EngineTest::startHelper);
// a row another session writes is written by a second connection.
#include "EngineFixture.h"
#include "platform/db/Query.h"

#include <QSet>
#include <QSqlQuery>
#include <QThread>
#include <optional>

using namespace kt7::db;
using kt7::test::EngineTest;

namespace {

// The helper's next answer (its lines start with "@@"; the test framework's own output is skipped).
std::string readLine(QProcess* p)
{
    for (;;) {
        while (!p->canReadLine())
            if (!p->waitForReadyRead(30000)) return "<no answer: " + p->readAllStandardError().right(400).toStdString() + ">";
        const QString line = QString::fromUtf8(p->readLine()).trimmed();
        if (line.startsWith(QLatin1String("@@"))) return line.mid(2).toStdString();
    }
}

// Ends a helper that holds its locks until its input closes.
void release(QProcess* p)
{
    p->closeWriteChannel();
    p->waitForFinished(30000);
    delete p;
}

qint64 addLine(Database& db, int doc, int seq)
{
    Table t(db, "Lines");
    t.open();
    t.insert();
    t.setValue("DocID", doc);
    t.setValue("Seq", seq);
    t.post();
    return t.rowId();
}

int editError(Table& t)
{
    try {
        t.edit();
    } catch (const DbError& e) {
        return e.code();
    }
    t.cancel();
    return 0;
}

} // namespace

TEST_P(EngineTest, RecordLockRefusesTheSecondEditor)
{
    const qint64 row = addLine(*db, 1, 1);
    QProcess* other = startHelper(QStringLiteral("lockrecord:Lines:%1").arg(row));
    ASSERT_EQ(readLine(other), "ok");
    Table t(*db, "Lines");
    t.open();
    EXPECT_EQ(editError(t), ErrRecordLocked);
    EXPECT_EQ(t.state(), Table::State::Browse);
    // Retry is asked while the lock is held; a refusal gives the lock error back.
    int asked = 0;
    try {
        retryWhileLocked([&] { t.edit(); }, [&](const DbError&) { return ++asked < 3; });
        ADD_FAILURE() << "edited a locked row";
    } catch (const DbError& e) {
        EXPECT_EQ(e.code(), ErrRecordLocked);
    }
    EXPECT_EQ(asked, 3);
    release(other);
    EXPECT_EQ(editError(t), 0);
    // Our edit lock now refuses the other session.
    t.edit();
    other = startHelper(QStringLiteral("lockrecord:Lines:%1").arg(row));
    EXPECT_EQ(readLine(other), "refused");
    release(other);
    t.cancel();
}

TEST_P(EngineTest, TableLocksAndRecordLocksExcludeEachOther)
{
    const qint64 row = addLine(*db, 1, 1);
    QProcess* other = startHelper(QStringLiteral("lockrecord:Lines:%1").arg(row + 100));
    ASSERT_EQ(readLine(other), "ok");
    EXPECT_FALSE(db->lockTable("Lines")); // any record lock held elsewhere refuses it
    EXPECT_TRUE(db->lockTable("Bank"));   // other tables are free
    db->unlockTable("Bank");
    EXPECT_THROW(db->transaction({"Lines"}, [] {}), DbError);
    release(other);
    // The server drops the ended session's locks a moment after its process is gone.
    bool taken = false;
    for (int i = 0; i < 200 && !taken; ++i) {
        taken = db->lockTable("Lines");
        if (!taken) QThread::msleep(25);
    }
    ASSERT_TRUE(taken);
    // Editing and cancelling one of its rows under our table lock leaves
    // that row refused to the other workstation: the table lock still covers it.
    {
        Table t(*db, "Lines");
        t.open();
        ASSERT_EQ(t.rowId(), row);
        t.edit();
        t.cancel();
        EXPECT_FALSE(db->recordLockedHere("Lines", row));
        other = startHelper(QStringLiteral("lockrecord:Lines:%1").arg(row));
        EXPECT_EQ(readLine(other), "refused") << "a cancelled edit gave up the table lock's hold on its row";
        release(other);
    }
    // A record lock of our own inside our table lock survives its release.
    ASSERT_TRUE(db->lockRecord("Lines", row, this));
    other = startHelper(QStringLiteral("lockrecord:Lines:%1").arg(row + 1));
    EXPECT_EQ(readLine(other), "refused");
    release(other);
    db->unlockTable("Lines");
    other = startHelper(QStringLiteral("lockrecord:Lines:%1").arg(row + 1));
    EXPECT_EQ(readLine(other), "ok");
    release(other);
    other = startHelper(QStringLiteral("lockrecord:Lines:%1").arg(row));
    EXPECT_EQ(readLine(other), "refused");
    release(other);
    db->unlockRecord("Lines", row, this);
}

TEST_P(EngineTest, KilledProcessLeavesNoLocksBehind)
{
    QProcess* other = startHelper(QStringLiteral("locktable:Lines"));
    ASSERT_EQ(readLine(other), "ok");
    EXPECT_FALSE(db->lockRecord("Lines", 1, this));
    EXPECT_FALSE(db->lockExclusive()); // the other session has the company open
    other->kill();
    other->waitForFinished(30000);
    delete other;
    // The server notices the dropped connection on its own; wait for that (bounded).
    bool free = false;
    for (int i = 0; i < 200 && !free; ++i) {
        free = db->lockRecord("Lines", 1, this);
        if (!free) QThread::msleep(50);
    }
    EXPECT_TRUE(free);
    db->unlockRecord("Lines", 1, this);
    bool exclusive = false;
    for (int i = 0; i < 200 && !exclusive; ++i) {
        exclusive = db->lockExclusive();
        if (!exclusive) QThread::msleep(50);
    }
    EXPECT_TRUE(exclusive);
    // Exclusive use keeps other sessions out until it ends.
    try {
        auto second = Database::open(loc, kt7::test::testSchema());
        ADD_FAILURE() << "opened a company in exclusive use";
    } catch (const DbError& e) {
        EXPECT_EQ(e.code(), ErrTableLocked);
    }
    db->unlockExclusive();
    EXPECT_NO_THROW(Database::open(loc, kt7::test::testSchema()));
}

TEST_P(EngineTest, ConcurrentAllocationsNeverRepeatAValue)
{
    const int each = 40;
    QList<QProcess*> workers;
    for (const char* action : {"counter:%1", "counter:%1", "nextid:%1", "nextid:%1"})
        workers << startHelper(QString::fromLatin1(action).arg(each));
    QList<qint64> counters, seqs;
    for (int w = 0; w < workers.size(); ++w) {
        QList<qint64>& into = w < 2 ? counters : seqs;
        for (int i = 0; i < each; ++i) {
            bool ok = false;
            const std::string line = readLine(workers[w]);
            into << QString::fromStdString(line).toLongLong(&ok);
            ASSERT_TRUE(ok) << line;
        }
        workers[w]->waitForFinished(30000);
        EXPECT_EQ(workers[w]->exitCode(), 0);
        delete workers[w];
    }
    EXPECT_EQ(QSet<qint64>(counters.begin(), counters.end()).size(), 2 * each);
    EXPECT_EQ(QSet<qint64>(seqs.begin(), seqs.end()).size(), 2 * each);
    EXPECT_EQ(*std::max_element(counters.begin(), counters.end()), 2 * each - 1);
    EXPECT_EQ(*std::max_element(seqs.begin(), seqs.end()), 2 * each);
}

// A hold that waits for a row another session is writing (a posting run's
// account) waits under a lock time-out of its own for that one statement:
// whether the row was free, missing or held elsewhere past the wait, once
// the transaction ends the connection waits for locks as it did before, be
// that the server's default (for ever) or a time-out of the connection's
// own. A wait left on the connection would make every later lock wait of the
// workstation give up after the row wait.
TEST_P(EngineTest, AWaitingHoldLeavesTheConnectionsLockWaitAsItWas)
{
    if (GetParam() != Engine::PostgreSQL)
        GTEST_SKIP() << "locally the hold waits for nothing: the transaction's single writer waited for the file already";
    addLine(*db, 1, 1);
    addLine(*db, 2, 1);
    db->setRowWaitMs(200);
    auto other = Database::open(loc, kt7::test::testSchema());
    auto lockWait = [&] {
        QSqlQuery q(db->connection());
        EXPECT_TRUE(q.exec(QStringLiteral("SHOW lock_timeout")));
        return q.next() ? q.value(0).toString().toStdString() : std::string("<none>");
    };
    struct Case {
        const char* what;
        int doc;
        bool heldElsewhere;
        Database::RowWait got;
    };
    const Case cases[] = {
        {"a free row, then the commit", 1, false, Database::RowWait::Held},
        {"a missing row, then the commit", 9, false, Database::RowWait::Missing},
        {"a row held elsewhere past the wait, then the rollback", 2, true, Database::RowWait::InUse},
    };
    for (const char* before : {"0", "3s"}) {
        QSqlQuery(db->connection()).exec(QStringLiteral("SET lock_timeout = '%1'").arg(QLatin1String(before)));
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + ", the connection's wait " + before);
            std::optional<Transaction> writing;
            if (c.heldElsewhere) {
                writing.emplace(*other);
                Query u(*other);
                u.lines() << R"(UPDATE "Lines" SET "Text" = 'saving' WHERE "DocID" = :d)";
                u.bind(QStringLiteral("d"), c.doc);
                ASSERT_EQ(u.exec(), 1);
            }
            Transaction tx(*db);
            EXPECT_EQ(db->holdRowWaiting(QStringLiteral("Lines"), QStringLiteral("DocID"), c.doc), c.got);
            if (c.got == Database::RowWait::InUse) {
                tx.rollback(); // the time-out spoils the level, as after any refusal
            } else {
                EXPECT_EQ(lockWait(), before) << "the transaction's own wait comes back after the hold";
                tx.commit();
            }
            EXPECT_EQ(lockWait(), before);
        }
    }
}
