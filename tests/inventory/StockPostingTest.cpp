// Inventory movements, the weighted-average cost and the posting of
// receipts and adjustments into stock.
#include "inventory/InvPosting.h"
#include "inventory/InventoryMovement.h"

#include "database/CompanyDatabase.h"
#include "platform/db/Query.h"
#include "platform/db/RecordDelete.h"
#include "support/EngineSchema.h"
#include "support/MasterRows.h"

#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

using namespace kt7;
using namespace kt7::inventory;
using kt7::Money;

namespace {

// Turns a decimal literal into Money by dereferencing the parse result directly, so every literal
// handed to it in these tests must be one that parses.
Money m(const char* text) { return *Money::parse(QString::fromLatin1(text)); }

// ---------------------------------------------------------------- the rules

struct CostCase {
    // Printed with each failed expectation so the failing row of the table can be found.
    const char* name;
    // The item's stored average cost before the receipt line, as text.
    const char* current;
    // Quantity on hand before the line. Zero and negative values select the "take the line's cost"
    // rows below.
    double onHand;
    double received;
    // Unit cost already in home currency, carried with up to four decimals.
    const char* homeCost;
    const char* expected; // "" = unchanged
};

// Each row feeds weightedAverageCost directly. For example, "after sales" gives 4 × 5.00 + 6 ×
// 7.1234 = 62.7404 over 10, which is 6.27404 and rounds to 6.27. The last rows check that the old
// value and the new value are each rounded at four decimals, half to even, before the division.
TEST(WeightedAverageCost, FollowsTheStepsExactly)
{
    const CostCase cases[] = {
        {"first receipt takes the line's four decimals", "0", 0, 10, "3.1416", "3.1416"},
        {"ten at 5.00 and ten at 6.00", "5.00", 10, 10, "6.00", "5.50"},
        {"after sales: 4 left at 5.00, 6 in at 7.1234", "5.00", 4, 6, "7.1234", "6.27"},
        {"stock at zero takes the line's cost", "5.00", 0, 3, "2.5555", "2.5555"},
        {"stock below zero takes the line's cost", "5.00", -3, 5, "4.1234", "4.1234"},
        {"stock just above the threshold averages", "5.00", 0.000002, 1, "4.00", "4.00"},
        {"no cost yet takes the line's cost", "0", 10, 5, "1.2345", "1.2345"},
        {"new quantity zero leaves the cost", "5.00", 10, -10, "3.00", ""},
        {"new quantity below zero leaves the cost", "5.00", -3, 2, "3.00", ""},
        {"new value below zero leaves the cost", "5.00", 10, -5, "20.00", ""},
        {"new value exactly zero leaves the cost", "5.00", 10, -5, "10.00", ""},
        {"result rounded to cents half away from zero", "1.00", 1, 1, "1.01", "1.01"}, // 1.005
        {"three at 1.00 and one at 0.0001", "1.00", 3, 1, "0.0001", "0.75"},           // 0.750025
        {"old value and new value halves go to even: zero, cost unchanged", "0.0001", 0.5, 0.5, "0.0001", ""},
        {"old value half to even upwards", "0.0003", 0.5, 1, "0.0001", "0.00"}, // 1.5 -> 2, 2 + 1 = 3 over 1.5
    };
    // A single loop over the table, so one wrong row reports its name without stopping the rows
    // after it.
    for (const CostCase& c : cases) {
        const std::optional<Money> got = weightedAverageCost(m(c.current), c.onHand, c.received, m(c.homeCost));
        // An empty expected text means the function must return no value at all, leaving the
        // item's cost as it was, rather than returning a zero cost.
        if (QByteArray(c.expected).isEmpty()) EXPECT_FALSE(got.has_value()) << c.name;
        else {
            ASSERT_TRUE(got.has_value()) << c.name;
            // Compares raw units rather than Money equality, so a value with extra decimals cannot
            // match a rounded one. The failure message prints the result with four decimals.
            EXPECT_EQ(got->units(), m(c.expected).units()) << c.name << ": " << got->toString(4).toStdString();
        }
    }
}

TEST(WeightedAverageCost, HomeCurrencyCost)
{
    // 3.3333 × 1.25 is rounded to cents once a real conversion happens.
    EXPECT_EQ(m("3.3333").convertedAt(1.25), m("4.17"));  // 4.166625
    EXPECT_EQ(m("3.3333").convertedAt(1.0), m("3.3333")); // no conversion keeps four decimals
    // A zero rate is treated like a rate of one, so the four-decimal cost passes through
    // unchanged.
    EXPECT_EQ(m("3.3333").convertedAt(0.0), m("3.3333")); // no currency row
    EXPECT_EQ(m("1.005").convertedAt(1.0), m("1.005"));
    EXPECT_EQ(m("0.67").convertedAt(1.5), m("1.01")); // 1.005 rounds up
    EXPECT_EQ(m("-2.00").convertedAt(0.5), m("-1.00"));
}

TEST(InventoryMovementRules, QuantityAndDescription)
{
    // In double arithmetic 0.2 + 0.1 is slightly above 0.3. Rounding to six decimals must give
    // back exactly 0.3 so that stored quantities compare equal.
    EXPECT_EQ(roundQuantity(0.2 + 0.1), 0.3);
    EXPECT_EQ(roundQuantity(1.23456789), 1.234568);
    EXPECT_EQ(roundQuantity(-2.0000004), -2.0);
    // With an empty purchase-order number the " PO:" part is left out completely.
    EXPECT_EQ(receiptHistoryText("1001", ""), "Receipt: 1001");
    EXPECT_EQ(receiptHistoryText("1001", "PO-7"), "Receipt: 1001   PO: PO-7");
}

// ---------------------------------------------------------------- a company with stock

class Stock {
public:
    // Seeds the master rows every posting test needs. Currency 1 is at rate 1.0 and currency 2 at
    // 1.25. Vendor 10 pays in currency 1 and vendor 11 in currency 2. Item type 1 is named Average
    // with CostingMethod 1, and type 2 is named Standard with CostingMethod 2. Warehouses are 1
    // and 2.
    explicit Stock(db::Database& db) : db_(db)
    {
        test::writeRow(db, "Currency", {{"CurrencyID", 1}, {"CurrencyName", "Home"}, {"ExchangeRate", 1.0}});
        test::writeRow(db, "Currency", {{"CurrencyID", 2}, {"CurrencyName", "Foreign"}, {"ExchangeRate", 1.25}});
        test::writeRow(db, "Vendor", {{"VendorID", 10}, {"VendorNo", "V10"}, {"VendorName", "Home vendor"}, {"CurrencyID", 1}});
        test::writeRow(db, "Vendor", {{"VendorID", 11}, {"VendorNo", "V11"}, {"VendorName", "Foreign vendor"}, {"CurrencyID", 2}});
        test::writeRow(db, "ItemType", {{"ItemTypeID", 1}, {"TypeName", "Average"}, {"Inventory", true}, {"CostingMethod", 1}});
        test::writeRow(db, "ItemType", {{"ItemTypeID", 2}, {"TypeName", "Standard"}, {"Inventory", true}, {"CostingMethod", 2}});
        test::writeRow(db, "Warehse", {{"WarehouseID", 1}, {"WarehouseName", "A"}});
        test::writeRow(db, "Warehse", {{"WarehouseID", 2}, {"WarehouseName", "B"}});
    }
    // Writes an item with both cost columns parsed through m. Item numbers and descriptions are
    // built from the id.
    void item(int id, int type, const char* cost, const char* standard = "0")
    {
        test::writeRow(db_, "Item",
                       {{"ItemID", id},
                        {"ItemNo", QString("I%1").arg(id)},
                        {"ItemDescription", QString("Item %1").arg(id)},
                        {"ItemTypeID", type},
                        {"WgtAvgCost", QVariant::fromValue(m(cost))},
                        {"StandardCost", QVariant::fromValue(m(standard))}});
    }
    // Writes one IBalance row for an item and warehouse pair. Tests that leave this out check how
    // posting creates the row itself.
    void balance(int item, int warehouse, double qty)
    {
        test::writeRow(db_, "IBalance", {{"ItemID", item}, {"WarehouseID", warehouse}, {"QtyOnHand", qty}});
    }
    // The quantity is a QVariant so that a line can also carry a null quantity.
    struct RLine {
        int item;
        QVariant qty;
        const char* cost;
    };
    // Writes a receipt header and its lines. ReceiptNo is 1000 + id, so receipt 1 shows as "1001"
    // in history text and messages. The date is April (id % 28 + 1), so receipt 1 is dated April
    // 2. Line Seq numbers start at 1.
    void receipt(int id, int vendor, int warehouse, const QList<RLine>& lines, const QString& po = {})
    {
        test::writeRow(db_, "IReceipt",
                       {{"ReceiptID", id},
                        {"ReceiptNo", QString::number(1000 + id)},
                        {"GLYear", 2008},
                        {"GLPeriod", 4},
                        {"ReceiptDate", QDate(2008, 4, id % 28 + 1)},
                        {"PurchaseOrderNo", po},
                        {"VendorID", vendor},
                        {"WarehouseID", warehouse}});
        int seq = 0;
        for (const RLine& l : lines)
            test::writeRow(db_, "IRecDet",
                           {{"ReceiptID", id},
                            {"Seq", ++seq},
                            {"ItemID", l.item},
                            {"QtyReceived", l.qty},
                            {"UnitCost", QVariant::fromValue(m(l.cost))}});
    }
    // Same pattern for an adjustment: a fixed period-5 header dated May 2, with the description
    // stored as AdjDescription and line Seq numbers starting at 1.
    void adjustment(int id, int warehouse, const QString& text, const QList<std::pair<int, QVariant>>& lines)
    {
        test::writeRow(db_, "IAdjust",
                       {{"AdjustmentID", id},
                        {"GLYear", 2008},
                        {"GLPeriod", 5},
                        {"AdjDate", QDate(2008, 5, 2)},
                        {"AdjDescription", text},
                        {"WarehouseID", warehouse}});
        int seq = 0;
        for (const auto& [item, qty] : lines)
            test::writeRow(db_, "IAdjDet", {{"AdjustmentID", id}, {"Seq", ++seq}, {"ItemID", item}, {"Quantity", qty}});
    }
    // Reads the balance for one exact item and warehouse.
    double onHand(int item, int warehouse)
    {
        const QVariant v = test::valueOf(db_, "IBalance", "ItemID", item, "QtyOnHand");
        db::Query q(db_);
        q.lines() << R"(SELECT "QtyOnHand" FROM "IBalance" WHERE "ItemID" = :i AND "WarehouseID" = :w)";
        q.bind("i", item);
        q.bind("w", warehouse);
        q.open();
        // A missing row gives NaN instead of 0, so any equality check against a number fails
        // rather than passing by accident.
        return q.next() ? q.value(0).toDouble() : std::nan("");
    }
    // The item's WgtAvgCost column, which receipts update and adjustments leave alone.
    Money cost(int item) { return test::valueOf(db_, "Item", "ItemID", item, "WgtAvgCost").value<Money>(); }
    // Reads the Posted flag of the row in the given table whose key column equals id.
    bool posted(const QString& table, const QString& key, int id) { return test::valueOf(db_, table, key, id, "Posted").toBool(); }
    // One IHist row. The receipt and adjustment links stay QVariant so that tests can check which
    // of the two is null.
    struct Hist {
        int item, warehouse, type;
        double qty;
        QVariant unitCost;
        QString text;
        QVariant receipt, adjustment;
        QDate date;
    };
    // Returns history in IHistID order, which is the order posting wrote the rows. A null UnitCost
    // stays an invalid QVariant, so adjustment rows can be told apart from a zero cost.
    QList<Hist> history()
    {
        db::Query q(db_);
        q.lines() << R"(SELECT "ItemID", "WarehouseID", "TransType", "Quantity", "UnitCost", "TransDescription", "ReceiptID",)"
                  << R"( "AdjustmentID", "TransDate", "GLYear", "GLPeriod" FROM "IHist" ORDER BY "IHistID")";
        QList<Hist> out;
        for (q.open(); q.next();)
            out << Hist{q.asInteger("ItemID"),
                        q.asInteger("WarehouseID"),
                        q.asInteger("TransType"),
                        q.asFloat("Quantity"),
                        q.value("UnitCost").isNull() ? QVariant() : QVariant::fromValue(q.asMoney("UnitCost")),
                        q.asString("TransDescription"),
                        q.value("ReceiptID"),
                        q.value("AdjustmentID"),
                        q.asDate("TransDate")};
        return out;
    }

private:
    db::Database& db_;
};

class StockPosting : public test::MasterEngineTest {};

// Runs one full posting of the given kind. The callback answers "retry?" with false, so a table
// another connection holds makes the run throw instead of waiting.
StockPostingResult post(db::Database& db, StockDocumentKind kind)
{
    InvPostingRun run(db, kind);
    return run.run([](const QString&) { return false; });
}

// Receipt 1 puts five lines' worth of stock into warehouse B, with item 1 on two lines so it is
// averaged twice. Receipt 2 is from the foreign vendor into warehouse A, with a negative quantity
// for item 1.
TEST_P(StockPosting, ReceiptsWriteHistoryOnHandAndCosts)
{
    Stock s(db());
    s.item(1, 1, "5.00");
    s.item(2, 2, "0", "9.99"); // standard-costed
    s.item(3, 1, "2.00");
    s.balance(1, 1, 10); // 10 at 5.00, all in warehouse A
    s.balance(3, 2, 0.2);
    // Into warehouse B: item 1 twice (averaged twice), the standard item, 0.1 of item 3.
    s.receipt(1, 10, 2, {{1, 10, "6.00"}, {1, 20, "8.00"}, {2, 4, "3.1234"}, {3, 0.1, "2.00"}}, "PO-1");
    s.receipt(2, 11, 1, {{1, -5, "20.00"}, {3, 1, "3.3333"}}); // foreign vendor at 1.25
    // Both receipts count as unposted before the run.
    EXPECT_EQ(InvPostingRun::countUnposted(db(), StockDocumentKind::Receipt), 2);

    const StockPostingResult r = post(db(), StockDocumentKind::Receipt);
    EXPECT_EQ(r.posted, 2);
    EXPECT_TRUE(r.notPosted.isEmpty());
    EXPECT_TRUE(s.posted("IReceipt", "ReceiptID", 1));
    EXPECT_TRUE(s.posted("IReceipt", "ReceiptID", 2));

    // Item 1: 10@5.00 + 10@6.00 = 5.50; + 20@8.00 over 40 = 6.75; -5 at 20.00 x 1.25
    // takes 125.00 off 270.00: 145.00 over 35 = 4.142 -> 4.14.
    EXPECT_EQ(s.cost(1), m("4.14"));
    // The standard-costed item starts with cost 0, so it takes the line's four-decimal cost, as in
    // the "no cost yet" rule.
    EXPECT_EQ(s.cost(2), m("3.1234"));
    // StandardCost itself is never touched by posting.
    EXPECT_EQ(test::valueOf(db(), "Item", "ItemID", 2, "StandardCost").value<Money>(), m("9.99"));
    // Item 3: 0.2@2.00 + 0.1@2.00 = 2.00; + 1 @ 4.17 (converted) over 1.3: 3.669 -> 3.67.
    EXPECT_EQ(s.cost(3), m("3.67"));

    // 10 - 5 in warehouse A.
    EXPECT_EQ(s.onHand(1, 1), 5.0);
    EXPECT_EQ(s.onHand(1, 2), 30.0); // created by the first line (10), then rounded sums
    EXPECT_EQ(s.onHand(2, 2), 4.0);
    EXPECT_EQ(s.onHand(3, 2), 0.3); // 0.2 + 0.1 rounded to 6 decimals
    EXPECT_EQ(s.onHand(3, 1), 1.0); // a first movement

    const auto h = s.history();
    ASSERT_EQ(h.size(), 6);
    // TransType 3 marks receipt rows.
    EXPECT_EQ(h[0].type, 3);
    EXPECT_EQ(h[0].warehouse, 2);
    EXPECT_EQ(h[0].qty, 10.0);
    // The home vendor's cost is stored as given on the line.
    EXPECT_EQ(h[0].unitCost.value<Money>(), m("6.00"));
    EXPECT_EQ(h[0].text, "Receipt: 1001   PO: PO-1");
    EXPECT_EQ(h[0].receipt.toInt(), 1);
    EXPECT_TRUE(h[0].adjustment.isNull());
    EXPECT_EQ(h[0].date, QDate(2008, 4, 2));
    // The item 2 line at rate 1.0 keeps all four decimals.
    EXPECT_EQ(h[2].unitCost.value<Money>(), m("3.1234"));
    EXPECT_EQ(h[4].qty, -5.0);
    EXPECT_EQ(h[4].text, "Receipt: 1002");
    // The foreign line's 3.3333 is converted at 1.25 to 4.17 before it is written to history.
    EXPECT_EQ(h[5].unitCost.value<Money>(), m("4.17"));

    // Nothing is posted twice.
    EXPECT_EQ(post(db(), StockDocumentKind::Receipt).posted, 0);
    // The second run found nothing to post and wrote no new rows.
    EXPECT_EQ(s.history().size(), 6);
}

// Adjustments change quantities and write history, but never read or change any cost.
TEST_P(StockPosting, AdjustmentsMoveStockButNoCost)
{
    Stock s(db());
    s.item(1, 1, "5.00");
    s.item(2, 1, "1.00");
    s.balance(1, 1, 0.2);
    // Item 1 has two lines and item 2 has no balance row. An empty adjustment (number 2) still
    // posts and counts.
    s.adjustment(1, 1, "Count", {{1, 0.1}, {1, -3}, {2, -4}, {2, QVariant()}}); // an empty quantity reads 0
    s.adjustment(2, 2, "Empty", {});
    const StockPostingResult r = post(db(), StockDocumentKind::Adjustment);
    EXPECT_EQ(r.posted, 2);
    // Item 1 in warehouse 1 is 0.2 + 0.1 - 3.
    EXPECT_DOUBLE_EQ(s.onHand(1, 1), -2.7);
    // Exact equality with roundQuantity(0.3 - 3) shows that each step's sum is rounded to six
    // decimals before the next line is added.
    EXPECT_EQ(s.onHand(1, 1), roundQuantity(0.3 - 3));
    EXPECT_EQ(s.onHand(2, 1), -4.0); // a first movement below zero creates the row
    // Item 1's cost is the same 5.00 it was seeded with.
    EXPECT_EQ(s.cost(1), m("5.00"));
    const auto h = s.history();
    ASSERT_EQ(h.size(), 4);
    for (const auto& row : h) {
        // TransType 1 marks adjustment rows.
        EXPECT_EQ(row.type, 1);
        EXPECT_EQ(row.text, "Count");
        EXPECT_EQ(row.adjustment.toInt(), 1);
        EXPECT_TRUE(row.unitCost.isNull());
        EXPECT_TRUE(row.receipt.isNull());
    }
    // The null quantity was written as a zero movement.
    EXPECT_EQ(h[3].qty, 0.0);
    EXPECT_TRUE(s.posted("IAdjust", "AdjustmentID", 2));
}

// Receipts 2, 3 and 4 fail for a missing vendor, a missing item and a negative rate. Adjustment 1
// names a missing item. The other documents must still post.
TEST_P(StockPosting, DocumentsNamingMissingVendorsOrItemsOrARateBelowZeroStayUnposted)
{
    Stock s(db());
    s.item(1, 1, "5.00");
    // A currency whose rate is below zero (old imported data): nothing converts at it.
    test::writeRow(db(), "Currency", {{"CurrencyID", 3}, {"CurrencyName", "Peso"}, {"ExchangeRate", -2.0}});
    test::writeRow(db(), "Vendor", {{"VendorID", 12}, {"VendorNo", "V12"}, {"VendorName", "Peso vendor"}, {"CurrencyID", 3}});
    s.receipt(1, 10, 1, {{1, 1, "1.00"}});
    s.receipt(2, 99, 1, {{1, 1, "1.00"}});                  // vendor gone
    s.receipt(3, 10, 1, {{1, 1, "1.00"}, {42, 1, "1.00"}}); // item gone
    s.receipt(4, 12, 1, {{1, 1, "1.00"}});                  // the vendor's rate below zero
    s.adjustment(1, 1, "Lost item", {{42, 1}});
    s.adjustment(2, 1, "Fine", {{1, 2}});

    const StockPostingResult r = post(db(), StockDocumentKind::Receipt);
    // Only receipt 1 posts.
    EXPECT_EQ(r.posted, 1);
    ASSERT_EQ(r.notPosted.size(), 3);
    // Receipts are named by ReceiptNo, and the failures are listed in document order.
    EXPECT_EQ(notPostedMessage(StockDocumentKind::Receipt, r.notPosted),
              "3 receipt(s) not posted:\nReceipt '1002': Vendor no longer exists\nReceipt '1003': Item no longer exists\n"
              "Receipt '1004': Currency 'Peso' has an Exchange Rate less than zero");
    EXPECT_FALSE(s.posted("IReceipt", "ReceiptID", 3));
    EXPECT_FALSE(s.posted("IReceipt", "ReceiptID", 4));
    // Receipt 3 had a valid line before the missing item, yet only receipt 1's row exists, so a
    // failing document writes none of its lines.
    EXPECT_EQ(s.history().size(), 1); // receipt 3 wrote nothing
    EXPECT_EQ(s.onHand(1, 1), 1.0);

    const StockPostingResult a = post(db(), StockDocumentKind::Adjustment);
    EXPECT_EQ(a.posted, 1);
    EXPECT_EQ(notPostedMessage(StockDocumentKind::Adjustment, a.notPosted),
              "1 adjustment(s) not posted:\nAdjustment 'Lost item': Item no longer exists");
    // 1 from receipt 1 plus 2 from the "Fine" adjustment.
    EXPECT_EQ(s.onHand(1, 1), 3.0);
}

TEST_P(StockPosting, FailureInsideADocumentKeepsTheEarlierOnesAndNoneOfIt)
{
    Stock s(db());
    s.item(1, 1, "5.00");
    for (int id = 1; id <= 3; ++id) s.receipt(id, 10, 1, {{1, 1, "1.00"}, {1, 2, "2.00"}});
    InvPostingRun run(db(), StockDocumentKind::Receipt);
    // With two documents per batch, receipts 1 and 2 are committed together before receipt 3
    // starts.
    run.setBatchSize(2);
    // From receipt 3 on, every history insert throws, simulating a write failure in the middle of
    // a document.
    run.setHooks({.beforeMoves = [&](int id) {
        if (id == 3)
            db().setStatementHook([](const QString& sql) {
                if (sql.contains("INSERT INTO \"IHist\"")) throw db::DbError(db::ErrGeneral, "disk full");
            });
    }});
    // The DbError passes out of run. The empty callback is never called, because no lock is
    // contested here.
    EXPECT_THROW(run.run({}), db::DbError);
    // Cleared so that the later reads and the next run execute normally.
    db().setStatementHook({});
    EXPECT_TRUE(s.posted("IReceipt", "ReceiptID", 1));
    EXPECT_TRUE(s.posted("IReceipt", "ReceiptID", 2));
    EXPECT_FALSE(s.posted("IReceipt", "ReceiptID", 3));
    // Two rows each for receipts 1 and 2. Receipt 3's rows were rolled back with it.
    EXPECT_EQ(s.history().size(), 4);
    // (1 + 2) × 2 from the two committed receipts.
    EXPECT_EQ(s.onHand(1, 1), 6.0);
    // The locks are gone: the next run posts the rest.
    EXPECT_EQ(post(db(), StockDocumentKind::Receipt).posted, 1);
    // The third receipt adds its 3.
    EXPECT_EQ(s.onHand(1, 1), 9.0);
}

// While a run posts, the items its receipts name stay: another workstation's
// delete of one of them is refused (the run holds the items table), and the
// receipt posts whole with its item.
TEST_P(StockPosting, AnItemCannotBeDeletedElsewhereWhileItsReceiptPosts)
{
    Stock s(db());
    s.item(1, 1, "5.00");
    s.receipt(1, 10, 1, {{1, 2, "3.00"}});
    // A second connection to the same company, acting as the other workstation.
    auto other = db::Database::open(db().location(), database::companySchema());
    bool tried = false;
    InvPostingRun run(db(), StockDocumentKind::Receipt);
    run.setHooks({.beforeMoves = [&](int) {
        tried = true;
        try {
            // The delete runs inside deleteRecord on the other connection and must fail with
            // ErrRecordLocked while the run is between locking and moving stock.
            db::deleteRecord(*other, "Item", "ItemID", 1, [&] {
                db::Query d(*other);
                d.lines() << R"(DELETE FROM "Item" WHERE "ItemID" = 1)";
                d.exec();
            });
            ADD_FAILURE() << "the item was deleted under the run";
        } catch (const db::DbError& e) {
            EXPECT_EQ(e.code(), db::ErrRecordLocked);
        }
    }});
    EXPECT_EQ(run.run([](const QString&) { return false; }).posted, 1);
    EXPECT_TRUE(tried);
    // The item had no balance row, so stock was zero and the line's 3.00 replaced 5.00.
    EXPECT_EQ(s.cost(1), Money::fromCents(300));
    EXPECT_EQ(s.onHand(1, 1), 2.0);
    // The item row is still there after the run.
    EXPECT_EQ(test::valueOf(db(), "Item", "ItemID", 1, "ItemID").toInt(), 1);
}

TEST_P(StockPosting, LocksAskAndGiveUp)
{
    Stock s(db());
    s.item(1, 1, "5.00");
    s.receipt(1, 10, 1, {{1, 1, "1.00"}});
    auto other = db::Database::open(db().location(), database::companySchema());
    // The other connection holds Item, so the run cannot take its lock.
    ASSERT_TRUE(other->lockTable("Item"));
    QStringList asked;
    InvPostingRun run(db(), StockDocumentKind::Receipt);
    // The callback returns true the first time (retry) and false the second time (give up), so it
    // is asked twice and then the run throws.
    EXPECT_THROW(run.run([&](const QString& text) {
        asked << text;
        return asked.size() < 2;
    }),
                 db::DbError);
    EXPECT_EQ(asked, QStringList(2, "Unable to lock Item table... this table is being updated by another job."));
    EXPECT_FALSE(s.posted("IReceipt", "ReceiptID", 1));
    // The locks taken before were let go.
    EXPECT_TRUE(other->lockTable("IReceipt"));
    other->unlockTable("IReceipt");
    other->unlockTable("Item");
    // For the adjustment kind with the flag true, the run is refused with a message naming the
    // form to close. For receipts with false, it is allowed.
    EXPECT_EQ(InvPostingRun::mayRun(StockDocumentKind::Adjustment, true).message,
              "A conflicting program is running...\nPlease close 'Inventory Adjustment' form");
    EXPECT_TRUE(InvPostingRun::mayRun(StockDocumentKind::Receipt, false).allowed());
}

KT7_BOTH_ENGINES(StockPosting);

// ---------------------------------------------------------------- other processes

std::unique_ptr<QProcess> startPosting(const db::CompanyLocation& company, int stopAt = 0)
{
    auto p = std::make_unique<QProcess>();
    // Runs the helper program's "invpost" mode on the encoded company. With a non-zero stopAt, the
    // test below waits for the helper to print STOPPED.
    p->start(test::testHelperProgram(), {"invpost", test::encodeLocation(company), QString::number(stopAt)});
    EXPECT_TRUE(p->waitForStarted());
    return p;
}

class StockPostingProcesses : public ::testing::TestWithParam<db::Engine> {
protected:
    // The macro receives the engine, so a PostgreSQL run can be skipped.
    void SetUp() override { KT7_SKIP_WITHOUT_PG(GetParam()); }
    // Members are built before SetUp runs. When no PostgreSQL server is available the company is
    // made on SQLite, so building the fixture never needs a server.
    test::TempCompany company{GetParam() == db::Engine::PostgreSQL && !test::pgAvailable() ? db::Engine::SQLite : GetParam()};

