/*
 * Presents a lookup combo's rows as a Qt table model: an optional empty row, the window of rows
 * read from the RowSource, a chosen row the table lost kept inside that window, and chosen rows
 * kept before or after it. show() swaps in a new window and puts the combo's choice back by key,
 * readBefore() and readAfter() grow the window from the source, and unpin() drops kept rows once
 * the choice leaves them. Row lookups by key go through keyRows_, a cache that each step changing
 * the rows clears. A source must be set before any read or search.
 */
#include "platform/ui/lookup/LookupModel.h"

#include <QComboBox>
#include <QSignalBlocker>
#include <algorithm>

namespace kt7::ui::lookup {

LookupModel::LookupModel(QComboBox* combo) : QAbstractTableModel(combo), combo_(combo) {}

LookupModel::~LookupModel() = default;

void LookupModel::setSource(std::unique_ptr<RowSource> source) { source_ = std::move(source); }

void LookupModel::setEmptyFirst(const std::optional<EmptyFirst>& empty)
{
    // Skips the model reset only when the empty row is unchanged: absent both times, or present
    // both times with the same key.
    if (empty.has_value() == empty_.has_value() && (!empty || empty->key == empty_->key)) return;
    beginResetModel();
    empty_ = empty;
    endResetModel();
}

bool LookupModel::choiceApart() const
{
    if (pinned_.isEmpty()) return false;
    const int at = combo_->currentIndex();
    return at >= pinnedRow() && at < pinnedRow() + pinned_.size();
}

bool LookupModel::show(RowWindow w)
{
    // A refill that brings the same ends and the same rows (by key, texts and row id), with
    // nothing kept, leaves the view and the choice untouched and reports false.
    if (filled_ && !hasPinned() && w.atStart == atStart_ && w.atEnd == atEnd_ && sameRows(w.rows)) return false;
    const int at = combo_->currentIndex();
    // The choice is taken by value before the reset, since the reset moves every index.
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
    // lostAt marks where a chosen row the table no longer has stood, e.g. 3 rows read before it
    // and 3 after give lostAt 3, so it goes back between them at index 3.
    if (chosen && w.lostAt >= 0 && w.lostAt <= rows_.size()) {
        rows_.insert(w.lostAt, *chosen);
        lost_ = w.lostAt;
    }
    keyRows_.clear();
    // columns_ only grows, so a refill with fewer texts per row keeps the columns shown.
    for (const LookupRow& r : std::as_const(rows_)) columns_ = std::max(columns_, int(r.texts.size()));
    const bool first = !filled_;
    filled_ = true;
    endResetModel();
    if (first) return true;
    if (!chosen) {
        combo_->setCurrentIndex(-1);
        return true;
    }
    // The row is sought after endResetModel, among the new rows plus the empty row.
    int row = heldRow(chosen->key);
    // The chosen row is not among the rows now held: it stays chosen as it was.
    if (row < 0) row = pin(*chosen);
    combo_->setCurrentIndex(row);
    return true;
}

void LookupModel::unpin()
{
    const int at = combo_->currentIndex();
    // Kept rows go together, and only once the combo's index lies outside them.
    if (!pinned_.isEmpty() && (at < pinnedRow() || at >= pinnedRow() + pinned_.size())) {
        const int first = pinnedRow();
        beginRemoveRows({}, first, first + int(pinned_.size()) - 1);
        pinned_.clear();
        pinnedBefore_ = false;
        keyRows_.clear();
        endRemoveRows();
    }
    // Runs after the kept rows are removed, so firstWindowRow() already leaves them out when
    // placing the lost row.
    if (lost_ >= 0 && at != firstWindowRow() + lost_) {
        const int row = firstWindowRow() + lost_;
        beginRemoveRows({}, row, row);
        rows_.removeAt(lost_);
        lost_ = -1;
        keyRows_.clear();
        endRemoveRows();
    }
}

int LookupModel::readBefore()
{
    if (atStart_ || rows_.isEmpty()) return 0;
    // Backward reads come nearest row first, hence the reverse that follows.
    LookupRows more = source_->next(rows_.first(), false, RowsPerRead);
    // A read shorter than asked means the table's first row was reached.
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
        // atStart_ is set before endInsertRows so emptyShown() already counts row 0 when the view
        // asks; e.g. three rows read that reach the start return 4.
        beginInsertRows({}, 0, 0);
        atStart_ = true;
        keyRows_.clear();
        endInsertRows();
        ++added;
    }
    atStart_ = start;
    return added;
}

