#pragma once
// Where windows place themselves on the screen: centred, under the control
// that opened them, or at the top left of the work area, and always kept on the
// screen. Positions are those of the window's frame (title bar included), so a
// window manager never puts a title bar out of reach. The rectangle functions
// are pure; the widget functions read the screen the window (or its caller) is on.
#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace kt7::ui {

// The top left that keeps `size` inside `area` when placed at `wanted`
// (the left and top edges win when it is larger than the area).
QPoint keepOnScreen(QPoint wanted, QSize size, const QRect& area);
// The top left that centres `size` on `over` (halves rounded toward zero).
QPoint centredOn(const QRect& over, QSize size);
// The top left that puts `size` just below `anchor`, kept inside `area`.
QPoint placedBelow(const QRect& anchor, QSize size, const QRect& area);

// The work area of the screen `w` is on, or of the primary screen; without
// any screen, the one fallback: 1024 x 768 at the origin.
QRect workArea(const QWidget* w = nullptr);

// The window's frame around its client area; before the window manager has
// framed it, the frame of the program's other windows is assumed.
QMargins frameMargins(const QWidget* window);
// The size of the window with its frame.
QSize frameSize(const QWidget* window);
// Moves the window so that its frame's top left is at `topLeft`.
void moveFrameTo(QWidget* window, QPoint topLeft);
// Gives the window's frame the rectangle `outer`.
void setFrameGeometry(QWidget* window, const QRect& outer);

// Centred on the work area of its screen.
void centreOnScreen(QWidget* window);
// Centred over the caller's window (the screen when there is none), kept on screen.
void centreOver(QWidget* window, const QWidget* caller);
// Just under `anchor` (a rectangle in global coordinates), kept on the screen of `screenOf`.
void placeBelow(QWidget* window, const QRect& anchor, const QWidget* screenOf);
// Just under the widget `anchor`, kept on its screen.
void placeBelow(QWidget* window, const QWidget* anchor);
// The frame at the top left of the work area.
void placeAtTopLeft(QWidget* window);

} // namespace kt7::ui
