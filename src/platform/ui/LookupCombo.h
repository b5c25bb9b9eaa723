#pragma once
// A lookup combo: a combo box over a table offers what the table holds when it
// is opened or typed into, rows added or renamed meanwhile included (through
// the list its own "..." button opens or any other window), and keeps the
// choice it holds. Every combo over a table is filled through fillLookup.
//
// When it refills: the first time the combo is opened (a click, Alt+Down,
// Alt+Up, F4, Space) or typed into (a letter, Up, Down, Page Up, Page Down,
// Home, End) after the focus entered it. Any other window the user works in
// takes the focus from the combo, so one refill per stay of the focus is
// enough, and a combo over a large table is never read again on every
// keystroke.
//
// Keeping the choice: the chosen row is found again by its key after the
// refill, so a renamed row stays chosen under its new name. A chosen row the
// table no longer holds stays in the combo, with the text it had, rather than
// being silently dropped or replaced by another. A refill emits none of the
// combo's signals, so it never changes a field or marks a form changed.
#include <QVariant>
#include <functional>

class QComboBox;
class QString;

namespace kt7::db {
class Database;
class Table;
}

namespace kt7::ui {

// Fills `combo` now through `fill` (which empties the combo and adds the
// table's rows), and installs the refill rule above. `keyColumn` names the
// model column that holds a row's key (read with Qt::EditRole) for a combo
// over a table model; by default a row's key is its item data, or its text
// where it has none. Called again on the same combo, the new `fill` replaces
// the old one and fills the combo now.
void fillLookup(QComboBox* combo, std::function<void()> fill, int keyColumn = -1);

// A lookup combo of an empty first item (no data, unless `empty` says No),
// then (id, name) from each row of `sql`, whose first column is the id and
// second the name.
enum class EmptyFirst { Yes, No };
void fillIdNameCombo(QComboBox* combo, db::Database& db, const QString& sql, EmptyFirst empty = EmptyFirst::Yes);

// A lookup combo of an empty first item (data 0), then each row of `table`
// (kept by the caller for the combo's life): its `textField` shown, its
// `keyField` as the item's data.
void fillTableCombo(QComboBox* combo, db::Table& table, const QString& keyField, const QString& textField);

// The keys that move the choice of a closed combo (Up, Down, Page Up, Page
// Down, Home, End): a lookup combo refills before them, and a lines grid's
// pick-list cell leaves them to the grid.
bool movesInClosedCombo(int key);

// Refills a combo given to fillLookup now, keeping its choice (for a form
// that knows a row may have been added, e.g. when it looks one up by number).
// Does nothing for another combo.
void refillLookup(QComboBox* combo);

} // namespace kt7::ui
