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
#include <QRegularExpression>
#include <QScopedValueRollback>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <future>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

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

// The folder a backup into `target` is written in before it is put in place,
// beside the target: ".<target's name>.partial-" and six letters or digits
// (the characters QTemporaryDir puts in place of the X's).
QString partialFolderTemplate(const QFileInfo& target)
{
    return QStringLiteral(".") + target.fileName() + QStringLiteral(".partial-XXXXXX");
}

// The whole name, to its last character: a name with anything after the six
// (a closing line feed too) is not a partial folder.
QRegularExpression partialFolderName(const QFileInfo& target)
{
    return QRegularExpression(QRegularExpression::anchoredPattern(
        QRegularExpression::escape(QStringLiteral(".") + target.fileName() + QStringLiteral(".partial-"))
        + QStringLiteral("[A-Za-z0-9]{6}")));
}

// Test seam: see setLeftoverHeldHookForTesting(). Null in the program.
std::function<void(const QString&)> leftoverHeld;

// A descriptor, closed when this object goes.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor()
    {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

// The names in the folder open as `dirFd` ("." and ".." apart), read through
// that descriptor: nothing is reached by path. False when the folder could not
// be read to its end.
bool listFolder(int dirFd, std::vector<QByteArray>& names)
{
    // The directory stream takes a descriptor of its own; it shares the
    // folder's read position, so reading starts at the top.
    const int own = ::fcntl(dirFd, F_DUPFD_CLOEXEC, 0);
    if (own < 0) return false;
    DIR* dir = ::fdopendir(own);
    if (!dir) {
        ::close(own);
        return false;
    }
    ::rewinddir(dir);
    bool complete = true;
    for (;;) {
        errno = 0;
        const dirent* entry = ::readdir(dir);
        if (!entry) {
            complete = errno == 0;
            break;
        }
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) names.emplace_back(entry->d_name);
    }
    ::closedir(dir);
    return complete;
}

