// Backup: the folder rules, the copy under exclusive use, the windows that
// must be closed first, and the backup-on-exit choices. Local companies: backup
// copies the company's file; a server company is backed up with the server's
// own tools, and the copy refuses it.
#include "shell/BackupForm.h"
#include "shell/BackupOptionsForm.h"
#include "shell/KT7Form.h"
#include "shell/Maintenance.h"
#include "shell/PackForm.h"

#include "platform/db/DatabaseImpl.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/system/Clock.h"
#include "platform/system/Error.h"
#include "platform/system/Paths.h"
#include "platform/ui/WindowRegistry.h"
#include "support/CompanyFixture.h"
#include "support/PgSupport.h"
#include "support/ScriptedPrompt.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QCursor>
#include <QDir>
#include <QTimer>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <QLocale>
#include <QPointer>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

using namespace kt7;
using shell::TfrmBackup;
using shell::TfrmBackupOptions;

const QString kNotExclusive = QStringLiteral("No one else can be using KT7 Accounting");

void addBanks(db::Database& db, int from, int count)
{
    db.transaction([&] {
        db::Query q(db);
        q.lines() << R"(INSERT INTO "Bank" ("BankID", "BankName", "CurrencyID") VALUES (:id, :name, :cur))";
        for (int i = from; i < from + count; ++i) {
            q.bind("id", i);
            q.bind("name", QStringLiteral("Bank number %1").arg(i));
            q.bind("cur", i % 7);
            q.exec();
        }
    });
}

QStringList bankNames(db::Database& db)
{
    QStringList names;
    db::Table t(db, QStringLiteral("Bank"));
    for (t.open(); !t.eof(); t.next()) names << QString::number(t.asInteger("BankID")) + t.asString("BankName");
    return names;
}

// Opens the company files found in `folder` as a company of its own.
std::unique_ptr<db::Database> openCopy(const QString& folder) { return database::openCompanyDatabase(db::CompanyLocation::local(folder)); }

// A way a backup is written (the Backup dialog, the backup on exit, the
// copy before a pack): the folder it writes, and the user's step.
struct BackupPath {
    const char* path;
    QString folder;
    std::function<void()> run;
};

class BackupTest : public ::testing::Test {
protected:
    test::TempCompany company;
    QTemporaryDir out;
    QString target() const { return QDir(out.path()).filePath(QStringLiteral("Backups/Monday")); }
    QList<BackupPath> backupPaths()
    {
        return {
            {"Backup dialog", target(),
             [this] {
                 TfrmBackup dialog(nullptr, target());
                 dialog.show();
                 dialog.btnOK->click();
                 EXPECT_EQ(dialog.result(), QDialog::Accepted);
             }},
            {"backup on exit", target(), [this] { EXPECT_TRUE(shell::backupOnExitAlways(target(), nullptr)); }},
            {"pack", shell::packCopyFolder(company.folder()),
             [] {
                 shell::TfrmPack dialog;
                 dialog.btnOK->click();
                 EXPECT_EQ(dialog.ProgressBar1->value(), dialog.ProgressBar1->maximum());
             }},
        };
    }
};

