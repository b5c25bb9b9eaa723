#pragma once
// What every master record form (accounts, banks, currencies, vendors,
// customers, items, taxes...) saves, refuses and deletes through: the save of
// a small master record (max(ID)+1 and the duplicate-key message), the
// required-field refusal, and the delete of a row unless something uses it.
#include "platform/db/Table.h"
#include "platform/system/Decision.h"

#include <QString>
#include <functional>
#include <optional>

namespace kt7::records {

// "Field '<label>' must have a value", refused on `field`.
Decision refuseRequired(const QString& field, const QString& label);

// Saves the row a cursor is editing or inserting in a small master table.
// A new row takes max(idField)+1 (1 for an empty table), allocated and
// inserted in one transaction and retried when another session took the same
// ID; the cursor then stands on the new row, and `id` (when given) receives
// its ID. A clash on another unique index is refused (uniqueMessage, on
// clashField) and leaves the cursor in its edit or insert state; a clash of
// IDs is never reported that way (the engine error is raised).
Decision saveMasterRecord(db::Table& table, const QString& idField, const QString& clashField, const QString& uniqueMessage,
                          qint64* id = nullptr);

// True when some row of `table` has `field` equal to `id`; both names are
// checked against the table definitions.
bool referenced(db::Database& db, const QString& table, const QString& field, int id);

// The delete of a row of a small master list (account, sub-account, bank,
// currency...): the text naming the row in the question and the refusal
// ("<no>: <name>"), the dataset name of the shared edit-error handler, and the
// check of the row's uses (the reason line, "" when unused).
// A list may name the kind of row in its refusal ("tax": "Unable to delete
// tax '<what>'...") and delete rows that belong to this one alone with it
// (a warehouse's on-hand rows).
struct MasterDelete {
    QString what;
    QString dataset;
    std::function<QString()> inUse;
    QString kind = {};
    std::function<void()> alsoDelete = {};
};

// The delete itself, without a question: in one transaction, holds the row
// against new references (Database::holdRecord), then refuses a row still in
// use ("Unable to delete '<what>'...\n<reason>") or deletes the rows that go
// with it and the current row. Engine errors (a record lock held elsewhere, a
// save that holds the row) are raised.
Decision deleteUnlessInUse(db::Table& table, const MasterDelete& request);

} // namespace kt7::records
