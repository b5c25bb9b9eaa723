/*
 * Formats numbers, money and dates for reports. A numeric format is split into up to three
 * ';'-separated sections: positive, negative and zero. The value becomes a Decimal of digit
 * strings, taken from Money units or from a double at 15 significant digits. It is rounded half
 * away from zero to the section's decimal places and written out placeholder by placeholder. Two
 * known money formats take a direct path, and the program's date formats are translated to Qt's
 * once per format and thread.
 */
#include "platform/report/Format.h"

#include <QHash>
#include <QLocale>
#include <QStringList>
#include <cmath>

namespace kt7::report {
namespace {

// A non-negative decimal number as digit strings.
struct Decimal {
    QString whole; // no leading zeros; "" for zero
    QString frac;  // digits after the point, any length
};

Decimal trimmed(QString whole, QString frac)
{
    // Leading zeros are stripped so that an empty `whole` means zero; "00012" becomes "12".
    qsizetype i = 0;
    while (i < whole.size() && whole[i] == u'0') ++i;
    return {whole.mid(i), frac};
}

Decimal fromUnits(qint64 units) // magnitude of a Money
{
    // Negating through unsigned arithmetic keeps the most negative int64 in range.
    quint64 u = units < 0 ? quint64(0) - quint64(units) : quint64(units);
    // Units carry four decimals, and padding to five digits leaves at least one whole digit. For
    // example, 12345 units give whole "1" and frac "2345", and 5 units give "00005", whole "" and
    // frac "0005".
    QString digits = QString::number(u).rightJustified(5, u'0');
    return trimmed(digits.left(digits.size() - 4), digits.right(4));
}

Decimal fromDouble(double v) // magnitude, 15 significant digits
{
    v = std::fabs(v);
    // An exponent format with 14 decimals gives 15 significant digits.
    QString s = QString::number(v, 'e', 14); // d.dddddddddddddde±xx
    const qsizetype e = s.indexOf(u'e');
    const int exp = s.mid(e + 1).toInt();
    QString digits = s.left(e).remove(u'.');
    // digits represent d.ddd × 10^exp: the point sits after (exp + 1) digits.
    const int pointAt = exp + 1;
    // For example, 0.0123 is 1.23e-2, so pointAt is -1 and one zero goes in front of the fraction
    // digits.
    if (pointAt <= 0) return trimmed({}, QString(-pointAt, u'0') + digits);
    // For example, 1.5e20 has more places than digits, so zeros pad the whole part and there is no
    // fraction.
    if (pointAt >= digits.size()) return trimmed(digits + QString(pointAt - digits.size(), u'0'), {});
    return trimmed(digits.left(pointAt), digits.mid(pointAt));
}

// Rounds to `places` decimals, halves away from zero.
Decimal rounded(Decimal d, int places)
{
    // Too few decimals are padded with zeros, so no rounding is needed.
    if (d.frac.size() <= places) {
        d.frac = d.frac.leftJustified(places, u'0');
        return d;
    }
    // Only the first dropped digit decides the rounding, and the carry runs through the kept
    // digits as text. For example, whole "9" and frac "996" at 2 places make "999", which carries
    // to "1000", so the result is whole "10" and frac "00".
    const bool up = d.frac[places] >= u'5';
    QString all = d.whole + d.frac.left(places);
    if (up) {
        qsizetype i = all.size() - 1;
        while (i >= 0 && all[i] == u'9') all[i--] = u'0';
        if (i >= 0) all[i] = QChar(all[i].unicode() + 1);
        else all.prepend(u'1');
    }
    return trimmed(all.left(all.size() - places), all.right(places));
}

bool isZero(const Decimal& d)
{
    // This test decides whether a minus sign is dropped and whether the zero section applies.
    return d.whole.isEmpty() && std::all_of(d.frac.begin(), d.frac.end(), [](QChar c) { return c == u'0'; });
}

QStringList sections(const QString& format)
{
    QStringList out;
    QString cur;
    QChar quote;
    // A semicolon inside quotes stays in its section, and the quote marks are kept for shapeOf and
    // render.
    for (QChar c : format) {
        if (!quote.isNull()) {
            if (c == quote) quote = QChar();
        } else if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c == u';') {
            out << cur;
            cur.clear();
            continue;
        }
        cur += c;
    }
    out << cur;
    return out;
}

// Counts of a section's digit placeholders. For example, "#,##0.00#" gives intPlaces 4, minInt 1,
// fracPlaces 3, minFrac 2 and grouping.
struct Shape {
    int intPlaces = 0;  // '0' and '#' before the point
    int minInt = 0;     // placeholders from the first '0' up to the point
    int fracPlaces = 0; // placeholders after the point
    int minFrac = 0;    // up to the last '0' after the point
    bool grouping = false;
};

Shape shapeOf(const QString& section)
{
    Shape s;
    bool afterPoint = false;
    bool seenZero = false;
    QChar quote;
    for (QChar c : section) {
        if (!quote.isNull()) {
            if (c == quote) quote = QChar();
            continue;
        }
        if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c == u'0' || c == u'#') {
            if (afterPoint) {
                ++s.fracPlaces;
                if (c == u'0') s.minFrac = s.fracPlaces;
            } else {
                ++s.intPlaces;
                if (c == u'0') seenZero = true;
                // A '#' after the first '0' still forces a digit, so minInt counts every
                // placeholder from that '0' on.
                if (seenZero) ++s.minInt;
            }
        } else if (c == u'.') {
            afterPoint = true;
        } else if (c == u',' && !afterPoint) {
            s.grouping = true;
        }
    }
    return s;
}

