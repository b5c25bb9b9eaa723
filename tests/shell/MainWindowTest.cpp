/*
 * Tests the main shell window: start-up (reopening the last company or showing the welcome), exit
 * (confirmation, closing other registered windows, backup on exit, writing settings), the settings
 * read at creation, the view toggles, the company menu, and closing or switching companies while
 * windows refuse to close. ScriptedMain overrides the window's company-session hooks so that each
 * appends a string to `calls` and returns a scripted result, and the tests compare whole `calls`
 * lists. MainWindowTest points the global paths and printer service at a temporary folder and a
 * fake printer in SetUp and clears them in TearDown, so each test works on its own settings file.
 * MainWindowCompanyTest repeats the company-switching cases on real companies under both SQLite
 * and PostgreSQL. ScriptedPrompt and ModalPrompt supply the answers to message boxes and record
 * which boxes were shown.
 */
#include "CompanyTestSupport.h"
#include "shell/AboutForm.h"
#include "shell/KT7Form.h"
#include "shell/SelectCompanyForm.h"

#include "database/CompanyDatabaseForm.h"

#include "platform/report/PrinterService.h"
#include "platform/system/Clock.h"
#include "platform/system/Error.h"
#include "platform/system/Paths.h"
#include "platform/db/DatabaseImpl.h"
#include "platform/ui/WindowRegistry.h"
#include "support/ScriptedPrompt.h"

#include <QCloseEvent>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QPointer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

using namespace kt7::shell;
using kt7::IniFile;
using kt7::test::ModalPrompt;
using kt7::test::ScriptedPrompt;
namespace ui = kt7::ui;

namespace {

// The main window with the company session and the dialogs built on it scripted.
class ScriptedMain : public TfrmKT7 {
public:
    using TfrmKT7::TfrmKT7;
    using TfrmKT7::WelcomeResult;
    // OpenCompany and Login return openResult and loginResult. tableOpen and tableEmpty answer the
    // company-table queries. exclusiveOk decides takeExclusiveForBackup and defaults to true, so a
    // backup gets exclusive access unless a case says otherwise.
    bool openResult = false, loginResult = false, tableOpen = false, tableEmpty = false, exclusiveOk = true;
    // Done by default, so FormShow carries on past the welcome; Cancelled makes the window end
    // without writing anything.
    WelcomeResult welcomeResult = WelcomeResult::Done;
    // backupSetting is what backupOnExitSetting reports; an empty string means unset.
    // showBackupOptions copies optionsChoice into it, standing for the user's choice in the
    // options dialog; an empty choice is a cancelled dialog.
    QString backupSetting, optionsChoice;
    // Each overridden hook appends one entry, so the list holds both the order and the number of
    // calls, and tests compare it whole.
    QStringList calls;

    // Records "open name|folder"; an empty name gives "open |folder", as in the start-up cases.
    // DatabaseDir is set even when the open is scripted to fail, and the exit cases read it back
    // as General/Database.
    bool OpenCompany(const QString& name, const QString& folder) override
    {
        calls << QStringLiteral("open %1|%2").arg(name, folder);
        DatabaseDir = folder;
        return openResult;
    }
    // LastLoginOk follows the scripted result because exit skips the backup when it is false (the
    // "login failed" backup case).
    bool Login() override
    {
        calls << QStringLiteral("login");
        LastLoginOk = loginResult;
        return loginResult;
    }

protected:
    // Records the call and returns the scripted result without showing any dialog.
    WelcomeResult showWelcome() override
    {
        calls << QStringLiteral("welcome");
        return welcomeResult;
    }
    // Records "wizard " plus the name; the start-up case with an empty company record expects
    // "wizard " followed by an empty name.
    void runNewCompanyWizard(const QString& name) override { calls << QStringLiteral("wizard ") + name; }
    bool companyTableOpen() const override { return tableOpen; }
    bool companyTableEmpty() const override { return tableEmpty; }
    QString backupOnExitSetting() const override { return backupSetting; }
    void showBackupOptions() override
    {
        calls << QStringLiteral("backup options");
        backupSetting = optionsChoice;
    }
    // *why is filled only on refusal; its text becomes the second part of the "not backed up"
    // message that the backup test expects.
    bool takeExclusiveForBackup(const QString& folder, QString* why) override
    {
        calls << QStringLiteral("exclusive ") + folder;
        if (!exclusiveOk) *why = QStringLiteral("Another user has the company open.");
        return exclusiveOk;
    }
    // Records the folder and reports a backup without asking anything; the reason pointer is not
    // used.
    bool askBackup(const QString& folder, QString*) override
    {
        calls << QStringLiteral("ask backup ") + folder;
        return true;
    }
    // Records the call, then runs the base teardown so the real session still closes; tests look
    // for this entry to tell whether the company was closed.
    void closeSession() override
    {
        calls << QStringLiteral("close session");
        TfrmKT7::closeSession();
    }
};

// A window with unsaved changes: asks before it closes.
class EditForm : public QWidget {
public:
    // Counts close requests so a test can check that each window was asked exactly once.
    int asked = 0; // times it was asked to close
    // The question goes through ui::messageBox, so the active scripted prompt supplies the answer.
    // Cancel ignores the event and keeps the window open; Yes or No accept it and save nothing.
    void closeEvent(QCloseEvent* e) override
    {
        ++asked;
        if (ui::messageBox(QStringLiteral("Do you want to save changes?"), ui::appTitle(), ui::Yes | ui::No | ui::Cancel, ui::Icon::Warning)
            == ui::Cancel)
            e->ignore();
        else e->accept();
    }
};

class NoPrinter : public kt7::report::PrinterService {
public:
    bool a4 = false;
    bool hasDefaultPrinter() const override { return a4; }
    bool defaultPaperIsA4() const override { return a4; }
    QString defaultPrinterName() const override { return {}; }
};

// Gives every test its own temporary program folder and settings file, plus helpers to write and
// read that file.
class MainWindowTest : public ::testing::Test {
protected:
    // Declared before programPaths so it is constructed first; members are built in declaration
    // order and programPaths uses dir.path().
    QTemporaryDir dir;
    kt7::ProgramPaths programPaths{dir.path()};
    NoPrinter printer;

