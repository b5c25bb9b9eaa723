// Vendors without their windows: the list filter. The rules vendors share
// with customers (the references a save holds and vendor types among them)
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
