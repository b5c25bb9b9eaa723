#include "receivables/CustomerRules.h"

#include "platform/db/Query.h"
#include "platform/db/SqlDialect.h"


namespace kt7::receivables {
namespace {

const QString kCustomerID = QStringLiteral("CustomerID");
const QString kCustomerNo = QStringLiteral("CustomerNo");
const QString kCustomerName = QStringLiteral("CustomerName");
const QString kCurrencyID = QStringLiteral("CurrencyID");
const QString kCustomerTypeID = QStringLiteral("CustomerTypeID");
const QString kCustCtl = QStringLiteral("CustCtl");
const QString kSalesmanID = QStringLiteral("SalesmanID");

[[noreturn]] void required(const QString& field, const QString& label)
{
    throw FieldError(field, QStringLiteral("Field '") + label + QStringLiteral("' must have a value"));
}

bool rowExists(db::Database& db, const QString& table, const QString& field, int id)
{
    return ledger::referenced(db, table, field, id);
}

// The next customer ID alone, for a new customer whose ID another session took meanwhile.
qint64 allocateCustomerId(db::Database& db)
{
    return db.allocateCounter(kCustCtl, QStringLiteral("NextCustomerID"),
                              [](qint64 next) { return next == 0 ? qint64(FirstCustomerID) : next; });
}

int deleteWhere(db::Database& db, const QString& table, int customerId)
{
    db::Query q(db);
    q.lines() << QStringLiteral("DELETE FROM ") + db::sql::quoteId(db.table(table).name)
              << QStringLiteral("WHERE ") + db::sql::quoteId(kCustomerID) + QStringLiteral(" = :id");
    q.bind(QStringLiteral("id"), customerId);
    return q.exec();
}

} // namespace

std::optional<CustomerIdentity> allocateCustomerIdentity(db::Database& db, int attempts)
{
    CustomerIdentity out;
    const bool allocated = db::retryBriefly([&] {
        db.transaction(QStringList{kCustCtl}, [&] {
            const qint64 no = db.allocateCounter(kCustCtl, QStringLiteral("NextCustomerNo"), [](qint64 next) {
                return next < FirstCustomerNo || next > LastCustomerNo ? qint64(FirstCustomerNo) : next;
            });
            out.customerNo = QString::number(no);
            out.customerId = int(allocateCustomerId(db));
        });
    }, attempts);
    if (!allocated) return std::nullopt;
    return out;
}

void checkCustomerFields(const db::Table& v)
{
    if (v.asString(kCustomerNo).isEmpty()) required(kCustomerNo, QStringLiteral("Customer no."));
    if (v.asString(kCustomerName).isEmpty()) required(kCustomerName, QStringLiteral("Customer Name"));
    if (v.asInteger(kCurrencyID) == 0) required(kCurrencyID, QStringLiteral("Currency"));
}

void holdCustomerReferences(db::Database& db, const db::Table& v)
{
    const int salesman = v.asInteger(kSalesmanID);
    if (salesman != 0 && !db.holdRow(QStringLiteral("Salesman"), kSalesmanID, salesman))
        throw FieldError(kSalesmanID, QStringLiteral("Salesman no longer exists"));
    const int type = v.asInteger(kCustomerTypeID);
    if (type != 0 && !db.holdRow(QStringLiteral("CusType"), kCustomerTypeID, type))
        throw FieldError(kCustomerTypeID, QStringLiteral("Customer Type no longer exists"));
    if (!db.holdRow(QStringLiteral("Currency"), kCurrencyID, v.asInteger(kCurrencyID)))
        throw FieldError(kCurrencyID, QStringLiteral("Currency no longer exists"));
}

qint64 saveCustomer(db::Table& customer)
{
    db::Database& db = customer.database();
    const bool inserting = customer.state() == db::Table::State::Insert;
    if (customer.state() != db::Table::State::Edit && !inserting) return customer.asInteger(kCustomerID);
    if (inserting && customer.asInteger(kCustomerID) <= 0)
        throw UserError(QStringLiteral("The new customer has no ID...\nCancel it and enter the customer again"));
    for (int attempt = 1;; ++attempt) {
        try {
            db::Transaction tx(db);
            holdCustomerReferences(db, customer);
            customer.post();
            tx.commit();
            break;
        } catch (const db::DbError& e) {
            if (e.code() != db::ErrDuplicateKey) throw;
            const db::IndexDef* index = customer.definition().index(e.indexName());
            const bool idClash = e.indexName().isEmpty() || !index || index->primary;
            if (!idClash) throw FieldError(kCustomerNo, CustomerUniqueMessage);
            // Another session stored a customer under this ID: take the next one.
            if (!inserting || attempt >= 10) throw;
            customer.setValue(kCustomerID, allocateCustomerId(db));
        }
    }
    const qint64 id = customer.asInteger(kCustomerID);
    if (inserting) {
        customer.refresh();
        customer.locate({kCustomerID}, {id});
    }
    return id;
}

Decision mayChangeCustomerCurrency(db::Database& db, int customerId)
{
    if (rowExists(db, QStringLiteral("ARInv"), kCustomerID, customerId))
        return Decision::refuse(QStringLiteral("Currency cannot be changed... \nInvoice(s) already exist"), QStringLiteral("cboCurrency"));
    return Decision::allow();
}

QString customerInUse(db::Database& db, int customerId)
{
    if (rowExists(db, QStringLiteral("ARInv"), kCustomerID, customerId)) return QStringLiteral("Invoice(s) exist for this customer");
    // A payment names its customer too: deleting the customer would leave it pointing nowhere.
    if (rowExists(db, QStringLiteral("ARPmt"), kCustomerID, customerId)) return QStringLiteral("Payment(s) exist for this customer");
    return {};
}

QString customerCaption(const db::Table& customers)
{
    return customers.asString(kCustomerNo) + QStringLiteral(": ") + customers.asString(kCustomerName);
}

Decision removeCustomer(db::Table& customers)
{
    if (customers.isEmpty() || customers.isNull(kCustomerID)) return Decision::allow();
    const int id = customers.asInteger(kCustomerID);
    const QString what = customerCaption(customers);
    db::Database& db = customers.database();
    db::Transaction tx(db);
    // The customer is held while its uses are looked for: a document that names
    // it waits for the delete, or the delete waits for the document.
    if (!db.holdRecord(QStringLiteral("Customer"), customers.rowId()))
        throw db::DbError(db::ErrRecordChanged, QStringLiteral("Record has been changed or deleted by another user"), QStringLiteral("Customer"));
    const QString reason = customerInUse(db, id);
    if (!reason.isEmpty()) return Decision::refuse(QStringLiteral("Unable to delete '") + what + QStringLiteral("'...\n") + reason);
    // The balance row and the contacts go with the customer, or nothing goes.
    deleteWhere(db, QStringLiteral("CBalance"), id);
    deleteWhere(db, QStringLiteral("CContact"), id);
    customers.remove();
    tx.commit();
    return Decision::allow();
}

db::Filter customersFilter(int salesmanId, int customerTypeId, int currencyId, SuspendedChoice suspended)
{
    db::Filter f;
    if (salesmanId > 0) f = db::Filter::eq(kSalesmanID, salesmanId);
    if (customerTypeId > 0) f = f && db::Filter::eq(kCustomerTypeID, customerTypeId);
    if (currencyId > 0) f = f && db::Filter::eq(kCurrencyID, currencyId);
    if (suspended == SuspendedChoice::Yes) f = f && db::Filter::eq(QStringLiteral("Suspended"), true);
    else if (suspended == SuspendedChoice::No) f = f && db::Filter::ne(QStringLiteral("Suspended"), true);
    return f;
}

QString suspendedMessage(const QString& customerNo, const QString& customerName)
{
    return QStringLiteral("Customer '") + customerNo + QStringLiteral(": ") + customerName + QStringLiteral("' has been suspended");
}

Decision mayChooseCustomer(db::Database& db, int customerId, bool allowSuspended)
{
    db::Table t(db, QStringLiteral("Customer.DAT"));
    t.setFilter(db::Filter::eq(kCustomerID, customerId));
    t.open();
    if (t.isEmpty()) return Decision::refuse(QStringLiteral("Customer not found"));
    if (!allowSuspended && t.asBoolean(QStringLiteral("Suspended")))
        return Decision::refuse(suspendedMessage(t.asString(kCustomerNo), t.asString(kCustomerName)));
    return Decision::allow();
}

void checkCusTypeFields(const db::Table& cusType)
{
    if (cusType.asString(QStringLiteral("TypeName")).isEmpty()) required(QStringLiteral("TypeName"), QStringLiteral("Type Name"));
}

qint64 saveCusType(db::Table& cusType)
{
    return ledger::saveMasterRecord(cusType, kCustomerTypeID, QStringLiteral("TypeName"), CusTypeUniqueMessage);
}

QString cusTypeInUse(db::Database& db, int cusTypeId)
{
    return rowExists(db, QStringLiteral("Customer"), kCustomerTypeID, cusTypeId) ? QStringLiteral("Customer(s) exist for this customer type")
                                                                                : QString();
}

std::optional<ledger::MasterDelete> cusTypeDelete(db::Table& cusTypes)
{
    if (cusTypes.isEmpty() || cusTypes.isNull(kCustomerTypeID)) return std::nullopt;
    const int id = cusTypes.asInteger(kCustomerTypeID);
    db::Database* db = &cusTypes.database();
    return ledger::MasterDelete{cusTypes.asString(QStringLiteral("TypeName")), QStringLiteral("tblCusType"),
                                [db, id] { return cusTypeInUse(*db, id); }};
}

void checkSalesmanFields(const db::Table& salesman)
{
    if (contactFullName(salesman.asString(QStringLiteral("FirstName")), salesman.asString(QStringLiteral("LastName"))).isEmpty())
        required(QStringLiteral("FirstName"), QStringLiteral("Salesman Name"));
}

qint64 saveSalesman(db::Table& salesman)
{
    return ledger::saveMasterRecord(salesman, kSalesmanID, QStringLiteral("FirstName"), SalesmanUniqueMessage);
}

QString salesmanInUse(db::Database& db, int salesmanId)
{
    return rowExists(db, QStringLiteral("Customer"), kSalesmanID, salesmanId) ? QStringLiteral("Customer(s) exist for this salesman")
                                                                              : QString();
}

std::optional<ledger::MasterDelete> salesmanDelete(db::Table& salesmen)
{
    if (salesmen.isEmpty() || salesmen.isNull(kSalesmanID)) return std::nullopt;
    const int id = salesmen.asInteger(kSalesmanID);
    db::Database* db = &salesmen.database();
    return ledger::MasterDelete{contactFullName(salesmen.asString(QStringLiteral("FirstName")), salesmen.asString(QStringLiteral("LastName"))),
                                QStringLiteral("tblSalesman"), [db, id] { return salesmanInUse(*db, id); }};
}

} // namespace kt7::receivables
