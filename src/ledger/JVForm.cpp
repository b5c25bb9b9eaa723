#include "ledger/JVForm.h"
#include "platform/ui/Help.h"
#include "platform/ui/GridRows.h"
#include "platform/ui/BusyCursor.h"

#include "database/FiscalPeriod.h"
#include "ledger/JVNumbers.h"
#include "platform/db/Query.h"
#include "platform/report/Format.h"
#include "platform/system/Clock.h"
#include "ledger/GLAccountSearchForm.h"
#include "ledger/GLAccountSubSearchForm.h"
#include "ledger/JVUnpost.h"
#include "ledger/JVsForm.h"
#include "platform/system/Error.h"
#include "shell/MainMenu.h"
#include "shell/MainServices.h"
#include "platform/ui/Application.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/Scaling.h"
#include "platform/ui/WindowRegistry.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace kt7::ledger {

namespace {

constexpr int kColumns = 6;

bool isLookupColumn(int column) { return column > int(JVColumn::Amount); }

using Hourglass = ui::BusyCursor;

} // namespace

// ---------------------------------------------------------------- the voucher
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
        l.amount = q.asMoney(QStringLiteral("GLAmount"));
        out.append(l);
    }
    return out;
}

} // namespace

bool JVEntryLine::blank() const
{
    return !glAccountId && !subAccountIds[0] && !subAccountIds[1] && !subAccountIds[2] && amount == Money();
}

QString formatDebit(Money amount) { return report::formatFloat(report::DebitCreditFormat, amount); }
QString formatCredit(Money amount) { return report::formatFloat(report::BalanceFormat, amount); }

QString totalsTextFor(Money jvAmount)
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
    header.jvAmount = t.asMoney(QStringLiteral("JVAmount"));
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
        const Money amount = src.asMoney(QStringLiteral("JVAmount"));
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

bool JVEntry::setAmount(int row, Money amount)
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

Money JVEntry::debitTotal() const
{
    Money t;
    for (const JVEntryLine& l : lines_)
        if (l.amount > Money()) t += l.amount;
    return t;
}

Money JVEntry::creditTotal() const
{
    Money t;
    for (const JVEntryLine& l : lines_)
        if (l.amount <= Money()) t += l.amount;
    return t;
}

QString JVEntry::totalsText() const
{
    QString s = QStringLiteral("Debits: ") + formatDebit(debitTotal()) + QStringLiteral("   Credits: ") + formatCredit(creditTotal());
    if (difference() != Money()) s += QStringLiteral("   Diff: ") + formatCredit(-difference());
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
        if (difference() != Money()) refuse(QStringLiteral("Debits and Credits are out of balance"), JVField::Grid);
        if (debitTotal() == Money()) refuse(QStringLiteral("GL Amounts have not been entered"), JVField::Grid);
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
    const Money amount = debitTotal();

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

// ---------------------------------------------------------------- grid

JVLineGrid::JVLineGrid(int rows, int columns, QWidget* parent) : QTableWidget(rows, columns, parent)
{
    // Focus moving from the grid (or its cell editor) to another control of
    // the same window is the grid being left.
    focusWatch_ = connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        if (!old || !now || now->window() != window()) return;
        const auto inGrid = [this](QWidget* w) { return w == this || isAncestorOf(w); };
        if (inGrid(old) && !inGrid(now)) focusLeft();
    });
}

JVLineGrid::~JVLineGrid()
{
    disconnect(focusWatch_);
}

void JVLineGrid::commitPending()
{
    if (state() != QAbstractItemView::EditingState) return;
    // The open cell editor is the viewport's visible child.
    for (QWidget* editor : viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!editor->isVisible()) continue;
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
        return;
    }
}

void JVLineGrid::alwaysShowEditor(bool on)
{
    alwaysShowEditor_ = on;
    setEditTriggers(on ? editTriggers() | QAbstractItemView::CurrentChanged : editTriggers() & ~QAbstractItemView::CurrentChanged);
}

void JVLineGrid::showEditor()
{
    const QModelIndex at = currentIndex();
    if (alwaysShowEditor_ && at.isValid() && state() != QAbstractItemView::EditingState && (at.flags() & Qt::ItemIsEditable))
        edit(at);
}

void JVLineGrid::focusLeft()
{
    alwaysShowEditor(false);
    commitPending();
    if (rowCount() > 0 && columnCount() > 0) setCurrentCell(0, 0);
}

