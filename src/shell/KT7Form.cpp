/*
 * Runs the program's main window: it builds the menus, toolbar and company-name panel, reads the
 * settings file and the command line, opens a company from a local folder or a database-server
 * database, logs the user in and, on exit, saves settings and can take a backup. A company session
 * lives in tblCompany_, usersRights_, tblUsers_ and database::currentCompany(). Callers must run
 * OpenCompany, then Login, then EnableMenus(true), as openAndLogin and FormShow do. endSession
 * tears a session down in a fixed order: windows first, then tables, then the session. The
 * file-level globals hold the main window, its scale factor and the splash, for code outside the
 * class.
 */
#include "shell/KT7Form.h"
#include "platform/ui/NameCombo.h"
#include "platform/ui/Placement.h"
#include "platform/system/Version.h"
#include "platform/ui/BusyCursor.h"

#include "platform/system/Clock.h"
#include "platform/system/Cancelled.h"
#include "platform/system/Error.h"
#include "platform/system/Paths.h"
#include "platform/system/Rounding.h"
#include "platform/ui/Application.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/Scaling.h"
#include "platform/ui/WindowRegistry.h"
#include "database/CompanyDatabase.h"
#include "platform/db/ReopenAdvice.h"
#include "platform/db/SqlDialect.h"
#include "platform/db/Table.h"
#include "shell/AboutForm.h"
#include "database/CompanyDatabaseForm.h"
#include "database/GettingStartedForm.h"
#include "platform/system/Paths.h"
#include "shell/BackupForm.h"
#include "shell/BackupOptionsForm.h"
#include "shell/LoginForm.h"
#include "shell/LookUpsData.h"
#include "shell/MainCompanyHost.h"
#include "shell/MainMenu.h"
#include "shell/OrganizeCompaniesForm.h"
#include "shell/SelectCompanyForm.h"
#include "shell/ServerLoginForm.h"
#include "shell/Toolbar.h"
#include "shell/UsersRights.h"
#include "shell/WelcomeForm.h"

#include <QCloseEvent>
#include <QCollator>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLayout>
#include <QLocale>
#include <QMenuBar>
#include <QPointer>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace kt7::shell {
namespace {

// Section and key names in the settings file. kSystems lists the toolbar choices in combo-box
// order, and readSettings maps the stored "System" text to an index in this list.
const QString kGeneral = QStringLiteral("General");
const QString kCompanies = QStringLiteral("Companies");
const QString kSampleData = QStringLiteral("Sample Data");
const QStringList kSystems = {QStringLiteral("AP"), QStringLiteral("AR"), QStringLiteral("GL"), QStringLiteral("Inventory"),
                              QStringLiteral("Sales Analysis")};

// Set by the constructor and cleared by the destructor. frmKT7() returns it and is null before any
// main window exists or after it is gone.
TfrmKT7* g_main = nullptr;
// A copy of the main window's scale_ for ScaleFactor(). It stays 1.0 until the constructor has
// worked out the DPI scale.
double g_scale = 1.0;
// A QPointer, so that once hideSplash has deleted the splash the pointer reads null and later
// calls do nothing.
QPointer<QWidget> g_splash;

// Hides and then deletes the registered splash. Every path that may show a message box calls this
// first, so no dialog waits behind the splash.
void hideSplash()
{
    if (g_splash) {
        g_splash->hide();
        delete g_splash.data();
    }
}

using ui::BusyCursor;

} // namespace

// arguments[0] is the program itself. value() returns an empty string for a missing position, so
// running with no arguments leaves both folders empty. The constructor and readSettings then fall
// back to the default private folder and the stored "Database" setting.
CommandLine CommandLine::fromArguments(const QStringList& arguments)
{
    CommandLine c;
    c.companyDir = arguments.value(1);
    c.privateDir = arguments.value(2);
    return c;
}

// The toolbar and bevel heights are not scaled and match the fixed heights set in buildComponents
// (26 and 2). Only the company-name strip scales, so with the name hidden the height is 28 at any
// scale factor.
int mainClientHeight(double scaleFactor, bool companyNameShown)
{
    const int toolbar = 26, bevel = 2;
    return toolbar + bevel + (companyNameShown ? ui::scaled(22, scaleFactor) : 0);
}

int mainClientWidth(double scaleFactor) { return ui::scaled(236, scaleFactor); }

TfrmKT7* frmKT7() { return g_main; }
double ScaleFactor() { return g_scale; }
void setSplash(QWidget* splash) { g_splash = splash; }

// Each call builds a new IniFile on the settings file, so values written through one are read back
// by the next call.
IniFile TfrmKT7::settings() { return IniFile(paths().settingsFile()); }

