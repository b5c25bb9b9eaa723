/*
 * A table view over a db::Table whose TableModel holds only a window of rows around the table's
 * cursor. bind builds that model and wraps it in a DisplayProxy, which applies the display
 * callbacks, the column alignments and the header titles. The view's current row and the table's
 * cursor follow each other: syncToCursor moves the selection to the cursor, and currentRowChanged
 * moves the cursor to the selection. syncing_ stops each of these from feeding the other.
 * Scrolling to the top, Up or PageUp on the first row, or the wheel turned up asks the model for
 * the block before. The aboutToShiftAtTop and shiftedAtTop signals keep the top row in place while
 * that block arrives.
 */
#include "platform/ui/CursorGrid.h"

#include "platform/ui/FieldWidth.h"
#include "platform/ui/ShownText.h"

#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QKeyEvent>
#include <QScrollBar>
#include <QWheelEvent>

namespace kt7::ui {
namespace {

// Shows each field through the grid's display rules; assistive technology
// reads the text the grid's delegates paint (ShownTextProxy).
class DisplayProxy : public ui::ShownTextProxy {
public:
    DisplayProxy(QStringList fields, QStringList titles, CursorGrid::Display display, const QHash<int, Qt::Alignment>* aligns,
                 const CursorGrid* grid)
        : ui::ShownTextProxy(const_cast<CursorGrid*>(grid)), fields_(std::move(fields)), titles_(std::move(titles)),
          display_(std::move(display)), aligns_(aligns), grid_(grid)
    {
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        // Only columns given an alignment through setColumnAlignment answer here, with vertical
        // centring added; the others fall through to the source.
        if (role == Qt::TextAlignmentRole && aligns_->contains(index.column()))
            return QVariant::fromValue(aligns_->value(index.column()) | Qt::AlignVCenter);
        // Accessible text comes from ShownTextProxy, so it matches what the delegates paint.
        if (role == Qt::AccessibleTextRole) return ui::ShownTextProxy::data(index, role);
        // The display role reads the raw EditRole value, so the display rules get the value itself
        // and not the source's formatted text.
        const QVariant v = QIdentityProxyModel::data(index, role == Qt::DisplayRole ? Qt::EditRole : role);
        if (role != Qt::DisplayRole) return v;
        // A row display callback wins over the per-field one. It gets the column, the raw value
        // and a lookup of any bound field of the same row by name; a field that is not bound gives
        // an invalid QVariant.
        if (grid_->rowDisplay()) {
            auto rowValue = [&](const QString& field) {
                const int c = int(fields_.indexOf(field));
                return c < 0 ? QVariant() : QIdentityProxyModel::data(index.siblingAtColumn(c), Qt::EditRole);
            };
            return grid_->rowDisplay()(index.column(), v, rowValue);
        }
        if (display_) return display_(fields_.value(index.column()), v);
        // With neither callback, the source's own display text is shown.
        return QIdentityProxyModel::data(index, role);
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        // Titles go by column position; a column past the end of the list gets an empty header.
        if (o == Qt::Horizontal && role == Qt::DisplayRole) return titles_.value(section);
        // A column with its own alignment gets a centred header, whatever the alignment of its
        // cells.
        if (o == Qt::Horizontal && role == Qt::TextAlignmentRole && aligns_->contains(section))
            return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
        return QIdentityProxyModel::headerData(section, o, role);
    }

private:
    QStringList fields_, titles_;
    CursorGrid::Display display_;
    const QHash<int, Qt::Alignment>* aligns_; // the grid's, which outlives the proxy
    const CursorGrid* grid_;
};

} // namespace

QChar typedCharacter(const QKeyEvent* event)
{
    const QString text = event->text();
    // Codes up to 27 (control characters and Esc), Delete (0x7f) and Ctrl or Alt chords are not
    // typed text; a null QChar means nothing was typed.
    if (text.size() == 1 && text.at(0).unicode() > 27 && text.at(0) != QChar(0x7f)
        && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return text.at(0);
    return {};
}

bool locateRow(db::Table& table, const db::Filter& match)
{
    // A second cursor with the table's index and filter, narrowed by `match`, so the table's own
    // cursor moves only when a match is found. The result is false when nothing matches or the
    // table cannot go to that row id.
    db::Table probe(table.database(), table.definition().name);
    probe.setIndex(table.indexName());
    probe.setFilter(table.filter() && match);
    probe.open();
    return !probe.isEmpty() && table.gotoRowId(probe.rowId());
}

CursorGrid::CursorGrid(QWidget* parent) : QTableView(parent)
{
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTabKeyNavigation(false);
    verticalHeader()->hide();
    setWordWrap(false); // one line per row; a long text is cut at its column's edge
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setStretchLastSection(true);
    // A double click activates the row, just as Enter does in keyPressEvent.
    connect(this, &QAbstractItemView::doubleClicked, this, [this] { emit rowActivated(); });
    // The model holds a window of rows: scrolling to its top reads the block before it.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { fetchAboveAtTop(); });
}

void CursorGrid::fetchAboveAtTop()
{
    // While keepRowsInPlace scrolls, reaching the top must not ask for yet another block.
    if (shifting_) return;
    // Only at the scroll bar's minimum, and only when the model says there are rows before the
    // ones it holds.
    if (model_ && verticalScrollBar()->value() == verticalScrollBar()->minimum() && model_->canFetchBefore()) model_->fetchBefore();
}

void CursorGrid::keepRowsInPlace(int)
{
    // Rows added or dropped above the view: scroll so that the row shown at the top stays there.
    const int row = model_->rowOf(keepTop_);
    keepTop_ = 0;
    if (row < 0) return;
    shifting_ = true;
    // The scroll range is brought up to the new row count first, so scrollTo can reach the row.
    updateGeometries();
    scrollTo(proxy_->index(row, 0), QAbstractItemView::PositionAtTop);
    shifting_ = false;
}

CursorGrid::~CursorGrid() = default;

void CursorGrid::bind(db::Table* table, const QStringList& fields, const QStringList& titles, Display display)
{
    table_ = table;
    fields_ = fields;
    // Rebinding drops the previous proxy and model; the proxy goes first, since it wraps the
    // model.
    delete proxy_;
    delete model_;
    model_ = new db::TableModel(*table, fields, this);
    // Notes the id of the row at the top of the viewport (rowAt(0)) before the model shifts.
    connect(model_, &db::TableModel::aboutToShiftAtTop, this, [this] { keepTop_ = model_->rowIdAt(rowAt(0)); });
    connect(model_, &db::TableModel::shiftedAtTop, this, &CursorGrid::keepRowsInPlace);
    // The proxy reads aligns_ through a pointer, so later setColumnAlignment calls show up without
    // rebinding.
    proxy_ = new DisplayProxy(fields, titles, std::move(display), &aligns_, this);
    proxy_->setSourceModel(model_);
    setModel(proxy_);
    horizontalHeader()->setVisible(!titles.isEmpty());
    // setModel gives the view a new selection model, so this connection is made again on each
    // bind.
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { currentRowChanged(current); });
    syncToCursor();
}

// Fits each column from its field type: a string by its declared size; Smallint 4, Integer and
// AutoInc 7, Float 12 and Money 15 digits; Date 10 and Boolean 3 characters; any other type 30. A
// column with no field definition gets 10 characters of text. designed.value(c) is 0 past the end
// of `designed`. The result is the width of the visible columns, and Float and Money columns are
// right-aligned afterwards.
int CursorGrid::fitColumnsToFields(const QList<int>& designed)
{
    using ui::Chars;
    int total = 0;
    QList<int> right;
    for (int c = 0; c < fields_.size(); ++c) {
        const db::FieldDef* f = table_ ? table_->definition().field(fields_[c]) : nullptr;
        int chars = 10;
        Chars kind = Chars::Text;
        if (f) {
            switch (f->type) {
            case db::FieldType::String: chars = f->size; break;
            case db::FieldType::Smallint:
                chars = 4;
                kind = Chars::Digits;
                break;
            case db::FieldType::Integer:
            case db::FieldType::AutoInc:
                chars = 7;
                kind = Chars::Digits;
                break;
            case db::FieldType::Float:
                chars = 12;
                kind = Chars::Digits;
                break;
            case db::FieldType::Money:
                chars = 15;
                kind = Chars::Digits;
                break;
            case db::FieldType::Date: chars = 10; break;
            case db::FieldType::Boolean: chars = 3; break;
            default: chars = 30; break;
            }
            if (f->type == db::FieldType::Float || f->type == db::FieldType::Money) right << c;
        }
        ui::fitColumn(this, c, chars, kind, designed.value(c));
        // Hidden columns are fitted but left out of the total.
        if (!isColumnHidden(c)) total += columnWidth(c);
    }
    for (int c : right) setColumnAlignment(c, Qt::AlignRight);
    return total;
}

void CursorGrid::setColumnAlignment(int column, Qt::Alignment alignment)
{
    aligns_.insert(column, alignment);
    // Repaints so the shown cells take the new alignment; before bind there is no model and
    // nothing to repaint.
    if (model()) viewport()->update();
}

void CursorGrid::reload()
{
    if (!model_) return;
    // Selection changes caused by the reload must not move the table's cursor.
    syncing_ = true;
    model_->reload();
    syncing_ = false;
    syncToCursor();
}

void CursorGrid::syncToCursor()
{
    if (!model_ || !table_ || !table_->isOpen()) return;
    syncing_ = true;
    if (table_->isEmpty()) {
        clearSelection();
    } else {
        const qint64 id = table_->rowId();
        // A cursor outside the held window makes the model reload the block around it, and the row
        // is looked up again.
        if (model_->rowOf(id) < 0) model_->reload(); // the block around the row
        const int row = model_->rowOf(id);
        if (row >= 0) {
            const QModelIndex at = proxy_->index(row, 0);
            selectionModel()->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            scrollTo(at);
        }
    }
    syncing_ = false;
}

void CursorGrid::currentRowChanged(const QModelIndex& current)
{
    if (syncing_ || !current.isValid() || !table_) return;
    const qint64 id = model_->rowIdAt(current.row());
    // Row id 0 counts as no row; the cursor is moved only when it stands on another row.
    if (id != 0 && id != table_->rowId()) table_->gotoRowId(id);
}

void CursorGrid::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        emit rowActivated();
        return;
    }
    // The first and the last row of the whole list, not of the rows held.
    if (table_ && table_->isOpen() && (event->modifiers() & Qt::ControlModifier)
        && (event->key() == Qt::Key_Home || event->key() == Qt::Key_End)) {
        // Ctrl+Home and Ctrl+End move the table's cursor and the view follows it, since the model
        // holds only some of the rows.
        if (event->key() == Qt::Key_Home) table_->first();
        else table_->last();
        syncToCursor();
        return;
    }
    // Moving up from the top row held goes on into the rows before it.
    if ((event->key() == Qt::Key_Up || event->key() == Qt::Key_PageUp) && currentIndex().row() <= 0) fetchAboveAtTop();
    // Printable keys go out as keyTyped and are not passed to QTableView, so its own keyboard
    // search does not run.
    if (const QChar typed = typedCharacter(event); !typed.isNull()) {
        emit keyTyped(typed);
        return;
    }
    QTableView::keyPressEvent(event);
}

void CursorGrid::wheelEvent(QWheelEvent* event)
{
    // A positive y is the wheel turned up; the block before is asked for before the view scrolls.
    if (event->angleDelta().y() > 0) fetchAboveAtTop(); // the wheel turned up at the top
    QTableView::wheelEvent(event);
}

void CursorGrid::mouseReleaseEvent(QMouseEvent* event)
{
    QTableView::mouseReleaseEvent(event);
    // rowClicked is emitted after the view's own handling, and only when the button is released
    // over a cell.
    if (indexAt(event->position().toPoint()).isValid()) emit rowClicked();
}

} // namespace kt7::ui
