#pragma once
// Currencies without their windows: the exchange rate as typed and shown, the
// tests a currency passes before it is written (required names and accounts,
// accounts that still exist), its save, and the uses that stop its delete.
#include "ledger/GLAccountRules.h"
#include "platform/db/Table.h"

#include <QString>
#include <QVariant>

namespace kt7::ledger {

inline const QString CurrencyUniqueMessage = QStringLiteral("Currency Name must be unique");

// The six ledger accounts of a currency, in the order the save checks that
// they still exist: payables, AP discounts, receivables, AR discounts,
// write-offs, gain/loss on exchange.
const QStringList& currencyAccountFields();

// The rate typed in the field captioned `caption`: "" is no rate (null);
// anything that is not a number raises "<caption>: '<text>' is not a number".
QVariant parseExchangeRate(const QString& text, const QString& caption = QStringLiteral("Exchange Rate"));
// The rate as the list, the form and the print show it ("" for none).
QString exchangeRateText(const QVariant& rate);

// Whether a document in a currency may be converted at its exchange rate:
// no rate, 0, 1 and every rate above 0 may (Money::convertsAt says which of
// them convert); a rate below 0 is no rate at all. The currency window
// refuses one, so it only comes from old imported data. Every posting run
// refuses to post a document in such a currency, and the AR invoice to
// convert a price at it, rather than book its amounts unconverted.
bool exchangeRateUsable(double rate);
// The refusal of a document in such a currency, naming it:
// "Currency '<name>' has an Exchange Rate less than zero".
QString exchangeRateRefusal(const QString& currencyName);

// Required fields, in the order tested, each refused on its field:
// "Field 'Currency Name' must have a value", "Field 'AP Account' must have a
// value", "Field 'Gain/Loss Exchange Account' must have a value if rate is
// entered" (only while the rate is not 0; no rate counts as 0), "Field 'AR
// Account' must have a value", "Field 'AP Discounts GL Account' must have a
// value", "Field 'AR Discounts GL Account' must have a value".
Decision checkCurrencyFields(const db::Table& currency);
// Every account the currency names must still be in the chart of accounts:
// "GL Account no longer exists" (refused on the first missing one).
Decision checkCurrencyAccountsExist(db::Database& db, const db::Table& currency);
// Checks the accounts, then writes the currency being edited or inserted (a
// new one takes max(CurrencyID)+1, given in `id`); a name clash in any letter
// case is refused with "Currency Name must be unique" on CurrencyName.
Decision saveCurrency(db::Table& currency, qint64* id = nullptr);

// Why a currency may not be deleted, as the reason line of the refusal: banks,
// vendors and customers in that currency (tested in that order), or the
// company's home currency; "" when nothing holds it.
QString currencyInUse(db::Database& db, int currencyId);
// The delete of the cursor's current currency (see deleteUnlessInUse); nullopt when it has no row.
std::optional<records::MasterDelete> currencyDelete(db::Table& currencies);

// True when `glAccountId` is an account of the chart.
bool glAccountExists(db::Database& db, int glAccountId);

} // namespace kt7::ledger
