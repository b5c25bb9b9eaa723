#pragma once
// The AR payments list print (TrptARPayments): the payments as the list shows
// them (its order and filter), with the report total.
#include "payments/PaymentDocumentsReport.h"

namespace kt7::receivables {

class TrptARPayments : public payments::PaymentDocumentsReport {
public:
    // `byChequeNo` follows the list's sort order; `filter` is the list's.
    TrptARPayments(db::Database& db, const db::Filter& filter, bool byChequeNo, bool outstanding);
};

// The list's Print command: needs a default printer, then previews the report.
void previewARPayments(db::Database& db, const db::Filter& filter, bool byChequeNo, bool outstanding);

} // namespace kt7::receivables
