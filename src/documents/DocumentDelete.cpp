/*
 * Deletes a stored document's lines and then its header, all inside the callback that
 * db::deleteRecord runs for the header row. The header is read again by its ID and passed to the
 * optional check. A refusal from the check is returned and nothing is deleted. A missing header
 * raises db::recordChanged, and so does a header delete that does not remove exactly one row.
 */
#include "documents/DocumentDelete.h"

#include "platform/db/Query.h"
#include "platform/db/RecordDelete.h"
#include "platform/db/SqlDialect.h"
#include "platform/db/Table.h"

namespace kt7::documents {

Decision deleteDocument(db::Database& db, const DocumentTables& tables, int id,
                        const std::function<Decision(const db::Table& header)>& check)
{
    Decision out;
    db::deleteRecord(db, tables.header, tables.idField, id, [&] {
        db::Table header(db, tables.header);
        header.setFilter(db::Filter::eq(tables.idField, id));
        header.open();
        // The header vanished between the list's read and this lock, so it counts as changed
        // elsewhere.
        if (header.isEmpty()) throw db::recordChanged(header.definition().name);
        if (check) out = check(header);
        // A refusal returns before either DELETE runs, so a refused document keeps all its rows.
        if (out.refused()) return;
        const QString key = db::sql::quoteId(tables.idField);
        db::Query lines(db);
        lines.lines() << QStringLiteral("DELETE FROM %1 WHERE %2 = :id").arg(db::sql::quoteId(db.table(tables.lines).name), key);
        lines.bind(QStringLiteral("id"), id);
        lines.exec();
        // Never a header posted meanwhile: nothing of it goes (the lines come back with the rollback).
        db::Query head(db);
        head.lines() << QStringLiteral(R"(DELETE FROM %1 WHERE %2 = :id AND "Posted" IS NOT TRUE)")
                            .arg(db::sql::quoteId(header.definition().name), key);
        head.bind(QStringLiteral("id"), id);
        // If the header was posted meanwhile, the guarded delete removes no row and this throws.
        if (head.exec() != 1) throw db::recordChanged(header.definition().name);
    });
    return out;
}

} // namespace kt7::documents
