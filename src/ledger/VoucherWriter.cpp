#include "ledger/VoucherWriter.h"

#include "ledger/JVNumbers.h"
#include "platform/db/BatchStatements.h"
#include "platform/db/Query.h"
#include "platform/db/SqlDialect.h"

#include <QSet>
#include <algorithm>
#include <optional>

namespace kt7::ledger {

namespace {

const QString JV = QStringLiteral("JV");
const QString JVDet = QStringLiteral("JVDet");

QVariant orNull(const std::optional<int>& v) { return v ? QVariant(*v) : QVariant(); }

} // namespace

JournalVoucher postingVoucher(std::optional<int> glYear, std::optional<int> glPeriod, const QString& source, const QString& transType,
                              const QDate& transDate, const QString& description)
{
    JournalVoucher v;
    v.header.glYear = glYear;
    v.header.glPeriod = glPeriod;
    v.header.source = source;
    v.header.transType = transType;
    v.header.transDate = transDate;
    v.header.description = description;
    return v;
}

void addLine(JournalVoucher& voucher, int seq, std::optional<int> account, const std::array<std::optional<int>, 3>& subAccounts,
             Money amount, const QString& place)
{
    JVLine l;
    l.place = place;
    l.seq = seq;
    l.glAccountId = account;
    l.subAccountIds = subAccounts;
    l.amount = amount;
    voucher.lines << l;
}

struct VoucherWriter::Impl {
    db::Database& db;
    bool server;
    db::Columns ids;     // the voucher's identity: what the counter hands out
    db::Columns header;  // the rest of the header
    db::Columns lineKey; // the line's voucher
    db::Columns line;    // the rest of the line
    JVNumberAllocator numbers;
    // On the server the whole voucher, by its number of lines and whether a
    // balance goes with it; locally the header, and the lines by their number.
    db::BatchStatement voucher, head, lines;
    // The accounts and the sub-accounts of each dimension, looked up one at a time.
    std::array<std::optional<db::RowHold>, 4> lookups;
    db::AddToRow* balance = nullptr;

    // Keys by dimension: the accounts (0), then the sub-accounts of dimensions 1 to 3.
    using Keys = std::array<QList<int>, 4>;
    // The keys this writer has held in the session's current transaction: a
    // later voucher of the same transaction names them without holding them
    // again (a run's batch names the same few accounts over and over). They
    // are forgotten whenever the session may have given its row locks back
    // (the transaction ended, a savepoint rolled back), and none are kept
    // outside a transaction.
    struct Held {
        bool kept = false;
        quint64 epoch = 0;
        std::array<QSet<int>, 4> keys;
    } held;

    explicit Impl(db::Database& d)
        : db(d), server(d.engine() == db::Engine::PostgreSQL), ids(d, JV, {QStringLiteral("JVID"), QStringLiteral("JVNumber")}),
          header(d, JV,
                 {QStringLiteral("GLYear"), QStringLiteral("GLPeriod"), QStringLiteral("Source"), QStringLiteral("TransType"),
                  QStringLiteral("TransDate"), QStringLiteral("TransDescription"), QStringLiteral("VendorID"),
                  QStringLiteral("APInvoiceID"), QStringLiteral("ChequeID"), QStringLiteral("CustomerID"), QStringLiteral("ARInvoiceID"),
                  QStringLiteral("PaymentID"), QStringLiteral("JVAmount"), QStringLiteral("Posted"), QStringLiteral("AutoReverse")}),
          lineKey(d, JVDet, {QStringLiteral("JVID")}),
          line(d, JVDet,
               {QStringLiteral("Seq"), QStringLiteral("GLAccountID"), QStringLiteral("SubAccount1ID"), QStringLiteral("SubAccount2ID"),
                QStringLiteral("SubAccount3ID"), QStringLiteral("GLAmount")}),
          numbers(d), voucher(d, JV, [this](const db::BatchStatement::Shape& shape) { return serverText(shape); }),
          head(d, JV,
               [this](int) {
                   return QStringLiteral(R"(INSERT INTO "JV" (%1, %2) VALUES (%3, %4))")
                       .arg(ids.names(), header.names(), inner(ids), inner(header));
               }),
          lines(d, JVDet, [this](int rows) {
              const QString row = QStringLiteral("(%1, %2)").arg(lineKey.param(0), inner(line));
              return QStringLiteral(R"(INSERT INTO "JVDet" (%1, %2) VALUES %3)")
                  .arg(lineKey.names(), line.names(), db::repeated(row, rows));
          })
    {
    }

