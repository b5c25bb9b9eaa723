#pragma once
// The AR invoice as a document: its header, its lines, the three taxable
// buckets and the two sales taxes, and the invoice amount they add up to.
// Entry, printing and posting all work on this one model and read an invoice
// through the readers below, the only place that reads the ARInv and ARInvDet
// rows into it.
//
// The sales-tax rule lives here too: addTaxableAmount (a line's amount into
// the bucket of each of its tax-code letters) and invoiceTaxAmount (a tax's
// rate applied to the bucket carrying its code, rounded to cents).
#include "platform/db/Database.h"
#include "platform/db/Money.h"
#include "platform/system/Decision.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <array>
#include <optional>

namespace kt7::receivables {

// "Too many taxes...": a fourth distinct tax code on one invoice.
extern const QString TooManyTaxesMessage;

// A line's amount: unit price × quantity rounded to cents (Money::times).
kt7::Money extendedAmount(double quantity, kt7::Money unitPrice);

// ---------------------------------------------------------------- taxes

// One taxable bucket: a tax-code letter and the amount of the lines carrying it.
struct TaxBucket {
    QString code;
    kt7::Money amount;
    bool operator==(const TaxBucket&) const = default;
};

// The invoice's three buckets. Their codes differ; a bucket without a code
// holds nothing; a bucket whose amount comes back to exactly 0 loses its code.
struct TaxBuckets {
    std::array<TaxBucket, 3> buckets;

    // Adds `amount` to the bucket of `code` (case matters), or gives a free
    // bucket the code, first free first. False, and nothing changed, when all
    // three buckets carry other codes. An empty code adds nothing.
    bool add(const QString& code, kt7::Money amount);
    // The amount of the bucket carrying `code`; 0 when none does.
    kt7::Money amountOf(const QString& code) const;
    bool operator==(const TaxBuckets&) const = default;
};

// The amount of one tax: rate percent of the bucket whose code is the tax's,
// rounded to cents; 0 when no bucket carries it or the tax has no code.
kt7::Money invoiceTaxAmount(const QString& taxCode, double ratePercent, const TaxBuckets& buckets);

// A line's tax-code letters as stored: up to three, each once. A letter given
// twice would put the line's amount twice into its bucket: refused.
Decision checkLineTaxCodes(const QString& codes);

// ---------------------------------------------------------------- document

// One of the invoice's two taxes as copied onto it when the tax was set.
struct InvoiceTax {
    std::optional<int> taxId;
    QString code;
    double rate = 0;
    QString description; // from the tax table, for the taxes label and the print
};

// The header: what the invoice's ARInv row holds. ID 0 is a valid invoice.
struct ARInvHeader {
    int arInvoiceId = 0;
    std::optional<int> customerId;
    QString invoiceNo;
    std::optional<int> warehouseId;
    QString description;
    QDate invoiceDate;
    kt7::Money invoiceAmount;
    kt7::Money paidAmount, discTakenAmount, writeOffAmount, owing;
    double discPC = 0;
    std::optional<int> discDays, netDays;
    bool cod = false;
    QString purchaseOrderNo;
    std::optional<int> glPeriod, glYear;
    bool printed = false;
    bool posted = false;
    InvoiceTax tax1, tax2;
    TaxBuckets buckets;
    double exchangeRate = 0; // stamped by posting
    std::optional<int> currencyId;
};

// A line: quantity × unit price of an item, with the item's tax codes.
struct ARInvLine {
    int arInvoiceId = 0;
    int seq = 0; // 0 until the line is numbered on save
    std::optional<double> quantity;
    std::optional<int> itemId;
    std::optional<kt7::Money> unitPrice;
    QString taxCodes;
    QString itemOvDesc;
    std::optional<kt7::Money> unitCost; // written by posting

    // Unit price × quantity to cents; 0 while either is empty.
    kt7::Money extAmount() const;
    bool operator==(const ARInvLine&) const = default;
};

// The invoice with its lines. The changes below keep the buckets, the two
// taxes and InvoiceAmount (and Owing) moving with every line change, from the
// old and new values of that one line, as the entry window needs them.
class ARInvoice {
public:
    ARInvHeader header;
    QList<ARInvLine> lines;

    kt7::Money tax1Amount() const;
    kt7::Money tax2Amount() const;
    kt7::Money linesTotal() const;
    // The lines, the two taxes and the invoice amount agree:
    // sum of the line amounts + tax 1 + tax 2 = InvoiceAmount.
    bool amountsAgree() const;
    // The buckets as the lines make them (order of first use); used to check
    // stored buckets against the lines.
    TaxBuckets bucketsFromLines() const;

    // Line changes: each refuses a line whose tax codes repeat a letter or
    // would need a fourth code on the invoice, and then changes nothing.
    Decision appendLine(const ARInvLine& line);
    Decision replaceLine(int row, const ARInvLine& line);
    Decision deleteLine(int row);
    // Sets the taxes (copied code and rate): the taxes and the amount move by
    // the difference of the taxes only.
    void setTaxes(const InvoiceTax& tax1, const InvoiceTax& tax2);
    // Owing from the amount and what payments took off it.
    void updateOwing();

private:
    // Moves the buckets and the amount from `before` to `after` (either may be
    // empty: an insert or a delete). Nothing changes when refused.
    Decision moveLine(const ARInvLine* before, const ARInvLine* after);
};

// The taxes label: "<Tax1Description>: <amount>" and five blanks when tax 1
// is not 0, then "<Tax2Description>: <amount>" when tax 2 is not 0.
QString taxesText(const ARInvoice& invoice);

// ---------------------------------------------------------------- readers

// One invoice's header; nullopt when it does not exist.
std::optional<ARInvHeader> readARInvHeader(db::Database& db, int arInvoiceId);
// One invoice's lines in Seq order.
QList<ARInvLine> readARInvLines(db::Database& db, int arInvoiceId);
// Header and lines; nullopt when the invoice does not exist.
std::optional<ARInvoice> readARInvoice(db::Database& db, int arInvoiceId);
// The lines of several invoices, by invoice, each in Seq order.
QHash<int, QList<ARInvLine>> readARInvLines(db::Database& db, const QList<int>& arInvoiceIds);

// Up to `limit` printed, unposted invoices with an ID above `afterId`, in ID
// order, without their tax descriptions (the posting run reads them in slices).
QList<ARInvHeader> readPostableARInvHeaders(db::Database& db, std::optional<int> afterId, int limit);

// The description of a tax by its ID ("" when gone).
QString taxDescription(db::Database& db, std::optional<int> taxId);

// ---------------------------------------------------------------- numbering

struct ARInvoiceIdentity {
    int arInvoiceId = 0;
    QString invoiceNo;
};
// Takes the next invoice ID and number from ARInvCtl in one committed
// transaction (a company without the counter row starts at ID 0); a number
// at most 1000 or above 10,000,000 restarts at 10001. A number taken for an
// invoice that is then cancelled is not given back.
ARInvoiceIdentity allocateInvoiceNumber(db::Database& db);

} // namespace kt7::receivables
