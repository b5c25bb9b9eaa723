#include "platform/system/Rounding.h"

#include <cfenv>
#include <cmath>

namespace kt7 {
namespace {

// Half away from zero on an extended value; truncl keeps the floating type.
long double halfAwayFromZero(long double v)
{
    const long double whole = std::truncl(v);
    if (v > 0) return std::truncl(v + 0.5L) > whole ? whole + 1 : whole;
    return std::truncl(v - 0.5L) >= whole ? whole : whole - 1;
}

} // namespace

double roundNearest(double x)
{
    long double v = x;
    const long double snapped = halfAwayFromZero(v * 10000000.0L) / 10000000.0L;
    if (std::isfinite(snapped)) v = snapped; // an overflow leaves the argument as it was
    return static_cast<double>(halfAwayFromZero(v));
}

} // namespace kt7
