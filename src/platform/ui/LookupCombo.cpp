#include "platform/ui/LookupCombo.h"

#include "platform/db/Table.h"

#include <QAbstractItemView>
#include <QAbstractTableModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QHash>
#include <QKeyEvent>
#include <QListView>
#include <QPointer>
#include <QScrollBar>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QWheelEvent>
#include <memory>

namespace kt7::ui {
namespace {

// Rows read on each side of the chosen row, and at a time past either end.
constexpr int RowsBefore = 100;
constexpr int RowsAfter = 100;
constexpr int RowsPerRead = 100;

// A key as the combos hold it: whole numbers as int, as every form reads its IDs.
QVariant keyOf(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Int:
    case QMetaType::UInt:
        return QVariant(v.toInt());
    default:
        return v;
    }
}

// The name order folds A-Z only: a text as that order compares it.
QString orderFold(const QString& text)
{
    QString out = text;
    for (QChar& c : out)
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) c = QChar(c.unicode() + 32);
    return out;
}

// The texts a typed prefix is sought as past the window: each letter beyond
// A-Z that has two cases in both (the order keeps them apart), A-Z as typed.
QStringList caseVariants(const QString& text)
{
    constexpr int MostVariants = 16;
    QStringList out{QString()};
    for (const QChar c : text) {
        const QChar lower = c.toLower(), upper = c.toUpper();
        const bool both = c.unicode() >= 0x80 && lower != upper && out.size() * 2 <= MostVariants;
        QStringList next;
        for (const QString& s : std::as_const(out)) {
            next << s + (both ? lower : c);
            if (both) next << s + upper;
        }
        out = next;
    }
    return out;
}

// ------------------------------------------------------------ where rows come from

// A run of consecutive rows, and whether it starts at the first row or ends
// at the last; `found` tells whether the row asked for is among them, and
// `lostAt` where a row the table no longer holds stood among them.
struct RowWindow {
    LookupRows rows;
    bool atStart = true;
    bool atEnd = true;
    bool found = false;
    int lostAt = -1;
};

class RowSource {
public:
    virtual ~RowSource() = default;
    // The rows around `key`; when the table has no such row, the rows around
    // where `was` stood (a row read earlier), else from the first row.
    virtual RowWindow around(const QVariant& key, const LookupRow* was = nullptr) = 0;
    // The last rows.
    virtual RowWindow atEnd() = 0;
    // Up to `count` rows after (or before) `row`, nearest first.
    virtual LookupRows next(const LookupRow& row, bool forward, int count) = 0;
    // Whether the table can be searched by the first column's text, and the
    // first row after `after` (from the first row when null) whose text
    // starts with `text`, case aside.
    virtual bool searchable() const = 0;
    virtual std::optional<LookupRow> firstStartingWith(const QString& text, const LookupRow* after) = 0;
    // The key of a row whose column `column` holds exactly `text`.
    virtual std::optional<QVariant> keyWhere(int column, const QString& text) = 0;
    // The row of `key`, wherever it stands.
    virtual std::optional<LookupRow> rowWithKey(const QVariant& key) = 0;
};

// A table of the company, read by its index through a cursor: every read is
// a seek on the index, so its cost does not grow with the table.
class TableSource : public RowSource {
public:
    TableSource(db::Database& db, const LookupSource& source)
        : source_(source), cursor_(db, source.table), keyed_(db, source.table), search_(db, source.table)
    {
        const db::TableDef& t = cursor_.definition();
        cursor_.setIndex(source.index);
        const db::FieldDef* key = t.field(source.key);
        if (!key) throw db::DbError(db::ErrGeneral, QStringLiteral("Field '%1' not found").arg(source.key), t.name, {}, source.key);
        fields_ << key;
        for (const QString& f : source.fields) {
            const db::FieldDef* d = t.field(f);
            if (!d) throw db::DbError(db::ErrGeneral, QStringLiteral("Field '%1' not found").arg(f), t.name, {}, f);
            fields_ << d;
        }
        // A typed name is sought on the index when the combo's first column
        // begins with the index's first field; a shape that begins otherwise
        // says which rows start with a text, read in the index's order.
        const db::IndexDef* index = nullptr;
        for (const db::IndexDef& i : t.indexes)
            if (source.index.isEmpty() ? i.primary : i.name.compare(source.index, Qt::CaseInsensitive) == 0) index = &i;
        seekable_ = !source.startingWith && index && !source.fields.isEmpty() && !index->fields.isEmpty() &&
                    index->fields.first().compare(source.fields.first(), Qt::CaseInsensitive) == 0 &&
                    t.field(source.fields.first())->type == db::FieldType::String;
        keyed_.setIndex(source.index);
        search_.setIndex(source.index);
    }

