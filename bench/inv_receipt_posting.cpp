// Posting throughput of inventory receipts: a generated company with N
// unposted receipts (two to six lines each over 400 items, 3 warehouses, 20
// vendors of whom one in four buys in a foreign currency) is posted through
// InvPostingRun, the code the Post Inventory Receipts dialog runs. The same
// history rows, on-hand quantities and costs are then written to an
// identical company with plain prepared SQL, one statement per row, committed
// every 250 receipts as the run commits, as the ceiling. Prints receipts per
// second and the ratio (ceiling time / run time).
//   bench_inv_receipt_posting [N ...]        (default: 10000)
// The PostgreSQL line appears when the KT7_TEST_PG_* variables name a server.
#include "BenchSupport.h"
#include "database/CompanyDatabase.h"
#include "inventory/InvPosting.h"
#include "inventory/InventoryMovement.h"
#include "platform/db/Query.h"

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

// Item, warehouse and vendor IDs run from 1 up to these counts; plainSql relies on this when it
// sums an item's stock over warehouses 1 to Warehouses.
constexpr int Items = 400, Warehouses = 3, Vendors = 20;

// The same seed gives the same company.
void generate(Database& db, int receipts)
{
    const Engine e = db.engine();
    // Every value below comes from this one generator in a fixed order, so adding, removing or
    // reordering a draw changes every row generated after it.
    QRandomGenerator rng(20080401);
    // The whole company is written in one transaction.
    db.transaction([&] {
        Exec cur(
            db,
            R"(INSERT INTO "Currency" ("CurrencyID", "CurrencyName", "ExchangeRate", "APGLAccountID", "APDiscGLAccountID", "ARGLAccountID", "ARDiscGLAccountID") VALUES (?, ?, ?, 1, 1, 1, 1))");
        // Currency 1 has rate 1.0; currency 2 is the only other one, and line costs of its vendors
        // are converted at its rate when posted.
        cur({1, "Home", 1.0});
        cur({2, "Foreign", 1.3125});
        Exec ven(db, R"(INSERT INTO "Vendor" ("VendorID", "VendorNo", "VendorName", "CurrencyID") VALUES (?, ?, ?, ?))");
        // v % 4 == 0 gives vendors 4, 8, 12, 16 and 20 the foreign currency, five of the twenty.
        for (int v = 1; v <= Vendors; ++v) ven({v, QStringLiteral("V%1").arg(v), QStringLiteral("Vendor %1").arg(v), v % 4 == 0 ? 2 : 1});
        Exec wh(db, R"(INSERT INTO "Warehse" ("WarehouseID", "WarehouseName") VALUES (?, ?))");
        for (int w = 1; w <= Warehouses; ++w) wh({w, QStringLiteral("Warehouse %1").arg(w)});
        Exec item(
            db,
            R"(INSERT INTO "Item" ("ItemID", "ItemNo", "ItemDescription", "ItemTypeID", "SalesGLAccountID", "WgtAvgCost") VALUES (?, ?, ?, 1, 1, ?))");
        // Each item starts with a weighted average cost of 0 to 99999 units.
        for (int i = 1; i <= Items; ++i)
            item({i, QStringLiteral("I%1").arg(i), QStringLiteral("Item %1").arg(i), qlonglong(rng.bounded(100000))});
        Exec head(
            db,
            R"(INSERT INTO "IReceipt" ("ReceiptID", "ReceiptNo", "GLYear", "GLPeriod", "ReceiptDate", "PurchaseOrderNo", "VendorID", "WarehouseID", "Posted") VALUES (?, ?, 2008, ?, ?, ?, ?, ?, ?))");
        Exec det(db, R"(INSERT INTO "IRecDet" ("ReceiptID", "Seq", "ItemID", "QtyReceived", "UnitCost") VALUES (?, ?, ?, ?, ?))");
        // Receipt IDs run from 1 to receipts, and each receipt number is 1000 + id, so receipt 7
        // gets "1007".
        for (int id = 1; id <= receipts; ++id) {
            // The period is 1 to 12, and the day is 1 to 28 so that it exists in every month;
            // about half the receipts get a purchase order number, the rest a null string.
            const int period = 1 + rng.bounded(12);
            head({id, QString::number(1000 + id), period, day(e, QDate(2008, period, 1 + rng.bounded(28))),
                  rng.bounded(2) ? QVariant(QStringLiteral("PO%1").arg(id)) : QVariant(QMetaType(QMetaType::QString)),
                  1 + rng.bounded(Vendors), 1 + rng.bounded(Warehouses), flag(e, false)});
            // Two to six lines per receipt, with Seq starting at 1 in each.
            const int lines = 2 + rng.bounded(5);
            // bounded(200) / 4 - 5 gives quantities from -5.0 to 44.75 in quarter steps, so some
            // lines are zero or negative; unit costs are 0 to 1999999 units.
            for (int s = 1; s <= lines; ++s)
                det({id, s, 1 + rng.bounded(Items), double(rng.bounded(200)) / 4 - 5, qlonglong(rng.bounded(2000000))});
        }
    });
}

