/*
 * Implements the cheque model's payment arithmetic and its database readers. The payment rules
 * build on each other: discountOpen decides whether an invoice's discount still applies on the
 * cheque date, amountDue takes that discount off Owing, and withinDue compares a payment with the
 * result, reversing the direction for credits. otherUnpostedPayments sums what other unposted
 * cheques already pay on an invoice, so callers can take it off the due. The readers select the
 * column lists declared with them and hand each row to the matching converter through a RowValue
 * lambda over the open query.
 */
#include "payables/APCheque.h"

#include "platform/db/Query.h"
#include "platform/db/SqlDialect.h"

namespace kt7::payables {

using kt7::Money;

Money APCheque::paymentTotal() const
{
    // A default Money is 0, so a cheque with no lines totals 0.
    Money total;
    for (const APChqLine& l : lines) total += l.payment;
    return total;
}

Money discountOpen(const InvoiceDue& inv, const QDate& chequeDate)
{
    // Nothing is open when nothing is owing, the discount was already taken, or either date is
    // missing (an invalid QDate).
    if (inv.owing.isZero() || inv.discountTaken || !inv.discountDate.isValid() || !chequeDate.isValid()) return {};
    // The discount date is inclusive: a cheque dated on the discount date still gets the discount,
    // and one dated a day later gets 0.
    return inv.discountDate >= chequeDate ? inv.discountAmount : Money();
}

// For example, Owing 500.00 with an open discount of 10.00 proposes 490.00; a credit with Owing
// -50.00 and no discount gives -50.00.
Money amountDue(const InvoiceDue& inv, const QDate& chequeDate) { return inv.owing - discountOpen(inv, chequeDate); }

// With a due of 490.00, a payment of 490.00 passes and 491.00 fails. With a due of -50.00,
// payments of -50.00 or -20.00 pass and -60.00 fails.
bool withinDue(Money payment, Money due) { return due >= Money() ? payment <= due : payment >= due; }

QString postedChequeMessage()
{
    return QStringLiteral("Posted cheques cannot be changed...\n\nTo undo a cheque after posting, you must re-enter the "
                          "invoice(s), and adjust the bank and expense accounts by GL Journal Voucher.");
}

QString paymentExceedsMessage() { return QStringLiteral("Payment exceeds amount due.\nMake changes or press Esc to undo"); }

QString conflictingChequeFormMessage() { return QStringLiteral("A conflicting program is running...\nPlease close 'AP Cheque' form"); }

namespace {

std::optional<int> optInt(const QVariant& v)
{
    // A NULL or invalid column becomes "none" instead of 0.
    if (v.isNull() || !v.isValid()) return std::nullopt;
    return v.toInt();
}

} // namespace

Money otherUnpostedPayments(db::Database& db, int apInvoiceId, std::optional<int> exceptCheque)
{
    db::Query q(db);
    // "IS NOT TRUE" counts cheques whose Posted is false or NULL. COALESCE turns "no matching
    // lines" into 0, and the cast keeps the sum in the integer units that asMoney reads.
    q.lines() << R"(SELECT CAST(COALESCE(SUM(L."PaymentAmount"), 0) AS BIGINT) AS "Total" FROM "APInvChq" L)"
              << R"(INNER JOIN "APCheq" C ON C."ChequeID" = L."ChequeID")"
              << R"(WHERE L."APInvoiceID" = :inv AND C."Posted" IS NOT TRUE)";
    // The condition and its binding are added together, so :chq is bound only when the query uses
    // it. Excluding the cheque being edited stops its own stored lines from counting against it.
    if (exceptCheque) q.lines() << R"(AND L."ChequeID" <> :chq)";
    q.bind(QStringLiteral("inv"), apInvoiceId);
    if (exceptCheque) q.bind(QStringLiteral("chq"), *exceptCheque);
    q.open();
    return q.next() ? q.asMoney(QStringLiteral("Total")) : Money();
}

namespace {

QDate dateOf(const QVariant& v) { return db::sql::storedDate(v); }

// Money is stored as integer units; a NULL converts to 0 here, which is how an empty discount
// counts as 0.
Money moneyOf(const QVariant& v) { return Money::fromUnits(v.toLongLong()); }

} // namespace

APChqHeader apChqHeaderOf(const RowValue& value)
{
    APChqHeader h;
    // These indexes follow the order of APChqHeaderColumns, so the two must change together.
    // Columns that may be NULL go through optInt.
    h.chequeId = value(0).toInt();
    h.chequeNo = optInt(value(1));
    h.vendorId = optInt(value(2));
    h.bankId = optInt(value(3));
    h.glYear = optInt(value(4));
    h.glPeriod = optInt(value(5));
    h.chequeDate = dateOf(value(6));
    h.chequeAmount = moneyOf(value(7));
    h.reconciled = value(8).toBool();
    h.posted = value(9).toBool();
    h.isVoid = value(10).toBool();
    return h;
}

APChqLine apChqLineOf(const RowValue& value) { return APChqLine{value(0).toInt(), value(1).toInt(), moneyOf(value(2))}; }

InvoiceDue invoiceDueOf(const RowValue& value)
{
    InvoiceDue d;
    d.apInvoiceId = value(0).toInt();
    d.vendorId = optInt(value(1));
    d.invoiceNo = value(2).toString();
    d.invoiceDate = dateOf(value(3));
    d.dueDate = dateOf(value(4));
    d.discountDate = dateOf(value(5));
    d.invoiceAmount = moneyOf(value(6));
    d.paidAmount = moneyOf(value(7));
    d.owing = moneyOf(value(8));
    d.discountAmount = moneyOf(value(9));
    d.discountTaken = value(10).toBool();
    d.posted = value(11).toBool();
    return d;
}

std::optional<APChqHeader> readAPChqHeader(db::Database& db, int chequeId)
{
    db::Query q(db);
    q.lines() << QStringLiteral(R"(SELECT %1 FROM "APCheq" WHERE "ChequeID" = :id)").arg(QLatin1String(APChqHeaderColumns));
    q.bind(QStringLiteral("id"), chequeId);
    q.open();
    if (!q.next()) return std::nullopt;
    return apChqHeaderOf([&](int i) { return q.value(i); });
}

QList<APChqLine> readAPChqLines(db::Database& db, int chequeId)
{
    db::Query q(db);
    // Ordering by Seq returns the lines in the order save numbered them.
    q.lines() << QStringLiteral(R"(SELECT %1 FROM "APInvChq" WHERE "ChequeID" = :id ORDER BY "Seq", "APInvoiceID")")
                     .arg(QLatin1String(APChqLineColumns));
    q.bind(QStringLiteral("id"), chequeId);
    QList<APChqLine> lines;
    for (q.open(); q.next();) lines << apChqLineOf([&](int i) { return q.value(i); });
    return lines;
}

std::optional<APCheque> readAPCheque(db::Database& db, int chequeId)
{
    std::optional<APChqHeader> h = readAPChqHeader(db, chequeId);
    if (!h) return std::nullopt;
    // A missing header gives no cheque at all; a header with no lines gives a cheque with an empty
    // line list.
    return APCheque{*h, readAPChqLines(db, chequeId)};
}

std::optional<InvoiceDue> readInvoiceDue(db::Database& db, int apInvoiceId)
{
    db::Query q(db);
    q.lines() << QStringLiteral(R"(SELECT %1 FROM "APInv" WHERE "APInvoiceID" = :id)").arg(QLatin1String(InvoiceDueColumns));
    q.bind(QStringLiteral("id"), apInvoiceId);
    q.open();
    if (!q.next()) return std::nullopt;
    return invoiceDueOf([&](int i) { return q.value(i); });
}

} // namespace kt7::payables
