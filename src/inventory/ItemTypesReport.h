#pragma once
// The item types list print: the name of every type, by name.
#include "shell/SimpleListReport.h"

namespace kt7::inventory {

class TrptItemTypes : public shell::SimpleListReport {
public:
    explicit TrptItemTypes(db::Database& db);
};

void previewItemTypes(db::Database& db);

} // namespace kt7::inventory