void LookupModel::readAfter()
{
    if (atEnd_ || rows_.isEmpty()) return;
    const LookupRows more = source_->next(rows_.last(), true, RowsPerRead);
    // New rows go below the window, above any rows kept after it.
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

LookupRow LookupModel::rowAt(int row) const
{
    // The empty row carries only its key, no texts.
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

int LookupModel::heldRow(const QVariant& key) const
{
    if (keyRows_.isEmpty()) {
        const int n = rowCount();
        keyRows_.reserve(n);
        // Going from the last row up lets the first row overwrite later ones with the same key
        // text.
        for (int r = n - 1; r >= 0; --r) keyRows_.insert(rowAt(r).key.toString(), r); // the first row wins
    }
    const auto it = keyRows_.constFind(key.toString());
    if (it == keyRows_.constEnd()) return -1;
    // Keys are hashed as text, so the real key is compared too: an int 5 and a string "5" share an
    // entry but do not match.
    return rowAt(*it).key == key ? *it : -1;
}

int LookupModel::rowOfKey(const QVariant& key, bool fresh)
{
    if (!fresh) {
        const int r = heldRow(key);
        if (r >= 0) return r;
    }
    if (isEmptyKey(key)) {
        // An empty key re-reads the table's start only when the window has left it or a fresh read
        // is asked for.
        if (!atStart_ || fresh) show(source_->around({}));
        return heldRow(key);
    }
    RowWindow w = source_->around(key);
    // A key the table lacks leaves the window where it is.
    if (!w.found) return -1;
    show(std::move(w));
    return heldRow(key);
}

int LookupModel::keep(const LookupRow& row)
{
    // Without a shown empty row the empty key has no row to keep.
    if (isEmptyKey(row.key) && !emptyShown()) return -1;
    const int held = heldRow(row.key);
    if (held >= 0) return held;
    // The rows moving under the choice are no change of it: what the choice left stays until it is chosen.
    const QSignalBlocker quiet(combo_);
    return pin(row);
}

int LookupModel::findText(const QString& text, int from, int column, Qt::CaseSensitivity cs)
{
    const int first = firstWindowRow(), last = lastWindowRow();
    auto matches = [&](const LookupRow& row) { return row.texts.value(column).startsWith(text, cs); };
    for (int r = std::max(from, first); r <= last; ++r)
        if (matches(rowAt(r))) return r;
    // With the whole table held, a column other than the first, or no search on the source, the
    // search wraps round within the window only.
    if ((atStart_ && atEnd_) || column != 0 || !source_->searchable()) {
        for (int r = first; r < std::min(from, last + 1); ++r)
            if (matches(rowAt(r))) return r;
        return -1;
    }
    // Past the window: the next row that starts with the text after it,
    // else the table's first one.
    if (!atEnd_ && !rows_.isEmpty())
        if (const std::optional<LookupRow> after = source_->firstStartingWith(text, &rows_.last())) return rowOfKey(after->key, true);
    return rowFound(source_->firstStartingWith(text, nullptr));
}

int LookupModel::findFirst(const QString& text, int column)
{
    // Where the window starts at the table's first row, or the table cannot
    // be searched, the first match among the window's rows is the first.
    const bool searchable = column == 0 && source_->searchable();
    if (atStart_ || !searchable) {
        for (int r = firstWindowRow(); r <= lastWindowRow(); ++r)
            if (rowAt(r).texts.value(column).startsWith(text, Qt::CaseInsensitive)) return r;
        // A window at the start and the end holds the whole table, so nothing matched anywhere.
        if (atEnd_ || !searchable) return -1;
    }
    return rowFound(source_->firstStartingWith(text, nullptr));
}

// The row of `found`, a row the table search gave: among the rows shown,
// else the window moved to it; -1 for none.
int LookupModel::rowFound(const std::optional<LookupRow>& found)
{
    if (!found) return -1;
    const int r = heldRow(found->key);
    return r >= 0 ? r : rowOfKey(found->key, true);
}

int LookupModel::rowCount(const QModelIndex& parent) const
{
    // Rows are counted as the empty row, then the window and the kept rows.
    return parent.isValid() ? 0 : int(rows_.size() + pinned_.size()) + (emptyShown() ? 1 : 0);
}

int LookupModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : columns_; }

// No rows are fetched while the scroll bar is dragged, so dragging to the bottom does not read
// every page in turn.
bool LookupModel::canFetchMore(const QModelIndex& parent) const { return !parent.isValid() && !atEnd_ && !rows_.isEmpty() && !dragging_; }

void LookupModel::fetchMore(const QModelIndex& parent)
{
    if (!parent.isValid()) readAfter();
}

QVariant LookupModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const LookupRow row = rowAt(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        // A column a row has no text for shows an empty text.
        return row.texts.value(index.column());
    case Qt::UserRole:
        return row.key;
    case Qt::UserRole + 1:
        return row.texts.value(1);
    default:
        return {};
    }
}

// Whether `row` stands before the window's first row in the index's order.
bool LookupModel::sortsBefore(const LookupRow& row) const
{
    // Rows without an order value are treated as coming after the window.
    if (rows_.isEmpty() || row.order.isEmpty() || rows_.first().order.isEmpty()) return false;
    const int c = orderFold(row.order.value(0).toString()).compare(orderFold(rows_.first().order.value(0).toString()));
    // Equal folded texts fall back to row id, e.g. "Ab" with id 4 sorts before "ab" with id 9.
    return c < 0 || (c == 0 && row.rowId < rows_.first().rowId);
}

bool LookupModel::sameRows(const LookupRows& rows) const
{
    // Order values are not compared; key, texts and row id decide.
    if (rows.size() != rows_.size()) return false;
    for (int i = 0; i < rows.size(); ++i)
        if (rows[i].key != rows_[i].key || rows[i].texts != rows_[i].texts || rows[i].rowId != rows_[i].rowId) return false;
    return true;
}

// Keeps `row` shown on its side of the window: before it when it stands
// before it in the order, else after it.
int LookupModel::pin(const LookupRow& row)
{
    // The first kept row picks the side; later ones join the same side whatever their order.
    const bool before = pinned_.isEmpty() ? sortsBefore(row) : pinnedBefore_;
    // Before the window a new row goes below the empty row and the rows already kept there; after
    // it, at the very end.
    const int at = before ? (emptyShown() ? 1 : 0) + (pinnedBefore_ ? int(pinned_.size()) : 0) : rowCount();
    beginInsertRows({}, at, at);
    pinnedBefore_ = before;
    pinned_.append(row);
    keyRows_.clear();
    endInsertRows();
    return at;
}

} // namespace kt7::ui::lookup
