#pragma once
// Set-up steps the vendor, customer and sales fixtures share: rows written
// directly (the required fields a test does not care about filled in), a
// currency, accounts, the company's own fields, the windows a test left open, the
// engines' names in the tests' names, and the company of the vendor and
// customer tests.
#include "support/CompanyFixture.h"
#include "support/PgSupport.h"

#include "platform/db/Database.h"

#include <QVariantMap>
#include <gtest/gtest.h>

namespace kt7::test {

// Inserts one row; required fields not given get a value of their type.
void insertRow(db::Database& db, const QString& table, QVariantMap values);
// Vendors named `names`, in one transaction: the n-th (from 1) has VendorID n
// and VendorNo "V<n>".
void addVendors(db::Database& db, const QStringList& names);
// A currency with the next CurrencyID; returns the ID.
int addCurrency(db::Database& db, const QString& name);
// An account with the next GLAccountID; returns that ID.
int addAccount(db::Database& db, const QString& number, const QString& name, int type, bool suspended = false);
// Same for a sub-account of dimension 1 to 3.
int addSubAccount(db::Database& db, int dimension, const QString& code, const QString& name, bool suspended = false);
// Sets fields of the company row, writing the row when there is none.
void setCompanyFields(db::Database& db, const QVariantMap& fields);
// A row count of `table` where `field` = `value`.
int countWhere(db::Database& db, const QString& table, const QString& field, const QVariant& value);
// The first value of a one-column query (invalid when it gives no row).
QVariant firstValue(db::Database& db, const QString& sql);
// One past the highest `idField` of `table`.
int nextId(db::Database& db, const QString& table, const QString& idField);
// An unposted AR payment of 1.00 towards the first invoice still owed, from
// the first bank, dated today; returns its PaymentID.
int writeARPayment(db::Database& db);
// Deletes every window a test left, the newest first.
void deleteOpenWindows();

std::string engineName(const ::testing::TestParamInfo<db::Engine>& info);

// A fresh company on the engine of the test (PostgreSQL skipped where it is
// missing) whose default currency is "Home dollars"; the windows a test left
// are deleted after it.
class HomeCurrencyTest : public ::testing::TestWithParam<db::Engine> {
protected:
    void SetUp() override;
    void TearDown() override;
    db::Database& db() { return company_->db(); }
    TempCompany& company() { return *company_; }
    int home = 0; // the home currency, the company's default

private:
    std::unique_ptr<TempCompany> company_;
};

} // namespace kt7::test