// The order matters. readSettings uses the menu items, panels and combo made by buildComponents
// and buildMenus. LoadCompanyMenu appends to mnuCompanies. The Session.remote check below relies
// on readSettings having filled Session.
TfrmKT7::TfrmKT7(const CommandLine& commandLine, QWidget* parent)
    : QMainWindow(parent,
                  Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
{
    ui::registerWindow(this, QStringLiteral("frmKT7"));
    g_main = this;
    setWindowTitle(ui::appTitle());
    buildComponents();
    buildMenus();
    // --- menu commands and toolbar (MainMenu, Toolbar)
    installToolbar(this);
    installMainMenu(this);
    // ---
    readSettings(commandLine);
    LoadCompanyMenu();

    const QString priv = commandLine.privateDir.isEmpty() ? paths().defaultPrivateDir() : commandLine.privateDir;
    if (!QDir(priv).exists()) QDir().mkdir(priv); // one level only
    // PrivateDir is set whether or not mkdir succeeded; a missing parent leaves the folder
    // uncreated.
    PrivateDir = priv;

    // With a remote host configured, the Backup submenu is disabled, and its tooltip says why.
    if (Session.remote) {
        mnuBackupMenu->setEnabled(false);
        const QString why = QStringLiteral("A company on the database server is backed up with the server's own tools.");
        mnuBackupMenu->menuAction()->setStatusTip(why);
        mnuBackupMenu->menuAction()->setToolTip(why);
        mnuGeneral->setToolTipsVisible(true);
    }

    // The scale is set only after readSettings, because setClientSize reads whether the company
    // name is shown. g_scale mirrors it for ScaleFactor().
    scale_ = ui::scaleFactorForDpi(logicalDpiX());
    g_scale = scale_;
    setClientSize();
    ui::placeAtTopLeft(this);
    ArrangeToolbar();
    A4Paper = defaultPaperIsA4();
}

// endSession runs only when this window holds session members. g_main is cleared only if no newer
// main window has replaced it.
TfrmKT7::~TfrmKT7()
{
    if (tblCompany_ || usersRights_) endSession(); // a company this window opened
    if (g_main == this) g_main = nullptr;
}

// Stacks the bevel, the toolbar panel and the company-name panel vertically with no margins.
// SetFixedSize makes the window follow the fixed size that setClientSize gives the central widget.
void TfrmKT7::buildComponents()
{
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("clientArea"));
    auto* box = new QVBoxLayout(client);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);

    Bevel1 = new QFrame(client);
    Bevel1->setObjectName(QStringLiteral("Bevel1"));
    Bevel1->setFrameShape(QFrame::HLine);
    Bevel1->setFrameShadow(QFrame::Sunken);
    Bevel1->setFixedHeight(2);
    box->addWidget(Bevel1);

    panelToolbar = new QWidget(client);
    panelToolbar->setObjectName(QStringLiteral("panelToolbar"));
    panelToolbar->setFixedHeight(26);
    cboSystem = new ui::NameCombo(panelToolbar);
    cboSystem->setObjectName(QStringLiteral("cboSystem"));
    cboSystem->addItems(kSystems);
    cboSystem->setToolTip(QStringLiteral("Select toolbar"));
    cboSystem->setGeometry(4, 2, 120, 22);
    // activated is emitted only when the user picks an item, so setCurrentIndex in readSettings
    // does not trigger this. SystemName is saved to the settings in closeEvent.
    connect(cboSystem, &QComboBox::activated, this, [this] {
        SystemName = cboSystem->currentText();
        ShowToolbarButtons();
    });
    box->addWidget(panelToolbar);

    panelCompanyName = new QFrame(client);
    panelCompanyName->setObjectName(QStringLiteral("panelCompanyName"));
    panelCompanyName->setFrameShape(QFrame::NoFrame);
    txtCompanyName = new QLabel(panelCompanyName);
    txtCompanyName->setObjectName(QStringLiteral("txtCompanyName"));
    QFont f = txtCompanyName->font();
    f.setFamily(font().family());
    txtCompanyName->setFont(f);
    txtCompanyName->move(4, 4);
    // Stretch 1 gives the company-name panel whatever height is left below the toolbar.
    box->addWidget(panelCompanyName, 1);

    setCentralWidget(client);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

void TfrmKT7::buildMenus()
{
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));
    mnuFile = bar->addMenu(QStringLiteral("&File"));
    mnuFile->setObjectName(QStringLiteral("mnuFile"));
    // The module menus; their commands are added with the module windows.
    const QList<QPair<QString, QString>> modules = {{QStringLiteral("mnuAP"), QStringLiteral("A&P")},
                                                    {QStringLiteral("mnuAR"), QStringLiteral("A&R")},
                                                    {QStringLiteral("mnuGL"), QStringLiteral("&GL")},
                                                    {QStringLiteral("mnuInventory"), QStringLiteral("&Inventory")},
                                                    {QStringLiteral("mnuSalesAnalysis"), QStringLiteral("&Sales Analysis")},
                                                    {QStringLiteral("mnuGeneral"), QStringLiteral("Ge&neral")}};
    // ModuleMenus keeps this list's order. mnuGeneral is taken as the last entry, so General must
    // stay last in the list.
    for (const auto& [name, caption] : modules) {
        QMenu* m = mnuFile->addMenu(caption);
        m->setObjectName(name);
        ModuleMenus << m;
    }
    mnuGeneral = ModuleMenus.last();
    // Backup lives under General. The constructor disables the whole submenu for a server session.
    mnuBackupMenu = mnuGeneral->addMenu(QStringLiteral("Back&up"));
    mnuBackupMenu->setObjectName(QStringLiteral("mnuBackupMenu"));
    QAction* options = mnuBackupMenu->addAction(QStringLiteral("&Options..."));
    options->setObjectName(QStringLiteral("mnuBackupOptions"));
    connect(options, &QAction::triggered, this, [this] { showBackupOptions(); });
    QAction* backup = mnuBackupMenu->addAction(QStringLiteral("&Backup..."));
    backup->setObjectName(QStringLiteral("mnuBackup"));
    // Backup goes through the registered command name, not a member function, so it needs the
    // window registered for "mnuBackup".
    connect(backup, &QAction::triggered, this, [] { runMenuCommand(QStringLiteral("mnuBackup")); });

    mnuFile->addSeparator();
    mnuCompanies = mnuFile->addMenu(QStringLiteral("&Companies"));
    mnuCompanies->setObjectName(QStringLiteral("mnuCompanies"));
    QAction* add = mnuCompanies->addAction(QStringLiteral("&New Company..."));
    add->setObjectName(QStringLiteral("mnuNewCompany"));
    connect(add, &QAction::triggered, this, [this] { showNewCompany(); });
    QAction* organize = mnuCompanies->addAction(QStringLiteral("&Organize Companies..."));
    organize->setObjectName(QStringLiteral("mnuOrganizeCompanies"));
    connect(organize, &QAction::triggered, this, [this] { showOrganizeCompanies(); });
    // Company shortcuts from LoadCompanyMenu are added after this separator and removed again on
    // each reload.
    mnuCompanies->addSeparator();
    mnuFile->addSeparator();
    mnuExit = mnuFile->addAction(QStringLiteral("E&xit"));
    mnuExit->setObjectName(QStringLiteral("mnuExit"));
    connect(mnuExit, &QAction::triggered, this, &QWidget::close);

    mnuView = bar->addMenu(QStringLiteral("&View"));
    mnuView->setObjectName(QStringLiteral("mnuView"));
    mnuCompanyName = mnuView->addAction(QStringLiteral("&Company Name"));
    mnuCompanyName->setObjectName(QStringLiteral("mnuCompanyName"));
    mnuCompanyName->setCheckable(true);
    mnuCompanyName->setChecked(true);
    connect(mnuCompanyName, &QAction::triggered, this, &TfrmKT7::mnuCompanyNameClick);
    mnuToolbarText = mnuView->addAction(QStringLiteral("Toolbar &Text"));
    mnuToolbarText->setObjectName(QStringLiteral("mnuToolbarText"));
    mnuToolbarText->setCheckable(true);
    mnuToolbarText->setChecked(true);
    // The item is hidden, but its checked state is still read from and written to the settings and
    // used by ArrangeToolbar.
    mnuToolbarText->setVisible(false);
    connect(mnuToolbarText, &QAction::triggered, this, &TfrmKT7::mnuToolbarTextClick);
    mnuConfirmExit = mnuView->addAction(QStringLiteral("Confirm E&xit"));
    mnuConfirmExit->setObjectName(QStringLiteral("mnuConfirmExit"));
    mnuConfirmExit->setCheckable(true);
    connect(mnuConfirmExit, &QAction::triggered, this, &TfrmKT7::mnuConfirmExitClick);

    mnuHelp = bar->addMenu(QStringLiteral("&Help"));
    mnuHelp->setObjectName(QStringLiteral("mnuHelp"));
    mnuAbout = mnuHelp->addAction(QStringLiteral("&About ") + ui::appTitle());
    mnuAbout->setObjectName(QStringLiteral("mnuAbout"));
    connect(mnuAbout, &QAction::triggered, this, &TfrmKT7::mnuAboutClick);
}

