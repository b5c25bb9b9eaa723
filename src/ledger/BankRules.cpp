/*
 * Checks and writes bank records without any window. checkBankFields tests the three required
 * fields in a fixed order, and checkBankReferencesExist confirms that the currency and GL account
 * still exist. saveBank runs only the reference check, not checkBankFields, before handing the row
 * to the shared master-record save. checkBankCurrencyChange and bankInUse count rows in dependent
 * tables, and bankDelete wraps bankInUse in a deferred in-use test for the delete that the banks
 * list runs.
 */
#include "ledger/BankRules.h"

#include "ledger/CurrencyRules.h"
#include "ledger/GLAccountRules.h"
#include "platform/db/Query.h"

namespace kt7::ledger {
namespace {

const QString kName = QStringLiteral("BankName");
const QString kCurrency = QStringLiteral("CurrencyID");
const QString kAccount = QStringLiteral("BankGLAccountID");

} // namespace

Decision checkBankFields(const db::Table& bank)
{
    if (bank.asString(kName).isEmpty()) return records::refuseRequired(kName, QStringLiteral("Bank Name"));
    // A zero ID counts as unset, so a row with no currency or account chosen is refused here
    // rather than later looking up ID 0.
    if (bank.asInteger(kCurrency) == 0) return records::refuseRequired(kCurrency, QStringLiteral("Currency"));
    if (bank.asInteger(kAccount) == 0) return records::refuseRequired(kAccount, QStringLiteral("Bank GL Account"));
    return Decision::allow();
}

Decision checkBankReferencesExist(db::Database& db, const db::Table& bank)
{
    if (!records::referenced(db, QStringLiteral("Currency"), kCurrency, bank.asInteger(kCurrency)))
        return Decision::refuse(QStringLiteral("Currency no longer exists"), kCurrency);
    if (!glAccountExists(db, bank.asInteger(kAccount))) return Decision::refuse(QStringLiteral("GL Account no longer exists"), kAccount);
    return Decision::allow();
}

Decision saveBank(db::Table& bank, qint64* id)
{
    // The reference check comes first and a refused Decision is returned unchanged, so nothing is
    // written when the currency or account has gone.
    if (Decision d = checkBankReferencesExist(bank.database(), bank); !d) return d;
    return records::saveMasterRecord(bank, QStringLiteral("BankID"), kName, BankUniqueMessage, id);
}

void checkBankCurrencyChange(db::Database& db, const QVariant& bankId)
{
    // A null ID is a bank not yet saved, so it can have no cheques and its currency may change
    // freely.
    if (bankId.isNull()) return;
    db::Query q(db);
    q.lines() << QStringLiteral(R"(SELECT COUNT(*) AS "N" FROM "APCheq")") << QStringLiteral(R"(WHERE "BankID"=:BankID)");
    q.bind(QStringLiteral("BankID"), bankId.toInt());
    q.open();
    // Only APCheq rows are counted; a bank used by AR payments alone may still change currency.
    if (q.next() && q.asInteger(QStringLiteral("N")) > 0)
        throw UserError(QStringLiteral("Currency cannot be changed... \nAP cheque(s) already exist"));
}

QString bankInUse(db::Database& db, int bankId)
{
    // The tests run in order, so a bank with both cheques and payments reports the cheques.
    if (records::referenced(db, QStringLiteral("APCheq"), QStringLiteral("BankID"), bankId))
        return QStringLiteral("AP cheque(s) exist for this bank");
    if (records::referenced(db, QStringLiteral("ARPmt"), QStringLiteral("BankID"), bankId))
        return QStringLiteral("AR payment(s) exist for this bank");
    return {};
}

std::optional<records::MasterDelete> bankDelete(db::Table& banks)
{
    // With no current row or no ID there is nothing to delete, and the caller gets nullopt.
    if (banks.isEmpty() || banks.isNull(QStringLiteral("BankID"))) return std::nullopt;
    const int id = banks.asInteger(QStringLiteral("BankID"));
    db::Database& db = banks.database();
    // The lambda holds the database by reference and the ID by value, so the in-use test reads the
    // data as it is when run, and the database must outlive the returned MasterDelete.
    return records::MasterDelete{banks.asString(kName), QStringLiteral("tblBank"), [&db, id] { return bankInUse(db, id); }};
}

} // namespace kt7::ledger
