/*
 * Reads AP invoices and their distribution lines from APInv and APInvDet into the payables model.
 * It also holds the rules that derive the due date, discount date, discount, owing and the
 * amount-mismatch text. The anonymous helpers turn nullable query values into optionals, dates and
 * Money, and headerOf and lineOf each map one row using the column lists kept beside them.
 * readAPInvoice combines the header and line readers, and readUnpostedAPInvoices pages through
 * unposted headers and fetches their lines with one range query. Vendor terms and the company
 * options each come from a single-row query.
 */
#include "payables/APInvoice.h"

#include "platform/db/Query.h"
#include "platform/db/SqlDialect.h"
#include "platform/report/Format.h"
#include "shell/LookUpsData.h"

#include <QVariant>

namespace kt7::payables {

namespace {

// Null and invalid values both become nullopt, so a stored 0 stays distinct from a missing value.
std::optional<int> optInt(const QVariant& v) { return v.isNull() || !v.isValid() ? std::nullopt : std::optional<int>(v.toInt()); }
std::optional<double> optDouble(const QVariant& v)
{
    return v.isNull() || !v.isValid() ? std::nullopt : std::optional<double>(v.toDouble());
}
// An invalid QDate stands for "no date". storedDate is only given non-null values.
QDate dateOf(const QVariant& v)
{
    if (v.isNull() || !v.isValid()) return {};
    return db::sql::storedDate(v);
}
// Money is built from the stored integer units. A null converts to 0 units, not to "none".
kt7::Money moneyOf(const QVariant& v) { return kt7::Money::fromUnits(v.toLongLong()); }

// Both header readers select through this list, so it must name every field headerOf reads.
const char* kHeaderColumns =
    R"("APInvoiceID", "VendorID", "InvoiceNo", "Description", "InvoiceDate", "DueDate", "DiscountDate", "InvoiceAmount",)"
    R"( "PaidAmount", "DiscountAmount", "DiscPC", "DiscountTaken", "Owing", "PurchaseOrderNo", "GLPeriod", "GLYear", "Posted", "CurrencyID")";

APInvHeader headerOf(const db::Query& q)
{
    APInvHeader h;
    h.apInvoiceId = q.value("APInvoiceID").toInt();
    h.vendorId = optInt(q.value("VendorID"));
    h.invoiceNo = q.value("InvoiceNo").toString();
    h.description = q.value("Description").toString();
    h.invoiceDate = dateOf(q.value("InvoiceDate"));
    h.dueDate = dateOf(q.value("DueDate"));
    h.discountDate = dateOf(q.value("DiscountDate"));
    h.invoiceAmount = moneyOf(q.value("InvoiceAmount"));
    h.paidAmount = moneyOf(q.value("PaidAmount"));
    // Of the money fields, only DiscountAmount keeps null as "none"; the others read a null as
    // zero.
    const QVariant disc = q.value("DiscountAmount");
    if (!disc.isNull() && disc.isValid()) h.discountAmount = moneyOf(disc);
    h.discPC = optDouble(q.value("DiscPC"));
    h.discountTaken = q.value("DiscountTaken").toBool();
    h.owing = moneyOf(q.value("Owing"));
    h.purchaseOrderNo = q.value("PurchaseOrderNo").toString();
    h.glPeriod = optInt(q.value("GLPeriod"));
    h.glYear = optInt(q.value("GLYear"));
    h.posted = q.value("Posted").toBool();
    h.currencyId = optInt(q.value("CurrencyID"));
    return h;
}

APInvLine lineOf(const db::Query& q)
{
    APInvLine l;
    l.apInvoiceId = q.value("APInvoiceID").toInt();
    l.seq = q.value("Seq").toInt();
    l.glAccountId = optInt(q.value("GLAccountID"));
    // The three sub-account columns fill the array in order, with SubAccount1ID at index 0.
    l.subAccountIds = {optInt(q.value("SubAccount1ID")), optInt(q.value("SubAccount2ID")), optInt(q.value("SubAccount3ID"))};
    l.amount = moneyOf(q.value("GLAmount"));
    return l;
}

const char* kLineColumns = R"("APInvoiceID", "Seq", "GLAccountID", "SubAccount1ID", "SubAccount2ID", "SubAccount3ID", "GLAmount")";

} // namespace

kt7::Money APInvoice::lineTotal() const
{
    kt7::Money t;
    // Sums in line order. An invoice with no lines gives a default-constructed Money.
    for (const APInvLine& l : lines) t += l.amount;
    return t;
}

std::optional<VendorTerms> readVendorTerms(db::Database& db, int vendorId)
{
    db::Query q(db);
    q.lines()
        << R"(SELECT "VendorID", "VendorNo", "VendorName", "AddressLine1", "AddressLine2", "City", "StateProv", "ZipCode", "Country",)"
        << R"( "DefaultInvDescription", "DiscPC", "DiscDays", "NetDays", "DelayDays", "CurrencyID", "Suspended")"
        << R"(FROM "Vendor" WHERE "VendorID" = :id)";
    q.bind("id", vendorId);
    q.open();
    // No row means there is no such vendor, and the caller gets nullopt.
    if (!q.next()) return std::nullopt;
    VendorTerms t;
    t.vendorId = vendorId;
    t.vendorNo = q.asString("VendorNo");
    t.vendorName = q.asString("VendorName");
    t.address = shell::oneLineAddressOf(q);
    t.defaultDescription = q.asString("DefaultInvDescription");
    t.discPC = optDouble(q.value("DiscPC"));
    t.discDays = optInt(q.value("DiscDays"));
    // DelayDays is read as a plain integer, while DiscDays and DiscPC keep null as "none".
    t.delayDays = q.asInteger("DelayDays");
    t.currencyId = optInt(q.value("CurrencyID"));
    t.suspended = q.asBoolean("Suspended");
    // The terms text is built from the plain accessors, not from the optionals stored above.
    t.terms = shell::vendorTermsText(q.asFloat("DiscPC"), q.asInteger("DiscDays"), q.asInteger("NetDays"), t.delayDays);
    return t;
}

// Adds delayDays calendar days; a delay of 0 gives the invoice date itself. An invalid invoice
// date gives an invalid due date.
QDate dueDateFor(const QDate& invoiceDate, int delayDays) { return invoiceDate.isValid() ? invoiceDate.addDays(delayDays) : QDate(); }

QDate discountDateFor(const QDate& invoiceDate, std::optional<int> discDays)
{
    // Unlike delay days, discount days of 0 or "none" give no discount date.
    if (!invoiceDate.isValid() || !discDays || *discDays < 1) return {};
    return invoiceDate.addDays(*discDays);
}

std::optional<kt7::Money> discountFor(kt7::Money amount, std::optional<double> percent, std::optional<kt7::Money> current)
{
    // A missing or non-positive percent keeps the current discount, even for a zero amount. A zero
    // amount clears the discount only when the percent is positive. For example, 1000.00 at 2
    // gives 20.00.
    if (!percent || *percent <= 0) return current;
    if (amount.isZero()) return std::nullopt;
    return amount.percent(*percent);
}

kt7::Money owingFor(const APInvHeader& h)
{
    kt7::Money o = h.invoiceAmount - h.paidAmount;
    // The discount is subtracted only when it is both taken and present. Amount 500.00 with 300.00
    // paid and a 10.00 discount gives 190.00 if the discount is taken, 200.00 if not.
    if (h.discountTaken && h.discountAmount) o -= *h.discountAmount;
    return o;
}

QString formatAmount(kt7::Money amount) { return report::formatFloat(QStringLiteral("#,###,##0.00#"), amount); }

QString amountMismatchMessage(kt7::Money invoiceAmount, kt7::Money lineTotal)
{
    const kt7::Money diff = invoiceAmount - lineTotal;
    if (diff.isZero()) return {};
    QString text = QStringLiteral("Invoice Amount does not match the total of the GL Amounts: ") + formatAmount(lineTotal)
                   + QStringLiteral("\n") + QStringLiteral("If the invoice amount ") + formatAmount(invoiceAmount);
    // The sign of diff chooses the wording. Invoice 100.00 against lines totalling 90.00 says
    // increase by 10.00; against 110.00 it says decrease by 10.00, and -diff keeps that shown
    // amount positive.
    if (diff > kt7::Money()) text += QStringLiteral(" is correct, increase the GL amount(s) by ") + formatAmount(diff);
    else text += QStringLiteral(" is correct, decrease the GL amount(s) by ") + formatAmount(-diff);
    return text;
}

APInvOptions readAPInvOptions(db::Database& db)
{
    db::Query q(db);
    q.lines() << R"(SELECT "APInvPONumbers", "APInvDescriptions" FROM "Company")";
    q.open();
    APInvOptions o;
    // With no Company row, both switches stay false.
    if (q.next()) {
        o.poNumbers = q.asBoolean("APInvPONumbers");
        o.descriptions = q.asBoolean("APInvDescriptions");
    }
    return o;
}

std::optional<APInvHeader> readAPInvHeader(db::Database& db, int apInvoiceId)
{
    db::Query q(db);
    q.lines() << QStringLiteral("SELECT %1").arg(QLatin1String(kHeaderColumns)) << R"(FROM "APInv" WHERE "APInvoiceID" = :id)";
    q.bind("id", apInvoiceId);
    q.open();
    // A missing header row gives nullopt, so callers never see a zero-filled header.
    if (!q.next()) return std::nullopt;
    return headerOf(q);
}

QList<APInvLine> readAPInvLines(db::Database& db, int apInvoiceId)
{
    db::Query q(db);
    q.lines() << QStringLiteral("SELECT %1").arg(QLatin1String(kLineColumns))
              << R"(FROM "APInvDet" WHERE "APInvoiceID" = :id ORDER BY "Seq")";
    q.bind("id", apInvoiceId);
    q.open();
    QList<APInvLine> out;
    while (q.next()) out << lineOf(q);
    return out;
}

std::optional<APInvoice> readAPInvoice(db::Database& db, int apInvoiceId)
{
    std::optional<APInvHeader> h = readAPInvHeader(db, apInvoiceId);
    // Lines are read only when the header exists. A header with no lines gives an empty list.
    if (!h) return std::nullopt;
    return APInvoice{*h, readAPInvLines(db, apInvoiceId)};
}

QList<APInvoice> readUnpostedAPInvoices(db::Database& db, std::optional<int> after, int limit)
{
    db::Query q(db);
    // Posted IS NOT TRUE also matches rows where Posted is null.
    q.lines() << QStringLiteral("SELECT %1").arg(QLatin1String(kHeaderColumns)) << R"(FROM "APInv" WHERE "Posted" IS NOT TRUE)";
    // after works as a keyset cursor: pass the last APInvoiceID of the previous page. For example,
    // after 40 with limit 3 returns at most three ids above 40.
    if (after) q.lines() << R"(AND "APInvoiceID" > :after)";
    q.lines() << R"(ORDER BY "APInvoiceID" LIMIT :limit)";
    if (after) q.bind("after", *after);
    q.bind("limit", limit);
    q.open();
    QList<APInvoice> out;
    while (q.next()) out << APInvoice{headerOf(q), {}};
    // An empty page returns early and skips the line query.
    if (out.isEmpty()) return out;

    db::Query l(db);
    l.lines() << QStringLiteral("SELECT %1").arg(QLatin1String(kLineColumns))
              << R"(FROM "APInvDet" WHERE "APInvoiceID" BETWEEN :first AND :last ORDER BY "APInvoiceID", "Seq")";
    l.bind("first", out.first().header.apInvoiceId);
    l.bind("last", out.last().header.apInvoiceId);
    l.open();
    QHash<int, int> at;
    // Maps each invoice id to its index in out, so the lines attach in one pass.
    for (int i = 0; i < out.size(); ++i) at.insert(out[i].header.apInvoiceId, i);
    while (l.next()) {
        APInvLine line = lineOf(l);
        auto it = at.constFind(line.apInvoiceId);
        // The lines arrive ordered by invoice and then Seq, so each invoice's lines are appended
        // in Seq order.
        if (it != at.constEnd()) out[*it].lines << line;
    }
    return out;
}

} // namespace kt7::payables