bool JVLineGrid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    if (!QTableWidget::edit(index, trigger, event)) return false;
    // Installed after the delegate's own filter, so the grid sees the
    // editor's keys first.
    for (QWidget* editor : viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) editor->installEventFilter(this);
    return true;
}

bool JVLineGrid::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && watched->parent() == viewport()) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab) alwaysShowEditor(true);
        if (navigationKey(key)) {
            showEditor();
            return true;
        }
    }
    return QTableWidget::eventFilter(watched, event);
}

bool JVLineGrid::navigationKey(QKeyEvent* event)
{
    const QModelIndex at = currentIndex();
    const int column = at.isValid() ? at.column() : -1;
    if (event->key() == Qt::Key_Backtab && at.isValid() && at.row() == 0 && at.column() == 0) {
        commitPending();
        emit leaveBackward();
        return true;
    }
    if (event->key() == Qt::Key_PageDown) {
        emit appendRequested();
        return true;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (event->modifiers() & Qt::ControlModifier) return true; // swallowed
        commitPending();
        if (column >= 0 && column < kColumns - 1) {
            setCurrentCell(at.row(), column + 1);
        } else if (at.isValid()) {
            if (at.row() + 1 >= rowCount()) emit appendRequested();
            else setCurrentCell(at.row() + 1, 0);
        }
        return true;
    }
    return false;
}

void JVLineGrid::keyPressEvent(QKeyEvent* event)
{
    if (event->key() != Qt::Key_Tab && event->key() != Qt::Key_Backtab) alwaysShowEditor(true);
    const QModelIndex at = currentIndex();
    const int column = at.isValid() ? at.column() : -1;
    if (navigationKey(event)) {
        showEditor();
        return;
    }
    if (state() != QAbstractItemView::EditingState && isLookupColumn(column)) {
        if (event->key() == Qt::Key_Delete) {
            emit clearCell(at.row(), column);
            return;
        }
        const QString text = event->text();
        if (text.size() == 1 && text.at(0).unicode() > 27 && text.at(0).isPrint()) {
            emit lookupKey(at.row(), column, text.at(0));
            return;
        }
    }
    QTableWidget::keyPressEvent(event);
    showEditor();
}

void JVLineGrid::mousePressEvent(QMouseEvent* event)
{
    QTableWidget::mousePressEvent(event);
    if (indexAt(event->position().toPoint()).isValid()) {
        alwaysShowEditor(true);
        showEditor();
    }
}

// ---------------------------------------------------------------- window

