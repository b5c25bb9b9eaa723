/*
 * Warehouse print: a SimpleListReport over Warehse, ordered by WarehouseName, with one Name
 * column. previewWarehouses hands a factory for it to previewReport.
 */
#include "inventory/WarehousesReport.h"

#include "shell/ReportSetup.h"

namespace kt7::inventory {

TrptWarehouses::TrptWarehouses(db::Database& db)
    : SimpleListReport(db, QStringLiteral("Warehouses"), QStringLiteral("Warehse"), QStringLiteral("WarehouseName"),
                       {{QStringLiteral("WarehouseName"), QStringLiteral("Name"), 0, 60}})
{
}

void previewWarehouses(db::Database& db)
{
    shell::previewReport([&] { return std::make_unique<TrptWarehouses>(db); });
}

} // namespace kt7::inventory