    RowWindow around(const QVariant& key, const LookupRow* was) override
    {
        RowWindow w;
        const std::optional<LookupRow> keyRow = rowWithKey(key);
        if (!keyRow && was && was->rowId != 0 && !was->order.isEmpty()) {
            // The row is gone: the rows that stood around it, with its place kept.
            const db::OrderedRow at{was->rowId, was->order, {}};
            LookupRows back = rows(cursor_.readRows(&at, false, RowsBefore, fields_));
            const LookupRows ahead = rows(cursor_.readRows(&at, true, RowsAfter, fields_));
            w.atStart = back.size() < RowsBefore;
            w.atEnd = ahead.size() < RowsAfter;
            std::reverse(back.begin(), back.end());
            w.lostAt = int(back.size());
            w.rows = back + ahead;
            return w;
        }
        if (!keyRow) {
            w.rows = rows(cursor_.readRows(nullptr, true, RowsBefore + RowsAfter, fields_));
            w.atStart = true;
            w.atEnd = w.rows.size() < RowsBefore + RowsAfter;
            return w;
        }
        const db::OrderedRow at{keyRow->rowId, keyRow->order, {}};
        LookupRows back = rows(cursor_.readRows(&at, false, RowsBefore, fields_));
        const LookupRows ahead = rows(cursor_.readRows(&at, true, RowsAfter, fields_, true));
        w.atStart = back.size() < RowsBefore;
        w.atEnd = ahead.size() < RowsAfter;
        std::reverse(back.begin(), back.end());
        w.rows = back + ahead;
        w.found = !ahead.isEmpty() && ahead.first().key == keyRow->key;
        return w;
    }

    RowWindow atEnd() override
    {
        RowWindow w;
        w.rows = rows(cursor_.readRows(nullptr, false, RowsBefore + RowsAfter, fields_));
        w.atStart = w.rows.size() < RowsBefore + RowsAfter;
        w.atEnd = true;
        std::reverse(w.rows.begin(), w.rows.end());
        return w;
    }

    LookupRows next(const LookupRow& row, bool forward, int count) override
    {
        const db::OrderedRow from{row.rowId, row.order, {}};
        return rows(cursor_.readRows(&from, forward, count, fields_));
    }

    bool searchable() const override { return seekable_ || bool(source_.startingWith); }
    std::optional<LookupRow> firstStartingWith(const QString& text, const LookupRow* after) override
    {
        if (text.isEmpty() || !searchable()) return std::nullopt;
        const QStringList variants = caseVariants(text);
        const db::OrderedRow from = after ? db::OrderedRow{after->rowId, after->order, {}} : db::OrderedRow{};
        auto starts = [&](const LookupRows& found) { return !found.isEmpty() && found.first().texts.value(0).startsWith(text, Qt::CaseInsensitive); };
        if (!seekable_) {
            // The shape's own rule, every case of the text at once, walked in the index's order.
            db::Filter f = source_.startingWith(variants.first());
            for (int i = 1; i < variants.size(); ++i) f = f || source_.startingWith(variants[i]);
            search_.setFilter(f);
            const LookupRows found = rows(search_.readRows(after ? &from : nullptr, true, 1, fields_));
            return starts(found) ? std::optional(found.first()) : std::nullopt;
        }
        // Each case of the text stands apart in the order: one seek each, the
        // first row found in the order wins.
        std::optional<LookupRow> best;
        const QString afterText = after ? orderFold(after->order.value(0).toString()) : QString();
        for (const QString& v : variants) {
            const QString folded = orderFold(v);
            LookupRows found;
            if (after && afterText >= folded) {
                found = rows(cursor_.readRows(&from, true, 1, fields_));
            } else {
                const db::OrderedRow at{0, {v}, {}};
                found = rows(cursor_.readRows(&at, true, 1, fields_, true));
            }
            if (!starts(found)) continue;
            const LookupRow& r = found.first();
            if (!best || orderFold(r.order.value(0).toString()) < orderFold(best->order.value(0).toString())) best = r;
        }
        return best;
    }

    std::optional<LookupRow> rowWithKey(const QVariant& key) override
    {
        if (!isKey(key)) return std::nullopt;
        return firstWhere(db::Filter::eq(source_.key, key));
    }

    std::optional<QVariant> keyWhere(int column, const QString& text) override
    {
        if (column < 0 || column >= source_.fields.size() || source_.shape) return std::nullopt;
        const std::optional<LookupRow> found = firstWhere(db::Filter::eq(source_.fields[column], text));
        if (!found) return std::nullopt;
        return found->key;
    }

private:
    // The first row, in the index's order, that `where` holds for.
    std::optional<LookupRow> firstWhere(const db::Filter& where)
    {
        keyed_.setFilter(where);
        const LookupRows found = rows(keyed_.readRows(nullptr, true, 1, fields_));
        if (found.isEmpty()) return std::nullopt;
        return found.first();
    }

