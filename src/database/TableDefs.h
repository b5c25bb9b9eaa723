#pragma once
// The definitions of the 54 tables of a company database: every field in
// creation order with its type, size and required flag, and every index with
// its name, fields and options. Creation, the import and typed access all
// work from these definitions.
#include "platform/db/TableDef.h"

#include <QList>
#include <QString>

namespace kt7::database {

// The 54 tables in the order a new company database creates them.
const QList<kt7::db::TableDef>& companyTables();

// The table a name designates, as the program writes it ("Company",
// "company.DAT", "JV.dat"): a ".DAT" suffix is dropped and letter case is
// ignored. nullptr for a name that is not a company table.
const kt7::db::TableDef* findCompanyTable(const QString& name);

// Small builders used by the definition sources, so that each definition
// reads like the table it transcribes: one line per field, one per index.
namespace defs {

enum Req { Optional, Required };

kt7::db::FieldDef text(const char* name, int size, Req req = Optional);
kt7::db::FieldDef smallint(const char* name, Req req = Optional);
kt7::db::FieldDef integer(const char* name, Req req = Optional);
kt7::db::FieldDef autoInc(const char* name);
kt7::db::FieldDef boolean(const char* name);
kt7::db::FieldDef floating(const char* name, Req req = Optional);
kt7::db::FieldDef currency(const char* name, Req req = Optional);
kt7::db::FieldDef date(const char* name, Req req = Optional);
kt7::db::FieldDef memo(const char* name);
kt7::db::FieldDef graphic(const char* name);

enum IndexOption : unsigned {
    NoOptions = 0,
    Unique = 1,
    CaseInsensitive = 2,
    Descending = 4,
};

// Field lists are written as in the definitions: "GLAccountID;GLYear".
kt7::db::IndexDef primaryKey(const char* fields);
kt7::db::IndexDef index(const char* name, const char* fields, unsigned options = NoOptions);
// A partial index holding the rows whose `field` compares by `op` with `value`
// ("Owing", "<>", 0: the documents still owed).
kt7::db::IndexDef partialIndex(const char* name, const char* fields, const char* field, const char* op, qint64 value);

kt7::db::TableDef table(const char* name, QList<kt7::db::FieldDef> fields, QList<kt7::db::IndexDef> indexes = {});

// The definitions of each group of tables, in any order; companyTables()
// puts them in creation order.
QList<kt7::db::TableDef> companyAndUsersTables();
QList<kt7::db::TableDef> ledgerTables();
QList<kt7::db::TableDef> payablesTables();
QList<kt7::db::TableDef> receivablesTables();
QList<kt7::db::TableDef> inventoryTables();

} // namespace defs
} // namespace kt7::database
