#include "receivables/ARInvoicePosting.h"

#include "inventory/InventoryMovement.h"
#include "ledger/JVNumbers.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/SqlDialect.h"
#include "platform/system/Clock.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <functional>
#include <limits>
#include <map>

namespace kt7::receivables {

namespace {

std::optional<int> optInt(const QVariant& v)
{
    if (!v.isValid() || v.isNull() || v.toInt() == 0) return std::nullopt; // account 0 is no account
    return v.toInt();
}
std::optional<int> optSub(const QVariant& v)
{
    if (!v.isValid() || v.isNull()) return std::nullopt;
    return v.toInt();
}

struct AccountRef {
    std::optional<int> account;
    std::array<std::optional<int>, 3> subs;
};

struct ItemFacts {
    bool stocked = false;
    int costingMethod = 0;
    Money wgtAvgCost, standardCost;
    AccountRef sales, cogs, inventory;
};

struct CurrencyFacts {
    double rate = 0;
    std::optional<int> arAccount, gainLossAccount;
};

bool converts(double r) { return Money::convertsAt(r); }

} // namespace

struct ARInvoicePostingRun::Impl {
    QHash<int, ItemFacts> items;
    QHash<int, CurrencyFacts> currencies;
    QHash<int, std::optional<int>> taxAccounts;
    bool loaded = false;

