/*
 * Runs the reconciliation commands as SQL on the ledger history: sums over the account's rows,
 * updates filtered on the Reconciled and Reconciling marks, and the ledger balance from the yearly
 * actual totals. Each bulk command runs its update through underTableLock, in one transaction with
 * the history table held. Each command reads the figures again afterwards. The conditions touch
 * only rows whose mark differs from the one asked for, so the counts returned are the rows
 * actually changed.
 */
#include "ledger/BankRec.h"

#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/report/Format.h"

#include <optional>

namespace kt7::ledger {
namespace {

const QString kGLHist = QStringLiteral("GLHist.DAT");

// The amounts and the number of the account's rows a command is about to change.
struct Affected {
    int rows = 0;
    kt7::Money total;
};

// where is appended after AND, so it must be a complete condition; with no matching rows the count
// is 0.
Affected affected(db::Database& db, int account, const QString& where)
{
    db::Query q(db);
    q.lines() << R"(SELECT COUNT(*) AS "N", CAST(SUM("Amount") AS BIGINT) AS "Total" FROM "GLHist")"
              << QStringLiteral(R"(WHERE "GLAccountID" = :account AND )") + where;
    q.bind(QStringLiteral("account"), account);
    q.open();
    Affected a;
    if (q.next()) {
        a.rows = q.asInteger(QStringLiteral("N"));
        a.total = q.asMoney(QStringLiteral("Total"));
    }
    return a;
}

int update(db::Database& db, int account, const QString& set, const QString& where)
{
    db::Query q(db);
    // Same shape as affected(): set and where are SQL fragments, the account is always part of the
    // condition, and the result is exec()'s count of updated rows.
    q.lines() << QStringLiteral(R"(UPDATE "GLHist" SET )") + set << QStringLiteral(R"(WHERE "GLAccountID" = :account AND )") + where;
    q.bind(QStringLiteral("account"), account);
    return q.exec();
}

// Runs a command's writes in one transaction while holding the history table
// lock, so no other workstation ticks or reconciles the same rows meanwhile.
template <class F>
auto underTableLock(db::Database& db, F&& writes)
{
    // The optional holds the result, so its type needs no default constructor; if the transaction
    // throws, the dereference below is never reached.
    std::optional<decltype(writes())> result;
    db.transaction({QStringLiteral("GLHist")}, [&] { result = writes(); });
    return *result;
}

// IS NOT TRUE also matches NULL, so rows never marked count as not reconciled and as not ticked.
const QString kListed = QStringLiteral(R"("Reconciled" IS NOT TRUE)");
const QString kTicked = QStringLiteral(R"("Reconciling" IS TRUE)");
const QString kUnticked = QStringLiteral(R"("Reconciling" IS NOT TRUE)");

} // namespace

kt7::Money bankLedgerBalance(db::Database& db, int glAccountId)
{
    // Account 0 gives a zero balance without a query.
    if (glAccountId == 0) return {};
    QString sum = QStringLiteral(R"(COALESCE("OpeningBal", 0))");
    // COALESCE stops one null period from nulling the whole sum, which reads
    // COALESCE("OpeningBal", 0) + COALESCE("Amount1", 0) + … + COALESCE("Amount12", 0).
    for (int i = 1; i <= 12; ++i) sum += QStringLiteral(R"( + COALESCE("Amount%1", 0))").arg(i);
    db::Query q(db);
    q.lines() << QStringLiteral(R"(SELECT CAST(SUM(%1) AS BIGINT) AS "Balance" FROM "GLActual")").arg(sum)
              << R"(WHERE "GLAccountID" = :account AND "ActualBudget" = 'A' AND "GLYear" =)"
              << R"(  (SELECT MAX("GLYear") FROM "GLActual" WHERE "GLAccountID" = :account AND "ActualBudget" = 'A'))";
    q.bind(QStringLiteral("account"), glAccountId);
    q.open();
    return q.next() ? q.asMoney(QStringLiteral("Balance")) : kt7::Money();
}

db::Filter unreconciledFilter(int glAccountId)
{
    return db::Filter::eq(QStringLiteral("GLAccountID"), glAccountId) && db::Filter::ne(QStringLiteral("Reconciled"), true);
}

void BankReconciliation::load(int glAccountId)
{
    account_ = glAccountId;
    balance_ = bankLedgerBalance(db_, glAccountId);
    // Outstanding is the total of listed rows not ticked. A balance of 1,000.00 with 150.00
    // outstanding gives an adjusted 850.00; with no account every figure is 0.
    outstanding_ = glAccountId ? affected(db_, glAccountId, kListed + QStringLiteral(" AND ") + kUnticked).total : kt7::Money();
}

QString BankReconciliation::totalsText() const
{
    if (account_ == 0) return {};
    auto f = [](kt7::Money m) { return report::formatFloat(report::DebitCreditFormat, m); };
    return QStringLiteral("Balance: ") + f(balance_) + QStringLiteral("       Outstanding: ") + f(outstanding_)
           + QStringLiteral("       Adjusted Balance: ") + f(adjustedBalance());
}

bool BankReconciliation::setTicked(int glHistId, bool ticked)
{
    if (account_ == 0) return false;
    db::Table row(db_, kGLHist);
    row.open();
    if (!row.locate({QStringLiteral("GLHistID")}, {glHistId})) return false;
    // Refused like another workstation while someone else holds the row.
    const db::RecordLock lock(db_, row.definition().name, row.rowId());
    bool changed = false;
    db_.transaction([&] {
        db::Query q(db_);
        q.lines() << QStringLiteral(R"(UPDATE "GLHist" SET "Reconciling" = %1)").arg(ticked ? "TRUE" : "FALSE")
                  << QStringLiteral(R"(WHERE "GLHistID" = :id AND "GLAccountID" = :account AND )") + kListed + QStringLiteral(" AND ")
                         + (ticked ? kUnticked : kTicked);
        q.bind(QStringLiteral("id"), glHistId);
        q.bind(QStringLiteral("account"), account_);
        changed = q.exec() == 1;
    });
    // Figures are read again even when nothing changed, since another workstation may have moved
    // them.
    load(account_);
    return changed;
}

int BankReconciliation::setAllTicks(bool ticked)
{
    if (account_ == 0) return 0;
    // Only rows whose mark differs are touched, so the count is the number actually changed.
    const QString where = kListed + QStringLiteral(" AND ") + (ticked ? kUnticked : kTicked);
    const int rows = underTableLock(
        db_, [&] { return update(db_, account_, QStringLiteral(R"("Reconciling" = %1)").arg(ticked ? "TRUE" : "FALSE"), where); });
    load(account_);
    return rows;
}

int BankReconciliation::selectAll() { return setAllTicks(true); }

int BankReconciliation::selectNone() { return setAllTicks(false); }

int BankReconciliation::reconcile()
{
    if (account_ == 0) return 0;
    // Ticked rows are not part of Outstanding: only other workstations' changes move the figures.
    const QString where = kListed + QStringLiteral(" AND ") + kTicked;
    // Ticks stay set, so reconciled rows keep Reconciling TRUE.
    const int rows = underTableLock(db_, [&] { return update(db_, account_, QStringLiteral(R"("Reconciled" = TRUE)"), where); });
    load(account_);
    return rows;
}

int BankReconciliation::unreconcileAll()
{
    if (account_ == 0) return 0;
    // Every reconciled row of the account comes back, whatever its tick.
    const QString where = QStringLiteral(R"("Reconciled" IS TRUE)");
    // A returned row that is not ticked is outstanding again.
    const int rows = underTableLock(db_, [&] { return update(db_, account_, QStringLiteral(R"("Reconciled" = FALSE)"), where); });
    load(account_);
    return rows;
}

QString BankReconciliation::unreconcileQuestion()
{
    return QStringLiteral("Unreconcile all previously reconciled transactions for this bank account?");
}

} // namespace kt7::ledger
