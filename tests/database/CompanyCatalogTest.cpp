// A created company database holds exactly the 54 defined tables, empty, with
// every column and index as defined, on both engines.
#include "database/CompanyDatabase.h"
#include "database/TableDefs.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "support/PgSupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kt7;

namespace {

// Runs each test against SQLite and PostgreSQL. SetUp chooses where the company lives: a uniquely
// named PostgreSQL database, with the test skipped when no server is reachable, or an "Acme"
// folder inside a temporary directory. The tests create the tables with
// database::createCompanyTables and compare the catalog the engine reports with
// database::companyTables() through db::schemaDifferences. They also check that a throw from the
// per-table hook partway through leaves no company behind. Finally they check the two
// open-document partial indexes: they are made, they are rebuilt when the company is opened, and
// the query planner picks them.
class CompanyCatalog : public ::testing::TestWithParam<db::Engine> {
protected:
    void SetUp() override
    {
        if (GetParam() == db::Engine::PostgreSQL) {
            // GTEST_SKIP leaves loc unset, so TearDown checks pgAvailable again before it touches
            // the server.
            if (!test::pgAvailable()) GTEST_SKIP() << test::pgMissingMessage();
            loc = test::pgLocation(test::uniqueDbName());
        } else {
            // The SQLite company sits under the QTemporaryDir, which removes the folder and its
            // file when the fixture is destroyed, so TearDown has nothing to clean up for this
            // engine.
            loc = db::CompanyLocation::local(dir.filePath(QStringLiteral("Acme")));
        }
    }
    void TearDown() override
    {
        // Only a PostgreSQL company outlives the fixture, because it lives on the server. The
        // companyExists check covers a test that never created the company or failed partway
        // through, so that no missing database is dropped.
        if (GetParam() == db::Engine::PostgreSQL && test::pgAvailable() && db::Database::companyExists(loc)) db::Database::dropCompany(loc);
    }
    // Declared before loc, so the temporary directory exists when SetUp builds the SQLite path
    // from it.
    QTemporaryDir dir;
    db::CompanyLocation loc;
};

TEST_P(CompanyCatalog, CreatedCompanyMatchesEveryDefinition)
{
    auto company = database::createCompanyTables(loc);
    // schemaDifferences returns one text line per mismatch. They are joined into the failure
    // message so that every differing table or index is listed.
    const QStringList diffs = db::schemaDifferences(database::companyTables(), company->readCatalog());
    EXPECT_TRUE(diffs.isEmpty()) << diffs.join(QLatin1Char('\n')).toStdString();
    // Beyond matching the catalog, every defined table must exist and hold no rows.
    for (const auto& t : database::companyTables()) {
        EXPECT_TRUE(company->tableExists(t.name)) << t.name.toStdString();
        EXPECT_TRUE(company->tableEmpty(t.name)) << t.name.toStdString();
    }
    EXPECT_TRUE(db::Database::companyExists(loc));
}

TEST_P(CompanyCatalog, FailureHalfWayLeavesNothingBehind)
{
    db::CreateOptions failAtGLAccnt;
    // The hook receives each table's name. Throwing a DbError when it reaches GLAccnt reproduces
    // an engine failure after some tables already exist.
    failAtGLAccnt.onTable = [](int, const QString& name) {
        if (name == QLatin1String("GLAccnt")) throw db::DbError(db::ErrGeneral, QStringLiteral("disk full"));
    };
    EXPECT_THROW(database::createCompanyTables(loc, failAtGLAccnt), db::DbError);
    // The failed creation must not leave a company behind on either engine. On SQLite, the company
    // file in the folder must be gone as well.
    EXPECT_FALSE(db::Database::companyExists(loc));
    if (GetParam() == db::Engine::SQLite) {
        EXPECT_FALSE(QFileInfo::exists(QDir(loc.folder).filePath(db::Database::companyFileName())));
    }
    // The same place can then be created normally.
    EXPECT_NO_THROW(database::createCompanyTables(loc));
}

// The partial indexes of the documents still owed: defined with their tables,
// made with a new company and seen with their condition by the schema check,
// made again from the same definitions when a company without them is opened,
// and the ones the aging query reads by.
TEST_P(CompanyCatalog, OpenDocumentIndexesAreMadeAndUsed)
{
    const bool lite = GetParam() == db::Engine::SQLite;
    // Lists the index names containing "Open", sorted so they compare directly with expected.
    // SQLite reads them from sqlite_master, PostgreSQL from pg_indexes.
    auto present = [&](db::Database& db) {
        db::Query q(db);
        q.lines() << (lite ? "SELECT name FROM sqlite_master WHERE type = 'index' AND name LIKE '%Open%' ORDER BY name"
                           : "SELECT indexname FROM pg_indexes WHERE indexname LIKE '%Open%' ORDER BY indexname");
        QStringList names;
        for (q.open(); q.next();) names << q.value(0).toString();
        return names;
    };
    // Listed in alphabetical order to match the ORDER BY in present.
    const QStringList expected{"APInv_OpenVendorID", "ARInv_OpenCustomerID"};
    {
        auto company = database::createCompanyTables(loc);
        EXPECT_EQ(present(*company), expected);
        for (const QString& name : expected) {
            db::Query drop(*company);
            // The names are quoted because they are mixed case, and PostgreSQL folds unquoted
            // identifiers to lower case.
            drop.lines() << QStringLiteral(R"(DROP INDEX "%1")").arg(name);
            drop.exec();
        }
        EXPECT_TRUE(present(*company).isEmpty());
        // Both differences name the "Owing <> 0" condition, which shows that an index's where
        // clause is part of what is compared.
        EXPECT_EQ(db::schemaDifferences(database::companyTables(), company->readCatalog()),
                  QStringList({"APInv: expected index OpenVendorID (VendorID) where Owing <> 0, found <none>",
                               "ARInv: expected index OpenCustomerID (CustomerID) where Owing <> 0, found <none>"}));
    }
    auto company = database::openCompanyDatabase(loc);
    EXPECT_EQ(present(*company), expected);
    const QList<db::TableDef> catalog = company->readCatalog();
    EXPECT_EQ(db::schemaDifferences(database::companyTables(), catalog), QStringList());
    // A different condition is a difference.
    QList<db::TableDef> changed = database::companyTables();
    for (db::TableDef& t : changed)
        for (db::IndexDef& i : t.indexes)
            if (i.where.isSet()) i.where.value = 1;
    EXPECT_EQ(db::schemaDifferences(changed, catalog).size(), 2);

    // 2,000 paid invoices and 20 open ones: the open ones are read through their index.
    company->transaction([&] {
        db::Query q(*company);
        // Inserts invoices 1 to 2020 with CustomerID i % 50. Invoices up to 2000 owe 0 and the
        // last 20 owe 1000, so invoice 2001 belongs to customer 1 and is open.
        if (lite)
            q.lines() << "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2020)"
                      << R"(INSERT INTO "ARInv" ("ARInvoiceID", "CustomerID", "InvoiceNo", "InvoiceAmount", "Owing"))"
                      << "SELECT i, i % 50, CAST(i AS TEXT), 1000, CASE WHEN i > 2000 THEN 1000 ELSE 0 END FROM n";
        else
            q.lines()
                << R"(INSERT INTO "ARInv" ("ARInvoiceID", "CustomerID", "InvoiceNo", "InvoiceAmount", "Owing"))"
                << "SELECT i, i % 50, CAST(i AS TEXT), 1000, CASE WHEN i > 2000 THEN 1000 ELSE 0 END FROM generate_series(1, 2020) AS i";
        q.exec();
    });
    db::Query analyze(*company);
    // Planner statistics let each engine see that only 20 of 2020 rows satisfy the partial index's
    // condition.
    analyze.lines() << (lite ? "ANALYZE" : R"(ANALYZE "ARInv")");
    analyze.exec();
    db::Query plan(*company);
    plan.lines() << (lite ? "EXPLAIN QUERY PLAN" : "EXPLAIN")
                 << R"(SELECT I."CustomerID", SUM(I."Owing") FROM "ARInv" I WHERE I."Owing" <> 0 GROUP BY I."CustomerID")";
    QString text;
    // The plan text is in column 3 of SQLite's EXPLAIN QUERY PLAN, and PostgreSQL's EXPLAIN
    // returns one text column per plan line.
    for (plan.open(); plan.next();) text += plan.value(lite ? 3 : 0).toString() + QLatin1Char('\n');
    EXPECT_TRUE(text.contains(QLatin1String("ARInv_OpenCustomerID"))) << text.toStdString();
}

// The name generator makes the engine part of each test name, such as
// Engines/CompanyCatalog.X/SQLite.
INSTANTIATE_TEST_SUITE_P(Engines, CompanyCatalog, ::testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL),
                         [](const auto& i) { return i.param == db::Engine::SQLite ? "SQLite" : "PostgreSQL"; });

} // namespace
