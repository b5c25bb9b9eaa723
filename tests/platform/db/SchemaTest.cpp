/*
 * Checks, on each engine, that a created company's catalog matches its schema, that table names
 * resolve in any letter case, that a creation failing part way leaves no company behind, and that
 * maintenance calls keep the data. A damaged local file must be reported as corrupt. The
 * EngineTest fixture supplies db, loc and dir, and each test uses the open company db unless it
 * resets it first.
 */
#include "EngineFixture.h"

#include "platform/db/Query.h"

#include <QDir>
#include <QFile>

using namespace kt7::db;
using kt7::test::EngineTest;

// Compares a created company with its definitions: every table, column type,
// size, required flag and index.
TEST_P(EngineTest, CatalogMatchesDefinitions)
{
    const QList<TableDef> catalog = db->readCatalog();
    const Schema s = kt7::test::testSchema();
    EXPECT_EQ(schemaDifferences(s.tables(), catalog).join('\n').toStdString(), "");
    for (const TableDef& want : s.tables()) EXPECT_TRUE(db->tableEmpty(want.name));
    // The comparison does see a difference in any flag.
    QList<TableDef> changed = s.tables();
    // Three edits, each in a different table; the expected count of 3 means one reported
    // difference per changed flag.
    changed[1].indexes[1].caseInsensitive = false;
    changed[0].fields[4].required = false;
    changed[3].fields[1].type = FieldType::String;
    EXPECT_EQ(schemaDifferences(changed, catalog).size(), 3);
}

TEST_P(EngineTest, TableNamesResolveWithoutLetterCase)
{
    // The names differ only in letter case and a ".DAT" suffix, and each must resolve to the one
    // definition named "Hist".
    for (const char* n : {"Hist", "HIST.DAT", "hist.dat", "hist"}) {
        EXPECT_TRUE(db->tableExists(QString::fromLatin1(n))) << n;
        Table t(*db, QString::fromLatin1(n));
        EXPECT_EQ(t.definition().name, QStringLiteral("Hist"));
    }
    EXPECT_FALSE(db->tableExists(QStringLiteral("Nope")));
    EXPECT_THROW(Table(*db, QStringLiteral("Nope")), DbError);
}

TEST_P(EngineTest, CreationFailingHalfWayLeavesNoDatabase)
{
    db.reset();
    CompanyLocation other = loc;
    // A local company lives in a folder and a server one in a named database, so only that part of
    // the location changes.
    if (GetParam() == Engine::SQLite) other.folder = dir.filePath(QStringLiteral("second"));
    else other.databaseName = kt7::test::uniqueDbName();
    CreateOptions o;
    // The callback throws at the table numbered 3, so creation stops with some tables already
    // made.
    o.onTable = [](int n, const QString&) {
        if (n == 3) throw DbError(ErrGeneral, QStringLiteral("disk full"));
    };
    EXPECT_THROW(Database::createCompany(other, kt7::test::testSchema(), o), DbError);
    EXPECT_FALSE(Database::companyExists(other));
    if (GetParam() == Engine::SQLite) {
        // Hidden files are listed too, so a leftover journal beside the company file also fails
        // the test.
        EXPECT_TRUE(QDir(other.folder).entryList(QDir::Files | QDir::Hidden).isEmpty())
            << QDir(other.folder).entryList(QDir::Files).join(',').toStdString();
    }
    // The location is usable afterwards, and an existing company is refused.
    auto again = Database::createCompany(other, kt7::test::testSchema());
    EXPECT_EQ(again->readCatalog().size(), kt7::test::testSchema().tables().size());
    again.reset();
    EXPECT_THROW(Database::createCompany(other, kt7::test::testSchema()), DbError);
    // A server database outlives the test's temporary folder, so it is dropped here.
    if (GetParam() == Engine::PostgreSQL) Database::dropCompany(other);
}

TEST_P(EngineTest, MaintenanceOperations)
{
    Table b(*db, "Bank");
    b.open();
    b.insert();
    b.setValue("BankID", 1);
    b.setValue("BankName", "First");
    b.post();
    EXPECT_FALSE(db->tableEmpty("Bank"));
    EXPECT_TRUE(db->integrityCheck().isEmpty());
    db->reindex();
    db->vacuum();
    if (GetParam() == Engine::SQLite) {
        const QString snap = dir.filePath(QStringLiteral("snap"));
        // The snapshot must open as a separate local company that still holds the posted row.
        db->snapshotTo(snap);
        auto copy = Database::open(CompanyLocation::local(snap), kt7::test::testSchema());
        Table c(*copy, "Bank");
        c.open();
        ASSERT_EQ(c.recordCount(), 1);
        EXPECT_EQ(c.asString("BankName"), QStringLiteral("First"));
    }
    db->emptyTable("BANK.DAT");
    EXPECT_TRUE(db->tableEmpty("Bank"));
}

TEST(EngineLocal, DamagedFileIsReportedAsCorrupt)
{
    QTemporaryDir dir;
    const auto loc = CompanyLocation::local(dir.path());
    Database::createCompany(loc, kt7::test::testSchema()).reset();
    QFile f(QDir(dir.path()).filePath(Database::companyFileName()));
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // Overwrites the file's first 4096 bytes, its header included, with 'x'.
    f.write(QByteArray(4096, 'x'));
    f.close();
    // Removing the write-ahead log leaves only the damaged file for the open to read.
    QFile::remove(f.fileName() + "-wal");
    try {
        auto db = Database::open(loc, kt7::test::testSchema());
        ADD_FAILURE() << "opened a damaged file";
    } catch (const DbError& e) {
        EXPECT_EQ(e.code(), ErrCorrupt) << e.message().toStdString();
    }
}

// Every TEST_P runs once per engine, with each run named by engineName.
INSTANTIATE_TEST_SUITE_P(Engines, EngineTest, ::testing::Values(Engine::SQLite, Engine::PostgreSQL), kt7::test::engineName);
