#pragma once
// What a rule says about an action. Rules return a Decision and never show a
// prompt, read the window registry or take a widget; the window shows the
// message, puts the focus where the decision says and asks the question
// (ui::accept in platform/ui/Decision.h does all three).
//
// - allowed: go on.
// - refused: stop; `message` is shown (as an error, or as information for a
//   refusal that is no fault of the user's input) and the focus goes to
//   `field`.
// - confirm: go on only when the user answers OK to the warning `message`;
//   on Cancel the focus goes to `field` and the action is abandoned silently.
#include <QString>

namespace kt7 {

struct Decision {
    enum class Verdict { Allowed, Refused, Confirm };
    enum class Tone { Error, Information };

    Verdict verdict = Verdict::Allowed;
    Tone tone = Tone::Error;
    QString message;
    QString field; // objectName of the control to focus; empty leaves the focus where it is
    int row = -1;  // the cell to make current when the field is a grid
    int column = -1;

    static Decision allow() { return {}; }
    static Decision refuse(QString message, QString field = {}, int row = -1, int column = -1)
    {
        return {Verdict::Refused, Tone::Error, std::move(message), std::move(field), row, column};
    }
    static Decision inform(QString message, QString field = {})
    {
        return {Verdict::Refused, Tone::Information, std::move(message), std::move(field), -1, -1};
    }
    static Decision confirm(QString question, QString field = {})
    {
        return {Verdict::Confirm, Tone::Error, std::move(question), std::move(field), -1, -1};
    }

    bool allowed() const { return verdict == Verdict::Allowed; }
    bool refused() const { return verdict == Verdict::Refused; }
    bool needsConfirmation() const { return verdict == Verdict::Confirm; }
    // True when allowed outright: `if (!entry.appendLine()) return;`.
    explicit operator bool() const { return allowed(); }
};

} // namespace kt7
