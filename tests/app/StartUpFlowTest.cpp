// The program as a user meets it: the start-up the program itself runs (the
// same registrations and long-lived objects), the Welcome dialog, the sample
// company, a new company through its wizard, the company list and switching
// between companies. Modal dialogs are answered as a user would, by a script
// that acts on each one as it comes up; any other dialog fails the test.
#include "database/CompanyDatabase.h"
#include "database/CompanyDatabaseForm.h"
#include "database/GettingStartedForm.h"
#include "ledger/GLAccountsForm.h"
#include "ledger/LedgerWindows.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/report/PrinterService.h"
#include "platform/system/Clock.h"
#include "platform/system/Environment.h"
#include "platform/system/IniFile.h"
#include "platform/system/Paths.h"
#include "platform/system/Version.h"
#include "platform/ui/WindowRegistry.h"
#include "sample/SampleCompany.h"
#include "shell/KT7Form.h"
#include "shell/OrganizeCompaniesForm.h"
#include "shell/ServerLoginForm.h"
#include "shell/StartUp.h"
#include "shell/WelcomeForm.h"
#include "support/PgSupport.h"
#include "support/ScriptedPrompt.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <deque>

using namespace kt7;
using namespace kt7::shell;

namespace {

// Answers modal dialogs in the order they are expected: each step names the
// dialog's objectName and what the user does in it. The step runs from the
// event loop once its dialog is the active modal window, so dialogs opened
// from within a step are answered too. A modal window nobody expected is
// reported and rejected, so a wrong turn fails instead of waiting forever.
class ModalScript : public QObject {
public:
    using Action = std::function<void(QWidget*)>;

    ModalScript()
    {
        timer_.setInterval(5);
        connect(&timer_, &QTimer::timeout, this, &ModalScript::tick);
        timer_.start();
    }
    ~ModalScript() override
    {
        for (const auto& [name, action] : steps_) ADD_FAILURE() << "dialog never shown: " << name.toStdString();
    }

    ModalScript& on(const QString& objectName, Action action)
    {
        steps_.emplace_back(objectName, std::move(action));
        return *this;
    }
    bool done() const { return steps_.empty(); }
    QStringList answered; // the dialogs acted on, in order

private:
    void tick()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal == handled_ && ++idleTurns_ > kTurnsBeforeGivingUp) {
            // The dialog acted on stays up and nothing else came: fail rather than wait forever.
            ADD_FAILURE() << "still waiting in dialog " << modal->objectName().toStdString();
            idleTurns_ = 0;
            modal->close();
            return;
        }
        if (!modal || modal == handled_ || !modal->isVisible()) return;
        idleTurns_ = 0;
        handled_ = modal;
        const bool wanted = !steps_.empty() && modal->objectName() == steps_.front().first;
        // A dialog answered before comes back when the one it opened closes;
        // unless the script wants it again, it waits for the user's next step.
        if (!wanted && answeredWidgets_.contains(modal)) return;
        if (!wanted) {
            ADD_FAILURE() << "unexpected dialog: " << modal->objectName().toStdString() << " '" << modal->windowTitle().toStdString()
                          << "'";
            modal->close();
            return;
        }
        Action action = std::move(steps_.front().second);
        steps_.pop_front();
        answered << modal->objectName();
        answeredWidgets_.append(modal);
        QPointer<QWidget> target = modal;
        // Run outside the timer's own call, so the dialogs it opens get answered.
        QTimer::singleShot(0, this, [target, action] {
            if (target) action(target);
        });
    }

    static constexpr int kTurnsBeforeGivingUp = 2000;
    int idleTurns_ = 0;
    QTimer timer_;
    std::deque<std::pair<QString, Action>> steps_;
    QPointer<QWidget> handled_;
    QList<QPointer<QWidget>> answeredWidgets_;
};

template <class T>
T* child(QWidget* w, const char* name)
{
    T* c = w->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
}

// Lets the event loop run until `ready` holds (half a minute at most).
bool runUntil(const std::function<bool()>& ready) { return QTest::qWaitFor(ready, 30000); }

QAction* menuCommand(TfrmKT7& w, const char* name)
{
    QAction* a = w.findChild<QAction*>(QString::fromLatin1(name));
    EXPECT_NE(a, nullptr) << name;
    return a;
}

