// Posting throughput of AP invoices: a generated company with N unposted
// invoices (two to six lines each over a few hundred accounts, 200 vendors in
// two currencies, one at rate 1.25) is posted through APInvoicePostingRun, the
// code the Post AP Invoices dialog runs. The same flags, vendor balances,
// vouchers and voucher lines are then written to an identical company with
// plain prepared SQL, committed every 250 invoices as the run commits, as the
// ceiling. Prints invoices per second and the ratio (run / ceiling).
//   bench_ap_posting [N ...]        (default: 10000)
// The PostgreSQL line appears when the KT7_TEST_PG_* variables name a server.
#include "BenchSupport.h"
#include "database/CompanyDatabase.h"
#include "payables/APInvoicePosting.h"
#include "platform/db/Query.h"
#include "platform/system/Clock.h"
#include "platform/system/Rounding.h"

#include <QCoreApplication>
#include <QElapsedTimer>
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

constexpr int Accounts = 300;
constexpr int Vendors = 200;
constexpr int Payables = 1, GainLoss = 2;

// Builds the company in one transaction: 300 accounts, three sub-account tables of three entries
// each, two currencies, 200 vendors and N unposted invoices. The fixed seed gives the same rows on
// every call, so the company the run posts and the ceiling's company start identical.
void generate(Database& db, int invoices)
{
    const Engine e = db.engine();
    QRandomGenerator rng(20080315);
    db.transaction([&] {
        Exec acct(db, R"(INSERT INTO "GLAccnt" ("GLAccountID", "GLAccount", "AccountName", "AccountType") VALUES (?, ?, ?, 1))");
        // Lines later draw accounts from 3 to 300 (3 + bounded(298)), so they never land on
        // Payables (1) or GainLoss (2).
        for (int a = 1; a <= Accounts; ++a) acct({a, QString::number(1000 + a), QStringLiteral("Account %1").arg(a)});
        for (int d = 1; d <= 3; ++d) {
            Exec sub(db,
                     QStringLiteral(R"(INSERT INTO "GLAcSub%1" ("SubAccountID", "SubAccount", "SubAccountName") VALUES (?, ?, ?))").arg(d));
            for (int i = 1; i <= 3; ++i) sub({i, QStringLiteral("S%1").arg(i), QStringLiteral("Sub %1").arg(i)});
        }
        Exec cur(
            db,
            R"(INSERT INTO "Currency" ("CurrencyID", "CurrencyName", "ExchangeRate", "APGLAccountID", "GainLossExchangeGLAccntID", "APDiscGLAccountID", "ARGLAccountID", "ARDiscGLAccountID") VALUES (?, ?, ?, ?, ?, ?, ?, ?))");
        // Both currencies use account 1 as payables and account 2 for exchange gain or loss, the
        // same two accounts plainSql writes the closing lines to.
        cur({1, "Home", 1.0, Payables, GainLoss, Payables, Payables, Payables});
        cur({2, "Euro", 1.25, Payables, GainLoss, Payables, Payables, Payables});
        Exec vend(db, R"(INSERT INTO "Vendor" ("VendorID", "VendorNo", "VendorName", "CurrencyID") VALUES (?, ?, ?, ?))");
        for (int v = 1; v <= Vendors; ++v) vend({v, QStringLiteral("V%1").arg(v), QStringLiteral("Vendor %1").arg(v), v % 4 == 0 ? 2 : 1});
        Exec inv(
            db,
            R"(INSERT INTO "APInv" ("APInvoiceID", "VendorID", "InvoiceNo", "InvoiceDate", "DueDate", "InvoiceAmount", "PaidAmount", "Owing", "GLPeriod", "GLYear", "Posted", "CurrencyID") VALUES (?, ?, ?, ?, ?, ?, 0, ?, ?, 2008, ?, ?))");
        Exec det(db, R"(INSERT INTO "APInvDet" ("APInvoiceID", "Seq", "GLAccountID", "SubAccount1ID", "GLAmount") VALUES (?, ?, ?, ?, ?))");
        for (int id = 0; id < invoices; ++id) {
            const int vendor = 1 + rng.bounded(Vendors);
            const int period = 1 + rng.bounded(12);
            // bounded(5) yields 0..4, so an invoice has 2 to 6 lines.
            const int lines = 2 + rng.bounded(5);
            qint64 sum = 0;
            for (int s = 1; s <= lines; ++s) {
                // Amounts are whole cents from 1 to 500000, summed in cents and written times 100;
                // a line of 12345 cents is stored as 1234500.
                const qint64 amount = qint64(rng.bounded(500000)) + 1;
                sum += amount;
                // One line in five gets sub-account 1..3; the others bind a typed integer null.
                const QVariant sub = rng.bounded(5) == 0 ? QVariant(1 + rng.bounded(3)) : QVariant(QMetaType(QMetaType::Int));
                det({id, s, 3 + rng.bounded(Accounts - 2), sub, amount * 100});
            }
            // Days stop at 28 so every month is valid; the due date is 30 days on.
            const QDate d(2008, period, 1 + rng.bounded(28));
            // InvoiceAmount and Owing both equal the sum of the lines, which plainSql relies on
            // for the voucher to balance.
            inv({id, vendor, QStringLiteral("I%1").arg(id), day(e, d), day(e, d.addDays(30)), sum * 100, sum * 100, period, flag(e, false),
                 vendor % 4 == 0 ? 2 : 1});
        }
    });
}

