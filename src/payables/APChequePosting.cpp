#include "payables/APChequePosting.h"

#include "ledger/JVNumbers.h"
#include "payables/APCheque.h"
#include "platform/db/Query.h"
#include "platform/system/Rounding.h"

#include <optional>

namespace kt7::payables {

using kt7::Money;

QString chqJVCtlLockMessage() { return QStringLiteral("Unable to open JV Control table exclusively."); }
QString apCheqLockMessage() { return QStringLiteral("Unable to lock Cheques table... this table is being updated by another job."); }
QString chqVBalanceLockMessage()
{
    return QStringLiteral("Unable to lock Vendor Balance table... this table is being updated by another job.");
}

QString chequesNotPostedMessage(const QList<ChqNotPosted>& cheques)
{
    if (cheques.isEmpty()) return {};
    QStringList lines{QStringLiteral("The following cheques were not posted:")};
    for (const ChqNotPosted& c : cheques) {
        QString why;
        switch (c.reason) {
        case ChqNotPosted::Reason::AmountMismatch: why = QStringLiteral("Cheque Amount does not match the total of its payments"); break;
        case ChqNotPosted::Reason::BankMissing: why = QStringLiteral("Bank not found or not in the vendor's currency"); break;
        case ChqNotPosted::Reason::CurrencyMissing: why = QStringLiteral("Currency not found"); break;
        case ChqNotPosted::Reason::AccountMissing: why = QStringLiteral("GL Account not found"); break;
        case ChqNotPosted::Reason::PeriodInvalid: why = QStringLiteral("Period invalid"); break;
        case ChqNotPosted::Reason::VendorMissing: why = QStringLiteral("Vendor not found"); break;
        case ChqNotPosted::Reason::OutOfRange: why = Money::outOfRangeMessage(); break;
        }
        lines << QStringLiteral("Cheque %1: %2").arg(c.chequeNo).arg(why);
    }
    return lines.join(QLatin1Char('\n'));
}

namespace {

std::optional<int> optInt(const QVariant& v)
{
    if (v.isNull() || !v.isValid()) return std::nullopt;
    return v.toInt();
}

bool accountExists(db::Database& db, std::optional<int> id)
{
    if (!id) return false;
    db::Query q(db);
    q.lines() << R"(SELECT COUNT(*) FROM "GLAccnt" WHERE "GLAccountID" = :id)";
    q.bind(QStringLiteral("id"), *id);
    q.open();
    return q.next() && q.value(0).toInt() > 0;
}

Money convert(Money amount, double rate) { return amount.convertedAt(rate); }

} // namespace

ChequePostingRun::ChequePostingRun(db::Database& db) : db_(db) {}

int ChequePostingRun::countToPost(db::Database& db)
{
    db::Query q(db);
    q.lines() << R"(SELECT COUNT(*) FROM "APCheq" WHERE "Posted" IS NOT TRUE AND "ChequeNo" IS NOT NULL)";
    q.open();
    return q.next() ? q.value(0).toInt() : 0;
}

QString ChequePostingRun::countText(int count) { return QStringLiteral("%1 printed cheque(s) to be posted").arg(count); }

Decision ChequePostingRun::mayRun(bool entryWindowOpen)
{
    if (entryWindowOpen) return Decision::refuse(conflictingChequeFormMessage());
    return Decision::allow();
}

ChqPostingResult ChequePostingRun::run(const std::function<bool(const QString&)>& retry)
{
    const documents::PostingLocks locks(db_,
                                     {{QStringLiteral("JVCtl"), chqJVCtlLockMessage()},
                                      {QStringLiteral("APCheq"), apCheqLockMessage()},
                                      {QStringLiteral("VBalance"), chqVBalanceLockMessage()}},
                                     retry);
    return postNumbered();
}

ChqPostingResult ChequePostingRun::postNumbered()
{
    ChqPostingResult r;
    // The cheques are selected again now that the locks are held.
    QList<int> ids;
    {
        db::Query q(db_);
        q.lines() << R"(SELECT "ChequeID" FROM "APCheq" WHERE "Posted" IS NOT TRUE AND "ChequeNo" IS NOT NULL ORDER BY "ChequeID")";
        for (q.open(); q.next();) ids << q.value(0).toInt();
    }
    const bool pg = db_.engine() == db::Engine::PostgreSQL;
    documents::PostedClaim claim(db_, QStringLiteral("APCheq"), QStringLiteral("ChequeID"), {}, QStringLiteral(R"("ChequeNo" IS NOT NULL)"));
    ledger::JVNumberAllocator numbers(db_);
    // Each cheque is its own transaction, committed at once.
    documents::PostingLoop loop(db_, r, {hooks_.started, hooks_.stepped}, 0);
    loop.run(int(ids.size()), [&] {
        for (const int id : ids) {
            int chequeNo = 0;
            // A cheque that cannot post soundly is rolled back whole, left unposted and named at the end.
            auto refuse = [&](ChqNotPosted::Reason why) {
                r.notPosted << ChqNotPosted{id, chequeNo, why};
                throw documents::LeaveUnposted{};
            };
            loop.post([&] {
                // Only a cheque still unposted and numbered now is posted: two workstations never post one twice.
                if (!claim.claim(id)) return false;
                const std::optional<APCheque> c = readAPCheque(db_, id);
                if (!c) return false;
                const APChqHeader& h = c->header;
                chequeNo = h.chequeNo.value_or(0);
                if (hooks_.beforeWrite) hooks_.beforeWrite(id);
                if (h.isVoid) return true; // a void cheque is only marked posted

                if (c->paymentTotal() != h.chequeAmount) refuse(ChqNotPosted::Reason::AmountMismatch);
                if (!h.vendorId) refuse(ChqNotPosted::Reason::VendorMissing);
                db::Query v(db_);
                v.lines() << R"(SELECT V."CurrencyID", C."ExchangeRate", C."APGLAccountID", C."APDiscGLAccountID",)"
                          << R"(C."GainLossExchangeGLAccntID", C."CurrencyID" AS "FoundCurrency")"
                          << R"(FROM "Vendor" V LEFT OUTER JOIN "Currency" C ON C."CurrencyID" = V."CurrencyID")"
                          << R"(WHERE V."VendorID" = :v)";
                v.bind(QStringLiteral("v"), *h.vendorId);
                v.open();
                if (!v.next()) refuse(ChqNotPosted::Reason::VendorMissing);
                if (v.value(QStringLiteral("FoundCurrency")).isNull()) refuse(ChqNotPosted::Reason::CurrencyMissing);
                const int currency = v.asInteger(QStringLiteral("CurrencyID"));
                const double rate = v.asFloat(QStringLiteral("ExchangeRate"));
                const std::optional<int> apAccount = optInt(v.value(QStringLiteral("APGLAccountID")));
                const std::optional<int> discAccount = optInt(v.value(QStringLiteral("APDiscGLAccountID")));
                const std::optional<int> gainLoss = optInt(v.value(QStringLiteral("GainLossExchangeGLAccntID")));
                v.close();
                if (!h.bankId) refuse(ChqNotPosted::Reason::BankMissing);
                db::Query b(db_);
                b.lines() << R"(SELECT "BankGLAccountID", "CurrencyID" FROM "Bank" WHERE "BankID" = :b)";
                b.bind(QStringLiteral("b"), *h.bankId);
                b.open();
                if (!b.next() || optInt(b.value(QStringLiteral("CurrencyID"))) != currency)
                    refuse(ChqNotPosted::Reason::BankMissing);
                const std::optional<int> bankAccount = optInt(b.value(QStringLiteral("BankGLAccountID")));
                b.close();
                const int year = h.glYear.value_or(0), period = h.glPeriod.value_or(0);
                if (year < 1 || period < 1 || period > 12) refuse(ChqNotPosted::Reason::PeriodInvalid);

                // The payments and the discounts they earn, applied to the invoices.
                Money discount;
                for (const APChqLine& l : c->lines) {
                    const std::optional<InvoiceDue> inv = readInvoiceDue(db_, l.apInvoiceId);
                    if (!inv) continue; // a purged invoice
                    const Money paid = inv->paidAmount + l.payment;
                    bool taken = inv->discountTaken;
                    if (!taken && !inv->discountAmount.isZero() && inv->discountDate.isValid() && h.chequeDate.isValid() &&
                        inv->discountDate >= h.chequeDate) {
                        const Money settled = paid + inv->discountAmount;
                        if ((inv->invoiceAmount > Money() && inv->invoiceAmount <= settled) ||
                            (inv->invoiceAmount < Money() && inv->invoiceAmount >= settled)) {
                            taken = true;
                            discount += inv->discountAmount;
                        }
                    }
                    const Money owing = inv->invoiceAmount - paid - (taken ? inv->discountAmount : Money());
                    db::Query u(db_);
                    u.lines() << R"(UPDATE "APInv" SET "PaidAmount" = :paid, "DiscountTaken" = :taken, "Owing" = :owing WHERE "APInvoiceID" = :id)";
                    u.bind(QStringLiteral("paid"), QVariant::fromValue(paid));
                    u.bind(QStringLiteral("taken"), taken);
                    u.bind(QStringLiteral("owing"), QVariant::fromValue(owing));
                    u.bind(QStringLiteral("id"), l.apInvoiceId);
                    u.exec();
                }

                db::Query vb(db_);
                vb.lines() << R"(INSERT INTO "VBalance" ("VendorID", "Balance") VALUES (:v, :amount))"
                           << R"(ON CONFLICT ("VendorID") DO UPDATE SET "Balance" = COALESCE("VBalance"."Balance", 0) + excluded."Balance")";
                vb.bind(QStringLiteral("v"), *h.vendorId);
                vb.bind(QStringLiteral("amount"), QVariant::fromValue(-h.chequeAmount - discount));
                vb.exec();

                if (h.chequeAmount.isZero() && discount.isZero()) return true; // nothing moves: no voucher
                const Money total = h.chequeAmount + discount;
                const Money converted = convert(discount, rate);
                const Money difference = converted - discount;
                struct Out {
                    int seq;
                    std::optional<int> account;
                    Money amount;
                };
                const QList<Out> all{{1, apAccount, total}, {2, bankAccount, -h.chequeAmount}, {3, discAccount, -converted},
                                     {4, gainLoss, difference}};
                QList<Out> out;
                Money debit;
                for (const Out& o : all) {
                    if (o.amount.isZero()) continue;
                    if (!accountExists(db_, o.account)) refuse(ChqNotPosted::Reason::AccountMissing);
                    out << o;
                    if (o.amount > Money()) debit += o.amount;
                }
                const ledger::JVIdentity jv = numbers.next(year, period, ledger::JVNumbering::SkipUsedInPeriod);
                db::Query j(db_);
                j.lines() << R"(INSERT INTO "JV" ("JVID", "GLYear", "GLPeriod", "JVNumber", "Source", "TransType", "TransDate",)"
                          << R"("TransDescription", "VendorID", "ChequeID", "JVAmount", "Posted", "AutoReverse"))"
                          << R"(VALUES (:id, :year, :period, :no, :src, :type, :date, :text, :vendor, :chq, :amount, :p, :a))";
                j.bind(QStringLiteral("id"), jv.jvId);
                j.bind(QStringLiteral("year"), year);
                j.bind(QStringLiteral("period"), period);
                j.bind(QStringLiteral("no"), jv.jvNumber);
                j.bind(QStringLiteral("src"), QStringLiteral("AP"));
                j.bind(QStringLiteral("type"), QStringLiteral("Chq"));
                j.bind(QStringLiteral("date"), h.chequeDate.isValid() ? QVariant(h.chequeDate)
                                                                      : (pg ? QVariant(QMetaType(QMetaType::QDate)) : QVariant(QString())));
                j.bind(QStringLiteral("text"), QStringLiteral("AP Cheque %1").arg(chequeNo).left(60));
                j.bind(QStringLiteral("vendor"), *h.vendorId);
                j.bind(QStringLiteral("chq"), id);
                j.bind(QStringLiteral("amount"), QVariant::fromValue(debit));
                j.bind(QStringLiteral("p"), false);
                j.bind(QStringLiteral("a"), false);
                j.exec();
                for (const Out& o : out) {
                    db::Query d(db_);
                    d.lines() << R"(INSERT INTO "JVDet" ("JVID", "Seq", "GLAccountID", "GLAmount") VALUES (:jv, :seq, :acct, :amount))";
                    d.bind(QStringLiteral("jv"), jv.jvId);
                    d.bind(QStringLiteral("seq"), o.seq);
                    d.bind(QStringLiteral("acct"), *o.account);
                    d.bind(QStringLiteral("amount"), QVariant::fromValue(o.amount));
                    d.exec();
                }
                return true;
            }, [&] { r.notPosted << ChqNotPosted{id, chequeNo, ChqNotPosted::Reason::OutOfRange}; });
        }
    });
    return r;
}

} // namespace kt7::payables
