#include "ledger/CurrencyRules.h"

#include "ledger/GLAccountRules.h"
#include "platform/report/Format.h"

#include <QLocale>

namespace kt7::ledger {
namespace {

const QString kName = QStringLiteral("CurrencyName");
const QString kRate = QStringLiteral("ExchangeRate");
const QString kAP = QStringLiteral("APGLAccountID");
const QString kAPDisc = QStringLiteral("APDiscGLAccountID");
const QString kAR = QStringLiteral("ARGLAccountID");
const QString kARDisc = QStringLiteral("ARDiscGLAccountID");
const QString kWriteOff = QStringLiteral("DfltWriteOffGLAccountID");
const QString kGainLoss = QStringLiteral("GainLossExchangeGLAccntID");

[[noreturn]] void required(const QString& field, const QString& message) { throw FieldError(field, message); }

} // namespace

const QStringList& currencyAccountFields()
{
    static const QStringList fields = {kAP, kAPDisc, kAR, kARDisc, kWriteOff, kGainLoss};
    return fields;
}

QVariant parseExchangeRate(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty()) return {};
    bool ok = false;
    double v = QLocale().toDouble(t, &ok);
    if (!ok) v = QLocale::c().toDouble(t, &ok);
    if (!ok || !std::isfinite(v)) throw UserError(QLatin1Char('\'') + text + QStringLiteral("' is not a valid floating point value"));
    return v;
}

QString exchangeRateText(const QVariant& rate) { return rate.isNull() ? QString() : report::formatFloat({}, rate.toDouble()); }

void checkCurrencyFields(const db::Table& c)
{
    auto must = [](const QString& label) -> QString { return QStringLiteral("Field '") + label + QStringLiteral("' must have a value"); };
    if (c.asString(kName).isEmpty()) required(kName, must(QStringLiteral("Currency Name")));
    if (c.asInteger(kAP) == 0) required(kAP, must(QStringLiteral("AP Account")));
    // A rate of 0 (or none) means no conversion; below zero is no rate at all.
    if (c.asFloat(kRate) < 0.0) required(kRate, QStringLiteral("Exchange Rate cannot be less than zero"));
    if (c.asFloat(kRate) != 0.0 && c.asInteger(kGainLoss) == 0)
        required(kGainLoss, must(QStringLiteral("Gain/Loss Exchange Account")) + QStringLiteral(" if rate is entered"));
    if (c.asInteger(kAR) == 0) required(kAR, must(QStringLiteral("AR Account")));
    if (c.asInteger(kAPDisc) == 0) required(kAPDisc, must(QStringLiteral("AP Discounts GL Account")));
    if (c.asInteger(kARDisc) == 0) required(kARDisc, must(QStringLiteral("AR Discounts GL Account")));
}

bool glAccountExists(db::Database& db, int glAccountId)
{
    db::Table t(db, QStringLiteral("GLAccnt.DAT"));
    t.open();
    return t.locate({QStringLiteral("GLAccountID")}, {glAccountId});
}

void checkCurrencyAccountsExist(db::Database& db, const db::Table& c)
{
    for (const QString& f : currencyAccountFields()) {
        if (c.isNull(f)) continue; // the required ones were tested before
        if (!glAccountExists(db, c.asInteger(f))) throw FieldError(f, QStringLiteral("GL Account no longer exists"));
    }
}

qint64 saveCurrency(db::Table& currency)
{
    checkCurrencyAccountsExist(currency.database(), currency);
    return saveMasterRecordOrThrow(currency, QStringLiteral("CurrencyID"), kName, CurrencyUniqueMessage);
}

QString currencyInUse(db::Database& db, int currencyId)
{
    const QString id = QStringLiteral("CurrencyID");
    if (referenced(db, QStringLiteral("Bank"), id, currencyId)) return QStringLiteral("Bank(s) exist for this currency");
    if (referenced(db, QStringLiteral("Vendor"), id, currencyId)) return QStringLiteral("Vendor(s) exist for this currency");
    if (referenced(db, QStringLiteral("Customer"), id, currencyId)) return QStringLiteral("Customer(s) exist for this currency");
    // Every new customer, vendor and document takes the home currency: it stays.
    if (referenced(db, QStringLiteral("Company"), QStringLiteral("DefaultCurrencyID"), currencyId))
        return QStringLiteral("Your Company uses this currency (Default Currency)");
    return {};
}

std::optional<MasterDelete> currencyDelete(db::Table& currencies)
{
    if (currencies.isEmpty() || currencies.isNull(QStringLiteral("CurrencyID"))) return std::nullopt;
    const int id = currencies.asInteger(QStringLiteral("CurrencyID"));
    db::Database& db = currencies.database();
    return MasterDelete{currencies.asString(kName), QStringLiteral("tblCurrency"), [&db, id] { return currencyInUse(db, id); }};
}

} // namespace kt7::ledger
