#pragma once
// The one delete step of a stored document (journal voucher, AP invoice,
// cheque, AR invoice, payment, stock receipt or adjustment): every list and
// window deletes a document through it, under the record lock its entry
// window takes.
#include "platform/system/Decision.h"

#include <QString>
#include <functional>

namespace kt7::db {
class Database;
class Table;
} // namespace kt7::db

namespace kt7::documents {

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
Decision deleteDocument(db::Database& db, const DocumentTables& tables, int id,
                        const std::function<Decision(const db::Table& header)>& check);

} // namespace kt7::documents
