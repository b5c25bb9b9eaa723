/*
 * Implements the payment rules: the discount an invoice's terms give and the last day to take it,
 * the amounts a pay command puts on a line, and the checks of a line, a write-off account and the
 * cheque amount. Each check returns a Decision that names the grid column or field to focus.
 * Readers build headers, lines and invoice dues from the ARPmt, ARInvPmt and ARInv rows. checkLine
 * tests account existence through a PmtAccountLookup, so it can run against the database lookup or
 * any other pair of functions.
 */
#include "receivables/ARPayment.h"

#include "ledger/GLAccountRules.h"
#include "platform/db/Query.h"
#include "platform/report/Format.h"

namespace kt7::receivables {

using kt7::Money;

namespace {

// A NULL or invalid column value becomes an empty optional, so a missing reference never reads as
// id 0.
std::optional<int> optInt(const QVariant& v)
{
    if (v.isNull() || !v.isValid()) return std::nullopt;
    return v.toInt();
}

// Counts the rows whose key column equals id. The table and key names are spliced into the SQL
// text, so callers here pass only fixed names. The result is false when no row comes back.
bool exists(db::Database& db, const QString& table, const QString& key, int id)
{
    db::Query q(db);
    q.lines() << QStringLiteral(R"(SELECT COUNT(*) FROM "%1" WHERE "%2" = :id)").arg(table, key);
    q.bind(QStringLiteral("id"), id);
    q.open();
    return q.next() && q.value(0).toInt() > 0;
}

// The tail added to checkLine's refusals.
const QString kUndo = QStringLiteral("...\nMake changes or press Esc to undo");

} // namespace

// Sums only the Payment column; discounts and write-offs are not cheque money. A payment with no
// lines gives a default Money.
Money ARPayment::paymentTotal() const
{
    Money total;
    for (const ARPmtLine& l : lines) total += l.payment;
    return total;
}

// A DiscPC of exactly 0 means the invoice has no terms. The percentage applies to the invoice
// amount, not to Owing: 2% of a 1,000.00 invoice is 20.00 even after part of it is paid.
std::optional<Money> discountAmount(const ARInvoiceDue& inv)
{
    if (inv.discPC == 0.0) return std::nullopt;
    return inv.invoiceAmount.percent(inv.discPC);
}

// Invoice date plus DiscDays, for example 1 March plus 10 days is 11 March. It is invalid without
// terms or without an invoice date.
QDate discountDate(const ARInvoiceDue& inv)
{
    if (inv.discPC == 0.0 || !inv.invoiceDate.isValid()) return {};
    return inv.invoiceDate.addDays(inv.discDays);
}

// DiscountIfEligible is first resolved into one of the two plain options, so the switch below
// works only on those.
void applyPayOption(ARPmtLine& line, const ARInvoiceDue& inv, const QDate& paymentDate, PayOption option)
{
    if (option == PayOption::DiscountIfEligible) {
        const QDate last = discountDate(inv);
        // An invoice without terms is always eligible, and its discount is then 0. With terms,
        // both dates must be valid and the payment must fall on or before the last day. With owing
        // 1,000.00, a 2% discount and a last day of 11 March, a payment on 11 March gives 980.00
        // plus a 20.00 discount; a payment on 12 March gives 1,000.00.
        const bool eligible = inv.discPC == 0.0 || (last.isValid() && paymentDate.isValid() && last >= paymentDate);
        option = eligible ? PayOption::TakeDiscount : PayOption::NoDiscount;
    }
    switch (option) {
    case PayOption::NoDiscount:
        line.payment = inv.owing;
        line.discount = {};
        line.writeOff = {};
        break;
    case PayOption::TakeDiscount: {
        // The discount comes off Owing even when the invoice is partly paid, and value_or covers
        // the case with no terms.
        const Money d = discountAmount(inv).value_or(Money());
        line.payment = inv.owing - d;
        line.discount = d;
        line.writeOff = {};
        break;
    }
    case PayOption::WriteOff:
        line.payment = {};
        line.discount = {};
        line.writeOff = inv.owing;
        break;
    // Already resolved above; listed so the switch covers every enumerator.
    case PayOption::DiscountIfEligible: break;
    }
    // A line that ends with no write-off keeps no write-off account or sub-accounts. A WriteOff
    // command keeps any account already chosen.
    if (line.writeOff.isZero()) {
        line.writeOffAccountId.reset();
        line.writeOffSub1Id.reset();
        line.writeOffSub2Id.reset();
        line.writeOffSub3Id.reset();
    }
}

// Both lambdas capture db by reference, so the lookup must not outlive the database.
PmtAccountLookup databaseAccountLookup(db::Database& db)
{
    PmtAccountLookup l;
    // The sub-account tables are named by level, so level 2 looks in GLAcSub2.
    l.account = [&db](int id) { return exists(db, QStringLiteral("GLAccnt"), QStringLiteral("GLAccountID"), id); };
    l.subAccount = [&db](int level, int id) {
        return exists(db, QStringLiteral("GLAcSub%1").arg(level), QStringLiteral("SubAccountID"), id);
    };
    return l;
}

QString pmtAmountText(Money m) { return report::formatFloat(QStringLiteral("#,###,##0.00#"), m); }

// The checks run in a fixed order and the first failure is returned, with its focus on row `row`
// and the failing column.
Decision checkLine(const ARPmtLine& line, const ARInvoiceDue* inv, const PmtAccountLookup& accounts, int row)
{
    auto refuse = [row](const QString& text, PmtColumn c) { return Decision::refuse(text, PmtLinesField, row, int(c)); };
    // This refuses both a line with no invoice id and a line whose invoice record could not be
    // read.
    if (!line.arInvoiceId || !inv) return refuse(QStringLiteral("Field 'Invoice' must have a value") + kUndo, PmtColumn::InvoiceNo);
    if (!line.writeOff.isZero() && !line.writeOffAccountId)
        return refuse(QStringLiteral("Field 'Write-off GL Account' must have a value") + kUndo, PmtColumn::WriteOffAccount);
    // An account that is set is checked even when the write-off is zero.
    if (line.writeOffAccountId && !accounts.account(*line.writeOffAccountId))
        return refuse(QStringLiteral("GL Account not found") + kUndo, PmtColumn::WriteOffAccount);
    // The sub-accounts are checked in level order; the failing level i+1 maps to column Sub1+i.
    const std::optional<int> subs[3] = {line.writeOffSub1Id, line.writeOffSub2Id, line.writeOffSub3Id};
    for (int i = 0; i < 3; ++i)
        if (subs[i] && !accounts.subAccount(i + 1, *subs[i]))
            return refuse(QStringLiteral("Subaccount %1 not found").arg(i + 1) + kUndo, PmtColumn(int(PmtColumn::Sub1) + i));
    // The discount rules apply only to a line that takes a discount.
    if (!line.discount.isZero()) {
        const Money expected = inv->owing - line.discount - line.writeOff;
        const QString tail =
            QStringLiteral("\n(Discount can only be taken if invoice is fully paid).\n\nMake changes or press Esc to undo");
        // The full Owing was paid while a discount was also taken. The message shows the payment
        // expected instead: with owing 1,000.00 and a discount of 20.00 it is 980.00, and with a
        // further write-off of 50.00 it is 930.00.
        if (line.payment == inv->owing) {
            if (!line.writeOff.isZero())
                return refuse(QStringLiteral("Payment amount must equal amount owing less discount taken and any write-off:\n")
                                  + pmtAmountText(expected) + QStringLiteral(" if discount is ") + pmtAmountText(line.discount)
                                  + QStringLiteral(" and write-off is ") + pmtAmountText(line.writeOff) + tail,
                              PmtColumn::Payment);
            return refuse(QStringLiteral("Payment amount must equal amount owing less discount taken (and any write-off):\n")
                              + pmtAmountText(expected) + QStringLiteral(" if discount is ") + pmtAmountText(line.discount) + tail,
                          PmtColumn::Payment);
        }
        // Otherwise the line must settle the invoice exactly. Owing 1,000.00 with a payment of
        // 900.00 and a discount of 20.00 leaves 80.00, so it is refused at the Discount column.
        if (!(inv->owing - line.payment - line.discount - line.writeOff).isZero())
            return refuse(QStringLiteral("Discount can only be taken if invoice is fully paid") + kUndo, PmtColumn::Discount);
    }
    return Decision::allow();
}

// A missing account and a suspended one get different refusals, both focused on the line's
// write-off account cell.
Decision mayUseWriteOffAccount(db::Database& db, int glAccountId, int row)
{
    db::Query q(db);
    q.lines() << R"(SELECT "Suspended" FROM "GLAccnt" WHERE "GLAccountID" = :id)";
    q.bind(QStringLiteral("id"), glAccountId);
    q.open();
    const int column = int(PmtColumn::WriteOffAccount);
    if (!q.next())
        return Decision::refuse(QStringLiteral("GL Account not found...\nPress Esc or enter a different account no"), PmtLinesField, row,
                                column);
    if (q.asBoolean(QStringLiteral("Suspended")))
        return Decision::refuse(QStringLiteral("GL Account has been suspended"), PmtLinesField, row, column);
    return Decision::allow();
}

// The ledger decides; only a refusal is retargeted to this line's sub-account column, where level
// 1 maps to Sub1. An allowed decision is returned unchanged.
Decision mayUseWriteOffSubAccount(db::Database& db, int level, int subAccountId, int row)
{
    Decision d = ledger::mayChooseSubAccount(db, level, subAccountId);
    if (!d) {
        d.field = PmtLinesField;
        d.row = row;
        d.column = int(PmtColumn::Sub1) + level - 1;
    }
    return d;
}

// Offered only when an account is chosen and no write-off is entered yet. Owing 1,000.00 less a
// payment of 900.00 leaves 100.00. An overpayment gives a negative remainder, and an exact
// settlement gives nothing.
std::optional<Money> remainderToWriteOff(const ARPmtLine& line, const ARInvoiceDue& inv)
{
    if (!line.writeOffAccountId || !line.writeOff.isZero()) return std::nullopt;
    const Money r = inv.owing - line.payment - line.discount;
    if (r.isZero()) return std::nullopt;
    return r;
}

QString writeOffRemainderQuestion(Money remainder)
{
    return QStringLiteral("Do you want to write off the remaining ") + pmtAmountText(remainder) + QStringLiteral("?");
}

// A write-off that does not settle the invoice gives a confirmation, not a refusal, so the user
// may accept it. Lines with no write-off always pass this check.
Decision checkWriteOffSettles(const ARPmtLine& line, const ARInvoiceDue& inv, int row)
{
    if (line.writeOff.isZero() || (inv.owing - line.payment - line.discount - line.writeOff).isZero()) return Decision::allow();
    Decision d = Decision::confirm(QStringLiteral("Payment + write-off does not equal amount owing...\n\nIf this is correct press OK. "
                                                  "Otherwise press Cancel and make changes or press Esc to undo."),
                                   PmtLinesField);
    d.row = row;
    d.column = int(PmtColumn::WriteOff);
    return d;
}

// With no cheque amount the user is asked to confirm the lines' total. Any other difference is
// refused. A cheque of 500.00 against lines of 480.00 asks for the payments to be increased by
// 20.00.
Decision checkChequeAmount(const std::optional<Money>& chequeAmount, Money total)
{
    if (!chequeAmount)
        return Decision::confirm(QStringLiteral("Cheque amount is ") + pmtAmountText(total) + QStringLiteral("\nIs this correct?"),
                                 PmtAmountField);
    if (*chequeAmount == total) return Decision::allow();
    const QString head = QStringLiteral("Amount does not match the total of the invoice payments (Payment column): ") + pmtAmountText(total)
                         + QStringLiteral("\nIf the amount ") + pmtAmountText(*chequeAmount);
    if (*chequeAmount > total)
        return Decision::refuse(head + QStringLiteral(" is correct, increase the invoice payment(s) by ")
                                    + pmtAmountText(*chequeAmount - total),
                                PmtAmountField);
    return Decision::refuse(
        head + QStringLiteral(" is correct, decrease the invoice payment(s) by ") + pmtAmountText(total - *chequeAmount), PmtAmountField);
}

QString postedPaymentMessage()
{
    return QStringLiteral("Posted payments cannot be changed...\n\nTo undo a payment after posting, you must \"reverse\" it (enter it "
                          "again with the opposite amount).");
}

QString conflictingPaymentFormMessage() { return QStringLiteral("A conflicting program is running...\nPlease close 'AR Payment' form"); }

// arPmtHeaderOf leaves out Posted and Reconciled, so they are set here from the same row. An
// unknown id gives an empty optional.
std::optional<ARPmtHeader> readARPmtHeader(db::Database& db, int paymentId)
{
    db::Query q(db);
    q.lines() << R"(SELECT "PaymentID", "ChequeNo", "CustomerID", "BankID", "GLYear", "GLPeriod", "PaymentDate", "ChequeAmount",)"
              << R"("Posted", "Reconciled" FROM "ARPmt" WHERE "PaymentID" = :id)";
    q.bind(QStringLiteral("id"), paymentId);
    q.open();
    if (!q.next()) return std::nullopt;
    ARPmtHeader h = arPmtHeaderOf(q);
    h.posted = q.asBoolean(QStringLiteral("Posted"));
    h.reconciled = q.asBoolean(QStringLiteral("Reconciled"));
    return h;
}

// Reads the current row, which must have selected these columns. A NULL ChequeAmount leaves the
// optional empty, so "not typed" stays distinct from zero.
ARPmtHeader arPmtHeaderOf(const db::Query& q)
{
    ARPmtHeader h;
    h.paymentId = q.asInteger(QStringLiteral("PaymentID"));
    h.chequeNo = q.asString(QStringLiteral("ChequeNo"));
    h.customerId = optInt(q.value(QStringLiteral("CustomerID")));
    h.bankId = optInt(q.value(QStringLiteral("BankID")));
    h.glYear = optInt(q.value(QStringLiteral("GLYear")));
    h.glPeriod = optInt(q.value(QStringLiteral("GLPeriod")));
    h.paymentDate = q.asDate(QStringLiteral("PaymentDate"));
    if (!q.value(QStringLiteral("ChequeAmount")).isNull()) h.chequeAmount = q.asMoney(QStringLiteral("ChequeAmount"));
    return h;
}

ARPmtLine arPmtLineOf(const db::Query& q)
{
    ARPmtLine l;
    l.arInvoiceId = optInt(q.value(QStringLiteral("ARInvoiceID")));
    l.seq = q.asInteger(QStringLiteral("Seq"));
    l.payment = q.asMoney(QStringLiteral("PaymentAmount"));
    l.discount = q.asMoney(QStringLiteral("DiscTakenAmount"));
    l.writeOff = q.asMoney(QStringLiteral("WriteOffAmount"));
    l.writeOffAccountId = optInt(q.value(QStringLiteral("WriteOffGLAccountID")));
    l.writeOffSub1Id = optInt(q.value(QStringLiteral("WriteOffSubAccount1ID")));
    l.writeOffSub2Id = optInt(q.value(QStringLiteral("WriteOffSubAccount2ID")));
    l.writeOffSub3Id = optInt(q.value(QStringLiteral("WriteOffSubAccount3ID")));
    return l;
}

// Lines come back in saved Seq order, with invoice id breaking ties. A payment without lines gives
// an empty list.
QList<ARPmtLine> readARPmtLines(db::Database& db, int paymentId)
{
    db::Query q(db);
    q.lines() << QStringLiteral("SELECT %1 FROM \"ARInvPmt\"").arg(QLatin1String(ARPmtLineColumns))
              << R"(WHERE "PaymentID" = :id ORDER BY "Seq", "ARInvoiceID")";
    q.bind(QStringLiteral("id"), paymentId);
    QList<ARPmtLine> lines;
    for (q.open(); q.next();) lines << arPmtLineOf(q);
    return lines;
}

// Empty only when the header row is missing; the lines may be an empty list.
std::optional<ARPayment> readARPayment(db::Database& db, int paymentId)
{
    std::optional<ARPmtHeader> h = readARPmtHeader(db, paymentId);
    if (!h) return std::nullopt;
    return ARPayment{*h, readARPmtLines(db, paymentId)};
}

// Owing is the stored ARInv balance; other unposted payments against the invoice are not deducted.
std::optional<ARInvoiceDue> readARInvoiceDue(db::Database& db, int arInvoiceId)
{
    db::Query q(db);
    q.lines() << R"(SELECT "ARInvoiceID", "CustomerID", "InvoiceNo", "InvoiceDate", "InvoiceAmount", "Owing", "DiscPC", "DiscDays",)"
              << R"("Posted" FROM "ARInv" WHERE "ARInvoiceID" = :id)";
    q.bind(QStringLiteral("id"), arInvoiceId);
    q.open();
    if (!q.next()) return std::nullopt;
    ARInvoiceDue d;
    d.arInvoiceId = q.asInteger(QStringLiteral("ARInvoiceID"));
    d.customerId = optInt(q.value(QStringLiteral("CustomerID")));
    d.invoiceNo = q.asString(QStringLiteral("InvoiceNo"));
    d.invoiceDate = q.asDate(QStringLiteral("InvoiceDate"));
    d.invoiceAmount = q.asMoney(QStringLiteral("InvoiceAmount"));
    d.owing = q.asMoney(QStringLiteral("Owing"));
    d.discPC = q.asFloat(QStringLiteral("DiscPC"));
    d.discDays = q.asInteger(QStringLiteral("DiscDays"));
    d.posted = q.asBoolean(QStringLiteral("Posted"));
    return d;
}

} // namespace kt7::receivables
