#pragma once
// Display formats of reports and windows.
//
// formatFloat, the program's number formats: up to three sections
// separated by ';' (positive; negative; zero). '0' is a digit that always
// shows, '#' a digit that shows when significant, '.' the decimal point (the
// first one), ',' anywhere in the integer part turns on thousands grouping,
// text in single or double quotes and any other character is copied as it
// stands. A value is rounded half away from zero to the number of decimal
// placeholders. The negative section shows the magnitude (it carries its own
// marks, such as "(...)" or "...CR"); without one the positive section is
// used with a leading '-'. A value that rounds to zero uses the zero section,
// else the positive one, and never shows a sign.
//
//   formatFloat("#,###,##0.00#;#,###,##0.00#CR", -1234.5)  -> "1,234.50CR"
//   formatFloat("#,###,##0.00#;(#,###,##0.00#)", -1234.5)  -> "(1,234.50)"
#include "platform/db/Money.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>

namespace kt7::report {

// The two money formats of the program.
inline const QString BalanceFormat = QStringLiteral("#,###,##0.00#;#,###,##0.00#CR");
inline const QString DebitCreditFormat = QStringLiteral("#,###,##0.00#;(#,###,##0.00#)");

QString formatFloat(const QString& format, double value);
QString formatFloat(const QString& format, Money value); // exact, no detour through double

// Dates and times in the program's format letters: d dd ddd dddd, m mm mmm
// mmmm, yy yyyy, h hh, n nn (minutes), s ss, am/pm; quoted text is literal.
// An empty format is the locale's short date (and time, for a date-time).
QString formatDateTime(const QString& format, const QDateTime& value);
QString formatDate(const QString& format, const QDate& value);

// Any field value as report text: money and numbers through formatFloat when a
// format is given, dates through formatDate, Booleans as "True"/"False", null as "".
QString formatValue(const QVariant& value, const QString& format = {});

// A field value as money: Money as it is, an integer as whole units, a double
// or numeric text to the nearest ten-thousandth; null and other values as 0.
Money toMoney(const QVariant& value);

} // namespace kt7::report