int rowCount(const QString& table)
{
    db::Query q(database::company());
    q.lines() << QStringLiteral("SELECT COUNT(*) AS n FROM \"%1\"").arg(table);
    q.open();
    q.next();
    return q.asInteger(QStringLiteral("n"));
}

bool moduleMenusEnabled(const TfrmKT7& w)
{
    for (QMenu* m : w.ModuleMenus)
        if (!m->menuAction()->isEnabled()) return false;
    return !w.ModuleMenus.isEmpty();
}

// A fresh program folder (settings file, sample "Data" folder, private
// folder), a pinned today, a locale country and a printer, with the
// registrations the program makes in main().
class StartUpFlowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        setPaths(&programPaths);
        setClock(&clock);
        report::setPrinterService(&printer);
        ledger::registerLedgerWindows();
        sample::registerSampleCompany(&database::setSampleDataFiller);
    }
    void TearDown() override
    {
        database::setSampleDataFiller({});
        database::setCurrentCompany(nullptr);
        setLocaleInfo(nullptr);
        report::setPrinterService(nullptr);
        setClock(nullptr);
        setPaths(nullptr);
    }

    IniFile settings() const { return TfrmKT7::settings(); }

    // The Welcome dialog with its first choice, then the sample company's
    // "Create Sample Data" dialog as it comes preset.
    void answerWelcomeWithSample(ModalScript& script, bool sampleExists)
    {
        script.on(QStringLiteral("frmWelcome"), [](QWidget* w) {
            auto* welcome = qobject_cast<TfrmWelcome*>(w);
            ASSERT_NE(welcome, nullptr);
            EXPECT_TRUE(welcome->rbSample->isChecked());
            EXPECT_EQ(welcome->rbSample->text(), QStringLiteral("Let's look at a sample company first"));
            welcome->btnOK->click();
        });
        if (sampleExists) return;
        script.on(QStringLiteral("frmCompanyDatabase"), [](QWidget* w) {
            auto* d = qobject_cast<database::TfrmCompanyDatabase*>(w);
            ASSERT_NE(d, nullptr);
            EXPECT_EQ(d->windowTitle(), QStringLiteral("Create Sample Data"));
            EXPECT_EQ(d->editCompanyName->text(), QStringLiteral("Sample Data"));
            EXPECT_EQ(QDir::cleanPath(d->editDatabase->text()), QDir::cleanPath(paths().sampleDataDir()));
            d->btnOK->click();
        });
    }

    QTemporaryDir dir;
    ProgramPaths programPaths{dir.path()};
    FixedClock clock{QDate(2026, 3, 14)};
    report::RecordingPrinter printer;
    test::ScriptedPrompt prompt;
};

// The New Company Wizard filled as a user would, without a sales tax, to Finish.
void finishWizard(QWidget* w, const QString& expectedName)
{
    auto* wizard = qobject_cast<database::TfrmGettingStarted*>(w);
    ASSERT_NE(wizard, nullptr);
    EXPECT_EQ(wizard->editCompanyName->text(), expectedName);
    EXPECT_EQ(wizard->editFiscalYear->text(), QStringLiteral("2026"));
    wizard->editAddressLine1->setText(QStringLiteral("1 Main St"));
    wizard->btnNext->click();
    wizard->editBankName->setText(QStringLiteral("First Bank"));
    wizard->btnNext->click();
    wizard->btnNext->click(); // no sales tax
    EXPECT_EQ(wizard->panel(), database::TfrmGettingStarted::FinishPanel);
    wizard->btnNext->click();
}

// The rows the wizard's Finish writes into the open company.
void expectStartingRows()
{
    EXPECT_EQ(rowCount(QStringLiteral("Company")), 1);
    EXPECT_EQ(rowCount(QStringLiteral("GLAccnt")), 43);
    EXPECT_EQ(rowCount(QStringLiteral("Currency")), 1);
    EXPECT_EQ(rowCount(QStringLiteral("Bank")), 1);
    EXPECT_EQ(rowCount(QStringLiteral("Tax")), 0);
    EXPECT_EQ(rowCount(QStringLiteral("Warehse")), 1);
}

