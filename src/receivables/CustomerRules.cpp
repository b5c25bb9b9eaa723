/*
 * Describes customers to the shared party rules and adds what only customers have. customerKind
 * bundles the tables, fields and messages with two callbacks: holdCustomerReferences for saves and
 * customerInUse for deletes. The customer and customer-type rules here hand that description to
 * the parties' functions. Salesmen go straight to the generic master-record save and reference
 * checks.
 */
#include "receivables/CustomerRules.h"

namespace kt7::receivables {
namespace {

const QString kCustomerID = QStringLiteral("CustomerID");
const QString kCurrencyID = QStringLiteral("CurrencyID");
const QString kCustomerTypeID = QStringLiteral("CustomerTypeID");
const QString kSalesmanID = QStringLiteral("SalesmanID");

// Runs through customerKind while a customer is saved. It holds the salesman, type and currency
// rows the customer names, in that order, and returns the first refusal tagged with the failing
// field. A salesman or type ID of 0 means none and is skipped; the currency is checked every time.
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

// Returns the reason a delete is refused, or an empty string when nothing names the customer.
// Invoices are checked first, so a customer with both invoices and payments gets the invoice
// message.
QString customerInUse(db::Database& db, int customerId)
{
    if (records::referenced(db, QStringLiteral("ARInv"), kCustomerID, customerId))
        return QStringLiteral("Invoice(s) exist for this customer");
    // A payment names its customer too: deleting the customer would leave it pointing nowhere.
    if (records::referenced(db, QStringLiteral("ARPmt"), kCustomerID, customerId))
        return QStringLiteral("Payment(s) exist for this customer");
    return {};
}

} // namespace

const parties::PartyKind& customerKind()
{
    // A function-local static, built once on first call, so every caller shares one description;
    // the list, lookup and report keep its address.
    static const parties::PartyKind kind{
        .table = QStringLiteral("Customer"),
        .idField = kCustomerID,
        .numberField = QStringLiteral("CustomerNo"),
        .nameField = QStringLiteral("CustomerName"),
        .counterTable = QStringLiteral("CustCtl"),
        .counterNumberField = QStringLiteral("NextCustomerNo"),
        .counterIdField = QStringLiteral("NextCustomerID"),
        .word = QStringLiteral("Customer"),
        .uniqueMessage = QStringLiteral("Customer no. must be unique"),
        .allocationMessage = QStringLiteral(
            "Unable to assign a number to the new customer...\nAnother workstation may be adding a customer. Please try again."),
        .invoiceTable = QStringLiteral("ARInv"), // posted or not
        .balanceTable = QStringLiteral("CBalance"),
        .contactTable = QStringLiteral("CContact"),
        .holdReferences = holdCustomerReferences,
        .inUse = customerInUse,
        .typeTable = QStringLiteral("CusType"),
        .typeField = kCustomerTypeID,
        .typeInUseMessage = QStringLiteral("Customer(s) exist for this customer type"),
    };
    return kind;
}

Decision removeCustomer(db::Table& customers) { return parties::removeParty(customers, customerKind()); }

db::Filter customersFilter(int salesmanId, int customerTypeId, int currencyId, SuspendedChoice suspended)
{
    // Each ID above 0 ANDs one equality onto f. For example, salesman 0, type 3 and currency 0
    // give just CustomerTypeID = 3 before the suspended choice is added.
    db::Filter f;
    if (salesmanId > 0) f = db::Filter::eq(kSalesmanID, salesmanId);
    if (customerTypeId > 0) f = f && db::Filter::eq(kCustomerTypeID, customerTypeId);
    if (currencyId > 0) f = f && db::Filter::eq(kCurrencyID, currencyId);
    return parties::withSuspended(f, suspended);
}

Decision mayChooseCustomer(db::Database& db, int customerId, bool allowSuspended)
{
    return parties::mayChooseParty(db, customerKind(), customerId, allowSuspended);
}

Decision checkCusTypeFields(const db::Table& cusType) { return parties::checkPartyTypeFields(cusType); }

Decision saveCusType(db::Table& cusType, qint64* id) { return parties::savePartyType(cusType, customerKind(), id); }

std::optional<records::MasterDelete> cusTypeDelete(db::Table& cusTypes) { return parties::partyTypeDelete(cusTypes, customerKind()); }

Decision checkSalesmanFields(const db::Table& salesman)
{
    // Only the combined full name is tested, so a salesman with a last name alone passes; the
    // refusal is tied to the FirstName field.
    if (contactFullName(salesman.asString(QStringLiteral("FirstName")), salesman.asString(QStringLiteral("LastName"))).isEmpty())
        return records::refuseRequired(QStringLiteral("FirstName"), QStringLiteral("Salesman Name"));
    return Decision::allow();
}

Decision saveSalesman(db::Table& salesman, qint64* id)
{
    return records::saveMasterRecord(salesman, kSalesmanID, QStringLiteral("FirstName"), SalesmanUniqueMessage, id);
}

QString salesmanInUse(db::Database& db, int salesmanId)
{
    return records::referenced(db, QStringLiteral("Customer"), kSalesmanID, salesmanId)
               ? QStringLiteral("Customer(s) exist for this salesman")
               : QString();
}

std::optional<records::MasterDelete> salesmanDelete(db::Table& salesmen)
{
    if (salesmen.isEmpty() || salesmen.isNull(kSalesmanID)) return std::nullopt;
    const int id = salesmen.asInteger(kSalesmanID);
    db::Database* db = &salesmen.database();
    // The lambda copies the ID and the database pointer, so the in-use check, run later, looks at
    // this salesman even if the cursor has moved since.
    return records::MasterDelete{
        contactFullName(salesmen.asString(QStringLiteral("FirstName")), salesmen.asString(QStringLiteral("LastName"))),
        QStringLiteral("tblSalesman"), [db, id] { return salesmanInUse(*db, id); }};
}

} // namespace kt7::receivables
