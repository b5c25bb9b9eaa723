/*
 * Keeps cursors on the open company's lookup tables and formats the texts those tables show. A
 * fixed definition list gives each lookup its table, index, fields, calculated fields and
 * read-only flag. table() builds a cursor on first use, then opens or refreshes it, and records
 * which company session it belongs to. When that session is no longer current, every cached cursor
 * is dropped. Calculated-field handlers fill full names, one-line addresses and vendor terms, and
 * the free helpers produce the same texts for queries. A single module is reached globally, made
 * on demand or as a child of the main window.
 */
#include "shell/LookUpsData.h"

#include "database/CompanyDatabase.h"
#include "database/LookupSources.h"
#include "platform/db/Query.h"
#include "platform/db/TableDef.h"
#include "shell/KT7Form.h"
#include "shell/StartUp.h"

#include <QLocale>

namespace kt7::shell {

namespace {

// The first TdmLookUps constructed becomes the module dmLookUps() returns; later instances never
// replace it while it lives.
TdmLookUps* globalModule = nullptr;

QStringList subAccountFields() { return {"SubAccountID", "SubAccount", "SubAccountName", "Suspended"}; }

// Indexed by the LookUp value through definition(), so the entries must stay in that enumeration's
// order. The first name in each field list is the record's ID, which partyAddress uses as its key.
const std::array<LookUpDef, LookUpCount>& definitions()
{
    // Built once, on the first call. The Logo entry has an empty index, so table() sets none on
    // it, and it is the only entry left writable.
    static const std::array<LookUpDef, LookUpCount> defs = {{
        {"tblTax", "dsTax", "Tax.DAT", "TaxName1", {"TaxID", "TaxName", "Rate", "TaxCode", "TaxDescription", "TaxGLAccountID"}, {}, true},
        {"tblSalesman", "dsSalesman", "Salesman.DAT", "FullName", {"SalesmanID", "LastName", "FirstName", "FullName"}, {"FullName"}, true},
        {"tblCusType", "dsCusType", "CusType.DAT", "TypeName1", {"CustomerTypeID", "TypeName"}, {}, true},
        {"tblCurrency",
         "dsCurrency",
         "Currency.DAT",
         "CurrencyName1",
         {"CurrencyID", "CurrencyName", "ExchangeRate", "GainLossExchangeGLAccntID", "APGLAccountID", "APDiscGLAccountID", "ARGLAccountID",
          "ARDiscGLAccountID", "DfltWriteOffGLAccountID"},
         {},
         true},
        {"tblItem",
         "dsItem",
         "Item.DAT",
         "ItemDescription1",
         {"ItemID",
          "ItemNo",
          "ItemDescription",
          "TaxCodes",
          "UnitPrice",
          "Suspended",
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
          "StandardCost"},
         {},
         true},
        {"tblCustomer",
         "dsCustomer",
         "Customer.DAT",
         "CustomerName1",
         {"CustomerID",
          "CustomerNo",
          "CustomerName",
          "Address",
          "AddressLine1",
          "AddressLine2",
          "City",
          "StateProv",
          "ZipCode",
          "Country",
          "Suspended",
          "DiscPC",
          "DiscDays",
          "NetDays",
          "COD",
          "Tax1ID",
          "Tax2ID",
          "Tax1ExemptionNo",
          "Tax2ExemptionNo",
          "CustomerTypeID",
          "SalesmanID",
          "CurrencyID",
          "ShipToName",
          "ShipToAddress",
          "ShipToAddressLine1",
          "ShipToAddressLine2",
          "ShipToCity",
          "ShipToStateProv",
          "ShipToZipCode",
          "ShipToCountry",
          "Phone",
          "EMail"},
         {"Address", "ShipToAddress"},
         true},
        {"tblGLAccnt",
         "dsGLAccnt",
         "GLAccnt.DAT",
         "AccountName1",
         {"GLAccountID", "GLAccount", "AccountName", "Suspended", "AccountType"},
         {},
         true},
        {"tblVendor",
         "dsVendor",
         "Vendor.DAT",
         "VendorName1",
         {"VendorID",  "VendorNo",   "VendorName", "Address", "AddressLine1", "AddressLine2", "City",   "StateProv",
          "ZipCode",   "Country",    "Terms",      "NetDays", "DiscDays",     "DelayDays",    "DiscPC", "DefaultInvDescription",
          "Suspended", "CurrencyID", "Phone",      "EMail",   "VendorTypeID"},
         {"Address", "Terms"},
         true},
        {"tblBank", "dsBank", "Bank.DAT", "BankName1", {"BankID", "BankName", "CurrencyID", "BankGLAccountID"}, {}, true},
        {"tblItemType", "dsItemType", "ItemType.DAT", "TypeName1", {"ItemTypeID", "TypeName", "Inventory", "CostingMethod"}, {}, true},
        {"tblWarehse", "dsWarehse", "Warehse.DAT", "WarehouseName1", {"WarehouseID", "WarehouseName"}, {}, true},
        {"tblLogo", "dsLogo", "Logo.DAT", "", {"Logo"}, {}, false},
        {"tblGLAcSub1", "dsGLAcSub1", "GLAcSub1.DAT", "SubAccountName1", subAccountFields(), {}, true},
        {"tblGLAcSub2", "dsGLAcSub2", "GLAcSub2.DAT", "SubAccountName1", subAccountFields(), {}, true},
        {"tblGLAcSub3", "dsGLAcSub3", "GLAcSub3.DAT", "SubAccountName1", subAccountFields(), {}, true},
        {"tblVendType", "dsVendType", "VendType.DAT", "TypeName1", {"VendorTypeID", "TypeName"}, {}, true},
    }};
    return defs;
}

// Installed as the before-edit, before-post and before-delete handler of read-only lookups, so any
// change raises a DbError naming the table instead of writing.
[[noreturn]] void refuseChange(db::Table& t)
{
    throw db::DbError(db::ErrGeneral, QStringLiteral("Cannot modify a read-only dataset"), t.definition().name);
}

} // namespace

TdmLookUps::TdmLookUps(QObject* parent) : QObject(parent)
{
    setObjectName(QStringLiteral("dmLookUps"));
    if (!globalModule) globalModule = this;
}

// Cursors bound to a session that is no longer current are let go without touching it. Clearing
// the global pointer afterwards lets dmLookUps() create a fresh module later.
TdmLookUps::~TdmLookUps()
{
    letGo(!sameCompany());
    if (globalModule == this) globalModule = nullptr;
}

const LookUpDef& TdmLookUps::definition(LookUp which) { return definitions()[size_t(which)]; }

// True only while table() has recorded a company and that company is still current under the same
// connection name. It is false when no company is open.
bool TdmLookUps::sameCompany() const
{
    db::Database* current = database::currentCompany();
    // The address alone could be a later company's: the connection names differ.
    return company_ && current == company_ && current->connection().connectionName() == connection_;
}

// Drops every cached cursor and forgets the company, so the next table() call binds to whichever
// company is open then.
void TdmLookUps::letGo(bool companyGone)
{
    for (auto& t : tables_) {
        if (!t) continue;
        if (companyGone && t->state() == db::Table::State::Edit) {
            // A cursor left editing would release its record lock on a database
            // that no longer exists: let go of it without touching that database
            // (the lock went with the database's session).
            (void)t.release();
            continue;
        }
        t.reset();
    }
    company_ = nullptr;
    connection_.clear();
}

void TdmLookUps::closeAll() { letGo(!sameCompany()); }

// A cursor that still reports itself open counts as closed once the company has changed.
bool TdmLookUps::isOpen(LookUp which) const
{
    const auto& t = tables_[size_t(which)];
    return t && t->isOpen() && sameCompany();
}

db::Table& TdmLookUps::table(LookUp which)
{
    db::Database& db = database::company();
    // A cursor from an earlier company is never reused. The old session is treated as gone, so a
    // cursor left editing is released without touching it.
    if (company_ && !sameCompany()) letGo(true);
    // The first table fetched after a reset binds the module to this session, by address and
    // connection name, for sameCompany() to check.
    if (!company_) {
        company_ = &db;
        connection_ = db.connection().connectionName();
    }
    auto& slot = tables_[size_t(which)];
    // Each lookup gets one cursor per company, built lazily with its index, its calculated fields
    // and, for Salesman, Customer and Vendor, the handler that fills those fields.
    if (!slot) {
        const LookUpDef& def = definition(which);
        auto t = std::make_unique<db::Table>(db, def.table);
        if (!def.index.isEmpty()) t->setIndex(def.index);
        for (const QString& c : def.calculated) t->addCalculatedField(c);
        if (which == LookUp::Salesman) t->events.onCalcFields = &TdmLookUps::tblSalesmanCalcFields;
        if (which == LookUp::Customer) t->events.onCalcFields = &TdmLookUps::tblCustomerCalcFields;
        if (which == LookUp::Vendor) t->events.onCalcFields = &TdmLookUps::tblVendorCalcFields;
        if (def.readOnly) {
            t->events.beforeEdit = refuseChange;
            t->events.beforePost = refuseChange;
            t->events.beforeDelete = refuseChange;
        }
        slot = std::move(t);
    }
    // The first call opens the cursor; each later call refreshes it instead of reopening it.
    if (!slot->isOpen()) slot->open();
    else slot->refresh();
    return *slot;
}

void TdmLookUps::tblSalesmanCalcFields(db::Table& t)
{
    const QString first = t.asString(QStringLiteral("FirstName"));
    const QString last = t.asString(QStringLiteral("LastName"));
    // FullName is computed from the current row's names and cut to FullNameSize.
    t.setValue(QStringLiteral("FullName"), db::fitToWidth(database::lookups::fullName(first, last), FullNameSize));
}

void TdmLookUps::tblCustomerCalcFields(db::Table& t)
{
    t.setValue(QStringLiteral("Address"), oneLineAddressOf(t));
    t.setValue(QStringLiteral("ShipToAddress"), oneLineAddressOf(t, ShipToPrefix));
}

void TdmLookUps::tblVendorCalcFields(db::Table& t)
{
    t.setValue(QStringLiteral("Address"), oneLineAddressOf(t));
    t.setValue(QStringLiteral("Terms"), vendorTermsText(t.asFloat(QStringLiteral("DiscPC")), t.asInteger(QStringLiteral("DiscDays")),
                                                        t.asInteger(QStringLiteral("NetDays")), t.asInteger(QStringLiteral("DelayDays"))));
}

// Prefixes each of the six address columns in order. With the prefix "ShipTo" the list runs from
// "ShipToAddressLine1" to "ShipToCountry".
QStringList addressFields(const QString& prefix)
{
    QStringList fields;
    for (const char* f : {"AddressLine1", "AddressLine2", "City", "StateProv", "ZipCode", "Country"}) fields << prefix + QLatin1String(f);
    return fields;
}

// The first part is always kept, and later empty parts are skipped. For example {"12 Main St", "",
// "Springfield", "ON"} gives "12 Main St, Springfield, ON", then cut to AddressSize.
QString oneLineAddress(const QStringList& parts)
{
    QString s = parts.value(0);
    for (qsizetype i = 1; i < parts.size(); ++i)
        if (!parts[i].isEmpty()) s += QStringLiteral(", ") + parts[i];
    return db::fitToWidth(s, TdmLookUps::AddressSize);
}

// Reads one party's address columns straight from the database by ID, bypassing the cached cursor.
// It returns an empty string when no row has that ID.
QString partyAddress(db::Database& db, LookUp party, int id, const QString& prefix)
{
    const LookUpDef& def = TdmLookUps::definition(party);
    const QString table = db::bareTableName(def.table);
    const QString& key = def.fields.first(); // the party's ID
    QStringList columns;
    for (const QString& f : addressFields(prefix)) columns << QLatin1Char('"') + f + QLatin1Char('"');
    db::Query q(db);
    q.lines() << QStringLiteral(R"(SELECT %1 FROM "%2" WHERE "%3" = :id)").arg(columns.join(QStringLiteral(", ")), table, key);
    q.bind(QStringLiteral("id"), id);
    q.open();
    if (!q.next()) return {};
    return oneLineAddressOf(q, prefix);
}

// Shortest round-trip form, so 2.0 gives "2" and 2.5 gives "2.5".
QString generalNumberText(double value) { return QString::number(value, 'g', QLocale::FloatingPointShortest); }

// The discount part appears only for a positive percentage. A zero discount with 30 net days gives
// just "Net 30".
QString discountAndNetText(double discPC, int discDays, int netDays)
{
    QString s;
    if (discPC > 0) s += generalNumberText(discPC) + QStringLiteral("% ") + QString::number(discDays) + QStringLiteral("   ");
    return s + QStringLiteral("Net ") + QString::number(netDays);
}

// Tracing (2, 10, 30, 5) gives "Terms: 2% 10   Net 30   Delay 5", which is then cut to TermsSize.
QString vendorTermsText(double discPC, int discDays, int netDays, int delayDays)
{
    const QString terms = QStringLiteral("Terms: ") + discountAndNetText(discPC, discDays, netDays) + QStringLiteral("   Delay ")
                          + QString::number(delayDays);
    return db::fitToWidth(terms, TdmLookUps::TermsSize);
}

// When no module exists, one is created without a parent; its constructor records itself as the
// global module.
TdmLookUps& dmLookUps()
{
    if (!globalModule) new TdmLookUps; // lives for the rest of the run
    return *globalModule;
}

// The creator makes the module a child of the main window, which deletes it along with itself. It
// does nothing when a module already exists.
void registerLookUps()
{
    addLongLivedCreator([](TfrmKT7& mainWindow) {
        if (!globalModule) new TdmLookUps(&mainWindow);
    });
}

} // namespace kt7::shell
