#include "EngineFixture.h"

#include "platform/db/Query.h"

#include <QDir>
#include <QFile>

using namespace kt7::db;
using kt7::test::EngineTest;

namespace {

// Index flags as the catalog can show them: a primary index is unique.
QString describe(const TableDef& t)
{
    QStringList out;
    for (const FieldDef& f : t.fields)
        out << QStringLiteral("%1:%2:%3:%4").arg(f.name).arg(int(f.type)).arg(f.type == FieldType::String ? f.size : 0).arg(f.required);
    for (const IndexDef& i : t.indexes)
        out << QStringLiteral("idx %1(%2) p%3 u%4 ci%5 d%6").arg(i.name, i.fields.join(QLatin1Char(',')))
                   .arg(i.primary).arg(i.unique || i.primary).arg(i.caseInsensitive).arg(i.descending);
    return out.join(QLatin1Char('\n'));
}

} // namespace

// Compares a created company with its definitions: every table, column type,
// size, required flag and index.
TEST_P(EngineTest, CatalogMatchesDefinitions)
{
    const QList<TableDef> catalog = db->readCatalog();
    const Schema s = kt7::test::testSchema();
    ASSERT_EQ(catalog.size(), s.tables().size());
    for (const TableDef& want : s.tables()) {
        auto it = std::find_if(catalog.begin(), catalog.end(), [&](const TableDef& t) { return t.name == want.name; });
        ASSERT_NE(it, catalog.end()) << want.name.toStdString();
        EXPECT_EQ(describe(*it).toStdString(), describe(want).toStdString());
        EXPECT_TRUE(db->tableEmpty(want.name));
    }
}

TEST_P(EngineTest, TableNamesResolveWithoutLetterCase)
{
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
    if (GetParam() == Engine::SQLite) other.folder = dir.filePath(QStringLiteral("second"));
    else other.databaseName = kt7::test::uniqueDbName();
    CreateOptions o;
    o.onTable = [](int n, const QString&) {
        if (n == 3) throw DbError(ErrGeneral, QStringLiteral("disk full"));
    };
    EXPECT_THROW(Database::createCompany(other, kt7::test::testSchema(), o), DbError);
    EXPECT_FALSE(Database::companyExists(other));
    if (GetParam() == Engine::SQLite) {
        EXPECT_TRUE(QDir(other.folder).entryList(QDir::Files | QDir::Hidden).isEmpty())
            << QDir(other.folder).entryList(QDir::Files).join(',').toStdString();
    }
    // The location is usable afterwards, and an existing company is refused.
    auto again = Database::createCompany(other, kt7::test::testSchema());
    EXPECT_EQ(again->readCatalog().size(), kt7::test::testSchema().tables().size());
    again.reset();
    EXPECT_THROW(Database::createCompany(other, kt7::test::testSchema()), DbError);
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
        db->snapshotTo(snap);
        auto copy = Database::open(CompanyLocation::local(snap), kt7::test::testSchema());
        Table c(*copy, "Bank");
        c.open();
        ASSERT_EQ(c.recordCount(), 1);
        EXPECT_EQ(c.asString("BankName"), QStringLiteral("First"));
    }
}

TEST(EngineLocal, DamagedFileIsReportedAsCorrupt)
{
    QTemporaryDir dir;
    const auto loc = CompanyLocation::local(dir.path());
    Database::createCompany(loc, kt7::test::testSchema()).reset();
    QFile f(QDir(dir.path()).filePath(Database::companyFileName()));
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    f.write(QByteArray(4096, 'x'));
    f.close();
    QFile::remove(f.fileName() + "-wal");
    try {
        auto db = Database::open(loc, kt7::test::testSchema());
        ADD_FAILURE() << "opened a damaged file";
    } catch (const DbError& e) {
        EXPECT_EQ(e.code(), ErrCorrupt) << e.message().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, EngineTest, ::testing::Values(Engine::SQLite, Engine::PostgreSQL), kt7::test::engineName);