TfrmJV::TfrmJV(db::Database& db, QWidget* parent) : QWidget(parent, Qt::Window), entry_(std::make_unique<JVEntry>(db))
{
    setAttribute(Qt::WA_DeleteOnClose);
    ui::registerWindow(this, QStringLiteral("frmJV"));
    setWindowTitle(QStringLiteral("Journal Voucher"));

    auto* root = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Period:")));
    editPeriod = new QLineEdit;
    editPeriod->setObjectName(QStringLiteral("editPeriod"));
    editPeriod->setMaxLength(2);
    editPeriod->setFixedWidth(32);
    top->addWidget(editPeriod);
    editYear = new QLineEdit;
    editYear->setObjectName(QStringLiteral("editYear"));
    editYear->setFixedWidth(48);
    editYear->installEventFilter(this);
    top->addWidget(editYear);
    top->addWidget(new QLabel(QStringLiteral("Date:")));
    editDate = new ui::DateEdit;
    editDate->setObjectName(QStringLiteral("editDate"));
    editDate->setDisplayFormat(QStringLiteral("dd MMM yy"));
    editDate->setToolTip(QStringLiteral("Transaction Date"));
    editDate->setCalendarCaption(QStringLiteral("Transaction Date"));
    top->addWidget(editDate);
    lblPosted = new QLabel(QStringLiteral("POSTED"));
    lblPosted->setObjectName(QStringLiteral("lblPosted"));
    lblPosted->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
    top->addWidget(lblPosted);
    btnUnpost = new QPushButton(QStringLiteral("Unpost"));
    btnUnpost->setObjectName(QStringLiteral("btnUnpost"));
    btnUnpost->setToolTip(QStringLiteral("Unpost this JV"));
    top->addWidget(btnUnpost);
    top->addStretch();
    top->addWidget(new QLabel(QStringLiteral("JV no.:")));
    editJVNumber = new QLineEdit;
    editJVNumber->setObjectName(QStringLiteral("editJVNumber"));
    editJVNumber->setFixedWidth(80);
    top->addWidget(editJVNumber);
    root->addLayout(top);

    auto* second = new QHBoxLayout;
    second->addWidget(new QLabel(QStringLiteral("Description:")));
    editDescription = new QLineEdit;
    editDescription->setObjectName(QStringLiteral("editDescription"));
    editDescription->setMaxLength(60);
    second->addWidget(editDescription, 1);
    chkAutoReverse = new QCheckBox(QStringLiteral("Auto-Reverse"));
    chkAutoReverse->setObjectName(QStringLiteral("chkAutoReverse"));
    chkAutoReverse->setToolTip(QStringLiteral("Create reversing JV in next period"));
    second->addWidget(chkAutoReverse);
    root->addLayout(second);

    grid = new JVLineGrid(0, kColumns);
    grid->setObjectName(QStringLiteral("grid"));
    grid->setHorizontalHeaderLabels({QStringLiteral("Amount"), QStringLiteral("GL Account"), QStringLiteral("Sub1"),
                                     QStringLiteral("Sub2"), QStringLiteral("Sub3"), QStringLiteral("Name")});
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    root->addWidget(grid, 1);

    pnlBottom = new QWidget;
    pnlBottom->setObjectName(QStringLiteral("pnlBottom"));
    pnlBottom->installEventFilter(this);
    auto* bottom = new QHBoxLayout(pnlBottom);
    bottom->setContentsMargins(0, 0, 0, 0);
    lblTotals = new QLabel;
    lblTotals->setObjectName(QStringLiteral("lblTotals"));
    bottom->addWidget(lblTotals, 1);
    btnOK = new QPushButton(QStringLiteral("&OK"));
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnCancel = new QPushButton(QStringLiteral("&Cancel"));
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnHelp = new QPushButton(QStringLiteral("&Help"));
    btnHelp->setObjectName(QStringLiteral("btnHelp"));
    bottom->addWidget(btnOK);
    bottom->addWidget(btnCancel);
    bottom->addWidget(btnHelp);
    root->addWidget(pnlBottom);

    auto* actNew = new QAction(QStringLiteral("New"), this);
    actNew->setObjectName(QStringLiteral("mnuNew"));
    actNew->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Insert));
    auto* actDelete = new QAction(QStringLiteral("Delete"), this);
    actDelete->setObjectName(QStringLiteral("mnuDelete"));
    actDelete->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    grid->addAction(actNew);
    grid->addAction(actDelete);
    connect(actNew, &QAction::triggered, this, [this] { run([this] { appendLine(); }); });
    connect(actDelete, &QAction::triggered, this, [this] { run([this] { deleteCurrentLine(); }); });
    connect(grid, &QWidget::customContextMenuRequested, this, [this, actNew, actDelete](const QPoint& at) {
        if (entry_->header.posted) return;
        QMenu menu;
        menu.addAction(actNew);
        menu.addAction(actDelete);
        menu.exec(grid->viewport()->mapToGlobal(at));
    });

    connect(grid, &QTableWidget::itemChanged, this, &TfrmJV::gridItemChanged);
    // A click or double-click on an account cell opens its lookup.
    auto clickLookup = [this](int row, int column) {
        if (isLookupColumn(column) && !entry_->header.posted) run([&] { lookup(row, column); });
    };
    connect(grid, &QTableWidget::cellClicked, this, clickLookup);
    connect(grid, &JVLineGrid::leaveBackward, this, [this] { editDescription->setFocus(); });
    connect(grid, &JVLineGrid::lookupKey, this, [this](int row, int column, QChar key) { run([&] { lookup(row, column, key); }); });
    connect(grid, &JVLineGrid::appendRequested, this, [this] { run([this] { appendLine(); }); });
    connect(grid, &JVLineGrid::clearCell, this, [this](int row, int column) {
        run([&] {
            if (column == int(JVColumn::Name)) {
                if (!entry_->setAccount(row, std::nullopt)) return;
                for (int d = 1; d <= 3; ++d) entry_->setSubAccount(row, d, std::nullopt);
            } else if (column == int(JVColumn::Account)) {
                entry_->setAccount(row, std::nullopt);
            } else {
                entry_->setSubAccount(row, column - int(JVColumn::Account), std::nullopt);
            }
            fillGrid();
        });
    });

    // A header control the user touches first passes the edit gate.
    auto guard = [this] {
        if (!filling_ && gate()) entry_->markModified();
    };
    connect(editPeriod, &QLineEdit::textEdited, this, guard);
    connect(editYear, &QLineEdit::textEdited, this, guard);
    connect(editDate, &QLineEdit::textEdited, this, guard);
    connect(editDate, &ui::DateEdit::dateEdited, this, guard);
    connect(editJVNumber, &QLineEdit::textEdited, this, guard);
    connect(editDescription, &QLineEdit::textEdited, this, [this] {
        if (filling_ || !gate()) return;
        entry_->markModified();
        entry_->header.description = editDescription->text();
        setWindowTitle(entry_->caption());
    });
    connect(chkAutoReverse, &QCheckBox::clicked, this, guard);

    connect(btnOK, &QPushButton::clicked, this, &TfrmJV::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmJV::btnCancelClick);
    connect(btnUnpost, &QPushButton::clicked, this, [this] { run([this] { btnUnpostClick(); }); });
    connect(btnHelp, &QPushButton::clicked, this, [] { ui::showHelp(320); });
    ui::setWindowHelp(this, btnHelp);

    // Column widths follow the screen's scale; the window is as wide as the grid.
    const double scale = ui::scaleFactorForDpi(logicalDpiX());
    const int designed[kColumns] = {90, 75, 42, 42, 42, 220};
    int total = 0;
    for (int c = 0; c < kColumns; ++c) {
        const int w = ui::scaled(designed[c], scale);
        grid->setColumnWidth(c, w);
        total += w;
    }
    const QMargins m = root->contentsMargins();
    resize(total + m.left() + m.right() + kColumns + 16 + ui::scaled(16, scale), 420);
}

