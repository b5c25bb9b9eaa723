#pragma once
// The open receivables aged at an as-of date: every invoice still owing
// (posted or not) in one of four buckets by its age in days (Current, over 30,
// over 60, over 90), grouped by customer with the customer's totals in its own
// currency and in the home currency. The buckets and the customers' totals are
// summed in SQL; each line's home-currency amount is its own rounded
// conversion at the customer's currency rate, so the home-currency totals are
// the sums of the printed lines.
#include "platform/db/Database.h"
#include "platform/db/Money.h"

#include <QDate>
#include <QList>
#include <QString>
#include <array>
#include <optional>

namespace kt7::receivables {

struct AgingOptions {
    QDate asOfDate;
    int minDaysOld = 0; // 0: off
    Money minOwing;     // 0: off
    int currencyId = 0; // 0: every currency (the customer's currency)
    int customerId = 0; // 0: every customer
};

struct AgedInvoice {
    int invoiceId = 0;
    QString invoiceNo;
    QDate invoiceDate;
    std::optional<int> age; // as-of date minus invoice date, in days; none without a date
    Money invoiceAmount, owing, owingDomestic;
    int bucket = 0; // 0 Current, 1 Over 30, 2 Over 60, 3 Over 90
    bool posted = false;
};

struct AgedCustomer {
    int customerId = 0;
    QString customerNo, customerName, phone;
    int currencyId = 0;
    double exchangeRate = 0;
    bool converted = false; // the currency's rate is above 0: the home-currency line shows
    QList<AgedInvoice> invoices;
    Money owing, owingDomestic;
    std::array<Money, 4> buckets{}, bucketsDomestic{};
    QString namePhone() const { return customerName + QStringLiteral("   ") + phone; }
};

struct AgedReceivables {
    QList<AgedCustomer> customers; // the ones that pass Min Owing and Min Days Old
    Money totalDomestic;
    std::array<Money, 4> bucketTotalsDomestic{};
    bool domestic = false; // some selected customer's currency has a rate above 0
};

// The age bucket of an invoice `age` days old: above 90, 60, 30, else Current
// (a future-dated invoice is Current).
int agingBucket(int age);

// Reads and ages the open invoices; customers ordered by name and number
// (case-insensitive), invoices by date and number.
AgedReceivables agedReceivables(db::Database& db, const AgingOptions& options);

QString agingBucketCaption(int bucket); // "Current", "Over 30", ...

// The Min Owing and Min Days Old test of a customer, over its whole open
// amount (own currency) and its oldest open invoice date: it is left out when
// Min Owing is set and above the amount, or Min Days Old is set and above the
// oldest invoice's age. Equal still passes.
bool passesMinimums(const AgingOptions& options, Money openTotal, QDate oldestOpen);

} // namespace kt7::receivables
