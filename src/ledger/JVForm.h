#pragma once
// Journal voucher entry: the header of one voucher and its lines, with the
// account and sub-account lookups, running debit and credit totals and the
// unpost button. The voucher lives in a JVEntry (JVEntry.h) until OK writes it.
// Created per use, modeless, freed on close ("frmJV", a second copy "frmJV_1").
#include "ledger/JVEntry.h"

#include <QTableWidget>
#include <QWidget>
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kt7::ui {
class DateEdit;
}

namespace kt7::ledger {

// The lines grid: hands a cell still being typed over to the voucher on demand.
class JVLineGrid : public QTableWidget {
    Q_OBJECT
public:
    using QTableWidget::QTableWidget;
    // Ends a cell edit in progress, keeping what was typed.
    void commitPending();

signals:
    void lookupKey(int row, int column, QChar key); // a printable key typed in a lookup column
    void clearCell(int row, int column);            // Delete in a lookup column
    void appendRequested();                         // Page Down, or Enter past the last line
    void leaveBackward();                           // Shift+Tab in the first cell

protected:
    void keyPressEvent(QKeyEvent* event) override;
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
