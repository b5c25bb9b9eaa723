/*
 * Checks the export writer on a few fronts: how rows come out as bytes by column kind, separator
 * and locale; that money text is exact from its units; that the separator follows the extension;
 * and that exportList prompts for a file, writes the walked rows into it and then calls the
 * restore callback. Each row case builds its whole expected output, header and CR LF included, and
 * compares it byte for byte. Prompting is scripted, so the tests never open a real dialog.
 */
#include "platform/db/Money.h"
#include "platform/system/Error.h"
#include "platform/ui/ExportWriter.h"
#include "support/ScriptedPrompt.h"

#include <QDate>
#include <limits>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kt7;
using namespace kt7::ui;

namespace {

// Money counts in units of one ten-thousandth, as exportMoneyText(1) giving "0.0001" shows, so
// money(15000000) is 1500 and money(-2500) is -0.25.
QVariant money(qint64 units) { return QVariant::fromValue(Money::fromUnits(units)); }

// A file that will not open reads as empty bytes, so a missing file fails the comparison instead
// of throwing.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

// One column of each kind, so a single row covers every formatting rule; the Text columns are the
// ones written quoted.
const QList<ExportColumn> kColumns = {
    {QStringLiteral("GLAccount"), ExportKind::Text},   {QStringLiteral("AccountType"), ExportKind::Word},
    {QStringLiteral("GLYear"), ExportKind::Integer},   {QStringLiteral("Date"), ExportKind::Date},
    {QStringLiteral("Amount"), ExportKind::Money},     {QStringLiteral("Posted"), ExportKind::Boolean},
    {QStringLiteral("Description"), ExportKind::Text},
};

struct Case {
    const char* name;
    char separator;
    QLocale::Language language;
    QLocale::Territory territory;
    QVariantList row;
    QByteArray line; // the row's line as written, CR LF included
};

} // namespace

