#pragma once
// Posting journal vouchers into the ledger: ledger history (GLHist) and period
// balances (GLActual). The run is a plain class so that the Post Journal
// Vouchers dialog, the sub-ledger postings and the bench all post the same
// way. Unposting (JVUnpost.h) writes through the same LedgerWriter.
#include "ledger/JournalVoucher.h"
#include "documents/PostingFrame.h"
#include "platform/db/Money.h"
#include "platform/db/Database.h"
#include "platform/system/Decision.h"

#include <QDate>
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace kt7::ledger {

// The writes shared by posting and unposting, through statements prepared once.
class LedgerWriter {
public:
    explicit LedgerWriter(db::Database& db);
    ~LedgerWriter();

    // Sets Posted on the voucher only when it does not hold that value yet;
    // false when the voucher is missing or already had it (another workstation
    // got there first).
    bool setPosted(int jvId, bool posted);
    // Appends a history row for `line` of voucher `h` in the period given.
    // `linked` writes the voucher's JVID and clears the reconciliation flags;
    // otherwise all three stay empty (compensating rows).
    void appendHistory(const JVHeader& h, const JVLine& line, YearPeriod at, const QString& transType, kt7::Money amount,
                       bool linked = true);
    // The history rows and balance changes of a whole voucher in a fixed number
    // of statements whatever its number of lines (one on the server, at most
    // three locally): its lines (sign 1) or their negation (sign -1), each in
    // the voucher's period and, when it auto-reverses, negated in the period
    // after; history rows only when `history`, `linked` as for appendHistory().
    void writeLedgerRows(const JournalVoucher& v, int sign, bool history, bool linked);
    // Deletes the voucher's history rows; returns how many there were.
    int deleteHistory(int jvId);

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};

// A voucher the run left unposted, and why.
struct JVNotPosted {
    enum class Reason { OutOfBalance, PeriodInvalid, OutOfRange };
    int jvId = 0;
    int jvNumber = 0;
    int glYear = 0;
    int glPeriod = 0;
    Reason reason = Reason::OutOfBalance;
};

using JVPostingResult = documents::PostingResult<JVNotPosted>;

// The message naming the vouchers left unposted; empty when there are none.
QString notPostedMessage(const QList<JVNotPosted>& vouchers);

// Observers of a run (the dialog's progress bar; tests).
struct JVPostingHooks {
    std::function<void(int total)> started;             // both table locks held; `total` vouchers to go
    std::function<void(int done)> stepped;              // after each voucher
    std::function<void(const JVLine& line)> beforeLine; // for each line, before the voucher's rows are written
};

class JVPostingRun {
public:
    explicit JVPostingRun(db::Database& db);

    // Unposted vouchers of any source, year and period.
    static int countUnposted(db::Database& db);

    void setHooks(JVPostingHooks hooks) { hooks_ = std::move(hooks); }
    // Vouchers committed together; each voucher is its own savepoint inside.
    void setBatchSize(int n) { batchSize_ = n > 0 ? n : 1; }

    // May a run start now? The caller says whether a journal voucher entry
    // window is open (the run looks at no window): refused while one is.
    static Decision mayRun(bool entryWindowOpen);

    // The whole run (the caller has asked mayRun first): locks JV, then GLActual, asking `retry` with the lock
    // message while a lock is refused (false gives up: the lock error is
    // rethrown and nothing is locked or written); posts; releases the locks.
    // Each voucher is posted in its own transaction: its Posted flag, history
    // rows and balance changes land together or not at all. An error stops
    // the run and is rethrown; the vouchers before it stay posted.
    JVPostingResult run(const std::function<bool(const QString& text)>& retry);

    // The posting step of run(), for callers that hold the table locks themselves.
    JVPostingResult postUnposted();

private:
    void postOne(documents::PostingLoop& loop, documents::PostedClaim& claim, LedgerWriter& w, const JournalVoucher& v, JVPostingResult& r);

    db::Database& db_;
    JVPostingHooks hooks_;
    int batchSize_ = 250;
};

// Messages of the lock questions.
QString jvLockMessage();
QString glActualLockMessage();

} // namespace kt7::ledger
