// The New Company dialog: its refusals, the shortcut it writes and the company
// it creates, opens and logs into, in each of its modes, locally and on the server.
#include "database/CompanyDatabaseForm.h"

#include "database/CompanyDatabase.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/system/Error.h"
#include "platform/ui/WindowRegistry.h"
#include "support/PgSupport.h"
#include "support/ScriptedPrompt.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace kt7::test {
namespace {

using database::TfrmCompanyDatabase;

// Section of the settings file that holds the company shortcuts, each key a company name and each
// value its folder, or a database name on a server; every test reads and writes the shortcuts
// through it.
const QString kCompanies = QStringLiteral("Companies");
// FakeHost throws this text when a window refuses to close, and the tests expect the dialog's OK
// to report exactly this text, so the refusal reaches the user unchanged.
const QString kAllFormsClosed = QStringLiteral("All forms must be closed before changing to another company");

// The main window as the dialog sees it, recording what it was asked to do.
class FakeHost : public database::CompanyHost {
public:
    // Serves as the program folder: it holds KT7.ini and any default company folders, and it is
    // removed with the host, so each test starts with no shortcuts.
    QTemporaryDir program;
    bool remote = false;
    // The value login() returns; setting it to false sends the dialog down its "menus off" path.
    bool loginResult = true;
    bool windowRefuses = false; // a window refuses to close, so the open company stays
    // Ordered log of what the dialog asked the host to do; tests compare the whole list, so an
    // extra, missing or reordered call fails them.
    QStringList calls;

    // Drops the company opened during the test so it does not outlive the temporary folder or
    // server database it lives in.
    ~FakeHost() override { database::setCurrentCompany(nullptr); }
    bool remoteSession() const override { return remote; }
    // A remote host treats the folder text as a server database name; otherwise it is a local
    // folder path.
    db::CompanyLocation companyLocation(const QString& f) const override { return remote ? pgLocation(f) : db::CompanyLocation::local(f); }
    QString programDir() const override { return program.path(); }
    // Builds a new IniFile over KT7.ini on every call; the tests rely on a write made through one
    // of these being seen by the next read.
    IniFile settings() const override { return IniFile(QDir(program.path()).filePath(QStringLiteral("KT7.ini"))); }
    void closeCompany() override
    {
        // Throws before anything changes, so the open company, if any, stays current.
        if (windowRefuses) throw UserError(kAllFormsClosed);
        // "close" is logged only when a company was open, which is why the expected call lists of
        // tests that start with nothing open have no "close".
        if (database::currentCompany()) calls << QStringLiteral("close");
        database::setCurrentCompany(nullptr);
    }
    bool openCompany(const QString& name, const QString& folder) override
    {
        calls << QStringLiteral("open ") + name;
        // Really opens the database at the location the folder maps to and makes it current, so
        // tests can inspect its tables afterwards.
        database::setCurrentCompany(database::openCompanyDatabase(companyLocation(folder)));
        return true;
    }
    bool login() override
    {
        calls << QStringLiteral("login");
        return loginResult;
    }
    void enableMenus(bool on) override { calls << (on ? QStringLiteral("menus on") : QStringLiteral("menus off")); }
    void loadCompanyMenu() override { calls << QStringLiteral("company menu"); }
    void refreshCompanyRecord() override { calls << QStringLiteral("refresh"); }
    bool checkAccess(const QString&, const QString&) override { return true; }
    bool editError(const QString&, const std::exception&) override { return false; }

