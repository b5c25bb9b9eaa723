/*
 * Implements the voucher model's arithmetic and texts, and the readers that turn JV and JVDet rows
 * into JVHeader and JVLine values. An amount carries its side by its sign: above zero is a debit,
 * zero or below a credit. So the credit total is zero or negative, and difference() is simply
 * debits plus credits. Header reads share one template over a table or query row. Line reads
 * select a JVID range ordered by JVID and Seq and group the rows by voucher; the single-voucher
 * readers are that range narrowed to one ID. readJVLineNames resolves account and sub-account IDs
 * through a per-call cache, so each distinct ID costs at most one query.
 */
#include "ledger/JournalVoucher.h"

#include "ledger/GLAccountRules.h"
#include "platform/db/Query.h"
#include "platform/db/SqlDialect.h"
#include "platform/db/Table.h"
#include "platform/report/Format.h"

namespace kt7::ledger {

// Period 5 of a year gives period 6 of the same year; period 12, or anything above it, gives
// period 1 of the year after.
YearPeriod periodAfter(int year, int period) { return period >= 12 ? YearPeriod{year + 1, 1} : YearPeriod{year, period + 1}; }

// A line counts as blank only when it has no account, no sub-account in any of the three slots and
// a zero amount; any one of these set makes it non-blank.
bool JVLine::blank() const { return !glAccountId && !subAccountIds[0] && !subAccountIds[1] && !subAccountIds[2] && amount.isZero(); }

std::optional<Money> debitOf(Money amount)
{
    // Zero is not a debit, so debitOf(0) is nullopt while creditOf(0) returns zero.
    if (!isDebit(amount)) return std::nullopt;
    return amount;
}

std::optional<Money> creditOf(Money amount)
{
    if (isDebit(amount)) return std::nullopt;
    // Negated so a credit reads positive: an amount of -25 gives 25.
    return -amount;
}

Money JournalVoucher::debitTotal() const
{
    // Sums the lines' signed amounts per side. With a debit of 100 and credits of -60 and -40,
    // debitTotal is 100, creditTotal -100, and difference() 0, so the voucher is balanced.
    Money t;
    for (const JVLine& l : lines)
        if (isDebit(l.amount)) t += l.amount;
    return t;
}

Money JournalVoucher::creditTotal() const
{
    Money t;
    for (const JVLine& l : lines)
        if (!isDebit(l.amount)) t += l.amount;
    return t;
}

QString formatDebit(Money amount) { return report::formatFloat(report::DebitCreditFormat, amount); }
QString formatCredit(Money amount) { return report::formatFloat(report::BalanceFormat, amount); }

QString totalsText(const JournalVoucher& v)
{
    QString s = QStringLiteral("Debits: ") + formatDebit(v.debitTotal()) + QStringLiteral("   Credits: ") + formatCredit(v.creditTotal());
    // The difference is negated before formatting: debits 100 and credits -90 give a difference of
    // 10, printed as formatCredit(-10).
    if (!v.balanced()) s += QStringLiteral("   Diff: ") + formatCredit(-v.difference());
    return s;
}

QString totalsTextFor(Money jvAmount)
{
    // A stored voucher's JVAmount holds the debit total, so the credit side is shown as its
    // negation, which assumes the voucher balances.
    return QStringLiteral("Debits: ") + formatDebit(jvAmount) + QStringLiteral("   Credits: ") + formatCredit(-jvAmount);
}

// ---------------------------------------------------------------- readers

namespace {

// These column names must match the fields headerFrom and lineFrom read.
const QString HeaderColumns = QStringLiteral(
    R"("JVID", "GLYear", "GLPeriod", "JVNumber", "Source", "TransType", "TransDate", "TransDescription", )"
    R"("VendorID", "APInvoiceID", "ChequeID", "CustomerID", "ARInvoiceID", "PaymentID", "JVAmount", "Posted", "AutoReverse")");
const QString LineColumns =
    QStringLiteral(R"("JVID", "Seq", "GLAccountID", "SubAccount1ID", "SubAccount2ID", "SubAccount3ID", "GLAmount")");

std::optional<int> optionalInt(const QVariant& v)
{
    // A null or invalid value becomes nullopt; any other value goes through toInt, so text that is
    // not a number becomes 0, not nullopt.
    if (v.isNull() || !v.isValid()) return std::nullopt;
    return v.toInt();
}

// A header from the current row of a table or query.
template <class Row>
JVHeader headerFrom(const Row& r)
{
    // Row needs only the accessors used below, which both db::Table and db::Query provide, so one
    // mapping serves both readers.
    JVHeader h;
    h.jvId = r.asInteger(QStringLiteral("JVID"));
    h.glYear = optionalInt(r.value(QStringLiteral("GLYear")));
    h.glPeriod = optionalInt(r.value(QStringLiteral("GLPeriod")));
    h.jvNumber = r.asInteger(QStringLiteral("JVNumber"));
    h.source = r.asString(QStringLiteral("Source"));
    h.transType = r.asString(QStringLiteral("TransType"));
    h.transDate = r.asDate(QStringLiteral("TransDate"));
    h.description = r.asString(QStringLiteral("TransDescription"));
    h.vendorId = optionalInt(r.value(QStringLiteral("VendorID")));
    h.apInvoiceId = optionalInt(r.value(QStringLiteral("APInvoiceID")));
    h.chequeId = optionalInt(r.value(QStringLiteral("ChequeID")));
    h.customerId = optionalInt(r.value(QStringLiteral("CustomerID")));
    h.arInvoiceId = optionalInt(r.value(QStringLiteral("ARInvoiceID")));
    h.paymentId = optionalInt(r.value(QStringLiteral("PaymentID")));
    h.jvAmount = r.asMoney(QStringLiteral("JVAmount"));
    h.posted = r.asBoolean(QStringLiteral("Posted"));
    h.autoReverse = r.asBoolean(QStringLiteral("AutoReverse"));
    return h;
}

JVLine lineFrom(const db::Query& q)
{
    JVLine l;
    l.jvId = q.asInteger(QStringLiteral("JVID"));
    l.seq = q.asInteger(QStringLiteral("Seq"));
    l.glAccountId = optionalInt(q.value(QStringLiteral("GLAccountID")));
    // Columns SubAccount1ID to SubAccount3ID fill slots 0 to 2.
    for (int d = 0; d < 3; ++d) l.subAccountIds[d] = optionalInt(q.value(QStringLiteral("SubAccount%1ID").arg(d + 1)));
    l.amount = q.asMoney(QStringLiteral("GLAmount"));
    return l;
}

} // namespace

JVHeader readJVHeader(const db::Table& jv) { return headerFrom(jv); }

std::optional<JVHeader> readJVHeader(db::Database& db, int jvId)
{
    db::Query q(db);
    q.lines() << QStringLiteral("SELECT %1 FROM \"JV\"").arg(HeaderColumns) << R"(WHERE "JVID" = :id)";
    q.bind(QStringLiteral("id"), jvId);
    q.open();
    // No matching row means no voucher.
    if (!q.next()) return std::nullopt;
    return headerFrom(q);
}

QList<JVHeader> readUnpostedJVHeaders(db::Database& db, int afterJvId, int limit)
{
    db::Query q(db);
    // The limit is clamped to at least 1, so a limit of 0 still returns one row. "IS NOT TRUE"
    // also selects rows whose Posted is null. A caller pages by passing the last JVID of the
    // previous slice.
    q.lines() << QStringLiteral("SELECT %1 FROM \"JV\"").arg(HeaderColumns) << R"(WHERE "Posted" IS NOT TRUE AND "JVID" > :after)"
              << QStringLiteral(R"(ORDER BY "JVID" LIMIT %1)").arg(std::max(limit, 1));
    q.bind(QStringLiteral("after"), afterJvId);
    QList<JVHeader> out;
    for (q.open(); q.next();) out << headerFrom(q);
    return out;
}

QHash<int, QList<JVLine>> readJVLines(db::Database& db, int firstJvId, int lastJvId)
{
    db::Query q(db);
    // The range is inclusive at both ends; a voucher with no lines gets no key in the result.
    q.lines() << QStringLiteral("SELECT %1 FROM \"JVDet\"").arg(LineColumns) << R"(WHERE "JVID" >= :first AND "JVID" <= :last)"
              << R"(ORDER BY "JVID", "Seq")";
    q.bind(QStringLiteral("first"), firstJvId);
    q.bind(QStringLiteral("last"), lastJvId);
    QHash<int, QList<JVLine>> out;
    for (q.open(); q.next();) {
        JVLine l = lineFrom(q);
        // Rows arrive ordered by JVID and Seq and are appended in that order, so each voucher's
        // list is in Seq order.
        out[l.jvId] << l;
    }
    return out;
}

// value() yields an empty list when the voucher has no lines.
QList<JVLine> readJVLines(db::Database& db, int jvId) { return readJVLines(db, jvId, jvId).value(jvId); }

QString JVLineNames::accountWithSubs() const { return ledger::accountWithSubs(account, subAccount[0], subAccount[1], subAccount[2]); }

QString JVLineNames::nameWithSubs() const
{
    // With account name "Cash" and sub-account names "", "East", "" the result is "Cash - East".
    QString s = accountName;
    for (const QString& name : subAccountName)
        if (!name.isEmpty()) s += QStringLiteral(" - ") + name;
    return s;
}

QList<JVLineNames> readJVLineNames(db::Database& db, const QList<JVLine>& lines)
{
    // (number, name) of a row by its ID, read once per table and ID.
    using Pair = std::pair<QString, QString>;
    // Keyed by table, then by ID; the cache lives only for this call.
    QHash<QString, QHash<int, Pair>> cache;
    auto names = [&](const QString& table, const QString& idField, const QString& codeField, const QString& nameField, int id) -> Pair {
        QHash<int, Pair>& known = cache[table];
        if (auto it = known.constFind(id); it != known.constEnd()) return *it;
        db::Query q(db);
        // Table and column names are quoted identifiers; only the ID is bound as a parameter.
        q.lines() << QStringLiteral("SELECT %1, %2 FROM %3")
                         .arg(db::sql::quoteId(codeField), db::sql::quoteId(nameField), db::sql::quoteId(table))
                  << QStringLiteral("WHERE %1 = :id").arg(db::sql::quoteId(idField));
        q.bind(QStringLiteral("id"), id);
        q.open();
        // A missing row is cached as an empty pair, so it is not queried again and its texts stay
        // empty.
        const Pair p = q.next() ? Pair{q.value(0).toString(), q.value(1).toString()} : Pair{};
        known.insert(id, p);
        return p;
    };
    QList<JVLineNames> out;
    out.reserve(lines.size());
    for (const JVLine& l : lines) {
        JVLineNames n;
        if (l.glAccountId)
            std::tie(n.account, n.accountName) = names(QStringLiteral("GLAccnt"), QStringLiteral("GLAccountID"),
                                                       QStringLiteral("GLAccount"), QStringLiteral("AccountName"), *l.glAccountId);
        for (int d = 0; d < 3; ++d)
            if (l.subAccountIds[d])
                std::tie(n.subAccount[d], n.subAccountName[d]) =
                    names(QStringLiteral("GLAcSub%1").arg(d + 1), QStringLiteral("SubAccountID"), QStringLiteral("SubAccount"),
                          QStringLiteral("SubAccountName"), *l.subAccountIds[d]);
        out << n;
    }
    return out;
}

std::optional<JournalVoucher> readJournalVoucher(db::Database& db, int jvId)
{
    std::optional<JVHeader> h = readJVHeader(db, jvId);
    if (!h) return std::nullopt;
    // The header and the lines come from two separate queries.
    return JournalVoucher{*h, readJVLines(db, jvId)};
}

} // namespace kt7::ledger
