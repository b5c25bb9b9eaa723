/*
 * Posts printed, unposted AP cheques. `run` takes the voucher-counter, cheque and vendor-balance
 * locks, then `postNumbered` reads the cheques a slice at a time, together with their vendor,
 * currency and bank facts and the invoices they pay. Each cheque is then claimed, checked, applied
 * to its invoices and given a journal voucher. `Impl` keeps the prepared statements and an invoice
 * map that `readUnpostedSlice` fills and `postOne` reads; after a cheque posts, its updated
 * invoices go back into that map, so a later cheque in the same slice sees what was already paid.
 * Refused cheques gather in the result's `notPosted` list, which `chequesNotPostedMessage` turns
 * into the text shown.
 */
#include "payables/APChequePosting.h"

#include "ledger/CurrencyRules.h"
#include "ledger/JournalVoucher.h"
#include "ledger/VoucherWriter.h"
#include "payables/APCheque.h"
#include "platform/db/BatchStatements.h"
#include "platform/db/Query.h"

#include <QHash>
#include <QSqlQuery>
#include <map>
#include <optional>

namespace kt7::payables {

using kt7::Money;

// The lock-failure messages that `run` gives `PostingLocks` for the APCheq and VBalance tables.
QString apCheqLockMessage() { return QStringLiteral("Unable to lock Cheques table... this table is being updated by another job."); }
QString chqVBalanceLockMessage()
{
    return QStringLiteral("Unable to lock Vendor Balance table... this table is being updated by another job.");
}

QString chequesNotPostedMessage(const QList<ChqNotPosted>& cheques)
{
    // An empty list gives an empty string, not the heading on its own.
    if (cheques.isEmpty()) return {};
    QStringList lines{QStringLiteral("The following cheques were not posted:")};
    for (const ChqNotPosted& c : cheques) {
        QString why;
        switch (c.reason) {
        case ChqNotPosted::Reason::AmountMismatch: why = QStringLiteral("Cheque Amount does not match the total of its payments"); break;
        case ChqNotPosted::Reason::BankMissing: why = QStringLiteral("Bank not found or not in the vendor's currency"); break;
        case ChqNotPosted::Reason::CurrencyMissing: why = QStringLiteral("Currency not found"); break;
        case ChqNotPosted::Reason::RateBelowZero: why = ledger::exchangeRateRefusal(c.currency); break;
        case ChqNotPosted::Reason::PeriodInvalid: why = QStringLiteral("Period invalid"); break;
        case ChqNotPosted::Reason::VendorMissing: why = QStringLiteral("Vendor not found"); break;
        case ChqNotPosted::Reason::OutOfRange: why = Money::outOfRangeMessage(); break;
        case ChqNotPosted::Reason::VoucherRefused: why = c.voucherRefusal; break;
        }
        // One line per refused cheque, for example "Cheque 1042: Period invalid".
        lines << QStringLiteral("Cheque %1: %2").arg(c.chequeNo).arg(why);
    }
    return lines.join(QLatin1Char('\n'));
}

namespace {

std::optional<int> optInt(const QVariant& v)
{
    // A NULL from a LEFT OUTER JOIN with no match becomes nullopt, so a missing vendor, currency
    // or bank is never confused with id 0.
    if (v.isNull() || !v.isValid()) return std::nullopt;
    return v.toInt();
}

} // namespace

// A cheque read for posting, with what its vendor, the vendor's currency and
// its bank say.
struct ChqToPost {
    APCheque cheque;
    bool vendorFound = false;
    // The currency is joined through the vendor's `CurrencyID`, not the bank's; `postOne`
    // separately requires the bank's currency to equal `vendorCurrencyId`.
    std::optional<int> vendorCurrencyId, currencyFound;
    QString currencyName;
    double rate = 0;
    // GL accounts for the payables, discount and exchange lines of the voucher; nullopt when the
    // currency row gives none.
    std::optional<int> apAccount, discAccount, gainLossAccount;
    bool bankFound = false;
    std::optional<int> bankAccount, bankCurrencyId;
};

// The run's statements, prepared once and kept for the whole run.
struct ChequePostingRun::Impl {
    db::Database& db;
    // Chooses per-invoice statements (non-PostgreSQL) or one combined statement (PostgreSQL) in
    // `pay`.
    bool pg;
    // Column order is paid, discount taken, owing, invoice id; the binds in `pay` and the SQL text
    // below both rely on this order.
    db::Columns invoiceSet;
    db::AddToRow balance;
    // What a cheque leaves its invoices (locally one statement an invoice,
    // on the server all of them and the vendor's balance in one statement).
    db::BatchStatement invoiceWrite, paidAndBalance;
    // Emplaced on the first `postNumbered` call, not here, and kept for later calls on the same
    // run.
    std::optional<documents::PostedClaim> claim;
    std::optional<ledger::VoucherWriter> vouchers;

