/*
 * Carries out the import of an older company. runImport empties each table of clearOrder, then
 * imports each table of importOrder, all inside one database transaction. For each table,
 * importTable reads the old field layout and selectConversion picks a Conversion from the
 * selectors. Every old row then goes through convertRow, which builds the new row in a NewRow and
 * turns old numbers into ids through CompanyLookups. Look-up maps are cached per table triple and
 * dropped before each table, so later tables see rows written by earlier ones. Fatal problems
 * become UserError messages built by the helpers here; missing tables and unresolved references
 * are gathered in ImportResult instead.
 */
#include "shell/ImportRules.h"
#include "platform/system/Version.h"

#include "platform/db/Security.h"
#include "platform/db/Table.h"
#include "platform/system/Error.h"
#include "platform/ui/Prompt.h"

#include <QSet>

namespace kt7::shell::import {

using db::DbError;
using db::FieldDef;
using db::FieldType;
using db::TableDef;

const QStringList& clearOrder()
{
    // Each detail table comes before its header, e.g. JVDet before JV and ARInvDet before ARInv.
    static const QStringList order = {
        "JVDet",    "JV",       "JVCtl",    "APInvChq", "APInvDet", "APInv",    "APInvCtl", "APCheq",   "APChqCtl", "ARInvPmt", "ARInvDet",
        "ARInv",    "ARInvCtl", "ARPmt",    "ARPmtCtl", "VBalance", "VContact", "Vendor",   "VendCtl",  "CBalance", "CContact", "Customer",
        "CustCtl",  "Salesman", "CusType",  "Bank",     "Company",  "Currency", "Item",     "ItemCtl",  "ItemType", "Tax",      "GLActual",
        "GLBudget", "GLHist",   "GLAccnt",  "GLAcSub1", "GLAcSub2", "GLAcSub3", "FStmtLAc", "FStmtLTo", "FStmtLin", "FStmt",    "FStmtCtl",
        "Users",    "Warehse",  "IBalance", "IHist",    "IReceipt", "IRecDet",  "IAdjust",  "IAdjDet",  "Logo",     "VendType",
    };
    return order;
}

const QStringList& importOrder()
{
    // Referenced tables come first because conversions look up rows already imported. GLAccnt
    // precedes Bank, Tax, Item and the ledger lines; Item precedes ARInvDet; Customer precedes
    // ARInv and ARPmt; Vendor precedes APInv.
    static const QStringList order = {
        "FStmtCtl", "FStmt",    "FStmtLin", "FStmtLTo", "FStmtLAc", "GLAccnt",  "GLAcSub1", "GLAcSub2", "GLAcSub3", "GLHist",   "GLBudget",
        "GLActual", "Tax",      "ItemCtl",  "ItemType", "Item",     "Currency", "Company",  "Bank",     "CusType",  "Salesman", "CustCtl",
        "Customer", "CContact", "CBalance", "VendCtl",  "Vendor",   "VContact", "VBalance", "ARPmtCtl", "ARPmt",    "ARInvCtl", "ARInv",
        "ARInvDet", "ARInvPmt", "APChqCtl", "APCheq",   "APInvCtl", "APInv",    "APInvDet", "APInvChq", "JVCtl",    "JV",       "JVDet",
        "Users",    "Warehse",  "IBalance", "IHist",    "IReceipt", "IRecDet",  "IAdjust",  "IAdjDet",  "Logo",     "VendType",
    };
    return order;
}

// For a bare name, "Customer" gives "Customer.DAT".
QString tableFileName(const QString& table) { return db::bareTableName(table) + QStringLiteral(".DAT"); }

QString missingTableMessage(const QString& table)
{
    // The map is keyed by bare name. These tables get a note telling the user when the warning can
    // be ignored.
    static const QHash<QString, QString> messages = {
        {"Users", "Security data could not be imported...\nIgnore this message if importing from a version prior to v1.6g"},
        {"ItemType", "Item Type data could not be imported...\nIgnore this message if importing from a version prior to v1.7"},
        {"Warehse", "Warehouse data could not be imported...\nIgnore this message if importing from a version prior to v2.0"},
        {"IBalance", "Item Balance data could not be imported...\nIgnore this message if importing from a version prior to v2.0"},
        {"IHist", "Inventory History data could not be imported...\nIgnore this message if importing from a version prior to v2.0"},
        {"IReceipt", "Inventory Receipts data could not be imported...\nIgnore this message if importing from a version prior to v2.0"},
        {"IRecDet",
         "Inventory Receipt Detail data could not be imported...\nIgnore this message if importing from a version prior to v2.0"},
        {"IAdjust", "Inventory Adjustments data could not be imported...\nIgnore this message if importing from a version prior to v2.0"},
        {"IAdjDet",
         "Inventory Adjustment Detail data could not be imported...\nIgnore this message if importing from a version prior to v2.0"},
        {"Logo", "Logo data could not be imported...\nIgnore this message if importing from a version prior to v2.30"},
        {"GLAcSub1", "GL subaccount 1 data could not be imported...\nIgnore this message if importing from a version prior to v3.00"},
        {"GLAcSub2", "GL subaccount 2 data could not be imported...\nIgnore this message if importing from a version prior to v3.00"},
        {"GLAcSub3", "GL subaccount 3 data could not be imported...\nIgnore this message if importing from a version prior to v3.00"},
        {"VendType", "Vendor Type data could not be imported...\nIgnore this message if importing from a version prior to v3.17"},
    };
    const QString bare = db::bareTableName(table);
    // Any other table falls back to a generic line, e.g. "Bank.DAT data could not be imported."
    return messages.value(bare, tableFileName(bare) + QStringLiteral(" data could not be imported."));
}

QString duplicateDataMessage(const QString& table, const QString& engineMessage)
{
    // The engine's text sits between blank lines, so the offending value stands out.
    return QStringLiteral("An error occurred while trying to import data from ") + tableFileName(table) + QStringLiteral("\n")
           + QStringLiteral("This version does not allow duplicate data such as item number, customer number, etc.") + QStringLiteral("\n")
           + QStringLiteral("See following message for details...") + QStringLiteral("\n\n") + engineMessage + QStringLiteral("\n\n")
           + QStringLiteral("This must be corrected using the old version of the program before data can be imported.");
}

QString unreadableValueMessage(const UnreadableValue& e)
{
    // %2, %3 and %4 are filled in one arg call, so a "%" sign inside the data is not taken as a
    // further placeholder.
    return QStringLiteral("An error occurred while trying to import data from ") + tableFileName(e.table()) + QStringLiteral("\n")
           + QStringLiteral("Row %1, field '%2': '%3' is not %4").arg(e.row()).arg(e.field(), e.text(), e.expected())
           + QStringLiteral("\n\n")
           + QStringLiteral("This must be corrected using the old version of the program before data can be imported.");
}

QString unresolvedMessage(const QStringList& references)
{
    // For example, 25 references give the first 20 lines plus "... and 5 more".
    constexpr int shown = 20;
    QStringList lines = references.mid(0, shown);
    if (references.size() > shown) lines << QStringLiteral("... and %1 more").arg(references.size() - shown);
    return QStringLiteral("The import is complete, but these references of the old data were not found "
                          "and have been left empty:\n\n")
           + lines.join(QLatin1Char('\n'));
}

// ------------------------------------------------------------ selection

namespace {

// Has means the field exists and Lacks that it does not. IsText means it exists with type String
// or Memo.
enum class Test { Has, Lacks, IsText };

struct Selector {
    const char* table;
    Test test;
    const char* field;
    Conversion conversion;
};

// In the order the tests run; the first that matches applies.
const Selector selectors[] = {
    {"APInv", Test::Lacks, "CurrencyID", Conversion::APInvCurrency},
    {"APInvDet", Test::Lacks, "GLAccountID", Conversion::APInvDetAccount},
    {"ARInv", Test::Has, "BillToID", Conversion::ARInvBillTo},
    {"ARInv", Test::Lacks, "CurrencyID", Conversion::ARInvCurrency},
    {"ARInvDet", Test::Lacks, "ItemID", Conversion::ARInvDetItem},
    {"ARInvPmt", Test::Lacks, "WriteOffGLAccountID", Conversion::ARInvPmtWriteOff},
    {"ARPmt", Test::Lacks, "CustomerID", Conversion::ARPmtBillTo},
    {"Bank", Test::Lacks, "BankGLAccountID", Conversion::BankAccount},
    {"Company", Test::Lacks, "DfltSalesGLAccountID", Conversion::CompanyAccounts},
    {"Currency", Test::Has, "APExchangeGLAccount", Conversion::CurrencyExchange},
    {"Currency", Test::Lacks, "APGLAccountID", Conversion::CurrencyAccounts},
    {"Customer", Test::Has, "BillToNo", Conversion::CustomerBillTo},
    {"GLAccnt", Test::Lacks, "GLAccountID", Conversion::GLAccntNumbered},
    {"GLAccnt", Test::Lacks, "RetainedEarnings", Conversion::GLAccntRetained},
    {"GLActual", Test::Lacks, "GLAccountID", Conversion::GLActualAccount},
    {"GLBudget", Test::Lacks, "GLAccountID", Conversion::GLBudgetAccount},
    {"GLHist", Test::Lacks, "GLAccountID", Conversion::GLHistAccount},
    {"IHist", Test::IsText, "TransType", Conversion::IHistTransType},
    {"Item", Test::Lacks, "SalesGLAccountID", Conversion::ItemAccounts},
    {"JVDet", Test::Lacks, "GLAccountID", Conversion::JVDetAccount},
    {"Tax", Test::Lacks, "TaxGLAccountID", Conversion::TaxAccount},
};

// The match is case-insensitive. The pointer points into fields and is valid only while that list
// lives.
const FieldDef* findField(const QList<FieldDef>& fields, const QString& name)
{
    for (const FieldDef& f : fields)
        if (f.name.compare(name, Qt::CaseInsensitive) == 0) return &f;
    return nullptr;
}

} // namespace

Conversion selectConversion(const QString& table, const QList<FieldDef>& oldFields)
{
    const QString bare = db::bareTableName(table);
    // Selectors are tried in order, so the first test that matches decides. A GLAccnt without
    // GLAccountID gets GLAccntNumbered before the RetainedEarnings test is reached, and a Currency
    // with APExchangeGLAccount gets CurrencyExchange.
    for (const Selector& s : selectors) {
        if (bare.compare(QLatin1String(s.table), Qt::CaseInsensitive) != 0) continue;
        const FieldDef* f = findField(oldFields, QLatin1String(s.field));
        const bool match = s.test == Test::Has     ? f != nullptr
                           : s.test == Test::Lacks ? f == nullptr
                                                   : f && (f->type == FieldType::String || f->type == FieldType::Memo);
        if (match) return s.conversion;
    }
    // A table with no selector, or whose layout passes none of its tests, is copied by field name.
    return Conversion::General;
}

// ------------------------------------------------------------ look-ups

const QHash<QString, QVariant>& CompanyLookups::map(const QString& table, const QString& keyField, const QString& valueField)
{
    // The cache key is the triple joined with dots, e.g. "Item.ItemNo.ItemID". A later request for
    // the same triple reuses the map until reset.
    const QString id = table + QLatin1Char('.') + keyField + QLatin1Char('.') + valueField;
    auto it = loaded_.find(id);
    if (it != loaded_.end()) return *it;
    QHash<QString, QVariant> m;
    db::Table t(db_, table);
    for (t.open(); !t.eof(); t.next())
        if (!t.isNull(keyField)) m.insert(t.value(keyField).toString(), t.value(valueField));
    return *loaded_.insert(id, m);
}

static QVariant lookUp(const QHash<QString, QVariant>& m, const QVariant& key)
{
    // A null or empty key yields null without a look-up. An unknown key also yields null.
    if (key.isNull() || key.toString().isEmpty()) return QVariant();
    return m.value(key.toString());
}

QVariant CompanyLookups::accountId(const QVariant& glAccount)
{
    return lookUp(map(QStringLiteral("GLAccnt"), QStringLiteral("GLAccount"), QStringLiteral("GLAccountID")), glAccount);
}

QVariant CompanyLookups::itemId(const QVariant& itemNo)
{
    return lookUp(map(QStringLiteral("Item"), QStringLiteral("ItemNo"), QStringLiteral("ItemID")), itemNo);
}

QVariant CompanyLookups::vendorCurrency(const QVariant& vendorId)
{
    return lookUp(map(QStringLiteral("Vendor"), QStringLiteral("VendorID"), QStringLiteral("CurrencyID")), vendorId);
}

QVariant CompanyLookups::customerCurrency(const QVariant& customerId)
{
    return lookUp(map(QStringLiteral("Customer"), QStringLiteral("CustomerID"), QStringLiteral("CurrencyID")), customerId);
}

bool CompanyLookups::customerExists(const QVariant& customerId)
{
    if (customerId.isNull()) return false;
    // A map of customer ids to themselves, used only as a set.
    return map(QStringLiteral("Customer"), QStringLiteral("CustomerID"), QStringLiteral("CustomerID")).contains(customerId.toString());
}

// ------------------------------------------------------------ conversions

namespace {

// The new row being built: values by this program's field names.
class NewRow {
public:
    NewRow(const TableDef& target, const SourceRow& old, ImportLookups& lookups, QStringList& unresolved)
        : target_(target), old_(old), lookups_(lookups), unresolved_(unresolved)
    {
    }

