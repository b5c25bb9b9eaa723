/*
 * Ages the open invoices at an as-of date into four buckets and groups them by customer.
 * agedReceivables runs two queries. The first sums each customer's open amount, oldest date and
 * bucket amounts over all its open invoices. The second reads the invoices, filtered and ordered
 * so each customer's rows are consecutive. Customers that fail passesMinimums are dropped. The
 * home-currency totals add up each line's own converted amount. Both the SQL bucket CASE and
 * agingBucket use strict thresholds, so they agree.
 */
#include "receivables/AgedReceivables.h"

#include "platform/db/Query.h"

#include <QHash>

namespace kt7::receivables {

// An age of 31 gives bucket 1 and an age of 30 gives bucket 0. Negative ages, for future dates,
// give Current.
int agingBucket(int age)
{
    if (age > 90) return 3;
    if (age > 60) return 2;
    if (age > 30) return 1;
    return 0;
}

QString agingBucketCaption(int bucket)
{
    static const char* const captions[4] = {"Current", "Over 30", "Over 60", "Over 90"};
    // Any bucket outside 0 to 3 gives an empty caption.
    return bucket >= 0 && bucket < 4 ? QLatin1String(captions[bucket]) : QString();
}

bool passesMinimums(const AgingOptions& o, Money total, QDate oldest)
{
    // A Min Owing of zero is off. For example, a Min Owing of 100 still passes a total of exactly
    // 100.
    if (o.minOwing > Money() && o.minOwing > total) return false;
    // An invalid oldest date counts as age 0, so it fails any Min Days Old above 0. With Min Days
    // Old 30, an oldest invoice 29 days old fails and one 30 days old passes.
    const int oldestAge = oldest.isValid() ? int(oldest.daysTo(o.asOfDate)) : 0;
    return !(o.minDaysOld > 0 && oldestAge < o.minDaysOld);
}

namespace {

// Bucket of an invoice by its date: older than the as-of date by more than 90,
// 60 or 30 days. Written as date comparisons so both engines agree.
QString bucketCase()
{
    // The %1 suffix gives each copy of the CASE its own placeholder names, so the totals query can
    // hold four copies in one statement. A date before the as-of date minus 90 means an age above
    // 90: a date exactly 90 days old lands in bucket 2, as agingBucket(90) does.
    return QStringLiteral(R"(CASE WHEN I."InvoiceDate" < :Over90%1 THEN 3 WHEN I."InvoiceDate" < :Over60%1 THEN 2 )"
                          R"(WHEN I."InvoiceDate" < :Over30%1 THEN 1 ELSE 0 END)");
}

void bindBuckets(db::Query& q, const QDate& asOf, const QString& suffix)
{
    // Binds the three cutoffs as the as-of date minus 90, 60 and 30 days.
    q.bind(QStringLiteral("Over90") + suffix, asOf.addDays(-90));
    q.bind(QStringLiteral("Over60") + suffix, asOf.addDays(-60));
    q.bind(QStringLiteral("Over30") + suffix, asOf.addDays(-30));
}

struct CustomerSums {
    Money owing;
    QDate oldest;
    std::array<Money, 4> buckets{};
};

} // namespace

AgedReceivables agedReceivables(db::Database& db, const AgingOptions& o)
{
    // The customers' totals over all their open invoices, in their own currency.
    QHash<int, CustomerSums> sums;
    {
        db::Query s(db);
        QString bucketSums;
        // Adds four conditional sums, one per bucket, in result columns 3 to 6. For b = 1 the
        // placeholders are :Over901, :Over601 and :Over301, compared against 1.
        for (int b = 0; b < 4; ++b)
            bucketSums +=
                QStringLiteral(R"(, CAST(SUM(CASE WHEN %1 = %2 THEN I."Owing" ELSE 0 END) AS BIGINT))").arg(bucketCase().arg(b)).arg(b);
        // These sums ignore the currency and customer filters, so the minimums test each
        // customer's whole open amount.
        s.lines() << QStringLiteral(R"(SELECT I."CustomerID", CAST(SUM(I."Owing") AS BIGINT), MIN(I."InvoiceDate") AS "Oldest"%1)")
                         .arg(bucketSums)
                  << R"(FROM "ARInv" I WHERE I."Owing" <> 0 GROUP BY I."CustomerID")";
        // Each bucket copy gets its own set of cutoffs, bound under its suffix.
        for (int b = 0; b < 4; ++b) bindBuckets(s, o.asOfDate, QString::number(b));
        for (s.open(); s.next();) {
            CustomerSums c;
            c.owing = Money::fromUnits(s.value(1).toLongLong());
            c.oldest = s.asDate(QStringLiteral("Oldest"));
            for (int b = 0; b < 4; ++b) c.buckets[size_t(b)] = Money::fromUnits(s.value(3 + b).toLongLong());
            sums.insert(s.value(0).toInt(), c);
        }
    }

    // The INNER JOIN on Currency leaves out any customer without a matching currency row.
    db::Query q(db);
    q.lines() << QStringLiteral(R"(SELECT I."ARInvoiceID", I."InvoiceNo", I."InvoiceDate", I."InvoiceAmount", I."Owing", I."Posted", )"
                                R"(C."CustomerID", C."CustomerNo", C."CustomerName", C."CurrencyID", C."Phone", Cu."ExchangeRate", %1)")
                     .arg(bucketCase().arg(QString()))
              << R"(FROM "ARInv" I INNER JOIN "Customer" C ON I."CustomerID" = C."CustomerID")"
              << R"(INNER JOIN "Currency" Cu ON C."CurrencyID" = Cu."CurrencyID")"
              << R"(WHERE I."Owing" <> 0)";
    if (o.currencyId) q.lines() << R"(AND C."CurrencyID" = :CurrencyID)";
    if (o.customerId) q.lines() << R"(AND C."CustomerID" = :CustomerID)";
    q.lines()
        << R"(ORDER BY LOWER(C."CustomerName"), LOWER(C."CustomerNo"), C."CustomerID", I."InvoiceDate", LOWER(I."InvoiceNo"), I."ARInvoiceID")";
    bindBuckets(q, o.asOfDate, QString());
    if (o.currencyId) q.bind(QStringLiteral("CurrencyID"), o.currencyId);
    if (o.customerId) q.bind(QStringLiteral("CustomerID"), o.customerId);

    AgedReceivables out;
    const bool filtered = o.minOwing > Money() || o.minDaysOld > 0;
    // Points at the last customer in out.customers. It is reset after every append and every
    // removal.
    AgedCustomer* current = nullptr;
    bool skip = false;
    for (q.open(); q.next();) {
        const int customerId = q.value(6).toInt();
        if (!current || current->customerId != customerId) {
            if (current && skip) out.customers.removeLast();
            out.customers.append(AgedCustomer{});
            current = &out.customers.last();
            current->customerId = customerId;
            current->customerNo = q.value(7).toString();
            current->customerName = q.value(8).toString();
            current->currencyId = q.value(9).toInt();
            current->phone = q.value(10).toString();
            current->exchangeRate = q.value(11).toDouble();
            // A rate above 0 marks the customer as converted to the home currency.
            current->converted = current->exchangeRate > 0;
            if (current->converted) out.domestic = true;
            const CustomerSums c = sums.value(customerId);
            current->owing = c.owing;
            current->buckets = c.buckets;
            // Min Owing compares the customer's whole open amount in its own
            // currency; Min Days Old its oldest open invoice. Equal still prints.
            skip = filtered && !passesMinimums(o, c.owing, c.oldest);
        }
        AgedInvoice inv;
        inv.invoiceId = q.value(0).toInt();
        inv.invoiceNo = q.value(1).toString();
        inv.invoiceDate = q.asDate(QStringLiteral("InvoiceDate"));
        if (inv.invoiceDate.isValid()) inv.age = int(inv.invoiceDate.daysTo(o.asOfDate));
        inv.invoiceAmount = Money::fromUnits(q.value(3).toLongLong());
        inv.owing = Money::fromUnits(q.value(4).toLongLong());
        inv.posted = q.value(5).toBool();
        inv.bucket = q.value(12).toInt();
        // Converts and rounds each line on its own, so the customer's home-currency totals equal
        // the sums of its printed lines.
        inv.owingDomestic = inv.owing.convertedToCentsAt(current->exchangeRate);
        current->owingDomestic += inv.owingDomestic;
        current->bucketsDomestic[size_t(inv.bucket)] += inv.owingDomestic;
        // A skipped customer still collects its own lines, but adds nothing to the report's grand
        // totals before it is removed.
        if (!skip) {
            out.totalDomestic += inv.owingDomestic;
            out.bucketTotalsDomestic[size_t(inv.bucket)] += inv.owingDomestic;
        }
        current->invoices.append(inv);
    }
    // The last customer's skip is only settled after the loop ends.
    if (current && skip) out.customers.removeLast();
    return out;
}

} // namespace kt7::receivables
