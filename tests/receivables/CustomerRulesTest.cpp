// Customers without their windows: numbering from the counter row, the save
// rules and messages, the currency that stays once invoices exist, the delete
// rules, the list filter, salesmen, customer types and contact names.
#include "ReceivablesFixture.h"

#include "receivables/CustomerRules.h"
#include "platform/db/Query.h"
#include "platform/db/SqlDialect.h"
#include "platform/system/Error.h"

namespace kt7::test {
namespace {

using namespace receivables;

QVariantList counterRow(db::Database& db)
{
    db::Table t(db, "CustCtl.DAT");
    t.open();
    if (t.isEmpty()) return {};
    return {t.value("NextCustomerNo").toInt(), t.value("NextCustomerID").toInt()};
}

void setCounter(db::Database& db, int nextNo, int nextId)
{
    db::Table t(db, "CustCtl.DAT");
    t.open();
    if (t.isEmpty()) t.insert();
    else t.edit();
    t.setValue("NextCustomerNo", nextNo);
    t.setValue("NextCustomerID", nextId);
    t.post();
}

template <class Fn> QString refusal(Fn&& fn)
{
    try {
        fn();
    } catch (const UserError& e) {
        return e.message();
    }
    return {};
}

class CustomerRulesTest : public ReceivablesTest {};

TEST_P(CustomerRulesTest, NumbersAndIdsComeFromTheCounterRow)
{
    // A new company has no counter row: the first customer is 1001, ID 10000.
    auto first = allocateCustomerIdentity(db());
    ASSERT_TRUE(first);
    EXPECT_EQ(first->customerNo, "1001");
    EXPECT_EQ(first->customerId, 10000);
    EXPECT_EQ(counterRow(db()), (QVariantList{1002, 10001}));

    struct Case {
        int nextNo, nextId;
        QString no;
        int id;
    };
    const QList<Case> cases = {
        {10'000'001, 10500, "1001", 10500}, // past the last number: restarts
        {500, 10600, "1001", 10600},        // below the first number: restarts
        {10'000'000, 0, "10000000", 10000}, // the last number is still given; an empty ID starts at 10000
        {4711, 12000, "4711", 12000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nextNo);
        setCounter(db(), c.nextNo, c.nextId);
        auto got = allocateCustomerIdentity(db());
        ASSERT_TRUE(got);
        EXPECT_EQ(got->customerNo, c.no);
        EXPECT_EQ(got->customerId, c.id);
        EXPECT_EQ(counterRow(db()), (QVariantList{c.no.toInt() + 1, c.id + 1}));
    }
}

TEST_P(CustomerRulesTest, AllocationGivesUpWhileAnotherSessionHoldsTheCounter)
{
    setCounter(db(), 2000, 20000);
    auto other = db::Database::open(company().location(), db().schema());
    ASSERT_TRUE(other->lockTable("CustCtl"));
    EXPECT_FALSE(allocateCustomerIdentity(db(), 3));
    EXPECT_EQ(counterRow(db()), (QVariantList{2000, 20000})) << "nothing was taken";
    other->unlockTable("CustCtl");
    auto got = allocateCustomerIdentity(db(), 3);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->customerNo, "2000");
}

TEST_P(CustomerRulesTest, NewCustomerIsNeverStoredWithoutItsId)
{
    db::Table v(db(), "Customer.DAT");
    v.open();
    v.insert();
    v.setValue("CustomerNo", "1001");
    v.setValue("CustomerName", "Acme");
    v.setValue("CurrencyID", home);
    EXPECT_FALSE(refusal([&] { saveCustomer(v); }).isEmpty());
    EXPECT_EQ(countWhere(db(), "Customer", "CustomerNo", "1001"), 0);
}

TEST_P(CustomerRulesTest, ReferencesAreCheckedAndOnlyANumberClashIsReportedAsUnique)
{
    const int supplies = addCusType(db(), "Supplies");
    const int ann = addSalesman(db(), "Ann", "Lee");
    addCustomer(db(), 10000, "2001", "Existing", home);
    struct Case {
        const char* what;
        QString no;
        int currency, type, salesman, id;
        QString message, field;
    };
    const QList<Case> cases = {
        {"salesman gone", "3000", 999, 999, 999, 10099, "Salesman no longer exists", "SalesmanID"},
        {"type gone", "3002", 999, 999, ann, 10101, "Customer Type no longer exists", "CustomerTypeID"},
        {"currency gone", "3001", 999, supplies, ann, 10100, "Currency no longer exists", "CurrencyID"},
        {"number taken", "2001", home, supplies, ann, 10102, "Customer no. must be unique", "CustomerNo"},
        {"number taken, no type or salesman", "2001", home, 0, 0, 10103, "Customer no. must be unique", "CustomerNo"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        db::Table v(db(), "Customer.DAT");
        v.open();
        v.insert();
        v.setValue("CustomerID", c.id);
        v.setValue("CustomerNo", c.no);
        v.setValue("CustomerName", "New");
        v.setValue("CurrencyID", c.currency);
        if (c.type) v.setValue("CustomerTypeID", c.type);
        if (c.salesman) v.setValue("SalesmanID", c.salesman);
        try {
            saveCustomer(v);
            ADD_FAILURE() << "saved";
        } catch (const FieldError& e) {
            EXPECT_EQ(e.message(), c.message);
            EXPECT_EQ(e.field(), c.field);
        }
        EXPECT_EQ(v.state(), db::Table::State::Insert) << "the new customer stays in insert";
        EXPECT_EQ(countWhere(db(), "Customer", "CustomerID", c.id), 0);
    }

    // Another session stored a customer under the ID this one was given: it takes the next ID.
    setCounter(db(), 1001, 10201);
    db::Table v(db(), "Customer.DAT");
    v.open();
    v.insert();
    v.setValue("CustomerID", 10000); // the existing customer's ID
    v.setValue("CustomerNo", "3003");
    v.setValue("CustomerName", "Clash");
    v.setValue("CurrencyID", home);
    EXPECT_EQ(saveCustomer(v), 10201);
    EXPECT_EQ(v.asString("CustomerNo"), "3003");
    EXPECT_EQ(countWhere(db(), "Customer", "CustomerID", 10201), 1);

    // Numbers that differ only in letter case are different numbers.
    for (const auto& [id, no] : {std::pair{10300, "a1"}, std::pair{10301, "A1"}}) {
        db::Table c(db(), "Customer.DAT");
        c.open();
        c.insert();
        c.setValue("CustomerID", id);
        c.setValue("CustomerNo", no);
        c.setValue("CustomerName", "Case");
        c.setValue("CurrencyID", home);
        EXPECT_EQ(saveCustomer(c), id);
    }
}

TEST_P(CustomerRulesTest, RequiredFieldsInTheirOrder)
{
    struct Case {
        QString no, name;
        int currency;
        QString message, field;
    };
    const QList<Case> cases = {
        {"", "", 0, "Field 'Customer no.' must have a value", "CustomerNo"},
        {"1001", "", 0, "Field 'Customer Name' must have a value", "CustomerName"},
        {"1001", "Acme", 0, "Field 'Currency' must have a value", "CurrencyID"},
    };
    for (const Case& c : cases) {
        db::Table t(db(), "Customer.DAT");
        t.open();
        t.insert();
        t.setValue("CustomerNo", c.no.isEmpty() ? QVariant() : QVariant(c.no));
        t.setValue("CustomerName", c.name.isEmpty() ? QVariant() : QVariant(c.name));
        if (c.currency) t.setValue("CurrencyID", c.currency);
        try {
            checkCustomerFields(t);
            ADD_FAILURE() << "accepted " << c.message.toStdString();
        } catch (const FieldError& e) {
            EXPECT_EQ(e.message(), c.message);
            EXPECT_EQ(e.field(), c.field);
        }
    }
}

TEST_P(CustomerRulesTest, CurrencyStaysOnceTheCustomerHasInvoices)
{
    addCustomer(db(), 10000, "1001", "With invoice", home);
    addCustomer(db(), 10001, "1002", "Without", home);
    insertRow(db(), "ARInv", {{"ARInvoiceID", 1}, {"CustomerID", 10000}, {"Posted", false}}); // unposted counts
    const Decision refused = mayChangeCustomerCurrency(db(), 10000);
    EXPECT_TRUE(refused.refused());
    EXPECT_EQ(refused.message, "Currency cannot be changed... \nInvoice(s) already exist");
    EXPECT_EQ(refused.field, "cboCurrency");
    EXPECT_TRUE(mayChangeCustomerCurrency(db(), 10001).allowed());
}

class CustomerDeleteTest : public ReceivablesTest {
protected:
    void SetUp() override
    {
        ReceivablesTest::SetUp();
        if (IsSkipped()) return;
        addCustomer(db(), 10000, "2001", "Acme", home);
        addCustomer(db(), 10001, "2002", "Bolt", home);
        insertRow(db(), "CBalance", {{"CustomerID", 10000}, {"Balance", QVariant::fromValue(Money::fromUnits(12345000))}});
        for (const char* last : {"Smith", "Jones"}) insertRow(db(), "CContact", {{"CustomerID", 10000}, {"LastName", last}});
        insertRow(db(), "CContact", {{"CustomerID", 10001}, {"LastName", "Other"}});
    }
    // Positions a cursor on the customer and runs the delete; the refusal's text, "" when deleted.
    QString deleteAcme()
    {
        db::Table v(db(), "Customer.DAT");
        v.open();
        EXPECT_TRUE(v.locate({"CustomerID"}, {10000}));
        EXPECT_EQ(customerCaption(v), "2001: Acme");
        return removeCustomer(v).message;
    }
    void expectAcmeIntact()
    {
        EXPECT_EQ(countWhere(db(), "Customer", "CustomerID", 10000), 1);
        EXPECT_EQ(countWhere(db(), "CBalance", "CustomerID", 10000), 1);
        EXPECT_EQ(countWhere(db(), "CContact", "CustomerID", 10000), 2);
    }
};

TEST_P(CustomerDeleteTest, RefusedWhileInvoicesOrPaymentsNameTheCustomer)
{
    struct Case {
        const char* table;
        QVariantMap row;
        QString reason;
    };
    const QList<Case> cases = {
        {"ARInv", {{"ARInvoiceID", 1}, {"CustomerID", 10000}, {"Posted", true}, {"Owing", QVariant::fromValue(Money())}},
         "Invoice(s) exist for this customer"}, // posted and fully paid still counts
        {"ARInv", {{"ARInvoiceID", 2}, {"CustomerID", 10000}, {"Posted", false}}, "Invoice(s) exist for this customer"},
        {"ARPmt", {{"PaymentID", 1}, {"CustomerID", 10000}}, "Payment(s) exist for this customer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        insertRow(db(), c.table, c.row);
        EXPECT_EQ(deleteAcme(), "Unable to delete '2001: Acme'...\n" + c.reason);
        expectAcmeIntact();
        db::Query del(db());
        del.lines() << "DELETE FROM " + db::sql::quoteId(c.table);
        del.exec();
    }
}

TEST_P(CustomerDeleteTest, RemovesBalanceRowContactsAndCustomerTogether)
{
    // The customer row is locked by another workstation: nothing of the customer goes.
    auto other = db::Database::open(company().location(), db().schema());
    db::Table mine(db(), "Customer.DAT");
    mine.open();
    ASSERT_TRUE(mine.locate({"CustomerID"}, {10000}));
    int owner = 0;
    ASSERT_TRUE(other->lockRecord("Customer", mine.rowId(), &owner));
    try {
        deleteAcme();
        ADD_FAILURE() << "deleted under another session's lock";
    } catch (const db::DbError& e) {
        EXPECT_EQ(e.code(), db::ErrRecordLocked);
    }
    expectAcmeIntact();
    EXPECT_FALSE(db().inTransaction());
    other->unlockRecord("Customer", mine.rowId(), &owner);

    EXPECT_EQ(deleteAcme(), "");
    EXPECT_EQ(countWhere(db(), "Customer", "CustomerID", 10000), 0);
    EXPECT_EQ(countWhere(db(), "CBalance", "CustomerID", 10000), 0);
    EXPECT_EQ(countWhere(db(), "CContact", "CustomerID", 10000), 0);
    EXPECT_EQ(countWhere(db(), "CContact", "CustomerID", 10001), 1) << "another customer's contacts stay";
}

TEST_P(CustomerRulesTest, ListFilterCombinesSalesmanTypeCurrencyAndSuspended)
{
    const int us = addCurrency(db(), "US dollars");
    const int supplies = addCusType(db(), "Supplies");
    const int ann = addSalesman(db(), "Ann", "Lee");
    addCustomer(db(), 10000, "1001", "Home, no type", home);
    addCustomer(db(), 10001, "1002", "US supplies", us, {{"CustomerTypeID", supplies}, {"SalesmanID", ann}});
    addCustomer(db(), 10002, "1003", "US supplies, suspended", us, {{"CustomerTypeID", supplies}, {"Suspended", true}});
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
    EXPECT_TRUE(customersFilter(0, 0, 0, SuspendedChoice::All).isEmpty());
    EXPECT_TRUE(customersFilter(-1, -1, 0, SuspendedChoice::All).isEmpty());
    for (const Case& c : cases) {
        db::Table v(db(), "Customer.DAT");
        v.setIndex("CustomerNo");
        v.setFilter(customersFilter(c.salesman, c.type, c.currency, c.suspended));
        QStringList got;
        for (v.open(); !v.eof(); v.next()) got << v.asString("CustomerNo");
        EXPECT_EQ(got, c.numbers) << c.salesman << " " << c.type << " " << c.currency << " " << int(c.suspended);
    }
}

TEST_P(CustomerRulesTest, SalesmenTakeMaxPlusOneAndUniqueNamesInAnyCase)
{
    auto save = [&](const QString& first, const QString& last) -> QString {
        db::Table t(db(), "Salesman.DAT");
        t.open();
        t.insert();
        if (!first.isEmpty()) t.setValue("FirstName", first);
        if (!last.isEmpty()) t.setValue("LastName", last);
        try {
            checkSalesmanFields(t);
            return QString::number(saveSalesman(t));
        } catch (const FieldError& e) {
            EXPECT_EQ(e.field(), "FirstName");
            return e.message();
        }
    };
    EXPECT_EQ(save("Ann", "Lee"), "1"); // the first salesman of an empty table
    EXPECT_EQ(save("Bob", "Lee"), "2"); // the same last name, another first name
    EXPECT_EQ(save("ANN", "lee"), "Salesman Name must be unique");
    EXPECT_EQ(save("Cy", ""), "3"); // a first name alone
    EXPECT_EQ(save("", ""), "Field 'Salesman Name' must have a value");
    EXPECT_EQ(countWhere(db(), "Salesman", "FirstName", "Cy"), 1);

    // A salesman still assigned, even to a suspended customer only, stays.
    addCustomer(db(), 10000, "1001", "Old", home, {{"SalesmanID", 1}, {"Suspended", true}});
    db::Table t(db(), "Salesman.DAT");
    t.setIndex("FullName");
    t.open();
    ASSERT_TRUE(t.locate({"SalesmanID"}, {1}));
    EXPECT_EQ(ledger::deleteUnlessInUse(t, *salesmanDelete(t)).message,
              "Unable to delete 'Ann Lee'...\nCustomer(s) exist for this salesman");
    ASSERT_TRUE(t.locate({"SalesmanID"}, {3}));
    EXPECT_TRUE(ledger::deleteUnlessInUse(t, *salesmanDelete(t)).allowed());
    EXPECT_EQ(countWhere(db(), "Salesman", "SalesmanID", 1), 1);
    EXPECT_EQ(countWhere(db(), "Salesman", "SalesmanID", 3), 0);
}

TEST_P(CustomerRulesTest, PickedCustomerMustExistAndMayHaveToBeActive)
{
    addCustomer(db(), 10000, "1001", "Active", home);
    addCustomer(db(), 10001, "1002", "Old Co", home, {{"Suspended", true}});
    EXPECT_TRUE(mayChooseCustomer(db(), 10000, false).allowed());
    EXPECT_TRUE(mayChooseCustomer(db(), 10001, true).allowed());
    EXPECT_EQ(mayChooseCustomer(db(), 10001, false).message, "Customer '1002: Old Co' has been suspended");
    EXPECT_EQ(mayChooseCustomer(db(), 4242, true).message, "Customer not found");
}

TEST_P(CustomerRulesTest, CusTypesTakeMaxPlusOneAndUniqueNamesInAnyCase)
{
    auto save = [&](const QString& name) -> QString {
        db::Table t(db(), "CusType.DAT");
        t.open();
        t.insert();
        t.setValue("TypeName", name);
        try {
            checkCusTypeFields(t);
            return QString::number(saveCusType(t));
        } catch (const UserError& e) {
            return e.message();
        }
    };
    EXPECT_EQ(save("Supplies"), "1");
    EXPECT_EQ(save("Services"), "2");
    EXPECT_EQ(save("SUPPLIES"), "Type Name must be unique");
    EXPECT_EQ(save(""), "Field 'Type Name' must have a value");

    // A type still used, even by a suspended customer only, stays.
    addCustomer(db(), 10000, "1001", "Old", home, {{"CustomerTypeID", 1}, {"Suspended", true}});
    db::Table t(db(), "CusType.DAT");
    t.setIndex("TypeName1");
    t.open();
    ASSERT_TRUE(t.locate({"CustomerTypeID"}, {1}));
    EXPECT_EQ(ledger::deleteUnlessInUse(t, *cusTypeDelete(t)).message,
              "Unable to delete 'Supplies'...\nCustomer(s) exist for this customer type");
    ASSERT_TRUE(t.locate({"CustomerTypeID"}, {2}));
    EXPECT_TRUE(ledger::deleteUnlessInUse(t, *cusTypeDelete(t)).allowed());
    EXPECT_EQ(countWhere(db(), "CusType", "CustomerTypeID", 1), 1);
    EXPECT_EQ(countWhere(db(), "CusType", "CustomerTypeID", 2), 0);
}

TEST(CustomerContact, FullNameRunsTheNamesTogether)
{
    EXPECT_EQ(contactFullName("Ann", "Lee"), "Ann Lee");
    EXPECT_EQ(contactFullName("", "Lee"), "Lee");
    EXPECT_EQ(contactFullName("Ann", ""), "Ann");
    EXPECT_EQ(contactFullName("", ""), "");
}

KT7_RECEIVABLES_ENGINES(CustomerRulesTest);
KT7_RECEIVABLES_ENGINES(CustomerDeleteTest);

} // namespace
} // namespace kt7::test
