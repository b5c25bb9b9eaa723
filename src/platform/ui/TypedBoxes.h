#pragma once
// Boxes whose typed text a form takes when the user leaves them (a year typed
// as two digits, a period, an account number, a budget amount), and the rule
// every such box keeps:
// - Leaving the box takes what was typed: Tab, Shift+Tab, the window moving on
//   for a key of its own (Enter), or a click on another control, read once the
//   click has reached it. A click on a command button leaves the reading to
//   that button's command (OK takes it; Cancel does not). Leaving towards Cancel,
//   to another window or to a pop-up (a message box among them) reads nothing.
// - A refusal keeps the typed text in the box, gives the box the focus with
//   its text selected and is shown once: the message box that takes the focus
//   from the box does not read it again.
// - The form's OK, and every command that saves the form, takes every box that
//   still shows text the form has not taken (takeTypedBoxes): a box refused
//   when it was left is refused again with the same message, its box focused.
//   No form closes having taken less than it shows without a word.
#include <QObject>
#include <QPointer>
#include <functional>

class QFocusEvent;
class QLineEdit;
class QWidget;

namespace kt7::ui {

// What the focus leaving a box means (the focus already on the next control).
enum class Leaving {
    Nothing,    // not the user leaving: another window, a pop-up, a message box; or towards Cancel
    Now,        // Tab, Shift+Tab, a shortcut, the window moving on for a key of its own
    AfterClick, // a click on another control: read once the click has reached it, unless the focus came back
    ToCommand,  // a click on a command button: its command reads the box when it takes it
};
// How the focus-out `event` of `box` reads it.
Leaving leavingBy(const QWidget* box, const QFocusEvent* event);

// Takes a box's text into its form, or raises kt7::UserError with the refusal.
using TakeTyped = std::function<void()>;

// One box its form reads when the user leaves it (a child of the box).
class TypedBox : public QObject {
    Q_OBJECT
public:
    // The box shows text not taken while the user has changed its text since
    // the program last set it (QLineEdit::isModified, cleared when a take goes
    // through): what the program shows is never read back.
    TypedBox(QLineEdit* box, TakeTyped take);

    QLineEdit* box() const { return box_; }
    // Leaving towards `control` reads nothing, as towards Cancel.
    void setQuiet(QWidget* control) { quiet_ = control; }
    // The box shows text its form has not taken (and the user may change it).
    bool typed() const;
    // Takes the typed text; a refusal brings forward the page holding the box,
    // focuses it with its text selected and raises.
    void take();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void left(); // the user left the box: takes it, showing a refusal once
    QLineEdit* box_;
    TakeTyped take_;
    QPointer<QWidget> quiet_;
    Leaving leaving_ = Leaving::Nothing; // how the focus last left the box, until it has moved
    bool refusing_ = false;              // a refusal of this box is being shown
};

// Makes `box` one its form reads when left (see TypedBox).
TypedBox* takeWhenLeft(QLineEdit* box, TakeTyped take);

// The form's OK: takes every box of `form` that shows text not taken, in the
// order the form holds them; the first refusal focuses its box and raises.
void takeTypedBoxes(QWidget* form);
// True when a box of `form` shows text the form has not taken.
bool holdsTypedBoxes(const QWidget* form);

} // namespace kt7::ui