QString render(const QString& section, const Shape& s, const Decimal& d, bool minus)
{
    QString frac = d.frac;
    while (frac.size() > s.minFrac && frac.endsWith(u'0')) frac.chop(1);
    const QString& whole = d.whole;
    const int wholeLen = int(whole.size());
    const QString groupSep = QStringLiteral(",");

    QString out;
    if (minus) out += u'-';
    bool afterPoint = false;
    bool pointDone = false;
    int intIndex = 0; // placeholder index before the point, from the left
    int fracIndex = 0;
    QChar quote;
    // A separator follows a digit whose power of ten is a positive multiple of three, so 1234
    // becomes "1,234".
    auto emitDigitAt = [&](int pos) { // pos: power of ten of the digit
        QChar digit = whole[wholeLen - 1 - pos];
        out += digit;
        if (s.grouping && pos > 0 && pos % 3 == 0) out += groupSep;
    };
    for (QChar c : section) {
        if (!quote.isNull()) {
            if (c == quote) quote = QChar();
            else out += c;
            continue;
        }
        if (c == u'\'' || c == u'"') {
            quote = c;
        } else if ((c == u'0' || c == u'#') && !afterPoint) {
            const int pos = s.intPlaces - 1 - intIndex; // power of ten of this placeholder
            if (intIndex == 0) {
                // At the first placeholder, the whole digits beyond the placeholders are written
                // first, so the integer part is never cut. For example, 12345 with "#0" writes
                // "123", then 4 and 5.
                for (int p = wholeLen - 1; p > pos; --p) // digits beyond the placeholders
                    emitDigitAt(p);
            }
            if (pos < wholeLen) emitDigitAt(pos);
            else if (pos < s.minInt) {
                out += u'0';
                if (s.grouping && pos > 0 && pos % 3 == 0) out += groupSep;
            }
            ++intIndex;
        } else if (c == u'.' && !afterPoint) {
            afterPoint = true;
            if (s.intPlaces == 0 && wholeLen > 0) { // "#.##"-less integer part: still show it
                for (int p = wholeLen - 1; p >= 0; --p) emitDigitAt(p);
            }
        } else if ((c == u'0' || c == u'#') && afterPoint) {
            // The point is written only before the first fraction digit shown, so 5 with "0.##"
            // gives "5".
            if (fracIndex < frac.size()) {
                if (!pointDone) {
                    out += u'.';
                    pointDone = true;
                }
                out += frac[fracIndex];
            }
            ++fracIndex;
        } else if (c == u',') {
            // grouping marker, already applied
        } else {
            out += c;
        }
    }
    return out;
}

