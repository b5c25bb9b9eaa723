/*
 * Sets up the party list report with the customer description and titles, and previews it.
 */
#include "receivables/CustomersReport.h"

#include "receivables/CustomerRules.h"
#include "shell/ReportSetup.h"

namespace kt7::receivables {

TrptCustomers::TrptCustomers(db::Database& db, const QString& indexName, const db::Filter& filter)
    : TrptParties({&customerKind(), QStringLiteral("Customers"), QStringLiteral("Customer no.")}, db, indexName, filter)
{
}

void previewCustomers(db::Database& db, const QString& indexName, const db::Filter& filter)
{
    // The lambda holds references to the arguments, so it stays valid only while this call runs.
    shell::previewReport([&] { return std::make_unique<TrptCustomers>(db, indexName, filter); });
}

} // namespace kt7::receivables
