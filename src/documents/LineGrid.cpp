#include "documents/LineGrid.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyledItemDelegate>
#include <QScopedValueRollback>
#include <QTimer>

#include <utility>

#include "platform/system/Error.h"
#include "platform/ui/Application.h"
#include "platform/ui/Decision.h"
#include "platform/ui/FieldWidth.h"
#include "platform/ui/ListWindow.h"
#include "platform/ui/LookupCombo.h"

namespace kt7::documents {

namespace {

// The grid's handling of a key or a click: the first line the current cell
// moves to meanwhile is one the user came onto (what the window does about
// it, a refusal putting the user back on the line left, is not).
class UserMove {
public:
    explicit UserMove(bool& pending) : pending_(pending) { pending_ = true; }
    ~UserMove() { pending_ = false; }
    UserMove(const UserMove&) = delete;
    UserMove& operator=(const UserMove&) = delete;

private:
    bool& pending_;
};

// A printable character typed without Ctrl or Alt.
bool isTyping(const QKeyEvent* event)
{
    const QString text = event->text();
    return text.size() == 1 && text.at(0).unicode() > 27 && text.at(0).isPrint()
           && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
}

// Paints the ellipsis button at the right end of the account and sub-account
// cells; a click on the cell opens the lookup.
class EllipsisColumn : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    static int buttonWidth(const QWidget* w) { return LineGrid::ellipsisWidth(w); }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem text = option;
        const int bw = buttonWidth(option.widget);
        text.rect.setRight(option.rect.right() - bw);
        QStyledItemDelegate::paint(painter, text, index);
        if (!(index.flags() & Qt::ItemIsEnabled)) return;
        QStyleOptionButton button;
        button.rect = QRect(option.rect.right() - bw + 1, option.rect.top() + 1, bw - 1, option.rect.height() - 2);
        button.text = QStringLiteral("...");
        button.state = QStyle::State_Enabled | QStyle::State_Raised;
        const QWidget* w = option.widget;
        QStyle* style = w ? w->style() : QApplication::style();
        style->drawControl(QStyle::CE_PushButton, &button, painter, w);
    }
};

// The pick-list rule of servePickListCells: the grid's viewport is watched
// for the combo boxes its delegates open in the cells.
class PickListCells : public QObject {
public:
    explicit PickListCells(QAbstractItemView* grid) : QObject(grid), grid_(grid)
    {
        setObjectName(QStringLiteral("pickListCells"));
        grid->viewport()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == grid_->viewport()) {
            if (event->type() == QEvent::ChildPolished)
                if (auto* list = qobject_cast<QComboBox*>(static_cast<QChildEvent*>(event)->child())) list->installEventFilter(this);
            return false;
        }
        if (event->type() != QEvent::Wheel && event->type() != QEvent::KeyPress) return false;
        auto* list = qobject_cast<QComboBox*>(watched);
        if (!list || list->parent() != grid_->viewport() || list->view()->isVisible()) return false;
        if (event->type() == QEvent::Wheel) {
            QCoreApplication::sendEvent(grid_->viewport(), event); // scrolls the grid
            return true;
        }
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->modifiers() & Qt::AltModifier) return false; // Alt+Down opens the list
        if (!ui::movesInClosedCombo(key->key())) return false;
        // As the key pressed in a cell without its editor: the grid moves
        // (and the editor hands over what was chosen before, as on any move).
        key->accept();
        QCoreApplication::sendEvent(grid_, key);
        return true;
    }

private:
    QAbstractItemView* grid_;
};

} // namespace

void servePickListCells(QAbstractItemView* grid)
{
    if (!grid->findChild<QObject*>(QStringLiteral("pickListCells"), Qt::FindDirectChildrenOnly)) new PickListCells(grid);
}

// ---------------------------------------------------------------- grid

