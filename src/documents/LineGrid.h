#pragma once
// The lines grid of the entry windows (journal voucher, AP invoice, AR
// invoice, stock receipt and adjustment, AP cheque, AR payment) and of the
// financial statement layout editor: its keys, its in-cell editor, its
// lookup and ellipsis columns, the lines' New and Delete commands and the
// line rule (leaving a line checks and stores it, Esc undoes the current
// line's pending change).
#include "platform/system/Decision.h"
#include "platform/ui/TypedBoxes.h"

#include <QChar>
#include <QHash>
#include <QList>
#include <QLineEdit>
#include <QMetaObject>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QTableWidget>
#include <QWidget>
#include <functional>
#include <optional>

namespace kt7::documents {

// The pick lists a grid opens in its cells (combo box editors) leave moving
// to the grid: while the list is closed, Up, Down, Page Up, Page Down, Home
// and End move in the grid as from any other cell, and the wheel scrolls the
// grid; only the opened list (Alt+Down, F4, a click on its arrow) or a typed
// letter chooses. Every lines grid serves its own; a plain grid with a pick
// list asks for it once.
void servePickListCells(QAbstractItemView* grid);

// The lines grid. A click in a cell or any key but Tab makes the in-cell
// editor show permanently: every editable cell the grid moves to opens its
// editor, and the first key typed there replaces the cell's value (F2, a
// double-click or a click in the editor's text edits the value in place).
// When the focus leaves the grid for another control of the window, the
// editor stops showing, the cell being typed is handed to the window
// (serveCells: a refusal keeps the user in the cell) and the grid goes back
// to the first column of its first line (or of the current line:
// keepLineWhenLeft). Focus going to another window (a lookup or a message
// over this one) is not leaving the grid.
class LineGrid : public QTableWidget {
    Q_OBJECT
public:
    LineGrid(int rows, int columns, QWidget* parent = nullptr);
    ~LineGrid() override;
    // Ends a cell edit in progress, handing over what was typed: false when
    // the window refused the cell's text (serveCells), the refusal shown and
    // the user back in the cell's editor with the text as typed.
    bool commitPending();

    // What the window makes of the text of cell (row, column): takes it into
    // its document and shows the lines again, or refuses it, saying why. The
    // invoice column's pick list hands its choice over as the cell's data.
    using CellTake = std::function<Decision(int row, int column, const QString& text)>;
    // The cells' text goes to `take`. Text typed into a cell editor is handed
    // over when the user leaves the cell: a key or a click moving to another
    // cell, Tab, Enter, or leaving the grid as a box is left (ui::leavingBy:
    // by Tab or a click on another control; a click on a command button
    // leaves it to the command, Cancel and other windows read nothing), and
    // by the window's OK and close box (commitPending). A refusal is shown
    // once and keeps the text in the cell's editor with the user on that
    // cell, as a box's refusal does; Esc there gives the typing up. Text the
    // program writes into a cell outside the window's own filling goes to
    // `take` too, a refusal shown and the lines shown again.
    void serveCells(CellTake take);
    bool editorAlwaysShown() const { return alwaysShowEditor_; }
    // The columns whose cells open a lookup (typing, Delete); every column
    // after the first unless set (the other entry forms' grids set theirs).
    void setLookupColumns(const QList<int>& columns) { lookupColumns_ = columns; }
    // The focus leaving the grid keeps the user on the current line (its
    // first column) instead of going back to the first line: for a window
    // that shows more of the current line beside the grid.
    void keepLineWhenLeft() { keepLineWhenLeft_ = true; }
    bool isLookupColumn(int column) const;
    // The cells of text column `column` hold a text field of `chars`
    // characters: their editor takes no more, stopping before a character
    // that does not fit whole, so nothing typed is cut when it is stored.
    void limitColumnText(int column, int chars) { textWidths_.insert(column, chars); }
    using QTableWidget::edit;

    // Where Enter, Tab and Shift+Tab lead from a cell. `Own` leaves the key
    // to the grid's own movement from cell to cell; `Column` goes to a column
    // of the same line; `NextLine` to the first column of the next line, a
    // new line being asked for after the last; `PreviousLine` to a column of
    // the line above. Shift+Tab in the first cell of the first line always
    // leaves the grid backward (leaveBackward) before any rule is asked.
    struct Step {
        enum Kind { Own, Column, NextLine, PreviousLine } kind = Own;
        int column = 0;
    };
    // key is Qt::Key_Return (for either Enter key), Qt::Key_Tab or Qt::Key_Backtab.
    using StepRule = std::function<Step(int key, int row, int column)>;
    // Without a rule Enter goes to the next column and from the last column
    // to the next line; Tab and Shift+Tab are the grid's own.
    void setStepRule(StepRule rule) { stepRule_ = std::move(rule); }

    // Paints an ellipsis button at the right end of the cells of these
    // columns (a click on the cell is the window's to answer); the columns
    // should be ellipsisWidth() wider than their text.
    void setEllipsisColumns(const QList<int>& columns);
    static int ellipsisWidth(const QWidget* widget);