void TfrmKT7::readSettings(const CommandLine& commandLine)
{
    IniFile ini = settings();
    // Writes the sample folder only when the entry is missing or empty, so a user's own Sample
    // Data folder is kept.
    if (ini.readString(kCompanies, kSampleData).isEmpty()) ini.writeString(kCompanies, kSampleData, paths().sampleDataDir());

    const bool showName = ini.readBool(kGeneral, QStringLiteral("ViewCompanyName"), true);
    mnuCompanyName->setChecked(showName);
    panelCompanyName->setVisible(showName);
    mnuToolbarText->setChecked(ini.readBool(kGeneral, QStringLiteral("ToolbarText"), true));
    mnuConfirmExit->setChecked(ini.readBool(kGeneral, QStringLiteral("ViewConfirmExit"), false));

    // The stored name is cut to 14 characters. The loop keeps the last case-insensitive match.
    // With no match the index is -1, which clears the combo's selection, while SystemName keeps
    // the text that was read.
    SystemName = ini.readString(kGeneral, QStringLiteral("System"), QStringLiteral("AR")).left(14);
    int index = -1;
    for (int i = 0; i < kSystems.size(); ++i)
        if (kSystems[i].compare(SystemName, Qt::CaseInsensitive) == 0) index = i;
    cboSystem->setCurrentIndex(index);
    ShowToolbarButtons();

    // A company folder given on the command line takes precedence over the one stored at the last
    // exit.
    DatabaseDir = commandLine.companyDir.isEmpty() ? ini.readString(kGeneral, QStringLiteral("Database")) : commandLine.companyDir;

    Session.host = ini.readString(kGeneral, QStringLiteral("RemoteHost"));
    // A server session is chosen purely by a non-empty RemoteHost. The port falls back to 12005
    // when the key is absent.
    Session.remote = !Session.host.isEmpty();
    Session.port = ini.readInteger(kGeneral, QStringLiteral("RemotePort"), 12005);
    Session.user = ini.readString(kGeneral, QStringLiteral("RemoteUser"));
}

void TfrmKT7::setClientSize()
{
    // The width is fixed by the scale alone; the height depends on whether the View > Company Name
    // item is checked.
    centralWidget()->setFixedSize(mainClientWidth(scale_), mainClientHeight(scale_, mnuCompanyName->isChecked()));
    ArrangeToolbar(); // the toolbar decides the width
}

// ---------------------------------------------------------------- services

bool TfrmKT7::CheckAccess(const QString& right, const QString& label)
{
    // Both checks delegate with the current users object, the security flag and the logged-in
    // user. Login sets these.
    return checkAccess(users_, SecurityActive, CurrentUser, right, label);
}

bool TfrmKT7::HoldsRight(const QString& right) const { return holdsRight(users_, SecurityActive, CurrentUser, right); }

// A server location carries serverPassword_ as withServerLogin last set it. askServerPassword
// passes an empty folder only to learn the server user name.
db::CompanyLocation TfrmKT7::companyLocation(const QString& folder) const
{
    if (!Session.remote) return db::CompanyLocation::local(folder);
    return db::CompanyLocation::server(Session.host, Session.port, Session.user, folder, serverPassword_);
}

// Retries connect until it succeeds or throws something that is not a server login failure. Local
// sessions and unrecognised DbErrors are rethrown unchanged. Cancelling the password box throws
// kt7::Cancelled. The password given is kept in serverPassword_ for later connections in the run.
void TfrmKT7::withServerLogin(const std::function<void()>& connect)
{
    bool asked = false;
    for (;;) {
        try {
            connect();
            return;
        } catch (const db::DbError& e) {
            if (!Session.remote) throw;
            QString words;
            const ServerLoginFailure failure = serverLoginFailure(e.message(), &words);
            if (failure == ServerLoginFailure::None) throw;
            // An empty answer to the box comes back as no password at all.
            if (failure == ServerLoginFailure::PasswordMissing && asked) words = QStringLiteral("no password was given");
            QString password;
            if (!askServerPassword(password, words)) throw kt7::Cancelled();
            asked = true;
            serverPassword_ = password;
        }
    }
}

