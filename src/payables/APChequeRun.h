#pragma once
// The cheque run: one unprinted cheque per vendor for every posted invoice
// of a currency that still owes something and is due by a date, each paying
// its invoices (less the discount while the discount date allows). Vendors
// that already have an unposted cheque are left out, so two runs never pay
// one vendor twice before posting. A plain class used by the new cheque
// dialog (TfrmAPChequeNew) and the tests.
#include "platform/db/Database.h"
#include "platform/system/Decision.h"

#include <QDate>
#include <functional>
#include <optional>

namespace kt7::payables {

struct ChequeRunOptions {
    int currencyId = 0;
    std::optional<int> vendorId; // none: every vendor
    QDate dueDate;
    QDate chequeDate;
    int glYear = 0;
    int glPeriod = 0;
};

struct ChequeRunHooks {
    std::function<void(int rows)> started;          // the invoices selected; the counter is held
    std::function<void(int done)> stepped;          // after each invoice
    std::function<void(int vendorId)> beforeCheque; // inside the cheque's transaction, before it is written
};

class ChequeRun {
public:
    explicit ChequeRun(db::Database& db);

    // The bank the run pays from: the first, by name, of the currency.
    static std::optional<int> bankFor(db::Database& db, int currencyId);
    // The period rule and the bank, as the dialog checks them before a run:
    // refused with the message and the control to focus.
    static Decision check(db::Database& db, const ChequeRunOptions& o, bool periodWarningAccepted = false);

    void setHooks(ChequeRunHooks hooks) { hooks_ = std::move(hooks); }

    // Writes the cheques, each (header and lines) in one transaction, under
    // the APChqCtl lock held for the whole run (`retry` is asked with
    // "Unable to open AP Cheque Control table exclusively." while it is
    // refused; false gives up with the lock error). A vendor whose payments
    // come to less than zero gets no cheque; exactly zero gets a cheque of
    // 0.00. Returns the number of cheques written; an error stops the run,
    // keeping the cheques written before it, and is rethrown.
    int run(const ChequeRunOptions& o, const std::function<bool(const QString& text)>& retry);

    // The number written so far (also after a failed run).
    int written() const { return written_; }

private:
    db::Database& db_;
    ChequeRunHooks hooks_;
    int written_ = 0;
};

QString chequeCounterLockMessage();
// "<n> cheque(s) were created."
QString chequesCreatedMessage(int count);

} // namespace kt7::payables
