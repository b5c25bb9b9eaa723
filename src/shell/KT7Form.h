#pragma once
// The main window: a toolbar strip and the open company's name under the main
// menu. It holds the company session and the state every window reads
// (DatabaseDir, ScaleFactor, SecurityActive, CurrentUser, A4Paper), offers the
// shared services, runs the start-up decision when first shown and the
// shutdown (confirmation, settings, backup on exit) when closed.
//
// It opens and closes companies (a folder, or a database on the server named
// by RemoteHost), logs users in and keeps the company list. Its calls into the
// dialogs it opens (Welcome, New Company and its wizard, Your Company, the
// login and backup dialogs) are virtual members, so that tests can answer
// them without showing a window.
#include "platform/system/IniFile.h"
#include "shell/MainServices.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <functional>
#include <memory>

namespace kt7::db {
class Database;
class Table;
struct CompanyLocation;
} // namespace kt7::db

namespace kt7::database {
class CompanyHost;
}

namespace kt7::shell {

class UsersRights;

// The command line: argument 1 the company folder (or server database name),
// argument 2 the private folder; nothing else is read.
struct CommandLine {
    QString companyDir;
    QString privateDir;
    static CommandLine fromArguments(const QStringList& arguments); // arguments[0] is the program
};

// Client/server mode, from the settings file. No credential is built in: the
// server user is `RemoteUser` (empty: the database client's own default) and
// the password comes from the PostgreSQL password file or a prompt.
struct SessionSettings {
    bool remote = false;
    QString host;
    int port = 12005;
    QString user;
};

// Pure geometry of the main window's client area.
int mainClientHeight(double scaleFactor, bool companyNameShown);
int mainClientWidth(double scaleFactor);

class TfrmKT7;
// The one main window (nullptr before it is created or after it is gone).
TfrmKT7* frmKT7();
// The screen scale factor set when the main window was created (1 before).
double ScaleFactor();

// The splash shown while the program loads; the main window's first show frees it.
void setSplash(QWidget* splash);

class TfrmKT7 : public QMainWindow {
    Q_OBJECT
public:
    // Creates the window (FormCreate): reads the settings file and the command line.
    explicit TfrmKT7(const CommandLine& commandLine = {}, QWidget* parent = nullptr);
    ~TfrmKT7() override;

    // --- state read by other windows
    QString DatabaseDir; // folder (server database name) of the open or last opened company
    QString PrivateDir;  // the data engine's folder for its temporary files
    bool SecurityActive = false;
    QString CurrentUser;
    QString SystemName; // toolbar system, at most 14 characters
    bool A4Paper = false;
    bool LastLoginOk = false; // the last login succeeded (backup on exit needs it)
    SessionSettings Session;
    QList<QAction*> CompanyItems; // the company entries under File > Companies (at most 6)

    // The settings file, opened afresh on each use.
    static IniFile settings();

    // --- the rights check of the logged-in user (the services this window
    // once passed on are called where they live: MainServices.h, Rounding.h)
    bool CheckAccess(const QString& right, const QString& label = {});
    bool HoldsRight(const QString& right) const;
    // The users of the open company (not owned; nullptr while none is open).
    void setUsers(RightsSource* users) { users_ = users; }
    RightsSource* users() const { return users_; }

    // --- company
    // The company record and the users of the open company (nullptr while none is open).
    db::Table* tblCompany() const { return tblCompany_.get(); }
    db::Table* tblUsers() const { return tblUsers_.get(); }
    // Where a company folder (client/server: database name) lives in this session.
    db::CompanyLocation companyLocation(const QString& folder) const;
    // Opens a company and logs in; on success enables the module menus and runs
    // the New Company Wizard (with `wizardName`) when the company record is
    // missing; a failed login disables them, a refused open leaves them as
    // OpenCompany left them. True when both succeeded.
    bool openAndLogin(const QString& companyName, const QString& folder, const QString& wizardName);

    // Runs a step that connects to the database server (through
    // companyLocation()); while the server wants a password it was not given,
    // or refused the one given, asks for it (kept for this run only) and runs
    // the step again. Throws kt7::Cancelled when the question is cancelled.
    // In a local session the step just runs.
    void withServerLogin(const std::function<void()>& connect);
    // True when the sample company's entry still has to be set up before it
    // can be opened: locally, its folder holds no company; on the server, the
    // entry names no server database (empty, or the local folder that start-up
    // writes).
    bool sampleNeedsSetUp(const QString& folder) const;

    // Opens a company in place of the one open (closing it through
    // CloseCompany, whose refusal propagates); false, after saying why, when
    // it cannot. Refused before anything was closed (no such folder or server
    // database, no company there, the password not given), it leaves the
    // company open so far open and usable; past that, and whenever no
    // company is open, the module menus are off until a login.
    virtual bool OpenCompany(const QString& companyName, const QString& folder);
    // Closes every other window (last created first) and the session, and
    // turns the module menus off; raises UserError when a window will not
    // close (the company stays open and usable).
    void CloseCompany();
    void EnableMenus(bool on);
    void LoadCompanyMenu();
    virtual bool Login();
    void mnuSelectCompany(QString companyName); // a copy: the item that calls it may be rebuilt meanwhile
    void setCompanyName(const QString& name);   // the company-name panel
    // The main window as the company dialogs (New Company, wizard, Your Company) use it.
    database::CompanyHost& companyHost();

