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
    QSqlQuery post, unpost, history, insertActual, deleteHistory;
    std::array<std::optional<QSqlQuery>, 12> updateActual;

    explicit Impl(Database& d) : db(d), pg(d.engine() == Engine::PostgreSQL) {}

    QSqlQuery prepare(const QString& text, const QString& table)
    {
        QSqlQuery q(db.connection());
        if (!q.prepare(text)) throw db.classify(q.lastError(), table);
        return q;
    }
    void exec(QSqlQuery& q, const QVariantList& binds, const QString& table)
    {
        for (int i = 0; i < binds.size(); ++i) q.bindValue(i, binds[i]);
        if (!q.exec()) throw db.classify(q.lastError(), table);
    }
    // Placeholder of a field's stored type (the server needs the type of a null).
    QString p(const QString& table, const QString& field) const
    {
        return db::sql::param(db.engine(), *db.table(table).field(field));
    }
    QString sameAs(const QString& column, const QString& table) const
    {
        return QStringLiteral("\"%1\" %2 %3").arg(column, pg ? QStringLiteral("IS NOT DISTINCT FROM") : QStringLiteral("IS"),
                                                   p(table, column));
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
    const QString jv = QStringLiteral("JV"), hist = QStringLiteral("GLHist"), act = QStringLiteral("GLActual");
    d_->post = d_->prepare(QStringLiteral(R"(UPDATE "JV" SET "Posted" = TRUE WHERE "JVID" = %1 AND "Posted" IS NOT TRUE)")
                               .arg(d_->p(jv, "JVID")), jv);
    d_->unpost = d_->prepare(QStringLiteral(R"(UPDATE "JV" SET "Posted" = FALSE WHERE "JVID" = %1 AND "Posted" IS TRUE)")
                                 .arg(d_->p(jv, "JVID")), jv);
    QStringList cols{"GLAccountID", "SubAccount1ID", "SubAccount2ID", "SubAccount3ID", "GLYear", "GLPeriod",
                     "Source", "TransType", "JVNumber", "TransDate", "Amount", "TransDescription", "VendorID",
                     "APInvoiceID", "ChequeID", "CustomerID", "ARInvoiceID", "PaymentID", "JVID", "Reconciled",
                     "Reconciling"};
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
    QStringList aValues;
    for (const QString& c : aNames) aValues << d_->p(act, c);
    QStringList quoted;
    for (const QString& c : aNames) quoted << db::sql::quoteId(c);
    d_->insertActual = d_->prepare(QStringLiteral(R"(INSERT INTO "GLActual" (%1) VALUES (%2))").arg(quoted.join(", "), aValues.join(", ")), act);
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

void LedgerWriter::appendHistory(const JVHeader& h, const JVLine& l, YearPeriod at, const QString& transType,
                                 kt7::Money amount, bool linked)
{
    const QVariant noFlag(QMetaType(d_->pg ? QMetaType::Bool : QMetaType::Int));
    d_->exec(d_->history,
             {l.glAccountId.value_or(0), sub(l.subAccountIds[0]), sub(l.subAccountIds[1]), sub(l.subAccountIds[2]), at.year, at.period,
              Impl::text(h.source, 2), Impl::text(transType, 3), h.jvNumber, d_->date(h.transDate), qlonglong(amount.units()),
              Impl::text(h.description, 60), h.vendorId, h.apInvoiceId, h.chequeId, h.customerId, h.arInvoiceId,
              h.paymentId, linked ? QVariant(h.jvId) : QVariant(QMetaType(QMetaType::Int)),
              linked ? d_->boolean(false) : noFlag, linked ? d_->boolean(false) : noFlag},
             QStringLiteral("GLHist"));
}

void LedgerWriter::addToActual(const JVLine& l, YearPeriod at, kt7::Money amount)
{
    if (at.period < 1 || at.period > 12)
        throw db::DbError(db::ErrGeneral, QStringLiteral("Period invalid: %1").arg(at.period), QStringLiteral("GLActual"));
    const QString act = QStringLiteral("GLActual");
    auto& u = d_->updateActual[at.period - 1];
    if (!u) {
        const QString col = db::sql::quoteId(QStringLiteral("Amount%1").arg(at.period));
        u = d_->prepare(QStringLiteral(R"(UPDATE "GLActual" SET %1 = COALESCE(%1, 0) + %2 WHERE "GLAccountID" = %3 AND %4 AND %5 AND %6 AND "GLYear" = %7)")
                            .arg(col, d_->p(act, "Amount1"), d_->p(act, "GLAccountID"), d_->sameAs("SubAccount1ID", act),
                                 d_->sameAs("SubAccount2ID", act), d_->sameAs("SubAccount3ID", act), d_->p(act, "GLYear")),
                        act);
    }
    const qlonglong units = amount.units();
    const int account = l.glAccountId.value_or(0);
    d_->exec(*u, {units, account, sub(l.subAccountIds[0]), sub(l.subAccountIds[1]), sub(l.subAccountIds[2]), at.year}, act);
    if (u->numRowsAffected() > 0) return;
    QVariantList v{account, sub(l.subAccountIds[0]), sub(l.subAccountIds[1]), sub(l.subAccountIds[2]), at.year, QStringLiteral("A")};
    for (int i = 1; i <= 12; ++i) v << (i == at.period ? QVariant(units) : QVariant(QMetaType(QMetaType::LongLong)));
    d_->exec(d_->insertActual, v, act);
}

void LedgerWriter::addVoucherToActual(const JournalVoucher& v, int sign)
{
    // Lines on one account reference add into one balance row.
    using Key = std::tuple<int, std::optional<int>, std::optional<int>, std::optional<int>, int, int>;
    std::map<Key, std::pair<JVLine, kt7::Money>> totals;
    auto add = [&](const JVLine& l, YearPeriod p, kt7::Money a) {
        auto& e = totals[Key{l.glAccountId.value_or(0), l.subAccountIds[0], l.subAccountIds[1], l.subAccountIds[2], p.year, p.period}];
        e.first = l;
        e.second += sign < 0 ? -a : a;
    };
    const YearPeriod at = v.header.period();
    const YearPeriod next = periodAfter(at.year, at.period);
    for (const JVLine& l : v.lines) {
        add(l, at, l.amount);
        if (v.header.autoReverse) add(l, next, -l.amount);
    }
    for (const auto& [k, e] : totals) addToActual(e.first, {std::get<4>(k), std::get<5>(k)}, e.second);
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
                     .arg(v.reason == JVNotPosted::Reason::OutOfBalance ? QStringLiteral("Debits and Credits are out of balance")
                                                                         : QStringLiteral("Period invalid"));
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
    // JV first, then GLActual; a refused lock asks `retry` with its message.
    // Whatever happens afterwards, both are released when the run ends.
    std::optional<db::TableLock> jv, actual;
    auto lock = [&](std::optional<db::TableLock>& guard, const QString& table, const QString& message) {
        db::retryWhileLocked([&] { guard.emplace(db_, table); },
                             [&](const db::DbError&) { return retry && retry(message); });
    };
    lock(jv, QStringLiteral("JV"), jvLockMessage());
    lock(actual, QStringLiteral("GLActual"), glActualLockMessage());
    return postUnposted();
}

bool JVPostingRun::postOne(LedgerWriter& w, const JournalVoucher& v, JVPostingResult& r)
{
    const JVHeader& h = v.header;
    const YearPeriod at = h.period();
    const bool periodOk = at.period >= 1 && at.period <= 12 && at.year > 0;
    if (!v.balanced() || !periodOk) {
        r.notPosted << JVNotPosted{h.jvId, h.jvNumber, at.year, at.period,
                                   periodOk ? JVNotPosted::Reason::OutOfBalance : JVNotPosted::Reason::PeriodInvalid};
        return false;
    }
    bool posted = false;
    db_.transaction([&] {
        // Only a voucher still unposted now is posted, so two workstations never post one twice.
        if (!w.setPosted(h.jvId, true)) return;
        posted = true;
        const YearPeriod next = periodAfter(at.year, at.period);
        for (const JVLine& l : v.lines) {
            if (hooks_.beforeLine) hooks_.beforeLine(l);
            w.appendHistory(h, l, at, h.transType, l.amount);
            if (h.autoReverse) w.appendHistory(h, l, next, QStringLiteral("JVR"), -l.amount);
        }
        w.addVoucherToActual(v, 1);
    });
    if (posted) ++r.posted;
    else ++r.postedElsewhere;
    return posted;
}

JVPostingResult JVPostingRun::postUnposted()
{
    JVPostingResult r;
    const int total = countUnposted(db_);
    if (hooks_.started) hooks_.started(total);
    LedgerWriter w(db_);
    int done = 0, inBatch = 0;
    int last = std::numeric_limits<int>::min();
    db::Transaction batch(db_);
    try {
        for (;;) {
            // The unposted vouchers are read again now that the locks are held, a slice at a time.
            const QList<JVHeader> headers = readUnpostedJVHeaders(db_, last, 500);
            if (headers.isEmpty()) break;
            const QHash<int, QList<JVLine>> lines = readJVLines(db_, headers.first().jvId, headers.last().jvId);
            for (const JVHeader& h : headers) {
                postOne(w, JournalVoucher{h, lines.value(h.jvId)}, r);
                if (++inBatch >= batchSize_) {
                    batch.commitAndBegin();
                    inBatch = 0;
                }
                if (hooks_.stepped) hooks_.stepped(++done);
            }
            last = headers.last().jvId;
        }
    } catch (...) {
        // The failing voucher is rolled back already (its own savepoint); keep
        // the ones before it. Should that commit fail too, the guard undoes the batch.
        batch.commit();
        throw;
    }
    batch.commit();
    return r;
}

} // namespace kt7::ledger
