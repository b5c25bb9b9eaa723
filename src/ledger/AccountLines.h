#pragma once
// The rules of a document's account lines (a journal voucher's, an AP
// invoice's): each line an amount on a GL account with up to three
// sub-accounts, numbered by Seq within its document. The document models
// keep their own line type; it has `seq`, `glAccountId`, `subAccountIds`
// (three) and `amount`, and blank() for a line nothing was entered on.
#include "ledger/GLAccountRules.h"
#include "platform/db/Database.h"
#include "platform/db/Money.h"
#include "platform/db/Query.h"
#include "platform/db/RowLookup.h"
#include "platform/db/SqlDialect.h"
#include "platform/system/Decision.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <algorithm>
#include <functional>
#include <optional>

namespace kt7::ledger {

namespace detail {
inline QVariant optionalId(const std::optional<int>& v) { return v ? QVariant(*v) : QVariant(QMetaType(QMetaType::Int)); }
} // namespace detail

// Lines the user appended but never filled (blank, never saved) are dropped.
template <class Line>
void dropUnfilledLines(QList<Line>& lines)
{
    QList<Line> kept;
    for (const Line& l : lines)
        if (!l.blank() || l.seq != 0) kept.append(l);
    lines = kept;
}

// The checks of line `row`: an account must be given and exist, and each
// sub-account given must exist. A refusal names the lines' control
// `linesField` and the row and column (`accountColumn`, the sub-accounts
// following it) to focus. Outside a transaction (leaving a line) the rows
// are only read; in one (the save's) they are held until it ends.
template <class Line>
Decision checkAccountLine(db::Database& db, const Line& l, const QString& linesField, int row, int accountColumn)
{
    const QString undo = QStringLiteral("...\nMake changes or press Esc to undo");
    if (!l.glAccountId)
        return Decision::refuse(QStringLiteral("Field 'GL Account' must have a value") + undo, linesField, row, accountColumn);
    if (!db::findRow(db, QStringLiteral("GLAccnt"), QStringLiteral("GLAccountID"), *l.glAccountId))
        return Decision::refuse(QStringLiteral("GL Account not found") + undo, linesField, row, accountColumn);
    for (int d = 1; d <= 3; ++d) {
        const auto& id = l.subAccountIds[d - 1];
        if (id && !db::findRow(db, subAccountTable(d), QStringLiteral("SubAccountID"), *id))
            return Decision::refuse(QStringLiteral("Subaccount %1 not found").arg(d) + undo, linesField, row, accountColumn + d);
    }
    return Decision::allow();
}

// The checks of each line, in order (checkAccountLine). Run in the
// transaction that writes the lines: they hold the rows they find until it
// ends, so a delete elsewhere cannot come between a check and the write.
template <class Line>
Decision checkAccountLines(db::Database& db, const QList<Line>& lines, const QString& linesField, int accountColumn)
{
    for (int row = 0; row < lines.size(); ++row)
        if (Decision d = checkAccountLine(db, lines.at(row), linesField, row, accountColumn); !d) return d;
    return Decision::allow();
}

// The checks choosing each line's account and sub-accounts makes
// (mayChooseAccount, mayChooseSubAccount), for lines that were not chosen
// one by one: a copied document's. The first refusal names the row and
// column as checkAccountLines does.
template <class Line>
Decision mayChooseAccountLines(db::Database& db, const QList<Line>& lines, const QString& linesField, int accountColumn)
{
    for (int row = 0; row < lines.size(); ++row) {
        const Line& l = lines.at(row);
        if (l.glAccountId && *l.glAccountId != 0)
            if (Decision d = mayChooseAccount(db, *l.glAccountId); !d) return Decision::refuse(d.message, linesField, row, accountColumn);
        for (int d = 1; d <= 3; ++d) {
            const auto& id = l.subAccountIds[d - 1];
            if (id && *id != 0)
                if (Decision s = mayChooseSubAccount(db, d, *id); !s)
                    return Decision::refuse(s.message, linesField, row, accountColumn + d);
        }
    }
    return Decision::allow();
}

// The lines as they are written: each given its document (`setDocument`),
// and those without a number the next ones after the highest in use.
template <class Line>
QList<Line> numberLines(const QList<Line>& lines, const std::function<void(Line&)>& setDocument)
{
    int nextSeq = 1;
    for (const Line& l : lines) nextSeq = std::max(nextSeq, l.seq + 1);
    QList<Line> numbered = lines;
    for (Line& l : numbered) {
        setDocument(l);
        if (l.seq == 0) l.seq = nextSeq++;
    }
    return numbered;
}

// Replaces the stored lines of document `id` in `table` (keyed by
// `idField`, with "Seq", "GLAccountID", "SubAccount1ID".."SubAccount3ID",
// "GLAmount") by `lines`. Runs inside the caller's transaction.
template <class Line>
void writeAccountLines(db::Database& db, const QString& table, const QString& idField, int id, const QList<Line>& lines)
{
    db::Query del(db);
    del.lines() << QStringLiteral("DELETE FROM %1 WHERE %2 = :id").arg(db::sql::quoteId(table), db::sql::quoteId(idField));
    del.bind(QStringLiteral("id"), id);
    del.exec();
    db::Query ins(db);
    ins.lines() << QStringLiteral(
                       R"(INSERT INTO %1 (%2, "Seq", "GLAccountID", "SubAccount1ID", "SubAccount2ID", "SubAccount3ID", "GLAmount"))")
                       .arg(db::sql::quoteId(table), db::sql::quoteId(idField))
                << "VALUES (:id, :seq, :account, :s1, :s2, :s3, :amount)";
    for (const Line& l : lines) {
        ins.bind(QStringLiteral("id"), id);
        ins.bind(QStringLiteral("seq"), l.seq);
        ins.bind(QStringLiteral("account"), detail::optionalId(l.glAccountId));
        ins.bind(QStringLiteral("s1"), detail::optionalId(l.subAccountIds[0]));
        ins.bind(QStringLiteral("s2"), detail::optionalId(l.subAccountIds[1]));
        ins.bind(QStringLiteral("s3"), detail::optionalId(l.subAccountIds[2]));
        ins.bind(QStringLiteral("amount"), QVariant::fromValue(l.amount));
        ins.exec();
    }
}

// The line edits, each after the document's edit gate (`gate`, whose
// refusal is returned). A row out of range is refused without a message.
// An account or sub-account chosen (not cleared) must be one the lookups
// may choose: a missing or suspended one is refused and the old value stays.
template <class Line>
Decision setLineAmount(QList<Line>& lines, int row, kt7::Money amount, const std::function<Decision()>& gate)
{
    if (row < 0 || row >= lines.size()) return Decision::refuse({});
    if (Decision d = gate(); !d) return d;
    lines[row].amount = amount;
    return Decision::allow();
}

template <class Line>
Decision setLineAccount(db::Database& db, QList<Line>& lines, int row, std::optional<int> glAccountId,
                        const std::function<Decision()>& gate)
{
    if (row < 0 || row >= lines.size()) return Decision::refuse({});
    if (Decision d = gate(); !d) return d;
    if (glAccountId && *glAccountId != 0)
        if (Decision d = mayChooseAccount(db, *glAccountId); !d) return d;
    lines[row].glAccountId = glAccountId;
    return Decision::allow();
}

template <class Line>
Decision setLineSubAccount(db::Database& db, QList<Line>& lines, int row, int dimension, std::optional<int> subAccountId,
                           const std::function<Decision()>& gate)
{
    if (row < 0 || row >= lines.size() || dimension < 1 || dimension > 3) return Decision::refuse({});
    if (Decision d = gate(); !d) return d;
    if (subAccountId && *subAccountId != 0)
        if (Decision d = mayChooseSubAccount(db, dimension, *subAccountId); !d) return d;
    lines[row].subAccountIds[dimension - 1] = subAccountId;
    return Decision::allow();
}

template <class Line>
Decision deleteLineAt(QList<Line>& lines, int row, const std::function<Decision()>& gate)
{
    if (row < 0 || row >= lines.size()) return Decision::refuse({});
    if (Decision d = gate(); !d) return d;
    lines.removeAt(row);
    return Decision::allow();
}

} // namespace kt7::ledger
