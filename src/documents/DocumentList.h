#pragma once
// What the lists of entry documents (vouchers, AP invoices, AP cheques, AR
// invoices, AR payments, stock receipts and adjustments) do the same way with
// their entry windows and deletes: a window opened from the list is shown
// only once it holds its document, Delete asks before it deletes through the
// shared edit-error handler, and every document is deleted by deleteDocument
// under the record lock its entry window takes.
#include "platform/ui/Decision.h"

#include <QString>
#include <functional>

class QWidget;

namespace kt7::db {
class Database;
class Table;
} // namespace kt7::db

namespace kt7::ledger {

// The tables of a document: its header, its lines, and the ID that joins them.
struct DocumentTables {
    QString header, lines, idField;
};

// The delete of a stored document, header and lines together, through the
// shared record delete (db::deleteRecord): refused as locked (10258) while an
// entry window of this program or of another workstation has the document
// open for change, 8708 when it is gone. Under the lock `check` sees the
// header as stored now (the cursor stands on it) and may refuse it (posted,
// made by a sub-ledger): the refusal is given back and nothing is deleted.
// A header posted by a run meanwhile is never deleted.
Decision deleteDocument(db::Database& db, const DocumentTables& tables, int id, const std::function<Decision(const db::Table& header)>& check);

// Shows an entry window once `start` has filled it (a new or copied
// document). A failure of `start` deletes the window unseen and is raised.
template <class Form>
Form* showEntryWindow(Form* form, const std::function<void(Form&)>& start)
{
    try {
        start(*form);
    } catch (...) {
        delete form;
        throw;
    }
    form->show();
    return form;
}

// Shows an entry window on a stored document. When `open` finds it gone
// (deleted on another workstation since the list was read) the window is
// deleted unseen, `gone` runs and the result is null; a failure of `open`
// deletes the window and is raised.
template <class Form>
Form* showOpenedEntryWindow(Form* form, const std::function<bool(Form&)>& open, const std::function<void()>& gone = {})
{
    bool found = false;
    try {
        found = open(*form);
    } catch (...) {
        delete form;
        throw;
    }
    if (!found) {
        delete form;
        if (gone) gone();
        return nullptr;
    }
    form->show();
    return form;
}

// The list's Delete: asks `question` (OK or Cancel); on OK runs `remove`
// under the shared edit-error handler for `table` (Retry while another holds
// the document; `changedElsewhere` when it was changed meanwhile) and shows
// its refusal.
enum class DeleteOutcome { Cancelled, Deleted, Refused, GivenUp };
DeleteOutcome deleteWithQuestion(QWidget* window, const QString& question, const QString& table, const std::function<Decision()>& remove,
                                 const std::function<void()>& changedElsewhere = {});

// The list's closing offers its unposted documents for posting: `post`
// (true when it posted something, then `refresh` runs). A failure is shown
// and the list closes all the same.
void offerPostingOnClose(const std::function<bool()>& post, const std::function<void()>& refresh = {});

} // namespace kt7::ledger
