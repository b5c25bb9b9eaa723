#pragma once
// Printing AP cheques: the unprinted cheques of one bank, in vendor order,
// are numbered from the first number the user gives, printed straight to the
// printer, and the numbers are kept only when the user says the forms came
// out right ("Did cheque(s) print OK?"). The question is asked also when the
// printing failed, and the numbers are stored only on Yes, so a cheque is
// never numbered (and so postable) without having been printed. The Cheques
// table is locked from before printing until the answer is stored. A plain
// class used by the print dialog (TfrmAPChequesPrint) and the tests.
#include "payables/APChequeReport.h"
#include "platform/db/Database.h"
#include "platform/system/Decision.h"

#include <QString>
#include <functional>
#include <optional>

namespace kt7::payables {

struct ChequePrintResult {
    int cheques = 0;        // cheques printed in the run
    bool confirmed = false; // the user answered Yes: the numbers are stored
    int nextNumber = 0;     // the number after the last form used
    QString printError;     // what the printing reported, when it failed
};

class ChequePrinting {
public:
    explicit ChequePrinting(db::Database& db);

    // Unprinted cheques with a vendor paid from the bank.
    static int countToPrint(db::Database& db, int bankId);
    // "<n> cheque(s) to be printed".
    static QString countText(int count);
    // The bank the dialog proposes: the first of the company's default
    // currency, by name, else the first bank; none when there is no bank.
    static std::optional<int> proposedBank(db::Database& db);
    // The first number as typed: an integer of 1 or more, else refused with
    // "'<text>' is not a valid cheque no", or "Cheque no. must be a whole number"
    // for empty text or text that is not one.
    static Decision firstNumber(const QString& text, int& number);
    // Refused while an AP cheque entry window is open (the caller says).
    static Decision mayRun(bool entryWindowOpen);
    // The cheques a run would print, in print order.
    static QList<ChequeToPrint> chequesToPrint(db::Database& db, int bankId);

    // The run: locks APCheq (asking `retry` with the lock message while it is
    // refused), lays the cheques out numbered from `firstNumber`, hands the
    // pages to `print` (which may throw: its message is kept), asks
    // `printedOk` ("Did cheque(s) print OK?") in every case once printing was
    // tried, and on Yes stores every number in one transaction; otherwise no
    // cheque of the run is numbered. Nothing to print: nothing is asked.
    ChequePrintResult run(int bankId, int firstNumber, bool canada, const std::function<void(const report::PageModel&)>& print,
                          const std::function<bool()>& printedOk, const std::function<bool(const QString& text)>& retry);

private:
    db::Database& db_;
};

QString printedOkQuestion();
QString multipleCopiesMessage();

} // namespace kt7::payables
