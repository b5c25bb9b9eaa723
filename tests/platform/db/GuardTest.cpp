// Lock ownership within one session, the scope guards, a COMMIT that fails,
// and the check that hand-written statements quote the names of the schema.
#include "EngineFixture.h"

#include "platform/db/Query.h"
#include "platform/db/SqlDialect.h"

using namespace kt7::db;
using kt7::test::EngineTest;

namespace {

qint64 addLine(Database& db, int doc, int seq, const QString& text = {})
{
    Table t(db, "Lines");
    t.open();
    t.insert();
    t.setValue("DocID", doc);
    t.setValue("Seq", seq);
    t.setValue("Text", text);
    t.post();
    return t.rowId();
}

int lineCount(Database& db)
{
    Query q(db);
    q.lines() << R"(SELECT COUNT(*) FROM "Lines")";
    q.open();
    return q.next() ? q.value(0).toInt() : -1;
}

// The second session's answer (its lines start with "@@").
std::string answerOf(QProcess* p)
{
    for (;;) {
        while (!p->canReadLine())
            if (!p->waitForReadyRead(30000)) return "<no answer>";
        const QString line = QString::fromUtf8(p->readLine()).trimmed();
        if (line.startsWith(QLatin1String("@@"))) return line.mid(2).toStdString();
    }
}

int errorOf(const std::function<void()>& fn)
{
    try {
        fn();
    } catch (const DbError& e) {
        return e.code();
    }
    return 0;
}

} // namespace

TEST_P(EngineTest, TwoCursorsOfOneSessionCannotEditOneRecord)
{
    const qint64 row = addLine(*db, 1, 1, "first");
    addLine(*db, 1, 2, "second");
    Table a(*db, "Lines"), b(*db, "Lines");
    a.open();
    b.open();
    ASSERT_TRUE(a.gotoRowId(row));
    ASSERT_TRUE(b.gotoRowId(row));
    a.edit();
    // The second editor gets the locked-record error another workstation would get.
    EXPECT_EQ(errorOf([&] { b.edit(); }), ErrRecordLocked);
    EXPECT_EQ(b.state(), Table::State::Browse);
    EXPECT_EQ(errorOf([&] { b.remove(); }), ErrRecordLocked);
    EXPECT_EQ(errorOf([&] { RecordLock other(*db, "Lines", row); }), ErrRecordLocked);
    // Another row of the table is free, and so is the record once the first editor is done.
    b.next();
    EXPECT_EQ(errorOf([&] { b.edit(); }), 0);
    b.cancel();
    a.setValue("Text", "changed");
    a.post();
    ASSERT_TRUE(b.gotoRowId(row));
    EXPECT_EQ(errorOf([&] { b.edit(); }), 0);
    b.setValue("Text", "again");
    b.post();
    EXPECT_EQ(b.asString("Text"), QStringLiteral("again"));
    EXPECT_FALSE(db->recordLockedHere("Lines", row)) << "the post released the lock";
}

TEST_P(EngineTest, ReleasingAnotherOwnersLockChangesNothing)
{
    const qint64 row = addLine(*db, 1, 1);
    Table editor(*db, "Lines");
    editor.open();
    editor.edit();
    int stranger = 0;
    db->unlockRecord("Lines", row, &stranger); // not its lock: ignored
    EXPECT_TRUE(db->recordLockedHere("Lines", row));
    {
        // A cursor that only read the row and goes away leaves the editor's lock alone.
        Table reader(*db, "Lines");
        reader.open();
    }
    EXPECT_EQ(errorOf([&] { RecordLock lock(*db, "Lines", row); }), ErrRecordLocked);
    // The same owner may take it again; the lock stays until its last release.
    EXPECT_FALSE(db->lockRecord("Lines", row, &stranger));
    editor.cancel();
    EXPECT_FALSE(db->recordLockedHere("Lines", row));
    {
        RecordLock outer(*db, "Lines", row, &stranger);
        {
            RecordLock inner(*db, "Lines", row, &stranger);
        }
        EXPECT_TRUE(db->recordLockedHere("Lines", row)) << "the inner release of one owner keeps the outer hold";
        Table other(*db, "Lines");
        other.open();
        EXPECT_EQ(errorOf([&] { other.edit(); }), ErrRecordLocked);
    }
    EXPECT_FALSE(db->recordLockedHere("Lines", row));
}

