#pragma once
// The warehouses list print: the name of every warehouse, by name.
#include "shell/SimpleListReport.h"

namespace kt7::inventory {

class TrptWarehouses : public shell::SimpleListReport {
public:
    explicit TrptWarehouses(db::Database& db);
};

void previewWarehouses(db::Database& db);

} // namespace kt7::inventory
