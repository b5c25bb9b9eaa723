#pragma once
// Vendors without their windows. What vendors share with customers (numbering,
// required fields, save, currency, delete, the check of a vendor picked for a
// document, vendor types and contacts) is the parties' (parties/PartyRules.h),
// over the vendor's description below; what is the vendor's own is here: the
// rows a vendor names, the uses that stop its delete and the list filter.
#include "parties/PartyContact.h"
#include "parties/PartyRules.h"
#include "platform/db/Filter.h"
#include "platform/db/Table.h"
#include "platform/system/Decision.h"

#include <QString>
#include <optional>

namespace kt7::payables {

using ledger::SuspendedChoice;

// The vendor's tables, fields and messages, as the party rules and windows
// use them. A vendor holds its currency ("Currency no longer exists") and its
// type when set ("Vendor Type no longer exists") while it is saved, and may
// not be deleted while AP invoices ("Invoice(s) exist for this vendor") or
// inventory receipts ("Receipt(s) exist for this vendor") name it.
const parties::PartyKind& vendorKind();

// Deletes the cursor's current vendor once the user confirmed: in one
// transaction refuses a vendor in use with "Unable to delete '<no>:
// <name>'...\n<reason>" or deletes its balance row, its contacts and the
// vendor. A failure (refusal, lock, error) leaves all three. A refused lock
// throws DbError 10258 for the window's retry question.
Decision removeVendor(db::Table& vendors);

// The vendors list filter: "(VendorTypeID = t) AND (CurrencyID = c) AND
// (Suspended = true | Suspended <> true)", each part only when chosen (a type
// or currency of 0 or less is none); the empty filter when nothing is chosen.
db::Filter vendorsFilter(int vendorTypeId, int currencyId, SuspendedChoice suspended);

// May a vendor picked for a document go on it? Refused when it is gone
// ("Vendor not found") and, unless `allowSuspended`, when it is suspended
// ("Vendor '<no>: <name>' has been suspended").
Decision mayChooseVendor(db::Database& db, int vendorId, bool allowSuspended);

// --- Vendor types: the party types' rules (parties/PartyRules.h) for vendors.
Decision checkVendorTypeFields(const db::Table& vendorType);
Decision saveVendorType(db::Table& vendorType, qint64* id = nullptr);
std::optional<records::MasterDelete> vendorTypeDelete(db::Table& vendorTypes);

// --- Vendor contacts: their name and check are the party contacts' (parties/PartyContact.h).

} // namespace kt7::payables
