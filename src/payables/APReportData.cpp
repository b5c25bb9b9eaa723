/*
 * Reads the data behind the AP reports, with SQL narrowed by the optional currency and vendor in
 * APReportOptions. readOpenItems returns the invoices whose owing is not zero, ordered by vendor
 * and invoice. Each one carries its age in days at the as-of date, its aging column and its owing
 * converted at the currency's rate. readAPHistory merges one GL period's invoices and cheques into
 * a single list and sorts it in memory. The caption helpers turn the options, the period and a
 * count with its total into report text.
 */
#include "payables/APReportData.h"

#include "payables/APInvoice.h"
#include "payables/APInvoicePosting.h"
#include "platform/db/Query.h"
#include "platform/report/Format.h"

namespace kt7::payables {

// Maps an age in days to four buckets: up to 30 (negative ages included) is 1, 31 to 60 is 2, 61
// to 90 is 3, and over 90 is 4; 45 gives 2.
int agingColumn(int age)
{
    if (age <= 30) return 1;
    if (age <= 60) return 2;
    if (age <= 90) return 3;
    return 4;
}

QList<APOpenItem> readOpenItems(db::Database& db, const APReportOptions& o)
{
    db::Query q(db);
    q.lines() << R"(SELECT I."VendorID", I."InvoiceNo", I."InvoiceDate", I."DueDate", I."DiscountDate", I."InvoiceAmount", I."PaidAmount",)"
              << R"( I."Owing", I."DiscountAmount", I."Posted", V."VendorNo", V."VendorName", V."Phone", C."ExchangeRate")"
              << R"(FROM "APInv" I INNER JOIN "Vendor" V ON I."VendorID" = V."VendorID")"
              << R"(INNER JOIN "Currency" C ON V."CurrencyID" = C."CurrencyID")"
              << R"(WHERE I."Owing" <> 0)";
    // This currency test uses the invoice's own CurrencyID, while the history query tests the
    // vendor's.
    if (o.currencyId) q.lines() << R"(AND I."CurrencyID" = :currency)";
    if (o.vendorId) q.lines() << R"(AND I."VendorID" = :vendor)";
    // APInvoiceID comes last, so invoices with the same vendor, date and number still come out in
    // a fixed order.
    q.lines() << R"(ORDER BY UPPER(V."VendorName"), UPPER(V."VendorNo"), I."InvoiceDate", UPPER(I."InvoiceNo"), I."APInvoiceID")";
    if (o.currencyId) q.bind("currency", *o.currencyId);
    if (o.vendorId) q.bind("vendor", *o.vendorId);
    q.open();
    QList<APOpenItem> out;
    while (q.next()) {
        APOpenItem r;
        r.vendorId = q.asInteger("VendorID");
        r.vendorNo = q.asString("VendorNo");
        r.vendorName = q.asString("VendorName");
        r.phone = q.asString("Phone");
        r.exchangeRate = q.asFloat("ExchangeRate");
        r.invoiceNo = q.asString("InvoiceNo");
        r.invoiceDate = q.asDate("InvoiceDate");
        r.dueDate = q.asDate("DueDate");
        r.discountDate = q.asDate("DiscountDate");
        r.invoiceAmount = q.asMoney("InvoiceAmount");
        r.paidAmount = q.asMoney("PaidAmount");
        r.owing = q.asMoney("Owing");
        const QVariant d = q.value("DiscountAmount");
        // The discount stays unset when the column is null; a present value is read as raw money
        // units.
        if (!d.isNull() && d.isValid()) r.discountAmount = kt7::Money::fromUnits(d.toLongLong());
        r.posted = q.asBoolean("Posted");
        // Whole cents at any rate above 0, as the aged receivables' domestic amounts.
        r.owingDomestic = r.owing.convertedToCentsAt(r.exchangeRate);
        // Days from the invoice date to the as-of date, or 0 when either is invalid: invoiced 1
        // January and reported 15 February gives 45, which is column 2.
        r.age = r.invoiceDate.isValid() && o.asOf.isValid() ? int(r.invoiceDate.daysTo(o.asOf)) : 0;
        r.column = agingColumn(r.age);
        out << r;
    }
    return out;
}

QList<APHistoryRow> readAPHistory(db::Database& db, const APReportOptions& o)
{
    db::Query q(db);
    // The invoice half casts a null cheque number and the cheque half selects a null invoice
    // number, so both halves of the union have matching columns; RecordType 'I' or 'P' tells them
    // apart.
    q.lines() << R"(SELECT 'I' AS "RecordType", I."InvoiceNo", CAST(NULL AS integer) AS "ChequeNo", I."InvoiceDate" AS "InvChqDate",)"
              << R"( I."InvoiceAmount" AS "Amount", V."VendorNo", V."VendorName")"
              << R"(FROM "APInv" I LEFT OUTER JOIN "Vendor" V ON I."VendorID" = V."VendorID")"
              << R"(WHERE I."GLYear" = :year AND I."GLPeriod" = :period)";
    if (o.currencyId) q.lines() << R"(AND V."CurrencyID" = :currency)";
    if (o.vendorId) q.lines() << R"(AND I."VendorID" = :vendor)";
    q.lines() << "UNION ALL"
              << R"(SELECT 'P' AS "RecordType", NULL AS "InvoiceNo", P."ChequeNo", P."ChequeDate" AS "InvChqDate",)"
              << R"( P."ChequeAmount" AS "Amount", V."VendorNo", V."VendorName")"
              << R"(FROM "APCheq" P LEFT OUTER JOIN "Vendor" V ON P."VendorID" = V."VendorID")"
              << R"(WHERE P."GLYear" = :year AND P."GLPeriod" = :period)";
    if (o.currencyId) q.lines() << R"(AND V."CurrencyID" = :currency)";
    if (o.vendorId) q.lines() << R"(AND P."VendorID" = :vendor)";
    // Each named parameter appears in both halves of the union but is bound once by name.
    q.bind("year", o.year);
    q.bind("period", o.period);
    if (o.currencyId) q.bind("currency", *o.currencyId);
    if (o.vendorId) q.bind("vendor", *o.vendorId);
    q.open();
    QList<APHistoryRow> out;
    while (q.next()) {
        APHistoryRow r;
        r.recordType = q.asString("RecordType");
        r.invoiceNo = q.asString("InvoiceNo");
        const QVariant c = q.value("ChequeNo");
        if (!c.isNull() && c.isValid()) r.chequeNo = c.toInt();
        r.date = q.asDate("InvChqDate");
        r.amount = q.asMoney("Amount");
        r.vendorNo = q.asString("VendorNo");
        r.vendorName = q.asString("VendorName");
        out << r;
    }
    // By vendor name, invoices before cheques, then by number (case-insensitive).
    std::stable_sort(out.begin(), out.end(), [](const APHistoryRow& a, const APHistoryRow& b) {
        const int n = QString::compare(a.vendorName, b.vendorName, Qt::CaseInsensitive);
        if (n != 0) return n < 0;
        if (a.vendorNo != b.vendorNo) return QString::compare(a.vendorNo, b.vendorNo, Qt::CaseInsensitive) < 0;
        if (a.recordType != b.recordType) return a.recordType < b.recordType;
        const int i = QString::compare(a.invoiceNo, b.invoiceNo, Qt::CaseInsensitive);
        if (i != 0) return i < 0;
        return a.chequeNo.value_or(0) < b.chequeNo.value_or(0);
    });
    return out;
}

QString apSelectionCaption(db::Database& db, const APReportOptions& o)
{
    // Each filter that is set adds its label and looked-up name after leading spaces; with neither
    // set the caption is empty.
    QString s;
    if (o.currencyId)
        s += QStringLiteral("     Currency: ")
             + lookUpField(db, QStringLiteral("Currency"), QStringLiteral("CurrencyID"), *o.currencyId, QStringLiteral("CurrencyName"))
                   .toString();
    if (o.vendorId)
        s += QStringLiteral("     Vendor: ")
             + lookUpField(db, QStringLiteral("Vendor"), QStringLiteral("VendorID"), *o.vendorId, QStringLiteral("VendorName")).toString();
    return s;
}

// Pads the period to two digits: 3 and 2024 give "Period: 03/2024".
QString apPeriodCaption(int period, int year) { return QStringLiteral("Period: %1/%2").arg(period, 2, 10, QLatin1Char('0')).arg(year); }

QString apHistoryCountLine(int count, kt7::Money total, const QString& noun)
{
    // A count below 1 gives only the count and the noun; otherwise the total follows in a number
    // format that puts negatives in brackets.
    if (count < 1) return QStringLiteral("%1 %2").arg(count).arg(noun);
    return QStringLiteral("%1 %2   %3").arg(count).arg(noun, report::formatFloat(QStringLiteral("#,###,##0.00#;(#,###,##0.00#)"), total));
}

} // namespace kt7::payables
