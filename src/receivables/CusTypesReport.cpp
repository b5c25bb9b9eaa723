/*
 * Prints customer types by giving the shared party types report the CusType table, and shows it
 * through the shell's preview.
 */
#include "receivables/CusTypesReport.h"

#include "shell/ReportSetup.h"

namespace kt7::receivables {

TrptCusTypes::TrptCusTypes(db::Database& db) : TrptPartyTypes(db, QStringLiteral("CusType"), QStringLiteral("Customer Types")) {}

void previewCusTypes(db::Database& db)
{
    shell::previewReport([&] { return std::make_unique<TrptCusTypes>(db); });
}

} // namespace kt7::receivables
