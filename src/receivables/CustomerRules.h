#pragma once
// Customers without their windows: the number and ID a new customer takes from
// the counter row, the tests a customer passes before it is written, its save,
// the currency that stays once invoices exist, the uses that stop a delete
// and the delete itself, the customers list filter, and the check of a customer
// picked for a document. Salesmen,
// customer types and customer contacts have their rules here too.
#include "ledger/GLAccountRules.h"
#include "parties/PartyContact.h"
#include "parties/PartyRules.h"
#include "records/MasterRecordForm.h"
#include "platform/db/Filter.h"
#include "platform/db/Table.h"
#include "platform/system/Decision.h"

#include <QString>
#include <QVariant>
#include <optional>

namespace kt7::receivables {

using ledger::SuspendedChoice;

// Customer numbers, IDs and allocation attempts are the parties' (parties/PartyRules.h).
inline constexpr int FirstCustomerNo = ledger::FirstPartyNo;
inline constexpr int LastCustomerNo = ledger::LastPartyNo;
inline constexpr int FirstCustomerID = ledger::FirstPartyID;
inline constexpr int CustomerAllocationAttempts = ledger::PartyAllocationAttempts;

inline const QString CustomerUniqueMessage = QStringLiteral("Customer no. must be unique");
inline const QString CusTypeUniqueMessage = QStringLiteral("Type Name must be unique");
inline const QString CustomerAllocationMessage =
    QStringLiteral("Unable to assign a number to the new customer...\nAnother workstation may be adding a customer. Please try again.");

struct CustomerIdentity {
    QString customerNo;
    int customerId = 0;
};

// Takes the next customer number and ID from the CustCtl counter row in one
// committed update under the counter's lock (a new company's first customer is
// "1001", ID 10000). A lock held by another session is waited for and the
// allocation retried, `attempts` times in all; nothing when it never went through.
std::optional<CustomerIdentity> allocateCustomerIdentity(db::Database& db, int attempts = CustomerAllocationAttempts);

// Required fields, in the order tested, each refused on its field:
// "Field 'Customer no.' must have a value", "Field 'Customer Name' must have a
// value", "Field 'Currency' must have a value" (none or 0).
Decision checkCustomerFields(const db::Table& customer);
// A salesman and a customer type, when set, must exist ("Salesman no longer
// exists", "Customer Type no longer exists"), and so must the currency
// ("Currency no longer exists"). Runs inside the save's transaction and holds
// the rows until it ends, so none can be deleted between the check and the write.
Decision holdCustomerReferences(db::Database& db, const db::Table& customer);
// Holds the references and writes the customer being edited or inserted, in one
// transaction. A new customer must carry its allocated CustomerID (a UserError
// otherwise: a customer is never stored without one). A clash of customer numbers
// is refused ("Customer no. must be unique" on CustomerNo) and leaves the cursor in its
// state, as does a reference gone; a clash of IDs takes a fresh ID from the
// counter and writes again. `id` receives the CustomerID; the cursor then stands
// on the customer.
Decision saveCustomer(db::Table& customer, qint64* id = nullptr);

// May the currency of a stored customer change? Refused while it has AR
// invoices, posted or not: "Currency cannot be changed... \nInvoice(s) already exist".
Decision mayChangeCustomerCurrency(db::Database& db, int customerId);

// Why a customer may not be deleted, as the reason line of the refusal: AR
// invoices, posted or not ("Invoice(s) exist for this customer"), then AR
// payments ("Payment(s) exist for this customer"); "" when nothing names it.
QString customerInUse(db::Database& db, int customerId);
// "<no>: <name>" of the cursor's customer, as the delete names it.
QString customerCaption(const db::Table& customers);
// Deletes the cursor's current customer once the user confirmed: in one
// transaction refuses a customer in use with "Unable to delete '<no>:
// <name>'...\n<reason>" or deletes its balance row, its contacts and the
// customer. A failure (refusal, lock, error) leaves all three. A refused lock
// throws DbError 10258 for the window's retry question.
Decision removeCustomer(db::Table& customers);

// The customers list filter: "(SalesmanID = s) AND (CustomerTypeID = t) AND
// (CurrencyID = c) AND (Suspended = true | Suspended <> true)", each part only
// when chosen (an ID of 0 or less is none); the empty filter when nothing is chosen.
db::Filter customersFilter(int salesmanId, int customerTypeId, int currencyId, SuspendedChoice suspended);

// May a customer picked for a document go on it? Refused when it is gone
// ("Customer not found") and, unless `allowSuspended`, when it is suspended
// ("Customer '<no>: <name>' has been suspended").
Decision mayChooseCustomer(db::Database& db, int customerId, bool allowSuspended);
// "Customer '<no>: <name>' has been suspended", the refusal of the lookup and the documents.
QString suspendedMessage(const QString& customerNo, const QString& customerName);

// --- Customer types.
// "Field 'Type Name' must have a value".
Decision checkCusTypeFields(const db::Table& cusType);
// A new type takes max(CustomerTypeID)+1 (1 for the first) in the insert's own
// transaction, retried on an ID clash; a name clash in any letter case is the
// refusal "Type Name must be unique" on TypeName. `id` receives the ID.
Decision saveCusType(db::Table& cusType, qint64* id = nullptr);
// "Customer(s) exist for this customer type" while any customer has the type.
QString cusTypeInUse(db::Database& db, int cusTypeId);
// The delete of the cursor's type (named by its name, refused while customers
// have it); nullopt when the cursor has no row.
std::optional<ledger::MasterDelete> cusTypeDelete(db::Table& cusTypes);

// --- Salesmen.
inline const QString SalesmanUniqueMessage = QStringLiteral("Salesman Name must be unique");
// "Field 'Salesman Name' must have a value" (on FirstName) when both names are empty.
Decision checkSalesmanFields(const db::Table& salesman);
// A new salesman takes max(SalesmanID)+1 (1 for the first) in the insert's own
// transaction, retried on an ID clash; the same first and last names in any
// letter case are refused with "Salesman Name must be unique" on FirstName.
// `id` receives the ID.
Decision saveSalesman(db::Table& salesman, qint64* id = nullptr);
// "Customer(s) exist for this salesman" while any customer has the salesman.
QString salesmanInUse(db::Database& db, int salesmanId);
// The delete of the cursor's salesman (named by its full name); nullopt without a row.
std::optional<ledger::MasterDelete> salesmanDelete(db::Table& salesmen);

// --- Customer contacts: their name and check are the party contacts' (parties/PartyContact.h).
using ledger::checkContactFields;
using ledger::contactFullName;

} // namespace kt7::receivables
