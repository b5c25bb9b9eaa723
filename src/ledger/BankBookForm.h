#pragma once
// The bank book: the movements of one bank's ledger account like a cheque
// register, in date order with a running balance (the last 300 lines). One
// instance ("frmBankBook"), hidden on close and reused until the company is
// closed. It only reads.
#include "ledger/BankBook.h"

#include <QMainWindow>
#include <functional>

class QComboBox;
class QTableWidget;

namespace kt7::ui {
class FirstShowSize;
}

namespace kt7::ledger {

// The banks of the company by name in a bank combo (the BankID as each
// item's data), keeping the bank chosen when it is still there.
void fillBankCombo(QComboBox* combo, db::Database& db);
// Chooses the bank in the combo; 0 or a bank not listed empties it.
void setComboBank(QComboBox* combo, int bankId);
// The chosen BankID; 0 when none.
int comboBank(const QComboBox* combo);

class TfrmBankBook : public QMainWindow {
    Q_OBJECT
public:
    explicit TfrmBankBook(QWidget* parent = nullptr);
    ~TfrmBankBook() override;

    QComboBox* cboBank = nullptr;
    QTableWidget* grid = nullptr;
    QWidget* pnlTop = nullptr;

    // Chooses the bank; the window shows it on the next refresh.
    void SetBankID(int bankId);
    // Chooses the first bank of the home currency, or none.
    void SetDefaultBankID();
    // Every show: refreshes.
    void FormShow();
    // Reads the chosen bank's book again; with no bank chosen the grid keeps what it showed.
    void mnuRefreshClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void run(const std::function<void()>& command);
    void showRows(const BankBook& book);
    PartyNames names_;
    ui::FirstShowSize* firstShowSize_ = nullptr;
};

// Opens the bank book on a bank (0: the bank of the home currency). The
// caller has checked the right.
TfrmBankBook* showBankBook(int bankId);

} // namespace kt7::ledger
