/*
 * Prints each item type's name in one column 100 wide, sorted by TypeName, through the shared
 * simple list report and the print preview.
 */
#include "inventory/ItemTypesReport.h"

#include "shell/ReportSetup.h"

namespace kt7::inventory {

TrptItemTypes::TrptItemTypes(db::Database& db)
    : SimpleListReport(db, QStringLiteral("Item Types"), QStringLiteral("ItemType"), QStringLiteral("TypeName"),
                       {{QStringLiteral("TypeName"), QStringLiteral("Name"), 0, 100}})
{
}

void previewItemTypes(db::Database& db)
{
    shell::previewReport([&] { return std::make_unique<TrptItemTypes>(db); });
}

} // namespace kt7::inventory
