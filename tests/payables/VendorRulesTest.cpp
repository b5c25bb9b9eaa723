// Vendors without their windows: numbering from the counter row, the save
// rules and messages, the currency that stays once invoices exist, the delete
// rules, the list filter, vendor types and contact names.
#include "PayablesFixture.h"

#include "payables/VendorRules.h"
#include "platform/db/Query.h"
#include "platform/db/SqlDialect.h"
#include "platform/system/Error.h"

namespace kt7::test {
namespace {

using namespace payables;

QVariantList counterRow(db::Database& db)
{
    db::Table t(db, "VendCtl.DAT");
    t.open();
    if (t.isEmpty()) return {};
    return {t.value("NextVendorNo").toInt(), t.value("NextVendorID").toInt()};
}

void setCounter(db::Database& db, int nextNo, int nextId)
{
    db::Table t(db, "VendCtl.DAT");
    t.open();
    if (t.isEmpty()) t.insert();
    else t.edit();
    t.setValue("NextVendorNo", nextNo);
    t.setValue("NextVendorID", nextId);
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

class VendorRulesTest : public PayablesTest {};

TEST_P(VendorRulesTest, NumbersAndIdsComeFromTheCounterRow)
{
    // A new company has no counter row: the first vendor is 1001, ID 10000.
    auto first = allocateVendorIdentity(db());
    ASSERT_TRUE(first);
    EXPECT_EQ(first->vendorNo, "1001");
    EXPECT_EQ(first->vendorId, 10000);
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
        auto got = allocateVendorIdentity(db());
        ASSERT_TRUE(got);
        EXPECT_EQ(got->vendorNo, c.no);
        EXPECT_EQ(got->vendorId, c.id);
        EXPECT_EQ(counterRow(db()), (QVariantList{c.no.toInt() + 1, c.id + 1}));
    }
}

TEST_P(VendorRulesTest, AllocationGivesUpWhileAnotherSessionHoldsTheCounter)
{
    setCounter(db(), 2000, 20000);
    auto other = db::Database::open(company().location(), db().schema());
    ASSERT_TRUE(other->lockTable("VendCtl"));
    EXPECT_FALSE(allocateVendorIdentity(db(), 3));
    EXPECT_EQ(counterRow(db()), (QVariantList{2000, 20000})) << "nothing was taken";
    other->unlockTable("VendCtl");
    auto got = allocateVendorIdentity(db(), 3);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->vendorNo, "2000");
}

TEST_P(VendorRulesTest, NewVendorIsNeverStoredWithoutItsId)
{
    db::Table v(db(), "Vendor.DAT");
    v.open();
    v.insert();
    v.setValue("VendorNo", "1001");
    v.setValue("VendorName", "Acme");
    v.setValue("CurrencyID", home);
    EXPECT_FALSE(refusal([&] { saveVendor(v); }).isEmpty());
    EXPECT_EQ(countWhere(db(), "Vendor", "VendorNo", "1001"), 0);
}

TEST_P(VendorRulesTest, ReferencesAreCheckedAndOnlyANumberClashIsReportedAsUnique)
{
    const int supplies = addVendorType(db(), "Supplies");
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
        {"number taken", "2001", home, supplies, 10102, "Vendor no. must be unique", "VendorNo"},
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
        try {
            saveVendor(v);
            ADD_FAILURE() << "saved";
        } catch (const FieldError& e) {
            EXPECT_EQ(e.message(), c.message);
            EXPECT_EQ(e.field(), c.field);
        }
        EXPECT_EQ(v.state(), db::Table::State::Insert) << "the new vendor stays in insert";
        EXPECT_EQ(countWhere(db(), "Vendor", "VendorID", c.id), 0);
    }

    // Another session stored a vendor under the ID this one was given: it takes the next ID.
    setCounter(db(), 1001, 10201);
    db::Table v(db(), "Vendor.DAT");
    v.open();
    v.insert();
    v.setValue("VendorID", 10000); // the existing vendor's ID
    v.setValue("VendorNo", "3003");
    v.setValue("VendorName", "Clash");
    v.setValue("CurrencyID", home);
    EXPECT_EQ(saveVendor(v), 10201);
    EXPECT_EQ(v.asString("VendorNo"), "3003");
    EXPECT_EQ(countWhere(db(), "Vendor", "VendorID", 10201), 1);
}

TEST_P(VendorRulesTest, CurrencyStaysOnceTheVendorHasInvoices)
{
    addVendor(db(), 10000, "1001", "With invoice", home);
    addVendor(db(), 10001, "1002", "Without", home);
    insertRow(db(), "APInv", {{"APInvoiceID", 1}, {"VendorID", 10000}, {"InvoiceNo", "A1"}, {"Posted", false}});
    const Decision refused = mayChangeVendorCurrency(db(), 10000);
    EXPECT_TRUE(refused.refused());
    EXPECT_EQ(refused.message, "Currency cannot be changed... \nInvoice(s) already exist");
    EXPECT_EQ(refused.field, "cboCurrency");
    EXPECT_TRUE(mayChangeVendorCurrency(db(), 10001).allowed());
}

