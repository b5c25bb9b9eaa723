/*
 * Keeps an AR invoice's three taxable buckets, two taxes, invoice amount and owing in step as
 * lines are added, replaced or deleted, and reads invoices from the ARInv and ARInvDet tables.
 * Every line change goes through moveLine. It takes the old line's amount out of the buckets of
 * its code letters and puts the new line's amount in, working on a copy. It then moves
 * InvoiceAmount by the line difference and the tax difference and calls updateOwing. Tax amounts
 * are not stored but worked out from the current buckets on each call, so the buckets must be in
 * place before the taxes are read again. allocateInvoiceNumber takes a new ID and number inside
 * one transaction on ARInvCtl.
 */
#include "receivables/ARInvoice.h"

#include "platform/db/Query.h"
#include "platform/report/Format.h"

#include <QSet>

namespace kt7::receivables {

// Returned by moveLine whenever a bucket cannot be found or freed for one of a line's letters.
const QString TooManyTaxesMessage =
    QStringLiteral("Too many taxes...\nMore than 3 tax codes were encountered while processing the items on this invoice. \n"
                   "Please check the items to ensure the tax codes are correct");

Money extendedAmount(double quantity, Money unitPrice) { return unitPrice.times(quantity); }

// ---------------------------------------------------------------- taxes

bool TaxBuckets::add(const QString& code, Money amount)
{
    // Counting an empty code as a success means a line with no codes can never cause a refusal.
    if (code.isEmpty()) return true;
    // First pass: a bucket already carrying the code takes the amount. For example, bucket A holds
    // 10.00 and -10.00 is added: it reaches exactly 0, loses its code and becomes free for another
    // letter.
    for (TaxBucket& b : buckets) {
        if (b.code != code) continue;
        b.amount += amount;
        if (b.amount.isZero()) b.code.clear();
        return true;
    }
    // Reached only when no bucket carries the code. The first bucket with an empty code is taken:
    // with buckets {A, "", C}, adding B fills the second one.
    for (TaxBucket& b : buckets) {
        if (!b.code.isEmpty()) continue;
        b.code = code;
        b.amount = amount;
        return true;
    }
    // All three buckets carry other codes; none was touched.
    return false;
}

Money TaxBuckets::amountOf(const QString& code) const
{
    for (const TaxBucket& b : buckets)
        if (b.code == code) return b.amount;
    return {};
}

Money invoiceTaxAmount(const QString& taxCode, double ratePercent, const TaxBuckets& buckets)
{
    // Without this guard an empty tax code would match a free bucket, whose code is also empty.
    if (taxCode.isEmpty()) return {};
    for (const TaxBucket& b : buckets.buckets)
        if (b.code == taxCode) return b.amount.percent(ratePercent);
    return {};
}

Decision checkLineTaxCodes(const QString& codes)
{
    // Comparison is per character and case-sensitive: "G P" passes, "GPG" is refused at the second
    // G, and "gG" passes.
    QSet<QChar> seen;
    for (QChar c : codes) {
        if (c.isSpace()) continue;
        if (seen.contains(c))
            return Decision::refuse(QStringLiteral("Tax code '%1' appears more than once on this line...\n"
                                                   "Each tax code may be given once")
                                        .arg(c));
        seen.insert(c);
    }
    return Decision::allow();
}

// ---------------------------------------------------------------- document

Money ARInvLine::extAmount() const
{
    // A blank or half-filled line adds nothing, so it can sit on the invoice without moving any
    // amount.
    if (!quantity || !unitPrice) return {};
    return extendedAmount(*quantity, *unitPrice);
}

// Worked out from the buckets on each call, so the result follows the last bucket change at once.
Money ARInvoice::tax1Amount() const { return invoiceTaxAmount(header.tax1.code, header.tax1.rate, header.buckets); }
Money ARInvoice::tax2Amount() const { return invoiceTaxAmount(header.tax2.code, header.tax2.rate, header.buckets); }

Money ARInvoice::linesTotal() const
{
    Money t;
    for (const ARInvLine& l : lines) t += l.extAmount();
    return t;
}

// Exact Money equality; save refuses an invoice for which this is false.
bool ARInvoice::amountsAgree() const { return linesTotal() + tax1Amount() + tax2Amount() == header.invoiceAmount; }

namespace {

// The letters of a line's codes, blanks left out.
QList<QString> lettersOf(const QString& codes)
{
    QList<QString> out;
    // Only the first three characters are looked at, blanks skipped, and each letter becomes its
    // own string: "G P" gives ["G", "P"]. Repeated letters are not removed here.
    for (QChar c : codes.left(3))
        if (!c.isSpace()) out << QString(c);
    return out;
}

} // namespace

TaxBuckets ARInvoice::bucketsFromLines() const
{
    // Built fresh in line order, so the order of the buckets follows first use and can differ from
    // the stored buckets even when the amounts agree.
    TaxBuckets b;
    for (const ARInvLine& l : lines)
        for (const QString& c : lettersOf(l.taxCodes)) b.add(c, l.extAmount());
    return b;
}

Decision ARInvoice::moveLine(const ARInvLine* before, const ARInvLine* after)
{
    // The new line's codes are checked before anything is worked out, so a repeated letter is
    // refused with its own message.
    if (after) {
        const Decision codes = checkLineTaxCodes(after->taxCodes);
        if (!codes) return codes;
    }
    // Worked out on copies: a refusal leaves the invoice as it was.
    TaxBuckets buckets = header.buckets;
    // A missing side counts as 0, which makes insert and delete special cases of replace.
    const Money oldAmount = before ? before->extAmount() : Money();
    const Money newAmount = after ? after->extAmount() : Money();
    // The old amount comes out before the new one goes in, so a bucket emptied by the old line can
    // take the new line's code. For example, with buckets A, C and D full and A holding exactly
    // 50.00, replacing a 50.00 line coded A by one coded B frees A's bucket, and B then takes it.
    if (before)
        for (const QString& c : lettersOf(before->taxCodes))
            if (!buckets.add(c, -oldAmount)) return Decision::refuse(TooManyTaxesMessage);
    if (after)
        for (const QString& c : lettersOf(after->taxCodes))
            if (!buckets.add(c, newAmount)) return Decision::refuse(TooManyTaxesMessage);

    // Read before header.buckets is replaced, because tax1Amount and tax2Amount read the header's
    // buckets.
    const Money oldTaxes = tax1Amount() + tax2Amount();
    header.buckets = buckets;
    // Example: a 100.00 line taxed at 7% gives an amount of 107.00. The line is changed to 200.00:
    // 107.00 - 100.00 + 200.00 - 7.00 + 14.00 = 214.00.
    header.invoiceAmount = header.invoiceAmount - oldAmount + newAmount - oldTaxes + tax1Amount() + tax2Amount();
    updateOwing();
    return Decision::allow();
}

Decision ARInvoice::appendLine(const ARInvLine& line)
{
    // The line is added to the list only once moveLine allows it, so a refusal leaves both the
    // lines and the amounts as they were.
    const Decision d = moveLine(nullptr, &line);
    if (d) lines.append(line);
    return d;
}

Decision ARInvoice::replaceLine(int row, const ARInvLine& line)
{
    // A row outside the list is treated as a new line.
    if (row < 0 || row >= lines.size()) return appendLine(line);
    // Copied because lines[row] is overwritten afterwards, and moveLine needs the old values.
    const ARInvLine old = lines.at(row);
    const Decision d = moveLine(&old, &line);
    if (d) lines[row] = line;
    return d;
}

Decision ARInvoice::deleteLine(int row)
{
    // Deleting a row that is not there is allowed and changes nothing.
    if (row < 0 || row >= lines.size()) return Decision::allow();
    const ARInvLine old = lines.at(row);
    const Decision d = moveLine(&old, nullptr);
    if (!d) return d;
    lines.removeAt(row);
    if (lines.isEmpty()) {
        // No line left: amount and buckets empty.
        header.invoiceAmount = {};
        header.buckets = {};
        updateOwing();
    }
    return d;
}

void ARInvoice::setTaxes(const InvoiceTax& tax1, const InvoiceTax& tax2)
{
    // The amount moves only by the difference between the taxes before and after. For example, a
    // 100.00 bucket whose tax goes from 5% to 7% raises the amount by 2.00.
    const Money oldTaxes = tax1Amount() + tax2Amount();
    header.tax1 = tax1;
    header.tax2 = tax2;
    header.invoiceAmount = header.invoiceAmount - oldTaxes + tax1Amount() + tax2Amount();
    updateOwing();
}

void ARInvoice::updateOwing() { header.owing = header.invoiceAmount - header.paidAmount - header.discTakenAmount - header.writeOffAmount; }

QString taxesText(const ARInvoice& invoice)
{
    QString s;
    // When tax 1 is 0, the text starts straight with tax 2 and has no leading blanks.
    const Money t1 = invoice.tax1Amount(), t2 = invoice.tax2Amount();
    if (!t1.isZero())
        s = invoice.header.tax1.description + QStringLiteral(": ") + report::formatFloat(report::DebitCreditFormat, t1)
            + QStringLiteral("     ");
    if (!t2.isZero()) s += invoice.header.tax2.description + QStringLiteral(": ") + report::formatFloat(report::DebitCreditFormat, t2);
    return s;
}

// ---------------------------------------------------------------- readers

namespace {

// One column list serves both header readers; headerFrom reads the same names back.
const QString HeaderColumns =
    QStringLiteral(R"("ARInvoiceID", "CustomerID", "InvoiceNo", "WarehouseID", "Description", "InvoiceDate", "InvoiceAmount", )"
                   R"("PaidAmount", "DiscTakenAmount", "WriteOffAmount", "Owing", "DiscPC", "DiscDays", "NetDays", "COD", )"
                   R"("PurchaseOrderNo", "GLPeriod", "GLYear", "Printed", "Posted", "Tax1ID", "Tax2ID", "Tax1Code", "Tax2Code", )"
                   R"("Tax1Rate", "Tax2Rate", "TaxableAmount1", "TaxableAmount2", "TaxableAmount3", "TaxableAmtCode1", )"
                   R"("TaxableAmtCode2", "TaxableAmtCode3", "ExchangeRate", "CurrencyID")");
const QString LineColumns =
    QStringLiteral(R"("ARInvoiceID", "Seq", "Quantity", "ItemID", "UnitPrice", "TaxCodes", "ItemOvDesc", "UnitCost")");

// A null or invalid value becomes nullopt, so an empty column is kept apart from 0.
std::optional<int> optionalInt(const QVariant& v)
{
    if (v.isNull() || !v.isValid()) return std::nullopt;
    return v.toInt();
}

std::optional<Money> optionalMoney(const QVariant& v)
{
    if (v.isNull() || !v.isValid()) return std::nullopt;
    // Money columns hold whole units, read as a 64-bit integer.
    return Money::fromUnits(v.toLongLong());
}

ARInvHeader headerFrom(const db::Query& r)
{
    ARInvHeader h;
    h.arInvoiceId = r.asInteger(QStringLiteral("ARInvoiceID"));
    h.customerId = optionalInt(r.value(QStringLiteral("CustomerID")));
    h.invoiceNo = r.asString(QStringLiteral("InvoiceNo"));
    h.warehouseId = optionalInt(r.value(QStringLiteral("WarehouseID")));
    h.description = r.asString(QStringLiteral("Description"));
    h.invoiceDate = r.asDate(QStringLiteral("InvoiceDate"));
    h.invoiceAmount = r.asMoney(QStringLiteral("InvoiceAmount"));
    h.paidAmount = r.asMoney(QStringLiteral("PaidAmount"));
    h.discTakenAmount = r.asMoney(QStringLiteral("DiscTakenAmount"));
    h.writeOffAmount = r.asMoney(QStringLiteral("WriteOffAmount"));
    h.owing = r.asMoney(QStringLiteral("Owing"));
    h.discPC = r.asFloat(QStringLiteral("DiscPC"));
    h.discDays = optionalInt(r.value(QStringLiteral("DiscDays")));
    h.netDays = optionalInt(r.value(QStringLiteral("NetDays")));
    h.cod = r.asBoolean(QStringLiteral("COD"));
    h.purchaseOrderNo = r.asString(QStringLiteral("PurchaseOrderNo"));
    h.glPeriod = optionalInt(r.value(QStringLiteral("GLPeriod")));
    h.glYear = optionalInt(r.value(QStringLiteral("GLYear")));
    h.printed = r.asBoolean(QStringLiteral("Printed"));
    h.posted = r.asBoolean(QStringLiteral("Posted"));
    h.tax1.taxId = optionalInt(r.value(QStringLiteral("Tax1ID")));
    h.tax2.taxId = optionalInt(r.value(QStringLiteral("Tax2ID")));
    h.tax1.code = r.asString(QStringLiteral("Tax1Code"));
    h.tax2.code = r.asString(QStringLiteral("Tax2Code"));
    h.tax1.rate = r.asFloat(QStringLiteral("Tax1Rate"));
    h.tax2.rate = r.asFloat(QStringLiteral("Tax2Rate"));
    // Columns numbered 1 to 3 fill buckets 0 to 2.
    for (int i = 0; i < 3; ++i) {
        h.buckets.buckets[i].amount = r.asMoney(QStringLiteral("TaxableAmount%1").arg(i + 1));
        h.buckets.buckets[i].code = r.asString(QStringLiteral("TaxableAmtCode%1").arg(i + 1));
    }
    h.exchangeRate = r.asFloat(QStringLiteral("ExchangeRate"));
    h.currencyId = optionalInt(r.value(QStringLiteral("CurrencyID")));
    return h;
}

ARInvLine lineFrom(const db::Query& q)
{
    ARInvLine l;
    l.arInvoiceId = q.asInteger(QStringLiteral("ARInvoiceID"));
    l.seq = q.asInteger(QStringLiteral("Seq"));
    const QVariant qty = q.value(QStringLiteral("Quantity"));
    if (!qty.isNull() && qty.isValid()) l.quantity = qty.toDouble();
    l.itemId = optionalInt(q.value(QStringLiteral("ItemID")));
    l.unitPrice = optionalMoney(q.value(QStringLiteral("UnitPrice")));
    l.taxCodes = q.asString(QStringLiteral("TaxCodes"));
    l.itemOvDesc = q.asString(QStringLiteral("ItemOvDesc"));
    l.unitCost = optionalMoney(q.value(QStringLiteral("UnitCost")));
    return l;
}

} // namespace

QString taxDescription(db::Database& db, std::optional<int> taxId)
{
    // With no tax, no query is run.
    if (!taxId) return {};
    db::Query q(db);
    q.lines() << R"(SELECT "TaxDescription" FROM "Tax" WHERE "TaxID" = :id)";
    q.bind(QStringLiteral("id"), *taxId);
    q.open();
    return q.next() ? q.asString(QStringLiteral("TaxDescription")) : QString();
}

std::optional<ARInvHeader> readARInvHeader(db::Database& db, int arInvoiceId)
{
    db::Query q(db);
    q.lines() << QStringLiteral("SELECT %1 FROM \"ARInv\"").arg(HeaderColumns) << R"(WHERE "ARInvoiceID" = :id)";
    q.bind(QStringLiteral("id"), arInvoiceId);
    q.open();
    // No row for the ID: the invoice does not exist.
    if (!q.next()) return std::nullopt;
    ARInvHeader h = headerFrom(q);
    q.close();
    h.tax1.description = taxDescription(db, h.tax1.taxId);
    // The descriptions come from the Tax table by ID; a tax row that is gone gives "".
    h.tax2.description = taxDescription(db, h.tax2.taxId);
    return h;
}

QList<ARInvHeader> readPostableARInvHeaders(db::Database& db, std::optional<int> afterId, int limit)
{
    db::Query q(db);
    q.lines() << QStringLiteral("SELECT %1 FROM \"ARInv\"").arg(HeaderColumns)
              << (afterId ? R"(WHERE "Posted" IS NOT TRUE AND "Printed" = :t AND "ARInvoiceID" > :after)"
                          : R"(WHERE "Posted" IS NOT TRUE AND "Printed" = :t)")
              << QStringLiteral(R"(ORDER BY "ARInvoiceID" LIMIT %1)").arg(std::max(limit, 1));
    q.bind(QStringLiteral("t"), true);
    if (afterId) q.bind(QStringLiteral("after"), *afterId);
    QList<ARInvHeader> out;
    for (q.open(); q.next();) out << headerFrom(q);
    return out;
}

QHash<int, QList<ARInvLine>> readARInvLines(db::Database& db, const QList<int>& arInvoiceIds)
{
    QHash<int, QList<ARInvLine>> out;
    if (arInvoiceIds.isEmpty()) return out;
    // One range query covers all the IDs; rows inside the range that were not asked for are
    // dropped by the wanted set. For IDs {5, 9}, the lines of 5 to 9 are read, and those of 6, 7
    // and 8 are discarded.
    int lo = arInvoiceIds.first(), hi = lo;
    for (int id : arInvoiceIds) {
        lo = std::min(lo, id);
        hi = std::max(hi, id);
    }
    const QSet<int> wanted(arInvoiceIds.begin(), arInvoiceIds.end());
    db::Query q(db);
    q.lines() << QStringLiteral("SELECT %1 FROM \"ARInvDet\"").arg(LineColumns) << R"(WHERE "ARInvoiceID" >= :lo AND "ARInvoiceID" <= :hi)"
              << R"(ORDER BY "ARInvoiceID", "Seq")";
    q.bind(QStringLiteral("lo"), lo);
    q.bind(QStringLiteral("hi"), hi);
    for (q.open(); q.next();) {
        ARInvLine l = lineFrom(q);
        if (wanted.contains(l.arInvoiceId)) out[l.arInvoiceId] << l;
    }
    return out;
}

QList<ARInvLine> readARInvLines(db::Database& db, int arInvoiceId)
{
    // An invoice with no lines gets an empty list from value().
    return readARInvLines(db, QList<int>{arInvoiceId}).value(arInvoiceId);
}

std::optional<ARInvoice> readARInvoice(db::Database& db, int arInvoiceId)
{
    std::optional<ARInvHeader> h = readARInvHeader(db, arInvoiceId);
    if (!h) return std::nullopt;
    ARInvoice inv;
    inv.header = *h;
    // Lines are read only once the header is found.
    inv.lines = readARInvLines(db, arInvoiceId);
    return inv;
}

// ---------------------------------------------------------------- numbering

ARInvoiceIdentity allocateInvoiceNumber(db::Database& db)
{
    ARInvoiceIdentity out;
    // Both counters are taken inside the same transaction, so the ID and the number are allocated
    // together.
    db.transaction(QStringList{QStringLiteral("ARInvCtl")}, [&] {
        out.arInvoiceId = int(db.allocateCounter(QStringLiteral("ARInvCtl"), QStringLiteral("NextInvoiceID")));
        const qint64 no = db.allocateCounter(QStringLiteral("ARInvCtl"), QStringLiteral("NextInvoiceNo"),
                                             [](qint64 next) { return next <= 1000 || next > 10000000 ? qint64(10001) : next; });
        out.invoiceNo = QString::number(no);
    });
    return out;
}

} // namespace kt7::receivables
