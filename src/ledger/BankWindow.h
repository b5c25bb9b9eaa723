#pragma once
// What the bank book and the bank reconciliation share: the bank chosen in a
// combo on the top panel ("&Bank:"), read again on every show, a grid whose
// columns and window width follow the screen's scale and which shows twelve
// rows the first time, and the command that opens the window on a bank.
#include "platform/ui/LookupCombo.h"
#include <QMainWindow>
#include <QStringList>

class QComboBox;
class QHBoxLayout;
class QTableView;
class QVBoxLayout;

namespace kt7::db {
class Database;
}

namespace kt7::ui {
class FirstShowSize;
}

namespace kt7::ledger {

// The banks of the company by name in a bank combo (the BankID as each
// item's data), keeping the bank chosen when it is still there.
void fillBankCombo(ui::LookupCombo* combo, db::Database& db);
// Chooses the bank in the combo; 0 or a bank not listed empties it.
void setComboBank(ui::LookupCombo* combo, int bankId);
// The chosen BankID; 0 when none.
int comboBank(const ui::LookupCombo* combo);

class BankWindow : public QMainWindow {
    Q_OBJECT
public:
    ~BankWindow() override;

    ui::LookupCombo* cboBank = nullptr;
    QWidget* pnlTop = nullptr;

    // Chooses the bank; the window shows it on the next refresh.
    void SetBankID(int bankId);
    // Chooses the first bank of the home currency, or none.
    void SetDefaultBankID();
    // Every show: refreshes.
    void FormShow() { mnuRefreshClick(); }
    // Reads the chosen bank's lines again.
    virtual void mnuRefreshClick() = 0;

protected:
    // The window and its top panel: the bank combo (`comboChars` wide) after
    // its label, the banks listed; picking a bank refreshes.
    BankWindow(const QString& objectName, const QString& caption, int comboChars, QWidget* parent);
    // Sizes the grid's columns (the first `counted` are the window's width,
    // plus `extra`) and the window to them; the grid's spare width goes to
    // column `descriptive`.
    void sizeToGrid(QTableView* grid, const QList<int>& designed, const QStringList& titles, const QStringList& widest, int counted,
                    int extra, int descriptive = -1);
    void showEvent(QShowEvent* event) override;
    ui::FirstShowSize* firstShowSize() const { return firstShowSize_; }

    QVBoxLayout* root = nullptr;   // the central widget's, the top panel first
    QHBoxLayout* topRow = nullptr; // the top panel's, the label and the combo first

private:
    QTableView* grid_ = nullptr;
    int descriptive_ = -1; // the grid's column that takes its spare width
    ui::FirstShowSize* firstShowSize_ = nullptr;
};

// Opens the bank window `objectName` (made by `make` where there is none) on
// a bank (0: the bank of the home currency). The caller has checked the right.
BankWindow* showBankWindow(const QString& objectName, BankWindow* (*make)(), int bankId);

} // namespace kt7::ledger
