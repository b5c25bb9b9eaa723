/*
 * Posts every unposted AR payment whose customer exists. `run` first takes the locks on the
 * voucher counter, payments and customer balance tables and keeps them while `postUnposted` works.
 * `postUnposted` reads the payments again in slices of 500 and checks each one's currency, rate,
 * bank, period and invoice links. It then builds a journal voucher and, in one posting step,
 * claims the payment, adds its lines to their invoices, and writes the voucher together with the
 * customer's balance change. Impl prepares its statements on the first call and keeps them for
 * later ones. A payment that fails is left unposted and recorded in `notPosted`, which
 * `paymentsNotPostedMessage` turns into text.
 */
#include "receivables/ARPaymentPosting.h"

#include "ledger/CurrencyRules.h"
#include "ledger/VoucherWriter.h"
#include "platform/db/BatchStatements.h"
#include "platform/db/Query.h"
#include "receivables/ARPayment.h"

#include <QHash>
#include <array>
#include <optional>

namespace kt7::receivables {

using kt7::Money;

QString arPmtLockMessage() { return QStringLiteral("Unable to lock Payments table... this table is being updated by another job."); }
QString cBalanceLockMessage()
{
    return QStringLiteral("Unable to lock Customer Balance table... this table is being updated by another job.");
}

// Returns an empty string when nothing was refused. Otherwise it gives a heading line, then one
// "Cheque <no>: <reason>" line per payment in the order recorded, joined by newlines.
QString paymentsNotPostedMessage(const QList<PmtNotPosted>& payments)
{
    if (payments.isEmpty()) return {};
    QStringList lines{QStringLiteral("The following payments were not posted:")};
    for (const PmtNotPosted& p : payments) {
        QString why;
        switch (p.reason) {
        case PmtNotPosted::Reason::InvoiceMissing: why = QStringLiteral("an invoice it pays no longer exists"); break;
        case PmtNotPosted::Reason::BankMissing: why = QStringLiteral("Bank not found or not in the customer's currency"); break;
        case PmtNotPosted::Reason::CurrencyMissing: why = QStringLiteral("Currency not found"); break;
        case PmtNotPosted::Reason::RateBelowZero: why = ledger::exchangeRateRefusal(p.currency); break;
        case PmtNotPosted::Reason::PeriodInvalid: why = QStringLiteral("Period invalid"); break;
        case PmtNotPosted::Reason::OutOfRange: why = Money::outOfRangeMessage(); break;
        // The voucher writer's own refusal text, carried over unchanged from the write step.
        case PmtNotPosted::Reason::VoucherRefused: why = p.voucherRefusal; break;
        }
        lines << QStringLiteral("Cheque %1: %2").arg(p.chequeNo, why);
    }
    return lines.join(QLatin1Char('\n'));
}

namespace {

// A null or invalid value, such as a LEFT JOIN that found no row, becomes "absent" rather than 0,
// so the checks in `postOne` can tell a missing account or currency from ID 0.
std::optional<int> optInt(const QVariant& v)
{
    if (v.isNull() || !v.isValid()) return std::nullopt;
    return v.toInt();
}

} // namespace

// A payment read for posting, with what its customer and bank say.
struct PmtToPost {
    ARPayment payment;
    std::optional<int> currencyId; // the customer's currency, when it exists
    QString currencyName;
    double rate = 0;
    std::optional<int> arAccount, discAccount, gainLossAccount;
    // Set from the joined bank's own key, so a bank that exists but has no GL account still counts
    // as found.
    bool bankFound = false;
    std::optional<int> bankAccount, bankCurrencyId;
};

// The run's statements, prepared once and kept for the whole run.
struct ARPaymentPostingRun::Impl {
    db::Database& db;
    // Chooses the statement form: on PostgreSQL one UPDATE covers all of a payment's lines, and
    // elsewhere there is one UPDATE per line.
    bool pg;
    // Also marks whether `prepareAll` has run: `postUnposted` prepares only while this is empty.
    std::optional<documents::PostedClaim> claim;
    std::optional<db::AddToRow> balance;
    std::optional<ledger::VoucherWriter> vouchers;
    // A line's amounts and its invoice; the statement applying them, by number of lines.
    std::optional<db::Columns> applied;
    std::optional<db::BatchStatement> apply;

