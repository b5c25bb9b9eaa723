#include "payables/APInvoicePosting.h"

#include "ledger/JVNumbers.h"
#include "platform/db/Query.h"
#include "platform/db/SqlDialect.h"
#include "platform/system/Clock.h"
#include "platform/system/Rounding.h"

#include <QHash>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <map>
#include <optional>

namespace kt7::payables {

using db::Database;
using db::Engine;

QString jvCtlLockMessage() { return QStringLiteral("Unable to open JV Control table exclusively."); }
QString apInvLockMessage() { return QStringLiteral("Unable to lock Invoices table... this table is being updated by another job."); }
QString vBalanceLockMessage()
{
    return QStringLiteral("Unable to lock Vendor Balance table... this table is being updated by another job.");
}

kt7::Money convertAmount(kt7::Money amount, double rate) { return amount.convertedAt(rate); }

QString notPostedMessage(const QList<APInvNotPosted>& invoices)
{
    if (invoices.isEmpty()) return {};
    QStringList lines{QStringLiteral("The following invoices were not posted:")};
    for (const APInvNotPosted& i : invoices) {
        QString why;
        switch (i.reason) {
        case APInvNotPosted::Reason::OutOfBalance: why = QStringLiteral("Invoice Amount does not match the total of the GL Amounts"); break;
        case APInvNotPosted::Reason::NoLines: why = QStringLiteral("GL Amounts have not been entered"); break;
        case APInvNotPosted::Reason::CurrencyMissing: why = QStringLiteral("Currency not found"); break;
        case APInvNotPosted::Reason::AccountMissing: why = QStringLiteral("GL Account not found"); break;
        case APInvNotPosted::Reason::PeriodInvalid: why = QStringLiteral("Period invalid"); break;
        case APInvNotPosted::Reason::OutOfRange: why = kt7::Money::outOfRangeMessage(); break;
        }
        lines << QStringLiteral("Invoice %1: %2").arg(i.invoiceNo, why);
    }
    return lines.join(QLatin1Char('\n'));
}

namespace {

struct CurrencyRow {
    double rate = 0;
    std::optional<int> apAccount, gainLossAccount;
};

QVariant sub(const std::optional<int>& v) { return v ? QVariant(*v) : QVariant(QMetaType(QMetaType::Int)); }

} // namespace

struct APInvoicePostingRun::Impl {
    Database& db;
    bool pg;
    std::optional<documents::PostedClaim> claim;
    std::optional<ledger::JVNumberAllocator> numbers;
    QSqlQuery balance, jv;
    std::map<int, QSqlQuery> lineInserts; // by number of lines
    std::map<int, QSqlQuery> serverWrites; // by number of voucher lines
    QHash<int, CurrencyRow> currencies;
    QSet<int> accounts;
    std::array<QSet<int>, 3> subAccounts;

    explicit Impl(Database& d) : db(d), pg(d.engine() == Engine::PostgreSQL) {}

    QString p(const QString& table, const QString& field) const { return db::sql::param(db.engine(), *db.table(table).field(field)); }
    QSqlQuery prepare(const QString& text, const QString& table)
    {
        QSqlQuery q(db.connection());
        if (!q.prepare(text)) throw db.classify(q.lastError(), table);
        return q;
    }
    QVariant boolean(bool b) const { return pg ? QVariant(b) : QVariant(b ? 1 : 0); }
    QVariant date(const QDate& d) const { return pg ? QVariant(d) : QVariant(d.toString(Qt::ISODate)); }

    void prepareAll()
    {
        const QString inv = QStringLiteral("APInv"), vb = QStringLiteral("VBalance"), jvT = QStringLiteral("JV");
        claim.emplace(db, inv, QStringLiteral("APInvoiceID"));
        numbers.emplace(db);
        balance = prepare(QStringLiteral(R"(INSERT INTO "VBalance" ("VendorID", "Balance") VALUES (%1, %2) )"
                                         R"(ON CONFLICT ("VendorID") DO UPDATE SET "Balance" = COALESCE("VBalance"."Balance", 0) + excluded."Balance")")
                              .arg(p(vb, "VendorID"), p(vb, "Balance")), vb);
        QStringList cols{"JVID", "GLYear", "GLPeriod", "JVNumber", "Source", "TransType", "TransDate", "TransDescription",
                         "VendorID", "APInvoiceID", "JVAmount", "Posted", "AutoReverse"};
        QStringList names, values;
        for (const QString& c : cols) {
            names << db::sql::quoteId(c);
            values << p(jvT, c);
        }
        jv = prepare(QStringLiteral(R"(INSERT INTO "JV" (%1) VALUES (%2))").arg(names.join(", "), values.join(", ")), jvT);
    }