// A company with its record and `accounts` GL accounts, at `location`.
void makeCompany(const db::CompanyLocation& location, const QString& name, int accounts)
{
    db::CreateOptions options;
    options.inExistingDatabase = location.engine == db::Engine::PostgreSQL; // the administrator made the database
    if (location.engine == db::Engine::SQLite) QDir().mkpath(location.folder);
    auto d = database::createCompanyTables(location, options);
    db::Table c(*d, QStringLiteral("Company"));
    c.open();
    c.insert();
    c.setValue(QStringLiteral("CompanyNo"), 1);
    c.setValue(QStringLiteral("CompanyName"), name);
    c.setValue(QStringLiteral("FiscalYear"), 2026);
    c.setValue(QStringLiteral("ApplicationVersion"), programVersion());
    c.setValue(QStringLiteral("BackupOnExit"), 2); // never: the program ends without a question
    c.post();
    db::Table a(*d, QStringLiteral("GLAccnt"));
    a.open();
    for (int i = 1; i <= accounts; ++i) {
        a.insert();
        a.setValue(QStringLiteral("GLAccountID"), i);
        a.setValue(QStringLiteral("GLAccount"), QString::number(1000 + i));
        a.setValue(QStringLiteral("AccountName"), QStringLiteral("Account %1").arg(i));
        a.setValue(QStringLiteral("AccountType"), 1);
        a.post();
    }
}

// Two companies under File > Companies, "Acme" with 2 accounts and "Beta"
// with 3: each company's windows go with it, whether the user goes to the
// other company and back, or the program ends, and the windows open afresh on
// the company open now.
void expectWindowsGoWithTheirCompany(const db::CompanyLocation& acme, const db::CompanyLocation& beta)
{
    makeCompany(acme, QStringLiteral("Acme Ltd"), 2);
    makeCompany(beta, QStringLiteral("Beta Inc"), 3);
    auto where = [](const db::CompanyLocation& l) { return l.engine == db::Engine::SQLite ? l.folder : l.databaseName; };
    TfrmKT7::settings().writeString(QStringLiteral("Companies"), QStringLiteral("Acme"), where(acme));
    TfrmKT7::settings().writeString(QStringLiteral("Companies"), QStringLiteral("Beta"), where(beta));

    auto main = std::make_unique<TfrmKT7>(CommandLine{});
    ProgramObjects objects(*main);
    auto company = [&](const char* name) {
        for (QAction* a : main->CompanyItems)
            if (a->data().toString() == QLatin1String(name)) return a;
        ADD_FAILURE() << "no company item " << name;
        return static_cast<QAction*>(nullptr);
    };
    // The chart of accounts and the banks list as the menus open them, then
    // closed (hidden, kept for the next use while the company stays open).
    struct Opened {
        QPointer<QWidget> accounts, banks;
    };
    auto openWindows = [&](int accounts) {
        menuCommand(*main, "mnuAccounts")->trigger();
        menuCommand(*main, "mnuBanks")->trigger();
        Opened o{ui::findWindow(QStringLiteral("frmGLAccounts")), ui::findWindow(QStringLiteral("frmBanks"))};
        auto* chart = qobject_cast<ledger::TfrmGLAccounts*>(o.accounts.data());
        EXPECT_NE(chart, nullptr);
        EXPECT_NE(o.banks, nullptr);
        if (chart) {
            EXPECT_TRUE(chart->isVisible());
            EXPECT_EQ(chart->tblGLAccnt->recordCount(), accounts);
        }
        for (QWidget* w : {o.accounts.data(), o.banks.data()})
            if (w) w->close();
        return o;
    };
    auto expectGone = [](const Opened& o, const char* when) {
        EXPECT_TRUE(o.accounts.isNull()) << "the chart of accounts outlived its company " << when;
        EXPECT_TRUE(o.banks.isNull()) << "the banks list outlived its company " << when;
    };

    company("Acme")->trigger();
    ASSERT_EQ(main->txtCompanyName->text(), QStringLiteral("Acme Ltd"));
    Opened first = openWindows(2);
    company("Beta")->trigger();
    ASSERT_EQ(main->txtCompanyName->text(), QStringLiteral("Beta Inc"));
    expectGone(first, "when another company opened");
    Opened second = openWindows(3);
    company("Acme")->trigger();
    ASSERT_EQ(main->txtCompanyName->text(), QStringLiteral("Acme Ltd"));
    expectGone(second, "when another company opened");
    Opened again = openWindows(2);

    // The program ends with the windows closed (hidden): they go before the company.
    main->close();
    main.reset();
    expectGone(again, "when the program ended");
    EXPECT_EQ(database::currentCompany(), nullptr);
    for (QWidget* w : ui::windowsInCreationOrder()) {
        EXPECT_TRUE(w->objectName() == QLatin1String("frmCalendar") || w->objectName() == QLatin1String("frmDialer"))
            << w->objectName().toStdString() << " outlived the program's company";
    }

    // The next start opens the windows afresh on its company.
    auto next = std::make_unique<TfrmKT7>(CommandLine{});
    ProgramObjects nextObjects(*next);
    main.swap(next);
    company("Beta")->trigger();
    ASSERT_EQ(main->txtCompanyName->text(), QStringLiteral("Beta Inc"));
    openWindows(3);
    main->close();
}

