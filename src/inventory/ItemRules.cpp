/*
 * Holds the item rules that have no window. Numbers come from the ItemCtl counter through
 * allocate, which turns a lock into a user message, and itemNewRecord fills a new row from them
 * and from the company defaults. checkItem runs the checks before a save with plain row lookups.
 * saveItem repeats the reference checks inside its transaction through holdItemReferences and
 * retries when the ItemID clashes. The kGroups table drives both the existence checks and the row
 * holds, so each account group is checked and held alike.
 */
#include "inventory/ItemRules.h"

#include "inventory/InventoryRules.h"
#include "platform/db/Query.h"
#include "platform/db/SqlDialect.h"

namespace kt7::inventory {
namespace {

const QString kItemId = QStringLiteral("ItemID");
const QString kItemNo = QStringLiteral("ItemNo");
const QString kDescription = QStringLiteral("ItemDescription");
const QString kType = QStringLiteral("ItemTypeID");
const QString kTaxCodes = QStringLiteral("TaxCodes");

// The refusal text for an empty required field, e.g. must("Description") gives "Field
// 'Description' must have a value".
QString must(const QString& label) { return QStringLiteral("Field '") + label + QStringLiteral("' must have a value"); }

// Table and field names are taken from the table definition and quoted by the SQL dialect. LIMIT 1
// stops at the first match, and any row found counts as existing.
bool rowExists(db::Database& db, const QString& table, const QString& field, const QVariant& value)
{
    db::Query q(db);
    const db::TableDef& t = db.table(table);
    q.lines() << QStringLiteral("SELECT 1 FROM ") + db::sql::quoteId(t.name)
              << QStringLiteral("WHERE ") + db::sql::quoteId(t.field(field)->name) + QStringLiteral(" = :v") << QStringLiteral("LIMIT 1");
    q.bind(QStringLiteral("v"), value);
    q.open();
    return q.next();
}

// Runs one counter allocation (the engine waits a little while another
// session holds the counter); a counter that stays locked is said in words.
qint64 allocate(db::Database& db, const QString& field, const std::function<qint64(qint64)>& adjust)
{
    // adjust maps the stored counter value to the one handed out, as the two callers below show.
    try {
        return db.allocateCounter(QStringLiteral("ItemCtl"), field, adjust);
    } catch (const db::DbError& e) {
        // Only the two lock errors become the user message; any other database error propagates
        // unchanged.
        if (e.code() != db::ErrRecordLocked && e.code() != db::ErrTableLocked) throw;
        throw UserError(ItemNumbersUnavailable);
    }
}

// The account groups: the ID field, its three sub-account fields and the control labels.
struct AccountGroup {
    // The prefix starts the sub-account field names: "COGS" gives COGSSubAccount1ID to
    // COGSSubAccount3ID, while account names the GL account ID field.
    const char* prefix; // "Sales", "COGS", "Inventory"
    const char* account;
};
// Array order is check order, so a missing sales account is reported before a missing COGS or
// inventory one.
const AccountGroup kGroups[] = {{"Sales", "SalesGLAccountID"}, {"COGS", "COGSGLAccountID"}, {"Inventory", "InventoryGLAccountID"}};

Decision checkGroupExists(db::Database& db, const db::Table& item, const AccountGroup& g)
{
    const QString account = QString::fromLatin1(g.account);
    // A null or zero account is not looked up here; whether one is required is decided in
    // checkItem.
    if (!item.isNull(account) && item.asInteger(account) != 0
        && !rowExists(db, QStringLiteral("GLAccnt"), QStringLiteral("GLAccountID"), item.asInteger(account)))
        return Decision::refuse(QStringLiteral("GL Account no longer exists"), account);
    // d picks both the field suffix and the sub-account table. Only non-null sub-accounts are
    // looked up, with the value passed as stored.
    for (int d = 1; d <= 3; ++d) {
        const QString sub = QString::fromLatin1(g.prefix) + QStringLiteral("SubAccount%1ID").arg(d);
        if (!item.isNull(sub) && !rowExists(db, ledger::subAccountTable(d), QStringLiteral("SubAccountID"), item.value(sub)))
            return Decision::refuse(QStringLiteral("Subaccount %1 no longer exists").arg(d), sub);
    }
    return Decision::allow();
}

} // namespace

int allocateItemId(db::Database& db)
{
    // A stored value of zero or less starts IDs at FirstItemID (10000); any positive value is used
    // as it is.
    return int(allocate(db, QStringLiteral("NextItemID"), [](qint64 next) { return next <= 0 ? FirstItemID : next; }));
}

ItemNumbers allocateItemNumbers(db::Database& db)
{
    ItemNumbers n;
    // A stored number outside 1001..10,000,000 restarts at 1001, e.g. 0 or 10,000,001 both give
    // 1001.
    const qint64 no = allocate(db, QStringLiteral("NextItemNo"),
                               [](qint64 next) { return next < FirstItemNo || next > LastItemNo ? FirstItemNo : next; });
    // The number is allocated before the ID in a separate call, so if the ID allocation then
    // throws, the number already taken is not returned.
    n.itemNo = QString::number(no);
    n.itemId = allocateItemId(db);
    return n;
}

void itemNewRecord(db::Table& item, const ItemNumbers& numbers)
{
    item.setValue(kItemNo, numbers.itemNo);
    item.setValue(kItemId, numbers.itemId);
    item.setValue(QStringLiteral("Suspended"), false);
    // Defaults come from the Company table's current row. With no row, the item keeps only its
    // numbers and the cleared Suspended flag.
    db::Table company(item.database(), QStringLiteral("Company"));
    company.open();
    if (company.isEmpty()) return;
    const QPair<const char*, const char*> defaults[] = {{"DfltSalesGLAccountID", "SalesGLAccountID"},
                                                        {"DfltCOGSGLAccountID", "COGSGLAccountID"},
                                                        {"DfltInventoryGLAccountID", "InventoryGLAccountID"}};
    // A default of zero is skipped, leaving that item account as the table had it.
    for (const auto& [from, to] : defaults)
        if (company.asInteger(QString::fromLatin1(from)) != 0)
            item.setValue(QString::fromLatin1(to), company.asInteger(QString::fromLatin1(from)));
}

QString normalTaxCodes(const QString& typed)
{
    QString codes;
    // Letters are kept in typed order, e.g. "a, b1c d" gives "ABC"; the fourth letter is dropped.
    for (const QChar c : typed)
        if (c.isLetter() && codes.size() < 3) codes += c.toUpper();
    return codes;
}

Decision checkItem(db::Database& db, const db::Table& item)
{
    // Each check returns on its first failure, so later checks assume the earlier ones passed,
    // e.g. the type lookup below relies on a non-zero type.
    if (item.asString(kItemNo).isEmpty()) return Decision::refuse(must(QStringLiteral("Item no.")), kItemNo);
    if (item.asString(kDescription).isEmpty()) return Decision::refuse(must(QStringLiteral("Description")), kDescription);
    if (item.asInteger(kType) == 0) return Decision::refuse(must(QStringLiteral("Item Type")), kType);
    if (item.asInteger(QStringLiteral("SalesGLAccountID")) == 0)
        return Decision::refuse(must(QStringLiteral("Sales GL Account")), QStringLiteral("SalesGLAccountID"));
    // COGS and inventory accounts must be set together: exactly one set is refused on the missing
    // one.
    const bool cogs = item.asInteger(QStringLiteral("COGSGLAccountID")) != 0;
    const bool inventory = item.asInteger(QStringLiteral("InventoryGLAccountID")) != 0;
    if (inventory && !cogs)
        return Decision::refuse(must(QStringLiteral("Cost of Goods Sold GL Account"))
                                    + QStringLiteral(" if 'Inventory GL Account' entered"),
                                QStringLiteral("COGSGLAccountID"));
    if (cogs && !inventory)
        return Decision::refuse(must(QStringLiteral("Inventory GL Account"))
                                    + QStringLiteral(" if 'Cost of Goods Sold GL Account' entered"),
                                QStringLiteral("InventoryGLAccountID"));

    // The type is located in a cursor kept open, not with rowExists, because its CostingMethod and
    // Inventory flag are read at the end.
    db::Table type(db, QStringLiteral("ItemType"));
    type.open();
    if (!type.locate({kType}, {item.asInteger(kType)})) return Decision::refuse(QStringLiteral("Item Type no longer exists"), kType);
    for (const AccountGroup& g : kGroups)
        if (Decision d = checkGroupExists(db, item, g); !d) return d;

    const QString codes = item.asString(kTaxCodes);
    // Each character is its own code: "AB" looks up TaxCode "A", then "B". For "AA", the second A
    // passes the lookup but is refused because indexOf finds it at 0, below 1.
    for (int i = 0; i < codes.size(); ++i) {
        const QString letter = codes.mid(i, 1);
        if (!rowExists(db, QStringLiteral("Tax"), QStringLiteral("TaxCode"), letter))
            return Decision::refuse(QStringLiteral("Tax Code '") + letter + QStringLiteral("' does not exist on any taxes"), kTaxCodes);
        // A letter twice would tax every line of the item twice.
        if (codes.indexOf(letter) < i)
            return Decision::refuse(QStringLiteral("Tax Code '") + letter + QStringLiteral("' is entered more than once"), kTaxCodes);
    }

    // Only a null standard cost is refused, so zero counts as given. Non-standard or non-stock
    // types need none.
    if (type.asInteger(QStringLiteral("CostingMethod")) == Standard && type.asBoolean(QStringLiteral("Inventory"))
        && item.isNull(QStringLiteral("StandardCost")))
        return Decision::refuse(must(QStringLiteral("Standard Cost")) + QStringLiteral(" if Item Type costing method is standard"),
                                QStringLiteral("StandardCost"));
    return Decision::allow();
}

Decision holdItemReferences(db::Database& db, const db::Table& item)
{
    // holdRow both tests that the row exists and keeps it held for the transaction, so a row
    // deleted since checkItem is caught here. The type is always held; null or zero accounts are
    // skipped.
    if (!db.holdRow(QStringLiteral("ItemType"), kType, item.asInteger(kType)))
        return Decision::refuse(QStringLiteral("Item Type no longer exists"), kType);
    for (const AccountGroup& g : kGroups) {
        const QString account = QString::fromLatin1(g.account);
        if (!item.isNull(account) && item.asInteger(account) != 0
            && !db.holdRow(QStringLiteral("GLAccnt"), QStringLiteral("GLAccountID"), item.asInteger(account)))
            return Decision::refuse(QStringLiteral("GL Account no longer exists"), account);
        for (int d = 1; d <= 3; ++d) {
            const QString sub = QString::fromLatin1(g.prefix) + QStringLiteral("SubAccount%1ID").arg(d);
            if (!item.isNull(sub) && !db.holdRow(ledger::subAccountTable(d), QStringLiteral("SubAccountID"), item.value(sub)))
                return Decision::refuse(QStringLiteral("Subaccount %1 no longer exists").arg(d), sub);
        }
    }
    // Each letter is held in turn, and the first with no Tax row is refused with checkItem's
    // message.
    const QString codes = item.asString(kTaxCodes);
    for (int i = 0; i < codes.size(); ++i)
        if (!db.holdRow(QStringLiteral("Tax"), QStringLiteral("TaxCode"), codes.mid(i, 1)))
            return Decision::refuse(QStringLiteral("Tax Code '") + codes.mid(i, 1) + QStringLiteral("' does not exist on any taxes"),
                                    kTaxCodes);
    return Decision::allow();
}

Decision saveItem(db::Table& item, qint64* id)
{
    db::Database& db = item.database();
    const db::TableDef& def = item.definition();
    // The loop ends only by return or throw. Each pass opens a new Transaction, and an early
    // return leaves it uncommitted.
    for (int attempt = 0;; ++attempt) {
        try {
            db::Transaction tx(db);
            if (Decision d = holdItemReferences(db, item); !d) return d; // rolled back
            // The ID is read before post so that id reports the value written on this attempt.
            const qint64 itemId = item.asInteger(kItemId);
            item.post();
            tx.commit();
            if (id) *id = itemId;
            return Decision::allow();
        } catch (const db::DbError& e) {
            // Only duplicate keys are handled. A non-primary index clash is taken as the number or
            // description clash; an empty or unknown index name, or the primary index, means the
            // ItemID.
            if (e.code() != db::ErrDuplicateKey) throw;
            const db::IndexDef* index = def.index(e.indexName());
            const bool onId = e.indexName().isEmpty() || !index || index->primary;
            if (!onId) return Decision::refuse(ItemUniqueMessage, kItemNo);
            // Another item holds the ID (given out before the counter was
            // set, or written by hand): take the next one and try again.
            if (item.state() != db::Table::State::Insert || attempt >= 20) throw;
            // Each retry takes a value from the same counter, so the IDs of failed attempts are
            // used up.
            item.setValue(kItemId, allocateItemId(db));
        }
    }
}

// Unlike checkItem, a null or zero type is not refused here; only a set type that no longer exists
// is.
Decision mayCopyItem(db::Database& db, const db::Table& from)
{
    // The type, accounts and sub-accounts are chosen from the rows that exist.
    if (!from.isNull(kType) && from.asInteger(kType) != 0 && !rowExists(db, QStringLiteral("ItemType"), kType, from.asInteger(kType)))
        return Decision::refuse(QStringLiteral("Item Type no longer exists"), kType);
    for (const AccountGroup& g : kGroups)
        if (Decision d = checkGroupExists(db, from, g); !d) return d;
    return Decision::allow();
}

void copyItemFields(const db::Table& from, db::Table& to)
{
    // ItemNo and ItemID are absent, so the copy keeps the numbers itemNewRecord gave it. Values
    // pass as QVariant, so nulls stay null.
    static const char* const fields[] = {"ItemDescription",
                                         "TaxCodes",
                                         "UnitPrice",
                                         "Suspended",
                                         "Notes",
                                         "ItemTypeID",
                                         "SalesGLAccountID",
                                         "SalesSubAccount1ID",
                                         "SalesSubAccount2ID",
                                         "SalesSubAccount3ID",
                                         "COGSGLAccountID",
                                         "COGSSubAccount1ID",
                                         "COGSSubAccount2ID",
                                         "COGSSubAccount3ID",
                                         "InventoryGLAccountID",
                                         "InventorySubAccount1ID",
                                         "InventorySubAccount2ID",
                                         "InventorySubAccount3ID",
                                         "WgtAvgCost",
                                         "StandardCost"};
    for (const char* f : fields) to.setValue(QString::fromLatin1(f), from.value(QString::fromLatin1(f)));
}

QString itemInUse(db::Database& db, int itemId)
{
    // The tests run in order and the first hit is returned, so the message names only the first
    // use found.
    if (records::referenced(db, QStringLiteral("IHist"), kItemId, itemId))
        return QStringLiteral("Inventory History data (posted transactions) exists for this item");
    if (records::referenced(db, QStringLiteral("ARInvDet"), kItemId, itemId)) return QStringLiteral("Invoice(s) exist for this item");
    if (unpostedUse(db, QStringLiteral("IReceipt"), QStringLiteral("IRecDet"), QStringLiteral("ReceiptID"), kItemId, itemId))
        return QStringLiteral("Unposted receipt(s) exist for this item");
    if (unpostedUse(db, QStringLiteral("IAdjust"), QStringLiteral("IAdjDet"), QStringLiteral("AdjustmentID"), kItemId, itemId))
        return QStringLiteral("Unposted adjustment(s) exist for this item");
    return {};
}

std::optional<records::MasterDelete> itemDelete(db::Table& items)
{
    // With no current row or a null ID, no delete is offered.
    if (items.isEmpty() || items.isNull(kItemId)) return std::nullopt;
    const int id = items.asInteger(kItemId);
    db::Database& db = items.database();
    // The lambda keeps db by reference and id by value, so the database must outlive the returned
    // MasterDelete.
    return records::MasterDelete{items.asString(kItemNo) + QStringLiteral(": ") + items.asString(kDescription), QStringLiteral("tblItem"),
                                 [&db, id] { return itemInUse(db, id); }};
}

db::Filter itemsFilter(int itemTypeId, ledger::SuspendedChoice suspended)
{
    db::Filter f;
    // A type of 0 adds no type condition; the filter starts empty.
    if (itemTypeId != 0) f = db::Filter::eq(kType, itemTypeId);
    if (suspended == ledger::SuspendedChoice::Yes) f = f && db::Filter::eq(QStringLiteral("Suspended"), true);
    else if (suspended == ledger::SuspendedChoice::No) f = f && db::Filter::ne(QStringLiteral("Suspended"), true);
    return f;
}

Decision mayChooseItem(db::Database& db, int itemId, bool byDescription)
{
    db::Table t(db, QStringLiteral("Item"));
    t.open();
    // A fresh table is opened and located by ID, so the check sees the item as stored now.
    if (!t.locate({kItemId}, {itemId}))
        return Decision::refuse(QStringLiteral("Item not found...\nPress Esc or enter a different item no"));
    if (!t.asBoolean(QStringLiteral("Suspended"))) return Decision::allow();
    // Picked by number, the short message is used; by description, the item's number and
    // description are named.
    if (!byDescription) return Decision::refuse(QStringLiteral("Item has been suspended"));
    return Decision::refuse(QStringLiteral("Item '") + t.asString(kItemNo) + QStringLiteral(": ") + t.asString(kDescription)
                            + QStringLiteral("' has been suspended"));
}

} // namespace kt7::inventory
