#pragma once
// Journal voucher entry. JVEntry is one voucher being entered or changed: its
// header and lines are kept in memory and written together, in one
// transaction, when the voucher is saved; cancelling discards them and the
// stored voucher stays as it was. TfrmJV is the window over it: the header,
// the lines grid with the account and sub-account lookups, the running debit
// and credit totals and the unpost button. Created per use, modeless, freed on
// close ("frmJV", a second copy "frmJV_1"). The list's Copy works through
// JVEntry too.
#include "platform/db/Money.h"
#include "platform/db/Database.h"
#include "platform/db/Table.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QTableWidget>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kt7::ui {
class DateEdit;
}

namespace kt7::ledger {

// A line of the voucher: an account reference and a signed amount (debit positive).
struct JVEntryLine {
    int seq = 0; // 0 until the line is first saved
    std::optional<int> glAccountId;
    std::array<std::optional<int>, 3> subAccountIds;
    kt7::Money amount;
    bool blank() const;
};

// The header fields the window shows and changes.
struct JVEntryHeader {
    int jvId = 0;
    std::optional<int> glYear;
    std::optional<int> glPeriod;
    int jvNumber = 0;
    QString source;
    QString transType;
    QDate transDate;
    QString description;
    int vendorId = 0, customerId = 0;
    kt7::Money jvAmount;
    bool posted = false;
    bool autoReverse = false;
};

// Where a save refusal puts the focus.
enum class JVField { Period, Number, Grid, None };
enum class JVColumn { Amount = 0, Account = 1, Sub1 = 2, Sub2 = 3, Sub3 = 4, Name = 5 };

class JVEntry {
public:
    explicit JVEntry(db::Database& db);
    ~JVEntry();
    JVEntry(const JVEntry&) = delete;
    JVEntry& operator=(const JVEntry&) = delete;

    db::Database& database() const { return db_; }

    // A new manual voucher: allocates its JVID and number, today's date, the
    // company's default period, Source "GL", TransType "JV". Nothing is
    // written until save().
    void startNew();
    // An existing voucher, read as it is stored; false when it is gone.
    bool open(int jvId);
    // A new manual voucher copied from `sourceJvId`: description, amount,
    // auto-reverse and lines (with their Seq) from the source, the rest as for
    // a new voucher. The source is read and the number allocated in one
    // transaction, so a failed copy changes nothing. Refuses a source that is
    // not "GL" ("Unable to copy JV '<no>'...\nIts source is not GL").
    void startCopy(int sourceJvId);

    JVEntryHeader header;
    bool isNew() const { return new_; }
    bool copied() const { return copied_; }
    // The header is being changed (new, or the edit gate passed).
    bool changing() const { return new_ || changing_; }
    // Something was changed by the user since the voucher was started or opened.
    bool modified() const { return modified_; }
    void markModified() { modified_ = true; }

    // "New Journal Voucher" while a new voucher has no number or description,
    // "New (copied) Journal Voucher" for an untitled copy, else "JV <number>".
    QString caption() const;
    // The unpost button's rule against the company's fiscal year.
    bool canUnpost() const;

    // The edit gate, run before every change of the header or a line. A new
    // voucher, or one already in change, passes. An existing voucher takes its
    // record lock and is read again, so a voucher posted meanwhile by another
    // workstation is seen: a posted voucher, or one of another source, is
    // refused with an information box and false. A refused lock raises DbError
    // 10258.
    bool beginChange();

    // Lines. Each change runs the edit gate first and returns false when it refused.
    const QList<JVEntryLine>& lines() const { return lines_; }
    bool appendLine();
    bool setAmount(int row, kt7::Money amount);
    // Sets or clears (nullopt) the account; a chosen account that is missing
    // or suspended is refused with the lookup's message (UserError) and the
    // old value stays.
    bool setAccount(int row, std::optional<int> glAccountId);
    bool setSubAccount(int row, int dimension, std::optional<int> subAccountId);
    bool deleteLine(int row);

    // Running totals of the lines in memory (a line still being typed counts
    // as soon as the window hands it over).
    kt7::Money debitTotal() const;
    kt7::Money creditTotal() const; // zero or negative
    kt7::Money difference() const { return debitTotal() + creditTotal(); }
    // "Debits: <d>   Credits: <c>", then "   Diff: <-difference>" when out of balance.
    QString totalsText() const;

    // "<AccountName> - <Sub1Name> - ..." of a line, and its account number and sub-account codes.
    QString accountNumber(int row) const;
    QString subAccountCode(int row, int dimension) const;
    QString accountNameWithSubs(int row) const;
    // The description as shown: sub-ledger vouchers add the vendor or customer.
    QString shownDescription() const;

    // Saves header and lines together in one transaction. Refusals raise
    // UserError and call `focus` with the field (and the line and column for
    // the grid) first; the voucher stays in change. False when the period
    // warning was cancelled (the save is abandoned silently).
    bool save(const std::function<void(JVField, int row, JVColumn column)>& focus = {});
    // Discards every change and releases the voucher's lock.
    void cancel();

private:
    void newDefaults();
    void readHeader(db::Table& t);
    void refuse(const QString& text, JVField field, int row = -1, JVColumn column = JVColumn::Amount);

    db::Database& db_;
    std::unique_ptr<db::Table> jv_; // holds the record lock while an existing voucher changes
    QList<JVEntryLine> lines_;
    bool new_ = false;
    bool copied_ = false;
    bool changing_ = false;
    bool modified_ = false;
    std::function<void(JVField, int, JVColumn)> focus_;
};

// The texts of the window's amounts: debits and JVAmount "(...)", credits and differences "CR".
QString formatDebit(kt7::Money amount);
QString formatCredit(kt7::Money amount);
// "Debits: <d>   Credits: <c>" for a stored voucher's JVAmount.
QString totalsTextFor(kt7::Money jvAmount);

// The year edit: two digits typed, four stored; empty gives nullopt. Raises
// "Period invalid...\nEnter year as 2 digits" outside 0..99 and the
// conversion message for text that is no number.
std::optional<int> yearFromTwoDigits(const QString& text);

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
    QMetaObject::Connection focusWatch_;
};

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
    void focusField(JVField field, int row, JVColumn column);
    void positionList();
    void run(const std::function<void()>& command);

    std::unique_ptr<JVEntry> entry_;
    bool filling_ = false;
    bool closing_ = false;
    QSize designedSize_;
};

} // namespace kt7::ledger
