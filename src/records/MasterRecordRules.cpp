/*
 * Carries out the shared save, required-field refusal, reference check and guarded delete of small
 * master tables. saveMasterRecord either has the database insert the cursor's values under the
 * next ID and then moves the cursor onto that row, or posts an edit; a duplicate-key error on a
 * non-primary unique index without the ID field becomes a refusal, and any other engine error is
 * rethrown. deleteUnlessInUse runs the in-use check, the extra deletes and the row delete inside
 * db::deleteRecord's callback.
 */
#include "records/MasterRecordRules.h"

#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/RecordDelete.h"
#include "platform/db/SqlDialect.h"

namespace kt7::records {

Decision refuseRequired(const QString& field, const QString& label)
{
    return Decision::refuse(QStringLiteral("Field '") + label + QStringLiteral("' must have a value"), field);
}

Decision saveMasterRecord(db::Table& table, const QString& idField, const QString& clashField, const QString& uniqueMessage, qint64* id)
{
    const db::TableDef& def = table.definition();
    // A clash counts only for a duplicate key on a named, non-primary index of this table that
    // lacks idField; an index over (ID) or (ID, Name) is rethrown instead.
    auto isUniqueClash = [&](const db::DbError& e) {
        if (e.code() != db::ErrDuplicateKey) return false;
        const db::IndexDef* index = def.index(e.indexName());
        if (!index || index->primary || e.indexName().isEmpty()) return false;
        for (const QString& f : index->fields)
            if (f.compare(idField, Qt::CaseInsensitive) == 0) return false;
        return true;
    };
    try {
        if (table.state() == db::Table::State::Insert) {
            QVariantMap values;
            // Nulls and the ID field are left out of the insert; insertWithNextId supplies the ID.
            for (const db::FieldDef& f : def.fields)
                if (f.name.compare(idField, Qt::CaseInsensitive) != 0 && !table.isNull(f.name)) values.insert(f.name, table.value(f.name));
            const qint64 newId = table.database().insertWithNextId(def.name, idField, values);
            // The row was already written by insertWithNextId, so the cursor's pending insert is
            // dropped rather than posted; refresh and locate then bring the new row into view.
            table.cancel();
            table.refresh();
            table.locate({idField}, {newId});
            if (id) *id = newId;
            return Decision::allow();
        }
        // Read before post; with the cursor in neither Insert nor Edit nothing is written, but the
        // current ID is still reported.
        const qint64 rowId = table.value(idField).toLongLong();
        if (table.state() == db::Table::State::Edit) table.post();
        if (id) *id = rowId;
        return Decision::allow();
    } catch (const db::DbError& e) {
        if (isUniqueClash(e)) return Decision::refuse(uniqueMessage, clashField);
        throw;
    }
}

bool referenced(db::Database& db, const QString& table, const QString& field, int id)
{
    const db::TableDef& t = db.table(table);
    const db::FieldDef* f = t.field(field);
    if (!f) throw db::DbError(db::ErrGeneral, QStringLiteral("Field '%1' not found").arg(field), table, {}, field);
    db::Query q(db);
    // Names are quoted in the definition's spelling; LIMIT 1 makes next() a plain existence test.
    q.lines() << QStringLiteral("SELECT 1 FROM ") + db::sql::quoteId(t.name)
              << QStringLiteral("WHERE ") + db::sql::quoteId(f->name) + QStringLiteral(" = :id") << QStringLiteral("LIMIT 1");
    q.bind(QStringLiteral("id"), id);
    q.open();
    return q.next();
}

Decision deleteUnlessInUse(db::Table& t, const MasterDelete& request)
{
    Decision d;
    // Under the record's lock (refused while its form has it open for change)
    // and with the row held: a write that refers to it (and holds it shared,
    // as a voucher save does) is refused meanwhile, so the in-use checks and
    // the delete hold together.
    db::deleteRecord(t, [&] {
        // No inUse check means the row counts as unused.
        const QString reason = request.inUse ? request.inUse() : QString();
        if (!reason.isEmpty()) {
            // With kind "tax": "Unable to delete tax '<what>'...\n<reason>".
            const QString kind = request.kind.isEmpty() ? QString() : request.kind + QLatin1Char(' ');
            d = Decision::refuse(QStringLiteral("Unable to delete ") + kind + QLatin1Char('\'') + request.what + QStringLiteral("'...\n")
                                 + reason);
            return;
        }
        // Dependent rows go first, while the cursor still stands on this row.
        if (request.alsoDelete) request.alsoDelete();
        t.remove();
    });
    // Left as default-constructed when the row was deleted.
    return d;
}

} // namespace kt7::records