LineGrid::LineGrid(int rows, int columns, QWidget* parent) : QTableWidget(rows, columns, parent)
{
    // Focus moving from the grid (or its cell editor) to another control of
    // the same window is the grid being left.
    focusWatch_ = connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        focusOutOf_ = nullptr; // the editor's focus-out has been answered
        if (!old || !now || now->window() != window()) return;
        if (inGrid(old) && !inGrid(now)) {
            focusLeft();
        } else if (!inGrid(old) && inGrid(now) && old->window() == window() && !refocusing_) {
            // The user's click, Tab or shortcut into the grid brings them onto its current line.
            const Qt::FocusReason r = focusReason_;
            if (r == Qt::MouseFocusReason || r == Qt::TabFocusReason || r == Qt::BacktabFocusReason || r == Qt::ShortcutFocusReason)
                cameOnto(currentRow(), true);
            emit entered();
        }
        // The grid itself given the focus while a cell holds typing not
        // taken (a click beside the cells): the typing keeps the focus.
        if (now == this && typedEditor() && cellAt_ == currentIndex()) {
            QTimer::singleShot(0, this, [this] {
                QLineEdit* typed = typedEditor();
                if (typed && hasFocus() && cellAt_ == currentIndex()) typed->setFocus(Qt::OtherFocusReason);
            });
        }
    });
    servePickListCells(this);
}

LineGrid::~LineGrid() { disconnect(focusWatch_); }

int LineGrid::ellipsisWidth(const QWidget* widget) { return widget->fontMetrics().horizontalAdvance(QStringLiteral("...")) + 10; }

void LineGrid::setEllipsisColumns(const QList<int>& columns)
{
    for (int c : columns) setItemDelegateForColumn(c, new EllipsisColumn(this));
}

void LineGrid::serveWindowKeys(const QList<QWidget*>& enterStays, bool pageDownFirst)
{
    if (servedWindow_) servedWindow_->removeEventFilter(this);
    servedWindow_ = window();
    enterStays_ = enterStays;
    servedWindow_->installEventFilter(this);
    if (!pageDownFirst) return;
    for (QWidget* w : servedWindow_->findChildren<QWidget*>()) {
        if (w == this || isAncestorOf(w) || pageDownFirst_.contains(w)) continue;
        w->installEventFilter(this);
        pageDownFirst_ << w;
        connect(w, &QObject::destroyed, this, [this](QObject* gone) { pageDownFirst_.removeAll(gone); });
    }
}

void LineGrid::addLineCommands(const std::function<void()>& newLine, const std::function<void()>& deleteLine,
                               const std::function<bool()>& locked)
{
    auto* actNew = new QAction(QStringLiteral("New"), this);
    actNew->setObjectName(QStringLiteral("mnuNew"));
    actNew->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Insert));
    auto* actDelete = new QAction(QStringLiteral("Delete"), this);
    actDelete->setObjectName(QStringLiteral("mnuDelete"));
    actDelete->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    addAction(actNew);
    addAction(actDelete);
    connect(actNew, &QAction::triggered, this, newLine);
    connect(actDelete, &QAction::triggered, this, deleteLine);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, [this, actNew, actDelete, locked](const QPoint& at) {
        if (locked && locked()) return;
        QMenu menu;
        menu.addAction(actNew);
        menu.addAction(actDelete);
        menu.exec(viewport()->mapToGlobal(at));
    });
}

