#pragma once
// A year box that shows four digits and, while it is edited, its last two
// (a year is typed as two digits): entering the box untyped cuts the four
// digits it shows to their last two, selected; leaving it untyped shows the
// four again. A text the user typed, refused or not yet taken, stays as
// typed. Reading the typed year is the form's own rule (TypedBoxes.h).
#include <optional>

class QLineEdit;

namespace kt7::ui {

void showTwoDigitsWhileEdited(QLineEdit* year);

// The four-digit year the box shows as the program set it, the user not
// having changed it since (QLineEdit::isModified): the one text of a year
// box read as itself. Anything the user typed, four digits included, is read
// by the box's two-digit rule: nullopt then.
std::optional<int> shownYear(const QLineEdit* year);

} // namespace kt7::ui