struct SampleCase {
    const char* country;
    const char* companyName;
};

TEST_F(StartUpFlowTest, WelcomeMakesAndOpensTheSampleCompanyAndExitRemembersIt)
{
    const SampleCase cases[] = {{"CA", "Sample Data (Canadian)"}, {"US", "Sample Data"}};
    for (const SampleCase& c : cases) {
        SCOPED_TRACE(c.country);
        QTemporaryDir programDir;
        ProgramPaths folderPaths(programDir.path());
        setPaths(&folderPaths);
        FixedLocale locale(QString::fromLatin1(c.country), QStringLiteral("M/d/yyyy"), QLatin1Char('/'));
        setLocaleInfo(&locale);
        ASSERT_FALSE(QFileInfo::exists(folderPaths.settingsFile()));
        {
            ModalScript script;
            answerWelcomeWithSample(script, false);
            auto main = std::make_unique<TfrmKT7>(CommandLine{});
            ProgramObjects objects(*main);
            EXPECT_EQ(settings().sectionKeys(QStringLiteral("Companies")), QStringList{QStringLiteral("Sample Data")});

            main->show(); // the first show runs the start-up decision
            ASSERT_TRUE(runUntil([&] { return script.done() && !QApplication::activeModalWidget(); }));
            EXPECT_EQ(script.answered, (QStringList{QStringLiteral("frmWelcome"), QStringLiteral("frmCompanyDatabase")}));

            ASSERT_NE(database::currentCompany(), nullptr);
            EXPECT_EQ(main->txtCompanyName->text(), QString::fromLatin1(c.companyName));
            EXPECT_EQ(QDir::cleanPath(main->DatabaseDir), QDir::cleanPath(folderPaths.sampleDataDir()));
            EXPECT_FALSE(main->SecurityActive) << "the sample has no users: nobody is asked to log in";
            EXPECT_TRUE(main->LastLoginOk);
            EXPECT_TRUE(moduleMenusEnabled(*main));
            EXPECT_TRUE(menuCommand(*main, "mnuAccounts")->isEnabled()) << "the ledger's windows are registered";
            EXPECT_GT(rowCount(QStringLiteral("GLAccnt")), 0) << "the sample's rows were written";

            main->close();
            EXPECT_FALSE(main->isVisible());
            EXPECT_TRUE(prompt.allUsed());
        }
        database::setCurrentCompany(nullptr);
        EXPECT_EQ(QDir::cleanPath(settings().readString(QStringLiteral("General"), QStringLiteral("Database"))),
                  QDir::cleanPath(folderPaths.sampleDataDir()));
        setPaths(&programPaths);
    }
}

