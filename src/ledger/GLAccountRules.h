#pragma once
// The chart of accounts without its windows: account type names, the
// required-field tests of accounts and sub-accounts, the checks that stand in
// for foreign keys when an account or sub-account is deleted, and the
// accounts list filter. The save of a small master record and the
// required-field refusal every master form uses live in records/MasterRecordRules.
#include "platform/db/Filter.h"
#include "records/MasterRecordRules.h"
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

inline const QString AccountUniqueMessage = QStringLiteral("Account no. and Name must be unique");
inline const QString SubAccountUniqueMessage = QStringLiteral("Subaccount no. and Name must be unique");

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

// The deletes of the chart of accounts; nullopt when the cursor has no row.
std::optional<records::MasterDelete> accountDelete(db::Table& accounts);
std::optional<records::MasterDelete> subAccountDelete(db::Table& subAccounts, int dimension);

// The accounts list filter: an account type (0 for any) and the suspended choice.
enum class SuspendedChoice { Yes, No, All };
// The empty filter when neither restricts; "No" keeps accounts whose flag is empty.
db::Filter accountsFilter(int accountType, SuspendedChoice suspended);

} // namespace kt7::ledger
