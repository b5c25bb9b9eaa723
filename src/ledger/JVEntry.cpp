#include "ledger/JVEntry.h"

#include "database/FiscalPeriod.h"
#include "ledger/GLAccountSearchForm.h"
#include "ledger/JVNumbers.h"
#include "ledger/JVUnpost.h"
#include "platform/db/Query.h"
#include "platform/report/Format.h"
#include "platform/system/Clock.h"
#include "platform/system/Error.h"
#include "platform/ui/Prompt.h"

namespace kt7::ledger {

namespace {

const QString kJV = QStringLiteral("JV.DAT");

QVariant optionalValue(const std::optional<int>& v) { return v ? QVariant(*v) : QVariant(); }
std::optional<int> optionalInt(const QVariant& v)
{
    if (v.isNull() || !v.isValid()) return std::nullopt;
    return v.toInt();
}

QString subTable(int dimension) { return QStringLiteral("GLAcSub%1").arg(dimension); }

// One field of a row found by its ID; null when the row is missing.
QVariant lookUp(db::Database& db, const QString& table, const QString& idField, int id, const QString& field)
{
    db::Query q(db);
    q.lines() << QStringLiteral(R"(SELECT "%1" FROM "%2")").arg(field, table)
              << QStringLiteral(R"(WHERE "%1" = :id)").arg(idField);
    q.bind(QStringLiteral("id"), id);
    q.open();
    if (!q.next()) return {};
    const QVariant v = q.value(0);
    return v.isNull() ? QVariant(QString()) : v;
}

bool exists(db::Database& db, const QString& table, const QString& idField, int id)
{
    return lookUp(db, table, idField, id, idField).isValid();
}

QList<JVEntryLine> readLines(db::Database& db, int jvId)
{
    QList<JVEntryLine> out;
    db::Query q(db);
    q.lines() << R"(SELECT "Seq", "GLAccountID", "SubAccount1ID", "SubAccount2ID", "SubAccount3ID", "GLAmount")"
              << R"(FROM "JVDet" WHERE "JVID" = :id ORDER BY "Seq")";
    q.bind(QStringLiteral("id"), jvId);
    for (q.open(); q.next();) {
        JVEntryLine l;
        l.seq = q.asInteger(QStringLiteral("Seq"));
        l.glAccountId = optionalInt(q.value(QStringLiteral("GLAccountID")));
        l.subAccountIds[0] = optionalInt(q.value(QStringLiteral("SubAccount1ID")));
        l.subAccountIds[1] = optionalInt(q.value(QStringLiteral("SubAccount2ID")));
        l.subAccountIds[2] = optionalInt(q.value(QStringLiteral("SubAccount3ID")));
        l.amount = q.asCurrency(QStringLiteral("GLAmount"));
        out.append(l);
    }
    return out;
}

} // namespace

bool JVEntryLine::blank() const
{
    return !glAccountId && !subAccountIds[0] && !subAccountIds[1] && !subAccountIds[2] && amount == Currency();
}

QString formatDebit(Currency amount) { return report::formatFloat(report::DebitCreditFormat, amount); }
QString formatCredit(Currency amount) { return report::formatFloat(report::BalanceFormat, amount); }

QString totalsTextFor(Currency jvAmount)
{
    return QStringLiteral("Debits: ") + formatDebit(jvAmount) + QStringLiteral("   Credits: ") + formatCredit(-jvAmount);
}

std::optional<int> yearFromTwoDigits(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty()) return std::nullopt;
    bool ok = false;
    const int v = t.toInt(&ok);
    if (!ok) throw UserError(QStringLiteral("'%1' is not a valid integer value").arg(t));
    if (v < 0 || v > 99) throw UserError(QStringLiteral("Period invalid...\nEnter year as 2 digits"));
    return v >= 50 ? 1900 + v : 2000 + v;
}

JVEntry::JVEntry(db::Database& db) : db_(db) {}

JVEntry::~JVEntry()
{
    try {
        cancel();
    } catch (...) {
    }
}

