/*
 * A cursor over one table of a Database that reads rows in the order of a chosen index through
 * keyset seeks, not offsets, keeping a window of at most WindowRows rows (rowid plus key) and
 * reading the current row's fields into a value buffer by rowid. A range, a compiled filter and a
 * master table's current key all narrow one WHERE clause. An optional per-row filter event is
 * judged in C++ by loading each candidate into the buffer and restoring it after. Moves fire
 * afterScroll and re-range the details. Editing takes a record lock, posts through the database's
 * insert, update and delete, and rebuilds the window when a change may have moved the row.
 */
#include "platform/db/Table.h"

#include "platform/db/DatabaseImpl.h"

#include <QScopeGuard>

namespace kt7::db {

using namespace sql;

// The cursor starts on the table's primary index; db_ is held by reference and def_ points at the
// database's definition, so the Database has to outlive the Table.
Table::Table(Database& db, const QString& tableName) : db_(db), def_(&db.table(tableName)), index_(def_->primaryIndex()) {}

// Releases a lock an unfinished edit still holds and unlinks both ways from the master/detail
// chain, so neither side keeps a pointer to this table; details lose their master but keep their
// last range.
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

// Rebuilds the window after an insert that was posted without finding its place in the order.
// stale_ is cleared before the reload so that a call reaching back into the table from the events
// the reload fires does not start a second one.
void Table::ensureFresh() const
{
    if (!stale_ || state_ == State::Inactive) return;
    auto* self = const_cast<Table*>(this);
    self->stale_ = false;
    self->load(true);
}

// Whether an update with these changed flags may move the row in or out of the cursor or change
// its place: any change counts when a row filter, a compiled filter or a master can exclude the
// row; otherwise only a change to an index field does, and none does with neither index nor range.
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

// Table fields come first, calculated fields after them, both matched case-insensitively; with
// five table fields, the second calculated field added has index 6.
int Table::fieldIndex(const QString& name) const
{
    for (int i = 0; i < def_->fields.size(); ++i)
        if (def_->fields[i].name.compare(name, Qt::CaseInsensitive) == 0) return i;
    for (int i = 0; i < calcFields_.size(); ++i)
        if (calcFields_[i].compare(name, Qt::CaseInsensitive) == 0) return int(def_->fields.size()) + i;
    return -1;
}

// An empty name passes without a matching index. The window's keys belong to the old index, so the
// reload finds the current row by rowid only (keysValid false) and otherwise falls back to the
// start.
void Table::setIndex(const QString& indexName)
{
    const IndexDef* i = def_->index(indexName);
    if (!i && !indexName.isEmpty())
        throw DbError(ErrGeneral, QStringLiteral("Index %1 does not exist in table %2").arg(indexName, def_->name), def_->name, indexName);
    index_ = i;
    if (isOpen()) load(true, false); // the window's keys were those of the old index
}

// A new range opens at its first row rather than trying to keep the current one.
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

// Leaves the old master's list, joins the new one's and takes its range from the new master's
// current row at once.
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
    // The range pins the leading index fields to the master's values of masterFields_; a closed or
    // empty master makes the where clause 1=0, so the detail shows no rows.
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

// Calculated fields extend the buffer past the table fields; they are never selected or posted,
// only filled by onCalcFields or setValue.
void Table::addCalculatedField(const QString& name)
{
    calcFields_ << name;
    values_.resize(def_->fields.size() + calcFields_.size());
    changed_.resize(values_.size());
}

// Builds the lexicographic bound of a key tuple from field `from` on: for values (a,b,c) as a
// lower bound it gives f0 > a OR (f0 = a AND (f1 > b OR (f1 = b AND f2 >= c))). Binds are appended
// strict, equal, then the rest, the order of their placeholders in the text.
static QString tupleCompare(Engine e, const TableDef& t, const IndexDef* i, const QList<const FieldDef*>& fields, const QVariantList& vals,
                            int from, bool lower, QVariantList& binds)
{
    const FieldDef& f = *fields[from];
    const QString last = lower ? QStringLiteral(">=") : QStringLiteral("<=");
    if (from == vals.size() - 1) return compare(e, t, i, f, last, vals[from], binds);
    QString strict = compare(e, t, i, f, lower ? QStringLiteral(">") : QStringLiteral("<"), vals[from], binds);
    QString eq = compare(e, t, i, f, QStringLiteral("="), vals[from], binds);
    QString rest = tupleCompare(e, t, i, fields, vals, from + 1, lower, binds);
    return QStringLiteral("(%1 OR (%2 AND %3))").arg(strict, eq, rest);
}

// Joins the cursor's conditions, with their binds in text order. Leading fields where low and high
// agree become equalities and the rest tuple bounds: low (1,5), high (1,9) on index (f0,f1) give
// f0 = 1 AND f1 >= 5 AND f1 <= 9. Values beyond the index's field count are ignored; a bound
// shorter than the other limits only its own fields.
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
        // Both ends must agree on nullness as well as compare equal to become one equality.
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

// The state is set before the first load so the events it fires see an open table; a failing load
// leaves it closed again before the error goes on.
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
    if (locked_) {
        db_.unlockRecord(def_->name, rowId_, this);
        locked_ = false;
    }
    state_ = State::Inactive;
    rows_.clear();
    atStart_ = atEnd_ = true;
    pos_ = -1;
    rowId_ = 0;
}

