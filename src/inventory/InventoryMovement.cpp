#include "inventory/InventoryMovement.h"

#include "platform/db/BatchStatements.h"
#include "platform/system/Rounding.h"

#include <QSqlQuery>
#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <tuple>

namespace kt7::inventory {

using db::Database;
using db::Engine;

QString receiptHistoryText(const QString& receiptNo, const QString& purchaseOrderNo)
{
    QString s = QStringLiteral("Receipt: ") + receiptNo;
    if (!purchaseOrderNo.isEmpty()) s += QStringLiteral("   PO: ") + purchaseOrderNo;
    return s;
}

double roundQuantity(double quantity)
{
    // nearbyint rounds an exact half to the even neighbour (the default rounding mode).
    return std::nearbyint(static_cast<long double>(quantity) * 1000000.0L) / 1000000.0;
}

std::optional<Money> weightedAverageCost(Money currentCost, double onHandBefore, double received, Money homeCost)
{
    const double newQuantity = onHandBefore + received;
    if (!(newQuantity > 0.000001)) return std::nullopt;
    // The line's cost is taken over as it is when there was no stock or no cost.
    if (!(onHandBefore > 0.000001) || currentCost.units() <= 0) return homeCost;
    // Whole ten-thousandths, an exact half to the even neighbour.
    const long double oldValue = std::nearbyint(static_cast<long double>(currentCost.units()) * onHandBefore);
    const long double newValue = std::nearbyint(static_cast<long double>(received) * homeCost.units() + oldValue);
    if (!(newValue > 0)) return std::nullopt;
    const double cents = roundNearest(static_cast<double>(newValue) / newQuantity * 100.0 / 10000.0);
    return Money::fromUnits(static_cast<qint64>(cents) * 100);
}

// ---------------------------------------------------------------- the writer

struct InventoryMovement::Impl {
    Database& db;
    bool pg;
    db::Columns itemKey, balanceKey, hist, balance, cost;
    // Locally one kept statement a row (a list of values would open a
    // temporary table for every document); on the server one statement for
    // a list: the items' balance rows, the items' costs, the items with
    // their balance rows (items held or not), the history, balance and cost
    // rows by their numbers.
    db::BatchStatement balanceRead, itemRead, bothRead, bothReadHeld, histInsert, balanceWrite, costUpdate, serverWrite;

    explicit Impl(Database& d);