// Local: set-up is needed when the folder lacks the company file. On a server the stored value
// should be a database name, so an empty value or one holding a slash or backslash (a folder left
// from a local set-up) needs set-up.
bool TfrmKT7::sampleNeedsSetUp(const QString& folder) const
{
    if (!Session.remote) return !folderHasDatabase(folder);
    return folder.isEmpty() || folder.contains(QLatin1Char('/')) || folder.contains(QLatin1Char('\\'));
}

// Runs the open under withServerLogin, so it can throw kt7::Cancelled or a DbError that is not a
// login failure.
std::unique_ptr<db::Database> TfrmKT7::connectCompany(const QString& folder)
{
    std::unique_ptr<db::Database> session;
    withServerLogin([&] { session = database::openCompanyDatabase(companyLocation(folder)); });
    return session;
}

// The session becomes current first, because UsersRights and the Company table both read
// database::company(). If open() throws, the new session is already current, so callers end it
// with endSession.
void TfrmKT7::openCompanyTables(std::unique_ptr<db::Database> session)
{
    database::setCurrentCompany(std::move(session));
    usersRights_ = std::make_unique<UsersRights>(database::company());
    setUsers(usersRights_.get());
    tblCompany_ = std::make_unique<db::Table>(database::company(), QStringLiteral("Company"));
    tblCompany_->open();
}

namespace {

// The name the company at `folder` is listed by under File > Companies: the
// one it was opened by, or else the entry whose folder it is.
QString listedName(const QString& companyName, const QString& folder)
{
    // A non-empty opened-by name wins. Otherwise the first Companies key whose folder matches
    // after cleanPath is used, so "C:/Data/./Acme" matches "C:/Data/Acme". The result is empty
    // when no entry matches.
    if (!companyName.isEmpty()) return companyName;
    const IniFile& ini = TfrmKT7::settings();
    for (const QString& name : ini.sectionKeys(kCompanies))
        if (QDir::cleanPath(ini.readString(kCompanies, name)) == QDir::cleanPath(folder)) return name;
    return {};
}

// How the user reopens the company after its server connection broke with
// locks held: through the company list, by the name it is listed by.
QString reopenAdvice(const QString& listed)
{
    // For a listing named "Acme" this gives "File > Companies, then Acme". With no name it falls
    // back to a generic phrase.
    return QStringLiteral("File > Companies, then %1").arg(listed.isEmpty() ? QStringLiteral("the company's name") : listed);
}

} // namespace

// Returns false after showing its own message for every refusal. It throws only when CloseCompany
// refuses (a window will not close), and callers catch that. The steps are: check the folder,
// connect, switch out the old company, open the tables, check the version.
bool TfrmKT7::OpenCompany(const QString& companyName, const QString& folder)
{
    const QString prefix = companyName.isEmpty() ? QString(QStringLiteral("Error opening database '") + folder + QStringLiteral("'..."))
                                                 : QString(QStringLiteral("Error opening company '") + companyName
                                                           + QStringLiteral("', database '") + folder + QStringLiteral("'..."));
    // Refused before the switch, the open leaves the company open so far usable
    // as it was; with none open there is nothing to work on. Past the switch
    // the menus are already off.
    auto stop = [this] {
        // Menus are turned off only when no company is current. If the old company is still open,
        // its menus stay as they were.
        if (!database::currentCompany()) EnableMenus(false);
        return false;
    };
    // Hides the splash before the error box, shows the error, then applies the same menu rule as
    // stop.
    auto refuse = [&](const QString& text) {
        hideSplash();
        ui::messageBox(text, ui::appTitle(), ui::OK, ui::Icon::Error);
        return stop();
    };
    const QString noDatabase = prefix + QStringLiteral("\nThe specified directory does not contain a database.");
    // These checks apply only locally. On a server, folder names a database, and the connect below
    // is what rejects it.
    if (!Session.remote) {
        if (folder.isEmpty() || !QFileInfo(folder).isDir())
            return refuse(prefix + QStringLiteral("\nThe specified directory does not exist."));
        if (!folderHasDatabase(folder)) return refuse(noDatabase);
    }
    // The company is connected to before anything is closed: like the folder
    // checks above, a refusal (no such server database, no company in the
    // folder's database or the server's, the password box cancelled, the
    // company in another's exclusive use) leaves the company open so far as
    // it is. Only a damaged file is taken on past the switch, to its repair.
    std::unique_ptr<db::Database> session;
    QString damage; // the engine's words about the damaged file
    try {
        session = connectCompany(folder);
        if (!session->tableExists(QStringLiteral("Company"))) {
            // The session is flagged so its lock file goes when it closes, then dropped before the
            // refusal.
            session->removeLockFileOnClose(); // nothing is left in a folder refused
            session.reset();
            return refuse(noDatabase);
        }
    } catch (const kt7::Cancelled&) {
        // kt7::Cancelled comes from withServerLogin when the password box is dismissed.
        return stop(); // the user chose not to give the password: nothing to report
    } catch (const db::DbError& e) {
        // Only ErrCorrupt continues. It leaves session null and keeps the engine's message for
        // repairCompanyTable.
        if (e.code() != db::ErrCorrupt) return refuse(prefix + QStringLiteral("\n\n") + e.message());
        damage = e.message();
    } catch (const std::exception& e) {
        return refuse(prefix + QStringLiteral("\n\n") + QString::fromUtf8(e.what()));
    }
    // The switch: the company open so far is closed (a window that will not
    // close stops the open here), and the menus stay off until the new
    // company is logged into.
    if (database::currentCompany()) {
        try {
            // CloseCompany throws UserError when a window refuses to close. The new session is
            // flagged to remove its lock file, and the unique_ptr closes it during unwinding.
            CloseCompany();
        } catch (...) {
            if (session) session->removeLockFileOnClose();
            throw;
        }
    }
    EnableMenus(false);
    DatabaseDir = folder;
    // A null session here means the connect reported a damaged file, which goes straight to
    // repair.
    if (!session) return repairCompanyTable(prefix, folder, damage);
    try {
        openCompanyTables(std::move(session));
        // A lost server's message says how to reopen it.
        db::setReopenAdvice(database::company(), reopenAdvice(listedName(companyName, folder)));
    } catch (const db::DbError& e) {
        // Past the switch the old company is gone, so any failure ends the new session. Only
        // damage goes on to repair.
        if (e.code() != db::ErrCorrupt) {
            endSession();
            return refuse(prefix + QStringLiteral("\n\n") + e.message());
        }
        return repairCompanyTable(prefix, folder, e.message());
    } catch (const std::exception& e) {
        endSession();
        return refuse(prefix + QStringLiteral("\n\n") + QString::fromUtf8(e.what()));
    }
    if (!tblCompany_->isEmpty()) {
        tblCompany_->first();
        if (tblCompany_->asString(QStringLiteral("ApplicationVersion")) != programVersion())
            return refuse(QStringLiteral("Database '") + folder + QStringLiteral("' was created by a previous version...")
                          + QStringLiteral("\n\nData entered to a previous version must be imported so as to be "
                                           "compatible with the new version.\nPlease see readme.txt for instructions."));
        setCompanyName(tblCompany_->asString(QStringLiteral("CompanyName")));
    }
    return true;
}