    QSqlQuery& lineInsert(int rows)
    {
        auto it = lineInserts.find(rows);
        if (it != lineInserts.end()) return it->second;
        const QString det = QStringLiteral("JVDet");
        QStringList cols{"JVID", "Seq", "GLAccountID", "SubAccount1ID", "SubAccount2ID", "SubAccount3ID", "GLAmount"};
        QStringList names, one;
        for (const QString& c : cols) {
            names << db::sql::quoteId(c);
            one << p(det, c);
        }
        const QString row = QLatin1Char('(') + one.join(", ") + QLatin1Char(')');
        QStringList all;
        for (int i = 0; i < rows; ++i) all << row;
        return lineInserts.emplace(rows, prepare(QStringLiteral(R"(INSERT INTO "JVDet" (%1) VALUES %2)").arg(names.join(", "), all.join(", ")), det))
            .first->second;
    }

    // On the server the voucher's number, the vendor's balance, the voucher
    // and its lines in one statement: all of them follow from the counter
    // row's advance, none when the counter row is missing.
    QSqlQuery& serverWrite(int rows)
    {
        auto it = serverWrites.find(rows);
        if (it != serverWrites.end()) return it->second;
        const QString jvT = QStringLiteral("JV"), det = QStringLiteral("JVDet"), vb = QStringLiteral("VBalance");
        QStringList jvCols{"GLYear", "GLPeriod", "Source", "TransType", "TransDate", "TransDescription",
                           "VendorID", "APInvoiceID", "JVAmount", "Posted", "AutoReverse"};
        QStringList jvNames{R"("JVID")", R"("JVNumber")"}, jvValues{R"(n."JVID")", R"(n."JVNumber")"};
        for (const QString& c : jvCols) {
            jvNames << db::sql::quoteId(c);
            jvValues << p(jvT, c);
        }
        const QStringList lineCols{"Seq", "GLAccountID", "SubAccount1ID", "SubAccount2ID", "SubAccount3ID", "GLAmount"};
        QStringList lineNames{R"("JVID")"}, one, picks{R"(n."JVID")"};
        for (int k = 0; k < lineCols.size(); ++k) {
            lineNames << db::sql::quoteId(lineCols[k]);
            one << p(det, lineCols[k]);
            picks << QStringLiteral("v.column%1").arg(k + 1);
        }
        QStringList all;
        for (int i = 0; i < rows; ++i) all << QLatin1Char('(') + one.join(", ") + QLatin1Char(')');
        const QString text =
            QStringLiteral(R"(WITH n AS (%1), )"
                           R"(b AS (INSERT INTO "VBalance" ("VendorID", "Balance") SELECT %2, %3 FROM n )"
                           R"(ON CONFLICT ("VendorID") DO UPDATE SET "Balance" = COALESCE("VBalance"."Balance", 0) + excluded."Balance"), )"
                           R"(j AS (INSERT INTO "JV" (%4) SELECT %5 FROM n) )"
                           R"(INSERT INTO "JVDet" (%6) SELECT %7 FROM n, (VALUES %8) AS v)")
                .arg(ledger::jvCounterAdvance(db, ledger::JVNumbering::SkipUsedInPeriod), p(vb, "VendorID"), p(vb, "Balance"),
                     jvNames.join(", "), jvValues.join(", "), lineNames.join(", "), picks.join(", "), all.join(", "));
        return serverWrites.emplace(rows, prepare(text, jvT)).first->second;
    }