TEST_F(StartUpFlowTest, NewCompanyRunsTheWizardThenTheListHoldsItAndTheSampleOpensAgain)
{
    FixedLocale locale(QStringLiteral("US"), QStringLiteral("M/d/yyyy"), QLatin1Char('/'));
    setLocaleInfo(&locale);
    ModalScript script;
    answerWelcomeWithSample(script, false);
    auto main = std::make_unique<TfrmKT7>(CommandLine{});
    ProgramObjects objects(*main);
    main->show();
    ASSERT_TRUE(runUntil([&] { return script.done() && !QApplication::activeModalWidget(); }));
    ASSERT_EQ(main->txtCompanyName->text(), QStringLiteral("Sample Data"));

    // File > Companies > New Company: a folder that does not exist yet, then the wizard to Finish.
    const QString acme = QDir(dir.path()).filePath(QStringLiteral("Books/Acme"));
    script.on(QStringLiteral("frmCompanyDatabase"), [&](QWidget* w) {
        auto* d = qobject_cast<database::TfrmCompanyDatabase*>(w);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Add New Company"));
        d->editCompanyName->setText(QStringLiteral("Acme Books"));
        d->editDatabase->setText(acme);
        d->btnOK->click();
    });
    script.on(QStringLiteral("frmGettingStarted"), [](QWidget* w) { finishWizard(w, QStringLiteral("Acme Books")); });
    menuCommand(*main, "mnuNewCompany")->trigger();
    ASSERT_TRUE(runUntil([&] { return script.done() && !QApplication::activeModalWidget(); }));

    EXPECT_EQ(QDir::cleanPath(main->DatabaseDir), QDir::cleanPath(acme));
    EXPECT_EQ(main->txtCompanyName->text(), QStringLiteral("Acme Books"));
    EXPECT_TRUE(moduleMenusEnabled(*main));
    ASSERT_NE(database::currentCompany(), nullptr);
    expectStartingRows();
    QStringList menu;
    for (QAction* a : main->CompanyItems) menu << a->data().toString();
    EXPECT_EQ(menu, (QStringList{QStringLiteral("Acme Books"), QStringLiteral("Sample Data")}));

    // The chart of accounts shows the new company's starting chart.
    menuCommand(*main, "mnuAccounts")->trigger();
    QPointer<ledger::TfrmGLAccounts> accounts = qobject_cast<ledger::TfrmGLAccounts*>(ui::findWindow(QStringLiteral("frmGLAccounts")));
    ASSERT_FALSE(accounts.isNull());
    EXPECT_TRUE(accounts->isVisible());
    EXPECT_EQ(accounts->tblGLAccnt->recordCount(), 43);

    // Organize Companies lists both.
    script.on(QStringLiteral("frmOrganizeCompanies"), [](QWidget* w) {
        auto* list = child<QListWidget>(w, "lboCompanies");
        QStringList names;
        for (int i = 0; list && i < list->count(); ++i) names << list->item(i)->text();
        EXPECT_EQ(names, (QStringList{QStringLiteral("Acme Books"), QStringLiteral("Sample Data")}));
        child<QPushButton>(w, "btnClose")->click();
    });
    menuCommand(*main, "mnuOrganizeCompanies")->trigger();
    ASSERT_TRUE(runUntil([&] { return script.done() && !QApplication::activeModalWidget(); }));

    // Back to the sample company from the company menu.
    QAction* sampleItem = nullptr;
    for (QAction* a : main->CompanyItems)
        if (a->data().toString() == QStringLiteral("Sample Data")) sampleItem = a;
    ASSERT_NE(sampleItem, nullptr);
    sampleItem->trigger();
    EXPECT_EQ(main->txtCompanyName->text(), QStringLiteral("Sample Data"));
    EXPECT_EQ(QDir::cleanPath(main->DatabaseDir), QDir::cleanPath(programPaths.sampleDataDir()));
    EXPECT_TRUE(moduleMenusEnabled(*main));
    EXPECT_GT(rowCount(QStringLiteral("GLAccnt")), 43) << "the sample's own chart, not the new company's";
    // The old company's windows went with it; the chart opens afresh on the sample.
    EXPECT_TRUE(accounts.isNull());
    menuCommand(*main, "mnuAccounts")->trigger();
    accounts = qobject_cast<ledger::TfrmGLAccounts*>(ui::findWindow(QStringLiteral("frmGLAccounts")));
    ASSERT_FALSE(accounts.isNull());
    EXPECT_EQ(accounts->tblGLAccnt->recordCount(), rowCount(QStringLiteral("GLAccnt")));

    main->close();
    EXPECT_EQ(QDir::cleanPath(settings().readString(QStringLiteral("General"), QStringLiteral("Database"))),
              QDir::cleanPath(programPaths.sampleDataDir()));

    // The next start knows two companies: it reopens the last one, with no dialog at all.
    main.reset();
    database::setCurrentCompany(nullptr);
    auto again = std::make_unique<TfrmKT7>(CommandLine{});
    ProgramObjects againObjects(*again);
    again->show();
    ASSERT_TRUE(runUntil([&] { return database::currentCompany() != nullptr; }));
    EXPECT_EQ(again->txtCompanyName->text(), QStringLiteral("Sample Data"));
    EXPECT_TRUE(moduleMenusEnabled(*again));
    again->close();
}