// The session is ended first so the damaged file is not held open during the rebuild. Any failure
// while rebuilding, reconnecting or writing the placeholder ends the session and returns false,
// leaving the menus off.
bool TfrmKT7::repairCompanyTable(const QString& prefix, const QString& folder, const QString& engineMessage)
{
    endSession();
    hideSplash();
    ui::messageBox(prefix + QStringLiteral("\n\n") + engineMessage + QStringLiteral("\n\nThe program will now attempt to repair it."),
                   ui::appTitle(), ui::OK, ui::Icon::Warning);
    try {
        db::Database::rebuildDamagedTable(companyLocation(folder), database::companySchema(), QStringLiteral("Company"));
        openCompanyTables(connectCompany(folder));
        // An empty name makes listedName find the listing by folder alone.
        db::setReopenAdvice(database::company(), reopenAdvice(listedName(QString(), folder)));
        if (tblCompany_->isEmpty()) {
            // A placeholder record, so the company opens again; the user completes
            // it in Your Company once logged in.
            tblCompany_->insert();
            // The placeholder values are fixed: company 1, a "Data lost" name, fiscal year 1990
            // and this program's version, so the next open passes the version check in
            // OpenCompany.
            tblCompany_->setValue(QStringLiteral("CompanyNo"), 1);
            tblCompany_->setValue(QStringLiteral("CompanyName"), QStringLiteral("Data lost: please re-enter"));
            tblCompany_->setValue(QStringLiteral("FiscalYear"), 1990);
            tblCompany_->setValue(QStringLiteral("ApplicationVersion"), programVersion());
            tblCompany_->post();
            // Refreshed after the post, so first() below reads the stored record.
            tblCompany_->refresh();
            // Login sees this flag and opens Your Company for a user holding that right.
            yourCompanyPending_ = true;
        }
        tblCompany_->first();
        setCompanyName(tblCompany_->asString(QStringLiteral("CompanyName")));
    } catch (const std::exception& e) {
        endSession();
        ui::messageBox(prefix + QStringLiteral("\n\n") + QString::fromUtf8(e.what()), ui::appTitle(), ui::OK, ui::Icon::Error);
        return false;
    }
    return true;
}

namespace {

// The dialogs that open and close companies themselves.
const QStringList& companyDialogs()
{
    // These dialogs drive the change of company themselves. CloseCompany leaves them open, and
    // discardCompanyWindows keeps them.
    static const QStringList names = {QStringLiteral("frmCompanyDatabase"), QStringLiteral("frmOrganizeCompanies"),
                                      QStringLiteral("frmSelectCompany"), QStringLiteral("frmWelcome")};
    return names;
}

// Frees every registered window of the company: all but the main window, the
// company dialogs, and the calendar, dialer and preview of the whole run.
void discardCompanyWindows(const QWidget* main)
{
    // deleteLater followed by sendPostedEvents(DeferredDelete) deletes the windows now, before
    // endSession drops the tables they read. closeAll runs after that, once no window uses the
    // lookups.
    const QStringList kept =
        companyDialogs() + QStringList{QStringLiteral("frmCalendar"), QStringLiteral("frmDialer"), QStringLiteral("frmPreview")};
    for (QWidget* w : ui::windowsInCreationOrder())
        if (w != main && !kept.contains(w->objectName())) w->deleteLater();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    dmLookUps().closeAll(); // the shared lookup cursors let go of the company
}

} // namespace

// Ends the company session. No window outlives the session it reads: those
// still there (hidden single-instance lists, filter dialogs) go first, then
// the company's tables and the session itself.
void TfrmKT7::endSession()
{
    // Windows go first, then the users hook, then the tables, then the rights object that set it,
    // and the current company last, so nothing outlives the session it reads.
    discardCompanyWindows(this);
    yourCompanyPending_ = false;
    setUsers(nullptr);
    tblUsers_.reset();
    tblCompany_.reset();
    usersRights_.reset();
    database::setCurrentCompany(nullptr);
    if (txtCompanyName) setCompanyName(QString());
}

void TfrmKT7::closeSession() { endSession(); }

bool TfrmKT7::companyTableOpen() const { return tblCompany_ && tblCompany_->isOpen(); }

// Reports true also when no Company table is open, so openAndLogin runs the wizard in that case
// too.
bool TfrmKT7::companyTableEmpty() const { return !companyTableOpen() || tblCompany_->isEmpty(); }