TEST_F(BackupTest, FolderRules)
{
    const QString dir = company.folder();
    QTemporaryDir links;
    const QString link = QDir(links.path()).filePath(QStringLiteral("alias"));
    ASSERT_TRUE(QFile::link(dir, link));
    struct Case {
        QString typed;
        QString error; // empty: accepted
        QString folder;
    };
    const QList<Case> cases = {
        {QString(), QStringLiteral("Backup to folder must be entered"), {}},
        {QStringLiteral("/a/"), QStringLiteral("Backup to folder invalid"), {}},
        {dir + QStringLiteral("/"), QStringLiteral("Backup to folder must not be same as database folder"), {}},
        {dir.toUpper(), QStringLiteral("Backup to folder must not be same as database folder"), {}},
        {dir + QStringLiteral("/../Company"), QStringLiteral("Backup to folder must not be same as database folder"), {}},
        {link, QStringLiteral("Backup to folder must not be same as database folder"), {}},
        {dir + QStringLiteral("/backup/Friday/"), {}, dir + QStringLiteral("/backup/Friday")},
        {QStringLiteral("/mnt/usb"), {}, QStringLiteral("/mnt/usb")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        if (c.error.isEmpty()) {
            EXPECT_EQ(shell::checkBackupFolder(c.typed, dir), c.folder);
        } else {
            try {
                shell::checkBackupFolder(c.typed, dir);
                ADD_FAILURE() << "accepted";
            } catch (const UserError& e) {
                EXPECT_EQ(e.message(), c.error);
            }
        }
    }
    // The copy itself refuses the company folder whatever path leads to it.
    shell::ExclusiveUse exclusive(company.db());
    EXPECT_THROW(shell::writeBackup(company.db(), link), UserError);
}

TEST_F(BackupTest, ProposesTodaysWeekdayFolder)
{
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    FixedClock wednesday(QDate(2026, 12, 9));
    setClock(&wednesday);
    TfrmBackup dialog;
    setClock(nullptr);
    QLocale::setDefault(saved);
    EXPECT_EQ(dialog.objectName(), QStringLiteral("frmBackup"));
    EXPECT_EQ(dialog.editBackupTo->text(), company.folder() + QStringLiteral("/backup/Wednesday"));
}

TEST_F(BackupTest, BrowseReplacesTheFolderOnlyWhenOneIsPicked)
{
    TfrmBackup dialog(nullptr, target());
    test::ScriptedPrompt prompt;
    prompt.expectChoice(QStringLiteral("/mnt/usb/kt7")).expectChoice(QString());
    dialog.btnBrowse->click();
    EXPECT_EQ(dialog.editBackupTo->text(), QStringLiteral("/mnt/usb/kt7"));
    dialog.btnBrowse->click();
    EXPECT_EQ(dialog.editBackupTo->text(), QStringLiteral("/mnt/usb/kt7"));
    ASSERT_EQ(prompt.seen().size(), 2);
    EXPECT_EQ(prompt.seen()[0].kind, ui::PromptRequest::Kind::Folder);
    EXPECT_EQ(prompt.seen()[0].text, QStringLiteral("Select folder to backup to"));
    EXPECT_EQ(prompt.seen()[0].initial, target());
    EXPECT_EQ(prompt.seen()[1].initial, QStringLiteral("/mnt/usb/kt7"));
}

TEST_F(BackupTest, RestoredBackupOpensWithTheSameRows)
{
    addBanks(company.db(), 1, 40);
    {
        QFile notes(QDir(company.folder()).filePath(QStringLiteral("notes.txt")));
        ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
        notes.write("kept with the company");
    }
    const QStringList before = bankNames(company.db());

    TfrmBackup dialog(nullptr, target() + QStringLiteral("/"));
    dialog.btnOK->click();
    ASSERT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.editBackupTo->text(), target());

    // The backup holds the database and the company folder's other files, not
    // the open session's lock and journal files.
    QStringList files = QDir(target()).entryList(QDir::Files | QDir::Hidden);
    files.sort();
    EXPECT_EQ(files, (QStringList{"company.DAT", "notes.txt"}));

    // Restored into a new folder it opens and holds the same rows.
    const QString restored = QDir(out.path()).filePath(QStringLiteral("Restored"));
    ASSERT_TRUE(QDir().mkpath(restored));
    for (const QString& f : files) ASSERT_TRUE(QFile::copy(QDir(target()).filePath(f), QDir(restored).filePath(f)));
    auto copy = openCopy(restored);
    EXPECT_EQ(bankNames(*copy), before);
    EXPECT_TRUE(copy->integrityCheck().isEmpty());
}

TEST_F(BackupTest, RefusedWhileAnotherSessionHasTheCompany)
{
    auto other = database::openCompanyDatabase(company.location());
    {
        test::ScriptedPrompt prompt;
        prompt.expect(kNotExclusive);
        TfrmBackup dialog(nullptr, target());
        dialog.btnOK->click();
        EXPECT_NE(dialog.result(), QDialog::Accepted);
    }
    EXPECT_FALSE(QDir(target()).exists());

    QString why;
    EXPECT_FALSE(shell::backupOnExitAlways(target(), &why));
    EXPECT_EQ(why, kNotExclusive);
    EXPECT_FALSE(shell::askBackupOnExit(nullptr, target(), &why));
    EXPECT_EQ(why, kNotExclusive);
    EXPECT_FALSE(QDir(target()).exists());

    // Once the other session is gone the backup goes through, and other
    // sessions are kept out for the whole copy.
    other.reset();
    bool outDuringCopy = false;
    {
        shell::ExclusiveUse exclusive(company.db());
        shell::writeBackup(company.db(), target(), [&](const QString&) {
            try {
                database::openCompanyDatabase(company.location());
            } catch (const db::DbError&) {
                outDuringCopy = true;
            }
        });
    }
    EXPECT_TRUE(outDuringCopy);
    EXPECT_TRUE(shell::backupOnExitAlways(target(), &why)) << why.toStdString();
    // Shared use is restored afterwards.
    EXPECT_NO_THROW(database::openCompanyDatabase(company.location()));
}

TEST_F(BackupTest, FailedCopyKeepsTheDialogOpenAndTheCompanyShared)
{
    test::ScriptedPrompt prompt;
    prompt.expect(QStringLiteral("The folder '/dev/null' cannot be created."));
    TfrmBackup dialog(nullptr, QStringLiteral("/dev/null/backup"));
    dialog.show();
    dialog.btnOK->click();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_NO_THROW(database::openCompanyDatabase(company.location()));
}

