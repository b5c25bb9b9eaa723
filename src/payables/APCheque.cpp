#include "payables/APCheque.h"

#include "platform/db/Query.h"

namespace kt7::payables {

using kt7::Money;

Money APCheque::paymentTotal() const
{
    Money total;
    for (const APChqLine& l : lines) total += l.payment;
    return total;
}

Money discountOpen(const InvoiceDue& inv, const QDate& chequeDate)
{
    if (inv.owing.isZero() || inv.discountTaken || !inv.discountDate.isValid() || !chequeDate.isValid()) return {};
    return inv.discountDate >= chequeDate ? inv.discountAmount : Money();
}

Money amountDue(const InvoiceDue& inv, const QDate& chequeDate) { return inv.owing - discountOpen(inv, chequeDate); }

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
    if (v.isNull() || !v.isValid()) return std::nullopt;
    return v.toInt();
}

} // namespace

Money otherUnpostedPayments(db::Database& db, int apInvoiceId, std::optional<int> exceptCheque)
{
    db::Query q(db);
    q.lines() << R"(SELECT CAST(COALESCE(SUM(L."PaymentAmount"), 0) AS BIGINT) AS "Total" FROM "APInvChq" L)"
              << R"(INNER JOIN "APCheq" C ON C."ChequeID" = L."ChequeID")"
              << R"(WHERE L."APInvoiceID" = :inv AND C."Posted" IS NOT TRUE)";
    if (exceptCheque) q.lines() << R"(AND L."ChequeID" <> :chq)";
    q.bind(QStringLiteral("inv"), apInvoiceId);
    if (exceptCheque) q.bind(QStringLiteral("chq"), *exceptCheque);
    q.open();
    return q.next() ? q.asMoney(QStringLiteral("Total")) : Money();
}

std::optional<APChqHeader> readAPChqHeader(db::Database& db, int chequeId)
{
    db::Query q(db);
    q.lines() << R"(SELECT "ChequeID", "ChequeNo", "VendorID", "BankID", "GLYear", "GLPeriod", "ChequeDate", "ChequeAmount",)"
              << R"("Reconciled", "Posted", "Void" FROM "APCheq" WHERE "ChequeID" = :id)";
    q.bind(QStringLiteral("id"), chequeId);
    q.open();
    if (!q.next()) return std::nullopt;
    APChqHeader h;
    h.chequeId = q.asInteger(QStringLiteral("ChequeID"));
    h.chequeNo = optInt(q.value(QStringLiteral("ChequeNo")));
    h.vendorId = optInt(q.value(QStringLiteral("VendorID")));
    h.bankId = optInt(q.value(QStringLiteral("BankID")));
    h.glYear = optInt(q.value(QStringLiteral("GLYear")));
    h.glPeriod = optInt(q.value(QStringLiteral("GLPeriod")));
    h.chequeDate = q.asDate(QStringLiteral("ChequeDate"));
    h.chequeAmount = q.asMoney(QStringLiteral("ChequeAmount"));
    h.reconciled = q.asBoolean(QStringLiteral("Reconciled"));
    h.posted = q.asBoolean(QStringLiteral("Posted"));
    h.isVoid = q.asBoolean(QStringLiteral("Void"));
    return h;
}

QList<APChqLine> readAPChqLines(db::Database& db, int chequeId)
{
    db::Query q(db);
    q.lines() << R"(SELECT "APInvoiceID", "Seq", "PaymentAmount" FROM "APInvChq" WHERE "ChequeID" = :id ORDER BY "Seq", "APInvoiceID")";
    q.bind(QStringLiteral("id"), chequeId);
    QList<APChqLine> lines;
    for (q.open(); q.next();)
        lines << APChqLine{q.asInteger(QStringLiteral("APInvoiceID")), q.asInteger(QStringLiteral("Seq")),
                           q.asMoney(QStringLiteral("PaymentAmount"))};
    return lines;
}

std::optional<APCheque> readAPCheque(db::Database& db, int chequeId)
{
    std::optional<APChqHeader> h = readAPChqHeader(db, chequeId);
    if (!h) return std::nullopt;
    return APCheque{*h, readAPChqLines(db, chequeId)};
}

std::optional<InvoiceDue> readInvoiceDue(db::Database& db, int apInvoiceId)
{
    db::Query q(db);
    q.lines() << R"(SELECT "APInvoiceID", "VendorID", "InvoiceNo", "InvoiceDate", "DueDate", "DiscountDate", "InvoiceAmount",)"
              << R"("PaidAmount", "Owing", "DiscountAmount", "DiscountTaken", "Posted" FROM "APInv" WHERE "APInvoiceID" = :id)";
    q.bind(QStringLiteral("id"), apInvoiceId);
    q.open();
    if (!q.next()) return std::nullopt;
    InvoiceDue d;
    d.apInvoiceId = q.asInteger(QStringLiteral("APInvoiceID"));
    d.vendorId = optInt(q.value(QStringLiteral("VendorID")));
    d.invoiceNo = q.asString(QStringLiteral("InvoiceNo"));
    d.invoiceDate = q.asDate(QStringLiteral("InvoiceDate"));
    d.dueDate = q.asDate(QStringLiteral("DueDate"));
    d.discountDate = q.asDate(QStringLiteral("DiscountDate"));
    d.invoiceAmount = q.asMoney(QStringLiteral("InvoiceAmount"));
    d.paidAmount = q.asMoney(QStringLiteral("PaidAmount"));
    d.owing = q.asMoney(QStringLiteral("Owing"));
    d.discountAmount = q.asMoney(QStringLiteral("DiscountAmount"));
    d.discountTaken = q.asBoolean(QStringLiteral("DiscountTaken"));
    d.posted = q.asBoolean(QStringLiteral("Posted"));
    return d;
}

} // namespace kt7::payables