    void loadReferences()
    {
        currencies.clear();
        db::Query c(db);
        c.lines() << R"(SELECT "CurrencyID", "ExchangeRate", "APGLAccountID", "GainLossExchangeGLAccntID" FROM "Currency")";
        c.open();
        while (c.next()) {
            CurrencyRow r;
            r.rate = c.value("ExchangeRate").toDouble();
            const QVariant ap = c.value("APGLAccountID"), gl = c.value("GainLossExchangeGLAccntID");
            if (!ap.isNull() && ap.isValid()) r.apAccount = ap.toInt();
            if (!gl.isNull() && gl.isValid()) r.gainLossAccount = gl.toInt();
            currencies.insert(c.value("CurrencyID").toInt(), r);
        }
        accounts.clear();
        db::Query a(db);
        a.lines() << R"(SELECT "GLAccountID" FROM "GLAccnt")";
        a.open();
        while (a.next()) accounts.insert(a.value(0).toInt());
        for (int d = 0; d < 3; ++d) {
            subAccounts[d].clear();
            db::Query s(db);
            s.lines() << QStringLiteral(R"(SELECT "SubAccountID" FROM "GLAcSub%1")").arg(d + 1);
            s.open();
            while (s.next()) subAccounts[d].insert(s.value(0).toInt());
        }
    }
};

APInvoicePostingRun::APInvoicePostingRun(Database& db) : d_(std::make_unique<Impl>(db)), db_(db) {}
APInvoicePostingRun::~APInvoicePostingRun() = default;

int APInvoicePostingRun::countUnposted(Database& db)
{
    db::Query q(db);
    q.lines() << R"(SELECT COUNT(*) FROM "APInv" WHERE "Posted" IS NOT TRUE)";
    q.open();
    return q.next() ? q.value(0).toInt() : 0;
}

QString APInvoicePostingRun::countText(int count) { return QStringLiteral("%1 invoice(s) to be posted").arg(count); }

Decision APInvoicePostingRun::mayRun(bool entryWindowOpen)
{
    if (entryWindowOpen) return Decision::refuse(QStringLiteral("A conflicting program is running...\nPlease close 'AP Invoice' form"));
    return Decision::allow();
}

APInvPostingResult APInvoicePostingRun::run(const std::function<bool(const QString&)>& retry)
{
    // JVCtl for voucher numbering, then APInv, then VBalance, held for the whole run.
    const documents::PostingLocks locks(db_,
                                     {{QStringLiteral("JVCtl"), jvCtlLockMessage()},
                                      {QStringLiteral("APInv"), apInvLockMessage()},
                                      {QStringLiteral("VBalance"), vBalanceLockMessage()}},
                                     retry);
    return postUnposted();
}

APInvPostingResult APInvoicePostingRun::postUnposted()
{
    APInvPostingResult r;
    documents::PostingLoop loop(db_, r, {hooks_.started, hooks_.stepped}, batchSize_);
    Impl& d = *d_;
    if (!d.claim) d.prepareAll();
    d.loadReferences();
    const QDate today = kt7::clock().today();

    auto postOne = [&](const APInvoice& inv) {
        const APInvHeader& h = inv.header;
        auto refuse = [&](APInvNotPosted::Reason why) {
            r.notPosted << APInvNotPosted{h.apInvoiceId, h.invoiceNo, why};
            loop.passOver();
        };
        // Invoices that cannot post soundly are left unposted, before anything is written.
        const int period = h.glPeriod.value_or(0), year = h.glYear.value_or(0);
        if (period < 1 || period > 12 || year <= 0) return refuse(APInvNotPosted::Reason::PeriodInvalid);
        if (inv.lines.isEmpty()) return refuse(APInvNotPosted::Reason::NoLines);
        if (inv.lineTotal() != h.invoiceAmount) return refuse(APInvNotPosted::Reason::OutOfBalance);
        auto cur = h.currencyId ? d.currencies.constFind(*h.currencyId) : d.currencies.constEnd();
        if (cur == d.currencies.constEnd() || !h.vendorId) return refuse(APInvNotPosted::Reason::CurrencyMissing);
        const CurrencyRow& c = *cur;
        if (!c.apAccount || !d.accounts.contains(*c.apAccount)) return refuse(APInvNotPosted::Reason::AccountMissing);
        for (const APInvLine& l : inv.lines) {
            if (!l.glAccountId || !d.accounts.contains(*l.glAccountId)) return refuse(APInvNotPosted::Reason::AccountMissing);
            for (int s = 0; s < 3; ++s)
                if (l.subAccountIds[s] && !d.subAccounts[s].contains(*l.subAccountIds[s]))
                    return refuse(APInvNotPosted::Reason::AccountMissing);
        }

        // The voucher's lines: the distribution (converted), the payables
        // account with the invoice amount, and the exchange difference.
        struct Out { int seq; std::optional<int> account; std::array<std::optional<int>, 3> subs; kt7::Money amount; };
        QList<Out> out;
        kt7::Money difference;
        int lastSeq = 0;
        for (const APInvLine& l : inv.lines) {
            const kt7::Money converted = convertAmount(l.amount, c.rate);
            difference += converted - l.amount;
            out << Out{l.seq, l.glAccountId, l.subAccountIds, converted};
            lastSeq = l.seq;
        }
        out << Out{lastSeq + 1, c.apAccount, {}, -h.invoiceAmount};
        if (!difference.isZero()) {
            if (!c.gainLossAccount || !d.accounts.contains(*c.gainLossAccount)) return refuse(APInvNotPosted::Reason::AccountMissing);
            out << Out{lastSeq + 2, c.gainLossAccount, {}, -difference};
        }
        kt7::Money debit;
        for (const Out& o : out)
            if (o.amount > kt7::Money()) debit += o.amount;

        loop.post([&] {
            // Only an invoice still unposted now is posted: two workstations never post one twice.
            if (!d.claim->claim(h.apInvoiceId)) return false;
            if (hooks_.beforeWrite) hooks_.beforeWrite(inv);
            const QString text = QString(QStringLiteral("AP Invoice ") + h.invoiceNo).left(60);
            if (d.pg) {
                QVariantList binds = ledger::jvCounterBinds(year, period, ledger::JVNumbering::SkipUsedInPeriod);
                binds << *h.vendorId << qlonglong(h.invoiceAmount.units()) << year << period << QStringLiteral("AP")
                      << QStringLiteral("Inv") << d.date(today) << text << *h.vendorId << h.apInvoiceId
                      << qlonglong(debit.units()) << d.boolean(false) << d.boolean(false);
                for (const Out& o : out)
                    binds << o.seq << sub(o.account) << sub(o.subs[0]) << sub(o.subs[1]) << sub(o.subs[2]) << qlonglong(o.amount.units());
                QSqlQuery& write = d.serverWrite(int(out.size()));
                db_.execPrepared(write, binds, QStringLiteral("JV"));
                if (write.numRowsAffected() <= 0) {
                    // A new company's counter table has no row yet: make it, then write.
                    ledger::addJVCounterRow(db_);
                    db_.execPrepared(write, binds, QStringLiteral("JV"));
                }
                return true;
            }
            db_.execPrepared(d.balance, {*h.vendorId, qlonglong(h.invoiceAmount.units())}, QStringLiteral("VBalance"));
            const ledger::JVIdentity id = d.numbers->next(year, period, ledger::JVNumbering::SkipUsedInPeriod);
            db_.execPrepared(d.jv,
                             {id.jvId, year, period, id.jvNumber, QStringLiteral("AP"), QStringLiteral("Inv"), d.date(today), text,
                              *h.vendorId, h.apInvoiceId, qlonglong(debit.units()), d.boolean(false), d.boolean(false)},
                             QStringLiteral("JV"));
            QVariantList binds;
            for (const Out& o : out)
                binds << id.jvId << o.seq << sub(o.account) << sub(o.subs[0]) << sub(o.subs[1]) << sub(o.subs[2]) << qlonglong(o.amount.units());
            db_.execPrepared(d.lineInsert(int(out.size())), binds, QStringLiteral("JVDet"));
            return true;
        }, [&] { r.notPosted << APInvNotPosted{h.apInvoiceId, h.invoiceNo, APInvNotPosted::Reason::OutOfRange}; });
    };

    loop.run(countUnposted(db_), [&] {
        documents::forEachSlice<APInvoice>([&](std::optional<int> after) { return readUnpostedAPInvoices(db_, after, 500); },
                                        [](const APInvoice& inv) { return inv.header.apInvoiceId; }, postOne);
    });
    return r;
}

} // namespace kt7::payables
