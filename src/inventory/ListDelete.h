#pragma once
// The delete command of the small master lists (items, item types,
// warehouses, taxes): asks the confirmation, then, in one transaction, tests
// what still uses the row, deletes what goes with it and deletes the row.
#include "platform/db/Table.h"

#include <QString>
#include <functional>

namespace kt7::inventory {

struct ListDelete {
    QString dataset;       // the list's component name, for the edit-error handler ("tblItem")
    QString confirmText;   // "Delete '<name>'?"
    QString refusalHead;   // "Unable to delete '<name>'": the reason follows on a second line
    std::function<QString()> inUse;   // the reason the row must stay; "" when nothing holds it
    std::function<void()> cascade;    // rows deleted with it (same transaction), may be empty
};

// Runs the delete on the cursor's current row: an answer other than OK ends it
// silently; a row still in use is refused with "<refusalHead>...\n<reason>" (a
// UserError); lock conflicts go to the shared edit-error handler, which may
// try again. True when the row was deleted.
bool deleteCurrentRow(db::Table& table, const ListDelete& how);

} // namespace kt7::inventory
