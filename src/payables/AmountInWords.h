#pragma once
// The amount a cheque carries in words: "***One Hundred Fifteen***00/100".
// The words are framed by asterisks so that nothing can be written before or
// after them; the cents follow as a fraction of 100. Plain functions without
// state, used by the cheque layout.
#include "platform/db/Money.h"

#include <QString>

namespace kt7::payables {

// "One" to "Nine" for 1 to 9; empty for anything else (0 included).
QString digitToWords(int n);
// 0 to 99 in words: "Twenty One", "Ninety", "Fifteen"; empty for 0.
QString tensToWords(int n);
// 0 to 999 in words: "One Hundred Fifteen", "Two Hundred"; empty for 0.
QString hundredsToWords(int n);

// The amount in words, framed, with its cents: "***Minus Zero***50/100".
// The amount is rounded to whole cents once (halves away from zero) and that
// figure is worded, so the words and the cents always name one amount.
// Amounts whose whole part is beyond 1,999,999,999 (either sign) give
// "Number beyond +/- 1,999,999,999"; a text longer than `width` gives "Too Long".
QString amountToWords(int width, kt7::Money amount);

} // namespace kt7::payables