TEST_F(BackupTest, AskOnExitShowsTheDialogOnTheWeekdayFolder)
{
    addBanks(company.db(), 1, 5);
    QString offered;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<TfrmBackup*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        offered = dialog->editBackupTo->text();
        dialog->btnOK->click();
    });
    QString why;
    EXPECT_TRUE(shell::askBackupOnExit(nullptr, target(), &why)) << why.toStdString();
    EXPECT_EQ(offered, target());
    EXPECT_EQ(bankNames(*openCopy(target())), bankNames(company.db()));
}

TEST_F(BackupTest, InterruptedCopyLeavesThePreviousBackupIntact)
{
    addBanks(company.db(), 1, 10);
    ASSERT_TRUE(shell::backupOnExitAlways(target(), nullptr));
    const QStringList lastWeek = bankNames(company.db());

    addBanks(company.db(), 100, 25);
    {
        shell::ExclusiveUse exclusive(company.db());
        EXPECT_THROW(shell::writeBackup(company.db(), target(), [](const QString&) { throw UserError(QStringLiteral("disk full")); }),
                     UserError);
    }
    EXPECT_EQ(bankNames(*openCopy(target())), lastWeek);
    // Nothing half-written is left beside it.
    EXPECT_EQ(QDir(target() + QStringLiteral("/..")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("Monday")});

    // The next complete copy replaces it.
    ASSERT_TRUE(shell::backupOnExitAlways(target(), nullptr));
    EXPECT_EQ(bankNames(*openCopy(target())), bankNames(company.db()));
}

TEST_F(BackupTest, OtherWindowsMustBeClosed)
{
    struct Case {
        bool visible;
        bool refused;
    };
    for (const Case c : {Case{true, true}, Case{false, false}}) {
        SCOPED_TRACE(c.visible);
        QDir(target()).removeRecursively();
        QPointer<QWidget> list = new QWidget;
        ui::registerWindow(list, QStringLiteral("frmVendors"));
        QPointer<QWidget> calendar = new QWidget;
        ui::registerWindow(calendar, QStringLiteral("frmCalendar"));
        list->setVisible(c.visible);
        test::ScriptedPrompt prompt;
        if (c.refused) prompt.expect(QStringLiteral("All forms must be closed before running this option"));
        TfrmBackup dialog(nullptr, target());
        dialog.show();
        dialog.btnOK->click();
        EXPECT_EQ(dialog.result() == QDialog::Accepted, !c.refused);
        EXPECT_EQ(QDir(target()).exists(), !c.refused);
        // A refusal releases nothing; a backup destroys the hidden list window.
        EXPECT_EQ(list.isNull(), !c.refused);
        EXPECT_FALSE(calendar.isNull());
        delete list;
        delete calendar;
    }
}

// --- A damaged company

// What a folder holds, by name: a hash of each file, where each link leads,
// and what each folder in it holds in turn ("sub/name").
QMap<QString, QByteArray> folderContents(const QString& folder, const QString& prefix = {})
{
    QMap<QString, QByteArray> contents;
    for (const QFileInfo& entry : QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        const QString name = prefix + entry.fileName();
        if (entry.isSymLink()) {
            contents.insert(name, "-> " + QFile::encodeName(entry.symLinkTarget()));
        } else if (entry.isDir()) {
            contents.insert(name + QStringLiteral("/"), "<folder>");
            contents.insert(folderContents(entry.filePath(), name + QStringLiteral("/")));
        } else {
            QFile f(entry.filePath());
            contents.insert(name, f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256)
                                                              : QByteArray("<not a file>"));
        }
    }
    return contents;
}

// The main window as the program ends, its company's backup set to Always.
class EndingMain : public shell::TfrmKT7 {
public:
    using TfrmKT7::TfrmKT7;

protected:
    bool companyTableOpen() const override { return true; }
    QString backupOnExitSetting() const override { return QStringLiteral("1"); }
};

