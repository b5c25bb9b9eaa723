// The rules vendors and customers share, as each party's own unit offers them:
// numbering from the counter row, the save with its number and ID clashes,
// the required fields, the currency that stays once invoices exist, the
// delete with its balance row and contacts, the check of a party picked for a
// document, and the party types. Every case runs for both parties on both engines.
#include "PartyFixture.h"

#include "payables/VendorRules.h"
#include "platform/db/Query.h"
#include "platform/db/SqlDialect.h"
#include "platform/system/Error.h"
#include "receivables/CustomerRules.h"

#include <gtest/gtest.h>
#include <functional>
#include <tuple>

namespace kt7::test {
namespace {

struct InUse {
    QString table;
    // The table whose row, naming the party, makes its delete refuse, and the reason line expected
    // after "Unable to delete '…'...".
    QVariantMap row; // the party's ID is added
    QString reason;
};

// A reference a save holds, gone: the fields set beside the party's own
// (`type` and `salesman` are rows that exist), the refusal and its field.
struct GoneReference {
    const char* what;
    // It gets the IDs of a live type and salesman, so a case can fill the references checked
    // before it with existing rows and leave only its own reference missing.
    std::function<QVariantMap(int type, int salesman)> fields;
    QString message, field;
};

// One party: its tables and fields, and its rules: the shared ones over its
// description, and those its own unit offers.
struct Party {
    QString counterNo, counterId; // "NextVendorNo", "NextVendorID"
    QString invoiceTable;
    QVariantMap invoice; // an unposted invoice, without the party's ID
    QList<InUse> inUse;
    QList<GoneReference> goneReferences; // in the order the save looks at them
    // It yields nothing when the counter row cannot be taken within the given number of attempts.
    // It yields a number and an ID when it can.
    std::function<std::optional<parties::PartyIdentity>(db::Database&, int)> allocate;
    // It refuses with a message and the field to point at, for the first required field left
    // empty.
    std::function<Decision(const db::Table&)> check;
    // It writes the stored ID through the pointer. A new party with no ID throws UserError instead
    // of returning a refusal.
    std::function<Decision(db::Table&, qint64*)> save;
    std::function<Decision(db::Database&, int)> mayChangeCurrency;
    std::function<QString(const db::Table&)> caption;
    std::function<Decision(db::Table&)> remove;
    // With the flag true a suspended party may be chosen. With it false one is refused. An unknown
    // ID is refused either way.
    std::function<Decision(db::Database&, int, bool)> mayChoose;
    // Its types, as its unit offers them, and why a type in use stays.
    std::function<Decision(const db::Table&)> checkType;
    std::function<Decision(db::Table&, qint64*)> saveType;
    // The result is dereferenced without a check and handed to records::deleteUnlessInUse.
    std::function<std::optional<records::MasterDelete>(db::Table&)> typeDelete;
    // The reason line expected after "Unable to delete '<type>'..." when a party still uses the
    // type.
    QString typeInUse;
};

// The shared rules over the party's description.
Party partyOf(const parties::PartyKind& (*kind)())
{
    Party p;
    // Each lambda keeps the kind function, not its result, so the party's description is fetched
    // each time a rule runs.
    p.allocate = [kind](db::Database& db, int attempts) { return parties::allocatePartyIdentity(db, kind(), attempts); };
    p.check = [kind](const db::Table& t) { return parties::checkPartyFields(t, kind()); };
    p.save = [kind](db::Table& t, qint64* id) { return parties::saveParty(t, kind(), id); };
    p.mayChangeCurrency = [kind](db::Database& db, int id) { return parties::mayChangePartyCurrency(db, kind(), id); };
    p.caption = [kind](const db::Table& t) { return parties::partyCaption(t, kind()); };
    return p;
}

// p() indexes this list by partyIndex(), so position 0 is the vendor and position 1 the customer.
const QList<Party>& parties()
{
    // A function-local static built by an immediately invoked lambda is built once, on first use,
    // and shared by every test.
    static const QList<Party> all = [] {
        Party v = partyOf(payables::vendorKind);
        v.counterNo = "NextVendorNo";
        v.counterId = "NextVendorID";
        v.invoiceTable = "APInv";
        // The vendor invoice carries an InvoiceNo and the customer one does not. The test adds the
        // party's ID before writing it.
        v.invoice = {{"APInvoiceID", 1}, {"InvoiceNo", "A1"}, {"Posted", false}};
        // The first row is posted with a default Money as Owing. It still blocks the delete.
        v.inUse = {
            {"APInv", {{"APInvoiceID", 1}, {"Posted", true}, {"Owing", QVariant::fromValue(Money())}}, "Invoice(s) exist for this vendor"},
            {"IReceipt", {{"ReceiptID", 1}}, "Receipt(s) exist for this vendor"}};
        v.remove = payables::removeVendor;
        v.mayChoose = payables::mayChooseVendor;
        // Each vendor case sets only its own missing reference, so both lambdas ignore the live
        // type and salesman.
        v.goneReferences = {
            {"currency gone",
             [](int, int) {
                 return QVariantMap{{"CurrencyID", 999}};
             },
             "Currency no longer exists", "CurrencyID"},
            {"type gone",
             [](int, int) {
                 return QVariantMap{{"VendorTypeID", 999}};
             },
             "Vendor Type no longer exists", "VendorTypeID"},
        };
        v.checkType = payables::checkVendorTypeFields;
        v.saveType = [](db::Table& t, qint64* id) { return payables::saveVendorType(t, id); };
        v.typeDelete = payables::vendorTypeDelete;
        v.typeInUse = "Vendor(s) exist for this vendor type";

        Party c = partyOf(receivables::customerKind);
        c.counterNo = "NextCustomerNo";
        c.counterId = "NextCustomerID";
        c.invoiceTable = "ARInv";
        c.invoice = {{"ARInvoiceID", 1}, {"Posted", false}};
        // Two invoice rows, one posted and one not, give the same reason. So an invoice blocks the
        // delete whatever its posting state.
        c.inUse = {{"ARInv",
                    {{"ARInvoiceID", 1}, {"Posted", true}, {"Owing", QVariant::fromValue(Money())}},
                    "Invoice(s) exist for this customer"},
                   {"ARInv", {{"ARInvoiceID", 2}, {"Posted", false}}, "Invoice(s) exist for this customer"},
                   {"ARPmt", {{"PaymentID", 1}}, "Payment(s) exist for this customer"}};
        c.remove = receivables::removeCustomer;
        c.mayChoose = receivables::mayChooseCustomer;
        // The order matters: the salesman is checked first. With all three missing, the first case
        // gets the salesman message. The second makes the salesman live and gets the type message.
        // The third makes both live and gets the currency message.
        c.goneReferences = {
            {"salesman gone",
             [](int, int) {
                 return QVariantMap{{"CurrencyID", 999}, {"CustomerTypeID", 999}, {"SalesmanID", 999}};
             },
             "Salesman no longer exists", "SalesmanID"},
            {"type gone",
             [](int, int salesman) {
                 return QVariantMap{{"CurrencyID", 999}, {"CustomerTypeID", 999}, {"SalesmanID", salesman}};
             },
             "Customer Type no longer exists", "CustomerTypeID"},
            {"currency gone",
             [](int type, int salesman) {
                 return QVariantMap{{"CurrencyID", 999}, {"CustomerTypeID", type}, {"SalesmanID", salesman}};
             },
             "Currency no longer exists", "CurrencyID"},
        };
        c.checkType = receivables::checkCusTypeFields;
        c.saveType = [](db::Table& t, qint64* id) { return receivables::saveCusType(t, id); };
        c.typeDelete = receivables::cusTypeDelete;
        c.typeInUse = "Customer(s) exist for this customer type";
        return QList<Party>{v, c};
    }();
    return all;
}

// The ID a save gave the party; -1 when it was refused.
qint64 savedId(const Party& party, db::Table& t)
{
    // Starts at 0 and is overwritten by save only when it stores the party.
    qint64 id = 0;
    const Decision d = party.save(t, &id);
    // A refusal fails the current test but still returns -1, so the caller's comparison of the ID
    // fails too.
    EXPECT_TRUE(d.allowed()) << d.message.toStdString();
    return d ? id : -1;
}

// Runs fn and returns the message of a UserError it throws, or an empty string when it throws
// nothing. Other exceptions pass through to the test.
template <class Fn>
QString refusal(Fn&& fn)
{
    try {
        fn();
    } catch (const UserError& e) {
        return e.message();
    }
    return {};
}

class PartyRulesTest : public PartyTest {
protected:
    const Party& p() const { return parties()[partyIndex()]; }