QString TfrmKT7::backupOnExitSetting() const
{
    // Returns an empty string when there is no record or the field is null. It moves the Company
    // table's cursor to its first record.
    if (!companyTableOpen() || tblCompany_->isEmpty()) return {};
    tblCompany_->first();
    return tblCompany_->isNull(QStringLiteral("BackupOnExit")) ? QString() : tblCompany_->asString(QStringLiteral("BackupOnExit"));
}

// QPointers are taken as a snapshot because closing one window can delete others. Windows are
// asked newest first.
bool TfrmKT7::closeOtherWindows(const QStringList& except, bool askEvery)
{
    auto skipped = [&](QWidget* w) { return w == this || except.contains(w->objectName()); };
    QList<QPointer<QWidget>> windows;
    for (QWidget* w : ui::windowsInCreationOrder()) windows << w;
    QPointer<QWidget> refused; // the first (newest) window that stayed
    for (auto it = windows.crbegin(); it != windows.crend(); ++it) {
        QPointer<QWidget> w = *it;
        // A window is passed over when it is gone, excepted or hidden, or when close() accepted,
        // deleted it or hid it. Any other window refused.
        if (!w || skipped(w) || !w->isVisible() || w->close() || !w || !w->isVisible()) continue;
        if (!refused) refused = w;
        // Without askEvery, asking stops at the first refusal.
        if (!askEvery) break;
    }
    // When all agreed, pending deletes and events run, and then windows are checked again in
    // creation order. A window made visible during the closes counts as refusing.
    if (!refused) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        for (QWidget* w : ui::windowsInCreationOrder())
            if (!skipped(w) && w->isVisible()) {
                refused = w;
                break;
            }
    }
    if (!refused) return true;
    // The user is put back where the window stopped, on the cell or box it refused.
    ui::putUserBackOn(refused);
    return false;
}

void TfrmKT7::CloseCompany()
{
    // The company dialogs are spared because one of them may be what is changing the company.
    // Every other window is asked, even after one refuses.
    if (!closeOtherWindows(companyDialogs(), true))
        throw UserError(QStringLiteral("All forms must be closed before changing to another company"));
    closeSession();
    EnableMenus(false); // with no company open there is nothing to work on
}

void TfrmKT7::EnableMenus(bool on)
{
    // Only the module menus and toolbar buttons change. File > Companies, View and Help stay
    // usable with no company open.
    for (QMenu* m : ModuleMenus) m->menuAction()->setEnabled(on);
    enableToolbar(this, on); // buttons whose window is registered
}

void TfrmKT7::LoadCompanyMenu()
{
    // Old shortcut items are taken off the menu and deleted later, so an item whose triggered
    // signal is running now is not freed under it.
    for (QAction* a : CompanyItems) {
        mnuCompanies->removeAction(a);
        a->deleteLater();
    }
    CompanyItems.clear();
    QStringList names = settings().sectionKeys(kCompanies);
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    // At most six items are shown, sorted case-insensitively. With eight companies, the first five
    // names are shown plus "More..."; with exactly six, the sixth name is reached only through
    // "More..."; with five, all are shown and there is no "More...".
    for (int i = 0; i < names.size() && i < 6; ++i) {
        // The name travels in the item's data, so names holding "&" are shown and chosen as typed.
        const QString name = i == 5 ? QStringLiteral("More...") : names[i];
        auto* item = new QAction(i == 5 ? QStringLiteral("&More...") : QString(name).replace(QLatin1Char('&'), QLatin1String("&&")), this);
        item->setData(name);
        connect(item, &QAction::triggered, this, [this, name] { mnuSelectCompany(name); });
        mnuCompanies->addAction(item);
        CompanyItems << item;
    }
}

bool TfrmKT7::folderHasDatabase(const QString& folder) const
{
    // An empty folder is never treated as holding a database, so QDir does not resolve it to the
    // working directory.
    return !folder.isEmpty() && QFileInfo::exists(QDir(folder).filePath(db::Database::companyFileName()));
}

bool TfrmKT7::openAndLogin(const QString& companyName, const QString& folder, const QString& wizardName)
{
    bool opened = false;
    try {
        // OpenCompany shows its own messages and throws only when a window refuses to close. That
        // throw is shown here, and the old company stays open.
        opened = OpenCompany(companyName, folder);
    } catch (const std::exception& e) {
        // A window refused to close: the company open so far stays open.
        ui::showFailure(e);
        return false;
    }
    if (!opened) return false; // the menus are as the open left them
    if (!Login()) {
        EnableMenus(false);
        return false;
    }
    EnableMenus(true);
    // The wizard runs for a company with no Company record, such as one freshly created.
    if (companyTableEmpty()) runNewCompanyWizard(wizardName);
    return true;
}

void TfrmKT7::mnuSelectCompany(QString companyName)
{
    // Matches the item data that LoadCompanyMenu gives its sixth entry.
    if (companyName == QLatin1String("More...")) {
        showSelectCompany();
        return;
    }
    const QString folder = settings().readString(kCompanies, companyName);
    // Sample Data is opened normally once set up. Until then, its folder or database name leads to
    // the creation dialog instead.
    if (companyName == kSampleData && sampleNeedsSetUp(folder)) createSampleRequest();
    else openAndLogin(companyName, folder, companyName);
}

