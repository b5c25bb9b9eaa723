#include "receivables/ARPaymentPosting.h"

#include "ledger/JVNumbers.h"
#include "platform/db/Query.h"
#include "platform/db/SqlDialect.h"
#include "platform/system/Rounding.h"
#include "receivables/ARPayment.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <functional>
#include <map>
#include <optional>

namespace kt7::receivables {

using kt7::Money;

QString pmtJVCtlLockMessage() { return QStringLiteral("Unable to open JV Control table exclusively."); }
QString arPmtLockMessage() { return QStringLiteral("Unable to lock Payments table... this table is being updated by another job."); }
QString cBalanceLockMessage()
{
    return QStringLiteral("Unable to lock Customer Balance table... this table is being updated by another job.");
}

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
        case PmtNotPosted::Reason::AccountMissing: why = QStringLiteral("GL Account not found"); break;
        case PmtNotPosted::Reason::PeriodInvalid: why = QStringLiteral("Period invalid"); break;
        case PmtNotPosted::Reason::OutOfRange: why = Money::outOfRangeMessage(); break;
        }
        lines << QStringLiteral("Cheque %1: %2").arg(p.chequeNo, why);
    }
    return lines.join(QLatin1Char('\n'));
}

namespace {

std::optional<int> optInt(const QVariant& v)
{
    if (v.isNull() || !v.isValid()) return std::nullopt;
    return v.toInt();
}

QVariant intValue(const std::optional<int>& v) { return v ? QVariant(*v) : QVariant(QMetaType(QMetaType::Int)); }

Money convert(Money amount, double rate) { return amount.convertedAt(rate); }

} // namespace

// A payment read for posting, with what its customer and bank say.
struct PmtToPost {
    ARPayment payment;
    std::optional<int> currencyId; // the customer's currency, when it exists
    double rate = 0;
    std::optional<int> arAccount, discAccount, gainLossAccount;
    bool bankFound = false;
    std::optional<int> bankAccount, bankCurrencyId;
};

// The run's statements, prepared once and kept for the whole run.
struct ARPaymentPostingRun::Impl {
    db::Database& db;
    bool pg;
    std::optional<documents::PostedClaim> claim;
    std::optional<ledger::JVNumberAllocator> numbers;
    QSqlQuery invoiceOne, balance, jv, accountOne;
    std::map<int, QSqlQuery> invoiceRows, accountRows, lineRows; // by number of rows

    explicit Impl(db::Database& d) : db(d), pg(d.engine() == db::Engine::PostgreSQL) {}

    QString p(const QString& table, const QString& field) const { return db::sql::param(db.engine(), *db.table(table).field(field)); }
    QSqlQuery prepare(const QString& text, const QString& table)
    {
        QSqlQuery q(db.connection());
        if (!pg) q.setForwardOnly(true);
        if (!q.prepare(text)) throw db.classify(q.lastError(), table);
        return q;
    }
    QSqlQuery& cached(std::map<int, QSqlQuery>& cache, int rows, const std::function<QString()>& text, const QString& table)
    {
        auto it = cache.find(rows);
        if (it == cache.end()) it = cache.emplace(rows, prepare(text(), table)).first;
        return it->second;
    }
    static QString repeat(const QString& one, int n)
    {
        QStringList all;
        for (int i = 0; i < n; ++i) all << one;
        return all.join(QStringLiteral(", "));
    }
    QVariant boolean(bool b) const { return pg ? QVariant(b) : QVariant(b ? 1 : 0); }
    QVariant date(const QDate& d) const
    {
        if (!d.isValid()) return QVariant(QMetaType(pg ? QMetaType::QDate : QMetaType::QString));
        return pg ? QVariant(d) : QVariant(d.toString(Qt::ISODate));
    }

    void prepareAll()
    {
        const QString inv = QStringLiteral("ARInv"), cb = QStringLiteral("CBalance"), jvT = QStringLiteral("JV");
        claim.emplace(db, QStringLiteral("ARPmt"), QStringLiteral("PaymentID"));
        numbers.emplace(db);
        // Each amount appears twice: its column and the owing worked out from the old values.
        invoiceOne = prepare(QStringLiteral(R"(UPDATE "ARInv" SET %1 WHERE "ARInvoiceID" = %2)")
                                 .arg(invoiceSets(p(inv, "PaidAmount"), p(inv, "DiscTakenAmount"), p(inv, "WriteOffAmount"), QString()),
                                      p(inv, "ARInvoiceID")),
                             inv);
        balance = prepare(QStringLiteral(R"(INSERT INTO "CBalance" ("CustomerID", "Balance") VALUES (%1, %2) )"
                                         R"(ON CONFLICT ("CustomerID") DO UPDATE SET "Balance" = COALESCE("CBalance"."Balance", 0) + excluded."Balance")")
                              .arg(p(cb, "CustomerID"), p(cb, "Balance")),
                          cb);
        const QStringList cols{"JVID", "GLYear", "GLPeriod", "JVNumber", "Source", "TransType", "TransDate", "TransDescription",
                               "CustomerID", "PaymentID", "JVAmount", "Posted", "AutoReverse"};
        QStringList names, values;
        for (const QString& c : cols) {
            names << db::sql::quoteId(c);
            values << p(jvT, c);
        }
        jv = prepare(QStringLiteral(R"(INSERT INTO "JV" (%1) VALUES (%2))").arg(names.join(", "), values.join(", ")), jvT);
        accountOne = prepare(QStringLiteral(R"(SELECT 1 FROM "GLAccnt" WHERE "GLAccountID" = ?)"), QStringLiteral("GLAccnt"));
    }