// ---------------------------------------------------------------- the window

QList<const FieldDef*> Table::keyFields() const
{
    // The index fields in index order; with no index the list is empty, and seekBranches then has
    // only its rowid branch.
    QList<const FieldDef*> out;
    if (index_)
        for (const QString& n : index_->fields) out << def_->field(n);
    return out;
}

// A key field strictly below a value, without the nulls (they follow in a branch of their own).
static QString below(Engine e, const IndexDef* i, const FieldDef& f, const QVariant& value, QVariantList& binds)
{
    // Case folding applies only to text fields of a case-insensitive index: PostgreSQL folds both
    // column and parameter, other engines compare with COLLATE NOCASE. Exactly one value is bound.
    const bool ci = i && i->caseInsensitive && (f.type == FieldType::String || f.type == FieldType::Memo);
    QString term = quoteId(f.name), p = param(e, f);
    if (ci && e == Engine::PostgreSQL) {
        term = foldColumn(e, term);
        p = foldValue(e, p);
    } else if (ci) {
        term += QStringLiteral(" COLLATE NOCASE");
    }
    binds << toDb(e, f, value);
    return QStringLiteral("%1 < %2").arg(term, p);
}

// The rows after `from` in the scan direction, as a list of conditions each of
// which an index seek answers, in the order their rows come: first the rows
// tied with `from` on the whole key (after its identity), then those tied on
// one field less and beyond it on the next, and so on. Ascending scans put
// nulls first, descending scans last, as the order does.
QStringList Table::seekBranches(const OrderedRow& from, bool forward, bool inclusive, QList<QVariantList>& binds) const
{
    // Example, ascending, non-unique key (a,b), from (1,2) with rowid 7, exclusive: a=1 AND b=2
    // AND rowid>7, then a=1 AND b>2, then a>1. Each branch's binds go into binds in step with out.
    const Engine e = db_.engine();
    const QList<const FieldDef*> kf = keyFields();
    // up is the direction in stored key order: a forward scan of a descending index walks keys
    // downward.
    const bool up = forward != (index_ && index_->descending);
    const int m = int(std::min(from.key.size(), kf.size()));
    auto prefix = [&](int j, QVariantList& b) {
        QStringList p;
        for (int k = 0; k < j; ++k) p << compare(e, *def_, index_, *kf[k], QStringLiteral("="), from.key[k], b);
        return p;
    };
    QStringList out;
    auto add = [&](QStringList p, const QVariantList& b) {
        out << (p.isEmpty() ? QStringLiteral("1=1") : p.join(QStringLiteral(" AND ")));
        binds << b;
    };
    // A full key with a rowid: rows tied on the key are walked by rowid, upward when up; an
    // inclusive seek takes the row itself through >= or <=.
    if (m == kf.size() && from.id != 0) {
        // Ties on the whole key cannot happen on a unique index.
        const bool unique = index_ && (index_->primary || index_->unique);
        if (inclusive || !unique || kf.isEmpty()) {
            QVariantList b;
            QStringList p = prefix(m, b);
            p << RowId
                     + (up ? (inclusive ? QStringLiteral(" >= ?") : QStringLiteral(" > ?"))
                           : (inclusive ? QStringLiteral(" <= ?") : QStringLiteral(" < ?")));
            b << from.id;
            add(p, b);
        }
    } else if (inclusive) {
        QVariantList b;
        add(prefix(m, b), b);
    }
    // Then one branch per field, innermost first: equal on the fields before j and beyond
    // from.key[j] on field j. Going down, a field needs two branches, the smaller values and then
    // the nulls, which come last.
    for (int j = m - 1; j >= 0; --j) {
        if (up) {
            QVariantList b;
            QStringList p = prefix(j, b);
            p << compare(e, *def_, index_, *kf[j], QStringLiteral(">"), from.key[j], b); // after null: every value
            add(p, b);
        } else {
            if (toDb(e, *kf[j], from.key[j]).isNull()) continue; // nothing lies below null
            QVariantList b1;
            QStringList p1 = prefix(j, b1);
            p1 << below(e, index_, *kf[j], from.key[j], b1);
            add(p1, b1);
            QVariantList b2;
            QStringList p2 = prefix(j, b2);
            p2 << keyIsNull(e, index_, *kf[j]);
            add(p2, b2);
        }
    }
    return out;
}

