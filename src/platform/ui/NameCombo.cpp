#include "platform/ui/NameCombo.h"

#include "platform/ui/lookup/TypedName.h"

#include <QAbstractItemView>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPointer>

namespace kt7::ui {

// The combo's rows as a name is sought in them: all held, a row's place its mark.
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
    QVariant markOf(int row) const override { return row >= 0 && row < combo_->count() ? QVariant(row) : QVariant(); }
    int rowMarked(const QVariant& mark) override { return mark.isValid() ? mark.toInt() : -1; }
    void putBack(const QVariant& mark) override { combo_->setCurrentIndex(rowMarked(mark)); }
    void tell() override { said(combo_->currentIndex()); }
    void tabOut(int highlighted, bool forward) override
    {
        combo_->hidePopup();
        if (highlighted >= 0 && highlighted < combo_->count()) {
            combo_->setCurrentIndex(highlighted);
            said(highlighted);
        }
        combo_->focusNextPrevChild(forward);
    }

    NameCombo* combo_;
    lookup::TypedName* name;
    QPointer<QAbstractItemView> list; // the list watched

private:
    void said(int row)
    {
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