bool TfrmKT7::Login()
{
    // Starts false, so a cancelled or failed login leaves it false. backupOnExit then skips the
    // backup.
    LastLoginOk = false;
    // Builds the rights object when a company became current without openCompanyTables, as the
    // comment notes.
    if (!users_ && database::currentCompany()) { // a company opened by the New Company dialog
        usersRights_ = std::make_unique<UsersRights>(database::company());
        setUsers(usersRights_.get());
    }
    if (!users_) return false; // no company is open
    if (!tblUsers_ && database::currentCompany()) {
        tblUsers_ = std::make_unique<db::Table>(database::company(), QStringLiteral("Users"));
        tblUsers_->open();
    }
    // With no users defined, security is off and the login succeeds without a dialog.
    if (!users_->anyUser()) {
        SecurityActive = false;
    } else {
        SecurityActive = true;
        // user is passed by reference, so a name typed in one attempt is offered again after a
        // wrong password. The loop ends only on a match or a cancelled dialog.
        QString user = getWindowsUserName();
        for (;;) {
            QString password;
            CurrentUser.clear(); // nobody is logged in until the password matches
            if (!loginDialog(user, password)) return false;
            if (database::currentCompany() && checkLogin(database::company(), user, password)) {
                CurrentUser = user;
                break;
            }
            ui::messageBox(QStringLiteral("Invalid User Name or Password."), ui::appTitle() + QStringLiteral(" Security"), ui::OK,
                           ui::Icon::Error);
        }
    }
    // Refreshed after a successful login so the Users table shows the current rows.
    if (tblUsers_) tblUsers_->refresh();
    LastLoginOk = true;
    // Cleared before the check, so Your Company is offered once only, even to a user without the
    // right.
    if (yourCompanyPending_) {
        yourCompanyPending_ = false;
        if (CheckAccess(QStringLiteral("YourCompany"), rightLabel(QStringLiteral("YourCompany")))) showYourCompany();
    }
    return true;
}

bool TfrmKT7::loginDialog(QString& user, QString& password) { return runLoginDialog(DatabaseDir, user, password); }

bool TfrmKT7::askServerPassword(QString& password, const QString& refusal)
{
    hideSplash(); // no question waits behind the splash
    // The location is built with an empty folder only to derive the server user name for the
    // password box.
    return runServerLogin(database::serverUserName(companyLocation(QString())), Session.host, Session.port, refusal, password);
}

// Resizes the label to its new text, since it is placed at a fixed position, not in a layout.
void TfrmKT7::setCompanyName(const QString& name) { txtCompanyName->setText(name), txtCompanyName->adjustSize(); }

TfrmKT7::WelcomeResult TfrmKT7::showWelcome()
{
    TfrmWelcome welcome(this);
    // Only a rejected dialog counts as Cancelled; FormShow closes the program on it.
    return welcome.exec() == QDialog::Rejected ? WelcomeResult::Cancelled : WelcomeResult::Done;
}

void TfrmKT7::showSelectCompany()
{
    std::unique_ptr<TfrmSelectCompany> dialog;
    {
        // The busy cursor covers only construction of the dialog. The scope ends before the modal
        // exec.
        BusyCursor busy;
        dialog = std::make_unique<TfrmSelectCompany>(this);
    }
    dialog->exec();
}

void TfrmKT7::showOrganizeCompanies() { runMenuCommand(QStringLiteral("mnuOrganizeCompanies")); }

database::CompanyHost& TfrmKT7::companyHost()
{
    // Created on first use and kept for the window's lifetime; every company dialog opened here
    // shares it.
    if (!host_) host_ = std::make_unique<MainCompanyHost>(*this);
    return *host_;
}

void TfrmKT7::showEditCompany(const QString& companyName, const QString& folder)
{
    database::TfrmCompanyDatabase* dialog = nullptr; // frees itself on close
    {
        BusyCursor busy;
        dialog = new database::TfrmCompanyDatabase(companyHost()); // centred on the screen, as from File > New Company
        dialog->setMode(database::TfrmCompanyDatabase::editCaption());
        // The Sample Data listing keeps its name. Locally, when its folder lacks a database, the
        // dialog switches to sample creation and proposes the default sample folder.
        if (companyName == database::sampleDataName()) dialog->lockCompanyName();
        dialog->setShortcut(companyName, folder);
        if (!Session.remote && companyName == database::sampleDataName() && !folderHasDatabase(folder)) {
            dialog->setMode(database::TfrmCompanyDatabase::sampleCaption());
            dialog->editDatabase->setText(paths().sampleDataDir());
        }
    }
    dialog->exec();
}

void TfrmKT7::showYourCompany() { runMenuCommand(QStringLiteral("mnuYourCompany")); }

void TfrmKT7::runNewCompanyWizard(const QString& companyName) { database::runGettingStarted(&companyHost(), companyName, this); }

void TfrmKT7::createSampleRequest()
{
    database::TfrmCompanyDatabase* dialog = nullptr; // frees itself on close
    // On a server there is no folder to propose. The shortcut edit dialog asks for an empty server
    // database and creates the sample there.
    if (Session.remote) {
        // The sample goes into a server database: the step that puts it there
        // is the shortcut's Edit Company, which creates and fills it.
        {
            BusyCursor busy;
            dialog = new database::TfrmCompanyDatabase(companyHost());
            dialog->setMode(database::TfrmCompanyDatabase::editCaption());
            dialog->lockCompanyName();
            dialog->setShortcut(database::sampleDataName(), QString());
            dialog->setNote(QStringLiteral("The sample company lives in a database on the database server. Enter the "
                                           "name of an empty database that the server's administrator has made for "
                                           "it; the sample company is created there."));
        }
        dialog->exec();
        return;
    }
    {
        // Locally, the dialog opens in sample mode with the locked sample name and the default
        // sample folder filled in.
        BusyCursor busy;
        dialog = new database::TfrmCompanyDatabase(companyHost()); // centred on the screen, as from File > New Company
        dialog->setMode(database::TfrmCompanyDatabase::sampleCaption());
        dialog->editCompanyName->setText(database::sampleDataName());
        dialog->lockCompanyName();
        dialog->editDatabase->setText(paths().sampleDataDir());
    }
    dialog->exec();
}

// These open the windows registered for them (ShellWindows); until then their menu items are disabled.
void TfrmKT7::showNewCompany() { runMenuCommand(QStringLiteral("mnuNewCompany")); }
void TfrmKT7::showBackupOptions() { runMenuCommand(QStringLiteral("mnuBackupOptions")); }

bool TfrmKT7::takeExclusiveForBackup(const QString& weekdayFolder, QString* why) { return backupOnExitAlways(weekdayFolder, why); }

