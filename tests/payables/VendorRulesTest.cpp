// Vendors without their windows: the references a save holds and the list
// filter. The rules vendors share with customers (vendor types among them)
// are tested over both parties in tests/parties/PartyRulesTest.cpp.
#include "PayablesFixture.h"

#include "payables/VendorRules.h"
#include "platform/db/Query.h"
#include "platform/db/SqlDialect.h"
#include "platform/system/Error.h"

namespace kt7::test {
namespace {

using namespace payables;

class VendorRulesTest : public PayablesTest {};

TEST_P(VendorRulesTest, SaveRefusesReferencesThatAreGone)
{
    addVendor(db(), 10000, "2001", "Existing", home);
    struct Case {
        const char* what;
        QString no;
        int currency, type, id;
        QString message, field;
    };
    const QList<Case> cases = {
        {"currency gone", "3001", 999, 0, 10100, "Currency no longer exists", "CurrencyID"},
        {"type gone", "3002", home, 999, 10101, "Vendor Type no longer exists", "VendorTypeID"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        db::Table v(db(), "Vendor.DAT");
        v.open();
        v.insert();
        v.setValue("VendorID", c.id);
        v.setValue("VendorNo", c.no);
        v.setValue("VendorName", "New");
        v.setValue("CurrencyID", c.currency);
        if (c.type) v.setValue("VendorTypeID", c.type);
        const Decision d = ledger::saveParty(v, vendorKind());
        EXPECT_TRUE(d.refused()) << "saved";
        EXPECT_EQ(d.message, c.message);
        EXPECT_EQ(d.field, c.field);
        EXPECT_EQ(v.state(), db::Table::State::Insert) << "the new vendor stays in insert";
        EXPECT_EQ(countWhere(db(), "Vendor", "VendorID", c.id), 0);
    }
}

TEST_P(VendorRulesTest, ListFilterCombinesTypeCurrencyAndSuspended)
{
    const int us = addCurrency(db(), "US dollars");
    const int supplies = addVendorType(db(), "Supplies");
    addVendor(db(), 10000, "1001", "Home, no type", home);
    addVendor(db(), 10001, "1002", "US supplies", us, {{"VendorTypeID", supplies}});
    addVendor(db(), 10002, "1003", "US supplies, suspended", us, {{"VendorTypeID", supplies}, {"Suspended", true}});
    addVendor(db(), 10003, "1004", "Home supplies, flag false", home, {{"VendorTypeID", supplies}, {"Suspended", false}});
    struct Case {
        int type, currency;
        SuspendedChoice suspended;
        QStringList numbers;
    };
    const QList<Case> cases = {
        {0, 0, SuspendedChoice::All, {"1001", "1002", "1003", "1004"}},
        {0, 0, SuspendedChoice::No, {"1001", "1002", "1004"}}, // an empty flag counts as not suspended
        {0, 0, SuspendedChoice::Yes, {"1003"}},
        {supplies, us, SuspendedChoice::Yes, {"1003"}},
        {supplies, 0, SuspendedChoice::All, {"1002", "1003", "1004"}},
        {0, home, SuspendedChoice::All, {"1001", "1004"}},
    };
    EXPECT_TRUE(vendorsFilter(0, 0, SuspendedChoice::All).isEmpty());
    EXPECT_TRUE(vendorsFilter(-1, 0, SuspendedChoice::All).isEmpty());
    for (const Case& c : cases) {
        db::Table v(db(), "Vendor.DAT");
        v.setIndex("VendorNo");
        v.setFilter(vendorsFilter(c.type, c.currency, c.suspended));
        QStringList got;
        for (v.open(); !v.eof(); v.next()) got << v.asString("VendorNo");
        EXPECT_EQ(got, c.numbers) << c.type << " " << c.currency << " " << int(c.suspended);
    }
}

KT7_PAYABLES_ENGINES(VendorRulesTest);

} // namespace
} // namespace kt7::test
