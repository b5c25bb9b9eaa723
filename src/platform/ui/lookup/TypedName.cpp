#include "platform/ui/lookup/TypedName.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QInputMethodEvent>
#include <QKeyEvent>

namespace kt7::ui::lookup {

namespace {

// A key that types nothing of itself: a modifier, a lock, or a dead or
// compose key that makes the next key's character.
bool isModifier(int key)
{
    if (key >= Qt::Key_Dead_Grave && key <= Qt::Key_Dead_Longsolidusoverlay) return true;
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_Mode_switch:
    case Qt::Key_Multi_key:
        return true;
    default:
        return false;
    }
}

bool commandModifiers(const QKeyEvent* k) { return k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier); }

// The program's own clock, for input the platform gave no stamp.
qint64 now()
{
    static QElapsedTimer clock;
    if (!clock.isValid()) clock.start();
    return clock.elapsed();
}

// One character as text (QString::fromUcs4 drops a byte order mark).
QString characterText(char32_t c)
{
    if (QChar::requiresSurrogates(c)) return QString(QChar(QChar::highSurrogate(c))) + QChar(QChar::lowSurrogate(c));
    return QString(QChar(char16_t(c)));
}

bool sameMark(const QVariant& a, const QVariant& b) { return a.isValid() == b.isValid() && (!a.isValid() || a == b); }

} // namespace

TypedName::TypedName(QComboBox* combo, NameRows* rows) : QObject(combo), combo_(combo), rows_(rows) {}

TypedName::~TypedName() { stop(); }

bool TypedName::typesText(const QString& text)
{
    if (text.isEmpty()) return false;
    for (const char32_t c : text.toUcs4())
        if (QChar::category(c) == QChar::Other_Control) return false;
    return true;
}

bool TypedName::types(const QKeyEvent* k) const
{
    if (commandModifiers(k) || !typesText(k->text())) return false;
    // Space begins no name: as a first key it opens the list.
    if (k->key() == Qt::Key_Space || k->text() == QLatin1String(" ")) return going_ && !text_.isEmpty();
    return true;
}

bool TypedName::takesOff(const QKeyEvent* k) const
{
    return k->key() == Qt::Key_Backspace && !commandModifiers(k) && going_ && !text_.isEmpty();
}

bool TypedName::ends(const QObject* watched, const QEvent* event) const
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride: {
        const auto* k = static_cast<const QKeyEvent*>(event);
        return !isModifier(k->key()) && !types(k) && !takesOff(k);
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
        return true;
    case QEvent::FocusOut:
        // The combo, or its open list.
        return watched == combo_ || (watched->isWidgetType() && combo_->isAncestorOf(static_cast<const QWidget*>(watched)));
    case QEvent::Close:
    case QEvent::Hide:
        // The combo's window, or any widget holding the combo.
        return watched == combo_ || (watched->isWidgetType() && static_cast<const QWidget*>(watched)->isAncestorOf(combo_));
    default:
        return false;
    }
}

bool TypedName::keyInCombo(const QKeyEvent* k)
{
    if (types(k)) typeIntoCombo(k->text(), k->timestamp());
    else if (takesOff(k)) takeOffInCombo(k->timestamp());
    else return false;
    return true;
}

bool TypedName::keyInList(QAbstractItemView* list, const QKeyEvent* k)
{
    if (types(k)) {
        typeIntoList(list, k->text(), k->timestamp());
        return true;
    }
    if (takesOff(k)) {
        takeOffInList(list, k->timestamp());
        return true;
    }
    // Tab takes the row highlighted, as Enter does, and the focus goes on to
    // the next box (Shift+Tab to the one before), as from the closed combo;
    // the key itself stays the list's.
    if ((k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) && !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        rows_->tabOut(list->currentIndex().row(), k->key() == Qt::Key_Tab && !(k->modifiers() & Qt::ShiftModifier));
        return true;
    }
    return seeksNothing(k);
}

