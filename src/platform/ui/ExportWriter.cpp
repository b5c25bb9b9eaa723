/*
 * Turns a list window's rows into delimited text and writes that text to a file. The constructor
 * starts the text with the header line, addRow appends one line per row, and field renders each
 * value by its column's kind, quoting it when it could split the line. bytes encodes the whole
 * text and writeTo puts it in the file. exportList ties these together: it asks for a path, picks
 * the separator from the extension, lets the caller's walk add rows, writes the file and runs
 * restore however that ended.
 */
#include "platform/ui/ExportWriter.h"

#include "platform/db/Money.h"
#include "platform/system/Error.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/Prompt.h"

#include <QDate>
#include <QFileInfo>
#include <QFile>
#include <QStringEncoder>

namespace kt7::ui {

QString quoteExportField(const QString& value)
{
    // An empty value stays unquoted, so an empty text and a null both export as an empty field.
    if (value.isEmpty()) return value;
    QString v = value;
    v.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + v + QLatin1Char('"');
}

QString exportMoneyText(qint64 units, QChar decimalPoint)
{
    const bool negative = units < 0;
    // The magnitude as unsigned, so the smallest int64 is written too.
    const quint64 magnitude = negative ? quint64(0) - quint64(units) : quint64(units);
    const quint64 whole = magnitude / quint64(Money::Scale);
    quint64 fraction = magnitude % quint64(Money::Scale);
    QString text = QString::number(whole);
    if (fraction != 0) {
        // Padding to four digits keeps the fraction's leading zeros: 500 becomes "0500", and
        // chopping the trailing zeros then leaves "05".
        QString digits = QStringLiteral("%1").arg(fraction, 4, 10, QLatin1Char('0'));
        while (digits.endsWith(QLatin1Char('0'))) digits.chop(1);
        text += decimalPoint + digits;
    }
    // The sign goes in front of the formatted magnitude, so a negative value whose whole part is 0
    // still reads "-0." followed by its digits.
    return negative ? QLatin1Char('-') + text : text;
}

ExportWriter::ExportWriter(QList<ExportColumn> columns, QChar separator, QLocale locale)
    : columns_(std::move(columns)), separator_(separator), locale_(std::move(locale))
{
    QStringList headers;
    for (const ExportColumn& c : columns_) headers << c.header; // names as they stand, never quoted
    // The header line starts the text, so every addRow appends after it.
    text_ = line(headers);
}

QChar ExportWriter::separatorFor(const QString& fileName)
{
    // Only the extension counts: "report.XLS" gets a tab, while "report.txt" or a name without an
    // extension gets a comma.
    return QFileInfo(fileName).suffix().compare(QLatin1String("xls"), Qt::CaseInsensitive) == 0 ? QLatin1Char('\t') : QLatin1Char(',');
}

QString ExportWriter::field(const QVariant& value, ExportKind kind) const
{
    // Invalid and null variants both become an empty field, whatever the column's kind.
    if (!value.isValid() || value.isNull()) return {};
    QString text;
    switch (kind) {
    // Text returns at once because it is always quoted when non-empty, so the separator check
    // below would add nothing.
    case ExportKind::Text: return quoteExportField(value.toString());
    case ExportKind::Integer: text = QString::number(value.toLongLong()); break;
    case ExportKind::Money: {
        // A Money variant and a plain integer of stored units are both accepted.
        const qint64 units = value.metaType() == QMetaType::fromType<Money>() ? value.value<Money>().units() : value.toLongLong();
        QString point = locale_.decimalPoint();
        // A locale with an empty decimal point falls back to '.'.
        text = exportMoneyText(units, point.isEmpty() ? QLatin1Char('.') : point.at(0));
        break;
    }
    case ExportKind::Date: text = locale_.toString(value.toDate(), QLocale::ShortFormat); break;
    case ExportKind::Boolean: text = value.toBool() ? QStringLiteral("Yes") : QStringLiteral("No"); break;
    case ExportKind::Word: text = value.toString(); break;
    }
    // A value that would split the line or the field is quoted like text.
    if (text.contains(separator_) || text.contains(QLatin1Char('"')) || text.contains(QLatin1Char('\n'))
        || text.contains(QLatin1Char('\r')))
        return quoteExportField(text);
    return text;
}

void ExportWriter::addRow(const QVariantList& values)
{
    QStringList fields;
    // Past the end of the list, value(c) gives an invalid QVariant, so a short row exports empty
    // trailing fields; values beyond the last column are ignored.
    for (int c = 0; c < columns_.size(); ++c) fields << field(values.value(c), columns_[c].kind);
    text_ += line(fields);
    ++rows_;
}

QString ExportWriter::line(const QStringList& fields) const { return fields.join(separator_) + QStringLiteral("\r\n"); }

QByteArray ExportWriter::bytes() const
{
    QStringEncoder encode(QStringConverter::System);
    return encode(text_);
}

void ExportWriter::writeTo(const QString& path) const
{
    QFile file(path);
    const QByteArray data = bytes();
    // An open failure, a short write or a failed flush each raise UserError, which carries the
    // file's own error string.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(data) != data.size() || !file.flush())
        throw UserError(QStringLiteral("Cannot create file \"%1\". %2").arg(path, file.errorString()));
}

QString exportFileFilter() { return QStringLiteral("Excel files (*.xls);;Text files (*.txt)"); }

QString exportList(const QString& defaultName, const QList<ExportColumn>& columns, const std::function<void(ExportWriter&)>& walk,
                   const std::function<void()>& restore)
{
    QString path = saveFileName(QString(), defaultName + QStringLiteral(".xls"), exportFileFilter());
    if (path.isEmpty()) return {};
    // A path without an extension gets ".xls", which also makes separatorFor choose a tab.
    if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".xls"); // the default extension
    // goBack swallows restore's exceptions so that a failure there never replaces the walk's or
    // the write's own error.
    auto goBack = [&] {
        if (!restore) return;
        try {
            restore();
        } catch (...) {
            // The remembered row may be gone; the window stays where the walk left it.
        }
    };
    try {
        BusyCursor busy;
        ExportWriter writer(columns, ExportWriter::separatorFor(path));
        walk(writer);
        // The write runs only after the whole walk has succeeded, so a walk that throws leaves no
        // file written.
        writer.writeTo(path);
    } catch (...) {
        goBack();
        // restore has already run by this point, and the original exception then propagates
        // unchanged.
        throw;
    }
    goBack();
    return path;
}

} // namespace kt7::ui
