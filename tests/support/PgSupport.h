#pragma once
// Client/server tests run against the throwaway PostgreSQL cluster that
// scripts/test starts (KT7_TEST_PG_HOST, KT7_TEST_PG_PORT, KT7_TEST_PG_USER).
#include "platform/db/Database.h"

#include <QString>

namespace kt7::test {

// True when the cluster's variables are set.
bool pgAvailable();
// The message a test skips with when the cluster is missing.
const char* pgMissingMessage();
// A company database of that name on the test cluster.
db::CompanyLocation pgLocation(const QString& databaseName);
// A database name no other test of this run uses.
QString uniqueDbName();

// Who makes a database on the test cluster, as its administrator would.
enum class DbOwner {
    TestRole,      // owned by the test role: it may create the company's tables there
    Administrator, // owned by the cluster's administrator ("postgres"): the test role may connect, not create tables
};
// Makes an empty database of a new name and returns the name (dropped with
// dropServerDatabase, or db::Database::dropCompany when the test role owns it). The administrator's password comes from the
// cluster's password file, which is read directly, so a test may point
// PGPASSFILE elsewhere meanwhile.
QString createServerDatabase(DbOwner owner = DbOwner::TestRole);
// Drops a database as the cluster's administrator (whoever owns it).
void dropServerDatabase(const QString& name);
// The password of a role from the cluster's password file ("" when missing).
QString clusterPassword(const QString& role);

} // namespace kt7::test
