#pragma once
// Backup of a local company: the Backup dialog and the copy it makes.
//
// A backup is a folder holding a consistent snapshot of the company database
// (taken with the company in exclusive use for the whole copy) and a plain
// copy of every other file directly in the company folder. It is written into
// a temporary folder beside the target (".<target>.partial-XXXXXX") and put in
// place only when complete, so a copy that fails half-way leaves the previous
// backup in that folder intact. What a backup that was interrupted (the
// program killed, the machine turned off) left there is removed by the next
// backup into the same folder. Restoring is copying the folder's files into a
// company folder.
#include "platform/db/Database.h"

#include <QDate>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <functional>

namespace kt7::shell {

// The folder proposed for today's backup: "<company folder>/backup/<weekday>",
// the weekday's full name in the user's locale, so seven folders hold a rolling week.
QString defaultBackupFolder(const QString& databaseDir, const QDate& today);

// True when both paths name the same folder: equal apart from letter case and
// a closing separator, or resolving to the same folder on disk.
bool sameFolder(const QString& a, const QString& b);

// Checks the folder typed in the Backup dialog and returns it without a closing
// separator; raises "Backup to folder must be entered", "Backup to folder
// invalid" (fewer than 4 characters) or "Backup to folder must not be same as
// database folder".
QString checkBackupFolder(const QString& typed, const QString& databaseDir);

// Writes a backup of the open local company into `targetDir` (created when
// missing; files of the same names replaced). The caller holds the company in
// exclusive use (ExclusiveUse). `fileWritten` is told each file name as it
// lands in the temporary folder; a throw from it abandons the copy. Raises
// UserError when the target is the company folder or a file cannot be written,
// and when called while a backup is being written. The hourglass is shown
// throughout. While leftovers of interrupted backups are removed, the engine
// copies the database and checks the copy, and the copy takes the earlier
// backup's place, the windows are painted and their timers run. The user's
// keys and clicks are held meanwhile and delivered once the backup has ended,
// to the window they were typed into: keys typed into the Backup dialog reach
// it after it has closed on its backup, and are lost with it; keys typed
// during the backup on exit reach the field that has the focus.
void writeBackup(db::Database& company, const QString& targetDir, const std::function<void(const QString& fileName)>& fileWritten = {});

// Removes beside `targetDir` the temporary folders that interrupted backups
// into it left (".<name>.partial-" and six letters or digits, exactly), with
// the files in them, hidden ones included: never one that a backup is
// writing, in this process or another, nor one holding anything but regular
// files (a folder, a link, a pipe...), which is left whole. Nothing is reached
// through a symbolic link, the folder beside the target included (where that
// is a link, nothing is removed): each leftover is listed and emptied through
// a descriptor held on it, and its name removed only while it still names
// that folder, so one exchanged for a link or another folder meanwhile is
// left as it is. writeBackup() does this first.
void removeInterruptedBackups(const QString& targetDir);

// Test seam: called by removeInterruptedBackups() with a leftover's path right
// after the leftover has been opened and locked for removal, before anything
// in it is read, so a test can change the folder at that very moment. Null in
// the program; a test that sets it sets it back to null.
void setLeftoverHeldHookForTesting(std::function<void(const QString& leftover)> hook);

// The Backup dialog (frmBackup), created per use and shown modally.
class TfrmBackup : public QDialog {
    Q_OBJECT
public:
    // `folder` is the folder proposed in the edit; empty: today's default
    // folder of the current company.
    explicit TfrmBackup(QWidget* parent = nullptr, const QString& folder = {});

    QLineEdit* editBackupTo = nullptr;
    QPushButton* btnBrowse = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

    void btnBrowseClick();
    // Checks the folder, proves exclusive use and copies; closes with OK when
    // the copy is made, else shows why and stays open.
    void btnOKClick();
};

// Backup on exit, "Ask": proves exclusive use, then shows the Backup dialog on
// the weekday folder. False (with the reason) when the company is in use
// elsewhere; a cancelled dialog is not a failure.
bool askBackupOnExit(QWidget* parent, const QString& weekdayFolder, QString* why);

// Backup on exit, "Always": the current company in exclusive use for the whole
// copy into the weekday folder. False (with the reason) when it could not be made.
bool backupOnExitAlways(const QString& weekdayFolder, QString* why);

} // namespace kt7::shell
