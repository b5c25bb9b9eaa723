// The session's connection: statements kept prepared per connection, and a
// server connection that breaks (the server stopped or restarted) under an
// open company.
#include "EngineFixture.h"

#include "platform/db/DatabaseImpl.h"
#include "platform/db/ReopenAdvice.h"
#include "platform/db/Query.h"
#include "support/OwnPgCluster.h"

using namespace kt7::db;
using kt7::test::EngineTest;

namespace {

void addBank(Database& db, int id, const QString& name)
{
    Table t(db, "Bank");
    t.open();
    t.insert();
    t.setValue("BankID", id);
    t.setValue("BankName", name);
    t.post();
}

// Through the public query class, so that the statement is a kept one.
int banksAbove(Database& db, int id)
{
    Query q(db);
    q.lines() << R"(SELECT COUNT(*) AS "N" FROM "Bank" WHERE "BankID" > :id)";
    q.bind("id", id);
    q.open();
    return q.next() ? q.asInteger("N") : -1;
}

const QString nameById = QStringLiteral(R"(SELECT "BankName" FROM "Bank" WHERE "BankID" = ?)");
const QString idsAbove = QStringLiteral(R"(SELECT "BankID" FROM "Bank" WHERE "BankID" > ? ORDER BY "BankID")");

QString nameOf(Database& db, int id)
{
    QSqlQuery q = db.impl().run(nameById, {id});
    return q.next() ? q.value(0).toString() : QStringLiteral("<none>");
}

} // namespace

TEST_P(EngineTest, AStatementIsPreparedOnceForItsSessionAndNeverShared)
{
    addBank(*db, 1, "First");
    addBank(*db, 2, "Second");
    const int before = db->impl().prepares;
    EXPECT_EQ(nameOf(*db, 1), "First");
    EXPECT_EQ(nameOf(*db, 2), "Second");
    EXPECT_EQ(nameOf(*db, 3), "<none>");
    EXPECT_EQ(db->impl().prepares, before + 1) << "the same text runs on the statement prepared first";

    // Another session prepares its own and reads its own snapshot: a change
    // this session has not committed is not seen there.
    auto other = Database::open(loc, kt7::test::testSchema());
    Transaction tx(*db);
    db->impl().run(R"(UPDATE "Bank" SET "BankName" = ? WHERE "BankID" = ?)", {QStringLiteral("Changed"), 1});
    EXPECT_EQ(nameOf(*db, 1), "Changed");
    const int otherBefore = other->impl().prepares;
    EXPECT_EQ(nameOf(*other, 1), "First");
    EXPECT_EQ(other->impl().prepares, otherBefore + 1);
    tx.rollback();
    EXPECT_EQ(nameOf(*db, 1), "First");

    // Kept statements are bounded: the least recently used go.
    for (int n = 0; n < Database::Impl::keptLimit + 5; ++n) db->impl().run(QStringLiteral("SELECT CAST(? AS INTEGER) + %1").arg(n), {1});
    EXPECT_LE(db->impl().kept.size(), Database::Impl::keptLimit);
    EXPECT_EQ(nameOf(*db, 2), "Second");
}

TEST_P(EngineTest, ACallerStillReadingAStatementKeepsItsRowsWhenTheTextRunsAgain)
{
    for (int id = 1; id <= 4; ++id) addBank(*db, id, QStringLiteral("Bank %1").arg(id));
    QList<int> seen, inner;
    {
        QSqlQuery outer = db->impl().run(idsAbove, {0});
        while (outer.next()) {
            const int id = outer.value(0).toInt();
            seen << id;
            int rows = 0;
            for (QSqlQuery q = db->impl().run(idsAbove, {id}); q.next();) ++rows;
            inner << rows;
        }
    }
    EXPECT_EQ(seen, (QList<int>{1, 2, 3, 4}));
    EXPECT_EQ(inner, (QList<int>{3, 2, 1, 0}));
    // Once the reader is done, the kept statement serves again.
    const int before = db->impl().prepares;
    int rows = 0;
    for (QSqlQuery q = db->impl().run(idsAbove, {1}); q.next();) ++rows;
    EXPECT_EQ(rows, 3);
    EXPECT_EQ(db->impl().prepares, before);
}

