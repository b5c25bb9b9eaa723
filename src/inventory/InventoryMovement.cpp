#include "inventory/InventoryMovement.h"

#include "platform/db/SqlDialect.h"
#include "platform/system/Rounding.h"

#include <QSqlError>
#include <QSqlQuery>
#include <cmath>
#include <functional>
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

Money homeUnitCost(Money unitCost, double exchangeRate) { return unitCost.convertedAt(exchangeRate); }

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
    std::map<int, QSqlQuery> balanceReads, itemReads, histInserts, balanceWrites, costUpdates, bothReads;
    std::map<std::tuple<int, int, int>, QSqlQuery> serverWrites; // (history rows, balance rows, cost rows)

    explicit Impl(Database& d) : db(d), pg(d.engine() == Engine::PostgreSQL) {}

    QString p(const QString& table, const QString& field) const
    {
        return db::sql::param(db.engine(), *db.table(table).field(field));
    }
    QSqlQuery prepare(const QString& text, const QString& table)
    {
        QSqlQuery q(db.connection());
        if (!pg) q.setForwardOnly(true);
        if (!q.prepare(text)) throw db.classify(q.lastError(), table);
        return q;
    }
    QSqlQuery& cached(std::map<int, QSqlQuery>& cache, int n, const std::function<QString()>& text, const QString& table)
    {
        auto it = cache.find(n);
        if (it == cache.end()) it = cache.emplace(n, prepare(text(), table)).first;
        return it->second;
    }
    QString list(const QString& one, int n) const
    {
        QStringList all;
        for (int i = 0; i < n; ++i) all << one;
        return all.join(QStringLiteral(", "));
    }
    QVariant date(const QDate& d) const
    {
        if (!d.isValid()) return QVariant(QMetaType(pg ? QMetaType::QDate : QMetaType::QString));
        return pg ? QVariant(d) : QVariant(d.toString(Qt::ISODate));
    }
    QVariant nullInt() const { return QVariant(QMetaType(QMetaType::Int)); }

    // Balance rows of the items: (item, warehouse) -> quantity.
    std::map<std::pair<int, int>, double> balances(const QList<int>& items);
    // Costs of the items that exist.
    std::map<int, Money> items(const QList<int>& items);
};

std::map<std::pair<int, int>, double> InventoryMovement::Impl::balances(const QList<int>& ids)
{
    std::map<std::pair<int, int>, double> out;
    if (ids.isEmpty()) return out;
    const QString t = QStringLiteral("IBalance");
    if (!pg) {
        // Locally one kept statement per item: a list of values would open a
        // temporary table for every document.
        QSqlQuery& q = cached(balanceReads, 1, [&] {
            return QStringLiteral(R"(SELECT "ItemID", "WarehouseID", "QtyOnHand" FROM "IBalance" WHERE "ItemID" = ?)");
        }, t);
        for (int id : ids) {
            db.execPrepared(q, {id}, t);
            while (q.next()) out[{q.value(0).toInt(), q.value(1).toInt()}] = q.value(2).toDouble();
            q.finish();
        }
        return out;
    }
    QSqlQuery& q = cached(balanceReads, int(ids.size()), [&] {
        return QStringLiteral(R"(SELECT "ItemID", "WarehouseID", "QtyOnHand" FROM "IBalance" WHERE "ItemID" IN (%1))")
            .arg(list(p(t, QStringLiteral("ItemID")), int(ids.size())));
    }, t);
    QVariantList binds;
    for (int id : ids) binds << id;
    db.execPrepared(q, binds, t);
    while (q.next()) out[{q.value(0).toInt(), q.value(1).toInt()}] = q.value(2).toDouble();
    q.finish();
    return out;
}

