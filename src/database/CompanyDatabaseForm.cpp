#include "database/CompanyDatabaseForm.h"
#include "platform/ui/DialogButtons.h"
#include "platform/ui/BusyCursor.h"

#include "database/CompanyDatabase.h"
#include "database/GettingStartedForm.h"
#include "platform/system/Error.h"
#include "platform/ui/Application.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/WindowRegistry.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>

namespace kt7::database {
namespace {

const QString kCompanies = QStringLiteral("Companies");

SampleDataFiller& fillerSlot()
{
    static SampleDataFiller filler;
    return filler;
}

using ui::BusyCursor;

bool holdsCompany(const QString& folder) { return QFileInfo::exists(QDir(folder).filePath(db::Database::companyFileName())); }

// The outermost of the folder and its parents that does not exist yet; "" when the folder exists.
QString outermostMissing(const QString& folder)
{
    QString missing;
    for (QFileInfo f(QDir(folder).absolutePath()); !f.exists() && !f.isRoot(); f = QFileInfo(f.path())) missing = f.filePath();
    return missing;
}

// Takes back the folders made for `folder`, from it up to `outermost`, as
// long as each is still empty.
void removeMadeFolders(const QString& folder, const QString& outermost)
{
    for (QString path = QDir(folder).absolutePath(); QDir().rmdir(path) && path != outermost;) path = QFileInfo(path).path();
}

// Runs a button's handler and shows its failure the way the default handler does.
void guarded(const std::function<void()>& fn)
{
    try {
        fn();
    } catch (const std::exception& e) {
        ui::showFailure(e);
    }
}

} // namespace

QString sampleDataName() { return QStringLiteral("Sample Data"); }

void setSampleDataFiller(SampleDataFiller filler) { fillerSlot() = std::move(filler); }
const SampleDataFiller& sampleDataFiller() { return fillerSlot(); }

bool newCompanyCommand(CompanyHost& host, QWidget* parent)
{
    auto* dialog = new TfrmCompanyDatabase(host, parent);
    dialog->setMode(TfrmCompanyDatabase::addCaption());
    const bool ok = dialog->exec() == QDialog::Accepted;
    if (ok) host.loadCompanyMenu();
    return ok;
}

QString TfrmCompanyDatabase::addCaption() { return QStringLiteral("Add New Company"); }
QString TfrmCompanyDatabase::editCaption() { return QStringLiteral("Edit Company"); }
QString TfrmCompanyDatabase::sampleCaption() { return QStringLiteral("Create Sample Data"); }

TfrmCompanyDatabase::TfrmCompanyDatabase(CompanyHost& host, QWidget* parent) : QDialog(parent), host_(host)
{
    ui::registerWindow(this, QStringLiteral("frmCompanyDatabase"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(addCaption());

    auto* grid = new QGridLayout(this);
    lblNote = new QLabel(this);
    lblNote->setObjectName(QStringLiteral("lblNote"));
    lblNote->setWordWrap(true);
    lblNote->setVisible(false);
    auto* lblName = new QLabel(QStringLiteral("Company Name:"), this);
    lblName->setObjectName(QStringLiteral("lblCompanyName"));
    editCompanyName = new QLineEdit(this);
    editCompanyName->setObjectName(QStringLiteral("editCompanyName"));
    lblName->setBuddy(editCompanyName);
    lblDatabase = new QLabel(QStringLiteral("Database Directory:"), this);
    lblDatabase->setObjectName(QStringLiteral("lblDatabase"));
    editDatabase = new QLineEdit(this);
    editDatabase->setObjectName(QStringLiteral("editDatabase"));
    lblDatabase->setBuddy(editDatabase);
    btnBrowse = new QPushButton(QStringLiteral("&Browse..."), this);
    btnBrowse->setObjectName(QStringLiteral("btnBrowse"));
    ui::createOkCancel(this, btnOK, btnCancel);

    grid->addWidget(lblNote, 0, 0, 1, 3);
    grid->addWidget(lblName, 1, 0);
    grid->addWidget(editCompanyName, 1, 1, 1, 2);
    grid->addWidget(lblDatabase, 2, 0);
    grid->addWidget(editDatabase, 2, 1);
    grid->addWidget(btnBrowse, 2, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    grid->addLayout(buttons, 3, 0, 1, 3);
    editDatabase->setMinimumWidth(300);

    connect(btnBrowse, &QPushButton::clicked, this, [this] { guarded([this] { btnBrowseClick(); }); });
    connect(btnOK, &QPushButton::clicked, this, [this] { guarded([this] { btnOKClick(); }); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmCompanyDatabase::setShortcut(const QString& name, const QString& folder)
{
    shortcutName_ = name;
    editCompanyName->setText(name);
    editDatabase->setText(folder);
}

void TfrmCompanyDatabase::setNote(const QString& text)
{
    lblNote->setText(text);
    lblNote->setVisible(!text.isEmpty());
}

void TfrmCompanyDatabase::lockCompanyName()
{
    editCompanyName->setReadOnly(true);
    editCompanyName->setFocusPolicy(Qt::ClickFocus);
    QPalette p = editCompanyName->palette();
    p.setColor(QPalette::Base, p.color(QPalette::Inactive, QPalette::Window));
    editCompanyName->setPalette(p);
}

void TfrmCompanyDatabase::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
}

void TfrmCompanyDatabase::FormShow()
{
    if (host_.remoteSession()) {
        btnBrowse->setEnabled(false);
        btnBrowse->setVisible(false);
        lblDatabase->setText(QStringLiteral("Database Name:"));
        return;
    }
    btnBrowse->setVisible(true);
    btnBrowse->setEnabled(true);
    lblDatabase->setText(QStringLiteral("Database Directory:"));
    if (!isMode(addCaption())) return;
    const QDir program(host_.programDir());
    for (int n = 1; n <= 999; ++n) {
        const QString folder = program.filePath(QStringLiteral("Data%1").arg(n));
        if (!QFileInfo::exists(folder)) {
            editDatabase->setText(QDir::toNativeSeparators(folder));
            return;
        }
    }
}

void TfrmCompanyDatabase::btnBrowseClick()
{
    const QString folder = ui::chooseFolder(QStringLiteral("Select a directory"), editDatabase->text());
    if (!folder.isEmpty()) editDatabase->setText(folder.left(260));
    editDatabase->setFocus();
}

bool TfrmCompanyDatabase::DatabaseExistsOnServer(const QString& databaseName)
{
    // An ordinary connection with the session's own user reads the server's
    // list; the open company and the session stay as they are.
    QStringList names;
    host_.connectToServer([&] { names = db::Database::serverDatabaseNames(host_.companyLocation(databaseName)); });
    return names.contains(databaseName, Qt::CaseSensitive);
}

QString TfrmCompanyDatabase::oldShortcutName() const
{
    if (QWidget* organize = ui::findWindow(QStringLiteral("frmOrganizeCompanies")))
        if (auto* list = organize->findChild<QListWidget*>(QStringLiteral("lboCompanies")))
            if (QListWidgetItem* item = list->currentItem()) return item->text();
    return shortcutName_;
}

void TfrmCompanyDatabase::btnOKClick()
{
    const QString name = editCompanyName->text().trimmed();
    const QString folder = editDatabase->text().trimmed();
    const bool remote = host_.remoteSession();
    auto refuse = [](QWidget* box, const QString& message) {
        box->setFocus();
        throw UserError(message);
    };

    // 1-6: the input itself.
    if (name.isEmpty() && folder.isEmpty()) {
        reject();
        return;
    }
    if (name.isEmpty()) refuse(editCompanyName, QStringLiteral("Company Name must be entered"));
    // The name becomes a key of the settings file: characters that would end
    // or split the key are refused like "&".
    for (const QChar c : {QLatin1Char('&'), QLatin1Char('='), QLatin1Char('['), QLatin1Char(']')})
        if (name.contains(c)) refuse(editCompanyName, QStringLiteral("Company Name must not contain character '%1'.").arg(c));
    if (name.contains(QLatin1Char('\n')) || name.contains(QLatin1Char('\r')))
        refuse(editCompanyName, QStringLiteral("Company Name must not contain a line break."));
    if (name.startsWith(QLatin1Char(';'))) refuse(editCompanyName, QStringLiteral("Company Name must not start with character ';'."));
    if (!editCompanyName->isReadOnly() && name.compare(sampleDataName(), Qt::CaseInsensitive) == 0)
        refuse(editCompanyName, QStringLiteral("Company Name 'Sample Data' is reserved for system generated sample data"));
    if (folder.isEmpty())
        refuse(editDatabase,
               remote ? QStringLiteral("Database Name must be entered") : QStringLiteral("Database Directory must be entered"));
    if (!remote && folder.size() < 4) refuse(editDatabase, QStringLiteral("Database Directory invalid"));

    // 7-8: the database behind the shortcut.
    const bool editing = isMode(editCaption());
    QString madeFrom; // the outermost folder made here
    const QString serverMissing =
        QStringLiteral("The specified database does not exist on the server.\n\nThe server's administrator creates the database "
                       "first and makes the program's server user its owner (see README, \"Several workstations\").");
    if (remote) {
        if (!DatabaseExistsOnServer(folder)) refuse(editDatabase, serverMissing);
    } else if (!editing) {
        if (QFileInfo(folder).isDir()) {
            if (holdsCompany(folder)
                && ui::messageDlg(QStringLiteral("The specified directory already contains a database. Create a company "
                                                 "shortcut to it?\n\nThis would be expected if setting up multiple "
                                                 "workstations to access a shared database on a network."),
                                  ui::DlgType::Confirmation, ui::Yes | ui::No)
                       != ui::Yes)
                return;
        } else {
            madeFrom = outermostMissing(folder);
            if (!QDir().mkpath(folder)) refuse(editDatabase, QStringLiteral("The directory '%1' could not be created.").arg(folder));
        }
    } else {
        const QString tail = QStringLiteral("\n\nThis option will not move or create a database, but it can be used to "
                                            "update a company shortcut after a database has been moved.");
        if (!QFileInfo(folder).isDir())
            refuse(editDatabase, QStringLiteral("The specified directory does not exist. The directory must exist and "
                                                "contain an existing database.")
                                     + tail);
        if (!holdsCompany(folder))
            refuse(editDatabase, QStringLiteral("The specified directory does not contain an existing database.") + tail);
    }

    // 9-11: the shortcut. It is written before anything is made or closed,
    // so a settings file that cannot be written refuses like the checks
    // above: nothing closed, no folder left. A later refusal (a server
    // database the company cannot be made in, a window that will not close)
    // takes it back again.
    IniFile ini = host_.settings();
    const QString oldName = editing ? oldShortcutName() : QString();
    const bool sameKey = editing && oldName.compare(name, Qt::CaseInsensitive) == 0;
    if (name != sampleDataName() && !sameKey && !ini.readString(kCompanies, name).isEmpty())
        refuse(editCompanyName, QStringLiteral("Company Name '") + name + QStringLiteral("' already exists"));
    const QString oldValue = editing ? ini.readString(kCompanies, oldName) : QString();
    const bool replacing = !sameKey && ini.valueExists(kCompanies, name); // the sample's own entry
    const QString replaced = ini.readString(kCompanies, name);
    auto takeBack = [&] {
        if (replacing) ini.writeString(kCompanies, name, replaced);
        else ini.deleteKey(kCompanies, name);
        if (editing && !oldName.isEmpty() && !oldValue.isEmpty()) ini.writeString(kCompanies, oldName, oldValue);
        if (!madeFrom.isEmpty()) removeMadeFolders(folder, madeFrom);
    };
    if (editing && !oldName.isEmpty()) ini.deleteKey(kCompanies, oldName);
    if (!ini.writeString(kCompanies, name, folder)) {
        takeBack();
        throw UserError(QStringLiteral("The company shortcut could not be written to the settings file '%1'.")
                            .arg(QDir::toNativeSeparators(ini.path())));
    }
    // A server company is made before the open one is closed: a database it
    // cannot be made in refuses like the checks above, leaving the open
    // company as it was.
    const bool sampleFlow = !isMode(addCaption()) && name == sampleDataName();
    try {
        if (remote && (sampleFlow || isMode(addCaption()))) prepareServerCompany(folder, sampleFlow);
    } catch (...) {
        takeBack();
        throw;
    }
    // A company opened in place of the open one closes that one: a window
    // that will not close leaves neither a shortcut nor a folder made for it,
    // and the dialog closes so the user can reach that window.
    if (isMode(addCaption()) || (sampleFlow && (remote || !holdsCompany(folder)))) {
        try {
            host_.closeCompany();
        } catch (...) {
            takeBack();
            reject();
            throw;
        }
    }
    setResult(QDialog::Accepted);
    // From here on the dialog closes with OK, also when a step below fails.
    try {
        updateOrganizeCompanies(name);
        if (!isMode(addCaption()) && name == sampleDataName()) createSampleFlow(name, folder);
        else if (isMode(addCaption())) addCompanyFlow(name, folder);
    } catch (...) {
        setBusy(false);
        accept();
        throw;
    }
    setBusy(false);
    accept();
}

void TfrmCompanyDatabase::updateOrganizeCompanies(const QString& name)
{
    QWidget* organize = ui::findWindow(QStringLiteral("frmOrganizeCompanies"));
    if (!organize) return;
    if (auto* list = organize->findChild<QListWidget*>(QStringLiteral("lboCompanies"))) {
        if (!isMode(addCaption()) && list->currentItem()) delete list->takeItem(list->currentRow());
        list->addItem(name);
        list->sortItems();
        const auto found = list->findItems(name, Qt::MatchExactly);
        if (!found.isEmpty()) list->setCurrentItem(found.first());
    }
    if (auto* edit = organize->findChild<QLineEdit*>(QStringLiteral("editCompany"))) {
        edit->setText(name);
        edit->selectAll();
    }
}

void TfrmCompanyDatabase::setBusy(bool busy)
{
    btnOK->setEnabled(!busy);
    btnCancel->setEnabled(!busy);
}

bool TfrmCompanyDatabase::openAndLogin(const QString& name, const QString& folder)
{
    // Refused, the open leaves the menus as they must be; a login follows only an open.
    if (!host_.openCompany(name, folder)) return false;
    const bool ok = host_.login();
    host_.enableMenus(ok);
    return ok;
}

void TfrmCompanyDatabase::prepareServerCompany(const QString& folder, bool sample)
{
    bool exists = false;
    host_.connectToServer([&] { exists = db::Database::companyExists(host_.companyLocation(folder)); });
    if (exists) return;
    const SampleDataFiller& fill = sampleDataFiller();
    if (sample && !fill) throw UserError(QStringLiteral("The sample company cannot be created: its data is not available."));
    setBusy(true);
    const auto ready = qScopeGuard([this] { setBusy(false); });
    BusyCursor busy;
    db::CreateOptions options;
    options.inExistingDatabase = true; // the administrator made the database
    if (sample) options.fill = fill;   // tables and sample rows go in together
    createCompanyTables(host_.companyLocation(folder), options).reset();
}

void TfrmCompanyDatabase::createSampleFlow(const QString& name, const QString& folder)
{
    // The open company was closed before the shortcut was written.
    if (host_.remoteSession()) { // and the server company made before that
        openAndLogin(name, folder);
        return;
    }
    if (holdsCompany(folder)) return; // the shortcut is all there is to do
    const db::CompanyLocation loc = host_.companyLocation(folder);
    const SampleDataFiller& fill = sampleDataFiller();
    if (!fill) throw UserError(QStringLiteral("The sample company cannot be created: its data is not available."));
    setBusy(true);
    {
        // Tables and sample rows go in together: a failure leaves no company
        // behind, so creating the sample again starts afresh.
        BusyCursor busy;
        db::CreateOptions options;
        options.fill = fill;
        createCompanyTables(loc, options).reset();
    }
    openAndLogin(name, folder);
}

void TfrmCompanyDatabase::addCompanyFlow(const QString& name, const QString& folder)
{
    // The open company was closed before the shortcut was written; a
    // server company's tables were made then too.
    setBusy(true);
    if (!host_.remoteSession() && !holdsCompany(folder)) {
        BusyCursor busy;
        createCompanyTables(host_.companyLocation(folder)).reset();
    }
    if (!openAndLogin(name, folder)) return;
    db::Database* db = currentCompany();
    if (db && db->tableEmpty(QStringLiteral("Company"))) runNewCompanyWizard(name);
}

void TfrmCompanyDatabase::runNewCompanyWizard(const QString& companyName)
{
    hide();
    runGettingStarted(&host_, companyName);
}

} // namespace kt7::database
