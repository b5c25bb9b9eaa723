/*
 * Holds the party rules shared by every party kind, with all table names, field names and messages
 * coming from a PartyKind. It allocates a new party's number and ID from a counter table and
 * checks required fields. It saves with a retry on ID collisions and deletes a party together with
 * its balance and contact rows, after an in-use check. It also covers suspended filtering, the
 * check for choosing a party, and saving and deleting party types.
 */
#include "parties/PartyRules.h"

#include "platform/db/Query.h"
#include "platform/db/RecordDelete.h"
#include "platform/db/SqlDialect.h"

namespace kt7::parties {
namespace {

// The next ID alone, for a new party whose ID another session took meanwhile.
qint64 allocatePartyId(db::Database& db, const PartyKind& kind)
{
    // The adjust function turns a next value of 0 into FirstPartyID and passes every other value
    // through.
    return db.allocateCounter(kind.counterTable, kind.counterIdField, [](qint64 next) { return next == 0 ? qint64(FirstPartyID) : next; });
}

int deleteWhere(db::Database& db, const QString& table, const QString& idField, int partyId)
{
    db::Query q(db);
    // The logical table name is resolved to its stored name before quoting.
    q.lines() << QStringLiteral("DELETE FROM ") + db::sql::quoteId(db.table(table).name)
              << QStringLiteral("WHERE ") + db::sql::quoteId(idField) + QStringLiteral(" = :id");
    q.bind(QStringLiteral("id"), partyId);
    return q.exec();
}

} // namespace

std::optional<PartyIdentity> allocatePartyIdentity(db::Database& db, const PartyKind& kind, int attempts)
{
    PartyIdentity out;
    // Number and ID are allocated together in one transaction on the counter table. A retried
    // attempt allocates both again, and out keeps the values from the last attempt that ran.
    const bool allocated = db::retryBriefly(
        [&] {
            db.transaction(QStringList{kind.counterTable}, [&] {
                const qint64 no = db.allocateCounter(kind.counterTable, kind.counterNumberField, [](qint64 next) {
                    // Out-of-range values restart the number: anything below FirstPartyNo or above
                    // LastPartyNo becomes FirstPartyNo.
                    return next < FirstPartyNo || next > LastPartyNo ? qint64(FirstPartyNo) : next;
                });
                out.number = QString::number(no);
                out.id = int(allocatePartyId(db, kind));
            });
        },
        attempts);
    // nullopt means every attempt failed.
    if (!allocated) return std::nullopt;
    return out;
}

Decision checkPartyFields(const db::Table& party, const PartyKind& kind)
{
    // Checks run in order (number, name, currency), and the first missing one is refused. A
    // CurrencyID of 0 counts as missing.
    if (party.asString(kind.numberField).isEmpty()) return records::refuseRequired(kind.numberField, kind.word + QStringLiteral(" no."));
    if (party.asString(kind.nameField).isEmpty()) return records::refuseRequired(kind.nameField, kind.word + QStringLiteral(" Name"));
    if (party.asInteger(QStringLiteral("CurrencyID")) == 0)
        return records::refuseRequired(QStringLiteral("CurrencyID"), QStringLiteral("Currency"));
    return Decision::allow();
}

Decision saveParty(db::Table& party, const PartyKind& kind, qint64* id)
{
    db::Database& db = party.database();
    const bool inserting = party.state() == db::Table::State::Insert;
    // A record that is neither being edited nor inserted is not saved. Its current ID is reported
    // and the save is allowed.
    if (party.state() != db::Table::State::Edit && !inserting) {
        if (id) *id = party.asInteger(kind.idField);
        return Decision::allow();
    }
    // An insert must already carry a positive ID, normally from allocatePartyIdentity.
    if (inserting && party.asInteger(kind.idField) <= 0) {
        const QString word = kind.word.toLower();
        throw UserError(QStringLiteral("The new ") + word + QStringLiteral(" has no ID...\nCancel it and enter the ") + word
                        + QStringLiteral(" again"));
    }
    for (int attempt = 1;; ++attempt) {
        try {
            db::Transaction tx(db);
            // A refusal from holdReferences returns before commit, so the transaction object is
            // dropped uncommitted.
            if (Decision d = kind.holdReferences(db, party); !d) return d; // rolled back
            party.post();
            tx.commit();
            break;
        } catch (const db::DbError& e) {
            if (e.code() != db::ErrDuplicateKey) throw;
            const db::IndexDef* index = party.definition().index(e.indexName());
            // The clash is treated as an ID clash when the index is unnamed, unknown or primary. A
            // named secondary index means a duplicate number, which is refused.
            const bool idClash = e.indexName().isEmpty() || !index || index->primary;
            if (!idClash) return Decision::refuse(kind.uniqueMessage, kind.numberField);
            // Another session stored a party under this ID: take the next one.
            if (!inserting || attempt >= 10) throw;
            party.setValue(kind.idField, allocatePartyId(db, kind));
        }
    }
    const qint64 savedId = party.asInteger(kind.idField);
    if (inserting) {
        // After an insert, the table is re-read and repositioned on the saved ID.
        party.refresh();
        party.locate({kind.idField}, {savedId});
    }
    if (id) *id = savedId;
    return Decision::allow();
}

Decision mayChangePartyCurrency(db::Database& db, const PartyKind& kind, int partyId)
{
    // Any invoice naming the party blocks the currency change. The refusal points at the currency
    // combo.
    if (records::referenced(db, kind.invoiceTable, kind.idField, partyId))
        return Decision::refuse(QStringLiteral("Currency cannot be changed... \nInvoice(s) already exist"), QStringLiteral("cboCurrency"));
    return Decision::allow();
}

QString partyCaption(const db::Table& parties, const PartyKind& kind)
{
    // For example, number 1001 and name "Parts Supply" give "1001: Parts Supply".
    return parties.asString(kind.numberField) + QStringLiteral(": ") + parties.asString(kind.nameField);
}

Decision removeParty(db::Table& parties, const PartyKind& kind)
{
    // No current party means nothing is deleted and the delete is allowed.
    if (parties.isEmpty() || parties.isNull(kind.idField)) return Decision::allow();
    const int id = parties.asInteger(kind.idField);
    const QString what = partyCaption(parties, kind);
    db::Database& db = parties.database();
    Decision d;
    // Under the party's record lock (refused while its form has it open for
    // change), the party held while its uses are looked for: a document that
    // names it waits for the delete, or the delete waits for the document.
    db::deleteRecord(parties, [&] {
        const QString reason = kind.inUse(db, id);
        if (!reason.isEmpty()) {
            // A non-empty inUse reason refuses the delete, and nothing is removed.
            d = Decision::refuse(QStringLiteral("Unable to delete '") + what + QStringLiteral("'...\n") + reason);
            return;
        }
        // The balance row and the contacts go with the party, or nothing goes.
        deleteWhere(db, kind.balanceTable, kind.idField, id);
        // The dependent rows are deleted before the party row, inside the same deleteRecord
        // callback.
        deleteWhere(db, kind.contactTable, kind.idField, id);
        parties.remove();
    });
    return d;
}

db::Filter withSuspended(db::Filter filter, ledger::SuspendedChoice suspended)
{
    // Yes keeps only suspended parties, No excludes them, and any other choice returns the filter
    // unchanged.
    if (suspended == ledger::SuspendedChoice::Yes) return filter && db::Filter::eq(QStringLiteral("Suspended"), true);
    if (suspended == ledger::SuspendedChoice::No) return filter && db::Filter::ne(QStringLiteral("Suspended"), true);
    return filter;
}

QString partySuspendedMessage(const PartyKind& kind, const QString& number, const QString& name)
{
    return kind.word + QStringLiteral(" '") + number + QStringLiteral(": ") + name + QStringLiteral("' has been suspended");
}

Decision mayChooseParty(db::Database& db, const PartyKind& kind, int partyId, bool allowSuspended)
{
    db::Table t(db, kind.table + QStringLiteral(".DAT"));
    t.setFilter(db::Filter::eq(kind.idField, partyId));
    t.open();
    // A missing party is refused before the suspended check.
    if (t.isEmpty()) return Decision::refuse(kind.word + QStringLiteral(" not found"));
    if (!allowSuspended && t.asBoolean(QStringLiteral("Suspended")))
        return Decision::refuse(partySuspendedMessage(kind, t.asString(kind.numberField), t.asString(kind.nameField)));
    return Decision::allow();
}

Decision checkPartyTypeFields(const db::Table& type)
{
    if (type.asString(QStringLiteral("TypeName")).isEmpty())
        return records::refuseRequired(QStringLiteral("TypeName"), QStringLiteral("Type Name"));
    return Decision::allow();
}

Decision savePartyType(db::Table& type, const PartyKind& kind, qint64* id)
{
    // The type is saved as a master record keyed by the kind's type field, with TypeName required
    // to be unique.
    return records::saveMasterRecord(type, kind.typeField, QStringLiteral("TypeName"), PartyTypeUniqueMessage, id);
}

QString partyTypeInUse(db::Database& db, const PartyKind& kind, int typeId)
{
    // An empty string means the type is not used by any party.
    return records::referenced(db, kind.table, kind.typeField, typeId) ? kind.typeInUseMessage : QString();
}

std::optional<records::MasterDelete> partyTypeDelete(db::Table& types, const PartyKind& kind)
{
    if (types.isEmpty() || types.isNull(kind.typeField)) return std::nullopt;
    const int id = types.asInteger(kind.typeField);
    db::Database* db = &types.database();
    // The in-use check captures kind by reference, so the PartyKind must outlive the returned
    // MasterDelete. The database pointer and the ID are captured by value.
    return records::MasterDelete{types.asString(QStringLiteral("TypeName")), datasetOf(kind.typeTable),
                                 [db, &kind, id] { return partyTypeInUse(*db, kind, id); }};
}

} // namespace kt7::parties