    // Uses the target's spelling of the name when the table has the field, otherwise the text as
    // given.
    void set(const char* field, const QVariant& v) { values_.insert(name(field), v); }
    void setNull(std::initializer_list<const char*> fields)
    {
        for (const char* f : fields) set(f, QVariant());
    }
    // An account reference looked up by the account number in an old text field.
    void account(const char* field, const char* fromOldField)
    {
        const QVariant number = old_.value(QLatin1String(fromOldField));
        const QVariant id = lookups_.accountId(number);
        // A missing id is reported, yet still written, so the reference is left empty.
        if (id.isNull()) miss(QStringLiteral("GL Account"), number);
        set(field, id);
    }
    // The currency of the old row's customer.
    void customerCurrency()
    {
        const QVariant customer = old_.value(QStringLiteral("CustomerID"));
        const QVariant currency = lookups_.customerCurrency(customer);
        // The currency comes from the old row's CustomerID field, whatever the new row's
        // CustomerID has been set to.
        if (currency.isNull()) miss(QStringLiteral("Customer currency of customer ID"), customer);
        set("CurrencyID", currency);
    }
    void miss(const QString& what, const QVariant& key)
    {
        // Blank keys are not references, so they are not reported. Target Bank with number 1000
        // gives "Bank: GL Account '1000' not found".
        if (key.isNull() || key.toString().isEmpty()) return;
        unresolved_ << QStringLiteral("%1: %2 '%3' not found").arg(target_.name, what, key.toString());
    }
    // Every field not set yet, from the old field of the same name; `strict`:
    // the old table must have it, else a field it lacks is left out of the
    // row (null). Engine-numbered fields are left to the engine.
    void copyRest(bool strict)
    {
        for (const FieldDef& f : target_.fields) {
            // Values set by the conversion win, and AutoInc fields are skipped. When strict, every
            // other field gets an entry even if the old row lacks it, which keeps
            // lackedFieldsMessage quiet for it. Otherwise such fields stay absent, so the check
            // can catch them.
            if (values_.contains(f.name) || f.type == FieldType::AutoInc) continue;
            if (strict || old_.has(f.name)) values_.insert(f.name, old_.value(f.name));
        }
    }
    const SourceRow& old() const { return old_; }
    ImportLookups& lookups() { return lookups_; }
    QVariantMap& values() { return values_; }

private:
    QString name(const char* field) const
    {
        const FieldDef* f = target_.field(QLatin1String(field));
        return f ? f->name : QString::fromLatin1(field);
    }
    const TableDef& target_;
    const SourceRow& old_;
    ImportLookups& lookups_;
    QStringList& unresolved_;
    // Keyed by the target's field names, the same names that copyRest and lackedFieldsMessage
    // compare against.
    QVariantMap values_;
};

// Copy by field name: every old field that the new table has, except those
// the engine numbers.
QVariantMap generalCopy(const TableDef& target, const SourceRow& old)
{
    QVariantMap v;
    // Walks the old fields by position. Old fields the new table lacks are dropped, and new fields
    // the old table lacks get no entry.
    for (int i = 0; i < old.fields().size(); ++i) {
        const FieldDef* f = target.field(old.fields()[i].name);
        if (f && f->type != FieldType::AutoInc) v.insert(f->name, old.values()[i]);
    }
    return v;
}

QVariant inventoryTransType(const SourceRow& old)
{
    const QString word = old.value(QStringLiteral("TransType")).toString();
    if (word == QLatin1String("Adjust")) return 1;
    if (word == QLatin1String("Sale")) return 2;
    // Receipts are split by their description: one mentioning "PO:" gets 3, any other 4. An
    // unknown word gives null.
    if (word == QLatin1String("Receipt"))
        return old.value(QStringLiteral("TransDescription")).toString().contains(QLatin1String("PO:")) ? 3 : 4;
    if (word == QLatin1String("Usage")) return 5;
    return QVariant();
}

void currencyAccounts(NewRow& r, const char* gainLossFrom)
{
    // gainLossFrom names the old field that holds the gain/loss account, which differs between the
    // two old Currency layouts.
    r.account("APGLAccountID", "APGLAccount");
    r.account("APDiscGLAccountID", "APDiscGLAccount");
    r.account("ARGLAccountID", "ARGLAccount");
    r.account("ARDiscGLAccountID", "ARDiscGLAccount");
    r.account("GainLossExchangeGLAccntID", gainLossFrom);
    r.account("DfltWriteOffGLAccountID", "DfltWriteOffGLAccount");
    r.copyRest(true);
}

// The account of a ledger line looked up by number, without sub-accounts.
void lineAccount(NewRow& r)
{
    r.account("GLAccountID", "GLAccount");
    // The sub-accounts are set null explicitly, so copyRest does not fill them from the old row.
    r.setNull({"SubAccount1ID", "SubAccount2ID", "SubAccount3ID"});
}

bool isRetainedEarningsType(const SourceRow& old) { return old.value(QStringLiteral("AccountType")).toInt() == 5; }

} // namespace

std::optional<QVariantMap> convertRow(Conversion conversion, const TableDef& target, const SourceRow& old, int rowNumber,
                                      ImportLookups& lookups, QStringList& unresolved)
{
    // Every case fills r's values. The finishing steps after the switch then run for all
    // conversions, including General.
    NewRow r(target, old, lookups, unresolved);
    switch (conversion) {
    // The map is replaced whole; nothing was set before.
    case Conversion::General: r.values() = generalCopy(target, old); break;
    case Conversion::APInvCurrency: {
        const QVariant vendor = old.value(QStringLiteral("VendorID"));
        const QVariant currency = lookups.vendorCurrency(vendor);
        // A null vendor is not reported. An unknown vendor is reported and its currency left null.
        if (currency.isNull()) r.miss(QStringLiteral("Vendor currency of vendor ID"), vendor);
        r.set("CurrencyID", currency);
        r.copyRest(false);
        break;
    }
    case Conversion::APInvDetAccount:
    case Conversion::GLActualAccount:
    case Conversion::GLBudgetAccount:
    case Conversion::JVDetAccount:
        lineAccount(r);
        r.copyRest(true);
        break;
    case Conversion::ARInvBillTo: {
        const QVariant billTo = old.value(QStringLiteral("BillToID"));
        // A null bill-to is written without being reported. An unknown one is reported and still
        // written.
        if (!billTo.isNull() && !lookups.customerExists(billTo)) r.miss(QStringLiteral("Customer ID"), billTo);
        r.set("CustomerID", billTo);
        // The currency still comes from the old CustomerID field, although the new row's
        // CustomerID now holds the bill-to id.
        r.customerCurrency();
        r.copyRest(false);
        break;
    }
    case Conversion::ARInvCurrency:
        r.customerCurrency();
        r.copyRest(false);
        break;
    case Conversion::ARInvDetItem: {
        const QVariant itemNo = old.value(QStringLiteral("ItemNo"));
        const QVariant item = lookups.itemId(itemNo);
        if (item.isNull()) r.miss(QStringLiteral("Item"), itemNo);
        r.set("ItemID", item);
        r.copyRest(false);
        break;
    }
    case Conversion::ARInvPmtWriteOff:
        r.account("WriteOffGLAccountID", "WriteOffGLAccount");
        r.setNull({"WriteOffSubAccount1ID", "WriteOffSubAccount2ID", "WriteOffSubAccount3ID"});
        r.copyRest(true);
        break;
    case Conversion::ARPmtBillTo: {
        const QVariant billTo = old.value(QStringLiteral("BillToID"));
        if (!billTo.isNull() && !lookups.customerExists(billTo)) r.miss(QStringLiteral("Customer ID"), billTo);
        r.set("CustomerID", billTo);
        // Also set by the finishing steps when the old row lacks Reconciled, so both paths give
        // true.
        r.set("Reconciled", true);
        r.copyRest(true);
        break;
    }
    case Conversion::BankAccount:
        r.account("BankGLAccountID", "BankGLAccount");
        r.copyRest(true);
        break;
    case Conversion::CompanyAccounts:
        r.account("DfltSalesGLAccountID", "DfltSalesGLAccount");
        r.setNull({"DfltCOGSGLAccountID", "DfltInventoryGLAccountID", "Phone", "TaxNo", "ARInvoiceMessage", "ApplicationVersion",
                   "BackupOnExit"});
        // Fields this layout lacks get fixed starting values rather than nulls. ApplicationVersion
        // is overwritten again after the switch.
        r.set("ARInvoiceStyle", 0);
        r.set("ARInvoiceCopies", 1);
        r.copyRest(true);
        break;
    case Conversion::CurrencyExchange: currencyAccounts(r, "APExchangeGLAccount"); break;
    case Conversion::CurrencyAccounts: currencyAccounts(r, "GainLossExchangeGLAccount"); break;
    case Conversion::CustomerBillTo: {
        // Bill-to-only customers of the old structure carry no currency and are left out.
        if (old.value(QStringLiteral("CurrencyID")).isNull()) return std::nullopt;
        for (int i = 0; i < old.fields().size(); ++i) {
            const QString name = old.fields()[i].name;
            if (name.compare(QLatin1String("BillToNo"), Qt::CaseInsensitive) == 0
                || name.compare(QLatin1String("BillToOnly"), Qt::CaseInsensitive) == 0)
                continue;
            const FieldDef* f = target.field(name);
            // Unlike General, an old field the new table lacks is an error that ends the import,
            // naming the table and the field.
            if (!f) throw DbError(db::ErrGeneral, QStringLiteral("Field '%1' not found").arg(name), target.name, {}, name);
            r.values().insert(f->name, old.values()[i]);
        }
        break;
    }
    case Conversion::GLAccntNumbered:
        // rowNumber counts read rows from 1, so the first account gets id 1 and the second 2.
        r.set("GLAccountID", rowNumber);
        r.set("RetainedEarnings", isRetainedEarningsType(old));
        r.copyRest(true);
        break;
    case Conversion::GLAccntRetained:
        r.set("RetainedEarnings", isRetainedEarningsType(old));
        r.copyRest(true);
        break;
    case Conversion::GLHistAccount:
        lineAccount(r);
        r.setNull({"JVID"});
        // The finishing steps repeat these defaults when the old row lacks Reconciled.
        r.set("Reconciled", false);
        r.set("Reconciling", false);
        r.copyRest(true); // GLHistID is numbered by the engine
        break;
    case Conversion::IHistTransType:
        r.set("TransType", inventoryTransType(old));
        // Set explicitly, so the old id is written even where copyRest would skip an
        // engine-numbered field.
        r.set("IHistID", old.value(QStringLiteral("IHistID")));
        r.copyRest(true);
        break;
    case Conversion::ItemAccounts:
        r.account("SalesGLAccountID", "SalesGLAccount");
        // As with accounts, the first item read gets id 1.
        r.set("ItemID", rowNumber);
        r.setNull({"COGSGLAccountID", "InventoryGLAccountID", "WgtAvgCost", "StandardCost", "SalesSubAccount1ID", "SalesSubAccount2ID",
                   "SalesSubAccount3ID", "COGSSubAccount1ID", "COGSSubAccount2ID", "COGSSubAccount3ID", "InventorySubAccount1ID",
                   "InventorySubAccount2ID", "InventorySubAccount3ID"});
        // The old layout may lack ItemTypeID, hence valueIfPresent.
        r.set("ItemTypeID", old.valueIfPresent(QStringLiteral("ItemTypeID")));
        r.copyRest(true);
        break;
    case Conversion::TaxAccount:
        r.account("TaxGLAccountID", "TaxGLAccount");
        r.copyRest(true);
        break;
    }

    // Finishing steps that apply whatever the layout.
    const QString table = target.name;
    // These run after every conversion, so any selected layout still gets these defaults when the
    // old row has no Reconciled field.
    if (table == QLatin1String("ARPmt") && !old.has(QStringLiteral("Reconciled"))) r.set("Reconciled", true);
    if (table == QLatin1String("GLHist") && !old.has(QStringLiteral("Reconciled"))) {
        r.set("Reconciled", false);
        r.set("Reconciling", false);
    }
    if (table == QLatin1String("Company")) r.set("ApplicationVersion", programVersion()); // never the old stamp
    if (table == QLatin1String("Users")) {
        // Older versions kept passwords in the clear: keep only their hash.
        const QString password = r.values().value(QStringLiteral("Password")).toString();
        // A value already hashed is left alone, so it is never hashed twice. An empty password
        // stays empty.
        if (!password.isEmpty() && !db::security::isPasswordHash(password)) r.set("Password", db::security::hashPassword(password));
    }
    return r.values();
}

// ------------------------------------------------------------ the run

namespace {

// What of this version needs a field: the primary key or a unique index of
// its table that holds it, or its need of a value; nothing for a field that
// may stay null.
QString neededBy(const TableDef& table, const FieldDef& field)
{
    if (field.type == FieldType::AutoInc) return {}; // numbered by the engine
    // The first primary or unique index holding the field decides the wording. The required flag
    // is consulted only when no such index holds it.
    for (const db::IndexDef& index : table.indexes)
        if ((index.primary || index.unique) && index.fields.contains(field.name, Qt::CaseInsensitive))
            return index.primary ? QStringLiteral("which the table's key holds")
                                 : QStringLiteral("which the unique index %1 holds").arg(index.name);
    return field.required ? QStringLiteral("which must have a value") : QString();
}

} // namespace

std::optional<QString> lackedFieldsMessage(const TableDef& target, const QVariantMap& values)
{
    QStringList lacks;
    // Each target field absent from values is tested. A key field, for example, adds "The older
    // table has no field 'X', which the table's key holds in this version."
    for (const FieldDef& f : target.fields)
        if (!values.contains(f.name))
            if (const QString need = neededBy(target, f); !need.isEmpty())
                lacks << QStringLiteral("The older table has no field '%1', %2 in this version.").arg(f.name, need);
    // nullopt means the row may be written.
    if (lacks.isEmpty()) return std::nullopt;
    return QStringLiteral("An error occurred while trying to import data from ") + tableFileName(target.name) + QStringLiteral("\n")
           + lacks.join(QLatin1Char('\n'));
}

namespace {

void importTable(db::Database& target, const ImportSource& source, const QString& table, CompanyLookups& lookups, ImportResult& result,
                 const ImportCallbacks& cb)
{
    if (cb.status) cb.status(QStringLiteral("Importing ") + tableFileName(table));
    QList<FieldDef> oldFields;
    // A table absent from the source, one whose fields cannot be read, and one with no fields are
    // all treated as missing: warned about and skipped, not fatal.
    if (source.hasTable(table)) {
        try {
            oldFields = source.fields(table);
        } catch (const DbError&) {
            oldFields.clear();
        }
    }
    if (oldFields.isEmpty()) {
        result.missingTables << table;
        if (cb.warn) cb.warn(missingTableMessage(table));
        // The step is still taken, so the progress bar reaches its end.
        if (cb.step) cb.step();
        return;
    }
    // The target definition, not the old layout, drives copying and the lacked-field check.
    const TableDef& def = target.table(table);
    const Conversion conversion = selectConversion(table, oldFields);
    // Cached maps are dropped, so look-ups see rows written by the tables before this one.
    lookups.reset();
    db::Table out(target, table);
    out.open();
    int rowNumber = 0;
    bool checked = false;
    try {
        source.readRows(table, def, [&](const SourceRow& row) {
            // rowNumber is counted before conversion, so a skipped row still uses up a number.
            const auto values = convertRow(conversion, def, row, ++rowNumber, lookups, result.unresolved);
            if (!values) return;
            // Before the table's first row is written: a field the older
            // table lacks and no conversion gives, that the key or a unique
            // index holds or that must have a value, stops the import.
            if (!checked) {
                // Only the first written row is checked. A table with no rows, or whose rows are
                // all skipped, is never checked.
                if (const auto lacks = lackedFieldsMessage(def, *values)) throw UserError(*lacks);
                checked = true;
            }
            out.insert();
            // Each converted value is set by name on the newly inserted row, which is then posted
            // on its own.
            for (auto it = values->cbegin(); it != values->cend(); ++it) out.setValue(it.key(), it.value());
            out.post();
            ++result.rows;
        });
    } catch (const DbError& e) {
        // Duplicate keys are reworded for the user; any other database error passes on unchanged.
        if (e.code() == db::ErrDuplicateKey) throw UserError(duplicateDataMessage(table, e.message()));
        throw;
    } catch (const UnreadableValue& e) {
        throw UserError(unreadableValueMessage(e));
    }
    // Reached only when every row of the table was written.
    if (cb.step) cb.step();
}

} // namespace

ImportResult runImport(db::Database& target, const ImportSource& source, const ImportCallbacks& cb)
{
    // The import window holds exclusive use for its whole run already; this
    // nests inside it (counted), so the company stays exclusive until the
    // window lets it go.
    const db::ExclusiveUse exclusive(target, QStringLiteral("No one else can be using ") + ui::appTitle());
    ImportResult result;
    // Emptying and importing share one transaction. An exception from any table leaves the lambda
    // and propagates out of runImport.
    target.transaction([&] {
        // The bar runs twice: over the tables to empty, then over the tables to import.
        if (cb.resetProgress) cb.resetProgress(int(clearOrder().size()));
        for (const QString& table : clearOrder()) {
            if (cb.status) cb.status(QStringLiteral("Deleting ") + tableFileName(table));
            target.emptyTable(table);
            if (cb.step) cb.step();
        }
        if (cb.resetProgress) cb.resetProgress(int(importOrder().size()));
        // One cache serves the whole run, reset by importTable at each table.
        CompanyLookups lookups(target);
        for (const QString& table : importOrder()) importTable(target, source, table, lookups, result, cb);
    });
    // Holds the rows written, the missing tables and the unresolved references gathered across all
    // tables.
    return result;
}

} // namespace kt7::shell::import