void LineGrid::serveLines(const QList<int>& lookupColumns, LineActions actions, const QList<QWidget*>& enterStays)
{
    actions_ = std::move(actions);
    setLookupColumns(lookupColumns);
    setEllipsisColumns(lookupColumns);
    const auto locked = [this] { return actions_.locked && actions_.locked(); };
    addLineCommands([this] { appendAfterLeaving([this] { ui::runCommand(actions_.append); }); },
                    [this] { ui::runCommand(actions_.remove); }, locked);
    serveWindowKeys(enterStays, true);
    connect(this, &LineGrid::lookupKey, this, [this](int row, int column, QChar key) {
        if (isLookupColumn(column)) ui::runCommand([&] { actions_.lookup(row, column, key); });
    });
    connect(this, &LineGrid::clearCell, this, [this](int row, int column) {
        if (isLookupColumn(column)) ui::runCommand([&] { actions_.clear(row, column); });
    });
    connect(this, &LineGrid::appendRequested, this, [this] { ui::runCommand(actions_.append); });
    connect(this, &LineGrid::leaveBackward, this, [this] { actions_.leaveBackward(); });
    // A click in a lookup cell (its ellipsis button or the cell) opens the
    // lookup; so does a double-click, unless its first click already did.
    connect(this, &QTableWidget::cellClicked, this, [this, locked](int row, int column) {
        // Not on a line the click could not move to (its line was refused when left).
        if (!isLookupColumn(column) || locked() || row != currentRow()) return;
        clickLookedUp_ = true;
        ui::runCommand([&] { actions_.lookup(row, column, QChar()); });
    });
    connect(this, &QTableWidget::cellDoubleClicked, this, [this, locked](int row, int column) {
        if (!isLookupColumn(column) || locked() || clickLookedUp_ || row != currentRow()) return;
        ui::runCommand([&] { actions_.lookup(row, column, QChar()); });
    });
    if (actions_.movedOff) {
        connect(this, &QTableWidget::currentCellChanged, this, [this](int row, int, int previousRow, int) {
            if (previousRow < 0 || previousRow == row || (actions_.filling && actions_.filling())) return;
            QTimer::singleShot(0, this, [this, previousRow] { ui::runCommand([&] { actions_.movedOff(previousRow); }); });
        });
    }
}

// ---------------------------------------------------------------- cells

void LineGrid::serveCells(CellTake take)
{
    cellTake_ = std::move(take);
    // Text the program writes into a cell, the window's own filling aside
    // (its take ignores that): taken as typed text is.
    connect(this, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (takingCell_ || !item) return;
        const int row = item->row(), column = item->column();
        Decision d;
        {
            const QScopedValueRollback taking(takingCell_, true);
            try {
                d = cellTake_(row, column, item->text());
            } catch (const UserError& e) {
                d = Decision::refuse(e.message());
            } catch (const std::exception& e) {
                ui::showFailure(e);
                d = Decision::refuse({});
            }
        }
        if (d.allowed()) return;
        ui::accept(d, window());
        if (undo_.refill) undo_.refill();
    });
}

QLineEdit* LineGrid::typedEditor() const { return cellEditor_ && typedIn(cellEditor_) ? cellEditor_.data() : nullptr; }

bool LineGrid::typedIn(const QLineEdit* editor) const
{
    // The editor's text is no longer what it last showed of the cell (or
    // last handed over).
    if (!cellTake_ || !editor || editor != cellEditor_ || !cellAt_.isValid() || !editor->isVisible()) return false;
    return editor->text() != shownText_;
}

bool LineGrid::takeTyped(QLineEdit* editor)
{
    if (!typedIn(editor)) return true;
    if (takingCell_) return false; // its refusal is being shown
    const QPersistentModelIndex at = cellAt_;
    const QString text = editor->text();
    const QPointer<QLineEdit> alive(editor);
    Decision d;
    {
        const QScopedValueRollback taking(takingCell_, true);
        try {
            d = cellTake_(at.row(), at.column(), text);
        } catch (const UserError& e) {
            d = Decision::refuse(e.message());
        } catch (const std::exception& e) {
            ui::showFailure(e); // a failure keeps the text too
            d = Decision::refuse({});
        }
        if (d.allowed()) {
            // Taken: the editor's text is no longer typing, also before the
            // window shows the cell's new value.
            if (alive && alive == cellEditor_) shownText_ = alive->text();
            return true;
        }
        // The text stays as typed, whatever the window showed meanwhile; the
        // user stays on the cell.
        if (alive && alive->text() != text) alive->setText(text);
        d.field.clear();
        ui::accept(d, window());
    }
    if (alive && alive->isVisible()) {
        const QScopedValueRollback back(refocusing_, true);
        alive->setFocus(Qt::OtherFocusReason);
        alive->selectAll();
    }
    return false;
}

