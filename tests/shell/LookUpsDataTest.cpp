/*
 * Tests the lookup data module TdmLookUps, whose lookups open on first use of their table accessor
 * and then read through the index and fields of their definition. Rows are written with addRow
 * through cursors of their own. They are then read back through the module's cursors, which checks
 * that the lookups show current data and that the calculated fields (full name, one-line
 * addresses, terms) come out right. Parameterised cases run once per engine, and the PostgreSQL
 * runs are guarded by KT7_SKIP_WITHOUT_PG. The free text functions are also checked on their own,
 * and further tests follow the module's cursors through company close, reopen and switch.
 */
#include "shell/LookUpsData.h"

#include "platform/system/Error.h"
#include "support/CompanyFixture.h"
#include "support/PgSupport.h"

#include <gtest/gtest.h>

#include <QVariantMap>
#include <map>

using namespace kt7;
using kt7::shell::LookUp;
using kt7::shell::TdmLookUps;

namespace {

// Writes one row through a cursor of its own, as the master forms do.
void addRow(const QString& table, const QVariantMap& values)
{
    // A separate cursor per row means the module's own lookup cursor never writes the row, so a
    // later read shows whether the lookup sees outside changes.
    db::Table t(database::company(), table);
    t.open();
    t.insert();
    // Only the keys in the map are set, so a case can leave any field empty by leaving it out.
    for (auto it = values.cbegin(); it != values.cend(); ++it) t.setValue(it.key(), it.value());
    t.post();
}

// Apart from id and name, every column gets the same fixed value, and the description repeats the
// name.
void addTax(int id, const QString& name)
{
    addRow("Tax.DAT", {{"TaxID", id}, {"TaxName", name}, {"Rate", 5.0}, {"TaxCode", "G"}, {"TaxDescription", name}, {"TaxGLAccountID", 1}});
}

// Moves the given cursor from first to eof, so the list follows that cursor's current index order
// and leaves it at eof.
QStringList column(db::Table& t, const QString& field)
{
    QStringList out;
    for (t.first(); !t.eof(); t.next()) out << t.asString(field);
    return out;
}

// Each test gets a fresh temporary company, and module_ is destroyed before it because members are
// destroyed in reverse order.
class LookUps : public testing::Test {
protected:
    test::TempCompany company_;
    TdmLookUps module_;
};

// The lookups' orders, fields and calculated texts on both engines.
class LookUpsOn : public testing::TestWithParam<db::Engine> {
protected:
    void SetUp() override
    {
        KT7_SKIP_WITHOUT_PG(GetParam());
        // The company is built for the engine of this run, which is why it is held through a
        // pointer instead of a plain member.
        company_ = std::make_unique<test::TempCompany>(GetParam());
    }
    // closeAll runs before the members are destroyed, so the cursors are released while the
    // company still exists.
    void TearDown() override { module_.closeAll(); }
    std::unique_ptr<test::TempCompany> company_;
    TdmLookUps module_;
};

// The name generator turns each engine into a readable suffix for the test names.
INSTANTIATE_TEST_SUITE_P(Engines, LookUpsOn, testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL),
                         [](const testing::TestParamInfo<db::Engine>& i) {
                             return std::string(i.param == db::Engine::SQLite ? "SQLite" : "PostgreSQL");
                         });

TEST_P(LookUpsOn, EveryLookupOpensInItsOrderWithItsFields)
{
    // Walks every LookUp by casting the integers 0 to LookUpCount-1.
    for (int i = 0; i < shell::LookUpCount; ++i) {
        const auto which = LookUp(i);
        const shell::LookUpDef& def = TdmLookUps::definition(which);
        SCOPED_TRACE(def.component.toStdString());
        // Nothing is open before the first call to table(), which opens the lookup on demand.
        EXPECT_FALSE(module_.isOpen(which));
        db::Table& t = module_.table(which);
        EXPECT_TRUE(module_.isOpen(which));
        // The open table's name must match def.table after db::bareTableName.
        EXPECT_EQ(t.definition().name, db::bareTableName(def.table));
        EXPECT_EQ(t.indexName(), def.index);
        // The data source name is "ds" followed by the component with its first three characters
        // dropped; for example, a component "tblTax" gives "dsTax".
        EXPECT_EQ(def.dataSource, "ds" + def.component.mid(3));
        // value() throws if the field is missing from the opened table, so every field the
        // definition lists must exist.
        for (const QString& f : def.fields) EXPECT_NO_THROW(t.value(f)) << f.toStdString();
    }
    EXPECT_EQ(module_.objectName(), "dmLookUps");
}

