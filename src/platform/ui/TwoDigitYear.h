#pragma once
// A year box that shows four digits and, while it is edited, its last two
// (a year is typed as two digits): entering the box untyped cuts the four
// digits it shows to their last two, selected; leaving it untyped shows the
// four again. A text the user typed, refused or not yet taken, stays as
// typed. The box is read by yearOfBox below, when it is left (TypedBoxes.h)
// and by the form's command.
#include <optional>

class QLineEdit;
class QString;

namespace kt7::ui {

void showTwoDigitsWhileEdited(QLineEdit* year);

// The four-digit year the box shows as the program set it, the user not
// having changed it since (QLineEdit::isModified): the one text of a year
// box read as itself. Anything the user typed, four digits included, is read
// by the box's two-digit rule: nullopt then.
std::optional<int> shownYear(const QLineEdit* year);

// A year typed as two digits: 0 to 49 are 2000 to 2049, 50 to 99 are 1950 to
// 1999; empty text gives nullopt (the entry windows' header keeps no year
// then). Text that is no whole number raises kt7::UserError with the
// whole-number reader's message ("Year must be a whole number"); a number
// outside 0..99, four digits among them, raises
// "Period invalid...\nEnter year as 2 digits".
std::optional<int> yearFromTwoDigits(const QString& text);

// The year a year box holds: the four digits it shows untouched (shownYear),
// else its text read as two digits (yearFromTwoDigits); an empty box gives
// nullopt. Raises kt7::UserError. For a box where no year is a choice (a
// report over a period of every year).
std::optional<int> yearOrNoneOfBox(const QLineEdit* year);

// The year a year box holds where a year is needed (the other reports
// wizards, the cheque run): yearOrNoneOfBox, an empty box refused as a year
// out of range, never read as 0 nor as 2000. Raises kt7::UserError.
int yearOfBox(const QLineEdit* year);

} // namespace kt7::ui
