#include "receivables/ARPaymentPosting.h"

#include "ledger/JVNumbers.h"
#include "platform/db/Query.h"
#include "platform/system/Rounding.h"
#include "receivables/ARPayment.h"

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

Money convert(Money amount, double rate)
{
    if (rate == 0.0 || rate == 1.0) return amount;
    return Money::fromCents(qint64(kt7::roundNearest(rate * amount.toDouble() * 100.0)));
}

} // namespace

ARPaymentPostingRun::ARPaymentPostingRun(db::Database& db) : db_(db) {}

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
    const ledger::PostingLocks locks(db_,
                                     {{QStringLiteral("JVCtl"), pmtJVCtlLockMessage()},
                                      {QStringLiteral("ARPmt"), arPmtLockMessage()},
                                      {QStringLiteral("CBalance"), cBalanceLockMessage()}},
                                     retry);
    return postUnposted();
}

PmtPostingResult ARPaymentPostingRun::postUnposted()
{
    PmtPostingResult r;
    // The payments are selected again now that the locks are held.
    QList<int> ids;
    {
        db::Query q(db_);
        q.lines() << R"(SELECT P."PaymentID" FROM "ARPmt" P INNER JOIN "Customer" C ON P."CustomerID" = C."CustomerID")"
                  << R"(WHERE P."Posted" IS NOT TRUE ORDER BY P."PaymentID")";
        for (q.open(); q.next();) ids << q.value(0).toInt();
    }
    const bool pg = db_.engine() == db::Engine::PostgreSQL;
    ledger::PostedClaim claim(db_, QStringLiteral("ARPmt"), QStringLiteral("PaymentID"));
    // Each payment is its own transaction, committed at once.
    ledger::PostingLoop loop(db_, r, {hooks_.started, hooks_.stepped}, 0);
    loop.run(int(ids.size()), [&] {
        for (const int id : ids) {
            QString chequeNo;
            // A payment that cannot post soundly is rolled back whole, left unposted and named at the end.
            auto refuse = [&](PmtNotPosted::Reason why) {
                r.notPosted << PmtNotPosted{id, chequeNo, why};
                throw ledger::LeaveUnposted{};
            };
            loop.post([&] {
                // Only a payment still unposted now is posted: two workstations never post one twice.
                if (!claim.claim(id)) return false;
                const std::optional<ARPayment> p = readARPayment(db_, id);
                if (!p || !p->header.customerId) return false;
                const ARPmtHeader& h = p->header;
                chequeNo = h.chequeNo;
                if (hooks_.beforeWrite) hooks_.beforeWrite(id);

                db::Query c(db_);
                c.lines() << R"(SELECT C."ExchangeRate", C."ARGLAccountID", C."ARDiscGLAccountID", C."GainLossExchangeGLAccntID",)"
                          << R"(C."CurrencyID" FROM "Customer" U LEFT OUTER JOIN "Currency" C ON C."CurrencyID" = U."CurrencyID")"
                          << R"(WHERE U."CustomerID" = :c)";
                c.bind(QStringLiteral("c"), *h.customerId);
                c.open();
                if (!c.next() || c.value(QStringLiteral("CurrencyID")).isNull()) refuse(PmtNotPosted::Reason::CurrencyMissing);
                const int currency = c.asInteger(QStringLiteral("CurrencyID"));
                const double rate = c.asFloat(QStringLiteral("ExchangeRate"));
                const std::optional<int> arAccount = optInt(c.value(QStringLiteral("ARGLAccountID")));
                const std::optional<int> discAccount = optInt(c.value(QStringLiteral("ARDiscGLAccountID")));
                const std::optional<int> gainLoss = optInt(c.value(QStringLiteral("GainLossExchangeGLAccntID")));
                c.close();
                if (!h.bankId) refuse(PmtNotPosted::Reason::BankMissing);
                db::Query b(db_);
                b.lines() << R"(SELECT "BankGLAccountID", "CurrencyID" FROM "Bank" WHERE "BankID" = :b)";
                b.bind(QStringLiteral("b"), *h.bankId);
                b.open();
                if (!b.next() || optInt(b.value(QStringLiteral("CurrencyID"))) != currency)
                    refuse(PmtNotPosted::Reason::BankMissing);
                const std::optional<int> bankAccount = optInt(b.value(QStringLiteral("BankGLAccountID")));
                b.close();
                const int year = h.glYear.value_or(0), period = h.glPeriod.value_or(0);
                if (year < 1 || period < 1 || period > 12) refuse(PmtNotPosted::Reason::PeriodInvalid);

                // The lines, applied to their invoices.
                Money discount, applied;
                int lastSeq = 0;
                for (const ARPmtLine& l : p->lines) {
                    lastSeq = std::max(lastSeq, l.seq);
                    if (!l.arInvoiceId) refuse(PmtNotPosted::Reason::InvoiceMissing);
                    db::Query u(db_);
                    u.lines() << R"(UPDATE "ARInv" SET "PaidAmount" = COALESCE("PaidAmount", 0) + :pay,)"
                              << R"("DiscTakenAmount" = COALESCE("DiscTakenAmount", 0) + :disc,)"
                              << R"("WriteOffAmount" = COALESCE("WriteOffAmount", 0) + :wo,)"
                              << R"("Owing" = COALESCE("InvoiceAmount", 0) - (COALESCE("PaidAmount", 0) + :pay2))"
                              << R"(- (COALESCE("DiscTakenAmount", 0) + :disc2) - (COALESCE("WriteOffAmount", 0) + :wo2))"
                              << R"(WHERE "ARInvoiceID" = :id)";
                    u.bind(QStringLiteral("pay"), QVariant::fromValue(l.payment));
                    u.bind(QStringLiteral("disc"), QVariant::fromValue(l.discount));
                    u.bind(QStringLiteral("wo"), QVariant::fromValue(l.writeOff));
                    u.bind(QStringLiteral("pay2"), QVariant::fromValue(l.payment));
                    u.bind(QStringLiteral("disc2"), QVariant::fromValue(l.discount));
                    u.bind(QStringLiteral("wo2"), QVariant::fromValue(l.writeOff));
                    u.bind(QStringLiteral("id"), *l.arInvoiceId);
                    if (u.exec() != 1) refuse(PmtNotPosted::Reason::InvoiceMissing);
                    discount += l.discount;
                    applied += l.payment + l.discount + l.writeOff;
                }

                db::Query cb(db_);
                cb.lines() << R"(INSERT INTO "CBalance" ("CustomerID", "Balance") VALUES (:c, :amount))"
                           << R"(ON CONFLICT ("CustomerID") DO UPDATE SET "Balance" = COALESCE("CBalance"."Balance", 0) + excluded."Balance")";
                cb.bind(QStringLiteral("c"), *h.customerId);
                cb.bind(QStringLiteral("amount"), QVariant::fromValue(-applied));
                cb.exec();

                // The voucher: receivables and bank in the customer's currency,
                // discount and write-offs converted, the exchange line taking the difference.
                struct Out {
                    int seq;
                    std::optional<int> account;
                    std::optional<int> sub1, sub2, sub3;
                    Money amount;
                };
                QList<Out> out;
                const Money cheque = h.chequeAmount.value_or(Money());
                const Money convertedDiscount = convert(discount, rate);
                Money exchange = convertedDiscount - discount;
                Money jvAmount, extra;
                if (!applied.isZero()) out << Out{1, arAccount, {}, {}, {}, -applied};
                if (!cheque.isZero()) out << Out{2, bankAccount, {}, {}, {}, cheque};
                if (!discount.isZero()) out << Out{3, discAccount, {}, {}, {}, convertedDiscount};
                if (cheque > Money()) jvAmount += cheque;
                if (convertedDiscount > Money()) jvAmount += convertedDiscount;
                if (applied < Money()) jvAmount += -applied;
                for (const ARPmtLine& l : p->lines) {
                    if (l.writeOff.isZero()) continue;
                    const Money w = convert(l.writeOff, rate);
                    exchange += w - l.writeOff;
                    out << Out{l.seq + 3, l.writeOffAccountId, l.writeOffSub1Id, l.writeOffSub2Id, l.writeOffSub3Id, w};
                    if (w > Money()) extra += w;
                }
                if (!exchange.isZero()) {
                    out << Out{lastSeq + 4, gainLoss, {}, {}, {}, -exchange};
                    if (-exchange > Money()) extra += -exchange;
                }
                jvAmount += extra;
                for (const Out& o : out) {
                    if (!o.account) refuse(PmtNotPosted::Reason::AccountMissing);
                    if (!db_.holdRow(QStringLiteral("GLAccnt"), QStringLiteral("GLAccountID"), *o.account))
                        refuse(PmtNotPosted::Reason::AccountMissing);
                    const std::optional<int> subs[3] = {o.sub1, o.sub2, o.sub3};
                    for (int i = 0; i < 3; ++i)
                        if (subs[i] && !db_.holdRow(QStringLiteral("GLAcSub%1").arg(i + 1), QStringLiteral("SubAccountID"), *subs[i]))
                            refuse(PmtNotPosted::Reason::AccountMissing);
                }
                // The voucher header is written for every payment, one with no lines included:
                // the ledger's trail shows each posted payment.
                const ledger::JVIdentity jv = ledger::allocateJVNumber(db_, year, period, ledger::JVNumbering::SkipUsedInPeriod);
                db::Query j(db_);
                j.lines() << R"(INSERT INTO "JV" ("JVID", "GLYear", "GLPeriod", "JVNumber", "Source", "TransType", "TransDate",)"
                          << R"("TransDescription", "CustomerID", "PaymentID", "JVAmount", "Posted", "AutoReverse"))"
                          << R"(VALUES (:id, :year, :period, :no, :src, :type, :date, :text, :cust, :pmt, :amount, :p, :a))";
                j.bind(QStringLiteral("id"), jv.jvId);
                j.bind(QStringLiteral("year"), year);
                j.bind(QStringLiteral("period"), period);
                j.bind(QStringLiteral("no"), jv.jvNumber);
                j.bind(QStringLiteral("src"), QStringLiteral("AR"));
                j.bind(QStringLiteral("type"), QStringLiteral("Pmt"));
                j.bind(QStringLiteral("date"), h.paymentDate.isValid() ? QVariant(h.paymentDate)
                                                                       : (pg ? QVariant(QMetaType(QMetaType::QDate)) : QVariant(QString())));
                j.bind(QStringLiteral("text"), QString(QStringLiteral("AR Cheque ") + h.chequeNo).left(60));
                j.bind(QStringLiteral("cust"), *h.customerId);
                j.bind(QStringLiteral("pmt"), id);
                j.bind(QStringLiteral("amount"), QVariant::fromValue(jvAmount));
                j.bind(QStringLiteral("p"), false);
                j.bind(QStringLiteral("a"), false);
                j.exec();
                for (const Out& o : out) {
                    db::Query d(db_);
                    d.lines() << R"(INSERT INTO "JVDet" ("JVID", "Seq", "GLAccountID", "SubAccount1ID", "SubAccount2ID", "SubAccount3ID",)"
                              << R"("GLAmount") VALUES (:jv, :seq, :acct, :s1, :s2, :s3, :amount))";
                    d.bind(QStringLiteral("jv"), jv.jvId);
                    d.bind(QStringLiteral("seq"), o.seq);
                    d.bind(QStringLiteral("acct"), *o.account);
                    d.bind(QStringLiteral("s1"), intValue(o.sub1));
                    d.bind(QStringLiteral("s2"), intValue(o.sub2));
                    d.bind(QStringLiteral("s3"), intValue(o.sub3));
                    d.bind(QStringLiteral("amount"), QVariant::fromValue(o.amount));
                    d.exec();
                }
                return true;
            });
        }
    });
    return r;
}

} // namespace kt7::receivables
