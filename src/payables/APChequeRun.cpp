/*
 * Creates unprinted, unposted AP cheques that pay the invoices that are due. check() validates the
 * GL period and requires a bank for the currency. run() gathers posted, still-owing invoices of
 * that currency, due by the date, from vendors with no unposted cheque. It groups them per vendor
 * in vendor order, with each payment computed by amountDue for the cheque date. It then locks
 * APChqCtl and writes one cheque per vendor, with its APInvChq payment lines, each vendor in its
 * own transaction. The count written is returned and also kept in written_.
 */
#include "payables/APChequeRun.h"

#include "database/FiscalPeriod.h"
#include "payables/APCheque.h"
#include "platform/db/Query.h"

#include <QList>

namespace kt7::payables {

using kt7::Money;

QString chequeCounterLockMessage() { return QStringLiteral("Unable to open AP Cheque Control table exclusively."); }

QString chequesCreatedMessage(int count) { return QStringLiteral("%1 cheque(s) were created.").arg(count); }

ChequeRun::ChequeRun(db::Database& db) : db_(db) {}

std::optional<int> ChequeRun::bankFor(db::Database& db, int currencyId)
{
    db::Query q(db);
    // The first bank by lower-cased name, with BankID breaking ties; no bank of the currency gives
    // nullopt.
    q.lines() << R"(SELECT "BankID" FROM "Bank" WHERE "CurrencyID" = :cur ORDER BY LOWER("BankName"), "BankID")";
    q.bind(QStringLiteral("cur"), currencyId);
    q.open();
    if (!q.next()) return std::nullopt;
    return q.value(0).toInt();
}

Decision ChequeRun::check(db::Database& db, const ChequeRunOptions& o, bool periodWarningAccepted)
{
    const database::CompanyPeriods company = database::CompanyPeriods::read(db);
    // The period is checked before the bank. A refusal always stops the check; a warning stops it
    // only until the caller passes periodWarningAccepted.
    const Decision period = database::checkGLPeriod(company, o.glYear, o.glPeriod, QStringLiteral("editPeriod"));
    if (period.refused()) return period;
    if (period.needsConfirmation() && !periodWarningAccepted) return period;
    if (!bankFor(db, o.currencyId))
        return Decision::refuse(QStringLiteral("No bank found for selected currency"), QStringLiteral("cboCurrency"));
    return Decision::allow();
}

namespace {

struct Payment {
    int invoiceId = 0;
    Money amount;
};

struct VendorPayments {
    int vendorId = 0;
    QList<Payment> payments;
    Money total;
};

} // namespace

int ChequeRun::run(const ChequeRunOptions& o, const std::function<bool(const QString&)>& retry)
{
    // Reset first, so every early return reports 0.
    written_ = 0;
    const std::optional<int> bank = bankFor(db_, o.currencyId);
    // With no bank nothing is read or written.
    if (!bank) return 0;

    // Posted invoices of the currency still owing and due by the date, of
    // vendors without an unposted cheque (a void cheque has no vendor and
    // leaves no one out).
    db::Query q(db_);
    q.lines() << R"(SELECT I."APInvoiceID", I."VendorID", I."Owing", I."DiscountAmount", I."DiscountDate", I."DiscountTaken")"
              << R"(FROM "APInv" I INNER JOIN "Vendor" V ON I."VendorID" = V."VendorID")"
              << R"(WHERE I."Owing" <> 0 AND I."Posted" IS TRUE AND I."DueDate" <= :due AND V."CurrencyID" = :cur)"
              << (o.vendorId ? QStringLiteral(R"(AND V."VendorID" = :vendor)") : QString())
              << R"(AND NOT EXISTS (SELECT 1 FROM "APCheq" C WHERE C."VendorID" = V."VendorID" AND C."Posted" IS NOT TRUE))"
              << R"(ORDER BY V."VendorName", V."VendorNo", I."InvoiceNo", I."APInvoiceID")";
    q.bind(QStringLiteral("due"), o.dueDate);
    q.bind(QStringLiteral("cur"), o.currencyId);
    if (o.vendorId) q.bind(QStringLiteral("vendor"), *o.vendorId);
    q.open();
    QList<VendorPayments> vendors;
    int rows = 0;
    while (q.next()) {
        InvoiceDue inv;
        inv.owing = q.asMoney(QStringLiteral("Owing"));
        inv.discountAmount = q.asMoney(QStringLiteral("DiscountAmount")); // an empty discount counts as 0
        inv.discountDate = q.asDate(QStringLiteral("DiscountDate"));
        inv.discountTaken = q.asBoolean(QStringLiteral("DiscountTaken"));
        const int vendor = q.asInteger(QStringLiteral("VendorID"));
        // A new group starts whenever the vendor ID differs from the previous row's.
        if (vendors.isEmpty() || vendors.last().vendorId != vendor) vendors << VendorPayments{vendor, {}, {}};
        // Negative amounts, such as credits, reduce the vendor's total.
        const Money pay = amountDue(inv, o.chequeDate);
        vendors.last().payments << Payment{q.asInteger(QStringLiteral("APInvoiceID")), pay};
        vendors.last().total += pay;
        ++rows;
    }
    q.close();
    // With nothing due the run returns before taking the counter lock.
    if (rows == 0) return 0;

    // The counter is held for the whole run: no other workstation takes a cheque ID meanwhile.
    std::optional<db::TableLock> counter;
    db::retryWhileLocked([&] { counter.emplace(db_, QStringLiteral("APChqCtl")); },
                         [&](const db::DbError&) { return retry && retry(chequeCounterLockMessage()); });
    // started receives the number of invoice rows, not vendors, and stepped reports progress in
    // the same unit.
    if (hooks_.started) hooks_.started(rows);

    const bool pg = db_.engine() == db::Engine::PostgreSQL;
    int done = 0;
    for (const VendorPayments& v : vendors) {
        // Credits exceeding the payments: no cheque for this vendor.
        if (v.total >= Money()) {
            db_.transaction([&] {
                db::Query busy(db_);
                busy.lines() << R"(SELECT COUNT(*) FROM "APCheq" WHERE "VendorID" = :v AND "Posted" IS NOT TRUE)";
                busy.bind(QStringLiteral("v"), v.vendorId);
                busy.open();
                // The invoice query ran before the lock, so this is checked again. Returning from
                // the lambda leaves the vendor with no rows written.
                if (busy.next() && busy.value(0).toInt() > 0) return; // a cheque was written for the vendor meanwhile
                busy.close();
                if (hooks_.beforeCheque) hooks_.beforeCheque(v.vendorId);
                // The ID comes from the counter while the table lock is held.
                const int id = int(db_.allocateCounter(QStringLiteral("APChqCtl"), QStringLiteral("NextChequeID")));
                db::Query h(db_);
                h.lines() << R"(INSERT INTO "APCheq" ("ChequeID", "ChequeNo", "VendorID", "BankID", "GLYear", "GLPeriod", "ChequeDate",)"
                          << R"("ChequeAmount", "Reconciled", "Posted", "Void"))"
                          << R"(VALUES (:id, :no, :vendor, :bank, :year, :period, :date, :amount, :f1, :f2, :f3))";
                h.bind(QStringLiteral("id"), id);
                // ChequeNo stays null until printing numbers the cheque.
                h.bind(QStringLiteral("no"), QVariant(QMetaType(QMetaType::Int)));
                h.bind(QStringLiteral("vendor"), v.vendorId);
                h.bind(QStringLiteral("bank"), *bank);
                h.bind(QStringLiteral("year"), o.glYear);
                h.bind(QStringLiteral("period"), o.glPeriod);
                h.bind(QStringLiteral("date"), o.chequeDate.isValid() ? QVariant(o.chequeDate)
                                                                      : (pg ? QVariant(QMetaType(QMetaType::QDate)) : QVariant(QString())));
                h.bind(QStringLiteral("amount"), QVariant::fromValue(v.total));
                h.bind(QStringLiteral("f1"), false);
                h.bind(QStringLiteral("f2"), false);
                h.bind(QStringLiteral("f3"), false);
                h.exec();
                int seq = 0;
                for (const Payment& p : v.payments) {
                    db::Query l(db_);
                    l.lines()
                        << R"(INSERT INTO "APInvChq" ("APInvoiceID", "ChequeID", "Seq", "PaymentAmount") VALUES (:inv, :chq, :seq, :pay))";
                    l.bind(QStringLiteral("inv"), p.invoiceId);
                    l.bind(QStringLiteral("chq"), id);
                    // Seq starts at 1 in invoice order, the order in which the printed stub lists
                    // the lines.
                    l.bind(QStringLiteral("seq"), ++seq);
                    l.bind(QStringLiteral("pay"), QVariant::fromValue(p.amount));
                    l.exec();
                }
                // Counted only after every insert for the vendor has run without throwing.
                ++written_;
            });
        }
        // Progress advances for skipped vendors too, so it always reaches the row count given to
        // started.
        done += int(v.payments.size());
        if (hooks_.stepped) hooks_.stepped(done);
    }
    return written_;
}

} // namespace kt7::payables