void LineGrid::putBack(const QModelIndex& at)
{
    const QScopedValueRollback back(puttingBack_, true);
    selectionModel()->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect);
    if (cellEditor_ && cellEditor_->isVisible()) {
        const QScopedValueRollback refocus(refocusing_, true);
        cellEditor_->setFocus(Qt::OtherFocusReason);
    }
}

void LineGrid::commitData(QWidget* editor)
{
    auto* line = qobject_cast<QLineEdit*>(editor);
    if (!cellTake_ || !line || line != cellEditor_) {
        QTableWidget::commitData(editor);
        return;
    }
    // The editor losing the focus hands nothing over here: moving in the
    // grid takes it (currentChanged), leaving the grid is read as a box is
    // (focusLeft), another window reads nothing.
    if (focusOutOf_ == editor && !editor->hasFocus()) return;
    takeTyped(line);
}

void LineGrid::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles)
{
    // Typing not taken outlives the window showing its lines again; what a
    // take brings is shown in the editor.
    const QPointer<QLineEdit> typed = takingCell_ ? nullptr : typedEditor();
    const QString text = typed ? typed->text() : QString();
    QTableWidget::dataChanged(topLeft, bottomRight, roles);
    if (typed) {
        if (typed->text() != text) typed->setText(text);
    } else if (cellEditor_ && cellEditor_->isVisible()) {
        shownText_ = cellEditor_->text();
    }
}

void LineGrid::lineRefused(int row) { refusedLine_ = row; }

// ---------------------------------------------------------------- line undo

void LineGrid::serveLineUndo(LineUndo undo)
{
    undo_ = std::move(undo);
    origins_.clear();
    refusedLine_ = -1;
    cameOnto(currentRow());
}

void LineGrid::followLines()
{
    const int count = undo_.count();
    if (count < origins_.size()) origins_.clear();
    while (origins_.size() < count) origins_.append(std::nullopt);
}

void LineGrid::cameOnto(int row, bool userMove)
{
    if (!undo_.count) return;
    followLines();
    if (row < 0 || row >= origins_.size()) return;
    // Put there by the window (a refusal naming the line, a refill, the grid
    // left): the line keeps what it was when the user last came onto it.
    const bool put = !userMove && (!std::exchange(userMove_, false) || (undo_.filling && undo_.filling()));
    if (put && origins_[row]) return;
    origins_[row] = Origin{false, undo_.keep(row)};
}

void LineGrid::lineAppended(int row)
{
    if (!undo_.count) return;
    followLines();
    if (row >= 0 && row < origins_.size()) origins_[row] = Origin{true, {}};
}

void LineGrid::lineRemoved(int row)
{
    // What a cell editor of the line holds goes with it.
    if (cellEditor_ && cellEditor_->isVisible() && cellAt_.isValid() && cellAt_.row() == row)
        closeEditor(cellEditor_, QAbstractItemDelegate::RevertModelCache);
    if (row >= 0 && row < origins_.size()) origins_.removeAt(row);
    if (row == refusedLine_) refusedLine_ = -1;
    else if (row >= 0 && row < refusedLine_) --refusedLine_;
}

void LineGrid::linesReplaced()
{
    origins_.clear();
    refusedLine_ = -1;
    cameOnto(currentRow());
}

bool LineGrid::leaveLine(int row, int column, int to)
{
    if (!undo_.count || (undo_.locked && undo_.locked()) || (undo_.filling && undo_.filling())) return true;
    followLines();
    if (row < 0 || row >= origins_.size()) return true;
    // Moves made meanwhile (a refusal naming a cell, the lines shown again)
    // are the window's, not the user's.
    userMove_ = false;
    if (undo_.leave) {
        bool left = false; // a failure of the checks keeps the user on the line too
        ui::runCommand([&] { left = undo_.accept(undo_.leave(row)); });
        if (!left) {
            // Back on the line, its pending change kept for Esc: on the cell
            // the refusal named, or else the cell left.
            if (row < rowCount() && currentRow() != row) setCurrentCell(row, std::clamp(column, 0, columnCount() - 1));
            refusedLine_ = row;
            return false;
        }
    }
    // Stored: nothing of the line is pending any more.
    const bool stays = to == row;
    origins_[row] = std::nullopt;
    if (refusedLine_ == row) refusedLine_ = -1;
    if (undo_.store) {
        int at = to;
        ui::runCommand([&] { at = undo_.store(row, to); });
        origins_.clear(); // the lines may have moved; none of them is pending
        undo_.refill();
        followLines();
        if (at >= 0 && at < rowCount()) setCurrentCell(at, std::max(currentColumn(), 0));
        to = at;
    }
    // A user staying on the line (a new line to come, OK) undoes from here on.
    if (stays && to >= 0 && to < origins_.size()) origins_[to] = Origin{false, undo_.keep(to)};
    return true;
}

