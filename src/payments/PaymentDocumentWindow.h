#pragma once
// The window frame the AP cheque and AR payment windows share: the period and
// year edits, the header's captions and rows, the lines grid of the invoices
// paid and its line undo, the header above the grid above the button panel,
// the bank and year shown from the document, the list shown on the saved
// document, and the question on closing a changed document. Each window keeps
// its own fields, columns, keys and line handling; these pieces hold what
// they do the same way.
#include "platform/ui/LookupCombo.h"
#include "documents/LineGrid.h"
#include "payments/PaymentDocumentEntry.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <span>

class QAbstractButton;
class QCloseEvent;
class QComboBox;
class QDialog;
class QHBoxLayout;
class QLayout;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace kt7::ui {
class FirstShowSize;
}

namespace kt7::payments {

// The period ("editGLPeriod", two digits) and year ("editGLYear", named
// "Year" for the screen reader, `yearMaxLength` digits) edits.
struct PeriodEdits {
    QLineEdit* period = nullptr;
    QLineEdit* year = nullptr;
};
PeriodEdits makePeriodEdits(QWidget* window, int yearMaxLength);

// A caption whose mnemonic moves the focus to `buddy`.
QLabel* buddyLabel(QWidget* window, const QString& text, QWidget* buddy);
// "<period> / <year>" in a row; `stretch`: the spare width after them.
QHBoxLayout* periodRow(QWidget* window, const PeriodEdits& edits, bool stretch);
// The state labels in a row, the spare width after them.
QHBoxLayout* stateRow(const DocumentStateLabels& labels);

// The grid of the invoices paid ("DBGrid1", "Invoices paid"): these column
// titles, no row headers, one cell selected at a time, and at least
// `minimumRows` lines high.
documents::LineGrid* makePaymentLinesGrid(QWidget* window, const QStringList& titles, int minimumRows);

// The line undo of a payment document with lines(), invoiceOf(row),
// restoreLine(row, line, invoice), deleteLine(row) and readOnly(): a line is
// put back with the invoice it showed. `refill` shows the lines again and
// `filling` is the window's flag for its own writes to the grid.
template <class Entry>
documents::LineGrid::LineUndo paymentLineUndoOf(Entry& entry, std::function<bool(const Decision&)> accept, std::function<void()> refill,
                                                std::function<bool()> filling)
{
    documents::LineGrid::LineUndo undo;
    undo.count = [&entry] { return int(entry.lines().size()); };
    undo.keep = [&entry](int row) {
        return std::function<Decision(int)>([&entry, line = entry.lines().at(row), invoice = entry.invoiceOf(row)](int at) {
            return entry.restoreLine(at, line, invoice);
        });
    };
    undo.drop = [&entry](int row) { return entry.deleteLine(row); };
    undo.locked = [&entry] { return entry.readOnly(); };
    undo.accept = std::move(accept);
    undo.refill = std::move(refill);
    undo.filling = std::move(filling);
    return undo;
}

// Lays the window out: `header` above the grid (which takes the spare
// height) above the bottom panel (`panelName`) holding `buttons` at its
// right; the window as wide as the grid's columns (`columnWidths`) and a
// margin. A double-click on the bottom panel restores the size of the
// window's first show (the returned helper, fed by the window's showEvent).
ui::FirstShowSize* layOutPaymentWindow(QDialog* window, QLayout* header, QTableWidget* grid, const QString& panelName,
                                       const QList<QPushButton*>& buttons, std::span<const int> columnWidths);

// The bank combo on the document's bank; the empty item without one (or
// when the bank is no longer listed).
void showDocumentBank(ui::LookupCombo* combo, std::optional<int> bankId);
// The bank chosen in the combo; none for the empty row.
std::optional<int> chosenDocumentBank(const ui::LookupCombo* combo);

// The banks button: the banks list on the document's bank (`bankId`; its
// first row without one); a failure to open it is shown.
void connectBanksButton(QAbstractButton* button, QWidget* window, std::function<std::optional<int>()> bankId);

// The invoices a line of the document may pay, for the invoice column's
// pick list: the party's invoices by number, number and ID. With
// `outstandingOnly`, those still owing and the line's own (`own`).
struct PayableInvoices {
    QString table{}, idField{}, partyField{}; // "APInv", "APInvoiceID", "VendorID"
};
QList<std::pair<QString, int>> invoiceChoices(db::Database& db, const PayableInvoices& invoices, int partyId, bool outstandingOnly,
                                              std::optional<int> own);

// The year as the year edit shows it: four digits, or the last two while it
// is being edited; empty without a year.
QString documentYearText(std::optional<int> year, bool editing);
// Shows the year so, the edit taking two digits while being edited.
void showDocumentYear(QLineEdit* edit, std::optional<int> year, bool editing);

// After a save: the list window `listName`, when open, moves to the saved
// document through its slot `locate` (taking the document's ID).
void showSavedInList(const QString& listName, const char* locate, int documentId);

// Closing the window: a cell still being typed in `grid` is handed over
// first, then with `changing` (a change typed or made) and the window not
// closed by its OK or Cancel (`closing`), "Do you want to save changes?" with
// the warning icon: Yes runs `ok` (the window stays when the save did not go
// through), No runs `cancel` and goes, Cancel stays. Otherwise the window
// goes, giving the change up (`cancel`) unless its OK or Cancel closed it.
void closePaymentWindow(QCloseEvent* event, const bool& closing, documents::LineGrid* grid, std::function<bool()> changing,
                        std::function<void()> ok, std::function<void()> cancel);

} // namespace kt7::payments
