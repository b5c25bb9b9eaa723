/*
 * Keeps one voucher in memory (v_) together with four flags and a table handle (jv_), which holds
 * the record lock while an existing voucher is changed. open reads a voucher without locking it.
 * Every edit passes through beginChange, which locks the row and reads it again. save checks the
 * voucher, numbers its lines and writes the header and lines in one transaction, posting the
 * header last. cancel drops the edit state and reads the stored voucher back, and startNew, open
 * and startCopy each call it first, so no lock outlives the voucher it belongs to.
 */
#include "ledger/JVEntry.h"

#include "database/FiscalPeriod.h"
#include "ledger/AccountLines.h"
#include "documents/DocumentDelete.h"
#include "ledger/JVNumbers.h"
#include "ledger/JVUnpost.h"
#include "platform/db/Query.h"
#include "platform/system/Clock.h"

#include <tuple>

namespace kt7::ledger {

namespace {

const QString kJV = QStringLiteral("JV.DAT");

// An empty optional becomes a null QVariant, so a missing year or period is stored as null rather
// than 0.
QVariant optionalValue(const std::optional<int>& v) { return v ? QVariant(*v) : QVariant(); }

const QString kPostedText =
    QStringLiteral("Posted JVs cannot be changed...\n\nTo make changes you need to unpost the JV using the button at the top right "
                   "(not available for JVs created by AP or AR, or JVs from a prior closed year).");

} // namespace

JVEntry::JVEntry(db::Database& db) : db_(db) {}

JVEntry::~JVEntry()
{
    // cancel can reach the database, and an exception leaving a destructor would end the program,
    // so any failure is swallowed here.
    try {
        cancel();
    } catch (...) {
    }
}

void JVEntry::newDefaults()
{
    const database::GLPeriod p = database::defaultGLPeriod(database::CompanyPeriods::read(db_), kt7::clock().today());
    JVHeader& h = v_.header;
    // The reset clears fields left over from the previous voucher (description, posted, party IDs)
    // before the defaults are filled in.
    h = {};
    h.glYear = p.year;
    h.glPeriod = p.period;
    h.transDate = kt7::clock().today();
    h.source = QStringLiteral("GL");
    h.transType = QStringLiteral("JV");
    // The JVID and number are taken when the voucher starts, not at save; save only checks that
    // the number is nonzero and turns a duplicate-key error into its refusal.
    const JVIdentity id = allocateJVNumber(db_, p.year, p.period);
    h.jvId = id.jvId;
    h.jvNumber = id.jvNumber;
}

void JVEntry::startNew()
{
    cancel();
    newDefaults();
    v_.lines.clear();
    // new_ makes changing() true, so edits to a new voucher pass the gate without any lock.
    new_ = true;
    copied_ = false;
    modified_ = false;
}

bool JVEntry::open(int jvId)
{
    cancel();
    jv_ = std::make_unique<db::Table>(db_, kJV);
    jv_->open();
    // When no row has this JVID, jv_ is reset, so a later beginChange refuses with the
    // record-changed message instead of using a stale table.
    if (!jv_->locate({QStringLiteral("JVID")}, {jvId})) {
        jv_.reset();
        return false;
    }
    v_.header = readJVHeader(*jv_);
    v_.lines = readJVLines(db_, jvId);
    // changing_ stays false, so the first edit goes through beginChange and takes the lock.
    new_ = copied_ = changing_ = modified_ = false;
    return true;
}

Decision JVEntry::startCopy(int sourceJvId)
{
    cancel();
    JournalVoucher copy;
    Decision refusal;
    // Reading the source, checking its lines and allocating the number happen in one transaction.
    // The copied values go into the local copy, and v_ receives it only after the transaction has
    // ended without a refusal.
    db_.transaction([&] {
        const std::optional<JournalVoucher> source = readJournalVoucher(db_, sourceJvId);
        if (!source) throw db::recordChanged(kJV);
        if (!source->header.manual()) {
            refusal = Decision::refuse(QStringLiteral("Unable to copy JV '%1'...\nIts source is not GL").arg(source->header.jvNumber));
            return;
        }
        // Each line's account and sub-accounts pass the checks choosing them makes, before a number is taken.
        refusal = mayChooseAccountLines(db_, source->lines, JVLinesField, int(JVColumn::Account));
        // A Decision is false when refused, so a refused check returns before newDefaults, and no
        // number is allocated.
        if (!refusal) return;
        newDefaults();
        copy.header = v_.header;
        copy.header.description = source->header.description;
        copy.header.jvAmount = source->header.jvAmount;
        copy.header.autoReverse = source->header.autoReverse;
        copy.lines = source->lines;
    });
    if (!refusal) return refusal;
    // The lines keep their Seq but are moved to the new JVID, so save writes them under the copy
    // and not under the source.
    for (JVLine& l : copy.lines) l.jvId = copy.header.jvId;
    v_ = copy;
    new_ = true;
    copied_ = true;
    // Marked modified because the copy exists only in memory until it is saved.
    modified_ = true;
    return Decision::allow();
}

QString JVEntry::caption() const
{
    const JVHeader& h = v_.header;
    if (new_) {
        // A new voucher with both a number and a description is captioned like a stored one:
        // number 12 with description "Rent" gives "JV 12".
        if (h.jvNumber != 0 && !h.description.isEmpty()) return QStringLiteral("JV %1").arg(h.jvNumber);
        return copied_ ? QStringLiteral("New (copied) Journal Voucher") : QStringLiteral("New Journal Voucher");
    }
    return QStringLiteral("JV %1").arg(h.jvNumber);
}

bool JVEntry::canUnpost() const
{
    // A voucher without a year is judged as year 0.
    return canUnpostJV(v_.header.posted, v_.header.source, v_.header.glYear.value_or(0), database::CompanyPeriods::read(db_).fiscalYear);
}

Decision JVEntry::beginChange()
{
    // A new voucher has no stored row to lock, and one already in change holds the lock already.
    if (new_ || changing_) return Decision::allow();
    if (!jv_) return Decision::refuse(db::recordChangedMessage());
    // Going back to its own row ID finds the row again; a failure means the row was deleted and is
    // raised as record-changed.
    if (!jv_->gotoRowId(jv_->rowId())) throw db::recordChanged(jv_->definition().name);
    jv_->edit(); // the record lock, and the row as it is now
    v_.header = readJVHeader(*jv_);
    if (v_.header.posted || !v_.header.manual()) {
        // Cancelling the edit releases the lock that edit() just took, so a refused voucher stays
        // unlocked.
        jv_->cancel();
        return Decision::inform(v_.header.posted ? kPostedText : QStringLiteral("JVs created by AP or AR cannot be changed."));
    }
    // Lines changed since the window read them are taken as they are now.
    v_.lines = readJVLines(db_, v_.header.jvId);
    changing_ = true;
    return Decision::allow();
}

Decision JVEntry::appendLine()
{
    if (Decision d = beginChange(); !d) return d;
    JVLine l;
    // The new line has only its JVID; with Seq 0 and nothing filled in, checkLine lets it pass and
    // save drops it.
    l.jvId = v_.header.jvId;
    v_.lines.append(l);
    modified_ = true;
    return Decision::allow();
}

Decision JVEntry::lineEdit(const Decision& d)
{
    // Only an allowed edit sets the flag; a refused one leaves it as it was.
    if (d) modified_ = true;
    return d;
}

Decision JVEntry::setAmount(int row, Money amount)
{
    // beginChange is passed as a callable for setLineAmount to run, and its refusal comes back as
    // the result; the other line setters below work the same way.
    return lineEdit(setLineAmount(v_.lines, row, amount, [this] { return beginChange(); }));
}

Decision JVEntry::setAccount(int row, std::optional<int> glAccountId)
{
    return lineEdit(setLineAccount(db_, v_.lines, row, glAccountId, [this] { return beginChange(); }));
}

Decision JVEntry::setSubAccount(int row, int dimension, std::optional<int> subAccountId)
{
    return lineEdit(setLineSubAccount(db_, v_.lines, row, dimension, subAccountId, [this] { return beginChange(); }));
}

Decision JVEntry::deleteLine(int row)
{
    return lineEdit(deleteLineAt(v_.lines, row, [this] { return beginChange(); }));
}

Decision JVEntry::restoreLine(int row, const JVLine& line)
{
    // A row index outside the lines is refused with an empty message.
    if (row < 0 || row >= v_.lines.size()) return Decision::refuse({});
    const JVLine& l = v_.lines.at(row);
    // When jvId, Seq, account, sub-accounts and amount already match, undo takes no lock and
    // leaves modified_ alone.
    if (std::tie(l.jvId, l.seq, l.glAccountId, l.subAccountIds, l.amount)
        == std::tie(line.jvId, line.seq, line.glAccountId, line.subAccountIds, line.amount))
        return Decision::allow();
    if (Decision d = beginChange(); !d) return d;
    v_.lines[row] = line;
    modified_ = true;
    return Decision::allow();
}

QString JVEntry::shownDescription() const
{
    const JVHeader& h = v_.header;
    // When the name lookup finds nothing (as for ID 0, which value_or gives to a voucher without a
    // party), the plain description is used; otherwise it becomes "<description> for <name>
    // (<number>)".
    auto party = [&](const QString& table, const QString& idField, int id, const QString& nameField, const QString& noField) -> QString {
        const QVariant name = db::lookUpField(db_, table, idField, id, nameField);
        if (!name.isValid()) return h.description;
        const QString no = db::lookUpField(db_, table, idField, id, noField).toString();
        return h.description + QStringLiteral(" for ") + name.toString() + QStringLiteral(" (") + no + QStringLiteral(")");
    };
    if (h.source == QLatin1String("AP"))
        return party(QStringLiteral("Vendor"), QStringLiteral("VendorID"), h.vendorId.value_or(0), QStringLiteral("VendorName"),
                     QStringLiteral("VendorNo"));
    if (h.source == QLatin1String("AR"))
        return party(QStringLiteral("Customer"), QStringLiteral("CustomerID"), h.customerId.value_or(0), QStringLiteral("CustomerName"),
                     QStringLiteral("CustomerNo"));
    return h.description;
}

Decision JVEntry::checkLine(int row) const
{
    // A row that no longer exists passes, so leaving a deleted line never blocks the user.
    if (row < 0 || row >= v_.lines.size()) return Decision::allow();
    const JVLine& l = v_.lines.at(row);
    // A blank line never saved (Seq 0) passes because save drops it; a blank line that has a Seq
    // still goes through the checks.
    if (l.blank() && l.seq == 0) return Decision::allow();
    return checkAccountLine(db_, l, JVLinesField, row, int(JVColumn::Account));
}

Decision JVEntry::save(bool periodWarningAccepted)
{
    // An opened voucher that never passed the gate has nothing to write and holds no lock.
    if (!changing()) return Decision::allow(); // nothing to write
    JVHeader& h = v_.header;

    // Lines the user appended but never filled are dropped.
    dropUnfilledLines(v_.lines);

    if (Decision d = database::checkPeriodNumber(h.glPeriod, JVPeriodField); !d) return d;
    // A posted voucher skips the period-range, balance and amount checks; it still needs its
    // required fields.
    if (!h.posted) {
        const Decision period =
            database::checkGLPeriod(database::CompanyPeriods::read(db_), h.glYear.value_or(0), h.glPeriod.value_or(0), JVPeriodField);
        // A warning is returned to the window unless it was already accepted; the window then
        // calls save(true) after the user confirms.
        if (period.refused() || (period.needsConfirmation() && !periodWarningAccepted)) return period;
        if (!v_.balanced()) return Decision::refuse(QStringLiteral("Debits and Credits are out of balance"), JVLinesField);
        // Lines can balance and still add up to nothing, for example when every amount is zero.
        if (debitTotal().isZero()) return Decision::refuse(QStringLiteral("GL Amounts have not been entered"), JVLinesField);
    }
    // Required fields, by their labels.
    const QString must = QStringLiteral("Field '%1' must have a value");
    if (!h.glPeriod) return Decision::refuse(must.arg(QStringLiteral("Period")), JVPeriodField);
    if (!h.glYear) return Decision::refuse(must.arg(QStringLiteral("Year of Period")), JVPeriodField);
    if (h.jvNumber == 0) return Decision::refuse(must.arg(QStringLiteral("JV no.")), JVNumberField);
    if (!h.transDate.isValid()) return Decision::refuse(must.arg(QStringLiteral("TransDate")));
    if (h.description.trimmed().isEmpty()) return Decision::refuse(must.arg(QStringLiteral("Description")));

    // The checks of each line, in order. They run in the transaction that
    // writes the lines and hold the accounts and sub-accounts they find until
    // it ends, so a delete elsewhere cannot come between a check and the write.
    auto checkLines = [&] { return checkAccountLines(db_, v_.lines, JVLinesField, int(JVColumn::Account)); };

    // Lines without a number get the next ones after the highest in use.
    const QList<JVLine> numbered = numberLines<JVLine>(v_.lines, [&](JVLine& l) { l.jvId = h.jvId; });
    const Money amount = debitTotal();

    Decision refused;
    try {
        db_.transaction([&] {
            refused = checkLines();
            // The check runs inside the transaction and stops before anything is written, so a
            // refusal leaves the stored voucher as it was.
            if (refused.refused()) return; // nothing written yet
            if (new_) {
                if (!jv_) {
                    jv_ = std::make_unique<db::Table>(db_, kJV);
                    jv_->open();
                }
                // A save retried after a refusal can find the table still in insert state, and
                // inserting again would start a second row.
                if (jv_->state() != db::Table::State::Insert) jv_->insert();
                jv_->setValue(QStringLiteral("JVID"), h.jvId);
                jv_->setValue(QStringLiteral("Source"), h.source);
                // JVID, Source and TransType are set only on insert; an existing voucher keeps its
                // stored values.
                jv_->setValue(QStringLiteral("TransType"), h.transType);
            }
            jv_->setValue(QStringLiteral("GLYear"), optionalValue(h.glYear));
            jv_->setValue(QStringLiteral("GLPeriod"), optionalValue(h.glPeriod));
            jv_->setValue(QStringLiteral("JVNumber"), h.jvNumber);
            jv_->setValue(QStringLiteral("TransDate"), h.transDate);
            jv_->setValue(QStringLiteral("TransDescription"), h.description);
            jv_->setValue(QStringLiteral("JVAmount"), QVariant::fromValue(amount));
            jv_->setValue(QStringLiteral("Posted"), h.posted);
            jv_->setValue(QStringLiteral("AutoReverse"), h.autoReverse);

            writeAccountLines(db_, QStringLiteral("JVDet"), QStringLiteral("JVID"), h.jvId, numbered);
            jv_->post(); // last: a refusal leaves the header in edit and the transaction rolls back
        });
    } catch (const db::DbError& e) {
        // A duplicate key means the number is already used in the period; any other database error
        // propagates.
        if (e.code() == db::ErrDuplicateKey)
            return Decision::refuse(QStringLiteral("JV no. already exists for this period"), JVNumberField);
        throw;
    }
    if (refused.refused()) return refused;
    v_.lines = numbered;
    h.jvAmount = amount;
    // Once everything is written, the voucher counts as stored and unchanged, so the next edit
    // goes back through the gate.
    new_ = changing_ = modified_ = copied_ = false;
    return Decision::allow();
}

void JVEntry::cancel()
{
    // Cancelling a table edit or insert releases the record lock.
    if (jv_ && (jv_->state() == db::Table::State::Edit || jv_->state() == db::Table::State::Insert)) jv_->cancel();
    // A new voucher has nothing stored to go back to; an existing one in change has its lines and
    // header read again.
    if (changing_ && !new_) {
        // Back to the voucher as stored.
        v_.lines = readJVLines(db_, v_.header.jvId);
        // When the row is gone, the header stays as it is in memory.
        if (jv_ && jv_->gotoRowId(jv_->rowId())) v_.header = readJVHeader(*jv_);
    }
    changing_ = false;
    modified_ = false;
}

Decision deleteJournalVoucher(db::Database& db, int jvId)
{
    // deleteDocument is given the header table, the lines table and their key field; the callback
    // judges the locked header row, checking the source before the posted flag.
    return documents::deleteDocument(
        db, {QStringLiteral("JV"), QStringLiteral("JVDet"), QStringLiteral("JVID")}, jvId, [](const db::Table& jv) {
            const int number = jv.asInteger(QStringLiteral("JVNumber"));
            if (jv.asString(QStringLiteral("Source")) != QLatin1String("GL"))
                return Decision::refuse(QStringLiteral("Unable to delete JV '%1'...\nIts source is not GL").arg(number));
            if (jv.asBoolean(QStringLiteral("Posted")))
                return Decision::refuse(QStringLiteral("Unable to delete JV '%1'...\nIt has already been posted.\n"
                                                       "(Posted JVs can be unposted from the \"Edit\" screen).")
                                            .arg(number));
            return Decision::allow();
        });
}

} // namespace kt7::ledger
