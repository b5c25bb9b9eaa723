#pragma once
// A lookup combo: a combo over a table offers what the table holds when it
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
// finds the same rows in and past the window. Up and Down go to the choice's
// neighbours in the order, also after the open list was left elsewhere.
//
// Typing: a name typed, any character included (an emoji, a joiner, one
// composed by dead keys), at a typist's pace or key by key, mended with
// Backspace, in the closed combo and in its open list alike, takes the first
// row of the name order that starts with all of it, so a whole name takes
// the row of that name (lookup/TypedName.h). The window hears the row typing
// took once typing ends: at the next other input anywhere, the focus leaving,
// or the window closing or hiding; never while the combo or its window is
// being destroyed. A read that fails leaves the window's own row.
// With Ctrl or Alt, the keys that move the choice move it as without them,
// but Alt+Down, which opens the list.
//
// When it refills: the first time the combo is opened (a click, Alt+Down,
// F4, Space) or typed into (a printable character, Up, Down, Page Up, Page
// Down, Home, End) after the focus entered it. Any other window the user
// works in takes the focus from the combo, so one refill per stay of the focus
// is enough, and a combo is never read again on every keystroke.
//
// Keeping the choice: the chosen row is found again by its key after the
// refill, so a renamed row stays chosen under its new name. A chosen row the
// table no longer holds stays in the combo, with the texts it had, rather than
// being silently dropped or replaced by another: a combo never shows a row
// other than the one chosen. A refill says nothing, so it never changes a
// field or marks a form changed. A refill that fails (the server lost, any
// read error) throws before the combo is touched: its rows and choice stay as
// they were.
//
// Keys only: the combo holds a window of its table's rows, so a row's
// position says nothing lasting. Its choice is chosen, read, compared and put
// back by key (the empty row's key included), and the row a user takes
// reaches its window as a key (keyChosen), once the rows have settled. No
// position, row or model of the combo is offered through any type: it is a
// widget holding its combo box, not a combo box.
#include "platform/ui/LookupSource.h"

#include <QComboBox>
#include <QEvent>
#include <QWidget>
#include <optional>

namespace kt7::db {
class Database;
}

namespace kt7::ui {

namespace lookup {
class LookupBox;
}

class LookupCombo;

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
// Down, Home, End): a lookup combo carries them out over its whole table, and
// a lines grid's pick-list cell leaves them to the grid.
bool movesInClosedCombo(int key);

// Refills a combo given to fillLookup now, keeping its choice (for a form
// that knows a row may have been added, e.g. when it looks one up by number).
void refillLookup(LookupCombo* combo);

class LookupCombo : public QWidget {
    Q_OBJECT
public:
    explicit LookupCombo(QWidget* parent = nullptr);
    ~LookupCombo() override;

    // The key of the row chosen (the empty row's key when it is chosen); an
    // invalid QVariant when no row is chosen.
    QVariant chosenKey() const;
    // Chooses the row of `key`, the window read afresh around it (so a
    // renamed row shows its new name); the empty row for its own key.
    // "None" (chooseNone) when the key is empty (null, or the 0 the forms
    // hold for none) or the table holds no row of it: never another row.
    // Says choiceChanged when the choice changes, never keyChosen. True when
    // a row holding the key is chosen.
    bool chooseKey(const QVariant& key);
    // Chooses the row whose column `column` holds exactly `text` (a party's
    // number in its second column), looked up in the table past the window;
    // "none" when no row holds it. True when one is chosen.
    bool chooseByText(int column, const QString& text);
    // Chooses "none": the empty row when the combo has one, else no row.
    void chooseNone();
    // Puts the choice back on the row of `key` among the rows the combo
    // holds, reading nothing: the way back to a field's own value when a
    // read or a write failed (the server gone). "None" for a key that names
    // no row; "none" and false when the combo does not hold the row, so that
    // it never goes on showing a row the field does not hold.
    bool putBack(const QVariant& key);
    // Whether "none" is chosen: the empty row, or no row at all.
    bool noneChosen() const;
    // Whether "none" is a row of its own (an EmptyFirst given to fillLookup).
    bool hasEmptyRow() const;
    // The text in column `column` of the row of `key` (a party's number in
    // its second column), looked up in the table when the window does not
    // hold it (the window stays); "" when none.
    QString textOfKey(const QVariant& key, int column = 0) const;
    // The text the combo shows for its choice.
    QString currentText() const;
    // Whether it offers no row at all (its table empty, and no empty row).
    bool offersNothing() const;

    // Delete gives the choice up ("none", said as keyChosen) in a combo with
    // an empty row, and leaves it alone in one without. Set, it gives the
    // choice up (a field that may be empty, with no empty row) or keeps it (a
    // field that must hold a value, an empty row notwithstanding).
    void setNoneByDelete(bool none);

    // The list.
    void showPopup();
    void hidePopup();
    bool popupShown() const;
    // Closes the list when it is open, choosing the row highlighted in it.
    void closeListChoosingHighlighted();
    // The list shows a row's columns side by side, the first `firstColumnWidth`
    // wide and the list at least `listWidth` (0: their own widths), with
    // lines between the cells or without.
    void showColumns(int firstColumnWidth, int listWidth, bool lines = true);

    // Its look.
    void setMinimumContentsLength(int characters);
    void setSizeAdjustPolicy(QComboBox::SizeAdjustPolicy policy);
    void setMaxVisibleItems(int rows);

signals:
    // The user took a row (a click or Enter in the list, a key, the wheel, a
    // name typed, once it ends) or gave the choice up (Delete): its key, the
    // empty row's for "none", an invalid QVariant for no row.
    void keyChosen(const QVariant& key);
    // The choice changed, by the user or the program (not by a refill).
    void choiceChanged(const QVariant& key);

protected:
    // Input given to the combo goes to its box; what the box leaves goes on
    // up to the window, never back to the box.
    bool event(QEvent* event) override;

private:
    class Relay;
    friend void fillLookup(LookupCombo*, db::Database&, const LookupSource&, const std::optional<EmptyFirst>&);
    friend void fillLookup(LookupCombo*, LookupReader, const std::optional<EmptyFirst>&);
    friend void whenLookupFilled(LookupCombo*, std::function<void()>);
    friend void refillLookup(LookupCombo*);

    lookup::LookupBox* box_ = nullptr;
    class Gate;
    Gate* gate_ = nullptr;
    QVariant said_; // the choice last said by choiceChanged
    // The box's input being shown to the combo's own watchers, and the type
    // of an input the box left, on its way up past the combo.
    struct Relayed;
    Relayed* relaying_ = nullptr;
    std::optional<QEvent::Type> left_;
};

} // namespace kt7::ui