TEST_P(EngineTest, TableLockWaitsForTheSessionsOwnEditorsAndNests)
{
    addLine(*db, 1, 1);
    {
        Table editor(*db, "Lines");
        editor.open();
        editor.edit();
        // Posting-style table lock under an open editor: refused as from another workstation.
        EXPECT_EQ(errorOf([&] { TableLock lock(*db, "Lines"); }), ErrRecordLocked);
        EXPECT_EQ(errorOf([&] { db->transaction({"Lines"}, [] {}); }), ErrRecordLocked);
        EXPECT_EQ(errorOf([&] { TableLock lock(*db, "Bank"); }), 0) << "other tables are free";
    }
    {
        TableLock outer(*db, "Lines");
        {
            TableLock inner(*db, "Lines"); // nested in the same session: counted
        }
        // Still held after the inner release: the session's cursors may edit under it.
        Table t(*db, "Lines");
        t.open();
        EXPECT_EQ(errorOf([&] { t.edit(); }), 0);
        t.cancel();
        QProcess* other = startHelper(QStringLiteral("locktable:Lines"));
        EXPECT_EQ(answerOf(other), "refused");
        other->closeWriteChannel();
        other->waitForFinished(30000);
        delete other;
    }
    EXPECT_EQ(errorOf([&] {
                  TableLock again(*db, "Lines");
                  Table t(*db, "Lines");
                  t.open();
                  t.edit();
                  t.cancel();
              }),
              0);
}

TEST_P(EngineTest, ExclusiveUseNestsAndEndsWithTheOuterHolder)
{
    {
        ExclusiveUse outer(*db);
        {
            ExclusiveUse inner(*db);
        }
        EXPECT_TRUE(db->exclusive()) << "the inner holder must not hand the company back";
        EXPECT_THROW(Database::open(loc, kt7::test::testSchema()), DbError);
    }
    EXPECT_FALSE(db->exclusive());
    auto second = Database::open(loc, kt7::test::testSchema());
    try {
        ExclusiveUse refused(*db, QStringLiteral("Nobody else, please"));
        ADD_FAILURE() << "exclusive use while another session is open";
    } catch (const DbError& e) {
        EXPECT_EQ(e.code(), ErrTableLocked);
        EXPECT_EQ(e.message(), QStringLiteral("Nobody else, please"));
    }
}

