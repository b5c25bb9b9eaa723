#pragma once
// Journal voucher entry window: the header, the lines grid with the account
// and sub-account lookups, the running debit and credit totals and the unpost
// button, thin over one JVEntry (ledger/JVEntry.h), whose decisions it shows
// and whose questions it asks. Created per use, modeless, freed on close
// ("frmJV", a second copy "frmJV_1").
#include "ledger/JVEntry.h"
#include "documents/EntryWindow.h"
#include "documents/LineGrid.h"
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

namespace kt7::ui {
class DateEdit;
class FirstShowSize;
} // namespace kt7::ui

namespace kt7::ledger {

// True while a journal voucher entry window ("frmJV" or a numbered copy) is open.
bool jvEntryWindowOpen();

// The unpost button's command: asks "Unpost this JV?" and, on Yes (and OK to
// the warning when lines of it are reconciled in a bank reconciliation),
// unposts with the prompt service's Retry/Cancel question. True when it was unposted;
// failures are raised to the caller.
bool confirmAndUnpostJV(db::Database& db, int jvId);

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
    documents::LineGrid* grid = nullptr;
    QLabel* lblTotals = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
    QPushButton* btnHelp = nullptr;
    QWidget* pnlBottom = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

public:
    // Shows the voucher's header, and its lines with their totals.
    void showHeader();
    void fillGrid();

private:
    void showTotals();
    // Runs the edit gate; false (and the stored values shown again) when refused.
    // The grid's line commands over the document.
    documents::EntryLines lineCommands();
    bool gate();
    // Reads the header controls into the voucher; raises on bad input.
    void takeHeader();
    // The text of a cell: the amount typed, or its refusal.
    Decision takeCell(int row, int column, const QString& text);
    // Shows a decision of the voucher's (focus, message, question); true when it allows going on.
    bool accept(const Decision& decision);
    void positionList();
    // Drops line `row` when it was appended and never filled.
    void dropUntouchedLine(int row);

    std::unique_ptr<JVEntry> entry_;
    documents::StoredDocument stored_; // the voucher as stored when the window read it
    bool filling_ = false;
    bool closing_ = false;
    ui::FirstShowSize* firstShowSize_ = nullptr; // the first show's size, restored by a double-click on pnlBottom
};

} // namespace kt7::ledger