    // The SET list applying a line's payment, discount and write-off to its
    // invoice (the values' forms given; `alias` names the invoice row where the
    // statement joins one).
    static QString invoiceSets(const QString& pay, const QString& disc, const QString& wo, const QString& alias)
    {
        auto col = [&](const char* name) { return alias.isEmpty() ? QStringLiteral("\"%1\"").arg(QLatin1String(name))
                                                                   : QStringLiteral("%1.\"%2\"").arg(alias, QLatin1String(name)); };
        return QStringLiteral(R"("PaidAmount" = COALESCE(%1, 0) + %4, "DiscTakenAmount" = COALESCE(%2, 0) + %5, )"
                              R"("WriteOffAmount" = COALESCE(%3, 0) + %6, )"
                              R"("Owing" = COALESCE(%7, 0) - (COALESCE(%1, 0) + %4) - (COALESCE(%2, 0) + %5) - (COALESCE(%3, 0) + %6))")
            .arg(col("PaidAmount"), col("DiscTakenAmount"), col("WriteOffAmount"), pay, disc, wo, col("InvoiceAmount"));
    }

    // Applies the lines to their invoices; false when one of them is gone.
    bool applyToInvoices(const QList<ARPmtLine>& lines)
    {
        const QString inv = QStringLiteral("ARInv");
        if (!pg) {
            // Locally each statement is a call, not a trip to a server.
            for (const ARPmtLine& l : lines) {
                const QVariantList amounts{qlonglong(l.payment.units()), qlonglong(l.discount.units()), qlonglong(l.writeOff.units())};
                db.execPrepared(invoiceOne, amounts + amounts + QVariantList{*l.arInvoiceId}, inv);
                if (invoiceOne.numRowsAffected() != 1) return false;
            }
            return true;
        }
        // On the server all of them in one statement (a payment names an invoice once).
        const int n = int(lines.size());
        QSqlQuery& q = cached(invoiceRows, n, [&] {
            const QString one = QStringLiteral("(%1, %2, %3, %4)")
                                    .arg(p(inv, "ARInvoiceID"), p(inv, "PaidAmount"), p(inv, "DiscTakenAmount"), p(inv, "WriteOffAmount"));
            return QStringLiteral(R"(UPDATE "ARInv" AS i SET %1 FROM (VALUES %2) AS v (id, pay, disc, wo) WHERE i."ARInvoiceID" = v.id)")
                .arg(invoiceSets(QStringLiteral("v.pay"), QStringLiteral("v.disc"), QStringLiteral("v.wo"), QStringLiteral("i")),
                     repeat(one, n));
        }, inv);
        QVariantList binds;
        for (const ARPmtLine& l : lines)
            binds << *l.arInvoiceId << qlonglong(l.payment.units()) << qlonglong(l.discount.units()) << qlonglong(l.writeOff.units());
        db.execPrepared(q, binds, inv);
        return q.numRowsAffected() == n;
    }

    // Holds the accounts the voucher names until the payment's transaction
    // ends (their delete waits meanwhile); false when one of them is gone.
    bool holdAccounts(const QList<int>& accounts)
    {
        if (accounts.isEmpty()) return true; // a payment of nothing names no account
        const QString t = QStringLiteral("GLAccnt");
        if (!pg) {
            // The local transaction already keeps other writers out: only whether they exist.
            for (int a : accounts) {
                db.execPrepared(accountOne, {a}, t);
                const bool found = accountOne.next();
                accountOne.finish();
                if (!found) return false;
            }
            return true;
        }
        const int n = int(accounts.size());
        QSqlQuery& q = cached(accountRows, n, [&] {
            return QStringLiteral(R"(SELECT "GLAccountID" FROM "GLAccnt" WHERE "GLAccountID" IN (%1) FOR SHARE NOWAIT)")
                .arg(repeat(p(t, "GLAccountID"), n));
        }, t);
        QVariantList binds;
        for (int a : accounts) binds << a;
        db.execPrepared(q, binds, t);
        int found = 0;
        while (q.next()) ++found;
        q.finish();
        return found == n;
    }

