#pragma once
// The one export writer of the program: every list window's File > Export
// writes its rows through it. A file is a header line of column names, then
// one line per row, fields joined by a tab (a file named "*.xls") or a comma
// (any other name), every line ended by CR LF, written as a whole.
//
// How a value becomes text depends on its column's kind, never on the
// window's display formats:
//   Text     non-empty text in double quotes, inner quotes doubled
//   Integer  decimal digits, "-" for negatives
//   Money    the exact stored value: shortest decimal form, no group
//            separators, the locale's decimal separator, "-" for negatives
//   Date     the locale's short date format
//   Boolean  "Yes" or "No"
//   Word     a coded value written as its word (given as text), unquoted
// A null value is written as nothing. Any value whose text holds the
// separator, a double quote or a line break is quoted as text is, whatever its
// kind, so every line splits back into its columns.
//
//   ExportWriter w({{"GLAccount", ExportKind::Text}, {"Amount", ExportKind::Money}},
//                  ExportWriter::separatorFor(path));
//   w.addRow({QStringLiteral("1000"), QVariant::fromValue(Money::fromCents(-150))});
//   w.writeTo(path);
#include <QByteArray>
#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

namespace kt7::ui {

enum class ExportKind { Text, Integer, Money, Date, Boolean, Word };

struct ExportColumn {
    QString header;
    ExportKind kind = ExportKind::Text;
};

// Doubles every double quote and puts a non-empty value between double quotes;
// an empty value stays empty.
QString quoteExportField(const QString& value);

class ExportWriter {
public:
    ExportWriter(QList<ExportColumn> columns, QChar separator, QLocale locale = QLocale::system());

    // Tab for a name whose extension is "xls" (any case), comma for any other.
    static QChar separatorFor(const QString& fileName);

    // One row's values in column order (a missing trailing value counts as null).
    void addRow(const QVariantList& values);
    // The field text of one value of a column kind (quoting included).
    QString field(const QVariant& value, ExportKind kind) const;

    int rowCount() const { return rows_; }
    // The whole file: header and rows, each line ended by CR LF, in the
    // system's 8-bit encoding (no byte-order mark).
    QByteArray bytes() const;
    // Creates or truncates `path` and writes bytes() in one operation; a
    // failure raises UserError "Cannot create file \"<path>\". <reason>".
    void writeTo(const QString& path) const;

private:
    QString line(const QStringList& fields) const;
    QList<ExportColumn> columns_;
    QChar separator_;
    QLocale locale_;
    QString text_;
    int rows_ = 0;
};

// Money's export text: exact, no trailing zeros, `decimalPoint` between the
// whole and the fraction ("-1234.5", "1500", "0").
QString exportMoneyText(qint64 tenThousandths, QChar decimalPoint = QLatin1Char('.'));

// The File > Export command of a list window: asks for the file (default
// extension "xls", the file name `defaultName`, Excel or text files; the
// chooser asks before overwriting), then lets `walk` add the rows the window
// shows under the hourglass and writes the file. Nothing happens when the
// chooser is cancelled; the return is the path written, or "".
// `restore` runs afterwards however the walk or the write ended (the window
// goes back to its row); its own failures are ignored.
QString exportList(const QString& defaultName, const QList<ExportColumn>& columns, const std::function<void(ExportWriter&)>& walk,
                   const std::function<void()>& restore = {});

// The chooser's filter of the export command.
QString exportFileFilter();

} // namespace kt7::ui