    // "p, p, ...": the placeholders of a row, without its parentheses.
    static QString inner(const db::Columns& c) { return c.row().mid(1).chopped(1); }

    static QString keyTable(int dim) { return dim == 0 ? QStringLiteral("GLAccnt") : QStringLiteral("GLAcSub%1").arg(dim); }
    static QString keyField(int dim) { return dim == 0 ? QStringLiteral("GLAccountID") : QStringLiteral("SubAccountID"); }

    // The lines go as one array a column. The accounts and sub-accounts the
    // transaction does not hold yet, if any, are held (an array of keys a
    // dimension; one another session is writing is passed over, not waited
    // for: write() waits for it on its own), and the counter row's advance,
    // the statement's one use of that row, hands out the voucher's identity
    // and number only when all of them are there; a voucher naming only held
    // accounts (the usual case within a run's batch) has no hold in its
    // statement at all. The header goes in with that number unless the
    // period holds it already (its unique index decides, not a read of the
    // table: see JVNumbers), and the lines and the balance follow from the
    // header written; none of them is written when it is not (an account
    // missing, the counter row missing, the number taken). The statement
    // gives back whether the accounts were all found, what the advance
    // handed out (null when the counter row was missing or the accounts
    // not all found) and whether the header was written.
    QString serverText(const db::BatchStatement::Shape& shape) const
    {
        const int rows = shape[0];
        const bool holds = shape[1] != 0, withBalance = shape[2] != 0;
        QStringList with;
        QString onlyIf;
        if (rows > 0) {
            QStringList columns; // column1 to column6, as a VALUES list names them
            for (int i = 0; i < line.size(); ++i) columns << QStringLiteral("column%1").arg(i + 1);
            with << QStringLiteral("v AS (SELECT * FROM unnest(%1) AS v (%2))").arg(line.arrays(), columns.join(QStringLiteral(", ")));
        }
        if (rows > 0 && holds) {
            with << QStringLiteral("t AS (SELECT CAST(? AS integer[]) AS t0, CAST(? AS integer[]) AS t1, CAST(? AS integer[]) AS t2, "
                                   "CAST(? AS integer[]) AS t3)");
            QStringList found;
            for (int dim = 0; dim < 4; ++dim) {
                // An empty array (a dimension whose keys are all held already) reads nothing.
                with << QStringLiteral(R"(h%1 AS (SELECT "%2" FROM "%3" WHERE cardinality((SELECT t%1 FROM t)) > 0 )"
                                       R"(AND "%2" = ANY (CAST((SELECT t%1 FROM t) AS integer[])) FOR SHARE SKIP LOCKED))")
                            .arg(dim)
                            .arg(keyField(dim), keyTable(dim));
                found << QStringLiteral("(SELECT COUNT(*) FROM h%1) = (SELECT cardinality(t%1) FROM t)").arg(dim);
            }
            with << QStringLiteral("k AS (SELECT %1 AS found)").arg(found.join(QStringLiteral(" AND ")));
            onlyIf = QStringLiteral("(SELECT k.found FROM k)");
        }
        with << QStringLiteral("n AS (%1)").arg(jvCounterAdvance(db, onlyIf))
             << QStringLiteral(R"(j AS (INSERT INTO "JV" (%1, %2) SELECT n."JVID", n."JVNumber", %3 FROM n %4 RETURNING "JVID"))")
                    .arg(ids.names(), header.names(), inner(header), jvNumberTakenClause());
        if (rows > 0) {
            QStringList picks;
            for (int i = 0; i < line.size(); ++i) picks << QStringLiteral("v.column%1").arg(i + 1);
            with << QStringLiteral(R"(d AS (INSERT INTO "JVDet" (%1, %2) SELECT j."JVID", %3 FROM j, v))")
                        .arg(lineKey.names(), line.names(), picks.join(QStringLiteral(", ")));
        }
        if (withBalance)
            with << QStringLiteral("b AS (%1)")
                        .arg(
                            balance->text(QStringLiteral("SELECT * FROM (%1) AS x WHERE EXISTS (SELECT 1 FROM j)").arg(balance->values())));
        const QString found = rows > 0 && holds ? QStringLiteral("k.found") : QStringLiteral("TRUE");
        const QString from = rows > 0 && holds ? QStringLiteral("k") : QStringLiteral("(SELECT 1) AS one");
        return QStringLiteral(R"(WITH %1 SELECT %2, n."JVID", n."JVNumber", EXISTS (SELECT 1 FROM j) FROM %3 LEFT JOIN n ON TRUE)")
            .arg(with.join(QStringLiteral(", ")), found, from);
    }