void LineGrid::appendAfterLeaving(const std::function<void()>& append)
{
    if (!commitPending()) return;
    const QModelIndex at = currentIndex();
    if (at.isValid() && !leaveLine(at.row(), at.column(), at.row())) return;
    // The window's move to the new line checks nothing more, and its own
    // leaveCurrentLine finds the line left.
    userMove_ = false;
    left_ = currentRow();
    append();
    left_ = -1;
}

bool LineGrid::leaveCurrentLine()
{
    if (left_ >= 0 && left_ == currentRow()) return true; // left already for the new line asked for
    if (!commitPending()) return false;
    const QModelIndex at = currentIndex();
    return !at.isValid() || leaveLine(at.row(), at.column(), at.row());
}

void LineGrid::undoCurrentLine()
{
    if (!undo_.count || (undo_.locked && undo_.locked())) return;
    // A cell editor still open gives its typing up with the line.
    if (state() == QAbstractItemView::EditingState)
        for (QWidget* editor : viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (editor->isVisible()) closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
    refusedLine_ = -1;
    followLines();
    const int row = currentRow();
    if (row < 0 || row >= origins_.size() || !origins_[row]) return;
    const Origin origin = *origins_[row];
    const int column = std::max(currentColumn(), 0);
    ui::runCommand([&] {
        if (origin.appended) {
            if (!undo_.accept(undo_.drop(row))) return;
            lineRemoved(row);
            undo_.refill();
            if (rowCount() > 0) setCurrentCell(std::min(row, rowCount() - 1), column);
        } else if (undo_.accept(origin.restore(row))) {
            undo_.refill();
        }
    });
}

bool LineGrid::isLookupColumn(int column) const
{
    return lookupColumns_ ? lookupColumns_->contains(column) : column > 0; // unless set: every column after the first
}

bool LineGrid::commitPending()
{
    if (state() != QAbstractItemView::EditingState) return true;
    // The open cell editor is the viewport's visible child.
    for (QWidget* editor : viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!editor->isVisible()) continue;
        if (auto* line = qobject_cast<QLineEdit*>(editor); line && line == cellEditor_ && cellTake_) {
            if (!takeTyped(line)) return false;
        } else {
            commitData(editor);
        }
        closeEditor(editor, QAbstractItemDelegate::NoHint);
        return true;
    }
    return true;
}

void LineGrid::alwaysShowEditor(bool on)
{
    alwaysShowEditor_ = on;
    setEditTriggers(on ? editTriggers() | QAbstractItemView::CurrentChanged : editTriggers() & ~QAbstractItemView::CurrentChanged);
}

void LineGrid::showEditor()
{
    const QModelIndex at = currentIndex();
    if (alwaysShowEditor_ && at.isValid() && state() != QAbstractItemView::EditingState && (at.flags() & Qt::ItemIsEditable)) edit(at);
}

