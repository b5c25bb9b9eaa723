// Posting throughput of AR invoices: a generated company with N printed,
// unposted invoices of three to eight lines (half of them stocked items, the
// rest services; one customer in four in a foreign currency) is posted
// through ARInvoicePostingRun, the code the Post AR Invoices dialog runs. The
// same rows (posted flag and rate, customer balance, voucher and its lines,
// unit costs, inventory history and on-hand) are then written to an
// identical company the fastest plain way, committed every 100 invoices as
// the run commits, as the ceiling (see plainSql). Prints invoices per second,
// the ratio (ceiling time / run time) and, on the server, the run's round
// trips per invoice as the server logged them.
//   bench_ar_invoice_posting [N ...]      (default: 10000)
// The PostgreSQL line appears when the KT7_TEST_PG_* variables name a server.
#include "BenchSupport.h"
#include "database/CompanyDatabase.h"
#include "platform/db/Query.h"
#include "platform/system/Clock.h"
#include "platform/system/Rounding.h"
#include "receivables/ARInvoicePosting.h"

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

// Items with even IDs are stocked (type 1) and odd ones are services.
constexpr int Items = 200, Customers = 100;

// Scales a currency amount to cents and rounds with kt7::roundNearest; 12.3456 becomes 1234.56,
// then 1235.
qint64 cents(double amount) { return qint64(kt7::roundNearest(amount * 100)); }

// Accounts, a tax, two currencies, customers, items (even IDs stocked) and N invoices.
void generate(Database& db, int invoices)
{
    const Engine e = db.engine();
    QRandomGenerator rng(20081231);
    db.transaction([&] {
        Exec acct(db, R"(INSERT INTO "GLAccnt" ("GLAccountID", "GLAccount", "AccountName", "AccountType") VALUES (?, ?, ?, 1))");
        // Accounts 1 to 6 are receivable, tax, sales, cost of goods, inventory and exchange gain
        // or loss, as the currency, tax and item rows below point to them.
        for (int a = 1; a <= 6; ++a) acct({a, QString::number(1000 + a), QStringLiteral("Account %1").arg(a)});
        Exec cur(
            db,
            R"(INSERT INTO "Currency" ("CurrencyID", "CurrencyName", "ExchangeRate", "ARGLAccountID", "APGLAccountID", "APDiscGLAccountID", "ARDiscGLAccountID", "GainLossExchangeGLAccntID") VALUES (?, ?, ?, 1, 1, 1, 1, 6))");
        cur({1, "Home", 1.0});
        cur({2, "Foreign", 1.3});
        // A single 5 % tax with code G posting to account 2; every item and line carries code G.
        Exec tax(
            db,
            R"(INSERT INTO "Tax" ("TaxID", "TaxName", "Rate", "TaxCode", "TaxDescription", "TaxGLAccountID") VALUES (1, 'GST', 5, 'G', 'GST', 2))");
        tax({});
        Exec type(db, R"(INSERT INTO "ItemType" ("ItemTypeID", "TypeName", "Inventory", "CostingMethod") VALUES (?, ?, ?, ?))");
        type({1, "Stocked", flag(e, true), 1});
        type({2, "Service", flag(e, false), 1});
        Exec wh(db, R"(INSERT INTO "Warehse" ("WarehouseID", "WarehouseName") VALUES (1, 'Main'))");
        wh({});
        Exec item(
            db,
            R"(INSERT INTO "Item" ("ItemID", "ItemNo", "ItemDescription", "SalesGLAccountID", "COGSGLAccountID", "InventoryGLAccountID", "TaxCodes", "UnitPrice", "WgtAvgCost", "StandardCost", "ItemTypeID") VALUES (?, ?, ?, 3, 4, 5, 'G', ?, ?, 0, ?))");
        // Each item's price and weighted average cost are whole currency amounts stored times 100;
        // the cost is what plainSql books as cost of goods.
        for (int i = 1; i <= Items; ++i)
            item({i, QStringLiteral("I%1").arg(i), QStringLiteral("Item %1").arg(i), qint64(1000 + rng.bounded(100000)) * 100,
                  qint64(500 + rng.bounded(50000)) * 100, i % 2 == 0 ? 1 : 2});
        Exec cust(db,
                  R"(INSERT INTO "Customer" ("CustomerID", "CustomerNo", "CustomerName", "Tax1ID", "CurrencyID") VALUES (?, ?, ?, 1, ?))");
        for (int c = 1; c <= Customers; ++c)
            cust({c, QStringLiteral("C%1").arg(c), QStringLiteral("Customer %1").arg(c), c % 4 == 0 ? 2 : 1});
        Exec inv(
            db,
            R"(INSERT INTO "ARInv" ("ARInvoiceID", "CustomerID", "InvoiceNo", "WarehouseID", "InvoiceDate", "InvoiceAmount", "Owing", "GLPeriod", "GLYear", "Printed", "Posted", "Tax1ID", "Tax1Code", "Tax1Rate", "TaxableAmount1", "TaxableAmtCode1", "CurrencyID") VALUES (?, ?, ?, 1, ?, ?, ?, ?, 2008, ?, ?, 1, 'G', 5, ?, 'G', ?))");
        Exec det(
            db,
            R"(INSERT INTO "ARInvDet" ("ARInvoiceID", "Seq", "Quantity", "ItemID", "UnitPrice", "TaxCodes") VALUES (?, ?, ?, ?, ?, 'G'))");
        for (int id = 1; id <= invoices; ++id) {
            const int customer = 1 + rng.bounded(Customers);
            // Three to eight lines per invoice.
            const int lines = 3 + rng.bounded(6);
            qint64 total = 0; // cents
            for (int s = 1; s <= lines; ++s) {
                const int itemId = 1 + rng.bounded(Items);
                const double qty = 1 + rng.bounded(10);
                // The price is in cents (100 to 100099) and is stored times 100, like every amount
                // here.
                const qint64 price = qint64(100 + rng.bounded(100000)); // cents
                // Each line's extension is rounded to cents before summing: 12345 cents times 3 is
                // 370.35, so 37035 cents.
                total += cents(price / 100.0 * qty);
                det({id, s, qty, itemId, price * 100});
            }
            // Tax on a total of 37035 cents is 1851.75, rounded to 1852 cents.
            const qint64 tax = qint64(kt7::roundNearest(5.0 * total / 100.0)); // 5 % of the bucket, in cents
            const int period = 1 + rng.bounded(12);
            // The invoice is printed and unposted; InvoiceAmount and Owing hold total plus tax and
            // TaxableAmount1 the pre-tax total, all times 100.
            inv({id, customer, QString::number(10000 + id), day(e, QDate(2008, period, 1 + rng.bounded(28))), (total + tax) * 100,
                 (total + tax) * 100, period, flag(e, true), flag(e, false), total * 100, customer % 4 == 0 ? 2 : 1});
        }
    });
}

