#pragma once
// Sales taxes without their windows: the tests a tax passes before it is
// written, its save, and the uses that stop its delete.
#include "ledger/GLAccountRules.h"
#include "platform/db/Table.h"

#include <QString>

namespace kt7::receivables {

inline const QString TaxUniqueMessage = QStringLiteral("Tax Name must be unique");

// Required fields, in the order tested, each refused on its field:
// "Field 'Tax Name' must have a value", "Field 'Code' must have a value",
// "Field 'Description' must have a value", "Field 'Rate' must have a value"
// (a rate of 0 or none; a negative rate is accepted), "Field 'GL Account'
// must have a value".
Decision checkTaxFields(const db::Table& tax);
// Holds the ledger account ("GL Account no longer exists" on TaxGLAccountID
// when it is gone) and writes the tax being edited or inserted in the same
// transaction (a new one takes max(TaxID)+1, given in `id`); a name clash in
// any letter case is refused with "Tax Name must be unique" on TaxName.
Decision saveTax(db::Table& tax, qint64* id = nullptr);

// Why a tax may not be deleted: customers naming it as first or second tax,
// then AR invoices (posted or not) naming it; "" when nothing holds it. Items
// and invoice lines carrying its letter do not count.
QString taxInUse(db::Database& db, int taxId);

// The list's delete of the cursor's current tax ("Delete '<name>'?", refused
// with "Unable to delete tax '<name>'...\n<reason>"); nullopt without a row.
std::optional<records::MasterDelete> taxDelete(db::Table& taxes);

// The tax code as typed: one letter, upper case; anything else is dropped.
QString normalTaxCode(const QString& typed);

} // namespace kt7::receivables