    // The name may hold slashes, so "a/b/Acme" gives a folder two levels below the program folder.
    QString folder(const QString& name) const { return QDir(program.path()).filePath(name); }
};

// The dialog with the wizard replaced by a note of its call.
class Dialog : public TfrmCompanyDatabase {
public:
    Dialog(FakeHost& host, const QString& mode) : TfrmCompanyDatabase(host), host_(host)
    {
        // The dialogs live on the stack, so closing one must not delete it.
        setAttribute(Qt::WA_DeleteOnClose, false);
        setMode(mode);
    }
    // Records the wizard call instead of showing it; the name in the entry shows which company the
    // wizard would set up.
    void runNewCompanyWizard(const QString& name) override { host_.calls << QStringLiteral("wizard ") + name; }
    // Presses OK; the refusal's text, or "" when there was none.
    QString ok()
    {
        // Only UserError is turned into text; any other exception escapes and fails the test.
        try {
            btnOKClick();
        } catch (const UserError& e) {
            return e.message();
        }
        return {};
    }

private:
    FakeHost& host_;
};

// Gives the company database one Company row (number 1, "Acme"), so the dialog finds existing data
// and does not run the new-company wizard on it.
void addCompanyRow(db::Database& db)
{
    db::Table c(db, QStringLiteral("Company"));
    c.open();
    c.insert();
    c.setValue(QStringLiteral("CompanyNo"), 1);
    c.setValue(QStringLiteral("CompanyName"), QStringLiteral("Acme"));
    c.post();
}

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    // A missing file gives empty bytes, so a comparison still works when the settings file was
    // never written.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every folder below `path`, sorted.
QStringList foldersBelow(const QString& path)
{
    QStringList folders;
    // Walks every level below the path and collects full paths; the sort makes two snapshots
    // comparable whatever order the iterator returns.
    for (QDirIterator it(path, QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories); it.hasNext();) folders << it.next();
    folders.sort();
    return folders;
}

// One refused case: a label for the failure report, the mode caption, the typed name and folder,
// and the expected message, in which "<name>" stands for the typed name.
struct Refusal {
    const char* what;
    QString mode;
    QString name, folder; // folder: "@x" is a folder x in the program folder, created; "~x" the same, not created
    // When set, the test locks the name box before OK, as the sample shortcut does.
    bool lockedName;
    QString message;
};

class NewCompanyRefusals : public ::testing::TestWithParam<Refusal> {};

TEST_P(NewCompanyRefusals, RefusesInOrderAndWritesNothing)
{
    const Refusal& r = GetParam();
    FakeHost host;
    // Two shortcuts exist before each case, so the "name taken" row can clash with one of them by
    // letter case alone.
    host.settings().writeString(kCompanies, QStringLiteral("Existing"), host.folder(QStringLiteral("Existing")));
    host.settings().writeString(kCompanies, QStringLiteral("Other"), host.folder(QStringLiteral("Other")));
    QString folder = r.folder;
    // For example, "~New" becomes <program>/New and is not created, "@Empty" becomes
    // <program>/Empty and is created, and "" or "/ab" are passed through unchanged.
    if (folder.startsWith(QLatin1Char('@')) || folder.startsWith(QLatin1Char('~'))) {
        folder = host.folder(r.folder.mid(1));
        if (r.folder.startsWith(QLatin1Char('@'))) QDir().mkpath(folder);
    }
    // Snapshot of the shortcut keys; a refused OK must leave them exactly as they were.
    const QStringList before = host.settings().sectionKeys(kCompanies);
    Dialog d(host, r.mode);
    d.setShortcut(r.name, folder);
    if (r.lockedName) d.lockCompanyName();
    const QString expected = QString(r.message).replace(QStringLiteral("<name>"), r.name);
    EXPECT_EQ(d.ok(), expected) << r.what;
    // 0 is the result a dialog holds before it is accepted, and it equals QDialog::Rejected.
    EXPECT_EQ(d.result(), 0) << r.what;
    EXPECT_EQ(host.settings().sectionKeys(kCompanies), before) << r.what;
    // Each refusal comes before anything is closed, opened or logged in.
    EXPECT_TRUE(host.calls.isEmpty()) << r.what;
}

// The mode is chosen by passing one of these captions to setMode.
const QString kAdd = TfrmCompanyDatabase::addCaption();
const QString kEdit = TfrmCompanyDatabase::editCaption();
const QString kSample = TfrmCompanyDatabase::sampleCaption();
// Appended to every edit-mode folder refusal below, after the sentence that names the problem.
const QString kEditTail = QStringLiteral("\n\nThis option will not move or create a database, but it can be used to "
                                         "update a company shortcut after a database has been moved.");

// The rows follow the order of the checks: "Sample & Data" is refused for its '&' rather than as
// the reserved name, so character checks come first; "sample data" shows the reserved-name check
// ignores case and quotes the canonical spelling; the locked sample name in edit mode passes the
// name checks and is refused on its missing folder.
INSTANTIATE_TEST_SUITE_P(
    Local, NewCompanyRefusals,
    ::testing::Values(
        Refusal{"no name", kAdd, "", "~New", false, "Company Name must be entered"},
        Refusal{"ampersand", kAdd, "A&B", "~New", false, "Company Name must not contain character '&'."},
        Refusal{"equals sign", kAdd, "A=B", "~New", false, "Company Name must not contain character '='."},
        Refusal{"opening bracket", kAdd, "[A", "~New", false, "Company Name must not contain character '['."},
        Refusal{"closing bracket", kAdd, "A]", "~New", false, "Company Name must not contain character ']'."},
        Refusal{"line break", kAdd, "A\nB", "~New", false, "Company Name must not contain a line break."},
        Refusal{"leading semicolon", kAdd, ";A", "~New", false, "Company Name must not start with character ';'."},
        Refusal{"ampersand before reserved name", kAdd, "Sample & Data", "~New", false, "Company Name must not contain character '&'."},
        Refusal{"reserved name typed", kAdd, "sample data", "~New", false,
                "Company Name 'Sample Data' is reserved for system generated sample data"},
        Refusal{"no folder", kAdd, "Acme", "", false, "Database Directory must be entered"},
        Refusal{"folder too short", kAdd, "Acme", "/ab", false, "Database Directory invalid"},
        Refusal{"name taken", kAdd, "existing", "~New", false, "Company Name '<name>' already exists"},
        Refusal{"edit: folder missing", kEdit, "Acme", "~Gone", false,
                "The specified directory does not exist. The directory must exist and contain an existing database." + kEditTail},
        Refusal{"edit: folder without a database", kEdit, "Acme", "@Empty", false,
                "The specified directory does not contain an existing database." + kEditTail},
        Refusal{"edit: sample folder missing", kEdit, "Sample Data", "~Data", true,
                "The specified directory does not exist. The directory must exist and contain an existing database." + kEditTail}));

// Unlike the "no name" row, which has a folder, two empty boxes close the dialog quietly as a
// cancel and write nothing.
TEST(NewCompanyDialog, OkWithBothBoxesEmptyIsCancel)
{
    FakeHost host;
    Dialog d(host, kAdd);
    d.setShortcut(QString(), QString());
    EXPECT_EQ(d.ok(), QString());
    EXPECT_EQ(d.result(), QDialog::Rejected);
    EXPECT_TRUE(host.settings().sectionKeys(kCompanies).isEmpty());
}

TEST(NewCompanyDialog, ProposesTheFirstFreeDataFolder)
{
    FakeHost host;
    // Data1 and Data2 are taken, so the proposal skips them and offers Data3, shown with native
    // separators.
    QDir(host.program.path()).mkpath(QStringLiteral("Data1"));
    QDir(host.program.path()).mkpath(QStringLiteral("Data2"));
    Dialog d(host, kAdd);
    d.FormShow();
    EXPECT_EQ(d.editDatabase->text(), QDir::toNativeSeparators(host.folder(QStringLiteral("Data3"))));
    Dialog e(host, kEdit);
    // In edit mode the folder given is kept rather than replaced by a proposal.
    e.setShortcut(QStringLiteral("Acme"), QStringLiteral("/kept"));
    e.FormShow();
    EXPECT_EQ(e.editDatabase->text(), QStringLiteral("/kept"));
}

TEST(NewCompanyDialog, AddCreatesTheFolderAndTablesOpensLogsInAndRunsTheWizard)
{
    FakeHost host;
    const QString folder = host.folder(QStringLiteral("a/b/Acme"));
    Dialog d(host, kAdd);
    // The padded name is stored trimmed as "Acme Ltd", and the missing parent folders a and b are
    // made on the way.
    d.setShortcut(QStringLiteral("  Acme Ltd  "), folder);
    EXPECT_EQ(d.ok(), QString());
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(host.settings().readString(kCompanies, QStringLiteral("Acme Ltd")), folder);
    EXPECT_TRUE(db::Database::companyExists(db::CompanyLocation::local(folder)));
    // No "close", since nothing was open; the wizard follows a successful login, and only for a
    // company that was just created.
    EXPECT_EQ(host.calls, (QStringList{"open Acme Ltd", "login", "menus on", "wizard Acme Ltd"}));
    ASSERT_NE(database::currentCompany(), nullptr);
    // The new database has its tables but no Company row, which is left for the wizard to fill.
    EXPECT_TRUE(database::company().tableEmpty(QStringLiteral("Company")));
}

TEST(NewCompanyDialog, AFailedLoginDisablesTheMenusAndSkipsTheWizard)
{
    FakeHost host;
    // The login fails, but the company was still created and opened, so the dialog is accepted
    // with the menus off and no wizard.
    host.loginResult = false;
    Dialog d(host, kAdd);
    d.setShortcut(QStringLiteral("Acme"), host.folder(QStringLiteral("Acme")));
    EXPECT_EQ(d.ok(), QString());
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(host.calls, (QStringList{"open Acme", "login", "menus off"}));
}

TEST(NewCompanyDialog, AFolderHoldingADatabaseBecomesAShortcutOnlyWhenConfirmed)
{
    FakeHost host;
    const QString folder = host.folder(QStringLiteral("Shared"));
    // Creates a company database holding one Company row in the folder before the dialog sees it.
    addCompanyRow(*database::createCompanyTables(db::CompanyLocation::local(folder)));
    const QString question =
        QStringLiteral("The specified directory already contains a database. Create a company shortcut to it?\n\nThis would be "
                       "expected if setting up multiple workstations to access a shared database on a network.");
    {
        // The braces end this prompt and dialog before the second attempt sets up its own.
        ScriptedPrompt prompt;
        prompt.expect(question, ui::No);
        Dialog d(host, kAdd);
        d.setShortcut(QStringLiteral("Shared"), folder);
        EXPECT_EQ(d.ok(), QString());
        // Answering No leaves the dialog open for another folder and writes no shortcut.
        EXPECT_EQ(d.result(), 0) << "stays open";
        EXPECT_FALSE(host.settings().valueExists(kCompanies, QStringLiteral("Shared")));
    }
    ScriptedPrompt prompt;
    prompt.expect(question, ui::Yes);
    Dialog d(host, kAdd);
    d.setShortcut(QStringLiteral("Shared"), folder);
    EXPECT_EQ(d.ok(), QString());
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(host.settings().readString(kCompanies, QStringLiteral("Shared")), folder);
    // Not created again: the company row is still there, so no wizard.
    EXPECT_EQ(host.calls, (QStringList{"open Shared", "login", "menus on"}));
    // The row written before the dialog ran is still there, so the database was opened as it was
    // and not recreated.
    EXPECT_FALSE(database::company().tableEmpty(QStringLiteral("Company")));
}

TEST(NewCompanyDialog, EditRenamesTheShortcutButNeverOverwritesAnother)
{
    FakeHost host;
    const QString folder = host.folder(QStringLiteral("Acme"));
    // The database is created and closed at once; edit mode needs it to exist in the folder.
    database::createCompanyTables(db::CompanyLocation::local(folder)).reset();
    host.settings().writeString(kCompanies, QStringLiteral("Acme"), folder);
    host.settings().writeString(kCompanies, QStringLiteral("Other"), QStringLiteral("/elsewhere"));

    Dialog clash(host, kEdit);
    clash.setShortcut(QStringLiteral("Acme"), folder);
    clash.editCompanyName->setText(QStringLiteral("other"));
    // The clash check ignores letter case, and the message quotes the name as typed.
    EXPECT_EQ(clash.ok(), QStringLiteral("Company Name 'other' already exists"));
    EXPECT_EQ(host.settings().readString(kCompanies, QStringLiteral("Other")), QStringLiteral("/elsewhere"));
    EXPECT_EQ(host.settings().readString(kCompanies, QStringLiteral("Acme")), folder);

    Dialog rename(host, kEdit);
    rename.setShortcut(QStringLiteral("Acme"), folder);
    rename.editCompanyName->setText(QStringLiteral("Acme Holdings"));
    EXPECT_EQ(rename.ok(), QString());
    EXPECT_EQ(rename.result(), QDialog::Accepted);
    // The old key is removed and the new one written after the remaining keys, so "Acme Holdings"
    // now comes after "Other".
    EXPECT_EQ(host.settings().sectionKeys(kCompanies), (QStringList{"Other", "Acme Holdings"}));
    EXPECT_TRUE(host.calls.isEmpty()) << "a shortcut edit opens nothing";

    // The same key, rewritten with its new spelling.
    Dialog sameKey(host, kEdit); // a change of letter case keeps one key
    sameKey.setShortcut(QStringLiteral("Acme Holdings"), folder);
    sameKey.editCompanyName->setText(QStringLiteral("ACME Holdings"));
    EXPECT_EQ(sameKey.ok(), QString());
    EXPECT_EQ(host.settings().sectionKeys(kCompanies), (QStringList{"Other", "ACME Holdings"}));
}

TEST(NewCompanyDialog, EditingFromOrganizeCompaniesReplacesItsSelectedEntry)
{
    FakeHost host;
    const QString folder = host.folder(QStringLiteral("Acme"));
    database::createCompanyTables(db::CompanyLocation::local(folder)).reset();
    host.settings().writeString(kCompanies, QStringLiteral("Acme"), folder);
    host.settings().writeString(kCompanies, QStringLiteral("Zed"), QStringLiteral("/zed"));

    // The Organize Companies list as the dialog finds it.
    QWidget organize;
    // The dialog finds this window by its registered name and its list and edit box by these
    // object names.
    ui::registerWindow(&organize, QStringLiteral("frmOrganizeCompanies"));
    auto* list = new QListWidget(&organize);
    list->setObjectName(QStringLiteral("lboCompanies"));
    list->addItems({QStringLiteral("Acme"), QStringLiteral("Zed")});
    list->setCurrentRow(0);
    auto* edit = new QLineEdit(&organize);
    edit->setObjectName(QStringLiteral("editCompany"));

    Dialog d(host, kEdit);
    d.setShortcut(QStringLiteral("Acme"), folder);
    d.editCompanyName->setText(QStringLiteral("Beta"));
    EXPECT_EQ(d.ok(), QString());
    // As in the plain rename, the new key goes after the remaining ones in the settings.
    EXPECT_EQ(host.settings().sectionKeys(kCompanies), (QStringList{"Zed", "Beta"}));
    QStringList shown;
    for (int i = 0; i < list->count(); ++i) shown << list->item(i)->text();
    EXPECT_EQ(shown, (QStringList{"Beta", "Zed"}));
    // The selection and the edit box follow the renamed entry.
    EXPECT_EQ(list->currentItem()->text(), QStringLiteral("Beta"));
    EXPECT_EQ(edit->text(), QStringLiteral("Beta"));

    Dialog add(host, kAdd); // a new company is added to the list, nothing removed
    add.setShortcut(QStringLiteral("Gamma"), host.folder(QStringLiteral("Gamma")));
    EXPECT_EQ(add.ok(), QString());
    // Two entries before, so the add made three and selected the new one.
    EXPECT_EQ(list->count(), 3);
    EXPECT_EQ(list->currentItem()->text(), QStringLiteral("Gamma"));
}

// A company opened in place of the open one closes that one first: when a
// window will not close, nothing is written (no shortcut, no folder made for
// it) and the dialog closes, so the user can reach that window. Once the
// window is closed, the same input goes through.
TEST(NewCompanyDialog, AWindowThatWillNotCloseLeavesNothingWritten)
{
    // A filler that writes nothing lets the sample case create its company; the guard restores the
    // unset filler however the test ends.
    database::setSampleDataFiller([](db::Database&) {});
    const auto noFiller = qScopeGuard([] { database::setSampleDataFiller({}); });
    const struct {
        const char* what;
        QString mode, name;
        // For example, "*Shared" gives <program>/Shared with a company already created in it,
        // while "Books/Hunt" gives two new levels.
        QString folder; // below the program folder; "*" first: it holds a company
    } cases[] = {
        {"new company in new folders", kAdd, "Hunt Co", "Books/Hunt"},
        {"new company in an empty folder's new folder", kAdd, "Hunt Co", "Empty/Hunt"},
        {"shortcut to a folder holding a company", kAdd, "Shared", "*Shared"},
        {"sample company", kSample, "Sample Data", "Data"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FakeHost host;
        // Empty exists in every case, so the folder snapshot includes it; for "Empty/Hunt" only
        // Hunt may be made, and after the refusal Empty must remain.
        QDir(host.program.path()).mkpath(QStringLiteral("Empty"));
        const bool holding = c.folder.startsWith(QLatin1Char('*'));
        const QString folder = host.folder(holding ? c.folder.mid(1) : c.folder);
        if (holding) addCompanyRow(*database::createCompanyTables(db::CompanyLocation::local(folder)));
        // A sample shortcut pointing elsewhere and a second shortcut are written first, so the
        // whole file can be compared byte for byte and the sample case is seen to replace the
        // sample shortcut only once it succeeds.
        host.settings().writeString(kCompanies, database::sampleDataName(), QStringLiteral("/program/Data"));
        host.settings().writeString(kCompanies, QStringLiteral("Acme"), QStringLiteral("/books/acme"));
        const QByteArray settings = fileBytes(host.settings().path());
        const QStringList folders = foldersBelow(host.program.path());
        ScriptedPrompt prompt;
        prompt.answerAnyWith(ui::Yes); // "already contains a database"

        // Every close now throws, as if a window would not close.
        host.windowRefuses = true;
        Dialog refused(host, c.mode);
        refused.setShortcut(c.name, folder);
        if (c.name == database::sampleDataName()) refused.lockCompanyName();
        EXPECT_EQ(refused.ok(), kAllFormsClosed);
        // Unlike the name and folder refusals, this one closes the dialog so the user can reach
        // the window that would not close.
        EXPECT_EQ(refused.result(), QDialog::Rejected);
        EXPECT_EQ(fileBytes(host.settings().path()), settings) << "no shortcut written";
        EXPECT_EQ(foldersBelow(host.program.path()), folders) << "no folder left, the ones there before kept";
        // closeCompany throws before it logs anything, and nothing may be opened or logged into
        // afterwards.
        EXPECT_TRUE(host.calls.isEmpty()) << host.calls.join(QStringLiteral(", ")).toStdString();

        // The same input once the window has closed.
        host.windowRefuses = false;
        Dialog d(host, c.mode);
        d.setShortcut(c.name, folder);
        if (c.name == database::sampleDataName()) d.lockCompanyName();
        EXPECT_EQ(d.ok(), QString());
        EXPECT_EQ(d.result(), QDialog::Accepted);
        EXPECT_EQ(host.settings().readString(kCompanies, c.name), folder);
        EXPECT_TRUE(db::Database::companyExists(db::CompanyLocation::local(folder)));
        // Nothing was open, so opening is the first call.
        EXPECT_EQ(host.calls.value(0), QStringLiteral("open ") + c.name);
    }
}

class SampleDialogTest : public ::testing::Test {
protected:
    // Unsets the filler after each test, so a test that sets none sees no sample data.
    void TearDown() override { database::setSampleDataFiller({}); }
    static void fillOneWarehouse(db::Database& db)
    {
        // One Warehse row, which the tests look for to tell that the fill ran and was kept.
        db::Table w(db, QStringLiteral("Warehse"));
        w.open();
        w.insert();
        w.setValue(QStringLiteral("WarehouseID"), 1);
        w.setValue(QStringLiteral("WarehouseName"), QStringLiteral("Sample"));
        w.post();
    }
    FakeHost host;
    QString folder = host.folder(QStringLiteral("Data"));

    // Runs the sample mode with the name locked, and requires the dialog to be accepted even when
    // OK reports an error, as in the failed-fill and no-sample-data tests.
    QString run()
    {
        Dialog d(host, kSample);
        d.setShortcut(database::sampleDataName(), folder);
        d.lockCompanyName();
        const QString error = d.ok();
        EXPECT_EQ(d.result(), QDialog::Accepted) << "the shortcut was written";
        return error;
    }
};

TEST_F(SampleDialogTest, CreatesFillsOpensAndLogsIn)
{
    database::setSampleDataFiller(&fillOneWarehouse);
    EXPECT_EQ(run(), QString());
    EXPECT_EQ(host.settings().readString(kCompanies, database::sampleDataName()), folder);
    // No wizard is run for the sample company.
    EXPECT_EQ(host.calls, (QStringList{"open Sample Data", "login", "menus on"}));
    EXPECT_FALSE(database::company().tableEmpty(QStringLiteral("Warehse")));
}

TEST_F(SampleDialogTest, AFailedFillLeavesNoCompanySoTheNextTryStartsAfresh)
{
    database::setSampleDataFiller([](db::Database& db) {
        fillOneWarehouse(db);
        throw UserError(QStringLiteral("disk full"));
    });
    EXPECT_EQ(run(), QStringLiteral("disk full"));
    // The half-filled database file is gone, and no company is left current.
    EXPECT_FALSE(QFile::exists(QDir(folder).filePath(db::Database::companyFileName())));
    EXPECT_EQ(database::currentCompany(), nullptr);

    database::setSampleDataFiller(&fillOneWarehouse);
    host.calls.clear();
    // The same folder now takes a fresh sample company, though the first try wrote a shortcut.
    EXPECT_EQ(run(), QString());
    EXPECT_EQ(host.calls, (QStringList{"open Sample Data", "login", "menus on"}));
    EXPECT_FALSE(database::company().tableEmpty(QStringLiteral("Warehse")));
}

TEST_F(SampleDialogTest, AnExistingSampleDatabaseOnlyGetsItsShortcut)
{
    database::setSampleDataFiller(&fillOneWarehouse);
    database::createCompanyTables(db::CompanyLocation::local(folder)).reset();
    ScriptedPrompt prompt;
    prompt.answerAnyWith(ui::Yes); // "already contains a database"
    EXPECT_EQ(run(), QString());
    EXPECT_EQ(host.settings().readString(kCompanies, database::sampleDataName()), folder);
    // The existing database was neither refilled nor opened; only the shortcut changed.
    EXPECT_TRUE(host.calls.isEmpty());
}

TEST_F(SampleDialogTest, WithoutSampleRowsNothingIsCreated)
{
    // TearDown left the filler unset, so there is no sample data and nothing may be created.
    EXPECT_EQ(run(), QStringLiteral("The sample company cannot be created: its data is not available."));
    EXPECT_FALSE(QFile::exists(QDir(folder).filePath(db::Database::companyFileName())));
}

// ---------------------------------------------------------------- server

// An empty database on the test server, as its administrator would add it.
class ServerDatabase {
public:
    // Connects to the server's postgres database under a connection name unique to this database,
    // and creates an empty database with a unique name in it.
    ServerDatabase() : name_(uniqueDbName())
    {
        const db::CompanyLocation loc = pgLocation(QStringLiteral("postgres"));
        const QString conn = QStringLiteral("newco_admin_") + name_;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), conn);
            db.setHostName(loc.host);
            db.setPort(loc.port);
            db.setUserName(loc.user);
            db.setDatabaseName(loc.databaseName);
            if (!db.open()) ADD_FAILURE() << db.lastError().text().toStdString();
            QSqlQuery q(db);
            if (!q.exec(QStringLiteral("CREATE DATABASE \"%1\"").arg(name_))) ADD_FAILURE() << q.lastError().text().toStdString();
            db.close();
        }
        QSqlDatabase::removeDatabase(conn);
    }
    ~ServerDatabase()
    {
        // Drops the company the test left open before its database is dropped.
        database::setCurrentCompany(nullptr);
        db::Database::dropCompany(pgLocation(name_));
    }
    const QString& name() const { return name_; }

