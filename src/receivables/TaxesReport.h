#pragma once
// The taxes list print: name, rate, code and description of every tax, by name.
#include "shell/SimpleListReport.h"

namespace kt7::receivables {

class TrptTaxes : public shell::SimpleListReport {
public:
    explicit TrptTaxes(db::Database& db);
};

// The list's Print command: needs a default printer, then previews the report.
void previewTaxes(db::Database& db);

} // namespace kt7::receivables
