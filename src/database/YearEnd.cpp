/*
 * Runs the year end in two phases. It first refuses when the year has unposted documents or does
 * not have exactly one retained-earnings account, and then reads every GLActual row of the year.
 * Each row is classified by its account's type: revenue and expense totals feed the result, and
 * the retained-earnings account's own rows feed the retained total. All rows are collected before
 * any write, and a second cursor then writes next year's opening balances, with the
 * retained-earnings row written last. runYearEnd wraps all of this in the GLActual lock and a
 * transaction, with lock retries, and closeFiscalYear advances the company row separately.
 */
#include "database/YearEnd.h"

#include "platform/db/Filter.h"
#include "platform/system/Error.h"

#include <QHash>

namespace kt7::database {

namespace {

using db::Filter;
using db::Table;

// AccountType codes as stored in GLAccnt. Equity is also the type that retainedEarningsAccount()
// requires.
constexpr int Revenue = 3;
constexpr int Expense = 4;
constexpr int Equity = 5;

// Documents of the year that must be posted before the year can be closed, in
// the order they are checked. A null Posted flag counts as unposted.
struct UnpostedCheck {
    const char* table;
    const char* message;
};
// Checked in this order, so when several tables have unposted documents the message names the
// first of them.
const UnpostedCheck unpostedChecks[] = {
    {"JV", "Unable to run year-end...\nUnposted JVs exist for year to be closed"},
    {"APInv", "Unable to run year-end...\nUnposted AP invoices exist for year to be closed"},
    {"APCheq", "Unable to run year-end...\nUnposted AP cheques exist for year to be closed"},
    {"ARInv", "Unable to run year-end...\nUnposted AR invoices exist for year to be closed"},
    {"ARPmt", "Unable to run year-end...\nUnposted AR payments exist for year to be closed"},
};

void refuseUnposted(db::Database& db, int fiscalYear)
{
    for (const UnpostedCheck& c : unpostedChecks) {
        Table t(db, QString::fromLatin1(c.table));
        t.setFilter(Filter::eq(QStringLiteral("GLYear"), fiscalYear) && Filter::ne(QStringLiteral("Posted"), true));
        t.open();
        // The first table with an unposted row throws, before anything has been read from or
        // written to GLActual.
        if (!t.isEmpty()) throw UserError(QString::fromLatin1(c.message));
    }
}

int retainedEarningsAccount(db::Database& db)
{
    Table acc(db, QStringLiteral("GLAccnt"));
    acc.setFilter(Filter::eq(QStringLiteral("AccountType"), Equity) && Filter::eq(QStringLiteral("RetainedEarnings"), true));
    acc.open();
    if (acc.isEmpty())
        throw UserError(QStringLiteral("Unable to run year-end...\nNo retained earnings account found.\n\n"
                                       "Please set up a GL Account of type \"Equity\" with \"Retained Earnings\" selected"));
    // Exactly one matching account is accepted. Zero accounts and several accounts are refused
    // with different messages.
    if (acc.recordCount() > 1)
        throw UserError(QStringLiteral("Unable to run year-end...\nMultiple retained earnings accounts found.\n\n"
                                       "There must be only one GL Account of type \"Equity\" with \"Retained Earnings\" selected"));
    return acc.asInteger(QStringLiteral("GLAccountID"));
}

// Cached for each GLAccnt row, so the type is not looked up again for every GLActual row.
struct AccountKind {
    int type = 0;
    bool retainedEarnings = false;
};

// Closing balance of a GLActual row: the opening balance plus the twelve periods.
kt7::Money closingBalance(const Table& row)
{
    kt7::Money sum = row.asMoney(QStringLiteral("OpeningBal"));
    // Reads Amount1 to Amount12. OpeningBal 100, Amount3 -30 and Amount7 50 give 120.
    for (int p = 1; p <= 12; ++p) sum += row.asMoney(QStringLiteral("Amount%1").arg(p));
    return sum;
}

struct CarryRow {
    QVariantList reference; // GLAccountID, SubAccount1ID..3ID (null kept null)
    QString actualBudget;
    // Stays default-constructed for revenue, expense and retained-earnings rows, so they start
    // next year without a carried balance.
    kt7::Money opening;
};

// Writes the opening balance of one account reference for `nextYear`: an
// existing row is overwritten, a missing one is inserted unless the balance
// is zero and `always` is false. Returns true when a row was written.
bool writeOpening(Table& target, const QVariantList& reference, int nextYear, const QString& actualBudget, kt7::Money opening, bool always)
{
    // The key is the four reference values followed by the year, for example {12, null, null,
    // null, 2025}.
    QVariantList key = reference;
    key << nextYear;
    // An existing next-year row is overwritten whatever the balance, so running the year end again
    // replaces the openings from the earlier run.
    if (target.findKey(key)) {
        target.edit();
        target.setValue(QStringLiteral("OpeningBal"), QVariant::fromValue(opening));
        target.post();
        return true;
    }
    // A zero balance never inserts a new row unless always is set, which is the case only for the
    // retained-earnings row.
    if (opening.isZero() && !always) return false;
    target.insert();
    target.setValue(QStringLiteral("GLAccountID"), reference.at(0));
    target.setValue(QStringLiteral("SubAccount1ID"), reference.at(1));
    target.setValue(QStringLiteral("SubAccount2ID"), reference.at(2));
    target.setValue(QStringLiteral("SubAccount3ID"), reference.at(3));
    target.setValue(QStringLiteral("GLYear"), nextYear);
    // A row that was read with an empty ActualBudget is inserted as "A".
    target.setValue(QStringLiteral("ActualBudget"), actualBudget.isEmpty() ? QStringLiteral("A") : actualBudget);
    target.setValue(QStringLiteral("OpeningBal"), QVariant::fromValue(opening));
    target.post();
    return true;
}

YearEndResult carryForward(db::Database& db, int fiscalYear, const YearEndProgress& progress)
{
    YearEndResult r;
    r.fiscalYear = fiscalYear;
    r.nextYear = fiscalYear + 1;

    // Both callbacks are optional, and every call is guarded.
    if (progress.status) progress.status(QStringLiteral("Checking data..."));
    refuseUnposted(db, fiscalYear);
    // Both refusals come before any GLActual row is read, so a refused run writes nothing.
    const int re = retainedEarningsAccount(db);

    if (progress.status) progress.status(QStringLiteral("GL: Carry forward balances, etc."));
    QHash<int, AccountKind> kinds;
    {
        Table acc(db, QStringLiteral("GLAccnt"));
        // Every account is loaded, whatever its type, so each GLActual row can be classified
        // without another query.
        for (acc.open(); !acc.eof(); acc.next())
            kinds.insert(acc.asInteger(QStringLiteral("GLAccountID")),
                         {acc.asInteger(QStringLiteral("AccountType")), acc.asBoolean(QStringLiteral("RetainedEarnings"))});
    }

    // Read the year first, then write: the rows of the next year are written
    // through a second cursor so that reading is not disturbed by the inserts.
    QList<CarryRow> rows;
    kt7::Money result, retained;
    QString lastActualBudget;
    {
        Table source(db, QStringLiteral("GLActual"));
        source.setFilter(Filter::eq(QStringLiteral("GLYear"), fiscalYear));
        for (source.open(); !source.eof(); source.next()) {
            const auto kind = kinds.constFind(source.asInteger(QStringLiteral("GLAccountID")));
            if (kind == kinds.cend()) continue; // balance of an account that no longer exists
            CarryRow row;
            row.reference = {source.value(QStringLiteral("GLAccountID")), source.value(QStringLiteral("SubAccount1ID")),
                             source.value(QStringLiteral("SubAccount2ID")), source.value(QStringLiteral("SubAccount3ID"))};
            row.actualBudget = source.asString(QStringLiteral("ActualBudget"));
            const kt7::Money closing = closingBalance(source);
            // Example: revenue closing -500 and expense closing 300 give a result of -200. A
            // retained-earnings row closing at 1000 gives retained 1000, so the retained-earnings
            // opening becomes 800.
            if (kind->type == Revenue || kind->type == Expense) result += closing;
            else if (kind->type == Equity && kind->retainedEarnings) retained += closing;
            else row.opening = closing;
            // The ActualBudget value of the last row read becomes the one used if the
            // retained-earnings row has to be inserted.
            lastActualBudget = row.actualBudget;
            rows << row;
        }
    }
    r.rowsRead = int(rows.size());
    // With no rows for the year, nothing is written, not even the retained-earnings row.
    if (rows.isEmpty()) {
        r.nothingToCarry = true;
        return r;
    }

    Table target(db, QStringLiteral("GLActual"));
    target.open();
    int done = 0;
    for (const CarryRow& row : rows) {
        if (writeOpening(target, row.reference, r.nextYear, row.actualBudget, row.opening, false)) ++r.rowsWritten;
        // One step per collected row, including rows that wrote nothing, so done reaches
        // rows.size().
        if (progress.step) progress.step(++done, int(rows.size()));
    }
    r.retainedEarnings = retained + result;
    // Written after the loop, so it replaces whatever the loop wrote for the same no-sub-account
    // key. With always set, it is written even when the total is zero.
    writeOpening(target, {re, QVariant(), QVariant(), QVariant()}, r.nextYear, lastActualBudget, r.retainedEarnings, true);
    // Counted unconditionally, because writeOpening always returns true when always is set.
    ++r.rowsWritten;
    return r;
}

} // namespace

QString yearEndLockMessage() { return QStringLiteral("Unable to lock GL Actual table... this table is being updated by another job."); }

YearEndResult runYearEnd(db::Database& db, int fiscalYear, const YearEndProgress& progress,
                         const std::function<bool(const db::DbError&)>& retryLock)
{
    // An empty retryLock gives up at the first refusal.
    const auto retry = [&](const db::DbError& e) { return retryLock && retryLock(e); };
    YearEndResult r;
    // The whole run holds the GLActual lock, which keeps journal-voucher
    // posting and unposting out, and writes in one transaction.
    db::retryWhileLocked([&] { db.transaction({QStringLiteral("GLActual")}, [&] { r = carryForward(db, fiscalYear, progress); }); }, retry);
    return r;
}

QString yearEndCloseQuestion(int fiscalYear)
{
    // For 2024, the question offers to close 2024 and says statements can now be printed for 2025.
    return QStringLiteral("Year End: Permanently close %1?\n\n"
                          "GL balances have been carried forward, etc. so you can now print financial statements for %2.  "
                          "You can leave %1 open if there will be more transactions.")
        .arg(fiscalYear)
        .arg(fiscalYear + 1);
}

int closeFiscalYear(db::Table& company)
{
    // The row is put into edit only when it is browsed. A row already in edit or insert is written
    // as it is.
    if (company.state() == db::Table::State::Browse) company.edit();
    const int year = company.asInteger(QStringLiteral("FiscalYear")) + 1;
    company.setValue(QStringLiteral("FiscalYear"), year);
    // Only a default period that is set, that is greater than 0, moves to the new year and period
    // 1.
    if (company.asInteger(QStringLiteral("DefaultPeriodYYYY")) > 0) company.setValue(QStringLiteral("DefaultPeriodYYYY"), year);
    if (company.asInteger(QStringLiteral("DefaultPeriodPP")) > 0) company.setValue(QStringLiteral("DefaultPeriodPP"), 1);
    // For new year 2025 this sets WPeriodFromYYYY to 2025 and WPeriodFromPP to 1, and does the
    // same for the other three bounds.
    for (const char* bound : {"WPeriodFrom", "WPeriodTo", "EPeriodFrom", "EPeriodTo"}) {
        company.setValue(QString::fromLatin1(bound) + QStringLiteral("YYYY"), year);
        company.setValue(QString::fromLatin1(bound) + QStringLiteral("PP"), 1);
    }
    return year;
}

} // namespace kt7::database
