#pragma once
// Customers without their windows. What customers share with vendors
// (numbering, required fields, save, currency, delete, the check of a customer
// picked for a document, customer types and contacts) is the parties'
// (parties/PartyRules.h), over the customer's description below; what is the
// customer's own is here: the rows a customer names, the uses that stop its
// delete, the list filter, and the salesmen.
#include "parties/PartyContact.h"
#include "parties/PartyRules.h"
#include "platform/db/Filter.h"
#include "platform/db/Table.h"
#include "platform/system/Decision.h"

#include <QString>
#include <optional>

namespace kt7::receivables {

using ledger::SuspendedChoice;

// The customer's tables, fields and messages, as the party rules and windows
// use them. A customer holds its salesman and type when set ("Salesman no
// longer exists", "Customer Type no longer exists") and its currency
// ("Currency no longer exists") while it is saved, keeps its currency once AR
// invoices exist, posted or not, and may not be deleted while AR invoices
// ("Invoice(s) exist for this customer") or AR payments ("Payment(s) exist
// for this customer") name it.
const parties::PartyKind& customerKind();

// Deletes the cursor's current customer once the user confirmed (the party
// delete: refused while in use, its balance row and contacts go with it).
Decision removeCustomer(db::Table& customers);

// The customers list filter: "(SalesmanID = s) AND (CustomerTypeID = t) AND
// (CurrencyID = c) AND (Suspended = true | Suspended <> true)", each part only
// when chosen (an ID of 0 or less is none); the empty filter when nothing is chosen.
db::Filter customersFilter(int salesmanId, int customerTypeId, int currencyId, SuspendedChoice suspended);

// May a customer picked for a document go on it? Refused when it is gone
// ("Customer not found") and, unless `allowSuspended`, when it is suspended
// ("Customer '<no>: <name>' has been suspended").
Decision mayChooseCustomer(db::Database& db, int customerId, bool allowSuspended);

// --- Customer types: the party types' rules (parties/PartyRules.h) for customers.
Decision checkCusTypeFields(const db::Table& cusType);
Decision saveCusType(db::Table& cusType, qint64* id = nullptr);
std::optional<records::MasterDelete> cusTypeDelete(db::Table& cusTypes);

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
std::optional<records::MasterDelete> salesmanDelete(db::Table& salesmen);

// --- Customer contacts: their name and check are the party contacts' (parties/PartyContact.h).
using parties::contactFullName;

} // namespace kt7::receivables
