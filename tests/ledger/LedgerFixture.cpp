/*
 * Writes chart rows straight into a test company's tables. Each helper builds a column map, adds
 * Suspended only when asked, and has the database assign the row's next ID.
 */
#include "LedgerFixture.h"

#include "ledger/GLAccountRules.h"

namespace kt7::test {

int addAccount(db::Database& db, const QString& number, const QString& name, int type, bool suspended)
{
    QVariantMap v{{"GLAccount", number}, {"AccountName", name}, {"AccountType", type}};
    if (suspended) v["Suspended"] = true;
    // A false suspended flag leaves the Suspended column out of the map rather than writing false.
    return int(db.insertWithNextId("GLAccnt", "GLAccountID", v));
}

int addSubAccount(db::Database& db, int dimension, const QString& code, const QString& name, bool suspended)
{
    QVariantMap v{{"SubAccount", code}, {"SubAccountName", name}};
    if (suspended) v["Suspended"] = true;
    // ledger::subAccountTable picks the table from the dimension; the ID column is SubAccountID in
    // every case.
    return int(db.insertWithNextId(ledger::subAccountTable(dimension), "SubAccountID", v));
}

} // namespace kt7::test