void TypedName::composed(const QInputMethodEvent* event, QAbstractItemView* list)
{
    const QString text = event->commitString();
    if (!typesText(text)) return;
    if (list) typeIntoList(list, text, 0);
    else typeIntoCombo(text, 0);
}

bool TypedName::seeksNothing(const QKeyEvent* k)
{
    if (commandModifiers(k) || k->text().isEmpty() || typesText(k->text())) return false;
    switch (k->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return false; // the list's own close, the window's next field
    default:
        return true;
    }
}

void TypedName::typeIntoCombo(const QString& text, unsigned long stamp)
{
    if (swallowed(text, stamp, nullptr)) return;
    try {
        rows_->readForName();
        if (const std::optional<int> row = next(text, stamp, nullptr)) choose(*row);
    } catch (...) {
        failed(nullptr, text, stamp);
        throw;
    }
}

void TypedName::takeOffInCombo(unsigned long stamp)
{
    try {
        if (const std::optional<int> row = chopped(stamp, nullptr)) choose(*row);
    } catch (...) {
        failed(nullptr, {}, stamp);
        throw;
    }
}

void TypedName::typeIntoList(QAbstractItemView* list, const QString& text, unsigned long stamp)
{
    if (swallowed(text, stamp, list)) return;
    try {
        if (const std::optional<int> row = next(text, stamp, list)) highlight(list, *row);
    } catch (...) {
        failed(list, text, stamp);
        throw;
    }
}

void TypedName::takeOffInList(QAbstractItemView* list, unsigned long stamp)
{
    try {
        if (const std::optional<int> row = chopped(stamp, list)) highlight(list, *row);
    } catch (...) {
        failed(list, {}, stamp);
        throw;
    }
}

void TypedName::end()
{
    if (!going_) return;
    const bool tell = inCombo_ && whole() && !sameMark(rows_->markOf(combo_->currentIndex()), told_);
    stop();
    if (tell) rows_->tell();
}

void TypedName::forget() { stop(); }

bool TypedName::eventFilter(QObject* watched, QEvent* event)
{
    if (going_ && ends(watched, event)) end();
    return false;
}

// The row chosen in the closed combo, or highlighted in the open list.
int TypedName::current(const QAbstractItemView* list) const { return list ? list->currentIndex().row() : combo_->currentIndex(); }

bool TypedName::within(unsigned long stamp) const
{
    if (!last_) return false;
    const int interval = QApplication::keyboardInputInterval();
    if (stamp != 0 && last_->stamp != 0) return stamp <= last_->stamp || stamp - last_->stamp <= static_cast<unsigned long>(interval);
    return now() - last_->came <= interval;
}

// The rest of a name whose read failed, typed on within the interval, goes
// on it unread: the failure was told once.
bool TypedName::swallowed(const QString& text, unsigned long stamp, const QAbstractItemView* list)
{
    if (!going_ || !refused_ || inCombo_ != !list || !within(stamp)) return false;
    text_ += text;
    note(stamp);
    return true;
}

// `text` typed: goes on the name, or begins a new one, the window still
// to hear the row once typing ends. The row the name takes, or none to leave
// the row where it is.
std::optional<int> TypedName::next(const QString& text, unsigned long stamp, const QAbstractItemView* list)
{
    const bool here = going_ && inCombo_ == !list;
    const bool on = here && !text_.isEmpty() && !refused_;
    if (on && within(stamp)) {
        text_ += text;
        note(stamp);
        return rowIn();
    }
    std::optional<Earlier> earlier;
    if (on) {
        // A slower key goes on where the name with it still spells the start of a row's name.
        const QString longer = text_ + text;
        const int row = rows_->findFirst(longer);
        if (row >= 0) {
            text_ = longer;
            note(stamp);
            return row;
        }
        earlier = Earlier{text_, began_};
    }
    if (here) {
        // Another name, from the row the last one took.
        text_.clear();
        refused_ = false;
        began_ = rows_->markOf(current(list));
    } else {
        end();
        begin(list);
    }
    earlier_ = earlier;
    text_ = text;
    note(stamp);
    return rowIn();
}

