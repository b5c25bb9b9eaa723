/*
 * Tests for the INI file reader and writer, each run against its own file in a fresh temporary
 * folder. Each test drives an IniFile on that path and checks either the values it reads back or
 * the exact bytes on disk, using readAll and writeAll. Together they pin down how names and values
 * are matched and trimmed, how a rewrite keeps the rest of the file, how numbers and booleans are
 * parsed, and which names and values a write refuses.
 */
#include "platform/system/IniFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using kt7::IniFile;

namespace {

// A file that cannot be opened gives an empty array, so a file that was never created compares
// equal to empty content.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// ASSERT_TRUE needs a void function; on failure it records the failure and returns from this
// helper only, and the calling test goes on.
void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Members are initialised in declaration order, so dir must stay above path; the folder and the
// file in it are removed when each test's fixture is destroyed.
class IniFileTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("KT7.ini"));
};

} // namespace

TEST_F(IniFileTest, RoundTripsCompanyNamesAndFoldersOfAnyText)
{
    const QList<QPair<QString, QString>> companies = {
        {QStringLiteral("Acme Ltd"), QStringLiteral("/home/ann/My Books/acme")},
        {QStringLiteral("A/B Trading"), QStringLiteral("C:\\KT7\\Data\\AB")},
        {QStringLiteral("Smith, Jones & Co"), QStringLiteral("/srv/books/smith,jones")},
        {QStringLiteral("Café Müller"), QStringLiteral("/home/zoë/Café Müller")},
        {QStringLiteral("Ørsted #1; Nord"), QStringLiteral("acme_db")},
    };
    IniFile ini(path);
    for (const auto& [name, folder] : companies) ASSERT_TRUE(ini.writeString(QStringLiteral("Companies"), name, folder));

    QStringList expectedKeys;
    for (const auto& [name, folder] : companies) {
        expectedKeys << name;
        // A second IniFile on the same path shows the value comes from the file itself and not
        // from state held by ini; the other two reads show that section and key match whatever
        // their case.
        EXPECT_EQ(IniFile(path).readString(QStringLiteral("Companies"), name), folder) << name.toStdString();
        EXPECT_EQ(ini.readString(QStringLiteral("COMPANIES"), name.toUpper()), folder) << name.toStdString();
        EXPECT_EQ(ini.readString(QStringLiteral("companies"), name.toLower()), folder) << name.toStdString();
    }
    // Keys come back in written order and with the case they were written in.
    EXPECT_EQ(ini.sectionKeys(QStringLiteral("Companies")), expectedKeys);
}

TEST_F(IniFileTest, ReadsHandWrittenFilesByWindowsRules)
{
    // The spaces around "VIEWCONFIRMEXIT = 1 " are dropped, "[ Companies ]" matches Companies, and
    // the value splits at the first '=', so "/data/a=b" keeps its second one.
    writeAll(path, "; written by hand\r\n"
                   "[general]\r\n"
                   "  VIEWCONFIRMEXIT = 1 \r\n"
                   "System=AP\r\n"
                   "system=GL\r\n"
                   "Database=/data/a=b\r\n"
                   "\r\n"
                   "[ Companies ]\r\n"
                   "Sample Data=/opt/kt7/Data\r\n");
    IniFile ini(path);
    EXPECT_TRUE(ini.readBool(QStringLiteral("General"), QStringLiteral("ViewConfirmExit"), false));
    EXPECT_EQ(ini.readString(QStringLiteral("General"), QStringLiteral("System")), QStringLiteral("AP")); // first wins
    EXPECT_EQ(ini.readString(QStringLiteral("General"), QStringLiteral("Database")), QStringLiteral("/data/a=b"));
    EXPECT_EQ(ini.readString(QStringLiteral("Companies"), QStringLiteral("sample data")), QStringLiteral("/opt/kt7/Data"));
    EXPECT_EQ(ini.readString(QStringLiteral("General"), QStringLiteral("Missing"), QStringLiteral("dflt")), QStringLiteral("dflt"));
    // A key that appears twice, like System and system here, is listed once.
    EXPECT_EQ(ini.sectionKeys(QStringLiteral("General")),
              (QStringList{QStringLiteral("VIEWCONFIRMEXIT"), QStringLiteral("System"), QStringLiteral("Database")}));

    // Updating a key keeps its place, the comment, the other section and the line ends.
    ASSERT_TRUE(ini.writeString(QStringLiteral("GENERAL"), QStringLiteral("system"), QStringLiteral("Inventory")));
    // A new key goes after the section's last key and before the blank line, and it gets the
    // file's \r\n ending.
    ASSERT_TRUE(ini.writeString(QStringLiteral("General"), QStringLiteral("ToolbarText"), QStringLiteral("0")));
    // The rewritten line takes the key as the writer spelled it, so "System=AP" becomes
    // "system=Inventory"; the later duplicate is left as it was.
    EXPECT_EQ(readAll(path), QByteArray("; written by hand\r\n"
                                        "[general]\r\n"
                                        "  VIEWCONFIRMEXIT = 1 \r\n"
                                        "system=Inventory\r\n"
                                        "system=GL\r\n"
                                        "Database=/data/a=b\r\n"
                                        "ToolbarText=0\r\n"
                                        "\r\n"
                                        "[ Companies ]\r\n"
                                        "Sample Data=/opt/kt7/Data\r\n"));
}

