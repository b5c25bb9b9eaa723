#pragma once
// A lookup combo's rows: the window of its table's rows around its choice,
// with the rows it keeps beside the window (the combo's own business:
// nothing outside platform/ui/lookup and LookupCombo includes this).
#include "platform/ui/lookup/RowSource.h"

#include <QAbstractTableModel>
#include <QHash>
#include <memory>
#include <optional>

class QComboBox;

namespace kt7::ui::lookup {

// The combo's rows: an empty first row when asked (while the window starts at
// the table's first row), the window of rows read (a chosen row the table
// lost kept in its place among them), then the row chosen before the window
// moved when the window does not hold it, on its own side of the window. A
// kept row goes once the choice moves on. A row's key is its Qt::UserRole;
// Qt::UserRole + 1 gives its second column's text.
class LookupModel : public QAbstractTableModel {
public:
    explicit LookupModel(QComboBox* combo);
    ~LookupModel() override;

    void setSource(std::unique_ptr<RowSource> source);
    RowSource& source() const { return *source_; }
    bool hasSource() const { return bool(source_); }
    void setEmptyFirst(const std::optional<EmptyFirst>& empty);

    bool filled() const { return filled_; }
    // While the list's scroll bar is dragged, its ends read the table's ends
    // rather than the next rows.
    void setDragging(bool dragging) { dragging_ = dragging; }
    bool atStart() const { return atStart_; }
    bool atEnd() const { return atEnd_; }
    bool hasPinned() const { return !pinned_.isEmpty() || lost_ >= 0; }
    // Whether the choice is a row kept apart from the window (the window
    // moved away from it), so that its neighbours are not beside it.
    bool choiceApart() const;
    int firstWindowRow() const { return (emptyShown() ? 1 : 0) + (pinnedBefore_ ? int(pinned_.size()) : 0); }
    int lastWindowRow() const { return firstWindowRow() + int(rows_.size()) - 1; }
    // The row Home goes to: "none" where the combo has an empty row, else the
    // window's first row (the window at the table's first rows).
    int homeRow() const { return emptyShown() ? 0 : firstWindowRow(); }

    // Shows `w`, keeping the combo's choice by its key; emits none of the
    // combo's signals. False when the rows are the ones shown already.
    bool show(RowWindow w);
    // Drops the kept rows the choice has left.
    void unpin();
    // Reads the rows before the window (the empty row with them when they
    // reach the first row); returns the number of rows added at the top.
    int readBefore();
    // Reads the rows after the window.
    void readAfter();

    LookupRow rowAt(int row) const;
    // The row holding `key` among the rows shown, -1 when none.
    int heldRow(const QVariant& key) const;
    bool isEmptyKey(const QVariant& key) const { return empty_ && key == empty_->key; }
    bool hasEmptyRow() const { return empty_.has_value(); }
    QVariant emptyKey() const { return empty_ ? empty_->key : QVariant(); }
    // The row of `key`: among the rows shown, else the window moved to it
    // (read afresh when `fresh`); -1 when the table has no such row.
    int rowOfKey(const QVariant& key, bool fresh);
    // The row of `row` among the rows shown, else `row` kept beside the
    // window as a chosen row the window does not hold; reads nothing.
    int keep(const LookupRow& row);
    // The first row at or after row `from` whose text in `column` starts
    // with `text`, the search going round to the first row; the window
    // moves to it when it does not hold it. -1 when no row matches.
    int findText(const QString& text, int from, int column, Qt::CaseSensitivity cs);
    // The first row of the table's order whose text in `column` starts with
    // `text`, case aside; the window moves to it when it does not hold it.
    // -1 when no row matches.
    int findFirst(const QString& text, int column);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    bool emptyShown() const { return empty_ && atStart_; }
    int pinnedRow() const { return pinnedBefore_ ? (emptyShown() ? 1 : 0) : lastWindowRow() + 1; }
    bool sortsBefore(const LookupRow& row) const;
    bool sameRows(const LookupRows& rows) const;
    int pin(const LookupRow& row);
    int rowFound(const std::optional<LookupRow>& found);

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

} // namespace kt7::ui::lookup
