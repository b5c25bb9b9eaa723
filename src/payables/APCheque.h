#pragma once
// The AP cheque as a document: its header (an APCheq row) and the payments it
// makes (APInvChq rows, one per invoice), with the rules every writer of
// cheques shares: what an invoice proposes to be paid, how much may be paid
// on it, and the readers. Manual entry (APChequeEntry), the cheque run, the
// printing and the posting all work on this one model. A ChequeID of 0 is a
// valid cheque: "no cheque" is an empty optional.
#include "platform/db/Database.h"
#include "platform/db/Money.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

namespace kt7::payables {

struct APChqHeader {
    int chequeId = 0;
    std::optional<int> chequeNo; // none until the cheque is printed (or typed for a void cheque)
    std::optional<int> vendorId;
    std::optional<int> bankId;
    std::optional<int> glYear, glPeriod;
    QDate chequeDate;
    kt7::Money chequeAmount;
    bool reconciled = false;
    bool posted = false;
    bool isVoid = false;
};

// A payment of one invoice.
struct APChqLine {
    int apInvoiceId = 0;
    int seq = 0; // 0 until the line is first saved
    kt7::Money payment;
};

struct APCheque {
    APChqHeader header;
    QList<APChqLine> lines;

    // The sum of the payments.
    kt7::Money paymentTotal() const;
};

// What a payment needs to know of its invoice.
struct InvoiceDue {
    int apInvoiceId = 0;
    std::optional<int> vendorId;
    QString invoiceNo;
    QDate invoiceDate, dueDate, discountDate;
    kt7::Money invoiceAmount, paidAmount, owing;
    kt7::Money discountAmount; // an empty discount counts as 0
    bool discountTaken = false;
    bool posted = false;
};

// The discount still open to a cheque dated `chequeDate`: the invoice's
// discount while something is owing, the discount has not been taken and the
// discount date is on or after the cheque date; else 0.
kt7::Money discountOpen(const InvoiceDue& inv, const QDate& chequeDate);
// The payment a new line proposes, and the most a line may pay: Owing less
// the open discount. For a credit (an amount due below 0) the payment may not
// go below it instead.
kt7::Money amountDue(const InvoiceDue& inv, const QDate& chequeDate);
// True when `payment` keeps within `due` (at or below a due of 0 or more, at
// or above a due below 0).
bool withinDue(kt7::Money payment, kt7::Money due);

// The payments on the invoice by unposted cheques other than `exceptCheque`.
kt7::Money otherUnpostedPayments(db::Database& db, int apInvoiceId, std::optional<int> exceptCheque);

// ---------------------------------------------------------------- readers
// The columns each reader selects, in order, and what it makes of a row of
// them: `value(i)` gives the row's i-th column of those, as the engine
// returns it (a reader of more columns passes its offset on).
using RowValue = std::function<QVariant(int column)>;
inline const char* const APChqHeaderColumns = R"("ChequeID", "ChequeNo", "VendorID", "BankID", "GLYear", "GLPeriod", "ChequeDate",)"
                                              R"( "ChequeAmount", "Reconciled", "Posted", "Void")";
inline const char* const APChqLineColumns = R"("APInvoiceID", "Seq", "PaymentAmount")";
inline const char* const InvoiceDueColumns = R"("APInvoiceID", "VendorID", "InvoiceNo", "InvoiceDate", "DueDate", "DiscountDate",)"
                                             R"( "InvoiceAmount", "PaidAmount", "Owing", "DiscountAmount", "DiscountTaken", "Posted")";
APChqHeader apChqHeaderOf(const RowValue& value);
APChqLine apChqLineOf(const RowValue& value);
InvoiceDue invoiceDueOf(const RowValue& value);

std::optional<APChqHeader> readAPChqHeader(db::Database& db, int chequeId);
QList<APChqLine> readAPChqLines(db::Database& db, int chequeId);
std::optional<APCheque> readAPCheque(db::Database& db, int chequeId);
std::optional<InvoiceDue> readInvoiceDue(db::Database& db, int apInvoiceId);

// Messages shared by the cheque windows and rules.
QString postedChequeMessage();
QString paymentExceedsMessage();
QString conflictingChequeFormMessage();

} // namespace kt7::payables
