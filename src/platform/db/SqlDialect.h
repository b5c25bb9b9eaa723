#pragma once
// SQL generation for the two engines, from table definitions only. Every
// identifier comes from a definition and is quoted; every value is bound.
// Used by Database, Table and Query; not needed by callers of the engine.
//
// Keys whose fields may be null compare nulls as equal: on PostgreSQL through
// unique indexes NULLS NOT DISTINCT; on SQLite through the plain unique index
// plus a trigger pair that refuses a second row with the same key when the key
// holds a null. Plain column indexes (rather than indexes over COALESCE
// expressions) keep every look-up and ORDER BY, also in hand-written queries,
// on an index, and give the null order wanted (first ascending, last
// descending) on SQLite by themselves; PostgreSQL indexes and ORDER BY say
// NULLS FIRST/LAST explicitly.
#include "platform/db/Database.h"
#include "platform/db/Filter.h"
#include "platform/db/Schema.h"
#include "platform/db/TableDef.h"

#include <QDate>
#include <QVariantList>

namespace kt7::db::sql {

// The hidden row identity every table carries: it ends every ORDER BY, keys
// record locks and names the row a cursor stands on.
inline const QString RowId = QStringLiteral("kt7_row");

QString quoteId(const QString& name);
// The first word of a hand-written statement that names a table or field of
// the schema without the quotes the dialect created it with (an unquoted
// mixed-case name works on SQLite and fails on PostgreSQL), or "" when there
// is none. Quoted names, text literals, function names and aliases after AS
// are not names.
QString unquotedName(const Schema& schema, const QString& statement);
QString qualifiedIndexName(const TableDef& t, const IndexDef& i); // "<Table>_<Index>", "<Table>_PK"
QString columnType(Engine e, const FieldDef& f);
QStringList createTable(Engine e, const TableDef& t); // table and its indexes
// One index of the table, with the SQLite triggers of a unique key holding nulls.
QStringList createIndex(Engine e, const TableDef& t, const IndexDef& i);
// A partial index's condition as the index is made with it: "\"Owing\" <> 0".
QString indexCondition(const TableDef& t, const IndexDef& i);
// The condition as either engine's catalog shows it (the index's own text,
// or "(\"Owing\" <> 0)"); text of another form comes back whole as the field.
IndexCondition parseIndexCondition(const QString& text);
// SQLite: the trigger keeping the table's amount columns exact integers
// (refusing an update whose sum left the 64-bit range); "" when it has none.
QString sqliteAmountGuard(const TableDef& t);

// The fold of a case-blind comparison: A-Z to a-z and nothing else, on both
// engines whatever the server's locale, so that a column and the value it is
// compared with fold alike (SQLite's NOCASE and lower() fold A-Z only). On the
// server lower() folds in the collation of its operand: a text column is made
// COLLATE "C", so it is folded as it stands (lower("Name"), the term a
// case-insensitive index holds), while a bound value carries the database's
// own collation, which follows the server's locale, and is folded in "C".
// Every comparison, seek, filter and ORDER BY of a case-insensitive index
// folds through these two.
QString foldColumn(Engine e, const QString& column);
QString foldValue(Engine e, const QString& value);

// The expression an index orders by for one of its fields.
QString indexTerm(Engine e, const TableDef& t, const IndexDef* i, const FieldDef& f);
// ORDER BY list for an index (nullptr: row identity only), ending with the row identity.
QString orderBy(Engine e, const TableDef& t, const IndexDef* i, bool reverse = false);

// Values: application form <-> stored form.
QVariant toDb(Engine e, const FieldDef& f, const QVariant& v);
QVariant fromDb(const FieldDef& f, const QVariant& v);
// A value as a write stores it in field `f` of `table`: toDb(), refusing
// text holding U+0000, which is no text of a field on either engine (the
// server takes none, and the import refuses it): a DbError naming the
// table and the field, "Field 'VendorName': 'a\uFFFDb' is not valid text"
// (U+0000 shown as U+FFFD, as the import shows it). Every row write of the
// engine (Table, insertRow/updateRow, the posting runs' Columns) goes
// through it, so nothing of the row is stored.
QVariant toStored(Engine e, const QString& table, const FieldDef& f, const QVariant& v);
// Refuses text holding U+0000 with that DbError ("'a\uFFFDb' is not valid
// text" when no field is named): the one rule of toStored() and of every
// statement's values (Database::Impl::run, Database::execPrepared).
void refuseNul(const QString& text, const QString& table = {}, const QString& field = {});
// A stored date as either engine hands it back: a date from the server, ISO
// text ("yyyy-MM-dd", anything after it ignored) locally; invalid for null.
QDate storedDate(const QVariant& v);

// A bound parameter placeholder of the field's stored type.
QString param(Engine e, const FieldDef& f);

// Comparison of an index/field term against a value, with null the smallest
// value: op is one of "=", "<", ">", "<=", ">=". Appends binds.
QString compare(Engine e, const TableDef& t, const IndexDef* i, const FieldDef& f, const QString& op, const QVariant& value,
                QVariantList& binds, bool caseInsensitive = false);

// "<term> IS NULL" for a key field of the index, written on the term the index
// holds (lower(...) for a case-insensitive index on the server), so that the
// null branch of a seek is answered by the index too.
QString keyIsNull(Engine e, const IndexDef* i, const FieldDef& f, bool isNull = true);

// WHERE text of a filter (no leading WHERE); "1=1" for the empty filter.
QString compileFilter(Engine e, const TableDef& t, const Filter& f, QVariantList& binds);

} // namespace kt7::db::sql