private:
    QString name_;
};

class NewCompanyServer : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Without a reachable server the tests are skipped, not failed.
        if (!pgAvailable()) GTEST_SKIP() << pgMissingMessage();
        // Makes the host map the folder text to a server database of that name.
        host.remote = true;
    }
    void TearDown() override { database::setSampleDataFiller({}); }
    FakeHost host;
};

TEST_F(NewCompanyServer, ChecksTheServersListForTheExactName)
{
    ServerDatabase server;
    Dialog d(host, kAdd);
    EXPECT_TRUE(d.DatabaseExistsOnServer(server.name()));
    // The name must match exactly: the same name in upper case is not found.
    EXPECT_FALSE(d.DatabaseExistsOnServer(server.name().toUpper()));
    EXPECT_FALSE(d.DatabaseExistsOnServer(QStringLiteral("no_such_company_db")));

    d.setShortcut(QStringLiteral("Acme"), QStringLiteral("no_such_company_db"));
    EXPECT_EQ(d.ok(), QStringLiteral("The specified database does not exist on the server.\n\nThe server's administrator "
                                     "creates the database first and makes the program's server user its owner (see "
                                     "README, \"Several workstations\")."));
    // The unknown database is refused with guidance, and no shortcut is written for it.
    EXPECT_FALSE(host.settings().valueExists(kCompanies, QStringLiteral("Acme")));
}

