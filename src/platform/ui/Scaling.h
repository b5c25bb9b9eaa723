#pragma once
// Screen scaling: the factor is the screen's logical pixels per inch / 96.
namespace kt7::ui {

double scaleFactorForDpi(double logicalDpi);
// A designed size times the factor, rounded to the nearest integer, halves to even.
int scaled(int designed, double factor);

} // namespace kt7::ui
