#pragma once
// Manual AP cheque entry: one cheque (APCheque) being written, changed or
// voided. Its header and payment lines are kept in memory and written
// together, in one transaction, when the cheque is saved; the stored
// ChequeAmount is always the sum of the payments. Cancelling discards every
// change and the stored cheque stays as it was. The cheque window
// (TfrmAPCheque) works through it.
//
// Its rules decide and never ask: each change and the save return a Decision;
// the window shows it and asks.
#include "payables/APCheque.h"
#include "platform/db/Database.h"
#include "platform/db/Money.h"
#include "platform/db/Table.h"
#include "platform/system/Decision.h"

#include <memory>
#include <optional>

namespace kt7::payables {

// The controls a refusal puts the focus on (objectNames of the cheque window).
inline const QString ChqVendorField = QStringLiteral("editVendorNo");
inline const QString ChqBankField = QStringLiteral("cboBank");
inline const QString ChqNumberField = QStringLiteral("editChequeNo");
inline const QString ChqDateField = QStringLiteral("editChequeDate");
inline const QString ChqYearField = QStringLiteral("editGLYear");
inline const QString ChqPeriodField = QStringLiteral("editGLPeriod");
inline const QString ChqLinesField = QStringLiteral("DBGrid1");
inline const QString ChqVoidField = QStringLiteral("chkVoid");

enum class ChqColumn { InvoiceNo = 0, Date, Due, Amount, Owing, Discount, Payment };

class APChequeEntry {
public:
    explicit APChequeEntry(db::Database& db);
    ~APChequeEntry();
    APChequeEntry(const APChequeEntry&) = delete;
    APChequeEntry& operator=(const APChequeEntry&) = delete;

    db::Database& database() const { return db_; }

    // A new cheque: its ChequeID from APChqCtl (a new company's first is 0),
    // today's date, the company's default period, no number, vendor or bank.
    void startNew();
    // An existing cheque as stored; false when it is gone.
    bool open(int chequeId);

    const APCheque& cheque() const { return chq_; }
    const APChqHeader& header() const { return chq_.header; }
    const QList<APChqLine>& lines() const { return chq_.lines; }
    // The invoice of a line as read when it was chosen (or the cheque opened).
    const std::optional<InvoiceDue>& invoiceOf(int row) const { return invoices_[row]; }

    bool isNew() const { return new_; }
    bool changing() const { return new_ || changing_; }
    bool modified() const { return modified_; }
    bool readOnly() const { return chq_.header.posted; }

    // "New Cheque" while a new cheque has no vendor and no number, "Cheque
    // <no>" once numbered, else "Cheque (Not Printed)".
    QString caption() const;

    // The edit gate, run before every change: a posted cheque is refused
    // (information); an existing one takes its record lock and is read again.
    Decision beginChange();

    // The vendor: refused while the cheque has lines holding something (a
    // line never filled goes). A bank missing or of another currency is
    // replaced by the first bank, by name, of the vendor's currency (kept
    // when there is none). A cheque given its vendor with no line yet gets
    // its first line, ready for its invoice.
    Decision setVendor(std::optional<int> vendorId);
    Decision setBank(std::optional<int> bankId);
    Decision setChequeNo(std::optional<int> chequeNo);
    Decision setChequeDate(const QDate& date);
    Decision setPeriod(std::optional<int> glPeriod, std::optional<int> glYear);
    // Ticking Void clears date and period; clearing it sets today's date and
    // the company's default period.
    Decision setVoid(bool isVoid);

    // Lines.
    Decision appendLine();
    // Chooses the invoice of a line: it must be posted, the vendor's, and not
    // on another line of this cheque. Proposes Owing less the open discount
    // (the line's own invoice chosen again keeps the payment).
    Decision setInvoice(int row, int apInvoiceId);
    // The payment as typed: the line keeps it, and its checks (checkLine)
    // run when the user leaves the line and when the cheque is saved.
    Decision setPayment(int row, kt7::Money payment);
    Decision deleteLine(int row);
    // Puts line `row` back as `line` with the invoice it showed then (the
    // window's undo of a line); nothing happens when the row holds it already.
    Decision restoreLine(int row, const APChqLine& line, const std::optional<InvoiceDue>& invoice);

    // A line holding an invoice or a payment; a line never filled is not
    // part of the cheque (the save leaves it out).
    bool lineFilled(int row) const;
    // The checks of line `row` the save makes, run when the user leaves it:
    // its invoice chosen, and its payment within what the invoice still has
    // due after the payments of other unposted cheques. A line never filled passes.
    Decision checkLine(int row) const;

    // What is still due on a line's invoice for this cheque: the amount due
    // at the cheque date less the payments of other unposted cheques.
    kt7::Money dueFor(int row) const;

    // Saves header and lines in one transaction, after the checks of a save
    // in their order (bank, void rules, vendor, bank currency, date, period,
    // lines, payments within due, amount not negative). A period warning
    // needs `periodWarningAccepted`. Re-checks every payment against the
    // other unposted cheques inside the transaction.
    Decision save(bool periodWarningAccepted = false);
    // Discards every change and releases the cheque's lock.
    void cancel();

private:
    void newDefaults();
    void dropUnfilledLines();
    Decision checkPayment(int row, std::optional<int> exceptCheque) const;

    db::Database& db_;
    std::unique_ptr<db::Table> table_; // holds the record lock while an existing cheque changes
    APCheque chq_;
    QList<std::optional<InvoiceDue>> invoices_;
    bool new_ = false;
    bool changing_ = false;
    bool modified_ = false;
};

} // namespace kt7::payables
