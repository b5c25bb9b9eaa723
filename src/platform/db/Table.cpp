#include "platform/db/Table.h"

#include "platform/db/DatabaseImpl.h"

namespace kt7::db {

using namespace sql;

Table::Table(Database& db, const QString& tableName)
    : db_(db), def_(&db.table(tableName)), index_(def_->primaryIndex())
{
}

Table::~Table()
{
    if (locked_) db_.unlockRecord(def_->name, rowId_, this);
    if (master_) master_->details_.removeAll(this);
    for (Table* d : details_) d->master_ = nullptr;
}

void Table::requireOpen() const
{
    if (state_ == State::Inactive)
        throw DbError(ErrGeneral, QStringLiteral("Cannot perform this operation on a closed dataset"), def_->name);
}

void Table::ensureFresh() const
{
    if (!stale_ || state_ == State::Inactive) return;
    auto* self = const_cast<Table*>(this);
    self->stale_ = false;
    self->load(true);
}

bool Table::touchesOrder(const QList<bool>& changed) const
{
    if (events.rowFilter || !filter_.isEmpty() || master_) return true;
    if (!index_ && !hasRange_) return false;
    for (int i = 0; i < def_->fields.size(); ++i) {
        if (!changed[i]) continue;
        if (index_ && index_->fields.contains(def_->fields[i].name, Qt::CaseInsensitive)) return true;
    }
    return false;
}

int Table::fieldIndex(const QString& name) const
{
    for (int i = 0; i < def_->fields.size(); ++i)
        if (def_->fields[i].name.compare(name, Qt::CaseInsensitive) == 0) return i;
    for (int i = 0; i < calcFields_.size(); ++i)
        if (calcFields_[i].compare(name, Qt::CaseInsensitive) == 0) return int(def_->fields.size()) + i;
    return -1;
}

void Table::setIndex(const QString& indexName)
{
    const IndexDef* i = def_->index(indexName);
    if (!i && !indexName.isEmpty())
        throw DbError(ErrGeneral, QStringLiteral("Index %1 does not exist in table %2").arg(indexName, def_->name), def_->name, indexName);
    index_ = i;
    if (isOpen()) load(true);
}

void Table::setRange(const QVariantList& low, const QVariantList& high)
{
    rangeLow_ = low;
    rangeHigh_ = high;
    hasRange_ = true;
    if (isOpen()) load(false);
}

void Table::cancelRange()
{
    hasRange_ = false;
    rangeLow_.clear();
    rangeHigh_.clear();
    if (isOpen()) load(true);
}

void Table::setFilter(const Filter& filter)
{
    filter_ = filter;
    if (isOpen()) load(true);
}

void Table::setMaster(Table* master, const QStringList& masterFields)
{
    if (master_) master_->details_.removeAll(this);
    master_ = master;
    masterFields_ = masterFields;
    if (master_) {
        master_->details_ << this;
        masterMoved();
    }
}

void Table::masterMoved()
{
    if (!master_) return;
    QVariantList key;
    for (const QString& f : masterFields_) key << master_->value(f);
    if (!master_->isOpen() || master_->isEmpty()) {
        // No master row: no detail rows either.
        noMasterRow_ = true;
    } else {
        noMasterRow_ = false;
    }
    rangeLow_ = rangeHigh_ = key;
    hasRange_ = true;
    if (isOpen()) load(false);
}

void Table::addCalculatedField(const QString& name)
{
    calcFields_ << name;
    values_.resize(def_->fields.size() + calcFields_.size());
    changed_.resize(values_.size());
}

static QString tupleCompare(Engine e, const TableDef& t, const IndexDef* i, const QList<const FieldDef*>& fields,
                            const QVariantList& vals, int from, bool lower, QVariantList& binds)
{
    const FieldDef& f = *fields[from];
    const QString last = lower ? QStringLiteral(">=") : QStringLiteral("<=");
    if (from == vals.size() - 1) return compare(e, t, i, f, last, vals[from], binds);
    QString strict = compare(e, t, i, f, lower ? QStringLiteral(">") : QStringLiteral("<"), vals[from], binds);
    QString eq = compare(e, t, i, f, QStringLiteral("="), vals[from], binds);
    QString rest = tupleCompare(e, t, i, fields, vals, from + 1, lower, binds);
    return QStringLiteral("(%1 OR (%2 AND %3))").arg(strict, eq, rest);
}

QString Table::whereClause(QVariantList& binds) const
{
    const Engine e = db_.engine();
    QStringList parts;
    if (noMasterRow_) return QStringLiteral("1=0");
    if (hasRange_) {
        if (!index_) throw DbError(ErrGeneral, QStringLiteral("Table %1 has no index for a range").arg(def_->name), def_->name);
        QList<const FieldDef*> fields;
        for (const QString& n : index_->fields) fields << def_->field(n);
        const int n = int(std::min<qsizetype>(std::max(rangeLow_.size(), rangeHigh_.size()), fields.size()));
        int k = 0;
        while (k < n && k < rangeLow_.size() && k < rangeHigh_.size() && rangeLow_[k] == rangeHigh_[k]
               && rangeLow_[k].isNull() == rangeHigh_[k].isNull()) {
            parts << compare(e, *def_, index_, *fields[k], QStringLiteral("="), rangeLow_[k], binds);
            ++k;
        }
        if (k < std::min<qsizetype>(rangeLow_.size(), n))
            parts << tupleCompare(e, *def_, index_, fields, rangeLow_.mid(0, std::min<qsizetype>(rangeLow_.size(), n)), k, true, binds);
        if (k < std::min<qsizetype>(rangeHigh_.size(), n))
            parts << tupleCompare(e, *def_, index_, fields, rangeHigh_.mid(0, std::min<qsizetype>(rangeHigh_.size(), n)), k, false, binds);
    }
    if (!filter_.isEmpty()) parts << compileFilter(e, *def_, filter_, binds);
    return parts.isEmpty() ? QStringLiteral("1=1") : parts.join(QStringLiteral(" AND "));
}

void Table::open()
{
    if (isOpen()) return;
    values_.resize(def_->fields.size() + calcFields_.size());
    changed_.resize(values_.size());
    state_ = State::Browse;
    try {
        load(false);
    } catch (...) {
        state_ = State::Inactive;
        throw;
    }
}

void Table::close()
{
    if (!isOpen()) return;
    if (locked_) { db_.unlockRecord(def_->name, rowId_, this); locked_ = false; }
    state_ = State::Inactive;
    ids_.clear();
    pos_ = -1;
    rowId_ = 0;
}

void Table::load(bool keepPosition)
{
    stale_ = false;
    const qint64 keep = keepPosition ? rowId_ : 0;
    const int oldPos = pos_;
    QVariantList binds;
    QStringList cols{RowId};
    if (events.rowFilter)
        for (const FieldDef& f : def_->fields) cols << quoteId(f.name);
    const QString s = QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY %4")
                          .arg(cols.join(QLatin1Char(',')), quoteId(def_->name), whereClause(binds), orderBy(db_.engine(), *def_, index_));
    QSqlQuery q = db_.impl().run(s, binds, def_->name);
    ids_.clear();
    while (q.next()) {
        if (events.rowFilter) {
            for (int i = 0; i < def_->fields.size(); ++i) values_[i] = fromDb(def_->fields[i], q.value(i + 1));
            if (!events.rowFilter(*this)) continue;
        }
        ids_ << q.value(0).toLongLong();
    }
    int pos = ids_.isEmpty() ? -1 : 0;
    if (keepPosition && !ids_.isEmpty()) {
        const int at = int(ids_.indexOf(keep));
        pos = at >= 0 ? at : std::clamp(oldPos, 0, int(ids_.size()) - 1);
    }
    setPos(pos);
}

void Table::setPos(int pos)
{
    pos_ = pos;
    bof_ = pos <= 0;
    eof_ = ids_.isEmpty();
    rowId_ = pos >= 0 && pos < ids_.size() ? ids_[pos] : 0;
    fetchCurrent();
    if (events.afterScroll) events.afterScroll(*this);
    for (Table* d : details_) d->masterMoved();
}

void Table::fetchCurrent()
{
    for (auto& v : values_) v = QVariant();
    for (auto& c : changed_) c = false;
    modified_ = false;
    if (rowId_ == 0) return;
    QStringList cols;
    for (const FieldDef& f : def_->fields) cols << quoteId(f.name);
    QSqlQuery q = db_.impl().run(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(cols.join(QLatin1Char(',')), quoteId(def_->name), RowId),
                                 {rowId_}, def_->name);
    if (q.next())
        for (int i = 0; i < def_->fields.size(); ++i) values_[i] = fromDb(def_->fields[i], q.value(i));
    if (events.onCalcFields && !calcFields_.isEmpty()) events.onCalcFields(*this);
}

void Table::first() { requireOpen(); ensureFresh(); if (!ids_.isEmpty()) setPos(0); bof_ = true; eof_ = ids_.isEmpty(); }
void Table::last() { requireOpen(); ensureFresh(); if (!ids_.isEmpty()) setPos(int(ids_.size()) - 1); eof_ = true; bof_ = ids_.isEmpty(); }

void Table::next()
{
    requireOpen();
    ensureFresh();
    if (pos_ + 1 < ids_.size()) { setPos(pos_ + 1); bof_ = false; }
    else eof_ = true;
}

void Table::prior()
{
    requireOpen();
    ensureFresh();
    if (pos_ > 0) { setPos(pos_ - 1); eof_ = false; }
    else bof_ = true;
}

void Table::moveTo(int recNo)
{
    requireOpen();
    ensureFresh();
    if (ids_.isEmpty()) return;
    setPos(std::clamp(recNo, 0, int(ids_.size()) - 1));
    bof_ = pos_ == 0;
}

void Table::refresh()
{
    requireOpen();
    load(true);
}

bool Table::gotoRowId(qint64 id)
{
    requireOpen();
    ensureFresh();
    const int at = int(ids_.indexOf(id));
    if (at < 0) return false;
    setPos(at);
    bof_ = at == 0;
    return true;
}

bool Table::findKey(const QVariantList& values)
{
    requireOpen();
    if (!index_) throw DbError(ErrGeneral, QStringLiteral("Table %1 has no index").arg(def_->name), def_->name);
    QStringList fields = index_->fields.mid(0, values.size());
    LocateOptions o;
    o.caseInsensitive = index_->caseInsensitive;
    return locate(fields, values.mid(0, fields.size()), o);
}

void Table::findNearest(const QVariantList& values)
{
    requireOpen();
    ensureFresh();
    if (!index_) throw DbError(ErrGeneral, QStringLiteral("Table %1 has no index").arg(def_->name), def_->name);
    QVariantList binds;
    QString where = whereClause(binds);
    QList<const FieldDef*> fields;
    for (const QString& n : index_->fields) fields << def_->field(n);
    const QVariantList key = values.mid(0, fields.size());
    if (!key.isEmpty())
        where += QStringLiteral(" AND ") + tupleCompare(db_.engine(), *def_, index_, fields, key, 0, !index_->descending, binds);
    QSqlQuery q = db_.impl().run(QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY %4 LIMIT 1")
                                     .arg(RowId, quoteId(def_->name), where, orderBy(db_.engine(), *def_, index_)), binds, def_->name);
    if (q.next() && gotoRowId(q.value(0).toLongLong())) return;
    last();
}

bool Table::locate(const QStringList& fields, const QVariantList& values, LocateOptions options)
{
    requireOpen();
    ensureFresh();
    if (fields.size() != values.size())
        throw DbError(ErrGeneral, QStringLiteral("Locate needs one value per field"), def_->name);
    Filter f;
    for (int i = 0; i < fields.size(); ++i) {
        const FieldDef* fd = def_->field(fields[i]);
        if (!fd) throw DbError(ErrGeneral, QStringLiteral("Field '%1' not found").arg(fields[i]), def_->name, {}, fields[i]);
        const bool text = fd->type == FieldType::String || fd->type == FieldType::Memo;
        const bool prefix = options.partialKey && i == fields.size() - 1 && text;
        const QVariant v = sql::toDb(db_.engine(), *fd, values[i]);
        if (v.isNull()) f = f && Filter::isNull(fd->name);
        else if (prefix || (text && options.caseInsensitive)) {
            f = f && Filter::beginsWith(fd->name, v.toString(), options.caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive);
        } else {
            f = f && Filter::eq(fd->name, values[i]);
        }
    }
    QVariantList binds;
    // The cursor's own condition binds its values first, then the search's.
    QString where = whereClause(binds);
    where += QStringLiteral(" AND ") + compileFilter(db_.engine(), *def_, f, binds);
    // Exact length for a whole-value case-insensitive text match.
    if (options.caseInsensitive && !options.partialKey) {
        for (int i = 0; i < fields.size(); ++i) {
            const FieldDef* fd = def_->field(fields[i]);
            if ((fd->type == FieldType::String || fd->type == FieldType::Memo) && !values[i].toString().isEmpty()) {
                where += QStringLiteral(" AND length(%1) = ?").arg(quoteId(fd->name));
                binds << sql::toDb(db_.engine(), *fd, values[i]).toString().size();
            }
        }
    }
    const QString order = orderBy(db_.engine(), *def_, index_);
    if (events.rowFilter) {
        QSqlQuery q = db_.impl().run(QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY %4").arg(RowId, quoteId(def_->name), where, order), binds, def_->name);
        while (q.next())
            if (gotoRowId(q.value(0).toLongLong())) return true;
        return false;
    }
    QSqlQuery q = db_.impl().run(QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY %4 LIMIT 1").arg(RowId, quoteId(def_->name), where, order), binds, def_->name);
    return q.next() && gotoRowId(q.value(0).toLongLong());
}

// ---------------------------------------------------------------- editing

void Table::edit()
{
    requireOpen();
    if (state_ == State::Edit || state_ == State::Insert) return;
    if (rowId_ == 0) { insert(); return; }
    if (events.beforeEdit) events.beforeEdit(*this);
    if (!db_.lockRecord(def_->name, rowId_, this))
        throw DbError(ErrRecordLocked, QStringLiteral("Record locked by another user"), def_->name);
    locked_ = true;
    fetchCurrent(); // the row as it is now
    if (values_.isEmpty() || std::all_of(values_.begin(), values_.begin() + def_->fields.size(), [](const QVariant& v) { return v.isNull(); })) {
        // Gone meanwhile?
        QSqlQuery q = db_.impl().run(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ?").arg(quoteId(def_->name), RowId), {rowId_}, def_->name);
        if (!q.next()) {
            db_.unlockRecord(def_->name, rowId_, this);
            locked_ = false;
            throw DbError(ErrRecordChanged, QStringLiteral("Record has been changed or deleted by another user"), def_->name);
        }
    }
    state_ = State::Edit;
    if (events.afterEdit) events.afterEdit(*this);
}

void Table::insert()
{
    requireOpen();
    if (state_ == State::Edit || state_ == State::Insert) cancel();
    for (auto& v : values_) v = QVariant();
    for (auto& c : changed_) c = false;
    modified_ = false;
    state_ = State::Insert;
    if (events.onNewRecord) events.onNewRecord(*this);
}

void Table::leaveEdit()
{
    if (locked_) {
        db_.unlockRecord(def_->name, rowId_, this);
        locked_ = false;
    }
    state_ = State::Browse;
}

void Table::post()
{
    requireOpen();
    if (state_ != State::Edit && state_ != State::Insert) return;
    if (events.beforePost) events.beforePost(*this);
    QVariantMap row;
    for (int i = 0; i < def_->fields.size(); ++i)
        if (changed_[i] || (state_ == State::Insert && !values_[i].isNull())) row.insert(def_->fields[i].name, values_[i]);
    if (state_ == State::Insert) {
        const qint64 id = db_.impl().insertRow(*def_, row);
        leaveEdit();
        rowId_ = id;
        if (!details_.isEmpty() || events.afterScroll) {
            load(true); // followers see the new row at once
        } else {
            stale_ = true; // its place in the order is found on the next move
            fetchCurrent();
        }
    } else {
        if (!db_.impl().updateRow(*def_, rowId_, row))
            throw DbError(ErrRecordChanged, QStringLiteral("Record has been changed or deleted by another user"), def_->name);
        const QList<bool> changed = changed_;
        leaveEdit();
        if (touchesOrder(changed)) load(true);
        else fetchCurrent();
    }
    if (events.afterPost) events.afterPost(*this);
}

void Table::cancel()
{
    if (state_ != State::Edit && state_ != State::Insert) return;
    leaveEdit();
    ensureFresh();
    if (pos_ >= 0 && pos_ < ids_.size()) rowId_ = ids_[pos_];
    fetchCurrent();
}

void Table::remove()
{
    requireOpen();
    if (state_ == State::Insert) { cancel(); return; }
    if (rowId_ == 0) throw DbError(ErrGeneral, QStringLiteral("Cannot perform this operation on an empty dataset"), def_->name);
    if (events.beforeDelete) events.beforeDelete(*this);
    const bool had = locked_;
    if (!had && !db_.lockRecord(def_->name, rowId_, this))
        throw DbError(ErrRecordLocked, QStringLiteral("Record locked by another user"), def_->name);
    locked_ = true;
    const bool gone = !db_.impl().deleteRow(*def_, rowId_);
    leaveEdit();
    if (gone) throw DbError(ErrRecordChanged, QStringLiteral("Record has been changed or deleted by another user"), def_->name);
    load(true);
    if (events.afterDelete) events.afterDelete(*this);
}

// ---------------------------------------------------------------- fields

QVariant Table::value(const QString& field) const
{
    const int i = fieldIndex(field);
    if (i < 0) throw DbError(ErrGeneral, QStringLiteral("Field '%1' not found").arg(field), def_->name, {}, field);
    return i < values_.size() ? values_[i] : QVariant();
}

void Table::setValue(const QString& field, const QVariant& v)
{
    const int i = fieldIndex(field);
    if (i < 0) throw DbError(ErrGeneral, QStringLiteral("Field '%1' not found").arg(field), def_->name, {}, field);
    if (i >= def_->fields.size()) { values_[i] = v; return; } // calculated
    if (state_ != State::Edit && state_ != State::Insert)
        throw DbError(ErrGeneral, QStringLiteral("Dataset not in edit or insert mode"), def_->name);
    if (events.onValidate) events.onValidate(*this, def_->fields[i].name, v);
    values_[i] = sql::fromDb(def_->fields[i], sql::toDb(db_.engine(), def_->fields[i], v));
    changed_[i] = true;
    modified_ = true;
    if (events.onCalcFields && !calcFields_.isEmpty()) events.onCalcFields(*this);
}

QString Table::asString(const QString& f) const { return value(f).toString(); }
int Table::asInteger(const QString& f) const { return value(f).toInt(); }
bool Table::asBoolean(const QString& f) const { return value(f).toBool(); }
double Table::asFloat(const QString& f) const
{
    const QVariant v = value(f);
    if (v.metaType() == QMetaType::fromType<kt7::Money>()) return v.value<kt7::Money>().toDouble();
    return v.toDouble();
}
kt7::Money Table::asMoney(const QString& f) const
{
    const QVariant v = value(f);
    if (v.isNull()) return {};
    if (v.metaType() == QMetaType::fromType<kt7::Money>()) return v.value<kt7::Money>();
    return kt7::Money::fromDouble(v.toDouble());
}
QDate Table::asDate(const QString& f) const { return value(f).toDate(); }
QByteArray Table::asBytes(const QString& f) const { return value(f).toByteArray(); }

} // namespace kt7::db