    // A value the key field can hold (a combo may be asked for any data).
    bool isKey(const QVariant& key) const
    {
        if (!key.isValid() || key.isNull()) return false;
        switch (fields_.first()->type) {
        case db::FieldType::Smallint:
        case db::FieldType::Integer:
        case db::FieldType::AutoInc:
            switch (key.typeId()) {
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::LongLong:
            case QMetaType::ULongLong:
            case QMetaType::Short:
            case QMetaType::UShort:
                return true;
            default:
                return false; // a combo's rows hold whole numbers as their keys
            }
        default:
            return true;
        }
    }

    LookupRows rows(const QList<db::OrderedRow>& read) const
    {
        LookupRows out;
        out.reserve(read.size());
        const int n = int(source_.fields.size());
        QVariantList values(n);
        for (const db::OrderedRow& r : read) {
            LookupRow row{keyOf(r.values.value(0)), {}, r.id, r.key};
            for (int c = 0; c < n; ++c) values[c] = r.values.value(c + 1);
            if (source_.shape) {
                row.texts = source_.shape(values);
            } else {
                row.texts.reserve(n);
                for (const QVariant& v : std::as_const(values)) row.texts << v.toString();
            }
            out.append(std::move(row));
        }
        return out;
    }

    LookupSource source_;
    db::Table cursor_; // reads the rows in order; never opened, so it holds none itself
    db::Table keyed_;  // finds a key's row
    db::Table search_; // finds a typed name by the shape's rule
    QList<const db::FieldDef*> fields_; // the key, then the fields shown
    bool seekable_ = false;
};

// A short list read whole each time.
class ListSource : public RowSource {
public:
    explicit ListSource(LookupReader read) : read_(std::move(read)) {}

    RowWindow around(const QVariant& key, const LookupRow* = nullptr) override
    {
        RowWindow w;
        w.rows = read_();
        for (const LookupRow& r : std::as_const(w.rows))
            if (key.isValid() && r.key == key) w.found = true;
        return w;
    }
    RowWindow atEnd() override { return around({}); }
    LookupRows next(const LookupRow&, bool, int) override { return {}; }
    bool searchable() const override { return false; }
    std::optional<LookupRow> firstStartingWith(const QString&, const LookupRow*) override { return std::nullopt; }
    std::optional<LookupRow> rowWithKey(const QVariant& key) override
    {
        for (const LookupRow& r : read_())
            if (r.key == key) return r;
        return std::nullopt;
    }
    std::optional<QVariant> keyWhere(int column, const QString& text) override
    {
        for (const LookupRow& r : read_())
            if (r.texts.value(column) == text) return r.key;
        return std::nullopt;
    }

private:
    LookupReader read_;
};

// ------------------------------------------------------------ the combo's model

// The combo's rows: an empty first row when asked (while the window starts at
// the table's first row), the window of rows read (a chosen row the table
// lost kept in its place among them), then the row chosen before the window
// moved when the window does not hold it. A kept row goes once the choice
// moves on.
class LookupModel : public QAbstractTableModel {
public:
    LookupModel(QComboBox* combo) : QAbstractTableModel(combo), combo_(combo) {}

    void setSource(std::unique_ptr<RowSource> source) { source_ = std::move(source); }
    RowSource& source() const { return *source_; }

    void setEmptyFirst(const std::optional<EmptyFirst>& empty)
    {
        if (empty.has_value() == empty_.has_value() && (!empty || empty->key == empty_->key)) return;
        beginResetModel();
        empty_ = empty;
        endResetModel();
    }

    bool filled() const { return filled_; }
    // While the list's scroll bar is dragged, its ends read the table's ends
    // rather than the next rows.
    void setDragging(bool dragging) { dragging_ = dragging; }
    bool atStart() const { return atStart_; }
    bool atEnd() const { return atEnd_; }
    bool hasPinned() const { return !pinned_.isEmpty() || lost_ >= 0; }
    int firstWindowRow() const { return (emptyShown() ? 1 : 0) + (pinnedBefore_ ? int(pinned_.size()) : 0); }
    int lastWindowRow() const { return firstWindowRow() + int(rows_.size()) - 1; }

