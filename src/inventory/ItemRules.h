#pragma once
// Items without their windows: the numbering of a new item, the checks an
// item passes before it is written, its save, copying, the uses that stop its
// delete, the items list filter and the checks of an item picked for a
// document line.
#include "ledger/GLAccountRules.h"
#include "platform/db/Filter.h"
#include "platform/db/Table.h"
#include "platform/system/Decision.h"

#include <QString>

namespace kt7::inventory {

inline const QString ItemUniqueMessage = QStringLiteral("Item no. and Description must be unique");

// Item numbers run from 1001 to 10,000,000 (a counter outside restarts at
// 1001); the first ItemID of a company is 10000.
inline constexpr int FirstItemNo = 1001;
inline constexpr int LastItemNo = 10'000'000;
inline constexpr int FirstItemID = 10000;

struct ItemNumbers {
    int itemId = 0;
    QString itemNo;
};

// Takes the next ItemID and item number from the ItemCtl counter row, each in
// a committed update under the counter's lock (waiting a little while another
// workstation holds it). Values handed out are never given back. Throws
// UserError(ItemNumbersUnavailable) when the counter stays locked.
ItemNumbers allocateItemNumbers(db::Database& db);
int allocateItemId(db::Database& db);
inline const QString ItemNumbersUnavailable =
    QStringLiteral("Unable to allocate a new Item no....\nThe item counter is being updated by another user. Please try again.");

// A new item's values: the numbers, not suspended, and the company's default
// sales, cost-of-goods and inventory accounts (each when set).
void itemNewRecord(db::Table& item, const ItemNumbers& numbers);

// The item as typed: tax code letters in capitals, anything but letters dropped, at most three.
QString normalTaxCodes(const QString& typed);

// Every check of an item about to be written, in order; the first failure is
// refused on the field whose control takes the focus:
//  item number, description, item type, sales account present; cost-of-goods
//  and inventory accounts both or neither; the item type, each account and
//  sub-account still existing; every tax code letter naming a tax, and no
//  letter twice; a standard cost for a stocked, standard-costed type.
Decision checkItem(db::Database& db, const db::Table& item);

// Inside the caller's transaction, holds every row the item refers to (its
// type, accounts, sub-accounts and one tax of each code letter) until the
// transaction ends, so that none is deleted before the item is written; one
// already gone is refused as checkItem refuses it.
Decision holdItemReferences(db::Database& db, const db::Table& item);

// Writes the item being edited or inserted after checkItem, in one
// transaction with holdItemReferences. A new item keeps the ItemID it was
// given; when another item took that ID meanwhile, a fresh one is allocated
// and the write repeated. A clash of the item number or the description (any
// letter case) is refused with ItemUniqueMessage on ItemNo, a reference gone
// as holdItemReferences refuses it. `id` receives the ItemID.
Decision saveItem(db::Table& item, qint64* id = nullptr);

// Copies an item's own values (not its numbers, not its costs' history) into
// the new record `to`: description, tax codes, price, suspended flag, notes,
// type, the three accounts with their sub-accounts (nulls as nulls), the
// weighted-average and the standard cost.
void copyItemFields(const db::Table& from, db::Table& to);
// Whether the item `from` may be copied: its type, each account and each
// sub-account must still exist, as choosing them requires; refused with the
// message of the save's check and the field.
Decision mayCopyItem(db::Database& db, const db::Table& from);

// Why an item may not be deleted, tested in this order: posted inventory
// history, AR invoice lines (posted or not), unposted receipt lines, unposted
// adjustment lines; "" when nothing holds it.
QString itemInUse(db::Database& db, int itemId);

// The list's delete of the cursor's current item ("Delete '<no>: <description>'?");
// nullopt without a row.
std::optional<records::MasterDelete> itemDelete(db::Table& items);

// The items list filter: an item type (0 for any) and the suspended choice
// ("No" keeps items whose flag was never set). The empty filter when neither restricts.
db::Filter itemsFilter(int itemTypeId, ledger::SuspendedChoice suspended);

// May an item picked on a document line go on it? Refused when it is gone
// ("Item not found...\nPress Esc or enter a different item no") or suspended:
// "Item has been suspended" when picked by number, "Item '<no>:
// <description>' has been suspended" when picked by description.
Decision mayChooseItem(db::Database& db, int itemId, bool byDescription = false);

} // namespace kt7::inventory
