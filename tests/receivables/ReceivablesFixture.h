#pragma once
// A fresh company on each engine for the customer tests, with helpers that write
// rows directly (filling the required fields a test does not care about).
#include "support/CompanyFixture.h"
#include "support/FixtureRows.h"
#include "support/PgSupport.h"
#include "support/ScriptedPrompt.h"

#include "platform/db/Table.h"

#include <QVariantMap>
#include <gtest/gtest.h>

namespace kt7::test {

// A customer with the given ID, number and name in `currencyId`; `extra` adds fields.
void addCustomer(db::Database& db, int customerId, const QString& number, const QString& name, int currencyId, QVariantMap extra = {});
int addCusType(db::Database& db, const QString& name);
int addSalesman(db::Database& db, const QString& first, const QString& last);

// Every test runs on SQLite and on PostgreSQL (skipped where it is missing).
class ReceivablesTest : public HomeCurrencyTest {};

#define KT7_RECEIVABLES_ENGINES(Suite)                                                                                                     \
    INSTANTIATE_TEST_SUITE_P(Engines, Suite, ::testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL), engineName)

} // namespace kt7::test