// The names of the files in the folder open as `dirFd` when all it holds are
// regular files (hidden ones included); nothing when it holds anything else
// (a folder, a link, a pipe...) or could not be read whole.
std::optional<std::vector<QByteArray>> onlyFilesIn(int dirFd)
{
    std::vector<QByteArray> names;
    if (!listFolder(dirFd, names)) return std::nullopt;
    for (const QByteArray& name : names) {
        struct stat entry {};
        if (::fstatat(dirFd, name.constData(), &entry, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(entry.st_mode)) return std::nullopt;
    }
    return names;
}

// A hold on a backup's partial folder, kept while this object lives: shared
// by the backup writing the folder, exclusive for one removing it. The system
// lets go of it when the process ends, however it ends, so the folder of an
// interrupted backup is free while that of a backup being written, in this
// process or another, is held. It is a lock on the folder itself (flock), so
// no file of its own lies among the backup's files. The folder is `name` in
// the folder open as `parentFd` (AT_FDCWD: a path), never reached through a
// symbolic link; the parent's descriptor must outlive the hold.
class FolderHold {
public:
    FolderHold(int parentFd, const QByteArray& name, int how) : parentFd_(parentFd), name_(name)
    {
        fd_ = ::openat(parentFd, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd_ < 0) return;
        if (::flock(fd_, how | LOCK_NB) == 0) held_ = true;
        else busy_ = errno == EWOULDBLOCK;
        // The folder may have been removed between opening and locking it.
        gone_ = !stillNamed();
    }
    ~FolderHold()
    {
        if (fd_ >= 0) ::close(fd_);
    }
    FolderHold(const FolderHold&) = delete;
    FolderHold& operator=(const FolderHold&) = delete;

    // The folder is still there and locked as asked.
    bool held() const { return held_ && !gone_; }
    // The folder is there, and no one else holds it in a way that shuts this
    // one out. Where the file system keeps no such locks the folder is not
    // held, and no one can remove it as a leftover either.
    bool usable() const { return fd_ >= 0 && !busy_ && !gone_; }
    // The folder held, open for reading.
    int fd() const { return fd_; }
    // Its name still leads to the folder held, itself and not through a link:
    // it was not removed, renamed or exchanged for another since it was opened.
    bool stillNamed() const
    {
        struct stat opened {
        }, named{};
        return fd_ >= 0 && ::fstat(fd_, &opened) == 0 && ::fstatat(parentFd_, name_.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0
               && opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
    }

private:
    int parentFd_;
    QByteArray name_;
    int fd_ = -1;
    bool held_ = false;
    bool busy_ = false;
    bool gone_ = true;
};

// Runs `work` on a thread of its own while this thread serves the windows,
// and raises what it raised. For steps whose time is the file system's:
// removing or replacing a file as large as the company frees its blocks
// within that call.
void whileServed(const std::function<void()>& work)
{
    std::future<void> done = std::async(std::launch::async, work);
    while (done.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready) ui::serveWindows();
    done.get();
}

} // namespace

void setLeftoverHeldHookForTesting(std::function<void(const QString& leftover)> hook) { leftoverHeld = std::move(hook); }

void removeInterruptedBackups(const QString& targetDir)
{
    // Others may create, rename and exchange entries beside the target (a
    // company folder shared between workstations) while this runs. So the
    // folder beside the target and each leftover are held open, and
    // everything is listed and removed through those descriptors: nothing is
    // reached by path, nor through a symbolic link.
    const QFileInfo target(QDir::cleanPath(QDir(withoutClosingSeparator(targetDir)).absolutePath()));
    const QRegularExpression leftover = partialFolderName(target);
    const QString parentPath = target.absolutePath();
    const Descriptor parent(::open(QFile::encodeName(parentPath).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (parent.get() < 0) return;
    std::vector<QByteArray> names;
    listFolder(parent.get(), names); // what could be read
    for (const QByteArray& name : names) {
        if (!leftover.match(QFile::decodeName(name)).hasMatch()) continue;
        const FolderHold removing(parent.get(), name, LOCK_EX);
        if (!removing.held()) continue; // being written, or no folder
        if (leftoverHeld) leftoverHeld(QDir(parentPath).filePath(QFile::decodeName(name)));
        // A backup writes only files into its folder: anything else in it is
        // not the backup's, and keeps the folder whole.
        const std::optional<std::vector<QByteArray>> files = onlyFilesIn(removing.fd());
        if (!files) continue;
        for (const QByteArray& file : *files) ::unlinkat(removing.fd(), file.constData(), 0);
        // The name is removed only while it still is the folder emptied: one
        // exchanged for another meanwhile is left as it is.
        if (removing.stillNamed()) ::unlinkat(parent.get(), name.constData(), AT_REMOVEDIR);
    }
}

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
    // disk, so that putting it in place is a rename. Held while it is
    // written, and until it is gone, so that no other backup into the same
    // target takes it for the leftover of an interrupted one.
    const QFileInfo targetInfo(target);
    const QString parent = targetInfo.absolutePath();
    if (!QDir().mkpath(parent)) throw UserError(QStringLiteral("The folder '%1' cannot be created.").arg(QDir::toNativeSeparators(parent)));
    whileServed([&] { removeInterruptedBackups(target); });
    std::optional<FolderHold> writing;
    std::optional<QTemporaryDir> temp;
    for (int attempt = 0; !writing || !writing->usable(); ++attempt) {
        temp.emplace(QDir(parent).filePath(partialFolderTemplate(targetInfo)));
        if (!temp->isValid())
            throw UserError(
                QStringLiteral("The folder '%1' cannot be written: %2").arg(QDir::toNativeSeparators(parent), temp->errorString()));
        writing.emplace(AT_FDCWD, QFile::encodeName(temp->path()), LOCK_SH);
        // Only another backup removing it as a leftover, just as it was made, takes it away.
        if (!writing->usable() && attempt == 2)
            throw UserError(
                QStringLiteral("The folder '%1' cannot be written: another backup is clearing it.").arg(QDir::toNativeSeparators(parent)));
    }
    const QDir work(temp->path());

    company.snapshotTo(temp->path(), ui::serveWindows);
    if (fileWritten) fileWritten(db::Database::companyFileName());
    const QFileInfoList others = QDir(companyDir).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& f : others) {
        if (isDatabaseFile(f.fileName())) continue;
        QFile in(f.absoluteFilePath());
        if (!in.copy(work.filePath(f.fileName())))
            throw UserError(QStringLiteral("'%1' could not be copied: %2").arg(f.fileName(), in.errorString()));
        if (fileWritten) fileWritten(f.fileName());
    }

    // Complete: put it in place, on a thread of its own, since the file
    // system frees the earlier backup's file within the rename over it.
    // Leftover journal files of an earlier copy would otherwise be read as
    // part of the new database.
    whileServed([&] {
        if (!QDir().mkpath(target))
            throw UserError(QStringLiteral("The folder '%1' cannot be created.").arg(QDir::toNativeSeparators(target)));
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
    });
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