std::map<int, Money> InventoryMovement::Impl::items(const QList<int>& ids)
{
    std::map<int, Money> out;
    if (ids.isEmpty()) return out;
    const QString t = QStringLiteral("Item");
    if (!pg) {
        QSqlQuery& q = cached(itemReads, 1, [&] { return QStringLiteral(R"(SELECT "ItemID", "WgtAvgCost" FROM "Item" WHERE "ItemID" = ?)"); }, t);
        for (int id : ids) {
            db.execPrepared(q, {id}, t);
            if (q.next()) out[q.value(0).toInt()] = Money::fromUnits(q.value(1).toLongLong());
            q.finish();
        }
        return out;
    }
    QSqlQuery& q = cached(itemReads, int(ids.size()), [&] {
        // On the server the items found are held until the document's transaction ends.
        return QStringLiteral(R"(SELECT "ItemID", "WgtAvgCost" FROM "Item" WHERE "ItemID" IN (%1)%2)")
            .arg(list(p(t, QStringLiteral("ItemID")), int(ids.size())), pg ? QStringLiteral(" FOR SHARE") : QString());
    }, t);
    QVariantList binds;
    for (int id : ids) binds << id;
    db.execPrepared(q, binds, t);
    while (q.next()) out[q.value(0).toInt()] = Money::fromUnits(q.value(1).toLongLong());
    q.finish();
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
        const int n = int(ids.size());
        const bool hold = !d_->db.tableLockedHere(QStringLiteral("Item"));
        QSqlQuery& q = d_->cached(d_->bothReads, hold ? -n : n, [&] {
            const QString list = d_->list(d_->p(QStringLiteral("Item"), QStringLiteral("ItemID")), n);
            return QStringLiteral(R"(WITH i AS (SELECT "ItemID", "WgtAvgCost" FROM "Item" WHERE "ItemID" IN (%1)%2) )"
                                  R"(SELECT 0, "ItemID", 0, "WgtAvgCost", CAST(0 AS double precision) FROM i UNION ALL )"
                                  R"(SELECT 1, "ItemID", "WarehouseID", CAST(0 AS bigint), "QtyOnHand" FROM "IBalance" WHERE "ItemID" IN (%1))")
                .arg(list, hold ? QStringLiteral(" FOR SHARE") : QString());
        }, QStringLiteral("Item"));
        QVariantList binds;
        for (int id : ids) binds << id;
        d_->db.execPrepared(q, binds + binds, QStringLiteral("Item"));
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
        if (b == balance.end()) balance.emplace(key, change);      // a first movement, unrounded
        else b->second = roundQuantity(b->second + change);
        touched.insert(key);
    }

    // The history rows, in line order.
    const QString hist = QStringLiteral("IHist");
    const QStringList histColumns{"ItemID", "WarehouseID", "GLYear", "GLPeriod", "TransType", "TransDate", "Quantity",
                                  "UnitCost", "TransDescription", "ReceiptID", "AdjustmentID", "ARInvoiceID"};
    QStringList quoted;
    for (const QString& c : histColumns) quoted << db::sql::quoteId(c);
    QVariantList binds;
    const QString text = doc.description.left(50);
    auto historyRow = [&](const StockLine& l) {
        return QVariantList{l.itemId, doc.warehouseId, doc.glYear, doc.glPeriod, int(doc.transType), d_->date(doc.transDate), l.quantity,
                            receipt ? QVariant(qlonglong(l.unitCost.units())) : QVariant(QMetaType(QMetaType::LongLong)),
                            text.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(text),
                            doc.transType == StockTransType::Receipt ? QVariant(doc.receiptId) : d_->nullInt(),
                            doc.transType == StockTransType::Adjustment ? QVariant(doc.adjustmentId) : d_->nullInt(),
                            doc.transType == StockTransType::Sale ? QVariant(doc.arInvoiceId) : d_->nullInt()};
    };
    if (d_->pg) {
        // On the server the history rows, the balance rows and the costs that
        // moved in one statement.
        const int rows = int(doc.lines.size()), balRows = int(touched.size()), costRows = int(costMoved.size());
        QSqlQuery& write = [&]() -> QSqlQuery& {
            auto it = d_->serverWrites.find({rows, balRows, costRows});
            if (it != d_->serverWrites.end()) return it->second;
            QStringList one;
            for (const QString& c : histColumns) one << d_->p(hist, c);
            QString text = QStringLiteral(R"(WITH h AS (INSERT INTO "IHist" (%1) VALUES %2))")
                               .arg(quoted.join(", "), d_->list(QLatin1Char('(') + one.join(", ") + QLatin1Char(')'), rows));
            if (costRows > 0) {
                const QString item = QStringLiteral("Item");
                text += QStringLiteral(R"(, c AS (UPDATE "Item" AS i SET "WgtAvgCost" = v.column2 FROM (VALUES %1) AS v WHERE i."ItemID" = v.column1))")
                            .arg(d_->list(QStringLiteral("(%1, %2)").arg(d_->p(item, "ItemID"), d_->p(item, "WgtAvgCost")), costRows));
            }
            const QString bal = QStringLiteral("IBalance");
            text += QStringLiteral(R"( INSERT INTO "IBalance" ("ItemID", "WarehouseID", "QtyOnHand") VALUES %1 )"
                                   R"(ON CONFLICT ("ItemID", "WarehouseID") DO UPDATE SET "QtyOnHand" = excluded."QtyOnHand")")
                        .arg(d_->list(QStringLiteral("(%1, %2, %3)").arg(d_->p(bal, "ItemID"), d_->p(bal, "WarehouseID"), d_->p(bal, "QtyOnHand")),
                                      balRows));
            return d_->serverWrites.emplace(std::make_tuple(rows, balRows, costRows), d_->prepare(text, hist)).first->second;
        }();
        for (const StockLine& l : doc.lines) binds << historyRow(l);
        for (int id : costMoved) binds << id << qlonglong(costs.at(id).units());
        for (const auto& key : touched) binds << key.first << key.second << balance.at(key);
        d_->db.execPrepared(write, binds, hist);
        return {};
    }

    // Locally each statement is a call, not a trip to a server: kept
    // statements of one row each (a table of values would be a temporary
    // table opened and closed for every document). The history rows in line
    // order, numbered after the highest IHistID.
    QSqlQuery& insert = d_->cached(d_->histInserts, 1, [&] {
        return QStringLiteral(R"(INSERT INTO "IHist" ("IHistID", %1) VALUES ((SELECT COALESCE(MAX("IHistID"), 0) + 1 FROM "IHist"), %2))")
            .arg(quoted.join(", "), d_->list(QStringLiteral("?"), int(histColumns.size())));
    }, hist);
    for (const StockLine& l : doc.lines) d_->db.execPrepared(insert, historyRow(l), hist);

    // The balance rows the document touched, each with its final quantity.
    const QString bal = QStringLiteral("IBalance");
    QSqlQuery& upsert = d_->cached(d_->balanceWrites, 1, [&] {
        return QStringLiteral(R"(INSERT INTO "IBalance" ("ItemID", "WarehouseID", "QtyOnHand") VALUES (?, ?, ?) )"
                              R"(ON CONFLICT ("ItemID", "WarehouseID") DO UPDATE SET "QtyOnHand" = excluded."QtyOnHand")");
    }, bal);
    for (const auto& key : touched) d_->db.execPrepared(upsert, {key.first, key.second, balance.at(key)}, bal);

    // The items whose cost moved.
    const QString item = QStringLiteral("Item");
    QSqlQuery& update = d_->cached(d_->costUpdates, 1, [&] { return QStringLiteral(R"(UPDATE "Item" SET "WgtAvgCost" = ? WHERE "ItemID" = ?)"); }, item);
    for (int id : costMoved) d_->db.execPrepared(update, {qlonglong(costs.at(id).units()), id}, item);
    return {};
}

} // namespace kt7::inventory