TEST_F(NewCompanyServer, AddCreatesTheTablesInTheAdministratorsDatabase)
{
    ServerDatabase server;
    Dialog d(host, kAdd);
    d.FormShow();
    // On a server the box asks for a database name, and there is no folder to browse for.
    EXPECT_EQ(d.lblDatabase->text(), QStringLiteral("Database Name:"));
    EXPECT_FALSE(d.btnBrowse->isVisible() || d.btnBrowse->isEnabled());
    d.setShortcut(QStringLiteral("Acme"), server.name());
    EXPECT_EQ(d.ok(), QString());
    // The shortcut's value is the database name, not a path.
    EXPECT_EQ(host.settings().readString(kCompanies, QStringLiteral("Acme")), server.name());
    EXPECT_TRUE(db::Database::companyExists(pgLocation(server.name())));
    EXPECT_EQ(host.calls, (QStringList{"open Acme", "login", "menus on", "wizard Acme"}));
}

TEST_F(NewCompanyServer, ADatabaseTheUserMayNotCreateTablesInIsRefusedInPlainWords)
{
    // The administrator made these databases without handing them over: the
    // role may connect but not create tables (the server's default since 15).
    const QString notOwned = createServerDatabase(DbOwner::Administrator);
    const QString notOwnedSample = createServerDatabase(DbOwner::Administrator);
    const QString user = pgLocation(notOwned).user;
    // Builds the expected refusal for a database, naming the server user and the database it could
    // not create tables in.
    auto message = [&](const QString& db) {
        return QStringLiteral("The database server does not let user '%1' create tables in database '%2'.\n\nThe "
                              "server's administrator makes user '%1' the owner of database '%2' (ALTER DATABASE "
                              "\"%2\" OWNER TO \"%1\"); then try again.")
            .arg(user, db);
    };
    database::setSampleDataFiller([](db::Database&) {});
    struct Case {
        const char* what;
        QString mode, name, database;
    };
    // The second case edits the sample shortcut onto the other unowned database, with the name
    // locked.
    const Case cases[] = {{"add", kAdd, QStringLiteral("Acme"), notOwned}, {"sample", kEdit, database::sampleDataName(), notOwnedSample}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host.calls.clear();
        // The sample shortcut is reset before each case, so both cases can check it still points
        // to the local folder.
        host.settings().writeString(kCompanies, database::sampleDataName(), QStringLiteral("/program/Data"));
        Dialog d(host, c.mode);
        d.setShortcut(c.name, c.database);
        if (c.name == database::sampleDataName()) d.lockCompanyName();
        EXPECT_EQ(d.ok(), message(c.database));
        // Nothing closed, opened or switched; no shortcut to the empty database; the dialog stays open.
        EXPECT_TRUE(host.calls.isEmpty()) << host.calls.join(QStringLiteral(", ")).toStdString();
        EXPECT_FALSE(host.settings().valueExists(kCompanies, QStringLiteral("Acme")));
        EXPECT_EQ(host.settings().readString(kCompanies, database::sampleDataName()), QStringLiteral("/program/Data"));
        EXPECT_NE(d.result(), QDialog::Accepted);
        // OK and Cancel are usable again after the refusal.
        EXPECT_TRUE(d.btnOK->isEnabled() && d.btnCancel->isEnabled());
        EXPECT_FALSE(db::Database::companyExists(pgLocation(c.database)));
    }
    // These databases were made without ServerDatabase, so they are dropped here.
    for (const QString& name : {notOwned, notOwnedSample}) dropServerDatabase(name);
}

