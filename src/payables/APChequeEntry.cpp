/*
 * Edits one AP cheque in memory and writes it back. chq_ holds the cheque, and invoices_ runs
 * parallel to its lines with one optional InvoiceDue per line, empty while no invoice is chosen;
 * each append or removal touches both lists together. Every setter first calls beginChange, which
 * refuses posted cheques and, for a stored cheque, locks its row through table_, reloads it and
 * sets changing_. save validates the cheque, then in one transaction holds each paid invoice,
 * checks the payments again, renumbers the lines and rewrites the header and all lines. cancel
 * drops the edit and reloads the stored cheque.
 */
#include "payables/APChequeEntry.h"

#include "database/FiscalPeriod.h"
#include "payments/PaymentDocumentEntry.h"
#include "platform/db/Query.h"
#include "platform/system/Clock.h"

#include <tuple>

namespace kt7::payables {

using kt7::Money;

namespace {

const QString kAPCheq = QStringLiteral("APCheq");

// An empty optional is bound as a typed NULL int, so the column is written as NULL and not as 0.
QVariant intValue(const std::optional<int>& v) { return v ? QVariant(*v) : QVariant(QMetaType(QMetaType::Int)); }

} // namespace

APChequeEntry::APChequeEntry(db::Database& db) : db_(db) {}

APChequeEntry::~APChequeEntry()
{
    // Cancelling releases any edit still open on the table. The catch stops an exception from
    // leaving the destructor.
    try {
        cancel();
    } catch (...) {
    }
}

void APChequeEntry::newDefaults()
{
    // The default GL year and period come from the company's periods and today's date.
    const database::GLPeriod p = database::defaultGLPeriod(database::CompanyPeriods::read(db_), kt7::clock().today());
    APChqHeader& h = chq_.header;
    // The header is reset first so that nothing carries over from a cheque edited before.
    h = {};
    // The ChequeID is taken from the APChqCtl counter when the new cheque starts, and save inserts
    // it as it stands.
    h.chequeId = int(db_.allocateCounter(QStringLiteral("APChqCtl"), QStringLiteral("NextChequeID")));
    h.chequeDate = kt7::clock().today();
    h.glYear = p.year;
    h.glPeriod = p.period;
}

void APChequeEntry::startNew()
{
    // cancel runs while new_ still describes the previous cheque, so a stored cheque's edit is
    // released before the state is replaced.
    cancel();
    newDefaults();
    chq_.lines.clear();
    invoices_.clear();
    // new_ lets beginChange allow edits without a lock, and makes save INSERT instead of UPDATE.
    new_ = true;
    modified_ = false;
}

bool APChequeEntry::open(int chequeId)
{
    cancel();
    // The table opened on this row is what beginChange later locks and what save repositions.
    if (!payments::openDocumentTable(table_, db_, kAPCheq, QStringLiteral("ChequeID"), chequeId)) return false;
    const std::optional<APCheque> c = readAPCheque(db_, chequeId);
    if (!c) return false;
    chq_ = *c;
    invoices_.clear();
    // Each line's invoice is read from the database; an invoice that no longer exists leaves an
    // empty entry.
    for (const APChqLine& l : chq_.lines) invoices_ << readInvoiceDue(db_, l.apInvoiceId);
    new_ = false;
    return true;
}

QString APChequeEntry::caption() const
{
    const APChqHeader& h = chq_.header;
    // With cheque number 1042 the caption is "Cheque 1042"; a new cheque with no vendor shows "New
    // Cheque"; any other cheque shows "Cheque (Not Printed)".
    if (h.chequeNo) return QStringLiteral("Cheque %1").arg(*h.chequeNo);
    if (new_ && !h.vendorId) return QStringLiteral("New Cheque");
    return QStringLiteral("Cheque (Not Printed)");
}

Decision APChequeEntry::beginChange()
{
    // This test uses the in-memory header, so a cheque already loaded as posted is refused without
    // touching the database.
    if (chq_.header.posted) return Decision::inform(postedChequeMessage());
    // A new cheque has no stored row to lock, and a cheque already being changed holds its lock.
    if (new_ || changing_) return Decision::allow();
    if (!table_) return Decision::refuse(db::recordChangedMessage());
    // The record lock: printing and posting wait while the cheque is open for change.
    payments::lockDocumentForChange(*table_, kAPCheq, [this] {
        // Under the lock the cheque is read again, so the edit starts from what is stored and not
        // from a copy another user may have changed.
        const std::optional<APCheque> now = readAPCheque(db_, chq_.header.chequeId);
        if (!now) return false;
        chq_ = *now;
        invoices_.clear();
        for (const APChqLine& l : chq_.lines) invoices_ << readInvoiceDue(db_, l.apInvoiceId);
        return true;
    });
    // The reload may show that the cheque was posted in the meantime. In that case the table edit
    // is dropped, so no lock is held and changing_ stays false.
    if (chq_.header.posted) {
        table_->cancel();
        return Decision::inform(postedChequeMessage());
    }
    changing_ = true;
    return Decision::allow();
}

Decision APChequeEntry::setVendor(std::optional<int> vendorId)
{
    if (Decision d = beginChange(); !d) return d;
    APChqHeader& h = chq_.header;
    // Choosing the same vendor again changes nothing and adds no line.
    if (vendorId == h.vendorId) return Decision::allow();
    // Blank lines are dropped first, so an empty line appended earlier does not block a change of
    // vendor.
    dropUnfilledLines();
    if (!chq_.lines.isEmpty())
        return Decision::refuse(QStringLiteral("Vendor cannot be changed unless invoices are removed first"), ChqVendorField);
    h.vendorId = vendorId;
    modified_ = true;
    if (!vendorId) return Decision::allow();
    // The vendor's currency picks the bank, starting from the bank already chosen; a vendor with
    // no currency leaves the bank as it is.
    const std::optional<int> currency = payments::currencyOf(db_, QStringLiteral("Vendor"), QStringLiteral("VendorID"), *vendorId);
    if (currency) h.bankId = payments::bankForCurrency(db_, h.bankId, *currency);
    // The first line, ready for one of the vendor's invoices.
    chq_.lines << APChqLine{};
    // A blank line is appended together with its empty invoice entry, which keeps the two lists
    // the same length.
    invoices_ << std::nullopt;
    return Decision::allow();
}

void APChequeEntry::dropUnfilledLines()
{
    // Lines left empty (appended, never filled) are not part of the cheque.
    for (int i = chq_.lines.size() - 1; i >= 0; --i)
        if (!lineFilled(i)) {
            // The loop walks backward so that each removal leaves the indexes still to be visited
            // unchanged.
            chq_.lines.removeAt(i);
            invoices_.removeAt(i);
        }
}

Decision APChequeEntry::setBank(std::optional<int> bankId)
{
    if (Decision d = beginChange(); !d) return d;
    chq_.header.bankId = bankId;
    modified_ = true;
    return Decision::allow();
}

Decision APChequeEntry::setChequeNo(std::optional<int> chequeNo)
{
    if (Decision d = beginChange(); !d) return d;
    chq_.header.chequeNo = chequeNo;
    modified_ = true;
    return Decision::allow();
}

Decision APChequeEntry::setChequeDate(const QDate& date)
{
    if (Decision d = beginChange(); !d) return d;
    chq_.header.chequeDate = date;
    modified_ = true;
    return Decision::allow();
}

Decision APChequeEntry::setPeriod(std::optional<int> glPeriod, std::optional<int> glYear)
{
    // The period number is checked before beginChange, so an invalid period is refused without
    // locking the cheque.
    if (Decision d = database::checkPeriodNumber(glPeriod, ChqPeriodField); !d) return d;
    if (Decision d = beginChange(); !d) return d;
    chq_.header.glPeriod = glPeriod;
    chq_.header.glYear = glYear;
    modified_ = true;
    return Decision::allow();
}

Decision APChequeEntry::setVoid(bool isVoid)
{
    if (Decision d = beginChange(); !d) return d;
    APChqHeader& h = chq_.header;
    h.isVoid = isVoid;
    if (isVoid) {
        // A void cheque has no date and no period, which save requires; the vendor is not cleared
        // here, and save refuses a void cheque that has one.
        h.chequeDate = QDate();
        h.glPeriod.reset();
        h.glYear.reset();
    } else {
        const database::CompanyPeriods c = database::CompanyPeriods::read(db_);
        h.chequeDate = kt7::clock().today();
        // Un-voiding restores today's date and the company's default period. A default of 0 or
        // less counts as none.
        h.glPeriod = c.defaultPeriod > 0 ? std::optional<int>(c.defaultPeriod) : std::nullopt;
        h.glYear = c.defaultYear > 0 ? std::optional<int>(c.defaultYear) : std::nullopt;
    }
    modified_ = true;
    return Decision::allow();
}

Decision APChequeEntry::appendLine()
{
    if (Decision d = beginChange(); !d) return d;
    chq_.lines << APChqLine{};
    invoices_ << std::nullopt;
    modified_ = true;
    return Decision::allow();
}

Decision APChequeEntry::setInvoice(int row, int apInvoiceId)
{
    // A row out of range is refused with an empty message, before any lock is taken.
    if (row < 0 || row >= chq_.lines.size()) return Decision::refuse({});
    if (Decision d = beginChange(); !d) return d;
    const std::optional<InvoiceDue> inv = readInvoiceDue(db_, apInvoiceId);
    // The invoice must exist and belong to the cheque's vendor. A cheque with no vendor never
    // matches, because the invoice's vendor must be set.
    if (!inv || !inv->vendorId || inv->vendorId != chq_.header.vendorId)
        return Decision::refuse(QStringLiteral("Invoice not found for this vendor"), ChqLinesField, row, int(ChqColumn::InvoiceNo));
    if (!inv->posted)
        return Decision::refuse(QStringLiteral("Invoice '%1' has not been posted").arg(inv->invoiceNo), ChqLinesField, row,
                                int(ChqColumn::InvoiceNo));
    // Only other lines whose invoice is loaded count as duplicates; the apInvoiceId of a blank
    // line is not looked at.
    for (int i = 0; i < chq_.lines.size(); ++i)
        if (i != row && chq_.lines[i].apInvoiceId == apInvoiceId && invoices_[i])
            return Decision::refuse(QStringLiteral("Invoice '%1' is already on this cheque").arg(inv->invoiceNo), ChqLinesField, row,
                                    int(ChqColumn::InvoiceNo));
    APChqLine& l = chq_.lines[row];
    // Choosing the line's own invoice again keeps the payment already typed. A different invoice
    // replaces the payment with its amount due, for example 294.00 for Owing 300.00 with an open
    // discount of 6.00.
    const bool same = invoices_[row] && l.apInvoiceId == apInvoiceId;
    l.apInvoiceId = apInvoiceId;
    invoices_[row] = inv;
    // The invoice chosen proposes its payment, shown at once on the line.
    if (!same) l.payment = amountDue(*inv, chq_.header.chequeDate);
    modified_ = true;
    return Decision::allow();
}

Money APChequeEntry::dueFor(int row) const
{
    // A row out of range, or a row with no invoice, has a due of 0.
    if (row < 0 || row >= chq_.lines.size() || !invoices_[row]) return {};
    // Payments by other unposted cheques are subtracted: a due of 294.00, with 100.00 already on
    // another unposted cheque, leaves 194.00.
    return amountDue(*invoices_[row], chq_.header.chequeDate)
           - otherUnpostedPayments(db_, chq_.lines[row].apInvoiceId, chq_.header.chequeId);
}

Decision APChequeEntry::checkLine(int row) const
{
    // Rows out of range and blank lines pass here, because save drops blank lines before it
    // checks.
    if (row < 0 || row >= chq_.lines.size()) return Decision::allow();
    if (!lineFilled(row)) return Decision::allow();
    return checkPayment(row, chq_.header.chequeId);
}

// A line with a payment but no invoice counts as filled, so checkPayment refuses it for its
// missing invoice instead of dropping it.
bool APChequeEntry::lineFilled(int row) const { return invoices_[row] || !chq_.lines[row].payment.isZero(); }

Decision APChequeEntry::checkPayment(int row, std::optional<int> exceptCheque) const
{
    const APChqLine& l = chq_.lines[row];
    if (!invoices_[row])
        return Decision::refuse(QStringLiteral("Field 'Invoice' must have a value...\nMake changes or press Esc to undo"), ChqLinesField,
                                row, int(ChqColumn::InvoiceNo));
    // With a due of 294.00 and 100.00 paid by other unposted cheques, the limit is 194.00, and a
    // payment of 200.00 is refused.
    const Money due = amountDue(*invoices_[row], chq_.header.chequeDate) - otherUnpostedPayments(db_, l.apInvoiceId, exceptCheque);
    if (!withinDue(l.payment, due)) return Decision::refuse(paymentExceedsMessage(), ChqLinesField, row, int(ChqColumn::Payment));
    return Decision::allow();
}

Decision APChequeEntry::setPayment(int row, Money payment)
{
    if (row < 0 || row >= chq_.lines.size()) return Decision::refuse({});
    if (Decision d = beginChange(); !d) return d;
    // The amount is not checked here; checkLine and save compare it with the due.
    chq_.lines[row].payment = payment;
    modified_ = true;
    return Decision::allow();
}

Decision APChequeEntry::deleteLine(int row)
{
    if (row < 0 || row >= chq_.lines.size()) return Decision::refuse({});
    if (Decision d = beginChange(); !d) return d;
    chq_.lines.removeAt(row);
    invoices_.removeAt(row);
    modified_ = true;
    return Decision::allow();
}

Decision APChequeEntry::restoreLine(int row, const APChqLine& line, const std::optional<InvoiceDue>& invoice)
{
    if (row < 0 || row >= chq_.lines.size()) return Decision::refuse({});
    const APChqLine& l = chq_.lines.at(row);
    // When the row already equals the line to restore and has an invoice in the same way, nothing
    // changes and no lock is taken.
    if (std::tie(l.apInvoiceId, l.seq, l.payment) == std::tie(line.apInvoiceId, line.seq, line.payment)
        && invoices_[row].has_value() == invoice.has_value())
        return Decision::allow();
    if (Decision d = beginChange(); !d) return d;
    chq_.lines[row] = line;
    invoices_[row] = invoice;
    modified_ = true;
    return Decision::allow();
}

Decision APChequeEntry::save(bool periodWarningAccepted)
{
    APChqHeader& h = chq_.header;
    // Posted cheques, and cheques with no edit in progress, are left unwritten and reported as
    // allowed.
    if (h.posted || !changing()) return Decision::allow();
    // Blank lines are dropped before any check, so they never cause a refusal.
    dropUnfilledLines();
    if (!h.bankId) return Decision::refuse(QStringLiteral("Field 'Bank' must have a value"), ChqBankField);
    if (h.isVoid) {
        if (!chq_.lines.isEmpty())
            return Decision::refuse(QStringLiteral("Invoices must not be entered if \"Void\" selected"), ChqLinesField);
        if (h.vendorId) return Decision::refuse(QStringLiteral("Vendor must not be entered if \"Void\" selected"), ChqVendorField);
        // A cheque number of 0 counts as missing.
        if (!h.chequeNo || *h.chequeNo == 0)
            return Decision::refuse(QStringLiteral("Cheque no. must be entered if \"Void\" selected"), ChqNumberField);
        if (h.chequeDate.isValid())
            return Decision::refuse(QStringLiteral("Cheque Date must not be entered if \"Void\" selected"), ChqDateField);
        if (h.glYear || h.glPeriod)
            return Decision::refuse(QStringLiteral("GL Period must not be entered if \"Void\" selected"), ChqPeriodField);
    } else {
        if (!h.vendorId) return Decision::refuse(QStringLiteral("Field 'Vendor' must have a value"), ChqVendorField);
        if (Decision d = database::checkPeriodNumber(h.glPeriod, ChqPeriodField); !d) return d;
        // The bank, the vendor, the date and the GL year and period are checked together, and
        // periodWarningAccepted is passed through.
        if (Decision d = payments::checkDocumentHeader(db_,
                                                       {.bankId = *h.bankId,
                                                        .partyTable = QStringLiteral("Vendor"),
                                                        .partyIdField = QStringLiteral("VendorID"),
                                                        .partyId = *h.vendorId,
                                                        .partyWord = QStringLiteral("vendor"),
                                                        .date = h.chequeDate,
                                                        .glYear = h.glYear,
                                                        .glPeriod = h.glPeriod,
                                                        .bankField = ChqBankField,
                                                        .partyField = ChqVendorField,
                                                        .dateField = ChqDateField,
                                                        .yearField = ChqYearField,
                                                        .periodField = ChqPeriodField},
                                                       periodWarningAccepted);
            !d)
            return d;

        if (chq_.lines.isEmpty()) return Decision::refuse(QStringLiteral("Invoices have not been entered"), ChqLinesField);
        for (int i = 0; i < chq_.lines.size(); ++i)
            if (Decision d = checkPayment(i, h.chequeId); !d) return d;
        // Credits may offset payments, but the total may not be negative: lines of 300.00 and
        // -50.00 pass, while -50.00 alone is refused.
        if (chq_.paymentTotal() < Money()) return Decision::refuse(QStringLiteral("Cheque Amount cannot be less than zero"), ChqLinesField);
    }

    // A default Decision counts as allowed. The loop below sets a refusal only before any row is
    // written.
    Decision refusal;
    db_.transaction([&] {
        // Every paid invoice is held for the write and its payments checked
        // again, so that two unposted cheques never pay one invoice twice.
        for (int i = 0; i < chq_.lines.size(); ++i) {
            // Holding each invoice row for update keeps another writer from changing it until the
            // transaction ends.
            if (!db_.holdRow(QStringLiteral("APInv"), QStringLiteral("APInvoiceID"), chq_.lines[i].apInvoiceId,
                             db::Database::RowHold::Update)) {
                refusal = Decision::refuse(QStringLiteral("Invoice no longer exists"), ChqLinesField, i, int(ChqColumn::InvoiceNo));
                return;
            }
            // The invoice is read again under the hold, so the check uses its current Owing and
            // the payments of other cheques as they are now.
            invoices_[i] = readInvoiceDue(db_, chq_.lines[i].apInvoiceId);
            if (refusal = checkPayment(i, h.chequeId); !refusal) return;
        }
        // Lines are numbered 1, 2, 3 and so on in list order, which is the order readAPChqLines
        // reads them back in.
        int seq = 0;
        for (APChqLine& l : chq_.lines) l.seq = ++seq;
        h.chequeAmount = chq_.paymentTotal();

        db::Query w(db_);
        const bool pg = db_.engine() == db::Engine::PostgreSQL;
        // A missing date is bound as a typed NULL date on PostgreSQL and as an empty string on
        // other engines.
        const QVariant date =
            h.chequeDate.isValid() ? QVariant(h.chequeDate) : (pg ? QVariant(QMetaType(QMetaType::QDate)) : QVariant(QString()));
        // A new cheque is inserted with Reconciled and Posted false. An update leaves those two
        // columns alone and matches only a row that is not posted.
        if (new_) {
            w.lines() << R"(INSERT INTO "APCheq" ("ChequeID", "ChequeNo", "VendorID", "BankID", "GLYear", "GLPeriod", "ChequeDate",)"
                      << R"("ChequeAmount", "Reconciled", "Posted", "Void"))"
                      << R"(VALUES (:id, :no, :vendor, :bank, :year, :period, :date, :amount, :rec, :posted, :void))";
            w.bind(QStringLiteral("rec"), false);
            w.bind(QStringLiteral("posted"), false);
        } else {
            w.lines() << R"(UPDATE "APCheq" SET "ChequeNo" = :no, "VendorID" = :vendor, "BankID" = :bank, "GLYear" = :year,)"
                      << R"("GLPeriod" = :period, "ChequeDate" = :date, "ChequeAmount" = :amount, "Void" = :void)"
                      << R"(WHERE "ChequeID" = :id AND "Posted" IS NOT TRUE)";
        }
        w.bind(QStringLiteral("id"), h.chequeId);
        w.bind(QStringLiteral("no"), intValue(h.chequeNo));
        w.bind(QStringLiteral("vendor"), intValue(h.vendorId));
        w.bind(QStringLiteral("bank"), intValue(h.bankId));
        w.bind(QStringLiteral("year"), intValue(h.glYear));
        w.bind(QStringLiteral("period"), intValue(h.glPeriod));
        w.bind(QStringLiteral("date"), date);
        w.bind(QStringLiteral("amount"), QVariant::fromValue(h.chequeAmount));
        w.bind(QStringLiteral("void"), h.isVoid);
        // Anything other than one row written means the cheque disappeared or was posted in the
        // meantime, and the exception ends the transaction.
        if (w.exec() != 1) throw db::recordChanged(kAPCheq);

        // All of the cheque's stored lines are deleted and the current list inserted, so deleted
        // lines disappear and the new Seq values replace the old ones.
        db::Query del(db_);
        del.lines() << R"(DELETE FROM "APInvChq" WHERE "ChequeID" = :id)";
        del.bind(QStringLiteral("id"), h.chequeId);
        del.exec();
        for (const APChqLine& l : chq_.lines) {
            db::Query ins(db_);
            ins.lines() << R"(INSERT INTO "APInvChq" ("APInvoiceID", "ChequeID", "Seq", "PaymentAmount") VALUES (:inv, :chq, :seq, :pay))";
            ins.bind(QStringLiteral("inv"), l.apInvoiceId);
            ins.bind(QStringLiteral("chq"), h.chequeId);
            ins.bind(QStringLiteral("seq"), l.seq);
            ins.bind(QStringLiteral("pay"), QVariant::fromValue(l.payment));
            ins.exec();
        }
    });
    if (!refusal) return refusal;
    // The table is moved back onto the saved row. After this the cheque is no longer new, so later
    // edits take the lock in beginChange.
    payments::locateAfterSave(table_, db_, kAPCheq, QStringLiteral("ChequeID"), h.chequeId);
    new_ = false;
    changing_ = false;
    modified_ = false;
    return Decision::allow();
}

void APChequeEntry::cancel()
{
    // Dropping the table edit releases the lock taken by beginChange.
    payments::cancelTableEdit(table_.get());
    changing_ = false;
    modified_ = false;
    // A stored cheque is read again, which discards edits made in memory. A new cheque, or one
    // whose row is gone, keeps its state in memory.
    if (!new_ && table_) {
        if (std::optional<APCheque> c = readAPCheque(db_, chq_.header.chequeId)) {
            chq_ = *c;
            invoices_.clear();
            for (const APChqLine& l : chq_.lines) invoices_ << readInvoiceDue(db_, l.apInvoiceId);
        }
    }
}

} // namespace kt7::payables
