#pragma once
// The AR payment as a document: its header (an ARPmt row, one customer
// cheque) and the lines applying it to the customer's posted invoices
// (ARInvPmt rows: payment, discount granted, write-off). The rules every
// writer of payments shares live here: the discount an invoice offers, the
// amounts the line commands fill in, the checks of a line and of the cheque
// amount against the lines, and the readers. Entry (ARPaymentEntry) and
// posting (ARPaymentPosting) both work on this one model. A PaymentID of 0
// is a valid payment: "no payment" is an empty optional.
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Money.h"
#include "platform/system/Decision.h"

#include <QDate>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace kt7::receivables {

struct ARPmtHeader {
    int paymentId = 0;
    QString chequeNo;
    std::optional<int> customerId;
    std::optional<int> bankId;
    std::optional<int> glYear, glPeriod;
    QDate paymentDate;
    std::optional<kt7::Money> chequeAmount; // empty until typed or offered from the lines
    bool posted = false;
    bool reconciled = false;
};

// One invoice paid by the cheque.
struct ARPmtLine {
    std::optional<int> arInvoiceId;
    int seq = 0; // 0 until the line is first saved
    kt7::Money payment, discount, writeOff;
    std::optional<int> writeOffAccountId;
    std::optional<int> writeOffSub1Id, writeOffSub2Id, writeOffSub3Id;

    bool operator==(const ARPmtLine&) const = default;
};

struct ARPayment {
    ARPmtHeader header;
    QList<ARPmtLine> lines;

    // The sum of the Payment column.
    kt7::Money paymentTotal() const;
};

// What a line needs to know of its invoice. Owing is the invoice's balance
// as posted: other unposted payments are not taken off.
struct ARInvoiceDue {
    int arInvoiceId = 0;
    std::optional<int> customerId;
    QString invoiceNo;
    QDate invoiceDate;
    kt7::Money invoiceAmount, owing;
    double discPC = 0;
    int discDays = 0;
    bool posted = false;
};

// The discount on the whole invoice amount (rounded to cents); nothing when
// the invoice has no discount terms.
std::optional<kt7::Money> discountAmount(const ARInvoiceDue& inv);
// The last day the discount may be taken; invalid without discount terms.
QDate discountDate(const ARInvoiceDue& inv);

enum class PayOption {
    NoDiscount,         // "Pay + no discount"
    TakeDiscount,       // "Pay + take discount"
    DiscountIfEligible, // "Pay + discount if eligible"
    WriteOff,           // "Write-off"
};
// Fills the amounts of `line` for its invoice as the command says. A payment
// dated on or before the discount date is eligible; an invoice without terms
// takes "Pay + take discount" (a discount of 0).
void applyPayOption(ARPmtLine& line, const ARInvoiceDue& inv, const QDate& paymentDate, PayOption option);

// The grid columns a refusal puts the focus on.
enum class PmtColumn { InvoiceNo = 0, Date, Owing, Payment, Discount, WriteOff, WriteOffAccount, Sub1, Sub2, Sub3, Name };
inline const QString PmtLinesField = QStringLiteral("DBGrid1");

// Which ledger references exist (in the account and sub-account tables).
struct PmtAccountLookup {
    std::function<bool(int glAccountId)> account;
    std::function<bool(int level, int subAccountId)> subAccount;
};
PmtAccountLookup databaseAccountLookup(db::Database& db);

// The checks of a line save that refuse, in their order: an invoice, a
// write-off account for a write-off, accounts that exist, and a discount only
// on a line that settles the invoice exactly. `inv` is the line's invoice
// (null when none is chosen or it is gone).
Decision checkLine(const ARPmtLine& line, const ARInvoiceDue* inv, const PmtAccountLookup& accounts, int row = -1);
// May an account chosen for the write-off of line `row` go there? Refused
// at once when it is gone ("GL Account not found...\nPress Esc or enter a
// different account no") or suspended ("GL Account has been suspended");
// a sub-account (level 1 to 3) with "Subaccount not found...\nSelect a
// different subaccount or press Esc to undo" or "Subaccount has been suspended".
Decision mayUseWriteOffAccount(db::Database& db, int glAccountId, int row = -1);
Decision mayUseWriteOffSubAccount(db::Database& db, int level, int subAccountId, int row = -1);
// The remainder a write-off account without a write-off amount may write
// off: Owing − payment − discount when not zero; nothing otherwise.
std::optional<kt7::Money> remainderToWriteOff(const ARPmtLine& line, const ARInvoiceDue& inv);
QString writeOffRemainderQuestion(kt7::Money remainder);
// The warning when payment, discount and write-off do not add up to Owing.
Decision checkWriteOffSettles(const ARPmtLine& line, const ARInvoiceDue& inv, int row = -1);

// The cheque amount against the total of the Payment column: an empty
// amount is a question (Yes stores the total), a different amount a refusal.
inline const QString PmtAmountField = QStringLiteral("editChequeAmount");
Decision checkChequeAmount(const std::optional<kt7::Money>& chequeAmount, kt7::Money total);

// "#,###,##0.00#": the amounts of the payment messages.
QString pmtAmountText(kt7::Money m);

// ---------------------------------------------------------------- readers
std::optional<ARPmtHeader> readARPmtHeader(db::Database& db, int paymentId);
QList<ARPmtLine> readARPmtLines(db::Database& db, int paymentId);
// The columns of an "ARInvPmt" row that a payment line holds, and the line read from a query's current row.
inline const char* const ARPmtLineColumns =
    R"("ARInvoiceID", "Seq", "PaymentAmount", "DiscTakenAmount", "WriteOffAmount", "WriteOffGLAccountID",)"
    R"( "WriteOffSubAccount1ID", "WriteOffSubAccount2ID", "WriteOffSubAccount3ID")";
ARPmtLine arPmtLineOf(const db::Query& row);
// The header held by an "ARPmt" row (all its columns but Posted and Reconciled), from a query's current row.
ARPmtHeader arPmtHeaderOf(const db::Query& row);
std::optional<ARPayment> readARPayment(db::Database& db, int paymentId);
std::optional<ARInvoiceDue> readARInvoiceDue(db::Database& db, int arInvoiceId);

// Messages shared by the payment windows and rules.
QString postedPaymentMessage();
QString conflictingPaymentFormMessage();

} // namespace kt7::receivables
