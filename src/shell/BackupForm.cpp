#include "shell/BackupForm.h"
#include "platform/ui/DialogButtons.h"

#include "database/CompanyDatabase.h"
#include "platform/system/Clock.h"
#include "platform/system/Error.h"
#include "platform/ui/Application.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/WindowRegistry.h"
#include "shell/Maintenance.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QScopedValueRollback>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <filesystem>

namespace kt7::shell {
namespace {

QString withoutClosingSeparator(QString path)
{
    while (path.size() > 1 && (path.endsWith(QLatin1Char('/')) || path.endsWith(QLatin1Char('\\')))) path.chop(1);
    return path;
}

// The company file and the engine's files that belong to it: the snapshot
// stands for all of them, and the lock file only has meaning while open.
bool isDatabaseFile(const QString& name)
{
    const QString file = db::Database::companyFileName();
    return name == file || name == file + QStringLiteral("-wal") || name == file + QStringLiteral("-shm")
           || name == file + QStringLiteral("-journal") || name == db::Database::lockFileName();
}

// Set while a backup is written: the windows are served meanwhile, and
// nothing they do starts a second one over the first.
bool backupRunning = false;

} // namespace

QString defaultBackupFolder(const QString& databaseDir, const QDate& today)
{
    return QDir(withoutClosingSeparator(databaseDir))
        .filePath(QStringLiteral("backup/") + QLocale().dayName(today.dayOfWeek(), QLocale::LongFormat));
}

bool sameFolder(const QString& a, const QString& b)
{
    const QString ca = QDir::cleanPath(QDir(withoutClosingSeparator(a)).absolutePath());
    const QString cb = QDir::cleanPath(QDir(withoutClosingSeparator(b)).absolutePath());
    if (ca.compare(cb, Qt::CaseInsensitive) == 0) return true;
    const QString ra = QFileInfo(ca).canonicalFilePath();
    return !ra.isEmpty() && ra == QFileInfo(cb).canonicalFilePath();
}

QString checkBackupFolder(const QString& typed, const QString& databaseDir)
{
    if (typed.isEmpty()) throw UserError(QStringLiteral("Backup to folder must be entered"));
    if (typed.size() < 4) throw UserError(QStringLiteral("Backup to folder invalid"));
    const QString folder = withoutClosingSeparator(typed);
    if (sameFolder(folder, databaseDir)) throw UserError(QStringLiteral("Backup to folder must not be same as database folder"));
    return folder;
}

void writeBackup(db::Database& company, const QString& targetDir, const std::function<void(const QString& fileName)>& fileWritten)
{
    namespace fs = std::filesystem;
    const QString companyDir = company.location().folder;
    const QString target = QDir::cleanPath(QDir(withoutClosingSeparator(targetDir)).absolutePath());
    if (sameFolder(target, companyDir)) throw UserError(QStringLiteral("Backup to folder must not be same as database folder"));
    if (backupRunning) throw UserError(QStringLiteral("A backup is being made already."));
    const QScopedValueRollback<bool> running(backupRunning, true);
    HourglassCursor busy;

    // The copy is made in a temporary folder beside the target, on the same
    // disk, so that putting it in place is a rename.
    const QFileInfo targetInfo(target);
    const QString parent = targetInfo.absolutePath();
    if (!QDir().mkpath(parent)) throw UserError(QStringLiteral("The folder '%1' cannot be created.").arg(QDir::toNativeSeparators(parent)));
    QTemporaryDir temp(QDir(parent).filePath(QStringLiteral(".") + targetInfo.fileName() + QStringLiteral(".partial-XXXXXX")));
    if (!temp.isValid())
        throw UserError(QStringLiteral("The folder '%1' cannot be written: %2").arg(QDir::toNativeSeparators(parent), temp.errorString()));
    const QDir work(temp.path());

    company.snapshotTo(temp.path(), ui::serveWindows);
    if (fileWritten) fileWritten(db::Database::companyFileName());
    const QFileInfoList others = QDir(companyDir).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& f : others) {
        if (isDatabaseFile(f.fileName())) continue;
        QFile in(f.absoluteFilePath());
        if (!in.copy(work.filePath(f.fileName())))
            throw UserError(QStringLiteral("'%1' could not be copied: %2").arg(f.fileName(), in.errorString()));
        if (fileWritten) fileWritten(f.fileName());
    }

