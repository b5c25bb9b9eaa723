#pragma once
// A fresh, empty company (all 54 tables) in a temporary folder, or on the
// throwaway PostgreSQL cluster, made the current company for the test's
// duration.
#include "database/CompanyDatabase.h"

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
#define KT7_SKIP_WITHOUT_PG(engine)                                                              \
    do {                                                                                         \
        if ((engine) == ::kt7::db::Engine::PostgreSQL && !::kt7::test::pgAvailable())            \
            GTEST_SKIP() << ::kt7::test::pgMissingMessage();                                     \
    } while (0)

} // namespace kt7::test