// Reads up to count rows after from (from the scan's start when null), one query per branch with a
// LIMIT of what is still wanted, until the page is full. Columns are rowid, key fields, then the
// requested fields; with a row filter every table field follows from column `all`, to load the
// buffer the filter reads.
QList<OrderedRow> Table::seek(const OrderedRow* from, bool forward, int count, const QList<const FieldDef*>& fields, bool inclusive) const
{
    QList<OrderedRow> out;
    if (count <= 0) return out;
    const Engine e = db_.engine();
    const QList<const FieldDef*> kf = keyFields();
    const bool filtered = bool(events.rowFilter);
    QStringList cols{RowId};
    for (const FieldDef* f : kf) cols << quoteId(f->name);
    for (const FieldDef* f : fields) cols << quoteId(f->name);
    const int all = int(cols.size());
    if (filtered)
        for (const FieldDef& f : def_->fields) cols << quoteId(f.name);
    QVariantList baseBinds;
    const QString head =
        QStringLiteral("SELECT %1 FROM %2 WHERE %3 AND ").arg(cols.join(QLatin1Char(',')), quoteId(def_->name), whereClause(baseBinds));
    // A backward read asks orderBy for the reversed order; callers turn such pages back round.
    const QString order = orderBy(e, *def_, index_, !forward);
    auto* self = const_cast<Table*>(this);
    const QVariantList saved = filtered ? values_ : QVariantList();
    // The buffer the per-row filter reads rows through is given back on every
    // path, a read that stops on an error too.
    const auto restore = qScopeGuard([&] {
        if (filtered) self->values_ = saved;
    });
    OrderedRow at;
    bool haveAt = from != nullptr;
    if (from) at = *from;
    bool incl = inclusive;
    while (out.size() < count) {
        const int want = int(count - out.size());
        QList<QVariantList> branchBinds;
        QStringList branches;
        if (haveAt) {
            branches = seekBranches(at, forward, incl, branchBinds);
        } else {
            branches << QStringLiteral("1=1");
            branchBinds << QVariantList();
        }
        // got counts rows read, refused ones too, so it matches the LIMIT: for count 64 with 10
        // refused, the pass gives 54 rows and the next round wants 10, exclusive of the last row
        // read.
        int got = 0;
        OrderedRow lastRead;
        for (int k = 0; k < branches.size() && got < want; ++k) {
            QSqlQuery q = db_.impl().run(head + branches[k] + QStringLiteral(" ORDER BY %1 LIMIT %2").arg(order).arg(want - got),
                                         baseBinds + branchBinds[k], def_->name);
            while (q.next()) {
                OrderedRow r;
                r.id = q.value(0).toLongLong();
                for (int i = 0; i < kf.size(); ++i) r.key << fromDb(*kf[i], q.value(1 + i));
                ++got;
                lastRead = r;
                if (filtered) {
                    for (int i = 0; i < def_->fields.size(); ++i) self->values_[i] = fromDb(def_->fields[i], q.value(all + i));
                    if (!events.rowFilter(*this)) continue;
                }
                for (int c = 0; c < fields.size(); ++c) r.values << fromDb(*fields[c], q.value(1 + int(kf.size()) + c));
                out << r;
            }
        }
        // Rows the per-row filter refused leave the page short: read on after the last one read.
        if (!filtered || got < want) break;
        at = lastRead;
        haveAt = true;
        incl = false;
    }
    return out;
}

