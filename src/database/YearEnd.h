#pragma once
// The year end: carries the ledger balances of the current fiscal year into
// the next one, and the permanent close of the company record that follows it.
//
// runYearEnd() writes next year's opening balances into GLActual under the
// GLActual table lock, in one transaction: balance-sheet accounts carry their
// closing balance, revenue and expense accounts start at zero and their net
// result, together with the balances of the retained-earnings account's rows,
// goes into the retained-earnings row without sub-accounts. It changes nothing
// else. A refusal (unposted documents of the year, no or several
// retained-earnings accounts) is a kt7::UserError with the text to show and
// leaves GLActual as it was.
#include "platform/db/Money.h"
#include "platform/db/Database.h"
#include "platform/db/Table.h"

#include <QString>
#include <functional>

namespace kt7::database {

struct YearEndResult {
    int fiscalYear = 0;          // the year carried forward
    int nextYear = 0;            // the year whose opening balances were written
    int rowsRead = 0;            // GLActual rows of the fiscal year
    int rowsWritten = 0;         // next-year rows inserted or overwritten, the retained-earnings row included
    bool nothingToCarry = false; // the fiscal year had no GLActual row: nothing was written
    kt7::Money retainedEarnings; // the opening balance given to the retained-earnings row
};

// Progress of a run: the status text, or a step of `total` rows.
struct YearEndProgress {
    std::function<void(const QString& status)> status;
    std::function<void(int done, int total)> step;
};

// The message shown when the GLActual table lock is refused.
QString yearEndLockMessage();

// Runs the year end for `fiscalYear` (the company record's FiscalYear, saved
// by the caller). While the GLActual lock is refused, `retryLock` is asked
// (the window asks the Retry/Cancel question with yearEndLockMessage(); none
// gives up at once); when it answers false the lock error (kt7::db::DbError
// 10258) reaches the caller.
YearEndResult runYearEnd(db::Database& db, int fiscalYear, const YearEndProgress& progress = {},
                         const std::function<bool(const db::DbError&)>& retryLock = {});

// The question that asks for the permanent close after a run.
QString yearEndCloseQuestion(int fiscalYear);

// The permanent close, applied to the company row of a cursor on Company: the
// row is put into edit when it is browsed, FiscalYear moves on by one, a set
// default period becomes period 1 of the new year, and the four period-window
// bounds all become period 1 of the new year. The row is left in edit: the
// close holds when the caller posts it and is dropped when it cancels.
// Returns the new fiscal year.
int closeFiscalYear(db::Table& company);

} // namespace kt7::database