    // The window's keys around the grid, the same in every entry window that
    // holds one: Enter in another control moves to the next control (except
    // in the controls listed, the window's buttons); Page Down in another
    // control goes to the grid's first line and first column, or asks for a
    // first line (appendRequested) when there is none. Called once the grid
    // and the window's controls are in their window. With `pageDownFirst`
    // the window sees Page Down before its controls do (a combo box's own
    // Page Down does not apply).
    void serveWindowKeys(const QList<QWidget*>& enterStays, bool pageDownFirst = false);

    // The lines' commands New (Ctrl+Ins) and Delete (Ctrl+Del), on the grid
    // and its pop-up menu ("mnuNew", "mnuDelete"); the menu does not pop up
    // while `locked` answers true (a posted document). The two keys are the
    // grid's also while a cell editor is open.
    void addLineCommands(const std::function<void()>& newLine, const std::function<void()>& deleteLine,
                         const std::function<bool()>& locked);

    // What an entry window does with its lines. The grid runs each as one
    // command (a refusal or failure is shown, the grid carries on).
    struct LineActions {
        // A lookup column's lookup: with the printable key typed, or with no
        // key for a click, a double-click or its ellipsis button.
        std::function<void(int row, int column, QChar key)> lookup;
        std::function<void(int row, int column)> clear; // Delete in a lookup column
        std::function<void()> append;                   // New, Page Down, Enter or Down past the last line, a click in the empty grid
        std::function<void()> remove;                   // Delete (Ctrl+Del)
        std::function<bool()> locked;                   // a posted document: no lookup by mouse, no pop-up
        std::function<void()> leaveBackward;            // Shift+Tab in the first cell of the first line
        // Optional: a line the user moved off (to take back a new line left
        // untouched); not asked while `filling` answers true.
        std::function<void(int row)> movedOff;
        std::function<bool()> filling;
    };
    // The grid step every entry window with lines shares: the lookup columns
    // show their ellipsis button and open their lookup on a typed key, a
    // click or a double-click; Delete there clears the cell; Page Down, Enter
    // and Down past the last line append, and so does a click into the empty
    // grid (not in a posted document); Ctrl+Ins and Ctrl+Del with the
    // pop-up; Shift+Tab out of the first cell; the window's Enter and Page
    // Down (seen before its controls) as serveWindowKeys has them. Called
    // once the grid and the window's controls are in their window.
    void serveLines(const QList<int>& lookupColumns, LineActions actions, const QList<QWidget*>& enterStays);

    // What the undo of the current line needs of the document.
    struct LineUndo {
        std::function<int()> count; // the lines the document holds
        // Line `row` as it is now: the returned function puts it back at a
        // row (doing nothing where the row holds it already).
        std::function<std::function<Decision(int row)>(int row)> keep;
        std::function<Decision(int row)> drop;       // takes line `row` out (the document's delete)
        std::function<bool()> locked;                // a posted document: Esc changes nothing
        std::function<bool(const Decision&)> accept; // shows a refusal; true when allowed
        std::function<void()> refill;                // shows the lines again
        std::function<bool()> filling;               // the window is writing the grid
        // Optional: the checks of line `row` the document's save makes, run
        // when the user leaves the line for another.
        std::function<Decision(int row)> leave;
        // Optional, for a document that keeps its lines in an order of its
        // own: stores line `row`, its checks passed, which may move it to
        // its place (or take out a new line left empty); returns the row
        // where the line shown at row `at` is now (-1: gone). The grid shows
        // the lines again and keeps the user on that line.
        std::function<int(int row, int at)> store;
    };
    // Esc in the grid (no cell editor open, or any cell editor on a line a
    // refusal put the user on) undoes the current line's pending change: a
    // line the New command gave since the user came onto it (lineAppended)
    // goes; a changed line goes back to what it was when the user came onto
    // it. Coming onto a line is the user's own move to it: a key or a click
    // in the grid, or one that brings the focus into the grid (a click, Tab,
    // Page Down). A line the window puts the user on (a
    // refusal naming it, the grid going back to its first line when the
    // focus leaves it) keeps what it was when the user last came onto it, or
    // is taken as it is when the user never did.
    //
    // The user leaving a line for another (arrow keys, a click, Tab or Enter
    // past its last cell, a new line asked for) writes it: its checks
    // (`leave`) run first, and a refusal is shown and keeps the user on that
    // line, on the cell it names or else the cell left, with its pending
    // change for Esc to undo. A line left is stored in the document (`store`
    // then puts it in its place): its change is no longer pending, and Esc
    // never removes it; a user who stays on it (leaveCurrentLine) undoes
    // from the line as stored. Nothing is checked or undone in a posted
    // document.
    void serveLineUndo(LineUndo undo);
    // The grid shows other lines than before (another document's): nothing
    // of them is pending; the current line is taken as it is.
    void linesReplaced();
    // The New command left the user on line `row`, a new line: Esc drops it.
    void lineAppended(int row);
    // Line `row` was taken out of the document (before the grid is refilled);
    // what a cell editor of it holds goes with it.
    void lineRemoved(int row);
    // A refusal of the window's (its save's checks) put the user on line
    // `row`: Esc in a cell editor there undoes the line, as after a refusal
    // when the user left the line.
    void lineRefused(int row);
    // The current line stored as the user leaving it would store it, the
    // user staying on it (before a new line the window is about to give,
    // before OK): its checks as serveLineUndo says; false when refused. True
    // at once when the grid has just left it for the new line asked for.
    bool leaveCurrentLine();
    // Esc's step: undoes the current line as serveLineUndo says.
    void undoCurrentLine();

signals:
    void lookupKey(int row, int column, QChar key); // a printable key typed in a lookup column
    void clearCell(int row, int column);            // Delete in a lookup column
    void appendRequested();                         // Page Down, or Enter past the last line
    void leaveBackward();                           // Shift+Tab in the first cell
    void entered();                                 // the focus came in from another control of the window
    void left();                                    // the focus went to another control of the window

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void commitData(QWidget* editor) override;
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles = QList<int>()) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Page Down, Enter and Shift+Tab out of the first cell, the same with the cell editor open or not.
    bool navigationKey(QKeyEvent* event);
    void alwaysShowEditor(bool on);
    void showEditor();
    // The focus went from the grid to another control of its window: a cell
    // typed is handed over as a box is when left, then the grid is left.
    void focusLeft();
    void finishLeaving();
    bool inGrid(const QWidget* w) const { return w && (w == this || isAncestorOf(w)); }