class VendorDeleteTest : public PayablesTest {
protected:
    void SetUp() override
    {
        PayablesTest::SetUp();
        if (IsSkipped()) return;
        addVendor(db(), 10000, "2001", "Acme", home);
        addVendor(db(), 10001, "2002", "Bolt", home);
        insertRow(db(), "VBalance", {{"VendorID", 10000}, {"Balance", QVariant::fromValue(Money::fromUnits(12345000))}});
        for (const char* last : {"Smith", "Jones"}) insertRow(db(), "VContact", {{"VendorID", 10000}, {"LastName", last}});
        insertRow(db(), "VContact", {{"VendorID", 10001}, {"LastName", "Other"}});
    }
    // Positions a cursor on the vendor and runs the delete; the refusal's text, "" when deleted.
    QString deleteAcme()
    {
        db::Table v(db(), "Vendor.DAT");
        v.open();
        EXPECT_TRUE(v.locate({"VendorID"}, {10000}));
        EXPECT_EQ(vendorCaption(v), "2001: Acme");
        return removeVendor(v).message;
    }
    void expectAcmeIntact()
    {
        EXPECT_EQ(countWhere(db(), "Vendor", "VendorID", 10000), 1);
        EXPECT_EQ(countWhere(db(), "VBalance", "VendorID", 10000), 1);
        EXPECT_EQ(countWhere(db(), "VContact", "VendorID", 10000), 2);
    }
};

TEST_P(VendorDeleteTest, RefusedWhileInvoicesOrReceiptsNameTheVendor)
{
    struct Case {
        const char* table;
        QVariantMap row;
        QString reason;
    };
    const QList<Case> cases = {
        {"APInv", {{"APInvoiceID", 1}, {"VendorID", 10000}, {"Posted", true}, {"Owing", QVariant::fromValue(Money())}},
         "Invoice(s) exist for this vendor"}, // posted and fully paid still counts
        {"IReceipt", {{"ReceiptID", 1}, {"VendorID", 10000}}, "Receipt(s) exist for this vendor"},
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

TEST_P(VendorDeleteTest, RemovesBalanceRowContactsAndVendorTogether)
{
    // The vendor row is locked by another workstation: nothing of the vendor goes.
    auto other = db::Database::open(company().location(), db().schema());
    db::Table mine(db(), "Vendor.DAT");
    mine.open();
    ASSERT_TRUE(mine.locate({"VendorID"}, {10000}));
    int owner = 0;
    ASSERT_TRUE(other->lockRecord("Vendor", mine.rowId(), &owner));
    try {
        deleteAcme();
        ADD_FAILURE() << "deleted under another session's lock";
    } catch (const db::DbError& e) {
        EXPECT_EQ(e.code(), db::ErrRecordLocked);
    }
    expectAcmeIntact();
    EXPECT_FALSE(db().inTransaction());
    other->unlockRecord("Vendor", mine.rowId(), &owner);

    EXPECT_EQ(deleteAcme(), "");
    EXPECT_EQ(countWhere(db(), "Vendor", "VendorID", 10000), 0);
    EXPECT_EQ(countWhere(db(), "VBalance", "VendorID", 10000), 0);
    EXPECT_EQ(countWhere(db(), "VContact", "VendorID", 10000), 0);
    EXPECT_EQ(countWhere(db(), "VContact", "VendorID", 10001), 1) << "another vendor's contacts stay";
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

TEST_P(VendorRulesTest, PickedVendorMustExistAndMayHaveToBeActive)
{
    addVendor(db(), 10000, "1001", "Active", home);
    addVendor(db(), 10001, "1002", "Old Co", home, {{"Suspended", true}});
    EXPECT_TRUE(mayChooseVendor(db(), 10000, false).allowed());
    EXPECT_TRUE(mayChooseVendor(db(), 10001, true).allowed());
    EXPECT_EQ(mayChooseVendor(db(), 10001, false).message, "Vendor '1002: Old Co' has been suspended");
    EXPECT_EQ(mayChooseVendor(db(), 4242, true).message, "Vendor not found");
}

TEST_P(VendorRulesTest, VendorTypesTakeMaxPlusOneAndUniqueNamesInAnyCase)
{
    auto save = [&](const QString& name) -> QString {
        db::Table t(db(), "VendType.DAT");
        t.open();
        t.insert();
        t.setValue("TypeName", name);
        try {
            checkVendorTypeFields(t);
            return QString::number(saveVendorType(t));
        } catch (const UserError& e) {
            return e.message();
        }
    };
    EXPECT_EQ(save("Supplies"), "1");
    EXPECT_EQ(save("Services"), "2");
    EXPECT_EQ(save("SUPPLIES"), "Type Name must be unique");
    EXPECT_EQ(save(""), "Field 'Type Name' must have a value");

    // A type still used, even by a suspended vendor only, stays.
    addVendor(db(), 10000, "1001", "Old", home, {{"VendorTypeID", 1}, {"Suspended", true}});
    db::Table t(db(), "VendType.DAT");
    t.setIndex("TypeName1");
    t.open();
    ASSERT_TRUE(t.locate({"VendorTypeID"}, {1}));
    EXPECT_EQ(ledger::deleteUnlessInUse(t, *vendorTypeDelete(t)).message,
              "Unable to delete 'Supplies'...\nVendor(s) exist for this vendor type");
    ASSERT_TRUE(t.locate({"VendorTypeID"}, {2}));
    EXPECT_TRUE(ledger::deleteUnlessInUse(t, *vendorTypeDelete(t)).allowed());
    EXPECT_EQ(countWhere(db(), "VendType", "VendorTypeID", 1), 1);
    EXPECT_EQ(countWhere(db(), "VendType", "VendorTypeID", 2), 0);
}

TEST(VendorContact, FullNameRunsTheNamesTogether)
{
    EXPECT_EQ(contactFullName("Ann", "Lee"), "Ann Lee");
    EXPECT_EQ(contactFullName("", "Lee"), "Lee");
    EXPECT_EQ(contactFullName("Ann", ""), "Ann");
    EXPECT_EQ(contactFullName("", ""), "");
}

KT7_PAYABLES_ENGINES(VendorRulesTest);
KT7_PAYABLES_ENGINES(VendorDeleteTest);

} // namespace
} // namespace kt7::test
