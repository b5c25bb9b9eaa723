/*
 * Reads the balance rows in one query, from the account table through a left outer join to the
 * chosen totals table and the three sub-account tables, and turns each result row into a
 * BalanceRow. Because of the outer join, an account with no totals still comes back as one row
 * whose year, opening and amounts are empty. periodColumns derives the shown period values from
 * the stored net changes. BalanceKey keeps the account id, sub-account ids and year, the fields
 * matches compares, so a row can be found again after the rows are read anew.
 */
#include "ledger/GLBalanceRows.h"

#include "ledger/GLAccountRules.h"
#include "ledger/GLBrowse.h"
#include "platform/db/Query.h"

namespace kt7::ledger {

QString BalanceRow::withSubs() const { return accountWithSubs(glAccount, subCodes[0], subCodes[1], subCodes[2]); }
QString BalanceRow::nameWithSubs() const { return ledger::nameWithSubs(accountName, subNames[0], subNames[1], subNames[2]); }

QList<BalanceRow> readBalances(db::Database& db, BalanceSource source, const BalanceFilter& filter, bool byName)
{
    // Only the table name is written into the statement, and it is one of two fixed names.
    const QString table = source == BalanceSource::Actual ? QStringLiteral("GLActual") : QStringLiteral("GLBudget");
    QString amounts;
    // Builds the twelve column references, Amount1 to Amount12, that follow OpeningBal.
    for (int k = 1; k <= 12; ++k) amounts += QStringLiteral(R"(, a."Amount%1")").arg(k);
    db::Query q(db);
    q.lines() << R"(SELECT g."GLAccountID", g."GLAccount", g."AccountName", g."AccountType",)"
              << QStringLiteral(R"(a."SubAccount1ID", a."SubAccount2ID", a."SubAccount3ID", a."GLYear", a."OpeningBal")") + amounts
                     + QLatin1Char(',')
              << R"(s1."SubAccount" AS "SubAccount1", s1."SubAccountName" AS "SubAccount1Name",)"
              << R"(s2."SubAccount" AS "SubAccount2", s2."SubAccountName" AS "SubAccount2Name",)"
              << R"(s3."SubAccount" AS "SubAccount3", s3."SubAccountName" AS "SubAccount3Name")"
              << R"(FROM "GLAccnt" g)" << QStringLiteral(R"(LEFT OUTER JOIN "%1" a ON g."GLAccountID" = a."GLAccountID")").arg(table)
              << R"(LEFT OUTER JOIN "GLAcSub1" s1 ON a."SubAccount1ID" = s1."SubAccountID")"
              << R"(LEFT OUTER JOIN "GLAcSub2" s2 ON a."SubAccount2ID" = s2."SubAccountID")"
              << R"(LEFT OUTER JOIN "GLAcSub3" s3 ON a."SubAccount3ID" = s3."SubAccountID")";
    // The selection: typed values are bound, never written into the statement.
    QStringList where;
    // Type 0 adds no condition.
    if (filter.accountType) {
        where << QStringLiteral(R"((g."AccountType" = :type))");
        q.bind(QStringLiteral("type"), filter.accountType);
    }
    // The year is compared on the totals table, so an account without totals (null year) drops out
    // whenever a year is set.
    if (filter.year) {
        where << QStringLiteral(R"((a."GLYear" = :year))");
        q.bind(QStringLiteral("year"), *filter.year);
    }
    // With no conditions no WHERE clause is added.
    q.lines() << (where.isEmpty() ? QString() : QStringLiteral("WHERE ") + where.join(QStringLiteral(" AND ")));
    // Empty sub-accounts and years sort first, as everywhere in the program.
    q.lines() << (byName ? QStringLiteral(
                      R"(ORDER BY g."AccountName", s1."SubAccountName" NULLS FIRST, s2."SubAccountName" NULLS FIRST, )"
                      R"(s3."SubAccountName" NULLS FIRST, a."GLYear" NULLS FIRST, g."GLAccountID", s1."SubAccountID" NULLS FIRST, )"
                      R"(s2."SubAccountID" NULLS FIRST, s3."SubAccountID" NULLS FIRST)")
                         : QStringLiteral(
                             R"(ORDER BY g."GLAccount", s1."SubAccount" NULLS FIRST, s2."SubAccount" NULLS FIRST, )"
                             R"(s3."SubAccount" NULLS FIRST, a."GLYear" NULLS FIRST, g."GLAccountID", s1."SubAccountID" NULLS FIRST, )"
                             R"(s2."SubAccountID" NULLS FIRST, s3."SubAccountID" NULLS FIRST)"));
    // A null column stays empty instead of becoming zero, so a period never posted differs from
    // one that nets to 0.
    auto money = [&q](const QString& column) -> std::optional<Money> {
        if (q.value(column).isNull()) return std::nullopt;
        return q.asMoney(column);
    };
    QList<BalanceRow> rows;
    for (q.open(); q.next();) {
        BalanceRow r;
        r.glAccountId = q.asInteger(QStringLiteral("GLAccountID"));
        r.glAccount = q.asString(QStringLiteral("GLAccount"));
        r.accountName = q.asString(QStringLiteral("AccountName"));
        r.accountType = q.asInteger(QStringLiteral("AccountType"));
        for (int d = 0; d < 3; ++d) {
            r.subIds[d] = q.asInteger(QStringLiteral("SubAccount%1ID").arg(d + 1));
            r.subCodes[d] = q.asString(QStringLiteral("SubAccount%1").arg(d + 1));
            r.subNames[d] = q.asString(QStringLiteral("SubAccount%1Name").arg(d + 1));
        }
        // The year stays empty when the join found no totals row.
        if (!q.value(QStringLiteral("GLYear")).isNull()) r.year = q.asInteger(QStringLiteral("GLYear"));
        r.opening = money(QStringLiteral("OpeningBal"));
        for (int k = 0; k < 12; ++k) r.amounts[k] = money(QStringLiteral("Amount%1").arg(k + 1));
        rows << r;
    }
    return rows;
}

// NetChange always reads net change, Balance never does, and Auto does so only for account types 3
// and 4.
bool readsNetChange(int accountType, DataMode mode)
{
    return mode == DataMode::NetChange || (mode == DataMode::Auto && (accountType == 3 || accountType == 4));
}

Amounts periodColumns(const BalanceRow& row, DataMode mode)
{
    // Net change returns the stored amounts unchanged.
    if (readsNetChange(row.accountType, mode)) return row.amounts;
    Amounts out;
    // The running total starts from the opening balance, an empty opening counting as 0.
    Money balance = row.opening.value_or(Money());
    for (int k = 0; k < 12; ++k) {
        balance += row.amounts[k].value_or(Money());
        // A period shows the running balance when it has an amount or the balance is not 0.
        // Opening 100 with period 1 at -100 and period 2 empty gives 0 in period 1 (an amount was
        // posted) and an empty period 2; opening 100 with period 1 empty gives 100.
        if (!row.amounts[k] && balance.isZero()) out[k] = std::nullopt;
        else out[k] = balance;
    }
    return out;
}

// Copies the five identifying fields; names and amounts are left out, so a row is found again even
// after its amounts changed.
BalanceKey BalanceKey::of(const BalanceRow& row)
{
    BalanceKey k;
    k.glAccountId = row.glAccountId;
    for (int d = 0; d < 3; ++d) k.subIds[d] = row.subIds[d];
    k.year = row.year;
    return k;
}

bool BalanceKey::matches(const BalanceRow& row) const
{
    // Years compare as optionals, so a row without totals matches only a key whose year is empty.
    return row.glAccountId == glAccountId && row.subIds[0] == subIds[0] && row.subIds[1] == subIds[1] && row.subIds[2] == subIds[2]
           && row.year == year;
}

} // namespace kt7::ledger
