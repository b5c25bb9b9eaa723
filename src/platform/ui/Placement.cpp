#include "platform/ui/Placement.h"

#include <QLayout>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace kt7::ui {
namespace {

// The frame the window manager put around the last window it framed; used for
// windows not yet framed, so their frame size can be known before they show.
QMargins& lastFrame()
{
    static QMargins frame;
    return frame;
}

} // namespace

QMargins frameMargins(const QWidget* window)
{
    const QRect outer = window->frameGeometry(), inner = window->geometry();
    const QMargins m(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                     outer.bottom() - inner.bottom());
    if (!m.isNull()) lastFrame() = m;
    return m.isNull() && !window->testAttribute(Qt::WA_WState_Created) ? lastFrame() : m;
}

QPoint keepOnScreen(QPoint wanted, QSize size, const QRect& area)
{
    int x = wanted.x(), y = wanted.y();
    if (x + size.width() > area.right() + 1) x = area.right() + 1 - size.width();
    if (y + size.height() > area.bottom() + 1) y = area.bottom() + 1 - size.height();
    return {std::max(x, area.left()), std::max(y, area.top())};
}

QPoint centredOn(const QRect& over, QSize size)
{
    return {over.left() + (over.width() - size.width()) / 2, over.top() + (over.height() - size.height()) / 2};
}

QPoint placedBelow(const QRect& anchor, QSize size, const QRect& area)
{
    return keepOnScreen(QPoint(anchor.left(), anchor.bottom() + 1), size, area);
}

QRect workArea(const QWidget* w)
{
    const QScreen* s = w && w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    return s ? s->availableGeometry() : QRect(0, 0, 1024, 768);
}

QSize frameSize(const QWidget* window) { return window->size().grownBy(frameMargins(window)); }

void setFrameGeometry(QWidget* window, const QRect& outer)
{
    window->resize(outer.size().shrunkBy(frameMargins(window)));
    moveFrameTo(window, outer.topLeft());
}

namespace {
// A shown window whose frame the window manager has not reported yet is moved
// again once it has (tried for about a second).
void moveFramed(QPointer<QWidget> window, QPoint topLeft, int triesLeft)
{
    if (!window) return;
    const bool framed = window->frameGeometry() != window->geometry();
    // A window's position is that of its frame once the frame is known.
    window->move(topLeft);
    if (!framed && triesLeft > 0)
        QTimer::singleShot(50, window, [window, topLeft, triesLeft] { moveFramed(window, topLeft, triesLeft - 1); });
}
} // namespace

void moveFrameTo(QWidget* window, QPoint topLeft)
{
    if (window->isVisible() && window->isWindow()) {
        moveFramed(window, topLeft, 20);
        return;
    }
    // Not shown yet: a top-level window's position is that of its frame.
    window->move(topLeft);
}

void centreOnScreen(QWidget* window)
{
    // A window placed before its first show gets now the size showing it
    // would give it, so that the size centred is the size shown.
    if (!window->isVisible() && !window->testAttribute(Qt::WA_Resized)) window->adjustSize();
    else if (window->layout()) window->layout()->activate();
    const QRect area = workArea(window);
    const QSize size = frameSize(window);
    moveFrameTo(window, keepOnScreen(centredOn(area, size), size, area));
}

void centreOver(QWidget* window, const QWidget* caller)
{
    const QWidget* top = caller ? caller->window() : nullptr;
    const QRect area = workArea(top ? top : window);
    // A window not framed yet gets the frame its framed caller has.
    if (top && top != window && top->isVisible()) frameMargins(top);
    const QSize size = frameSize(window);
    const QRect over = top && top->isVisible() ? top->frameGeometry() : area;
    moveFrameTo(window, keepOnScreen(centredOn(over, size), size, area));
}

void placeBelow(QWidget* window, const QRect& anchor, const QWidget* screenOf)
{
    moveFrameTo(window, placedBelow(anchor, frameSize(window), workArea(screenOf)));
}

void placeBelow(QWidget* window, const QWidget* anchor)
{
    if (!anchor) {
        centreOnScreen(window);
        return;
    }
    placeBelow(window, QRect(anchor->mapToGlobal(QPoint(0, 0)), anchor->size()), anchor);
}

void placeAtTopLeft(QWidget* window) { moveFrameTo(window, workArea(window).topLeft()); }

} // namespace kt7::ui