    // Reads the one counter row as {next number, next ID}. It returns an empty list when no row
    // exists yet, as in a new company.
    QVariantList counterRow()
    {
        db::Table t(db(), party().counterTable + ".DAT");
        t.open();
        if (t.isEmpty()) return {};
        return {t.value(p().counterNo).toInt(), t.value(p().counterId).toInt()};
    }
    // Inserts the counter row when there is none, otherwise edits the existing one, so the table
    // never holds more than one row.
    void setCounter(int nextNo, int nextId)
    {
        db::Table t(db(), party().counterTable + ".DAT");
        t.open();
        if (t.isEmpty()) t.insert();
        else t.edit();
        t.setValue(p().counterNo, nextNo);
        t.setValue(p().counterId, nextId);
        t.post();
    }
    // A new party in insert on its own cursor.
    std::unique_ptr<db::Table> newParty(const QVariant& id, const QString& number, const QString& name)
    {
        // A cursor of its own keeps the row in insert after a refused save, so a test can check
        // its state.
        auto t = std::make_unique<db::Table>(db(), party().table + ".DAT");
        t->open();
        t->insert();
        // A null ID leaves the ID field unset, which is the case the save must refuse.
        if (!id.isNull()) t->setValue(party().idField, id);
        t->setValue(party().numberField, number);
        t->setValue(party().nameField, name);
        // CurrencyID is set to the home currency so the required currency is filled.
        t->setValue("CurrencyID", home);
        return t;
    }
};

TEST_P(PartyRulesTest, NumbersAndIdsComeFromTheCounterRow)
{
    // A new company has no counter row: the first party is 1001, ID 10000.
    auto first = p().allocate(db(), parties::PartyAllocationAttempts);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->number, "1001");
    EXPECT_EQ(first->id, 10000);
    // Both counters advance by one: 1001 becomes 1002 and 10000 becomes 10001.
    EXPECT_EQ(counterRow(), (QVariantList{1002, 10001}));

