#pragma once
// The warehouses list print: the name of every warehouse, by name.
#include "inventory/SimpleListReport.h"

namespace kt7::inventory {

class TrptWarehouses : public SimpleListReport {
public:
    explicit TrptWarehouses(db::Database& db);
};

void previewWarehouses(db::Database& db);

} // namespace kt7::inventory
