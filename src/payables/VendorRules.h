#pragma once
// Vendors without their windows: the number and ID a new vendor takes from
// the counter row, the tests a vendor passes before it is written, its save,
// the currency that stays once invoices exist, the uses that stop a delete
// and the delete itself, the vendors list filter, and the check of a vendor
// picked for a document. Vendor types and vendor contacts have their rules here too.
#include "ledger/GLAccountRules.h"
#include "parties/PartyContact.h"
#include "parties/PartyRules.h"
#include "platform/db/Filter.h"
#include "platform/db/Table.h"
#include "platform/system/Decision.h"

#include <QString>
#include <QVariant>
#include <optional>

namespace kt7::payables {

using ledger::SuspendedChoice;

// Vendor numbers, IDs and allocation attempts are the parties' (parties/PartyRules.h).
inline constexpr int FirstVendorNo = ledger::FirstPartyNo;
inline constexpr int LastVendorNo = ledger::LastPartyNo;
inline constexpr int FirstVendorID = ledger::FirstPartyID;
inline constexpr int VendorAllocationAttempts = ledger::PartyAllocationAttempts;

inline const QString VendorUniqueMessage = QStringLiteral("Vendor no. must be unique");
inline const QString VendorTypeUniqueMessage = QStringLiteral("Type Name must be unique");
inline const QString VendorAllocationMessage =
    QStringLiteral("Unable to assign a number to the new vendor...\nAnother workstation may be adding a vendor. Please try again.");

struct VendorIdentity {
    QString vendorNo;
    int vendorId = 0;
};

// Takes the next vendor number and ID from the VendCtl counter row in one
// committed update under the counter's lock (a new company's first vendor is
// "1001", ID 10000). A lock held by another session is waited for and the
// allocation retried, `attempts` times in all; nothing when it never went through.
std::optional<VendorIdentity> allocateVendorIdentity(db::Database& db, int attempts = VendorAllocationAttempts);

// Required fields, in the order tested, each refused on its field:
// "Field 'Vendor no.' must have a value", "Field 'Vendor Name' must have a
// value", "Field 'Currency' must have a value" (none or 0).
Decision checkVendorFields(const db::Table& vendor);
// The currency must exist ("Currency no longer exists"), and so must a vendor
// type when one is set ("Vendor Type no longer exists"). Runs inside the
// save's transaction and holds both rows until it ends, so neither can be
// deleted between the check and the write.
Decision holdVendorReferences(db::Database& db, const db::Table& vendor);
// Holds the references and writes the vendor being edited or inserted, in one
// transaction. A new vendor must carry its allocated VendorID (a UserError
// otherwise: a vendor is never stored without one). A clash of vendor numbers
// is refused ("Vendor no. must be unique" on VendorNo) and leaves the cursor in its
// state, as does a reference gone; a clash of IDs takes a fresh ID from the
// counter and writes again. `id` receives the VendorID; the cursor then stands
// on the vendor.
Decision saveVendor(db::Table& vendor, qint64* id = nullptr);

// May the currency of a stored vendor change? Refused while it has AP
// invoices: "Currency cannot be changed... \nInvoice(s) already exist".
Decision mayChangeVendorCurrency(db::Database& db, int vendorId);

// Why a vendor may not be deleted, as the reason line of the refusal: AP
// invoices ("Invoice(s) exist for this vendor"), then inventory receipts
// ("Receipt(s) exist for this vendor"); "" when nothing names it.
QString vendorInUse(db::Database& db, int vendorId);
// "<no>: <name>" of the cursor's vendor, as the delete names it.
QString vendorCaption(const db::Table& vendors);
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
// "Vendor '<no>: <name>' has been suspended", the refusal of the lookup and the documents.
QString suspendedMessage(const QString& vendorNo, const QString& vendorName);

// --- Vendor types.
// "Field 'Type Name' must have a value".
Decision checkVendorTypeFields(const db::Table& vendorType);
// A new type takes max(VendorTypeID)+1 (1 for the first) in the insert's own
// transaction, retried on an ID clash; a name clash in any letter case is the
// refusal "Type Name must be unique" on TypeName. `id` receives the ID.
Decision saveVendorType(db::Table& vendorType, qint64* id = nullptr);
// "Vendor(s) exist for this vendor type" while any vendor has the type.
QString vendorTypeInUse(db::Database& db, int vendorTypeId);
// The delete of the cursor's type (named by its name, refused while vendors
// have it); nullopt when the cursor has no row.
std::optional<ledger::MasterDelete> vendorTypeDelete(db::Table& vendorTypes);

// --- Vendor contacts: their name and check are the party contacts' (parties/PartyContact.h).
using ledger::checkContactFields;
using ledger::contactFullName;

} // namespace kt7::payables
