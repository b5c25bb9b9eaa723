// What every statement of a session checks: a read that stops on an error
// raises it (a damaged page met in the middle of a table), a statement kept
// past its company's close reads nothing, text holding U+0000 is refused
// naming its field and never stored, and locally one text runs one
// statement, bound text kept whole.
#include "EngineFixture.h"

#include "platform/db/BatchStatements.h"
#include "platform/db/DatabaseImpl.h"
#include "platform/db/Query.h"

#include <QDir>
#include <QFile>
#include <QtEndian>

#include <functional>

using namespace kt7::db;
using kt7::test::EngineTest;

namespace {

// The error a command raised; code -1 when it raised none.
struct Raised {
    int code = -1;
    QString message, field;
};

Raised raisedBy(const std::function<void()>& command)
{
    try {
        command();
    } catch (const DbError& e) {
        return {e.code(), e.message(), e.fieldName()};
    }
    return {};
}

int countRows(Database& db, const QString& table)
{
    Query q(db);
    q.lines() << QStringLiteral(R"(SELECT COUNT(*) AS "N" FROM "%1")").arg(table);
    q.open();
    return q.next() ? q.asInteger("N") : -1;
}

// ---------------------------------------------------------------- a damaged page

constexpr int BankRows = 3000;

// A local company whose Bank table holds BankRows rows, one of its leaf
// pages in the middle of the table zeroed in the file: a read of the whole
// table meets it after reading the rows of the pages before it.
class DamagedPage : public ::testing::Test {
protected:
    void SetUp() override
    {
        loc = CompanyLocation::local(dir.filePath(QStringLiteral("company")));
        int rootPage = 0;
        {
            auto db = Database::createCompany(loc, kt7::test::testSchema());
            db->impl().run(QStringLiteral(R"(WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) )"
                                          R"(INSERT INTO "Bank" ("BankID", "BankName", "Posted") SELECT i, 'Bank ' || i, 0 FROM n)")
                               .arg(BankRows));
            QSqlQuery root = db->impl().run(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = 'Bank'"));
            ASSERT_TRUE(root.next());
            rootPage = root.value(0).toInt();
        } // the last connection writes the journal back into the file
        QFile f(QDir(loc.folder).filePath(Database::companyFileName()));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        const QByteArray header = f.read(100);
        int pageSize = qFromBigEndian<quint16>(header.constData() + 16);
        if (pageSize == 1) pageSize = 65536;
        // The table's root is an interior page (type 5) over its leaves: its
        // cells are 4-byte page numbers of the children, in key order.
        ASSERT_TRUE(f.seek(qint64(rootPage - 1) * pageSize));
        const QByteArray root = f.read(pageSize);
        ASSERT_EQ(root.at(0), 5) << "the table spans more than one page";
        const int cells = qFromBigEndian<quint16>(root.constData() + 3);
        ASSERT_GE(cells, 4);
        const int cell = qFromBigEndian<quint16>(root.constData() + 12 + 2 * (cells / 2));
        const quint32 leaf = qFromBigEndian<quint32>(root.constData() + cell);
        ASSERT_TRUE(f.seek(qint64(leaf - 1) * pageSize));
        f.write(QByteArray(pageSize, '\0'));
    }

    QTemporaryDir dir;
    CompanyLocation loc;
};

const QString allBanks = QStringLiteral(R"(SELECT "BankID", "BankName", "Posted" FROM "Bank")");

// Every read of the whole table stops at the damaged page with the
// engine's error, as the cursor does: none hands out the rows before it as
// the table.
TEST_F(DamagedPage, EveryReadOfTheTableRaisesTheDamagedDatabaseError)
{
    auto db = Database::open(loc, kt7::test::testSchema());
    struct Case {
        const char* read;
        std::function<int()> rows; // the rows it read before the error
    };
    const Case cases[] = {
        {"Query",
         [&] {
             Query q(*db);
             q.lines() << allBanks;
             int n = 0;
             for (q.open(); q.next();) ++n;
             return n;
         }},
        {"Query with a value bound",
         [&] {
             Query q(*db);
             q.lines() << allBanks << R"(WHERE "BankID" > :id)";
             q.bind("id", 0);
             int n = 0;
             for (q.open(); q.next();) ++n;
             return n;
         }},
        {"run()",
         [&] {
             QSqlQuery q = db->impl().run(allBanks);
             int n = 0;
             while (q.next()) ++n;
             return n;
         }},
        {"run() with a value bound",
         [&] {
             QSqlQuery q = db->impl().run(allBanks + QStringLiteral(R"( WHERE "BankID" > ?)"), {0});
             int n = 0;
             while (q.next()) ++n;
             return n;
         }},
        {"a prepared statement of the session",
         [&] {
             QSqlQuery q = db->statement();
             EXPECT_TRUE(q.prepare(allBanks));
             db->execPrepared(q, {});
             int n = 0;
             while (q.next()) ++n;
             return n;
         }},
        {"the cursor",
         [&] {
             Table t(*db, "Bank");
             int n = 0;
             for (t.open(); !t.eof(); t.next()) ++n;
             return n;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.read);
        int read = -1;
        const Raised e = raisedBy([&] { read = c.rows(); });
        EXPECT_EQ(e.code, ErrCorrupt) << "read " << read << " rows without a word";
        EXPECT_TRUE(e.message.startsWith(QStringLiteral("The database is damaged: "))) << e.message.toStdString();
        EXPECT_TRUE(e.message.contains(QStringLiteral("malformed"))) << e.message.toStdString();
    }
    // The session goes on: a read that does not reach the page still answers.
    Query first(*db);
    first.lines() << R"(SELECT "BankName" FROM "Bank" WHERE "BankID" = :id)";
    first.bind("id", 1);
    first.open();
    ASSERT_TRUE(first.next());
    EXPECT_EQ(first.asString("BankName"), QStringLiteral("Bank 1"));
}

// ---------------------------------------------------------------- a company closed under a statement

// A statement kept past its company's close (a Query, a result of run(), a
// prepared statement of the session) is inactive and reads nothing; nothing
// reaches the connection that closed.
TEST_P(EngineTest, AStatementKeptPastItsCompanysCloseReadsNothing)
{
    for (int id = 1; id <= 3; ++id) {
        Table t(*db, "Bank");
        t.open();
        t.insert();
        t.setValue("BankID", id);
        t.setValue("BankName", QStringLiteral("Bank %1").arg(id));
        t.post();
    }
    Query query(*db);
    query.lines() << R"(SELECT "BankID", "BankName" FROM "Bank" WHERE "BankID" > :id ORDER BY "BankID")";
    query.bind("id", 0);
    query.open();
    ASSERT_TRUE(query.next());
    EXPECT_EQ(query.asString("BankName"), QStringLiteral("Bank 1"));
    QSqlQuery plain = db->impl().run(QStringLiteral(R"(SELECT "BankID" FROM "Bank" ORDER BY "BankID")"));
    ASSERT_TRUE(plain.next());
    QSqlQuery update = db->impl().run(QStringLiteral(R"(UPDATE "Bank" SET "Posted" = ? WHERE "BankID" > ?)"), {QVariant(true), 1});
    EXPECT_EQ(update.numRowsAffected(), 2);
    QSqlQuery prepared = db->statement();
    ASSERT_TRUE(prepared.prepare(QStringLiteral(R"(UPDATE "Bank" SET "Code" = ? WHERE "BankID" = ?)")));
    db->execPrepared(prepared, {QStringLiteral("C"), 1});
    EXPECT_EQ(prepared.numRowsAffected(), 1);

    db.reset(); // the company closes

    EXPECT_FALSE(query.next());
    EXPECT_FALSE(query.value("BankName").isValid());
    EXPECT_FALSE(plain.next());
    EXPECT_FALSE(plain.isActive());
    EXPECT_FALSE(plain.value(0).isValid());
    EXPECT_EQ(update.numRowsAffected(), -1);
    EXPECT_FALSE(update.lastInsertId().isValid());
    // A statement of the session is done with the connection too.
    EXPECT_FALSE(prepared.isActive());
    EXPECT_EQ(prepared.numRowsAffected(), -1);
    EXPECT_FALSE(prepared.lastInsertId().isValid());
    EXPECT_FALSE(prepared.exec());
    query.close();
}

// What a statement answers without reading a row (its size, the id it
// inserted, the rows it changed) a statement kept past its company's close
// answers as an inactive one, whichever way the session made it: nothing of
// it reaches the driver, which closed with the connection.
TEST_P(EngineTest, AStatementKeptPastItsCompanysCloseAnswersAsAnInactiveOne)
{
    Table t(*db, "Bank");
    t.open();
    t.insert();
    t.setValue("BankID", 1);
    t.setValue("BankName", QStringLiteral("Bank 1"));
    t.post();
    const QString select = QStringLiteral(R"(SELECT "BankID" FROM "Bank" WHERE "BankID" > ?)");
    const QString insert = QStringLiteral(R"(INSERT INTO "Bank" ("BankID", "BankName") VALUES (?, ?))");
    auto prepared = [&](const QString& text, const QVariantList& binds) {
        QSqlQuery q = db->statement();
        EXPECT_TRUE(q.prepare(text));
        db->execPrepared(q, binds);
        return q;
    };
    struct Kept {
        const char* name;
        QSqlQuery query;
    };
    Kept kept[] = {
        {"a read run by the session", db->impl().run(select, {0})},
        {"a write run by the session", db->impl().run(insert, {2, QStringLiteral("Bank 2")})},
        {"a statement without values", db->impl().run(QStringLiteral(R"(SELECT "BankName" FROM "Bank")"))},
        {"a prepared read", prepared(select, {0})},
        {"a prepared write", prepared(insert, {3, QStringLiteral("Bank 3")})},
    };
    for (const Kept& k : kept) EXPECT_TRUE(k.query.isActive()) << k.name;

    db.reset(); // the company closes

    for (Kept& k : kept) {
        SCOPED_TRACE(k.name);
        EXPECT_FALSE(k.query.isActive());
        EXPECT_EQ(k.query.size(), -1);
        EXPECT_FALSE(k.query.lastInsertId().isValid());
        EXPECT_EQ(k.query.numRowsAffected(), -1);
        EXPECT_FALSE(k.query.next());
    }
}

// A query run and never read, kept past its company's close, gives an empty
// value for its column rather than saying the column is not there.
TEST_P(EngineTest, AnUnreadQueryKeptPastItsCompanysCloseGivesAnEmptyValue)
{
    Query query(*db);
    query.lines() << R"(SELECT "BankName" FROM "Bank")";
    query.open();

    db.reset(); // the company closes

    QVariant v;
    EXPECT_NO_THROW(v = query.value("BankName"));
    EXPECT_FALSE(v.isValid());
    EXPECT_EQ(query.asString("BankName"), QString());
    EXPECT_FALSE(query.next());
}

// ---------------------------------------------------------------- text holding U+0000

// Text holding U+0000 is no text on either engine: a write of a field
// refuses it naming the table and the field, as the import refuses such
// text, and nothing of the row is stored; any other statement refuses it
// before it runs.
TEST_P(EngineTest, TextHoldingU0000IsRefusedNamingItsFieldAndNothingIsStored)
{
    const QString withNul = QStringLiteral("a") + QChar(0) + QStringLiteral("b");
    const QString shown = QStringLiteral(u"a\uFFFDb");
    {
        Table t(*db, "Bank");
        t.open();
        t.insert();
        t.setValue("BankID", 1);
        t.setValue("BankName", QStringLiteral("First"));
        t.post();
    }
    struct Case {
        const char* write;
        std::function<void()> run;
        QString message, field;
    };
    const QString bankName = QStringLiteral("Field 'BankName': '%1' is not valid text").arg(shown);
    const Case cases[] = {
        {"a new row through the cursor",
         [&] {
             Table t(*db, "Bank");
             t.open();
             t.insert();
             t.setValue("BankID", 2);
             t.setValue("BankName", withNul);
             t.post();
         },
         bankName, "BankName"},
        {"a row changed through the cursor",
         [&] {
             Table t(*db, "Bank");
             t.open();
             t.edit();
             const EditScope editing(t);
             t.setValue("Code", QStringLiteral("X"));
             t.setValue("BankName", withNul);
             t.post();
         },
         bankName, "BankName"},
        {"a memo",
         [&] {
             Table t(*db, "AllTypes");
             t.open();
             t.insert();
             t.setValue("Id", 1);
             t.setValue("M", QString(QStringLiteral("line\n") + withNul));
             t.post();
         },
         QStringLiteral("Field 'M': 'line\n%1' is not valid text").arg(shown), "M"},
        {"a posting run's statement",
         [&] {
             Columns cols(*db, "Bank", {"BankID", "BankName"});
             QVariantList binds;
             cols.bind(binds, {2, withNul});
             BatchStatement(*db, "Bank", QStringLiteral(R"(INSERT INTO "Bank" (%1) VALUES %2)").arg(cols.names(), cols.row()))
                 .exec(binds);
         },
         bankName, "BankName"},
        {"a statement with values",
         [&] {
             Query q(*db);
             q.lines() << R"(INSERT INTO "Bank" ("BankID", "BankName") VALUES (:id, :name))";
             q.bind("id", 2);
             q.bind("name", withNul);
             q.exec();
         },
         QStringLiteral("'%1' is not valid text").arg(shown), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.write);
        const Raised e = raisedBy(c.run);
        EXPECT_EQ(e.code, ErrGeneral);
        EXPECT_EQ(e.message, c.message);
        EXPECT_EQ(e.field, c.field);
    }
    EXPECT_EQ(countRows(*db, "Bank"), 1);
    EXPECT_EQ(countRows(*db, "AllTypes"), 0);
    Table t(*db, "Bank");
    t.open();
    EXPECT_EQ(t.asString("BankName"), QStringLiteral("First"));
    EXPECT_EQ(t.asString("Code"), QString());
}

// Locally a statement binds text with its length: a U+0000 in it is kept,
// never taken for the end of the text.
TEST(SqliteStatement, BoundTextIsKeptWholePastAU0000)
{
    QTemporaryDir dir;
    auto db = Database::createCompany(CompanyLocation::local(dir.filePath("company")), kt7::test::testSchema());
    const QString withNul = QStringLiteral("a") + QChar(0) + QStringLiteral("b");
    QSqlQuery q = db->statement();
    ASSERT_TRUE(q.prepare(QStringLiteral("SELECT ?, hex(CAST(? AS BLOB))")));
    q.addBindValue(withNul);
    q.addBindValue(withNul);
    ASSERT_TRUE(q.exec());
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), withNul);
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("610062"));
}