QList<OrderedRow> Table::readRows(const OrderedRow* from, bool forward, int count, const QList<const FieldDef*>& fields,
                                  bool inclusive) const
{
    return seek(from, forward, count, fields, inclusive);
}

OrderedRow Table::currentRow() const
{
    ensureFresh();
    if (pos_ >= 0 && pos_ < rows_.size()) return rows_[pos_];
    return {};
}

// Finds a row's key only if the row still belongs to the cursor: the cursor's clause is added to
// the rowid match, and a row filter judges the row in the buffer, which is put back after. False
// means the row is gone or outside the cursor.
bool Table::keyOf(qint64 rowId, OrderedRow& out) const
{
    const QList<const FieldDef*> kf = keyFields();
    QStringList cols{RowId};
    for (const FieldDef* f : kf) cols << quoteId(f->name);
    const bool filtered = bool(events.rowFilter);
    if (filtered)
        for (const FieldDef& f : def_->fields) cols << quoteId(f.name);
    QVariantList binds;
    QString where = whereClause(binds);
    binds << rowId;
    QSqlQuery q = db_.impl().run(
        QStringLiteral("SELECT %1 FROM %2 WHERE %3 AND %4 = ?").arg(cols.join(QLatin1Char(',')), quoteId(def_->name), where, RowId), binds,
        def_->name);
    if (!q.next()) return false;
    if (filtered) {
        auto* self = const_cast<Table*>(this);
        const QVariantList saved = values_;
        for (int i = 0; i < def_->fields.size(); ++i) self->values_[i] = fromDb(def_->fields[i], q.value(1 + int(kf.size()) + i));
        const bool keep = events.rowFilter(*this);
        self->values_ = saved;
        if (!keep) return false;
    }
    out = {};
    out.id = rowId;
    for (int i = 0; i < kf.size(); ++i) out.key << fromDb(*kf[i], q.value(1 + i));
    return true;
}

void Table::openAtStart()
{
    // The window is held in forward order; atEnd_ is known when the first page comes back short.
    rows_ = seek(nullptr, true, PageRows, {}, false);
    atStart_ = true;
    atEnd_ = rows_.size() < PageRows;
    setPos(rows_.isEmpty() ? -1 : 0);
}