// The ceiling: the same rows the fastest plain way (data read up front,
// voucher numbers counted in memory, statements prepared once, no locks, no
// savepoint, no checks; on the server a voucher's lines in one statement),
// committed every 250 invoices as the run commits.
void plainSql(Database& db)
{
    const Engine e = db.engine();
    const bool pg = e == Engine::PostgreSQL;
    struct H {
        int id, vendor, year, period, currency;
        qint64 amount;
        QString no;
    };
    struct L {
        int seq, account;
        QVariant sub;
        qint64 amount;
    };
    QList<H> heads;
    std::map<int, QList<L>> lines;
    QSqlQuery hq(db.connection());
    // IS NOT TRUE also selects invoices whose Posted is null.
    hq.exec(
        R"(SELECT "APInvoiceID", "VendorID", "GLYear", "GLPeriod", "CurrencyID", "InvoiceAmount", "InvoiceNo" FROM "APInv" WHERE "Posted" IS NOT TRUE ORDER BY "APInvoiceID")");
    while (hq.next())
        heads.push_back({hq.value(0).toInt(), hq.value(1).toInt(), hq.value(2).toInt(), hq.value(3).toInt(), hq.value(4).toInt(),
                         hq.value(5).toLongLong(), hq.value(6).toString()});
    QSqlQuery lq(db.connection());
    // Lines are read for every invoice, not only unposted ones, and grouped by invoice in Seq
    // order.
    lq.exec(R"(SELECT "APInvoiceID", "Seq", "GLAccountID", "SubAccount1ID", "GLAmount" FROM "APInvDet" ORDER BY "APInvoiceID", "Seq")");
    while (lq.next())
        lines[lq.value(0).toInt()].push_back({lq.value(1).toInt(), lq.value(2).toInt(), lq.value(3), lq.value(4).toLongLong()});

    Exec posted(db, R"(UPDATE "APInv" SET "Posted" = TRUE WHERE "APInvoiceID" = ?)");
    // The upsert adds the invoice amount to the vendor's balance and creates the row on the
    // vendor's first invoice; on PostgreSQL the cast fixes the parameter's type.
    Exec balance(
        db,
        pg ? R"(INSERT INTO "VBalance" ("VendorID", "Balance") VALUES (?, CAST(? AS bigint)) ON CONFLICT ("VendorID") DO UPDATE SET "Balance" = "VBalance"."Balance" + excluded."Balance")"
           : R"(INSERT INTO "VBalance" ("VendorID", "Balance") VALUES (?, ?) ON CONFLICT ("VendorID") DO UPDATE SET "Balance" = "VBalance"."Balance" + excluded."Balance")");
    Exec jv(
        db,
        pg ? R"(INSERT INTO "JV" ("JVID", "GLYear", "GLPeriod", "JVNumber", "Source", "TransType", "TransDate", "TransDescription", "VendorID", "APInvoiceID", "JVAmount", "Posted", "AutoReverse") VALUES (?, ?, ?, ?, 'AP', 'Inv', CAST(? AS date), ?, ?, ?, CAST(? AS bigint), FALSE, FALSE))"
           : R"(INSERT INTO "JV" ("JVID", "GLYear", "GLPeriod", "JVNumber", "Source", "TransType", "TransDate", "TransDescription", "VendorID", "APInvoiceID", "JVAmount", "Posted", "AutoReverse") VALUES (?, ?, ?, ?, 'AP', 'Inv', ?, ?, ?, ?, ?, 0, 0))");
    Exec det(
        db,
        pg ? R"(INSERT INTO "JVDet" ("JVID", "Seq", "GLAccountID", "SubAccount1ID", "GLAmount") VALUES (?, ?, ?, CAST(? AS integer), CAST(? AS bigint)))"
           : R"(INSERT INTO "JVDet" ("JVID", "Seq", "GLAccountID", "SubAccount1ID", "GLAmount") VALUES (?, ?, ?, ?, ?))");
    // On the server a voucher's lines in one statement; locally a kept statement per line is the fastest.
    Rows dets(db, R"(INSERT INTO "JVDet" ("JVID", "Seq", "GLAccountID", "SubAccount1ID", "GLAmount") VALUES)",
              QStringLiteral("(CAST(? AS integer), CAST(? AS integer), CAST(? AS integer), CAST(? AS integer), CAST(? AS bigint))"));
    Exec ctl(db, R"(INSERT INTO "JVCtl" ("NextJVID", "NextJVNumber") VALUES (?, ?))");
    const QVariant today = day(e, QDate(2008, 3, 15));
    db::Transaction batch(db);
    // Voucher IDs start at 0 and numbers at 1001, both counted in memory and stored in JVCtl at
    // the end.
    int inBatch = 0, jvId = 0, number = 1001;
    for (const H& h : heads) {
        // The 251st invoice commits the first 250 and opens a new transaction; inBatch restarts at
        // 1 because it already counts that invoice.
        if (++inBatch > 250) {
            batch.commitAndBegin();
            inBatch = 1;
        }
        posted({h.id});
        balance(QVariantList{h.vendor, h.amount});
        const double rate = h.currency == 2 ? 1.25 : 1.0;
        qint64 debit = 0, diff = 0;
        int last = 0;
        QList<L> out;
        for (const L& l : lines[h.id]) {
            // Each line is converted at its currency's rate and diff collects converted minus
            // original; if a line of 1000000 comes back as 1250000, diff grows by 250000.
            const qint64 converted = Money::fromUnits(l.amount).convertedAt(rate).units();
            diff += converted - l.amount;
            out << L{l.seq, l.account, l.sub, converted};
            last = l.seq;
        }
        // Payables is credited with the unconverted invoice amount, numbered after the last line,
        // with no sub-account.
        out << L{last + 1, Payables, QVariant(QMetaType(QMetaType::Int)), -h.amount};
        // Crediting diff makes the voucher sum to zero: converted lines minus the invoice amount
        // minus (converted minus original lines) is zero while the amount equals the lines' sum.
        if (diff != 0) out << L{last + 2, GainLoss, QVariant(QMetaType(QMetaType::Int)), -diff};
        // JVAmount is the voucher's debit total, the sum of its positive lines.
        for (const L& l : out) debit += l.amount > 0 ? l.amount : 0;
        const int id = jvId++;
        jv(QVariantList{id, h.year, h.period, number++, today, QString(QStringLiteral("AP Invoice ") + h.no), h.vendor, h.id, debit});
        // On PostgreSQL a voucher's lines go in one multi-row statement, given the row count and
        // five values per row.
        if (pg) {
            QVariantList rows;
            for (const L& l : out) rows << id << l.seq << l.account << l.sub << l.amount;
            dets(int(out.size()), rows);
        } else {
            for (const L& l : out) det(QVariantList{id, l.seq, l.account, l.sub, l.amount});
        }
    }
    // JVCtl takes the next free voucher ID and number.
    ctl({jvId, number});
    batch.commit();
}

