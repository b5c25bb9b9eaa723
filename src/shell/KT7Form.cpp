#include "shell/KT7Form.h"

#include "platform/system/Clock.h"
#include "platform/system/Error.h"
#include "platform/system/Paths.h"
#include "platform/system/Rounding.h"
#include "platform/ui/Application.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/Scaling.h"
#include "platform/ui/WindowRegistry.h"
#include "shell/AboutForm.h"
#include "shell/MainMenu.h"
#include "shell/Toolbar.h"

#include <QCloseEvent>
#include <QCollator>
#include <QDir>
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

const QString kGeneral = QStringLiteral("General");
const QString kCompanies = QStringLiteral("Companies");
const QString kSampleData = QStringLiteral("Sample Data");
const QStringList kSystems = {QStringLiteral("AP"), QStringLiteral("AR"), QStringLiteral("GL"),
                              QStringLiteral("Inventory"), QStringLiteral("Sales Analysis")};

TfrmKT7* g_main = nullptr;
double g_scale = 1.0;
QPointer<QWidget> g_splash;

void hideSplash()
{
    if (g_splash) {
        g_splash->hide();
        delete g_splash.data();
    }
}

struct BusyCursor {
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
};

void notAvailable(const QString& what)
{
    ui::showMessage(what + QStringLiteral(" is not available in this version yet."));
}

} // namespace

CommandLine CommandLine::fromArguments(const QStringList& arguments)
{
    CommandLine c;
    c.companyDir = arguments.value(1);
    c.privateDir = arguments.value(2);
    return c;
}

int mainClientHeight(double scaleFactor, bool companyNameShown)
{
    const int toolbar = 26, bevel = 2;
    return toolbar + bevel + (companyNameShown ? ui::scaled(22, scaleFactor) : 0);
}

int mainClientWidth(double scaleFactor) { return ui::scaled(236, scaleFactor); }

TfrmKT7* frmKT7() { return g_main; }
double ScaleFactor() { return g_scale; }
void setSplash(QWidget* splash) { g_splash = splash; }

IniFile TfrmKT7::settings() { return IniFile(paths().settingsFile()); }

TfrmKT7::TfrmKT7(const CommandLine& commandLine, QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                              | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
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
    PrivateDir = priv;

    if (Session.remote) mnuBackupMenu->setEnabled(false);

    scale_ = ui::scaleFactorForDpi(logicalDpiX());
    g_scale = scale_;
    move(0, 0);
    setClientSize();
    ArrangeToolbar();
    A4Paper = defaultPaperIsA4();
}