    struct Case {
        int nextNo, nextId;
        QString no;
        int id;
    };
    // Take the first case: the counter holds number 10,000,001, above the last number. The number
    // restarts at "1001", the ID 10500 is used as it stands, and the row becomes {1002, 10501}. In
    // the third case 10,000,000 is still issued and the ID 0 gives 10000.
    const QList<Case> cases = {
        {10'000'001, 10500, "1001", 10500}, // past the last number: restarts
        {500, 10600, "1001", 10600},        // below the first number: restarts
        {10'000'000, 0, "10000000", 10000}, // the last number is still given; an empty ID starts at 10000
        {4711, 12000, "4711", 12000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nextNo);
        setCounter(c.nextNo, c.nextId);
        auto got = p().allocate(db(), parties::PartyAllocationAttempts);
        ASSERT_TRUE(got);
        EXPECT_EQ(got->number, c.no);
        EXPECT_EQ(got->id, c.id);
        // The counter always holds one past what was issued, including after a restart.
        EXPECT_EQ(counterRow(), (QVariantList{c.no.toInt() + 1, c.id + 1}));
    }
}

TEST_P(PartyRulesTest, AllocationGivesUpWhileAnotherSessionHoldsTheCounter)
{
    setCounter(2000, 20000);
    auto other = db::Database::open(location(), db().schema());
    // Another session holds the counter table, so this session cannot take the counter row.
    ASSERT_TRUE(other->lockTable(party().counterTable));
    // After three attempts allocation gives up and returns nothing.
    EXPECT_FALSE(p().allocate(db(), 3));
    EXPECT_EQ(counterRow(), (QVariantList{2000, 20000})) << "nothing was taken";
    other->unlockTable(party().counterTable);
    // Once the lock is released, the same next number is issued, since the failed try changed
    // nothing.
    auto got = p().allocate(db(), 3);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->number, "2000");
}