void Table::openAtEnd()
{
    // A backward page arrives last row first and is reversed into forward order.
    QList<OrderedRow> back = seek(nullptr, false, PageRows, {}, false);
    std::reverse(back.begin(), back.end());
    rows_ = back;
    atEnd_ = true;
    atStart_ = rows_.size() < PageRows;
    setPos(int(rows_.size()) - 1);
}

// Builds a window round a key: a full page forward from the anchor itself (inclusive) and half a
// page before it. The position lands on the anchor or, if it is gone, on the first row after it;
// with nothing at or after it, on the last row, returning false.
bool Table::openAround(OrderedRow anchor)
{
    const int before = PageRows / 2;
    QList<OrderedRow> after = seek(&anchor, true, PageRows, {}, true);
    QList<OrderedRow> back = seek(&anchor, false, before, {}, false);
    atEnd_ = after.size() < PageRows;
    atStart_ = back.size() < before;
    std::reverse(back.begin(), back.end());
    const int at = int(back.size());
    rows_ = back + after;
    if (!after.isEmpty()) {
        setPos(at);
        return true;
    }
    setPos(int(rows_.size()) - 1);
    return false;
}

// Moves the window one page on past its end (forward) or its start, keeping
// at most WindowRows rows.
void Table::extend(bool forward)
{
    if (rows_.isEmpty()) return;
    // Forward appends the page after the last row and trims the front, shifting pos_ down by as
    // many; backward prepends the page before the first row, shifting pos_ up, and trims the tail.
    // A trimmed end clears its at-end flag.
    if (forward) {
        const QList<OrderedRow> more = seek(&rows_.last(), true, PageRows, {}, false);
        atEnd_ = more.size() < PageRows;
        rows_ += more;
        const int drop = int(rows_.size()) - WindowRows;
        if (drop > 0) {
            rows_.remove(0, drop);
            pos_ -= drop;
            atStart_ = false;
        }
    } else {
        QList<OrderedRow> more = seek(&rows_.first(), false, PageRows, {}, false);
        atStart_ = more.size() < PageRows;
        std::reverse(more.begin(), more.end());
        rows_ = more + rows_;
        pos_ += int(more.size());
        const int drop = int(rows_.size()) - WindowRows;
        if (drop > 0) {
            rows_.resize(rows_.size() - drop);
            atEnd_ = false;
        }
    }
}

// Rebuilds the window on the current row while it is still in the cursor, else near that row's old
// key so the position falls on its follower, else at the start. keysValid false skips the old key,
// whose fields may be another index's.
void Table::load(bool keepPosition, bool keysValid)
{
    stale_ = false;
    if (keepPosition && rowId_ != 0) {
        OrderedRow now;
        if (keyOf(rowId_, now)) {
            openAround(now);
            return;
        }
        // The row left the cursor: stand on the one that followed it.
        if (keysValid && pos_ >= 0 && pos_ < rows_.size()) {
            openAround(rows_[pos_]);
            return;
        }
    }
    openAtStart();
}

// fetchCurrent runs before afterScroll and before the details re-range, so both read the new row's
// values. eof_ is raised here only for an empty window; next() and last() raise it at the end.
void Table::setPos(int pos)
{
    pos_ = pos;
    bof_ = pos <= 0 && atStart_;
    eof_ = rows_.isEmpty();
    rowId_ = pos >= 0 && pos < rows_.size() ? rows_[pos].id : 0;
    fetchCurrent();
    if (events.afterScroll) events.afterScroll(*this);
    for (Table* d : details_) d->masterMoved();
}

void Table::fetchCurrent()
{
    // The buffer, calculated fields included, and the edit flags are cleared; a row gone meanwhile
    // then reads all null. Calculated fields are recomputed from the fresh values.
    for (auto& v : values_) v = QVariant();
    for (auto& c : changed_) c = false;
    modified_ = false;
    if (rowId_ == 0) return;
    QStringList cols;
    for (const FieldDef& f : def_->fields) cols << quoteId(f.name);
    QSqlQuery q =
        db_.impl().run(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(cols.join(QLatin1Char(',')), quoteId(def_->name), RowId),
                       {rowId_}, def_->name);
    if (q.next())
        for (int i = 0; i < def_->fields.size(); ++i) values_[i] = fromDb(def_->fields[i], q.value(i));
    if (events.onCalcFields && !calcFields_.isEmpty()) events.onCalcFields(*this);
}

