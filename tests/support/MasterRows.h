#pragma once
// Rows written directly for the master-file tests (items, taxes, warehouses),
// and a fixture that runs each test on both engines.
#include "support/CompanyFixture.h"
#include "support/PgSupport.h"
#include "support/ScriptedPrompt.h"

#include "platform/db/Table.h"

#include <QVariantMap>
#include <gtest/gtest.h>
#include <memory>

namespace kt7::test {

// Inserts one row; required and key fields not given get a value of their type.
void writeRow(db::Database& db, const QString& table, QVariantMap values);
// A ledger account (GLAccnt) with the next ID; returns it.
int writeAccount(db::Database& db, const QString& number, const QString& name, int type = 1);
// The value of one field of the row whose `key` is `id` ("<missing>" when there is none).
QVariant valueOf(db::Database& db, const QString& table, const QString& key, const QVariant& id, const QString& field);
// Rows in a table.
int rowCount(db::Database& db, const QString& table);

// A fresh company on SQLite or PostgreSQL (PostgreSQL skipped where missing);
// every window left open is deleted afterwards.
class MasterEngineTest : public ::testing::TestWithParam<db::Engine> {
public:
    db::Database& db() { return company_->db(); }

protected:
    void SetUp() override;
    void TearDown() override;

private:
    std::unique_ptr<TempCompany> company_;
};

std::string engineParamName(const ::testing::TestParamInfo<db::Engine>& info);

#define KT7_BOTH_ENGINES(suite)                                                                                                            \
    INSTANTIATE_TEST_SUITE_P(Engines, suite, ::testing::Values(::kt7::db::Engine::SQLite, ::kt7::db::Engine::PostgreSQL),                  \
                             ::kt7::test::engineParamName)

} // namespace kt7::test
