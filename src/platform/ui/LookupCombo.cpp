#include "platform/ui/LookupCombo.h"

#include "platform/ui/lookup/LookupBox.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QHBoxLayout>

namespace kt7::ui {

namespace {

// The box's input a window watches its lookup combo for: keys and the focus.
bool isWatched(const QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::FocusIn:
    case QEvent::FocusOut:
        return true;
    default:
        return false;
    }
}

} // namespace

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
        if (!isWatched(event) || combo_->forwarding_) return false;
        const bool accepted = event->isAccepted();
        const QEvent* outer = combo_->relayed_;
        combo_->relayed_ = event;
        combo_->reached_ = false;
        QCoreApplication::sendEvent(combo_, event);
        const bool taken = !combo_->reached_;
        combo_->relayed_ = outer;
        event->setAccepted(accepted);
        return taken;
    }

private:
    LookupCombo* combo_;
};

LookupCombo::LookupCombo(QWidget* parent) : QWidget(parent), box_(new lookup::LookupBox(this))
{
    box_->installEventFilter(new Relay(this));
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
    if (event == relayed_) {
        // The box's own input, past the combo's watchers: the box takes it now.
        reached_ = true;
        event->accept();
        return true;
    }
    if (!lookup::isBoxInput(event)) return QWidget::event(event);
    // Input the box left goes on up to the window; input given to the combo
    // itself is the box's.
    if (box_->takeLeft(event)) return QWidget::event(event);
    forwarding_ = true;
    QCoreApplication::sendEvent(box_, event);
    forwarding_ = false;
    event->accept();
    return true;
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
