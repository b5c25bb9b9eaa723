// Posting throughput of journal vouchers: a generated company with N vouchers
// (two to eight lines each over a few hundred accounts, one in ten
// auto-reversing) is posted through JVPostingRun, the code the Post Journal
// Vouchers dialog runs. The same history rows and balance updates are then
// written to an identical company the fastest plain way, as the ceiling: data
// read up front, statements prepared once, no locks, claims or savepoints,
// committed every 250 vouchers as the run commits; on the server each
// voucher's history and balance rows in one statement, locally one kept
// statement per row. Prints vouchers per second, the ratio (ceiling time / run
// time) and, on the server, the run's round trips per voucher as the server
// logged them (ServerTrips in BenchSupport.h).
//   bench_jv_posting [N ...]        (default: 10000 100000)
// The PostgreSQL line appears when the KT7_TEST_PG_* variables name a server.
#include "BenchSupport.h"
#include "database/CompanyDatabase.h"
#include "ledger/JVPosting.h"
#include "platform/db/Query.h"
#include "platform/db/SqlDialect.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>
#include <array>
#include <map>
#include <optional>
#include <tuple>

using namespace kt7;
using db::CompanyLocation;
using db::Database;
using db::Engine;
using namespace kt7::bench;

namespace {

// Account IDs run from 1 to 300.
constexpr int Accounts = 300;

// Accounts and N balanced vouchers; the same seed gives the same company.
void generate(Database& db, int vouchers)
{
    const Engine e = db.engine();
    // All values come from this one generator in a fixed order, so changing any draw changes every
    // voucher after it.
    QRandomGenerator rng(20081231);
    // Accounts and vouchers are written in one transaction.
    db.transaction([&] {
        Exec acct(db, R"(INSERT INTO "GLAccnt" ("GLAccountID", "GLAccount", "AccountName", "AccountType") VALUES (?, ?, ?, 1))");
        for (int a = 1; a <= Accounts; ++a) acct({a, QString::number(1000 + a), QStringLiteral("Account %1").arg(a)});
        Exec jv(
            db,
            R"(INSERT INTO "JV" ("JVID", "GLYear", "GLPeriod", "JVNumber", "Source", "TransType", "TransDate", "TransDescription", "JVAmount", "Posted", "AutoReverse") VALUES (?, ?, ?, ?, 'GL', 'JV', ?, ?, ?, ?, ?))");
        Exec det(db, R"(INSERT INTO "JVDet" ("JVID", "Seq", "GLAccountID", "SubAccount1ID", "GLAmount") VALUES (?, ?, ?, ?, ?))");
        for (int id = 1; id <= vouchers; ++id) {
            const int period = 1 + rng.bounded(12);
            // Two to eight lines per voucher.
            const int lines = 2 + rng.bounded(7);
            // sum is the running total of the voucher's lines, and debit the total of its positive
            // lines.
            qint64 sum = 0, debit = 0;
            for (int s = 1; s <= lines; ++s) {
                qint64 amount = s < lines ? qint64(rng.bounded(2000000)) - 1000000 : -sum;
                sum += amount;
                debit += amount > 0 ? amount : 0;
                // About one line in five gets sub-account 1 to 3; the rest get a null int.
                const QVariant sub = rng.bounded(5) == 0 ? QVariant(1 + rng.bounded(3)) : QVariant(QMetaType(QMetaType::Int));
                // Amounts are stored times 100.
                det({id, s, 1 + rng.bounded(Accounts), sub, amount * 100});
            }
            // JVAmount is the debit total, scaled by 100 like the lines; about one voucher in ten
            // auto-reverses.
            jv({id, 2008, period, 1000 + id, day(e, QDate(2008, period, 1 + rng.bounded(28))), QStringLiteral("Voucher %1").arg(id),
                debit * 100, flag(e, false), flag(e, rng.bounded(10) == 0)});
        }
    });
}

// The ceiling: the same rows with plain prepared SQL (the history's links to
// documents 0, as the run writes them for a voucher that names none),
// committed in batches of 250 vouchers like the run (one transaction over
// 100,000 vouchers slows the server to a crawl and would not be a ceiling).
void plainSql(Database& db)
{
    const Engine e = db.engine();
    const bool pg = e == Engine::PostgreSQL;
    // One unposted voucher as read; rev is its AutoReverse flag.
    struct H {
        int id, year, period, number;
        QVariant date;
        QString text;
        bool rev;
    };
    // One voucher line; sub stays a QVariant so that a null sub-account remains null when it is
    // bound again.
    struct L {
        int account;
        QVariant sub;
        qint64 amount;
    };
    QList<H> heads;
    std::map<int, QList<L>> lines;
    {
        QSqlQuery hq(db.connection());
        // Posted IS NOT TRUE also matches a null flag; vouchers post in ID order.
        hq.exec(
            R"(SELECT "JVID", "GLYear", "GLPeriod", "JVNumber", "TransDate", "TransDescription", "AutoReverse" FROM "JV" WHERE "Posted" IS NOT TRUE ORDER BY "JVID")");
        while (hq.next())
            heads.push_back({hq.value(0).toInt(), hq.value(1).toInt(), hq.value(2).toInt(), hq.value(3).toInt(), hq.value(4),
                             hq.value(5).toString(), hq.value(6).toBool()});
        QSqlQuery lq(db.connection());
        // All lines are read at once, grouped by voucher in Seq order.
        lq.exec(R"(SELECT "JVID", "GLAccountID", "SubAccount1ID", "GLAmount" FROM "JVDet" ORDER BY "JVID", "Seq")");
        while (lq.next()) lines[lq.value(0).toInt()].push_back({lq.value(1).toInt(), lq.value(2), lq.value(3).toLongLong()});

        Exec posted(db, R"(UPDATE "JV" SET "Posted" = TRUE WHERE "JVID" = ?)");
        // The server form leaves GLHistID out; the local form takes an explicit ID.
        Exec hist(
            db,
            pg ? R"(INSERT INTO "GLHist" ("GLAccountID", "SubAccount1ID", "GLYear", "GLPeriod", "Source", "TransType", "JVNumber", "TransDate", "Amount", "TransDescription", "VendorID", "APInvoiceID", "ChequeID", "CustomerID", "ARInvoiceID", "PaymentID", "JVID", "Reconciled", "Reconciling") VALUES (?, CAST(? AS integer), ?, ?, 'GL', ?, ?, CAST(? AS date), ?, ?, 0, 0, 0, 0, 0, 0, ?, FALSE, FALSE))"
               : R"(INSERT INTO "GLHist" ("GLHistID", "GLAccountID", "SubAccount1ID", "GLYear", "GLPeriod", "Source", "TransType", "JVNumber", "TransDate", "Amount", "TransDescription", "VendorID", "APInvoiceID", "ChequeID", "CustomerID", "ARInvoiceID", "PaymentID", "JVID", "Reconciled", "Reconciling") VALUES (?, ?, ?, ?, ?, 'GL', ?, ?, ?, ?, ?, 0, 0, 0, 0, 0, 0, ?, 0, 0))");
        // One UPDATE per period, prepared on first use, because the period picks the column name.
        std::map<int, std::unique_ptr<Exec>> update;
        Exec insert(
            db,
            pg ? R"(INSERT INTO "GLActual" ("GLAccountID", "SubAccount1ID", "GLYear", "ActualBudget", "Amount1", "Amount2", "Amount3", "Amount4", "Amount5", "Amount6", "Amount7", "Amount8", "Amount9", "Amount10", "Amount11", "Amount12") VALUES (?, CAST(? AS integer), ?, 'A', CAST(? AS bigint), CAST(? AS bigint), CAST(? AS bigint), CAST(? AS bigint), CAST(? AS bigint), CAST(? AS bigint), CAST(? AS bigint), CAST(? AS bigint), CAST(? AS bigint), CAST(? AS bigint), CAST(? AS bigint), CAST(? AS bigint)))"
               : R"(INSERT INTO "GLActual" ("GLAccountID", "SubAccount1ID", "GLYear", "ActualBudget", "Amount1", "Amount2", "Amount3", "Amount4", "Amount5", "Amount6", "Amount7", "Amount8", "Amount9", "Amount10", "Amount11", "Amount12") VALUES (?, ?, ?, 'A', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?))");
        int histId = 0;
        // Adds an amount to one period of an (account, sub-account, year) balance row: the UPDATE
        // runs first, and only when it matches no row is a new row inserted.
        auto balance = [&](const L& l, int year, int period, qint64 amount) {
            auto& u = update[period];
            if (!u)
                u = std::make_unique<Exec>(
                    db,
                    QStringLiteral(
                        R"(UPDATE "GLActual" SET "Amount%1" = COALESCE("Amount%1", 0) + %2 WHERE "GLAccountID" = ? AND "SubAccount1ID" %3 AND "SubAccount2ID" IS NULL AND "SubAccount3ID" IS NULL AND "GLYear" = ?)")
                        .arg(period)
                        .arg(pg ? "CAST(? AS bigint)" : "?", pg ? "IS NOT DISTINCT FROM CAST(? AS integer)" : "IS ?"));
            // Locally the sub-account is compared with IS ?, and on the server with IS NOT
            // DISTINCT FROM, so a null sub-account matches a null column.
            if ((*u)({amount, l.account, l.sub, year}).numRowsAffected() > 0) return;
            QVariantList v{l.account, l.sub, year};
            // For period 3 the new row has Amount3 = amount and the other eleven amounts null.
            for (int p = 1; p <= 12; ++p) v << (p == period ? QVariant(amount) : QVariant(QMetaType(QMetaType::LongLong)));
            insert(v);
        };
        // On the server each voucher's history rows and balance rows go in one
        // statement, as few trips as the writing allows; locally each statement
        // is a call, and one kept statement per row is the fastest.
        std::map<std::pair<int, int>, QSqlQuery> serverWrites; // (history rows, balance rows)
        // Writes one voucher's history rows and balance changes to the server in a single
        // statement.
        auto writeOnServer = [&](const H& h, const ledger::YearPeriod& next) {
            QVariantList hv, av;
            // hn counts history rows: a reversing voucher of 3 lines gives 6.
            int hn = 0;
            for (const L& l : lines[h.id]) {
                // Ten values per history row, in the order of the placeholders built below.
                hv << l.account << l.sub << h.year << h.period << "JV" << h.number << h.date << l.amount << h.text << h.id;
                ++hn;
                if (h.rev) {
                    // The reversal goes to the next period with the amount negated and type "JVR".
                    hv << l.account << l.sub << next.year << next.period << "JVR" << h.number << h.date << -l.amount << h.text << h.id;
                    ++hn;
                }
            }
            // Balance changes keyed by (account, sub-account as text, year), with one optional sum
            // per period; a null sub-account becomes an empty string in the key.
            std::map<std::tuple<int, QString, int>, std::array<std::optional<qint64>, 12>> totals;
            auto add = [&](const L& l, int year, int period, qint64 amount) {
                auto& e = totals[{l.account, l.sub.isNull() ? QString() : l.sub.toString(), year}];
                // value_or(0) starts a period's sum from zero, so two lines on the same account
                // and period merge into one value.
                e[period - 1] = e[period - 1].value_or(0) + amount;
            };
            for (const L& l : lines[h.id]) {
                add(l, h.year, h.period, l.amount);
                if (h.rev) add(l, next.year, next.period, -l.amount);
            }
            for (const auto& [k, amounts] : totals) {
                // An empty sub-account key turns back into a null int; each balance row carries 3
                // + 12 = 15 values.
                av << std::get<0>(k) << (std::get<1>(k).isEmpty() ? QVariant(QMetaType(QMetaType::Int)) : QVariant(std::get<1>(k).toInt()))
                   << std::get<2>(k);
                for (const auto& a : amounts) av << (a ? QVariant(*a) : QVariant(QMetaType(QMetaType::LongLong)));
            }
            const int an = int(totals.size());
            // The statement text depends only on the row counts, so it is prepared once per (hn,
            // an) pair and reused by every later voucher with the same counts.
            auto it = serverWrites.find({hn, an});
            if (it == serverWrites.end()) {
                QStringList hr, ar, sets;
                for (int i = 0; i < hn; ++i)
                    hr << QStringLiteral(
                        "(CAST(? AS integer), CAST(? AS integer), CAST(? AS smallint), CAST(? AS smallint), 'GL', CAST(? AS text), "
                        "CAST(? AS integer), CAST(? AS date), CAST(? AS bigint), CAST(? AS text), 0, 0, 0, 0, 0, 0, "
                        "CAST(? AS integer), FALSE, FALSE)");
                QStringList amounts;
                for (int p = 1; p <= 12; ++p) {
                    amounts << QStringLiteral("CAST(? AS bigint)");
                    // When the new amount is null the stored value stays; otherwise it is added,
                    // with a null stored value counting as 0. Stored null and new 500 give 500.
                    sets
                        << QStringLiteral(
                               R"("Amount%1" = CASE WHEN EXCLUDED."Amount%1" IS NULL THEN "GLActual"."Amount%1" ELSE COALESCE("GLActual"."Amount%1", 0) + EXCLUDED."Amount%1" END)")
                               .arg(p);
                }
                // SubAccount2ID and SubAccount3ID are written as NULL, the same columns that the
                // local UPDATE matches with IS NULL.
                for (int i = 0; i < an; ++i)
                    ar << QStringLiteral("(CAST(? AS integer), CAST(? AS integer), NULL, NULL, CAST(? AS smallint), 'A', %1)")
                              .arg(amounts.join(", "));
                QSqlQuery q(db.connection());
                // The history insert sits in a data-modifying WITH, which PostgreSQL runs even
                // though the main INSERT never reads h.
                const QString text =
                    QStringLiteral(
                        R"(WITH h AS (INSERT INTO "GLHist" ("GLAccountID", "SubAccount1ID", "GLYear", "GLPeriod", "Source", "TransType", "JVNumber", "TransDate", "Amount", "TransDescription", "VendorID", "APInvoiceID", "ChequeID", "CustomerID", "ARInvoiceID", "PaymentID", "JVID", "Reconciled", "Reconciling") VALUES %1) )"
                        R"(INSERT INTO "GLActual" ("GLAccountID", "SubAccount1ID", "SubAccount2ID", "SubAccount3ID", "GLYear", "ActualBudget", "Amount1", "Amount2", "Amount3", "Amount4", "Amount5", "Amount6", "Amount7", "Amount8", "Amount9", "Amount10", "Amount11", "Amount12") VALUES %2 )"
                        R"(ON CONFLICT ("GLAccountID", "SubAccount1ID", "SubAccount2ID", "SubAccount3ID", "GLYear") DO UPDATE SET %3)")
                        .arg(hr.join(", "), ar.join(", "), sets.join(", "));
                // A failed prepare is thrown as the database's classified error.
                if (!q.prepare(text)) throw db.classify(q.lastError());
                it = serverWrites.emplace(std::make_pair(hn, an), q).first;
            }
            // History values are bound first and balance values after them, the same order in
            // which the text places the two VALUES lists.
            const QVariantList all = hv + av;
            for (int i = 0; i < all.size(); ++i) it->second.bindValue(i, all[i]);
            if (!it->second.exec()) throw db.classify(it->second.lastError());
        };
        // Commits every 250 vouchers, as the run does: the 251st commits and starts a new batch
        // with a count of 1.
        db::Transaction batch(db);
        int inBatch = 0;
        for (const H& h : heads) {
            if (++inBatch > 250) {
                batch.commitAndBegin();
                inBatch = 1;
            }
            // The voucher is flagged posted in the same batch as its rows.
            posted({h.id});
            // The period after the voucher's, where reversal rows and their balances go.
            const ledger::YearPeriod next = ledger::periodAfter(h.year, h.period);
            // The server path writes everything in writeOnServer and skips the per-row statements
            // below.
            if (pg) {
                writeOnServer(h, next);
                continue;
            }
            // All of a voucher's history rows are written locally first, each followed by its
            // reversal when the voucher reverses.
            for (const L& l : lines[h.id]) {
                hist(QVariantList{++histId, l.account, l.sub, h.year, h.period, "JV", h.number, h.date, l.amount, h.text, h.id}.mid(
                    pg ? 1 : 0));
                if (h.rev)
                    hist(QVariantList{++histId, l.account, l.sub, next.year, next.period, "JVR", h.number, h.date, -l.amount, h.text, h.id}
                             .mid(pg ? 1 : 0));
            }
            // Balances are applied after the history rows, posting and reversal periods alike.
            for (const L& l : lines[h.id]) {
                balance(l, h.year, h.period, l.amount);
                if (h.rev) balance(l, next.year, next.period, -l.amount);
            }
        }
        // Commits the last batch, which may hold fewer than 250 vouchers.
        batch.commit();
    }
}

// Counts and sums over history and balances, meant to come out equal for both companies.
QString checksum(Database& db)
{
    db::Query q(db);
    q.lines() << R"(SELECT COUNT(*), SUM("Amount"), SUM("GLAccountID" * "GLPeriod") FROM "GLHist")";
    q.open();
    q.next();
    db::Query a(db);
    a.lines()
        << R"(SELECT COUNT(*), SUM(COALESCE("Amount1", 0) + COALESCE("Amount7", 0) * 3 + COALESCE("Amount12", 0) * 7) FROM "GLActual")";
    a.open();
    a.next();
    return QStringLiteral("%1/%2/%3 %4/%5")
        .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), a.value(0).toString(), a.value(1).toString());
}

void run(const char* label, const CompanyAt& location, int vouchers)
{
    // comparePosting receives the unit name, the generator, the posting under test, the ceiling
    // and the checksum.
    comparePosting(label, location, vouchers,
                   {"voucher", generate,
                    [](db::Database& db, const char* label) {
                        ledger::JVPostingRun run(db);
                        // Posts every unposted voucher; the callback answers false to every text
                        // it is passed, and the result is the number posted.
                        return run.run([](const QString&) { return false; }).posted;
                    },
                    plainSql, checksum});
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Defaults to 10000 and 100000 vouchers when no sizes are given.
    forEachSizeAndEngine(argc, argv, {10000, 100000}, QStringLiteral("kt7jvbench"), run);
    return 0;
}