// A company of many banks with a sound backup of last week in today's
// weekday folder, where both the Backup dialog and the backup on exit
// write; with `damaged`, one leaf page of the Bank table is zeroed in the
// company's file since.
class DamagedBackupTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        setPaths(&programPaths);
        setClock(&today);
        addBanks(company.db(), 1, 3000);
        ASSERT_TRUE(shell::backupOnExitAlways(folder(), nullptr));
        lastWeek = folderContents(folder());
        ASSERT_TRUE(lastWeek.contains(db::Database::companyFileName()));
        addBanks(company.db(), 5000, 10);
        if (!GetParam()) return;

        QSqlQuery root = company.db().impl().run(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = 'Bank'"));
        ASSERT_TRUE(root.next());
        const int rootPage = root.value(0).toInt();
        root = QSqlQuery();
        company.close();
        QFile f(QDir(company.folder()).filePath(db::Database::companyFileName()));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        const QByteArray header = f.read(100);
        int pageSize = qFromBigEndian<quint16>(header.constData() + 16);
        if (pageSize == 1) pageSize = 65536;
        // The table's root is an interior page (type 5) whose cells start
        // with the page numbers of its leaves.
        ASSERT_TRUE(f.seek(qint64(rootPage - 1) * pageSize));
        const QByteArray page = f.read(pageSize);
        ASSERT_EQ(page.at(0), 5) << "the table spans more than one page";
        const int cell = qFromBigEndian<quint16>(page.constData() + 12);
        const quint32 leaf = qFromBigEndian<quint32>(page.constData() + cell);
        ASSERT_TRUE(f.seek(qint64(leaf - 1) * pageSize));
        ASSERT_EQ(f.write(QByteArray(pageSize, '\0')), pageSize);
        f.close();
        company.reopen();
    }
    void TearDown() override
    {
        setClock(nullptr);
        setPaths(nullptr);
    }
    QString folder() const
    {
        return QDir(company.folder()).filePath(QStringLiteral("backup/") + QLocale::system().dayName(today.today().dayOfWeek()));
    }
    // After a refused copy: last week's backup as it was, nothing beside it.
    void expectLastWeeksBackupUntouched()
    {
        EXPECT_EQ(folderContents(folder()), lastWeek);
        EXPECT_EQ(QDir(folder() + QStringLiteral("/..")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{QDir(folder()).dirName()});
    }
    // After a copy that went through: the folder holds today's sound company.
    void expectTodaysBackup()
    {
        EXPECT_NE(folderContents(folder()), lastWeek);
        auto copy = openCopy(folder());
        EXPECT_TRUE(copy->integrityCheck().isEmpty());
        EXPECT_EQ(bankNames(*copy), bankNames(company.db()));
    }

    QTemporaryDir dir;
    ProgramPaths programPaths{dir.path()};
    FixedClock today{QDate(2026, 12, 14)};
    test::TempCompany company;
    QMap<QString, QByteArray> lastWeek;
};