TEST_P(PartyRulesTest, RequiredFieldsInTheirOrder)
{
    struct Case {
        QString no, name;
        bool currency;
        QString label, field;
    };
    // Each case fills the fields checked before it, so the refusal names the next one in order:
    // number, then name, then currency.
    const QList<Case> cases = {
        {"", "", false, party().word + " no.", party().numberField},
        {"1001", "", false, party().word + " Name", party().nameField},
        {"1001", "Acme", false, "Currency", "CurrencyID"},
    };
    for (const Case& c : cases) {
        db::Table t(db(), party().table + ".DAT");
        t.open();
        t.insert();
        // Empty text becomes a null QVariant, so the field is truly unset rather than holding an
        // empty string.
        t.setValue(party().numberField, c.no.isEmpty() ? QVariant() : QVariant(c.no));
        t.setValue(party().nameField, c.name.isEmpty() ? QVariant() : QVariant(c.name));
        const Decision d = p().check(t);
        EXPECT_TRUE(d.refused()) << "accepted " << c.label.toStdString();
        EXPECT_EQ(d.message, "Field '" + c.label + "' must have a value");
        EXPECT_EQ(d.field, c.field);
    }
}

TEST_P(PartyRulesTest, SaveRefusesANewPartyWithoutItsIdAndReportsOnlyANumberClashAsUnique)
{
    // A new party is never stored without its ID.
    auto noId = newParty(QVariant(), "1001", "Acme");
    // A missing ID is thrown as a UserError rather than returned as a refusal, which is why
    // refusal() is used.
    EXPECT_EQ(refusal([&] { p().save(*noId, nullptr); }),
              "The new " + party().word.toLower() + " has no ID...\nCancel it and enter the " + party().word.toLower() + " again");
    EXPECT_EQ(countWhere(party().table, party().numberField, "1001"), 0);

    addParty(10000, "2001", "Existing");
    auto taken = newParty(10102, "2001", "New");
    // A number clash comes back as a refusal Decision, not an exception.
    const Decision d = p().save(*taken, nullptr);
    EXPECT_TRUE(d.refused()) << "saved";
    EXPECT_EQ(d.message, party().word + " no. must be unique");
    EXPECT_EQ(d.field, party().numberField);
    EXPECT_EQ(taken->state(), db::Table::State::Insert) << "the new party stays in insert";
    EXPECT_EQ(countWhere(party().table, party().idField, 10102), 0);

    // Another session stored a party under the ID this one was given: it takes the next ID.
    setCounter(1001, 10201);
    auto clash = newParty(10000, "3003", "Clash"); // the existing party's ID
    // The new party names ID 10000, which is already taken. The save takes 10201 from the counter
    // and keeps the number "3003".
    EXPECT_EQ(savedId(p(), *clash), 10201);
    EXPECT_EQ(clash->asString(party().numberField), "3003");
    EXPECT_EQ(countWhere(party().table, party().idField, 10201), 1);

    // Numbers that differ only in letter case are different numbers.
    for (const auto& [id, no] : {std::pair{10300, "a1"}, std::pair{10301, "A1"}}) {
        auto t = newParty(id, no, "Case");
        EXPECT_EQ(savedId(p(), *t), id);
    }
}

TEST_P(PartyRulesTest, SaveRefusesReferencesThatAreGoneInTheirOrder)
{
    addParty(10000, "2001", "Existing");
    // A live type and salesman whose IDs the reference cases use for the fields checked before
    // theirs.
    const int type = int(db().insertWithNextId(party().typeTable, party().typeField, {{"TypeName", "Supplies"}}));
    const int salesman = int(db().insertWithNextId("Salesman", "SalesmanID", {{"FirstName", "Ann"}, {"LastName", "Lee"}}));
    // Each case gets a fresh ID and number, so no clash hides the reference refusal. For example
    // ID 10100 gives number "3000" and 10101 gives "3001".
    int id = 10100;
    for (const GoneReference& c : p().goneReferences) {
        SCOPED_TRACE(c.what);
        auto t = newParty(id, QString::number(id - 7100), "New");
        const QVariantMap fields = c.fields(type, salesman);
        // These fields overwrite what newParty set, so CurrencyID 999 replaces the home currency.
        for (auto it = fields.cbegin(); it != fields.cend(); ++it) t->setValue(it.key(), it.value());
        const Decision d = p().save(*t, nullptr);
        EXPECT_TRUE(d.refused()) << "saved";
        EXPECT_EQ(d.message, c.message);
        EXPECT_EQ(d.field, c.field);
        EXPECT_EQ(t->state(), db::Table::State::Insert) << "the new party stays in insert";
        EXPECT_EQ(countWhere(party().table, party().idField, id), 0);
        ++id;
    }
}