// The ceiling: the same rows the fastest plain way, statements prepared once
// (locally one kept statement per row, on the server each of a receipt's sets
// of rows in one statement), data read up front, costs and quantities kept in
// memory, no locks, no per-receipt savepoint or flag guard; committed every
// 250 receipts as the run commits.
void plainSql(Database& db)
{
    // The engine picks the writing path: kept per-row statements locally, or one multi-row
    // statement per receipt and table on the server.
    const bool pg = db.engine() == Engine::PostgreSQL;
    // One unposted receipt, with its history text built once and the exchange rate of its vendor's
    // currency.
    struct H {
        int id, period, warehouse;
        QVariant date;
        QString text;
        double rate;
    };
    struct L {
        int item;
        double qty;
        qint64 cost;
    };
    QList<H> heads;
    // Lines keyed by receipt ID, each list in Seq order.
    std::map<int, QList<L>> lines;
    // Each item's current weighted average cost, updated in memory as lines post so that later
    // lines build on it.
    std::map<int, Money> costs;
    // Quantity on hand keyed by (item, warehouse); a pair is absent until its first line posts.
    std::map<std::pair<int, int>, double> onHand;
    QSqlQuery hq(db.connection());
    // Posted IS NOT TRUE also matches a null flag; ordering by ID makes receipts post in ID order,
    // which the running costs depend on.
    hq.exec(
        R"(SELECT r."ReceiptID", r."GLPeriod", r."WarehouseID", r."ReceiptDate", r."ReceiptNo", r."PurchaseOrderNo", c."ExchangeRate" FROM "IReceipt" AS r JOIN "Vendor" AS v ON v."VendorID" = r."VendorID" LEFT JOIN "Currency" AS c ON c."CurrencyID" = v."CurrencyID" WHERE r."Posted" IS NOT TRUE ORDER BY r."ReceiptID")");
    while (hq.next())
        heads.push_back({hq.value(0).toInt(), hq.value(1).toInt(), hq.value(2).toInt(), hq.value(3),
                         inventory::receiptHistoryText(hq.value(4).toString(), hq.value(5).toString()), hq.value(6).toDouble()});
    QSqlQuery lq(db.connection());
    // All lines are read in one query, grouped by receipt in memory.
    lq.exec(R"(SELECT "ReceiptID", "ItemID", "QtyReceived", "UnitCost" FROM "IRecDet" ORDER BY "ReceiptID", "Seq")");
    while (lq.next()) lines[lq.value(0).toInt()].push_back({lq.value(1).toInt(), lq.value(2).toDouble(), lq.value(3).toLongLong()});
    QSqlQuery iq(db.connection());
    // Starting costs, read before any receipt posts.
    iq.exec(R"(SELECT "ItemID", "WgtAvgCost" FROM "Item")");
    while (iq.next()) costs[iq.value(0).toInt()] = Money::fromUnits(iq.value(1).toLongLong());

    Exec posted(db, R"(UPDATE "IReceipt" SET "Posted" = TRUE WHERE "ReceiptID" = ?)");
    Exec hist(
        db,
        pg ? R"(INSERT INTO "IHist" ("ItemID", "WarehouseID", "GLYear", "GLPeriod", "TransType", "TransDate", "Quantity", "UnitCost", "TransDescription", "ReceiptID") VALUES (?, ?, 2008, ?, 3, CAST(? AS date), ?, ?, ?, ?))"
           : R"(INSERT INTO "IHist" ("IHistID", "ItemID", "WarehouseID", "GLYear", "GLPeriod", "TransType", "TransDate", "Quantity", "UnitCost", "TransDescription", "ReceiptID") VALUES (?, ?, ?, 2008, ?, 3, ?, ?, ?, ?, ?))");
    // On conflict the stored quantity is replaced, not added to, because the new total is computed
    // in memory.
    Exec balance(
        db,
        R"(INSERT INTO "IBalance" ("ItemID", "WarehouseID", "QtyOnHand") VALUES (?, ?, ?) ON CONFLICT ("ItemID", "WarehouseID") DO UPDATE SET "QtyOnHand" = excluded."QtyOnHand")");
    Exec cost(db, R"(UPDATE "Item" SET "WgtAvgCost" = ? WHERE "ItemID" = ?)");
    // On the server each of a receipt's sets of rows in one statement; locally
    // a kept statement per row is the fastest.
    Rows hists(
        db,
        R"(INSERT INTO "IHist" ("ItemID", "WarehouseID", "GLYear", "GLPeriod", "TransType", "TransDate", "Quantity", "UnitCost", "TransDescription", "ReceiptID") VALUES)",
        QStringLiteral("(CAST(? AS integer), CAST(? AS integer), 2008, CAST(? AS smallint), 3, CAST(? AS date), CAST(? AS double "
                       "precision), CAST(? AS bigint), CAST(? AS text), CAST(? AS integer))"));
    // The server form has the same replacing upsert, one row per (item, warehouse) that the
    // receipt touched.
    Rows balances(db, R"(INSERT INTO "IBalance" ("ItemID", "WarehouseID", "QtyOnHand") VALUES)",
                  QStringLiteral("(CAST(? AS integer), CAST(? AS integer), CAST(? AS double precision))"),
                  R"(ON CONFLICT ("ItemID", "WarehouseID") DO UPDATE SET "QtyOnHand" = excluded."QtyOnHand")");
    // One UPDATE ... FROM (VALUES ...) sets the costs of every item the receipt changed, joined on
    // the item ID.
    Rows itemCosts(db, R"(UPDATE "Item" AS i SET "WgtAvgCost" = v.cost FROM (VALUES)",
                   QStringLiteral("(CAST(? AS integer), CAST(? AS bigint))"), R"() AS v (item, cost) WHERE i."ItemID" = v.item)");
    // Local history IDs are given explicitly, counting from 1; the server statement leaves the ID
    // out.
    int histId = 0;
    // Receipts 1 to 250 share the first transaction; the 251st commits it and starts a new batch
    // with a count of 1.
    db::Transaction batch(db);
    int inBatch = 0;
    for (const H& h : heads) {
        if (++inBatch > 250) {
            batch.commitAndBegin();
            inBatch = 1;
        }
        // The receipt is flagged posted before its rows are written, inside the same batch.
        posted({h.id});
        // Per-receipt buffers for the server path; the maps keep one value per key, so an item on
        // two lines of a receipt yields one cost row and one balance row carrying the final value.
        QVariantList histRows;
        std::map<int, qint64> costRows;
        std::map<std::pair<int, int>, double> balanceRows;
        for (const L& l : lines[h.id]) {
            // The line's unit cost in home currency at the vendor's rate; this value goes both
            // into history and into the average.
            const Money home = Money::fromUnits(l.cost).convertedAt(h.rate);
            // Eight values per history row, matching the eight placeholders of hists; the row
            // count is later taken as the list size divided by 8.
            if (pg) histRows << l.item << h.warehouse << h.period << h.date << l.qty << qlonglong(home.units()) << h.text << h.id;
            else hist(QVariantList{++histId, l.item, h.warehouse, h.period, h.date, l.qty, qlonglong(home.units()), h.text, h.id});
            double before = 0;
            // The item's stock before this line, summed over all warehouses; count() is checked so
            // that the lookup does not add pairs with zero stock. Holding 10 in warehouse 1 and 4
            // in warehouse 3 gives 14.
            for (int w = 1; w <= Warehouses; ++w) before += onHand.count({l.item, w}) ? onHand[{l.item, w}] : 0.0;
            // When weightedAverageCost gives no value, the item's cost is left as it was and no
            // cost row is written.
            if (auto c = inventory::weightedAverageCost(costs[l.item], before, l.qty, home)) {
                costs[l.item] = *c;
                if (pg) costRows[l.item] = c->units();
                else cost({qlonglong(c->units()), l.item});
            }
            auto it = onHand.find({l.item, h.warehouse});
            // A pair's first line takes the line quantity as is; later lines add to the old total
            // and round with roundQuantity.
            const double q = it == onHand.end() ? l.qty : inventory::roundQuantity(it->second + l.qty);
            onHand[{l.item, h.warehouse}] = q;
            if (pg) balanceRows[{l.item, h.warehouse}] = q;
            else balance({l.item, h.warehouse, q});
        }
        // A receipt without lines writes nothing more on the server; when there are history rows
        // there is at least one balance row, but possibly no cost row.
        if (pg && !histRows.isEmpty()) {
            // A receipt of 3 lines buffers 24 values, so 3 rows are sent.
            hists(int(histRows.size() / 8), histRows);
            QVariantList b;
            for (const auto& [key, q] : balanceRows) b << key.first << key.second << q;
            balances(int(balanceRows.size()), b);
            if (!costRows.empty()) {
                QVariantList c;
                for (const auto& [item, units] : costRows) c << item << qlonglong(units);
                itemCosts(int(costRows.size()), c);
            }
        }
    }
    // Commits the last batch, which may hold fewer than 250 receipts.
    batch.commit();
}