TEST(ExportWriter, RowsAreWrittenByteForByte)
{
    const QDate d(2008, 3, 7);
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    // Expected dates come from the locale's own short format, so the cases hold whatever pattern
    // the installed Qt gives.
    const QByteArray usDate = us.toString(d, QLocale::ShortFormat).toLatin1();
    const QLocale de(QLocale::German, QLocale::Germany);
    const QByteArray deDate = de.toString(d, QLocale::ShortFormat).toLatin1();
    // Amounts drop trailing zeros (-12345000 units is -1234.5). Text fields are quoted, with inner
    // quotes doubled. Word, number and boolean fields stay bare. A decimal-comma amount is quoted
    // only when the separator is also a comma.
    const QList<Case> cases = {
        {"tab, plain row",
         '\t',
         QLocale::English,
         QLocale::UnitedStates,
         {QStringLiteral("1000"), QStringLiteral("Asset"), 2008, d, money(15000000), true, QStringLiteral("Rent")},
         "\"1000\"\tAsset\t2008\t" + usDate + "\t1500\tYes\t\"Rent\"\r\n"},
        {"comma, negative fractional amount",
         ',',
         QLocale::English,
         QLocale::UnitedStates,
         {QStringLiteral("2100"), QStringLiteral("Liability"), 2008, d, money(-12345000), false, QStringLiteral("Accrual")},
         "\"2100\",Liability,2008," + usDate + ",-1234.5,No,\"Accrual\"\r\n"},
        {"comma, description holding a comma, quotes and a line break",
         ',',
         QLocale::English,
         QLocale::UnitedStates,
         {QStringLiteral("4000"), QString(), 2008, d, money(-2500), false, QStringLiteral("Sale, \"rush\"\r\nsecond line")},
         "\"4000\",,2008," + usDate + ",-0.25,No,\"Sale, \"\"rush\"\"\r\nsecond line\"\r\n"},
        {"tab, a description holding a tab stays one field",
         '\t',
         QLocale::English,
         QLocale::UnitedStates,
         {QStringLiteral("4000"), QString(), 2008, d, money(0), false, QStringLiteral("a\tb")},
         "\"4000\"\t\t2008\t" + usDate + "\t0\tNo\t\"a\tb\"\r\n"},
        {"comma, 1,234.56 is written without group separators",
         ',',
         QLocale::English,
         QLocale::UnitedStates,
         {QStringLiteral("1000"), QStringLiteral("Asset"), 2008, d, money(12345600), true, QString()},
         "\"1000\",Asset,2008," + usDate + ",1234.56,Yes,\r\n"},
        {"comma, decimal-comma locale quotes the amount",
         ',',
         QLocale::German,
         QLocale::Germany,
         {QStringLiteral("1000"), QStringLiteral("Asset"), 2008, d, money(-12345600), true, QStringLiteral("x")},
         "\"1000\",Asset,2008," + deDate + ",\"-1234,56\",Yes,\"x\"\r\n"},
        {"tab, decimal-comma locale leaves the amount bare",
         '\t',
         QLocale::German,
         QLocale::Germany,
         {QStringLiteral("1000"), QStringLiteral("Asset"), 2008, d, money(5000), true, QStringLiteral("x")},
         "\"1000\"\tAsset\t2008\t" + deDate + "\t0,5\tYes\t\"x\"\r\n"},
        {"nulls and empty text are written as nothing",
         ',',
         QLocale::English,
         QLocale::UnitedStates,
         {QString(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QString()},
         ",,,,,,\r\n"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // A fresh writer for each case, so bytes() holds only the header and this case's one row.
        ExportWriter w(kColumns, QLatin1Char(k.separator), QLocale(k.language, k.territory));
        w.addRow(k.row);
        const QByteArray sep(1, k.separator);
        // Column names go out bare whatever their kind, joined by the same separator as the rows.
        const QByteArray header =
            "GLAccount" + sep + "AccountType" + sep + "GLYear" + sep + "Date" + sep + "Amount" + sep + "Posted" + sep + "Description\r\n";
        EXPECT_EQ(w.bytes(), header + k.line);
    }
}

TEST(ExportWriter, MoneyIsExactAtTheLimits)
{
    EXPECT_EQ(exportMoneyText(0), QStringLiteral("0"));
    EXPECT_EQ(exportMoneyText(1), QStringLiteral("0.0001"));
    EXPECT_EQ(exportMoneyText(-1), QStringLiteral("-0.0001"));
    // Eighteen digits of units keep all four decimal places exactly, which a double could not
    // hold.
    EXPECT_EQ(exportMoneyText(123456789012345678LL), QStringLiteral("12345678901234.5678"));
    // The most negative qint64 has no positive counterpart in qint64, yet its text still comes out
    // exact.
    EXPECT_EQ(exportMoneyText(std::numeric_limits<qint64>::min()), QStringLiteral("-922337203685477.5808"));
    // The second argument sets the decimal mark used in the text.
    EXPECT_EQ(exportMoneyText(-12345000, QLatin1Char(',')), QStringLiteral("-1234,5"));
    // An empty field stays empty rather than becoming a pair of quotes.
    EXPECT_EQ(quoteExportField(QString()), QString());
    EXPECT_EQ(quoteExportField(QStringLiteral("say \"hi\"")), QStringLiteral("\"say \"\"hi\"\"\""));
}

TEST(ExportWriter, SeparatorFollowsTheConfirmedExtension)
{
    // The extension match ignores case: .xls and .XLS both give a tab, and other extensions give a
    // comma.
    EXPECT_EQ(ExportWriter::separatorFor(QStringLiteral("/x/GLTotals.xls")), QLatin1Char('\t'));
    EXPECT_EQ(ExportWriter::separatorFor(QStringLiteral("/x/GLTotals.XLS")), QLatin1Char('\t'));
    EXPECT_EQ(ExportWriter::separatorFor(QStringLiteral("/x/GLTotals.txt")), QLatin1Char(','));
    EXPECT_EQ(ExportWriter::separatorFor(QStringLiteral("/x/GLTotals.csv")), QLatin1Char(','));
}

TEST(ExportWriter, CommandWritesTheChosenFileAndRestores)
{
    QTemporaryDir dir;
    const QList<ExportColumn> cols = {{QStringLiteral("Name"), ExportKind::Text}, {QStringLiteral("N"), ExportKind::Integer}};
    int restored = 0;
    auto walk = [](ExportWriter& w) {
        w.addRow({QStringLiteral("a"), 1});
        w.addRow({QStringLiteral("b"), -2});
    };
    {
        test::ScriptedPrompt prompt;
        // An empty choice stands for a cancelled prompt, so the walker that FAIL()s must never run
        // and restore is never called.
        prompt.expectChoice(QString()); // cancelled: nothing written, nothing walked
        EXPECT_TRUE(exportList(
                        QStringLiteral("GLTotals"), cols, [](ExportWriter&) { FAIL(); }, [&] { ++restored; })
                        .isEmpty());
        EXPECT_EQ(restored, 0);
        ASSERT_EQ(prompt.seen().size(), 1);
        // The suggested name is the list's title plus the default "xls" extension.
        EXPECT_EQ(prompt.seen()[0].initial, QStringLiteral("GLTotals.xls"));
        EXPECT_EQ(prompt.seen()[0].filter, exportFileFilter());
    }
    {
        test::ScriptedPrompt prompt;
        prompt.expectChoice(dir.filePath(QStringLiteral("out.txt")));
        // On success exportList returns the path it wrote, and restore runs exactly once
        // afterwards.
        EXPECT_EQ(exportList(QStringLiteral("GLTotals"), cols, walk, [&] { ++restored; }), dir.filePath(QStringLiteral("out.txt")));
        // The .txt choice makes the file comma separated, with integers bare and text quoted.
        EXPECT_EQ(readAll(dir.filePath(QStringLiteral("out.txt"))), QByteArray("Name,N\r\n\"a\",1\r\n\"b\",-2\r\n"));
        EXPECT_EQ(restored, 1);
    }
    {
        // No extension: the default "xls" is added, and the file is tab separated;
        // an existing longer file is truncated.
        QFile old(dir.filePath(QStringLiteral("plain.xls")));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        // The old content is longer than the new output, so any bytes left over would show up in
        // readAll.
        old.write(QByteArray(500, 'x'));
        old.close();
        test::ScriptedPrompt prompt;
        prompt.expectChoice(dir.filePath(QStringLiteral("plain")));
        // No restore callback is passed here, and a walker that adds nothing still leaves the
        // header line.
        exportList(QStringLiteral("GLHistory"), cols, [](ExportWriter&) {});
        EXPECT_EQ(readAll(dir.filePath(QStringLiteral("plain.xls"))), QByteArray("Name\tN\r\n"));
    }
    {
        // A file that cannot be written: the file error, after the window went back to its row.
        // (a folder of that name: refused whatever the user's rights)
        const QString path = dir.filePath(QStringLiteral("taken.txt"));
        // A directory by that name makes opening the file for writing fail.
        ASSERT_TRUE(QDir().mkdir(path));
        test::ScriptedPrompt prompt;
        prompt.expectChoice(path);
        restored = 0;
        try {
            // restore throws, yet the file error is what reaches the caller.
            exportList(QStringLiteral("GLTotals"), cols, walk, [&] {
                ++restored;
                throw std::runtime_error("row gone"); // ignored
            });
            ADD_FAILURE() << "no error";
        } catch (const UserError& e) {
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("Cannot create file \"%1\". ").arg(path))) << e.what();
        }
        // restore ran even though the write failed, and it ran once.
        EXPECT_EQ(restored, 1);
    }
}
