/*
 * Binds the shared party-types report to the VendType table under the title "Vendor Types" and
 * previews it through the shell's report setup.
 */
#include "payables/VendorTypesReport.h"

#include "shell/ReportSetup.h"

namespace kt7::payables {

TrptVendorTypes::TrptVendorTypes(db::Database& db) : TrptPartyTypes(db, QStringLiteral("VendType"), QStringLiteral("Vendor Types")) {}

void previewVendorTypes(db::Database& db)
{
    shell::previewReport([&] { return std::make_unique<TrptVendorTypes>(db); });
}

} // namespace kt7::payables
