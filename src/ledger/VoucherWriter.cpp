#include "ledger/VoucherWriter.h"

#include "ledger/JVNumbers.h"
#include "platform/db/BatchStatements.h"
#include "platform/db/SqlDialect.h"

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
             Money amount)
{
    JVLine l;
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
    // On the server the whole voucher, by its number of lines; locally the header, and the lines by their number.
    db::BatchStatement voucher, head, lines;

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
          numbers(d), voucher(d, JV, [this](int rows) { return serverText(rows); }),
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

    // The counter row's advance numbers the voucher; its header and lines
    // follow from it, and none of them is written when the counter row is
    // missing. The statement gives the voucher's identity back.
    QString serverText(int rows) const
    {
        QString text = QStringLiteral(R"(WITH n AS (%1), j AS (INSERT INTO "JV" (%2, %3) SELECT n."JVID", n."JVNumber", %4 FROM n))")
                           .arg(jvCounterAdvance(db, JVNumbering::SkipUsedInPeriod), ids.names(), header.names(), inner(header));
        if (rows > 0) {
            QStringList picks;
            for (int i = 0; i < line.size(); ++i) picks << QStringLiteral("v.column%1").arg(i + 1);
            text += QStringLiteral(R"(, d AS (INSERT INTO "JVDet" (%1, %2) SELECT n."JVID", %3 FROM n, (VALUES %4) AS v))")
                        .arg(lineKey.names(), line.names(), picks.join(QStringLiteral(", ")), line.rows(rows));
        }
        return text + QStringLiteral(R"( SELECT "JVID", "JVNumber" FROM n)");
    }

    QVariantList headerBinds(const JVHeader& h) const
    {
        QVariantList out;
        header.bind(out, {orNull(h.glYear), orNull(h.glPeriod), h.source, h.transType, h.transDate, h.description, orNull(h.vendorId),
                          orNull(h.apInvoiceId), orNull(h.chequeId), orNull(h.customerId), orNull(h.arInvoiceId), orNull(h.paymentId),
                          QVariant::fromValue(h.jvAmount), h.posted, h.autoReverse});
        return out;
    }
    void bindLine(QVariantList& binds, const JVLine& l) const
    {
        line.bind(binds, {l.seq, orNull(l.glAccountId), orNull(l.subAccountIds[0]), orNull(l.subAccountIds[1]), orNull(l.subAccountIds[2]),
                          QVariant::fromValue(l.amount)});
    }

    JVIdentity writeOnServer(const JournalVoucher& v)
    {
        const JVHeader& h = v.header;
        QVariantList binds = jvCounterBinds(h.glYear.value_or(0), h.glPeriod.value_or(0), JVNumbering::SkipUsedInPeriod);
        binds += headerBinds(h);
        for (const JVLine& l : v.lines) bindLine(binds, l);
        const int rows = int(v.lines.size());
        for (int attempt = 0;; ++attempt) {
            QSqlQuery& q = voucher.exec(rows, binds);
            if (q.next()) {
                const JVIdentity id{q.value(0).toInt(), q.value(1).toInt()};
                q.finish();
                return id;
            }
            q.finish();
            if (attempt > 0)
                throw db::DbError(db::ErrGeneral, QStringLiteral("The voucher counter cannot be read"), QStringLiteral("JVCtl"));
            addMissingJVCounterRow(db); // a new company's counter table has no row yet
        }
    }

    JVIdentity writeLocally(const JournalVoucher& v)
    {
        const JVHeader& h = v.header;
        const JVIdentity id = numbers.next(h.glYear.value_or(0), h.glPeriod.value_or(0), JVNumbering::SkipUsedInPeriod);
        QVariantList binds;
        ids.bind(binds, {id.jvId, id.jvNumber});
        binds += headerBinds(h);
        head.exec(binds);
        if (v.lines.isEmpty()) return id;
        QVariantList lineBinds;
        for (const JVLine& l : v.lines) {
            lineKey.bind(lineBinds, {id.jvId});
            bindLine(lineBinds, l);
        }
        lines.exec(int(v.lines.size()), lineBinds);
        return id;
    }
};

VoucherWriter::VoucherWriter(db::Database& db) : d_(std::make_unique<Impl>(db)) {}
VoucherWriter::~VoucherWriter() = default;

QString VoucherWriter::notBalancedMessage(const JournalVoucher& voucher)
{
    return QStringLiteral("The journal voucher does not balance (%1)").arg(totalsText(voucher));
}

Decision VoucherWriter::write(JournalVoucher& voucher)
{
    if (beforeCheck_) beforeCheck_(voucher);
    if (!voucher.balanced()) return Decision::refuse(notBalancedMessage(voucher));
    JVHeader& h = voucher.header;
    h.jvAmount = voucher.debitTotal();
    h.posted = false;
    // The counter is one session's at a time while the voucher is numbered
    // (a run holding the lock for its whole length takes it without a word to the engine).
    std::optional<db::TableLock> counter;
    db::holdCounterTable(counter, d_->db, QStringLiteral("JVCtl"));
    const JVIdentity id = d_->server ? d_->writeOnServer(voucher) : d_->writeLocally(voucher);
    h.jvId = id.jvId;
    h.jvNumber = id.jvNumber;
    for (JVLine& l : voucher.lines) l.jvId = id.jvId;
    return Decision::allow();
}

} // namespace kt7::ledger