    // Shows `w`, keeping the combo's choice by its key; emits none of the
    // combo's signals. False when the rows are the ones shown already.
    bool show(RowWindow w)
    {
        if (filled_ && !hasPinned() && w.atStart == atStart_ && w.atEnd == atEnd_ && sameRows(w.rows)) return false;
        const int at = combo_->currentIndex();
        const std::optional<LookupRow> chosen = at >= 0 && at < rowCount() ? std::optional(rowAt(at)) : std::nullopt;
        // The first fill chooses as an emptied combo given rows does; later ones are quiet.
        std::optional<QSignalBlocker> quiet;
        if (filled_) quiet.emplace(combo_);
        beginResetModel();
        rows_ = std::move(w.rows);
        atStart_ = w.atStart;
        atEnd_ = w.atEnd;
        pinned_.clear();
        pinnedBefore_ = false;
        lost_ = -1;
        if (chosen && w.lostAt >= 0 && w.lostAt <= rows_.size()) {
            rows_.insert(w.lostAt, *chosen);
            lost_ = w.lostAt;
        }
        keyRows_.clear();
        for (const LookupRow& r : std::as_const(rows_)) columns_ = std::max(columns_, int(r.texts.size()));
        const bool first = !filled_;
        filled_ = true;
        endResetModel();
        if (first) return true;
        if (!chosen) {
            combo_->setCurrentIndex(-1);
            return true;
        }
        int row = heldRow(chosen->key);
        // The chosen row is not among the rows now held: it stays chosen as it was.
        if (row < 0) row = pin(*chosen);
        combo_->setCurrentIndex(row);
        return true;
    }

    // Drops the kept rows the choice has left.
    void unpin()
    {
        const int at = combo_->currentIndex();
        if (!pinned_.isEmpty() && (at < pinnedRow() || at >= pinnedRow() + pinned_.size())) {
            const int first = pinnedRow();
            beginRemoveRows({}, first, first + int(pinned_.size()) - 1);
            pinned_.clear();
            pinnedBefore_ = false;
            keyRows_.clear();
            endRemoveRows();
        }
        if (lost_ >= 0 && at != firstWindowRow() + lost_) {
            const int row = firstWindowRow() + lost_;
            beginRemoveRows({}, row, row);
            rows_.removeAt(lost_);
            lost_ = -1;
            keyRows_.clear();
            endRemoveRows();
        }
    }

    // Reads the rows before the window (the empty row with them when they
    // reach the first row); returns the number of rows added at the top.
    int readBefore()
    {
        if (atStart_ || rows_.isEmpty()) return 0;
        LookupRows more = source_->next(rows_.first(), false, RowsPerRead);
        const bool start = more.size() < RowsPerRead;
        std::reverse(more.begin(), more.end());
        int added = 0;
        if (!more.isEmpty()) {
            // Above the window, below a chosen row kept before it.
            const int at = firstWindowRow();
            beginInsertRows({}, at, at + int(more.size()) - 1);
            rows_ = more + rows_;
            if (lost_ >= 0) lost_ += int(more.size());
            keyRows_.clear();
            endInsertRows();
            added += int(more.size());
        }
        if (start && empty_) {
            beginInsertRows({}, 0, 0);
            atStart_ = true;
            keyRows_.clear();
            endInsertRows();
            ++added;
        }
        atStart_ = start;
        return added;
    }

    // Reads the rows after the window.
    void readAfter()
    {
        if (atEnd_ || rows_.isEmpty()) return;
        const LookupRows more = source_->next(rows_.last(), true, RowsPerRead);
        const int from = lastWindowRow() + 1;
        if (!more.isEmpty()) {
            beginInsertRows({}, from, from + int(more.size()) - 1);
            rows_ += more;
            atEnd_ = more.size() < RowsPerRead;
            keyRows_.clear();
            endInsertRows();
        } else {
            atEnd_ = true;
        }
    }

    LookupRow rowAt(int row) const
    {
        if (emptyShown() && row == 0) return {empty_->key, {}, 0, {}};
        int i = row - (emptyShown() ? 1 : 0);
        if (pinnedBefore_) {
            if (i < pinned_.size()) return pinned_[i];
            i -= int(pinned_.size());
            return rows_.value(i);
        }
        if (i < rows_.size()) return rows_[i];
        return pinned_.value(i - rows_.size());
    }

    // The row holding `key` among the rows shown, -1 when none.
    int heldRow(const QVariant& key) const
    {
        if (keyRows_.isEmpty()) {
            const int n = rowCount();
            keyRows_.reserve(n);
            for (int r = n - 1; r >= 0; --r) keyRows_.insert(rowAt(r).key.toString(), r); // the first row wins
        }
        const auto it = keyRows_.constFind(key.toString());
        if (it == keyRows_.constEnd()) return -1;
        return rowAt(*it).key == key ? *it : -1;
    }

    bool isEmptyKey(const QVariant& key) const { return empty_ && key == empty_->key; }
    bool hasEmptyRow() const { return empty_.has_value(); }
    QVariant emptyKey() const { return empty_ ? empty_->key : QVariant(); }

    // The row of `key`: among the rows shown, else the window moved to it
    // (read afresh when `fresh`); -1 when the table has no such row.
    int rowOfKey(const QVariant& key, bool fresh)
    {
        if (!fresh) {
            const int r = heldRow(key);
            if (r >= 0) return r;
        }
        if (isEmptyKey(key)) {
            if (!atStart_ || fresh) show(source_->around({}));
            return heldRow(key);
        }
        RowWindow w = source_->around(key);
        if (!w.found) return -1;
        show(std::move(w));
        return heldRow(key);
    }