    void load(db::Database& db)
    {
        if (loaded) return;
        loaded = true;
        db::Query q(db);
        q.lines() << R"(SELECT I."ItemID", I."WgtAvgCost", I."StandardCost", I."SalesGLAccountID", I."SalesSubAccount1ID",)"
                  << R"(I."SalesSubAccount2ID", I."SalesSubAccount3ID", I."COGSGLAccountID", I."COGSSubAccount1ID", I."COGSSubAccount2ID",)"
                  << R"(I."COGSSubAccount3ID", I."InventoryGLAccountID", I."InventorySubAccount1ID", I."InventorySubAccount2ID",)"
                  << R"(I."InventorySubAccount3ID", T."Inventory", T."CostingMethod")"
                  << R"(FROM "Item" I LEFT JOIN "ItemType" T ON T."ItemTypeID" = I."ItemTypeID")";
        for (q.open(); q.next();) {
            ItemFacts f;
            f.stocked = q.value(15).toBool();
            f.costingMethod = q.value(16).toInt();
            f.wgtAvgCost = Money::fromUnits(q.value(1).toLongLong());
            f.standardCost = Money::fromUnits(q.value(2).toLongLong());
            auto ref = [&](int at) {
                AccountRef r;
                r.account = optInt(q.value(at));
                for (int d = 0; d < 3; ++d) r.subs[d] = optSub(q.value(at + 1 + d));
                return r;
            };
            f.sales = ref(3);
            f.cogs = ref(7);
            f.inventory = ref(11);
            items.insert(q.value(0).toInt(), f);
        }
        db::Query c(db);
        c.lines() << R"(SELECT "CurrencyID", "ExchangeRate", "ARGLAccountID", "GainLossExchangeGLAccntID" FROM "Currency")";
        for (c.open(); c.next();)
            currencies.insert(c.value(0).toInt(), CurrencyFacts{c.value(1).toDouble(), optInt(c.value(2)), optInt(c.value(3))});
        db::Query t(db);
        t.lines() << R"(SELECT "TaxID", "TaxGLAccountID" FROM "Tax")";
        for (t.open(); t.next();) taxAccounts.insert(t.value(0).toInt(), optInt(t.value(1)));
    }
};

QString arInvoicesLockMessage() { return QStringLiteral("Unable to lock Invoices table... this table is being updated by another job."); }
QString customerBalanceLockMessage()
{
    return QStringLiteral("Unable to lock Customer Balance table... this table is being updated by another job.");
}
QString itemBalanceLockMessage() { return QStringLiteral("Unable to lock Item Balance table... this table is being updated by another job."); }

QString notPostedMessage(const QList<ARInvoiceNotPosted>& invoices)
{
    if (invoices.isEmpty()) return {};
    QString s = QStringLiteral("The following invoice(s) could not be posted:");
    for (const ARInvoiceNotPosted& n : invoices) s += QStringLiteral("\nInvoice %1: %2").arg(n.invoiceNo, n.reason);
    return s;
}

ARInvoicePostingRun::ARInvoicePostingRun(db::Database& db) : d_(std::make_unique<Impl>()), db_(db) {}
ARInvoicePostingRun::~ARInvoicePostingRun() = default;

int ARInvoicePostingRun::countPostable(db::Database& db)
{
    db::Query q(db);
    q.lines() << R"(SELECT COUNT(*) FROM "ARInv" WHERE "Posted" IS NOT TRUE AND "Printed" = :t)";
    q.bind(QStringLiteral("t"), true);
    q.open();
    return q.next() ? q.value(0).toInt() : 0;
}

Decision ARInvoicePostingRun::mayRun(bool entryWindowOpen)
{
    if (entryWindowOpen) return Decision::refuse(QStringLiteral("A conflicting program is running...\nPlease close 'AR Invoice' form"));
    return Decision::allow();
}

ARInvoiceVoucher ARInvoicePostingRun::voucherFor(const ARInvoice& inv)
{
    d_->load(db_);
    ARInvoiceVoucher out;
    const ARInvHeader& h = inv.header;
    ledger::JVHeader& jv = out.voucher.header;
    jv.glYear = h.glYear;
    jv.glPeriod = h.glPeriod;
    jv.source = QStringLiteral("AR");
    jv.transType = QStringLiteral("Inv");
    jv.transDate = kt7::clock().today();
    jv.description = QStringLiteral("AR Invoice ") + h.invoiceNo;
    jv.customerId = h.customerId.value_or(0);
    jv.arInvoiceId = h.arInvoiceId;

    auto refuse = [&](const QString& why) {
        out.refusal = why;
        return out;
    };
    if (!h.customerId) return refuse(QStringLiteral("it has no customer"));
    if (!h.glYear || !h.glPeriod || *h.glPeriod < 1 || *h.glPeriod > 12) return refuse(QStringLiteral("its period is not valid"));
    if (!h.currencyId || !d_->currencies.contains(*h.currencyId)) return refuse(QStringLiteral("its currency does not exist"));
    const CurrencyFacts cur = d_->currencies.value(*h.currencyId);
    if (!cur.arAccount) return refuse(QStringLiteral("its currency has no receivables account"));
    const double r = cur.rate;
    out.exchangeRate = r;
    auto convert = [&](Money a) { return a.convertedAt(r); };

    int seq = 0;
    Money x;
    auto add = [&](const AccountRef& ref, Money amount) {
        ledger::JVLine l;
        l.seq = ++seq;
        l.glAccountId = ref.account;
        l.subAccountIds = ref.subs;
        l.amount = amount;
        out.voucher.lines << l;
    };
    for (const ARInvLine& line : inv.lines) {
        if (!line.itemId || !d_->items.contains(*line.itemId))
            return refuse(QStringLiteral("the item of line %1 does not exist").arg(line.seq));
        const ItemFacts& item = d_->items[*line.itemId];
        if (!item.sales.account) return refuse(QStringLiteral("the item of line %1 has no sales account").arg(line.seq));
        const Money ext = line.extAmount();
        const Money credit = -convert(ext);
        if (converts(r)) x += -credit - ext;
        add(item.sales, credit);
        if (item.stocked && item.cogs.account && item.inventory.account) {
            const Money unit = item.costingMethod == 1 ? item.wgtAvgCost : item.standardCost;
            const Money cost = extendedAmount(line.quantity.value_or(0), unit);
            if (!cost.isZero()) {
                add(item.cogs, cost);
                add(item.inventory, -cost);
            }
        }
    }
    const Money t1 = inv.tax1Amount(), t2 = inv.tax2Amount();
    auto taxLine = [&](Money t, const InvoiceTax& tax) -> bool {
        if (t.isZero()) return true;
        const std::optional<int> account = tax.taxId ? d_->taxAccounts.value(*tax.taxId) : std::nullopt;
        if (!account) return false;
        const Money credit = -convert(t);
        if (converts(r)) x += -credit - t;
        add(AccountRef{account, {}}, credit);
        return true;
    };
    if (!taxLine(t1, h.tax1)) return refuse(QStringLiteral("its first tax has no ledger account"));
    if (!taxLine(t2, h.tax2)) return refuse(QStringLiteral("its second tax has no ledger account"));
    add(AccountRef{cur.arAccount, {}}, h.invoiceAmount);
    if (!x.isZero()) {
        if (!cur.gainLossAccount) return refuse(QStringLiteral("its currency has no exchange gain/loss account"));
        add(AccountRef{cur.gainLossAccount, {}}, x);
    }
    jv.jvAmount = out.voucher.debitTotal();
    if (!out.voucher.balanced()) return refuse(QStringLiteral("its journal voucher would not balance"));
    return out;
}

ARInvoicePostingResult ARInvoicePostingRun::run(const std::function<bool(const QString&)>& retry)
{
    const documents::PostingLocks locks(
        db_,
        // JVCtl for voucher numbering first, held for the whole run as the other posting runs hold it.
        {{QStringLiteral("JVCtl"), QStringLiteral("Unable to open JV Control table exclusively.")},
         {QStringLiteral("ARInv"), arInvoicesLockMessage()},
         {QStringLiteral("CBalance"), customerBalanceLockMessage()},
         {QStringLiteral("IBalance"), itemBalanceLockMessage()},
         {QStringLiteral("Item"), QStringLiteral("Unable to lock Items table... this table is being updated by another job.")}},
        retry);

    ARInvoicePostingResult result;
    documents::PostingLoop loop(db_, result, {hooks_.started, hooks_.stepped}, batchSize_);
    const int total = countPostable(db_);

    inventory::InventoryMovement movement(db_);
    documents::PostedClaim claim(db_, QStringLiteral("ARInv"), QStringLiteral("ARInvoiceID"), {QStringLiteral("ExchangeRate")});
    ledger::JVNumberAllocator numbers(db_);
    // The statements are prepared once for the run; those of many rows once per number of rows.
    const bool pg = db_.engine() == db::Engine::PostgreSQL;
    auto p = [&](const char* table, const char* field) {
        return db::sql::param(db_.engine(), *db_.table(QLatin1String(table)).field(QLatin1String(field)));
    };
    auto prepare = [&](const QString& text, const QString& table) {
        QSqlQuery q(db_.connection());
        if (!pg) q.setForwardOnly(true);
        if (!q.prepare(text)) throw db_.classify(q.lastError(), table);
        return q;
    };
    auto repeat = [](const QString& one, int n) {
        QStringList all;
        for (int i = 0; i < n; ++i) all << one;
        return all.join(QStringLiteral(", "));
    };
    auto flag = [&](bool b) { return pg ? QVariant(b) : QVariant(b ? 1 : 0); };
    auto day = [&](const QDate& d) {
        if (!d.isValid()) return QVariant(QMetaType(pg ? QMetaType::QDate : QMetaType::QString));
        return pg ? QVariant(d) : QVariant(d.toString(Qt::ISODate));
    };
    auto text = [](const QString& s, int size) { return s.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(s.left(size)); };
    QSqlQuery balance = prepare(QStringLiteral(R"(INSERT INTO "CBalance" ("CustomerID", "Balance") VALUES (%1, %2) )"
                                               R"(ON CONFLICT ("CustomerID") DO UPDATE SET "Balance" = COALESCE("CBalance"."Balance", 0) + excluded."Balance")")
                                    .arg(p("CBalance", "CustomerID"), p("CBalance", "Balance")),
                                QStringLiteral("CBalance"));
    QSqlQuery jvInsert = [&] {
        const QStringList cols{"JVID", "GLYear", "GLPeriod", "JVNumber", "Source", "TransType", "TransDate", "TransDescription",
                               "CustomerID", "ARInvoiceID", "JVAmount", "Posted", "AutoReverse"};
        QStringList names, values;
        for (const QString& c : cols) {
            names << db::sql::quoteId(c);
            values << p("JV", c.toLatin1().constData());
        }
        return prepare(QStringLiteral(R"(INSERT INTO "JV" (%1) VALUES (%2))").arg(names.join(", "), values.join(", ")), QStringLiteral("JV"));
    }();
    std::map<int, QSqlQuery> lineInserts, unitCosts; // by number of rows
    auto cached = [&](std::map<int, QSqlQuery>& cache, int rows, const std::function<QString()>& textOf, const QString& table) -> QSqlQuery& {
        auto it = cache.find(rows);
        if (it == cache.end()) it = cache.emplace(rows, prepare(textOf(), table)).first;
        return it->second;
    };
    auto writeVoucher = [&](const ARInvHeader& h, const ledger::JournalVoucher& v) {
        const ledger::JVIdentity jvId = numbers.next(*h.glYear, *h.glPeriod, ledger::JVNumbering::SkipUsedInPeriod);
        const ledger::JVHeader& jh = v.header;
        const QVariantList header{jvId.jvId, *h.glYear, *h.glPeriod, jvId.jvNumber, text(jh.source, 2), text(jh.transType, 3),
                                  day(jh.transDate), text(jh.description, 60), jh.customerId, jh.arInvoiceId,
                                  qlonglong(jh.jvAmount.units()), flag(false), flag(false)};
        // The voucher's lines in one statement; on the server its header goes with them.
        if (!pg) db_.execPrepared(jvInsert, header, QStringLiteral("JV"));
        const int n = int(v.lines.size());
        QSqlQuery& lines = cached(lineInserts, n, [&] {
            const QStringList cols{"JVID", "Seq", "GLAccountID", "SubAccount1ID", "SubAccount2ID", "SubAccount3ID", "GLAmount"};
            QStringList names, one;
            for (const QString& c : cols) {
                names << db::sql::quoteId(c);
                one << p("JVDet", c.toLatin1().constData());
            }
            const QString insertLines = QStringLiteral(R"(INSERT INTO "JVDet" (%1) VALUES %2)")
                                            .arg(names.join(", "), repeat(QLatin1Char('(') + one.join(", ") + QLatin1Char(')'), n));
            return pg ? QStringLiteral("WITH j AS (%1) %2").arg(jvInsert.lastQuery(), insertLines) : insertLines;
        }, QStringLiteral("JVDet"));
        QVariantList binds = pg ? header : QVariantList();
        const QVariant none(QMetaType(QMetaType::Int));
        auto ref = [&](const std::optional<int>& o) { return o ? QVariant(*o) : none; };
        for (const ledger::JVLine& l : v.lines)
            binds << jvId.jvId << l.seq << ref(l.glAccountId) << ref(l.subAccountIds[0]) << ref(l.subAccountIds[1]) << ref(l.subAccountIds[2])
                  << qlonglong(l.amount.units());
        db_.execPrepared(lines, binds, QStringLiteral("JVDet"));
    };
    // The unit cost of each stocked line (sequence, cost): on the server in one
    // statement, locally one kept statement per line (no table of values).
    auto writeUnitCosts = [&](int id, const QList<std::pair<int, Money>>& costs) {
        if (costs.isEmpty()) return;
        const QString det = QStringLiteral("ARInvDet");
        const int n = pg ? int(costs.size()) : 1;
        QSqlQuery& q = cached(unitCosts, n, [&] {
            if (!pg) return QStringLiteral(R"(UPDATE "ARInvDet" SET "UnitCost" = ? WHERE "ARInvoiceID" = ? AND "Seq" = ?)");
            return QStringLiteral(R"(UPDATE "ARInvDet" AS d SET "UnitCost" = v.cost FROM (VALUES %1) AS v (seq, cost) )"
                                  R"(WHERE d."ARInvoiceID" = %2 AND d."Seq" = v.seq)")
                .arg(repeat(QStringLiteral("(%1, %2)").arg(p("ARInvDet", "Seq"), p("ARInvDet", "UnitCost")), n), p("ARInvDet", "ARInvoiceID"));
        }, det);
        if (!pg) {
            for (const auto& [seq, cost] : costs) db_.execPrepared(q, {qlonglong(cost.units()), id, seq}, det);
            return;
        }
        QVariantList binds;
        for (const auto& [seq, cost] : costs) binds << seq << qlonglong(cost.units());
        binds << id;
        db_.execPrepared(q, binds, det);
    };

    auto postOne = [&](const ARInvoice& inv) {
        const int id = inv.header.arInvoiceId;
        const ARInvoiceVoucher v = voucherFor(inv);
        if (!v.refusal.isEmpty()) {
            result.notPosted << ARInvoiceNotPosted{id, inv.header.invoiceNo, v.refusal};
            return loop.passOver();
        }
        loop.post([&] {
            const ARInvHeader& h = inv.header;
            // Only an invoice still unposted now is posted: two workstations never post one twice.
            if (!claim.claim(id, {v.exchangeRate})) return false;
            db_.execPrepared(balance, {*h.customerId, qlonglong(h.invoiceAmount.units())}, QStringLiteral("CBalance"));
            writeVoucher(h, v.voucher);
            if (hooks_.midInvoice) hooks_.midInvoice(id);

            // Unit costs and the stock that leaves the warehouse.
            inventory::StockDocument doc;
            doc.transType = inventory::StockTransType::Sale;
            doc.warehouseId = h.warehouseId.value_or(0);
            doc.glYear = *h.glYear;
            doc.glPeriod = *h.glPeriod;
            doc.transDate = h.invoiceDate;
            doc.description = QStringLiteral("AR Invoice: ") + h.invoiceNo;
            doc.arInvoiceId = id;
            QList<std::pair<int, Money>> costs;
            for (const ARInvLine& line : inv.lines) {
                const ItemFacts& item = d_->items[*line.itemId];
                if (!item.stocked) continue;
                costs << std::make_pair(line.seq, item.costingMethod == 1 ? item.wgtAvgCost : item.standardCost);
                doc.lines << inventory::StockLine{*line.itemId, line.quantity.value_or(0), {}};
            }
            writeUnitCosts(id, costs);
            if (!doc.lines.isEmpty()) {
                const QList<int> missing = movement.post(doc);
                if (!missing.isEmpty()) throw db::DbError(db::ErrGeneral, QStringLiteral("Item not found"), QStringLiteral("Item"));
            }
            return true;
        }, [&] { result.notPosted << ARInvoiceNotPosted{id, inv.header.invoiceNo, Money::outOfRangeMessage()}; });
    };
    loop.run(total, [&] {
        // The postable set is read again now that the locks are held, a slice at a time.
        documents::forEachSlice<ARInvoice>(
            [&](std::optional<int> after) {
                QList<ARInvoice> slice;
                const QList<ARInvHeader> headers = readPostableARInvHeaders(db_, after, 500);
                if (headers.isEmpty()) return slice;
                QList<int> sliceIds;
                for (const ARInvHeader& h : headers) sliceIds << h.arInvoiceId;
                const QHash<int, QList<ARInvLine>> sliceLines = readARInvLines(db_, sliceIds);
                for (const ARInvHeader& h : headers) slice << ARInvoice{h, sliceLines.value(h.arInvoiceId)};
                return slice;
            },
            [](const ARInvoice& inv) { return inv.header.arInvoiceId; }, postOne);
    });
    return result;
}

} // namespace kt7::receivables