void TfrmJV::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (designedSize_.isValid()) return;
    // On the first show the grid holds exactly 10 lines.
    ui::fitGridRows(this, grid, 10);
    designedSize_ = size();
}

TfrmJV::~TfrmJV() = default;

void TfrmJV::run(const std::function<void()>& command)
{
    try {
        command();
    } catch (const std::exception& e) {
        ui::showFailure(e);
    }
}

void TfrmJV::newVoucher()
{
    entry_->startNew();
    showHeader();
    fillGrid();
}

bool TfrmJV::openVoucher(int jvId)
{
    if (!entry_->open(jvId)) return false;
    showHeader();
    fillGrid();
    return true;
}

void TfrmJV::copyVoucher(int sourceJvId)
{
    Hourglass busy;
    entry_->startCopy(sourceJvId);
    showHeader();
    fillGrid();
    setWindowTitle(QStringLiteral("New (copied) Journal Voucher"));
}

void TfrmJV::showHeader()
{
    filling_ = true;
    const JVEntryHeader& h = entry_->header;
    editPeriod->setText(h.glPeriod ? QString::number(*h.glPeriod) : QString());
    editYear->setText(h.glYear ? QString::number(*h.glYear) : QString());
    editDate->setDate(h.transDate);
    editJVNumber->setText(h.jvNumber ? QString::number(h.jvNumber) : QString());
    editDescription->setText(entry_->changing() ? h.description : entry_->shownDescription());
    chkAutoReverse->setChecked(h.autoReverse);
    lblPosted->setVisible(h.posted);
    btnUnpost->setVisible(h.posted);
    btnUnpost->setEnabled(entry_->canUnpost());
    setWindowTitle(entry_->caption());
    filling_ = false;
}

void TfrmJV::fillGrid()
{
    filling_ = true;
    const int current = grid->currentRow();
    const int currentColumn = std::max(0, grid->currentColumn());
    const auto& lines = entry_->lines();
    grid->setRowCount(int(lines.size()));
    for (int row = 0; row < lines.size(); ++row) {
        const JVEntryLine& l = lines.at(row);
        QStringList cells{l.amount == Money() && l.blank() ? QString() : formatCredit(l.amount), entry_->accountNumber(row),
                          entry_->subAccountCode(row, 1), entry_->subAccountCode(row, 2), entry_->subAccountCode(row, 3),
                          entry_->accountNameWithSubs(row)};
        for (int c = 0; c < kColumns; ++c) {
            auto* item = new QTableWidgetItem(cells.at(c));
            Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
            if (c == int(JVColumn::Amount) && !entry_->header.posted) flags |= Qt::ItemIsEditable;
            item->setFlags(flags);
            if (c == int(JVColumn::Amount)) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grid->setItem(row, c, item);
        }
    }
    if (!lines.isEmpty()) grid->setCurrentCell(std::clamp(current, 0, int(lines.size()) - 1), currentColumn);
    filling_ = false;
    showTotals();
}