    int rowCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : int(rows_.size() + pinned_.size()) + (emptyShown() ? 1 : 0);
    }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : columns_; }
    bool canFetchMore(const QModelIndex& parent) const override { return !parent.isValid() && !atEnd_ && !rows_.isEmpty() && !dragging_; }
    void fetchMore(const QModelIndex& parent) override
    {
        if (!parent.isValid()) readAfter();
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || index.row() >= rowCount()) return {};
        const LookupRow row = rowAt(index.row());
        switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            return row.texts.value(index.column());
        case Qt::UserRole:
            return row.key;
        case Qt::UserRole + 1:
            return row.texts.value(1);
        default:
            return {};
        }
    }

    // Finding by key (QComboBox::findData) through the rows' keys, the window
    // moved to a key it does not hold; and by the start of a text (the
    // combo's keyboard search) over the rows held, then in the table.
    QModelIndexList match(const QModelIndex& start, int role, const QVariant& value, int hits, Qt::MatchFlags flags) const override
    {
        auto* self = const_cast<LookupModel*>(this);
        const Qt::MatchFlags how = flags & Qt::MatchTypeMask;
        if (role == Qt::UserRole && how == Qt::MatchExactly && hits == 1 && value.isValid() && !(flags & Qt::MatchRecursive)) {
            const int r = self->rowOfKey(value, false);
            if (r >= 0) return {index(r, std::max(0, start.column()))};
            if (!value.canConvert<QString>()) return QAbstractTableModel::match(start, role, value, hits, flags);
            return {};
        }
        if ((role == Qt::DisplayRole || role == Qt::EditRole) && how == Qt::MatchStartsWith && hits == 1 && start.isValid() &&
            (flags & Qt::MatchWrap)) {
            const Qt::CaseSensitivity cs = flags & Qt::MatchCaseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
            const int r = self->findText(value.toString(), start.row(), start.column(), cs);
            return r >= 0 ? QModelIndexList{index(r, start.column())} : QModelIndexList{};
        }
        return QAbstractTableModel::match(start, role, value, hits, flags);
    }

private:
    bool emptyShown() const { return empty_ && atStart_; }
    int pinnedRow() const { return pinnedBefore_ ? (emptyShown() ? 1 : 0) : lastWindowRow() + 1; }

    // Whether `row` stands before the window's first row in the index's order.
    bool sortsBefore(const LookupRow& row) const
    {
        if (rows_.isEmpty() || row.order.isEmpty() || rows_.first().order.isEmpty()) return false;
        const int c = orderFold(row.order.value(0).toString()).compare(orderFold(rows_.first().order.value(0).toString()));
        return c < 0 || (c == 0 && row.rowId < rows_.first().rowId);
    }

    bool sameRows(const LookupRows& rows) const
    {
        if (rows.size() != rows_.size()) return false;
        for (int i = 0; i < rows.size(); ++i)
            if (rows[i].key != rows_[i].key || rows[i].texts != rows_[i].texts || rows[i].rowId != rows_[i].rowId) return false;
        return true;
    }

    // Keeps `row` shown on its side of the window: before it when it stands
    // before it in the order, else after it.
    int pin(const LookupRow& row)
    {
        const bool before = pinned_.isEmpty() ? sortsBefore(row) : pinnedBefore_;
        const int at = before ? (emptyShown() ? 1 : 0) + (pinnedBefore_ ? int(pinned_.size()) : 0) : rowCount();
        beginInsertRows({}, at, at);
        pinnedBefore_ = before;
        pinned_.append(row);
        keyRows_.clear();
        endInsertRows();
        return at;
    }

    // The first row at or after row `from` whose text in `column` starts
    // with `text`, the search going round to the first row; the window
    // moves to it when it does not hold it. -1 when no row matches.
public:
    int findText(const QString& text, int from, int column, Qt::CaseSensitivity cs)
    {
        const int first = firstWindowRow(), last = lastWindowRow();
        auto matches = [&](const LookupRow& row) { return row.texts.value(column).startsWith(text, cs); };
        for (int r = std::max(from, first); r <= last; ++r)
            if (matches(rowAt(r))) return r;
        if ((atStart_ && atEnd_) || column != 0 || !source_->searchable()) {
            for (int r = first; r < std::min(from, last + 1); ++r)
                if (matches(rowAt(r))) return r;
            return -1;
        }
        // Past the window: the next row that starts with the text after it,
        // else the table's first one.
        if (!atEnd_ && !rows_.isEmpty())
            if (const std::optional<LookupRow> after = source_->firstStartingWith(text, &rows_.last())) return rowOfKey(after->key, true);
        const std::optional<LookupRow> found = source_->firstStartingWith(text, nullptr);
        if (!found) return -1;
        const int r = heldRow(found->key);
        return r >= 0 ? r : rowOfKey(found->key, true);
    }

