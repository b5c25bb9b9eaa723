/*
 * Holds one AP invoice being entered or changed, together with its record lock and the rules that
 * keep its header and lines consistent between edits. A session starts with startNew, open or
 * startCopy, and each of them first cancels any pending change. Every setter then goes through
 * beginChange, which for a stored invoice locks the row, re-reads it and refuses a posted one,
 * before it updates inv_ and marks it modified. The vendor, date, amount and discount setters
 * recompute the dependent header fields through the APInvoice rules. save validates and then
 * writes the header and numbered lines in one transaction; cancel drops the lock and restores the
 * stored invoice.
 */
#include "payables/APInvoiceEntry.h"

#include "database/FiscalPeriod.h"
#include "ledger/AccountLines.h"
#include "ledger/GLAccountRules.h"
#include "payables/VendorRules.h"
#include "platform/db/Query.h"
#include "platform/system/Clock.h"
#include "platform/system/Error.h"

#include <tuple>

namespace kt7::payables {

namespace {

// Used to open the header table and to name the record in recordChanged errors.
const QString kAPInv = QStringLiteral("APInv.DAT");

// A missing int is written as a null of Int type rather than as an untyped null.
QVariant optionalValue(const std::optional<int>& v) { return v ? QVariant(*v) : QVariant(QMetaType(QMetaType::Int)); }
// An invalid date is written as null.
QVariant dateValue(const QDate& d) { return d.isValid() ? QVariant(d) : QVariant(); }

} // namespace

QString postedInvoiceMessage()
{
    return QStringLiteral("Posted invoices cannot be changed...\n\nTo undo an invoice after posting, you must \"reverse\" it "
                          "(enter it again with the opposite amount). You can then remove the invoice and credit if desired "
                          "by entering a \"dummy\" cheque for zero amount.");
}

APInvoiceEntry::APInvoiceEntry(db::Database& db) : db_(db) {}

APInvoiceEntry::~APInvoiceEntry()
{
    // Any exception from cancel is swallowed so the destructor itself never throws.
    try {
        cancel();
    } catch (...) {
    }
}

void APInvoiceEntry::newDefaults()
{
    // The default period is the company period that contains today's date.
    const database::GLPeriod p = database::defaultGLPeriod(database::CompanyPeriods::read(db_), kt7::clock().today());
    APInvHeader& h = inv_.header;
    h = {};
    // Every call allocates a fresh id from the APInvCtl counter, and copies do too.
    h.apInvoiceId = int(db_.allocateCounter(QStringLiteral("APInvCtl"), QStringLiteral("NextInvoiceID")));
    h.invoiceDate = kt7::clock().today();
    h.glYear = p.year;
    h.glPeriod = p.period;
    // The vendor terms are cleared with the header, so terms from an earlier invoice are not
    // applied to date edits.
    vendor_.reset();
}

void APInvoiceEntry::startNew()
{
    cancel();
    newDefaults();
    // Lines are cleared here rather than in newDefaults, because startCopy calls newDefaults and
    // keeps its source's lines.
    inv_.lines.clear();
    new_ = true;
    copied_ = modified_ = false;
}

bool APInvoiceEntry::open(int apInvoiceId)
{
    cancel();
    // The row is located first and the table is kept for beginChange's lock. An id with no APInv
    // row leaves no table and returns false.
    inv_table_ = std::make_unique<db::Table>(db_, kAPInv);
    inv_table_->open();
    if (!inv_table_->locate({QStringLiteral("APInvoiceID")}, {apInvoiceId})) {
        inv_table_.reset();
        return false;
    }
    std::optional<APInvoice> inv = readAPInvoice(db_, apInvoiceId);
    if (!inv) return false;
    inv_ = *inv;
    // The vendor terms are re-read, so later date and discount edits follow the vendor's current
    // terms.
    vendor_ = inv_.header.vendorId ? readVendorTerms(db_, *inv_.header.vendorId) : std::nullopt;
    new_ = copied_ = changing_ = modified_ = false;
    return true;
}

Decision APInvoiceEntry::startCopy(int sourceId)
{
    cancel();
    APInvoice copy;
    std::optional<VendorTerms> vendor;
    Decision refusal;
    // The source read, the checks and the number allocation run in one transaction. A source that
    // no longer exists throws recordChanged.
    db_.transaction([&] {
        const std::optional<APInvoice> source = readAPInvoice(db_, sourceId);
        if (!source) throw db::recordChanged(kAPInv);
        // The vendor and the accounts pass the checks choosing them makes, before a number is taken.
        if (source->header.vendorId) refusal = mayChooseVendor(db_, *source->header.vendorId, false);
        // The account check runs only while refusal converts to true after the vendor check.
        if (refusal) refusal = ledger::mayChooseAccountLines(db_, source->lines, APInvLinesField, int(APInvColumn::Account));
        if (!refusal) return;
        newDefaults();
        copy.header = inv_.header;
        if (source->header.vendorId) {
            vendor = readVendorTerms(db_, *source->header.vendorId);
            copy.header.vendorId = source->header.vendorId;
        }
        copy.lines = source->lines;
        // inv_ is set before applyVendor and amountsChanged because both work on inv_.header. The
        // vendor's terms replace the description and discount; the source's description, amount
        // and percent are then put back.
        inv_ = copy;
        applyVendor(vendor);
        inv_.header.description = source->header.description;
        inv_.header.invoiceAmount = source->header.invoiceAmount;
        inv_.header.discPC = source->header.discPC;
        // Recomputes owing and the discount from the copied amount and percent.
        amountsChanged();
        copy = inv_;
    });
    if (!refusal) return refusal;
    // The lines keep the source's Seq values but take the new invoice's id.
    for (APInvLine& l : copy.lines) l.apInvoiceId = copy.header.apInvoiceId;
    inv_ = copy;
    vendor_ = vendor;
    // modified_ is set at once, so an unsaved copy counts as pending work.
    new_ = copied_ = modified_ = true;
    return Decision::allow();
}

QString APInvoiceEntry::caption() const
{
    // A new invoice shows a placeholder title until it has a number; once numbered it shows that
    // number.
    if (new_ && inv_.header.invoiceNo.isEmpty()) return copied_ ? QStringLiteral("New (copied) Invoice") : QStringLiteral("New Invoice");
    return QStringLiteral("Invoice ") + inv_.header.invoiceNo;
}

Decision APInvoiceEntry::beginChange()
{
    // A new invoice has no stored row to lock, and a change already begun holds its lock, so both
    // pass at once.
    if (new_ || changing_) return Decision::allow();
    if (inv_.header.posted) return Decision::inform(postedInvoiceMessage());
    if (!inv_table_) return Decision::refuse(db::recordChangedMessage());
    // The row is fetched again by its row id. If it is gone, this throws recordChanged instead of
    // returning a refusal.
    if (!inv_table_->gotoRowId(inv_table_->rowId())) throw db::recordChanged(kAPInv);
    inv_table_->edit(); // the record lock, and the row as it is now
    // The invoice is re-read after locking, so edits start from the stored state and the window's
    // earlier copy is discarded.
    const std::optional<APInvoice> now = readAPInvoice(db_, inv_.header.apInvoiceId);
    if (!now) {
        inv_table_->cancel();
        throw db::recordChanged(kAPInv);
    }
    inv_ = *now;
    if (inv_.header.posted) {
        // Posted by another workstation since the window read it.
        inv_table_->cancel();
        return Decision::inform(postedInvoiceMessage());
    }
    // From here until save or cancel, beginChange passes straight through.
    changing_ = true;
    return Decision::allow();
}

void APInvoiceEntry::applyVendor(const std::optional<VendorTerms>& v)
{
    APInvHeader& h = inv_.header;
    vendor_ = v;
    // A vendor's terms overwrite the description, currency, discount percent and both dates. No
    // vendor clears all of these as well as the discount amount.
    if (v) {
        h.vendorId = v->vendorId;
        h.description = v->defaultDescription;
        h.currencyId = v->currencyId;
        // A vendor percentage of 0 or less is stored as "none".
        h.discPC = v->discPC && *v->discPC > 0 ? v->discPC : std::nullopt;
        h.dueDate = dueDateFor(h.invoiceDate, v->delayDays);
        h.discountDate = discountDateFor(h.invoiceDate, v->discDays);
    } else {
        h.vendorId.reset();
        h.description.clear();
        h.currencyId.reset();
        h.discPC.reset();
        h.discountAmount.reset();
        h.dueDate = {};
        h.discountDate = {};
    }
    // The discount is recomputed with no current value. A missing percent therefore clears it,
    // except when the amount is zero and there is no percent; then the earlier discount stays.
    // 1000.00 at 2 gives 20.00.
    if (v)
        h.discountAmount = h.invoiceAmount.isZero() && !h.discPC ? h.discountAmount : discountFor(h.invoiceAmount, h.discPC, std::nullopt);
}

void APInvoiceEntry::amountsChanged()
{
    APInvHeader& h = inv_.header;
    // Owing is computed first, from the discount as it stood before this call.
    h.owing = owingFor(h);
    // discountFor keeps the current discount when there is no positive percent, so a discount
    // amount set earlier survives an amount change.
    h.discountAmount = discountFor(h.invoiceAmount, h.discPC, h.discountAmount);
}

Decision APInvoiceEntry::setVendor(std::optional<int> vendorId)
{
    // Each setter starts with beginChange. A refused or informing decision is returned as it is,
    // and nothing is edited.
    if (Decision d = beginChange(); !d) return d;
    std::optional<VendorTerms> v;
    if (vendorId) {
        // A vendor that mayChooseVendor refuses is not applied. Passing no id clears the vendor.
        if (Decision d = mayChooseVendor(db_, *vendorId, false); !d) return d;
        v = readVendorTerms(db_, *vendorId);
    }
    applyVendor(v);
    modified_ = true;
    return Decision::allow();
}

Decision APInvoiceEntry::setInvoiceNo(const QString& no)
{
    if (Decision d = beginChange(); !d) return d;
    // Text is cut to its column width: 10 characters here and for the PO number, 50 for the
    // description.
    inv_.header.invoiceNo = no.left(10);
    modified_ = true;
    return Decision::allow();
}

Decision APInvoiceEntry::setDescription(const QString& text)
{
    if (Decision d = beginChange(); !d) return d;
    inv_.header.description = text.left(50);
    modified_ = true;
    return Decision::allow();
}

Decision APInvoiceEntry::setPurchaseOrderNo(const QString& no)
{
    if (Decision d = beginChange(); !d) return d;
    inv_.header.purchaseOrderNo = no.left(10);
    modified_ = true;
    return Decision::allow();
}

Decision APInvoiceEntry::setInvoiceDate(const QDate& date)
{
    if (Decision d = beginChange(); !d) return d;
    APInvHeader& h = inv_.header;
    h.invoiceDate = date;
    // The due date follows the vendor's delay days. The discount date moves only when the vendor
    // has 1 or more discount days; otherwise a discount date set earlier is kept.
    if (vendor_) {
        h.dueDate = dueDateFor(date, vendor_->delayDays);
        if (vendor_->discDays && *vendor_->discDays > 0) h.discountDate = discountDateFor(date, vendor_->discDays);
    }
    modified_ = true;
    return Decision::allow();
}

Decision APInvoiceEntry::setDueDate(const QDate& date)
{
    if (Decision d = beginChange(); !d) return d;
    inv_.header.dueDate = date;
    modified_ = true;
    return Decision::allow();
}

Decision APInvoiceEntry::setInvoiceAmount(kt7::Money amount)
{
    if (Decision d = beginChange(); !d) return d;
    inv_.header.invoiceAmount = amount;
    amountsChanged();
    modified_ = true;
    return Decision::allow();
}

Decision APInvoiceEntry::setDiscPC(std::optional<double> percent)
{
    if (Decision d = beginChange(); !d) return d;
    APInvHeader& h = inv_.header;
    h.discPC = percent;
    // Setting a percent always recomputes: 1000.00 at 2 gives 20.00. A zero amount or a percent
    // that is not positive clears the discount, whereas amountsChanged would keep it.
    if (!h.invoiceAmount.isZero() && percent && *percent > 0) h.discountAmount = discountFor(h.invoiceAmount, percent, std::nullopt);
    else h.discountAmount.reset();
    modified_ = true;
    return Decision::allow();
}

Decision APInvoiceEntry::setPeriod(std::optional<int> glPeriod, std::optional<int> glYear)
{
    if (Decision d = beginChange(); !d) return d;
    inv_.header.glPeriod = glPeriod;
    inv_.header.glYear = glYear;
    modified_ = true;
    return Decision::allow();
}

// The percent is read-only only when a vendor is chosen, the invoice has no percent and the
// vendor's terms have no discount days.
bool APInvoiceEntry::discPCReadOnly() const { return inv_.header.vendorId && !inv_.header.discPC && vendor_ && !vendor_->discDays; }

Decision APInvoiceEntry::appendLine()
{
    if (Decision d = beginChange(); !d) return d;
    APInvLine l;
    l.apInvoiceId = inv_.header.apInvoiceId;
    // A new line has seq 0 and no account or amount, so it stays blank until filled; save drops it
    // if it is never filled.
    inv_.lines.append(l);
    modified_ = true;
    return Decision::allow();
}

Decision APInvoiceEntry::lineEdit(const Decision& d)
{
    // Only an allowed line edit marks the invoice modified.
    if (d) modified_ = true;
    return d;
}

Decision APInvoiceEntry::setAmount(int row, kt7::Money amount)
{
    // beginChange is handed to the ledger helper as a callback instead of being called before it.
    return lineEdit(ledger::setLineAmount(inv_.lines, row, amount, [this] { return beginChange(); }));
}

Decision APInvoiceEntry::setAccount(int row, std::optional<int> glAccountId)
{
    return lineEdit(ledger::setLineAccount(db_, inv_.lines, row, glAccountId, [this] { return beginChange(); }));
}

Decision APInvoiceEntry::setSubAccount(int row, int dimension, std::optional<int> subAccountId)
{
    return lineEdit(ledger::setLineSubAccount(db_, inv_.lines, row, dimension, subAccountId, [this] { return beginChange(); }));
}

Decision APInvoiceEntry::deleteLine(int row)
{
    return lineEdit(ledger::deleteLineAt(inv_.lines, row, [this] { return beginChange(); }));
}

Decision APInvoiceEntry::restoreLine(int row, const APInvLine& line)
{
    if (row < 0 || row >= inv_.lines.size()) return Decision::refuse({});
    const APInvLine& l = inv_.lines.at(row);
    // An identical line changes nothing: no lock is taken and the invoice is not marked modified.
    if (std::tie(l.apInvoiceId, l.seq, l.glAccountId, l.subAccountIds, l.amount)
        == std::tie(line.apInvoiceId, line.seq, line.glAccountId, line.subAccountIds, line.amount))
        return Decision::allow();
    if (Decision d = beginChange(); !d) return d;
    inv_.lines[row] = line;
    modified_ = true;
    return Decision::allow();
}

Decision APInvoiceEntry::checkLine(int row) const
{
    if (row < 0 || row >= inv_.lines.size()) return Decision::allow();
    const APInvLine& l = inv_.lines.at(row);
    // A blank line that was never saved is not checked, so an empty row can be left while editing.
    if (l.blank() && l.seq == 0) return Decision::allow();
    return ledger::checkAccountLine(db_, l, APInvLinesField, row, int(APInvColumn::Account));
}

Decision APInvoiceEntry::save(bool periodWarningAccepted)
{
    // With no change begun, there is nothing to write.
    if (!changing()) return Decision::allow();
    APInvHeader& h = inv_.header;

    // Lines appended but never filled are dropped.
    ledger::dropUnfilledLines(inv_.lines);

    const QString must = QStringLiteral("Field '%1' must have a value");
    if (!h.vendorId) return Decision::refuse(must.arg(QStringLiteral("Vendor")), APInvVendorField);
    if (Decision d = database::checkPeriodNumber(h.glPeriod, APInvPeriodField); !d) return d;
    // The period status, the presence of lines and the amount balance are checked only for an
    // unposted invoice.
    if (!h.posted) {
        const Decision period =
            database::checkGLPeriod(database::CompanyPeriods::read(db_), h.glYear.value_or(0), h.glPeriod.value_or(0), APInvPeriodField);
        // A period warning keeps refusing until the caller calls save again with
        // periodWarningAccepted set to true. A refused period always stops the save.
        if (period.refused() || (period.needsConfirmation() && !periodWarningAccepted)) return period;
        if (inv_.lines.isEmpty()) return Decision::refuse(QStringLiteral("GL Amounts have not been entered"), APInvLinesField);
        const QString mismatch = amountMismatchMessage(h.invoiceAmount, lineTotal());
        // For example, invoice 100.00 against lines totalling 90.00 is refused with the text
        // asking to increase the GL amounts by 10.00.
        if (!mismatch.isEmpty()) return Decision::refuse(mismatch, APInvAmountField);
    }
    if (h.invoiceNo.trimmed().isEmpty()) return Decision::refuse(must.arg(QStringLiteral("Invoice no.")), APInvNumberField);
    if (!h.invoiceDate.isValid()) return Decision::refuse(must.arg(QStringLiteral("InvoiceDate")));
    if (!h.dueDate.isValid()) return Decision::refuse(must.arg(QStringLiteral("DueDate")));
    if (!h.glPeriod) return Decision::refuse(must.arg(QStringLiteral("Period")), APInvPeriodField);
    if (!h.glYear) return Decision::refuse(must.arg(QStringLiteral("Year of Period")), APInvPeriodField);

    // Checks that depend on other rows run inside the writing transaction and
    // hold the rows they find until it ends.
    auto checkRows = [&]() -> Decision {
        // holdRow keeps the vendor row held until the transaction ends, so the vendor cannot
        // disappear before the insert.
        if (!h.posted && !db_.holdRow(QStringLiteral("Vendor"), QStringLiteral("VendorID"), *h.vendorId))
            return Decision::refuse(QStringLiteral("Vendor no longer exists"), APInvVendorField);
        // A new invoice is not written for a vendor suspended since it was chosen.
        if (new_)
            if (const Decision d = mayChooseVendor(db_, *h.vendorId, false); !d) return Decision::refuse(d.message, APInvVendorField);
        return ledger::checkAccountLines(db_, inv_.lines, APInvLinesField, int(APInvColumn::Account));
    };

    // The lines are numbered into a separate list, so inv_.lines keeps its old seq values if the
    // save fails. The numbered list replaces them only after success.
    const QList<APInvLine> numbered = ledger::numberLines<APInvLine>(inv_.lines, [&](APInvLine& l) { l.apInvoiceId = h.apInvoiceId; });
    // Owing is recomputed just before writing, so the stored value matches the header as saved.
    h.owing = owingFor(h);

    Decision refused;
    try {
        db_.transaction([&] {
            refused = checkRows();
            if (refused.refused()) return;
            // A new invoice gets an inserted row with Posted false and its PaidAmount. A stored
            // invoice writes into the row that beginChange put in edit.
            if (new_) {
                if (!inv_table_) {
                    inv_table_ = std::make_unique<db::Table>(db_, kAPInv);
                    inv_table_->open();
                }
                // The table inserts only when it is not already inserting, so a save repeated
                // after a refusal reuses the pending row.
                if (inv_table_->state() != db::Table::State::Insert) inv_table_->insert();
                inv_table_->setValue(QStringLiteral("APInvoiceID"), h.apInvoiceId);
                inv_table_->setValue(QStringLiteral("Posted"), false);
                inv_table_->setValue(QStringLiteral("PaidAmount"), QVariant::fromValue(h.paidAmount));
            }
            auto t = inv_table_.get();
            t->setValue(QStringLiteral("VendorID"), optionalValue(h.vendorId));
            t->setValue(QStringLiteral("InvoiceNo"), h.invoiceNo);
            t->setValue(QStringLiteral("Description"), h.description);
            t->setValue(QStringLiteral("InvoiceDate"), dateValue(h.invoiceDate));
            t->setValue(QStringLiteral("DueDate"), dateValue(h.dueDate));
            t->setValue(QStringLiteral("DiscountDate"), dateValue(h.discountDate));
            t->setValue(QStringLiteral("InvoiceAmount"), QVariant::fromValue(h.invoiceAmount));
            t->setValue(QStringLiteral("DiscountAmount"), h.discountAmount ? QVariant::fromValue(*h.discountAmount) : QVariant());
            t->setValue(QStringLiteral("DiscPC"), h.discPC ? QVariant(*h.discPC) : QVariant());
            t->setValue(QStringLiteral("Owing"), QVariant::fromValue(h.owing));
            t->setValue(QStringLiteral("PurchaseOrderNo"), h.purchaseOrderNo);
            t->setValue(QStringLiteral("GLPeriod"), optionalValue(h.glPeriod));
            t->setValue(QStringLiteral("GLYear"), optionalValue(h.glYear));
            t->setValue(QStringLiteral("CurrencyID"), optionalValue(h.currencyId));

            ledger::writeAccountLines(db_, QStringLiteral("APInvDet"), QStringLiteral("APInvoiceID"), h.apInvoiceId, numbered);
            t->post(); // last: a refusal leaves the header in edit and the transaction rolls back
        });
    } catch (const db::DbError& e) {
        // A duplicate key is reported as a duplicate invoice number for the vendor. Any other
        // database error propagates.
        if (e.code() == db::ErrDuplicateKey)
            return Decision::refuse(QStringLiteral("Invoice no. already exists for this vendor"), APInvNumberField);
        throw;
    }
    // A refusal from checkRows leaves the flags and lines as they were, so the user can correct
    // them and save again.
    if (refused.refused()) return refused;
    inv_.lines = numbered;
    new_ = changing_ = modified_ = copied_ = false;
    return Decision::allow();
}

void APInvoiceEntry::cancel()
{
    // Releases a pending edit lock or discards an unposted insert on the table.
    if (inv_table_ && (inv_table_->state() == db::Table::State::Edit || inv_table_->state() == db::Table::State::Insert))
        inv_table_->cancel();
    // A stored invoice whose change was begun is re-read, discarding the unsaved edits. A new
    // invoice keeps its in-memory values.
    if (changing_ && !new_) {
        if (std::optional<APInvoice> stored = readAPInvoice(db_, inv_.header.apInvoiceId)) inv_ = *stored;
    }
    changing_ = false;
    modified_ = false;
}

} // namespace kt7::payables
