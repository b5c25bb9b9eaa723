#include "documents/DocumentList.h"

#include "platform/db/Query.h"
#include "platform/db/RecordDelete.h"
#include "platform/db/SqlDialect.h"
#include "platform/db/Table.h"
#include "platform/ui/Application.h"
#include "platform/ui/Prompt.h"
#include "shell/MainServices.h"

#include <optional>

namespace kt7::ledger {

Decision deleteDocument(db::Database& db, const DocumentTables& tables, int id, const std::function<Decision(const db::Table& header)>& check)
{
    Decision out;
    db::deleteRecord(db, tables.header, tables.idField, id, [&] {
        db::Table header(db, tables.header);
        header.setFilter(db::Filter::eq(tables.idField, id));
        header.open();
        if (header.isEmpty())
            throw db::DbError(db::ErrRecordChanged, QStringLiteral("Record has been changed or deleted by another user"), header.definition().name);
        if (check) out = check(header);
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
        if (head.exec() != 1)
            throw db::DbError(db::ErrRecordChanged, QStringLiteral("Record has been changed or deleted by another user"), header.definition().name);
    });
    return out;
}

DeleteOutcome deleteWithQuestion(QWidget* window, const QString& question, const QString& table, const std::function<Decision()>& remove,
                                 const std::function<void()>& changedElsewhere)
{
    if (ui::messageDlg(question, ui::DlgType::Confirmation, ui::OK | ui::Cancel) != ui::OK) return DeleteOutcome::Cancelled;
    // The delete decides (a posted document is refused); the list shows its refusal.
    std::optional<Decision> d;
    if (!shell::runEdit(table, [&] { d = remove(); }, changedElsewhere) || !d) return DeleteOutcome::GivenUp;
    if (!ui::accept(*d, window)) return DeleteOutcome::Refused;
    return DeleteOutcome::Deleted;
}

void offerPostingOnClose(const std::function<bool()>& post, const std::function<void()>& refresh)
{
    try {
        if (post() && refresh) refresh();
    } catch (const std::exception& e) {
        ui::showFailure(e);
    }
}

} // namespace kt7::ledger