// The ceiling: the same rows the fastest plain way, data read up front,
// statements prepared once, no locks, no savepoints, no checks (on the server
// each of an invoice's sets of rows in one statement); committed every 100
// invoices like the run.
void plainSql(Database& db)
{
    const Engine e = db.engine();
    struct Item {
        bool stocked;
        qint64 cost;
    };
    // Each item's stocked flag and weighted average cost, read once before posting.
    std::map<int, Item> items;
    {
        QSqlQuery q(db.connection());
        q.exec(R"(SELECT I."ItemID", T."Inventory", I."WgtAvgCost" FROM "Item" I JOIN "ItemType" T ON T."ItemTypeID" = I."ItemTypeID")");
        while (q.next()) items[q.value(0).toInt()] = {q.value(1).toBool(), q.value(2).toLongLong()};
    }
    struct H {
        int id, customer, year, period, currency;
        QString no;
        QVariant date;
        qint64 amount, taxable;
    };
    struct L {
        int seq, item;
        double qty;
        qint64 price;
    };
    QList<H> heads;
    std::map<int, QList<L>> lines;
    {
        QSqlQuery q(db.connection());
        q.exec(
            R"(SELECT "ARInvoiceID", "CustomerID", "GLYear", "GLPeriod", "CurrencyID", "InvoiceNo", "InvoiceDate", "InvoiceAmount", "TaxableAmount1" FROM "ARInv" WHERE "Posted" IS NOT TRUE ORDER BY "ARInvoiceID")");
        while (q.next())
            heads.push_back({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt(), q.value(3).toInt(), q.value(4).toInt(),
                             q.value(5).toString(), q.value(6), q.value(7).toLongLong(), q.value(8).toLongLong()});
        QSqlQuery l(db.connection());
        l.exec(R"(SELECT "ARInvoiceID", "Seq", "ItemID", "Quantity", "UnitPrice" FROM "ARInvDet" ORDER BY "ARInvoiceID", "Seq")");
        while (l.next())
            lines[l.value(0).toInt()].push_back({l.value(1).toInt(), l.value(2).toInt(), l.value(3).toDouble(), l.value(4).toLongLong()});
    }
    // The rate is written with the posted flag.
    Exec posted(db, R"(UPDATE "ARInv" SET "Posted" = ?, "ExchangeRate" = ? WHERE "ARInvoiceID" = ?)");
    // Locally the balance is updated first and inserted only if no row was changed.
    Exec balUpd(db, R"(UPDATE "CBalance" SET "Balance" = "Balance" + ? WHERE "CustomerID" = ?)");
    Exec balIns(db, R"(INSERT INTO "CBalance" ("CustomerID", "Balance") VALUES (?, ?))");
    Exec jv(
        db,
        R"(INSERT INTO "JV" ("JVID", "GLYear", "GLPeriod", "JVNumber", "Source", "TransType", "TransDate", "TransDescription", "CustomerID", "ARInvoiceID", "JVAmount", "Posted", "AutoReverse") VALUES (?, ?, ?, ?, 'AR', 'Inv', ?, ?, ?, ?, ?, ?, ?))");
    Exec jvDet(db, R"(INSERT INTO "JVDet" ("JVID", "Seq", "GLAccountID", "GLAmount") VALUES (?, ?, ?, ?))");
    Exec cost(db, R"(UPDATE "ARInvDet" SET "UnitCost" = ? WHERE "ARInvoiceID" = ? AND "Seq" = ?)");
    // Locally the history ID comes from histId; the PostgreSQL form leaves it out.
    Exec hist(
        db,
        e == Engine::PostgreSQL
            ? R"(INSERT INTO "IHist" ("ItemID", "WarehouseID", "GLYear", "GLPeriod", "TransType", "TransDate", "Quantity", "TransDescription", "ARInvoiceID") VALUES (?, 1, ?, ?, 2, CAST(? AS date), ?, ?, ?))"
            : R"(INSERT INTO "IHist" ("IHistID", "ItemID", "WarehouseID", "GLYear", "GLPeriod", "TransType", "TransDate", "Quantity", "TransDescription", "ARInvoiceID") VALUES (?, ?, 1, ?, ?, 2, ?, ?, ?, ?))");
    int histId = 0;
    // On-hand is lowered by the quantity and rounded to six places; with no row, ohIns inserts the
    // negative quantity.
    Exec ohUpd(
        db,
        e == Engine::PostgreSQL
            ? R"(UPDATE "IBalance" SET "QtyOnHand" = ROUND(CAST("QtyOnHand" - ? AS numeric), 6) WHERE "ItemID" = ? AND "WarehouseID" = 1)"
            : R"(UPDATE "IBalance" SET "QtyOnHand" = ROUND("QtyOnHand" - ?, 6) WHERE "ItemID" = ? AND "WarehouseID" = 1)");
    Exec ohIns(db, R"(INSERT INTO "IBalance" ("ItemID", "WarehouseID", "QtyOnHand") VALUES (?, 1, ?))");
    // On the server each of an invoice's sets of rows in one statement; locally
    // a kept statement per row is the fastest.
    const bool pg = e == Engine::PostgreSQL;
    // COALESCE treats a null balance as 0 before adding.
    Exec balance(
        db,
        R"(INSERT INTO "CBalance" ("CustomerID", "Balance") VALUES (?, ?) ON CONFLICT ("CustomerID") DO UPDATE SET "Balance" = COALESCE("CBalance"."Balance", 0) + excluded."Balance")");
    Rows jvDets(db, R"(INSERT INTO "JVDet" ("JVID", "Seq", "GLAccountID", "GLAmount") VALUES)",
                QStringLiteral("(CAST(? AS integer), CAST(? AS integer), CAST(? AS integer), CAST(? AS bigint))"));
    // One UPDATE per invoice sets every stocked line's cost, matching rows on invoice and Seq from
    // a VALUES list.
    Rows costs(db, R"(UPDATE "ARInvDet" AS d SET "UnitCost" = v.cost FROM (VALUES)",
               QStringLiteral("(CAST(? AS integer), CAST(? AS integer), CAST(? AS bigint))"),
               R"() AS v (inv, seq, cost) WHERE d."ARInvoiceID" = v.inv AND d."Seq" = v.seq)");
    Rows hists(
        db,
        R"(INSERT INTO "IHist" ("ItemID", "WarehouseID", "GLYear", "GLPeriod", "TransType", "TransDate", "Quantity", "TransDescription", "ARInvoiceID") VALUES)",
        QStringLiteral("(CAST(? AS integer), 1, CAST(? AS smallint), CAST(? AS smallint), 2, CAST(? AS date), CAST(? AS double precision), "
                       "CAST(? AS text), CAST(? AS integer))"));
    // Adds each item's (negative) moved quantity to its on-hand row, creating the row if needed.
    Rows onHands(
        db, R"(INSERT INTO "IBalance" ("ItemID", "WarehouseID", "QtyOnHand") VALUES)",
        QStringLiteral("(CAST(? AS integer), 1, CAST(? AS double precision))"),
        R"(ON CONFLICT ("ItemID", "WarehouseID") DO UPDATE SET "QtyOnHand" = ROUND(CAST("IBalance"."QtyOnHand" + excluded."QtyOnHand" AS numeric), 6))");
    // Vouchers are dated from the installed clock.
    const QVariant today = day(e, kt7::clock().today());
    db::Transaction batch(db);
    int inBatch = 0, jvId = 0;
    for (const H& h : heads) {
        // Commits every 100 invoices; inBatch restarts at 1 for the invoice that triggered the
        // commit.
        if (++inBatch > 100) {
            batch.commitAndBegin();
            inBatch = 1;
        }
        // 1.3 for currency 2 as generated, else 1.0.
        const double r = h.currency == 2 ? 1.3 : 1.0;
        posted({flag(e, true), r, h.id});
        if (pg) balance({h.customer, h.amount});
        else if (balUpd({h.amount, h.customer}).numRowsAffected() == 0) balIns({h.customer, h.amount});
        const int id = jvId++;
        int seq = 0;
        qint64 debit = 0, x = 0;
        QList<std::pair<int, qint64>> out;
        QVariantList costRows;
        for (const L& l : lines[h.id]) {
            // Units divided by 1e4 give currency; 1234500 units at quantity 3 is 123.45 times 3,
            // so 37035 cents, stored as 3703500.
            const qint64 ext = cents(l.price / 1e4 * l.qty) * 100;
            // A foreign credit is converted and rounded to cents: 1000000 units (100.00) at 1.3
            // gives 13000 cents, so a credit of -1300000, and x grows by 300000.
            const qint64 credit = r != 1 ? -cents(r * ext / 1e4) * 100 : -ext;
            if (r != 1) x += -credit - ext;
            // Sales is credited on account 3.
            out << std::pair{3, credit};
            const Item& it = items[l.item];
            if (it.stocked) {
                // Stocked lines debit cost of goods (4) and credit inventory (5) by cost times
                // quantity in cents, skipped when zero; the line's unit cost is written either
                // way.
                const qint64 c = cents(it.cost / 1e4 * l.qty) * 100;
                if (c != 0) out << std::pair{4, c} << std::pair{5, -c};
                if (pg) costRows << h.id << l.seq << it.cost;
                else cost({it.cost, h.id, l.seq});
            }
        }
        // 5 % of the taxable amount: 3703500 units is 370.35, times 5 is 1851.75, so 1852 cents,
        // matching the tax generate added.
        const qint64 t = qint64(kt7::roundNearest(5.0 * h.taxable / 1e4)) * 100;
        if (t != 0) {
            const qint64 credit = r != 1 ? -cents(r * t / 1e4) * 100 : -t;
            if (r != 1) x += -credit - t;
            // Tax is credited on account 2.
            out << std::pair{2, credit};
        }
        // Receivable is debited with the unconverted invoice amount; with the generated data it
        // equals the unconverted credits, so the converted credits plus x balance it.
        out << std::pair{1, h.amount};
        if (x != 0) out << std::pair{6, x};
        for (const auto& [a, amount] : out) debit += amount > 0 ? amount : 0;
        // Numbers follow the voucher ID from 1001.
        const int number = 1001 + id; // the counter's numbers run on across periods
        jv({id, h.year, h.period, number, today, QString(QStringLiteral("AR Invoice ") + h.no), h.customer, h.id, debit, flag(e, false),
            flag(e, false)});
        if (pg) {
            QVariantList det, hist;
            std::map<int, double> moved;
            // Seq runs from 1 in the order the lines were added to out.
            for (const auto& [a, amount] : out) det << id << ++seq << a << amount;
            jvDets(int(out.size()), det);
            // costRows holds three values per stocked line.
            if (!costRows.isEmpty()) costs(int(costRows.size() / 3), costRows);
            int rows = 0;
            for (const L& l : lines[h.id]) {
                if (!items[l.item].stocked) continue;
                hist << l.item << h.year << h.period << h.date << l.qty << QString(QStringLiteral("AR Invoice: ") + h.no) << h.id;
                // moved merges an item's lines into one on-hand row, since a PostgreSQL ON
                // CONFLICT DO UPDATE may not change the same row twice in one statement.
                moved[l.item] -= l.qty;
                ++rows;
            }
            // An invoice of services only writes no history or on-hand rows.
            if (rows > 0) {
                hists(rows, hist);
                QVariantList oh;
                for (const auto& [item, qty] : moved) oh << item << qty;
                onHands(int(moved.size()), oh);
            }
            // Skips the per-row statements below, which serve the local engine.
            continue;
        }
        for (const auto& [a, amount] : out) jvDet({id, ++seq, a, amount});
        for (const L& l : lines[h.id]) {
            if (!items[l.item].stocked) continue;
            const QVariantList row{++histId, l.item, h.year, h.period, h.date, l.qty, QString(QStringLiteral("AR Invoice: ") + h.no), h.id};
            hist(e == Engine::PostgreSQL ? row.mid(1) : row);
            if (ohUpd({l.qty, l.item}).numRowsAffected() == 0) ohIns({l.item, -l.qty});
        }
    }
    // Stores the voucher counter after the last voucher written.
    writeVoucherCounter(db, jvId);
    batch.commit();
}

