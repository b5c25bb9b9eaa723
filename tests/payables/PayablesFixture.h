#pragma once
// A fresh company on each engine for the vendor tests, with helpers that write
// rows directly (filling the required fields a test does not care about).
#include "support/CompanyFixture.h"
#include "support/FixtureRows.h"
#include "support/PgSupport.h"
#include "support/ScriptedPrompt.h"

#include "platform/db/Table.h"

#include <QVariantMap>
#include <gtest/gtest.h>

namespace kt7::test {

// A vendor with the given ID, number and name in `currencyId`; `extra` adds fields.
void addVendor(db::Database& db, int vendorId, const QString& number, const QString& name, int currencyId, QVariantMap extra = {});
int addVendorType(db::Database& db, const QString& name);

// Every test runs on SQLite and on PostgreSQL (skipped where it is missing).
class PayablesTest : public HomeCurrencyTest {};

#define KT7_PAYABLES_ENGINES(Suite)                                                                                                        \
    INSTANTIATE_TEST_SUITE_P(Engines, Suite, ::testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL), engineName)

} // namespace kt7::test
