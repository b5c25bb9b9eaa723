#include "ledger/BankRules.h"

#include "ledger/CurrencyRules.h"
#include "ledger/GLAccountRules.h"
#include "platform/db/Query.h"

namespace kt7::ledger {
namespace {

const QString kName = QStringLiteral("BankName");
const QString kCurrency = QStringLiteral("CurrencyID");
const QString kAccount = QStringLiteral("BankGLAccountID");

QString must(const QString& label) { return QStringLiteral("Field '") + label + QStringLiteral("' must have a value"); }

} // namespace

void checkBankFields(const db::Table& bank)
{
    if (bank.asString(kName).isEmpty()) throw FieldError(kName, must(QStringLiteral("Bank Name")));
    if (bank.asInteger(kCurrency) == 0) throw FieldError(kCurrency, must(QStringLiteral("Currency")));
    if (bank.asInteger(kAccount) == 0) throw FieldError(kAccount, must(QStringLiteral("Bank GL Account")));
}

void checkBankReferencesExist(db::Database& db, const db::Table& bank)
{
    if (!referenced(db, QStringLiteral("Currency"), kCurrency, bank.asInteger(kCurrency)))
        throw FieldError(kCurrency, QStringLiteral("Currency no longer exists"));
    if (!glAccountExists(db, bank.asInteger(kAccount))) throw FieldError(kAccount, QStringLiteral("GL Account no longer exists"));
}

qint64 saveBank(db::Table& bank)
{
    checkBankReferencesExist(bank.database(), bank);
    return saveMasterRecordOrThrow(bank, QStringLiteral("BankID"), kName, BankUniqueMessage);
}

void checkBankCurrencyChange(db::Database& db, const QVariant& bankId)
{
    if (bankId.isNull()) return;
    db::Query q(db);
    q.lines() << QStringLiteral(R"(SELECT COUNT(*) AS "N" FROM "APCheq")") << QStringLiteral(R"(WHERE "BankID"=:BankID)");
    q.bind(QStringLiteral("BankID"), bankId.toInt());
    q.open();
    if (q.next() && q.asInteger(QStringLiteral("N")) > 0)
        throw UserError(QStringLiteral("Currency cannot be changed... \nAP cheque(s) already exist"));
}

QString bankInUse(db::Database& db, int bankId)
{
    if (referenced(db, QStringLiteral("APCheq"), QStringLiteral("BankID"), bankId)) return QStringLiteral("AP cheque(s) exist for this bank");
    if (referenced(db, QStringLiteral("ARPmt"), QStringLiteral("BankID"), bankId)) return QStringLiteral("AR payment(s) exist for this bank");
    return {};
}

std::optional<MasterDelete> bankDelete(db::Table& banks)
{
    if (banks.isEmpty() || banks.isNull(QStringLiteral("BankID"))) return std::nullopt;
    const int id = banks.asInteger(QStringLiteral("BankID"));
    db::Database& db = banks.database();
    return MasterDelete{banks.asString(kName), QStringLiteral("tblBank"), [&db, id] { return bankInUse(db, id); }};
}

} // namespace kt7::ledger
