#pragma once
// A fresh, empty company (all 54 tables) in a temporary folder, or on the
// throwaway PostgreSQL cluster, made the current company for the test's
// duration.
#include "database/CompanyDatabase.h"
#include "support/PgSupport.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace kt7::test {

class TempCompany {
public:
    // Local company in a temporary folder ("<tmp>/Company").
    TempCompany();
    // A company on the engine given; PostgreSQL needs pgAvailable().
    explicit TempCompany(db::Engine engine);
    // A company at `location` (a database on a cluster of the test's own).
    explicit TempCompany(const db::CompanyLocation& location);
    ~TempCompany();

    db::Database& db() { return *database::currentCompany(); }
    const db::CompanyLocation& location() const { return loc_; }
    QString folder() const { return loc_.folder; }
    QString tempPath() const { return dir_.path(); }
    // Closes the company (it stays on disk until the fixture ends).
    void close();
    // Opens it again as the current company.
    void reopen();

private:
    QTemporaryDir dir_;
    db::CompanyLocation loc_;
};

// For TEST_P over both engines: skips the test when PostgreSQL is wanted and missing.
#define KT7_SKIP_WITHOUT_PG(engine)                                                                                                        \
    do {                                                                                                                                   \
        if ((engine) == ::kt7::db::Engine::PostgreSQL && !::kt7::test::pgAvailable()) GTEST_SKIP() << ::kt7::test::pgMissingMessage();     \
    } while (0)

// A fresh company on the engine given, made before the fixture's members (so
// a window member finds it). Where PostgreSQL is wanted and missing the test
// is skipped (the company is then a local one that nothing uses). Fixtures
// that override SetUp() call this one first and return when IsSkipped().
class CompanyTestBase : public ::testing::Test {
protected:
    explicit CompanyTestBase(db::Engine engine = db::Engine::SQLite)
        : engine_(engine), company_(engine == db::Engine::PostgreSQL && !pgAvailable() ? db::Engine::SQLite : engine)
    {
    }
    void SetUp() override { KT7_SKIP_WITHOUT_PG(engine_); }
    db::Engine engine() const { return engine_; }
    db::Database& db() { return company_.db(); }
    TempCompany& company() { return company_; }

private:
    db::Engine engine_;
    TempCompany company_;
};

// The same on each engine (TEST_P, instantiated over both engines in each test file).
class EngineCompanyTest : public CompanyTestBase, public ::testing::WithParamInterface<db::Engine> {
protected:
    EngineCompanyTest() : CompanyTestBase(GetParam()) {}
};

// Both engines, for INSTANTIATE_TEST_SUITE_P(Engines, Fixture, bothEngines(), engineName).
inline auto bothEngines() { return ::testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL); }

} // namespace kt7::test