// A read without a file returns the default and creates nothing; the first write creates the file
// with "\n" line ends and the section spelled as given.
TEST_F(IniFileTest, ReadsAfreshAndStartsFromDefaultsWithoutAFile)
{
    IniFile ini(path);
    EXPECT_TRUE(ini.readBool(QStringLiteral("General"), QStringLiteral("ViewCompanyName"), true));
    EXPECT_FALSE(QFile::exists(path));
    ASSERT_TRUE(ini.writeBool(QStringLiteral("General"), QStringLiteral("ViewCompanyName"), false));
    EXPECT_EQ(readAll(path), QByteArray("[General]\nViewCompanyName=0\n"));
    EXPECT_FALSE(ini.readBool(QStringLiteral("General"), QStringLiteral("ViewCompanyName"), true));

    writeAll(path, "[General]\nViewCompanyName=1\n"); // changed behind its back
    // This sees the new value, so the file is read again on each call instead of being cached.
    EXPECT_TRUE(ini.readBool(QStringLiteral("General"), QStringLiteral("ViewCompanyName"), false));
}

TEST_F(IniFileTest, ParsesIntegersAndBooleansOrFallsBack)
{
    struct Case {
        const char* text;
        int asInt;
        bool asBool;
    };
    // "$1F" and "0x10" are hex (31 and 16), and -3 is true because it is nonzero; "yes", "" and
    // "1.5" are not integers, so readInteger gives the default 7 and readBool its default true.
    const Case cases[] = {{"1", 1, true},     {"0", 0, false},  {"-3", -3, true}, {"$1F", 31, true},
                          {"0x10", 16, true}, {"yes", 7, true}, {"", 7, true},    {"1.5", 7, true}};
    IniFile ini(path);
    for (const auto& c : cases) {
        ASSERT_TRUE(ini.writeString(QStringLiteral("S"), QStringLiteral("K"), QString::fromLatin1(c.text)));
        EXPECT_EQ(ini.readInteger(QStringLiteral("S"), QStringLiteral("K"), 7), c.asInt) << c.text;
        EXPECT_EQ(ini.readBool(QStringLiteral("S"), QStringLiteral("K"), true), c.asBool) << c.text;
    }
}

TEST_F(IniFileTest, RefusesNamesAndValuesItCouldNotReadBack)
{
    IniFile ini(path);
    ASSERT_TRUE(ini.writeString(QStringLiteral("Companies"), QStringLiteral("Acme"), QStringLiteral("/a")));
    const QByteArray before = readAll(path);
    struct Case {
        const char* section;
        const char* key;
        const char* value;
    };
    // Each refused write is one the file could not read back as written: an '=' or a newline in a
    // key, padding that reading would trim, a key that opens with '[' or ';' or is empty, a value
    // that would start a new section, or a ']' in a section name.
    const Case cases[] = {
        {"Companies", "A=B", "/x"},        {"Companies", " Lead", "/x"},           {"Companies", "Trail ", "/x"},
        {"Companies", "[Hack]", "/x"},     {"Companies", ";note", "/x"},           {"Companies", "", "/x"},
        {"Companies", "Two\nLines", "/x"}, {"Companies", "Acme", "/a\n[General]"}, {"Comp]anies", "Acme", "/x"},
        {"Companies", "Acme", " /padded"},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(ini.writeString(QString::fromUtf8(c.section), QString::fromUtf8(c.key), QString::fromUtf8(c.value))) << c.key;
    // The file stays byte for byte the same, so a refused write leaves no partial change.
    EXPECT_EQ(readAll(path), before);
}

TEST_F(IniFileTest, ReadsLegacyLatin1FilesWithoutLosingLetters)
{
    writeAll(path, "[Companies]\nCaf\xe9 M\xfcller=/data/cafe\n");
    IniFile ini(path);
    EXPECT_EQ(ini.readString(QStringLiteral("Companies"), QStringLiteral("Café Müller")), QStringLiteral("/data/cafe"));
    // Writing forces a rewrite of the whole file; the Companies key still reads back with the same
    // letters afterwards.
    ASSERT_TRUE(ini.writeString(QStringLiteral("General"), QStringLiteral("System"), QStringLiteral("AR")));
    EXPECT_EQ(ini.sectionKeys(QStringLiteral("Companies")), QStringList{QStringLiteral("Café Müller")});
}

TEST_F(IniFileTest, DeletesKeysAndSections)
{
    IniFile ini(path);
    ini.writeString(QStringLiteral("Companies"), QStringLiteral("A"), QStringLiteral("1"));
    ini.writeString(QStringLiteral("Companies"), QStringLiteral("B"), QStringLiteral("2"));
    ini.writeString(QStringLiteral("General"), QStringLiteral("System"), QStringLiteral("AR"));
    // deleteKey and eraseSection match names regardless of case, and the General section survives
    // both.
    EXPECT_TRUE(ini.deleteKey(QStringLiteral("companies"), QStringLiteral("a")));
    EXPECT_EQ(ini.sectionKeys(QStringLiteral("Companies")), QStringList{QStringLiteral("B")});
    EXPECT_TRUE(ini.eraseSection(QStringLiteral("COMPANIES")));
    EXPECT_FALSE(ini.sectionExists(QStringLiteral("Companies")));
    EXPECT_EQ(ini.readString(QStringLiteral("General"), QStringLiteral("System")), QStringLiteral("AR"));
}