TEST_F(StartUpFlowTest, AWindowNeverOutlivesItsCompany)
{
    expectWindowsGoWithTheirCompany(db::CompanyLocation::local(QDir(dir.path()).filePath(QStringLiteral("Acme"))),
                                    db::CompanyLocation::local(QDir(dir.path()).filePath(QStringLiteral("Beta"))));
}

TEST_F(StartUpFlowTest, WelcomeOwnCompanyRunsNewCompanyAndItsWizard)
{
    ModalScript script;
    auto chooseOwn = [](QWidget* w) {
        auto* welcome = qobject_cast<TfrmWelcome*>(w);
        ASSERT_NE(welcome, nullptr);
        welcome->rbOwnCompany->setChecked(true);
        welcome->btnOK->click();
    };
    // A cancelled New Company dialog leaves Welcome open; the second try goes through.
    script.on(QStringLiteral("frmWelcome"), chooseOwn);
    script.on(QStringLiteral("frmCompanyDatabase"),
              [](QWidget* w) { qobject_cast<database::TfrmCompanyDatabase*>(w)->btnCancel->click(); });
    script.on(QStringLiteral("frmWelcome"), chooseOwn);
    const QString books = QDir(dir.path()).filePath(QStringLiteral("Books"));
    script.on(QStringLiteral("frmCompanyDatabase"), [&](QWidget* w) {
        auto* d = qobject_cast<database::TfrmCompanyDatabase*>(w);
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Add New Company"));
        d->editCompanyName->setText(QStringLiteral("Harbour Cafe"));
        d->editDatabase->setText(books);
        d->btnOK->click();
    });
    script.on(QStringLiteral("frmGettingStarted"), [](QWidget* w) { finishWizard(w, QStringLiteral("Harbour Cafe")); });

    auto main = std::make_unique<TfrmKT7>(CommandLine{});
    ProgramObjects objects(*main);
    main->show();
    ASSERT_TRUE(runUntil([&] { return script.done() && !QApplication::activeModalWidget(); }));
    EXPECT_TRUE(main->isVisible());
    EXPECT_EQ(main->txtCompanyName->text(), QStringLiteral("Harbour Cafe"));
    EXPECT_EQ(QDir::cleanPath(main->DatabaseDir), QDir::cleanPath(books));
    EXPECT_TRUE(moduleMenusEnabled(*main));
    expectStartingRows();
    EXPECT_FALSE(QFileInfo::exists(QDir(programPaths.sampleDataDir()).filePath(db::Database::companyFileName())))
        << "no sample company was made";
}

// ---------------------------------------------------------------- a new office on the server

// A workstation of a new office: a fresh program folder whose settings file
// names the server and nothing else (RemoteHost, RemotePort, RemoteUser).
class ServerStartUpTest : public StartUpFlowTest {
protected:
    void SetUp() override
    {
        StartUpFlowTest::SetUp();
        if (!test::pgAvailable()) GTEST_SKIP() << test::pgMissingMessage();
        const db::CompanyLocation server = test::pgLocation(QString());
        IniFile ini = settings();
        ini.writeString(QStringLiteral("General"), QStringLiteral("RemoteHost"), server.host);
        ini.writeInteger(QStringLiteral("General"), QStringLiteral("RemotePort"), server.port);
        ini.writeString(QStringLiteral("General"), QStringLiteral("RemoteUser"), server.user);
        setLocaleInfo(&locale);
    }
    void TearDown() override
    {
        database::setCurrentCompany(nullptr);
        for (const QString& name : databases) test::dropServerDatabase(name);
        if (passFileMoved) qputenv("PGPASSFILE", passFile);
        StartUpFlowTest::TearDown();
    }
    // No password file on this workstation: the server's password is typed.
    void withoutPasswordFile()
    {
        passFile = qgetenv("PGPASSFILE");
        passFileMoved = true;
        qputenv("PGPASSFILE", QDir(dir.path()).filePath(QStringLiteral("no-pgpass")).toUtf8());
    }
    QString serverDatabase(test::DbOwner owner = test::DbOwner::TestRole)
    {
        databases << test::createServerDatabase(owner);
        return databases.last();
    }

