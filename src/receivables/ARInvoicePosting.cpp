/*
 * Posts AR invoices to the ledger and to stock. voucherFor turns one invoice into a journal
 * voucher, or a refusal reason, using item, currency and tax facts that Impl loads once per run
 * object. run takes the table locks, counts the postable invoices for progress, and then re-reads
 * them in slices of 500 headers with their lines. Each invoice is either noted as not posted or
 * claimed, given its voucher and customer balance, given unit costs on its stocked lines and
 * posted as a stock movement. The message helpers supply the lock texts and the summary of
 * invoices left unposted.
 */
#include "receivables/ARInvoicePosting.h"

#include "inventory/InventoryMovement.h"
#include "ledger/CurrencyRules.h"
#include "ledger/VoucherWriter.h"
#include "platform/db/BatchStatements.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/system/Clock.h"

#include <QHash>
#include <functional>
#include <limits>

namespace kt7::receivables {

namespace {

std::optional<int> optInt(const QVariant& v)
{
    if (!v.isValid() || v.isNull() || v.toInt() == 0) return std::nullopt; // account 0 is no account
    return v.toInt();
}
// Unlike optInt, a zero sub-account is kept; only a missing or null value counts as absent.
std::optional<int> optSub(const QVariant& v)
{
    if (!v.isValid() || v.isNull()) return std::nullopt;
    return v.toInt();
}

struct AccountRef {
    std::optional<int> account;
    std::array<std::optional<int>, 3> subs;
};

// costingMethod 1 selects wgtAvgCost, and any other value selects standardCost, both here and in
// run.
struct ItemFacts {
    bool stocked = false;
    int costingMethod = 0;
    Money wgtAvgCost, standardCost;
    AccountRef sales, cogs, inventory;
};

struct CurrencyFacts {
    QString name;
    double rate = 0;
    std::optional<int> arAccount, gainLossAccount;
};

// Exchange differences are only accumulated when this says the rate converts amounts.
bool converts(double r) { return Money::convertsAt(r); }

} // namespace

struct ARInvoicePostingRun::Impl {
    QHash<int, ItemFacts> items;
    QHash<int, CurrencyFacts> currencies;
    QHash<int, std::optional<int>> taxAccounts;
    bool loaded = false;

