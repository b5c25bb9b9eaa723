#pragma once
// The bank book: the movements of one bank's ledger account like a cheque
// register, in date order with a running balance (the last 300 lines). One
// instance ("frmBankBook"), hidden on close and reused until the company is
// closed. It only reads.
#include "ledger/BankBook.h"
#include "ledger/BankWindow.h"

class QTableWidget;

namespace kt7::ledger {

class TfrmBankBook : public BankWindow {
    Q_OBJECT
public:
    explicit TfrmBankBook(QWidget* parent = nullptr);
    ~TfrmBankBook() override;

    QTableWidget* grid = nullptr;

    // Reads the chosen bank's book again; with no bank chosen the grid keeps what it showed.
    void mnuRefreshClick() override;

private:
    void showRows(const BankBook& book);
    PartyNames names_;
};

// Opens the bank book on a bank (0: the bank of the home currency). The
// caller has checked the right.
TfrmBankBook* showBankBook(int bankId);

} // namespace kt7::ledger
