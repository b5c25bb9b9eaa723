#pragma once
// The vendor types list print: one line per type, by name.
#include "parties/PartiesReport.h"

namespace kt7::payables {

class TrptVendorTypes : public parties::TrptPartyTypes {
public:
    explicit TrptVendorTypes(db::Database& db);
};

// The list's Print command: needs a default printer, then previews the report.
void previewVendorTypes(db::Database& db);

} // namespace kt7::payables
