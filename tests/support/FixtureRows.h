#pragma once
// Set-up steps the vendor, customer and sales fixtures share: rows written
// directly (the required fields a test does not care about filled in), a
// currency, the company's own fields, the windows a test left open, and the
// engines' names in the tests' names.
#include "platform/db/Database.h"

#include <QVariantMap>
#include <gtest/gtest.h>

namespace kt7::test {

// Inserts one row; required fields not given get a value of their type.
void insertRow(db::Database& db, const QString& table, QVariantMap values);
// A currency with the next CurrencyID; returns the ID.
int addCurrency(db::Database& db, const QString& name);
// Sets fields of the company row, writing the row when there is none.
void setCompanyFields(db::Database& db, const QVariantMap& fields);
// A row count of `table` where `field` = `value`.
int countWhere(db::Database& db, const QString& table, const QString& field, const QVariant& value);
// Deletes every window a test left, the newest first.
void deleteOpenWindows();

std::string engineName(const ::testing::TestParamInfo<db::Engine>& info);

} // namespace kt7::test
