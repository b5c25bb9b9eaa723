/*
 * Builds the sales invoice register figures for one fiscal year and period. One query reads the
 * posted AR invoices with their customer, and each row becomes a RegisterInvoice whose two taxes
 * are recomputed from its three taxable buckets. As the rows arrive, the home-currency subtotals
 * and taxes are added into the register. Tax names come from a second query that runs after the
 * loop, and only when a tax slot was opened. taxSummaryText and taxOtherText turn the finished
 * slots into printed summary lines.
 */
#include "sales/SalesInvoiceRegister.h"

#include "platform/db/Query.h"
#include "platform/report/Format.h"
#include "receivables/ARInvoice.h"

#include <QHash>

namespace kt7::sales {

namespace {
const QString kAmountFormat = QStringLiteral("#,###,##0.00#;(#,###,##0.00#)");
}

// Searches linearly for the exact pair of tax id and rate, so one tax at two rates gets two slots.
// For example, tax 3 at 5 and tax 3 at 7 make two lines. Once MaxSlots slots exist, a pair not
// already among them goes to other instead of opening a slot. The order in which invoices arrive
// therefore decides which taxes get their own line.
void SalesInvoiceRegister::tally(int taxId, double rate, Money amount)
{
    for (TaxSlot& s : taxSlots) {
        if (s.taxId == taxId && s.rate == rate) {
            s.amount += amount;
            return;
        }
    }
    if (taxSlots.size() < MaxSlots) taxSlots.append({taxId, rate, amount, {}});
    else other += amount;
}

SalesInvoiceRegister salesInvoiceRegister(db::Database& db, int year, int period)
{
    db::Query q(db);
    // The LEFT OUTER JOIN keeps invoices whose customer row is missing, with null customer fields.
    // Ordering by ARInvoiceID after InvoiceNo gives equal invoice numbers a fixed order.
    q.lines() << QStringLiteral(R"(SELECT I."InvoiceNo", I."InvoiceDate", I."InvoiceAmount", I."Tax1ID", I."Tax2ID", )"
                                R"(I."Tax1Code", I."Tax2Code", I."Tax1Rate", I."Tax2Rate", I."TaxableAmount1", )"
                                R"(I."TaxableAmount2", I."TaxableAmount3", I."TaxableAmtCode1", I."TaxableAmtCode2", )"
                                R"(I."TaxableAmtCode3", I."ExchangeRate", C."CustomerNo", C."CustomerName")")
              << QStringLiteral(R"(FROM "ARInv" I LEFT OUTER JOIN "Customer" C ON I."CustomerID" = C."CustomerID")")
              << QStringLiteral(R"(WHERE (I."Posted" = TRUE) AND (I."GLYear" = :year) AND (I."GLPeriod" = :period))")
              << QStringLiteral(R"(ORDER BY I."InvoiceNo" ASC NULLS FIRST, I."ARInvoiceID")");
    q.bind(QStringLiteral("year"), year);
    q.bind(QStringLiteral("period"), period);
    SalesInvoiceRegister reg;
    for (q.open(); q.next();) {
        RegisterInvoice inv;
        inv.invoiceNo = q.asString(QStringLiteral("InvoiceNo"));
        inv.invoiceDate = q.asDate(QStringLiteral("InvoiceDate"));
        inv.customerNo = q.asString(QStringLiteral("CustomerNo"));
        inv.customerName = q.asString(QStringLiteral("CustomerName"));
        inv.invoiceAmount = q.asMoney(QStringLiteral("InvoiceAmount"));
        inv.tax1Id = q.asInteger(QStringLiteral("Tax1ID"));
        inv.tax2Id = q.asInteger(QStringLiteral("Tax2ID"));
        inv.tax1Code = q.asString(QStringLiteral("Tax1Code"));
        inv.tax2Code = q.asString(QStringLiteral("Tax2Code"));
        inv.tax1Rate = q.asFloat(QStringLiteral("Tax1Rate"));
        inv.tax2Rate = q.asFloat(QStringLiteral("Tax2Rate"));
        inv.exchangeRate = q.asFloat(QStringLiteral("ExchangeRate"));
        // The tax amounts are not read from the invoice; invoiceTaxAmount derives each one from
        // its tax code, its rate and these three buckets.
        receivables::TaxBuckets buckets;
        for (int k = 0; k < 3; ++k) {
            buckets.buckets[k].code = q.asString(QStringLiteral("TaxableAmtCode%1").arg(k + 1));
            buckets.buckets[k].amount = q.asMoney(QStringLiteral("TaxableAmount%1").arg(k + 1));
        }
        inv.tax1Amount = receivables::invoiceTaxAmount(inv.tax1Code, inv.tax1Rate, buckets);
        inv.tax2Amount = receivables::invoiceTaxAmount(inv.tax2Code, inv.tax2Rate, buckets);
        // The subtotal is what remains after both taxes. For example, 113.00 with taxes of 5.00
        // and 8.00 leaves 100.00. It is converted to home cents at the invoice's own exchange rate
        // and rounded per invoice, and only the rounded values are summed.
        inv.subtotal = inv.invoiceAmount - inv.tax1Amount - inv.tax2Amount;
        inv.subDomestic = inv.subtotal.convertedToCentsAt(inv.exchangeRate);
        reg.totalSubDomestic += inv.subDomestic;
        // A tax is tallied only when its id is positive. Each tax is converted and rounded to
        // cents per invoice before tallying, the same way subDomestic is.
        if (inv.tax1Id > 0) reg.tally(inv.tax1Id, inv.tax1Rate, inv.tax1Amount.convertedToCentsAt(inv.exchangeRate));
        if (inv.tax2Id > 0) reg.tally(inv.tax2Id, inv.tax2Rate, inv.tax2Amount.convertedToCentsAt(inv.exchangeRate));
        reg.invoices.append(inv);
    }
    // All tax names are loaded in one pass and attached per slot. A slot whose id has no Tax row
    // gets QHash::value's default, an empty string.
    if (!reg.taxSlots.isEmpty()) {
        QHash<int, QString> names;
        db::Query t(db);
        t.lines() << QStringLiteral(R"(SELECT "TaxID", "TaxName" FROM "Tax")");
        for (t.open(); t.next();) names.insert(t.asInteger(QStringLiteral("TaxID")), t.asString(QStringLiteral("TaxName")));
        for (TaxSlot& s : reg.taxSlots) s.taxName = names.value(s.taxId);
    }
    return reg;
}

QString taxSummaryText(const TaxSlot& slot)
{
    QString text = slot.taxName;
    // The 'g' format with 15 significant digits prints 7 as "7" and 7.5 as "7.5". A rate of 0 or
    // below leaves out the " @ rate%" part.
    if (slot.rate > 0) text += QStringLiteral(" @ ") + QString::number(slot.rate, 'g', 15) + QStringLiteral("%   ");
    return text + report::formatFloat(kAmountFormat, slot.amount);
}

// Builds the line for the taxes that found no slot once MaxSlots was reached.
QString taxOtherText(Money other) { return QStringLiteral("Other ") + report::formatFloat(kAmountFormat, other); }

} // namespace kt7::sales
