#include "platform/ui/lookup/LookupBox.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QHeaderView>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QListView>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTableView>
#include <QWheelEvent>

namespace kt7::ui::lookup {

bool movesTheChoice(int key)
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

bool isBoxInput(const QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
        return true;
    default:
        return false;
    }
}

LookupBox::LookupBox(QWidget* parent)
    : QComboBox(parent), model_(new LookupModel(this)), name_(new TypedName(this, this))
{
    // Characters a platform's input method composes (dead keys) are typed names too.
    setAttribute(Qt::WA_InputMethodEnabled);
    {
        const QSignalBlocker quiet(this);
        setModel(model_);
    }
    // One line a row: the list lays out its rows without asking each its size.
    if (auto* list = qobject_cast<QListView*>(view())) list->setUniformItemSizes(true);
    connect(model_, &QAbstractItemModel::modelReset, this, [this] {
        if (filled_) filled_();
    });
    connect(model_, &QAbstractItemModel::rowsInserted, this, [this] {
        if (filled_) filled_();
    });
    connect(this, &QComboBox::currentIndexChanged, this, [this] { model_->unpin(); });
    connect(this, &QComboBox::activated, this, [this] { emit taken(); });
}

// A box going tells nothing more, a typed name's row included.
LookupBox::~LookupBox() { name_->forget(); }

void LookupBox::fill(std::unique_ptr<RowSource> source, const std::optional<EmptyFirst>& empty)
{
    model_->setSource(std::move(source));
    model_->setEmptyFirst(empty);
    refill();
}

void LookupBox::refill()
{
    watchList();
    const int at = currentIndex();
    const bool first = !model_->filled();
    const std::optional<LookupRow> chosen = at >= 0 && at < model_->rowCount() ? std::optional(model_->rowAt(at)) : std::nullopt;
    const QVariant key = chosen ? chosen->key : QVariant();
    // A failure leaves the combo as it was.
    RowWindow w = model_->isEmptyKey(key) ? model_->source().around({}) : model_->source().around(key, chosen ? &*chosen : nullptr);
    fresh_ = hasFocus();
    model_->show(std::move(w));
    if (first && currentIndex() < 0 && model_->rowCount() > 0) setCurrentIndex(0);
}

QVariant LookupBox::chosenKey() const
{
    const int at = currentIndex();
    if (at < 0 || at >= model_->rowCount()) return {};
    return model_->rowAt(at).key;
}

bool LookupBox::chooseKey(const QVariant& key, bool fresh)
{
    name_->forget();
    if (!filled()) {
        chooseNone();
        return false;
    }
    if (model_->hasEmptyRow() && model_->isEmptyKey(key)) {
        chooseNone();
        return true;
    }
    const int row = namesNoRow(key) ? -1 : model_->rowOfKey(key, fresh);
    if (row < 0) {
        chooseNone();
        return false;
    }
    setCurrentIndex(row);
    return true;
}

void LookupBox::chooseNone()
{
    name_->forget();
    if (model_->hasEmptyRow()) {
        setCurrentIndex(model_->rowOfKey(model_->emptyKey(), false));
        return;
    }
    setCurrentIndex(-1);
}

bool LookupBox::chooseHeld(const QVariant& key)
{
    name_->forget();
    const int row = namesNoRow(key) || model_->isEmptyKey(key) ? -1 : model_->heldRow(key);
    if (row < 0) {
        chooseNone();
        return namesNoRow(key) || model_->isEmptyKey(key);
    }
    setCurrentIndex(row);
    return true;
}

void LookupBox::closeListChoosingHighlighted()
{
    if (!view() || !view()->isVisible()) return;
    name_->forget();
    const int highlighted = view()->currentIndex().row();
    hidePopup();
    if (highlighted >= 0) setCurrentIndex(highlighted);
}

void LookupBox::showColumns(int firstColumnWidth, int listWidth, bool lines)
{
    auto* table = new QTableView(this);
    table->verticalHeader()->hide();
    table->horizontalHeader()->hide();
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setShowGrid(lines);
    if (listWidth > 0) table->setMinimumWidth(listWidth);
    setView(table);
    if (firstColumnWidth > 0) table->setColumnWidth(0, firstColumnWidth);
    watchList();
}

bool LookupBox::event(QEvent* event)
{
    // The name a window gives its lookup combo is the box's, which a screen
    // reader meets with the focus.
    if (event->type() == QEvent::Show || event->type() == QEvent::FocusIn) {
        const QString name = parentWidget()->accessibleName();
        if (!name.isEmpty() && accessibleName() != name) setAccessibleName(name);
    }
    const bool done = QComboBox::event(event);
    // Input the box leaves (a button it has no use for, any input while
    // greyed) goes on up: Qt carries it to the combo and the window.
    if (isBoxInput(event) && !(done && event->isAccepted()) && !takingInput_ && whenLeft_) whenLeft_(event->type());
    return done;
}

