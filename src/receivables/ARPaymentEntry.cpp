/*
 * Edits one AR payment in memory: pmt_ holds the header and lines, and invoices_ holds each line's
 * invoice at the same index. Every method that adds or removes a line changes both lists together.
 * startNew or open loads a payment. Each change then goes through beginChange, which refuses
 * posted payments and, for a stored payment, takes the record lock and rereads the payment before
 * the first edit. save checks the header, each line and the cheque amount, then writes the header
 * and replaces all lines in one transaction. cancel ends the edit and rereads the stored payment.
 * new_, changing_ and modified_ track which of these states applies.
 */
#include "receivables/ARPaymentEntry.h"

#include "database/FiscalPeriod.h"
#include "payments/PaymentDocumentEntry.h"
#include "platform/db/Query.h"
#include "platform/db/TableDef.h"
#include "platform/system/Clock.h"

namespace kt7::receivables {

using kt7::Money;

namespace {

const QString kARPmt = QStringLiteral("ARPmt");

// An empty optional becomes a typed Int null, so the bound parameter writes NULL.
QVariant intValue(const std::optional<int>& v) { return v ? QVariant(*v) : QVariant(QMetaType(QMetaType::Int)); }

// Thrown when the stored payment row is gone or a guarded write changes no row.
db::DbError changedByAnother() { return db::recordChanged(kARPmt); }

} // namespace

ARPaymentEntry::ARPaymentEntry(db::Database& db) : db_(db) {}

// Leaving runs cancel to release any table edit. Exceptions are swallowed because a destructor
// must not throw.
ARPaymentEntry::~ARPaymentEntry()
{
    try {
        cancel();
    } catch (...) {
    }
}

// Rebuilds invoices_ from the lines, one slot per line. A line without an invoice id, or whose
// invoice is gone, gets an empty slot, so the indexes stay aligned.
void ARPaymentEntry::reload()
{
    invoices_.clear();
    for (const ARPmtLine& l : pmt_.lines) invoices_ << (l.arInvoiceId ? readARInvoiceDue(db_, *l.arInvoiceId) : std::nullopt);
}

// Any edit in progress is cancelled first. A new PaymentID is taken from the ARPmtCtl counter, and
// the date and GL period default from today and the company periods. Since new_ is set,
// beginChange takes no lock and the first save inserts.
void ARPaymentEntry::startNew()
{
    cancel();
    const database::GLPeriod p = database::defaultGLPeriod(database::CompanyPeriods::read(db_), kt7::clock().today());
    pmt_ = {};
    ARPmtHeader& h = pmt_.header;
    h.paymentId = int(db_.allocateCounter(QStringLiteral("ARPmtCtl"), QStringLiteral("NextPaymentID")));
    h.paymentDate = kt7::clock().today();
    h.glYear = p.year;
    h.glPeriod = p.period;
    invoices_.clear();
    new_ = true;
    modified_ = false;
}

// Returns false when the table cannot be opened on the id or the payment cannot be read. In either
// case the previous payment has already been cancelled.
bool ARPaymentEntry::open(int paymentId)
{
    cancel();
    if (!payments::openDocumentTable(table_, db_, kARPmt, QStringLiteral("PaymentID"), paymentId)) return false;
    const std::optional<ARPayment> p = readARPayment(db_, paymentId);
    if (!p) return false;
    pmt_ = *p;
    reload();
    new_ = false;
    return true;
}

QString ARPaymentEntry::caption() const
{
    if (new_ && pmt_.header.chequeNo.isEmpty()) return QStringLiteral("New Payment");
    return QStringLiteral("Payment Cheque ") + pmt_.header.chequeNo;
}

// The lock is taken once per edit: a new payment, or one already being changed, is allowed at
// once. A stored payment needs its open table.
Decision ARPaymentEntry::beginChange()
{
    if (pmt_.header.posted) return Decision::inform(postedPaymentMessage());
    if (new_ || changing_) return Decision::allow();
    if (!table_) throw changedByAnother();
    // The record lock: posting waits while the payment is open for change.
    payments::lockDocumentForChange(*table_, kARPmt, [this] {
        const std::optional<ARPayment> now = readARPayment(db_, pmt_.header.paymentId);
        if (!now) return false;
        pmt_ = *now;
        reload();
        return true;
    });
    // The reread can show that posting happened meanwhile; the table edit is then released and the
    // user is told.
    if (pmt_.header.posted) {
        table_->cancel();
        return Decision::inform(postedPaymentMessage());
    }
    changing_ = true;
    return Decision::allow();
}

// Choosing the same customer changes nothing, but beginChange has still run. Blank lines are
// dropped first, so only filled lines block the change. A customer whose currency is known moves
// the bank to one for that currency. Clearing the customer is allowed.
Decision ARPaymentEntry::setCustomer(std::optional<int> customerId)
{
    if (Decision d = beginChange(); !d) return d;
    ARPmtHeader& h = pmt_.header;
    if (customerId == h.customerId) return Decision::allow();
    dropUnfilledLines();
    if (!pmt_.lines.isEmpty())
        return Decision::refuse(QStringLiteral("Customer cannot be changed unless invoices are removed first"), PmtCustomerField);
    h.customerId = customerId;
    modified_ = true;
    if (!customerId) return Decision::allow();
    const std::optional<int> currency = payments::currencyOf(db_, QStringLiteral("Customer"), QStringLiteral("CustomerID"), *customerId);
    if (currency) h.bankId = payments::bankForCurrency(db_, h.bankId, *currency);
    readyFirstLine();
    return Decision::allow();
}

// Walks backwards so removeAt does not shift rows not yet visited. Only a line still equal to a
// default line is dropped, and its invoice slot goes with it.
void ARPaymentEntry::dropUnfilledLines()
{
    // Lines appended and never filled are not part of the payment.
    for (int i = pmt_.lines.size() - 1; i >= 0; --i)
        if (!pmt_.lines[i].arInvoiceId && pmt_.lines[i] == ARPmtLine{}) {
            pmt_.lines.removeAt(i);
            invoices_.removeAt(i);
        }
}

// Adds one blank line only when a customer and a cheque amount are both set and there are no
// lines, giving the grid a row to fill.
void ARPaymentEntry::readyFirstLine()
{
    if (pmt_.header.customerId && pmt_.header.chequeAmount && pmt_.lines.isEmpty()) {
        pmt_.lines << ARPmtLine{};
        invoices_ << std::nullopt;
    }
}

// Each setter refuses like beginChange, applies the expression and marks the payment modified.
// Comma expressions let one setter assign several fields.
#define KT7_SETTER(expr)                                                                                                                   \
    if (Decision d = beginChange(); !d) return d;                                                                                          \
    expr;                                                                                                                                  \
    modified_ = true;                                                                                                                      \
    return Decision::allow();

Decision ARPaymentEntry::setBank(std::optional<int> bankId){
    KT7_SETTER(pmt_.header.bankId = bankId)} Decision ARPaymentEntry::setChequeNo(const QString& chequeNo){
    // The cheque number is fitted to a width of 8.
    KT7_SETTER(pmt_.header.chequeNo = db::fitToWidth(chequeNo, 8))} Decision ARPaymentEntry::setChequeAmount(std::optional<Money> amount){
    KT7_SETTER((pmt_.header.chequeAmount = amount, readyFirstLine()))} Decision ARPaymentEntry::setPaymentDate(const QDate& date){
    KT7_SETTER(pmt_.header.paymentDate = date)} Decision ARPaymentEntry::setPeriod(std::optional<int> glPeriod, std::optional<int> glYear){
    KT7_SETTER((pmt_.header.glPeriod = glPeriod, pmt_.header.glYear = glYear))}

// Adds a blank line together with its empty invoice slot.
Decision ARPaymentEntry::appendLine(){KT7_SETTER((pmt_.lines << ARPmtLine{}, invoices_ << std::nullopt))}

#undef KT7_SETTER

// The row is checked before beginChange, so a bad row takes no lock. The invoice must exist,
// belong to the payment's customer and be posted. A payment with no customer refuses every
// invoice, because the invoice's customer id is never empty at that test.
Decision ARPaymentEntry::setInvoice(int row, int arInvoiceId)
{
    if (row < 0 || row >= pmt_.lines.size()) return Decision::refuse({});
    if (Decision d = beginChange(); !d) return d;
    auto refuse = [row](const QString& text) { return Decision::refuse(text, PmtLinesField, row, int(PmtColumn::InvoiceNo)); };
    const std::optional<ARInvoiceDue> inv = readARInvoiceDue(db_, arInvoiceId);
    if (!inv || !inv->customerId || inv->customerId != pmt_.header.customerId)
        return refuse(QStringLiteral("Invoice not found for this customer"));
    if (!inv->posted) return refuse(QStringLiteral("Invoice '%1' has not been posted").arg(inv->invoiceNo));
    // An invoice may appear on only one line of the payment; the row being set is skipped, so
    // choosing its own invoice again is allowed.
    for (int i = 0; i < pmt_.lines.size(); ++i)
        if (i != row && pmt_.lines[i].arInvoiceId == arInvoiceId)
            return refuse(QStringLiteral("Invoice '%1' is already on this payment").arg(inv->invoiceNo));
    ARPmtLine& l = pmt_.lines[row];
    l.arInvoiceId = arInvoiceId;
    invoices_[row] = inv;
    // The invoice chosen fills the line, shown at once.
    applyPayOption(l, *inv, pmt_.header.paymentDate, PayOption::DiscountIfEligible);
    modified_ = true;
    return Decision::allow();
}

// A row whose invoice slot is empty is refused.
Decision ARPaymentEntry::applyOption(int row, PayOption option)
{
    if (row < 0 || row >= pmt_.lines.size() || !invoices_[row]) return Decision::refuse({});
    if (Decision d = beginChange(); !d) return d;
    ARPmtLine& l = pmt_.lines[row];
    const Money before = l.writeOff;
    applyPayOption(l, *invoices_[row], pmt_.header.paymentDate, option);
    // When the option turns on a write-off, the amounts go through setAmounts so the customer's
    // default write-off account is filled in.
    if (before.isZero() && !l.writeOff.isZero()) return setAmounts(row, l.payment, l.discount, l.writeOff);
    modified_ = true;
    return Decision::allow();
}

Decision ARPaymentEntry::setAmounts(int row, Money payment, Money discount, Money writeOff)
{
    if (row < 0 || row >= pmt_.lines.size()) return Decision::refuse({});
    if (Decision d = beginChange(); !d) return d;
    ARPmtLine& l = pmt_.lines[row];
    l.payment = payment;
    l.discount = discount;
    l.writeOff = writeOff;
    // Setting the write-off to zero clears its account and sub-accounts. A nonzero write-off with
    // no account takes the default from the customer's currency; an account already chosen is
    // kept, and a NULL default leaves it empty.
    if (writeOff.isZero()) {
        l.writeOffAccountId.reset();
        l.writeOffSub1Id.reset();
        l.writeOffSub2Id.reset();
        l.writeOffSub3Id.reset();
    } else if (!l.writeOffAccountId && pmt_.header.customerId) {
        db::Query q(db_);
        q.lines() << R"(SELECT C."DfltWriteOffGLAccountID" FROM "Customer" U INNER JOIN "Currency" C ON C."CurrencyID" = U."CurrencyID")"
                  << R"(WHERE U."CustomerID" = :id)";
        q.bind(QStringLiteral("id"), *pmt_.header.customerId);
        q.open();
        if (q.next() && !q.value(0).isNull()) l.writeOffAccountId = q.value(0).toInt();
    }
    modified_ = true;
    return Decision::allow();
}

// The references are stored as given; mayUseWriteOffAccount, mayUseWriteOffSubAccount and
// checkLine test them.
Decision ARPaymentEntry::setWriteOffAccount(int row, std::optional<int> accountId, std::optional<int> sub1, std::optional<int> sub2,
                                            std::optional<int> sub3)
{
    if (row < 0 || row >= pmt_.lines.size()) return Decision::refuse({});
    if (Decision d = beginChange(); !d) return d;
    ARPmtLine& l = pmt_.lines[row];
    l.writeOffAccountId = accountId;
    l.writeOffSub1Id = sub1;
    l.writeOffSub2Id = sub2;
    l.writeOffSub3Id = sub3;
    modified_ = true;
    return Decision::allow();
}

Decision ARPaymentEntry::deleteLine(int row)
{
    if (row < 0 || row >= pmt_.lines.size()) return Decision::refuse({});
    if (Decision d = beginChange(); !d) return d;
    pmt_.lines.removeAt(row);
    invoices_.removeAt(row);
    modified_ = true;
    return Decision::allow();
}

// An unchanged line whose slot has the same presence of an invoice returns at once, so restoring
// it starts no edit and takes no lock. Only the presence of the invoice is compared, not its
// contents.
Decision ARPaymentEntry::restoreLine(int row, const ARPmtLine& line, const std::optional<ARInvoiceDue>& invoice)
{
    if (row < 0 || row >= pmt_.lines.size()) return Decision::refuse({});
    if (pmt_.lines[row] == line && invoices_[row].has_value() == invoice.has_value()) return Decision::allow();
    if (Decision d = beginChange(); !d) return d;
    pmt_.lines[row] = line;
    invoices_[row] = invoice;
    modified_ = true;
    return Decision::allow();
}

// An empty slot passes null, so checkLine refuses with the Invoice message.
Decision ARPaymentEntry::checkRow(int row) const
{
    const std::optional<ARInvoiceDue>& inv = invoices_[row];
    return checkLine(pmt_.lines[row], inv ? &*inv : nullptr, databaseAccountLookup(db_), row);
}

// checkRow has already refused an empty invoice slot, so the slot holds a value when the write-off
// warning runs.
Decision ARPaymentEntry::checkLineAt(int row, bool writeOffWarningAccepted)
{
    if (row < 0 || row >= pmt_.lines.size()) return Decision::refuse({});
    if (Decision d = checkRow(row); !d) return d;
    if (!writeOffWarningAccepted)
        if (Decision d = checkWriteOffSettles(pmt_.lines[row], *invoices_[row], row); !d) return d;
    ARPmtLine& l = pmt_.lines[row];
    // A line first accepted gets one more than the highest Seq on the payment: with Seqs 1, 2 and
    // 0 the new line gets 3.
    if (l.seq == 0) {
        int last = 0;
        for (const ARPmtLine& o : pmt_.lines) last = std::max(last, o.seq);
        l.seq = last + 1;
    }
    return Decision::allow();
}

// A posted payment, or one not being changed, is left as it is. The checks run in order: blank
// lines are dropped, then bank, customer, header, at least one line, each line, the cheque amount
// and finally the cheque number.
Decision ARPaymentEntry::save(bool periodWarningAccepted, bool writeOffWarningsAccepted)
{
    ARPmtHeader& h = pmt_.header;
    if (h.posted || !changing()) return Decision::allow();
    dropUnfilledLines();
    if (!h.bankId) return Decision::refuse(QStringLiteral("Field 'Bank' must have a value"), PmtBankField);
    if (!h.customerId) return Decision::refuse(QStringLiteral("Field 'Customer' must have a value"), PmtCustomerField);
    if (Decision d = payments::checkDocumentHeader(db_,
                                                   {.bankId = *h.bankId,
                                                    .partyTable = QStringLiteral("Customer"),
                                                    .partyIdField = QStringLiteral("CustomerID"),
                                                    .partyId = *h.customerId,
                                                    .partyWord = QStringLiteral("customer"),
                                                    .date = h.paymentDate,
                                                    .glYear = h.glYear,
                                                    .glPeriod = h.glPeriod,
                                                    .bankField = PmtBankField,
                                                    .partyField = PmtCustomerField,
                                                    .dateField = PmtDateField,
                                                    .yearField = PmtYearField,
                                                    .periodField = PmtPeriodField},
                                                   periodWarningAccepted);
        !d)
        return d;

    if (pmt_.lines.isEmpty()) return Decision::refuse(QStringLiteral("Invoices have not been entered"), PmtLinesField);
    for (int i = 0; i < pmt_.lines.size(); ++i)
        if (Decision d = checkLineAt(i, writeOffWarningsAccepted); !d) return d;
    if (Decision d = checkChequeAmount(h.chequeAmount, pmt_.paymentTotal()); !d) return d;
    if (h.chequeNo.trimmed().isEmpty()) return Decision::refuse(QStringLiteral("Field 'Cheque no.' must have a value"), PmtChequeNoField);

    Decision refusal;
    // Each line's invoice row is held first; a missing invoice sets the refusal and leaves the
    // lambda before anything is written.
    db_.transaction([&] {
        for (int i = 0; i < pmt_.lines.size(); ++i)
            if (!db_.holdRow(QStringLiteral("ARInv"), QStringLiteral("ARInvoiceID"), *pmt_.lines[i].arInvoiceId)) {
                refusal = Decision::refuse(QStringLiteral("Invoice no longer exists"), PmtLinesField, i, int(PmtColumn::InvoiceNo));
                return;
            }
        db::Query w(db_);
        // A missing payment date is bound as a typed null date on PostgreSQL and as an empty
        // string on other engines.
        const bool pg = db_.engine() == db::Engine::PostgreSQL;
        // A new payment is inserted unposted and unreconciled. An update matches only an unposted
        // row, so a payment posted meanwhile changes no row.
        if (new_) {
            w.lines() << R"(INSERT INTO "ARPmt" ("PaymentID", "ChequeNo", "CustomerID", "BankID", "GLYear", "GLPeriod", "PaymentDate",)"
                      << R"("ChequeAmount", "Posted", "Reconciled"))"
                      << R"(VALUES (:id, :no, :cust, :bank, :year, :period, :date, :amount, :posted, :rec))";
            w.bind(QStringLiteral("posted"), false);
            w.bind(QStringLiteral("rec"), false);
        } else {
            w.lines() << R"(UPDATE "ARPmt" SET "ChequeNo" = :no, "CustomerID" = :cust, "BankID" = :bank, "GLYear" = :year,)"
                      << R"("GLPeriod" = :period, "PaymentDate" = :date, "ChequeAmount" = :amount)"
                      << R"(WHERE "PaymentID" = :id AND "Posted" IS NOT TRUE)";
        }
        w.bind(QStringLiteral("id"), h.paymentId);
        w.bind(QStringLiteral("no"), h.chequeNo);
        w.bind(QStringLiteral("cust"), intValue(h.customerId));
        w.bind(QStringLiteral("bank"), intValue(h.bankId));
        w.bind(QStringLiteral("year"), intValue(h.glYear));
        w.bind(QStringLiteral("period"), intValue(h.glPeriod));
        w.bind(QStringLiteral("date"),
               h.paymentDate.isValid() ? QVariant(h.paymentDate) : (pg ? QVariant(QMetaType(QMetaType::QDate)) : QVariant(QString())));
        w.bind(QStringLiteral("amount"), QVariant::fromValue(h.chequeAmount.value_or(Money())));
        // Anything but exactly one row written means the stored payment changed under the edit.
        if (w.exec() != 1) throw changedByAnother();

        // The lines are replaced wholesale: all stored rows are deleted, then each line is
        // inserted in list order with its Seq.
        db::Query del(db_);
        del.lines() << R"(DELETE FROM "ARInvPmt" WHERE "PaymentID" = :id)";
        del.bind(QStringLiteral("id"), h.paymentId);
        del.exec();
        for (const ARPmtLine& l : pmt_.lines) {
            db::Query ins(db_);
            ins.lines()
                << R"(INSERT INTO "ARInvPmt" ("ARInvoiceID", "PaymentID", "Seq", "PaymentAmount", "DiscTakenAmount", "WriteOffAmount",)"
                << R"("WriteOffGLAccountID", "WriteOffSubAccount1ID", "WriteOffSubAccount2ID", "WriteOffSubAccount3ID"))"
                << R"(VALUES (:inv, :pmt, :seq, :pay, :disc, :wo, :acct, :s1, :s2, :s3))";
            ins.bind(QStringLiteral("inv"), *l.arInvoiceId);
            ins.bind(QStringLiteral("pmt"), h.paymentId);
            ins.bind(QStringLiteral("seq"), l.seq);
            ins.bind(QStringLiteral("pay"), QVariant::fromValue(l.payment));
            ins.bind(QStringLiteral("disc"), QVariant::fromValue(l.discount));
            ins.bind(QStringLiteral("wo"), QVariant::fromValue(l.writeOff));
            ins.bind(QStringLiteral("acct"), intValue(l.writeOffAccountId));
            ins.bind(QStringLiteral("s1"), intValue(l.writeOffSub1Id));
            ins.bind(QStringLiteral("s2"), intValue(l.writeOffSub2Id));
            ins.bind(QStringLiteral("s3"), intValue(l.writeOffSub3Id));
            ins.exec();
        }
    });
    if (!refusal) return refusal;
    // The table is repositioned on the saved payment, and the edit ends with every flag cleared.
    payments::locateAfterSave(table_, db_, kARPmt, QStringLiteral("PaymentID"), h.paymentId);
    new_ = false;
    changing_ = false;
    modified_ = false;
    return Decision::allow();
}

// Edits are dropped. A stored payment is reread, and if that read fails pmt_ keeps its in-memory
// values. A new payment keeps its in-memory values.
void ARPaymentEntry::cancel()
{
    payments::cancelTableEdit(table_.get());
    changing_ = false;
    modified_ = false;
    if (!new_ && table_) {
        if (std::optional<ARPayment> p = readARPayment(db_, pmt_.header.paymentId)) {
            pmt_ = *p;
            reload();
        }
    }
}

} // namespace kt7::receivables