TEST(KeptStatements, AReadThatIsDoneLeavesNoReadTransactionBehind)
{
    // Local: a statement still reading holds a snapshot of the file, which
    // keeps the journal from being written back; a kept one must not.
    QTemporaryDir dir;
    const CompanyLocation loc = CompanyLocation::local(dir.filePath("company"));
    auto db = Database::createCompany(loc, kt7::test::testSchema());
    for (int id = 1; id <= 3; ++id) addBank(*db, id, QStringLiteral("Bank %1").arg(id));
    auto other = Database::open(loc, kt7::test::testSchema());
    auto allWrittenBack = [&](int id) {
        addBank(*other, id, QStringLiteral("Bank %1").arg(id));
        QSqlQuery c = other->impl().run(QStringLiteral("PRAGMA wal_checkpoint(PASSIVE)"));
        return c.next() && c.value(1).toInt() == c.value(2).toInt();
    };
    {
        QSqlQuery q = db->impl().run(idsAbove, {0});
        ASSERT_TRUE(q.next()); // one row read, the rest left
        EXPECT_FALSE(allWrittenBack(10)) << "a reader in the middle of a result holds its snapshot";
    }
    EXPECT_TRUE(allWrittenBack(11));
    {
        Query q(*db);
        q.lines() << R"(SELECT "BankID" FROM "Bank" WHERE "BankID" > :id)";
        q.bind("id", 0);
        q.open();
        ASSERT_TRUE(q.next());
        q.close();
        EXPECT_TRUE(allWrittenBack(12)) << "a closed query gives its statement back finished";
    }
}

// ---------------------------------------------------------------- a lost server

namespace {

// The error a command gives, or "<none>".
struct Failure {
    int code = 0;
    QString text = QStringLiteral("<none>");
};

Failure failureOf(const std::function<void()>& command)
{
    try {
        command();
    } catch (const DbError& e) {
        return {e.code(), e.message()};
    }
    return {};
}

// The lines of the lost-connection message: what happened, then the
// server's own words from the next line on (never closed by empty brackets);
// when the session's locks lapsed, a blank line and that the company must be
// reopened, then how, in the words the session was given (`advice`).
void expectLostLines(const QString& text, bool reopen, const QString& advice = {})
{
    SCOPED_TRACE(text.toStdString());
    const QStringList lines = text.split(QLatin1Char('\n'));
    ASSERT_GE(lines.size(), reopen ? 4 : 2);
    EXPECT_EQ(lines.first(), QStringLiteral("The connection to the database server was lost:"));
    EXPECT_GT(lines[1].trimmed().size(), 5) << "the server's words start a line of their own";
    EXPECT_FALSE(text.contains(QLatin1String("()")));
    const QString reopenLine = QStringLiteral("The locks this workstation held ended with the connection, so the company must be reopened")
                               + (advice.isEmpty() ? QStringLiteral(".") : QStringLiteral(": %1.").arg(advice));
    if (reopen) {
        EXPECT_EQ(lines.last(), reopenLine);
        EXPECT_EQ(lines[lines.size() - 2], QString());
        EXPECT_EQ(text.count(QStringLiteral("reopened")), 1);
    } else {
        EXPECT_FALSE(text.contains(QLatin1String("reopened")));
    }
}

} // namespace

