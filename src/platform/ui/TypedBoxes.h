#pragma once
// Boxes whose typed text a form takes when the user leaves them (a year typed
// as two digits, a period, an account number, a budget amount), and the rule
// every such box keeps:
// - Leaving the box takes what was typed: Tab, Shift+Tab, the window moving on
//   for a key of its own (Enter), or a click on any other control of the
//   window (a command button or a page tab among them), read once the click
//   has reached it. Leaving towards Cancel, to another window or to a pop-up
//   (a message box among them) reads nothing.
// - A refusal keeps the typed text in the box, brings forward the page holding
//   it, gives the box the focus with its text selected and is shown once: the
//   message box that takes the focus from the box does not read it again.
// - Reading one box never changes what another box shows typed: a form
//   showing its record again leaves a box holding typed text as it is.
// - The form's OK, and every command that saves the form, takes every box that
//   still shows text the form has not taken (takeTypedBoxes): a box refused
//   when it was left is refused again with the same message, its box focused.
//   No form closes having taken less than it shows without a word.
// - Escape in a box showing typed text not taken, in a form Escape never
//   closes (ui::serveEditEscape), gives back the text the box held before
//   that typing, a refusal or not.
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class QFocusEvent;
class QLineEdit;
class QWidget;

namespace kt7::ui {

// What the focus leaving a box means (the focus already on the next control).
enum class Leaving {
    Nothing,    // not the user leaving: another window, a pop-up, a message box; or towards Cancel
    Now,        // Tab, Shift+Tab, a shortcut, the window moving on for a key of its own
    AfterClick, // a click on another control, or the box's page put away: read once the click has reached it
};
// How the focus-out `event` of `box` reads it.
Leaving leavingBy(const QWidget* box, const QFocusEvent* event);
// Runs `read` for a box left by a click (Leaving::AfterClick) once the click
// has reached its control, unless the focus has come back to the box or a
// modal box of another window (a command's message saying why it refused,
// the dialog it opened) is up by then: that command has read the box, or the
// form's OK will.
void readAfterClick(QWidget* box, std::function<void()> read);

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
    // Puts back the text the box held before the typing not taken (Escape).
    void giveBack();

    // The typed box of `edit`, or nullptr when it is not read when left.
    static TypedBox* of(const QLineEdit* edit);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void left(); // the user left the box: takes it, showing a refusal once
    QLineEdit* box_;
    TakeTyped take_;
    QPointer<QWidget> quiet_;
    QString held_;                       // the text before the typing not taken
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