INSTANTIATE_TEST_SUITE_P(Company, DamagedBackupTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Damaged" : "Sound"; });

TEST_P(DamagedBackupTest, BackupDialog)
{
    const bool damaged = GetParam();
    test::ScriptedPrompt prompt;
    prompt.answerAnyWith(ui::OK);
    TfrmBackup dialog(nullptr, folder());
    dialog.show();
    dialog.btnOK->click();
    if (!damaged) {
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_TRUE(prompt.seen().isEmpty());
        expectTodaysBackup();
        return;
    }
    // Refused once, by the engine's words; the dialog stays for another folder.
    ASSERT_EQ(prompt.seen().size(), 1);
    EXPECT_TRUE(prompt.seen().front().text.startsWith(QStringLiteral("The database is damaged: ")))
        << prompt.seen().front().text.toStdString();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    expectLastWeeksBackupUntouched();
    // The company stays shared.
    EXPECT_NO_THROW(database::openCompanyDatabase(company.location()));
}

TEST_P(DamagedBackupTest, BackupOnExit)
{
    const bool damaged = GetParam();
    test::ScriptedPrompt prompt;
    prompt.answerAnyWith(ui::OK);
    {
        EndingMain main(shell::CommandLine::fromArguments({QStringLiteral("kt7"), company.folder()}));
        main.LastLoginOk = true;
        EXPECT_TRUE(main.close());
    }
    if (!damaged) {
        EXPECT_TRUE(prompt.seen().isEmpty());
        expectTodaysBackup();
        return;
    }
    ASSERT_EQ(prompt.seen().size(), 1);
    EXPECT_TRUE(prompt.seen().front().text.startsWith(QStringLiteral("The company was not backed up.\n\nThe database is damaged: ")))
        << prompt.seen().front().text.toStdString();
    expectLastWeeksBackupUntouched();
}

// --- What the check of the copy refuses, and what a backup keeps of the company's file

// Damage the check of the copy refuses besides a zeroed page of a table (as
// DamagedBackupTest has): the first leaf page of the Bank table's name index
// zeroed, or the file's count of free pages one more than the pages free, a
// single finding of the engine's check.
enum class Damage { IndexLeaf, FreePageCount };

class CheckedCopyTest : public BackupTest, public ::testing::WithParamInterface<Damage> {
protected:
    // The number of the root page of the index `name`.
    quint32 rootPage(const QString& name)
    {
        QSqlQuery root = company.db().impl().run(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = '%1'").arg(name));
        EXPECT_TRUE(root.next());
        return root.value(0).toUInt();
    }
};

TEST_P(CheckedCopyTest, RefusedAndTheEarlierBackupKept)
{
    addBanks(company.db(), 1, 3000);
    ASSERT_TRUE(shell::backupOnExitAlways(target(), nullptr));
    const QMap<QString, QByteArray> lastWeek = folderContents(target());
    addBanks(company.db(), 5000, 10);
    const quint32 root = rootPage(QStringLiteral("Bank_BankName1"));
    company.close();
    {
        QFile f(QDir(company.folder()).filePath(db::Database::companyFileName()));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        const QByteArray header = f.read(100);
        if (GetParam() == Damage::FreePageCount) {
            QByteArray count(4, '\0');
            qToBigEndian(qFromBigEndian<quint32>(header.constData() + 36) + 1, count.data());
            ASSERT_TRUE(f.seek(36));
            ASSERT_EQ(f.write(count), 4);
        } else {
            int pageSize = qFromBigEndian<quint16>(header.constData() + 16);
            if (pageSize == 1) pageSize = 65536;
            // The index's root is an interior page (type 2) whose cells start
            // with the page numbers of its children.
            ASSERT_TRUE(f.seek(qint64(root - 1) * pageSize));
            const QByteArray page = f.read(pageSize);
            ASSERT_EQ(page.at(0), 2) << "the index spans more than one page";
            const int cell = qFromBigEndian<quint16>(page.constData() + 12);
            const quint32 leaf = qFromBigEndian<quint32>(page.constData() + cell);
            ASSERT_TRUE(f.seek(qint64(leaf - 1) * pageSize));
            ASSERT_EQ(f.write(QByteArray(pageSize, '\0')), pageSize);
        }
    }
    company.reopen();

    QString why;
    EXPECT_FALSE(shell::backupOnExitAlways(target(), &why));
    EXPECT_TRUE(why.startsWith(QStringLiteral("The database is damaged: "))) << why.toStdString();
    if (GetParam() == Damage::FreePageCount) {
        EXPECT_TRUE(why.contains(QStringLiteral("freelist"))) << why.toStdString();
    }
    EXPECT_EQ(folderContents(target()), lastWeek);
    EXPECT_EQ(QDir(target() + QStringLiteral("/..")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("Monday")});
}

INSTANTIATE_TEST_SUITE_P(Damage, CheckedCopyTest, ::testing::Values(Damage::IndexLeaf, Damage::FreePageCount),
                         [](const auto& info) { return info.param == Damage::IndexLeaf ? "IndexLeafZeroed" : "FreePageCountOneOver"; });

TEST_F(BackupTest, CopyHasTheCompanyFilesPermissions)
{
    namespace fs = std::filesystem;
    const fs::path file = QFile::encodeName(QDir(company.folder()).filePath(db::Database::companyFileName())).toStdString();
    const fs::path copy = QFile::encodeName(QDir(target()).filePath(db::Database::companyFileName())).toStdString();
    for (const fs::perms mode : {fs::perms(0644), fs::perms(0640)}) {
        SCOPED_TRACE(QString::number(int(mode), 8).toStdString());
        fs::permissions(file, mode);
        ASSERT_TRUE(shell::backupOnExitAlways(target(), nullptr));
        EXPECT_EQ(QString::number(int(fs::status(copy).permissions()), 8), QString::number(int(mode), 8));
    }
}

// `n` customers with every text field filled, written by one statement: a
// company of about 40 MB in moments at 48,000.
void addCustomers(db::Database& db, int n)
{
    QStringList names{QStringLiteral("\"CustomerID\""), QStringLiteral("\"CustomerNo\""), QStringLiteral("\"CurrencyID\"")};
    QStringList values{QStringLiteral("i"), QStringLiteral("printf('%d', 100000 + i)"), QStringLiteral("1")};
    for (const db::FieldDef& f : db.table(QStringLiteral("Customer")).fields) {
        if (f.type != db::FieldType::String || f.name == QLatin1String("CustomerNo")) continue;
        names << QStringLiteral("\"%1\"").arg(f.name);
        values << QStringLiteral("substr(printf('%08d ', i) || hex(randomblob(40)), 1, %1)").arg(f.size > 0 ? f.size : 80);
    }
    db.transaction([&] {
        db.impl().run(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                     "INSERT INTO \"Customer\" (%2) SELECT %3 FROM n")
                          .arg(n)
                          .arg(names.join(QStringLiteral(", ")), values.join(QStringLiteral(", "))));
    });
}

int customerCount(db::Database& db)
{
    QSqlQuery q = db.impl().run(QStringLiteral("SELECT count(*) FROM \"Customer\""));
    return q.next() ? q.value(0).toInt() : -1;
}

// A timer of an open window, due at every turn of the event loop, ticks more
// than once while a company of about 40 MB is copied and the copy checked
// beside the backup's folder, under the hourglass, and ticks while the copy
// of the company's file is still being written: from the Backup dialog, the
// backup on exit and Pack alike.
TEST_F(BackupTest, WindowsAreServedWhileTheCopyIsMadeAndChecked)
{
    const int customers = 48000;
    addCustomers(company.db(), customers);
    ASSERT_GT(QFileInfo(QDir(company.folder()).filePath(db::Database::companyFileName())).size()
                  + QFileInfo(QDir(company.folder()).filePath(db::Database::companyFileName() + QStringLiteral("-wal"))).size(),
              35'000'000);
    const QList<BackupPath> cases = backupPaths();
    for (const BackupPath& c : cases) {
        SCOPED_TRACE(c.path);
        int ticks = 0;
        bool hourglass = true;
        qint64 smallestCopy = -1; // the copy of the company's file as a tick found it
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [&] {
            const QFileInfo folder(c.folder);
            const QDir parent(folder.absolutePath());
            const QStringList partial =
                parent.entryList({QStringLiteral(".") + folder.fileName() + QStringLiteral(".partial-*")}, QDir::Dirs | QDir::Hidden);
            if (partial.isEmpty()) return; // not in the backup
            ++ticks;
            hourglass = hourglass && QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
            const QDir work(parent.filePath(partial.front()));
            for (const QFileInfo& f :
                 work.entryInfoList({db::Database::companyFileName() + QStringLiteral(".partial-??????")}, QDir::Files | QDir::Hidden))
                smallestCopy = smallestCopy < 0 ? f.size() : std::min(smallestCopy, f.size());
        });
        timer.start(0);
        c.run();
        timer.stop();
        EXPECT_GT(ticks, 1);
        EXPECT_TRUE(hourglass);
        const qint64 copied = QFileInfo(QDir(c.folder).filePath(db::Database::companyFileName())).size();
        EXPECT_TRUE(smallestCopy >= 0 && smallestCopy < copied)
            << "no tick while the company's file was being copied: " << smallestCopy << " of " << copied << " bytes";
        EXPECT_EQ(customerCount(*openCopy(c.folder)), customers);
    }
}

