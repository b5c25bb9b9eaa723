#pragma once
// The AP cheques list print (TrptAPCheques): the cheques as the list shows
// them (its order and its filter, the outstanding view included), with the
// report total.
#include "payments/PaymentDocumentsReport.h"

namespace kt7::payables {

class TrptAPCheques : public payments::PaymentDocumentsReport {
public:
    // `filter` is the list's; `byChequeNo` follows the list's sort order.
    TrptAPCheques(db::Database& db, const db::Filter& filter, bool byChequeNo, bool outstanding);
};

// The list's Print List command: needs a default printer, then previews the report.
void previewAPCheques(db::Database& db, const db::Filter& filter, bool byChequeNo, bool outstanding);

} // namespace kt7::payables
