/*
 * Fills a test company with rows, reads single values back and clears windows between tests.
 * insertRow is the base: it completes required and key fields with generated values, so a test
 * names only the fields it cares about. addAccount, addSubAccount and addCurrency number their
 * rows through insertWithNextId. writeARPayment builds a payment from an owing invoice and a bank
 * already present. HomeCurrencyTest makes a company on the test's engine, adds a home currency and
 * sets it as the company default.
 */
#include "support/FixtureRows.h"

#include "ledger/GLAccountRules.h"
#include "platform/db/Money.h"
#include "platform/db/Query.h"
#include "platform/system/Clock.h"
#include "platform/db/SqlDialect.h"
#include "platform/db/Table.h"
#include "platform/ui/WindowRegistry.h"

#include <QWidget>

namespace kt7::test {

// values is a copy that gets filled in. Each required or primary-key field the caller left out
// gets a generated value, while AutoInc fields are left to the engine. serial is shared by all
// calls, which keeps generated values apart across rows.
void insertRow(db::Database& db, const QString& table, QVariantMap values)
{
    static int serial = 0;
    db::Table t(db, table);
    t.open();
    t.insert();
    for (const db::FieldDef& f : t.definition().fields) {
        const db::IndexDef* key = t.definition().primaryIndex();
        const bool keyField = key && key->fields.contains(f.name);
        if (values.contains(f.name) || !(f.required || keyField) || f.type == db::FieldType::AutoInc) continue;
        ++serial;
        switch (f.type) {
        // A string takes the serial's last size digits; for example, serial 1234 in a 3-character
        // field gives "234".
        case db::FieldType::String: values[f.name] = QString::number(serial).right(f.size); break;
        case db::FieldType::Date: values[f.name] = QDate(2008, 1, 1); break;
        case db::FieldType::Boolean: values[f.name] = false; break;
        // A Smallint stays within 1 to 1000; for example, serial 1234 gives 235.
        case db::FieldType::Smallint: values[f.name] = serial % 1000 + 1; break;
        // Any other type gets 100000 plus the serial.
        default: values[f.name] = 100000 + serial; break;
        }
    }
    for (auto it = values.cbegin(); it != values.cend(); ++it) t.setValue(it.key(), it.value());
    t.post();
}

// Returns the ID chosen by insertWithNextId. Suspended is written only when asked for.
int addAccount(db::Database& db, const QString& number, const QString& name, int type, bool suspended)
{
    QVariantMap v{{"GLAccount", number}, {"AccountName", name}, {"AccountType", type}};
    if (suspended) v["Suspended"] = true;
    return int(db.insertWithNextId("GLAccnt", "GLAccountID", v));
}

// Vendors get IDs 1 to n and numbers "V1" to "Vn" in list order, all inserted in one transaction.
void addVendors(db::Database& db, const QStringList& names)
{
    db.transaction([&] {
        for (int i = 0; i < names.size(); ++i) {
            db::Query q(db);
            q.lines() << R"(INSERT INTO "Vendor" ("VendorID", "VendorNo", "VendorName") VALUES (:id, :no, :name))";
            q.bind("id", i + 1);
            q.bind("no", QStringLiteral("V%1").arg(i + 1));
            q.bind("name", names[i]);
            q.exec();
        }
    });
}

// dimension picks the sub-account table through ledger::subAccountTable.
int addSubAccount(db::Database& db, int dimension, const QString& code, const QString& name, bool suspended)
{
    QVariantMap v{{"SubAccount", code}, {"SubAccountName", name}};
    if (suspended) v["Suspended"] = true;
    return int(db.insertWithNextId(ledger::subAccountTable(dimension), "SubAccountID", v));
}

int addCurrency(db::Database& db, const QString& name)
{
    // The ledger accounts a currency requires are not looked at by the windows under test.
    QVariantMap v{{"CurrencyName", name}};
    // Every other required field except the ID is set to 1.
    for (const db::FieldDef& f : db.table("Currency").fields)
        if (f.required && f.name != "CurrencyID" && !v.contains(f.name)) v[f.name] = 1;
    return int(db.insertWithNextId("Currency", "CurrencyID", v));
}

// Edits the company row in place. When the table is empty it inserts one through insertRow
// instead, so the required fields get filled.
void setCompanyFields(db::Database& db, const QVariantMap& fields)
{
    db::Table c(db, "Company.DAT");
    c.open();
    if (c.isEmpty()) {
        insertRow(db, "Company", fields);
        return;
    }
    c.edit();
    for (auto it = fields.cbegin(); it != fields.cend(); ++it) c.setValue(it.key(), it.value());
    c.post();
}

int countWhere(db::Database& db, const QString& table, const QString& field, const QVariant& value)
{
    db::Query q(db);
    q.lines() << "SELECT COUNT(*) FROM " + db::sql::quoteId(db.table(table).name) << "WHERE " + db::sql::quoteId(field) + " = :v";
    q.bind("v", value);
    q.open();
    q.next();
    return q.value(0).toInt();
}

// Returns the first column of the first row, or an invalid QVariant when the query returns no
// rows.
QVariant firstValue(db::Database& db, const QString& sql)
{
    db::Query q(db);
    q.lines() << sql;
    q.open();
    return q.next() ? q.value(0) : QVariant();
}

// MAX over an empty table comes back null, which toInt reads as 0, so the first ID is 1.
int nextId(db::Database& db, const QString& table, const QString& idField)
{
    return firstValue(db, QStringLiteral("SELECT MAX(%1) FROM %2").arg(db::sql::quoteId(idField), db::sql::quoteId(table))).toInt() + 1;
}

// Deletes the newest window first, in reverse creation order.
void deleteOpenWindows()
{
    const QList<QWidget*> windows = ui::windowsInCreationOrder();
    for (auto it = windows.crbegin(); it != windows.crend(); ++it) delete *it;
}

// Names each test instance after its engine.
std::string engineName(const ::testing::TestParamInfo<db::Engine>& info)
{
    return info.param == db::Engine::SQLite ? "SQLite" : "PostgreSQL";
}

// Skips before the company is made, so no PostgreSQL company is attempted when the server is
// missing.
void HomeCurrencyTest::SetUp()
{
    KT7_SKIP_WITHOUT_PG(GetParam());
    company_ = std::make_unique<TempCompany>(GetParam());
    home = addCurrency(db(), "Home dollars");
    setCompanyFields(db(), {{"DefaultCurrencyID", home}});
}

// The windows are deleted before the company is released.
void HomeCurrencyTest::TearDown()
{
    deleteOpenWindows();
    company_.reset();
}

// Pays 1.00 (100 cents) against the lowest-numbered invoice still owing, from the lowest bank ID.
// The payment is unposted, dated today and filed under today's year and month. One ARInvPmt line
// links it to the invoice. Returns the new PaymentID.
int writeARPayment(db::Database& db)
{
    const int invoice = firstValue(db, R"(SELECT MIN("ARInvoiceID") FROM "ARInv" WHERE "Owing" > 0)").toInt();
    const int customer =
        firstValue(db, QStringLiteral(R"(SELECT "CustomerID" FROM "ARInv" WHERE "ARInvoiceID" = %1)").arg(invoice)).toInt();
    const int bank = firstValue(db, R"(SELECT MIN("BankID") FROM "Bank")").toInt();
    const int id = nextId(db, "ARPmt", "PaymentID");
    const QVariant amount = QVariant::fromValue(Money::fromCents(100));
    insertRow(db, "ARPmt",
              {{"PaymentID", id},
               {"ChequeNo", QStringLiteral("P%1").arg(id)},
               {"CustomerID", customer},
               {"BankID", bank},
               {"ChequeAmount", amount},
               {"PaymentDate", clock().today()},
               {"GLYear", clock().today().year()},
               {"GLPeriod", clock().today().month()},
               {"Posted", false}});
    insertRow(db, "ARInvPmt", {{"PaymentID", id}, {"Seq", 1}, {"ARInvoiceID", invoice}, {"PaymentAmount", amount}});
    return id;
}

} // namespace kt7::test