void Table::first()
{
    requireOpen();
    ensureFresh();
    // A window not reaching the start is rebuilt there, otherwise the position only moves; bof_ is
    // raised even on an empty cursor.
    if (!atStart_) openAtStart();
    else if (!rows_.isEmpty()) setPos(0);
    bof_ = true;
    eof_ = rows_.isEmpty();
}

void Table::last()
{
    requireOpen();
    ensureFresh();
    if (!atEnd_) openAtEnd();
    else if (!rows_.isEmpty()) setPos(int(rows_.size()) - 1);
    eof_ = true;
    bof_ = rows_.isEmpty();
}

void Table::next()
{
    requireOpen();
    ensureFresh();
    // At the window's last row with more rows beyond, the window is extended first; with none, the
    // position stays and only eof_ is raised.
    if (pos_ + 1 >= rows_.size() && !atEnd_) extend(true);
    if (pos_ + 1 < rows_.size()) {
        setPos(pos_ + 1);
        bof_ = false;
    } else eof_ = true;
}

void Table::prior()
{
    requireOpen();
    ensureFresh();
    if (pos_ <= 0 && !atStart_) extend(false);
    if (pos_ > 0) {
        setPos(pos_ - 1);
        eof_ = false;
    } else bof_ = true;
}

int Table::recordCount() const
{
    requireOpen();
    ensureFresh();
    // A row filter is judged in C++, so rows are walked in pages of 1024 keys, each after the
    // last, until a short page: 2500 rows read 1024, 1024 and 452. Otherwise one COUNT(*) over the
    // cursor's clause.
    if (events.rowFilter) {
        int n = 0;
        OrderedRow at;
        for (bool more = true; more;) {
            const QList<OrderedRow> page = seek(n ? &at : nullptr, true, 1024, {}, false);
            n += int(page.size());
            more = page.size() == 1024;
            if (more) at = page.last();
        }
        return n;
    }
    QVariantList binds;
    const QString where = whereClause(binds);
    QSqlQuery q = db_.impl().run(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(quoteId(def_->name), where), binds, def_->name);
    return q.next() ? q.value(0).toInt() : 0;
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
    // A row in the window is just moved to; another is looked up by key, which also checks it is
    // in the cursor, and the window rebuilt round it. True only when the position ends on that
    // row.
    for (int i = 0; i < rows_.size(); ++i) {
        if (rows_[i].id != id) continue;
        setPos(i);
        bof_ = i == 0 && atStart_;
        return true;
    }
    OrderedRow row;
    if (!keyOf(id, row)) return false;
    openAround(row);
    return rowId_ == id;
}

bool Table::findKey(const QVariantList& values)
{
    requireOpen();
    if (!index_) throw DbError(ErrGeneral, QStringLiteral("Table %1 has no index").arg(def_->name), def_->name);
    // Matches a prefix of the index fields, as many as values are given (extra values are
    // dropped), with the index's own case sensitivity.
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
    OrderedRow anchor;
    // The anchor has a key and no rowid, so the seek takes rows at or past the given prefix; with
    // none, the cursor goes to its last row.
    anchor.key = values.mid(0, index_->fields.size());
    if (!openAround(anchor)) last();
}

