#include "shell/AboutForm.h"
#include "shell/KT7Form.h"

#include "platform/report/PrinterService.h"
#include "platform/system/Clock.h"
#include "platform/system/Error.h"
#include "platform/system/Paths.h"
#include "platform/ui/WindowRegistry.h"
#include "support/ScriptedPrompt.h"

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

using namespace kt7::shell;
using kt7::IniFile;
using kt7::test::ScriptedPrompt;
namespace ui = kt7::ui;

namespace {

// The main window with the company session and the dialogs built on it scripted.
class ScriptedMain : public TfrmKT7 {
public:
    using TfrmKT7::TfrmKT7;
    using TfrmKT7::WelcomeResult;
    bool openResult = false, loginResult = false, tableOpen = false, tableEmpty = false, exclusiveOk = true;
    WelcomeResult welcomeResult = WelcomeResult::Done;
    QString backupSetting, optionsChoice;
    QStringList calls;

    bool OpenCompany(const QString& name, const QString& folder) override
    {
        calls << QStringLiteral("open %1|%2").arg(name, folder);
        DatabaseDir = folder;
        return openResult;
    }
    bool Login() override
    {
        calls << QStringLiteral("login");
        LastLoginOk = loginResult;
        return loginResult;
    }

protected:
    WelcomeResult showWelcome() override
    {
        calls << QStringLiteral("welcome");
        return welcomeResult;
    }
    void runNewCompanyWizard(const QString& name) override { calls << QStringLiteral("wizard ") + name; }
    bool companyTableOpen() const override { return tableOpen; }
    bool companyTableEmpty() const override { return tableEmpty; }
    QString backupOnExitSetting() const override { return backupSetting; }
    void showBackupOptions() override
    {
        calls << QStringLiteral("backup options");
        backupSetting = optionsChoice;
    }
    bool takeExclusiveForBackup(const QString& folder, QString* why) override
    {
        calls << QStringLiteral("exclusive ") + folder;
        if (!exclusiveOk) *why = QStringLiteral("Another user has the company open.");
        return exclusiveOk;
    }
    bool askBackup(const QString& folder, QString*) override
    {
        calls << QStringLiteral("ask backup ") + folder;
        return true;
    }
    void closeSession() override
    {
        calls << QStringLiteral("close session");
        TfrmKT7::closeSession();
    }
};

// A window with unsaved changes: asks before it closes.
class EditForm : public QWidget {
public:
    void closeEvent(QCloseEvent* e) override
    {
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

class MainWindowTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    kt7::ProgramPaths programPaths{dir.path()};
    NoPrinter printer;

    void SetUp() override
    {
        kt7::setPaths(&programPaths);
        kt7::report::setPrinterService(&printer);
    }
    void TearDown() override
    {
        kt7::report::setPrinterService(nullptr);
        kt7::setPaths(nullptr);
    }
    QString iniPath() const { return programPaths.settingsFile(); }
    void writeIni(const QByteArray& text)
    {
        QFile f(iniPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    QByteArray iniBytes() const
    {
        QFile f(iniPath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    IniFile ini() const { return IniFile(iniPath()); }
    static bool menusEnabled(const TfrmKT7& w) { return w.ModuleMenus.first()->menuAction()->isEnabled(); }
};

const QByteArray kSampleOnly = "[Companies]\nSample Data=/opt/kt7/Data\n[General]\nDatabase=/books/acme\n";
const QByteArray kTwoCompanies = "[Companies]\nSample Data=/opt/kt7/Data\nAcme=/books/acme\n[General]\nDatabase=/books/acme\n";
const QByteArray kTwoNoDatabase = "[Companies]\nSample Data=/opt/kt7/Data\nAcme=/books/acme\n";

} // namespace

TEST_F(MainWindowTest, StartUpReopensTheLastCompanyOrShowsWelcome)
{
    struct Case {
        const char* scenario;
        QByteArray ini;
        const char* argument;
        bool open, login, empty;
        QStringList calls;
        bool menusOn;
        const char* databaseAtExit;
    };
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
    for (const auto& c : cases) {
        QFile::remove(iniPath());
        if (!c.ini.isEmpty()) writeIni(c.ini);
        ScriptedPrompt p;
        QPointer<QWidget> splash = new QWidget;
        setSplash(splash);
        ScriptedMain w(CommandLine::fromArguments({QStringLiteral("kt7"), QString::fromLatin1(c.argument)}));
        w.openResult = c.open;
        w.loginResult = c.login;
        w.tableEmpty = c.empty;
        w.FormShow();
        EXPECT_EQ(w.calls, c.calls) << c.scenario;
        EXPECT_EQ(menusEnabled(w), c.menusOn) << c.scenario;
        EXPECT_TRUE(splash.isNull()) << c.scenario;
        EXPECT_FALSE(ini().readString(QStringLiteral("Companies"), QStringLiteral("Sample Data")).isEmpty()) << c.scenario;
        EXPECT_TRUE(w.close()) << c.scenario;
        EXPECT_EQ(ini().readString(QStringLiteral("General"), QStringLiteral("Database")), QString::fromLatin1(c.databaseAtExit))
            << c.scenario;
    }
}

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
    w.LastLoginOk = true;
    w.backupSetting = QStringLiteral("1");
    w.tableOpen = true;
    w.welcomeResult = ScriptedMain::WelcomeResult::Cancelled;
    const QByteArray before = iniBytes();
    w.show();
    w.FormShow();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.calls, QStringList{QStringLiteral("welcome")});
    EXPECT_EQ(iniBytes(), before);
}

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

TEST_F(MainWindowTest, ExitAsksConfirmsAndClosesEveryWindowFirst)
{
    struct Case {
        const char* scenario;
        bool confirmExit;
        ui::Button confirmAnswer;
        bool editForm;
        ui::Button saveAnswer;
        bool closes;
        bool formBehind = false; // another edit form, opened before, asked only once the first has closed
    };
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
        writeIni(kTwoCompanies + (c.confirmExit ? "ViewConfirmExit=1\nSystem=Inventory\n" : "System=Inventory\n"));
        ScriptedPrompt p;
        ScriptedMain w(CommandLine::fromArguments({QStringLiteral("kt7"), QStringLiteral("/books/other")}));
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
        if (c.editForm && c.confirmAnswer != ui::No) p.expect(QStringLiteral("Do you want to save changes?"), c.saveAnswer);
        if (c.formBehind && c.closes) p.expect(QStringLiteral("Do you want to save changes?"), ui::No);
        EXPECT_EQ(w.close(), c.closes) << c.scenario;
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
class UsersWithoutAdmin : public RightsSource {
public:
    bool anyUser() override { return true; }
    std::optional<bool> right(const QString&, const QString&) override { return false; }
    bool anyUserWithRight(const QString&) override { return false; }
};
} // namespace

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

TEST_F(MainWindowTest, BackupOnExitFollowsTheCompanySetting)
{
    kt7::FixedClock today(QDate(2026, 12, 14));
    kt7::setClock(&today);
    const QString company = dir.filePath(QStringLiteral("acme"));
    QDir().mkpath(company);
    {
        QFile f(QDir(company).filePath(QStringLiteral("company.db")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("books");
    }
    const QString weekday = QLocale::system().dayName(today.today().dayOfWeek(), QLocale::LongFormat);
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
    kt7::setClock(nullptr);
}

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
    const Case cases[] = {
        {"defaults", "", QStringLiteral("AR"), 1, true, false, false, 12005},
        {"lower-case system", "System=gl\n", QStringLiteral("gl"), 2, true, false, false, 12005},
        {"unknown system", "System=Payroll\n", QStringLiteral("Payroll"), -1, true, false, false, 12005},
        {"long system", "System=Sales Analysis Extra\n", QStringLiteral("Sales Analysis"), 4, true, false, false, 12005},
        {"view flags", "ViewCompanyName=0\nViewConfirmExit=1\n", QStringLiteral("AR"), 1, false, true, false, 12005},
        {"server", "RemoteHost=db.example\nRemotePort=5433\n", QStringLiteral("AR"), 1, true, false, true, 5433},
    };
    for (const auto& c : cases) {
        writeIni("[General]\n" + c.general);
        ScriptedMain w;
        EXPECT_EQ(w.SystemName, c.systemName) << c.scenario;
        EXPECT_EQ(w.cboSystem->currentIndex(), c.systemIndex) << c.scenario;
        EXPECT_EQ(w.mnuCompanyName->isChecked(), c.nameShown) << c.scenario;
        EXPECT_EQ(!w.panelCompanyName->isHidden(), c.nameShown) << c.scenario;
        EXPECT_EQ(w.centralWidget()->height(), mainClientHeight(ScaleFactor(), c.nameShown)) << c.scenario;
        EXPECT_EQ(w.mnuConfirmExit->isChecked(), c.confirmExit) << c.scenario;
        EXPECT_EQ(w.Session.remote, c.remote) << c.scenario;
        EXPECT_EQ(w.mnuBackupMenu->isEnabled(), !c.remote) << c.scenario;
        EXPECT_EQ(w.Session.port, c.port) << c.scenario;
    }
}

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
    ScriptedMain w(CommandLine::fromArguments({QStringLiteral("kt7"), QString(), own, QStringLiteral("ignored")}));
    EXPECT_EQ(w.PrivateDir, own);
    EXPECT_TRUE(QDir(own).exists());
    EXPECT_FALSE(w.A4Paper);
}

TEST_F(MainWindowTest, ChosenToolbarSystemIsWrittenAtExit)
{
    ScriptedMain w;
    w.cboSystem->setCurrentIndex(3);
    emit w.cboSystem->activated(3);
    EXPECT_TRUE(w.close());
    EXPECT_EQ(ini().readString(QStringLiteral("General"), QStringLiteral("System")), QStringLiteral("Inventory"));
}

TEST_F(MainWindowTest, ViewTogglesWriteTheirSettings)
{
    ScriptedMain w;
    w.mnuCompanyName->trigger();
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
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    {
        ScriptedPrompt p;
        p.expect(QStringLiteral("Do you want to save changes?"), ui::Cancel);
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
        ScriptedPrompt p;
        p.expect(QStringLiteral("Do you want to save changes?"), ui::No);
        w.CloseCompany();
    }
    EXPECT_TRUE(w.calls.contains(QStringLiteral("close session")));
    EXPECT_EQ(ui::findWindow(QStringLiteral("frmVendor")), nullptr);
    EXPECT_EQ(ui::findWindow(QStringLiteral("frmCalendar")), calendar);
    delete calendar;
    delete list.data();
    delete newer.data();
}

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
