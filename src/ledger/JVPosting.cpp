#include "ledger/JVPosting.h"

#include "platform/db/Query.h"
#include "platform/db/SqlDialect.h"
#include "platform/system/Error.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <array>
#include <limits>
#include <map>
#include <optional>
#include <tuple>

namespace kt7::ledger {

using db::Database;
using db::Engine;

QString jvLockMessage()
{
    return QStringLiteral("Unable to lock JVs table... this table is being updated by another job.");
}

QString glActualLockMessage()
{
    return QStringLiteral("Unable to lock GL Actual table... this table is being updated by another job.");
}

namespace {

QVariant sub(const std::optional<int>& v) { return v ? QVariant(*v) : QVariant(QMetaType(QMetaType::Int)); }

} // namespace

// ---------------------------------------------------------------- LedgerWriter

struct LedgerWriter::Impl {
    Database& db;
    bool pg;
    QSqlQuery post, unpost, history, deleteHistory;
    // A voucher's rows in a few statements, prepared per number of history and balance rows.
    QStringList historyColumns, actualColumns;
    std::map<std::pair<int, int>, QSqlQuery> voucherWrites;          // server: history and balances at once
    std::map<int, QSqlQuery> historyInserts, actualUpdates, actualInserts; // local

    explicit Impl(Database& d) : db(d), pg(d.engine() == Engine::PostgreSQL) {}

