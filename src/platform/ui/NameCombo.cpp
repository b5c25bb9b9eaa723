#include "platform/ui/NameCombo.h"

#include "platform/ui/lookup/TypedName.h"

#include <QAbstractItemView>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPointer>

namespace kt7::ui {

// The combo's rows as a name is sought in them: all held, each known by its
// name and its data (an invoice's ID beside its number), so a row is chosen
// and put back by that key, never by its place.
class NameCombo::Names : public lookup::NameRows {
public:
    explicit Names(NameCombo* combo) : combo_(combo), name(new lookup::TypedName(combo, this)) {}

    int findFrom(const QString& text, int from) override
    {
        const int n = combo_->count();
        for (int i = 0; i < n; ++i) {
            const int r = (std::max(0, from) + i) % n;
            if (combo_->itemText(r).startsWith(text, Qt::CaseInsensitive)) return r;
        }
        return -1;
    }
    int findFirst(const QString& text) override { return findFrom(text, 0); }
    QVariant markOf(int row) const override
    {
        if (row < 0 || row >= combo_->count()) return {};
        return QVariantList{combo_->itemText(row), combo_->itemData(row)};
    }
    int rowMarked(const QVariant& mark) override
    {
        if (!mark.isValid()) return -1;
        for (int r = 0; r < combo_->count(); ++r)
            if (markOf(r) == mark) return r;
        return -1;
    }
    void putBack(const QVariant& mark) override { combo_->setCurrentIndex(rowMarked(mark)); }
    void tell() override { said(); }
    void tabOut(int highlighted, bool forward) override
    {
        combo_->hidePopup();
        const QVariant taken = markOf(highlighted);
        if (taken.isValid()) {
            combo_->setCurrentIndex(rowMarked(taken));
            said();
        }
        combo_->focusNextPrevChild(forward);
    }

    NameCombo* combo_;
    lookup::TypedName* name;
    QPointer<QAbstractItemView> list; // the list watched

private:
    // The window hears the row chosen, as a click in the list says it.
    void said()
    {
        const int row = combo_->currentIndex();
        if (row < 0) return;
        emit combo_->activated(row);
        emit combo_->textActivated(combo_->itemText(row));
    }
};

NameCombo::NameCombo(QWidget* parent) : QComboBox(parent), names_(new Names(this))
{
    // Characters a platform's input method composes (dead keys) are typed names too.
    setAttribute(Qt::WA_InputMethodEnabled);
}

NameCombo::~NameCombo()
{
    names_->name->forget();
    delete names_;
}

void NameCombo::showPopup()
{
    if (QAbstractItemView* v = view(); v && v != names_->list) {
        names_->list = v;
        v->setAttribute(Qt::WA_InputMethodEnabled);
        v->installEventFilter(this);
    }
    QComboBox::showPopup();
}

void NameCombo::keyPressEvent(QKeyEvent* event)
{
    if (names_->name->keyInCombo(event) || lookup::TypedName::seeksNothing(event)) return;
    // Ctrl and Alt with a character are the window's (Alt+Down, with none, opens the list).
    if ((event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) && !event->text().isEmpty()) {
        event->ignore();
        return;
    }
    QComboBox::keyPressEvent(event);
}

void NameCombo::inputMethodEvent(QInputMethodEvent* event)
{
    names_->name->composed(event);
    event->accept();
}

QVariant NameCombo::inputMethodQuery(Qt::InputMethodQuery query) const
{
    if (query == Qt::ImEnabled) return true;
    return QComboBox::inputMethodQuery(query);
}

bool NameCombo::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == names_->list.data()) {
        if (event->type() == QEvent::InputMethod) {
            names_->name->composed(static_cast<QInputMethodEvent*>(event), names_->list);
            event->accept();
            return true;
        }
        if (event->type() == QEvent::KeyPress && names_->name->keyInList(names_->list, static_cast<QKeyEvent*>(event))) return true;
    }
    return QComboBox::eventFilter(watched, event);
}

} // namespace kt7::ui