// A backup asked for while one is being written (by a window served
// meanwhile) is refused and the first goes on; once it ends, and once one
// has failed, a backup goes through again.
TEST_F(BackupTest, NoSecondBackupWhileOneIsWritten)
{
    addBanks(company.db(), 1, 200);
    const QString second = QDir(out.path()).filePath(QStringLiteral("Backups/Tuesday"));
    QString refusal;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        try {
            shell::writeBackup(company.db(), second);
        } catch (const UserError& e) {
            refusal = e.message();
        }
    });
    timer.start(0);
    QString why;
    EXPECT_TRUE(shell::backupOnExitAlways(target(), &why)) << why.toStdString();
    EXPECT_EQ(refusal, QStringLiteral("A backup is being made already."));
    EXPECT_FALSE(QDir(second).exists());
    EXPECT_EQ(bankNames(*openCopy(target())).size(), 200);
    EXPECT_TRUE(shell::backupOnExitAlways(second, &why)) << why.toStdString();
}

// --- What interrupted backups leave

void plantFile(const QString& path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(QByteArray(8192, 'p'));
}

// Plants beside `target` the folder a backup into it leaves when it is
// interrupted while copying the company's file: ".<target>.partial-<six>"
// holding the copy under its partial name and the copy's journal. Returns
// the folder's path.
QString plantInterrupted(const QString& target, const QString& six)
{
    const QFileInfo t(target);
    const QDir folder(QDir(t.absolutePath()).filePath(QStringLiteral(".") + t.fileName() + QStringLiteral(".partial-") + six));
    EXPECT_TRUE(QDir().mkpath(folder.path()));
    const QString copy = folder.filePath(db::Database::companyFileName() + QStringLiteral(".partial-Kq3xTz"));
    for (const QString& file : QStringList{copy, copy + QStringLiteral("-journal")}) plantFile(file);
    return folder.path();
}