void LineGrid::focusLeft()
{
    const ui::Leaving leaving = std::exchange(leaving_, ui::Leaving::Nothing);
    if (QLineEdit* typed = typedEditor()) {
        // A cell typed in is read as a box is when left: at once for Tab, once
        // a click has reached the control clicked (a command button among
        // them, whose command may have read it first); towards Cancel or
        // nothing of this window's the text stays in the editor, for OK or
        // the close box to take.
        if (leaving == ui::Leaving::Now) {
            if (!takeTyped(typed)) return;
        } else if (leaving == ui::Leaving::AfterClick) {
            const QPointer<QLineEdit> editor(typed);
            ui::readAfterClick(typed, [this, editor] {
                QWidget* focus = QApplication::focusWidget();
                if (!editor || editor != typedEditor() || !focus || focus->window() != window() || inGrid(focus)) return;
                if (takeTyped(editor)) finishLeaving();
            });
            return;
        } else {
            return;
        }
    }
    finishLeaving();
}

void LineGrid::finishLeaving()
{
    alwaysShowEditor(false);
    if (!commitPending()) return;
    userMove_ = false; // back to the first column: the grid's own move, not the user's
    if (keepLineWhenLeft_) {
        if (currentRow() >= 0) setCurrentCell(currentRow(), 0);
    } else if (rowCount() > 0 && columnCount() > 0) {
        setCurrentCell(0, 0);
    }
    emit left();
}

bool LineGrid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    if (!QTableWidget::edit(index, trigger, event)) return false;
    // Installed after the delegate's own filter, so the grid sees the
    // editor's keys first.
    for (QWidget* editor : viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) editor->installEventFilter(this);
    // Typing into a cell the user moved or clicked to replaces its value;
    // F2 and a double-click edit it in place.
    QLineEdit* editor = nullptr;
    const QPoint cell = visualRect(index).center();
    for (QLineEdit* e : viewport()->findChildren<QLineEdit*>(Qt::FindDirectChildrenOnly))
        if (e->isVisible() && e->geometry().contains(cell)) editor = e;
    if (!editor) return true;
    if (const auto width = textWidths_.constFind(index.column()); width != textWidths_.cend()) ui::limitToWidth(editor, *width);
    // The one cell editor typed in, its cell, and the cell's text it shows.
    if (editor != cellEditor_ || cellAt_ != index) {
        cellEditor_ = editor;
        cellAt_ = index;
        shownText_ = editor->text();
    }
    if (trigger == EditKeyPressed || trigger == DoubleClicked) {
        replaceIn_ = nullptr;
        editor->deselect();
        editor->end(false);
    } else if (event && event->type() == QEvent::KeyPress) {
        replaceIn_ = nullptr; // the key that opened the editor began the new value
    } else if (replaceIn_ != editor) {
        replaceIn_ = editor;
        editor->selectAll();
    }
    return true;
}

bool LineGrid::replaceKey(QLineEdit* editor, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonDblClick) {
        // The second click of a double-click on the cell: the value is
        // edited in place, as F2 does (the first click opened the editor).
        replaceIn_ = nullptr;
        editor->deselect();
        editor->end(false);
        return true;
    }
    if (event->type() == QEvent::MouseButtonPress) {
        replaceIn_ = nullptr; // a click in the text places the cursor there
        return false;
    }
    if (event->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_F2 && key->modifiers() == Qt::NoModifier) {
        replaceIn_ = nullptr;
        editor->deselect();
        editor->end(false);
        return true;
    }
    if (replaceIn_ != editor) return false;
    if (isTyping(key)) {
        // The typed key begins the cell's new value, whatever the editor shows selected.
        replaceIn_ = nullptr;
        editor->clear();
        return false;
    }
    switch (key->key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        replaceIn_ = nullptr;
        editor->clear();
        return true;
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End: replaceIn_ = nullptr; return false;
    default: return false;
    }
}