// Totals that must match between the posted and the ceiling company: line count, amount sum and an
// account-times-Seq sum; a vendor-weighted balance sum; voucher count and total.
QString checksum(Database& db)
{
    db::Query q(db);
    q.lines() << R"(SELECT COUNT(*), SUM("GLAmount"), SUM("GLAccountID" * "Seq") FROM "JVDet")";
    q.open();
    q.next();
    db::Query b(db);
    b.lines() << R"(SELECT COUNT(*), SUM("Balance" * "VendorID") FROM "VBalance")";
    b.open();
    b.next();
    db::Query j(db);
    j.lines() << R"(SELECT COUNT(*), SUM("JVAmount") FROM "JV")";
    j.open();
    j.next();
    return QStringLiteral("%1/%2/%3 %4/%5 %6/%7")
        .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), b.value(0).toString(), b.value(1).toString(),
             j.value(0).toString(), j.value(1).toString());
}

class Today : public Clock {
public:
    QDate today() const override { return QDate(2008, 3, 15); }
    QDateTime now() const override { return QDateTime(today(), QTime(12, 0)); }
};

void run(const char* label, const CompanyAt& location, int invoices)
{
    comparePosting(label, location, invoices,
                   {"invoice", generate,
                    [](db::Database& db, const char* label) {
                        payables::APInvoicePostingRun run(db);
                        // Returns the number of invoices the run posted.
                        return run.run([](const QString&) { return false; }).posted;
                    },
                    plainSql, withVoucherNumbers(checksum)});
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Today today;
    // The clock is installed before any run and cleared before today is destroyed at the end of
    // main.
    setClock(&today);
    forEachSizeAndEngine(argc, argv, {10000}, QStringLiteral("kt7apbench"), run);
    setClock(nullptr);
    return 0;
}