void JVEntry::newDefaults()
{
    const database::GLPeriod p = database::defaultGLPeriod(database::CompanyPeriods::read(db_), kt7::clock().today());
    header = {};
    header.glYear = p.year;
    header.glPeriod = p.period;
    header.transDate = kt7::clock().today();
    header.source = QStringLiteral("GL");
    header.transType = QStringLiteral("JV");
    const JVIdentity id = allocateJVNumber(db_, p.year, p.period);
    header.jvId = id.jvId;
    header.jvNumber = id.jvNumber;
}

void JVEntry::startNew()
{
    cancel();
    newDefaults();
    lines_.clear();
    new_ = true;
    copied_ = false;
    modified_ = false;
}

void JVEntry::readHeader(db::Table& t)
{
    header = {};
    header.jvId = t.asInteger(QStringLiteral("JVID"));
    header.glYear = optionalInt(t.value(QStringLiteral("GLYear")));
    header.glPeriod = optionalInt(t.value(QStringLiteral("GLPeriod")));
    header.jvNumber = t.asInteger(QStringLiteral("JVNumber"));
    header.source = t.asString(QStringLiteral("Source"));
    header.transType = t.asString(QStringLiteral("TransType"));
    header.transDate = t.asDate(QStringLiteral("TransDate"));
    header.description = t.asString(QStringLiteral("TransDescription"));
    header.vendorId = t.asInteger(QStringLiteral("VendorID"));
    header.customerId = t.asInteger(QStringLiteral("CustomerID"));
    header.jvAmount = t.asCurrency(QStringLiteral("JVAmount"));
    header.posted = t.asBoolean(QStringLiteral("Posted"));
    header.autoReverse = t.asBoolean(QStringLiteral("AutoReverse"));
}

bool JVEntry::open(int jvId)
{
    cancel();
    jv_ = std::make_unique<db::Table>(db_, kJV);
    jv_->open();
    if (!jv_->locate({QStringLiteral("JVID")}, {jvId})) {
        jv_.reset();
        return false;
    }
    readHeader(*jv_);
    lines_ = readLines(db_, jvId);
    new_ = copied_ = changing_ = modified_ = false;
    return true;
}

void JVEntry::startCopy(int sourceJvId)
{
    cancel();
    JVEntryHeader copy;
    QList<JVEntryLine> lines;
    db_.transaction([&] {
        db::Table src(db_, kJV);
        src.open();
        if (!src.locate({QStringLiteral("JVID")}, {sourceJvId}))
            throw db::DbError(db::ErrRecordChanged, QStringLiteral("Record has been changed or deleted by another user"), kJV);
        if (src.asString(QStringLiteral("Source")) != QLatin1String("GL"))
            throw UserError(QStringLiteral("Unable to copy JV '%1'...\nIts source is not GL").arg(src.asInteger(QStringLiteral("JVNumber"))));
        const QString description = src.asString(QStringLiteral("TransDescription"));
        const Currency amount = src.asCurrency(QStringLiteral("JVAmount"));
        const bool autoReverse = src.asBoolean(QStringLiteral("AutoReverse"));
        lines = readLines(db_, sourceJvId);
        newDefaults();
        header.description = description;
        header.jvAmount = amount;
        header.autoReverse = autoReverse;
    });
    lines_ = lines;
    new_ = true;
    copied_ = true;
    modified_ = true;
}

QString JVEntry::caption() const
{
    if (new_) {
        if (header.jvNumber != 0 && !header.description.isEmpty()) return QStringLiteral("JV %1").arg(header.jvNumber);
        return copied_ ? QStringLiteral("New (copied) Journal Voucher") : QStringLiteral("New Journal Voucher");
    }
    return QStringLiteral("JV %1").arg(header.jvNumber);
}

bool JVEntry::canUnpost() const
{
    return canUnpostJV(header.posted, header.source, header.glYear.value_or(0),
                       database::CompanyPeriods::read(db_).fiscalYear);
}

