#pragma once
// What every entry window with lines (voucher, AP invoice, AR invoice, stock
// receipt and adjustment) does the same way around its document model: the
// edit gate before the first change, the header's period and year edits,
// the grid's line commands and line undo, Escape, saving on OK with the
// warning's confirmation, and the question on closing a changed document.
// Each window keeps its own controls and decisions; these helpers hold the
// steps they share.
#include "documents/DocumentDelete.h"
#include "documents/DocumentList.h"
#include "documents/LineGrid.h"
#include "platform/ui/Decision.h"
#include "platform/ui/Prompt.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

class QBoxLayout;
class QCloseEvent;
class QEvent;
class QLineEdit;
class QObject;
class QPushButton;
class QWidget;

namespace kt7::documents {

// Escape in an entry window undoes and never closes it, nor discards its
// document: an open cell editor cancels its cell's edit, the lines grid
// undoes its current line (LineGrid::serveLineUndo), an edit with an
// Escape of its own takes it (the vendor, customer and account number edits
// show the document's number again), any other edit gets back the text it
// held when the focus last entered it (ui::serveEditEscape), undoing what was
// typed on this visit only. An Escape no control took ends at the window and
// goes no further: neither a dialog's Cancel nor the close box's question
// runs. The window closes by its close box, Cancel or Close.
void serveEntryEscape(QWidget* window);

// The edit gate: asks the model to begin a change (`beginChange`) with a lock
// held elsewhere going to the shared edit-error handler for `table` (Retry or
// give up), and shows a refusal. When refused or given up, `reshow` shows the
// stored document again. True when the change may go on.
bool passEditGate(const QString& table, const std::function<Decision()>& beginChange, QWidget* window, const std::function<void()>& reshow);

// The period edit's value: empty is no period; text that is not a whole
// number puts the focus on `field` and raises "Period must be a whole number".
std::optional<int> periodFromEdit(const QLineEdit* edit, const QString& field, QWidget* window);

// The year edit's value: the four digits shown for `stored` keep it; any
// other text is read as a year typed as two digits (ui::yearFromTwoDigits),
// empty giving no year. A year that cannot be read puts the focus on `field`
// and raises.
std::optional<int> yearFromEdit(const QLineEdit* edit, std::optional<int> stored, const QString& field, QWidget* window);

// The header's year edit shows four digits and, while being edited, the last
// two (ui::showTwoDigitsWhileEdited). It is a box read when left
// (TypedBoxes.h): the text typed is read (ui::yearFromTwoDigits) and, in a
// document being changed, handed to `takeYear`; the document's `year` is then
// shown. A refusal, of the text or by `takeYear`, keeps the text typed and
// focused, and OK reads it again. `filling` is the window's flag for its own
// writes to its controls, set while the edit is written here.
struct YearEdit {
    QLineEdit* edit = nullptr;
    std::function<Decision(std::optional<int>)> takeYear;
    std::function<std::optional<int>()> year;
    std::function<bool()> changing;
};
void takeYearWhenLeft(const YearEdit& year, bool& filling);
// The year edit of a document model with header().glYear and changing().
template <class Entry>
YearEdit yearEditOf(Entry& entry, QLineEdit* edit, std::function<Decision(std::optional<int>)> takeYear)
{
    YearEdit year;
    year.edit = edit;
    year.takeYear = std::move(takeYear);
    year.year = [&entry] { return entry.header().glYear; };
    year.changing = [&entry] { return entry.changing(); };
    return year;
}

// The OK button's save: `takeHeader` reads the header controls into the
// model, then `save` writes the document (its argument: the warning it gave
// before was confirmed). A warning is asked once and, confirmed, the save
// runs again; a cancelled warning abandons the save silently. A refusal is
// shown (a line it names is one Esc undoes: LineGrid::lineRefused; then
// `refused` runs, when given) and a failure is shown. True when the document
// was saved and the window may close.
bool saveEntry(QWidget* window, const std::function<void()>& takeHeader, const std::function<Decision(bool confirmed)>& save,
               const std::function<void()>& refused = {});

// What the close of an entry window needs of the window and its model.
struct EntryClose {
    // True when the window is being closed by its OK (saved) or Cancel.
    const bool* closing = nullptr;
    std::function<bool()> changing;  // the model is in a change
    std::function<bool()> commit;    // the grid hands over a cell still being typed; false when refused
    std::function<bool()> untouched; // a new document left untouched (goes silently)
    std::function<void()> ok;        // the OK button's command (sets *closing when saved)
    std::function<void()> discard;   // the model's cancel
    ui::Icon icon = ui::Icon::Question;
    const QWidget* window = nullptr; // its boxes still showing typed text are a change too
};
// A cell still being typed is handed over first: a refusal of its text stops
// the close, as at OK, the user on the cell. Closing a window with nothing
// changed and no box still showing typed text, or closed by OK or Cancel,
// discards the change and goes.
// Otherwise "Do you want to save changes?": Yes saves as OK does (the window
// stays when the save did not go through), No discards and goes, Cancel stays.
void closeEntryWindow(const EntryClose& close, QCloseEvent* event);
// The close of a document model with changing(), isNew(), modified() and
// cancel(): a new document not modified is untouched.
template <class Entry>
EntryClose entryCloseOf(const QWidget* window, Entry& entry, const bool& closing, std::function<bool()> commit, std::function<void()> ok)
{
    EntryClose close;
    close.window = window;
    close.closing = &closing;
    close.changing = [&entry] { return entry.changing(); };
    close.commit = std::move(commit);
    close.untouched = [&entry] { return entry.isNew() && !entry.modified(); };
    close.ok = std::move(ok);
    close.discard = [&entry] { entry.cancel(); };
    return close;
}

// The line undo of a document model with lines(), restoreLine(row, line),
// deleteLine(row), checkLine(row) (run when the user leaves a line) and
// header().posted; `refill` shows the lines again and `filling` is the
// window's flag for its own writes to the grid.
template <class Entry>
LineGrid::LineUndo lineUndoOf(Entry& entry, std::function<bool(const Decision&)> accept, std::function<void()> refill,
                              std::function<bool()> filling)
{
    LineGrid::LineUndo undo;
    undo.count = [&entry] { return int(entry.lines().size()); };
    undo.keep = [&entry](int row) {
        return std::function<Decision(int)>([&entry, line = entry.lines().at(row)](int at) { return entry.restoreLine(at, line); });
    };
    undo.drop = [&entry](int row) { return entry.deleteLine(row); };
    undo.locked = [&entry] { return bool(entry.header().posted); };
    undo.leave = [&entry](int row) { return entry.checkLine(row); };
    undo.accept = std::move(accept);
    undo.refill = std::move(refill);
    undo.filling = std::move(filling);
    return undo;
}

// The line commands of an entry window's grid over its document model.
struct EntryLines {
    LineGrid* grid = nullptr;
    std::function<bool()> posted;           // a posted document takes no line commands
    std::function<int()> count;             // the lines the document holds
    std::function<bool(int row)> untouched; // appended and never filled
    std::function<Decision()> append;       // the model's new line
    std::function<Decision(int row)> remove;
    std::function<bool()> gate; // the window's edit gate
    std::function<bool(const Decision&)> accept;
    std::function<void()> refill;  // shows the lines again
    std::function<void()> removed; // after a line was deleted, when given
    // Adding to a posted document shows the model's refusal to change it
    // (beginChange) when given; without, the command does nothing.
    std::function<Decision()> refusePosted;
};
// New line (the New command, Page Down, Enter or Down past the last line, a
// click into the empty grid): an untouched line at the end is the one to
// fill, not a second one; else a line is appended after the edit gate. The
// focus goes to the last line's first cell, a new line Esc drops.
void appendEntryLine(const EntryLines& lines);
// Line `row` goes when it was appended and never filled and the user moved
// off it (never the current line, never in a posted document).
void dropUntouchedLine(const EntryLines& lines, int row);
// Delete: the current line, after the edit gate. A failed delete is ignored,
// as the grid's Delete command always was.
void deleteCurrentEntryLine(const EntryLines& lines);
// The line commands of a document model with header().posted, lines(),
// appendLine() and deleteLine(row).
template <class Entry>
EntryLines entryLinesOf(Entry& entry, LineGrid* grid, std::function<bool(int)> untouched, std::function<bool()> gate,
                        std::function<bool(const Decision&)> accept, std::function<void()> refill)
{
    EntryLines lines;
    lines.grid = grid;
    lines.posted = [&entry] { return bool(entry.header().posted); };
    lines.count = [&entry] { return int(entry.lines().size()); };
    lines.untouched = std::move(untouched);
    lines.append = [&entry] { return entry.appendLine(); };
    lines.remove = [&entry](int row) { return entry.deleteLine(row); };
    lines.gate = std::move(gate);
    lines.accept = std::move(accept);
    lines.refill = std::move(refill);
    return lines;
}

// The rows of stored document `id`, its header and its lines, as one value
// equal to an earlier one only while nothing of the document has changed in
// between; empty when the document is gone.
QByteArray storedDocumentRows(db::Database& db, const DocumentTables& tables, int id);

// A stored document changed or deleted on another workstation while an entry
// window shows it. The window notes the document as stored when it reads it
// to show it; its edit gate then lets a change begin only from that
// document: one changed since, or deleted, is refused with the shared
// "changed or deleted since last retrieved" message, after which the window
// shows the document as it is stored now or, when it is gone, says so and
// closes as its Cancel does.
class StoredDocument {
public:
    // What the window gives: the document's tables, its word in the window's
    // messages ("invoice", "journal voucher"), `open` (reads document `id`
    // as stored now and shows its header and lines; false when it is gone)
    // and `cancel` (the window's Cancel).
    StoredDocument(db::Database& db, DocumentTables tables, QString word, std::function<bool(int id)> open, std::function<void()> cancel);

