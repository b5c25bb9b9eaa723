/*
 * Posts unposted journal vouchers into ledger history (GLHist) and period balances (GLActual).
 * LedgerWriter::Impl builds each statement once from the column lists, choosing server
 * (PostgreSQL) or local text by engine. writeLedgerRows gathers a voucher's history rows and sums
 * its lines into one balance row per account reference and year, then writes them in one statement
 * on the server or up to three locally. JVPostingRun takes the JV and GLActual locks and reads
 * unposted vouchers in slices of 500 by JVID. It checks each voucher's balance and period, claims
 * it, writes its rows through one shared LedgerWriter and collects the vouchers it leaves
 * unposted.
 */
#include "ledger/JVPosting.h"

#include "platform/db/BatchStatements.h"
#include "platform/db/Query.h"
#include "platform/system/Error.h"

#include <QHash>
#include <array>
#include <limits>
#include <map>
#include <optional>
#include <tuple>

namespace kt7::ledger {

using db::Database;
using db::Engine;

QString jvLockMessage() { return QStringLiteral("Unable to lock JVs table... this table is being updated by another job."); }

QString glActualLockMessage() { return QStringLiteral("Unable to lock GL Actual table... this table is being updated by another job."); }

namespace {

// An empty sub-account binds as null, not 0, unlike the account ID and the back-links, which fall
// back to 0.
QVariant sub(const std::optional<int>& v) { return v ? QVariant(*v) : QVariant(); }

// Twenty-one columns in bind order; index 18 is JVID, which deleteHistory's statement takes its
// placeholder from, and the last two are the reconciliation flags.
const QStringList HistoryColumns{"GLAccountID", "SubAccount1ID", "SubAccount2ID", "SubAccount3ID", "GLYear",      "GLPeriod",
                                 "Source",      "TransType",     "JVNumber",      "TransDate",     "Amount",      "TransDescription",
                                 "VendorID",    "APInvoiceID",   "ChequeID",      "CustomerID",    "ARInvoiceID", "PaymentID",
                                 "JVID",        "Reconciled",    "Reconciling"};

// The balance row's five key columns followed by Amount1..Amount12, seventeen in all; period p
// lands at index 4 + p, so period 3 is index 7.
QStringList actualColumns()
{
    QStringList out{"GLAccountID", "SubAccount1ID", "SubAccount2ID", "SubAccount3ID", "GLYear"};
    for (int i = 1; i <= 12; ++i) out << QStringLiteral("Amount%1").arg(i);
    return out;
}

} // namespace

// ---------------------------------------------------------------- LedgerWriter

struct LedgerWriter::Impl {
    Database& db;
    bool pg;
    db::Columns jvKey, hist, actual; // actual: the balance row's key (5 fields), then its twelve amounts
    db::BatchStatement post, unpost, history, deleteHistory;
    // A voucher's rows in a few statements: on the server one statement of
    // (history rows, balance rows); locally the history rows, then the
    // balance rows updated and those still missing inserted, by rows.
    db::BatchStatement voucherWrite, historyRows, actualUpdate, actualInsert;

    explicit Impl(Database& d);

