#pragma once
// Keys as the platform delivers a user's typing, for the tests: each key is
// given to the window with the focus, its shortcuts asked first as the
// platform does (a shortcut started takes the key whole), which hands it to
// the open list of a combo first (a popup holds the keyboard), else to the
// box with the focus; and
// each key is stamped with the time it was pressed, a typist's pace apart,
// so that the pace is the one typed whatever the machine running the test
// is doing. A capital comes with a Shift press before it, as a keyboard
// gives it; "⌫" in a text typed is the Backspace key.
#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QTest>
#include <QWidget>
#include <QWindow>

namespace kt7::test {

class Typist {
public:
    // Keys `paceMs` apart by the platform's stamps.
    explicit Typist(int paceMs) : pace_(paceMs) {}

    // Types `text`, a key a character (Shift pressed before a capital, let go
    // after it), a character past the first plane (an emoji) one key.
    void type(const QString& text)
    {
        for (const char32_t c : text.toUcs4()) {
            if (c == U'\u232B') {
                key(Qt::Key_Backspace);
                continue;
            }
            // One character as the platform gives it (fromUcs4 would drop a byte order mark).
            const QString character = QChar::requiresSurrogates(c) ? QString(QChar(QChar::highSurrogate(c))) + QChar(QChar::lowSurrogate(c))
                                                                   : QString(QChar(char16_t(c)));
            const bool capital = character != character.toLower();
            const int code = c == U' ' ? int(Qt::Key_Space) : c > 0xFFFF ? int(Qt::Key_unknown) : int(character.toUpper().at(0).unicode());
            if (capital) send(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier, {});
            press(code, capital ? Qt::ShiftModifier : Qt::NoModifier, character);
            if (capital) send(QEvent::KeyRelease, Qt::Key_Shift, Qt::NoModifier, {});
        }
    }
    // A character composed by the platform's input method, as a dead key then
    // a letter give it: the accent shown as being composed, then the character.
    void compose(const QString& accent, const QString& character)
    {
        // The input method speaks to the widget with the focus, the open list's first.
        QWidget* popup = QApplication::activePopupWidget();
        QPointer<QWidget> to = popup ? (popup->focusWidget() ? popup->focusWidget() : popup) : QApplication::focusWidget();
        if (!to) return;
        clock() += static_cast<unsigned long>(2 * pace_);
        QInputMethodEvent composing(accent, {});
        QCoreApplication::sendEvent(to, &composing);
        QInputMethodEvent composed;
        composed.setCommitString(character);
        if (to) QCoreApplication::sendEvent(to, &composed);
        QCoreApplication::processEvents();
    }
    // Presses and lets go `key`, at the pace.
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QString text;
        switch (key) {
        case Qt::Key_Return: text = QStringLiteral("\r"); break;
        case Qt::Key_Enter: text = QStringLiteral("\r"); break;
        case Qt::Key_Tab: text = QStringLiteral("\t"); break;
        case Qt::Key_Escape: text = QString(QChar(0x1b)); break;
        case Qt::Key_Backspace: text = QStringLiteral("\b"); break;
        default:
            // A letter's own character, as the platform gives it: its control
            // character with Ctrl, the letter itself with Alt.
            if (key >= Qt::Key_A && key <= Qt::Key_Z)
                text = modifiers & Qt::ControlModifier ? QString(QChar(key - Qt::Key_A + 1))
                                                       : QString(QChar(modifiers & Qt::ShiftModifier ? key : key + 32));
            break;
        }
        press(key, modifiers, text);
    }
    // The user stops typing for `ms`, by the stamps.
    void pause(int ms) { clock() += static_cast<unsigned long>(ms); }

private:
    static unsigned long& clock()
    {
        static unsigned long stamp = 1000000; // only ever goes on, whichever typist types
        return stamp;
    }
    void press(int key, Qt::KeyboardModifiers modifiers, const QString& text)
    {
        clock() += static_cast<unsigned long>(pace_);
        send(QEvent::KeyPress, key, modifiers, text);
        send(QEvent::KeyRelease, key, modifiers, text);
        QCoreApplication::processEvents();
    }
    // One key event, stamped now by the typist's clock.
    void send(QEvent::Type type, int key, Qt::KeyboardModifiers modifiers, const QString& text)
    {
        // An open list holds the keyboard: the whole key goes to it, even
        // once the key has closed it.
        QWidget* popup = QApplication::activePopupWidget();
        QPointer<QWindow> window = popup ? popup->windowHandle() : QGuiApplication::focusWindow();
        if (!window && QApplication::activeWindow()) window = QApplication::activeWindow()->windowHandle();
        if (!window) return; // the key closed its window
        // A key pressed goes first to the window's shortcuts, as the platform
        // sends it: a shortcut it starts takes it whole.
        if (type == QEvent::KeyPress && qt_sendShortcutOverrideEvent(window, clock(), key, modifiers, text)) return;
        // The window it was for went with it (an open list Enter closed), the key with it.
        if (!window || !window->isVisible()) return;
        QKeyEvent k(type, key, modifiers, text);
        k.setTimestamp(clock());
        QCoreApplication::sendEvent(window, &k);
    }

    int pace_;
};

} // namespace kt7::test