    // The window is about to read document `id` to show it.
    void reading(int id);
    // False when the document stored now is not the one the window read
    // (changed or deleted meanwhile). The first change begins from the
    // document compared here; after it nothing is compared until the window
    // reads the document again.
    bool unchanged();
    // After the message: the document shown as stored now, or, when it is
    // gone, "This <word> has been deleted by another user." and the window
    // closed as by its Cancel.
    void showAgain();

private:
    db::Database& db_;
    DocumentTables tables_;
    QString word_;
    std::function<bool(int)> open_;
    std::function<void()> cancel_;
    int id_ = 0;
    QByteArray read_; // the rows as stored when the window read them; empty once a change began
};

// The edit gate of a window showing a stored document: passEditGate, where a
// document changed or deleted since the window read it is refused with the
// shared message for `table`, then shown again (StoredDocument::showAgain).
bool passEditGate(const QString& table, const std::function<Decision()>& beginChange, QWidget* window, const std::function<void()>& reshow,
                  StoredDocument& stored);

// The Cancel button of an entry window: gives the change up (`discard`) and
// closes the window without a question (`closing` set).
void cancelEntryWindow(QWidget* window, bool& closing, const std::function<void()>& discard);
// Gives up the change of a window that is closing. Nothing of the change was
// written, so a failure here keeps none of it either and never keeps the
// window: a connection to the server that was lost is not reported again
// (the next command says how things stand), any other failure is shown.
void discardOnClose(const std::function<void()>& discard);

// The window's bottom panel ("pnlBottom").
QWidget* newBottomPanel(QWidget* window);
// The buttons "&OK", "&Cancel" and "&Help" ("btnOK", "btnCancel",
// "btnHelp"), added to `row` in that order.
void addOKCancelHelp(QBoxLayout* row, QPushButton*& ok, QPushButton*& cancel, QPushButton*& help);

} // namespace kt7::documents
