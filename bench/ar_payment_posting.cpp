// Posting throughput of AR payments: a generated company with N unposted
// payments of one to four lines (each line pays an open invoice, one line in
// three takes a discount; 200 customers, one in four in a currency at 1.25
// with its own bank) is posted through ARPaymentPostingRun, the code the Post
// AR Payments dialog runs. The ceiling writes the same rows to an identical
// company the fastest plain way: data read up front, statements prepared once,
// each payment's invoices and voucher lines in one statement each, no locks,
// claims or savepoints, committed every 250 payments as the run commits.
// Prints payments per second, the ratio (ceiling time / run time) and, on the
// server, the run's round trips per payment as the server logged them
// (ServerTrips in BenchSupport.h).
//   bench_ar_payment_posting [N ...]      (default: 10000)
// The PostgreSQL line appears when the KT7_TEST_PG_* variables name a server.
#include "BenchSupport.h"
#include "database/CompanyDatabase.h"
#include "platform/db/Query.h"
#include "platform/system/Rounding.h"
#include "receivables/ARPaymentPosting.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>
#include <map>

using namespace kt7;
using db::CompanyLocation;
using db::Database;
using db::Engine;
using namespace kt7::bench;

namespace {

constexpr int Customers = 200;
constexpr int Receivable = PaymentBooks::Control, Bank = PaymentBooks::Bank, ForeignBank = PaymentBooks::ForeignBank,
              Discount = PaymentBooks::Discount, GainLoss = PaymentBooks::GainLoss;
constexpr int Batch = 250;

void generate(Database& db, int payments)
{
    const Engine e = db.engine();
    QRandomGenerator rng(20080610);
    db.transaction([&] {
        PaymentBooks::write(db);
        Exec cust(db, R"(INSERT INTO "Customer" ("CustomerID", "CustomerNo", "CustomerName", "CurrencyID") VALUES (?, ?, ?, ?))");
        for (int c = 1; c <= Customers; ++c)
            cust({c, QStringLiteral("C%1").arg(c), QStringLiteral("Customer %1").arg(c), c % 4 == 0 ? 2 : 1});
        Exec inv(
            db,
            R"(INSERT INTO "ARInv" ("ARInvoiceID", "CustomerID", "InvoiceNo", "InvoiceDate", "InvoiceAmount", "Owing", "GLPeriod", "GLYear", "Printed", "Posted", "CurrencyID") VALUES (?, ?, ?, ?, ?, ?, ?, 2008, ?, ?, ?))");
        Exec pmt(
            db,
            R"(INSERT INTO "ARPmt" ("PaymentID", "ChequeNo", "CustomerID", "BankID", "GLYear", "GLPeriod", "PaymentDate", "ChequeAmount", "Posted") VALUES (?, ?, ?, ?, 2008, ?, ?, ?, ?))");
        Exec line(
            db,
            R"(INSERT INTO "ARInvPmt" ("ARInvoiceID", "PaymentID", "Seq", "PaymentAmount", "DiscTakenAmount", "WriteOffAmount") VALUES (?, ?, ?, ?, ?, 0))");
        int invoiceId = 0;
        for (int id = 0; id < payments; ++id) {
            const int customer = 1 + rng.bounded(Customers);
            const int currency = customer % 4 == 0 ? 2 : 1;
            const int period = 1 + rng.bounded(12);
            const QDate date(2008, period, 1 + rng.bounded(28));
            const int lines = 1 + rng.bounded(4);
            qint64 cheque = 0;
            for (int s = 1; s <= lines; ++s) {
                const qint64 amount = qint64(1000 + rng.bounded(500000)) * 100; // whole cents, in units
                const qint64 discount = rng.bounded(3) == 0 ? amount / 50 / 100 * 100 : 0;
                ++invoiceId;
                inv({invoiceId, customer, QString::number(100000 + invoiceId), day(e, date.addDays(-30)), amount, amount, period,
                     flag(e, true), flag(e, true), currency});
                line({invoiceId, id, s, amount - discount, discount});
                cheque += amount - discount;
            }
            pmt({id, QStringLiteral("Q%1").arg(id), customer, currency, period, day(e, date), cheque, flag(e, false)});
        }
    });
}

// The ceiling (see the top of the file).
void plainSql(Database& db)
{
    const Engine e = db.engine();
    const bool pg = e == Engine::PostgreSQL;
    struct L {
        int invoice;
        qint64 pay, disc, writeOff;
    };
    struct P {
        int id, customer, currency, year, period;
        QString cheque;
        QVariant date;
        qint64 amount;
        QList<L> lines;
    };
    QList<P> pmts;
    {
        QSqlQuery q(db.connection());
        q.exec(
            R"(SELECT P."PaymentID", P."CustomerID", U."CurrencyID", P."GLYear", P."GLPeriod", P."ChequeNo", P."PaymentDate", P."ChequeAmount" FROM "ARPmt" P JOIN "Customer" U ON U."CustomerID" = P."CustomerID" WHERE P."Posted" IS NOT TRUE ORDER BY P."PaymentID")");
        std::map<int, int> at;
        while (q.next()) {
            at[q.value(0).toInt()] = int(pmts.size());
            pmts.push_back({q.value(0).toInt(),
                            q.value(1).toInt(),
                            q.value(2).toInt(),
                            q.value(3).toInt(),
                            q.value(4).toInt(),
                            q.value(5).toString(),
                            q.value(6),
                            q.value(7).toLongLong(),
                            {}});
        }
        QSqlQuery l(db.connection());
        l.exec(
            R"(SELECT "PaymentID", "ARInvoiceID", "PaymentAmount", "DiscTakenAmount", "WriteOffAmount" FROM "ARInvPmt" ORDER BY "PaymentID", "Seq")");
        while (l.next())
            pmts[at[l.value(0).toInt()]].lines.push_back(
                {l.value(1).toInt(), l.value(2).toLongLong(), l.value(3).toLongLong(), l.value(4).toLongLong()});
    }
    Exec posted(db, R"(UPDATE "ARPmt" SET "Posted" = ? WHERE "PaymentID" = ?)");
    // Each invoice's paid, discount and written-off amounts and what it still
    // owes (the write-off, 0 here, set as the run sets it).
    Exec invoiceOne(
        db,
        R"(UPDATE "ARInv" SET "PaidAmount" = COALESCE("PaidAmount", 0) + ?, "DiscTakenAmount" = COALESCE("DiscTakenAmount", 0) + ?, "WriteOffAmount" = COALESCE("WriteOffAmount", 0) + ?, "Owing" = "Owing" - ? WHERE "ARInvoiceID" = ?)");
    Rows invoices(
        db,
        R"(UPDATE "ARInv" AS i SET "PaidAmount" = COALESCE(i."PaidAmount", 0) + v.pay, "DiscTakenAmount" = COALESCE(i."DiscTakenAmount", 0) + v.disc, "WriteOffAmount" = COALESCE(i."WriteOffAmount", 0) + v.wo, "Owing" = i."Owing" - v.pay - v.disc - v.wo FROM (VALUES)",
        QStringLiteral("(CAST(? AS integer), CAST(? AS bigint), CAST(? AS bigint), CAST(? AS bigint))"),
        R"() AS v (id, pay, disc, wo) WHERE i."ARInvoiceID" = v.id)");
    Exec balance(
        db,
        R"(INSERT INTO "CBalance" ("CustomerID", "Balance") VALUES (?, ?) ON CONFLICT ("CustomerID") DO UPDATE SET "Balance" = COALESCE("CBalance"."Balance", 0) + excluded."Balance")");
    Exec jv(
        db,
        R"(INSERT INTO "JV" ("JVID", "GLYear", "GLPeriod", "JVNumber", "Source", "TransType", "TransDate", "TransDescription", "CustomerID", "PaymentID", "JVAmount", "Posted", "AutoReverse") VALUES (?, ?, ?, ?, 'AR', 'Pmt', ?, ?, ?, ?, ?, ?, ?))");
    Rows jvDet(db, R"(INSERT INTO "JVDet" ("JVID", "Seq", "GLAccountID", "GLAmount") VALUES)",
               pg ? QStringLiteral("(CAST(? AS integer), CAST(? AS integer), CAST(? AS integer), CAST(? AS bigint))")
                  : QStringLiteral("(?, ?, ?, ?)"));
    db::Transaction batch(db);
    int inBatch = 0, jvId = 0;
    for (const P& p : pmts) {
        if (++inBatch > Batch) {
            batch.commitAndBegin();
            inBatch = 1;
        }
        posted({flag(e, true), p.id});
        qint64 discount = 0, applied = 0;
        QVariantList rows;
        for (const L& l : p.lines) {
            discount += l.disc;
            applied += l.pay + l.disc; // the generated lines write nothing off (no write-off line in the voucher)
            if (pg) rows << l.invoice << l.pay << l.disc << l.writeOff;
            else invoiceOne({l.pay, l.disc, l.writeOff, l.pay + l.disc + l.writeOff, l.invoice});
        }
        if (pg) invoices(int(p.lines.size()), rows);
        balance({p.customer, -applied});
        const double rate = p.currency == 2 ? 1.25 : 1.0;
        const qint64 converted = rate == 1.0 ? discount : qint64(kt7::roundNearest(rate * discount / 1e4 * 100)) * 100;
        QList<std::pair<int, qint64>> out{{1, -applied}, {2, p.amount}};
        QList<int> accounts{Receivable, p.currency == 2 ? ForeignBank : Bank};
        if (discount != 0) {
            out << std::pair{3, converted};
            accounts << Discount;
        }
        if (converted != discount) {
            out << std::pair{p.lines.size() + 4, -(converted - discount)};
            accounts << GainLoss;
        }
        qint64 debit = 0;
        for (const auto& [seq, amount] : out) debit += amount > 0 ? amount : 0;
        const int id = jvId++;
        const int number = 1001 + id; // the counter's numbers run on across periods
        jv({id, p.year, p.period, number, p.date, QString(QStringLiteral("AR Cheque ") + p.cheque), p.customer, p.id, debit, flag(e, false),
            flag(e, false)});
        QVariantList det;
        for (int k = 0; k < out.size(); ++k) det << id << out[k].first << accounts[k] << out[k].second;
        jvDet(int(out.size()), det);
    }
    writeVoucherCounter(db, jvId);
    batch.commit();
}

QString checksum(Database& db)
{
    db::Query q(db);
    q.lines() << R"(SELECT COUNT(*), SUM("GLAmount" * "GLAccountID"), SUM("GLAmount" * "Seq") FROM "JVDet")";
    q.open();
    q.next();
    db::Query b(db);
    b.lines() << R"(SELECT SUM("Balance") FROM "CBalance")";
    b.open();
    b.next();
    db::Query i(db);
    i.lines() << R"(SELECT SUM("Owing"), SUM("PaidAmount"), SUM("DiscTakenAmount") FROM "ARInv")";
    i.open();
    i.next();
    return QStringLiteral("%1/%2/%3 %4 %5/%6/%7")
        .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), b.value(0).toString(), i.value(0).toString(),
             i.value(1).toString(), i.value(2).toString());
}

void run(const char* label, const CompanyAt& location, int payments)
{
    comparePosting(label, location, payments, {"payment", generate, postAll<receivables::ARPaymentPostingRun>, plainSql, withVoucherNumbers(checksum)});
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    forEachSizeAndEngine(argc, argv, {10000}, QStringLiteral("kt7pmtbench"), run);
    return 0;
}
