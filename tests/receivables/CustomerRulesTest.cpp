// Customers without their windows: the list filter and salesmen. The rules
// customers share with vendors (the references a save holds and customer
// types among them) are tested over both parties in tests/parties/PartyRulesTest.cpp.
#include "ReceivablesFixture.h"

#include "receivables/CustomerRules.h"
#include "platform/db/Query.h"
#include "platform/db/SqlDialect.h"
#include "platform/system/Error.h"

namespace kt7::test {
namespace {

using namespace receivables;

class CustomerRulesTest : public ReceivablesTest {};

// Each case lists the customer numbers a filter keeps, in CustomerNo order. A salesman, type or
// currency of 0 leaves that field unrestricted.
TEST_P(CustomerRulesTest, ListFilterCombinesSalesmanTypeCurrencyAndSuspended)
{
    const int us = addCurrency(db(), "US dollars");
    const int supplies = addCusType(db(), "Supplies");
    const int ann = addSalesman(db(), "Ann", "Lee");
    addCustomer(db(), 10000, "1001", "Home, no type", home);
    addCustomer(db(), 10001, "1002", "US supplies", us, {{"CustomerTypeID", supplies}, {"SalesmanID", ann}});
    addCustomer(db(), 10002, "1003", "US supplies, suspended", us, {{"CustomerTypeID", supplies}, {"Suspended", true}});
    // 1004 stores an explicit false, while 1001 leaves Suspended unset.
    addCustomer(db(), 10003, "1004", "Home supplies, flag false", home, {{"CustomerTypeID", supplies}, {"Suspended", false}});
    struct Case {
        int salesman, type, currency;
        SuspendedChoice suspended;
        QStringList numbers;
    };
    const QList<Case> cases = {
        {0, 0, 0, SuspendedChoice::All, {"1001", "1002", "1003", "1004"}},
        {0, 0, 0, SuspendedChoice::No, {"1001", "1002", "1004"}}, // an empty flag counts as not suspended
        {0, 0, 0, SuspendedChoice::Yes, {"1003"}},
        {0, supplies, us, SuspendedChoice::Yes, {"1003"}},
        {0, supplies, 0, SuspendedChoice::All, {"1002", "1003", "1004"}},
        {0, 0, home, SuspendedChoice::All, {"1001", "1004"}},
        {ann, 0, 0, SuspendedChoice::All, {"1002"}},
        {ann, supplies, us, SuspendedChoice::No, {"1002"}},
        {ann, 0, home, SuspendedChoice::All, {}},
    };
    // With nothing chosen, and with -1 ids for salesman and type, the filter text is empty and
    // every customer passes.
    EXPECT_TRUE(customersFilter(0, 0, 0, SuspendedChoice::All).isEmpty());
    EXPECT_TRUE(customersFilter(-1, -1, 0, SuspendedChoice::All).isEmpty());
    for (const Case& c : cases) {
        db::Table v(db(), "Customer.DAT");
        // The CustomerNo index gives the fixed order that the expected lists rely on.
        v.setIndex("CustomerNo");
        v.setFilter(customersFilter(c.salesman, c.type, c.currency, c.suspended));
        QStringList got;
        for (v.open(); !v.eof(); v.next()) got << v.asString("CustomerNo");
        EXPECT_EQ(got, c.numbers) << c.salesman << " " << c.type << " " << c.currency << " " << int(c.suspended);
    }
}

TEST_P(CustomerRulesTest, SalesmenTakeMaxPlusOneAndUniqueNamesInAnyCase)
{
    // Inserts a salesman and checks the fields. It saves only when the check passes, returning the
    // new id or the refusal message. Every refusal must name FirstName as its field.
    auto save = [&](const QString& first, const QString& last) -> QString {
        db::Table t(db(), "Salesman.DAT");
        t.open();
        t.insert();
        if (!first.isEmpty()) t.setValue("FirstName", first);
        if (!last.isEmpty()) t.setValue("LastName", last);
        qint64 id = 0;
        Decision d = checkSalesmanFields(t);
        if (d) d = saveSalesman(t, &id);
        if (!d) {
            EXPECT_EQ(d.field, "FirstName");
        }
        return d ? QString::number(id) : d.message;
    };
    // Ids are the highest existing id plus one, so an empty table starts at 1.
    EXPECT_EQ(save("Ann", "Lee"), "1"); // the first salesman of an empty table
    EXPECT_EQ(save("Bob", "Lee"), "2"); // the same last name, another first name
    // Names are compared without regard to letter case.
    EXPECT_EQ(save("ANN", "lee"), "Salesman Name must be unique");
    // After ids 1 and 2, this save takes 3.
    EXPECT_EQ(save("Cy", ""), "3"); // a first name alone
    EXPECT_EQ(save("", ""), "Field 'Salesman Name' must have a value");
    // The refused saves wrote nothing, so only one Cy row exists.
    EXPECT_EQ(countWhere(db(), "Salesman", "FirstName", "Cy"), 1);

    // A salesman still assigned, even to a suspended customer only, stays.
    addCustomer(db(), 10000, "1001", "Old", home, {{"SalesmanID", 1}, {"Suspended", true}});
    db::Table t(db(), "Salesman.DAT");
    t.setIndex("FullName");
    t.open();
    ASSERT_TRUE(t.locate({"SalesmanID"}, {1}));
    // Ann Lee, id 1, is still the salesman of a suspended customer, so the delete is refused.
    EXPECT_EQ(records::deleteUnlessInUse(t, *salesmanDelete(t)).message,
              "Unable to delete 'Ann Lee'...\nCustomer(s) exist for this salesman");
    ASSERT_TRUE(t.locate({"SalesmanID"}, {3}));
    // Cy, id 3, has no customers, so the delete goes through.
    EXPECT_TRUE(records::deleteUnlessInUse(t, *salesmanDelete(t)).allowed());
    EXPECT_EQ(countWhere(db(), "Salesman", "SalesmanID", 1), 1);
    EXPECT_EQ(countWhere(db(), "Salesman", "SalesmanID", 3), 0);
}

KT7_RECEIVABLES_ENGINES(CustomerRulesTest);

} // namespace
} // namespace kt7::test
