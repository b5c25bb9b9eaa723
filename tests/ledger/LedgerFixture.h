#pragma once
// A fresh company for the chart-of-accounts tests, with helpers that write
// rows directly (filling the required fields a test does not care about).
#include "support/CompanyFixture.h"
#include "support/PgSupport.h"
#include "support/ScriptedPrompt.h"

#include "platform/db/Table.h"

#include <QVariantMap>
#include <gtest/gtest.h>

namespace kt7::test {

// Inserts one row; required fields not given get a value of their type.
void insertRow(db::Database& db, const QString& table, QVariantMap values);
// An account with the next GLAccountID; returns that ID.
int addAccount(db::Database& db, const QString& number, const QString& name, int type, bool suspended = false);
// Same for a sub-account of dimension 1 to 3.
int addSubAccount(db::Database& db, int dimension, const QString& code, const QString& name, bool suspended = false);

class LedgerTest : public ::testing::Test {
protected:
    TempCompany company;
    db::Database& db() { return company.db(); }
};

// The same on each engine (TEST_P; PostgreSQL skipped where it is missing).
class LedgerEngineTest : public ::testing::TestWithParam<db::Engine> {
protected:
    void SetUp() override
    {
        KT7_SKIP_WITHOUT_PG(GetParam());
        company_ = std::make_unique<TempCompany>(GetParam());
    }
    void TearDown() override { company_.reset(); }
    db::Database& db() { return company_->db(); }

private:
    std::unique_ptr<TempCompany> company_;
};

std::string engineName(const ::testing::TestParamInfo<db::Engine>& info);

} // namespace kt7::test
