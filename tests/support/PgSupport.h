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

} // namespace kt7::test