QString formatDecimal(const QString& format, const Decimal& magnitude, bool negative)
{
    const QStringList secs = sections(format);
    qsizetype idx = 0;
    // The second section carries its own sign marks, so a negative value rendered with it gets no
    // minus.
    if (negative && secs.size() >= 2 && !secs[1].isEmpty()) idx = 1;
    Shape shape = shapeOf(secs[idx]);
    Decimal d = rounded(magnitude, shape.fracPlaces);
    bool minus = negative && idx == 0;
    // A value that rounds to zero never shows a minus; with a third section it is rounded again to
    // that section's shape.
    if (isZero(d)) {
        minus = false;
        qsizetype zidx = (secs.size() >= 3 && !secs[2].isEmpty()) ? 2 : 0;
        if (zidx != idx) {
            idx = zidx;
            shape = shapeOf(secs[idx]);
            d = rounded(magnitude, shape.fracPlaces);
            if (!isZero(d)) // cannot happen with sane formats; stay at zero
                d = {QString(), QString(shape.fracPlaces, u'0')};
        }
    }
    return render(secs[idx], shape, d, minus);
}

QString translateDateFormat(const QString& f)
{
    // Translates the program's format letters to Qt's; 'm' after an hour means minutes.
    QString out;
    bool lastWasHour = false;
    for (qsizetype i = 0; i < f.size();) {
        const QChar c = f[i].toLower();
        // run counts how many times the current letter repeats from i, ignoring letter case.
        auto run = [&] {
            qsizetype j = i;
            while (j < f.size() && f[j].toLower() == c) ++j;
            return j - i;
        };
        if (f[i] == u'"' || f[i] == u'\'') {
            const QChar q = f[i];
            qsizetype j = f.indexOf(q, i + 1);
            if (j < 0) j = f.size();
            // Quoted text becomes a Qt literal with its single quotes doubled; an unclosed quote
            // runs to the end of the format.
            out += u'\'' + f.mid(i + 1, j - i - 1).replace(u'\'', QStringLiteral("''")) + u'\'';
            i = j + 1;
            continue;
        }
        if (f.mid(i, 5).compare(QStringLiteral("am/pm"), Qt::CaseInsensitive) == 0) {
            out += QStringLiteral("AP");
            i += 5;
            continue;
        }
        const qsizetype n = run();
        switch (c.unicode()) {
        case 'd':
            out += QString(qMin<qsizetype>(n, 4), u'd');
            lastWasHour = false;
            break;
        case 'y':
            out += n <= 2 ? QStringLiteral("yy") : QStringLiteral("yyyy");
            lastWasHour = false;
            break;
        case 'm':
            // Right after an hour, one or two m's mean minutes; otherwise m means the month, up to
            // four letters.
            if (lastWasHour && n <= 2) out += QString(n, u'm');
            else out += QString(qMin<qsizetype>(n, 4), u'M');
            lastWasHour = false;
            break;
        case 'h':
            out += QString(qMin<qsizetype>(n, 2), u'h');
            lastWasHour = true;
            break;
        case 'n':
            out += QString(qMin<qsizetype>(n, 2), u'm');
            lastWasHour = false;
            break;
        case 's':
            out += QString(qMin<qsizetype>(n, 2), u's');
            lastWasHour = false;
            break;
        default:
            // Other letters are quoted so that Qt does not read them as format letters.
            if (f[i].isLetter()) out += u'\'' + f.mid(i, n) + u'\'';
            else out += f.mid(i, n);
            break;
        }
        i += n;
    }
    return out;
}

QString qtDateFormat(const QString& f)
{
    // Each thread has its own cache, so each distinct format is translated once per thread without
    // locking.
    thread_local QHash<QString, QString> cache;
    auto it = cache.constFind(f);
    if (it == cache.cend()) it = cache.insert(f, translateDateFormat(f));
    return *it;
}

} // namespace

QString formatFloat(const QString& format, double value)
{
    // Infinity and NaN skip formatting and print as QString::number gives them.
    if (!std::isfinite(value)) return QString::number(value);
    if (format.isEmpty()) return QString::number(value, 'g', 15);
    return formatDecimal(format, fromDouble(value), value < 0);
}