// Totals that must match between the two companies: line count and account-weighted amount, total
// customer balance, on-hand row count and quantity to two decimals.
QString checksum(Database& db)
{
    db::Query q(db);
    q.lines() << R"(SELECT COUNT(*), SUM("GLAmount" * "GLAccountID") FROM "JVDet")";
    q.open();
    q.next();
    db::Query b(db);
    b.lines() << R"(SELECT SUM("Balance") FROM "CBalance")";
    b.open();
    b.next();
    db::Query h(db);
    h.lines() << R"(SELECT COUNT(*), SUM("QtyOnHand") FROM "IBalance")";
    h.open();
    h.next();
    return QStringLiteral("%1/%2 %3 %4/%5")
        .arg(q.value(0).toString(), q.value(1).toString(), b.value(0).toString(), h.value(0).toString(),
             QString::number(h.value(1).toDouble(), 'f', 2));
}

void run(const char* label, const CompanyAt& location, int invoices)
{
    comparePosting(label, location, invoices,
                   {"invoice", generate,
                    [](db::Database& db, const char* label) {
                        receivables::ARInvoicePostingRun run(db);
                        const receivables::ARInvoicePostingResult r = run.run([](const QString&) { return false; });
                        // Prints how many invoices the run left unposted and the first reason, so
                        // a short count shows before the timing.
                        if (!r.notPosted.isEmpty())
                            std::printf("%s: %d not posted, the first: %s\n", label, int(r.notPosted.size()),
                                        qPrintable(r.notPosted.first().reason));
                        return r.posted;
                    },
                    plainSql, withVoucherNumbers(checksum)});
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Default size 10000 and a database name prefix.
    forEachSizeAndEngine(argc, argv, {10000}, QStringLiteral("kt7arbench"), run);
    return 0;
}
