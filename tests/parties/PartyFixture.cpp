/*
 * Gives each party test a temporary company on the engine named by its first parameter, with a new
 * currency row made the company's default, plus helpers that write and count rows directly in the
 * database. partyTables turns the second parameter into the vendor's or the customer's table and
 * field names, and partyParamName joins that party name with the engine to name each instantiated
 * test. TearDown deletes every window the test left open before the company is released, so no
 * window outlives the database it reads.
 */
#include "PartyFixture.h"

#include "platform/db/Query.h"
#include "platform/db/SqlDialect.h"
#include "platform/system/Error.h"
#include "platform/ui/WindowRegistry.h"

#include <QWidget>

namespace kt7::test {

const PartyTables& partyTables(int index)
{
    // Function-local statics are built once on first call, so the returned reference stays valid
    // for the whole run; index 0 gives the vendor and any other index the customer.
    static const PartyTables vendor{"Vendor",       "Vendor",   "VendorID", "VendorNo", "VendorName", "VendType",
                                    "VendorTypeID", "VBalance", "VContact", "VendCtl",  "Vendor"};
    static const PartyTables customer{"Customer",       "Customer", "CustomerID", "CustomerNo", "CustomerName", "CusType",
                                      "CustomerTypeID", "CBalance", "CContact",   "CustCtl",    "Customer"};
    return index == 0 ? vendor : customer;
}

void PartyTest::SetUp()
{
    KT7_SKIP_WITHOUT_PG(std::get<0>(GetParam()));
    company_ = std::make_unique<TempCompany>(std::get<0>(GetParam()));
    home = addCurrency("Home dollars");
    db::Table c(db(), "Company.DAT");
    c.open();
    // A company row is written only when the table is empty; otherwise the row the table opens on
    // is edited in place to point at the new home currency.
    if (c.isEmpty()) {
        writeRow(db(), "Company", {{"DefaultCurrencyID", home}});
    } else {
        c.edit();
        c.setValue("DefaultCurrencyID", home);
        c.post();
    }
}

void PartyTest::TearDown()
{
    const QList<QWidget*> windows = ui::windowsInCreationOrder();
    // Deleting newest first means a window opened from another, such as a contact form opened from
    // a party form, goes before the window it came from.
    for (auto it = windows.crbegin(); it != windows.crend(); ++it) delete *it;
    company_.reset();
}

int PartyTest::addCurrency(const QString& name)
{
    // The ledger accounts a currency requires are not looked at by the party windows.
    QVariantMap v{{"CurrencyName", name}};
    // Every required field except the ID that the map lacks gets the value 1, so the insert passes
    // the schema's required-field rule.
    for (const db::FieldDef& f : db().table("Currency").fields)
        if (f.required && f.name != "CurrencyID" && !v.contains(f.name)) v[f.name] = 1;
    return int(db().insertWithNextId("Currency", "CurrencyID", v));
}

void PartyTest::addParty(int id, const QString& number, const QString& name, int currencyId, QVariantMap extra)
{
    extra[party().idField] = id;
    extra[party().numberField] = number;
    extra[party().nameField] = name;
    // A currency ID of 0 selects the home currency set up in SetUp.
    extra["CurrencyID"] = currencyId ? currencyId : home;
    writeRow(db(), party().table, extra);
}

int PartyTest::countWhere(const QString& table, const QString& field, const QVariant& value)
{
    db::Query q(db());
    // The logical table name is mapped to its stored name through the schema and quoted, while the
    // compared value is bound as a parameter rather than pasted into the text.
    q.lines() << "SELECT COUNT(*) FROM " + db::sql::quoteId(db().table(table).name) << "WHERE " + db::sql::quoteId(field) + " = :v";
    q.bind("v", value);
    q.open();
    q.next();
    return q.value(0).toInt();
}

QString okRefusal(records::MasterRecordForm& form)
{
    return shownRefusal([&] { return form.btnOKClick(); });
}

std::string partyParamName(const ::testing::TestParamInfo<std::tuple<db::Engine, int>>& info)
{
    // Produces names such as VendorSQLite or CustomerPostgreSQL.
    return partyTables(std::get<1>(info.param)).name + (std::get<0>(info.param) == db::Engine::SQLite ? "SQLite" : "PostgreSQL");
}

} // namespace kt7::test
