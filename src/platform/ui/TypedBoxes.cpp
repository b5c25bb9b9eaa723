#include "platform/ui/TypedBoxes.h"

#include "platform/ui/Application.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <QStackedWidget>
#include <QTabWidget>
#include <utility>

namespace kt7::ui {
namespace {

// True while a refusal brings its box's page forward: the box that had the
// focus on the page put away is not being left by the user.
bool bringingForward = false;

// Brings forward every page (a tab, a stacked page) that holds `w`.
void bringForward(QWidget* w)
{
    const QScopedValueRollback<bool> program(bringingForward, true);
    for (QWidget* page = w; page; page = page->parentWidget()) {
        QWidget* stack = page->parentWidget();
        if (!stack) break;
        if (auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget()); tabs && tabs->indexOf(page) >= 0)
            tabs->setCurrentIndex(tabs->indexOf(page));
        else if (auto* pages = qobject_cast<QStackedWidget*>(stack)) pages->setCurrentWidget(page);
    }
}

// The box is shown in its window, or would be once the pages holding it are
// brought forward (a page the user has put away by its tab).
bool onItsPage(const QWidget* box)
{
    if (!box->window()->isVisible()) return false;
    for (const QWidget* w = box; w && !w->isWindow(); w = w->parentWidget())
        if (w->isHidden() && !qobject_cast<const QStackedWidget*>(w->parentWidget())) return false;
    return true;
}

} // namespace

Leaving leavingBy(const QWidget* box, const QFocusEvent* event)
{
    QWidget* next = QApplication::focusWidget();
    if (!next || next->window() != box->window()) return Leaving::Nothing;
    // The box's page put away while its window stays (a click on another
    // page's tab, Ctrl+Tab): the focus moves on by itself, wherever it lands.
    if (!box->isVisible() && box->window()->isVisible()) return bringingForward || !onItsPage(box) ? Leaving::Nothing : Leaving::AfterClick;
    // Towards Cancel the typing is being given up.
    if (next->objectName() == QLatin1String("btnCancel")) return Leaving::Nothing;
    switch (event->reason()) {
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::ShortcutFocusReason:
    case Qt::OtherFocusReason: // the window moving on for a key of its own (Enter)
        return Leaving::Now;
    case Qt::MouseFocusReason:
        // Any other control, a command button or a check box among them, is
        // left to take the click first: the box is read once the click has
        // reached it, so a refusal never leaves a control half-clicked.
        return Leaving::AfterClick;
    default: return Leaving::Nothing;
    }
}

void readAfterClick(QWidget* box, std::function<void()> read)
{
    QMetaObject::invokeMethod(
        box,
        [box, read = std::move(read)] {
            const QWidget* modal = QApplication::activeModalWidget();
            if (box->hasFocus() || (modal && modal != box->window())) return;
            read();
        },
        Qt::QueuedConnection);
}

TypedBox::TypedBox(QLineEdit* box, TakeTyped take) : QObject(box), box_(box), take_(std::move(take)), held_(box->text())
{
    box->installEventFilter(this);
    // What the program shows is the text the typing starts from.
    connect(box, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (!box_->isModified()) held_ = text;
    });
    // The box is read once the focus has moved (its own focus-out handled,
    // the next control's focus-in too), so a refusal's focus is the last word.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget*) {
        if (old != box_) return;
        const Leaving leaving = std::exchange(leaving_, Leaving::Nothing);
        if (leaving == Leaving::Now) left();
        else if (leaving == Leaving::AfterClick) readAfterClick(box_, [this] { left(); });
    });
}

TypedBox* TypedBox::of(const QLineEdit* edit) { return edit->findChild<TypedBox*>(QString(), Qt::FindDirectChildrenOnly); }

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
    held_ = box_->text();
}

void TypedBox::giveBack()
{
    box_->setText(held_); // no longer typed
    box_->selectAll();
}

void TypedBox::left()
{
    // The box of a refusal takes the focus from the box, and may be the
    // window's last word before it goes: nothing is read meanwhile.
    if (refusing_ || !onItsPage(box_) || !typed()) return;
    try {
        take();
    } catch (const std::exception& e) {
        const QScopedValueRollback<bool> showing(refusing_, true);
        showFailure(e);
    }
}

bool TypedBox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != box_) return QObject::eventFilter(watched, event);
    if (event->type() == QEvent::FocusOut) {
        const auto* focus = static_cast<QFocusEvent*>(event);
        leaving_ = quiet_ && QApplication::focusWidget() == quiet_ ? Leaving::Nothing : leavingBy(box_, focus);
    } else if (event->type() == QEvent::KeyPress && !box_->isModified()) {
        held_ = box_->text(); // the typing starts from what the box shows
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