private:
    QComboBox* combo_;
    std::unique_ptr<RowSource> source_;
    std::optional<EmptyFirst> empty_;
    LookupRows rows_;   // the window, in the index's order
    LookupRows pinned_; // chosen rows the window does not hold
    bool pinnedBefore_ = false; // pinned_ stands before the window rather than after it
    bool atStart_ = true, atEnd_ = true;
    int lost_ = -1;        // where a chosen row the table lost is kept in rows_, -1 when none
    bool dragging_ = false;
    mutable QHash<QString, int> keyRows_; // key as text -> row, made when first needed
    int columns_ = 1;
    bool filled_ = false;
};

// ------------------------------------------------------------ the refill rule

// Rides on its combo as a child: holds the model and watches the combo's
// events for the moments it is about to be opened, typed into or moved.
class LookupFiller : public QObject {
public:
    LookupFiller(QComboBox* combo, LookupModel* model) : QObject(combo), combo_(combo), model_(model)
    {
        combo_->installEventFilter(this);
        connect(model_, &QAbstractItemModel::modelReset, this, [this] {
            if (filled_) filled_();
        });
        connect(model_, &QAbstractItemModel::rowsInserted, this, [this] {
            if (filled_) filled_();
        });
        connect(combo_, &QComboBox::currentIndexChanged, this, [this] { model_->unpin(); });
    }
    void setFilled(std::function<void()> filled) { filled_ = std::move(filled); }

    LookupModel* model() const { return model_; }

    // Reads the rows around the choice and shows them, keeping the choice.
    // The first fill of a combo chooses as an emptied combo given rows does
    // (its first row).
    void refill()
    {
        watchList();
        const int at = combo_->currentIndex();
        const bool first = !model_->filled();
        const std::optional<LookupRow> chosen = at >= 0 && at < model_->rowCount() ? std::optional(model_->rowAt(at)) : std::nullopt;
        const QVariant key = chosen ? chosen->key : QVariant();
        // A failure leaves the combo as it was.
        RowWindow w = model_->isEmptyKey(key) ? model_->source().around({}) : model_->source().around(key, chosen ? &*chosen : nullptr);
        fresh_ = combo_->hasFocus();
        model_->show(std::move(w));
        if (first && combo_->currentIndex() < 0 && model_->rowCount() > 0) combo_->setCurrentIndex(0);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != combo_) {
            // Home and End in the open list go to the table's first and last rows.
            if (watched == watched_.data() && event->type() == QEvent::KeyPress && !static_cast<QKeyEvent*>(event)->modifiers()) {
                const int key = static_cast<QKeyEvent*>(event)->key();
                if (key == Qt::Key_Home || key == Qt::Key_End) {
                    moveInOpenList(key == Qt::Key_End);
                    return true;
                }
            }
            return false;
        }
        switch (event->type()) {
        case QEvent::FocusIn:
            // A new stay of the focus begins, unless it is only coming back from the combo's own list.
            if (static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) fresh_ = false;
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            if (!fresh_) refill();
            break;
        case QEvent::Wheel: {
            // The wheel moves the choice as Up and Down do, past the window too.
            if (combo_->isEditable()) break;
            if (!fresh_) refill();
            const int turned = static_cast<QWheelEvent*>(event)->angleDelta().y();
            if (turned != 0) moveInClosedCombo(turned < 0 ? Qt::Key_Down : Qt::Key_Up);
            break;
        }
        case QEvent::KeyPress: {
            auto* k = static_cast<QKeyEvent*>(event);
            if (!fresh_ && opensOrChooses(k)) refill();
            if (k->modifiers() & (Qt::AltModifier | Qt::ControlModifier) || combo_->isEditable()) break;
            return moveInClosedCombo(k->key()) || typedIntoClosedCombo(k);
        }
        default:
            break;
        }
        return false;
    }