    // The keys the voucher names that the transaction does not hold yet, each once, in the lines' order.
    Keys toHold(const JournalVoucher& v)
    {
        if (!held.kept || held.epoch != db.rowLockEpoch() || !db.inTransaction()) {
            for (QSet<int>& k : held.keys) k.clear();
            held.kept = db.inTransaction();
            held.epoch = db.rowLockEpoch();
        }
        Keys out;
        std::array<QSet<int>, 4> seen;
        auto add = [&](int dim, const std::optional<int>& key) {
            if (key && !held.keys[dim].contains(*key) && !seen[dim].contains(*key)) {
                seen[dim].insert(*key);
                out[dim] << *key;
            }
        };
        for (const JVLine& l : v.lines) {
            add(0, l.glAccountId);
            for (int dim = 1; dim <= 3; ++dim) add(dim, l.subAccountIds[dim - 1]);
        }
        return out;
    }
    // The keys a written voucher held, kept for the rest of the transaction.
    void remember(const Keys& keys)
    {
        if (!held.kept || held.epoch != db.rowLockEpoch()) return;
        for (int dim = 0; dim < 4; ++dim)
            for (int key : keys[dim]) held.keys[dim].insert(key);
    }

    QVariantList headerBinds(const JVHeader& h) const
    {
        QVariantList out;
        header.bind(out, {orNull(h.glYear), orNull(h.glPeriod), h.source, h.transType, h.transDate, h.description, orNull(h.vendorId),
                          orNull(h.apInvoiceId), orNull(h.chequeId), orNull(h.customerId), orNull(h.arInvoiceId), orNull(h.paymentId),
                          QVariant::fromValue(h.jvAmount), h.posted, h.autoReverse});
        return out;
    }
    static QVariantList lineValues(const JVLine& l)
    {
        return {l.seq, orNull(l.glAccountId), orNull(l.subAccountIds[0]), orNull(l.subAccountIds[1]), orNull(l.subAccountIds[2]),
                QVariant::fromValue(l.amount)};
    }
    void bindLine(QVariantList& binds, const JVLine& l) const { line.bind(binds, lineValues(l)); }

    static QString place(const JVLine& l) { return l.place.isEmpty() ? QStringLiteral("line %1").arg(l.seq) : l.place; }
    static std::optional<int> keyOf(const JVLine& l, int dim) { return dim == 0 ? l.glAccountId : l.subAccountIds[dim - 1]; }

    // The number the user knows an account by (its GLAccount, a sub-account's
    // SubAccount); nullopt when the row is gone.
    std::optional<QString> numberOf(int dim, int key)
    {
        db::Query q(db);
        q.lines() << QStringLiteral(R"(SELECT "%1" FROM "%2" WHERE "%3" = :k)")
                         .arg(dim == 0 ? QStringLiteral("GLAccount") : QStringLiteral("SubAccount"), keyTable(dim), keyField(dim));
        q.bind(QStringLiteral("k"), key);
        q.open();
        if (!q.next()) return std::nullopt;
        return q.value(0).toString();
    }

