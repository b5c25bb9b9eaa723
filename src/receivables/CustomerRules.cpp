#include "receivables/CustomerRules.h"

namespace kt7::receivables {
namespace {

const QString kCustomerID = QStringLiteral("CustomerID");
const QString kCustomerNo = QStringLiteral("CustomerNo");
const QString kCustomerName = QStringLiteral("CustomerName");
const QString kCurrencyID = QStringLiteral("CurrencyID");
const QString kCustomerTypeID = QStringLiteral("CustomerTypeID");
const QString kSalesmanID = QStringLiteral("SalesmanID");

bool rowExists(db::Database& db, const QString& table, const QString& field, int id)
{
    return ledger::referenced(db, table, field, id);
}

const ledger::PartyKind& customerKind()
{
    static const ledger::PartyKind kind = [] {
        ledger::PartyKind k;
        k.table = QStringLiteral("Customer");
        k.idField = kCustomerID;
        k.numberField = kCustomerNo;
        k.nameField = kCustomerName;
        k.counterTable = QStringLiteral("CustCtl");
        k.counterNumberField = QStringLiteral("NextCustomerNo");
        k.counterIdField = QStringLiteral("NextCustomerID");
        k.word = QStringLiteral("Customer");
        k.uniqueMessage = CustomerUniqueMessage;
        k.invoiceTable = QStringLiteral("ARInv"); // posted or not
        k.balanceTable = QStringLiteral("CBalance");
        k.contactTable = QStringLiteral("CContact");
        k.holdReferences = holdCustomerReferences;
        k.inUse = customerInUse;
        return k;
    }();
    return kind;
}

} // namespace

std::optional<CustomerIdentity> allocateCustomerIdentity(db::Database& db, int attempts)
{
    const std::optional<ledger::PartyIdentity> identity = ledger::allocatePartyIdentity(db, customerKind(), attempts);
    if (!identity) return std::nullopt;
    return CustomerIdentity{identity->number, identity->id};
}

Decision checkCustomerFields(const db::Table& v) { return ledger::checkPartyFields(v, customerKind()); }

Decision holdCustomerReferences(db::Database& db, const db::Table& v)
{
    const int salesman = v.asInteger(kSalesmanID);
    if (salesman != 0 && !db.holdRow(QStringLiteral("Salesman"), kSalesmanID, salesman))
        return Decision::refuse(QStringLiteral("Salesman no longer exists"), kSalesmanID);
    const int type = v.asInteger(kCustomerTypeID);
    if (type != 0 && !db.holdRow(QStringLiteral("CusType"), kCustomerTypeID, type))
        return Decision::refuse(QStringLiteral("Customer Type no longer exists"), kCustomerTypeID);
    if (!db.holdRow(QStringLiteral("Currency"), kCurrencyID, v.asInteger(kCurrencyID)))
        return Decision::refuse(QStringLiteral("Currency no longer exists"), kCurrencyID);
    return Decision::allow();
}

Decision saveCustomer(db::Table& customer, qint64* id) { return ledger::saveParty(customer, customerKind(), id); }

Decision mayChangeCustomerCurrency(db::Database& db, int customerId)
{
    return ledger::mayChangePartyCurrency(db, customerKind(), customerId);
}

QString customerInUse(db::Database& db, int customerId)
{
    if (rowExists(db, QStringLiteral("ARInv"), kCustomerID, customerId)) return QStringLiteral("Invoice(s) exist for this customer");
    // A payment names its customer too: deleting the customer would leave it pointing nowhere.
    if (rowExists(db, QStringLiteral("ARPmt"), kCustomerID, customerId)) return QStringLiteral("Payment(s) exist for this customer");
    return {};
}

QString customerCaption(const db::Table& customers) { return ledger::partyCaption(customers, customerKind()); }

Decision removeCustomer(db::Table& customers) { return ledger::removeParty(customers, customerKind()); }

db::Filter customersFilter(int salesmanId, int customerTypeId, int currencyId, SuspendedChoice suspended)
{
    db::Filter f;
    if (salesmanId > 0) f = db::Filter::eq(kSalesmanID, salesmanId);
    if (customerTypeId > 0) f = f && db::Filter::eq(kCustomerTypeID, customerTypeId);
    if (currencyId > 0) f = f && db::Filter::eq(kCurrencyID, currencyId);
    return ledger::withSuspended(f, suspended);
}

QString suspendedMessage(const QString& customerNo, const QString& customerName)
{
    return ledger::partySuspendedMessage(customerKind(), customerNo, customerName);
}

Decision mayChooseCustomer(db::Database& db, int customerId, bool allowSuspended)
{
    return ledger::mayChooseParty(db, customerKind(), customerId, allowSuspended);
}

Decision checkCusTypeFields(const db::Table& cusType)
{
    if (cusType.asString(QStringLiteral("TypeName")).isEmpty()) return ledger::refuseRequired(QStringLiteral("TypeName"), QStringLiteral("Type Name"));
    return Decision::allow();
}

Decision saveCusType(db::Table& cusType, qint64* id)
{
    return ledger::saveMasterRecord(cusType, kCustomerTypeID, QStringLiteral("TypeName"), CusTypeUniqueMessage, id);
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

Decision checkSalesmanFields(const db::Table& salesman)
{
    if (contactFullName(salesman.asString(QStringLiteral("FirstName")), salesman.asString(QStringLiteral("LastName"))).isEmpty())
        return ledger::refuseRequired(QStringLiteral("FirstName"), QStringLiteral("Salesman Name"));
    return Decision::allow();
}

Decision saveSalesman(db::Table& salesman, qint64* id)
{
    return ledger::saveMasterRecord(salesman, kSalesmanID, QStringLiteral("FirstName"), SalesmanUniqueMessage, id);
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
