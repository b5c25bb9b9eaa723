#pragma once
// The figures of the sales invoice register: the posted AR invoices of one
// fiscal period, each with its amount before taxes in its own and in the home
// currency and its two taxes, the total of the home amounts, and a summary of
// the taxes by tax and rate. The summary converts each invoice's taxes at the
// invoice's stamped rate, rounded per invoice as the amounts are, so it
// agrees with the tax accounts that posting wrote.
#include "platform/db/Database.h"
#include "platform/db/Money.h"

#include <QDate>
#include <QList>
#include <QString>

namespace kt7::sales {

struct RegisterInvoice {
    QString invoiceNo, customerNo, customerName;
    QDate invoiceDate;
    kt7::Money invoiceAmount, tax1Amount, tax2Amount, subtotal, subDomestic;
    QString tax1Code, tax2Code;
    int tax1Id = 0, tax2Id = 0;
    double tax1Rate = 0, tax2Rate = 0, exchangeRate = 0;
};

// One line of the tax summary: a tax at one rate.
struct TaxSlot {
    int taxId = 0;
    double rate = 0;
    kt7::Money amount;
    QString taxName; // "" when the tax no longer exists
    bool operator==(const TaxSlot&) const = default;
};

struct SalesInvoiceRegister {
    static constexpr int MaxSlots = 50;
    QList<RegisterInvoice> invoices;
    kt7::Money totalSubDomestic;
    QList<TaxSlot> taxSlots; // in the order first met, at most MaxSlots
    kt7::Money other;        // taxes beyond the taxSlots
    // Adds one invoice's tax (home currency) to its slot, or opens one, or to `other`.
    void tally(int taxId, double rate, kt7::Money amount);
};

SalesInvoiceRegister salesInvoiceRegister(db::Database& db, int year, int period);

// A summary line: "GST @ 7%   1,234.56"; a rate of 0 puts the amount right after the name.
QString taxSummaryText(const TaxSlot& slot);
QString taxOtherText(kt7::Money other);

} // namespace kt7::sales