    explicit Impl(db::Database& d) : db(d), pg(d.engine() == db::Engine::PostgreSQL) {}

    void prepareAll()
    {
        const QString inv = QStringLiteral("ARInv");
        claim.emplace(db, QStringLiteral("ARPmt"), QStringLiteral("PaymentID"));
        balance.emplace(db, QStringLiteral("CBalance"), QStringLiteral("CustomerID"), QStringLiteral("Balance"));
        vouchers.emplace(db);
        // The voucher writer adds to customer balances through this same prepared statement.
        vouchers->setBalance(*balance);
        applied.emplace(db, inv,
                        QStringList{QStringLiteral("PaidAmount"), QStringLiteral("DiscTakenAmount"), QStringLiteral("WriteOffAmount"),
                                    QStringLiteral("ARInvoiceID")});
        // Builds the statement text for n lines. The non-server form ignores n because it is run
        // once per line.
        apply.emplace(db, inv, [this](int n) {
            const db::Columns& c = *applied;
            if (!pg)
                // Each amount appears twice: its column and the owing worked out from the old values.
                return QStringLiteral(R"(UPDATE "ARInv" SET %1 WHERE "ARInvoiceID" = %2)")
                    .arg(invoiceSets(c.param(0), c.param(1), c.param(2), QString()), c.param(3));
            // On the server all of them in one statement (a payment names an invoice once).
            return QStringLiteral(R"(UPDATE "ARInv" AS i SET %1 FROM (VALUES %2) AS v (pay, disc, wo, id) WHERE i."ARInvoiceID" = v.id)")
                .arg(invoiceSets(QStringLiteral("v.pay"), QStringLiteral("v.disc"), QStringLiteral("v.wo"), QStringLiteral("i")),
                     c.rows(n));
        });
    }

    // The SET list applying a line's payment, discount and write-off to its
    // invoice (the values' forms given; `alias` names the invoice row where the
    // statement joins one).
    static QString invoiceSets(const QString& pay, const QString& disc, const QString& wo, const QString& alias)
    {
        // Qualifies a column with `alias` when one is given, so in the joined form the old values
        // come from invoice row `i`.
        auto col = [&](const char* name) {
            return alias.isEmpty() ? QStringLiteral("\"%1\"").arg(QLatin1String(name))
                                   : QStringLiteral("%1.\"%2\"").arg(alias, QLatin1String(name));
        };
        // Every total is its old value (null read as 0) plus the line's amount, and Owing is
        // recomputed from InvoiceAmount using those new totals. Example: invoice 100 with 20
        // already paid, and a line paying 30 with 5 discount, gives Paid 50, Disc 5 and Owing 100
        // − 50 − 5 − 0 = 45.
        return QStringLiteral(R"("PaidAmount" = COALESCE(%1, 0) + %4, "DiscTakenAmount" = COALESCE(%2, 0) + %5, )"
                              R"("WriteOffAmount" = COALESCE(%3, 0) + %6, )"
                              R"("Owing" = COALESCE(%7, 0) - (COALESCE(%1, 0) + %4) - (COALESCE(%2, 0) + %5) - (COALESCE(%3, 0) + %6))")
            .arg(col("PaidAmount"), col("DiscTakenAmount"), col("WriteOffAmount"), pay, disc, wo, col("InvoiceAmount"));
    }