bool LookupBox::takeInput(QEvent* event)
{
    const QScopedValueRollback<bool> taking(takingInput_, true);
    event->accept();
    const bool done = this->event(event);
    return done && event->isAccepted();
}

void LookupBox::focusInEvent(QFocusEvent* event)
{
    // A new stay of the focus begins, unless it is only coming back from the combo's own list.
    if (event->reason() != Qt::PopupFocusReason) fresh_ = false;
    QComboBox::focusInEvent(event);
}

void LookupBox::mousePressEvent(QMouseEvent* event)
{
    // The left button opens the list; the others do nothing in a combo.
    if (!fresh_ && event->button() == Qt::LeftButton) refill();
    QComboBox::mousePressEvent(event);
}

void LookupBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (!fresh_ && event->button() == Qt::LeftButton) refill();
    QComboBox::mouseDoubleClickEvent(event);
}

void LookupBox::wheelEvent(QWheelEvent* event)
{
    // The wheel moves the choice as Up and Down do, past the window too.
    if (!fresh_) refill();
    const int turned = event->angleDelta().y();
    if (turned != 0) moveInClosedCombo(turned < 0 ? Qt::Key_Down : Qt::Key_Up);
    event->accept();
}

void LookupBox::keyPressEvent(QKeyEvent* k)
{
    const Qt::KeyboardModifiers mods = k->modifiers();
    const bool alt = mods & Qt::AltModifier, ctrl = mods & Qt::ControlModifier;
    // With Ctrl or Alt, the keys that move the choice move it as they do
    // without them (Home and End to the table's ends), but Alt+Down, which
    // opens the list; other Ctrl and Alt keys are the window's.
    if ((ctrl || alt) && !movesTheChoice(k->key())) {
        k->ignore();
        return;
    }
    if (name_->keyInCombo(k)) return;
    if (!ctrl && !alt && k->key() == Qt::Key_Delete && noneByDelete()) {
        // Delete gives the choice up: "none".
        chooseNone();
        emit taken();
        return;
    }
    if (!fresh_ && opensOrChooses(k)) refill();
    const bool opens = alt && k->key() == Qt::Key_Down;
    if (!opens && moveInClosedCombo(k->key())) return;
    // A control character (Backspace with no name, Delete kept) seeks nothing:
    // names are sought by one rule, not by the combo's own search.
    if (TypedName::seeksNothing(k)) return;
    QComboBox::keyPressEvent(k);
}

void LookupBox::inputMethodEvent(QInputMethodEvent* event)
{
    // A character composed (an accent's dead key, then its letter) types into a name.
    name_->composed(event);
    event->accept();
}

QVariant LookupBox::inputMethodQuery(Qt::InputMethodQuery query) const
{
    if (query == Qt::ImEnabled) return true;
    return QComboBox::inputMethodQuery(query);
}

bool LookupBox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == watched_.data() && event->type() == QEvent::InputMethod) {
        name_->composed(static_cast<QInputMethodEvent*>(event), watched_);
        event->accept();
        return true;
    }
    if (watched == watched_.data() && event->type() == QEvent::KeyPress) {
        const auto* k = static_cast<QKeyEvent*>(event);
        // Home and End in the open list go to the table's first and last rows.
        if (!k->modifiers() && (k->key() == Qt::Key_Home || k->key() == Qt::Key_End)) {
            moveInOpenList(k->key() == Qt::Key_End);
            return true;
        }
        // A name typed into the open list highlights its row, as in the closed combo.
        if (name_->keyInList(watched_, k)) return true;
    }
    return QComboBox::eventFilter(watched, event);
}

// A name typed into the closed combo is sought over the whole table, past
// the window, read afresh once a visit.
void LookupBox::readForName()
{
    if (!fresh_) refill();
    settleAroundChoice();
}

int LookupBox::findFrom(const QString& text, int from) { return model_->findText(text, from, modelColumn(), Qt::CaseInsensitive); }

int LookupBox::findFirst(const QString& text) { return model_->findFirst(text, modelColumn()); }

QVariant LookupBox::markOf(int row) const { return row >= 0 && row < model_->rowCount() ? model_->rowAt(row).key : QVariant(); }

int LookupBox::rowMarked(const QVariant& mark) { return mark.isValid() ? model_->rowOfKey(mark, false) : -1; }

QVariant LookupBox::begins(int row)
{
    before_ = row >= 0 && row < model_->rowCount() ? std::optional(model_->rowAt(row)) : std::nullopt;
    return markOf(row);
}

void LookupBox::putBack(const QVariant& mark)
{
    // The row itself is kept, so that it comes back whatever the window of rows holds now.
    if (before_ && before_->key == mark) setCurrentIndex(model_->keep(*before_));
    else setCurrentIndex(mark.isValid() ? model_->heldRow(mark) : -1);
}