    // Installed before each test body builds a window, because the constructor reads the paths and
    // the paper size.
    void SetUp() override
    {
        kt7::setPaths(&programPaths);
        kt7::report::setPrinterService(&printer);
    }
    // Cleared so the globals do not keep pointers to this fixture's members after it is destroyed.
    void TearDown() override
    {
        kt7::report::setPrinterService(nullptr);
        kt7::setPaths(nullptr);
    }
    QString iniPath() const { return programPaths.settingsFile(); }
    // Replaces the whole settings file. A failed open ends only this helper (gtest ASSERT in a
    // void function), not the calling test.
    void writeIni(const QByteArray& text)
    {
        QFile f(iniPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    // A missing file reads as empty bytes, so a before/after comparison also catches the file
    // being created.
    QByteArray iniBytes() const
    {
        QFile f(iniPath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Builds a new IniFile on every call, so each read sees what the window has written since the
    // last one.
    IniFile ini() const { return IniFile(iniPath()); }
    // The first module menu's enabled state stands for all of them; the start-up cases expect it
    // disabled whenever the open or the login failed.
    static bool menusEnabled(const TfrmKT7& w) { return w.ModuleMenus.first()->menuAction()->isEnabled(); }
};

// kSampleOnly lists only the sample company, kTwoCompanies adds Acme and names /books/acme as the
// last database, and kTwoNoDatabase has both companies but no General/Database.
const QByteArray kSampleOnly = "[Companies]\nSample Data=/opt/kt7/Data\n[General]\nDatabase=/books/acme\n";
const QByteArray kTwoCompanies = "[Companies]\nSample Data=/opt/kt7/Data\nAcme=/books/acme\n[General]\nDatabase=/books/acme\n";
const QByteArray kTwoNoDatabase = "[Companies]\nSample Data=/opt/kt7/Data\nAcme=/books/acme\n";

} // namespace

// Start-up through FormShow for each combination of settings file, command-line argument and
// scripted open/login results.
TEST_F(MainWindowTest, StartUpReopensTheLastCompanyOrShowsWelcome)
{
    // argument is the first command-line argument; open, login and empty script the hooks;
    // databaseAtExit is General/Database after the window closes.
    struct Case {
        const char* scenario;
        QByteArray ini;
        const char* argument;
        bool open, login, empty;
        QStringList calls;
        bool menusOn;
        const char* databaseAtExit;
    };
    // With only the sample company known, or with no settings file, the welcome is shown even when
    // a last database or an argument is given. Otherwise the argument, or else the last database,
    // is opened. Login follows only a successful open, and the wizard follows only a login that
    // finds an empty company record. The menus stay off when the open or the login fails.
    const Case cases[] = {
        {"only the sample company is known", kSampleOnly, "", true, true, false, {"welcome"}, true, "/books/acme"},
        {"no settings file", "", "/books/acme", true, true, false, {"welcome"}, true, "/books/acme"},
        {"no last company", kTwoNoDatabase, "", true, true, false, {"welcome"}, true, ""},
        {"open fails", kTwoCompanies, "", false, true, false, {"open |/books/acme"}, false, "/books/acme"},
        {"login refused", kTwoCompanies, "", true, false, false, {"open |/books/acme", "login"}, false, "/books/acme"},
        {"opened and logged in", kTwoCompanies, "", true, true, false, {"open |/books/acme", "login"}, true, "/books/acme"},
        {"empty company record", kTwoCompanies, "", true, true, true, {"open |/books/acme", "login", "wizard "}, true, "/books/acme"},
        {"command line names the company",
         kTwoCompanies,
         "/books/other",
         true,
         true,
         false,
         {"open |/books/other", "login"},
         true,
         "/books/other"},
        {"command line company fails to open",
         kTwoCompanies,
         "/books/other",
         false,
         true,
         false,
         {"open |/books/other"},
         false,
         "/books/other"},
    };
    // Each case starts with the file removed; "no settings file" then writes nothing.
    for (const auto& c : cases) {
        QFile::remove(iniPath());
        if (!c.ini.isEmpty()) writeIni(c.ini);
        ScriptedPrompt p;
        // QPointer goes null if the window deletes the splash during FormShow, which every case
        // expects.
        QPointer<QWidget> splash = new QWidget;
        setSplash(splash);
        // An empty argument is still passed as an empty second argument.
        ScriptedMain w(CommandLine::fromArguments({QStringLiteral("kt7"), QString::fromLatin1(c.argument)}));
        w.openResult = c.open;
        w.loginResult = c.login;
        w.tableEmpty = c.empty;
        w.FormShow();
        EXPECT_EQ(w.calls, c.calls) << c.scenario;
        EXPECT_EQ(menusEnabled(w), c.menusOn) << c.scenario;
        EXPECT_TRUE(splash.isNull()) << c.scenario;
        // The Sample Data entry exists after start-up in every case, including when there was no
        // file.
        EXPECT_FALSE(ini().readString(QStringLiteral("Companies"), QStringLiteral("Sample Data")).isEmpty()) << c.scenario;
        // close runs the exit path, which writes General/Database.
        EXPECT_TRUE(w.close()) << c.scenario;
        EXPECT_EQ(ini().readString(QStringLiteral("General"), QStringLiteral("Database")), QString::fromLatin1(c.databaseAtExit))
            << c.scenario;
    }
}

// An empty Sample Data value is replaced at construction by the program's sample-data folder.
TEST_F(MainWindowTest, WritesTheSampleCompanyEntryWhenMissing)
{
    writeIni("[Companies]\nSample Data=\nAcme=/books/acme\n");
    ScriptedMain w;
    EXPECT_EQ(ini().readString(QStringLiteral("Companies"), QStringLiteral("Sample Data")), programPaths.sampleDataDir());
    EXPECT_EQ(w.CompanyItems.size(), 2);
}

TEST_F(MainWindowTest, CancelledWelcomeEndsWithoutTouchingTheSettingsFile)
{
    writeIni("[Companies]\nSample Data=/opt/kt7/Data\n[General]\nViewConfirmExit=1\nSystem=GL\n");
    ScriptedPrompt p; // no "Close application?" question either
    ScriptedMain w;
    // Logged in, backup "always", the company table open and confirm-exit set would each trigger
    // work on exit; the cancelled welcome must skip all of it.
    w.LastLoginOk = true;
    w.backupSetting = QStringLiteral("1");
    w.tableOpen = true;
    w.welcomeResult = ScriptedMain::WelcomeResult::Cancelled;
    const QByteArray before = iniBytes();
    w.show();
    w.FormShow();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.calls, QStringList{QStringLiteral("welcome")});
    // Byte comparison: the file must not even be rewritten with the same values.
    EXPECT_EQ(iniBytes(), before);
}

// The real TfrmKT7 with no overrides tries /books/acme, which does not exist here, reports it with
// one OK box and leaves the menus off and LastLoginOk false.
TEST_F(MainWindowTest, MissingLastCompanyIsReportedAndLeavesMenusDisabled)
{
    writeIni(kTwoCompanies);
    ScriptedPrompt p;
    p.expect(QStringLiteral("Error opening database '/books/acme'...\nThe specified directory does not exist."),
             QStringLiteral("KT7 Accounting"), ui::OK);
    TfrmKT7 w;
    w.FormShow();
    EXPECT_FALSE(menusEnabled(w));
    EXPECT_FALSE(w.LastLoginOk);
}

// Exit through close(): the optional confirmation, then the save question of each open edit form.
TEST_F(MainWindowTest, ExitAsksConfirmsAndClosesEveryWindowFirst)
{
    struct Case {
        const char* scenario;
        bool confirmExit;
        // The reply to "Close application?"; saveAnswer is the reply to the first edit form's save
        // question.
        ui::Button confirmAnswer;
        bool editForm;
        ui::Button saveAnswer;
        bool closes;
        bool formBehind = false; // another edit form, opened before, asked only once the first has closed
    };
    // A refused confirmation stops exit before any form is asked. A Cancel on the save question
    // stops exit. With formBehind, the newer form is asked first and the older one only once the
    // newer has closed.
    const Case cases[] = {
        {"no confirmation", false, ui::NoButton, false, ui::NoButton, true},
        {"confirmed", true, ui::Yes, false, ui::NoButton, true},
        {"confirmation refused", true, ui::No, false, ui::NoButton, false},
        {"edit form saves", false, ui::NoButton, true, ui::Yes, true},
        {"edit form discards", false, ui::NoButton, true, ui::No, true},
        {"edit form refuses", false, ui::NoButton, true, ui::Cancel, false},
        {"confirmed, edit form refuses", true, ui::Yes, true, ui::Cancel, false},
        {"edit form discards, the one behind it too", false, ui::NoButton, true, ui::No, true, true},
        {"edit form refuses, the one behind it not asked", false, ui::NoButton, true, ui::Cancel, false, true},
    };
    for (const auto& c : cases) {
        // Appended lines land in [General] because it is the last section of kTwoCompanies.
        writeIni(kTwoCompanies + (c.confirmExit ? "ViewConfirmExit=1\nSystem=Inventory\n" : "System=Inventory\n"));
        ScriptedPrompt p;
        // The command line names /books/other, which the successful exits expect to be written as
        // General/Database.
        ScriptedMain w(CommandLine::fromArguments({QStringLiteral("kt7"), QStringLiteral("/books/other")}));
        // Both forms are created every case and owned by unique_ptr, so the later visibility
        // checks always have a valid object.
        auto* behind = new EditForm;
        std::unique_ptr<EditForm> behindOwner(behind);
        if (c.formBehind) {
            ui::registerWindow(behind, QStringLiteral("frmJVs"));
            behind->show();
        }
        auto* form = new EditForm;
        std::unique_ptr<EditForm> owner(form);
        if (c.editForm) {
            ui::registerWindow(form, QStringLiteral("frmJV"));
            form->show();
        }
        const QByteArray before = iniBytes();
        if (c.confirmExit) p.expect(QStringLiteral("Close application?"), QStringLiteral("Confirm"), c.confirmAnswer);
        // With no confirmation, confirmAnswer is NoButton, which is not No, so the save question
        // is still expected.
        if (c.editForm && c.confirmAnswer != ui::No) p.expect(QStringLiteral("Do you want to save changes?"), c.saveAnswer);
        // The form behind is asked only when exit goes through, and it discards.
        if (c.formBehind && c.closes) p.expect(QStringLiteral("Do you want to save changes?"), ui::No);
        EXPECT_EQ(w.close(), c.closes) << c.scenario;
        // On success Database and System are written; on refusal the file is unchanged and the
        // refusing windows are still shown.
        if (c.closes) {
            EXPECT_EQ(ini().readString(QStringLiteral("General"), QStringLiteral("Database")), QStringLiteral("/books/other"))
                << c.scenario;
            EXPECT_EQ(ini().readString(QStringLiteral("General"), QStringLiteral("System")), QStringLiteral("Inventory")) << c.scenario;
        } else {
            EXPECT_EQ(iniBytes(), before) << c.scenario;
            if (c.editForm) {
                EXPECT_TRUE(form->isVisible()) << c.scenario;
            }
            if (c.formBehind) {
                EXPECT_TRUE(behind->isVisible()) << c.scenario;
            }
        }
    }
}

namespace {
// Users exist but nobody holds any right, so no user can reach Security.
class UsersWithoutAdmin : public RightsSource {
public:
    bool anyUser() override { return true; }
    std::optional<bool> right(const QString&, const QString&) override { return false; }
    bool anyUserWithRight(const QString&) override { return false; }
};
} // namespace

// With frmUsers open and no user allowed Security, exit is refused with one message. The only
// expectation is that message, even though ViewConfirmExit=1, so the check runs before the
// confirmation.
TEST_F(MainWindowTest, ExitIsRefusedWhileTheSecurityWindowShowsNoAdministrator)
{
    writeIni(kTwoCompanies + "ViewConfirmExit=1\n");
    UsersWithoutAdmin users;
    ScriptedMain w;
    w.setUsers(&users);
    QWidget usersWindow;
    ui::registerWindow(&usersWindow, QStringLiteral("frmUsers"));
    usersWindow.show();
    const QByteArray before = iniBytes();
    ScriptedPrompt p;
    p.expect(QStringLiteral("Exit not allowed yet...\n\nIf security is active (one or more users specified), then at "
                            "least one user must be allowed access to Security."));
    EXPECT_FALSE(w.close());
    EXPECT_EQ(iniBytes(), before);
}

// Backup on exit depends on the setting, on remote mode and on the login.
TEST_F(MainWindowTest, BackupOnExitFollowsTheCompanySetting)
{
    // A fixed clock makes the backup folder name, the locale's long weekday name for that day,
    // predictable.
    kt7::FixedClock today(QDate(2026, 12, 14));
    kt7::setClock(&today);
    const QString company = dir.filePath(QStringLiteral("acme"));
    QDir().mkpath(company);
    {
        // The company folder gets a database file so a backup has something to copy.
        QFile f(QDir(company).filePath(QStringLiteral("company.db")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("books");
    }
    const QString weekday = QLocale::system().dayName(today.today().dayOfWeek(), QLocale::LongFormat);
    // The expected target is company/backup/<weekday>.
    const QString folder = QDir(company).filePath(QStringLiteral("backup/") + weekday);
    const QString notBackedUp = QStringLiteral("The company was not backed up.\n\nAnother user has the company open.");

    struct Case {
        const char* scenario;
        bool remote, login;
        const char* setting;
        const char* choice;
        bool exclusive;
        QStringList calls;
        bool failureBox;
    };
    // Setting "1" takes exclusive access; if that fails, the not-backed-up box appears. "3" asks.
    // "2" does nothing. An empty setting opens the backup options and then follows the choice:
    // nothing if cancelled, the "1" path if always is chosen. A remote host or a failed login
    // skips backup even with "1".
    const Case cases[] = {
        {"always", false, true, "1", "", true, {QStringLiteral("exclusive ") + folder}, false},
        {"always, company in use", false, true, "1", "", false, {QStringLiteral("exclusive ") + folder}, true},
        {"ask", false, true, "3", "", true, {QStringLiteral("ask backup ") + folder}, false},
        {"never", false, true, "2", "", true, {}, false},
        {"unset, options cancelled", false, true, "", "", true, {"backup options"}, false},
        {"unset, options choose always", false, true, "", "1", true, {"backup options", QStringLiteral("exclusive ") + folder}, false},
        {"client/server", true, true, "1", "", true, {}, false},
        {"login failed", false, false, "1", "", true, {}, false},
    };
    for (const auto& c : cases) {
        // Removes the previous case's backups so each case starts clean.
        QDir(QDir(company).filePath(QStringLiteral("backup"))).removeRecursively();
        writeIni(kTwoCompanies + (c.remote ? "RemoteHost=db.example\n" : ""));
        ScriptedPrompt p;
        if (c.failureBox) p.expect(notBackedUp, QStringLiteral("KT7 Accounting"), ui::OK);
        ScriptedMain w(CommandLine::fromArguments({QStringLiteral("kt7"), company}));
        w.LastLoginOk = c.login;
        w.tableOpen = true;
        w.backupSetting = QString::fromLatin1(c.setting);
        w.optionsChoice = QString::fromLatin1(c.choice);
        w.exclusiveOk = c.exclusive;
        EXPECT_TRUE(w.close()) << c.scenario;
        EXPECT_EQ(w.calls, c.calls) << c.scenario;
    }
    // Cleared only after every case has run.
    kt7::setClock(nullptr);
}

// Settings from [General] are applied in the constructor.
TEST_F(MainWindowTest, ReadsItsSettingsAtCreation)
{
    struct Case {
        const char* scenario;
        QByteArray general;
        QString systemName;
        int systemIndex;
        bool nameShown;
        bool confirmExit;
        bool remote;
        int port;
    };
    // With no System the default is AR at index 1. "gl" selects index 2 but SystemName keeps the
    // spelling from the file. An unknown name gives index -1 and is kept. "Sales Analysis Extra"
    // is cut to "Sales Analysis" at index 4. The port defaults to 12005, a remote host disables
    // the backup menu, and ViewCompanyName=0 hides the name panel.
    const Case cases[] = {
        {"defaults", "", QStringLiteral("AR"), 1, true, false, false, 12005},
        {"lower-case system", "System=gl\n", QStringLiteral("gl"), 2, true, false, false, 12005},
        {"unknown system", "System=Payroll\n", QStringLiteral("Payroll"), -1, true, false, false, 12005},
        {"long system", "System=Sales Analysis Extra\n", QStringLiteral("Sales Analysis"), 4, true, false, false, 12005},
        {"view flags", "ViewCompanyName=0\nViewConfirmExit=1\n", QStringLiteral("AR"), 1, false, true, false, 12005},
        {"server", "RemoteHost=db.example\nRemotePort=5433\n", QStringLiteral("AR"), 1, true, false, true, 5433},
    };
    for (const auto& c : cases) {
        // An empty general string leaves a bare section, which yields the defaults.
        writeIni("[General]\n" + c.general);
        ScriptedMain w;
        EXPECT_EQ(w.SystemName, c.systemName) << c.scenario;
        EXPECT_EQ(w.cboSystem->currentIndex(), c.systemIndex) << c.scenario;
        EXPECT_EQ(w.mnuCompanyName->isChecked(), c.nameShown) << c.scenario;
        EXPECT_EQ(!w.panelCompanyName->isHidden(), c.nameShown) << c.scenario;
        // The client height follows whether the name panel is shown.
        EXPECT_EQ(w.centralWidget()->height(), mainClientHeight(ScaleFactor(), c.nameShown)) << c.scenario;
        EXPECT_EQ(w.mnuConfirmExit->isChecked(), c.confirmExit) << c.scenario;
        EXPECT_EQ(w.Session.remote, c.remote) << c.scenario;
        EXPECT_EQ(w.mnuBackupMenu->isEnabled(), !c.remote) << c.scenario;
        EXPECT_EQ(w.Session.port, c.port) << c.scenario;
    }
}

// The fake printer's A4 answer and the private folder are read at construction.
TEST_F(MainWindowTest, CreatesThePrivateFolderAndReadsThePaperSize)
{
    printer.a4 = true;
    {
        ScriptedMain w;
        EXPECT_EQ(w.PrivateDir, programPaths.defaultPrivateDir());
        EXPECT_TRUE(QDir(w.PrivateDir).exists());
        EXPECT_TRUE(w.A4Paper);
        EXPECT_EQ(w.windowTitle(), QStringLiteral("KT7 Accounting"));
        EXPECT_EQ(w.mnuAbout->text(), QStringLiteral("&About KT7 Accounting"));
    }
    printer.a4 = false;
    const QString own = dir.filePath(QStringLiteral("mypriv"));
    // Arguments: program, empty company, a private folder, and a fourth that is ignored; the given
    // folder is created and replaces the default.
    ScriptedMain w(CommandLine::fromArguments({QStringLiteral("kt7"), QString(), own, QStringLiteral("ignored")}));
    EXPECT_EQ(w.PrivateDir, own);
    EXPECT_TRUE(QDir(own).exists());
    EXPECT_FALSE(w.A4Paper);
}

// setCurrentIndex alone does not emit activated in Qt, so the signal is emitted by hand; index 3
// is Inventory, which is written at exit.
TEST_F(MainWindowTest, ChosenToolbarSystemIsWrittenAtExit)
{
    ScriptedMain w;
    w.cboSystem->setCurrentIndex(3);
    emit w.cboSystem->activated(3);
    EXPECT_TRUE(w.close());
    EXPECT_EQ(ini().readString(QStringLiteral("General"), QStringLiteral("System")), QStringLiteral("Inventory"));
}

// Each toggle writes its setting immediately.
TEST_F(MainWindowTest, ViewTogglesWriteTheirSettings)
{
    ScriptedMain w;
    w.mnuCompanyName->trigger();
    // The readBool defaults are the opposite of the expected value, so a missing key fails the
    // check.
    EXPECT_FALSE(ini().readBool(QStringLiteral("General"), QStringLiteral("ViewCompanyName"), true));
    EXPECT_TRUE(w.panelCompanyName->isHidden());
    EXPECT_EQ(w.centralWidget()->height(), mainClientHeight(ScaleFactor(), false));
    w.mnuCompanyName->trigger();
    EXPECT_TRUE(ini().readBool(QStringLiteral("General"), QStringLiteral("ViewCompanyName"), false));
    EXPECT_EQ(w.centralWidget()->height(), mainClientHeight(ScaleFactor(), true));
    w.mnuConfirmExit->trigger();
    EXPECT_TRUE(ini().readBool(QStringLiteral("General"), QStringLiteral("ViewConfirmExit"), false));
    w.mnuToolbarText->trigger();
    EXPECT_FALSE(ini().readBool(QStringLiteral("General"), QStringLiteral("ToolbarText"), true));
    EXPECT_FALSE(w.mnuToolbarText->isVisible());
}

// The client width scales with the factor: 236 at 1.0 and 354 at 1.5. The height with the name
// shown grows from 50 to 61; without it the height stays 28.
TEST(MainWindowGeometry, FollowsTheScaleFactor)
{
    struct Case {
        double scale;
        bool nameShown;
        int height;
        int width;
    };
    const Case cases[] = {{1.0, true, 50, 236}, {1.0, false, 28, 236}, {1.5, true, 61, 354}, {1.5, false, 28, 354}};
    for (const auto& c : cases) {
        EXPECT_EQ(mainClientHeight(c.scale, c.nameShown), c.height) << c.scale;
        EXPECT_EQ(mainClientWidth(c.scale), c.width) << c.scale;
    }
}

// Sample Data is left out, names sort ignoring case, only the first five are listed followed by
// &More..., and "&" in a name is doubled so Qt does not take it as a mnemonic.
TEST_F(MainWindowTest, CompanyMenuListsFiveNamesThenMoreAndChoosesNamesAsTyped)
{
    writeIni("[Companies]\nSample Data=/d/sample\nzeta=/d/z\nAlpha=/d/a\nR&D Ltd=/d/rd\nbeta=/d/b\nGamma=/d/g\n"
             "Delta=/d/d\n");
    ScriptedMain w;
    QStringList captions;
    for (QAction* a : w.CompanyItems) captions << a->text();
    EXPECT_EQ(captions, (QStringList{QStringLiteral("Alpha"), QStringLiteral("beta"), QStringLiteral("Delta"), QStringLiteral("Gamma"),
                                     QStringLiteral("R&&D Ltd"), QStringLiteral("&More...")}));
    w.openResult = true;
    w.loginResult = true;
    // Index 4 is R&D Ltd; the open receives the name as typed, with a single "&".
    w.CompanyItems[4]->trigger();
    EXPECT_EQ(w.calls, (QStringList{QStringLiteral("open R&D Ltd|/d/rd"), QStringLiteral("login")}));
    EXPECT_TRUE(menusEnabled(w));
}

// Closing the company asks every window to close, newest first, each for
// itself; one that refuses keeps the company open, says once that all must be
// closed, and is made active. The windows that closed stay closed.
TEST_F(MainWindowTest, ClosingTheCompanyNeedsEveryWindowClosed)
{
    ScriptedMain w;
    // Registered but never shown; after the company closes it is still registered.
    auto* calendar = new QWidget;
    ui::registerWindow(calendar, QStringLiteral("frmCalendar"));
    QPointer<QWidget> list = new QWidget;
    ui::registerWindow(list, QStringLiteral("frmVendors"));
    list->show();
    auto* form = new EditForm;
    ui::registerWindow(form, QStringLiteral("frmVendor"));
    form->show();
    QPointer<QWidget> newer = new QWidget;
    ui::registerWindow(newer, QStringLiteral("frmCustomers"));
    newer->show();
    w.show();
    w.activateWindow();
    // The main window must be active first so the test can see activation move to the refusing
    // form.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    {
        ScriptedPrompt p;
        p.expect(QStringLiteral("Do you want to save changes?"), ui::Cancel);
        // CloseCompany reports the refusal by throwing kt7::UserError instead of showing the
        // message.
        try {
            w.CloseCompany();
            ADD_FAILURE() << "closed with an edit form open";
        } catch (const kt7::UserError& e) {
            EXPECT_EQ(e.message(), QStringLiteral("All forms must be closed before changing to another company"));
        }
        EXPECT_TRUE(p.seenTexts() == QStringList{QStringLiteral("Do you want to save changes?")}) << "asked once";
        EXPECT_TRUE(form->isVisible()) << "the window that refused stays";
        EXPECT_TRUE(!newer || !newer->isVisible()) << "the newer window closed";
        EXPECT_TRUE(!list || !list->isVisible()) << "the older list closed too";
        EXPECT_TRUE(QTest::qWaitForWindowActive(form)) << "the user put back on the window that refused";
        EXPECT_FALSE(w.calls.contains(QStringLiteral("close session"))) << "the company stays open";
    }
    {
        // The second attempt discards the edit form, so the session closes and frmVendor is no
        // longer registered.
        ScriptedPrompt p;
        p.expect(QStringLiteral("Do you want to save changes?"), ui::No);
        w.CloseCompany();
    }
    EXPECT_TRUE(w.calls.contains(QStringLiteral("close session")));
    EXPECT_EQ(ui::findWindow(QStringLiteral("frmVendor")), nullptr);
    EXPECT_EQ(ui::findWindow(QStringLiteral("frmCalendar")), calendar);
    // delete on a QPointer's null data is a no-op when a window has already deleted itself.
    delete calendar;
    delete list.data();
    delete newer.data();
}

// Two windows refusing to close the company: each is asked once and both
// stay. The user is put on the newer, not the older, and back on it once the
// message saying why (a modal dialog over the main window, shown as the
// callers show it, straight after the refusal) has been answered.
TEST_F(MainWindowTest, TwoWindowsRefusingToCloseTheCompanyLeaveTheUserOnTheNewer)
{
    // Run twice: once checking the focus right after the throw, once after a modal dialog has been
    // shown and answered.
    const QString save = QStringLiteral("Do you want to save changes?");
    ScriptedMain w;
    w.show();
    EditForm older;
    ui::registerWindow(&older, QStringLiteral("frmVendor"));
    older.show();
    EditForm newer;
    ui::registerWindow(&newer, QStringLiteral("frmCustomer"));
    newer.show();
    for (const bool message : {false, true}) {
        SCOPED_TRACE(message ? "with the message" : "before the message");
        older.asked = newer.asked = 0;
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        // Each question box takes the focus, as real boxes would, so focus must be put back
        // afterwards.
        ModalPrompt p; // each question in a box of its own that takes the focus
        p.expect(save, ui::Cancel).expect(save, ui::Cancel);
        try {
            w.CloseCompany();
            ADD_FAILURE() << "closed with two windows refusing";
        } catch (const kt7::UserError& e) {
            EXPECT_EQ(e.message(), QStringLiteral("All forms must be closed before changing to another company"));
            if (message) {
                QDialog box(&w);
                // Runs once box.exec has started its event loop; it waits until the box is active,
                // then closes it.
                QTimer::singleShot(0, &box, [&box] {
                    EXPECT_TRUE(QTest::qWaitFor([&box] { return box.isActiveWindow(); })) << "the message never came up";
                    box.accept();
                });
                box.exec();
            }
        }
        // Counts are reset at the start of each round, so 1 means one question per window per
        // attempt.
        EXPECT_EQ(older.asked, 1);
        EXPECT_EQ(newer.asked, 1);
        EXPECT_TRUE(older.isVisible() && newer.isVisible()) << "both stay";
        EXPECT_TRUE(QTest::qWaitForWindowActive(&newer)) << "the user on the newer";
        EXPECT_FALSE(older.isActiveWindow());
        EXPECT_FALSE(w.calls.contains(QStringLiteral("close session"))) << "the company stays open";
    }
}

// ---------------------------------------------------------------- on real companies, both engines

namespace {

// The folder (server: database) of the open company; "" when none is open.
QString openFolder()
{
    // A SQLite company is identified by its folder, a server company by its database name.
    kt7::db::Database* d = kt7::database::currentCompany();
    if (!d) return {};
    return d->engine() == kt7::db::Engine::SQLite ? d->location().folder : d->location().databaseName;
}

// The New Company dialog as File > Companies > New Company shows it, the
// wizard it starts on the new company noted instead.
class NewCompanyDialog : public kt7::database::TfrmCompanyDatabase {
public:
    // Built on the main window's company host in add mode and made application-modal, as the File
    // menu shows it.
    NewCompanyDialog(TfrmKT7& main, QStringList& wizards) : TfrmCompanyDatabase(main.companyHost()), wizards_(wizards)
    {
        setMode(addCaption());
        setWindowModality(Qt::ApplicationModal);
    }

protected:
    // Records the name instead of running the wizard.
    void runNewCompanyWizard(const QString& name) override { wizards_ << name; }

private:
    QStringList& wizards_;
};

// Renames a database on the test server, as its administrator might.
void renameServerDatabase(const QString& from, const QString& to)
{
    // Connects to the "postgres" database because PostgreSQL will not rename the database a
    // session is connected to. The connection name is unique per source.
    const kt7::db::CompanyLocation server = kt7::test::pgLocation(QStringLiteral("postgres"));
    const QString connection = QStringLiteral("rename_") + from;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connection);
        db.setHostName(server.host);
        db.setPort(server.port);
        db.setUserName(server.user);
        db.setDatabaseName(server.databaseName);
        ASSERT_TRUE(db.open()) << db.lastError().text().toStdString();
        QSqlQuery q(db);
        EXPECT_TRUE(q.exec(QStringLiteral("ALTER DATABASE \"%1\" RENAME TO \"%2\"").arg(from, to)))
            << q.lastError().text().toStdString();
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
}

// A company folder whose database lost its Company table: the company file
// alone, no lock file.
QString folderWithoutCompany(const QString& folder)
{
    // Creates the company tables, drops Company, then removes the lock file that this open left
    // behind.
    const kt7::db::CompanyLocation loc = kt7::db::CompanyLocation::local(folder);
    kt7::database::createCompanyTables(loc)->impl().run(QStringLiteral("DROP TABLE \"Company\""));
    QFile::remove(QDir(folder).filePath(kt7::db::Database::lockFileName()));
    return folder;
}

// Makes a file read-only for this program as its owner or an administrator
// might: its permissions, and for a user that passes over them (root) the
// file system's immutable flag as well. Both are undone on going.
class ReadOnlyFile {
public:
    // Keeps the original permissions to restore them later. Root passes over permission bits, so
    // the immutable flag is also set when running as root.
    explicit ReadOnlyFile(const QString& path) : path_(path), permissions_(QFile::permissions(path))
    {
        QFile::setPermissions(path_, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
        if (::geteuid() == 0) immutable_ = setImmutable(true);
    }
    ~ReadOnlyFile() { writable(); }
    // False when the file can still be written here (a file system without the flag).
    bool holds() const
    {
        // Tries a real write-mode open; if it succeeds the file is still writable and the test
        // cannot rely on the read-only state.
        const int fd = ::open(QFile::encodeName(path_).constData(), O_WRONLY | O_APPEND);
        if (fd >= 0) ::close(fd);
        return fd < 0;
    }
    void writable()
    {
        // immutable_ is cleared only when unsetting succeeded. Calling writable a second time, by
        // hand and then from the destructor, only resets the permissions again.
        if (immutable_) immutable_ = !setImmutable(false);
        QFile::setPermissions(path_, permissions_);
    }

private:
    bool setImmutable(bool on) const
    {
        // Returns false when the file cannot be opened or either Linux file-flag ioctl fails, for
        // instance on a file system without the flag.
        const int fd = ::open(QFile::encodeName(path_).constData(), O_RDONLY);
        if (fd < 0) return false;
        int flags = 0;
        bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (ok) {
            flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        ::close(fd);
        return ok;
    }

    QString path_;
    QFile::Permissions permissions_;
    bool immutable_ = false;
};

} // namespace

// Parameterised by engine; rows that need the other engine are skipped.
class MainWindowCompanyTest : public kt7::test::CompanySessionTest {};

// A company refused before the open one is closed (its folder holds no
// company, or a database without one, or is gone; its server database was
// renamed or holds no company) leaves the company open usable, whether chosen
// from File > Companies or Select Company: still open, its name shown, its
// menus and toolbar enabled. A folder refused keeps no lock file of this
// open; one another workstation holds stays.
TEST_P(MainWindowCompanyTest, AnOpenRefusedBeforeClosingLeavesTheOpenCompanyUsable)
{
    // Acme is the company open throughout; each row breaks Hunt Co's listing in another way.
    const QString acme = makeCompany(QStringLiteral("Acme"), QStringLiteral("Acme Ltd"));
    // Holds a second open of the Shared folder for the rest of the test, keeping that folder's
    // lock file present.
    std::unique_ptr<kt7::db::Database> otherWorkstation;
    const struct {
        const char* what;
        bool server;
        std::function<QString()> folder; // the listed folder (server: database) of "Hunt Co"
        QString why;                      // the reason after the message's first line; "" for the server's own words
        bool lockHeld = false;            // another workstation has the folder's lock file
    } rows[] = {
        {"a folder whose database holds no company", false,
         [&] { return folderWithoutCompany(QDir(dir.path()).filePath(QStringLiteral("Lost"))); },
         QStringLiteral("\nThe specified directory does not contain a database.")},
        {"the same, open at another workstation", false,
         [&] {
             const QString folder = folderWithoutCompany(QDir(dir.path()).filePath(QStringLiteral("Shared")));
             otherWorkstation = kt7::database::openCompanyDatabase(kt7::db::CompanyLocation::local(folder));
             return folder;
         },
         QStringLiteral("\nThe specified directory does not contain a database."), true},
        {"a folder holding no company", false,
         [&] {
             const QString empty = QDir(dir.path()).filePath(QStringLiteral("Hunt"));
             QDir().mkpath(empty);
             return empty;
         },
         QStringLiteral("\nThe specified directory does not contain a database.")},
        {"a folder that is gone", false, [&] { return QDir(dir.path()).filePath(QStringLiteral("Gone")); },
         QStringLiteral("\nThe specified directory does not exist.")},
        {"a database holding no company", true, [&] { return emptyServerDatabase(); },
         QStringLiteral("\nThe specified directory does not contain a database.")},
        {"a database renamed on the server", true,
         [&] {
             const QString hunt = makeCompany(QStringLiteral("Hunt Co"), QStringLiteral("Hunt Co"));
             renameServerDatabase(hunt, hunt + QStringLiteral("_renamed"));
             // Also recorded in created, since the test made this database under its new name.
             created << kt7::test::pgLocation(hunt + QStringLiteral("_renamed"));
             return hunt;
         },
         QString()},
    };
    const struct {
        const char* how;
        std::function<void(TfrmKT7&)> choose;
    } ways[] = {
        {"File > Companies", [](TfrmKT7& w) { w.mnuSelectCompany(QStringLiteral("Hunt Co")); }},
        {"Select Company",
         [](TfrmKT7& w) {
             // Built on the stack; it picks the row that matches exactly and confirms with OK.
             TfrmSelectCompany select(&w);
             const auto found = select.lboCompanies->findItems(QStringLiteral("Hunt Co"), Qt::MatchExactly);
             ASSERT_EQ(found.size(), 1);
             select.picker->select(select.lboCompanies->row(found.first()));
             select.btnOK->click();
         }},
    };
    for (const auto& r : rows) {
        // Folder rows run only under SQLite, server rows only under PostgreSQL.
        if (r.server != remote()) continue;
        const QString hunt = r.folder();
        TfrmKT7::settings().writeString(QStringLiteral("Companies"), QStringLiteral("Hunt Co"), hunt);
        for (const auto& way : ways) {
            SCOPED_TRACE(QStringLiteral("%1, through %2").arg(QLatin1String(r.what), QLatin1String(way.how)).toStdString());
            ScriptedPrompt p;
            // Any box is answered OK, and exactly one is expected.
            p.answerAnyWith(ui::OK);
            kt7::test::CompanyMain w;
            w.mnuSelectCompany(QStringLiteral("Acme"));
            ASSERT_EQ(openFolder(), acme);
            ASSERT_TRUE(menusEnabled(w));
            way.choose(w);
            ASSERT_EQ(p.seen().size(), 1) << p.seenTexts().join(QStringLiteral(" / ")).toStdString();
            const QString first = QStringLiteral("Error opening company 'Hunt Co', database '%1'...").arg(hunt);
            // With no fixed reason, the server's own text follows the first line after a blank
            // line.
            if (r.why.isEmpty()) EXPECT_TRUE(p.seen()[0].text.startsWith(first + QStringLiteral("\n\n"))) << p.seen()[0].text.toStdString();
            else EXPECT_EQ(p.seen()[0].text, first + r.why);
            EXPECT_EQ(openFolder(), acme) << "the company open stays open";
            EXPECT_EQ(w.DatabaseDir, acme);
            EXPECT_EQ(companyName(w), QStringLiteral("Acme Ltd"));
            EXPECT_TRUE(menusEnabled(w)) << "and usable";
            // A refused folder keeps no lock file of this open; another workstation's lock file
            // stays.
            if (!r.server) {
                EXPECT_EQ(QFileInfo::exists(QDir(hunt).filePath(kt7::db::Database::lockFileName())), r.lockHeld)
                    << "no lock file left but another workstation's";
            }
        }
    }
}

// File > Companies > New Company while a window refuses to close: the open
// company stays open and usable, nothing is written (no shortcut, no folder
// made for it), the user is put back on that window. Once it is closed, the
// same company is made and opens.
TEST_P(MainWindowCompanyTest, NewCompanyWhileAWindowRefusesToCloseWritesNothing)
{
    const QString save = QStringLiteral("Do you want to save changes?");
    const QString acme = makeCompany(QStringLiteral("Acme"), QStringLiteral("Acme Ltd"));
    const QString books = QDir(dir.path()).filePath(QStringLiteral("Books"));
    const QString hunt = remote() ? emptyServerDatabase() : QDir(books).filePath(QStringLiteral("Hunt"));
    ScriptedPrompt p;
    kt7::test::CompanyMain w;
    w.mnuSelectCompany(QStringLiteral("Acme"));
    ASSERT_EQ(openFolder(), acme);
    QPointer<EditForm> invoice = new EditForm;
    ui::registerWindow(invoice, QStringLiteral("frmAPInvoice"));
    invoice->show();
    QStringList wizards;
    // The dialog may delete itself on close, hence the QPointer checks.
    auto newCompany = [&] {
        QPointer<NewCompanyDialog> d = new NewCompanyDialog(w, wizards); // frees itself on close
        d->show();
        d->editCompanyName->setText(QStringLiteral("Hunt Co"));
        d->editDatabase->setText(hunt);
        d->btnOK->click();
        EXPECT_TRUE(!d || !d->isVisible()) << "the dialog closed";
    };

    // First attempt: the invoice refuses, then the all-forms message is shown once with OK.
    p.expect(save, ui::Cancel).expect(QStringLiteral("All forms must be closed before changing to another company"), ui::appTitle(), ui::OK);
    newCompany();
    EXPECT_TRUE(p.allUsed());
    EXPECT_FALSE(TfrmKT7::settings().valueExists(QStringLiteral("Companies"), QStringLiteral("Hunt Co"))) << "no shortcut";
    EXPECT_FALSE(QFileInfo::exists(books)) << "no folder left";
    EXPECT_EQ(openFolder(), acme);
    EXPECT_EQ(companyName(w), QStringLiteral("Acme Ltd"));
    EXPECT_TRUE(menusEnabled(w));
    ASSERT_TRUE(invoice && invoice->isVisible());
    EXPECT_TRUE(QTest::qWaitForWindowActive(invoice)) << "the user put back on the window that refused";
    EXPECT_TRUE(wizards.isEmpty());

    // Second attempt: the invoice discards, so the company is made, listed and opened, and the
    // wizard runs on it.
    p.expect(save, ui::No);
    newCompany();
    EXPECT_TRUE(p.allUsed());
    EXPECT_TRUE(invoice.isNull() || !invoice->isVisible());
    EXPECT_EQ(TfrmKT7::settings().readString(QStringLiteral("Companies"), QStringLiteral("Hunt Co")), hunt);
    EXPECT_EQ(openFolder(), hunt);
    EXPECT_TRUE(menusEnabled(w));
    EXPECT_EQ(wizards, QStringList{QStringLiteral("Hunt Co")});
    // data() is null if the window deleted itself, which makes this delete a no-op.
    delete invoice.data();
}

// File > Companies > New Company while the settings file is read-only: the
// shortcut cannot be written, so nothing is closed or made. The refusal is
// said once, the dialog stays, the open company stays open and usable; no
// shortcut, no folder, no company in the server database. Once the file can
// be written, OK on the same dialog goes through.
TEST_P(MainWindowCompanyTest, NewCompanyWithAReadOnlySettingsFileClosesNothing)
{
    const QString acme = makeCompany(QStringLiteral("Acme"), QStringLiteral("Acme Ltd"));
    const QString books = QDir(dir.path()).filePath(QStringLiteral("Books"));
    const QString hunt = remote() ? emptyServerDatabase() : QDir(books).filePath(QStringLiteral("Hunt"));
    ScriptedPrompt p;
    kt7::test::CompanyMain w;
    w.mnuSelectCompany(QStringLiteral("Acme"));
    ASSERT_EQ(openFolder(), acme);
    ASSERT_TRUE(menusEnabled(w));
    // The file's bytes are kept to prove afterwards that nothing was written.
    const QString ini = TfrmKT7::settings().path();
    QFile before(ini);
    ASSERT_TRUE(before.open(QIODevice::ReadOnly));
    const QByteArray settings = before.readAll();
    before.close();

    ReadOnlyFile readOnly(ini);
    // Skipped where the file stays writable, since the refusal could not happen there.
    if (!readOnly.holds()) GTEST_SKIP() << "this file system cannot make the settings file read-only for the test's user";
    QStringList wizards;
    QPointer<NewCompanyDialog> d = new NewCompanyDialog(w, wizards); // frees itself on close
    d->show();
    d->editCompanyName->setText(QStringLiteral("Hunt Co"));
    d->editDatabase->setText(hunt);
    // The message gives the path with native separators.
    p.expect(QStringLiteral("The company shortcut could not be written to the settings file '%1'.").arg(QDir::toNativeSeparators(ini)),
             ui::appTitle(), ui::OK);
    d->btnOK->click();
    EXPECT_TRUE(p.allUsed());
    EXPECT_EQ(p.seen().size(), 1) << "said once";
    ASSERT_TRUE(d && d->isVisible()) << "the dialog stays";
    // Made writable before the check and the retry; the destructor restores it again harmlessly.
    readOnly.writable();
    QFile after(ini);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), settings) << "no shortcut";
    EXPECT_FALSE(QFileInfo::exists(books)) << "no folder left";
    if (remote()) {
        EXPECT_FALSE(kt7::db::Database::companyExists(locationOf(hunt))) << "no company made in the server database";
    }
    EXPECT_EQ(openFolder(), acme) << "nothing closed";
    EXPECT_EQ(companyName(w), QStringLiteral("Acme Ltd"));
    EXPECT_TRUE(menusEnabled(w));
    EXPECT_TRUE(wizards.isEmpty());

    // OK on the same dialog now succeeds, with no further box.
    d->btnOK->click();
    EXPECT_EQ(p.seen().size(), 1) << "nothing more said";
    EXPECT_TRUE(!d || !d->isVisible());
    EXPECT_EQ(TfrmKT7::settings().readString(QStringLiteral("Companies"), QStringLiteral("Hunt Co")), hunt);
    EXPECT_EQ(openFolder(), hunt);
    EXPECT_TRUE(menusEnabled(w));
    EXPECT_EQ(wizards, QStringList{QStringLiteral("Hunt Co")});
}

// Runs each MainWindowCompanyTest on both engines, naming the instances with engineLabel.
INSTANTIATE_TEST_SUITE_P(Engines, MainWindowCompanyTest, ::testing::Values(kt7::db::Engine::SQLite, kt7::db::Engine::PostgreSQL),
                         kt7::test::engineLabel);

// The About window's title, fixed size and lblVersion text; it is deleted by hand because it has
// no parent.
TEST(About, ShowsTheTitleAndVersion)
{
    auto* about = new kt7::shell::TfrmAbout;
    EXPECT_EQ(about->windowTitle(), QStringLiteral("About KT7 Accounting"));
    EXPECT_EQ(about->size(), QSize(298, 213));
    auto* version = about->findChild<QLabel*>(QStringLiteral("lblVersion"));
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(version->text(), QStringLiteral("Version 2008.5"));
    delete about;
}
