// Posting throughput of AP cheques: a generated company with N printed,
// unposted cheques of one to four lines (each line pays an open invoice in
// full, one line in three within its discount date so that it takes the
// discount; 200 vendors, one in four in a currency at 1.25 with its own bank)
// is posted through ChequePostingRun, the code the Post AP Cheques dialog
// runs. The ceiling writes the same rows to an identical company the fastest
// plain way: data read up front, statements prepared once, each cheque's
// invoices and voucher lines in one statement each, no locks, claims or
// savepoints, committed every 250 cheques as the run commits. Prints cheques
// per second, the ratio (ceiling time / run time) and, on the server, the
// run's round trips per cheque as the server logged them (ServerTrips in
// BenchSupport.h).
//   bench_ap_cheque_posting [N ...]      (default: 1000 10000)
// The PostgreSQL line appears when the KT7_TEST_PG_* variables name a server.
#include "BenchSupport.h"
#include "database/CompanyDatabase.h"
#include "payables/APChequePosting.h"
#include "platform/db/Money.h"
#include "platform/db/Query.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <cstdio>
#include <map>

using namespace kt7;
using db::Database;
using db::Engine;
using namespace kt7::bench;

namespace {

// Vendor v is in currency 2 whenever v % 4 == 0, so 50 of the 200 vendors pay from the foreign
// bank.
constexpr int Vendors = 200;
// The account IDs are taken from PaymentBooks so the ceiling's voucher lines name the same
// accounts that PaymentBooks::write() creates.
constexpr int Payable = PaymentBooks::Control, Bank = PaymentBooks::Bank, ForeignBank = PaymentBooks::ForeignBank,
              Discount = PaymentBooks::Discount, GainLoss = PaymentBooks::GainLoss;
constexpr int Batch = 250;

// The generator is seeded with a fixed value, so each of the four companies comparePosting()
// generates gets identical rows, all written in one transaction. Cheque IDs run from 0, and
// invoice IDs run from 1 across all cheques.
void generate(Database& db, int cheques)
{
    const Engine e = db.engine();
    QRandomGenerator rng(20080315);
    db.transaction([&] {
        PaymentBooks::write(db);
        Exec vendor(db, R"(INSERT INTO "Vendor" ("VendorID", "VendorNo", "VendorName", "CurrencyID") VALUES (?, ?, ?, ?))");
        for (int v = 1; v <= Vendors; ++v)
            vendor({v, QStringLiteral("V%1").arg(v), QStringLiteral("Vendor %1").arg(v), v % 4 == 0 ? 2 : 1});
        Exec inv(
            db,
            R"(INSERT INTO "APInv" ("APInvoiceID", "VendorID", "InvoiceNo", "InvoiceDate", "DiscountDate", "InvoiceAmount", "PaidAmount", "DiscountAmount", "DiscountTaken", "Owing", "GLPeriod", "GLYear", "Posted", "CurrencyID") VALUES (?, ?, ?, ?, ?, ?, 0, ?, ?, ?, ?, 2008, ?, ?))");
        Exec chq(
            db,
            R"(INSERT INTO "APCheq" ("ChequeID", "ChequeNo", "VendorID", "BankID", "GLYear", "GLPeriod", "ChequeDate", "ChequeAmount", "Reconciled", "Posted", "Void") VALUES (?, ?, ?, ?, 2008, ?, ?, ?, ?, ?, ?))");
        Exec line(db, R"(INSERT INTO "APInvChq" ("APInvoiceID", "ChequeID", "Seq", "PaymentAmount") VALUES (?, ?, ?, ?))");
        int invoiceId = 0;
        for (int id = 0; id < cheques; ++id) {
            const int vendor = 1 + rng.bounded(Vendors);
            // BankID equals CurrencyID in PaymentBooks, so the same value later serves as the
            // cheque's bank.
            const int currency = vendor % 4 == 0 ? 2 : 1;
            const int period = 1 + rng.bounded(12);
            // Days are limited to 1 to 28 so that every month gives a valid date.
            const QDate date(2008, period, 1 + rng.bounded(28));
            const int lines = 1 + rng.bounded(4);
            qint64 cheque = 0;
            for (int s = 1; s <= lines; ++s) {
                const qint64 amount = qint64(1000 + rng.bounded(500000)) * 100; // whole cents, in units
                // One line in three gets a discount of 2% truncated to a multiple of 100 units: an
                // amount of 123456700 gives 2469134, which becomes 2469100.
                const qint64 discount = rng.bounded(3) == 0 ? amount / 50 / 100 * 100 : 0;
                ++invoiceId;
                // Each invoice is dated 30 days before the cheque, with its discount date 5 days
                // after it, so a discount always falls within its date. A line with no discount
                // leaves DiscountDate NULL, and Owing starts at the full amount.
                inv({invoiceId, vendor, QString::number(100000 + invoiceId), day(e, date.addDays(-30)),
                     discount ? day(e, date.addDays(5)) : QVariant(), amount, discount, flag(e, false), amount, period, flag(e, true),
                     currency});
                // The line pays the amount less the discount, so paid plus discount equals the
                // amount exactly, and posting settles the invoice.
                line({invoiceId, id, s, amount - discount});
                cheque += amount - discount;
            }
            // The cheque amount is the sum of its line payments, and the cheque starts
            // unreconciled, unposted and not void.
            chq({id, 5000 + id, vendor, currency, period, day(e, date), cheque, flag(e, false), flag(e, false), flag(e, false)});
        }
    });
}

// The ceiling (see the top of the file).
void plainSql(Database& db)
{
    const Engine e = db.engine();
    const bool pg = e == Engine::PostgreSQL;
    struct Inv {
        qint64 amount, paid, discount;
        QDate discountDate;
        bool taken;
    };
    struct L {
        int invoice;
        qint64 pay;
    };
    struct C {
        int id, number, vendor, currency, year, period;
        QDate date;
        QVariant dateValue;
        qint64 amount;
        QList<L> lines;
    };
    QList<C> cheques;
    // Invoices are kept in memory and updated as each line pays them, so a later cheque paying the
    // same invoice sees the earlier payment.
    std::map<int, Inv> invoices;
    {
        auto dateOf = [](const QVariant& v) {
            // PostgreSQL returns a QDate, while SQLite returns the ISO text that day() wrote.
            return v.metaType() == QMetaType::fromType<QDate>() ? v.toDate() : QDate::fromString(v.toString(), Qt::ISODate);
        };
        QSqlQuery q(db.connection());
        q.exec(
            R"(SELECT Q."ChequeID", Q."ChequeNo", Q."VendorID", V."CurrencyID", Q."GLYear", Q."GLPeriod", Q."ChequeDate", Q."ChequeAmount" FROM "APCheq" Q JOIN "Vendor" V ON V."VendorID" = Q."VendorID" WHERE Q."Posted" IS NOT TRUE AND Q."ChequeNo" IS NOT NULL ORDER BY Q."ChequeID")");
        // This maps a ChequeID to its index in `cheques`, so the lines query can attach each line
        // to its cheque.
        std::map<int, int> at;
        while (q.next()) {
            at[q.value(0).toInt()] = int(cheques.size());
            cheques.push_back({q.value(0).toInt(),
                               q.value(1).toInt(),
                               q.value(2).toInt(),
                               q.value(3).toInt(),
                               q.value(4).toInt(),
                               q.value(5).toInt(),
                               dateOf(q.value(6)),
                               q.value(6),
                               q.value(7).toLongLong(),
                               {}});
        }
        QSqlQuery l(db.connection());
        l.exec(R"(SELECT "ChequeID", "APInvoiceID", "PaymentAmount" FROM "APInvChq" ORDER BY "ChequeID", "Seq", "APInvoiceID")");
        while (l.next()) cheques[at[l.value(0).toInt()]].lines.push_back({l.value(1).toInt(), l.value(2).toLongLong()});
        QSqlQuery i(db.connection());
        i.exec(R"(SELECT "APInvoiceID", "InvoiceAmount", "PaidAmount", "DiscountAmount", "DiscountDate", "DiscountTaken" FROM "APInv")");
        while (i.next())
            invoices[i.value(0).toInt()] = {i.value(1).toLongLong(), i.value(2).toLongLong(), i.value(3).toLongLong(), dateOf(i.value(4)),
                                            i.value(5).toBool()};
    }
    Exec posted(db, R"(UPDATE "APCheq" SET "Posted" = ? WHERE "ChequeID" = ?)");
    // Each invoice's paid amount, whether its discount is taken and what it still owes.
    Exec invoiceOne(db, R"(UPDATE "APInv" SET "PaidAmount" = ?, "DiscountTaken" = ?, "Owing" = ? WHERE "APInvoiceID" = ?)");
    // On PostgreSQL, one UPDATE ... FROM (VALUES ...) per cheque writes all its invoices. The
    // casts give the parameters their column types. SQLite uses invoiceOne for each invoice
    // instead.
    Rows invoiceRows(db, R"(UPDATE "APInv" AS i SET "PaidAmount" = v.paid, "DiscountTaken" = v.taken, "Owing" = v.owing FROM (VALUES)",
                     QStringLiteral("(CAST(? AS bigint), CAST(? AS boolean), CAST(? AS bigint), CAST(? AS integer))"),
                     R"() AS v (paid, taken, owing, id) WHERE i."APInvoiceID" = v.id)");
    // The upsert adds each cheque's effect to the vendor's balance, and COALESCE treats a NULL
    // balance as 0.
    Exec balance(
        db,
        R"(INSERT INTO "VBalance" ("VendorID", "Balance") VALUES (?, ?) ON CONFLICT ("VendorID") DO UPDATE SET "Balance" = COALESCE("VBalance"."Balance", 0) + excluded."Balance")");
    Exec jv(
        db,
        R"(INSERT INTO "JV" ("JVID", "GLYear", "GLPeriod", "JVNumber", "Source", "TransType", "TransDate", "TransDescription", "VendorID", "ChequeID", "JVAmount", "Posted", "AutoReverse") VALUES (?, ?, ?, ?, 'AP', 'Chq', ?, ?, ?, ?, ?, ?, ?))");
    // Each cheque's voucher lines go into one multi-row insert, prepared once per line count; the
    // casts are applied only on PostgreSQL.
    Rows jvDet(db, R"(INSERT INTO "JVDet" ("JVID", "Seq", "GLAccountID", "GLAmount") VALUES)",
               pg ? QStringLiteral("(CAST(? AS integer), CAST(? AS integer), CAST(? AS integer), CAST(? AS bigint))")
                  : QStringLiteral("(?, ?, ?, ?)"));
    db::Transaction batch(db);
    int inBatch = 0, jvId = 0;
    for (const C& c : cheques) {
        // The first 250 cheques share one transaction. The 251st commits and begins a new one, and
        // inBatch restarts at 1 to count that cheque.
        if (++inBatch > Batch) {
            batch.commitAndBegin();
            inBatch = 1;
        }
        posted({flag(e, true), c.id});
        qint64 discount = 0;
        QVariantList rows;
        for (const L& l : c.lines) {
            Inv& inv = invoices.at(l.invoice);
            inv.paid += l.pay;
            // The discount is taken once, only when it is nonzero, its date is on or after the
            // cheque date, and payment plus discount covers the amount. For example, with amount
            // 100000, discount 2000 and payment 98000, the condition holds and owing comes to 0.
            if (!inv.taken && inv.discount != 0 && inv.discountDate.isValid() && inv.discountDate >= c.date && inv.amount > 0
                && inv.amount <= inv.paid + inv.discount) {
                inv.taken = true;
                discount += inv.discount;
            }
            const qint64 owing = inv.amount - inv.paid - (inv.taken ? inv.discount : 0);
            if (pg) rows << inv.paid << inv.taken << owing << l.invoice;
            else invoiceOne({inv.paid, flag(e, inv.taken), owing, l.invoice});
        }
        if (pg) invoiceRows(int(c.lines.size()), rows);
        // The vendor's balance falls by the cash paid plus the discount taken.
        balance({c.vendor, -c.amount - discount});
        // The discount is converted at the foreign rate for currency 2 and at 1.0 otherwise.
        const qint64 converted = Money::fromUnits(discount).convertedAt(c.currency == 2 ? PaymentBooks::ForeignRate : 1.0).units();
        // These are the payable debit, bank credit, discount credit and exchange line. Their sum
        // (a+d) - a - c + (c-d) is always 0, so each voucher balances.
        const QList<std::pair<int, qint64>> all{{1, c.amount + discount}, {2, -c.amount}, {3, -converted}, {4, converted - discount}};
        // Indexed by seq - 1; the bank is the foreign one for currency 2.
        const int accounts[] = {Payable, c.currency == 2 ? ForeignBank : Bank, Discount, GainLoss};
        QVariantList det;
        qint64 debit = 0;
        int n = 0;
        const int id = jvId++;
        for (const auto& [seq, amount] : all) {
            // Zero lines are skipped, but each written line keeps its slot number as Seq, so the
            // Seq values can have gaps.
            if (amount == 0) continue;
            det << id << seq << accounts[seq - 1] << amount;
            // JVAmount is the sum of the voucher's debit lines.
            debit += amount > 0 ? amount : 0;
            ++n;
        }
        const int number = 1001 + id; // the counter's numbers run on across periods
        jv({id, c.year, c.period, number, c.dateValue, QStringLiteral("AP Cheque %1").arg(c.number), c.vendor, c.id, debit, flag(e, false),
            flag(e, false)});
        jvDet(n, det);
    }
    // The counter is written once after the last cheque and before the final commit: for example,
    // 1000 vouchers leave NextJVID 1000 and NextJVNumber 2001.
    writeVoucherCounter(db, jvId);
    batch.commit();
}

// Each query yields four values joined by '/', and the four tables are separated by spaces. A
// literal 0 pads a query that has fewer than four sums.
QString checksum(Database& db)
{
    auto sums = [&](const char* sql) {
        db::Query q(db);
        q.lines() << sql;
        q.open();
        q.next();
        QStringList out;
        for (int i = 0; i < 4; ++i) out << q.value(i).toString();
        return out.join(QLatin1Char('/'));
    };
    // Weighting GLAmount by account and by Seq makes an amount written to the wrong account or
    // line change the sum, even when the totals match.
    return sums(R"(SELECT COUNT(*), SUM("GLAmount" * "GLAccountID"), SUM("GLAmount" * "Seq"), 0 FROM "JVDet")") + QLatin1Char(' ')
           + sums(R"(SELECT COUNT(*), SUM("JVAmount"), SUM("ChequeID"), SUM("VendorID") FROM "JV")") + QLatin1Char(' ')
           + sums(R"(SELECT SUM("Balance"), COUNT(*), 0, 0 FROM "VBalance")") + QLatin1Char(' ')
           + sums(R"(SELECT SUM("Owing"), SUM("PaidAmount"), SUM(CASE WHEN "DiscountTaken" THEN 1 ELSE 0 END), 0 FROM "APInv")");
}

void run(const char* label, const CompanyAt& location, int cheques)
{
    // The run side is the whole ChequePostingRun, with no retries on a refused lock. Both sides
    // are checked with this file's sums followed by voucherNumbers().
    comparePosting(label, location, cheques, {"cheque", generate, postAll<payables::ChequePostingRun>, plainSql, withVoucherNumbers(checksum)});
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The prefix starts the names of the server databases, which are dropped after each size is
    // measured.
    forEachSizeAndEngine(argc, argv, {1000, 10000}, QStringLiteral("kt7chqbench"), run);
    return 0;
}
