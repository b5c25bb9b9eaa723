#pragma once
// The tests that run for both parties (vendors and customers) on both
// engines: the parties' tables and names, and a fresh company with a home
// currency as its default, with helpers that write rows directly.
#include "support/CompanyFixture.h"
#include "support/MasterRows.h"
#include "support/ScriptedPrompt.h"

#include "records/MasterRecordForm.h"
#include "platform/db/Table.h"

#include <QVariantMap>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <tuple>

namespace kt7::test {

// A party's tables and fields; index 0 is the vendor, 1 the customer.
struct PartyTables {
    std::string name;                               // "Vendor", in the tests' names
    QString table, idField, numberField, nameField; // "Vendor", "VendorID", "VendorNo", "VendorName"
    QString typeTable, typeField;                   // "VendType", "VendorTypeID"
    QString balanceTable, contactTable;             // "VBalance", "VContact"
    QString counterTable;                           // "VendCtl"
    QString word;                                   // "Vendor", as the windows name the party
};
const PartyTables& partyTables(int index);

class PartyTest : public ::testing::TestWithParam<std::tuple<db::Engine, int>> {
protected:
    void SetUp() override;
    void TearDown() override; // every window left open is deleted

    db::Database& db() { return company_->db(); }
    const db::CompanyLocation& location() const { return company_->location(); }
    int partyIndex() const { return std::get<1>(GetParam()); }
    const PartyTables& party() const { return partyTables(partyIndex()); }

    // A currency with the next CurrencyID; returns the ID.
    int addCurrency(const QString& name);
    // A party row in `currencyId` (0: the home currency); required fields not
    // given get a value of their type.
    void addParty(int id, const QString& number, const QString& name, int currencyId = 0, QVariantMap extra = {});
    int countWhere(const QString& table, const QString& field, const QVariant& value);

    int home = 0; // the home currency, the company's default

private:
    std::unique_ptr<TempCompany> company_;
};

// OK on a master form; the refusal's text, "" when it saved.
QString okRefusal(records::MasterRecordForm& form);

std::string partyParamName(const ::testing::TestParamInfo<std::tuple<db::Engine, int>>& info);

#define KT7_BOTH_PARTIES(Suite)                                                                                                            \
    INSTANTIATE_TEST_SUITE_P(                                                                                                              \
        Parties, Suite,                                                                                                                    \
        ::testing::Combine(::testing::Values(::kt7::db::Engine::SQLite, ::kt7::db::Engine::PostgreSQL), ::testing::Values(0, 1)),          \
        ::kt7::test::partyParamName)

} // namespace kt7::test
