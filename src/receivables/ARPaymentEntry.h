#pragma once
// AR payment entry: one customer cheque (ARPayment) being written or
// changed. Its header and lines are kept in memory and written together, in
// one transaction, when the payment is saved; cancelling discards every
// change and the stored payment stays as it was. The payment window
// (TfrmARPayment) works through it.
//
// Its rules decide and never ask: each change and the save return a Decision;
// the window shows it and asks.
#include "platform/db/Database.h"
#include "platform/db/Money.h"
#include "platform/db/Table.h"
#include "platform/system/Decision.h"
#include "receivables/ARPayment.h"

#include <memory>
#include <optional>

namespace kt7::receivables {

// The controls a refusal puts the focus on (objectNames of the payment window).
inline const QString PmtCustomerField = QStringLiteral("editCustomerNo");
inline const QString PmtBankField = QStringLiteral("cboBank");
inline const QString PmtChequeNoField = QStringLiteral("editChequeNo");
inline const QString PmtDateField = QStringLiteral("editPaymentDate");
inline const QString PmtYearField = QStringLiteral("editGLYear");
inline const QString PmtPeriodField = QStringLiteral("editGLPeriod");

class ARPaymentEntry {
public:
    explicit ARPaymentEntry(db::Database& db);
    ~ARPaymentEntry();
    ARPaymentEntry(const ARPaymentEntry&) = delete;
    ARPaymentEntry& operator=(const ARPaymentEntry&) = delete;

    db::Database& database() const { return db_; }

    // A new payment: its PaymentID from ARPmtCtl (a new company's first is
    // 0), today's date, the company's default period.
    void startNew();
    // An existing payment as stored; false when it is gone.
    bool open(int paymentId);

    const ARPayment& payment() const { return pmt_; }
    const ARPmtHeader& header() const { return pmt_.header; }
    const QList<ARPmtLine>& lines() const { return pmt_.lines; }
    // The invoice of a line as read when it was chosen (or the payment opened).
    const std::optional<ARInvoiceDue>& invoiceOf(int row) const { return invoices_[row]; }

    bool isNew() const { return new_; }
    bool changing() const { return new_ || changing_; }
    bool modified() const { return modified_; }
    bool readOnly() const { return pmt_.header.posted; }

    // "New Payment" while a new payment has no cheque number, else
    // "Payment Cheque " and the number.
    QString caption() const;

    // The edit gate, run before every change: a posted payment is refused
    // (information); an existing one takes its record lock and is read again.
    Decision beginChange();

    // The customer: refused while the payment has lines holding something
    // (a line never filled goes). A bank missing or of another currency is
    // replaced by the first bank, by name, of the customer's currency (kept
    // when there is none). Once the payment has its customer and its amount,
    // an empty payment gets its first line, ready for its invoice.
    Decision setCustomer(std::optional<int> customerId);
    Decision setBank(std::optional<int> bankId);
    Decision setChequeNo(const QString& chequeNo);
    Decision setChequeAmount(std::optional<kt7::Money> amount);
    Decision setPaymentDate(const QDate& date);
    Decision setPeriod(std::optional<int> glPeriod, std::optional<int> glYear);

    // Lines.
    Decision appendLine();
    // Chooses the invoice of a line: it must be the customer's, posted and
    // not on another line of this payment. Fills the amounts as "Pay +
    // discount if eligible".
    Decision setInvoice(int row, int arInvoiceId);
    Decision applyOption(int row, PayOption option);
    // The amounts of a line. A write-off becoming non-zero on a line without
    // account takes the customer's currency's default write-off account; a
    // write-off of zero clears the account and sub-accounts.
    Decision setAmounts(int row, kt7::Money payment, kt7::Money discount, kt7::Money writeOff);
    Decision setWriteOffAccount(int row, std::optional<int> accountId, std::optional<int> sub1 = std::nullopt,
                                std::optional<int> sub2 = std::nullopt, std::optional<int> sub3 = std::nullopt);
    Decision deleteLine(int row);
    // Puts a line back as it was (with the invoice it showed then); nothing
    // happens when the row holds it already.
    Decision restoreLine(int row, const ARPmtLine& line, const std::optional<ARInvoiceDue>& invoice);

    // The checks of a line: the refusals of checkLine, then the warning when
    // payment and write-off do not settle the invoice (needs
    // `writeOffWarningAccepted`). A line that passes gets its Seq.
    Decision checkLineAt(int row, bool writeOffWarningAccepted = false);

    // Saves header and lines in one transaction, after the checks of a save
    // in their order (bank, customer, bank currency, date, period, lines,
    // cheque amount, cheque number). A period warning needs
    // `periodWarningAccepted`; an empty cheque amount is a question whose Yes
    // is setChequeAmount(payment().paymentTotal()) before saving again.
    Decision save(bool periodWarningAccepted = false, bool writeOffWarningsAccepted = false);
    // Discards every change and releases the payment's lock.
    void cancel();

private:
    Decision checkRow(int row) const;
    void dropUnfilledLines();
    void readyFirstLine();
    void reload();

    db::Database& db_;
    std::unique_ptr<db::Table> table_; // holds the record lock while an existing payment changes
    ARPayment pmt_;
    QList<std::optional<ARInvoiceDue>> invoices_;
    bool new_ = false;
    bool changing_ = false;
    bool modified_ = false;
};

} // namespace kt7::receivables
