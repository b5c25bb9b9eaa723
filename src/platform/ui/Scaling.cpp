#include "platform/ui/Scaling.h"

#include <cmath>

namespace kt7::ui {

double scaleFactorForDpi(double logicalDpi) { return logicalDpi / 96.0; }

int scaled(int designed, double factor)
{
    return static_cast<int>(std::nearbyint(designed * factor)); // default mode: halves to even
}

} // namespace kt7::ui