bool TfrmKT7::askBackup(const QString& weekdayFolder, QString* why) { return askBackupOnExit(this, weekdayFolder, why); }

// ---------------------------------------------------------------- start-up

void TfrmKT7::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Start-up work is queued for after the window is shown. shown_ stops it running again, and
    // FormShow checks the flag once more in case of two queued calls.
    if (!shown_) QTimer::singleShot(0, this, &TfrmKT7::FormShow);
}

void TfrmKT7::FormShow()
{
    if (shown_) return;
    shown_ = true;
    // Now that the window manager has framed the window, its frame (title bar
    // included) goes to the top left of the work area.
    ui::placeAtTopLeft(this);
    // A stored or command-line folder is opened directly unless the Companies menu holds exactly
    // one item. That case, and an empty folder, fall through to the Welcome dialog.
    if (CompanyItems.size() != 1 && !DatabaseDir.isEmpty()) {
        bool opened = false;
        try {
            // A throw here is shown, opened stays false, and the menus are turned off below.
            opened = OpenCompany(QString(), DatabaseDir);
        } catch (const std::exception& e) {
            ui::showFailure(e);
        }
        hideSplash();
        if (!opened || !Login()) {
            EnableMenus(false);
            return;
        }
        EnableMenus(true);
        if (companyTableEmpty()) runNewCompanyWizard(QString());
        return;
    }
    WelcomeResult result;
    {
        BusyCursor busy;
        hideSplash();
    }
    result = showWelcome();
    if (result == WelcomeResult::Cancelled) {
        // endWithoutSaving_ makes closeEvent accept at once, skipping the exit confirmation,
        // saving of settings and the backup.
        endWithoutSaving_ = true;
        close();
    }
}

void TfrmKT7::ShowToolbarButtons() { showToolbarButtons(this); }

void TfrmKT7::ArrangeToolbar() { arrangeToolbar(this); }

// ---------------------------------------------------------------- view, about

void TfrmKT7::mnuCompanyNameClick()
{
    // The new state is applied to the panel, saved, and then used to recompute the fixed client
    // height.
    const bool on = mnuCompanyName->isChecked();
    panelCompanyName->setVisible(on);
    settings().writeBool(kGeneral, QStringLiteral("ViewCompanyName"), on);
    setClientSize();
}

void TfrmKT7::mnuToolbarTextClick()
{
    // The toolbar is laid out again before the setting is saved.
    ArrangeToolbar();
    settings().writeBool(kGeneral, QStringLiteral("ToolbarText"), mnuToolbarText->isChecked());
}

void TfrmKT7::mnuConfirmExitClick() { settings().writeBool(kGeneral, QStringLiteral("ViewConfirmExit"), mnuConfirmExit->isChecked()); }

void TfrmKT7::mnuAboutClick()
{
    auto* about = new TfrmAbout(nullptr);
    about->exec();
}

// ---------------------------------------------------------------- shutdown

void TfrmKT7::closeEvent(QCloseEvent* event)
{
    // A close requested after the Welcome dialog was cancelled ends the program without further
    // questions.
    if (endWithoutSaving_) { // the Welcome dialog was cancelled
        event->accept();
        return;
    }
    QWidget* usersWindow = ui::findWindow(QStringLiteral("frmUsers"));
    // While the users window is open and securityAdminExists reports none for the current users,
    // closing is refused without a message.
    if (usersWindow && usersWindow->isVisible() && !securityAdminExists(users_)) {
        event->ignore();
        return;
    }
    if (mnuConfirmExit->isChecked()
        && ui::messageDlg(QStringLiteral("Close application?"), ui::DlgType::Confirmation, ui::Yes | ui::No) != ui::Yes) {
        event->ignore();
        return;
    }
    // Every other window may still hold unsaved edits: each is asked to close,
    // and one that refuses keeps the program running.
    if (!closeOtherWindows({}, false)) {
        event->ignore();
        return;
    }
    IniFile ini = settings();
    // An empty DatabaseDir is not written, so the folder stored before is kept.
    if (!DatabaseDir.isEmpty()) ini.writeString(kGeneral, QStringLiteral("Database"), DatabaseDir);
    ini.writeString(kGeneral, QStringLiteral("System"), SystemName);
    backupOnExit();
    event->accept();
}

void TfrmKT7::backupOnExit()
{
    // No backup for a server session or when no login succeeded in this run. A missing setting
    // opens Backup Options first, then the setting is read again.
    if (Session.remote || !LastLoginOk) return;
    if (companyTableOpen() && backupOnExitSetting().isEmpty()) showBackupOptions();
    const int mode = companyTableOpen() ? backupOnExitSetting().toInt() : 0;
    // Mode 1 backs up through takeExclusiveForBackup and mode 3 through askBackup. Any other
    // value, including 0 for no company table, skips the backup.
    if (mode != 1 && mode != 3) return;

    // dayOfWeek gives 1 to 7 from Monday, the numbering QLocale::dayName takes. In an English
    // locale a Monday backup goes to "<DatabaseDir>/backup/Monday".
    const QString weekday = QLocale::system().dayName(clock().today().dayOfWeek(), QLocale::LongFormat);
    const QString folder = QDir(DatabaseDir).filePath(QStringLiteral("backup/") + weekday);
    // All other windows are deleted now, before the backup, so none still holds the company.
    for (QWidget* w : ui::windowsInCreationOrder())
        if (w != this) w->deleteLater();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    QString why;
    bool ok = false;
    try {
        if (mode == 1) ok = takeExclusiveForBackup(folder, &why);
        else ok = askBackup(folder, &why);
    } catch (const std::exception& e) {
        why = QString::fromUtf8(e.what());
    }
    // Both a false result and a thrown error end in one warning. It carries the reason from the
    // backup call or the exception text.
    if (!ok) ui::messageBox(QStringLiteral("The company was not backed up.\n\n") + why, ui::appTitle(), ui::OK, ui::Icon::Warning);
}

} // namespace kt7::shell
