/*
 * Gives each test a fresh company: on PostgreSQL a database of a unique name on the test cluster
 * (skipped without it), otherwise a file in the test's temporary directory.
 */
#include "EngineFixture.h"

#include <QDir>

using namespace kt7::db;

namespace kt7::test {

void EngineTest::SetUp()
{
    if (GetParam() == Engine::PostgreSQL) {
        if (!pgAvailable()) GTEST_SKIP() << "PostgreSQL tests need the cluster of scripts/test (KT7_TEST_PG_PORT unset)";
        loc = pgLocation(uniqueDbName());
    } else {
        loc = CompanyLocation::local(dir.filePath(QStringLiteral("company")));
    }
    db = Database::createCompany(loc, testSchema());
}

void EngineTest::TearDown()
{
    // The session closes before the server database is dropped.
    db.reset();
    if (GetParam() == Engine::PostgreSQL && pgAvailable()) Database::dropCompany(loc);
}

QProcess* EngineTest::startHelper(const QString& action)
{
    auto* p = new QProcess();
    // The helper gets the encoded location and opens the same company.
    p->start(testHelperProgram(), {QStringLiteral("db"), action, encodeLocation(loc)});
    p->waitForStarted();
    return p;
}

} // namespace kt7::test
