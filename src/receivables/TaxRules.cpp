/*
 * Holds the tax rules the tax windows use: required-field checks, a save that writes the row
 * inside a transaction while its ledger account is held, the in-use test that blocks a delete, and
 * the one-letter code normaliser. Each returns a Decision or a message rather than showing
 * anything.
 */
#include "receivables/TaxRules.h"

#include "ledger/CurrencyRules.h"
#include "ledger/GLAccountRules.h"

namespace kt7::receivables {
namespace {

const QString kName = QStringLiteral("TaxName");
const QString kAccount = QStringLiteral("TaxGLAccountID");

} // namespace

Decision checkTaxFields(const db::Table& t)
{
    using records::refuseRequired;
    if (t.asString(kName).isEmpty()) return refuseRequired(kName, QStringLiteral("Tax Name"));
    if (t.asString(QStringLiteral("TaxCode")).isEmpty()) return refuseRequired(QStringLiteral("TaxCode"), QStringLiteral("Code"));
    if (t.asString(QStringLiteral("TaxDescription")).isEmpty())
        return refuseRequired(QStringLiteral("TaxDescription"), QStringLiteral("Description"));
    // Only exactly zero is refused, so a rate of -2 passes.
    if (t.asFloat(QStringLiteral("Rate")) == 0.0) return refuseRequired(QStringLiteral("Rate"), QStringLiteral("Rate"));
    if (t.asInteger(kAccount) == 0) return refuseRequired(kAccount, QStringLiteral("GL Account"));
    return Decision::allow();
}

Decision saveTax(db::Table& tax, qint64* id)
{
    // The account is held until the tax is written, so that it cannot be deleted in between.
    db::Database& db = tax.database();
    db::Transaction tx(db);
    if (!db.holdRow(QStringLiteral("GLAccnt"), QStringLiteral("GLAccountID"), tax.asInteger(kAccount)))
        return Decision::refuse(QStringLiteral("GL Account no longer exists"), kAccount); // rolled back
    // Runs inside the transaction. The commit below happens only when this allows the save, so on
    // a refusal tx ends uncommitted.
    const Decision d = records::saveMasterRecord(tax, QStringLiteral("TaxID"), kName, TaxUniqueMessage, id);
    if (d) tx.commit();
    return d;
}

QString taxInUse(db::Database& db, int taxId)
{
    const QString customers = QStringLiteral("Customer(s) exist for this tax");
    // The first use found decides the message: customers by first tax then second tax, then
    // invoices the same way.
    if (records::referenced(db, QStringLiteral("Customer"), QStringLiteral("Tax1ID"), taxId)) return customers;
    if (records::referenced(db, QStringLiteral("Customer"), QStringLiteral("Tax2ID"), taxId)) return customers;
    const QString invoices = QStringLiteral("Invoice(s) exist for this tax");
    if (records::referenced(db, QStringLiteral("ARInv"), QStringLiteral("Tax1ID"), taxId)) return invoices;
    if (records::referenced(db, QStringLiteral("ARInv"), QStringLiteral("Tax2ID"), taxId)) return invoices;
    return {};
}

std::optional<records::MasterDelete> taxDelete(db::Table& taxes)
{
    if (taxes.isEmpty() || taxes.isNull(QStringLiteral("TaxID"))) return std::nullopt;
    const int id = taxes.asInteger(QStringLiteral("TaxID"));
    db::Database& db = taxes.database();
    // The in-use test is kept as a closure over the ID, so it runs when the delete is carried out,
    // not when the request is built.
    return records::MasterDelete{taxes.asString(kName), QStringLiteral("tblTax"), [&db, id] { return taxInUse(db, id); },
                                 QStringLiteral("tax")};
}

QString normalTaxCode(const QString& typed)
{
    // Example: "7b" gives "B", and "12" gives an empty code, which checkTaxFields then refuses.
    for (const QChar c : typed)
        if (c.isLetter()) return QString(c.toUpper());
    return {};
}

} // namespace kt7::receivables