TEST_P(EngineTest, TransactionGuardRollsBackUnlessCommitted)
{
    {
        Transaction tx(*db);
        addLine(*db, 1, 1);
    }
    EXPECT_EQ(lineCount(*db), 0);
    EXPECT_FALSE(db->inTransaction());
    try {
        Transaction tx(*db);
        addLine(*db, 1, 1);
        {
            Transaction inner(*db);
            addLine(*db, 1, 2);
            inner.commit();
        }
        {
            Transaction inner(*db);
            addLine(*db, 1, 3); // undone with its level only
        }
        EXPECT_EQ(lineCount(*db), 2);
        tx.commitAndBegin();
        addLine(*db, 2, 1);
        throw std::runtime_error("stop");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(lineCount(*db), 2) << "the committed batch stays, the open one is undone";
    EXPECT_FALSE(db->inTransaction());
}

// Levels nested in a transaction: what a committed level wrote stays with the
// level around it, work done after it belongs to that enclosing level, and a
// level rolled back undoes its own work only, levels committed inside it
// included (on the server a committed level's release goes with the next
// savepoint, so the enclosing level's work runs while it is still open there).
TEST_P(EngineTest, WorkAfterACommittedLevelBelongsToTheEnclosingLevel)
{
    Transaction tx(*db);
    {
        Transaction a(*db);
        addLine(*db, 1, 1);
        a.commit();
    }
    addLine(*db, 1, 2);
    {
        Transaction b(*db);
        addLine(*db, 1, 3);
    } // rolled back
    EXPECT_EQ(lineCount(*db), 2);
    {
        Transaction c(*db);
        {
            Transaction d(*db);
            addLine(*db, 1, 4);
            d.commit();
        }
        addLine(*db, 1, 5);
    } // rolled back, with the level committed inside it
    EXPECT_EQ(lineCount(*db), 2);
    {
        Transaction e(*db);
        {
            Transaction f(*db);
            addLine(*db, 1, 6);
            f.commit();
        }
        e.commit();
    }
    addLine(*db, 1, 7);
    {
        Transaction g(*db);
        addLine(*db, 1, 8);
        g.commitAndBegin();
        addLine(*db, 1, 9);
    } // the second of g's levels rolled back
    tx.commit();
    EXPECT_EQ(db->transactionDepth(), 0);
    EXPECT_EQ(lineCount(*db), 5) << "lines 1, 2, 6, 7 and 8";
}

TEST_P(EngineTest, FailedCommitRollsBackAndLeavesNoTransactionOpen)
{
    bool failCommit = true;
    db->setStatementHook([&](const QString& sql) {
        if (failCommit && sql == QLatin1String("COMMIT")) throw DbError(ErrGeneral, QStringLiteral("disk I/O error"));
    });
    for (int nested = 0; nested < 2; ++nested) {
        failCommit = true;
        EXPECT_EQ(errorOf([&] {
                      db->transaction([&] {
                          addLine(*db, 1, 1 + nested);
                          if (nested) db->transaction([&] { addLine(*db, 9, 1 + nested); });
                      });
                  }),
                  ErrGeneral);
        EXPECT_EQ(db->transactionDepth(), 0);
        EXPECT_EQ(lineCount(*db), 0) << "nothing of the failed transaction stays";
    }
    // Later work of the session is its own transaction again, and durable.
    failCommit = false;
    db->transaction([&] { addLine(*db, 2, 1); });
    EXPECT_EQ(db->transactionDepth(), 0);
    db.reset();
    db = Database::open(loc, kt7::test::testSchema());
    EXPECT_EQ(lineCount(*db), 1);
}

TEST_P(EngineTest, EditScopeCancelsAnEditThatWasNotPosted)
{
    const qint64 row = addLine(*db, 1, 1, "kept");
    Table t(*db, "Lines");
    t.open();
    try {
        t.edit();
        const EditScope editing(t);
        t.setValue("Text", "lost");
        throw std::runtime_error("refused");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(t.state(), Table::State::Browse);
    EXPECT_FALSE(db->recordLockedHere("Lines", row)) << "the edit's lock went with it";
    EXPECT_EQ(t.asString("Text"), QStringLiteral("kept"));
    {
        t.edit();
        const EditScope editing(t);
        t.setValue("Text", "saved");
        t.post();
    }
    EXPECT_EQ(t.asString("Text"), QStringLiteral("saved"));
}

TEST(HandWrittenStatements, NamesOfTheSchemaMustBeQuoted)
{
    const Schema schema = kt7::test::testSchema();
    const struct {
        const char* sql;
        const char* bare; // the name reported, "" when the statement is sound
    } cases[] = {
        {R"(SELECT "Text" FROM "Lines" WHERE "DocID" = :doc ORDER BY "Seq")", ""},
        {R"(SELECT Text FROM "Lines")", "Text"},
        {R"(SELECT "Text" FROM Lines)", "Lines"},
        {R"(SELECT "Text" FROM "Lines" WHERE docid = 1)", "docid"},
        {R"(SELECT COUNT(*) AS Seq, SUM("Amount1") AS total FROM "GLActual")", ""}, // aliases
        {R"(SELECT 'Lines and Text' FROM "Lines" WHERE "Text" = 'it''s Seq')", ""}, // literals
        {R"(SELECT "L"."Text" FROM "Lines" "L" WHERE "L"."Seq" = :Seq)", ""},       // placeholders
        {"SELECT \"Text\" -- Seq in a comment\nFROM \"Lines\"", ""},
        {R"(SELECT MAX("Seq") FROM "Lines" WHERE "DocID" IS NOT DISTINCT FROM CAST(? AS integer))", ""},
        {R"(UPDATE "Bank" SET Posted = TRUE)", "Posted"},
    };
    for (const auto& c : cases) EXPECT_EQ(sql::unquotedName(schema, QString::fromUtf8(c.sql)), QString::fromUtf8(c.bare)) << c.sql;
}

TEST_P(EngineTest, AStatementWithAnUnquotedNameIsRefusedBeforeItRuns)
{
    addLine(*db, 1, 1, "one");
    Query q(*db);
    q.lines() << R"(SELECT Text FROM "Lines")";
    try {
        q.open();
        ADD_FAILURE() << "ran with an unquoted name";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("The name Text must be written in double quotes"))) << e.what();
    }
    q.setSql({R"(SELECT "Text" FROM "Lines")"});
    q.open();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.asString("Text"), QStringLiteral("one"));
}
