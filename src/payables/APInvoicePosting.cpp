/*
 * Posts each unposted AP invoice as a journal voucher plus a vendor balance addition, and reports
 * the invoices it had to leave unposted. run takes the table locks and then calls postUnposted. On
 * the first call, postUnposted builds the claim, the balance adder and the voucher writer for this
 * run object. On every call it reloads the currencies and then walks the unposted invoices in
 * slices of 500 through a PostingLoop. postOne checks an invoice before anything is written, and
 * each refusal goes into the result's notPosted list, which notPostedMessage turns into text.
 */
#include "payables/APInvoicePosting.h"

#include "ledger/CurrencyRules.h"
#include "ledger/VoucherWriter.h"
#include "platform/db/BatchStatements.h"
#include "platform/db/Query.h"
#include "platform/system/Clock.h"

#include <QHash>
#include <QSet>
#include <array>
#include <optional>

namespace kt7::payables {

using db::Database;

QString apInvLockMessage() { return QStringLiteral("Unable to lock Invoices table... this table is being updated by another job."); }
QString vBalanceLockMessage()
{
    return QStringLiteral("Unable to lock Vendor Balance table... this table is being updated by another job.");
}

// Only the first reason found for an invoice is recorded, so each invoice gets exactly one line.
// RateBelowZero names the currency stored on the entry, and VoucherRefused repeats the writer's
// own message.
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
        case APInvNotPosted::Reason::RateBelowZero: why = ledger::exchangeRateRefusal(i.currency); break;
        case APInvNotPosted::Reason::PeriodInvalid: why = QStringLiteral("Period invalid"); break;
        case APInvNotPosted::Reason::OutOfRange: why = kt7::Money::outOfRangeMessage(); break;
        case APInvNotPosted::Reason::VoucherRefused: why = i.voucherRefusal; break;
        }
        lines << QStringLiteral("Invoice %1: %2").arg(i.invoiceNo, why);
    }
    return lines.join(QLatin1Char('\n'));
}

namespace {

// A Currency row cached for one run; either account stays unset when its column is null or
// invalid.
struct CurrencyRow {
    QString name;
    double rate = 0;
    std::optional<int> apAccount, gainLossAccount;
};

} // namespace

struct APInvoicePostingRun::Impl {
    Database& db;
    std::optional<documents::PostedClaim> claim;
    std::optional<db::AddToRow> balance;
    std::optional<ledger::VoucherWriter> vouchers;
    QHash<int, CurrencyRow> currencies;

    explicit Impl(Database& d) : db(d) {}

    // Guarded in postUnposted by claim being unset, so a run object builds these once and reuses
    // them on later calls.
    void prepareAll()
    {
        claim.emplace(db, QStringLiteral("APInv"), QStringLiteral("APInvoiceID"));
        balance.emplace(db, QStringLiteral("VBalance"), QStringLiteral("VendorID"), QStringLiteral("Balance"));
        vouchers.emplace(db);
        vouchers->setBalance(*balance); // the vendor's balance goes with the voucher
    }

    // Cleared and reread on every postUnposted so that rates and accounts changed between calls
    // are seen; rows are keyed by CurrencyID.
    void loadReferences()
    {
        currencies.clear();
        db::Query c(db);
        c.lines() << R"(SELECT "CurrencyID", "CurrencyName", "ExchangeRate", "APGLAccountID", "GainLossExchangeGLAccntID" FROM "Currency")";
        c.open();
        while (c.next()) {
            CurrencyRow r;
            r.name = c.value("CurrencyName").toString();
            r.rate = c.value("ExchangeRate").toDouble();
            const QVariant ap = c.value("APGLAccountID"), gl = c.value("GainLossExchangeGLAccntID");
            if (!ap.isNull() && ap.isValid()) r.apAccount = ap.toInt();
            if (!gl.isNull() && gl.isValid()) r.gainLossAccount = gl.toInt();
            currencies.insert(c.value("CurrencyID").toInt(), r);
        }
    }
};

APInvoicePostingRun::APInvoicePostingRun(Database& db) : d_(std::make_unique<Impl>(db)), db_(db) {}
APInvoicePostingRun::~APInvoicePostingRun() = default;

int APInvoicePostingRun::countUnposted(Database& db)
{
    db::Query q(db);
    // IS NOT TRUE counts a null Posted flag as unposted as well as false, and yields 0 when the
    // query returns no row.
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
                                        {{QStringLiteral("JVCtl"), ledger::voucherCounterLockMessage()},
                                         {QStringLiteral("APInv"), apInvLockMessage()},
                                         {QStringLiteral("VBalance"), vBalanceLockMessage()}},
                                        retry);
    // The locks object lives until this return, so all three locks are held for the whole posting
    // step.
    return postUnposted();
}