// Backspace: the name's last character off; the row follows the name left.
std::optional<int> TypedName::chopped(unsigned long stamp, const QAbstractItemView*)
{
    const qsizetype n = text_.size();
    text_.chop(n >= 2 && text_.at(n - 1).isLowSurrogate() && text_.at(n - 2).isHighSurrogate() ? 2 : 1);
    note(stamp);
    if (refused_) return std::nullopt;
    if (text_.isEmpty() && earlier_) {
        // The key that began this name taken off: the name before it goes on.
        text_ = earlier_->text;
        began_ = earlier_->began;
        earlier_.reset();
    }
    if (text_.isEmpty()) return baseRow();
    return rowIn();
}

void TypedName::begin(const QAbstractItemView* list)
{
    stop();
    going_ = true;
    inCombo_ = !list;
    began_ = inCombo_ ? rows_->begins(current(list)) : rows_->markOf(current(list));
    told_ = began_;
    for (QObject* o = combo_; o; o = o->parent()) home_.append({QPointer<QObject>(o), &typeid(*o)});
    qApp->installEventFilter(this); // the watch
}

void TypedName::note(unsigned long stamp) { last_ = Typed{stamp, now()}; }

int TypedName::baseRow() { return rows_->rowMarked(began_); }

int TypedName::rowIn()
{
    const QList<uint> chars = text_.toUcs4();
    if (chars.isEmpty()) return -1;
    if (chars.size() == 1) return rows_->findFrom(text_, baseRow() + 1);
    const int first = rows_->findFirst(text_);
    if (first >= 0) return first;
    // One letter typed again, where no row starts with the letters repeated:
    // as many rows on that start with it.
    const uint letter = QChar::toCaseFolded(chars.front());
    for (const uint c : chars)
        if (QChar::toCaseFolded(c) != letter) return -1;
    const QString one = characterText(chars.front());
    int row = baseRow();
    for (qsizetype i = 0; i < chars.size(); ++i) {
        row = rows_->findFrom(one, row + 1);
        if (row < 0) return -1;
    }
    return row;
}

// Whether the combo and every widget holding it are still what they were when
// the name began: one being destroyed has lost its own class already.
bool TypedName::whole() const
{
    for (const auto& [object, type] : home_)
        if (!object || typeid(*object) != *type) return false;
    return true;
}

void TypedName::stop()
{
    if (going_ && qApp) qApp->removeEventFilter(this);
    going_ = false;
    refused_ = false;
    text_.clear();
    last_.reset();
    began_ = told_ = QVariant();
    earlier_.reset();
    home_.clear();
}

// The row a name took in the closed combo, chosen now and told when the name ends.
void TypedName::choose(int row)
{
    if (row < 0 || row >= combo_->count() || row == combo_->currentIndex()) return;
    combo_->setCurrentIndex(row);
}

// A read of the name failed (and is told by whoever catches it): the combo
// goes back to the row the name began on (the list highlights it), and the
// name is refused.
void TypedName::failed(QAbstractItemView* list, const QString& text, unsigned long stamp)
{
    if (!going_ || inCombo_ != !list) begin(list);
    if (!list) {
        // The field's own: the row the window holds.
        if (!sameMark(rows_->markOf(combo_->currentIndex()), told_)) rows_->putBack(told_);
        began_ = told_;
    } else {
        try {
            highlight(list, rows_->rowMarked(began_));
        } catch (...) {
            // Not held, and unreadable: the list closes on what it chose.
        }
    }
    earlier_.reset();
    refused_ = true;
    text_ += text;
    note(stamp);
}

void TypedName::highlight(QAbstractItemView* list, int row) const
{
    if (row < 0 || row >= list->model()->rowCount()) return;
    const QModelIndex index = list->model()->index(row, combo_->modelColumn());
    list->setCurrentIndex(index);
    list->scrollTo(index);
}

} // namespace kt7::ui::lookup
