#pragma once
// A fresh company for the chart-of-accounts tests, with helpers that write
// rows directly (filling the required fields a test does not care about).
#include "support/CompanyFixture.h"
#include "support/FixtureRows.h"
#include "support/PgSupport.h"
#include "support/ScriptedPrompt.h"

#include "platform/db/Table.h"

#include <QVariantMap>
#include <gtest/gtest.h>

namespace kt7::test {

// An account with the next GLAccountID; returns that ID.
int addAccount(db::Database& db, const QString& number, const QString& name, int type, bool suspended = false);
// Same for a sub-account of dimension 1 to 3.
int addSubAccount(db::Database& db, int dimension, const QString& code, const QString& name, bool suspended = false);

// A fresh company on the engine given, made before the fixture's members (so
// a window member finds it). Where PostgreSQL is wanted and missing the test
// is skipped (the company is then a local one that nothing uses). Fixtures
// that override SetUp() call this one first and return when IsSkipped().
class LedgerTestBase : public ::testing::Test {
protected:
    explicit LedgerTestBase(db::Engine engine = db::Engine::SQLite)
        : engine_(engine), company_(engine == db::Engine::PostgreSQL && !pgAvailable() ? db::Engine::SQLite : engine) {}
    void SetUp() override { KT7_SKIP_WITHOUT_PG(engine_); }
    db::Engine engine() const { return engine_; }
    db::Database& db() { return company_.db(); }
    TempCompany& company() { return company_; }

private:
    db::Engine engine_;
    TempCompany company_;
};

// The windows and rules of the ledger on each engine (TEST_P, instantiated
// over both engines in each test file).
class LedgerTest : public LedgerTestBase, public ::testing::WithParamInterface<db::Engine> {
protected:
    LedgerTest() : LedgerTestBase(GetParam()) {}
};
using LedgerEngineTest = LedgerTest;

// Both engines, for INSTANTIATE_TEST_SUITE_P(Engines, Fixture, bothEngines(), engineName).
inline auto bothEngines() { return ::testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL); }


} // namespace kt7::test
