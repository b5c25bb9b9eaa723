#pragma once
// Widths from the data a control shows: a field of n characters in the
// control's own font, so that columns and edit boxes fit their data whatever
// the desktop font and scale. Numbers are measured in digits, text in the
// font's average character.
#include <QString>

class QAbstractItemView;
class QFontMetrics;
class QHeaderView;
class QTableView;
class QWidget;

namespace kt7::ui {

enum class Chars { Text, Digits };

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

} // namespace kt7::ui
