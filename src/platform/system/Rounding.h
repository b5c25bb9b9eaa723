#pragma once
// The one money rounding rule of the program. Callers get cents as
// roundNearest(amount * 100) / 100, or a percentage of an amount as
// roundNearest(amount * percentage) / 100.
namespace kt7 {

// Rounds to an integral value, halves away from zero, after first snapping the
// argument to seven decimals so that the noise of a preceding multiplication
// (1.005 * 100 is slightly below 100.5) rounds as the intended half does.
double roundNearest(double x);

} // namespace kt7
