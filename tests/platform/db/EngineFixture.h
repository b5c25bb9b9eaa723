#pragma once
// Shared fixture of the data engine tests: a small schema that shows each
// table rule, and a fresh company on either engine. PostgreSQL companies use
// the throwaway cluster that scripts/test starts (KT7_TEST_PG_* variables).
#include "platform/db/Database.h"
#include "platform/db/Table.h"
#include "support/EngineSchema.h"
#include "support/FixtureRows.h"
#include "support/PgSupport.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>

namespace kt7::test {

class EngineTest : public ::testing::TestWithParam<db::Engine> {
protected:
    void SetUp() override;
    void TearDown() override;
    db::CompanyLocation loc;
    std::unique_ptr<db::Database> db;
    QTemporaryDir dir;
    // A second process acting as another workstation on the same company
    // (kt7_test_helper db <action>).
    QProcess* startHelper(const QString& action);
};

} // namespace kt7::test