TEST_F(LookUps, EveryUseSeesTheRowsAsTheyAreNow)
{
    addTax(1, "PST");
    EXPECT_EQ(column(module_.tblTax(), "TaxName"), QStringList{"PST"});
    addTax(2, "GST"); // written elsewhere while the lookup is open
    // The second call must show the row added after the first read, and GST comes ahead of PST
    // even though its id is higher.
    EXPECT_EQ(column(module_.tblTax(), "TaxName"), (QStringList{"GST", "PST"}));
}

TEST_F(LookUps, OnlyTheLogoMayBeChanged)
{
    addTax(1, "PST");
    db::Table& tax = module_.tblTax();
    // The tax lookup refuses editing, deleting and posting an insert with DbError. Only the logo
    // lookup accepts a posted row.
    EXPECT_THROW(tax.edit(), db::DbError);
    EXPECT_THROW(tax.remove(), db::DbError);
    tax.insert();
    tax.setValue("TaxID", 2);
    tax.setValue("TaxName", "GST");
    EXPECT_THROW(tax.post(), db::DbError);
    // After the cancel, the one row posted by addTax is still the only one.
    tax.cancel();
    EXPECT_EQ(column(module_.tblTax(), "TaxName"), QStringList{"PST"});

    db::Table& logo = module_.tblLogo();
    logo.insert();
    // The length is given explicitly, so the byte array holds exactly these four bytes.
    logo.setValue("Logo", QByteArray("\x89PNG", 4));
    logo.post();
    EXPECT_EQ(module_.tblLogo().asBytes("Logo"), QByteArray("\x89PNG", 4));
}

TEST_P(LookUpsOn, SalesmanFullName)
{
    // The cases are keyed by SalesmanID. FullName puts a single blank between the parts only when
    // both first and last name are present, and gives an empty text when both are missing.
    const std::map<int, std::pair<QVariantMap, QString>> cases = {
        {1, {{{"FirstName", "Ann"}, {"LastName", "Lee"}}, "Ann Lee"}},
        {2, {{{"LastName", "Moore"}}, "Moore"}}, // no leading blank
        {3, {{{"FirstName", "Kim"}}, "Kim"}},
        {4, {{}, ""}},
    };
    for (const auto& [id, c] : cases) {
        QVariantMap row = c.first;
        row.insert("SalesmanID", id);
        addRow("Salesman.DAT", row);
    }
    db::Table& t = module_.tblSalesman();
    for (const auto& [id, c] : cases) {
        // Each row is found by id, because the lookup's order is not by id.
        ASSERT_TRUE(t.locate({"SalesmanID"}, {id}));
        EXPECT_EQ(t.asString("FullName"), c.second) << id;
    }
}

struct AddressCase {
    QVariantMap address; // the customer's own field names
    QString expected;
};

TEST_P(LookUpsOn, CustomerAndVendorAddressesOnOneLine)
{
    // In case 5, three parts of 35 characters plus two ", " separators make 109 characters, so the
    // cut to 100 drops the end of the city and the whole of ", Canada".
    const QString line35 = QString(35, 'x');
    const std::map<int, AddressCase> cases = {
        {1,
         {{{"AddressLine1", "12 Main St"},
           {"AddressLine2", "Unit 4"},
           {"City", "Toronto"},
           {"StateProv", "ON"},
           {"ZipCode", "M5V 1A1"},
           {"Country", "Canada"}},
          "12 Main St, Unit 4, Toronto, ON, M5V 1A1, Canada"}},
        {2, {{{"AddressLine1", "1 Bay St"}, {"Country", "Canada"}}, "1 Bay St, Canada"}},
        // An empty first line is kept.
        {3, {{{"City", "Ottawa"}}, ", Ottawa"}},
        {4, {{}, ""}},
        // Cut to 100 characters.
        {5,
         {{{"AddressLine1", line35}, {"AddressLine2", line35}, {"City", line35}, {"Country", "Canada"}},
          QString(line35 + ", " + line35 + ", " + line35).left(100)}},
    };
    for (const auto& [id, c] : cases) {
        // Each row also gets a number text equal to its id.
        QVariantMap customer{{"CustomerID", id}, {"CustomerNo", QString::number(id)}};
        QVariantMap vendor{{"VendorID", id}, {"VendorNo", QString::number(id)}};
        for (auto it = c.address.cbegin(); it != c.address.cend(); ++it) {
            customer.insert(it.key(), it.value());
            // The ship-to address takes the same values the other way round:
            // the ship-to line 1 is always empty, the rest follows.
            if (it.key() != "AddressLine1") customer.insert("ShipTo" + it.key(), it.value());
            vendor.insert(it.key(), it.value());
        }
        addRow("Customer.DAT", customer);
        addRow("Vendor.DAT", vendor);
    }
    db::Table& customers = module_.tblCustomer();
    db::Table& vendors = module_.tblVendor();
    for (const auto& [id, c] : cases) {
        SCOPED_TRACE(id);
        ASSERT_TRUE(customers.locate({"CustomerID"}, {id}));
        EXPECT_EQ(customers.asString("Address"), c.expected);
        QString shipTo;
        for (const char* f : {"AddressLine2", "City", "StateProv", "ZipCode", "Country"})
            if (!c.address.value(f).toString().isEmpty()) shipTo += ", " + c.address.value(f).toString();
        // The ship-to text has the same 100-character limit as the main address.
        EXPECT_EQ(customers.asString("ShipToAddress"), shipTo.left(100));
        ASSERT_TRUE(vendors.locate({"VendorID"}, {id}));
        EXPECT_EQ(vendors.asString("Address"), c.expected);
    }
}