    // Holds the keys the voucher names that the transaction does not hold
    // yet, line after line: locally looked up, on the server waited for as
    // long as the engine waits for any row another session is writing.
    // Gives the refusal of the first that cannot be held; empty when all are.
    std::pair<Refusal, QString> holdEach(const JournalVoucher& v, const Keys& keys)
    {
        std::array<QSet<int>, 4> pending;
        for (int dim = 0; dim < 4; ++dim) pending[dim] = QSet<int>(keys[dim].begin(), keys[dim].end());
        for (const JVLine& l : v.lines) {
            for (int dim = 0; dim < 4; ++dim) {
                const std::optional<int> key = keyOf(l, dim);
                if (!key || !pending[dim].contains(*key)) continue;
                const std::optional<QString> number = server ? numberOf(dim, *key) : std::optional<QString>(QString());
                db::Database::RowWait got = db::Database::RowWait::Missing;
                if (number && server) {
                    got = db.holdRowWaiting(keyTable(dim), keyField(dim), *key);
                } else if (number) {
                    if (!lookups[dim]) lookups[dim].emplace(db, keyTable(dim), keyField(dim));
                    got = lookups[dim]->hold({*key}) ? db::Database::RowWait::Held : db::Database::RowWait::Missing;
                }
                if (got == db::Database::RowWait::InUse)
                    return {Refusal::AccountInUse, dim == 0 ? inUseMessage(*number) : subAccountInUseMessage(dim, *number)};
                if (got == db::Database::RowWait::Missing) {
                    if (dim == 0) return {Refusal::AccountMissing, deletedMessage(place(l))};
                    return {Refusal::AccountMissing,
                            subAccountDeletedMessage(place(l), numberOf(0, *l.glAccountId).value_or(QString()), dim)};
                }
                pending[dim].remove(*key);
            }
        }
        return {Refusal::None, {}};
    }

    // The voucher's identity, or nullopt when an account it names is missing.
    std::optional<JVIdentity> writeOnServer(const JournalVoucher& v, const Keys& keys, const std::optional<BalanceAdd>& balanceAdd)
    {
        const JVHeader& h = v.header;
        const bool holds = std::any_of(keys.begin(), keys.end(), [](const QList<int>& k) { return !k.isEmpty(); });
        auto binds = [&](std::optional<int> number) {
            QVariantList out;
            if (!v.lines.isEmpty()) {
                QList<QVariantList> rows;
                for (const JVLine& l : v.lines) rows << lineValues(l);
                line.bindArrays(out, rows);
            }
            if (holds)
                for (const QList<int>& k : keys) out << QVariant(db::arrayText(QVariantList(k.begin(), k.end())));
            out += jvNumberToTry(number);
            out += headerBinds(h);
            if (balanceAdd) out += balance->binds(balanceAdd->key, balanceAdd->amount);
            return out;
        };
        // One statement whatever the number of lines (they go as arrays): with
        // lines or without, holding accounts or not (all held already, the
        // usual case within a run's batch), with a balance or without.
        const db::BatchStatement::Shape shape{v.lines.isEmpty() ? 0 : 1, holds ? 1 : 0, balanceAdd ? 1 : 0};
        std::optional<int> number;           // the counter's own, until the period is found to hold it
        std::optional<JVIdentity> handedOut; // what the first advance handed out, once a number was taken
        bool counterMade = false;
        for (int taken = 0;;) {
            QSqlQuery& q = voucher.exec(shape, binds(number));
            if (!q.next()) throw db::DbError(db::ErrGeneral, QStringLiteral("The journal voucher cannot be written"), JV);
            const bool found = q.value(0).toBool(), advanced = !q.value(1).isNull(), written = q.value(3).toBool();
            const JVIdentity id{advanced ? q.value(1).toInt() : 0, advanced ? q.value(2).toInt() : 0};
            q.finish();
            if (!found) return std::nullopt;
            if (written) return id;
            if (!advanced) {
                // A new company's counter table has no row yet: make it, then write again.
                if (counterMade)
                    throw db::DbError(db::ErrGeneral, QStringLiteral("The voucher counter cannot be read"), QStringLiteral("JVCtl"));
                addMissingJVCounterRow(db);
                counterMade = true;
                continue;
            }
            // The period holds the number tried (the counter's, the first
            // time), and the counter moved past it: put the counter back, then
            // try the first number from the counter's that the period does not
            // hold (one another session has just taken sends it round again).
            if (!handedOut) handedOut = id;
            jvCounterBack(db, *handedOut);
            if (++taken > 3)
                throw db::DbError(db::ErrGeneral, QStringLiteral("The journal voucher cannot be numbered"), QStringLiteral("JVCtl"));
            number = jvFreeNumber(db, h.glYear.value_or(0), h.glPeriod.value_or(0));
        }
    }