    QVariantList historyRow(const JVHeader& h, const JVLine& l, YearPeriod at, const QString& transType, kt7::Money amount,
                            bool linked) const;
    // The balance columns as GLActual holds them: the key, the kind 'A' (actual), the amounts.
    QString actualNames() const
    {
        QStringList out;
        // "ActualBudget" is slipped in before the sixth name (Amount1), so the name list has
        // eighteen entries while the Columns object keeps seventeen.
        for (int i = 0; i < actual.size(); ++i) out << (i == 5 ? QStringLiteral(R"("ActualBudget", )") : QString()) + actual.name(i);
        return out.join(QStringLiteral(", "));
    }
    QString actualRow() const
    {
        QStringList out;
        // In the same spot as actualNames(), the literal 'A' fills the ActualBudget column, so
        // each VALUES row lines up with the eighteen names without an extra bind.
        for (int i = 0; i < actual.size(); ++i) out << (i == 5 ? QStringLiteral("'A', ") : QString()) + actual.param(i);
        return QLatin1Char('(') + out.join(QStringLiteral(", ")) + QLatin1Char(')');
    }
    // The local VALUES rows of the balance statements: the key and the amounts, as v.column1..17.
    QString actualValues(int rows) const { return db::repeated(actual.row(), rows); }
    // IS rather than = on the sub-accounts so that two null sub-accounts match; with =, NULL never
    // equals NULL, so a balance row without sub-accounts would never be found and actualInsert
    // would add it again.
    QString actualMatch() const
    {
        return QStringLiteral(R"(g."GLAccountID" = v.column1 AND g."SubAccount1ID" IS v.column2 AND g."SubAccount2ID" IS v.column3 )"
                              R"(AND g."SubAccount3ID" IS v.column4 AND g."GLYear" = v.column5)");
    }
    // Index i counts from 0, so amountName(0) is Amount1, the column after the five key fields.
    QString amountName(int i) const { return actual.name(5 + i); }
};

// pg is fixed here and decides which statements writeLedgerRows uses: voucherWrite on the server,
// historyRows, actualUpdate and actualInsert locally. The post and unpost conditions make a
// repeated call affect no row. The local history insert drops the opening parenthesis of
// hist.row() so the computed GLHistID opens the same VALUES tuple.
LedgerWriter::Impl::Impl(Database& d)
    : db(d), pg(d.engine() == Engine::PostgreSQL), jvKey(d, QStringLiteral("JV"), {QStringLiteral("JVID")}),
      hist(d, QStringLiteral("GLHist"), HistoryColumns), actual(d, QStringLiteral("GLActual"), actualColumns()),
      post(d, QStringLiteral("JV"),
           QStringLiteral(R"(UPDATE "JV" SET "Posted" = TRUE WHERE "JVID" = %1 AND "Posted" IS NOT TRUE)").arg(jvKey.param(0))),
      unpost(d, QStringLiteral("JV"),
             QStringLiteral(R"(UPDATE "JV" SET "Posted" = FALSE WHERE "JVID" = %1 AND "Posted" IS TRUE)").arg(jvKey.param(0))),
      history(d, QStringLiteral("GLHist"),
              // The engine numbers GLHistID on the server; locally it is the next free number.
              pg ? QStringLiteral(R"(INSERT INTO "GLHist" (%1) VALUES %2)").arg(hist.names(), hist.row())
                 : QStringLiteral(
                       R"(INSERT INTO "GLHist" ("GLHistID", %1) VALUES ((SELECT COALESCE(MAX("GLHistID"), 0) + 1 FROM "GLHist"), %2)")
                       .arg(hist.names(), hist.row().mid(1))),
      deleteHistory(d, QStringLiteral("GLHist"), QStringLiteral(R"(DELETE FROM "GLHist" WHERE "JVID" = %1)").arg(hist.param(18))),
      voucherWrite(
          d, QStringLiteral("GLActual"),
          [this](const db::BatchStatement::Shape& s) {
              // The history rows, and every balance row added to or inserted (the
              // key's unique index treats empty sub-accounts as equal).
              const int histRows = s[0], actRows = s[1];
              // Built first because it is either the whole statement (no balance rows) or the WITH
              // part placed ahead of the balance upsert below.
              const QString histInsert = QStringLiteral(R"(INSERT INTO "GLHist" (%1) VALUES %2)").arg(hist.names(), hist.rows(histRows));
              if (actRows == 0) return histInsert;
              QStringList sets;
              // For each period: a null incoming amount (a period the voucher did not touch) keeps
              // the stored one; otherwise it is added, with a stored null counting as 0. For
              // example, a stored null plus 150 gives 150.
              for (int i = 0; i < 12; ++i)
                  sets << QStringLiteral(
                              R"(%1 = CASE WHEN EXCLUDED.%1 IS NULL THEN "GLActual".%1 ELSE COALESCE("GLActual".%1, 0) + EXCLUDED.%1 END)")
                              .arg(amountName(i));
              // The conflict target is the five key columns; ON CONFLICT only applies when a
              // unique index covers exactly that target.
              QStringList key;
              for (int i = 0; i < 5; ++i) key << actual.name(i);
              QString text = QStringLiteral(R"(INSERT INTO "GLActual" (%1) VALUES %2 ON CONFLICT (%3) DO UPDATE SET %4)")
                                 .arg(actualNames(), db::repeated(actualRow(), actRows), key.join(QStringLiteral(", ")),
                                      sets.join(QStringLiteral(", ")));
              // PostgreSQL runs a data-modifying WITH even when the main statement never reads it,
              // so the history rows go in alongside the balance rows in a single statement.
              if (histRows > 0) text = QStringLiteral("WITH h AS (%1) ").arg(histInsert) + text;
              return text;
          }),
      historyRows(d, QStringLiteral("GLHist"),
                  [this](int rows) {
                      // Numbered after the highest GLHistID, in the order given by the first value of each row.
                      QStringList picks{QStringLiteral(R"((SELECT COALESCE(MAX("GLHistID"), 0) FROM "GLHist") + v.column1)")};
                      // Each history value moves one column to the right, because column1 of every
                      // VALUES row is that row's ordinal.
                      for (int i = 0; i < hist.size(); ++i) picks << QStringLiteral("v.column%1").arg(i + 2);
                      // The ordinal placeholder replaces the row's opening parenthesis, giving (?,
                      // ?, ...) with hist.size() + 1 binds per row.
                      const QString row = QStringLiteral("(?, ") + hist.row().mid(1);
                      // GLHistID is the current maximum plus the ordinal: with a maximum of 40 and
                      // three rows, they get 41, 42 and 43 in line order.
                      return QStringLiteral(R"(INSERT INTO "GLHist" ("GLHistID", %1) SELECT %2 FROM (VALUES %3) AS v ORDER BY v.column1)")
                          .arg(hist.names(), picks.join(QStringLiteral(", ")), db::repeated(row, rows));
                  }),
      actualUpdate(d, QStringLiteral("GLActual"),
                   [this](int rows) {
                       QStringList sets;
                       // The amounts sit in v.column6..17 after the five key values; a null leaves
                       // the stored amount as it is, as on the server.
                       for (int i = 0; i < 12; ++i)
                           sets << QStringLiteral(R"(%1 = CASE WHEN v.column%2 IS NULL THEN g.%1 ELSE COALESCE(g.%1, 0) + v.column%2 END)")
                                       .arg(amountName(i))
                                       .arg(i + 6);
                       // Matches every existing balance row of the batch in one statement; rows
                       // without a match are left to actualInsert.
                       return QStringLiteral(R"(UPDATE "GLActual" AS g SET %1 FROM (VALUES %2) AS v WHERE %3)")
                           .arg(sets.join(QStringLiteral(", ")), actualValues(rows), actualMatch());
                   }),
      actualInsert(d, QStringLiteral("GLActual"), [this](int rows) {
          // 'A' fills ActualBudget in the same place actualNames() puts it.
          QStringList picks{"v.column1", "v.column2", "v.column3", "v.column4", "v.column5", "'A'"};
          for (int i = 0; i < 12; ++i) picks << QStringLiteral("v.column%1").arg(i + 6);
          // NOT EXISTS skips rows that actualUpdate already changed, so running this after the
          // update adds only the missing keys and never adds an amount twice.
          return QStringLiteral(
                     R"(INSERT INTO "GLActual" (%1) SELECT %2 FROM (VALUES %3) AS v WHERE NOT EXISTS (SELECT 1 FROM "GLActual" AS g WHERE %4))")
              .arg(actualNames(), picks.join(QStringLiteral(", ")), actualValues(rows), actualMatch());
      })
{
}

LedgerWriter::LedgerWriter(Database& db) : d_(std::make_unique<Impl>(db)) {}

LedgerWriter::~LedgerWriter() = default;

bool LedgerWriter::setPosted(int jvId, bool posted)
{
    // A voucher whose flag is empty counts as unposted.
    QVariantList binds;
    // Both post and unpost take their one placeholder from jvKey, so the same binding serves
    // either direction.
    d_->jvKey.bind(binds, {jvId});
    return (posted ? d_->post : d_->unpost).exec(binds).numRowsAffected() == 1;
}

QVariantList LedgerWriter::Impl::historyRow(const JVHeader& h, const JVLine& l, YearPeriod at, const QString& transType, kt7::Money amount,
                                            bool linked) const
{
    QVariantList out;
    // Binds the twenty-one values in HistoryColumns order; a missing GL account becomes 0, while
    // missing sub-accounts stay null.
    hist.bind(out, {l.glAccountId.value_or(0), sub(l.subAccountIds[0]), sub(l.subAccountIds[1]), sub(l.subAccountIds[2]), at.year,
                    at.period, h.source, transType, h.jvNumber, h.transDate, QVariant::fromValue(amount), h.description,
                    // The history row's back-links are 0 where the voucher has none.
                    h.vendorId.value_or(0), h.apInvoiceId.value_or(0), h.chequeId.value_or(0), h.customerId.value_or(0),
                    h.arInvoiceId.value_or(0), h.paymentId.value_or(0), linked ? QVariant(h.jvId) : QVariant(),
                    linked ? QVariant(false) : QVariant(), linked ? QVariant(false) : QVariant()});
    return out;
}

void LedgerWriter::appendHistory(const JVHeader& h, const JVLine& l, YearPeriod at, const QString& transType, kt7::Money amount,
                                 bool linked)
{
    // One statement per row; writeLedgerRows batches a whole voucher instead.
    d_->history.exec(d_->historyRow(h, l, at, transType, amount, linked));
}

void LedgerWriter::writeLedgerRows(const JournalVoucher& v, int sign, bool history, bool linked)
{
    const JVHeader& h = v.header;
    const YearPeriod at = h.period();
    // next is only read when the voucher auto-reverses.
    const YearPeriod next = periodAfter(at.year, at.period);
    const QString act = QStringLiteral("GLActual");

    // History rows in line order, each line's reversal after it.
    QVariantList histValues;
    int histRows = 0;
    // With history false (balance changes only), histValues stays empty and histRows stays 0, so
    // only the balance statements run.
    if (history) {
        for (const JVLine& l : v.lines) {
            // Sign -1 flips each amount, so unposting writes the same rows negated; the reversal
            // row, of type JVR, always carries the opposite of its line's row.
            histValues << d_->historyRow(h, l, at, h.transType, sign < 0 ? -l.amount : l.amount, linked);
            ++histRows;
            if (h.autoReverse) {
                histValues << d_->historyRow(h, l, next, QStringLiteral("JVR"), sign < 0 ? l.amount : -l.amount, linked);
                ++histRows;
            }
        }
    }

    // One balance row per account reference and year, its periods added up.
    using Key = std::tuple<int, std::optional<int>, std::optional<int>, std::optional<int>, int>;
    // std::map keeps its keys sorted, so the balance rows are bound in a fixed order by account,
    // sub-accounts and year, whatever the line order.
    std::map<Key, std::array<std::optional<kt7::Money>, 12>> totals;
    auto add = [&](const JVLine& l, YearPeriod p, kt7::Money a) {
        // The period indexes the array, so period 0 or 13 would fall outside it; the throw comes
        // before any statement has run.
        if (p.period < 1 || p.period > 12) throw db::DbError(db::ErrGeneral, QStringLiteral("Period invalid: %1").arg(p.period), act);
        auto& e = totals[Key{l.glAccountId.value_or(0), l.subAccountIds[0], l.subAccountIds[1], l.subAccountIds[2], p.year}];
        // Lines with the same key and period add up: 100 and 50 on one account in period 3 give
        // Amount3 = 150 and leave the other eleven null; with sign -1 the total is -150.
        e[p.period - 1] = e[p.period - 1].value_or(kt7::Money()) + (sign < 0 ? -a : a);
    };
    for (const JVLine& l : v.lines) {
        add(l, at, l.amount);
        // The year is part of the key, so a reversal whose period falls in another year gets a
        // balance row of its own.
        if (h.autoReverse) add(l, next, -l.amount);
    }
    QVariantList keyed; // account reference, year, twelve amounts (null where untouched)
    for (const auto& [k, amounts] : totals) {
        QVariantList row{std::get<0>(k), sub(std::get<1>(k)), sub(std::get<2>(k)), sub(std::get<3>(k)), std::get<4>(k)};
        // Untouched periods bind null, which both the server upsert and the local update read as
        // "keep the stored amount".
        for (const auto& a : amounts) row << (a ? QVariant::fromValue(*a) : QVariant());
        d_->actual.bind(keyed, row);
    }
    const int actRows = int(totals.size());
    // A voucher without lines reaches this point with nothing to write.
    if (histRows == 0 && actRows == 0) return;

    if (d_->pg) {
        // One statement: the history rows and the balance rows.
        d_->voucherWrite.exec({histRows, actRows, 0}, histValues + keyed);
        return;
    }

    // Local: the history rows in one insert, numbered after the highest GLHistID;
    // the balance rows in one update, then one insert of those still missing.
    if (histRows > 0) {
        QVariantList binds;
        const int width = d_->hist.size();
        // Each row's ordinal, 1 to n, goes ahead of its twenty-one values, which are cut from
        // histValues by width.
        for (int r = 0; r < histRows; ++r) {
            binds << r + 1;
            binds += histValues.mid(r * width, width);
        }
        d_->historyRows.exec(histRows, binds);
    }
    if (actRows == 0) return;
    // When every balance row already existed, the update covered them all and the insert is
    // skipped; otherwise the insert adds only the missing ones.
    if (d_->actualUpdate.exec(actRows, keyed).numRowsAffected() == actRows) return;
    d_->actualInsert.exec(actRows, keyed);
}

int LedgerWriter::deleteHistory(int jvId)
{
    QVariantList binds;
    d_->jvKey.bind(binds, {jvId});
    return d_->deleteHistory.exec(binds).numRowsAffected();
}

// ---------------------------------------------------------------- the run

QString notPostedMessage(const QList<JVNotPosted>& vouchers)
{
    // No vouchers gives an empty string rather than a bare heading.
    if (vouchers.isEmpty()) return {};
    QStringList lines{QStringLiteral("The following JVs were not posted:")};
    // One line per voucher, for example "JV 1005 (Period 3 2024): Period invalid".
    for (const JVNotPosted& v : vouchers)
        lines << QStringLiteral("JV %1 (Period %2 %3): %4")
                     .arg(v.jvNumber)
                     .arg(v.glPeriod)
                     .arg(v.glYear)
                     .arg(v.reason == JVNotPosted::Reason::OutOfBalance    ? QStringLiteral("Debits and Credits are out of balance")
                          : v.reason == JVNotPosted::Reason::PeriodInvalid ? QStringLiteral("Period invalid")
                                                                           : kt7::Money::outOfRangeMessage());
    return lines.join(QLatin1Char('\n'));
}

Decision JVPostingRun::mayRun(bool entryWindowOpen)
{
    // The decision rests only on the caller's flag; nothing is locked or read here.
    if (entryWindowOpen)
        return Decision::refuse(QStringLiteral("A conflicting program is running...\nPlease close 'Journal Voucher' form"));
    return Decision::allow();
}

JVPostingRun::JVPostingRun(Database& db) : db_(db) {}

int JVPostingRun::countUnposted(Database& db)
{
    db::Query q(db);
    // A null Posted counts as unposted, the same test the post statement uses.
    q.lines() << R"(SELECT COUNT(*) FROM "JV" WHERE "Posted" IS NOT TRUE)";
    q.open();
    // No result row gives 0.
    return q.next() ? q.value(0).toInt() : 0;
}

JVPostingResult JVPostingRun::run(const std::function<bool(const QString&)>& retry)
{
    // JV first, then GLActual; both are released when the run ends, whatever happens.
    const documents::PostingLocks locks(db_, {{QStringLiteral("JV"), jvLockMessage()}, {QStringLiteral("GLActual"), glActualLockMessage()}},
                                        retry);
    return postUnposted();
}

void JVPostingRun::postOne(documents::PostingLoop& loop, documents::PostedClaim& claim, LedgerWriter& w, const JournalVoucher& v,
                           JVPostingResult& r)
{
    const JVHeader& h = v.header;
    const YearPeriod at = h.period();
    // A voucher that fails both checks is reported as PeriodInvalid, because the reason is chosen
    // by the period test alone.
    const bool periodOk = at.period >= 1 && at.period <= 12 && at.year > 0;
    if (!v.balanced() || !periodOk) {
        r.notPosted << JVNotPosted{h.jvId, h.jvNumber, at.year, at.period,
                                   periodOk ? JVNotPosted::Reason::OutOfBalance : JVNotPosted::Reason::PeriodInvalid};
        // The voucher is skipped without any write, and the run goes on to the next one.
        return loop.passOver();
    }
    loop.post(
        [&] {
            // If the claim is refused, nothing is written and false goes back to the loop.
            if (!claim.claim(h.jvId)) return false;
            if (hooks_.beforeLine)
                for (const JVLine& l : v.lines) hooks_.beforeLine(l);
            // History rows and balance changes in one or a few statements, whatever the number of lines.
            w.writeLedgerRows(v, 1, true, true);
            return true;
        },
        [&] {
            // This second function given to loop.post records the voucher as OutOfRange, with its
            // number and period, whenever the loop calls it.
            r.notPosted << JVNotPosted{h.jvId, h.jvNumber, at.year, at.period, JVNotPosted::Reason::OutOfRange};
        });
}

JVPostingResult JVPostingRun::postUnposted()
{
    JVPostingResult r;
    // The progress hooks and batch size go to the loop; r collects the vouchers left unposted.
    documents::PostingLoop loop(db_, r, {hooks_.started, hooks_.stepped}, batchSize_);
    // countUnposted gives the total before any voucher is read.
    loop.run(countUnposted(db_), [&] {
        // One writer and one claim serve every voucher of the slices below, so their statements
        // are prepared once rather than per voucher.
        LedgerWriter w(db_);
        documents::PostedClaim claim(db_, QStringLiteral("JV"), QStringLiteral("JVID"));
        documents::forEachSlice<JournalVoucher>(
            [&](std::optional<int> after) {
                QList<JournalVoucher> slice;
                // Reads up to 500 headers after the last JVID handled; the first slice starts from
                // the lowest int so that any JVID, 0 included, is read.
                const QList<JVHeader> headers = readUnpostedJVHeaders(db_, after.value_or(std::numeric_limits<int>::min()), 500);
                if (headers.isEmpty()) return slice;
                // The lines come from one read per slice, covering the JVIDs from the slice's
                // first header to its last.
                const QHash<int, QList<JVLine>> lines = readJVLines(db_, headers.first().jvId, headers.last().jvId);
                // A voucher with no lines is given an empty list.
                for (const JVHeader& h : headers) slice << JournalVoucher{h, lines.value(h.jvId)};
                return slice;
            },
            [](const JournalVoucher& v) { return v.header.jvId; }, [&](const JournalVoucher& v) { postOne(loop, claim, w, v, r); });
    });
    return r;
}

} // namespace kt7::ledger
