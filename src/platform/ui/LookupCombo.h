#pragma once
// A lookup combo: a combo box over a table offers what the table holds when it
// is opened or typed into, rows added or renamed meanwhile included (through
// the list its own "..." button opens or any other window), and keeps the
// choice it holds. Every combo over a table is filled through fillLookup from
// a LookupSource: one way for every lookup to read its rows.
//
// Reading: the combo holds a window of the table's rows in the order of an
// index, around its chosen row, never the whole table: a visit reads that
// window afresh in a few index seeks, whatever the table's size and whatever
// else the company or the server is doing. Scrolling the list past either end
// of the window reads the next rows; Home and End read the table's first and
// last rows; a key found by findData or a typed name the window does not hold
// is looked up in the table and the window moves to it.
//
// When it refills: the first time the combo is opened (a click, Alt+Down,
// Alt+Up, F4, Space) or typed into (a printable character, Up, Down, Page Up,
// Page Down, Home, End) after the focus entered it. Any other window the user
// works in takes the focus from the combo, so one refill per stay of the focus
// is enough, and a combo is never read again on every keystroke.
//
// Keeping the choice: the chosen row is found again by its key after the
// refill, so a renamed row stays chosen under its new name. A chosen row the
// table no longer holds stays in the combo, with the texts it had, rather than
// being silently dropped or replaced by another: a combo never shows a row
// other than the one chosen. A refill emits none of the combo's signals, so it
// never changes a field or marks a form changed. A refill that fails (the
// server lost, any read error) throws before the combo is touched: its rows
// and choice stay as they were.
//
// The combo's model holds one column per field shown (a table view as the
// combo's list shows them all). A row's key is its item data (Qt::UserRole);
// Qt::UserRole + 1 gives its second column's text.
#include <QList>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>

class QComboBox;

namespace kt7::db {
class Database;
}

namespace kt7::ui {

// Where a lookup's rows come from: a table of the company, in the order of
// one of its indexes.
struct LookupSource {
    QString table;      // "Vendor"
    QString key;        // "VendorID": a row's key, the combo's item data
    QStringList fields; // the fields read besides the key: the texts shown, a column each
    QString index;      // the order: an index of the table ("VendorName1"); empty for the primary one
    // Optional: the texts of a row's columns made of its fields' values (a
    // salesman's "First Last").
    std::function<QStringList(const QVariantList& values)> shape;
    QString shapeName;
};

// One row of a lookup: its key and the texts of its columns (and, for a row
// read from a table, where it stands in the index's order).
struct LookupRow {
    QVariant key;
    QStringList texts;
    qint64 rowId = 0;
    QVariantList order = {};
};
using LookupRows = QList<LookupRow>;

// An empty first row (for "none") before the table's rows, with `key` as its data.
struct EmptyFirst {
    QVariant key;
};

// Reads every row of a short lookup that is not a table's (throws its error).
using LookupReader = std::function<LookupRows()>;

// Fills `combo` now from the table, around its choice, and installs the
// refill rule above. Called again on the same combo (a new company, a new
// source) the new source replaces the old one and reads now, keeping the
// choice by its key.
void fillLookup(QComboBox* combo, db::Database& db, const LookupSource& source, const std::optional<EmptyFirst>& empty = std::nullopt);
// The same over rows `read` gives whole (a short list of the program's own).
void fillLookup(QComboBox* combo, LookupReader read, const std::optional<EmptyFirst>& empty = std::nullopt);

// Runs `filled` now and after every later fill of a combo given to
// fillLookup that changed its rows (a hint shown while it offers nothing);
// called again, the new `filled` replaces the old.
void whenLookupFilled(QComboBox* combo, std::function<void()> filled);

// The keys that move the choice of a closed combo (Up, Down, Page Up, Page
// Down, Home, End): a lookup combo refills before them, and a lines grid's
// pick-list cell leaves them to the grid.
bool movesInClosedCombo(int key);

// Refills a combo given to fillLookup now, keeping its choice (for a form
// that knows a row may have been added, e.g. when it looks one up by number).
// Does nothing for another combo.
void refillLookup(QComboBox* combo);

// The row of `key` in a combo given to fillLookup, the rows around it read
// afresh (so a renamed row shows its new name); -1 when the table has no such
// row. An empty key (null or 0) reads nothing and gives -1. Chooses nothing.
int findLookupKey(QComboBox* combo, const QVariant& key);

} // namespace kt7::ui