void TfrmJV::showTotals()
{
    lblTotals->setText(entry_->totalsText());
}

bool TfrmJV::gate()
{
    // A lock held elsewhere goes to the shared edit-error handler (Retry or give up).
    bool ok = false;
    shell::runEdit(QStringLiteral("tblJV"), [&] { ok = entry_->beginChange(); });
    if (!ok) {
        showHeader();
        fillGrid();
    }
    return ok;
}

void TfrmJV::gridItemChanged(QTableWidgetItem* item)
{
    if (filling_ || item->column() != int(JVColumn::Amount)) return;
    const int row = item->row();
    const QString text = item->text().trimmed();
    // The cell editor starts from the shown text, so a credit comes back as "<amount>CR".
    QString number = QString(text).remove(QLatin1Char(','));
    const bool credit = number.endsWith(QLatin1String("CR"), Qt::CaseInsensitive);
    if (credit) number = number.chopped(2).trimmed();
    std::optional<Money> amount = number.isEmpty() ? std::optional<Money>(Money()) : Money::parse(number);
    if (amount && credit) *amount = -*amount;
    if (!amount) {
        ui::showFailure(UserError(QStringLiteral("'%1' is not a valid floating point value").arg(text)));
        fillGrid();
        return;
    }
    run([&] { entry_->setAmount(row, *amount); });
    fillGrid();
}

void TfrmJV::appendLine()
{
    if (entry_->header.posted) return;
    grid->commitPending();
    if (!entry_->appendLine()) return;
    fillGrid();
    grid->setCurrentCell(grid->rowCount() - 1, 0);
    grid->setFocus();
}

void TfrmJV::deleteCurrentLine()
{
    if (entry_->header.posted) return;
    const int row = grid->currentRow();
    if (row < 0) return;
    try {
        if (entry_->deleteLine(row)) fillGrid();
    } catch (...) {
        // a failed delete is ignored, as the grid's Delete command always was
    }
}

void TfrmJV::lookup(int row, int column, QChar key)
{
    if (row < 0 || row >= entry_->lines().size() || !isLookupColumn(column)) return;
    const JVEntryLine line = entry_->lines().at(row);
    const QRect cell = grid->visualRect(grid->model()->index(row, column));
    const QRect below(grid->viewport()->mapToGlobal(cell.topLeft()), cell.size());
    if (column == int(JVColumn::Account) || column == int(JVColumn::Name)) {
        const std::optional<int> id = pickGLAccount(grid, line.glAccountId.value_or(0), key, column == int(JVColumn::Name), false, below);
        if (id && gate()) entry_->setAccount(row, *id);
    } else {
        const int dimension = column - int(JVColumn::Account);
        const QVariant current = line.subAccountIds[dimension - 1] ? QVariant(*line.subAccountIds[dimension - 1]) : QVariant();
        const std::optional<QVariant> id = pickSubAccount(grid, dimension, current, key, false, below);
        if (id && gate())
            entry_->setSubAccount(row, dimension, id->isNull() ? std::nullopt : std::optional<int>(id->toInt()));
    }
    fillGrid();
}

void TfrmJV::takeHeader()
{
    if (!entry_->changing()) return;
    JVEntryHeader& h = entry_->header;
    const QString period = editPeriod->text().trimmed();
    if (period.isEmpty()) {
        h.glPeriod.reset();
    } else {
        bool ok = false;
        const int p = period.toInt(&ok);
        if (!ok) {
            focusField(JVField::Period, -1, JVColumn::Amount);
            throw UserError(QStringLiteral("'%1' is not a valid integer value").arg(period));
        }
        h.glPeriod = p;
    }
    // The year edit holds four digits unless the user typed two.
    const QString year = editYear->text().trimmed();
    try {
        if (year.size() == 4 && h.glYear && year == QString::number(*h.glYear)) {
        } else {
            h.glYear = yearFromTwoDigits(year);
        }
    } catch (...) {
        focusField(JVField::Period, -1, JVColumn::Amount);
        throw;
    }
    h.transDate = editDate->date();
    const QString number = editJVNumber->text().trimmed();
    bool ok = number.isEmpty();
    h.jvNumber = number.isEmpty() ? 0 : number.toInt(&ok);
    if (!ok) {
        focusField(JVField::Number, -1, JVColumn::Amount);
        throw UserError(QStringLiteral("'%1' is not a valid integer value").arg(number));
    }
    h.description = editDescription->text();
    h.autoReverse = chkAutoReverse->isChecked();
}