TEST_P(PartyRulesTest, CurrencyStaysOnceThePartyHasInvoices)
{
    addParty(10000, "1001", "With invoice");
    addParty(10001, "1002", "Without");
    // The template invoice is unposted. A copy gets the party's ID, so the shared template stays
    // unchanged.
    QVariantMap invoice = p().invoice; // unposted counts
    invoice[party().idField] = 10000;
    writeRow(db(), p().invoiceTable, invoice);
    const Decision refused = p().mayChangeCurrency(db(), 10000);
    EXPECT_TRUE(refused.refused());
    EXPECT_EQ(refused.message, "Currency cannot be changed... \nInvoice(s) already exist");
    // The refusal names the currency control "cboCurrency", not the CurrencyID column.
    EXPECT_EQ(refused.field, "cboCurrency");
    EXPECT_TRUE(p().mayChangeCurrency(db(), 10001).allowed());
}

// Seeds Acme (10000) with a balance row and two contacts, and Bolt (10001) with one contact, so a
// delete can be shown to take only Acme's rows.
class PartyDeleteTest : public PartyRulesTest {
protected:
    void SetUp() override
    {
        PartyRulesTest::SetUp();
        // A skipped run must not seed rows into a database that was not set up.
        if (IsSkipped()) return;
        addParty(10000, "2001", "Acme");
        addParty(10001, "2002", "Bolt");
        writeRow(db(), party().balanceTable, {{party().idField, 10000}, {"Balance", QVariant::fromValue(Money::fromUnits(12345000))}});
        for (const char* last : {"Smith", "Jones"}) writeRow(db(), party().contactTable, {{party().idField, 10000}, {"LastName", last}});
        writeRow(db(), party().contactTable, {{party().idField, 10001}, {"LastName", "Other"}});
    }
    // Positions a cursor on the party and runs the delete; the refusal's text, "" when deleted.
    QString deleteAcme()
    {
        db::Table t(db(), party().table + ".DAT");
        t.open();
        EXPECT_TRUE(t.locate({party().idField}, {10000}));
        // The caption "number: name" is the text the refusal quotes.
        EXPECT_EQ(p().caption(t), "2001: Acme");
        // An empty message means the delete went through.
        return p().remove(t).message;
    }
    void expectAcmeIntact()
    {
        EXPECT_EQ(countWhere(party().table, party().idField, 10000), 1);
        EXPECT_EQ(countWhere(party().balanceTable, party().idField, 10000), 1);
        EXPECT_EQ(countWhere(party().contactTable, party().idField, 10000), 2);
    }
};

TEST_P(PartyDeleteTest, RefusedWhileDocumentsNameTheParty)
{
    for (const InUse& c : p().inUse) {
        SCOPED_TRACE(c.table.toStdString());
        QVariantMap row = c.row; // posted and fully paid still counts
        row[party().idField] = 10000;
        writeRow(db(), c.table, row);
        EXPECT_EQ(deleteAcme(), "Unable to delete '2001: Acme'...\n" + c.reason);
        expectAcmeIntact();
        // The blocking table is emptied after each case, so only one table names the party at a
        // time.
        db::Query del(db());
        del.lines() << "DELETE FROM " + db::sql::quoteId(c.table);
        del.exec();
    }
}

