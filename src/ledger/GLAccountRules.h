#pragma once
// The chart of accounts without its windows: account type names, the
// required-field tests of accounts and sub-accounts, the save of a small
// master record (max(ID)+1 and the duplicate-key message), the checks that
// stand in for foreign keys when an account or sub-account is deleted, and
// the accounts list filter.
#include "platform/db/Filter.h"
#include "platform/db/Table.h"
#include "platform/system/Decision.h"
#include "platform/system/Error.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace kt7::ledger {

// "Asset", "Liability", "Revenue", "Expense", "Equity" for types 1 to 5; "" otherwise.
QString accountTypeName(const QVariant& accountType);
// The five names, type 1 first.
const QStringList& accountTypeNames();

// Required fields of an account about to be saved, in the order tested, each
// refused on its field: "Field 'Account no.' must have a value", "Field
// 'Account Name' must have a value", "Field 'Account Type' must have a value"
// (type 0 or empty).
Decision checkAccountFields(const db::Table& account);
// "Field 'Subaccount no.' must have a value", "Field 'Subaccount Name' must have a value".
Decision checkSubAccountFields(const db::Table& subAccount);
// "Field '<label>' must have a value", refused on `field`.
Decision refuseRequired(const QString& field, const QString& label);

inline const QString AccountUniqueMessage = QStringLiteral("Account no. and Name must be unique");
inline const QString SubAccountUniqueMessage = QStringLiteral("Subaccount no. and Name must be unique");

// Saves the row a cursor is editing or inserting in a small master table.
// A new row takes max(idField)+1 (1 for an empty table), allocated and
// inserted in one transaction and retried when another session took the same
// ID; the cursor then stands on the new row, and `id` (when given) receives
// its ID. A clash on another unique index is refused (uniqueMessage, on
// clashField) and leaves the cursor in its edit or insert state; a clash of
// IDs is never reported that way (the engine error is raised).
Decision saveMasterRecord(db::Table& table, const QString& idField, const QString& clashField,
                          const QString& uniqueMessage, qint64* id = nullptr);

// "1000-AB", "1000- -AB": an account number and the codes of its sub-accounts.
QString accountWithSubs(const QString& account, const QString& sub1, const QString& sub2, const QString& sub3);

// The table of sub-account dimension 1 to 3: "GLAcSub1" ...
QString subAccountTable(int dimension);

// May an account (sub-account) chosen in a lookup go on a document line?
// Refused when it is gone ("GL Account not found...\nSelect a different
// account or press Esc to undo") or suspended ("GL Account has been suspended").
Decision mayChooseAccount(db::Database& db, int glAccountId);
Decision mayChooseSubAccount(db::Database& db, int dimension, int subAccountId);

// Why an account or sub-account may not be deleted: the first use found, as the
// reason line of the refusal; "" when nothing uses it.
QString accountInUse(db::Database& db, int glAccountId);
QString subAccountInUse(db::Database& db, int dimension, int subAccountId);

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

// The deletes of the chart of accounts; nullopt when the cursor has no row.
std::optional<MasterDelete> accountDelete(db::Table& accounts);
std::optional<MasterDelete> subAccountDelete(db::Table& subAccounts, int dimension);

// The accounts list filter: an account type (0 for any) and the suspended choice.
enum class SuspendedChoice { Yes, No, All };
// The empty filter when neither restricts; "No" keeps accounts whose flag is empty.
db::Filter accountsFilter(int accountType, SuspendedChoice suspended);

} // namespace kt7::ledger
