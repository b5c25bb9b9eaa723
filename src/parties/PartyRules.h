#pragma once
// The rules vendors and customers share, over a description of the party's
// tables: the number and ID a new party takes from its counter row, the
// required fields, the save with its ID-clash retry, the currency that stays
// once invoices exist, the delete with its balance row and contacts, the
// suspended part of the list filter, the check of a party picked for a
// document, and the party's types. The payables and receivables rules describe
// their party once (its PartyKind) and the party windows work from it.
#include "ledger/GLAccountRules.h"
#include "records/MasterRecordRules.h"
#include "platform/db/Filter.h"
#include "platform/db/Table.h"
#include "platform/system/Decision.h"

#include <QString>
#include <functional>
#include <optional>

namespace kt7::parties {

// Visible party numbers run from 1001 to 10,000,000; a counter outside
// restarts at 1001. Party IDs start at 10000.
inline constexpr int FirstPartyNo = 1001;
inline constexpr int LastPartyNo = 10'000'000;
inline constexpr int FirstPartyID = 10000;
// Allocation attempts (each a short wait apart) before a new party is refused.
inline constexpr int PartyAllocationAttempts = 150;

struct PartyKind {
    QString table;                              // "Vendor", as the definitions name it
    QString idField, numberField, nameField;    // "VendorID", "VendorNo", "VendorName"
    QString counterTable;                       // "VendCtl"
    QString counterNumberField, counterIdField; // "NextVendorNo", "NextVendorID"
    QString word;                               // "Vendor", as the messages name the party
    QString uniqueMessage;                      // "Vendor no. must be unique"
    QString allocationMessage;                  // said when a new party could not be numbered
    QString invoiceTable;                       // "APInv": its invoices keep the currency
    QString balanceTable, contactTable;         // "VBalance", "VContact": they go with the party
    // Holds the rows the party names (currency, type...) inside the save's
    // transaction, refusing one that is gone on its field.
    std::function<Decision(db::Database&, const db::Table&)> holdReferences;
    // Why the party may not be deleted ("" when nothing names it).
    std::function<QString(db::Database&, int partyId)> inUse;
    // The party's types.
    QString typeTable, typeField; // "VendType", "VendorTypeID"
    QString typeInUseMessage;     // "Vendor(s) exist for this vendor type"
};

// The name a refused edit or delete gives a table's rows: "tblVendor" for "Vendor".
inline QString datasetOf(const QString& table) { return QStringLiteral("tbl") + table; }

inline const QString PartyTypeUniqueMessage = QStringLiteral("Type Name must be unique");

struct PartyIdentity {
    QString number;
    int id = 0;
};

// The next number and ID from the counter row in one committed update under
// the counter's lock; a lock held by another session is waited for and the
// allocation retried, `attempts` times in all. Nothing when it never went through.
std::optional<PartyIdentity> allocatePartyIdentity(db::Database& db, const PartyKind& kind, int attempts);
// "Field '<Word> no.' must have a value", "Field '<Word> Name' must have a
// value", "Field 'Currency' must have a value" (none or 0), in that order,
// each refused on its field.
Decision checkPartyFields(const db::Table& party, const PartyKind& kind);
// Holds the references and writes the party being edited or inserted, in one
// transaction. A new party must carry its allocated ID (a UserError
// otherwise). A reference gone is refused as holdReferences refuses it, a
// number clash with the unique message on the number field; either leaves the
// cursor in its state. An ID clash takes a fresh ID from the counter and
// writes again. `id` receives the ID; the cursor then stands on the party.
Decision saveParty(db::Table& party, const PartyKind& kind, qint64* id = nullptr);
// Refused while the party has invoices: "Currency cannot be changed... \nInvoice(s) already exist".
Decision mayChangePartyCurrency(db::Database& db, const PartyKind& kind, int partyId);
// "<no>: <name>" of the cursor's party.
QString partyCaption(const db::Table& parties, const PartyKind& kind);
// Deletes the cursor's party in one transaction, refusing one in use with
// "Unable to delete '<no>: <name>'...\n<reason>"; its balance row and
// contacts go with it. A refused lock throws DbError 10258.
Decision removeParty(db::Table& parties, const PartyKind& kind);
// `filter` and the suspended choice: "Suspended = true" or "Suspended <> true".
db::Filter withSuspended(db::Filter filter, ledger::SuspendedChoice suspended);
// "<Word> '<no>: <name>' has been suspended".
QString partySuspendedMessage(const PartyKind& kind, const QString& number, const QString& name);
// Refused when the party is gone ("<Word> not found") and, unless
// `allowSuspended`, when it is suspended.
Decision mayChooseParty(db::Database& db, const PartyKind& kind, int partyId, bool allowSuspended);

// --- Party types.
// "Field 'Type Name' must have a value".
Decision checkPartyTypeFields(const db::Table& type);
// A new type takes max(ID)+1 (1 for the first) in the insert's own
// transaction, retried on an ID clash; a name clash in any letter case is the
// refusal "Type Name must be unique" on TypeName. `id` receives the ID.
Decision savePartyType(db::Table& type, const PartyKind& kind, qint64* id = nullptr);
// The kind's in-use message while any party has the type, else "".
QString partyTypeInUse(db::Database& db, const PartyKind& kind, int typeId);
// The delete of the cursor's type (named by its name, refused while parties
// have it); nullopt when the cursor has no row.
std::optional<records::MasterDelete> partyTypeDelete(db::Table& types, const PartyKind& kind);

} // namespace kt7::parties