    // --- start-up and toolbar
    // The start-up decision; runs once, on the first show.
    void FormShow();
    void ShowToolbarButtons();
    void ArrangeToolbar();

    // --- menu items
    QMenu* mnuFile = nullptr;
    QMenu* mnuGeneral = nullptr;
    QMenu* mnuBackupMenu = nullptr;
    QMenu* mnuCompanies = nullptr;
    QMenu* mnuView = nullptr;
    QMenu* mnuHelp = nullptr;
    QList<QMenu*> ModuleMenus; // AP, AR, GL, Inventory, Sales Analysis, General
    QAction* mnuExit = nullptr;
    QAction* mnuCompanyName = nullptr;
    QAction* mnuToolbarText = nullptr;
    QAction* mnuConfirmExit = nullptr;
    QAction* mnuAbout = nullptr;

    // --- components
    QFrame* Bevel1 = nullptr;
    QWidget* panelToolbar = nullptr;
    QComboBox* cboSystem = nullptr;
    QFrame* panelCompanyName = nullptr;
    QLabel* txtCompanyName = nullptr;

protected:
    // Calls into windows and the company session that are built on this window.
    virtual bool companyTableOpen() const;
    virtual bool companyTableEmpty() const;
    virtual QString backupOnExitSetting() const; // "", "1" Always, "2" Never, "3" Ask
    virtual bool folderHasDatabase(const QString& folder) const;
    enum class WelcomeResult { Done, Cancelled };
    virtual WelcomeResult showWelcome();
    virtual void runNewCompanyWizard(const QString& companyName);
    virtual void showSelectCompany();
    virtual void createSampleRequest();
    virtual void showNewCompany();
    virtual void showOrganizeCompanies();
    virtual void showBackupOptions();
    // Backup on exit "Always": takes the company for exclusive use and writes
    // its snapshot into the weekday folder; false (with the reason) when it cannot.
    virtual bool takeExclusiveForBackup(const QString& weekdayFolder, QString* why);
    // Backup on exit "Ask": proves exclusive use and runs the Backup dialog on
    // the weekday folder; false (with the reason) when a backup was not made
    // because of a failure (a cancelled dialog is not one).
    virtual bool askBackup(const QString& weekdayFolder, QString* why);
    virtual void closeSession();
    // The login box; false when cancelled. `user` is proposed and receives the typed name.
    virtual bool loginDialog(QString& user, QString& password);
    // The database server's password box (the password file gave none, or
    // the server refused the one given: `refusal` holds its words); false when cancelled.
    virtual bool askServerPassword(QString& password, const QString& refusal);
    // Edit Company (the New Company dialog in its edit mode) on a list entry.
    virtual void showEditCompany(const QString& companyName, const QString& folder);
    // The Your Company window, as its menu command opens it.
    virtual void showYourCompany();

    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildMenus();
    void buildComponents();
    void readSettings(const CommandLine& commandLine);
    void setClientSize();
    // Asks every other window but `except` to close, newest first. The
    // program's exit stops at the first window that refuses (`askEvery`
    // false): nothing more is closed or asked. Closing or switching the
    // company asks every window, each for itself (`askEvery` true). Either
    // way the window that refused is made active with the focus on what it
    // refused, so one Esc undoes it. True when every one has closed.
    bool closeOtherWindows(const QStringList& except, bool askEvery);
    void backupOnExit();
    void mnuCompanyNameClick();
    void mnuToolbarTextClick();
    void mnuConfirmExitClick();
    void mnuAboutClick();
    void endSession();
    bool repairCompanyTable(const QString& prefix, const QString& folder, const QString& engineMessage);
    // A session on the company (asking for the server's password when needed).
    std::unique_ptr<db::Database> connectCompany(const QString& folder);
    // Makes the session the open company and opens its tables.
    void openCompanyTables(std::unique_ptr<db::Database> session);

    friend class TfrmSelectCompany;
    friend class TfrmOrganizeCompanies;
    friend class TfrmWelcome;

    std::unique_ptr<database::CompanyHost> host_;
    std::unique_ptr<db::Table> tblCompany_;
    std::unique_ptr<db::Table> tblUsers_;
    std::unique_ptr<UsersRights> usersRights_;
    QString serverPassword_;          // asked once per run when the server wants one; never written anywhere
    bool yourCompanyPending_ = false; // the company record was rebuilt: Your Company opens after the login
    RightsSource* users_ = nullptr;
    double scale_ = 1.0;
    bool shown_ = false;
    bool endWithoutSaving_ = false;
};

} // namespace kt7::shell
