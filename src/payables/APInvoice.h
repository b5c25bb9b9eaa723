#pragma once
// The AP invoice as a document: its header (an APInv row), its distribution
// lines (APInvDet rows) and the rules that fill the header from the vendor's
// terms. Entry (APInvoiceEntry), posting (APInvoicePosting) and the list's
// Copy all work on this one model and read an invoice through the readers
// below. An APInvoiceID of 0 is a valid invoice: "no invoice" is an empty
// optional, never 0.
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Money.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <array>
#include <optional>

namespace kt7::payables {

struct APInvHeader {
    int apInvoiceId = 0;
    std::optional<int> vendorId;
    QString invoiceNo;
    QString description;
    QDate invoiceDate, dueDate, discountDate;
    kt7::Money invoiceAmount;
    kt7::Money paidAmount;
    std::optional<kt7::Money> discountAmount;
    std::optional<double> discPC;
    bool discountTaken = false;
    kt7::Money owing;
    QString purchaseOrderNo;
    std::optional<int> glYear, glPeriod;
    bool posted = false;
    std::optional<int> currencyId;
};

// A distribution line: an account reference and a signed amount.
struct APInvLine {
    int apInvoiceId = 0;
    int seq = 0; // 0 until the line is first saved
    std::optional<int> glAccountId;
    std::array<std::optional<int>, 3> subAccountIds;
    kt7::Money amount;

    bool blank() const { return !glAccountId && !subAccountIds[0] && !subAccountIds[1] && !subAccountIds[2] && amount.isZero(); }
};

struct APInvoice {
    APInvHeader header;
    QList<APInvLine> lines;

    // The sum of the lines' amounts.
    kt7::Money lineTotal() const;
};

// ---------------------------------------------------------------- vendor terms
// What an invoice takes from its vendor, with the one-line address and the
// terms text the windows show beside it, worded as the lookups word them.
struct VendorTerms {
    int vendorId = 0;
    QString vendorNo, vendorName, address, terms, defaultDescription;
    int delayDays = 0;
    std::optional<int> discDays;
    std::optional<double> discPC;
    std::optional<int> currencyId;
    bool suspended = false;
};
// The vendor's terms; nullopt when there is no such vendor.
std::optional<VendorTerms> readVendorTerms(db::Database& db, int vendorId);

// Due date: invoice date + delay days. Discount date: invoice date + discount
// days when those are 1 or more, else none (an invalid date).
QDate dueDateFor(const QDate& invoiceDate, int delayDays);
QDate discountDateFor(const QDate& invoiceDate, std::optional<int> discDays);
// The discount of `amount` at `percent`: amount x percent / 100 rounded to the
// cent. None for a zero amount; `current` when there is no percentage above 0.
std::optional<kt7::Money> discountFor(kt7::Money amount, std::optional<double> percent, std::optional<kt7::Money> current);
// Owing: amount - paid, less the discount once taken.
kt7::Money owingFor(const APInvHeader& h);
// "Invoice Amount does not match the total of the GL Amounts: ..." for an
// amount and a line total that differ; empty when they agree.
QString amountMismatchMessage(kt7::Money invoiceAmount, kt7::Money lineTotal);
// "#,###,##0.00#": grouped, two decimals, a third when there is one.
QString formatAmount(kt7::Money amount);

// The company record's switches for the entry window's optional fields.
struct APInvOptions {
    bool poNumbers = false;    // APInvPONumbers
    bool descriptions = false; // APInvDescriptions
};
APInvOptions readAPInvOptions(db::Database& db);

// One field of a row found by its key (invalid when there is none).
using db::lookUpField;

// ---------------------------------------------------------------- readers
std::optional<APInvHeader> readAPInvHeader(db::Database& db, int apInvoiceId);
QList<APInvLine> readAPInvLines(db::Database& db, int apInvoiceId);
std::optional<APInvoice> readAPInvoice(db::Database& db, int apInvoiceId);

// Up to `limit` unposted invoices with APInvoiceID above `after` (none: from
// the first), in APInvoiceID order, with their lines in Seq order.
QList<APInvoice> readUnpostedAPInvoices(db::Database& db, std::optional<int> after, int limit);

} // namespace kt7::payables
