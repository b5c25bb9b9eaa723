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
// else the company or the server is doing. Scrolling the list, the wheel or
// the keys past either end of the window read the next rows; Home and End
// (in the closed combo and in its open list) and the list's scroll bar
// dragged to either end read the table's first and last rows; a key chosen
// or a typed name the window does not hold is looked up in the table and the
// window moves to it. A typed name is sought as the name order folds case
// (A-Z) and in both cases of any other letter, so either case of any letter
// finds the same rows in and past the window.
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
#include "platform/db/Filter.h"

#include <QComboBox>
#include <QList>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>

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
    // Optional, for a shape whose text does not begin with the first field's
    // own: the rows whose shown text starts with `prefix` (A-Z case aside),
    // so a typed name finds them past the window. Without it the shown text
    // begins with the first field's, sought on the index.
    std::function<db::Filter(const QString& prefix)> startingWith = {};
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

// A combo box over a lookup. It holds a window of its table's rows, so a
// row's position says nothing lasting: its choice is chosen, read, compared
// and put back by key (the empty row's key included), never by position.
// The position-based calls of QComboBox are not offered through this type.
class LookupCombo : public QComboBox {
    Q_OBJECT
public:
    explicit LookupCombo(QWidget* parent = nullptr);

    // The key of the row chosen (the empty row's key when it is chosen); an
    // invalid QVariant when no row is chosen.
    QVariant chosenKey() const;
    // Chooses the row of `key`, the window read afresh around it (so a
    // renamed row shows its new name); the empty row for its own key.
    // "None" (chooseNone) when the key is empty (null, or the 0 the forms
    // hold for none) or the table holds no row of it: never another row.
    // Emits currentIndexChanged when the choice changes, as a program's
    // choice does, never activated. True when a row holding the key is chosen.
    bool chooseKey(const QVariant& key);
    // Chooses the row whose column `column` holds exactly `text` (a party's
    // number in its second column), looked up in the table past the window;
    // "none" when no row holds it. True when one is chosen.
    bool chooseByText(int column, const QString& text);
    // The first column's text of the row of `key`, looked up in the table
    // when the window does not hold it (the window stays); "" when none.
    QString textOfKey(const QVariant& key) const;
    // Chooses "none": the empty row when the combo has one, else no row.
    void chooseNone();
    // Closes the list when it is open, choosing the row highlighted in it.
    void closeListChoosingHighlighted();
    // Whether "none" is chosen: the empty row, or no row at all.
    bool noneChosen() const;

private:
    using QComboBox::currentIndex;
    using QComboBox::findData;
    using QComboBox::itemData;
    using QComboBox::setCurrentIndex;
    using QComboBox::setCurrentText;
};

// Fills `combo` now from the table, around its choice, and installs the
// refill rule above. Called again on the same combo (a new company, a new
// source) the new source replaces the old one and reads now, keeping the
// choice by its key.
void fillLookup(LookupCombo* combo, db::Database& db, const LookupSource& source, const std::optional<EmptyFirst>& empty = std::nullopt);
// The same over rows `read` gives whole (a short list of the program's own).
void fillLookup(LookupCombo* combo, LookupReader read, const std::optional<EmptyFirst>& empty = std::nullopt);

// Runs `filled` now and after every later fill of a combo given to
// fillLookup that changed its rows (a hint shown while it offers nothing);
// called again, the new `filled` replaces the old.
void whenLookupFilled(LookupCombo* combo, std::function<void()> filled);

// The keys that move the choice of a closed combo (Up, Down, Page Up, Page
// Down, Home, End): a lookup combo refills before them, and a lines grid's
// pick-list cell leaves them to the grid.
bool movesInClosedCombo(int key);

// Refills a combo given to fillLookup now, keeping its choice (for a form
// that knows a row may have been added, e.g. when it looks one up by number).
// Does nothing for another combo.
void refillLookup(LookupCombo* combo);


} // namespace kt7::ui
