#pragma once
// AP invoice entry: one invoice (APInvoice) being entered or changed. Its
// header and lines are kept in memory and written together, in one
// transaction, when the invoice is saved; cancelling discards them and the
// stored invoice stays as it was. The entry window (TfrmAPInvoice) and the
// list's Copy work through it.
//
// Its rules decide and never ask: the edit gate, the vendor, a line change
// and the save return a Decision; the window shows it and asks.
#include "payables/APInvoice.h"
#include "platform/db/Database.h"
#include "platform/db/Money.h"
#include "platform/db/Table.h"
#include "platform/system/Decision.h"

#include <memory>
#include <optional>

namespace kt7::payables {

enum class APInvColumn { Amount = 0, Account = 1, Sub1 = 2, Sub2 = 3, Sub3 = 4, Name = 5 };

// The controls a refusal puts the focus on (objectNames of the entry window).
inline const QString APInvVendorField = QStringLiteral("editVendorNo");
inline const QString APInvNumberField = QStringLiteral("editInvoiceNo");
inline const QString APInvAmountField = QStringLiteral("editInvoiceAmount");
inline const QString APInvPeriodField = QStringLiteral("editGLPeriod");
inline const QString APInvLinesField = QStringLiteral("DBGrid1");

QString postedInvoiceMessage();

class APInvoiceEntry {
public:
    explicit APInvoiceEntry(db::Database& db);
    ~APInvoiceEntry();
    APInvoiceEntry(const APInvoiceEntry&) = delete;
    APInvoiceEntry& operator=(const APInvoiceEntry&) = delete;

    db::Database& database() const { return db_; }

    // A new invoice: its APInvoiceID from the counter (a new company's first
    // is 0), today's date, the company's default period. Nothing else is
    // written until save().
    void startNew();
    // An existing invoice as stored; false when it is gone.
    bool open(int apInvoiceId);
    // A new invoice copied from `sourceId`: vendor (with its defaults),
    // description, amount, discount percent and lines (with their Seq). The
    // source is read and the ID allocated in one transaction, so a failed
    // copy uses no number and changes nothing; a source gone meanwhile
    // raises DbError 8708. Refused, with nothing taken, when its vendor or a
    // line's account or sub-account fails the check choosing it makes
    // (missing or suspended).
    Decision startCopy(int sourceId);

    const APInvoice& invoice() const { return inv_; }
    const APInvHeader& header() const { return inv_.header; }
    const QList<APInvLine>& lines() const { return inv_.lines; }
    const std::optional<VendorTerms>& vendor() const { return vendor_; }

    bool isNew() const { return new_; }
    bool copied() const { return copied_; }
    bool changing() const { return new_ || changing_; }
    bool modified() const { return modified_; }

    // "New Invoice" while a new invoice has no number, "New (copied) Invoice"
    // for an untitled copy, else "Invoice <no>".
    QString caption() const;

    // The edit gate, run before every change. A posted invoice is refused
    // (information); an existing one takes its record lock and is read again.
    Decision beginChange();

    // Header changes, each through the edit gate.
    // The vendor: refused when missing or suspended; its terms replace the
    // description, currency, discount percent, due and discount dates.
    Decision setVendor(std::optional<int> vendorId);
    Decision setInvoiceNo(const QString& no);
    Decision setDescription(const QString& text);
    Decision setPurchaseOrderNo(const QString& no);
    // Moves the due date (with a vendor) and the discount date (with discount days).
    Decision setInvoiceDate(const QDate& date);
    Decision setDueDate(const QDate& date);
    Decision setInvoiceAmount(kt7::Money amount);
    Decision setDiscPC(std::optional<double> percent);
    Decision setPeriod(std::optional<int> glPeriod, std::optional<int> glYear);
    // The discount percent is read-only while a vendor without discount days is set and no percent is given.
    bool discPCReadOnly() const;

    // Line changes.
    Decision appendLine();
    Decision setAmount(int row, kt7::Money amount);
    Decision setAccount(int row, std::optional<int> glAccountId);
    Decision setSubAccount(int row, int dimension, std::optional<int> subAccountId);
    Decision deleteLine(int row);
    // Puts line `row` back as `line` (the window's undo of a line); nothing
    // happens when the row holds it already.
    Decision restoreLine(int row, const APInvLine& line);
    // The checks the save makes of line `row`, run when the user leaves the
    // line for another: a refusal names the row and column to focus. A line
    // appended and never filled passes (the save drops it).
    Decision checkLine(int row) const;

    // The sum of the lines in memory.
    kt7::Money lineTotal() const { return inv_.lineTotal(); }

    // Saves header and lines together in one transaction. Refused with the
    // control to focus when a check fails: no vendor, the period rule (a
    // warning needs `periodWarningAccepted`), no lines, amount and lines
    // disagreeing, the vendor gone (or, for a new invoice, suspended), a
    // line's account or sub-account missing, the invoice number already used
    // for this vendor. Skipped checks for a posted invoice.
    Decision save(bool periodWarningAccepted = false);
    // Discards every change and releases the invoice's lock.
    void cancel();

private:
    // A line edit's decision; an allowed one marks the document modified.
    Decision lineEdit(const Decision& d);
    void newDefaults();
    void applyVendor(const std::optional<VendorTerms>& v);
    void amountsChanged();

    db::Database& db_;
    std::unique_ptr<db::Table> inv_table_; // holds the record lock while an existing invoice changes
    APInvoice inv_;
    std::optional<VendorTerms> vendor_;
    bool new_ = false;
    bool copied_ = false;
    bool changing_ = false;
    bool modified_ = false;
};

} // namespace kt7::payables