    // Complete: put it in place. Leftover journal files of an earlier copy
    // would otherwise be read as part of the new database.
    if (!QDir().mkpath(target)) throw UserError(QStringLiteral("The folder '%1' cannot be created.").arg(QDir::toNativeSeparators(target)));
    const QDir dest(target);
    for (const QString& suffix : {QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")}) {
        const QString stale = dest.filePath(db::Database::companyFileName() + suffix);
        if (QFile::exists(stale) && !QFile::remove(stale))
            throw UserError(QStringLiteral("'%1' could not be replaced.").arg(QDir::toNativeSeparators(stale)));
    }
    for (const QString& name : work.entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot)) {
        std::error_code ec;
        fs::rename(fs::path(QFile::encodeName(work.filePath(name)).toStdString()),
                   fs::path(QFile::encodeName(dest.filePath(name)).toStdString()), ec);
        if (ec)
            throw UserError(QStringLiteral("'%1' could not be written: %2")
                                .arg(QDir::toNativeSeparators(dest.filePath(name)), QString::fromStdString(ec.message())));
    }
}

// ---------------------------------------------------------------- dialog

TfrmBackup::TfrmBackup(QWidget* parent, const QString& folder) : QDialog(parent)
{
    ui::registerWindow(this, QStringLiteral("frmBackup"));
    setWindowTitle(QStringLiteral("Backup"));

    auto* label = new QLabel(QStringLiteral("Backup to folder:"), this);
    label->setObjectName(QStringLiteral("Label1"));
    editBackupTo = new QLineEdit(this);
    editBackupTo->setObjectName(QStringLiteral("editBackupTo"));
    label->setBuddy(editBackupTo);
    btnBrowse = new QPushButton(QStringLiteral("&Browse..."), this);
    btnBrowse->setObjectName(QStringLiteral("btnBrowse"));
    ui::createOkCancel(this, btnOK, btnCancel);

    auto* row = new QHBoxLayout;
    row->addWidget(editBackupTo, 1);
    row->addWidget(btnBrowse);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto* box = new QVBoxLayout(this);
    box->addWidget(label);
    box->addLayout(row);
    box->addLayout(buttons);
    setFixedWidth(420);

    connect(btnBrowse, &QPushButton::clicked, this, &TfrmBackup::btnBrowseClick);
    connect(btnOK, &QPushButton::clicked, this, &TfrmBackup::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    QString proposed = folder;
    if (proposed.isEmpty())
        if (db::Database* company = database::currentCompany()) proposed = defaultBackupFolder(company->location().folder, clock().today());
    editBackupTo->setText(QDir::toNativeSeparators(withoutClosingSeparator(proposed)));
}

void TfrmBackup::btnBrowseClick()
{
    const QString chosen = ui::chooseFolder(QStringLiteral("Select folder to backup to"), editBackupTo->text());
    if (!chosen.isEmpty()) editBackupTo->setText(QDir::toNativeSeparators(chosen));
    editBackupTo->setFocus();
}

void TfrmBackup::btnOKClick()
{
    try {
        db::Database& company = database::company();
        QString folder;
        try {
            folder = checkBackupFolder(editBackupTo->text(), company.location().folder);
        } catch (const UserError&) {
            editBackupTo->setFocus();
            throw;
        }
        editBackupTo->setText(folder);
        releaseOtherWindows(this, {QStringLiteral("frmCalendar"), QStringLiteral("frmDialer")});
        ExclusiveUse exclusive(company);
        writeBackup(company, folder);
    } catch (const std::exception& e) {
        ui::showFailure(e);
        return;
    }
    accept();
}

// ---------------------------------------------------------------- on exit

bool askBackupOnExit(QWidget* parent, const QString& weekdayFolder, QString* why)
{
    try {
        ExclusiveUse proof(database::company());
    } catch (const std::exception& e) {
        if (why) *why = QString::fromUtf8(e.what());
        return false;
    }
    TfrmBackup dialog(parent, weekdayFolder);
    dialog.exec();
    return true;
}

bool backupOnExitAlways(const QString& weekdayFolder, QString* why)
{
    try {
        db::Database& company = database::company();
        ExclusiveUse exclusive(company);
        writeBackup(company, weekdayFolder);
        return true;
    } catch (const std::exception& e) {
        if (why) *why = QString::fromUtf8(e.what());
        return false;
    }
}

} // namespace kt7::shell