namespace {

// The two money formats of the program, written directly: the magnitude
// rounded half away from zero to three decimals, grouped by thousands, the
// third decimal only when it is not zero; a negative amount with "CR" after
// it or in parentheses. The same text the general formatter gives, without
// reading the format each time (reports print thousands of amounts).
QString moneyText(Money value, bool credit)
{
    const qint64 u = value.units();
    const quint64 magnitude = u < 0 ? quint64(0) - quint64(u) : quint64(u);
    // Units are ten-thousandths, and adding 5 before dividing by 10 rounds half away from zero.
    // For example, -12345675 units give thousandths 1234568, printed "(1,234.568)" or
    // "1,234.568CR".
    const quint64 thousandths = (magnitude + 5) / 10;
    // An amount that rounds to zero shows without CR or parentheses.
    const bool negative = u < 0 && thousandths != 0;
    const QString whole = QString::number(thousandths / 1000);
    QString out;
    out.reserve(int(whole.size()) * 4 / 3 + 8);
    if (negative && !credit) out += u'(';
    for (qsizetype i = 0; i < whole.size(); ++i) {
        // A comma goes before each digit that starts a group of three counted from the right.
        if (i > 0 && (whole.size() - i) % 3 == 0) out += u',';
        out += whole[i];
    }
    const int frac = int(thousandths % 1000);
    out += u'.';
    out += QChar(u'0' + frac / 100);
    out += QChar(u'0' + frac / 10 % 10);
    // Two decimals are always shown and the third only when it is not zero, so frac 500 gives
    // ".50".
    if (frac % 10) out += QChar(u'0' + frac % 10);
    if (negative) out += credit ? QStringLiteral("CR") : QStringLiteral(")");
    return out;
}

} // namespace

QString formatFloat(const QString& format, Money value)
{
    if (format.isEmpty()) return QString::number(value.toDouble(), 'g', 15);
    // These formats are matched by exact text; any other format takes the general path.
    if (format == BalanceFormat) return moneyText(value, true);
    if (format == DebitCreditFormat) return moneyText(value, false);
    return formatDecimal(format, fromUnits(value.units()), value.units() < 0);
}

QString formatDateTime(const QString& format, const QDateTime& value)
{
    if (!value.isValid()) return {};
    QLocale loc;
    if (format.isEmpty()) {
        QString s = loc.toString(value.date(), QLocale::ShortFormat);
        // The time is added only when it is not midnight.
        if (value.time() != QTime(0, 0)) s += u' ' + loc.toString(value.time(), QLocale::ShortFormat);
        return s;
    }
    return loc.toString(value, qtDateFormat(format));
}

QString formatDate(const QString& format, const QDate& value)
{
    if (!value.isValid()) return {};
    if (format.isEmpty()) return QLocale().toString(value, QLocale::ShortFormat);
    // The date is formatted as the start of its day, so a format that holds time letters still
    // works.
    return QLocale().toString(value.startOfDay(), qtDateFormat(format));
}

QString formatValue(const QVariant& value, const QString& format)
{
    if (!value.isValid() || value.isNull()) return {};
    if (value.metaType() == QMetaType::fromType<Money>()) return formatFloat(format, value.value<Money>());
    switch (value.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float: return formatFloat(format, value.toDouble());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        // Integers are scaled to Money units so that formatted integers share the decimal path;
        // without a format they print as plain text.
        return format.isEmpty() ? value.toString() : formatFloat(format, Money::fromUnits(value.toLongLong() * Money::Scale));
    case QMetaType::QDate: return formatDate(format, value.toDate());
    case QMetaType::QDateTime: return formatDateTime(format, value.toDateTime());
    case QMetaType::Bool: return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default: return value.toString();
    }
}

Money toMoney(const QVariant& value)
{
    if (!value.isValid() || value.isNull()) return {};
    if (value.metaType() == QMetaType::fromType<Money>()) return value.value<Money>();
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort: return Money::fromUnits(value.toLongLong() * Money::Scale);
    case QMetaType::Double:
    case QMetaType::Float: return Money::fromDouble(value.toDouble());
    default:
        if (auto c = Money::parse(value.toString())) return *c;
        bool ok = false;
        double d = value.toString().toDouble(&ok);
        return ok ? Money::fromDouble(d) : Money();
    }
}

} // namespace kt7::report
