#pragma once
// The AP invoices list print: one line per invoice (date, vendor, number,
// amount, owing, due date, period, posted) in the order and under the filter
// of the invoices list, with the report totals.
#include "platform/db/Database.h"
#include "platform/db/Filter.h"

namespace kt7::payables {

// The list's print: "AP Invoices" (or "AP Invoices (Outstanding)") in the
// list's order under its filter, with the report totals.
void previewAPInvoices(db::Database& db, const QString& indexName, const db::Filter& filter, bool outstanding);

} // namespace kt7::payables