    FixedLocale locale{QStringLiteral("US"), QStringLiteral("M/d/yyyy"), QLatin1Char('/')};
    QStringList databases;
    QByteArray passFile;
    bool passFileMoved = false;
};

TEST_F(ServerStartUpTest, WelcomeTakesANewOfficeToItsSampleCompanyOnTheServerAskingForThePassword)
{
    withoutPasswordFile();
    const QString sampleDb = serverDatabase();
    const db::CompanyLocation server = test::pgLocation(sampleDb);
    const QString password = test::clusterPassword(server.user);
    ASSERT_FALSE(password.isEmpty());
    auto serverBox = [&](QWidget* w, const QString& refused, const QString& typed) {
        auto* box = qobject_cast<TfrmServerLogin*>(w);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->windowTitle(), QStringLiteral("Database Server Password"));
        EXPECT_EQ(box->lblServer->text(), QStringLiteral("The database server asks for the password of user '%1' on server %2, port %3.")
                                              .arg(server.user, server.host)
                                              .arg(server.port));
        EXPECT_EQ(box->lblRefused->isVisibleTo(box), !refused.isEmpty());
        if (!refused.isEmpty()) {
            EXPECT_EQ(box->lblRefused->text(), QStringLiteral("The server refused the password: ") + refused);
        }
        EXPECT_EQ(box->editPassword->echoMode(), QLineEdit::Password);
        box->editPassword->setText(typed);
        box->btnOK->click();
    };

    ModalScript script;
    script.on(QStringLiteral("frmWelcome"), [](QWidget* w) { qobject_cast<TfrmWelcome*>(w)->btnOK->click(); });
    // Start-up wrote the sample's local folder, which names no server
    // database: the user is taken to the sample's Edit Company.
    script.on(QStringLiteral("frmCompanyDatabase"), [&](QWidget* w) {
        auto* d = qobject_cast<database::TfrmCompanyDatabase*>(w);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Edit Company"));
        EXPECT_EQ(d->editCompanyName->text(), QStringLiteral("Sample Data"));
        EXPECT_TRUE(d->editCompanyName->isReadOnly());
        EXPECT_EQ(d->lblDatabase->text(), QStringLiteral("Database Name:"));
        EXPECT_EQ(d->editDatabase->text(), QString());
        EXPECT_TRUE(d->lblNote->isVisibleTo(d));
        EXPECT_TRUE(d->lblNote->text().startsWith(QStringLiteral("The sample company lives in a database on the database server.")));
        d->editDatabase->setText(sampleDb);
        d->btnOK->click();
    });
    // No password file: the server's password box, a wrong password, then the right one.
    script.on(QStringLiteral("frmServerLogin"), [&](QWidget* w) { serverBox(w, QString(), QStringLiteral("wrong")); });
    script.on(QStringLiteral("frmServerLogin"), [&](QWidget* w) {
        serverBox(w, QStringLiteral("password authentication failed for user \"%1\"").arg(server.user), password);
    });

    auto main = std::make_unique<TfrmKT7>(CommandLine{});
    ProgramObjects objects(*main);
    EXPECT_FALSE(main->mnuBackupMenu->isEnabled());
    EXPECT_EQ(main->mnuBackupMenu->menuAction()->statusTip(),
              QStringLiteral("A company on the database server is backed up with the server's own tools."));
    main->show();
    ASSERT_TRUE(runUntil([&] { return script.done() && !QApplication::activeModalWidget(); }));
    EXPECT_EQ(script.answered, (QStringList{QStringLiteral("frmWelcome"), QStringLiteral("frmCompanyDatabase"),
                                            QStringLiteral("frmServerLogin"), QStringLiteral("frmServerLogin")}));
    ASSERT_NE(database::currentCompany(), nullptr);
    EXPECT_EQ(database::currentCompany()->location().databaseName, sampleDb);
    EXPECT_EQ(main->txtCompanyName->text(), QStringLiteral("Sample Data"));
    EXPECT_TRUE(moduleMenusEnabled(*main));
    EXPECT_GT(rowCount(QStringLiteral("GLAccnt")), 0) << "the sample's rows were written on the server";
    EXPECT_EQ(settings().readString(QStringLiteral("Companies"), QStringLiteral("Sample Data")), sampleDb);
    EXPECT_TRUE(prompt.seen().isEmpty()) << "no message on the way";

    main->close();
    database::setCurrentCompany(nullptr);
    QFile ini(programPaths.settingsFile());
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    const QByteArray written = ini.readAll();
    EXPECT_TRUE(written.contains(QByteArray("Database=").append(sampleDb.toUtf8())));
    EXPECT_FALSE(written.contains(password.toUtf8())) << "the server password is never written";
}