// The next backup into a folder, from the Backup dialog, on exit or before a
// pack, removes every folder that interrupted backups into that folder left
// beside it, hidden files in it and all, and writes a whole backup. Left as
// they were, whole: the partial folders of other targets beside it (one whose
// name begins with this one's among them), folders only like one of its own
// (a seventh character, a closing line feed), and folders named as its own
// that hold more than files (a folder, a link).
TEST_F(BackupTest, NextBackupRemovesWhatInterruptedOnesLeft)
{
    addBanks(company.db(), 1, 40);
    const QString outside = QDir(out.path()).filePath(QStringLiteral("outside.txt"));
    plantFile(outside);
    const QList<BackupPath> cases = backupPaths();
    for (const BackupPath& c : cases) {
        SCOPED_TRACE(c.path);
        const QFileInfo t(c.folder);
        const QString withHiddenFile = plantInterrupted(c.folder, QStringLiteral("h1D2e3"));
        plantFile(QDir(withHiddenFile).filePath(QStringLiteral(".directory")));
        const QStringList interrupted = {plantInterrupted(c.folder, QStringLiteral("Qx7Lmz")),
                                         plantInterrupted(c.folder, QStringLiteral("a1B2c3")), withHiddenFile};
        const QString withFolder = plantInterrupted(c.folder, QStringLiteral("s4T5u6"));
        EXPECT_TRUE(QDir(withFolder).mkdir(QStringLiteral("sub")));
        plantFile(QDir(withFolder).filePath(QStringLiteral("sub/notes.txt")));
        const QString withLink = plantInterrupted(c.folder, QStringLiteral("l7M8n9"));
        EXPECT_TRUE(QFile::link(outside, QDir(withLink).filePath(QStringLiteral("notes.txt"))));
        const QStringList others = {
            plantInterrupted(c.folder + QStringLiteral("2"), QStringLiteral("Qx7Lmz")),
            plantInterrupted(QDir(t.absolutePath()).filePath(QStringLiteral("Other")), QStringLiteral("Qx7Lmz")),
            plantInterrupted(c.folder, QStringLiteral("Qx7Lmz7")),
            plantInterrupted(c.folder, QStringLiteral("Qx7Lmz\n")),
            withFolder,
            withLink,
        };
        QMap<QString, QMap<QString, QByteArray>> before;
        for (const QString& other : others) before.insert(other, folderContents(other));

        c.run();

        for (const QString& folder : interrupted) EXPECT_FALSE(QFileInfo::exists(folder)) << folder.toStdString();
        for (const QString& other : others) EXPECT_EQ(folderContents(other), before.value(other)) << other.toStdString();
        auto copy = openCopy(c.folder);
        EXPECT_TRUE(copy->integrityCheck().isEmpty());
        EXPECT_EQ(bankNames(*copy), bankNames(company.db()));
        for (const QString& other : others) QDir(other).removeRecursively();
    }
    EXPECT_TRUE(QFileInfo::exists(outside));
}

// A leftover exchanged, just as it is held for removal, for a link to a
// folder elsewhere or for another folder beside it (the last backup, an empty
// one) is not followed there: what took its place is left under its name, with
// all its files.
TEST_F(BackupTest, ALeftoverExchangedAsItIsHeldLeavesWhatTookItsPlace)
{
    struct Case {
        const char* exchangedFor;
        QString entry; // beside the leftover
    };
    const QList<Case> cases = {
        {"a link to a folder elsewhere", QStringLiteral("bait")},
        {"the last backup", QStringLiteral("Monday")},
        {"an empty folder", QStringLiteral("Empty")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.exchangedFor);
        const QDir parent(QDir(out.path()).filePath(QString::fromUtf8(c.exchangedFor)));
        const QString target = parent.filePath(QStringLiteral("Monday"));
        const QString elsewhere = QDir(out.path()).filePath(QString::fromUtf8(c.exchangedFor) + QStringLiteral(" elsewhere"));
        for (const QString& folder : {target, elsewhere}) {
            ASSERT_TRUE(QDir().mkpath(folder));
            for (int i = 0; i < 20; ++i) plantFile(QDir(folder).filePath(QStringLiteral("file%1").arg(i)));
        }
        plantFile(QDir(elsewhere).filePath(QStringLiteral(".hidden")));
        ASSERT_TRUE(QFile::link(elsewhere, parent.filePath(QStringLiteral("bait"))));
        ASSERT_TRUE(parent.mkdir(QStringLiteral("Empty")));
        const QString leftover = plantInterrupted(target, QStringLiteral("raceaa"));
        const QString exchangedWith = parent.filePath(c.entry);
        const bool link = QFileInfo(exchangedWith).isSymLink();
        const QMap<QString, QByteArray> before = folderContents(exchangedWith);

        int held = 0;
        shell::setLeftoverHeldHookForTesting([&](const QString& folder) {
            ++held;
            EXPECT_EQ(folder, leftover);
            EXPECT_EQ(::renameat2(AT_FDCWD, QFile::encodeName(folder).constData(), AT_FDCWD, QFile::encodeName(exchangedWith).constData(),
                                  RENAME_EXCHANGE),
                      0)
                << std::strerror(errno);
        });
        const auto unhook = qScopeGuard([] { shell::setLeftoverHeldHookForTesting({}); });
        shell::removeInterruptedBackups(target);

        EXPECT_EQ(held, 1);
        EXPECT_TRUE(QFileInfo(leftover).isDir());
        EXPECT_EQ(QFileInfo(leftover).isSymLink(), link);
        EXPECT_EQ(folderContents(leftover), before);
    }
}