TEST(LostServer, IsReportedAndTheNextCommandReconnects)
{
    if (!kt7::test::pgAvailable()) GTEST_SKIP() << kt7::test::pgMissingMessage();
    kt7::test::OwnPgCluster cluster;
    ASSERT_TRUE(cluster.ok()) << cluster.log().toStdString();
    const CompanyLocation loc = cluster.location(kt7::test::uniqueDbName());
    const Schema schema = kt7::test::testSchema();
    auto db = Database::createCompany(loc, schema);
    addBank(*db, 1, "First");
    EXPECT_EQ(banksAbove(*db, 0), 1);
    const int prepared = db->impl().prepares;

    // Stopped: the command says so in the server's own words, and so does the
    // next one while the server is still away.
    ASSERT_TRUE(cluster.halt()) << cluster.log().toStdString();
    for (int attempt = 1; attempt <= 2; ++attempt) {
        const Failure f = failureOf([&] { banksAbove(*db, 0); });
        EXPECT_EQ(f.code, ErrConnectionLost) << "attempt " << attempt << ": " << f.text.toStdString();
        expectLostLines(f.text, false);
    }

    // Back: the next command reconnects; the kept statement is prepared anew
    // on the new connection and then kept there.
    ASSERT_TRUE(cluster.resume()) << cluster.log().toStdString();
    EXPECT_EQ(banksAbove(*db, 0), 1);
    const int again = db->impl().prepares;
    EXPECT_GT(again, prepared) << "prepared anew on the new connection";
    EXPECT_EQ(banksAbove(*db, 0), 1);
    EXPECT_EQ(db->impl().prepares, again) << "and kept there";
    // The company lock is held again: maintenance elsewhere is refused.
    EXPECT_EQ(failureOf([&] { Database::open(loc, schema, true); }).code, ErrTableLocked);

    // A transaction that caught the failure and carried on never reaches the new connection.
    {
        Transaction tx(*db);
        addBank(*db, 4, "Fourth");
        ASSERT_TRUE(cluster.restart()) << cluster.log().toStdString();
        EXPECT_EQ(failureOf([&] { addBank(*db, 5, "Fifth"); }).code, ErrConnectionLost);
        EXPECT_EQ(failureOf([&] { addBank(*db, 6, "Sixth"); }).code, ErrConnectionLost);
        EXPECT_EQ(failureOf([&] { tx.commit(); }).code, ErrConnectionLost);
    }
    EXPECT_EQ(banksAbove(*db, 0), 1);

    // Locks that lapsed with the connection cannot be given back soundly
    // (another workstation may have taken them and changed the rows
    // meanwhile): a posting run's table lock, an editor's record lock. The
    // session asks for the company to be reopened from the first message on,
    // in the words it was given, if any, and stays so after the holder lets
    // go; reopened, it works.
    struct Held {
        const char* name;
        // Runs `body` while the lock is held.
        std::function<void(Database&, const std::function<void()>& body)> holding;
        QString advice;
    };
    const Held held[] = {
        {"a posting run's table lock",
         [](Database& d, const std::function<void()>& body) {
             TableLock lock(d, "Bank");
             body();
         },
         {}},
        {"an editor's record lock",
         [](Database& d, const std::function<void()>& body) {
             RecordLock editor(d, "Bank", 1);
             body();
         },
         QStringLiteral("File > Companies, then Acme Ltd")},
    };
    for (const Held& h : held) {
        SCOPED_TRACE(h.name);
        if (!h.advice.isEmpty()) setReopenAdvice(*db, h.advice);
        h.holding(*db, [&] {
            // A document in hand when the server restarts is refused as a whole.
            const Failure f = failureOf([&] {
                Transaction tx(*db);
                addBank(*db, 2, "Second");
                if (!cluster.restart()) throw std::runtime_error(cluster.log().toStdString());
                addBank(*db, 3, "Third");
                tx.commit();
            });
            EXPECT_EQ(f.code, ErrConnectionLost);
            expectLostLines(f.text, true, h.advice);
            EXPECT_FALSE(db->inTransaction());
            const Failure next = failureOf([&] { banksAbove(*db, 0); });
            EXPECT_EQ(next.code, ErrConnectionLost);
            expectLostLines(next.text, true, h.advice);
        });
        expectLostLines(failureOf([&] { banksAbove(*db, 0); }).text, true, h.advice);
        db.reset();
        db = Database::open(loc, schema);
        EXPECT_EQ(banksAbove(*db, 0), 1) << "nothing of the interrupted document is written";
    }
    db.reset();
    Database::dropCompany(loc);
}
// A session the server ends (an administrator, a server restart): whatever
// the statement, its message gives the server's words and no empty brackets
// of a code the client library did not have; holding no lock, the next
// command connects again.
TEST(LostServer, ASessionTheServerEndsIsReportedInTheServersWords)
{
    if (!kt7::test::pgAvailable()) GTEST_SKIP() << kt7::test::pgMissingMessage();
    const CompanyLocation loc = kt7::test::pgLocation(kt7::test::uniqueDbName());
    const Schema schema = kt7::test::testSchema();
    auto db = Database::createCompany(loc, schema);
    auto other = Database::open(loc, schema);
    addBank(*db, 1, "First");
    const struct {
        const char* name;
        std::function<void()> command;
    } commands[] = {
        {"a kept statement with values", [&] { banksAbove(*db, 0); }},
        {"a transaction",
         [&] {
             Transaction tx(*db);
             addBank(*db, 2, "Second");
             tx.commit();
         }},
        {"a statement without values", [&] { db->impl().run(QStringLiteral("SELECT 1")); }},
    };
    for (const auto& c : commands) {
        SCOPED_TRACE(c.name);
        QSqlQuery p = db->impl().run(QStringLiteral("SELECT pg_backend_pid()"));
        ASSERT_TRUE(p.next());
        const int pid = p.value(0).toInt();
        p = QSqlQuery();
        QSqlQuery end = other->impl().run(QStringLiteral("SELECT pg_terminate_backend(?, 30000)"), {pid}); // waits until it has ended
        ASSERT_TRUE(end.next() && end.value(0).toBool());
        end = QSqlQuery();
        const Failure f = failureOf(c.command);
        EXPECT_EQ(f.code, ErrConnectionLost) << f.text.toStdString();
        expectLostLines(f.text, false);
        EXPECT_EQ(banksAbove(*db, 0), 1) << "the next command connects again";
    }
    db.reset();
    other.reset();
    Database::dropCompany(loc);
}
