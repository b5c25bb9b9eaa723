#pragma once
// A cursor over one table of an open company: rows in the order of a named
// index, limited by a range on that index and by a filter, with a current row
// that is read, edited, inserted or deleted. Several cursors may be open on
// one table; a change saved through one is seen by the others on refresh().
//
// The cursor holds a window of rows around its position, never the whole
// table: it reads them by their key on the index plus the row identity (which
// breaks ties), starting from a known row, so opening, first, last, locate,
// findKey and a jump to any row cost a few index seeks at any table size.
// recordCount() is the one call that counts every row.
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
    std::function<void(Table&)> onNewRecord; // after insert()/append() cleared the buffer
    std::function<void(Table&)> beforeEdit, afterEdit;
    std::function<void(Table&)> beforePost, afterPost;
    std::function<void(Table&)> beforeDelete, afterDelete;
    std::function<void(Table&)> afterScroll;  // the current row changed
    std::function<void(Table&)> onCalcFields; // fill calculated fields with setValue()
    // Runs on setValue() before the value is taken; throw to refuse it.
    std::function<void(Table&, const QString& field, const QVariant& value)> onValidate;
    // A per-row filter applied after the structured one (reads the row through the Table).
    std::function<bool(const Table&)> rowFilter;
};

// A row as readers outside the cursor see it (TableModel): its identity, its
// key on the cursor's index (in application form) and the values asked for.
struct OrderedRow {
    qint64 id = 0;
    QVariantList key;
    QVariantList values;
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
    void setIndex(const QString& indexName); // "" = primary; unknown names throw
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
    bool eof() const
    {
        ensureFresh();
        return eof_;
    }
    bool bof() const
    {
        ensureFresh();
        return bof_;
    }
    bool isEmpty() const
    {
        ensureFresh();
        return rows_.isEmpty();
    }
    // Counts the rows in the current order, range and filter (a scan: for
    // small tables and checks, not for sizing a list).
    int recordCount() const;
    // Re-reads the rows; stays on the current row when it still qualifies.
    void refresh();
    // Exact match on the first values.size() fields of the current index.
    bool findKey(const QVariantList& values);
    // First row at or after the key in index order (an incomplete key matches a prefix).
    void findNearest(const QVariantList& values);
    // First row in the current order, range and filter whose fields match.
    bool locate(const QStringList& fields, const QVariantList& values, LocateOptions options = {});
    qint64 rowId() const { return rowId_; }
    // Moves to the row; false (the position unchanged) when it is not among the cursor's rows.
    bool gotoRowId(qint64 rowId);

    // --- Reading rows without moving (grids).
    // The current row with its key, no values; id 0 when there is none.
    OrderedRow currentRow() const;
    // Up to `count` rows of the current order, range and filter after
    // (forward) or before `from`, nearest first, with the values of `fields`;
    // `inclusive` takes `from` itself too when it still qualifies. A null
    // `from` reads from the first (forward) or the last row. Each call reads
    // afresh; the cursor need not be open.
    QList<OrderedRow> readRows(const OrderedRow* from, bool forward, int count, const QList<const FieldDef*>& fields = {},
                               bool inclusive = false) const;

    // Rows read per step when the cursor moves past its window, and the most it holds.
    static constexpr int PageRows = 64;
    static constexpr int WindowRows = 4 * PageRows;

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
    void load(bool keepPosition, bool keysValid = true);
    QList<const FieldDef*> keyFields() const;
    void openAtStart();
    void openAtEnd();
    void extend(bool forward);
    // Fills the window around `anchor` (rows at or after it, then before it);
    // false when nothing is at or after it (the cursor then stands on the last row).
    bool openAround(OrderedRow anchor);
    // The row's key when it is among the cursor's rows.
    bool keyOf(qint64 rowId, OrderedRow& out) const;
    QList<OrderedRow> seek(const OrderedRow* from, bool forward, int count, const QList<const FieldDef*>& fields, bool inclusive) const;
    QStringList seekBranches(const OrderedRow& from, bool forward, bool inclusive, QList<QVariantList>& binds) const;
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
    QList<OrderedRow> rows_;             // the window, in order
    bool atStart_ = true, atEnd_ = true; // the window holds the first / last row
    int pos_ = -1;
    bool eof_ = true, bof_ = true;
    qint64 rowId_ = 0;
    QVariantList values_; // current buffer: stored fields then calculated fields
    QList<bool> changed_;
    bool modified_ = false;
    bool locked_ = false;
    bool stale_ = false;
};

// Scope guard of a cursor's edit or insert: cancels it (and so releases the
// record lock edit() took) when the scope ends without a successful post().
//
//   users.edit();
//   const db::EditScope editing(users);
//   users.setValue("UserName", name);
//   users.post();                       // a throw anywhere above cancels the edit
class EditScope {
public:
    explicit EditScope(Table& table) : table_(table) {}
    ~EditScope();
    EditScope(const EditScope&) = delete;
    EditScope& operator=(const EditScope&) = delete;

private:
    Table& table_;
};

} // namespace kt7::db