bool LineGrid::eventFilter(QObject* watched, QEvent* event)
{
    // The grid's own commands (Ctrl+Ins, Ctrl+Del) win over what a cell
    // editor would make of those keys.
    if (event->type() == QEvent::ShortcutOverride && watched->parent() == viewport()) {
        const QKeySequence pressed(static_cast<QKeyEvent*>(event)->keyCombination());
        for (const QAction* a : actions())
            if (a->isEnabled() && a->shortcuts().contains(pressed)) return true;
    }
    // Page Down seen before the window's controls, when the window asked for it.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_PageDown && pageDownFirst_.contains(watched)
        && static_cast<QWidget*>(watched)->window() == servedWindow_) {
        UserMove moving(userMove_);
        setFocus(Qt::ShortcutFocusReason);
        if (rowCount() > 0) setCurrentCell(0, 0);
        else emit appendRequested();
        return true;
    }
    // The window's keys that reached the window (no control used them).
    if (watched == servedWindow_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        QWidget* focus = QApplication::focusWidget();
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && !hasFocus() && !(focus && enterStays_.contains(focus))) {
            // The next control, as Tab would go.
            QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
            QCoreApplication::sendEvent(servedWindow_, &tab);
            return true;
        }
        if (key->key() == Qt::Key_PageDown && !hasFocus()) {
            UserMove moving(userMove_);
            setFocus(Qt::ShortcutFocusReason);
            if (rowCount() > 0) setCurrentCell(0, 0);
            else emit appendRequested();
            return true;
        }
        return false;
    }
    // The cell editor losing the focus: how, for the grid's own reading of it.
    if (event->type() == QEvent::FocusOut && watched == cellEditor_) {
        focusOutOf_ = cellEditor_;
        leaving_ = ui::leavingBy(cellEditor_, static_cast<QFocusEvent*>(event));
    }
    // Esc in a cell editor on a line a refusal put the user on undoes the
    // line, as the refusal said, whatever the editor holds.
    if (event->type() == QEvent::KeyPress && watched->parent() == viewport() && refusedLine_ >= 0 && refusedLine_ == currentRow()) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier && undo_.count) {
            undoCurrentLine();
            return true;
        }
    }
    if (auto* editor = qobject_cast<QLineEdit*>(watched); editor && editor->parent() == viewport() && replaceKey(editor, event))
        return true;
    if (event->type() == QEvent::KeyPress && watched->parent() == viewport()) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab) alwaysShowEditor(true);
        UserMove moving(userMove_);
        if (navigationKey(key)) {
            showEditor();
            return true;
        }
    }
    return QTableWidget::eventFilter(watched, event);
}

bool LineGrid::navigationKey(QKeyEvent* event)
{
    const QModelIndex at = currentIndex();
    const int column = at.isValid() ? at.column() : -1;
    if (event->key() == Qt::Key_Backtab && at.isValid() && at.row() == 0 && at.column() == 0) {
        if (commitPending()) emit leaveBackward();
        return true;
    }
    if (event->key() == Qt::Key_PageDown) {
        appendAfterLeaving([this] { emit appendRequested(); });
        return true;
    }
    // Down on the last line (or in an empty grid) begins a new one, in the same column.
    if (event->key() == Qt::Key_Down && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        && (rowCount() == 0 || (at.isValid() && at.row() == rowCount() - 1))) {
        appendAfterLeaving([&] {
            emit appendRequested();
            if (rowCount() > 0 && column >= 0) setCurrentCell(rowCount() - 1, column);
        });
        return true;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (event->modifiers() & Qt::ControlModifier) return true; // swallowed
        if (commitPending() && at.isValid()) step(Qt::Key_Return, at);
        return true;
    }
    if ((event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) && at.isValid() && stepRule_
        && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        if (stepRule_(event->key(), at.row(), at.column()).kind == Step::Own) return false;
        if (commitPending()) step(event->key(), at);
        return true;
    }
    return false;
}

bool LineGrid::step(int key, const QModelIndex& at)
{
    Step to;
    if (stepRule_) {
        to = stepRule_(key, at.row(), at.column());
    } else if (key == Qt::Key_Return) {
        to.kind = at.column() < columnCount() - 1 ? Step::Column : Step::NextLine;
        to.column = at.column() + 1;
    }
    switch (to.kind) {
    case Step::Own: return false;
    case Step::Column: setCurrentCell(at.row(), std::clamp(to.column, 0, columnCount() - 1)); return true;
    case Step::NextLine:
        if (at.row() + 1 < rowCount()) setCurrentCell(at.row() + 1, 0);
        else appendAfterLeaving([this] { emit appendRequested(); });
        return true;
    case Step::PreviousLine:
        if (at.row() > 0) setCurrentCell(at.row() - 1, std::clamp(to.column, 0, columnCount() - 1));
        else emit leaveBackward();
        return true;
    }
    return false;
}

