#pragma once
// What the bank book and the bank reconciliation read about a bank: its
// ledger account, the bank of the home currency, the cheque number and the
// vendor or customer a ledger-history row stands for, and the bank book's
// rows with their running balance. No window here.
#include "platform/db/Database.h"
#include "platform/db/Money.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>

namespace kt7::ledger {

// The bank's ledger account (BankGLAccountID); 0 when the bank is missing or has none.
int bankGLAccountID(db::Database& db, int bankId);

// The first bank, by name, in the company's home currency; 0 when the
// company has no home currency or no bank has it.
int defaultBankID(db::Database& db);

// "Chq/Deposit": for an AP row the cheque number in characters 11 to 20 of
// its description ("AP Cheque 1234"), for an AR row "Deposit", else "".
QString chequeOrDeposit(const QString& source, const QString& description);

// The names of the vendors and customers that history rows name, read from
// their tables when first asked for and kept until clear().
class PartyNames {
public:
    explicit PartyNames(db::Database& db) : db_(db) {}
    // "<VendorName> (<VendorNo>)" for an AP row's VendorID, "<CustomerName>
    // (<CustomerNo>)" for an AR row's CustomerID; nullopt-like empty result
    // with `found` false when that vendor or customer does not exist.
    QString of(const QString& source, int vendorId, int customerId, bool* found = nullptr);
    void clear();

private:
    struct Entry {
        bool found = false;
        QString text;
    };
    Entry lookup(QHash<int, Entry>& cache, const char* table, const char* key, const char* name, const char* number, int id);
    db::Database& db_;
    QHash<int, Entry> vendors_, customers_;
};

// One line of the bank book as it shows.
struct BankBookRow {
    QDate date;
    QString chequeOrDeposit;
    QString description;
    kt7::Money amount;
    kt7::Money balance; // after this row
};

// The bank book of a ledger account: its last `shown` history rows in date
// order (ties in the order they were posted), each with the running balance
// of every history row of the account up to and including it. The balance
// starts at 0 before the oldest row: no opening balance is added.
struct BankBook {
    QList<BankBookRow> rows;
    int totalRows = 0; // history rows of the account, shown or not
};
inline constexpr int BankBookRowsShown = 300;
BankBook readBankBook(db::Database& db, int glAccountId, PartyNames& names, int shown = BankBookRowsShown);

} // namespace kt7::ledger
