#pragma once
// Journal voucher entry: one voucher (JournalVoucher) being entered or
// changed. Its header and lines are kept in memory and written together, in
// one transaction, when the voucher is saved; cancelling discards them and
// the stored voucher stays as it was. The entry window (TfrmJV) and the
// list's Copy work through it.
//
// Its rules decide and never ask: the edit gate, a line change and the save
// return a Decision (allowed, or refused with the message and the control to
// focus, or a warning to confirm); the window shows it and asks.
#include "ledger/JournalVoucher.h"
#include "platform/db/Database.h"
#include "platform/db/Money.h"
#include "platform/db/Table.h"
#include "platform/system/Decision.h"

#include <QList>
#include <QString>
#include <memory>
#include <optional>

namespace kt7::ledger {

// The columns of the lines grid.
enum class JVColumn { Amount = 0, Account = 1, Sub1 = 2, Sub2 = 3, Sub3 = 4, Name = 5 };

// The controls a refusal puts the focus on (objectNames of the entry window).
inline const QString JVPeriodField = QStringLiteral("editPeriod");
inline const QString JVNumberField = QStringLiteral("editJVNumber");
inline const QString JVLinesField = QStringLiteral("grid");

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
    // not "GL" ("Unable to copy JV '<no>'...\nIts source is not GL") and one
    // whose line account or sub-account fails the check choosing it makes
    // (missing or suspended); a source gone meanwhile raises DbError 8708.
    Decision startCopy(int sourceJvId);

    const JournalVoucher& voucher() const { return v_; }
    JVHeader& header() { return v_.header; }
    const JVHeader& header() const { return v_.header; }
    const QList<JVLine>& lines() const { return v_.lines; }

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
    // refused (shown as information). A refused lock raises DbError 10258.
    Decision beginChange();

    // Line changes. Each runs the edit gate first and returns its refusal.
    Decision appendLine();
    Decision setAmount(int row, kt7::Money amount);
    // Sets or clears (nullopt) the account; a chosen account that is missing
    // or suspended is refused with the lookup's message and the old value stays.
    Decision setAccount(int row, std::optional<int> glAccountId);
    Decision setSubAccount(int row, int dimension, std::optional<int> subAccountId);
    Decision deleteLine(int row);
    // Puts line `row` back as `line` (the window's undo of a line); nothing
    // happens when the row holds it already.
    Decision restoreLine(int row, const JVLine& line);
    // The checks the save makes of line `row`, run when the user leaves the
    // line for another: a refusal names the row and column to focus. A line
    // appended and never filled passes (the save drops it).
    Decision checkLine(int row) const;

    // Running totals of the lines in memory (a line still being typed counts
    // as soon as the window hands it over).
    kt7::Money debitTotal() const { return v_.debitTotal(); }
    kt7::Money creditTotal() const { return v_.creditTotal(); } // zero or negative
    kt7::Money difference() const { return v_.difference(); }
    QString totalsText() const { return ledger::totalsText(v_); }

    // The description as shown: sub-ledger vouchers add the vendor or customer.
    QString shownDescription() const;

    // Saves header and lines together in one transaction. Refused (with the
    // control and, for the lines, the row and column to focus) when a check
    // fails; the voucher stays in change. A period outside the expected range
    // needs confirmation: the window asks, and saves again with
    // `periodWarningAccepted` on OK. Allowed once the voucher is written.
    Decision save(bool periodWarningAccepted = false);
    // Discards every change and releases the voucher's lock.
    void cancel();

private:
    // A line edit's decision; an allowed one marks the document modified.
    Decision lineEdit(const Decision& d);
    void newDefaults();

    db::Database& db_;
    std::unique_ptr<db::Table> jv_; // holds the record lock while an existing voucher changes
    JournalVoucher v_;
    bool new_ = false;
    bool copied_ = false;
    bool changing_ = false;
    bool modified_ = false;
};

// Deletes an unposted manual voucher and its lines in one transaction, under
// the voucher's record lock (DbError 10258 when another session or window
// holds it; 8708 when it is gone). Refuses another source ("Unable to delete
// JV '<no>'...\nIts source is not GL") before a posted voucher ("...\nIt has
// already been posted.\n(Posted JVs can be unposted from the \"Edit\"
// screen)."); the posted flag is read from the locked row, so a voucher posted
// meanwhile elsewhere is refused too.
Decision deleteJournalVoucher(db::Database& db, int jvId);

} // namespace kt7::ledger
