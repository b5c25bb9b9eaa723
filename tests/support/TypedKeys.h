#pragma once
// Keys as the platform delivers a user's typing, for the tests: each key is
// given to the window with the focus (its shortcuts asked first, as Qt does
// with a key a window is given), which hands it to the open list of a combo
// first (a popup holds the keyboard), else to the box with the focus; and
// each key is stamped with the time it was pressed, a typist's pace apart,
// so that the pace is the one typed whatever the machine running the test
// is doing.
#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QSpontaneKeyEvent>
#include <QTest>
#include <QWidget>
#include <QWindow>

namespace kt7::test {

class Typist {
public:
    // Keys `paceMs` apart by the platform's stamps.
    explicit Typist(int paceMs) : pace_(paceMs) {}

    // Types `text`, a key a character (Shift with a capital).
    void type(const QString& text)
    {
        for (const QChar c : text) {
            const int key = c == QLatin1Char(' ') ? int(Qt::Key_Space) : int(c.toUpper().unicode());
            press(key, c.isUpper() ? Qt::ShiftModifier : Qt::NoModifier, QString(c));
        }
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
        default: break;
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
        // An open list holds the keyboard: the whole key goes to it, even
        // once the key has closed it.
        QWidget* popup = QApplication::activePopupWidget();
        QPointer<QWindow> window = popup ? popup->windowHandle() : QGuiApplication::focusWindow();
        if (!window && QApplication::activeWindow()) window = QApplication::activeWindow()->windowHandle();
        if (!window) return;
        for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            if (!window) break; // the key closed its window
            QKeyEvent k(type, key, modifiers, text);
            k.setTimestamp(clock());
            QSpontaneKeyEvent::setSpontaneous(&k);
            QCoreApplication::sendEvent(window, &k);
        }
        QCoreApplication::processEvents();
    }

    int pace_;
};

} // namespace kt7::test
