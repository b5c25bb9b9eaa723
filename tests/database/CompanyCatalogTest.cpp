// A created company database holds exactly the 54 defined tables, empty, with
// every column and index as defined, on both engines.
#include "database/CompanyDatabase.h"
#include "database/TableDefs.h"
#include "platform/db/DbError.h"
#include "support/PgSupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kt7;

namespace {

class CompanyCatalog : public ::testing::TestWithParam<db::Engine> {
protected:
    void SetUp() override
    {
        if (GetParam() == db::Engine::PostgreSQL) {
            if (!test::pgAvailable()) GTEST_SKIP() << test::pgMissingMessage();
            loc = test::pgLocation(test::uniqueDbName());
        } else {
            loc = db::CompanyLocation::local(dir.filePath(QStringLiteral("Acme")));
        }
    }
    void TearDown() override
    {
        if (GetParam() == db::Engine::PostgreSQL && test::pgAvailable() && db::Database::companyExists(loc))
            db::Database::dropCompany(loc);
    }
    QTemporaryDir dir;
    db::CompanyLocation loc;
};

TEST_P(CompanyCatalog, CreatedCompanyMatchesEveryDefinition)
{
    auto company = database::createCompanyTables(loc);
    const QStringList diffs = db::schemaDifferences(database::companyTables(), company->readCatalog());
    EXPECT_TRUE(diffs.isEmpty()) << diffs.join(QLatin1Char('\n')).toStdString();
    for (const auto& t : database::companyTables()) {
        EXPECT_TRUE(company->tableExists(t.name)) << t.name.toStdString();
        EXPECT_TRUE(company->tableEmpty(t.name)) << t.name.toStdString();
    }
    EXPECT_TRUE(db::Database::companyExists(loc));
}

TEST_P(CompanyCatalog, FailureHalfWayLeavesNothingBehind)
{
    db::CreateOptions failAtGLAccnt;
    failAtGLAccnt.onTable = [](int, const QString& name) {
        if (name == QLatin1String("GLAccnt")) throw db::DbError(db::ErrGeneral, QStringLiteral("disk full"));
    };
    EXPECT_THROW(database::createCompanyTables(loc, failAtGLAccnt), db::DbError);
    EXPECT_FALSE(db::Database::companyExists(loc));
    if (GetParam() == db::Engine::SQLite)
        EXPECT_FALSE(QFileInfo::exists(QDir(loc.folder).filePath(db::Database::companyFileName())));
    // The same place can then be created normally.
    EXPECT_NO_THROW(database::createCompanyTables(loc));
}

INSTANTIATE_TEST_SUITE_P(Engines, CompanyCatalog, ::testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL),
                         [](const auto& i) { return i.param == db::Engine::SQLite ? "SQLite" : "PostgreSQL"; });

} // namespace
