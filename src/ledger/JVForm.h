#pragma once
// Journal voucher entry window: the header, the lines grid with the account
// and sub-account lookups, the running debit and credit totals and the unpost
// button, thin over one JVEntry (ledger/JVEntry.h), whose decisions it shows
// and whose questions it asks. Created per use, modeless, freed on close
// ("frmJV", a second copy "frmJV_1").
#include "ledger/JVEntry.h"
#include "platform/db/Database.h"

#include <QString>
#include <QTableWidget>
#include <QWidget>
#include <functional>
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStyledItemDelegate;

namespace kt7::ui {
class DateEdit;
}

namespace kt7::ledger {

// True while a journal voucher entry window ("frmJV" or a numbered copy) is open.
bool jvEntryWindowOpen();

// The unpost button's command: asks "Unpost this JV?" and, on Yes (and OK to
// the warning when lines of it are reconciled in a bank reconciliation),
// unposts with the prompt service's Retry/Cancel question. True when it was unposted;
// failures are raised to the caller.
bool confirmAndUnpostJV(db::Database& db, int jvId);

// The lines grid: hands a cell still being typed over to the voucher on demand.
// A click in a cell or any key but Tab makes the in-cell editor show
// permanently: every editable cell the grid moves to opens its editor. When
// the focus leaves the grid for another control of the window, the editor
// stops showing, what was typed is handed over and the grid goes back to the
// first line and first column. Focus going to another window (a lookup or a
// message over this one) is not leaving the grid.
class JVLineGrid : public QTableWidget {
    Q_OBJECT
public:
    JVLineGrid(int rows, int columns, QWidget* parent = nullptr);
    ~JVLineGrid() override;
    // Ends a cell edit in progress, keeping what was typed.
    void commitPending();
    bool editorAlwaysShown() const { return alwaysShowEditor_; }
    // The columns whose cells open a lookup (typing, Delete); every column
    // after the first unless set (the other entry forms' grids set theirs).
    void setLookupColumns(const QList<int>& columns) { lookupColumns_ = columns; hasLookupColumns_ = true; }
    bool isLookupColumn(int column) const;
    // Where Enter goes from a cell: a column of the same line, or -1 for the
    // first column of the next line (a new line past the last). Unset, Enter
    // goes to the next column and from the last one to the next line.
    void setEnterColumn(std::function<int(int row, int column)> next) { enterColumn_ = std::move(next); }
    using QTableWidget::edit;

signals:
    void lookupKey(int row, int column, QChar key); // a printable key typed in a lookup column
    void clearCell(int row, int column);            // Delete in a lookup column
    void appendRequested();                         // Page Down, or Enter past the last line
    void leaveBackward();                           // Shift+Tab in the first cell

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Page Down, Enter and Shift+Tab out of the first cell, the same with the cell editor open or not.
    bool navigationKey(QKeyEvent* event);
    void alwaysShowEditor(bool on);
    void showEditor();
    void focusLeft();

    bool alwaysShowEditor_ = false;
    QList<int> lookupColumns_;
    bool hasLookupColumns_ = false;
    std::function<int(int, int)> enterColumn_;
    QMetaObject::Connection focusWatch_;
};

// The delegate of a lookup column: the cell's text with an ellipsis button
// painted at its right end (a click on the cell opens the lookup), and the
// width that button takes.
QStyledItemDelegate* newLookupColumnDelegate(QObject* parent);
int lookupButtonWidth(const QWidget* grid);

class TfrmJV : public QWidget {
    Q_OBJECT
public:
    explicit TfrmJV(db::Database& db, QWidget* parent = nullptr);
    ~TfrmJV() override;

    JVEntry& entry() { return *entry_; }

    // The callers' three ways in: a new voucher, an existing one (false when
    // it is gone), a copy of a manual voucher (refusals and failures raised,
    // nothing written).
    void newVoucher();
    bool openVoucher(int jvId);
    void copyVoucher(int sourceJvId);

    // OK: writes the voucher and closes; a refusal is shown and the window stays.
    void btnOKClick();
    // Cancel: discards every change and closes.
    void btnCancelClick();
    // The unpost button: asks, unposts, shows the voucher unposted.
    void btnUnpostClick();

    // Grid commands.
    void appendLine();
    void deleteCurrentLine();
    void lookup(int row, int column, QChar key = QChar());

    QLineEdit* editPeriod = nullptr;
    QLineEdit* editYear = nullptr;
    ui::DateEdit* editDate = nullptr;
    QLabel* lblPosted = nullptr;
    QPushButton* btnUnpost = nullptr;
    QLineEdit* editJVNumber = nullptr;
    QCheckBox* chkAutoReverse = nullptr;
    QLineEdit* editDescription = nullptr;
    JVLineGrid* grid = nullptr;
    QLabel* lblTotals = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
    QPushButton* btnHelp = nullptr;
    QWidget* pnlBottom = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

public:
    // Shows the voucher's header, and its lines with their totals.
    void showHeader();
    void fillGrid();

private:
    void showTotals();
    // Runs the edit gate; false (and the stored values shown again) when refused.
    bool gate();
    // Reads the header controls into the voucher; raises on bad input.
    void takeHeader();
    void gridItemChanged(QTableWidgetItem* item);
    // Shows a decision of the voucher's (focus, message, question); true when it allows going on.
    bool accept(const Decision& decision);
    void positionList();
    // Drops line `row` when it was appended and never filled.
    void dropUntouchedLine(int row);
    void run(const std::function<void()>& command);

    std::unique_ptr<JVEntry> entry_;
    bool filling_ = false;
    bool closing_ = false;
    QSize designedSize_;
};

} // namespace kt7::ledger