bool Table::locate(const QStringList& fields, const QVariantList& values, LocateOptions options)
{
    requireOpen();
    ensureFresh();
    if (fields.size() != values.size()) throw DbError(ErrGeneral, QStringLiteral("Locate needs one value per field"), def_->name);
    // One condition per field: null matches IS NULL, the last text field of a partial search and
    // any text field of a case-insensitive one match as a prefix, other values as equality. The
    // search is added to the cursor's clause, so only rows of the cursor are found.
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
        // A length equal to the value's turns the prefix match into a whole match: 'abc' searched
        // case-insensitively finds 'ABC' but not 'abcd'. Empty values get no length condition.
        for (int i = 0; i < fields.size(); ++i) {
            const FieldDef* fd = def_->field(fields[i]);
            if ((fd->type == FieldType::String || fd->type == FieldType::Memo) && !values[i].toString().isEmpty()) {
                where += QStringLiteral(" AND length(%1) = ?").arg(quoteId(fd->name));
                binds << sql::toDb(db_.engine(), *fd, values[i]).toString().size();
            }
        }
    }
    const QString order = orderBy(db_.engine(), *def_, index_);
    // With a row filter every match is tried in index order until one passes the filter, which
    // gotoRowId checks through keyOf.
    if (events.rowFilter) {
        QSqlQuery q = db_.impl().run(QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY %4").arg(RowId, quoteId(def_->name), where, order),
                                     binds, def_->name);
        QList<qint64> found;
        while (q.next()) found << q.value(0).toLongLong();
        for (qint64 id : found)
            if (gotoRowId(id)) return true;
        return false;
    }
    // Otherwise the first match in index order is read with its key, then moved to in the window
    // or the window rebuilt round it.
    const QList<const FieldDef*> kf = keyFields();
    QStringList cols{RowId};
    for (const FieldDef* k : kf) cols << quoteId(k->name);
    QSqlQuery q = db_.impl().run(QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY %4 LIMIT 1")
                                     .arg(cols.join(QLatin1Char(',')), quoteId(def_->name), where, order),
                                 binds, def_->name);
    if (!q.next()) return false;
    OrderedRow row;
    row.id = q.value(0).toLongLong();
    for (int i = 0; i < kf.size(); ++i) row.key << fromDb(*kf[i], q.value(1 + i));
    for (int i = 0; i < rows_.size(); ++i)
        if (rows_[i].id == row.id) return gotoRowId(row.id);
    openAround(row);
    return rowId_ == row.id;
}

// ---------------------------------------------------------------- editing

void Table::edit()
{
    requireOpen();
    if (state_ == State::Edit || state_ == State::Insert) return;
    // With no current row, editing starts an insert. Otherwise the lock is taken before the row is
    // reread, so the values edited are those under the lock.
    if (rowId_ == 0) {
        insert();
        return;
    }
    if (events.beforeEdit) events.beforeEdit(*this);
    if (!db_.lockRecord(def_->name, rowId_, this))
        throw DbError(ErrRecordLocked, QStringLiteral("Record locked by another user"), def_->name);
    locked_ = true;
    fetchCurrent(); // the row as it is now
    // A row reading all null is either all null or deleted; only then is its existence checked,
    // the lock dropped and the change reported.
    if (values_.isEmpty()
        || std::all_of(values_.begin(), values_.begin() + def_->fields.size(), [](const QVariant& v) { return v.isNull(); })) {
        // Gone meanwhile?
        QSqlQuery q = db_.impl().run(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ?").arg(quoteId(def_->name), RowId), {rowId_}, def_->name);
        if (!q.next()) {
            db_.unlockRecord(def_->name, rowId_, this);
            locked_ = false;
            throw recordChanged(def_->name);
        }
    }
    state_ = State::Edit;
    if (events.afterEdit) events.afterEdit(*this);
}

void Table::insert()
{
    requireOpen();
    // An unfinished edit is cancelled first, dropping its changes and lock; the new row starts
    // with all fields null and no changed flags, before onNewRecord runs.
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
    // An update sends only changed fields; an insert also sends every non-null value in the
    // buffer.
    for (int i = 0; i < def_->fields.size(); ++i)
        if (changed_[i] || (state_ == State::Insert && !values_[i].isNull())) row.insert(def_->fields[i].name, values_[i]);
    // The new row becomes current. With details or afterScroll the window is rebuilt at once;
    // otherwise only the row is reread, and ensureFresh places it on the next move.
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
        // updateRow returning false means the row is gone, reported as a changed record. The
        // edit's changed flags then decide between rebuilding the window and rereading the row.
        if (!db_.impl().updateRow(*def_, rowId_, row)) throw recordChanged(def_->name);
        const QList<bool> changed = changed_;
        leaveEdit();
        if (touchesOrder(changed)) load(true);
        else fetchCurrent();
    }
    if (events.afterPost) events.afterPost(*this);
}

