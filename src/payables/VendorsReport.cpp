/*
 * Configures the shared parties report for vendors, supplying the vendor kind, the title and the
 * number caption. It previews the report with the index and filter the vendors list passes in.
 */
#include "payables/VendorsReport.h"

#include "payables/VendorRules.h"
#include "shell/ReportSetup.h"

namespace kt7::payables {

TrptVendors::TrptVendors(db::Database& db, const QString& indexName, const db::Filter& filter)
    : TrptParties({&vendorKind(), QStringLiteral("Vendors"), QStringLiteral("Vendor no.")}, db, indexName, filter)
{
}

void previewVendors(db::Database& db, const QString& indexName, const db::Filter& filter)
{
    shell::previewReport([&] { return std::make_unique<TrptVendors>(db, indexName, filter); });
}

} // namespace kt7::payables
