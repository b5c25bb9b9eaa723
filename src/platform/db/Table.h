#pragma once
// A cursor over one table of an open company: rows in the order of a named
// index, limited by a range on that index and by a filter, with a current row
// that is read, edited, inserted or deleted. Several cursors may be open on
// one table; a change saved through one is seen by the others on refresh().
//
//   Table jv(db, "JV.DAT");
//   jv.setIndex("JVNumber");
//   jv.setRange({period}, {period});
//   jv.setFilter(Filter::ne("Posted", true));
//   for (jv.open(); !jv.eof(); jv.next()) total += jv.asMoney("Amount");
//
// edit() takes the row's record lock (throws DbError 10258 when another
// session holds it) and re-reads the row; post() or cancel() releases it.
// Values are given and read in application form: QString, int, bool, double,
// kt7::Money, QDate, QByteArray; a null reads as 0, false or "" through the
// typed accessors. Text longer than its field is cut on write; "" is stored as null.
// A cursor must not outlive its Database.
#include "platform/db/Money.h"
#include "platform/db/Database.h"
#include "platform/db/Filter.h"

#include <QDate>
#include <QList>
#include <QVariant>
#include <functional>

namespace kt7::db {

class Table;

// Event handlers. Assign to attach, assign {} to detach; copy the struct to
// keep a set of handlers and assign it back to re-attach them. A handler that
// throws aborts the operation (a throwing beforePost leaves the row in edit).
struct TableEvents {
    std::function<void(Table&)> onNewRecord;   // after insert()/append() cleared the buffer
    std::function<void(Table&)> beforeEdit, afterEdit;
    std::function<void(Table&)> beforePost, afterPost;
    std::function<void(Table&)> beforeDelete, afterDelete;
    std::function<void(Table&)> afterScroll;   // the current row changed
    std::function<void(Table&)> onCalcFields;  // fill calculated fields with setValue()
    // Runs on setValue() before the value is taken; throw to refuse it.
    std::function<void(Table&, const QString& field, const QVariant& value)> onValidate;
    // A per-row filter applied after the structured one (reads the row through the Table).
    std::function<bool(const Table&)> rowFilter;
};

struct LocateOptions {
    bool caseInsensitive = false;
    bool partialKey = false; // the last value is a prefix
};

class Table {
public:
    enum class State { Inactive, Browse, Edit, Insert };

    Table(Database& db, const QString& tableName);
    ~Table();
    Table(const Table&) = delete;
    Table& operator=(const Table&) = delete;

    const TableDef& definition() const { return *def_; }
    Database& database() const { return db_; }
    TableEvents events;

    // --- Order, range, filter (take effect at once on an open cursor).
    void setIndex(const QString& indexName);     // "" = primary; unknown names throw
    QString indexName() const { return index_ ? index_->name : QString(); }
    // Rows whose key on the current index lies between low and high (both
    // inclusive, compared field by field; a shorter list constrains a prefix).
    void setRange(const QVariantList& low, const QVariantList& high);
    void cancelRange();
    void setFilter(const Filter& filter);
    const Filter& filter() const { return filter_; }
    // Follows a master cursor: the range on this cursor's index is the master's
    // current values of masterFields, re-applied whenever the master moves.
    void setMaster(Table* master, const QStringList& masterFields);
    // Fields computed by onCalcFields; readable like stored fields.
    void addCalculatedField(const QString& name);

    // --- Opening and moving.
    void open();
    void close();
    bool isOpen() const { return state_ != State::Inactive; }
    State state() const { return state_; }
    void first();
    void last();
    void next();
    void prior();
    bool eof() const { ensureFresh(); return eof_; }
    bool bof() const { ensureFresh(); return bof_; }
    bool isEmpty() const { ensureFresh(); return ids_.isEmpty(); }
    int recordCount() const { ensureFresh(); return int(ids_.size()); }
    int recNo() const { ensureFresh(); return pos_; } // 0-based; -1 when empty
    void moveTo(int recNo);
    // Re-reads the rows; stays on the current row when it still qualifies.
    void refresh();
    // Exact match on the first values.size() fields of the current index.
    bool findKey(const QVariantList& values);
    // First row at or after the key in index order (an incomplete key matches a prefix).
    void findNearest(const QVariantList& values);
    // First row in the current order, range and filter whose fields match.
    bool locate(const QStringList& fields, const QVariantList& values, LocateOptions options = {});
    qint64 rowId() const { return rowId_; }
    // Row identities of the cursor's rows, in order (used by TableModel).
    const QList<qint64>& rowIds() const { ensureFresh(); return ids_; }
    bool gotoRowId(qint64 rowId);

    // --- Editing.
    void edit();
    void insert();
    void append() { insert(); }
    void post();
    void cancel();
    void remove(); // deletes the current row (under its record lock)
    bool modified() const { return modified_; }

    // --- Field access.
    QVariant value(const QString& field) const; // null as an invalid QVariant
    void setValue(const QString& field, const QVariant& value);
    void clearValue(const QString& field) { setValue(field, QVariant()); }
    bool isNull(const QString& field) const { return value(field).isNull(); }
    QString asString(const QString& field) const;
    int asInteger(const QString& field) const;
    bool asBoolean(const QString& field) const;
    double asFloat(const QString& field) const;
    kt7::Money asMoney(const QString& field) const;
    QDate asDate(const QString& field) const;
    QByteArray asBytes(const QString& field) const;

private:
    void requireOpen() const;
    // Re-reads the row list when a post left it out of date (done lazily, so
    // that a run of inserts does not re-read the list after each one).
    void ensureFresh() const;
    bool touchesOrder(const QList<bool>& changed) const;
    void load(bool keepPosition);
    void fetchCurrent();
    void setPos(int pos);
    void leaveEdit();
    int fieldIndex(const QString& name) const; // stored fields first, then calculated; -1 unknown
    QString whereClause(QVariantList& binds) const;
    void masterMoved();

    Database& db_;
    const TableDef* def_;
    const IndexDef* index_ = nullptr;
    QVariantList rangeLow_, rangeHigh_;
    bool hasRange_ = false;
    Filter filter_;
    Table* master_ = nullptr;
    QStringList masterFields_;
    QList<Table*> details_;
    bool noMasterRow_ = false;
    QStringList calcFields_;

    State state_ = State::Inactive;
    QList<qint64> ids_;
    int pos_ = -1;
    bool eof_ = true, bof_ = true;
    qint64 rowId_ = 0;
    QVariantList values_; // current buffer: stored fields then calculated fields
    QList<bool> changed_;
    bool modified_ = false;
    bool locked_ = false;
    bool stale_ = false;
};

} // namespace kt7::db