// ---------------------------------------------------------------- one statement a text

// Locally a text holding a second statement is refused whole, with or
// without values: nothing of it runs (neither the first statement nor the
// one after it).
TEST(SqliteStatement, ATextOfTwoStatementsIsRefusedAndNothingOfItRuns)
{
    QTemporaryDir dir;
    auto db = Database::createCompany(CompanyLocation::local(dir.filePath("company")), kt7::test::testSchema());
    db->impl().run(QStringLiteral(R"(INSERT INTO "Bank" ("BankID", "BankName") VALUES (1, 'First'))"));
    struct Case {
        const char* text;
        QVariantList binds;
    };
    const Case cases[] = {
        {R"(UPDATE "Bank" SET "BankName" = 'X'; DELETE FROM "Bank")", {}},
        {R"(UPDATE "Bank" SET "BankName" = ? WHERE "BankID" = ?; DELETE FROM "Bank")", {QStringLiteral("X"), 1}},
        {R"(UPDATE "Bank" SET "BankName" = 'X';DELETE FROM "Bank";)", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Raised e = raisedBy([&] { db->impl().run(QString::fromUtf8(c.text), c.binds); });
        EXPECT_NE(e.code, -1) << "the text ran";
        EXPECT_TRUE(e.message.contains(QStringLiteral("multiple statements"))) << e.message.toStdString();
        QSqlQuery q = db->impl().run(QStringLiteral(R"(SELECT "BankName" FROM "Bank")"));
        ASSERT_TRUE(q.next()) << "the row was deleted";
        EXPECT_EQ(q.value(0).toString(), QStringLiteral("First"));
        EXPECT_FALSE(q.next());
    }
}

} // namespace
