/*
 * Currency rules without windows. They cover the exchange rate as parsed and formatted, the field
 * checks in a fixed order, and a check that each referenced GL account still exists. The save runs
 * that account check before the shared master-record save. currencyInUse lists the references that
 * stop a delete, and currencyDelete packages the current row's name, table name and a deferred
 * in-use check for the shared delete routine.
 */
#include "ledger/CurrencyRules.h"

#include "ledger/GLAccountRules.h"
#include "platform/report/Format.h"
#include "platform/system/Error.h"
#include "platform/ui/TypedNumber.h"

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
// Spelled "GLAccntID", unlike the other five; the string must match the table's column name as it
// stands.
const QString kGainLoss = QStringLiteral("GainLossExchangeGLAccntID");

ui::TypedNumber<double> typedRate(const QString& text, const QString& caption)
{
    return ui::readNumber(text, {.caption = caption, .kind = ui::NumberKind::Rate});
}

} // namespace

const QStringList& currencyAccountFields()
{
    // Built once on the first call; this order fixes the order of the form's account editors and
    // of the existence check.
    static const QStringList fields = {kAP, kAPDisc, kAR, kARDisc, kWriteOff, kGainLoss};
    return fields;
}

QVariant parseExchangeRate(const QString& text, const QString& caption)
{
    const ui::TypedNumber<double> rate = typedRate(text, caption);
    if (!rate.ok()) throw UserError(rate.error);
    // An empty entry yields no value and so a null QVariant; a number yields a double QVariant.
    return rate.value ? QVariant(*rate.value) : QVariant();
}

// A null rate shows as empty text.
QString exchangeRateText(const QVariant& rate) { return rate.isNull() ? QString() : report::formatFloat({}, rate.toDouble()); }

// Zero counts as usable and only negative rates are refused; for example, -0.5 fails.
bool exchangeRateUsable(double rate) { return rate >= 0.0; }

QString exchangeRateRefusal(const QString& currencyName)
{
    return QStringLiteral("Currency '%1' has an Exchange Rate less than zero").arg(currencyName);
}

Decision checkCurrencyFields(const db::Table& c)
{
    if (c.asString(kName).isEmpty()) return records::refuseRequired(kName, QStringLiteral("Currency Name"));
    if (c.asInteger(kAP) == 0) return records::refuseRequired(kAP, QStringLiteral("AP Account"));
    // A rate of 0 (or none) means no conversion; below zero is no rate at all.
    if (!exchangeRateUsable(c.asFloat(kRate))) return Decision::refuse(QStringLiteral("Exchange Rate cannot be less than zero"), kRate);
    // The gain/loss account is needed only for a nonzero rate: a rate of 1.25 with a gain/loss ID
    // of 0 is refused, while a rate of 0 passes.
    if (c.asFloat(kRate) != 0.0 && c.asInteger(kGainLoss) == 0)
        return Decision::refuse(QStringLiteral("Field 'Gain/Loss Exchange Account' must have a value if rate is entered"), kGainLoss);
    if (c.asInteger(kAR) == 0) return records::refuseRequired(kAR, QStringLiteral("AR Account"));
    if (c.asInteger(kAPDisc) == 0) return records::refuseRequired(kAPDisc, QStringLiteral("AP Discounts GL Account"));
    if (c.asInteger(kARDisc) == 0) return records::refuseRequired(kARDisc, QStringLiteral("AR Discounts GL Account"));
    return Decision::allow();
}

bool glAccountExists(db::Database& db, int glAccountId)
{
    // Opens GLAccnt.DAT anew on each call, so checking six accounts opens it up to six times.
    db::Table t(db, QStringLiteral("GLAccnt.DAT"));
    t.open();
    return t.locate({QStringLiteral("GLAccountID")}, {glAccountId});
}

Decision checkCurrencyAccountsExist(db::Database& db, const db::Table& c)
{
    for (const QString& f : currencyAccountFields()) {
        // The first account that is not found ends the loop, and the refusal points at that
        // account's field.
        if (c.isNull(f)) continue; // the required ones were tested before
        if (!glAccountExists(db, c.asInteger(f))) return Decision::refuse(QStringLiteral("GL Account no longer exists"), f);
    }
    return Decision::allow();
}

Decision saveCurrency(db::Table& currency, qint64* id)
{
    // A refusal from the account check returns before anything is written.
    if (Decision d = checkCurrencyAccountsExist(currency.database(), currency); !d) return d;
    return records::saveMasterRecord(currency, QStringLiteral("CurrencyID"), kName, CurrencyUniqueMessage, id);
}

QString currencyInUse(db::Database& db, int currencyId)
{
    const QString id = QStringLiteral("CurrencyID");
    // The checks run in order and the first hit becomes the reason; for example, a currency used
    // by both a vendor and a customer reports only the vendor line.
    if (records::referenced(db, QStringLiteral("Bank"), id, currencyId)) return QStringLiteral("Bank(s) exist for this currency");
    if (records::referenced(db, QStringLiteral("Vendor"), id, currencyId)) return QStringLiteral("Vendor(s) exist for this currency");
    if (records::referenced(db, QStringLiteral("Customer"), id, currencyId)) return QStringLiteral("Customer(s) exist for this currency");
    // Every new customer, vendor and document takes the home currency: it stays.
    if (records::referenced(db, QStringLiteral("Company"), QStringLiteral("DefaultCurrencyID"), currencyId))
        return QStringLiteral("Your Company uses this currency (Default Currency)");
    return {};
}

std::optional<records::MasterDelete> currencyDelete(db::Table& currencies)
{
    // No row, or a row with a null ID, gives nullopt: there is nothing to delete.
    if (currencies.isEmpty() || currencies.isNull(QStringLiteral("CurrencyID"))) return std::nullopt;
    const int id = currencies.asInteger(QStringLiteral("CurrencyID"));
    db::Database& db = currencies.database();
    // The in-use check keeps a reference to db and a copy of id, and it runs only when the shared
    // delete calls it, so the database must outlive the returned object.
    return records::MasterDelete{currencies.asString(kName), QStringLiteral("tblCurrency"), [&db, id] { return currencyInUse(db, id); }};
}

} // namespace kt7::ledger