private:
    // A key that opens the combo's list or chooses a row in the closed combo.
    static bool opensOrChooses(const QKeyEvent* k)
    {
        if (movesInClosedCombo(k->key()) || k->key() == Qt::Key_F4 || k->key() == Qt::Key_Space) return true;
        return !k->text().isEmpty() && k->text().at(0).isPrint();
    }

    // Brings in the rows a moving key of the closed combo goes to when the
    // window does not hold them; true when the key was carried out here.
    bool moveInClosedCombo(int key)
    {
        const int at = combo_->currentIndex();
        switch (key) {
        case Qt::Key_Up:
        case Qt::Key_PageUp:
            if (at == model_->firstWindowRow() && !model_->atStart()) model_->readBefore();
            return false;
        case Qt::Key_Down:
        case Qt::Key_PageDown:
            if (at == model_->lastWindowRow() && !model_->atEnd()) model_->readAfter();
            return false;
        case Qt::Key_Home:
            if (!model_->atStart()) model_->show(model_->source().around({}));
            return false;
        case Qt::Key_End: {
            if (model_->atEnd() && !model_->hasPinned()) return false;
            if (!model_->atEnd()) model_->show(model_->source().atEnd());
            const int last = model_->lastWindowRow();
            if (last < 0 || last == combo_->currentIndex()) return true;
            combo_->setCurrentIndex(last);
            emit combo_->activated(last);
            emit combo_->textActivated(combo_->itemText(last));
            return true;
        }
        default:
            return false;
        }
    }

    // A letter typed into the closed combo chooses the next row whose text
    // starts with the letters typed in quick succession (one letter typed
    // again goes on to the next row starting with it), the table searched
    // past the window; a text no row starts with leaves the choice.
    bool typedIntoClosedCombo(const QKeyEvent* k)
    {
        const QString text = k->text();
        if (k->key() == Qt::Key_Space || text.isEmpty() || !text.at(0).isPrint()) return false;
        const bool goesOn = typedAt_.isValid() && typedAt_.elapsed() <= QApplication::keyboardInputInterval();
        typedAt_.start();
        typed_ = goesOn ? typed_ + text : text;
        const QString folded = typed_.toLower();
        const bool sameLetter = typed_.size() > 1 && folded.count(folded.back()) == folded.size();
        const int at = combo_->currentIndex();
        int from = std::max(at, 0);
        if ((!goesOn || sameLetter) && at >= 0) from = at + 1 < model_->rowCount() ? at + 1 : 0;
        const int row = model_->findText(sameLetter ? typed_.left(1) : typed_, from, combo_->modelColumn(), Qt::CaseInsensitive);
        if (row >= 0 && row != combo_->currentIndex()) {
            combo_->setCurrentIndex(row);
            emit combo_->activated(row);
            emit combo_->textActivated(combo_->itemText(row));
        }
        return true;
    }

    // The open list's current row on the table's first (or last) row.
    void moveInOpenList(bool toEnd)
    {
        QAbstractItemView* view = watched_;
        if (!view) return;
        if (toEnd && !model_->atEnd()) model_->show(model_->source().atEnd());
        if (!toEnd && !model_->atStart()) model_->show(model_->source().around({}));
        const int row = toEnd ? model_->lastWindowRow() : 0;
        if (row < 0 || row >= model_->rowCount()) return;
        const QModelIndex index = model_->index(row, combo_->modelColumn());
        view->setCurrentIndex(index);
        view->scrollTo(index);
    }

    // The list read further back when scrolled to its top, and the table's
    // first or last rows when its scroll bar is dragged to either end.
    void watchList()
    {
        QAbstractItemView* view = combo_->view();
        if (!view || view == watched_) return;
        watched_ = view;
        view->installEventFilter(this);
        QScrollBar* bar = view->verticalScrollBar();
        connect(bar, &QScrollBar::sliderPressed, this, [this] { model_->setDragging(true); });
        connect(bar, &QScrollBar::sliderReleased, this, [this, view] {
            model_->setDragging(false);
            // Let go at the bottom of rows that go on: the next ones are read.
            if (view == watched_ && view->verticalScrollBar()->value() == view->verticalScrollBar()->maximum() && model_->canFetchMore({}))
                model_->fetchMore({});
        });
        connect(bar, &QScrollBar::valueChanged, this, [this, view, bar](int value) {
            if (view != watched_ || jumping_) return;
            if (bar->isSliderDown()) {
                const bool toEnd = value == bar->maximum() && !model_->atEnd();
                const bool toStart = value == bar->minimum() && !model_->atStart();
                if (!toEnd && !toStart) return;
                // The rows replaced move the bar themselves: not read as a drag.
                jumping_ = true;
                const QScopeGuard done([this] { jumping_ = false; });
                model_->show(toEnd ? model_->source().atEnd() : model_->source().around({}));
                if (toEnd) view->scrollToBottom();
                else view->scrollToTop();
                return;
            }
            if (value != bar->minimum() || model_->atStart()) return;
            const QModelIndex top = view->indexAt(QPoint(1, 1));
            const int added = model_->readBefore();
            if (added > 0) view->scrollTo(model_->index((top.isValid() ? top.row() : 0) + added, 0), QAbstractItemView::PositionAtTop);
        });
    }

    QComboBox* combo_;
    LookupModel* model_;
    QPointer<QAbstractItemView> watched_;
    QString typed_;          // the letters typed in quick succession
    QElapsedTimer typedAt_;
    std::function<void()> filled_; // whenLookupFilled()
    bool fresh_ = false;           // refilled since the focus entered the combo
    bool jumping_ = false;         // the list's rows being replaced by a drag to an end
};

