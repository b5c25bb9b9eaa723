#include "platform/ui/LookupCombo.h"

#include "platform/ui/lookup/LookupBox.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QWheelEvent>
#include <memory>

namespace kt7::ui {

namespace {

// The box's input a window watches its lookup combo for: every input a user
// gives it, and the focus.
bool isWatched(const QEvent* event)
{
    return lookup::isBoxInput(event) || event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut;
}

// `event` as given at `to`'s own coordinates, where it was given at `from`'s.
std::unique_ptr<QEvent> mapped(const QEvent* event, const QWidget* from, const QWidget* to)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick: {
        const auto* m = static_cast<const QMouseEvent*>(event);
        auto copy = std::make_unique<QMouseEvent>(m->type(), to->mapFrom(from, m->position()), m->scenePosition(), m->globalPosition(),
                                                  m->button(), m->buttons(), m->modifiers(), m->pointingDevice());
        copy->setTimestamp(m->timestamp());
        return copy;
    }
    case QEvent::Wheel: {
        const auto* w = static_cast<const QWheelEvent*>(event);
        auto copy = std::make_unique<QWheelEvent>(to->mapFrom(from, w->position()), w->globalPosition(), w->pixelDelta(), w->angleDelta(),
                                                  w->buttons(), w->modifiers(), w->phase(), w->inverted(), w->source(), w->pointingDevice());
        copy->setTimestamp(w->timestamp());
        return copy;
    }
    case QEvent::ContextMenu: {
        const auto* c = static_cast<const QContextMenuEvent*>(event);
        return std::make_unique<QContextMenuEvent>(c->reason(), to->mapFrom(from, c->pos()), c->globalPos(), c->modifiers());
    }
    default: return nullptr; // keys: no place to map
    }
}

} // namespace

// The box's input on its way to the combo's watchers, before the box takes it.
struct LookupCombo::Relayed {
    const QEvent* event; // known by itself: other input may reach the combo while a watcher runs
    bool reached = false; // no watcher took it: it reached the combo
};

// Shows the box's input to the watchers a window installed on the lookup
// combo before the box takes it, as if the combo were the box: a watcher that
// takes a key (Page Down to the lines, Enter to the next field) keeps it
// from the box, and the combo takes and loses the focus with its box.
class LookupCombo::Relay : public QObject {
public:
    explicit Relay(LookupCombo* combo) : QObject(combo), combo_(combo) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (!isWatched(event)) return false;
        // New input: whatever the box left earlier has gone on its way.
        if (lookup::isBoxInput(event)) combo_->left_.reset();
        Relayed relayed{event};
        const bool accepted = event->isAccepted();
        {
            // Restored however the watchers end, a throw included.
            const QScopedValueRollback<Relayed*> during(combo_->relaying_, &relayed);
            event->accept();
            QCoreApplication::sendEvent(combo_, event);
        }
        event->setAccepted(accepted);
        return !relayed.reached;
    }

private:
    LookupCombo* combo_;
};

// First among the combo's watchers: input its box left, on its way up, is
// carried past the combo (its watchers saw it before the box did) to the
// window, and never back to the box.
class LookupCombo::Gate : public QObject {
public:
    explicit Gate(LookupCombo* combo) : QObject(combo), combo_(combo) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (!combo_->left_ || *combo_->left_ != event->type()) return false;
        combo_->left_.reset();
        event->ignore();
        return true;
    }

private:
    LookupCombo* combo_;
};

LookupCombo::LookupCombo(QWidget* parent) : QWidget(parent)
{
    // Made once the combo's own members are, as the box's arrival is an event of the combo's.
    box_ = new lookup::LookupBox(this);
    gate_ = new Gate(this);
    box_->installEventFilter(new Relay(this));
    box_->setWhenLeft([this](QEvent::Type type) {
        left_ = type;
        installEventFilter(gate_); // first, ahead of any watcher installed since
    });
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(box_);
    setSizePolicy(box_->sizePolicy());
    setFocusProxy(box_);
    setFocusPolicy(box_->focusPolicy());
    connect(box_, &lookup::LookupBox::taken, this, [this] { emit keyChosen(chosenKey()); });
    connect(box_, &QComboBox::currentIndexChanged, this, [this] {
        const QVariant key = chosenKey();
        if (key == said_ && key.isValid() == said_.isValid()) return;
        said_ = key;
        emit choiceChanged(key);
    });
}

