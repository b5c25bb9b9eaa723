/*
 * Turns Latin-1 literals into field, index and table definitions, and assembles the company tables
 * from the group functions into one fixed creation order. The ordered list is built once, on the
 * first call to companyTables(), and kept in a function-local static. findCompanyTable() builds a
 * lowercase-name hash of pointers into that same static list, so the pointers stay valid for the
 * life of the program. Any mismatch between the definitions and the creation order stops the
 * program on first use.
 */
#include "database/TableDefs.h"

#include <QHash>

#include <algorithm>

namespace kt7::database {

namespace defs {

using kt7::db::FieldDef;
using kt7::db::FieldType;
using kt7::db::IndexDef;
using kt7::db::TableDef;

namespace {

FieldDef makeField(const char* name, FieldType type, int size, Req req)
{
    // A field is required only when req is Required. The size is kept as given, and every builder
    // except text passes 0.
    return FieldDef{QString::fromLatin1(name), type, size, req == Required};
}

// "GLAccountID;GLYear" becomes ["GLAccountID", "GLYear"]. An empty string gives a list with one
// empty element, not an empty list.
QStringList fieldList(const char* fields) { return QString::fromLatin1(fields).split(QLatin1Char(';')); }

} // namespace

FieldDef text(const char* name, int size, Req req) { return makeField(name, FieldType::String, size, req); }
FieldDef smallint(const char* name, Req req) { return makeField(name, FieldType::Smallint, 0, req); }
FieldDef integer(const char* name, Req req) { return makeField(name, FieldType::Integer, 0, req); }
// Auto-increment, boolean, memo and graphic fields are always optional.
FieldDef autoInc(const char* name) { return makeField(name, FieldType::AutoInc, 0, Optional); }
FieldDef boolean(const char* name) { return makeField(name, FieldType::Boolean, 0, Optional); }
FieldDef floating(const char* name, Req req) { return makeField(name, FieldType::Float, 0, req); }
FieldDef currency(const char* name, Req req) { return makeField(name, FieldType::Money, 0, req); }
FieldDef date(const char* name, Req req) { return makeField(name, FieldType::Date, 0, req); }
FieldDef memo(const char* name) { return makeField(name, FieldType::Memo, 0, Optional); }
FieldDef graphic(const char* name) { return makeField(name, FieldType::Graphic, 0, Optional); }

// The primary key gets no name, and it is always unique whatever the fields.
IndexDef primaryKey(const char* fields)
{
    IndexDef i;
    i.fields = fieldList(fields);
    i.primary = true;
    i.unique = true;
    return i;
}

IndexDef index(const char* name, const char* fields, unsigned options)
{
    IndexDef i;
    i.name = QString::fromLatin1(name);
    i.fields = fieldList(fields);
    // Each flag is a bit test on options: Unique|Descending (5) sets unique and descending and
    // leaves caseInsensitive false.
    i.unique = options & Unique;
    i.caseInsensitive = options & CaseInsensitive;
    i.descending = options & Descending;
    return i;
}

IndexDef partialIndex(const char* name, const char* fields, const char* field, const char* op, qint64 value)
{
    // The partial index takes no options, so it is never unique, case-insensitive or descending.
    IndexDef i = index(name, fields);
    i.where = {QString::fromLatin1(field), QString::fromLatin1(op), value};
    return i;
}

TableDef table(const char* name, QList<FieldDef> fields, QList<IndexDef> indexes)
{
    return TableDef{QString::fromLatin1(name), std::move(fields), std::move(indexes)};
}

} // namespace defs

namespace {

// The order in which a new company database creates its tables.
const char* const creationOrder[] = {
    "APCheq",   "APChqCtl", "APInv",    "APInvChq", "APInvCtl", "APInvDet", "ARInv",    "ARInvCtl", "ARInvDet", "ARInvPmt", "ARPmt",
    "ARPmtCtl", "Bank",     "CBalance", "CContact", "Company",  "Currency", "CustCtl",  "Customer", "CusType",  "FStmt",    "FStmtCtl",
    "FStmtLAc", "FStmtLin", "FStmtLTo", "GLAccnt",  "GLAcSub1", "GLAcSub2", "GLAcSub3", "GLActual", "GLBudget", "GLHist",   "IAdjDet",
    "IAdjust",  "IBalance", "IHist",    "IRecDet",  "IReceipt", "Item",     "ItemCtl",  "ItemType", "JV",       "JVCtl",    "JVDet",
    "Logo",     "Salesman", "Tax",      "Users",    "VBalance", "VContact", "VendCtl",  "Vendor",   "VendType", "Warehse",
};

QList<kt7::db::TableDef> buildCompanyTables()
{
    QList<kt7::db::TableDef> all;
    all << defs::companyAndUsersTables() << defs::ledgerTables() << defs::payablesTables() << defs::receivablesTables()
        << defs::inventoryTables();

    QList<kt7::db::TableDef> ordered;
    for (const char* name : creationOrder) {
        // A linear search for each name, run once when the list is first built.
        const auto it =
            std::find_if(all.cbegin(), all.cend(), [name](const kt7::db::TableDef& t) { return t.name == QLatin1String(name); });
        // qFatal ends the program, so a name in creationOrder with no definition is caught on the
        // first call to companyTables().
        if (it == all.cend()) qFatal("Company table %s has no definition", name);
        ordered << *it;
    }
    // Every ordered name was found above, so a size difference means a definition missing from
    // creationOrder or one defined twice. Either stops the program here.
    if (ordered.size() != all.size()) qFatal("A company table definition is missing from the creation order");
    return ordered;
}

} // namespace

const QList<kt7::db::TableDef>& companyTables()
{
    // Built on the first call. Later calls return the same list, and findCompanyTable keeps
    // pointers into it.
    static const QList<kt7::db::TableDef> tables = buildCompanyTables();
    return tables;
}

const kt7::db::TableDef* findCompanyTable(const QString& name)
{
    // Keys are lowercased table names, and each value points at an element of the static list
    // returned by companyTables().
    static const QHash<QString, const kt7::db::TableDef*> byName = [] {
        QHash<QString, const kt7::db::TableDef*> h;
        for (const auto& t : companyTables()) h.insert(t.name.toLower(), &t);
        return h;
    }();
    // The argument goes through bareTableName and is lowercased the same way as the keys. An
    // unknown name yields nullptr.
    return byName.value(kt7::db::bareTableName(name).toLower(), nullptr);
}

} // namespace kt7::database