    QSqlQuery prepare(const QString& text, const QString& table)
    {
        QSqlQuery q(db.connection());
        if (!q.prepare(text)) throw db.classify(q.lastError(), table);
        return q;
    }
    void exec(QSqlQuery& q, const QVariantList& binds, const QString& table) { db.execPrepared(q, binds, table); }
    QSqlQuery& cached(std::map<int, QSqlQuery>& cache, int rows, const std::function<QString()>& text, const QString& table)
    {
        auto it = cache.find(rows);
        if (it == cache.end()) it = cache.emplace(rows, prepare(text(), table)).first;
        return it->second;
    }
    // "(p, p, ...), (p, p, ...)" for `rows` rows of the table's columns.
    QString valueRows(const QString& table, const QStringList& columns, int rows) const
    {
        QStringList one;
        for (const QString& c : columns) one << p(table, c);
        const QString row = QLatin1Char('(') + one.join(QStringLiteral(", ")) + QLatin1Char(')');
        QStringList all;
        for (int i = 0; i < rows; ++i) all << row;
        return all.join(QStringLiteral(", "));
    }
    QVariantList historyRow(const JVHeader& h, const JVLine& l, YearPeriod at, const QString& transType, kt7::Money amount,
                            bool linked) const;
    // Placeholder of a field's stored type (the server needs the type of a null).
    QString p(const QString& table, const QString& field) const
    {
        return db::sql::param(db.engine(), *db.table(table).field(field));
    }
    QVariant boolean(bool b) const { return pg ? QVariant(b) : QVariant(b ? 1 : 0); }
    QVariant date(const QDate& d) const
    {
        if (!d.isValid()) return QVariant(QMetaType(pg ? QMetaType::QDate : QMetaType::QString));
        return pg ? QVariant(d) : QVariant(d.toString(Qt::ISODate));
    }
    static QVariant text(const QString& s, int size)
    {
        return s.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(s.left(size));
    }
};

LedgerWriter::LedgerWriter(Database& db) : d_(std::make_unique<Impl>(db))
{
    const QString jv = QStringLiteral("JV"), hist = QStringLiteral("GLHist");
    d_->post = d_->prepare(QStringLiteral(R"(UPDATE "JV" SET "Posted" = TRUE WHERE "JVID" = %1 AND "Posted" IS NOT TRUE)")
                               .arg(d_->p(jv, "JVID")), jv);
    d_->unpost = d_->prepare(QStringLiteral(R"(UPDATE "JV" SET "Posted" = FALSE WHERE "JVID" = %1 AND "Posted" IS TRUE)")
                                 .arg(d_->p(jv, "JVID")), jv);
    QStringList cols{"GLAccountID", "SubAccount1ID", "SubAccount2ID", "SubAccount3ID", "GLYear", "GLPeriod",
                     "Source", "TransType", "JVNumber", "TransDate", "Amount", "TransDescription", "VendorID",
                     "APInvoiceID", "ChequeID", "CustomerID", "ARInvoiceID", "PaymentID", "JVID", "Reconciled",
                     "Reconciling"};
    d_->historyColumns = cols;
    QStringList names, values;
    if (!d_->pg) {
        // The engine numbers GLHistID on the server; locally it is the next free number.
        names << QStringLiteral("\"GLHistID\"");
        values << QStringLiteral(R"((SELECT COALESCE(MAX("GLHistID"), 0) + 1 FROM "GLHist"))");
    }
    for (const QString& c : cols) {
        names << db::sql::quoteId(c);
        values << d_->p(hist, c);
    }
    d_->history = d_->prepare(QStringLiteral(R"(INSERT INTO "GLHist" (%1) VALUES (%2))").arg(names.join(", "), values.join(", ")), hist);

    QStringList aNames{"GLAccountID", "SubAccount1ID", "SubAccount2ID", "SubAccount3ID", "GLYear", "ActualBudget"};
    for (int i = 1; i <= 12; ++i) aNames << QStringLiteral("Amount%1").arg(i);
    d_->actualColumns = aNames;
    d_->deleteHistory = d_->prepare(QStringLiteral(R"(DELETE FROM "GLHist" WHERE "JVID" = %1)").arg(d_->p(hist, "JVID")), hist);
}

LedgerWriter::~LedgerWriter() = default;

bool LedgerWriter::setPosted(int jvId, bool posted)
{
    // A voucher whose flag is empty counts as unposted.
    QSqlQuery& q = posted ? d_->post : d_->unpost;
    d_->exec(q, {jvId}, QStringLiteral("JV"));
    return q.numRowsAffected() == 1;
}

QVariantList LedgerWriter::Impl::historyRow(const JVHeader& h, const JVLine& l, YearPeriod at, const QString& transType,
                                            kt7::Money amount, bool linked) const
{
    const QVariant noFlag(QMetaType(pg ? QMetaType::Bool : QMetaType::Int));
    return {l.glAccountId.value_or(0), sub(l.subAccountIds[0]), sub(l.subAccountIds[1]), sub(l.subAccountIds[2]), at.year, at.period,
            text(h.source, 2), text(transType, 3), h.jvNumber, date(h.transDate), qlonglong(amount.units()),
            text(h.description, 60), h.vendorId, h.apInvoiceId, h.chequeId, h.customerId, h.arInvoiceId,
            h.paymentId, linked ? QVariant(h.jvId) : QVariant(QMetaType(QMetaType::Int)),
            linked ? boolean(false) : noFlag, linked ? boolean(false) : noFlag};
}

void LedgerWriter::appendHistory(const JVHeader& h, const JVLine& l, YearPeriod at, const QString& transType,
                                 kt7::Money amount, bool linked)
{
    d_->exec(d_->history, d_->historyRow(h, l, at, transType, amount, linked), QStringLiteral("GLHist"));
}

void LedgerWriter::writeVoucher(const JournalVoucher& v, int sign, bool history, bool linked)
{
    const JVHeader& h = v.header;
    const YearPeriod at = h.period();
    const YearPeriod next = periodAfter(at.year, at.period);
    const QString hist = QStringLiteral("GLHist"), act = QStringLiteral("GLActual");

    // History rows in line order, each line's reversal after it.
    QVariantList histValues;
    int histRows = 0;
    if (history) {
        for (const JVLine& l : v.lines) {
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
    std::map<Key, std::array<std::optional<qint64>, 12>> totals;
    auto add = [&](const JVLine& l, YearPeriod p, kt7::Money a) {
        if (p.period < 1 || p.period > 12)
            throw db::DbError(db::ErrGeneral, QStringLiteral("Period invalid: %1").arg(p.period), act);
        auto& e = totals[Key{l.glAccountId.value_or(0), l.subAccountIds[0], l.subAccountIds[1], l.subAccountIds[2], p.year}];
        e[p.period - 1] = (kt7::Money::fromUnits(e[p.period - 1].value_or(0)) + (sign < 0 ? -a : a)).units();
    };
    for (const JVLine& l : v.lines) {
        add(l, at, l.amount);
        if (h.autoReverse) add(l, next, -l.amount);
    }
    auto subValue = [](const std::optional<int>& s) { return sub(s); };
    QVariantList keyed;   // account reference, year, twelve amounts (null where untouched)
    for (const auto& [k, amounts] : totals) {
        keyed << std::get<0>(k) << subValue(std::get<1>(k)) << subValue(std::get<2>(k)) << subValue(std::get<3>(k)) << std::get<4>(k);
        for (const auto& a : amounts) keyed << (a ? QVariant(qlonglong(*a)) : QVariant(QMetaType(QMetaType::LongLong)));
    }
    const int actRows = int(totals.size());
    if (histRows == 0 && actRows == 0) return;

    QStringList quotedHist, quotedAct;
    for (const QString& c : d_->historyColumns) quotedHist << db::sql::quoteId(c);
    for (const QString& c : d_->actualColumns) quotedAct << db::sql::quoteId(c);
    QStringList keyCols{"GLAccountID", "SubAccount1ID", "SubAccount2ID", "SubAccount3ID", "GLYear"};
    QStringList amountCols;
    for (int i = 1; i <= 12; ++i) amountCols << QStringLiteral("Amount%1").arg(i);

    if (d_->pg) {
        // One statement: the history rows, and every balance row added to or inserted
        // (the key's unique index treats empty sub-accounts as equal).
        auto key = std::make_pair(histRows, actRows);
        auto it = d_->voucherWrites.find(key);
        if (it == d_->voucherWrites.end()) {
            QString text;
            const QString histInsert = QStringLiteral(R"(INSERT INTO "GLHist" (%1) VALUES %2)")
                                           .arg(quotedHist.join(", "), d_->valueRows(hist, d_->historyColumns, histRows));
            if (actRows == 0) {
                text = histInsert;
            } else {
                QStringList rowValues;
                QStringList one;
                for (const QString& c : keyCols) one << d_->p(act, c);
                one << QStringLiteral("'A'");
                for (const QString& c : amountCols) one << d_->p(act, c);
                for (int i = 0; i < actRows; ++i) rowValues << QLatin1Char('(') + one.join(", ") + QLatin1Char(')');
                QStringList sets;
                for (const QString& c : amountCols)
                    sets << QStringLiteral(R"("%1" = CASE WHEN EXCLUDED."%1" IS NULL THEN "GLActual"."%1" ELSE COALESCE("GLActual"."%1", 0) + EXCLUDED."%1" END)").arg(c);
                QStringList quotedKey;
                for (const QString& c : keyCols) quotedKey << db::sql::quoteId(c);
                text = QStringLiteral(R"(INSERT INTO "GLActual" (%1) VALUES %2 ON CONFLICT (%3) DO UPDATE SET %4)")
                           .arg(quotedAct.join(", "), rowValues.join(", "), quotedKey.join(", "), sets.join(", "));
                if (histRows > 0) text = QStringLiteral("WITH h AS (%1) ").arg(histInsert) + text;
            }
            it = d_->voucherWrites.emplace(key, d_->prepare(text, act)).first;
        }
        d_->exec(it->second, histValues + keyed, act);
        return;
    }

    // Local: the history rows in one insert, numbered after the highest GLHistID;
    // the balance rows in one update, then one insert of those still missing.
    if (histRows > 0) {
        QSqlQuery& q = d_->cached(d_->historyInserts, histRows, [&] {
            QStringList one{QStringLiteral("?")};
            for (int i = 0; i < d_->historyColumns.size(); ++i) one << QStringLiteral("?");
            QStringList rows;
            for (int r = 0; r < histRows; ++r) rows << QLatin1Char('(') + one.join(", ") + QLatin1Char(')');
            QStringList picks{QStringLiteral(R"((SELECT COALESCE(MAX("GLHistID"), 0) FROM "GLHist") + v.column1)")};
            for (int i = 0; i < d_->historyColumns.size(); ++i) picks << QStringLiteral("v.column%1").arg(i + 2);
            return QStringLiteral(R"(INSERT INTO "GLHist" ("GLHistID", %1) SELECT %2 FROM (VALUES %3) AS v ORDER BY v.column1)")
                .arg(quotedHist.join(", "), picks.join(", "), rows.join(", "));
        }, hist);
        QVariantList binds;
        const int width = int(d_->historyColumns.size());
        for (int r = 0; r < histRows; ++r) {
            binds << r + 1;
            binds += histValues.mid(r * width, width);
        }
        d_->exec(q, binds, hist);
    }
    if (actRows == 0) return;
    auto valuesList = [&] {
        QStringList one;
        for (int i = 0; i < 17; ++i) one << QStringLiteral("?");
        QStringList rows;
        for (int r = 0; r < actRows; ++r) rows << QLatin1Char('(') + one.join(", ") + QLatin1Char(')');
        return rows.join(", ");
    };
    const QString match = QStringLiteral(R"(g."GLAccountID" = v.column1 AND g."SubAccount1ID" IS v.column2 AND g."SubAccount2ID" IS v.column3 AND g."SubAccount3ID" IS v.column4 AND g."GLYear" = v.column5)");
    QSqlQuery& update = d_->cached(d_->actualUpdates, actRows, [&] {
        QStringList sets;
        for (int i = 0; i < 12; ++i)
            sets << QStringLiteral(R"("%1" = CASE WHEN v.column%2 IS NULL THEN g."%1" ELSE COALESCE(g."%1", 0) + v.column%2 END)")
                        .arg(amountCols[i]).arg(i + 6);
        return QStringLiteral(R"(UPDATE "GLActual" AS g SET %1 FROM (VALUES %2) AS v WHERE %3)").arg(sets.join(", "), valuesList(), match);
    }, act);
    d_->exec(update, keyed, act);
    if (update.numRowsAffected() == actRows) return;
    QSqlQuery& insert = d_->cached(d_->actualInserts, actRows, [&] {
        QStringList picks{"v.column1", "v.column2", "v.column3", "v.column4", "v.column5", "'A'"};
        for (int i = 0; i < 12; ++i) picks << QStringLiteral("v.column%1").arg(i + 6);
        return QStringLiteral(R"(INSERT INTO "GLActual" (%1) SELECT %2 FROM (VALUES %3) AS v WHERE NOT EXISTS (SELECT 1 FROM "GLActual" AS g WHERE %4))")
            .arg(quotedAct.join(", "), picks.join(", "), valuesList(), match);
    }, act);
    d_->exec(insert, keyed, act);
}

int LedgerWriter::deleteHistory(int jvId)
{
    d_->exec(d_->deleteHistory, {jvId}, QStringLiteral("GLHist"));
    return d_->deleteHistory.numRowsAffected();
}

// ---------------------------------------------------------------- the run

QString notPostedMessage(const QList<JVNotPosted>& vouchers)
{
    if (vouchers.isEmpty()) return {};
    QStringList lines{QStringLiteral("The following JVs were not posted:")};
    for (const JVNotPosted& v : vouchers)
        lines << QStringLiteral("JV %1 (Period %2 %3): %4")
                     .arg(v.jvNumber)
                     .arg(v.glPeriod)
                     .arg(v.glYear)
                     .arg(v.reason == JVNotPosted::Reason::OutOfBalance  ? QStringLiteral("Debits and Credits are out of balance")
                          : v.reason == JVNotPosted::Reason::PeriodInvalid ? QStringLiteral("Period invalid")
                                                                           : kt7::Money::outOfRangeMessage());
    return lines.join(QLatin1Char('\n'));
}

Decision JVPostingRun::mayRun(bool entryWindowOpen)
{
    if (entryWindowOpen) return Decision::refuse(QStringLiteral("A conflicting program is running...\nPlease close 'Journal Voucher' form"));
    return Decision::allow();
}

JVPostingRun::JVPostingRun(Database& db) : db_(db) {}

int JVPostingRun::countUnposted(Database& db)
{
    db::Query q(db);
    q.lines() << R"(SELECT COUNT(*) FROM "JV" WHERE "Posted" IS NOT TRUE)";
    q.open();
    return q.next() ? q.value(0).toInt() : 0;
}

JVPostingResult JVPostingRun::run(const std::function<bool(const QString&)>& retry)
{
    // JV first, then GLActual; both are released when the run ends, whatever happens.
    const documents::PostingLocks locks(db_, {{QStringLiteral("JV"), jvLockMessage()}, {QStringLiteral("GLActual"), glActualLockMessage()}},
                             retry);
    return postUnposted();
}

void JVPostingRun::postOne(documents::PostingLoop& loop, documents::PostedClaim& claim, LedgerWriter& w, const JournalVoucher& v, JVPostingResult& r)
{
    const JVHeader& h = v.header;
    const YearPeriod at = h.period();
    const bool periodOk = at.period >= 1 && at.period <= 12 && at.year > 0;
    if (!v.balanced() || !periodOk) {
        r.notPosted << JVNotPosted{h.jvId, h.jvNumber, at.year, at.period,
                                   periodOk ? JVNotPosted::Reason::OutOfBalance : JVNotPosted::Reason::PeriodInvalid};
        return loop.passOver();
    }
    loop.post([&] {
        if (!claim.claim(h.jvId)) return false;
        if (hooks_.beforeLine)
            for (const JVLine& l : v.lines) hooks_.beforeLine(l);
        // History rows and balance changes in one or a few statements, whatever the number of lines.
        w.writeVoucher(v, 1, true, true);
        return true;
    }, [&] { r.notPosted << JVNotPosted{h.jvId, h.jvNumber, at.year, at.period, JVNotPosted::Reason::OutOfRange}; });
}

JVPostingResult JVPostingRun::postUnposted()
{
    JVPostingResult r;
    documents::PostingLoop loop(db_, r, {hooks_.started, hooks_.stepped}, batchSize_);
    loop.run(countUnposted(db_), [&] {
        LedgerWriter w(db_);
        documents::PostedClaim claim(db_, QStringLiteral("JV"), QStringLiteral("JVID"));
        documents::forEachSlice<JournalVoucher>(
            [&](std::optional<int> after) {
                QList<JournalVoucher> slice;
                const QList<JVHeader> headers = readUnpostedJVHeaders(db_, after.value_or(std::numeric_limits<int>::min()), 500);
                if (headers.isEmpty()) return slice;
                const QHash<int, QList<JVLine>> lines = readJVLines(db_, headers.first().jvId, headers.last().jvId);
                for (const JVHeader& h : headers) slice << JournalVoucher{h, lines.value(h.jvId)};
                return slice;
            },
            [](const JournalVoucher& v) { return v.header.jvId; },
            [&](const JournalVoucher& v) { postOne(loop, claim, w, v, r); });
    });
    return r;
}

} // namespace kt7::ledger