    // The open cell editor holding text the window has not taken, if any.
    QLineEdit* typedEditor() const;
    bool typedIn(const QLineEdit* editor) const;
    // Hands the text typed in `editor` to the window; false when refused:
    // the refusal shown, the text as typed in the editor and the user in it.
    bool takeTyped(QLineEdit* editor);
    // A move off the typed cell `at` the window refused: the user back on it.
    void putBack(const QModelIndex& at);

    // The user leaving line `row` from `column` for the line at row `to`:
    // its checks, their refusal shown and the user put back on the line;
    // true when the line was left (and stored, the user then on the line
    // that was at `to`).
    bool leaveLine(int row, int column, int to);
    // The current line left for a new one: `append` asks for it once the
    // line is stored; nothing is asked when the line is refused.
    void appendAfterLeaving(const std::function<void()>& append);

    // A key or click in the cell editor `editor`: the first typed key
    // replaces the value of a cell the user moved or clicked to; F2, a
    // double-click or a click in the text edits it in place. True when the
    // event was used.
    bool replaceKey(QLineEdit* editor, QEvent* event);

    // Moves as a step rule says; true when the key was used.
    bool step(int key, const QModelIndex& at);
    // The line undo: the current line changed to `row` (or the user brought
    // the focus onto it: `userMove`).
    void cameOnto(int row, bool userMove = false);
    // The kept lines follow the document's: lines added at the end are not
    // kept yet; fewer lines than kept (taken out unannounced) forget them all.
    void followLines();

    bool alwaysShowEditor_ = false;
    StepRule stepRule_;
    QWidget* servedWindow_ = nullptr;
    QList<QWidget*> enterStays_;
    QList<QObject*> pageDownFirst_;
    std::optional<QList<int>> lookupColumns_;
    QHash<int, int> textWidths_; // the text columns' field widths
    bool keepLineWhenLeft_ = false;
    QMetaObject::Connection focusWatch_;
    LineActions actions_;
    bool clickLookedUp_ = false; // the click of this press opened the lookup

    // What Esc puts back, per line of the document: a line the New command
    // gave, or the line as it was kept; none while not kept yet.
    struct Origin {
        bool appended = false;
        std::function<Decision(int row)> restore;
    };
    LineUndo undo_;
    QList<std::optional<Origin>> origins_;
    bool userMove_ = false;                              // in the grid's handling of a key or a click, until the current line moves
    QPointer<QLineEdit> replaceIn_;                      // the cell editor whose value the next typed key replaces
    int left_ = -1;                                      // the line just left for the new line being asked for
    Qt::FocusReason focusReason_ = Qt::OtherFocusReason; // of the grid's last focus-in
    int refusedLine_ = -1;                               // the line a refusal put the user on, until left or undone

    // The cells' text and the one cell editor typed in (a QLineEdit).
    CellTake cellTake_;
    QPointer<QLineEdit> cellEditor_;
    QPersistentModelIndex cellAt_;
    QString shownText_;                          // what the editor last showed of its cell, or last handed over
    QPointer<QWidget> focusOutOf_;               // the editor losing the focus, until the focus has moved
    ui::Leaving leaving_ = ui::Leaving::Nothing; // how the focus last left the editor or the grid
    bool takingCell_ = false;                    // a take (and its refusal) under way
    bool puttingBack_ = false;                   // the current cell going back to a refused cell
    bool refocusing_ = false;                    // the user put back into a refused cell's editor
};

} // namespace kt7::documents
