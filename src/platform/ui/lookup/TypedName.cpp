#include "platform/ui/lookup/TypedName.h"

#include "platform/ui/lookup/LookupModel.h"

#include <QApplication>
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

} // namespace

TypedName::TypedName(QObject* parent) : QObject(parent)
{
    pace_.setSingleShot(true);
    connect(&pace_, &QTimer::timeout, this, &TypedName::lapsed);
}

bool TypedName::types(const QKeyEvent* k) const
{
    if (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
    const QString text = k->text();
    if (text.isEmpty() || !text.at(0).isPrint()) return false;
    if (k->key() == Qt::Key_Space || text.at(0) == QLatin1Char(' ')) return goesOn(k);
    return true;
}

bool TypedName::ends(const QEvent* event) const
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride: {
        const auto* k = static_cast<const QKeyEvent*>(event);
        return !isModifier(k->key()) && !types(k);
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::FocusOut:
        return true;
    default:
        return false;
    }
}

bool TypedName::goesOn(const QKeyEvent* k) const
{
    if (text_.isEmpty()) return false;
    const int interval = QApplication::keyboardInputInterval();
    // The platform's stamps tell the pace the keys were typed at; keys given
    // without one are timed as they are dealt with.
    if (k && k->timestamp() != 0 && stamp_ != 0) return k->timestamp() - stamp_ <= static_cast<unsigned long>(interval);
    return at_.isValid() && at_.elapsed() <= interval;
}

void TypedName::add(const QKeyEvent* k)
{
    if (!goesOn(k)) {
        text_.clear();
        refused_ = false;
    }
    text_ += k->text();
    stamp(k);
}

int TypedName::rowIn(LookupModel& rows, int current, int column) const
{
    if (text_.isEmpty()) return -1;
    const int count = rows.rowCount();
    const int next = current >= 0 && current + 1 < count ? current + 1 : 0;
    if (text_.size() == 1) return rows.findText(text_, next, column, Qt::CaseInsensitive);
    const int first = rows.findFirst(text_, column);
    if (first >= 0) return first;
    const QString folded = text_.toLower();
    if (folded.count(folded.front()) == folded.size()) return rows.findText(text_.left(1), next, column, Qt::CaseInsensitive);
    return -1;
}

void TypedName::dealtWith()
{
    at_.start();
    pace_.start(QApplication::keyboardInputInterval());
}

void TypedName::refuse()
{
    refused_ = true;
    dealtWith();
}

void TypedName::end()
{
    text_.clear();
    refused_ = false;
    stamp_ = 0;
    at_.invalidate();
    pace_.stop();
}

void TypedName::stamp(const QKeyEvent* k) { stamp_ = k->timestamp(); }

} // namespace kt7::ui::lookup