void LineGrid::keyPressEvent(QKeyEvent* event)
{
    // Esc (no cell editor open: an open one takes its own) undoes the current line.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && undo_.count) {
        undoCurrentLine();
        return;
    }
    UserMove moving(userMove_);
    if (event->key() != Qt::Key_Tab && event->key() != Qt::Key_Backtab) alwaysShowEditor(true);
    // Typing in an empty grid begins the first line with what was typed.
    if (rowCount() == 0 && isTyping(event)) {
        emit appendRequested();
        if (rowCount() == 0) return; // the voucher may not change
        setCurrentCell(0, 0);
    }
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
        if (isTyping(event)) {
            emit lookupKey(at.row(), column, event->text().at(0));
            return;
        }
    }
    QTableWidget::keyPressEvent(event);
    showEditor();
}

void LineGrid::mousePressEvent(QMouseEvent* event)
{
    clickLookedUp_ = false;
    QTableWidget::mousePressEvent(event);
    // A click into an empty grid gives its first line, as typing there does.
    if (rowCount() == 0 && event->button() == Qt::LeftButton && actions_.append && !(actions_.locked && actions_.locked())) {
        ui::runCommand(actions_.append);
        alwaysShowEditor(true);
        showEditor();
        return;
    }
    if (indexAt(event->position().toPoint()).isValid()) {
        alwaysShowEditor(true);
        showEditor();
    }
}

void LineGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    QTableWidget::mouseDoubleClickEvent(event);
    clickLookedUp_ = false;
}

void LineGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    if (puttingBack_) {
        QTableWidget::currentChanged(current, previous);
        return;
    }
    // Moving off a cell typed in hands its text over first: a refusal keeps
    // the user on it, the move undone.
    if (previous.isValid() && !takingCell_ && cellEditor_ && cellAt_ == previous && !takeTyped(cellEditor_)) {
        putBack(previous);
        return;
    }
    // Seen before the window's own handlers of the move, which may move the current cell again.
    QTableWidget::currentChanged(current, previous);
    if (current.row() == previous.row()) return;
    // The user's own move off a line writes it, with its checks; a refusal
    // has put the user back on it, a store that sorted the lines on the line
    // the user went to.
    if (previous.isValid() && userMove_) {
        if (!leaveLine(previous.row(), previous.column(), current.row())) return;
        userMove_ = true;
    }
    cameOnto(currentRow());
}

void LineGrid::focusInEvent(QFocusEvent* event)
{
    focusReason_ = event->reason();
    QTableWidget::focusInEvent(event);
}

void LineGrid::focusOutEvent(QFocusEvent* event)
{
    leaving_ = ui::leavingBy(this, event);
    QTableWidget::focusOutEvent(event);
}

bool LineGrid::viewportEvent(QEvent* event)
{
    // The current cell a press, a double-click or a drag moves to is the user's move.
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick || event->type() == QEvent::MouseMove) {
        UserMove moving(userMove_);
        return QTableWidget::viewportEvent(event);
    }
    return QTableWidget::viewportEvent(event);
}

void LineGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    // A cell editor holding text not taken (refused, or left towards a
    // command) stays open with it; only Esc closes it, giving the typing up.
    if (hint != QAbstractItemDelegate::RevertModelCache && editor == cellEditor_ && typedIn(cellEditor_)) return;
    // Tab and Shift+Tab in a cell editor move on to the next or previous cell.
    if (hint == QAbstractItemDelegate::EditNextItem || hint == QAbstractItemDelegate::EditPreviousItem) {
        UserMove moving(userMove_);
        QTableWidget::closeEditor(editor, hint);
        return;
    }
    QTableWidget::closeEditor(editor, hint);
}

} // namespace kt7::documents