TEST_P(LookUpsOn, VendorTerms)
{
    // Terms is read from the vendor lookup's calculated field, and fields left out of a case read
    // as zero.
    const std::map<int, std::pair<QVariantMap, QString>> cases = {
        {1, {{{"DiscPC", 2.0}, {"DiscDays", 10}, {"NetDays", 30}}, "Terms: 2% 10   Net 30   Delay 0"}},
        {2, {{}, "Terms: Net 0   Delay 0"}},
        // No discount: the discount days do not show.
        {3, {{{"DiscPC", 0.0}, {"DiscDays", 10}, {"NetDays", 45}, {"DelayDays", 5}}, "Terms: Net 45   Delay 5"}},
        {4, {{{"DiscPC", 2.0}}, "Terms: 2% 0   Net 0   Delay 0"}},
        {5, {{{"DiscPC", 1.5}, {"DiscDays", 15}, {"NetDays", 60}, {"DelayDays", 3}}, "Terms: 1.5% 15   Net 60   Delay 3"}},
    };
    for (const auto& [id, c] : cases) {
        QVariantMap row = c.first;
        row.insert("VendorID", id);
        row.insert("VendorNo", QString::number(id));
        addRow("Vendor.DAT", row);
    }
    db::Table& t = module_.tblVendor();
    for (const auto& [id, c] : cases) {
        ASSERT_TRUE(t.locate({"VendorID"}, {id}));
        EXPECT_EQ(t.asString("Terms"), c.second) << id;
    }
}