void LookupBox::tell() { emit taken(); }

void LookupBox::tabOut(int highlighted, bool forward)
{
    hidePopup();
    take(highlighted);
    focusNextPrevChild(forward);
}

// A key that opens the combo's list or moves the choice of the closed combo.
bool LookupBox::opensOrChooses(const QKeyEvent* k)
{
    return movesTheChoice(k->key()) || k->key() == Qt::Key_F4 || k->key() == Qt::Key_Space;
}

// The user takes the row at `row`: chosen, then said once the rows have
// settled around it (a row kept apart from the window may go meanwhile).
void LookupBox::take(int row)
{
    if (row < 0 || row >= model_->rowCount() || row == currentIndex()) return;
    setCurrentIndex(row);
    emit taken();
}

// A choice kept apart from the window (the window moved away from it in the
// open list) has its neighbours read around it, so that a key moves to them.
void LookupBox::settleAroundChoice()
{
    if (!model_->choiceApart()) return;
    const LookupRow chosen = model_->rowAt(currentIndex());
    model_->show(model_->source().around(chosen.key, &chosen));
}

// Carries out a key that moves the choice of the closed combo, over the
// whole table: the neighbours of the choice in the order, the table's first
// ("none" where the combo has it) and last rows. True when `key` is one.
bool LookupBox::moveInClosedCombo(int key)
{
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_PageUp: {
        settleAroundChoice();
        if (currentIndex() < 0) return true;
        if (currentIndex() == model_->firstWindowRow() && !model_->atStart()) model_->readBefore();
        take(currentIndex() - 1);
        return true;
    }
    case Qt::Key_Down:
    case Qt::Key_PageDown: {
        settleAroundChoice();
        if (currentIndex() >= 0 && currentIndex() == model_->lastWindowRow() && !model_->atEnd()) model_->readAfter();
        take(currentIndex() + 1);
        return true;
    }
    case Qt::Key_Home:
        if (!model_->atStart()) model_->show(model_->source().around({}));
        take(model_->homeRow());
        return true;
    case Qt::Key_End:
        if (!model_->atEnd()) model_->show(model_->source().atEnd());
        take(model_->lastWindowRow());
        return true;
    default:
        return false;
    }
}

// The open list's current row on the table's first (or last) row.
void LookupBox::moveInOpenList(bool toEnd)
{
    QAbstractItemView* list = watched_;
    if (!list) return;
    if (toEnd && !model_->atEnd()) model_->show(model_->source().atEnd());
    if (!toEnd && !model_->atStart()) model_->show(model_->source().around({}));
    const int row = toEnd ? model_->lastWindowRow() : model_->homeRow();
    if (row < 0 || row >= model_->rowCount()) return;
    const QModelIndex index = model_->index(row, modelColumn());
    list->setCurrentIndex(index);
    list->scrollTo(index);
}

// The list read further back when scrolled to its top, and the table's
// first or last rows when its scroll bar is dragged to either end.
void LookupBox::watchList()
{
    QAbstractItemView* list = view();
    if (!list || list == watched_) return;
    watched_ = list;
    list->installEventFilter(this);
    QScrollBar* bar = list->verticalScrollBar();
    connect(bar, &QScrollBar::sliderPressed, this, [this] { model_->setDragging(true); });
    connect(bar, &QScrollBar::sliderReleased, this, [this, list] {
        model_->setDragging(false);
        // Let go at the bottom of rows that go on: the next ones are read.
        if (list == watched_ && list->verticalScrollBar()->value() == list->verticalScrollBar()->maximum() && model_->canFetchMore({}))
            model_->fetchMore({});
    });
    connect(bar, &QScrollBar::valueChanged, this, [this, list, bar](int value) {
        if (list != watched_ || jumping_) return;
        if (bar->isSliderDown()) {
            const bool toEnd = value == bar->maximum() && !model_->atEnd();
            const bool toStart = value == bar->minimum() && !model_->atStart();
            if (!toEnd && !toStart) return;
            // The rows replaced move the bar themselves: not read as a drag.
            jumping_ = true;
            const QScopeGuard done([this] { jumping_ = false; });
            model_->show(toEnd ? model_->source().atEnd() : model_->source().around({}));
            if (toEnd) list->scrollToBottom();
            else list->scrollToTop();
            return;
        }
        if (value != bar->minimum() || model_->atStart()) return;
        const QModelIndex top = list->indexAt(QPoint(1, 1));
        const int added = model_->readBefore();
        if (added > 0) list->scrollTo(model_->index((top.isValid() ? top.row() : 0) + added, 0), QAbstractItemView::PositionAtTop);
    });
}

} // namespace kt7::ui::lookup