// Counts and sums over history, balances and item costs, meant to come out equal for both
// companies after posting.
QString checksum(Database& db)
{
    db::Query h(db);
    h.lines() << R"(SELECT COUNT(*), SUM("Quantity"), SUM("UnitCost"), SUM("ItemID" * "WarehouseID") FROM "IHist")";
    h.open();
    h.next();
    db::Query b(db);
    b.lines() << R"(SELECT COUNT(*), SUM("QtyOnHand" * "WarehouseID") FROM "IBalance")";
    b.open();
    b.next();
    db::Query i(db);
    i.lines() << R"(SELECT SUM("WgtAvgCost"), SUM("WgtAvgCost" * "ItemID") FROM "Item")";
    i.open();
    i.next();
    // Quantity sums are printed with four decimals, so differences in later digits do not show.
    return QStringLiteral("%1/%2/%3/%4 %5/%6 %7/%8")
        .arg(h.value(0).toString(), QString::number(h.value(1).toDouble(), 'f', 4), h.value(2).toString(), h.value(3).toString(),
             b.value(0).toString(), QString::number(b.value(1).toDouble(), 'f', 4), i.value(0).toString(), i.value(1).toString());
}

// comparePosting receives the unit name, the generator, the posting under test, the ceiling and
// the checksum.
void run(const char* label, const CompanyAt& location, int receipts)
{
    comparePosting(label, location, receipts,
                   {"receipt", generate,
                    [](db::Database& db, const char* label) {
                        // Posts every unposted receipt through the inventory run; the callback
                        // answers false to every text it is passed, and the result is the number
                        // posted.
                        inventory::InvPostingRun run(db, inventory::StockDocumentKind::Receipt);
                        return run.run([](const QString&) { return false; }).posted;
                    },
                    plainSql, checksum});
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The default size is 10000 receipts when no sizes are given on the command line.
    forEachSizeAndEngine(argc, argv, {10000}, QStringLiteral("kt7invbench"), run);
    return 0;
}