// The one-line address every window shows, from its six parts in order.
TEST(PartyTexts, OneLineAddress)
{
    // a35 + ", " + b35 + ", " is 74 characters, which leaves 26 before the limit of 100.
    const QString a35(35, 'a'), b35(35, 'b');
    struct Case {
        const char* what;
        QStringList parts; // line 1, line 2, city, state, zip, country
        QString expected;
    };
    // The first line is always written, even when empty, and each later part gets ", " only if it
    // is non-empty. In "cut to 100", the city of 35 characters is cut to 26, and "ON" is lost
    // entirely.
    const Case cases[] = {
        {"every part", {"Hafenstrasse 12", "", "Velden", "ZN", "40512", "Znadroland"}, "Hafenstrasse 12, Velden, ZN, 40512, Znadroland"},
        {"only a city", {"", "", "Springfield", "", "", ""}, ", Springfield"},
        {"no first line", {"", "Unit 4", "Springfield", "IL", "", "USA"}, ", Unit 4, Springfield, IL, USA"},
        {"only a first line", {"1 Bay St", "", "", "", "", ""}, "1 Bay St"},
        {"nothing", {"", "", "", "", "", ""}, ""},
        {"exactly 100", {a35, b35, QString(26, 'c'), "", "", ""}, a35 + ", " + b35 + ", " + QString(26, 'c')},
        {"cut to 100", {a35, b35, QString(35, 'c'), "ON", "", ""}, a35 + ", " + b35 + ", " + QString(26, 'c')},
        // The 100th character is the first half of "é" written as e and an
        // accent: the cut leaves the whole letter out, never half of it.
        {"cut before a character", {a35, b35, QString(25, 'c') + "e\u0301x", "", "", ""}, a35 + ", " + b35 + ", " + QString(25, 'c')},
        {"cut before a surrogate pair",
         {a35, b35, QString(25, 'c') + QString::fromUtf8("\U0001F3E0"), "", "", ""},
         a35 + ", " + b35 + ", " + QString(25, 'c')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(shell::oneLineAddress(c.parts).toStdString(), c.expected.toStdString());
        // No case may exceed AddressSize.
        EXPECT_LE(shell::oneLineAddress(c.parts).size(), TdmLookUps::AddressSize);
    }
    // addressFields gives the six parts in the order oneLineAddress expects them, and with
    // ShipToPrefix it puts the prefix before each name.
    EXPECT_EQ(shell::addressFields(), (QStringList{"AddressLine1", "AddressLine2", "City", "StateProv", "ZipCode", "Country"}));
    EXPECT_EQ(shell::addressFields(shell::ShipToPrefix),
              (QStringList{"ShipToAddressLine1", "ShipToAddressLine2", "ShipToCity", "ShipToStateProv", "ShipToZipCode", "ShipToCountry"}));
}

// A vendor's terms, and the discount and net days the AR invoice words the same way.
TEST(PartyTexts, VendorTerms)
{
    struct Case {
        const char* what;
        double discPC;
        int discDays, netDays, delayDays; // empty days read as 0
        QString expected;
    };
    // A zero or negative percent drops the discount and its days, while Net and Delay always show.
    const Case cases[] = {
        {"sample vendor 1006", 2, 10, 30, 7, "Terms: 2% 10   Net 30   Delay 7"},
        {"no terms", 0, 0, 0, 0, "Terms: Net 0   Delay 0"},
        {"no discount: its days do not show", 0, 10, 45, 5, "Terms: Net 45   Delay 5"},
        {"a discount with empty days", 2, 0, 0, 0, "Terms: 2% 0   Net 0   Delay 0"},
        {"a fraction of a percent", 1.5, 15, 60, 3, "Terms: 1.5% 15   Net 60   Delay 3"},
        {"a negative percent is no discount", -1, 10, 30, 0, "Terms: Net 30   Delay 0"},
        {"cut to 60", 1.0 / 3, -2147483647, 2147483647, -2147483647,
         QString("Terms: 0.3333333333333333% -2147483647   Net 2147483647   Delay -2147483647").left(60)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(shell::vendorTermsText(c.discPC, c.discDays, c.netDays, c.delayDays).toStdString(), c.expected.toStdString());
    }
    // discountAndNetText is the terms text without the "Terms: " label and the delay, and with
    // zero percent it drops the discount days.
    EXPECT_EQ(shell::discountAndNetText(2, 10, 30), "2% 10   Net 30");
    EXPECT_EQ(shell::discountAndNetText(0, 10, 0), "Net 0");
}

// The general number format: the shortest decimal text of the number.
TEST(PartyTexts, GeneralNumber)
{
    // Each number prints as the shortest decimal that reads back as the same double, so 0.1 gives
    // "0.1" and not a long binary expansion.
    const std::pair<double, const char*> cases[] = {{2, "2"}, {1.5, "1.5"}, {0.25, "0.25"}, {100, "100"}, {0.1, "0.1"}, {12.345, "12.345"}};
    for (const auto& [value, text] : cases) EXPECT_EQ(shell::generalNumberText(value), text) << value;
}

TEST_F(LookUps, ClosingTheCompanyLetsGoOfTheCursors)
{
    addTax(1, "PST");
    addRow("Logo.DAT", {{"Logo", QByteArray("GIF89a")}});
    module_.tblTax();
    // closeAll must release a cursor even while it is still in edit mode.
    module_.tblLogo().edit(); // left editing when the company closes
    module_.closeAll();
    EXPECT_FALSE(module_.isOpen(LookUp::Tax));
    company_.close();
    // With the company closed, asking for a lookup throws UserError and does not open the lookup.
    EXPECT_THROW(module_.tblTax(), UserError);

    company_.reopen();
    // After the reopen, the lookup opens again on the same company and shows its rows.
    EXPECT_EQ(column(module_.tblTax(), "TaxName"), QStringList{"PST"});
}

TEST_F(LookUps, AnotherCompanyIsUsedEvenWhenNobodyClosedTheCursors)
{
    addTax(1, "PST");
    EXPECT_EQ(column(module_.tblTax(), "TaxName"), QStringList{"PST"});
    addRow("Logo.DAT", {{"Logo", QByteArray("GIF89a")}});
    module_.tblLogo().edit(); // holds a record lock of the old company
    company_.close();         // the old company's database is gone, the cursors are not
    {
        test::TempCompany other;
        // A new company makes the module treat the old cursors as closed, even though closeAll was
        // never called.
        EXPECT_FALSE(module_.isOpen(LookUp::Tax));
        addTax(1, "HST");
        // Only the new company's row shows, so the lookup was reopened on the new database.
        EXPECT_EQ(column(module_.tblTax(), "TaxName"), QStringList{"HST"});
        // The cursors are released before `other` goes out of scope and deletes its database.
        module_.closeAll();
    }
    company_.reopen();
    // After returning to the first company, the lookup shows that company's row again.
    EXPECT_EQ(column(module_.tblTax(), "TaxName"), QStringList{"PST"});
}

TEST(LookUpsModule, OneModuleForTheWholeRun)
{
    TdmLookUps& m = shell::dmLookUps();
    // Every call to dmLookUps returns the same instance.
    EXPECT_EQ(&shell::dmLookUps(), &m);
    EXPECT_EQ(m.objectName(), "dmLookUps");
}

} // namespace