    // Each posted receipt has its two history rows; the on-hand quantity is their sum.
    void expectWholeOrUntouched(Stock& s, int receipts)
    {
        // Each true flag adds one, giving the count of posted receipts.
        int posted = 0;
        for (int id = 1; id <= receipts; ++id) posted += s.posted("IReceipt", "ReceiptID", id);
        const auto h = s.history();
        // Every receipt in these tests has two lines, so a posted receipt means exactly two
        // history rows.
        EXPECT_EQ(h.size(), posted * 2);
        double sum = 0;
        for (const auto& row : h) {
            EXPECT_TRUE(s.posted("IReceipt", "ReceiptID", row.receipt.toInt()));
            sum += row.qty;
        }
        // Both balances start at zero or are missing, so together they must equal the sum of all
        // history quantities. Half-applied receipts would break this.
        EXPECT_DOUBLE_EQ(s.onHand(1, 1) + s.onHand(2, 1), sum);
    }
};

TEST_P(StockPostingProcesses, KilledMidRunLeavesEveryReceiptWholeOrUntouched)
{
    db::Database& db = company.db();
    Stock s(db);
    s.item(1, 1, "1.00");
    s.item(2, 1, "1.00");
    s.balance(1, 1, 0);
    s.balance(2, 1, 0);
    // Thirty receipts, each with 1 of item 1 and 2 of item 2.
    for (int id = 1; id <= 30; ++id) s.receipt(id, 10, 1, {{1, 1, "1.00"}, {2, 2, "2.00"}});

    auto child = startPosting(company.location(), 18);
    QByteArray out;
    // Reads output until STOPPED appears or the child exits. Each wait is up to 30 s.
    while (!out.contains("STOPPED") && child->state() == QProcess::Running)
        if (child->waitForReadyRead(30000)) out += child->readAllStandardOutput();
    ASSERT_TRUE(out.contains("STOPPED")) << out.toStdString() << child->readAllStandardError().toStdString();
    child->kill(); // in the middle of receipt 18
    ASSERT_TRUE(child->waitForFinished(30000));

    // The receipt being posted at the kill is left unposted.
    EXPECT_FALSE(s.posted("IReceipt", "ReceiptID", 18));
    EXPECT_TRUE(s.posted("IReceipt", "ReceiptID", 15)) << "the batches before the kill were committed";
    expectWholeOrUntouched(s, 30);

    InvPostingRun run(db, StockDocumentKind::Receipt);
    int waits = 0;
    // Retries contested locks every 25 ms, up to 400 times (about 10 s), in case the killed
    // process's locks are slow to clear.
    run.run([&](const QString&) {
        QThread::msleep(25);
        return ++waits < 400;
    });
    expectWholeOrUntouched(s, 30);
    // 30 × 1 once every receipt is posted.
    EXPECT_EQ(s.onHand(1, 1), 30.0);
    // 30 × 2.
    EXPECT_EQ(s.onHand(2, 1), 60.0);
}

TEST_P(StockPostingProcesses, TwoWorkstationsAtOncePostEveryReceiptOnce)
{
    db::Database& db = company.db();
    Stock s(db);
    s.item(1, 1, "1.00");
    s.item(2, 1, "1.00");
    // Each receipt moves 1 of each item. Item 2's line is always 3.00.
    for (int id = 1; id <= 200; ++id) s.receipt(id, 10, 1, {{1, 1, "1.00"}, {2, 1, "3.00"}});
    auto first = startPosting(company.location());
    auto second = startPosting(company.location());
    ASSERT_TRUE(first->waitForFinished(120000));
    ASSERT_TRUE(second->waitForFinished(120000));
    // Together the two processes posted 200 receipts, so none was posted twice and none was
    // skipped.
    EXPECT_EQ(test::postedBy(*first) + test::postedBy(*second), 200);
    expectWholeOrUntouched(s, 200);
    EXPECT_EQ(s.onHand(1, 1), 200.0);
    // Item 2 has no balance row, so the first receipt takes 3.00 outright. After that, averaging
    // 3.00 with 3.00 keeps it at 3.00 whatever order the two processes post in.
    EXPECT_EQ(s.cost(2), m("3.00"));
}

// Runs the process tests on both engines, named by engineParamName.
INSTANTIATE_TEST_SUITE_P(Engines, StockPostingProcesses, ::testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL),
                         test::engineParamName);

} // namespace
