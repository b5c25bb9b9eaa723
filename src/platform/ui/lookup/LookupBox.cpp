#include "platform/ui/lookup/LookupBox.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QHeaderView>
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

LookupBox::LookupBox(QWidget* parent) : QComboBox(parent), model_(new LookupModel(this))
{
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
    if (model_->hasEmptyRow()) {
        setCurrentIndex(model_->rowOfKey(model_->emptyKey(), false));
        return;
    }
    setCurrentIndex(-1);
}

bool LookupBox::chooseHeld(const QVariant& key)
{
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
    if (event->reason() != Qt::PopupFocusReason) fresh_ = typingRefused_ = false;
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
    // With Ctrl, the keys that move the choice move it as they do without it
    // (Home and End to the table's ends); other Ctrl keys are the window's.
    if (ctrl && !alt && !movesTheChoice(k->key())) {
        k->ignore();
        return;
    }
    if (!fresh_ && opensOrChooses(k)) {
        // A name typed on while a read of it failed was told once: the rest
        // of it is not read letter by letter, each failing again.
        const bool typing = typesALetter(k) || k->key() == Qt::Key_Space;
        const bool goesOn = typedAt_.isValid() && typedAt_.elapsed() <= QApplication::keyboardInputInterval();
        if (typing && typingRefused_ && goesOn) {
            typedAt_.start();
            return;
        }
        typingRefused_ = false;
        try {
            refill();
        } catch (...) {
            typingRefused_ = typing;
            if (typing) typedAt_.start();
            throw;
        }
    }
    if (!alt) {
        if (k->key() == Qt::Key_Delete && noneByDelete()) {
            // Delete gives the choice up: "none".
            chooseNone();
            emit taken();
            return;
        }
        if (moveInClosedCombo(k->key()) || typedIntoClosedCombo(k)) return;
    }
    QComboBox::keyPressEvent(k);
}

bool LookupBox::eventFilter(QObject* watched, QEvent* event)
{
    // Home and End in the open list go to the table's first and last rows.
    if (watched == watched_.data() && event->type() == QEvent::KeyPress && !static_cast<QKeyEvent*>(event)->modifiers()) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Home || key == Qt::Key_End) {
            moveInOpenList(key == Qt::Key_End);
            return true;
        }
    }
    return QComboBox::eventFilter(watched, event);
}

// A key that types a letter (any printable character but Space) of a name.
bool LookupBox::typesALetter(const QKeyEvent* k)
{
    return k->key() != Qt::Key_Space && !k->text().isEmpty() && k->text().at(0).isPrint();
}

// A key that opens the combo's list or chooses a row in the closed combo.
bool LookupBox::opensOrChooses(const QKeyEvent* k)
{
    return movesTheChoice(k->key()) || k->key() == Qt::Key_F4 || k->key() == Qt::Key_Space || typesALetter(k);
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

// A letter typed into the closed combo chooses the next row whose text
// starts with the letters typed in quick succession (one letter typed
// again goes on to the next row starting with it), the table searched
// past the window; a text no row starts with leaves the choice.
bool LookupBox::typedIntoClosedCombo(const QKeyEvent* k)
{
    if (!typesALetter(k)) return false;
    const QString text = k->text();
    settleAroundChoice();
    const bool goesOn = typedAt_.isValid() && typedAt_.elapsed() <= QApplication::keyboardInputInterval();
    typedAt_.start();
    typed_ = goesOn ? typed_ + text : text;
    const QString folded = typed_.toLower();
    const bool sameLetter = typed_.size() > 1 && folded.count(folded.back()) == folded.size();
    const int at = currentIndex();
    int from = std::max(at, 0);
    if ((!goesOn || sameLetter) && at >= 0) from = at + 1 < model_->rowCount() ? at + 1 : 0;
    take(model_->findText(sameLetter ? typed_.left(1) : typed_, from, modelColumn(), Qt::CaseInsensitive));
    return true;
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