TEST_F(ServerStartUpTest, AWindowNeverOutlivesItsCompany)
{
    expectWindowsGoWithTheirCompany(test::pgLocation(serverDatabase()), test::pgLocation(serverDatabase()));
}

TEST_F(ServerStartUpTest, ACompanyInADatabaseTheRoleDoesNotOwnIsRefusedAndTheOpenCompanyStays)
{
    // The office's company, opened at start-up as the last one used.
    const QString acme = serverDatabase();
    {
        db::CreateOptions options;
        options.inExistingDatabase = true;
        auto d = database::createCompanyTables(test::pgLocation(acme), options);
        db::Table c(*d, QStringLiteral("Company"));
        c.open();
        c.insert();
        c.setValue(QStringLiteral("CompanyNo"), 1);
        c.setValue(QStringLiteral("CompanyName"), QStringLiteral("Acme Ltd"));
        c.setValue(QStringLiteral("FiscalYear"), 2026);
        c.setValue(QStringLiteral("ApplicationVersion"), QStringLiteral("2008.5"));
        c.post();
    }
    settings().writeString(QStringLiteral("Companies"), QStringLiteral("Acme"), acme);
    settings().writeString(QStringLiteral("General"), QStringLiteral("Database"), acme);
    // The administrator made this one without handing it to the program's role.
    const QString notOwned = serverDatabase(test::DbOwner::Administrator);
    const QString user = test::pgLocation(notOwned).user;

    auto main = std::make_unique<TfrmKT7>(CommandLine{});
    ProgramObjects objects(*main);
    main->show();
    ASSERT_TRUE(runUntil([&] { return database::currentCompany() && !QApplication::activeModalWidget(); }));
    ASSERT_EQ(main->txtCompanyName->text(), QStringLiteral("Acme Ltd"));
    ASSERT_TRUE(moduleMenusEnabled(*main));

    prompt.expect(QStringLiteral("The database server does not let user '%1' create tables in database '%2'.\n\nThe "
                                 "server's administrator makes user '%1' the owner of database '%2' (ALTER DATABASE "
                                 "\"%2\" OWNER TO \"%1\"); then try again.")
                      .arg(user, notOwned),
                  ui::appTitle(), ui::OK);
    ModalScript script;
    script.on(QStringLiteral("frmCompanyDatabase"), [&](QWidget* w) {
        auto* d = qobject_cast<database::TfrmCompanyDatabase*>(w);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Add New Company"));
        d->editCompanyName->setText(QStringLiteral("Beta"));
        d->editDatabase->setText(notOwned);
        d->btnOK->click(); // refused: the dialog stays open with its input
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(d->editDatabase->text(), notOwned);
        d->btnCancel->click();
    });
    menuCommand(*main, "mnuNewCompany")->trigger();
    ASSERT_TRUE(runUntil([&] { return script.done() && !QApplication::activeModalWidget(); }));
    EXPECT_TRUE(prompt.allUsed());

    // No shortcut to the empty database; the open company and its menus as they were.
    EXPECT_FALSE(settings().sectionKeys(QStringLiteral("Companies")).contains(QStringLiteral("Beta")));
    EXPECT_EQ(main->CompanyItems.size(), 2);
    ASSERT_NE(database::currentCompany(), nullptr);
    EXPECT_EQ(database::currentCompany()->location().databaseName, acme);
    EXPECT_EQ(main->txtCompanyName->text(), QStringLiteral("Acme Ltd"));
    EXPECT_TRUE(moduleMenusEnabled(*main));
    EXPECT_FALSE(db::Database::companyExists(test::pgLocation(notOwned)));
}

} // namespace
