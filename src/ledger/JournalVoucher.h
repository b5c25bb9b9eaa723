#pragma once
// The journal voucher as a document: its header, its lines, their debit and
// credit totals and the balance check. Entry (JVEntry), posting and
// unposting (JVPosting, JVUnpost), the list's Copy and the prints all work
// on this one model, and read a voucher through the readers below, the only
// place that reads the JV and JVDet rows into it.
#include "platform/db/Database.h"
#include "platform/db/Money.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <array>
#include <optional>

namespace kt7::db {
class Table;
}

namespace kt7::ledger {

struct YearPeriod {
    int year = 0;
    int period = 0;
    bool operator==(const YearPeriod&) const = default;
};
// The period an auto-reversal lands in: period 12 is followed by period 1 of the next year.
YearPeriod periodAfter(int year, int period);

// The header: what the voucher's JV row holds. Year and period are empty
// (nullopt) while a voucher being entered has none.
struct JVHeader {
    int jvId = 0;
    std::optional<int> glYear;
    std::optional<int> glPeriod;
    int jvNumber = 0;
    QString source; // "GL" for a manual voucher, "AP"/"AR" from the sub-ledgers
    QString transType;
    QDate transDate;
    QString description;
    // The sub-ledger document and party a voucher was written for; empty on a manual voucher.
    std::optional<int> vendorId, apInvoiceId, chequeId, customerId, arInvoiceId, paymentId;
    kt7::Money jvAmount; // the debit total as last saved
    bool posted = false;
    bool autoReverse = false;

    // Year and period, 0 where empty.
    YearPeriod period() const { return {glYear.value_or(0), glPeriod.value_or(0)}; }
    bool manual() const { return source == QLatin1String("GL"); }
};

// A line: an account reference and a signed amount (debit positive, credit
// zero or negative).
struct JVLine {
    int jvId = 0;
    int seq = 0; // 0 until the line is first saved
    std::optional<int> glAccountId;
    std::array<std::optional<int>, 3> subAccountIds;
    kt7::Money amount;
    // What the posted document calls the line, named when the voucher writer
    // refuses it ("line 3", "the bank line"); empty: "line <seq>". Not stored.
    QString place;

    bool blank() const;
};

// Which side of the voucher an amount is on: above zero a debit, else a credit.
inline bool isDebit(kt7::Money amount) { return amount > kt7::Money(); }
// The line's debit (its amount) or credit (the amount negated, so positive); nullopt on the other side.
std::optional<kt7::Money> debitOf(kt7::Money amount);
std::optional<kt7::Money> creditOf(kt7::Money amount);

struct JournalVoucher {
    JVHeader header;
    QList<JVLine> lines;

    kt7::Money debitTotal() const;
    kt7::Money creditTotal() const; // zero or negative
    kt7::Money difference() const { return debitTotal() + creditTotal(); }
    // Debits and credits add up to the same amount.
    bool balanced() const { return difference().isZero(); }
};

// The texts of the voucher's amounts: debits and JVAmount "(...)", credits and differences "CR".
QString formatDebit(kt7::Money amount);
QString formatCredit(kt7::Money amount);
// "Debits: <d>   Credits: <c>", then "   Diff: <-difference>" when out of balance.
QString totalsText(const JournalVoucher& voucher);
// "Debits: <d>   Credits: <c>" for a stored voucher's JVAmount.
QString totalsTextFor(kt7::Money jvAmount);

// ---------------------------------------------------------------- readers
// Every read of a voucher's header or lines goes through these.

// The header at the table's current row.
JVHeader readJVHeader(const db::Table& jv);
// One voucher's header; nullopt when it does not exist.
std::optional<JVHeader> readJVHeader(db::Database& db, int jvId);
// One voucher's lines in Seq order.
QList<JVLine> readJVLines(db::Database& db, int jvId);
// The lines of the vouchers with JVID from `firstJvId` to `lastJvId`, by voucher, each in Seq order.
QHash<int, QList<JVLine>> readJVLines(db::Database& db, int firstJvId, int lastJvId);
// Header and lines; nullopt when the voucher does not exist.
std::optional<JournalVoucher> readJournalVoucher(db::Database& db, int jvId);

// What a line shows of its account reference: the account's number and name
// and each sub-account's code and name ("" where the line has none, or the
// row is gone).
struct JVLineNames {
    QString account;
    QString accountName;
    std::array<QString, 3> subAccount;
    std::array<QString, 3> subAccountName;

    // "1000-AB", "1000- -AB": the account number and the codes of its sub-accounts.
    QString accountWithSubs() const;
    // "<AccountName> - <Sub1Name> - ...", leaving out sub-accounts without a name.
    QString nameWithSubs() const;
};
// The names of each line, in the lines' order; each account and sub-account is read once.
QList<JVLineNames> readJVLineNames(db::Database& db, const QList<JVLine>& lines);

// Up to `limit` unposted vouchers with JVID above `afterJvId`, in JVID order
// (the posting run reads the unposted set in such slices).
QList<JVHeader> readUnpostedJVHeaders(db::Database& db, int afterJvId, int limit);

} // namespace kt7::ledger