void TfrmJV::focusField(JVField field, int row, JVColumn column)
{
    switch (field) {
    case JVField::Period: editPeriod->setFocus(); break;
    case JVField::Number: editJVNumber->setFocus(); editJVNumber->selectAll(); break;
    case JVField::Grid:
        grid->setFocus();
        if (row >= 0) grid->setCurrentCell(row, int(column));
        break;
    case JVField::None: break;
    }
}

void TfrmJV::positionList()
{
    try {
        if (auto* list = ui::findWindow<TfrmJVs>(QStringLiteral("frmJVs"))) list->locateJVID(entry_->header.jvId);
    } catch (...) {
    }
}

void TfrmJV::btnOKClick()
{
    grid->commitPending(); // a line still being typed counts
    try {
        takeHeader();
        if (!entry_->save([this](JVField f, int row, JVColumn c) { focusField(f, row, c); })) return;
    } catch (const std::exception& e) {
        ui::showFailure(e);
        return;
    }
    positionList();
    closing_ = true;
    close();
}

void TfrmJV::btnCancelClick()
{
    Hourglass busy;
    entry_->cancel();
    closing_ = true;
    close();
}

void TfrmJV::btnUnpostClick()
{
    const int jvId = entry_->header.jvId;
    bool done = false;
    try {
        done = confirmAndUnpostJV(entry_->database(), jvId);
    } catch (...) {
        positionList();
        throw;
    }
    if (!done) return;
    openVoucher(jvId);
    positionList();
}

void TfrmJV::closeEvent(QCloseEvent* event)
{
    if (closing_ || !entry_->changing()) {
        entry_->cancel();
        event->accept();
        return;
    }
    grid->commitPending();
    if (entry_->isNew() && !entry_->modified()) {
        entry_->cancel();
        event->accept();
        return;
    }
    const ui::Button answer = ui::messageBox(QStringLiteral("Do you want to save changes?"), ui::appTitle(),
                                             ui::Yes | ui::No | ui::Cancel, ui::Icon::Question);
    if (answer == ui::Yes) {
        btnOKClick();
        if (!closing_) event->ignore();
        else event->accept();
    } else if (answer == ui::No) {
        entry_->cancel();
        event->accept();
    } else {
        event->ignore();
    }
}

void TfrmJV::keyPressEvent(QKeyEvent* event)
{
    // Enter outside the grid moves on; Page Down goes to the lines.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !grid->hasFocus() &&
        !btnOK->hasFocus() && !btnCancel->hasFocus() && !btnHelp->hasFocus()) {
        focusNextChild();
        return;
    }
    if (event->key() == Qt::Key_PageDown && !grid->hasFocus()) {
        grid->setFocus();
        if (grid->rowCount() > 0) grid->setCurrentCell(0, 0);
        else run([this] { appendLine(); });
        return;
    }
    QWidget::keyPressEvent(event);
}

bool TfrmJV::eventFilter(QObject* watched, QEvent* event)
{
    // A double-click on the bottom panel restores the size of the first show.
    if (watched == pnlBottom && event->type() == QEvent::MouseButtonDblClick && designedSize_.isValid()) {
        resize(designedSize_);
        return true;
    }
    // The year edit shows four digits and, while being edited, the last two.
    if (watched == editYear && entry_ && !filling_) {
        if (event->type() == QEvent::FocusIn && editYear->text().size() == 4) {
            filling_ = true;
            editYear->setText(editYear->text().right(2));
            filling_ = false;
        } else if (event->type() == QEvent::FocusOut && entry_->changing()) {
            try {
                entry_->header.glYear = yearFromTwoDigits(editYear->text());
            } catch (const std::exception& e) {
                ui::showFailure(e);
            }
            filling_ = true;
            editYear->setText(entry_->header.glYear ? QString::number(*entry_->header.glYear) : QString());
            filling_ = false;
        } else if (event->type() == QEvent::FocusOut && editYear->text().size() == 2) {
            showHeader();
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace kt7::ledger