    // Applies the lines to their invoices; false when one of them is gone.
    bool applyToInvoices(const QList<ARPmtLine>& lines)
    {
        // Dereferences the invoice ID; `postOne` has already passed over any payment with a line
        // lacking one.
        auto bindLine = [&](QVariantList& binds, const ARPmtLine& l) {
            applied->bind(
                binds, {QVariant::fromValue(l.payment), QVariant::fromValue(l.discount), QVariant::fromValue(l.writeOff), *l.arInvoiceId});
        };
        // A payment with no lines changes no invoice and still counts as applied.
        if (lines.isEmpty()) return true; // no statement of no rows on the server
        if (!pg) {
            // Locally each statement is a call, not a trip to a server.
            for (const ARPmtLine& l : lines) {
                QVariantList binds;
                bindLine(binds, l);
                const QVariantList amounts = binds.mid(0, 3);
                // The three amounts are bound twice ahead of the ID (pay, disc, wo, pay, disc, wo,
                // id), which matches the order the placeholders appear in the SET list and WHERE.
                binds = amounts + binds;
                // Each line's UPDATE must touch exactly one invoice; zero rows means the invoice
                // is gone.
                if (apply->exec(binds).numRowsAffected() != 1) return false;
            }
            return true;
        }
        const int n = int(lines.size());
        QVariantList binds;
        for (const ARPmtLine& l : lines) bindLine(binds, l);
        // Fewer rows updated than lines means at least one invoice no longer exists.
        return apply->exec(n, binds).numRowsAffected() == n;
    }
};

namespace {

// The unposted payments of customers that exist after `after`, with their
// customers' currencies and their banks, and their lines: a slice at a time.
QList<PmtToPost> readUnpostedSlice(db::Database& db, std::optional<int> after, int limit)
{
    // Keyset paging: rows come in PaymentID order, and `after` is the last ID of the previous
    // slice. The INNER JOIN skips payments whose customer is missing, as `countToPost` does.
    QList<PmtToPost> out;
    db::Query q(db);
    q.lines() << R"(SELECT P."PaymentID", P."ChequeNo", P."CustomerID", P."BankID", P."GLYear", P."GLPeriod", P."PaymentDate",)"
              << R"(P."ChequeAmount", C."CurrencyID", C."CurrencyName", C."ExchangeRate", C."ARGLAccountID", C."ARDiscGLAccountID",)"
              << R"(C."GainLossExchangeGLAccntID", B."BankID" AS "BankFound", B."BankGLAccountID", B."CurrencyID" AS "BankCurrencyID")"
              << R"(FROM "ARPmt" P INNER JOIN "Customer" U ON P."CustomerID" = U."CustomerID")"
              << R"(LEFT OUTER JOIN "Currency" C ON C."CurrencyID" = U."CurrencyID")"
              << R"(LEFT OUTER JOIN "Bank" B ON B."BankID" = P."BankID")"
              << R"(WHERE P."Posted" IS NOT TRUE)";
    if (after) q.lines() << R"(AND P."PaymentID" > :after)";
    q.lines() << QStringLiteral(R"(ORDER BY P."PaymentID" LIMIT %1)").arg(limit);
    if (after) q.bind(QStringLiteral("after"), *after);
    // Maps a payment ID to its index in `out`, so lines can be attached as they are read.
    QHash<int, int> at;
    for (q.open(); q.next();) {
        PmtToPost t;
        t.payment.header = arPmtHeaderOf(q);
        const ARPmtHeader& h = t.payment.header;
        t.currencyId = optInt(q.value(QStringLiteral("CurrencyID")));
        t.currencyName = q.asString(QStringLiteral("CurrencyName"));
        t.rate = q.asFloat(QStringLiteral("ExchangeRate"));
        t.arAccount = optInt(q.value(QStringLiteral("ARGLAccountID")));
        t.discAccount = optInt(q.value(QStringLiteral("ARDiscGLAccountID")));
        t.gainLossAccount = optInt(q.value(QStringLiteral("GainLossExchangeGLAccntID")));
        t.bankFound = !q.value(QStringLiteral("BankFound")).isNull();
        t.bankAccount = optInt(q.value(QStringLiteral("BankGLAccountID")));
        t.bankCurrencyId = optInt(q.value(QStringLiteral("BankCurrencyID")));
        at.insert(h.paymentId, int(out.size()));
        out << t;
    }
    // With no payments there is no ID range to read lines for.
    if (out.isEmpty()) return out;
    db::Query l(db);
    l.lines() << QStringLiteral("SELECT \"PaymentID\", %1 FROM \"ARInvPmt\"").arg(QLatin1String(ARPmtLineColumns))
              << R"(WHERE "PaymentID" >= :first AND "PaymentID" <= :last ORDER BY "PaymentID", "Seq", "ARInvoiceID")";
    l.bind(QStringLiteral("first"), out.first().payment.header.paymentId);
    l.bind(QStringLiteral("last"), out.last().payment.header.paymentId);
    for (l.open(); l.next();) {
        auto it = at.constFind(l.asInteger(QStringLiteral("PaymentID")));
        if (it == at.constEnd()) continue; // a posted payment between two unposted ones
        out[*it].payment.lines << arPmtLineOf(l);
    }
    return out;
}

} // namespace

ARPaymentPostingRun::ARPaymentPostingRun(db::Database& db) : d_(std::make_unique<Impl>(db)), db_(db) {}
ARPaymentPostingRun::~ARPaymentPostingRun() = default;

// Uses the same join and the same Posted filter as `readUnpostedSlice`, so at the moment it runs
// it counts the same payments the slices will read.
int ARPaymentPostingRun::countToPost(db::Database& db)
{
    db::Query q(db);
    q.lines() << R"(SELECT COUNT(*) FROM "ARPmt" P INNER JOIN "Customer" C ON P."CustomerID" = C."CustomerID")"
              << R"(WHERE P."Posted" IS NOT TRUE)";
    q.open();
    return q.next() ? q.value(0).toInt() : 0;
}

QString ARPaymentPostingRun::countText(int count) { return QStringLiteral("%1 payment(s) to be posted").arg(count); }

Decision ARPaymentPostingRun::mayRun(bool entryWindowOpen)
{
    // Posting is refused while the payment entry window is open, with that window's conflict
    // message.
    if (entryWindowOpen) return Decision::refuse(conflictingPaymentFormMessage());
    return Decision::allow();
}

PmtPostingResult ARPaymentPostingRun::run(const std::function<bool(const QString&)>& retry)
{
    // Each table is paired with the message for when its lock cannot be taken, and `retry` goes to
    // the lock object. The locks last until `run` returns.
    const documents::PostingLocks locks(db_,
                                        {{QStringLiteral("JVCtl"), ledger::voucherCounterLockMessage()},
                                         {QStringLiteral("ARPmt"), arPmtLockMessage()},
                                         {QStringLiteral("CBalance"), cBalanceLockMessage()}},
                                        retry);
    return postUnposted();
}

PmtPostingResult ARPaymentPostingRun::postUnposted()
{
    PmtPostingResult r;
    Impl& d = *d_;
    // Prepares statements only on the first call; later calls on the same run reuse them.
    if (!d.claim) d.prepareAll();
    // Hooks are reattached on every call, so changes to `hooks_` between calls take effect.
    d.vouchers->setBeforeCheck(hooks_.voucher);
    documents::PostingLoop loop(db_, r, {hooks_.started, hooks_.stepped}, batchSize_);

    auto postOne = [&](const PmtToPost& t) {
        const ARPmtHeader& h = t.payment.header;
        const int id = h.paymentId;
        // A payment that cannot post soundly is left unposted, whole, and named at the end.
        auto refused = [&](PmtNotPosted::Reason why, const QString& voucherRefusal = {}) {
            r.notPosted << PmtNotPosted{id, h.chequeNo, why, t.currencyName, voucherRefusal};
        };
        // Records the reason and tells the loop to skip the payment without writing anything.
        auto passOver = [&](PmtNotPosted::Reason why) {
            refused(why);
            loop.passOver();
        };
        // The checks run in this order, and the first one that fails supplies the single reason
        // recorded.
        if (!t.currencyId) return passOver(PmtNotPosted::Reason::CurrencyMissing);
        if (!ledger::exchangeRateUsable(t.rate)) return passOver(PmtNotPosted::Reason::RateBelowZero);
        // Requires a bank ID that exists and is in the customer's currency. `currencyId` is known
        // to be present at this point, so a bank with no currency never matches.
        if (!h.bankId || !t.bankFound || t.bankCurrencyId != t.currencyId) return passOver(PmtNotPosted::Reason::BankMissing);
        const int year = h.glYear.value_or(0), period = h.glPeriod.value_or(0);
        // A missing year or period reads as 0 and fails here, as does any period outside 1 to 12.
        if (year < 1 || period < 1 || period > 12) return passOver(PmtNotPosted::Reason::PeriodInvalid);
        for (const ARPmtLine& l : t.payment.lines)
            if (!l.arInvoiceId) return passOver(PmtNotPosted::Reason::InvoiceMissing);

        // The voucher: receivables and bank in the customer's currency,
        // discount and write-offs converted, the exchange line taking the difference.
        ledger::JournalVoucher v = ledger::postingVoucher(year, period, QStringLiteral("AR"), QStringLiteral("Pmt"), h.paymentDate,
                                                          QStringLiteral("AR Cheque ") + h.chequeNo);
        v.header.customerId = h.customerId;
        v.header.paymentId = id;
        auto add = [&](int seq, std::optional<int> account, const std::array<std::optional<int>, 3>& subs, Money amount,
                       const QString& place) { ledger::addLine(v, seq, account, subs, amount, place); };
        // `applied` sums payment, discount and write-off over all lines; it is both the
        // receivables credit and the balance reduction.
        Money discount, applied;
        // Voucher line numbers: receivables 1, bank 2, discount 3, each write-off its line's seq +
        // 3, exchange lastSeq + 4. With line seqs 1 and 2, write-offs take 4 and 5 and the
        // exchange line takes 6.
        int lastSeq = 0;
        for (const ARPmtLine& l : t.payment.lines) {
            lastSeq = std::max(lastSeq, l.seq);
            discount += l.discount;
            applied += l.payment + l.discount + l.writeOff;
        }
        const Money cheque = h.chequeAmount.value_or(Money());
        const Money convertedDiscount = discount.convertedAt(t.rate);
        // The exchange line absorbs the conversion differences, so the voucher's amounts add up to
        // the cheque minus the lines' payments. They net to zero when the cheque equals the
        // amounts paid.
        Money exchange = convertedDiscount - discount;
        // Amounts of zero add no line.
        if (!applied.isZero()) add(1, t.arAccount, {}, -applied, QStringLiteral("the receivables line"));
        if (!cheque.isZero()) add(2, t.bankAccount, {}, cheque, QStringLiteral("the bank line"));
        if (!discount.isZero()) add(3, t.discAccount, {}, convertedDiscount, QStringLiteral("the discount line"));
        for (const ARPmtLine& l : t.payment.lines) {
            if (l.writeOff.isZero()) continue;
            const Money w = l.writeOff.convertedAt(t.rate);
            exchange += w - l.writeOff;
            add(l.seq + 3, l.writeOffAccountId, {l.writeOffSub1Id, l.writeOffSub2Id, l.writeOffSub3Id}, w,
                QStringLiteral("the write-off of line %1").arg(l.seq));
        }
        if (!exchange.isZero()) add(lastSeq + 4, t.gainLossAccount, {}, -exchange, QStringLiteral("the exchange line"));

        // The first function is the write step. The second records OutOfRange when the loop takes
        // its out-of-range path for this payment.
        loop.post(
            [&] {
                // Only a payment still unposted now is posted: two workstations never post one twice.
                if (!d.claim->claim(id)) return false;
                if (hooks_.beforeWrite) hooks_.beforeWrite(id);
                // Records the reason, then ends the step by throwing documents::LeaveUnposted to
                // the loop.
                auto refuse = [&](PmtNotPosted::Reason why, const QString& voucherRefusal = {}) {
                    refused(why, voucherRefusal);
                    throw documents::LeaveUnposted{};
                };
                if (!d.applyToInvoices(t.payment.lines)) refuse(PmtNotPosted::Reason::InvoiceMissing);
                // The voucher header is written for every payment, one with no lines
                // included: the ledger's trail shows each posted payment. The
                // customer's balance goes with it.
                if (const Decision written = d.vouchers->write(v, ledger::VoucherWriter::BalanceAdd{*h.customerId, -applied}); !written)
                    refuse(PmtNotPosted::Reason::VoucherRefused, written.message);
                return true;
            },
            [&] { refused(PmtNotPosted::Reason::OutOfRange); });
    };

    // The payments are selected again now that the locks are held, a slice at a time.
    loop.run(countToPost(db_), [&] {
        // Each slice holds up to 500 payments. The key function supplies the PaymentID that
        // becomes `after` for the next slice.
        documents::forEachSlice<PmtToPost>([&](std::optional<int> after) { return readUnpostedSlice(db_, after, 500); },
                                           [](const PmtToPost& t) { return t.payment.header.paymentId; }, postOne);
    });
    return r;
}

} // namespace kt7::receivables
