/*
 * Tests for where the program keeps its settings and data, for web and mail links, and for opening
 * help topics. ProgramPaths is built from a program folder: if that folder is writable, the
 * settings file, sample data and private folder sit inside it; otherwise they move to the user's
 * standard locations. The help test installs the paths and a recording opener as process-wide
 * settings, then resets both to null before they go out of scope.
 */
#include "platform/system/Environment.h"
#include "platform/system/Paths.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(ProgramPaths, KeepsFilesBesideAWritableProgramFolder)
{
    QTemporaryDir dir;
    kt7::ProgramPaths p(dir.path());
    // The folder's writability is found by probing it with a file.
    EXPECT_TRUE(p.besideProgram());
    EXPECT_EQ(p.settingsFile(), QDir(dir.path()).filePath(QStringLiteral("KT7.ini")));
    EXPECT_EQ(p.sampleDataDir(), QDir(dir.path()).filePath(QStringLiteral("Data")));
    EXPECT_EQ(p.defaultPrivateDir(), QDir(dir.path()).filePath(QStringLiteral("Priv")));
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty()); // the probe is gone
}

TEST(ProgramPaths, UsesTheUsersFoldersWhenTheProgramFolderIsNotWritable)
{
    // Test mode points QStandardPaths at throwaway folders so the user's real ones are untouched;
    // it is turned off again at the end.
    QStandardPaths::setTestModeEnabled(true);
    kt7::ProgramPaths p(QStringLiteral("/nonexistent/kt7/bin"));
    EXPECT_FALSE(p.besideProgram());
    EXPECT_EQ(p.settingsFile(),
              QDir(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation)).filePath(QStringLiteral("KT7.ini")));
    EXPECT_TRUE(p.sampleDataDir().startsWith(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)));
    EXPECT_TRUE(p.defaultPrivateDir().startsWith(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)));
    QStandardPaths::setTestModeEnabled(false);
}

namespace {
// Records each URL it is asked to open instead of launching anything, and reports success.
class RecordingOpener : public kt7::ShellOpener {
public:
    QList<QUrl> opened;
    bool open(const QUrl& url) override
    {
        opened << url;
        return true;
    }
};
} // namespace

TEST(Links, AcceptOnlyWebAddressesAndEncodeMailAddresses)
{
    struct Case {
        const char* address;
        bool valid;
    };
    const Case cases[] = {{"https://kt7.example.com/download", true},
                          {"http://kt7.example.com", true},
                          {"javascript:alert(1)", false},
                          {"file:///etc/passwd", false},
                          {"https://", false},
                          {"kt7.example.com", false}};
    for (const auto& c : cases) EXPECT_EQ(kt7::webLink(QString::fromLatin1(c.address)).isValid(), c.valid) << c.address;

    const QUrl mail = kt7::mailLink(QStringLiteral("support@kt7.example.com?subject=x&body=y"));
    EXPECT_EQ(mail.scheme(), QStringLiteral("mailto"));
    // mailLink puts all of its text into the path, so "?subject=x&body=y" never becomes a query.
    EXPECT_TRUE(mail.query().isEmpty()); // the whole text stays one address
    EXPECT_EQ(mail.path(), QStringLiteral("support@kt7.example.com?subject=x&body=y"));
}

TEST(Help, OpensTheTopicOfAContextNumberWhenItExists)
{
    QTemporaryDir dir;
    kt7::ProgramPaths p(dir.path());
    kt7::setPaths(&p);
    RecordingOpener opener;
    kt7::setShellOpener(&opener);
    // No help/470.html exists yet, so this fails and nothing is opened.
    EXPECT_FALSE(kt7::helpService().showContext(470));
    QDir(dir.path()).mkdir(QStringLiteral("help"));
    QFile topic(QDir(dir.path()).filePath(QStringLiteral("help/470.html")));
    ASSERT_TRUE(topic.open(QIODevice::WriteOnly));
    topic.close();
    EXPECT_TRUE(kt7::helpService().showContext(470));
    ASSERT_EQ(opener.opened.size(), 1);
    EXPECT_EQ(opener.opened[0], QUrl::fromLocalFile(topic.fileName()));
    kt7::setShellOpener(nullptr);
    kt7::setPaths(nullptr);
}
