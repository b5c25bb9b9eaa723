#include "platform/ui/TypedBoxes.h"

#include "platform/ui/Application.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolButton>
#include <utility>

namespace kt7::ui {
namespace {

// Brings forward every page (a tab, a stacked page) that holds `w`.
void bringForward(QWidget* w)
{
    for (QWidget* page = w; page; page = page->parentWidget()) {
        QWidget* stack = page->parentWidget();
        if (!stack) break;
        if (auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget()); tabs && tabs->indexOf(page) >= 0)
            tabs->setCurrentIndex(tabs->indexOf(page));
        else if (auto* pages = qobject_cast<QStackedWidget*>(stack)) pages->setCurrentWidget(page);
    }
}

} // namespace

Leaving leavingBy(const QWidget* box, const QFocusEvent* event)
{
    QWidget* next = QApplication::focusWidget();
    if (!next || next->window() != box->window()) return Leaving::Nothing;
    switch (event->reason()) {
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::ShortcutFocusReason:
    case Qt::OtherFocusReason: // the window moving on for a key of its own (Enter)
        // Towards Cancel the typing is being given up.
        return next->objectName() == QLatin1String("btnCancel") ? Leaving::Nothing : Leaving::Now;
    case Qt::MouseFocusReason:
        // A click on a command button is that button's command. Any other
        // control (a check box among them) is read once the click has reached
        // it, so a refusal never leaves a control half-clicked.
        return qobject_cast<QPushButton*>(next) || qobject_cast<QToolButton*>(next) ? Leaving::ToCommand : Leaving::AfterClick;
    default: return Leaving::Nothing;
    }
}

TypedBox::TypedBox(QLineEdit* box, TakeTyped take) : QObject(box), box_(box), take_(std::move(take))
{
    box->installEventFilter(this);
    // The box is read once the focus has moved (its own focus-out handled,
    // the next control's focus-in too), so a refusal's focus is the last word.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget*) {
        if (old != box_) return;
        const Leaving leaving = std::exchange(leaving_, Leaving::Nothing);
        if (leaving == Leaving::Now) {
            left();
        } else if (leaving == Leaving::AfterClick) {
            QMetaObject::invokeMethod(
                this,
                [this] {
                    if (!box_->hasFocus()) left();
                },
                Qt::QueuedConnection);
        }
    });
}

bool TypedBox::typed() const
{
    if (!box_->isEnabled() || box_->isReadOnly()) return false;
    return box_->isModified();
}

void TypedBox::take()
{
    try {
        take_();
    } catch (...) {
        bringForward(box_);
        box_->setFocus(Qt::OtherFocusReason);
        box_->selectAll();
        throw;
    }
    box_->setModified(false);
}

void TypedBox::left()
{
    // The box of a refusal takes the focus from the box, and may be the
    // window's last word before it goes: nothing is read meanwhile.
    if (refusing_ || !box_->isVisible() || !typed()) return;
    try {
        take();
    } catch (const std::exception& e) {
        const QScopedValueRollback<bool> showing(refusing_, true);
        showFailure(e);
    }
}

bool TypedBox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == box_ && event->type() == QEvent::FocusOut) {
        const auto* focus = static_cast<QFocusEvent*>(event);
        leaving_ = quiet_ && QApplication::focusWidget() == quiet_ ? Leaving::Nothing : leavingBy(box_, focus);
    }
    return QObject::eventFilter(watched, event);
}

TypedBox* takeWhenLeft(QLineEdit* box, TakeTyped take) { return new TypedBox(box, std::move(take)); }

void takeTypedBoxes(QWidget* form)
{
    for (TypedBox* box : form->findChildren<TypedBox*>())
        if (box->typed()) box->take();
}

bool holdsTypedBoxes(const QWidget* form)
{
    for (const TypedBox* box : form->findChildren<TypedBox*>())
        if (box->typed()) return true;
    return false;
}

} // namespace kt7::ui