// A partial folder that a backup is writing is not taken for a leftover: the
// writer holds it (a lock the system keeps for the writing process, so one of
// another process is held alike), and a removal of the leftovers beside the
// same target while the copy is being written leaves it, and the backup goes
// through whole.
TEST_F(BackupTest, APartialFolderBeingWrittenIsKept)
{
    addBanks(company.db(), 1, 40);
    const QDir parent(QFileInfo(target()).absolutePath());
    const QStringList pattern{QStringLiteral(".Monday.partial-*")};
    QStringList seen;
    {
        shell::ExclusiveUse exclusive(company.db());
        shell::writeBackup(company.db(), target(), [&](const QString& file) {
            if (file != db::Database::companyFileName()) return;
            const QStringList writing = parent.entryList(pattern, QDir::Dirs | QDir::Hidden);
            ASSERT_EQ(writing.size(), 1);
            shell::removeInterruptedBackups(target());
            seen = parent.entryList(pattern, QDir::Dirs | QDir::Hidden);
            EXPECT_EQ(seen, writing);
            EXPECT_TRUE(QFileInfo::exists(parent.filePath(writing.front() + QStringLiteral("/") + db::Database::companyFileName())));
        });
    }
    EXPECT_EQ(seen.size(), 1);
    EXPECT_EQ(bankNames(*openCopy(target())), bankNames(company.db()));
    EXPECT_TRUE(parent.entryList(pattern, QDir::Dirs | QDir::Hidden).isEmpty());
}

// A server company is backed up with the server's own tools: the copy is
// refused with those words, nothing is written, and the refusal ends the
// backup (the next one is refused the same way, not as one running).
TEST(BackupServerCompany, RefusedAndNothingWritten)
{
    if (!test::pgAvailable()) GTEST_SKIP() << test::pgMissingMessage();
    test::TempCompany company(db::Engine::PostgreSQL);
    QTemporaryDir out;
    const QString target = QDir(out.path()).filePath(QStringLiteral("Backups/Monday"));
    shell::ExclusiveUse exclusive(company.db());
    for (int attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE(attempt);
        try {
            shell::writeBackup(company.db(), target);
            ADD_FAILURE() << "copied";
        } catch (const db::DbError& e) {
            EXPECT_EQ(e.message(), QStringLiteral("Snapshot copies are made by the database server's own backup"));
        }
        EXPECT_FALSE(QDir(target).exists());
    }
}

// --- Backup Options

void addCompanyRecord(db::Database& db, const QVariant& backupOnExit)
{
    db::Table t(db, QStringLiteral("Company"));
    t.open();
    t.insert();
    t.setValue("CompanyNo", 1);
    t.setValue("CompanyName", QStringLiteral("Acme"));
    t.setValue("BackupOnExit", backupOnExit);
    t.post();
}

TEST_F(BackupTest, OptionsWriteTheChoiceOnOkOnly)
{
    addCompanyRecord(company.db(), QVariant());
    EXPECT_EQ(shell::backupOnExitSetting(&company.db()), QString());
    {
        TfrmBackupOptions dialog;
        EXPECT_EQ(dialog.objectName(), QStringLiteral("frmBackupOptions"));
        EXPECT_EQ(dialog.value(), 0);
        dialog.rbAsk->setChecked(true);
        dialog.btnCancel->click();
    }
    EXPECT_EQ(shell::backupOnExitSetting(&company.db()), QString());

    struct Case {
        QRadioButton* TfrmBackupOptions::*button;
        QString stored;
    };
    for (const Case& c :
         {Case{&TfrmBackupOptions::rbAsk, "3"}, Case{&TfrmBackupOptions::rbAlways, "1"}, Case{&TfrmBackupOptions::rbNever, "2"}}) {
        TfrmBackupOptions dialog;
        (dialog.*c.button)->setChecked(true);
        dialog.btnOK->click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(shell::backupOnExitSetting(&company.db()), c.stored);
        // Shown again, the dialog offers the stored choice.
        TfrmBackupOptions again;
        EXPECT_TRUE((again.*c.button)->isChecked());
    }
}

TEST(BackupOptions, InactiveWithoutCompany)
{
    EXPECT_EQ(shell::backupOnExitSetting(nullptr), QString());
    TfrmBackupOptions dialog;
    EXPECT_FALSE(dialog.rgBackupOnExit->isEnabled());
    dialog.btnOK->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

} // namespace