void Table::cancel()
{
    // Leaves the edit, returns rowId_ to the window's current row and rereads it, so the buffer's
    // changes are dropped.
    if (state_ != State::Edit && state_ != State::Insert) return;
    leaveEdit();
    ensureFresh();
    if (pos_ >= 0 && pos_ < rows_.size()) rowId_ = rows_[pos_].id;
    fetchCurrent();
}

void Table::remove()
{
    requireOpen();
    // Deleting a row being inserted only cancels it. A lock an edit already holds is reused; the
    // lock is dropped before a vanished row is reported, and the deleted row's place goes to its
    // follower through load.
    if (state_ == State::Insert) {
        cancel();
        return;
    }
    if (rowId_ == 0) throw DbError(ErrGeneral, QStringLiteral("Cannot perform this operation on an empty dataset"), def_->name);
    if (events.beforeDelete) events.beforeDelete(*this);
    const bool had = locked_;
    if (!had && !db_.lockRecord(def_->name, rowId_, this))
        throw DbError(ErrRecordLocked, QStringLiteral("Record locked by another user"), def_->name);
    locked_ = true;
    const bool gone = !db_.impl().deleteRow(*def_, rowId_);
    leaveEdit();
    if (gone) throw recordChanged(def_->name);
    load(true);
    if (events.afterDelete) events.afterDelete(*this);
}

// ---------------------------------------------------------------- fields

QVariant Table::value(const QString& field) const
{
    const int i = fieldIndex(field);
    if (i < 0) throw DbError(ErrGeneral, QStringLiteral("Field '%1' not found").arg(field), def_->name, {}, field);
    // Unknown names throw; a known field past the buffer, as before the first open, reads null.
    return i < values_.size() ? values_[i] : QVariant();
}

void Table::setValue(const QString& field, const QVariant& v)
{
    const int i = fieldIndex(field);
    if (i < 0) throw DbError(ErrGeneral, QStringLiteral("Field '%1' not found").arg(field), def_->name, {}, field);
    // Calculated fields are set directly, in any state, without validation or edit flags.
    if (i >= def_->fields.size()) {
        values_[i] = v;
        return;
    } // calculated
    if (state_ != State::Edit && state_ != State::Insert)
        throw DbError(ErrGeneral, QStringLiteral("Dataset not in edit or insert mode"), def_->name);
    // onValidate sees the value first; it is then stored converted for the engine and back, so the
    // buffer holds what will be written.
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
    // Null gives a default Money; a non-Money value goes through double.
    if (v.isNull()) return {};
    if (v.metaType() == QMetaType::fromType<kt7::Money>()) return v.value<kt7::Money>();
    return kt7::Money::fromDouble(v.toDouble());
}
QDate Table::asDate(const QString& f) const { return value(f).toDate(); }
QByteArray Table::asBytes(const QString& f) const { return value(f).toByteArray(); }

EditScope::~EditScope()
{
    // Cancels an edit still open when the scope ends; an error from the cancel is swallowed, since
    // a throwing destructor would end the program.
    if (table_.state() != Table::State::Edit && table_.state() != Table::State::Insert) return;
    try {
        table_.cancel();
    } catch (...) {
    }
}

} // namespace kt7::db