TfrmKT7::~TfrmKT7()
{
    if (g_main == this) g_main = nullptr;
}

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
    cboSystem = new QComboBox(panelToolbar);
    cboSystem->setObjectName(QStringLiteral("cboSystem"));
    cboSystem->addItems(kSystems);
    cboSystem->setToolTip(QStringLiteral("Select toolbar"));
    cboSystem->setGeometry(4, 2, 120, 22);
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
    const QList<QPair<QString, QString>> modules = {
        {QStringLiteral("mnuAP"), QStringLiteral("A&P")},
        {QStringLiteral("mnuAR"), QStringLiteral("A&R")},
        {QStringLiteral("mnuGL"), QStringLiteral("&GL")},
        {QStringLiteral("mnuInventory"), QStringLiteral("&Inventory")},
        {QStringLiteral("mnuSalesAnalysis"), QStringLiteral("&Sales Analysis")},
        {QStringLiteral("mnuGeneral"), QStringLiteral("Ge&neral")}};
    for (const auto& [name, caption] : modules) {
        QMenu* m = mnuFile->addMenu(caption);
        m->setObjectName(name);
        ModuleMenus << m;
    }
    mnuGeneral = ModuleMenus.last();
    mnuBackupMenu = mnuGeneral->addMenu(QStringLiteral("Back&up"));
    mnuBackupMenu->setObjectName(QStringLiteral("mnuBackupMenu"));
    QAction* options = mnuBackupMenu->addAction(QStringLiteral("&Options..."));
    options->setObjectName(QStringLiteral("mnuBackupOptions"));
    connect(options, &QAction::triggered, this, [this] { showBackupOptions(); });
    QAction* backup = mnuBackupMenu->addAction(QStringLiteral("&Backup..."));
    backup->setObjectName(QStringLiteral("mnuBackup"));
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
    if (ini.readString(kCompanies, kSampleData).isEmpty())
        ini.writeString(kCompanies, kSampleData, paths().sampleDataDir());

    const bool showName = ini.readBool(kGeneral, QStringLiteral("ViewCompanyName"), true);
    mnuCompanyName->setChecked(showName);
    panelCompanyName->setVisible(showName);
    mnuToolbarText->setChecked(ini.readBool(kGeneral, QStringLiteral("ToolbarText"), true));
    mnuConfirmExit->setChecked(ini.readBool(kGeneral, QStringLiteral("ViewConfirmExit"), false));

    SystemName = ini.readString(kGeneral, QStringLiteral("System"), QStringLiteral("AR")).left(14);
    int index = -1;
    for (int i = 0; i < kSystems.size(); ++i)
        if (kSystems[i].compare(SystemName, Qt::CaseInsensitive) == 0) index = i;
    cboSystem->setCurrentIndex(index);
    ShowToolbarButtons();

    DatabaseDir = commandLine.companyDir.isEmpty() ? ini.readString(kGeneral, QStringLiteral("Database"))
                                                   : commandLine.companyDir;

    Session.host = ini.readString(kGeneral, QStringLiteral("RemoteHost"));
    Session.remote = !Session.host.isEmpty();
    Session.port = ini.readInteger(kGeneral, QStringLiteral("RemotePort"), 12005);
    Session.user = ini.readString(kGeneral, QStringLiteral("RemoteUser"));
}

void TfrmKT7::setClientSize()
{
    centralWidget()->setFixedSize(mainClientWidth(scale_), mainClientHeight(scale_, mnuCompanyName->isChecked()));
    ArrangeToolbar(); // the toolbar decides the width
}

// ---------------------------------------------------------------- services

double TfrmKT7::RoundNearest(double x) { return roundNearest(x); }

QDate TfrmKT7::StrToDateWindowed(const QString& text) { return strToDateWindowed(text); }

bool TfrmKT7::CheckAccess(const QString& right, const QString& label)
{
    return checkAccess(users_, SecurityActive, CurrentUser, right, label);
}

bool TfrmKT7::SecurityAdminExists() { return securityAdminExists(users_); }

bool TfrmKT7::PrinterDefined() { return printerDefined(); }

bool TfrmKT7::CopyFiles(const QString& sourceMask, const QString& targetDir, QString* error)
{
    return copyFiles(sourceMask, targetDir, error);
}

DataAction TfrmKT7::EditError(const QString& datasetName, const std::exception& error,
                              const std::function<void()>& refresh)
{
    return editError(datasetName, error, refresh);
}

// ---------------------------------------------------------------- company

bool TfrmKT7::OpenCompany(const QString& companyName, const QString& folder)
{
    DatabaseDir = folder;
    const QString prefix = companyName.isEmpty()
                               ? QString(QStringLiteral("Error opening database '") + folder + QStringLiteral("'..."))
                               : QString(QStringLiteral("Error opening company '") + companyName
                                              + QStringLiteral("', database '") + folder + QStringLiteral("'..."));
    ui::messageBox(prefix + QStringLiteral("\nCompany databases cannot be opened by this version yet."),
                   ui::appTitle(), ui::OK, ui::Icon::Error);
    return false;
}

