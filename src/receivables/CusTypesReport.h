#pragma once
// The customer types list print: one line per type, by name.
#include "parties/PartiesReport.h"

namespace kt7::receivables {

class TrptCusTypes : public parties::TrptPartyTypes {
public:
    explicit TrptCusTypes(db::Database& db);
};

// The list's Print command: needs a default printer, then previews the report.
void previewCusTypes(db::Database& db);

} // namespace kt7::receivables