APInvPostingResult APInvoicePostingRun::postUnposted()
{
    APInvPostingResult r;
    documents::PostingLoop loop(db_, r, {hooks_.started, hooks_.stepped}, batchSize_);
    Impl& d = *d_;
    if (!d.claim) d.prepareAll();
    // Set on every call, so hooks changed with setHooks between calls take effect.
    d.vouchers->setBeforeCheck(hooks_.voucher);
    d.loadReferences();
    // Read once, so every voucher of one run carries the same date.
    const QDate today = kt7::clock().today();

    auto postOne = [&](const APInvoice& inv) {
        const APInvHeader& h = inv.header;
        auto refuse = [&](APInvNotPosted::Reason why, const QString& currency = {}) {
            r.notPosted << APInvNotPosted{h.apInvoiceId, h.invoiceNo, why, currency, {}};
            loop.passOver();
        };
        // Invoices that cannot post soundly are left unposted, before anything is written.
        const int period = h.glPeriod.value_or(0), year = h.glYear.value_or(0);
        // A missing period or year counts as 0. For example, period 13 or a missing year is
        // refused here before the line checks run.
        if (period < 1 || period > 12 || year <= 0) return refuse(APInvNotPosted::Reason::PeriodInvalid);
        if (inv.lines.isEmpty()) return refuse(APInvNotPosted::Reason::NoLines);
        // The lines must total the invoice amount exactly; 99.99 against an invoice of 100.00 is
        // refused.
        if (inv.lineTotal() != h.invoiceAmount) return refuse(APInvNotPosted::Reason::OutOfBalance);
        auto cur = h.currencyId ? d.currencies.constFind(*h.currencyId) : d.currencies.constEnd();
        // A missing currency ID, a currency absent from the cache, or a missing vendor all report
        // CurrencyMissing; the vendor check also guards the later *h.vendorId.
        if (cur == d.currencies.constEnd() || !h.vendorId) return refuse(APInvNotPosted::Reason::CurrencyMissing);
        const CurrencyRow& c = *cur;
        if (!ledger::exchangeRateUsable(c.rate)) return refuse(APInvNotPosted::Reason::RateBelowZero, c.name);

        // The voucher: the distribution (converted), the payables account
        // with the invoice amount, and the exchange difference.
        ledger::JournalVoucher v = ledger::postingVoucher(year, period, QStringLiteral("AP"), QStringLiteral("Inv"), today,
                                                          QStringLiteral("AP Invoice ") + h.invoiceNo);
        v.header.vendorId = h.vendorId;
        v.header.apInvoiceId = h.apInvoiceId;
        auto add = [&](int seq, std::optional<int> account, const std::array<std::optional<int>, 3>& subs, kt7::Money amount,
                       const QString& place = {}) { ledger::addLine(v, seq, account, subs, amount, place); };
        kt7::Money difference;
        int lastSeq = 0;
        for (const APInvLine& l : inv.lines) {
            // Example at rate 1.2 with lines of 100 and 50: the lines convert to 120 and 60, and
            // the difference becomes 20 + 10 = 30.
            const kt7::Money converted = l.amount.convertedAt(c.rate);
            difference += converted - l.amount;
            add(l.seq, l.glAccountId, l.subAccountIds, converted);
            lastSeq = l.seq;
        }
        // Continuing the example, the payables line is -150, which is the invoice amount
        // unconverted, and the exchange line is -30, so 120 + 60 - 150 - 30 = 0. The new sequence
        // numbers follow the last line in the list.
        add(lastSeq + 1, c.apAccount, {}, -h.invoiceAmount, QStringLiteral("the payables line"));
        if (!difference.isZero()) add(lastSeq + 2, c.gainLossAccount, {}, -difference, QStringLiteral("the exchange line"));

        // The first callback writes the invoice and the second records OutOfRange; PostingLoop
        // decides when each one runs.
        loop.post(
            [&] {
                // Only an invoice still unposted now is posted: two workstations never post one twice.
                if (!d.claim->claim(h.apInvoiceId)) return false;
                if (hooks_.beforeWrite) hooks_.beforeWrite(inv);
                // The voucher and the vendor's balance together; a voucher the
                // writer refuses leaves the invoice whole, named with the writer's words.
                if (const Decision written = d.vouchers->write(v, ledger::VoucherWriter::BalanceAdd{*h.vendorId, h.invoiceAmount});
                    !written) {
                    // The entry is recorded before the throw, which skips the rest of this
                    // callback.
                    r.notPosted << APInvNotPosted{h.apInvoiceId, h.invoiceNo, APInvNotPosted::Reason::VoucherRefused, {}, written.message};
                    throw documents::LeaveUnposted{};
                }
                return true;
            },
            [&] {
                r.notPosted << APInvNotPosted{h.apInvoiceId, h.invoiceNo, APInvNotPosted::Reason::OutOfRange, {}, {}};
            });
    };

    // The count from countUnposted is the total given to the started hook. Each slice asks for up
    // to 500 invoices after the last ID seen.
    loop.run(countUnposted(db_), [&] {
        documents::forEachSlice<APInvoice>([&](std::optional<int> after) { return readUnpostedAPInvoices(db_, after, 500); },
                                           [](const APInvoice& inv) { return inv.header.apInvoiceId; }, postOne);
    });
    return r;
}

} // namespace kt7::payables