    // loaded is set before the queries, so the facts are read once per run object and later
    // voucherFor calls use the cache.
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
        // Columns: 0 ID, 1 and 2 costs, 3–6 sales, 7–10 COGS, 11–14 inventory, 15 the Inventory
        // flag and 16 the costing method. ref(7) reads account 7 and sub-accounts 8, 9 and 10.
        for (q.open(); q.next();) {
            ItemFacts f;
            // Through the LEFT JOIN, an item without a type reads as not stocked with costing
            // method 0, that is, standard cost.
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
        c.lines() << R"(SELECT "CurrencyID", "CurrencyName", "ExchangeRate", "ARGLAccountID", "GainLossExchangeGLAccntID" FROM "Currency")";
        for (c.open(); c.next();)
            currencies.insert(c.value(0).toInt(),
                              CurrencyFacts{c.value(1).toString(), c.value(2).toDouble(), optInt(c.value(3)), optInt(c.value(4))});
        db::Query t(db);
        t.lines() << R"(SELECT "TaxID", "TaxGLAccountID" FROM "Tax")";
        // A tax with a null or zero account maps to nullopt, the same result value() gives for an
        // unknown tax ID; taxLine refuses both.
        for (t.open(); t.next();) taxAccounts.insert(t.value(0).toInt(), optInt(t.value(1)));
    }
};

QString arInvoicesLockMessage() { return QStringLiteral("Unable to lock Invoices table... this table is being updated by another job."); }
QString customerBalanceLockMessage()
{
    return QStringLiteral("Unable to lock Customer Balance table... this table is being updated by another job.");
}
QString itemBalanceLockMessage()
{
    return QStringLiteral("Unable to lock Item Balance table... this table is being updated by another job.");
}

// An empty list gives an empty string; otherwise each invoice adds one line, "Invoice <no>:
// <reason>".
QString notPostedMessage(const QList<ARInvoiceNotPosted>& invoices)
{
    if (invoices.isEmpty()) return {};
    QString s = QStringLiteral("The following invoice(s) could not be posted:");
    for (const ARInvoiceNotPosted& n : invoices) s += QStringLiteral("\nInvoice %1: %2").arg(n.invoiceNo, n.reason);
    return s;
}

ARInvoicePostingRun::ARInvoicePostingRun(db::Database& db) : d_(std::make_unique<Impl>()), db_(db) {}
ARInvoicePostingRun::~ARInvoicePostingRun() = default;

// Counts invoices not yet posted and already printed; run uses this only as the progress total.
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

// The first failing check returns out with refusal set, and the caller skips any voucher that has
// a refusal. The checks run in this order: customer, period 1–12, known currency, usable rate,
// receivables account.
ARInvoiceVoucher ARInvoicePostingRun::voucherFor(const ARInvoice& inv)
{
    d_->load(db_);
    ARInvoiceVoucher out;
    const ARInvHeader& h = inv.header;
    // The voucher is dated today but falls in the invoice's own GL year and period.
    out.voucher = ledger::postingVoucher(h.glYear, h.glPeriod, QStringLiteral("AR"), QStringLiteral("Inv"), kt7::clock().today(),
                                         QStringLiteral("AR Invoice ") + h.invoiceNo);
    out.voucher.header.customerId = h.customerId;
    out.voucher.header.arInvoiceId = h.arInvoiceId;

    auto refuse = [&](const QString& why) {
        out.refusal = why;
        return out;
    };
    if (!h.customerId) return refuse(QStringLiteral("it has no customer"));
    if (!h.glYear || !h.glPeriod || *h.glPeriod < 1 || *h.glPeriod > 12) return refuse(QStringLiteral("its period is not valid"));
    if (!h.currencyId || !d_->currencies.contains(*h.currencyId)) return refuse(QStringLiteral("its currency does not exist"));
    const CurrencyFacts cur = d_->currencies.value(*h.currencyId);
    if (!ledger::exchangeRateUsable(cur.rate)) return refuse(ledger::exchangeRateRefusal(cur.name));
    if (!cur.arAccount) return refuse(QStringLiteral("its currency has no receivables account"));
    const double r = cur.rate;
    out.exchangeRate = r;
    auto convert = [&](Money a) { return a.convertedAt(r); };

    int seq = 0;
    Money x;
    // Voucher lines are numbered 1, 2, … in the order they are added.
    auto add = [&](const AccountRef& ref, Money amount, const QString& place) {
        ledger::addLine(out.voucher, ++seq, ref.account, ref.subs, amount, place);
    };
    // Each sales line is credited with the converted extended amount, and x gains the converted
    // amount minus the unconverted one. For example, 100 converted to 130 gives a credit of -130
    // and adds 30 to x.
    for (const ARInvLine& line : inv.lines) {
        if (!line.itemId || !d_->items.contains(*line.itemId))
            return refuse(QStringLiteral("the item of line %1 does not exist").arg(line.seq));
        const ItemFacts& item = d_->items[*line.itemId];
        if (!item.sales.account) return refuse(QStringLiteral("the item of line %1 has no sales account").arg(line.seq));
        const Money ext = line.extAmount();
        const Money credit = -convert(ext);
        if (converts(r)) x += -credit - ext;
        add(item.sales, credit, QStringLiteral("the sales line of line %1").arg(line.seq));
        // Cost lines need a stocked item with both a COGS and an inventory account. The cost is
        // quantity times unit cost, with no conversion; a missing quantity counts as 0, and a zero
        // cost adds no lines.
        if (item.stocked && item.cogs.account && item.inventory.account) {
            const Money unit = item.costingMethod == 1 ? item.wgtAvgCost : item.standardCost;
            const Money cost = extendedAmount(line.quantity.value_or(0), unit);
            if (!cost.isZero()) {
                add(item.cogs, cost, QStringLiteral("the cost of goods line of line %1").arg(line.seq));
                add(item.inventory, -cost, QStringLiteral("the inventory line of line %1").arg(line.seq));
            }
        }
    }
    const Money t1 = inv.tax1Amount(), t2 = inv.tax2Amount();
    // A zero tax adds nothing and passes. A nonzero tax with no tax ID or no ledger account
    // returns false, which refuses the invoice.
    auto taxLine = [&](Money t, const InvoiceTax& tax, const QString& place) -> bool {
        if (t.isZero()) return true;
        const std::optional<int> account = tax.taxId ? d_->taxAccounts.value(*tax.taxId) : std::nullopt;
        if (!account) return false;
        const Money credit = -convert(t);
        if (converts(r)) x += -credit - t;
        add(AccountRef{account, {}}, credit, place);
        return true;
    };
    if (!taxLine(t1, h.tax1, QStringLiteral("the first tax line"))) return refuse(QStringLiteral("its first tax has no ledger account"));
    if (!taxLine(t2, h.tax2, QStringLiteral("the second tax line"))) return refuse(QStringLiteral("its second tax has no ledger account"));
    // The receivables debit is the stored invoice amount, unconverted. x then holds what the
    // converted credits exceed that amount by, for example 30 in the 100→130 case.
    add(AccountRef{cur.arAccount, {}}, h.invoiceAmount, QStringLiteral("the receivables line"));
    // The exchange line is added only when x is nonzero, and the invoice is refused if the
    // currency has no gain/loss account for it.
    if (!x.isZero()) {
        if (!cur.gainLossAccount) return refuse(QStringLiteral("its currency has no exchange gain/loss account"));
        add(AccountRef{cur.gainLossAccount, {}}, x, QStringLiteral("the exchange line"));
    }
    return out;
}

ARInvoicePostingResult ARInvoicePostingRun::run(const std::function<bool(const QString&)>& retry)
{
    // The locks are held for the lifetime of this object, that is, the whole run, and retry is
    // handed to the locking.
    const documents::PostingLocks locks(
        db_,
        // JVCtl for voucher numbering first, held for the whole run as the other posting runs hold it.
        {{QStringLiteral("JVCtl"), ledger::voucherCounterLockMessage()},
         {QStringLiteral("ARInv"), arInvoicesLockMessage()},
         {QStringLiteral("CBalance"), customerBalanceLockMessage()},
         {QStringLiteral("IBalance"), itemBalanceLockMessage()},
         {QStringLiteral("Item"), QStringLiteral("Unable to lock Items table... this table is being updated by another job.")}},
        retry);

    ARInvoicePostingResult result;
    documents::PostingLoop loop(db_, result, {hooks_.started, hooks_.stepped}, batchSize_);
    const int total = countPostable(db_);

    inventory::InventoryMovement movement(db_);
    // The claim succeeds only for an invoice still unposted and also stores the voucher's exchange
    // rate in its ExchangeRate column.
    documents::PostedClaim claim(db_, QStringLiteral("ARInv"), QStringLiteral("ARInvoiceID"), {QStringLiteral("ExchangeRate")});
    db::AddToRow balance(db_, QStringLiteral("CBalance"), QStringLiteral("CustomerID"), QStringLiteral("Balance"));
    ledger::VoucherWriter vouchers(db_);
    vouchers.setBeforeCheck(hooks_.voucher);
    vouchers.setBalance(balance); // the customer's balance goes with the voucher
    // The unit cost of each stocked line (sequence, cost): on the server in one
    // statement, locally one kept statement per line (no table of values).
    const bool pg = db_.engine() == db::Engine::PostgreSQL;
    const QString det = QStringLiteral("ARInvDet");
    const db::Columns byLine(db_, det, {QStringLiteral("UnitCost"), QStringLiteral("ARInvoiceID"), QStringLiteral("Seq")});
    const db::Columns cost(db_, det, {QStringLiteral("Seq"), QStringLiteral("UnitCost")}),
        costKey(db_, det, {QStringLiteral("ARInvoiceID")});
    // The statement builds SQL for n rows. Locally it is one UPDATE per line keyed by invoice and
    // sequence. On PostgreSQL it is one UPDATE joined to n VALUES rows of (seq, cost), with the
    // invoice ID bound once.
    db::BatchStatement unitCosts(db_, det, [&](int n) {
        if (!pg)
            return QStringLiteral(R"(UPDATE "ARInvDet" SET "UnitCost" = %1 WHERE "ARInvoiceID" = %2 AND "Seq" = %3)")
                .arg(byLine.param(0), byLine.param(1), byLine.param(2));
        return QStringLiteral(R"(UPDATE "ARInvDet" AS d SET "UnitCost" = v.cost FROM (VALUES %1) AS v (seq, cost) )"
                              R"(WHERE d."ARInvoiceID" = %2 AND d."Seq" = v.seq)")
            .arg(cost.rows(n), costKey.param(0));
    });
    // On PostgreSQL the binds are the (seq, cost) pairs in order followed by the ID, matching
    // cost.rows(n) and then costKey.param(0). Locally each line executes separately with (cost,
    // ID, seq).
    auto writeUnitCosts = [&](int id, const QList<std::pair<int, Money>>& costs) {
        if (costs.isEmpty()) return;
        if (!pg) {
            for (const auto& [seq, unit] : costs) {
                QVariantList binds;
                byLine.bind(binds, {QVariant::fromValue(unit), id, seq});
                unitCosts.exec(binds);
            }
            return;
        }
        QVariantList binds;
        for (const auto& [seq, unit] : costs) cost.bind(binds, {seq, QVariant::fromValue(unit)});
        costKey.bind(binds, {id});
        unitCosts.exec(int(costs.size()), binds);
    };

    // A refused invoice is recorded with its reason and passed over. Otherwise loop.post runs the
    // body, and the second callable records the out-of-range message.
    auto postOne = [&](const ARInvoice& inv) {
        const int id = inv.header.arInvoiceId;
        const ARInvoiceVoucher v = voucherFor(inv);
        if (!v.refusal.isEmpty()) {
            result.notPosted << ARInvoiceNotPosted{id, inv.header.invoiceNo, v.refusal};
            return loop.passOver();
        }
        loop.post(
            [&] {
                const ARInvHeader& h = inv.header;
                // Only an invoice still unposted now is posted: two workstations never post one twice.
                if (!claim.claim(id, {v.exchangeRate})) return false;
                ledger::JournalVoucher voucher = v.voucher;
                // v is const, so write receives a local copy. A failed write records the reason
                // and throws LeaveUnposted.
                if (const Decision written = vouchers.write(voucher, ledger::VoucherWriter::BalanceAdd{*h.customerId, h.invoiceAmount});
                    !written) {
                    result.notPosted << ARInvoiceNotPosted{id, h.invoiceNo, written.message};
                    throw documents::LeaveUnposted{};
                }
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
                // voucherFor has already refused any invoice with a line lacking a known item, so
                // this lookup finds an entry. Unit costs and stock lines here need only the
                // stocked flag, not the accounts that the voucher's cost lines require.
                for (const ARInvLine& line : inv.lines) {
                    const ItemFacts& item = d_->items[*line.itemId];
                    if (!item.stocked) continue;
                    costs << std::make_pair(line.seq, item.costingMethod == 1 ? item.wgtAvgCost : item.standardCost);
                    doc.lines << inventory::StockLine{*line.itemId, line.quantity.value_or(0), {}};
                }
                writeUnitCosts(id, costs);
                // Stock is posted only when there are stocked lines, and any item IDs that
                // movement.post reports as missing throw a DbError.
                if (!doc.lines.isEmpty()) {
                    const QList<int> missing = movement.post(doc);
                    if (!missing.isEmpty()) throw db::DbError(db::ErrGeneral, QStringLiteral("Item not found"), QStringLiteral("Item"));
                }
                return true;
            },
            [&] {
                result.notPosted << ARInvoiceNotPosted{id, inv.header.invoiceNo, Money::outOfRangeMessage()};
            });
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
                // One read fetches the lines of the whole slice, and an invoice with no lines gets
                // an empty list from value().
                const QHash<int, QList<ARInvLine>> sliceLines = readARInvLines(db_, sliceIds);
                for (const ARInvHeader& h : headers) slice << ARInvoice{h, sliceLines.value(h.arInvoiceId)};
                return slice;
            },
            [](const ARInvoice& inv) { return inv.header.arInvoiceId; }, postOne);
    });
    return result;
}

} // namespace kt7::receivables