    JVIdentity writeLocally(const JournalVoucher& v, const std::optional<BalanceAdd>& balanceAdd)
    {
        const JVHeader& h = v.header;
        const JVIdentity id = numbers.next(h.glYear.value_or(0), h.glPeriod.value_or(0), JVNumbering::SkipUsedInPeriod);
        QVariantList binds;
        ids.bind(binds, {id.jvId, id.jvNumber});
        binds += headerBinds(h);
        head.exec(binds);
        if (!v.lines.isEmpty()) {
            QVariantList lineBinds;
            for (const JVLine& l : v.lines) {
                lineKey.bind(lineBinds, {id.jvId});
                bindLine(lineBinds, l);
            }
            lines.exec(int(v.lines.size()), lineBinds);
        }
        if (balanceAdd) balance->exec(balanceAdd->key, balanceAdd->amount);
        return id;
    }
};

QString voucherCounterLockMessage() { return QStringLiteral("Unable to open JV Control table exclusively."); }

VoucherWriter::VoucherWriter(db::Database& db) : d_(std::make_unique<Impl>(db)) {}
VoucherWriter::~VoucherWriter() = default;

void VoucherWriter::setBalance(db::AddToRow& balance) { d_->balance = &balance; }

QString VoucherWriter::notBalancedMessage(const JournalVoucher& voucher)
{
    return QStringLiteral("The journal voucher does not balance (%1)").arg(totalsText(voucher));
}
QString VoucherWriter::noAccountMessage(const QString& place) { return QStringLiteral("%1 names no GL account").arg(place); }
QString VoucherWriter::deletedMessage(const QString& place) { return QStringLiteral("%1 names an account that was deleted").arg(place); }
QString VoucherWriter::subAccountDeletedMessage(const QString& place, const QString& account, int dimension)
{
    return QStringLiteral("%1 names GL account %2 with a sub-account %3 that was deleted").arg(place, account).arg(dimension);
}
QString VoucherWriter::inUseMessage(const QString& account)
{
    return QStringLiteral("GL account %1 is in use on another workstation").arg(account);
}
QString VoucherWriter::subAccountInUseMessage(int dimension, const QString& subAccount)
{
    return QStringLiteral("Sub-account %1 %2 is in use on another workstation").arg(dimension).arg(subAccount);
}

Decision VoucherWriter::write(JournalVoucher& voucher, const std::optional<BalanceAdd>& balanceAdd)
{
    refusal_ = Refusal::None;
    if (beforeCheck_) beforeCheck_(voucher);
    auto refuse = [&](Refusal why, const QString& text) {
        refusal_ = why;
        return Decision::refuse(text);
    };
    if (!voucher.balanced()) return refuse(Refusal::NotBalanced, notBalancedMessage(voucher));
    for (const JVLine& l : voucher.lines)
        if (!l.glAccountId) return refuse(Refusal::AccountMissing, noAccountMessage(Impl::place(l)));
    // A voucher is written in a transaction: the accounts it holds stay held until it is written.
    std::optional<db::Transaction> own;
    if (!d_->db.inTransaction()) own.emplace(d_->db);
    // Only the accounts the transaction does not hold already. Locally they
    // are looked up first; on the server the voucher's statement holds them,
    // and only when one of them was missing or held elsewhere are they held
    // one by one, waiting for those another session is writing.
    const Impl::Keys keys = d_->toHold(voucher);
    if (!d_->server)
        if (const auto [why, text] = d_->holdEach(voucher, keys); why != Refusal::None) return refuse(why, text);
    JVHeader& h = voucher.header;
    h.jvAmount = voucher.debitTotal();
    h.posted = false;
    // The counter is one session's at a time while the voucher is numbered
    // (a run holding the lock for its whole length takes it without a word to the engine).
    std::optional<db::TableLock> counter;
    db::holdCounterTable(counter, d_->db, QStringLiteral("JVCtl"));
    std::optional<JVIdentity> id;
    if (d_->server) id = d_->writeOnServer(voucher, keys, balanceAdd);
    else id = d_->writeLocally(voucher, balanceAdd);
    if (!id) {
        // The statement wrote nothing: an account it names is missing, or another session is writing it.
        if (const auto [why, text] = d_->holdEach(voucher, keys); why != Refusal::None) return refuse(why, text);
        id = d_->writeOnServer(voucher, {}, balanceAdd); // all held now
        if (!id) throw db::DbError(db::ErrGeneral, QStringLiteral("The journal voucher cannot be written"), QStringLiteral("JV"));
    }
    d_->remember(keys);
    h.jvId = id->jvId;
    h.jvNumber = id->jvNumber;
    for (JVLine& l : voucher.lines) l.jvId = id->jvId;
    if (own) own->commit();
    return Decision::allow();
}

} // namespace kt7::ledger
