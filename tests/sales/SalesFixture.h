#pragma once
// A fresh company on each engine with a small set of posted sales: two
// salesmen of the same name and one with a last name only, a customer type,
// two item types, a foreign-currency invoice, a credit line and an unposted
// invoice that sales analysis never shows.
#include "support/CompanyFixture.h"
#include "support/FixtureRows.h"
#include "support/PgSupport.h"

#include "platform/db/Money.h"

#include <QDate>
#include <QVariantMap>
#include <gtest/gtest.h>

namespace kt7::test {

QVariant money(const char* amount);

class SalesTest : public ::testing::TestWithParam<db::Engine> {
protected:
    void SetUp() override;
    void TearDown() override;
    db::Database& db() { return company_->db(); }

    // IDs of the fixture.
    int home = 0, euro = 0;
    int lee1 = 0, lee2 = 0, solo = 0;              // salesmen "Pat Lee", "Pa tLee" (both PATLEE joined), last name "Solo"
    int retail = 0;                                // customer type
    int widgets = 0, services = 0;                 // item types
    int bolt = 0, nut = 0, install = 0, loose = 0; // items (loose has no type)
    int acme = 0, bravo = 0, corner = 0;           // customers (corner has no salesman)
    int inv1 = 0, inv2 = 0, inv3 = 0, inv4 = 0, unposted = 0;

    void addInvoice(int id, const QString& no, int customer, int year, int period, QDate date, double rate, bool posted = true,
                    QVariantMap extra = {});
    void addLine(int invoice, int seq, double quantity, int item, const char* price, const char* cost);

private:
    std::unique_ptr<TempCompany> company_;
};

#define KT7_SALES_ENGINES(Suite)                                                                                                           \
    INSTANTIATE_TEST_SUITE_P(Engines, Suite, ::testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL), engineName)

} // namespace kt7::test
