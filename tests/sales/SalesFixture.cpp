/*
 * Fills a fresh company for each engine parameter with the posted sales that the sales tests read:
 * two currencies, three salesmen, a customer type, two item types, four items, three customers and
 * five invoices with their lines. SetUp creates the TempCompany before anything else, and every
 * helper writes through db(), so no helper may run before it. Salesmen and types take the
 * database's next ID, while items, customers and invoices get fixed IDs the tests compare against.
 * TearDown closes the windows before the company is released.
 */
#include "SalesFixture.h"

#include "platform/db/Table.h"

namespace kt7::test {

// Parses a decimal string into Money, so amounts are stored exactly, not through a double.
QVariant money(const char* amount) { return QVariant::fromValue(*Money::parse(QString::fromLatin1(amount))); }

namespace {

// Returns the ID that insertWithNextId chose for the key column, narrowed to int.
int addWithId(db::Database& db, const char* table, const char* key, QVariantMap v)
{
    return int(db.insertWithNextId(QString::fromLatin1(table), QString::fromLatin1(key), v));
}

} // namespace

void SalesTest::addInvoice(int id, const QString& no, int customer, int year, int period, QDate date, double rate, bool posted,
                           QVariantMap extra)
{
    // The named arguments are written over `extra`, so a key in `extra` with the same name loses
    // to the argument.
    extra["ARInvoiceID"] = id;
    extra["InvoiceNo"] = no;
    extra["CustomerID"] = customer;
    extra["GLYear"] = year;
    extra["GLPeriod"] = period;
    extra["InvoiceDate"] = date;
    extra["ExchangeRate"] = rate;
    extra["Posted"] = posted;
    insertRow(db(), "ARInv", extra);
}

void SalesTest::addLine(int invoice, int seq, double quantity, int item, const char* price, const char* cost)
{
    // Every line carries both price and cost as Money. Sales history computes profit from them.
    insertRow(db(), "ARInvDet",
              {{"ARInvoiceID", invoice},
               {"Seq", seq},
               {"Quantity", quantity},
               {"ItemID", item},
               {"UnitPrice", money(price)},
               {"UnitCost", money(cost)}});
}

void SalesTest::SetUp()
{
    KT7_SKIP_WITHOUT_PG(GetParam());
    company_ = std::make_unique<TempCompany>(GetParam());
    home = addCurrency(db(), "Home dollars");
    euro = addCurrency(db(), "Euro");
    // The fiscal year 2008 is what the history filter's Reset puts into its year box.
    setCompanyFields(db(), {{"DefaultCurrencyID", home}, {"FiscalYear", 2008}});
    lee1 = addWithId(db(), "Salesman", "SalesmanID", {{"FirstName", "Pat"}, {"LastName", "Lee"}});
    lee2 = addWithId(db(), "Salesman", "SalesmanID", {{"FirstName", "Pa"}, {"LastName", "tLee"}}); // sorts as PATLEE too
    solo = addWithId(db(), "Salesman", "SalesmanID", {{"LastName", "Solo"}});
    retail = addWithId(db(), "CusType", "CustomerTypeID", {{"TypeName", "Retail"}});
    widgets = addWithId(db(), "ItemType", "ItemTypeID", {{"TypeName", "Widgets"}});
    services = addWithId(db(), "ItemType", "ItemTypeID", {{"TypeName", "Services"}});
    // A type of 0 leaves ItemTypeID unset, as for the loose part.
    auto item = [&](int id, const char* no, const char* desc, int type) {
        QVariantMap v{{"ItemID", id}, {"ItemNo", QString::fromLatin1(no)}, {"ItemDescription", QString::fromLatin1(desc)}};
        if (type) v["ItemTypeID"] = type;
        insertRow(db(), "Item", v);
        return id;
    };
    bolt = item(1, "B-1", "Bolt", widgets);
    nut = item(2, "N-1", "Nut", widgets);
    install = item(3, "S-1", "Installation", services);
    loose = item(4, "L-1", "Loose part", 0);
    // A salesman or type of 0 leaves that field unset, as for Corner Shop.
    auto customer = [&](int id, const char* no, const char* name, int salesman, int currencyId, int type) {
        QVariantMap v{{"CustomerID", id},
                      {"CustomerNo", QString::fromLatin1(no)},
                      {"CustomerName", QString::fromLatin1(name)},
                      {"CurrencyID", currencyId}};
        if (salesman) v["SalesmanID"] = salesman;
        if (type) v["CustomerTypeID"] = type;
        insertRow(db(), "Customer", v);
        return id;
    };
    acme = customer(1, "ACME", "Acme Ltd", lee1, euro, retail);
    bravo = customer(2, "BRAVO", "Bravo Inc", lee2, home, retail);
    corner = customer(3, "CORNER", "Corner Shop", 0, home, 0);

    // 3/2008, in euros at 1.5: 3 × 0.3333 (0.9999 → 1.00, 1.50 at home); a credit of one nut.
    inv1 = 1;
    // The apostrophe in the invoice number lets the query tests show that values are bound, not
    // written into the SQL text.
    addInvoice(inv1, "A'12", acme, 2008, 3, QDate(2008, 3, 10), 1.5);
    addLine(inv1, 1, 3, bolt, "0.3333", "0.125");
    addLine(inv1, 2, -1, nut, "10", "4");
    // 4/2008 at rate 0 (home): one installation of 1,000.00 costing 0.125.
    inv2 = 2;
    // Rate 0 means the amounts are taken as they are, without conversion.
    addInvoice(inv2, "1002", bravo, 2008, 4, QDate(2008, 4, 2), 0);
    addLine(inv2, 1, 1, install, "1000", "0.125");
    // 4/2008, later in the month, rate 1: a loose part to a customer without salesman.
    inv3 = 3;
    addInvoice(inv3, "1003", corner, 2008, 4, QDate(2008, 4, 20), 1);
    addLine(inv3, 1, 2, loose, "5", "1");
    // 12/2007.
    inv4 = 4;
    addInvoice(inv4, "0999", acme, 2007, 12, QDate(2007, 12, 15), 1.5);
    addLine(inv4, 1, 4, bolt, "2.5", "1");
    // Not posted: never shown.
    unposted = 5;
    // Nine bolts on an unposted invoice. They would change every count and total if they were ever
    // read.
    addInvoice(unposted, "1004", bravo, 2008, 4, QDate(2008, 4, 25), 0, false);
    addLine(unposted, 1, 9, bolt, "1", "1");
}

void SalesTest::TearDown()
{
    // Windows are deleted before the company goes, so no window outlives the database it was
    // opened on.
    deleteOpenWindows();
    company_.reset();
}

} // namespace kt7::test