TEST_F(NewCompanyServer, EditingTheSampleOntoAnEmptyServerDatabaseCreatesAndFillsIt)
{
    ServerDatabase server;
    // Writes a Warehse row and then fails, so the test can see that the tables it wrote into are
    // removed.
    database::setSampleDataFiller([](db::Database& db) {
        db::Table w(db, QStringLiteral("Warehse"));
        w.open();
        w.insert();
        w.setValue(QStringLiteral("WarehouseID"), 1);
        w.post();
        throw UserError(QStringLiteral("fill failed"));
    });
    Dialog failing(host, kEdit);
    failing.setShortcut(database::sampleDataName(), server.name());
    failing.lockCompanyName();
    EXPECT_EQ(failing.ok(), QStringLiteral("fill failed"));
    EXPECT_FALSE(db::Database::companyExists(pgLocation(server.name()))) << "the tables went with the failed fill";
    // Only the tables are removed; the database itself remains for the next try.
    EXPECT_TRUE(failing.DatabaseExistsOnServer(server.name())) << "the administrator's database stays";

    database::setSampleDataFiller([](db::Database&) {});
    host.calls.clear();
    Dialog d(host, kEdit);
    d.setShortcut(database::sampleDataName(), server.name());
    d.lockCompanyName();
    EXPECT_EQ(d.ok(), QString());
    EXPECT_TRUE(db::Database::companyExists(pgLocation(server.name())));
    // After the failed try the same database takes the sample company, which is then opened and
    // logged into without the wizard.
    EXPECT_EQ(host.calls, (QStringList{"open Sample Data", "login", "menus on"}));
}

} // namespace
} // namespace kt7::test
