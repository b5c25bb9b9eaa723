#pragma once
// Widths from the data a control shows: a field of n characters in the
// control's own font, so that columns and edit boxes fit their data whatever
// the desktop font and scale. Numbers are measured in digits, text in the
// font's average character.
#include <QString>

class QAbstractItemView;
class QFontMetrics;
class QHeaderView;
class QLineEdit;
class QTableView;
class QWidget;

namespace kt7::ui {

enum class Chars { Text, Digits };

// Limits `edit` to a text field's width of `chars`, counted and cut as the
// data engine cuts a field on write (db::fitToWidth): of what is typed or
// pasted the edit keeps what fits and stops before a character that does not
// fit whole, so it never holds half a character and what it shows is what is
// stored. Every edit of a text field takes its width here, never through
// QLineEdit::setMaxLength, which cuts a pasted emoji in half. A validator the
// edit already has (upper case, letters only) goes on working within the
// limit; set it before the width.
void limitToWidth(QLineEdit* edit, int chars);

// The width of `chars` characters of the kind given.
int charsWidth(const QFontMetrics& metrics, int chars, Chars kind = Chars::Text);
// An edit box (line edit, combo box) showing `chars` characters in full.
int editWidth(const QWidget* edit, int chars, Chars kind = Chars::Text);
// A grid column showing `chars` characters and its whole heading.
int columnWidth(const QTableView* grid, int chars, const QString& heading, Chars kind = Chars::Text);
// Gives grid column `column` that width, or `designed` when that is wider.
void fitColumn(QTableView* grid, int column, int chars, Chars kind = Chars::Text, int designed = 0);
// The sum of the visible columns' widths.
int columnsWidth(const QTableView* grid);

// The rule of every list and grid: a column is as wide as its title and the
// text of the rows the grid holds, as they are painted (the displayed text in
// the view's font plus the cell's margins), never narrower than the width it
// was given (its designed width) and never widened past columnCap(); the
// width the grid has beyond its columns goes to its descriptive column (the
// name or description), also when the window is resized later.
//
// The widest a column grows to show its data: 60 characters of the grid's font.
int columnCap(const QTableView* grid);
// The width column `column` needs to show its title and the text of the rows
// `grid` holds (the first `rows` of them) in full.
int shownWidth(const QTableView* grid, int column, int rows = 500);
// Widens each visible column of `grid` to shownWidth(), up to the cap, and
// gives the grid's spare width to column `descriptive` from then on (-1:
// none). Returns the sum of the visible columns' widths.
int fitColumnsToShown(QTableView* grid, int descriptive = -1);
// Widens `window` (never narrows it) so that its `grid` shows all its visible
// columns side by side, up to the width of the screen's work area; a window
// whose further columns start outside it by design shows those up to column
// `lastShown`, so it is never widened to the whole screen for columns it
// does not show (the window manager places such a window apart).
void widenToColumns(QWidget* window, const QTableView* grid, int lastShown = -1);

} // namespace kt7::ui