bool TfrmKT7::closeOtherWindows(const QStringList& except)
{
    auto skipped = [&](QWidget* w) { return w == this || except.contains(w->objectName()); };
    QList<QWidget*> windows = ui::windowsInCreationOrder();
    for (auto it = windows.crbegin(); it != windows.crend(); ++it) {
        QPointer<QWidget> w = *it;
        if (w && !skipped(w) && w->isVisible()) w->close();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    for (QWidget* w : ui::windowsInCreationOrder())
        if (!skipped(w) && w->isVisible()) return false;
    return true;
}

void TfrmKT7::CloseCompany()
{
    static const QStringList companyDialogs = {QStringLiteral("frmCompanyDatabase"),
                                               QStringLiteral("frmOrganizeCompanies"),
                                               QStringLiteral("frmSelectCompany"), QStringLiteral("frmWelcome")};
    if (!closeOtherWindows(companyDialogs))
        throw UserError(QStringLiteral("All forms must be closed before changing to another company"));
    const QStringList kept = companyDialogs + QStringList{QStringLiteral("frmCalendar"), QStringLiteral("frmDialer"),
                                                          QStringLiteral("frmPreview")};
    for (QWidget* w : ui::windowsInCreationOrder())
        if (w != this && !kept.contains(w->objectName())) w->deleteLater();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    closeSession();
}

void TfrmKT7::EnableMenus(bool on)
{
    for (QMenu* m : ModuleMenus) m->menuAction()->setEnabled(on);
    enableToolbar(this, on); // buttons whose window is registered
}

void TfrmKT7::LoadCompanyMenu()
{
    for (QAction* a : CompanyItems) {
        mnuCompanies->removeAction(a);
        a->deleteLater();
    }
    CompanyItems.clear();
    QStringList names = settings().sectionKeys(kCompanies);
    std::sort(names.begin(), names.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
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
    return !folder.isEmpty() && QFileInfo::exists(QDir(folder).filePath(QStringLiteral("company.DAT")));
}

void TfrmKT7::mnuSelectCompany(const QString& companyName)
{
    if (companyName == QLatin1String("More...")) {
        showSelectCompany();
        return;
    }
    const QString folder = settings().readString(kCompanies, companyName);
    if (Session.remote || companyName != kSampleData || folderHasDatabase(folder)) {
        if (OpenCompany(companyName, folder) && Login()) {
            EnableMenus(true);
            if (companyTableEmpty()) runNewCompanyWizard(companyName);
        } else {
            EnableMenus(false);
        }
    } else {
        createSampleRequest();
    }
}

bool TfrmKT7::Login()
{
    LastLoginOk = false;
    if (!users_) return false; // no users table: no company session to log into
    if (!users_->anyUser()) {
        SecurityActive = false;
        LastLoginOk = true;
        return true;
    }
    SecurityActive = true;
    CurrentUser = getWindowsUserName();
    notAvailable(QStringLiteral("The login"));
    return false;
}

void TfrmKT7::setCompanyName(const QString& name) { txtCompanyName->setText(name), txtCompanyName->adjustSize(); }

TfrmKT7::WelcomeResult TfrmKT7::showWelcome()
{
    EnableMenus(false); // no company is open until one is chosen from File > Companies
    return WelcomeResult::Done;
}

void TfrmKT7::runNewCompanyWizard(const QString&) { notAvailable(QStringLiteral("The New Company Wizard")); }
void TfrmKT7::showSelectCompany() { notAvailable(QStringLiteral("Select Company")); }
void TfrmKT7::createSampleRequest() { notAvailable(QStringLiteral("The sample company")); }
// These open the windows registered for them; until then their menu items are disabled.
void TfrmKT7::showNewCompany() { runMenuCommand(QStringLiteral("mnuNewCompany")); }
void TfrmKT7::showOrganizeCompanies() { runMenuCommand(QStringLiteral("mnuOrganizeCompanies")); }
void TfrmKT7::showBackupOptions() { runMenuCommand(QStringLiteral("mnuBackupOptions")); }

bool TfrmKT7::takeExclusiveForBackup(QString* why)
{
    *why = QStringLiteral("The company cannot be taken for exclusive use by this version yet.");
    return false;
}

bool TfrmKT7::askBackup(const QString&, QString* why)
{
    *why = QStringLiteral("The Backup dialog is not available in this version yet.");
    return false;
}

// ---------------------------------------------------------------- start-up

void TfrmKT7::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (!shown_) QTimer::singleShot(0, this, &TfrmKT7::FormShow);
}

void TfrmKT7::FormShow()
{
    if (shown_) return;
    shown_ = true;
    if (CompanyItems.size() != 1 && !DatabaseDir.isEmpty()) {
        bool opened = false;
        try {
            opened = OpenCompany(QString(), DatabaseDir);
        } catch (const std::exception& e) {
            ui::showFailure(e);
        }
        hideSplash();
        if (!opened || !Login()) {
            EnableMenus(false);
            return;
        }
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
        endWithoutSaving_ = true;
        close();
    }
}

void TfrmKT7::ShowToolbarButtons() { showToolbarButtons(this); }

void TfrmKT7::ArrangeToolbar() { arrangeToolbar(this); }

// ---------------------------------------------------------------- view, about

void TfrmKT7::mnuCompanyNameClick()
{
    const bool on = mnuCompanyName->isChecked();
    panelCompanyName->setVisible(on);
    settings().writeBool(kGeneral, QStringLiteral("ViewCompanyName"), on);
    setClientSize();
}

void TfrmKT7::mnuToolbarTextClick()
{
    ArrangeToolbar();
    settings().writeBool(kGeneral, QStringLiteral("ToolbarText"), mnuToolbarText->isChecked());
}

void TfrmKT7::mnuConfirmExitClick()
{
    settings().writeBool(kGeneral, QStringLiteral("ViewConfirmExit"), mnuConfirmExit->isChecked());
}

void TfrmKT7::mnuAboutClick()
{
    auto* about = new TfrmAbout(nullptr);
    about->exec();
}

// ---------------------------------------------------------------- shutdown

void TfrmKT7::closeEvent(QCloseEvent* event)
{
    if (endWithoutSaving_) { // the Welcome dialog was cancelled
        event->accept();
        return;
    }
    QWidget* usersWindow = ui::findWindow(QStringLiteral("frmUsers"));
    if (usersWindow && usersWindow->isVisible() && !SecurityAdminExists()) {
        event->ignore();
        return;
    }
    if (mnuConfirmExit->isChecked()
        && ui::messageDlg(QStringLiteral("Close application?"), ui::DlgType::Confirmation, ui::Yes | ui::No)
               != ui::Yes) {
        event->ignore();
        return;
    }
    // Every other window may still hold unsaved edits: each is asked to close,
    // and one that refuses keeps the program running.
    if (!closeOtherWindows({})) {
        event->ignore();
        return;
    }
    IniFile ini = settings();
    if (!DatabaseDir.isEmpty()) ini.writeString(kGeneral, QStringLiteral("Database"), DatabaseDir);
    ini.writeString(kGeneral, QStringLiteral("System"), SystemName);
    backupOnExit();
    event->accept();
}

void TfrmKT7::backupOnExit()
{
    if (Session.remote || !LastLoginOk) return;
    if (companyTableOpen() && backupOnExitSetting().isEmpty()) showBackupOptions();
    const int mode = companyTableOpen() ? backupOnExitSetting().toInt() : 0;
    if (mode != 1 && mode != 3) return;

    const QString weekday = QLocale::system().dayName(clock().today().dayOfWeek(), QLocale::LongFormat);
    const QString folder = QDir(DatabaseDir).filePath(QStringLiteral("backup/") + weekday);
    for (QWidget* w : ui::windowsInCreationOrder())
        if (w != this) w->deleteLater();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    QString why;
    bool ok = false;
    try {
        if (mode == 1)
            ok = takeExclusiveForBackup(&why)
                 && CopyFiles(QDir(DatabaseDir).filePath(QStringLiteral("*.*")), folder + QLatin1Char('/'), &why);
        else
            ok = askBackup(folder, &why);
    } catch (const std::exception& e) {
        why = QString::fromUtf8(e.what());
    }
    if (!ok)
        ui::messageBox(QStringLiteral("The company was not backed up.\n\n") + why, ui::appTitle(), ui::OK,
                       ui::Icon::Warning);
}

} // namespace kt7::shell