bool JVEntry::beginChange()
{
    if (new_ || changing_) return true;
    if (!jv_) return false;
    if (!jv_->gotoRowId(jv_->rowId()))
        throw db::DbError(db::ErrRecordChanged, QStringLiteral("Record has been changed or deleted by another user"), jv_->definition().name);
    jv_->edit(); // the record lock, and the row as it is now
    readHeader(*jv_);
    const bool posted = header.posted;
    const bool manual = header.source == QLatin1String("GL");
    if (posted || !manual) {
        jv_->cancel();
        ui::messageDlg(posted ? QStringLiteral("Posted JVs cannot be changed...\n\nTo make changes you need to unpost the JV "
                                               "using the button at the top right (not available for JVs created by AP "
                                               "or AR, or JVs from a prior closed year).")
                              : QStringLiteral("JVs created by AP or AR cannot be changed."),
                       ui::DlgType::Information, ui::OK);
        return false;
    }
    // Lines changed since the window read them are taken as they are now.
    lines_ = readLines(db_, header.jvId);
    changing_ = true;
    return true;
}

bool JVEntry::appendLine()
{
    if (!beginChange()) return false;
    lines_.append(JVEntryLine{});
    modified_ = true;
    return true;
}

bool JVEntry::setAmount(int row, Currency amount)
{
    if (row < 0 || row >= lines_.size() || !beginChange()) return false;
    lines_[row].amount = amount;
    modified_ = true;
    return true;
}

bool JVEntry::setAccount(int row, std::optional<int> glAccountId)
{
    if (row < 0 || row >= lines_.size() || !beginChange()) return false;
    if (glAccountId && *glAccountId != 0) checkChosenAccount(db_, *glAccountId);
    lines_[row].glAccountId = glAccountId;
    modified_ = true;
    return true;
}

bool JVEntry::setSubAccount(int row, int dimension, std::optional<int> subAccountId)
{
    if (row < 0 || row >= lines_.size() || dimension < 1 || dimension > 3 || !beginChange()) return false;
    if (subAccountId && *subAccountId != 0) checkChosenSubAccount(db_, dimension, *subAccountId);
    lines_[row].subAccountIds[dimension - 1] = subAccountId;
    modified_ = true;
    return true;
}

bool JVEntry::deleteLine(int row)
{
    if (row < 0 || row >= lines_.size() || !beginChange()) return false;
    lines_.removeAt(row);
    modified_ = true;
    return true;
}

Currency JVEntry::debitTotal() const
{
    Currency t;
    for (const JVEntryLine& l : lines_)
        if (l.amount > Currency()) t += l.amount;
    return t;
}

Currency JVEntry::creditTotal() const
{
    Currency t;
    for (const JVEntryLine& l : lines_)
        if (l.amount <= Currency()) t += l.amount;
    return t;
}

QString JVEntry::totalsText() const
{
    QString s = QStringLiteral("Debits: ") + formatDebit(debitTotal()) + QStringLiteral("   Credits: ") + formatCredit(creditTotal());
    if (difference() != Currency()) s += QStringLiteral("   Diff: ") + formatCredit(-difference());
    return s;
}

QString JVEntry::accountNumber(int row) const
{
    const JVEntryLine& l = lines_.at(row);
    if (!l.glAccountId) return {};
    return lookUp(db_, QStringLiteral("GLAccnt"), QStringLiteral("GLAccountID"), *l.glAccountId, QStringLiteral("GLAccount")).toString();
}

QString JVEntry::subAccountCode(int row, int dimension) const
{
    const auto& id = lines_.at(row).subAccountIds[dimension - 1];
    if (!id) return {};
    return lookUp(db_, subTable(dimension), QStringLiteral("SubAccountID"), *id, QStringLiteral("SubAccount")).toString();
}

