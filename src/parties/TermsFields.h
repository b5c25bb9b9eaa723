#pragma once
// Typed fields of payment terms, shared by vendors, customers and the
// documents that copy their terms.
#include "platform/ui/TypedNumber.h"

namespace kt7::parties {

// The discount percent of a vendor's, customer's or document's terms: from 0
// to 100, so that a discount is never negative nor larger than its invoice.
inline ui::NumberField discountPercentField()
{
    return {.caption = QStringLiteral("Discount %"), .kind = ui::NumberKind::Rate, .minimum = 0.0, .maximum = 100.0};
}

} // namespace kt7::parties
