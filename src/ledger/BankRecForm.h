#pragma once
// Bank reconciliation: the ledger-history lines of a bank's account that are
// not yet reconciled; the user ticks those on the bank statement, watches the
// adjusted balance and marks the ticked lines reconciled. A line opens its
// source document or its journal voucher. Found by name while open
// ("frmBankRec"), freed on close; every change is saved as it is made.
#include "ledger/BankBook.h"
#include "ledger/BankRec.h"
#include "ledger/BankWindow.h"
#include "platform/ui/CursorGrid.h"
#include "platform/db/Table.h"

#include <QMainWindow>
#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QPushButton;

namespace kt7::ui {
class FirstShowSize;
}

namespace kt7::ledger {

class TfrmBankRec : public BankWindow {
    Q_OBJECT
public:
    explicit TfrmBankRec(QWidget* parent = nullptr);
    ~TfrmBankRec() override;

    std::unique_ptr<db::Table> tblGLHist;
    ui::CursorGrid* grid = nullptr;
    QLabel* lblTotals = nullptr;
    QPushButton* btnSelectAll = nullptr;
    QPushButton* btnSelectNone = nullptr;
    QPushButton* btnReconcile = nullptr;
    QPushButton* btnClose = nullptr;
    QWidget* pnlBottom = nullptr;

    const BankReconciliation& figures() const { return rec_; }

    // The text a grid cell shows (rows fetched so far).
    QString cellText(int row, int column) const;
    QString cellText(const QModelIndex& index) const;

    // Commands.
    void mnuRefreshClick() override;
    // Flips the tick of the current line as shown here (a click in "Select").
    void toggleCurrent();
    // "Y"/"y" ticks and "N"/"n" unticks the current line while "Select" is
    // the current column, whatever the line showed (another workstation may
    // have changed it meanwhile); the line and the totals then show what is
    // stored. True when the key changed the stored mark.
    bool selectKey(QChar key);
    // Enter: "Select" becomes the current column and the next line current.
    void enterKey();
    void btnSelectAllClick();
    void btnSelectNoneClick();
    void btnReconcileClick();
    void mnuUnreconcileClick();
    void mnuSourceClick();
    void mnuJVClick();

private:
    void buildMenus();
    // Runs a command that writes marks; a locked row asks whether to try again.
    void writeMarks(const std::function<void()>& command);
    // Asks for the current line to be ticked (or not), then shows it as
    // stored; true when the stored mark changed.
    bool setTick(bool ticked);
    bool shownTicked() const; // the current line's mark as the grid shows it
    void showTotals();
    BankReconciliation rec_;
    mutable PartyNames names_; // read while cells are drawn
};

// Opens the reconciliation on a bank (0: the bank of the home currency). The
// caller has checked the right.
TfrmBankRec* showBankRec(int bankId);

} // namespace kt7::ledger