QString JVEntry::accountNameWithSubs(int row) const
{
    const JVEntryLine& l = lines_.at(row);
    QString s;
    if (l.glAccountId)
        s = lookUp(db_, QStringLiteral("GLAccnt"), QStringLiteral("GLAccountID"), *l.glAccountId, QStringLiteral("AccountName")).toString();
    for (int d = 1; d <= 3; ++d) {
        const auto& id = l.subAccountIds[d - 1];
        if (!id) continue;
        const QVariant name = lookUp(db_, subTable(d), QStringLiteral("SubAccountID"), *id, QStringLiteral("SubAccountName"));
        if (name.isValid() && !name.toString().isEmpty()) s += QStringLiteral(" - ") + name.toString();
    }
    return s;
}

QString JVEntry::shownDescription() const
{
    auto party = [&](const QString& table, const QString& idField, int id, const QString& nameField, const QString& noField) -> QString {
        const QVariant name = lookUp(db_, table, idField, id, nameField);
        if (!name.isValid()) return header.description;
        const QString no = lookUp(db_, table, idField, id, noField).toString();
        return header.description + QStringLiteral(" for ") + name.toString() + QStringLiteral(" (") + no + QStringLiteral(")");
    };
    if (header.source == QLatin1String("AP"))
        return party(QStringLiteral("Vendor"), QStringLiteral("VendorID"), header.vendorId, QStringLiteral("VendorName"), QStringLiteral("VendorNo"));
    if (header.source == QLatin1String("AR"))
        return party(QStringLiteral("Customer"), QStringLiteral("CustomerID"), header.customerId, QStringLiteral("CustomerName"),
                     QStringLiteral("CustomerNo"));
    return header.description;
}

void JVEntry::refuse(const QString& text, JVField field, int row, JVColumn column)
{
    if (focus_) focus_(field, row, column);
    throw UserError(text);
}

