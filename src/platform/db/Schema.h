#pragma once
// The set of table definitions a company database is made of. A table's number
// is its position in the list (creation order); lock offsets are derived from
// it, so the order must not change once companies exist.
#include "platform/db/TableDef.h"

namespace kt7::db {

class Schema {
public:
    Schema() = default;
    explicit Schema(QList<TableDef> tables) : tables_(std::move(tables)) {}

    const QList<TableDef>& tables() const { return tables_; }
    // Resolves "JV", "jv" and "JV.DAT" alike; nullptr when the table is unknown.
    const TableDef* find(const QString& name) const;
    // Like find(), but throws DbError when the table is unknown.
    const TableDef& table(const QString& name) const;
    // Position of the table in creation order, -1 when unknown.
    int tableNumber(const QString& name) const;

private:
    QList<TableDef> tables_;
};

// Differences between the definitions a company should have and what its
// catalog shows (Database::readCatalog()), one line each; empty when they
// agree. A primary index counts as unique on both sides.
QStringList schemaDifferences(const QList<TableDef>& expected, const QList<TableDef>& actual);

} // namespace kt7::db