    // Balance rows of the items: (item, warehouse) -> quantity.
    std::map<std::pair<int, int>, double> balances(const QList<int>& items);
    // Costs of the items that exist (locally).
    std::map<int, Money> items(const QList<int>& items);
    QVariantList keys(const db::Columns& key, const QList<int>& ids) const
    {
        QVariantList binds;
        for (int id : ids) key.bind(binds, {id});
        return binds;
    }
    QString bothText(int n, bool hold) const
    {
        const QString list = db::repeated(itemKey.param(0), n);
        return QStringLiteral(R"(WITH i AS (SELECT "ItemID", "WgtAvgCost" FROM "Item" WHERE "ItemID" IN (%1)%2) )"
                              R"(SELECT 0, "ItemID", 0, "WgtAvgCost", CAST(0 AS double precision) FROM i UNION ALL )"
                              R"(SELECT 1, "ItemID", "WarehouseID", CAST(0 AS bigint), "QtyOnHand" FROM "IBalance" WHERE "ItemID" IN (%1))")
            .arg(list, hold ? QStringLiteral(" FOR SHARE") : QString());
    }
};

InventoryMovement::Impl::Impl(Database& d)
    : db(d), pg(d.engine() == Engine::PostgreSQL), itemKey(d, QStringLiteral("Item"), {QStringLiteral("ItemID")}),
      balanceKey(d, QStringLiteral("IBalance"), {QStringLiteral("ItemID")}),
      hist(d, QStringLiteral("IHist"),
           {"ItemID", "WarehouseID", "GLYear", "GLPeriod", "TransType", "TransDate", "Quantity", "UnitCost", "TransDescription",
            "ReceiptID", "AdjustmentID", "ARInvoiceID"}),
      balance(d, QStringLiteral("IBalance"), {"ItemID", "WarehouseID", "QtyOnHand"}),
      cost(d, QStringLiteral("Item"), {"WgtAvgCost", "ItemID"}),
      balanceRead(d, QStringLiteral("IBalance"),
                  [this](int n) {
                      if (!pg) return QStringLiteral(R"(SELECT "ItemID", "WarehouseID", "QtyOnHand" FROM "IBalance" WHERE "ItemID" = ?)");
                      return QStringLiteral(R"(SELECT "ItemID", "WarehouseID", "QtyOnHand" FROM "IBalance" WHERE "ItemID" IN (%1))")
                          .arg(db::repeated(balanceKey.param(0), n));
                  }),
      itemRead(d, QStringLiteral("Item"), QStringLiteral(R"(SELECT "ItemID", "WgtAvgCost" FROM "Item" WHERE "ItemID" = ?)")),
      bothRead(d, QStringLiteral("Item"), [this](int n) { return bothText(n, false); }),
      bothReadHeld(d, QStringLiteral("Item"), [this](int n) { return bothText(n, true); }),
      histInsert(d, QStringLiteral("IHist"),
                 QStringLiteral(R"(INSERT INTO "IHist" ("IHistID", %1) VALUES ((SELECT COALESCE(MAX("IHistID"), 0) + 1 FROM "IHist"), %2)")
                     .arg(hist.names(), hist.row().mid(1))),
      balanceWrite(d, QStringLiteral("IBalance"),
                   QStringLiteral(R"(INSERT INTO "IBalance" (%1) VALUES %2 )"
                                  R"(ON CONFLICT ("ItemID", "WarehouseID") DO UPDATE SET "QtyOnHand" = excluded."QtyOnHand")")
                       .arg(balance.names(), balance.row())),
      costUpdate(d, QStringLiteral("Item"), QStringLiteral(R"(UPDATE "Item" SET "WgtAvgCost" = ? WHERE "ItemID" = ?)")),
      serverWrite(d, QStringLiteral("IHist"), [this](const db::BatchStatement::Shape& s) {
          // The history rows, the costs that moved and the balance rows, in one statement.
          const int rows = s[0], balRows = s[1], costRows = s[2];
          QString text = QStringLiteral(R"(WITH h AS (INSERT INTO "IHist" (%1) VALUES %2))").arg(hist.names(), hist.rows(rows));
          if (costRows > 0)
              text += QStringLiteral(
                          R"(, c AS (UPDATE "Item" AS i SET "WgtAvgCost" = v.column1 FROM (VALUES %1) AS v WHERE i."ItemID" = v.column2))")
                          .arg(cost.rows(costRows));
          text += QStringLiteral(R"( INSERT INTO "IBalance" (%1) VALUES %2 )"
                                 R"(ON CONFLICT ("ItemID", "WarehouseID") DO UPDATE SET "QtyOnHand" = excluded."QtyOnHand")")
                      .arg(balance.names(), balance.rows(balRows));
          return text;
      })
{
}

std::map<std::pair<int, int>, double> InventoryMovement::Impl::balances(const QList<int>& ids)
{
    std::map<std::pair<int, int>, double> out;
    if (ids.isEmpty()) return out;
    auto read = [&](QSqlQuery& q) {
        while (q.next()) out[{q.value(0).toInt(), q.value(1).toInt()}] = q.value(2).toDouble();
        q.finish();
    };
    if (!pg) {
        for (int id : ids) read(balanceRead.exec(keys(balanceKey, {id})));
        return out;
    }
    read(balanceRead.exec(int(ids.size()), keys(balanceKey, ids)));
    return out;
}

std::map<int, Money> InventoryMovement::Impl::items(const QList<int>& ids)
{
    std::map<int, Money> out;
    for (int id : ids) {
        QSqlQuery& q = itemRead.exec(keys(itemKey, {id}));
        if (q.next()) out[q.value(0).toInt()] = Money::fromUnits(q.value(1).toLongLong());
        q.finish();
    }
    return out;
}

InventoryMovement::InventoryMovement(Database& db) : d_(std::make_unique<Impl>(db)) {}
InventoryMovement::~InventoryMovement() = default;

namespace {

QList<int> distinctItems(const QList<StockLine>& lines)
{
    QList<int> ids;
    std::set<int> seen;
    for (const StockLine& l : lines)
        if (seen.insert(l.itemId).second) ids << l.itemId;
    return ids;
}

} // namespace

double InventoryMovement::onHand(int itemId, int warehouseId)
{
    const auto b = d_->balances({itemId});
    auto it = b.find({itemId, warehouseId});
    return it == b.end() ? 0.0 : it->second;
}

double InventoryMovement::onHand(int itemId)
{
    double sum = 0;
    for (const auto& [key, qty] : d_->balances({itemId})) sum += qty;
    return sum;
}

QList<int> InventoryMovement::post(const StockDocument& doc)
{
    if (doc.lines.isEmpty()) return {};
    const bool receipt = doc.transType == StockTransType::Receipt;
    const QList<int> ids = distinctItems(doc.lines);

    std::map<int, Money> costs;
    std::map<std::pair<int, int>, double> balance;
    if (d_->pg) {
        // On the server the items and their balance rows in one statement.
        // The items must stay until the document's transaction ends: while
        // this session holds the Item table lock (the posting runs) no other
        // session can take an item to delete it; otherwise the items read
        // are held FOR SHARE. (Holding rows inside a batch of savepoints is
        // costly on the server: it doubled the cost of a receipt.)
        const bool hold = !d_->db.tableLockedHere(QStringLiteral("Item"));
        const QVariantList keys = d_->keys(d_->itemKey, ids);
        QSqlQuery& q = (hold ? d_->bothReadHeld : d_->bothRead).exec(int(ids.size()), keys + keys);
        while (q.next()) {
            if (q.value(0).toInt() == 0) costs[q.value(1).toInt()] = Money::fromUnits(q.value(3).toLongLong());
            else balance[{q.value(1).toInt(), q.value(2).toInt()}] = q.value(4).toDouble();
        }
        q.finish();
    } else {
        costs = d_->items(ids);
    }
    QList<int> missing;
    for (int id : ids)
        if (!costs.count(id)) missing << id;
    if (!missing.isEmpty()) return missing;

    // The stock (and, for a receipt, the costs) as they stand, moved line by line in memory.
    if (!d_->pg) balance = d_->balances(ids);
    std::set<std::pair<int, int>> touched;
    std::set<int> costMoved;
    for (const StockLine& l : doc.lines) {
        const double change = doc.transType == StockTransType::Sale ? -l.quantity : l.quantity;
        if (receipt) {
            // The cost over all warehouses before this line (earlier lines included).
            double before = 0;
            for (auto it = balance.lower_bound({l.itemId, std::numeric_limits<int>::min()});
                 it != balance.end() && it->first.first == l.itemId; ++it)
                before += it->second;
            Money& cost = costs.at(l.itemId);
            if (const std::optional<Money> c = weightedAverageCost(cost, before, l.quantity, l.unitCost)) {
                cost = *c;
                costMoved.insert(l.itemId);
            }
        }
        const std::pair<int, int> key{l.itemId, doc.warehouseId};
        auto b = balance.find(key);
        if (b == balance.end()) balance.emplace(key, change); // a first movement, unrounded
        else b->second = roundQuantity(b->second + change);
        touched.insert(key);
    }

    // The history rows, in line order.
    QVariantList binds;
    auto historyRow = [&](const StockLine& l) {
        d_->hist.bind(binds, {l.itemId, doc.warehouseId, doc.glYear, doc.glPeriod, int(doc.transType), doc.transDate, l.quantity,
                              receipt ? QVariant::fromValue(l.unitCost) : QVariant(), doc.description,
                              doc.transType == StockTransType::Receipt ? QVariant(doc.receiptId) : QVariant(),
                              doc.transType == StockTransType::Adjustment ? QVariant(doc.adjustmentId) : QVariant(),
                              doc.transType == StockTransType::Sale ? QVariant(doc.arInvoiceId) : QVariant()});
    };
    auto costRow = [&](int id) { d_->cost.bind(binds, {QVariant::fromValue(costs.at(id)), id}); };
    auto balanceRow = [&](const std::pair<int, int>& key) { d_->balance.bind(binds, {key.first, key.second, balance.at(key)}); };
    if (d_->pg) {
        // On the server the history rows, the balance rows and the costs that
        // moved in one statement.
        for (const StockLine& l : doc.lines) historyRow(l);
        for (int id : costMoved) costRow(id);
        for (const auto& key : touched) balanceRow(key);
        d_->serverWrite.exec({int(doc.lines.size()), int(touched.size()), int(costMoved.size())}, binds);
        return {};
    }

    // Locally each statement is a call, not a trip to a server: kept
    // statements of one row each (a table of values would be a temporary
    // table opened and closed for every document). The history rows in line
    // order, numbered after the highest IHistID.
    for (const StockLine& l : doc.lines) {
        binds.clear();
        historyRow(l);
        d_->histInsert.exec(binds);
    }
    // The balance rows the document touched, each with its final quantity.
    for (const auto& key : touched) {
        binds.clear();
        balanceRow(key);
        d_->balanceWrite.exec(binds);
    }
    // The items whose cost moved.
    for (int id : costMoved) {
        binds.clear();
        costRow(id);
        d_->costUpdate.exec(binds);
    }
    return {};
}

} // namespace kt7::inventory