bool JVEntry::save(const std::function<void(JVField, int, JVColumn)>& focus)
{
    focus_ = focus;
    if (!changing()) return true; // nothing to write

    // Lines the user appended but never filled are dropped.
    QList<JVEntryLine> lines;
    for (const JVEntryLine& l : lines_)
        if (!l.blank() || l.seq != 0) lines.append(l);

    lines_ = lines;
    // The period edit takes 1 to 12 only (an out-of-range period has no balance column to post to).
    if (header.glPeriod && (*header.glPeriod < 1 || *header.glPeriod > 12))
        refuse(QStringLiteral("%1 is not a valid value for field 'Period'. The allowed range is 1 to 12").arg(*header.glPeriod),
               JVField::Period);
    if (!header.posted) {
        if (!database::CheckGLPeriod(database::CompanyPeriods::read(db_), header.glYear.value_or(0), header.glPeriod.value_or(0))) {
            if (focus_) focus_(JVField::Period, -1, JVColumn::Amount);
            return false;
        }
        if (difference() != Currency()) refuse(QStringLiteral("Debits and Credits are out of balance"), JVField::Grid);
        if (debitTotal() == Currency()) refuse(QStringLiteral("GL Amounts have not been entered"), JVField::Grid);
    }
    // Required fields, by their labels.
    auto required = [&](bool missing, const QString& label, JVField field) {
        if (missing) refuse(QStringLiteral("Field '%1' must have a value").arg(label), field);
    };
    required(!header.glPeriod, QStringLiteral("Period"), JVField::Period);
    required(!header.glYear, QStringLiteral("Year of Period"), JVField::Period);
    required(header.jvNumber == 0, QStringLiteral("JV no."), JVField::Number);
    required(!header.transDate.isValid(), QStringLiteral("TransDate"), JVField::None);
    required(header.description.trimmed().isEmpty(), QStringLiteral("Description"), JVField::None);

    // The checks of each line, in order.
    for (int row = 0; row < lines_.size(); ++row) {
        const JVEntryLine& l = lines_.at(row);
        const QString undo = QStringLiteral("...\nMake changes or press Esc to undo");
        if (!l.glAccountId) refuse(QStringLiteral("Field 'GL Account' must have a value") + undo, JVField::Grid, row, JVColumn::Account);
        if (!exists(db_, QStringLiteral("GLAccnt"), QStringLiteral("GLAccountID"), *l.glAccountId))
            refuse(QStringLiteral("GL Account not found") + undo, JVField::Grid, row, JVColumn::Account);
        for (int d = 1; d <= 3; ++d) {
            const auto& id = l.subAccountIds[d - 1];
            if (id && !exists(db_, subTable(d), QStringLiteral("SubAccountID"), *id))
                refuse(QStringLiteral("Subaccount %1 not found").arg(d) + undo, JVField::Grid, row, JVColumn(int(JVColumn::Account) + d));
        }
    }

    // Lines without a number get the next ones after the highest in use.
    int nextSeq = 1;
    for (const JVEntryLine& l : lines_) nextSeq = std::max(nextSeq, l.seq + 1);
    QList<JVEntryLine> numbered = lines_;
    for (JVEntryLine& l : numbered)
        if (l.seq == 0) l.seq = nextSeq++;
    const Currency amount = debitTotal();

    try {
        db_.transaction([&] {
            if (new_) {
                if (!jv_) {
                    jv_ = std::make_unique<db::Table>(db_, kJV);
                    jv_->open();
                }
                if (jv_->state() != db::Table::State::Insert) jv_->insert();
                jv_->setValue(QStringLiteral("JVID"), header.jvId);
                jv_->setValue(QStringLiteral("Source"), header.source);
                jv_->setValue(QStringLiteral("TransType"), header.transType);
            }
            jv_->setValue(QStringLiteral("GLYear"), optionalValue(header.glYear));
            jv_->setValue(QStringLiteral("GLPeriod"), optionalValue(header.glPeriod));
            jv_->setValue(QStringLiteral("JVNumber"), header.jvNumber);
            jv_->setValue(QStringLiteral("TransDate"), header.transDate);
            jv_->setValue(QStringLiteral("TransDescription"), header.description);
            jv_->setValue(QStringLiteral("JVAmount"), QVariant::fromValue(amount));
            jv_->setValue(QStringLiteral("Posted"), header.posted);
            jv_->setValue(QStringLiteral("AutoReverse"), header.autoReverse);

            db::Query del(db_);
            del.lines() << R"(DELETE FROM "JVDet" WHERE "JVID" = :id)";
            del.bind(QStringLiteral("id"), header.jvId);
            del.exec();
            db::Query ins(db_);
            ins.lines() << R"(INSERT INTO "JVDet" ("JVID", "Seq", "GLAccountID", "SubAccount1ID", "SubAccount2ID", "SubAccount3ID", "GLAmount"))"
                        << "VALUES (:id, :seq, :account, :s1, :s2, :s3, :amount)";
            for (const JVEntryLine& l : numbered) {
                ins.bind(QStringLiteral("id"), header.jvId);
                ins.bind(QStringLiteral("seq"), l.seq);
                ins.bind(QStringLiteral("account"), optionalValue(l.glAccountId));
                ins.bind(QStringLiteral("s1"), optionalValue(l.subAccountIds[0]));
                ins.bind(QStringLiteral("s2"), optionalValue(l.subAccountIds[1]));
                ins.bind(QStringLiteral("s3"), optionalValue(l.subAccountIds[2]));
                ins.bind(QStringLiteral("amount"), QVariant::fromValue(l.amount));
                ins.exec();
            }
            jv_->post(); // last: a refusal leaves the header in edit and the transaction rolls back
        });
    } catch (const db::DbError& e) {
        if (e.code() == db::ErrDuplicateKey) refuse(QStringLiteral("JV no. already exists for this period"), JVField::Number);
        throw;
    }
    lines_ = numbered;
    header.jvAmount = amount;
    new_ = changing_ = modified_ = copied_ = false;
    return true;
}

void JVEntry::cancel()
{
    if (jv_ && (jv_->state() == db::Table::State::Edit || jv_->state() == db::Table::State::Insert)) jv_->cancel();
    if (changing_ && !new_) {
        // Back to the voucher as stored.
        lines_ = readLines(db_, header.jvId);
        if (jv_ && jv_->gotoRowId(jv_->rowId())) readHeader(*jv_);
    }
    changing_ = false;
    modified_ = false;
}

} // namespace kt7::ledger
