#pragma once
// A read-only grid over a cursor: whole-row selection, rows fetched as the
// view scrolls in either direction (the model holds a bounded window of them),
// and the selection kept on the cursor's current row in both directions;
// Ctrl+Home and Ctrl+End go to the first and last row of the whole list.
// The lists and lookup dialogs of every subsystem use it.
#include "platform/db/Table.h"
#include "platform/db/TableModel.h"

#include <QHash>
#include <QTableView>
#include <functional>

class QIdentityProxyModel;
class QKeyEvent;

namespace kt7::ui {

// Moves `table` to its first row, in its order and within its filter, that
// also matches `match`; false (the position unchanged) when there is none.
// Goes through a second cursor, so a filtered table is searched with its own
// filter's values bound first.
bool locateRow(db::Table& table, const db::Filter& match);

// The character a key press types into a list's find (one printable
// character, without Ctrl or Alt); a null character for any other key.
QChar typedCharacter(const QKeyEvent* event);

class CursorGrid : public QTableView {
    Q_OBJECT
public:
    // Shows a field's value as text (the account type as its name, for one).
    using Display = std::function<QVariant(const QString& field, const QVariant& value)>;

    // Shows a cell from its column, its value and the other fields of its row
    // (a period with its year, a number that is missing); takes precedence over Display.
    using RowDisplay =
        std::function<QVariant(int column, const QVariant& value, const std::function<QVariant(const QString& field)>& rowValue)>;

    explicit CursorGrid(QWidget* parent = nullptr);
    ~CursorGrid() override;

    // Shows `fields` of `table` under `titles` (empty titles: no header).
    void bind(db::Table* table, const QStringList& fields, const QStringList& titles, Display display = {});
    db::Table* table() const { return table_; }
    void setRowDisplay(RowDisplay display) { rowDisplay_ = std::move(display); }
    const RowDisplay& rowDisplay() const { return rowDisplay_; }
    // Aligns a column's cells (amounts to the right, codes centred) and centres its title.
    void setColumnAlignment(int column, Qt::Alignment alignment);
    // Sizes each column to its field's width in characters of the grid's font
    // (text by its size, numbers, amounts and dates by what they show), or to
    // `designed[c]` pixels where that is wider, and right-aligns amounts and
    // rates. Returns the sum of the column widths.
    int fitColumnsToFields(const QList<int>& designed = {});
    // Re-reads the rows after the cursor's order, filter or rows changed, and
    // selects its current row.
    void reload();
    // Selects the cursor's current row.
    void syncToCursor();

signals:
    void rowActivated();      // Enter or a double-click
    void rowClicked();        // a click on a row
    void keyTyped(QChar key); // a printable character typed into the grid

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void currentRowChanged(const QModelIndex& current);
    void keepRowsInPlace(int rowsAtTop);
    // At the top of the rows held with rows before them: read the block before.
    void fetchAboveAtTop();
    db::Table* table_ = nullptr;
    db::TableModel* model_ = nullptr;
    QIdentityProxyModel* proxy_ = nullptr;
    QHash<int, Qt::Alignment> aligns_;
    bool syncing_ = false;
    bool shifting_ = false; // keeping the rows shown in place
    qint64 keepTop_ = 0;    // the row shown at the top while the model shifts
    QStringList fields_;
    RowDisplay rowDisplay_;
};

} // namespace kt7::ui