    QSqlQuery& lineInsert(int rows)
    {
        const QString det = QStringLiteral("JVDet");
        return cached(lineRows, rows, [&] {
            const QStringList cols{"JVID", "Seq", "GLAccountID", "SubAccount1ID", "SubAccount2ID", "SubAccount3ID", "GLAmount"};
            QStringList names, one;
            for (const QString& c : cols) {
                names << db::sql::quoteId(c);
                one << p(det, c);
            }
            return QStringLiteral(R"(INSERT INTO "JVDet" (%1) VALUES %2)")
                .arg(names.join(", "), repeat(QLatin1Char('(') + one.join(", ") + QLatin1Char(')'), rows));
        }, det);
    }
};

namespace {

// The unposted payments of customers that exist after `after`, with their
// customers' currencies and their banks, and their lines: a slice at a time.
QList<PmtToPost> readUnpostedSlice(db::Database& db, std::optional<int> after, int limit)
{
    QList<PmtToPost> out;
    db::Query q(db);
    q.lines() << R"(SELECT P."PaymentID", P."ChequeNo", P."CustomerID", P."BankID", P."GLYear", P."GLPeriod", P."PaymentDate",)"
              << R"(P."ChequeAmount", C."CurrencyID", C."ExchangeRate", C."ARGLAccountID", C."ARDiscGLAccountID",)"
              << R"(C."GainLossExchangeGLAccntID", B."BankID" AS "BankFound", B."BankGLAccountID", B."CurrencyID" AS "BankCurrencyID")"
              << R"(FROM "ARPmt" P INNER JOIN "Customer" U ON P."CustomerID" = U."CustomerID")"
              << R"(LEFT OUTER JOIN "Currency" C ON C."CurrencyID" = U."CurrencyID")"
              << R"(LEFT OUTER JOIN "Bank" B ON B."BankID" = P."BankID")"
              << R"(WHERE P."Posted" IS NOT TRUE)";
    if (after) q.lines() << R"(AND P."PaymentID" > :after)";
    q.lines() << QStringLiteral(R"(ORDER BY P."PaymentID" LIMIT %1)").arg(limit);
    if (after) q.bind(QStringLiteral("after"), *after);
    QHash<int, int> at;
    for (q.open(); q.next();) {
        PmtToPost t;
        t.payment.header = arPmtHeaderOf(q);
        const ARPmtHeader& h = t.payment.header;
        t.currencyId = optInt(q.value(QStringLiteral("CurrencyID")));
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
    if (entryWindowOpen) return Decision::refuse(conflictingPaymentFormMessage());
    return Decision::allow();
}

PmtPostingResult ARPaymentPostingRun::run(const std::function<bool(const QString&)>& retry)
{
    const documents::PostingLocks locks(db_,
                                     {{QStringLiteral("JVCtl"), pmtJVCtlLockMessage()},
                                      {QStringLiteral("ARPmt"), arPmtLockMessage()},
                                      {QStringLiteral("CBalance"), cBalanceLockMessage()}},
                                     retry);
    return postUnposted();
}

PmtPostingResult ARPaymentPostingRun::postUnposted()
{
    PmtPostingResult r;
    Impl& d = *d_;
    if (!d.claim) d.prepareAll();
    documents::PostingLoop loop(db_, r, {hooks_.started, hooks_.stepped}, batchSize_);

    auto postOne = [&](const PmtToPost& t) {
        const ARPmtHeader& h = t.payment.header;
        const int id = h.paymentId;
        // A payment that cannot post soundly is left unposted, whole, and named at the end.
        auto refused = [&](PmtNotPosted::Reason why) { r.notPosted << PmtNotPosted{id, h.chequeNo, why}; };
        auto passOver = [&](PmtNotPosted::Reason why) {
            refused(why);
            loop.passOver();
        };
        if (!t.currencyId) return passOver(PmtNotPosted::Reason::CurrencyMissing);
        if (!h.bankId || !t.bankFound || t.bankCurrencyId != t.currencyId) return passOver(PmtNotPosted::Reason::BankMissing);
        const int year = h.glYear.value_or(0), period = h.glPeriod.value_or(0);
        if (year < 1 || period < 1 || period > 12) return passOver(PmtNotPosted::Reason::PeriodInvalid);
        for (const ARPmtLine& l : t.payment.lines)
            if (!l.arInvoiceId) return passOver(PmtNotPosted::Reason::InvoiceMissing);

        // The voucher: receivables and bank in the customer's currency,
        // discount and write-offs converted, the exchange line taking the difference.
        struct Out {
            int seq;
            std::optional<int> account;
            std::optional<int> sub1, sub2, sub3;
            Money amount;
        };
        QList<Out> out;
        Money discount, applied;
        int lastSeq = 0;
        for (const ARPmtLine& l : t.payment.lines) {
            lastSeq = std::max(lastSeq, l.seq);
            discount += l.discount;
            applied += l.payment + l.discount + l.writeOff;
        }
        const Money cheque = h.chequeAmount.value_or(Money());
        const Money convertedDiscount = convert(discount, t.rate);
        Money exchange = convertedDiscount - discount;
        Money jvAmount, extra;
        if (!applied.isZero()) out << Out{1, t.arAccount, {}, {}, {}, -applied};
        if (!cheque.isZero()) out << Out{2, t.bankAccount, {}, {}, {}, cheque};
        if (!discount.isZero()) out << Out{3, t.discAccount, {}, {}, {}, convertedDiscount};
        if (cheque > Money()) jvAmount += cheque;
        if (convertedDiscount > Money()) jvAmount += convertedDiscount;
        if (applied < Money()) jvAmount += -applied;
        for (const ARPmtLine& l : t.payment.lines) {
            if (l.writeOff.isZero()) continue;
            const Money w = convert(l.writeOff, t.rate);
            exchange += w - l.writeOff;
            out << Out{l.seq + 3, l.writeOffAccountId, l.writeOffSub1Id, l.writeOffSub2Id, l.writeOffSub3Id, w};
            if (w > Money()) extra += w;
        }
        if (!exchange.isZero()) {
            out << Out{lastSeq + 4, t.gainLossAccount, {}, {}, {}, -exchange};
            if (-exchange > Money()) extra += -exchange;
        }
        jvAmount += extra;
        QList<int> accounts;
        for (const Out& o : out) {
            if (!o.account) return passOver(PmtNotPosted::Reason::AccountMissing);
            if (!accounts.contains(*o.account)) accounts << *o.account;
        }

        loop.post([&] {
            // Only a payment still unposted now is posted: two workstations never post one twice.
            if (!d.claim->claim(id)) return false;
            if (hooks_.beforeWrite) hooks_.beforeWrite(id);
            auto refuse = [&](PmtNotPosted::Reason why) {
                refused(why);
                throw documents::LeaveUnposted{};
            };
            if (!d.applyToInvoices(t.payment.lines)) refuse(PmtNotPosted::Reason::InvoiceMissing);
            db_.execPrepared(d.balance, {*h.customerId, qlonglong((-applied).units())}, QStringLiteral("CBalance"));
            if (!d.holdAccounts(accounts)) refuse(PmtNotPosted::Reason::AccountMissing);
            for (const Out& o : out) {
                const std::optional<int> subs[3] = {o.sub1, o.sub2, o.sub3};
                for (int i = 0; i < 3; ++i)
                    if (subs[i] && !db_.holdRow(QStringLiteral("GLAcSub%1").arg(i + 1), QStringLiteral("SubAccountID"), *subs[i]))
                        refuse(PmtNotPosted::Reason::AccountMissing);
            }
            // The voucher header is written for every payment, one with no lines
            // included: the ledger's trail shows each posted payment.

            const ledger::JVIdentity jv = d.numbers->next(year, period, ledger::JVNumbering::SkipUsedInPeriod);
            db_.execPrepared(d.jv,
                             {jv.jvId, year, period, jv.jvNumber, QStringLiteral("AR"), QStringLiteral("Pmt"), d.date(h.paymentDate),
                              QString(QStringLiteral("AR Cheque ") + h.chequeNo).left(60), *h.customerId, id,
                              qlonglong(jvAmount.units()), d.boolean(false), d.boolean(false)},
                             QStringLiteral("JV"));
            if (out.isEmpty()) return true;
            QVariantList binds;
            for (const Out& o : out)
                binds << jv.jvId << o.seq << *o.account << intValue(o.sub1) << intValue(o.sub2) << intValue(o.sub3)
                      << qlonglong(o.amount.units());
            db_.execPrepared(d.lineInsert(int(out.size())), binds, QStringLiteral("JVDet"));
            return true;
        }, [&] { refused(PmtNotPosted::Reason::OutOfRange); });
    };

    // The payments are selected again now that the locks are held, a slice at a time.
    loop.run(countToPost(db_), [&] {
        documents::forEachSlice<PmtToPost>([&](std::optional<int> after) { return readUnpostedSlice(db_, after, 500); },
                                        [](const PmtToPost& t) { return t.payment.header.paymentId; }, postOne);
    });
    return r;
}

} // namespace kt7::receivables