LookupCombo::~LookupCombo() = default;

QVariant LookupCombo::chosenKey() const { return box_->chosenKey(); }

bool LookupCombo::chooseKey(const QVariant& key) { return box_->chooseKey(key, true); }

bool LookupCombo::chooseByText(int column, const QString& text)
{
    const std::optional<QVariant> key = box_->filled() ? box_->rows()->source().keyWhere(column, text) : std::nullopt;
    if (!key) {
        box_->chooseNone();
        return false;
    }
    return box_->chooseKey(*key, true);
}

void LookupCombo::chooseNone() { box_->chooseNone(); }

bool LookupCombo::putBack(const QVariant& key) { return box_->chooseHeld(key); }

bool LookupCombo::noneChosen() const
{
    const QVariant key = chosenKey();
    return !key.isValid() || box_->rows()->isEmptyKey(key);
}

bool LookupCombo::hasEmptyRow() const { return box_->rows()->hasEmptyRow(); }

QString LookupCombo::textOfKey(const QVariant& key, int column) const
{
    if (!box_->filled()) return {};
    const lookup::LookupModel* rows = box_->rows();
    const int held = rows->heldRow(key);
    if (held >= 0) return rows->rowAt(held).texts.value(column);
    const std::optional<LookupRow> row = rows->source().rowWithKey(key);
    return row ? row->texts.value(column) : QString();
}

QString LookupCombo::currentText() const { return box_->currentText(); }

bool LookupCombo::offersNothing() const { return box_->count() == 0; }

void LookupCombo::setNoneByDelete(bool none) { box_->setNoneByDelete(none); }

void LookupCombo::showPopup() { box_->showPopup(); }

void LookupCombo::hidePopup() { box_->hidePopup(); }

bool LookupCombo::popupShown() const { return box_->view() && box_->view()->isVisible(); }

void LookupCombo::closeListChoosingHighlighted() { box_->closeListChoosingHighlighted(); }

void LookupCombo::showColumns(int firstColumnWidth, int listWidth, bool lines) { box_->showColumns(firstColumnWidth, listWidth, lines); }

void LookupCombo::setMinimumContentsLength(int characters) { box_->setMinimumContentsLength(characters); }

void LookupCombo::setSizeAdjustPolicy(QComboBox::SizeAdjustPolicy policy) { box_->setSizeAdjustPolicy(policy); }

void LookupCombo::setMaxVisibleItems(int rows) { box_->setMaxVisibleItems(rows); }

bool LookupCombo::event(QEvent* event)
{
    if (relaying_ && relaying_->event == event) {
        // The box's own input, past the combo's watchers: the box takes it now.
        relaying_->reached = true;
        event->accept();
        return true;
    }
    if (!lookup::isBoxInput(event)) return QWidget::event(event);
    left_.reset();
    // Input given to the combo itself is its box's, taken once by the box;
    // what the box leaves, and all input while greyed, goes on up from here.
    if (!isEnabled()) return QWidget::event(event);
    const std::unique_ptr<QEvent> inBox = mapped(event, this, box_);
    const bool taken = box_->takeInput(inBox ? inBox.get() : event);
    event->setAccepted(taken);
    return taken;
}

bool movesInClosedCombo(int key) { return lookup::movesTheChoice(key); }

void fillLookup(LookupCombo* combo, db::Database& db, const LookupSource& source, const std::optional<EmptyFirst>& empty)
{
    combo->box_->fill(lookup::tableRows(db, source), empty);
}

void fillLookup(LookupCombo* combo, LookupReader read, const std::optional<EmptyFirst>& empty)
{
    combo->box_->fill(lookup::listRows(std::move(read)), empty);
}

void whenLookupFilled(LookupCombo* combo, std::function<void()> filled)
{
    combo->box_->setFilled(filled);
    filled();
}

void refillLookup(LookupCombo* combo)
{
    if (combo->box_->filled()) combo->box_->refill();
}

} // namespace kt7::ui