    explicit Impl(db::Database& d);

    // The invoices the cheques of the slice being posted pay, as they stand
    // (each cheque posted moves them on).
    std::map<int, InvoiceDue> invoices;
    // Writes the invoices' new paid, discount taken and owing and adds
    // `amount` to the vendor's balance.
    void pay(const QList<InvoiceDue>& paid, int vendorId, Money amount);
};

ChequePostingRun::Impl::Impl(db::Database& d)
    : db(d), pg(d.engine() == db::Engine::PostgreSQL),
      invoiceSet(d, QStringLiteral("APInv"), {"PaidAmount", "DiscountTaken", "Owing", "APInvoiceID"}),
      balance(d, QStringLiteral("VBalance"), QStringLiteral("VendorID"), QStringLiteral("Balance")),
      invoiceWrite(d, QStringLiteral("APInv"),
                   QStringLiteral(R"(UPDATE "APInv" SET %1 = %2, %3 = %4, %5 = %6 WHERE %7 = %8)")
                       .arg(invoiceSet.name(0), invoiceSet.param(0), invoiceSet.name(1), invoiceSet.param(1), invoiceSet.name(2),
                            invoiceSet.param(2), invoiceSet.name(3), invoiceSet.param(3))),
      paidAndBalance(d, QStringLiteral("APInv"), [this](int invoiceRows) {
          // With no invoice rows the statement is only the balance update. With n rows, a CTE
          // updating APInv from an n-row VALUES list is placed in front, so the invoices and the
          // balance go in one statement: two invoices give eight invoice binds followed by the
          // balance's binds.
          QString text = balance.text(balance.values());
          if (invoiceRows > 0)
              text =
                  QStringLiteral(R"(WITH u AS (UPDATE "APInv" AS i SET %1 = v.p, %2 = v.t, %3 = v.o FROM (VALUES %4) AS v (p, t, o, id) )"
                                 R"(WHERE i.%5 = v.id) )")
                      .arg(invoiceSet.name(0), invoiceSet.name(1), invoiceSet.name(2), invoiceSet.rows(invoiceRows), invoiceSet.name(3))
                  + text;
          return text;
      })
{
}

void ChequePostingRun::Impl::pay(const QList<InvoiceDue>& paid, int vendorId, Money amount)
{
    // Appends one invoice's four values in `invoiceSet` column order.
    auto row = [&](QVariantList& binds, const InvoiceDue& inv) {
        invoiceSet.bind(binds, {QVariant::fromValue(inv.paidAmount), inv.discountTaken, QVariant::fromValue(inv.owing), inv.apInvoiceId});
    };
    if (!pg) {
        // Locally each statement is a call, not a trip to a server.
        for (const InvoiceDue& inv : paid) {
            QVariantList binds;
            row(binds, inv);
            invoiceWrite.exec(binds);
        }
        // The vendor balance is adjusted even when `paid` is empty, for example a cheque whose
        // invoices were all purged.
        balance.exec(vendorId, amount);
        return;
    }
    QVariantList binds;
    for (const InvoiceDue& inv : paid) row(binds, inv);
    // Invoice binds come first and the balance binds after them, matching the SQL text, where the
    // CTE comes before the balance update.
    paidAndBalance.exec(int(paid.size()), binds + balance.binds(vendorId, amount)).finish();
}

namespace {

// The printed cheques not yet posted after `after`, with their vendors'
// currencies and their banks, and their lines: a slice at a time. The
// invoices they pay go to `invoices`, on the server held until the batch's
// transaction ends (locally its transaction keeps other writers out).
QList<ChqToPost> readUnpostedSlice(db::Database& db, std::optional<int> after, int limit, std::map<int, InvoiceDue>& invoices)
{
    QList<ChqToPost> out;
    db::Query q(db);
    // The LIMIT is applied in the inner select, so a slice counts cheques rather than joined rows;
    // `Q.*` puts the header columns first for `apChqHeaderOf`.
    q.lines() << QStringLiteral(R"(SELECT Q.*, V."VendorID" AS "VendorFound", V."CurrencyID" AS "VendorCurrencyID",)")
              << R"(C."CurrencyID" AS "FoundCurrency", C."CurrencyName", C."ExchangeRate", C."APGLAccountID", C."APDiscGLAccountID",)"
              << R"(C."GainLossExchangeGLAccntID", B."BankID" AS "BankFound", B."BankGLAccountID", B."CurrencyID" AS "BankCurrencyID")"
              << QStringLiteral(R"(FROM (SELECT %1 FROM "APCheq" WHERE "Posted" IS NOT TRUE AND "ChequeNo" IS NOT NULL)")
                     .arg(QLatin1String(APChqHeaderColumns));
    // Keyset paging: the next slice starts after the last cheque id of the previous one.
    if (after) q.lines() << R"(AND "ChequeID" > :after)";
    q.lines() << QStringLiteral(R"(ORDER BY "ChequeID" LIMIT %1) Q)").arg(limit)
              << R"(LEFT OUTER JOIN "Vendor" V ON V."VendorID" = Q."VendorID")"
              << R"(LEFT OUTER JOIN "Currency" C ON C."CurrencyID" = V."CurrencyID")"
              << R"(LEFT OUTER JOIN "Bank" B ON B."BankID" = Q."BankID")"
              << R"(ORDER BY Q."ChequeID")";
    if (after) q.bind(QStringLiteral("after"), *after);
    // Maps a cheque id to its index in `out`, so lines read by id range find their cheque.
    QHash<int, int> at;
    for (q.open(); q.next();) {
        ChqToPost t;
        t.cheque.header = apChqHeaderOf([&](int i) { return q.value(i); });
        t.vendorFound = !q.value(QStringLiteral("VendorFound")).isNull();
        t.vendorCurrencyId = optInt(q.value(QStringLiteral("VendorCurrencyID")));
        t.currencyFound = optInt(q.value(QStringLiteral("FoundCurrency")));
        t.currencyName = q.asString(QStringLiteral("CurrencyName"));
        t.rate = q.asFloat(QStringLiteral("ExchangeRate"));
        t.apAccount = optInt(q.value(QStringLiteral("APGLAccountID")));
        t.discAccount = optInt(q.value(QStringLiteral("APDiscGLAccountID")));
        t.gainLossAccount = optInt(q.value(QStringLiteral("GainLossExchangeGLAccntID")));
        t.bankFound = !q.value(QStringLiteral("BankFound")).isNull();
        t.bankAccount = optInt(q.value(QStringLiteral("BankGLAccountID")));
        t.bankCurrencyId = optInt(q.value(QStringLiteral("BankCurrencyID")));
        at.insert(t.cheque.header.chequeId, int(out.size()));
        out << t;
    }
    // An empty slice ends the loop without reading lines or invoices.
    if (out.isEmpty()) return out;
    db::Query l(db);
    // `ChequeID` is column 0 here, so each line's own columns are read at `i + 1`.
    l.lines() << QStringLiteral(R"(SELECT "ChequeID", %1 FROM "APInvChq")").arg(QLatin1String(APChqLineColumns))
              << R"(WHERE "ChequeID" >= :first AND "ChequeID" <= :last ORDER BY "ChequeID", "Seq", "APInvoiceID")";
    l.bind(QStringLiteral("first"), out.first().cheque.header.chequeId);
    l.bind(QStringLiteral("last"), out.last().cheque.header.chequeId);
    for (l.open(); l.next();) {
        auto it = at.constFind(l.asInteger(QStringLiteral("ChequeID")));
        if (it == at.constEnd()) continue; // a posted or unprinted cheque between two to post
        out[*it].cheque.lines << apChqLineOf([&](int i) { return l.value(i + 1); });
    }
    // The map holds only the invoices of this slice's cheques, replacing those of the previous
    // slice.
    invoices.clear();
    db::Query inv(db);
    inv.lines() << QStringLiteral(R"(SELECT %1 FROM "APInv" WHERE "APInvoiceID" IN)").arg(QLatin1String(InvoiceDueColumns))
                << R"((SELECT "APInvoiceID" FROM "APInvChq" WHERE "ChequeID" >= :first AND "ChequeID" <= :last))";
    // On PostgreSQL the invoice rows stay locked until the batch's transaction ends.
    if (db.engine() == db::Engine::PostgreSQL) inv.lines() << "FOR UPDATE";
    inv.bind(QStringLiteral("first"), out.first().cheque.header.chequeId);
    inv.bind(QStringLiteral("last"), out.last().cheque.header.chequeId);
    for (inv.open(); inv.next();) {
        const InvoiceDue d = invoiceDueOf([&](int i) { return inv.value(i); });
        invoices[d.apInvoiceId] = d;
    }
    return out;
}

} // namespace

ChequePostingRun::ChequePostingRun(db::Database& db) : d_(std::make_unique<Impl>(db)), db_(db) {}
ChequePostingRun::~ChequePostingRun() = default;

int ChequePostingRun::countToPost(db::Database& db)
{
    db::Query q(db);
    // Uses the same filter as `readUnpostedSlice`; the count sets the loop's total.
    q.lines() << R"(SELECT COUNT(*) FROM "APCheq" WHERE "Posted" IS NOT TRUE AND "ChequeNo" IS NOT NULL)";
    q.open();
    return q.next() ? q.value(0).toInt() : 0;
}

QString ChequePostingRun::countText(int count) { return QStringLiteral("%1 printed cheque(s) to be posted").arg(count); }

Decision ChequePostingRun::mayRun(bool entryWindowOpen)
{
    if (entryWindowOpen) return Decision::refuse(conflictingChequeFormMessage());
    return Decision::allow();
}

ChqPostingResult ChequePostingRun::run(const std::function<bool(const QString&)>& retry)
{
    // The locks are held until `postNumbered` returns, for the whole posting; `retry` is consulted
    // when a lock cannot be had.
    const documents::PostingLocks locks(db_,
                                        {{QStringLiteral("JVCtl"), ledger::voucherCounterLockMessage()},
                                         {QStringLiteral("APCheq"), apCheqLockMessage()},
                                         {QStringLiteral("VBalance"), chqVBalanceLockMessage()}},
                                        retry);
    return postNumbered();
}

ChqPostingResult ChequePostingRun::postNumbered()
{
    ChqPostingResult r;
    Impl& d = *d_;
    if (!d.claim) {
        // The claim only takes cheques that still have a cheque number, like the slice filter.
        d.claim.emplace(db_, QStringLiteral("APCheq"), QStringLiteral("ChequeID"), QStringList{},
                        QStringLiteral(R"("ChequeNo" IS NOT NULL)"));
        d.vouchers.emplace(db_);
    }
    // Set on every call, so the current voucher hook is the one used.
    d.vouchers->setBeforeCheck(hooks_.voucher);
    documents::PostingLoop loop(db_, r, {hooks_.started, hooks_.stepped}, batchSize_);

    auto postOne = [&](const ChqToPost& t) {
        const APChqHeader& h = t.cheque.header;
        const int id = h.chequeId;
        // 0 only as a fallback for the report, since the slice query excludes cheques with no
        // number.
        const int chequeNo = h.chequeNo.value_or(0);
        QList<InvoiceDue> moved; // the invoices as the cheque leaves them
        const documents::PostingOutcome outcome = loop.post(
            [&] {
                // Only a cheque still unposted and numbered now is posted: two workstations never post one twice.
                if (!d.claim->claim(id)) return false;
                if (hooks_.beforeWrite) hooks_.beforeWrite(id);
                // A void cheque is claimed and so marked posted, with no invoice, balance or
                // voucher change.
                if (h.isVoid) return true; // a void cheque is only marked posted

                // A cheque that cannot post soundly is rolled back whole, left unposted and named at the end.
                auto refuse = [&](ChqNotPosted::Reason why, const QString& voucherRefusal = {}) {
                    r.notPosted << ChqNotPosted{id, chequeNo, why, t.currencyName, voucherRefusal};
                    throw documents::LeaveUnposted{};
                };
                // The checks run in this order, and only the first failing reason is reported for
                // a cheque.
                if (t.cheque.paymentTotal() != h.chequeAmount) refuse(ChqNotPosted::Reason::AmountMismatch);
                if (!h.vendorId || !t.vendorFound) refuse(ChqNotPosted::Reason::VendorMissing);
                if (!t.currencyFound) refuse(ChqNotPosted::Reason::CurrencyMissing);
                if (!ledger::exchangeRateUsable(t.rate)) refuse(ChqNotPosted::Reason::RateBelowZero);
                if (!h.bankId || !t.bankFound || t.bankCurrencyId != t.vendorCurrencyId) refuse(ChqNotPosted::Reason::BankMissing);
                const int year = h.glYear.value_or(0), period = h.glPeriod.value_or(0);
                // A period outside 1 to 12 or a year below 1 refuses the cheque.
                if (year < 1 || period < 1 || period > 12) refuse(ChqNotPosted::Reason::PeriodInvalid);

                // The payments and the discounts they earn, applied to the invoices
                // as they stand now, line after line.
                QList<int> ids;
                for (const APChqLine& l : t.cheque.lines)
                    if (!ids.contains(l.apInvoiceId)) ids << l.apInvoiceId;
                // The cheque works on copies of the invoices; `d.invoices` only changes after it
                // has posted, so a rolled-back cheque leaves no trace there.
                std::map<int, InvoiceDue> invoices;
                for (int invoiceId : ids)
                    if (auto found = d.invoices.find(invoiceId); found != d.invoices.end()) invoices.insert(*found);
                QList<int> paidIds;
                Money discount;
                for (const APChqLine& l : t.cheque.lines) {
                    auto found = invoices.find(l.apInvoiceId);
                    if (found == invoices.end()) continue; // a purged invoice
                    InvoiceDue& inv = found->second;
                    // Paid amounts accumulate, so two lines paying the same invoice both count
                    // toward it.
                    const Money paid = inv.paidAmount + l.payment;
                    bool taken = inv.discountTaken;
                    // A discount is earned only if it was not already taken, is nonzero, both
                    // dates are valid and the cheque is dated on or before the discount date.
                    if (!taken && !inv.discountAmount.isZero() && inv.discountDate.isValid() && h.chequeDate.isValid()
                        && inv.discountDate >= h.chequeDate) {
                        const Money settled = paid + inv.discountAmount;
                        // Example: invoice 100, discount 2, earlier payments 0, this payment 98:
                        // settled is 100, which is at least 100, so the discount is taken and
                        // owing is 100 - 98 - 2 = 0. A credit invoice (negative amount) uses the
                        // mirrored comparison.
                        if ((inv.invoiceAmount > Money() && inv.invoiceAmount <= settled)
                            || (inv.invoiceAmount < Money() && inv.invoiceAmount >= settled)) {
                            taken = true;
                            discount += inv.discountAmount;
                        }
                    }
                    inv.owing = inv.invoiceAmount - paid - (taken ? inv.discountAmount : Money());
                    inv.paidAmount = paid;
                    inv.discountTaken = taken;
                    if (!paidIds.contains(inv.apInvoiceId)) paidIds << inv.apInvoiceId;
                }
                for (int invoiceId : paidIds) moved << invoices.at(invoiceId);
                // The vendor's balance falls by the cheque plus the discounts earned: a cheque of
                // 98 with a discount of 2 lowers it by 100.
                const Money lowered = -h.chequeAmount - discount;

                // The voucher, when something moves: payables against the bank and
                // the discount (converted), the exchange line taking the difference.
                const bool voucher = !h.chequeAmount.isZero() || !discount.isZero();
                // If a discount of 2 converts to 3, the lines are 100, -98, -3 and 3 - 2 = 1,
                // which sum to zero.
                const Money converted = discount.convertedAt(t.rate);
                const struct {
                    int seq;
                    std::optional<int> account;
                    Money amount;
                    const char* place;
                } all[] = {{1, t.apAccount, h.chequeAmount + discount, "the payables line"},
                           {2, t.bankAccount, -h.chequeAmount, "the bank line"},
                           {3, t.discAccount, -converted, "the discount line"},
                           {4, t.gainLossAccount, converted - discount, "the exchange line"}};
                ledger::JournalVoucher v = ledger::postingVoucher(year, period, QStringLiteral("AP"), QStringLiteral("Chq"), h.chequeDate,
                                                                  QStringLiteral("AP Cheque %1").arg(chequeNo));
                v.header.vendorId = h.vendorId;
                v.header.chequeId = id;
                // Lines with a zero amount are left out, so a cheque with no discount gets only
                // the payables and bank lines.
                for (const auto& o : all)
                    if (!o.amount.isZero()) // none when nothing moves
                        ledger::addLine(v, o.seq, o.account, {}, o.amount, QString::fromLatin1(o.place));
                // Invoices and balance are written before the voucher; a voucher refusal then
                // throws `LeaveUnposted`, and the cheque's writes are rolled back with it.
                d.pay(moved, *h.vendorId, lowered);
                if (!voucher) return true; // nothing moves: no voucher
                if (const Decision written = d.vouchers->write(v); !written) refuse(ChqNotPosted::Reason::VoucherRefused, written.message);
                return true;
            },
            [&] {
                // This second callback records the cheque as out of range.
                r.notPosted << ChqNotPosted{id, chequeNo, ChqNotPosted::Reason::OutOfRange, t.currencyName, {}};
            });
        // Only a posted cheque moves the shared invoice state forward for the cheques after it in
        // the slice.
        if (outcome == documents::PostingOutcome::Posted)
            for (const InvoiceDue& inv : moved) d.invoices[inv.apInvoiceId] = inv;
    };

    // The cheques are selected again now that the locks are held, a batch at
    // a time: a slice is read as its batch's transaction begins, so that the
    // invoices it reads stay as read until the batch is committed.
    loop.run(countToPost(db_), [&] {
        // Each slice is read inside its batch's transaction, and the next one resumes after the
        // last cheque id of the one before.
        documents::forEachSlice<ChqToPost>([&](std::optional<int> after) { return readUnpostedSlice(db_, after, batchSize_, d.invoices); },
                                           [](const ChqToPost& t) { return t.cheque.header.chequeId; }, postOne);
    });
    return r;
}

} // namespace kt7::payables