TEST_P(PartyDeleteTest, RemovesBalanceRowContactsAndPartyTogether)
{
    // The party's row is locked by another workstation: nothing of the party goes.
    auto other = db::Database::open(location(), db().schema());
    db::Table mine(db(), party().table + ".DAT");
    mine.open();
    ASSERT_TRUE(mine.locate({party().idField}, {10000}));
    int owner = 0;
    // The other session locks Acme's row by its row ID. The owner filled in here is passed back to
    // unlock it.
    ASSERT_TRUE(other->lockRecord(party().table, mine.rowId(), &owner));
    try {
        // A locked row makes the delete throw DbError with ErrRecordLocked rather than return a
        // refusal. Returning at all is a failure.
        deleteAcme();
        ADD_FAILURE() << "deleted under another session's lock";
    } catch (const db::DbError& e) {
        EXPECT_EQ(e.code(), db::ErrRecordLocked);
    }
    expectAcmeIntact();
    // The failed delete must leave no transaction open. Otherwise the balance row or contacts
    // could go while the party stays.
    EXPECT_FALSE(db().inTransaction());
    other->unlockRecord(party().table, mine.rowId(), &owner);

    EXPECT_EQ(deleteAcme(), "");
    EXPECT_EQ(countWhere(party().table, party().idField, 10000), 0);
    EXPECT_EQ(countWhere(party().balanceTable, party().idField, 10000), 0);
    EXPECT_EQ(countWhere(party().contactTable, party().idField, 10000), 0);
    // Bolt's single contact shows the contact delete is limited to Acme's ID.
    EXPECT_EQ(countWhere(party().contactTable, party().idField, 10001), 1) << "another party's contacts stay";
}

TEST_P(PartyRulesTest, PickedPartyMustExistAndMayHaveToBeActive)
{
    addParty(10000, "1001", "Active");
    addParty(10001, "1002", "Old Co", 0, {{"Suspended", true}});
    EXPECT_TRUE(p().mayChoose(db(), 10000, false).allowed());
    // A suspended party is allowed when the caller permits suspended parties.
    EXPECT_TRUE(p().mayChoose(db(), 10001, true).allowed());
    EXPECT_EQ(p().mayChoose(db(), 10001, false).message, party().word + " '1002: Old Co' has been suspended");
    // An unknown ID is refused even when suspended parties are allowed.
    EXPECT_EQ(p().mayChoose(db(), 4242, true).message, party().word + " not found");
}

TEST_P(PartyRulesTest, TypesTakeMaxPlusOneAndUniqueNamesInAnyCase)
{
    const QString types = party().typeTable + ".DAT";
    // Runs the field check, then the save only if the check passed. Any refusal must point at
    // TypeName. It returns the new ID as text, or the refusal's message.
    auto save = [&](const QString& name) -> QString {
        db::Table t(db(), types);
        t.open();
        t.insert();
        t.setValue("TypeName", name);
        qint64 id = 0;
        Decision d = p().checkType(t);
        if (d) d = p().saveType(t, &id);
        if (!d) {
            EXPECT_EQ(d.field, "TypeName");
        }
        return d ? QString::number(id) : d.message;
    };
    // In an empty type table the IDs come out as 1 and then 2.
    EXPECT_EQ(save("Supplies"), "1");
    EXPECT_EQ(save("Services"), "2");
    // "SUPPLIES" clashes with "Supplies", so the unique name check ignores letter case.
    EXPECT_EQ(save("SUPPLIES"), "Type Name must be unique");
    EXPECT_EQ(save(""), "Field 'Type Name' must have a value");

    // A type still used, even by a suspended party only, stays.
    addParty(10000, "1001", "Old", home, {{party().typeField, 1}, {"Suspended", true}});
    db::Table t(db(), types);
    t.setIndex("TypeName1");
    t.open();
    ASSERT_TRUE(t.locate({party().typeField}, {1}));
    // Type 1 is used only by a suspended party, yet the delete is still refused.
    EXPECT_EQ(records::deleteUnlessInUse(t, *p().typeDelete(t)).message, "Unable to delete 'Supplies'...\n" + p().typeInUse);
    ASSERT_TRUE(t.locate({party().typeField}, {2}));
    // Type 2 is used by no party, so it is deleted. The counts below show that type 1 stayed.
    EXPECT_TRUE(records::deleteUnlessInUse(t, *p().typeDelete(t)).allowed());
    EXPECT_EQ(countWhere(party().typeTable, party().typeField, 1), 1);
    EXPECT_EQ(countWhere(party().typeTable, party().typeField, 2), 0);
}

KT7_BOTH_PARTIES(PartyRulesTest);
KT7_BOTH_PARTIES(PartyDeleteTest);

} // namespace
} // namespace kt7::test