LookupFiller* fillerOf(QComboBox* combo)
{
    for (QObject* child : combo->children())
        if (auto* f = dynamic_cast<LookupFiller*>(child)) return f;
    return nullptr;
}

void fill(LookupCombo* combo, std::unique_ptr<RowSource> source, const std::optional<EmptyFirst>& empty)
{
    LookupFiller* filler = fillerOf(combo);
    if (!filler) {
        auto* model = new LookupModel(combo);
        const QSignalBlocker quiet(combo);
        combo->setModel(model);
        // One line a row: the list lays out its rows without asking each its size.
        if (auto* list = qobject_cast<QListView*>(combo->view())) list->setUniformItemSizes(true);
        filler = new LookupFiller(combo, model);
    }
    filler->model()->setSource(std::move(source));
    filler->model()->setEmptyFirst(empty);
    filler->refill();
}

} // namespace

void fillLookup(LookupCombo* combo, db::Database& db, const LookupSource& source, const std::optional<EmptyFirst>& empty)
{
    fill(combo, std::make_unique<TableSource>(db, source), empty);
}

void fillLookup(LookupCombo* combo, LookupReader read, const std::optional<EmptyFirst>& empty)
{
    fill(combo, std::make_unique<ListSource>(std::move(read)), empty);
}

void whenLookupFilled(LookupCombo* combo, std::function<void()> filled)
{
    if (LookupFiller* filler = fillerOf(combo)) filler->setFilled(filled);
    filled();
}

bool movesInClosedCombo(int key)
{
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
        return true;
    default:
        return false;
    }
}

void refillLookup(LookupCombo* combo)
{
    if (LookupFiller* filler = fillerOf(combo)) filler->refill();
}

LookupCombo::LookupCombo(QWidget* parent) : QComboBox(parent) {}

QVariant LookupCombo::chosenKey() const
{
    const int at = QComboBox::currentIndex();
    if (at < 0) return {};
    if (LookupFiller* filler = fillerOf(const_cast<LookupCombo*>(this))) return filler->model()->rowAt(at).key;
    return QComboBox::itemData(at);
}

namespace {

// The row found for a key, or "none" when none was: never another row.
bool chooseRowOrNone(LookupCombo* combo, int row)
{
    if (row < 0) {
        combo->chooseNone();
        return false;
    }
    static_cast<QComboBox*>(combo)->setCurrentIndex(row);
    return true;
}

} // namespace

bool LookupCombo::chooseKey(const QVariant& key)
{
    LookupFiller* filler = fillerOf(this);
    int row = -1;
    if (!filler) {
        row = QComboBox::findData(key);
    } else if (filler->model()->hasEmptyRow() && filler->model()->isEmptyKey(key)) {
        chooseNone();
        return true;
    } else if (key.isValid() && !key.isNull() && key != QVariant(0)) {
        row = filler->model()->rowOfKey(key, true);
    }
    return chooseRowOrNone(this, row);
}

bool LookupCombo::chooseByText(int column, const QString& text)
{
    LookupFiller* filler = fillerOf(this);
    int row = -1;
    if (!filler) {
        row = QComboBox::findData(text, column == 0 ? int(Qt::DisplayRole) : Qt::UserRole + column, Qt::MatchExactly | Qt::MatchCaseSensitive);
    } else if (const std::optional<QVariant> key = filler->model()->source().keyWhere(column, text)) {
        row = filler->model()->rowOfKey(*key, true);
    }
    return chooseRowOrNone(this, row);
}

QString LookupCombo::textOfKey(const QVariant& key) const
{
    LookupFiller* filler = fillerOf(const_cast<LookupCombo*>(this));
    if (!filler) {
        const int at = QComboBox::findData(key);
        return at < 0 ? QString() : itemText(at);
    }
    LookupModel* model = filler->model();
    const int held = model->heldRow(key);
    if (held >= 0) return model->rowAt(held).texts.value(0);
    const std::optional<LookupRow> row = model->source().rowWithKey(key);
    return row ? row->texts.value(0) : QString();
}

void LookupCombo::chooseNone()
{
    LookupFiller* filler = fillerOf(this);
    if (filler && filler->model()->hasEmptyRow()) {
        QComboBox::setCurrentIndex(filler->model()->rowOfKey(filler->model()->emptyKey(), false));
        return;
    }
    QComboBox::setCurrentIndex(-1);
}

void LookupCombo::closeListChoosingHighlighted()
{
    if (!view() || !view()->isVisible()) return;
    const int highlighted = view()->currentIndex().row();
    hidePopup();
    if (highlighted >= 0) QComboBox::setCurrentIndex(highlighted);
}

bool LookupCombo::noneChosen() const
{
    const QVariant key = chosenKey();
    if (!key.isValid()) return true;
    LookupFiller* filler = fillerOf(const_cast<LookupCombo*>(this));
    return filler && filler->model()->isEmptyKey(key);
}

} // namespace kt7::ui
