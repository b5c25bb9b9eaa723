#pragma once
// Banks without their windows: the tests a bank passes before it is written,
// its save, the rule that keeps the currency of a bank with cheques, and the
// uses that stop its delete.
#include "ledger/GLAccountRules.h"
#include "platform/db/Table.h"

#include <QString>
#include <QVariant>

namespace kt7::ledger {

inline const QString BankUniqueMessage = QStringLiteral("Bank Name must be unique");

// Required fields, in the order tested, each refused on its field:
// "Field 'Bank Name' must have a value", "Field 'Currency' must have a value",
// "Field 'Bank GL Account' must have a value" (0 counts as unset).
Decision checkBankFields(const db::Table& bank);
// The currency and the account must still exist: "Currency no longer exists"
// (on CurrencyID), then "GL Account no longer exists" (on BankGLAccountID).
Decision checkBankReferencesExist(db::Database& db, const db::Table& bank);
// Checks the references, then writes the bank being edited or inserted (a new
// one takes max(BankID)+1, given in `id`); a name clash in any letter case is
// refused with "Bank Name must be unique" on BankName.
Decision saveBank(db::Table& bank, qint64* id = nullptr);

// A bank's currency is fixed once AP cheques are drawn on it: raises
// "Currency cannot be changed... \nAP cheque(s) already exist". A new bank
// (no BankID yet) is never refused; AR payments do not count.
void checkBankCurrencyChange(db::Database& db, const QVariant& bankId);

// Why a bank may not be deleted: AP cheques, then AR payments; "" when free.
QString bankInUse(db::Database& db, int bankId);
// The delete of the cursor's current bank (see deleteUnlessInUse); nullopt when it has no row.
std::optional<records::MasterDelete> bankDelete(db::Table& banks);

} // namespace kt7::ledger
