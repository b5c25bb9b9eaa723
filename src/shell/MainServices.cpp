/*
 * Parses typed dates by the locale's field order, decides command rights against a rights source,
 * turns edit and delete failures into dialogs with an optional retry loop, queries the default
 * printer, and copies a folder's files into a backup folder. checkAccess adds a refusal box to the
 * verdict of holdsRight. runEdit repeats an operation for as long as editError answers Retry.
 * Every date parse failure ends in invalidDate's UserError.
 */
#include "shell/MainServices.h"
#include "platform/ui/BusyCursor.h"

#include "platform/db/DbError.h"
#include "platform/report/PrinterService.h"
#include "platform/system/Clock.h"
#include "platform/system/Error.h"
#include "platform/ui/Application.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/Prompt.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProgressDialog>
#include <QRegularExpression>

namespace kt7::shell {
namespace {

// Every parse failure in strToDateWindowed ends here, so the caller never gets a partial date.
[[noreturn]] void invalidDate(const QString& text) { throw UserError(ui::invalidDateMessage(text)); }

// A part of a typed date: digits only (spaces around allowed).
bool number(const QString& part, int* value, int* digits)
{
    // One to four digits after trimming: "  07 " gives value 7 and digits 2, while an empty part,
    // a sign, a letter or five digits fail. The digit count matters because strToDateWindowed uses
    // it to choose between windowing and a full year.
    const QString t = part.trimmed();
    static const QRegularExpression digitsOnly(QStringLiteral("^[0-9]{1,4}$"));
    if (!digitsOnly.match(t).hasMatch()) return false;
    *value = t.toInt();
    *digits = int(t.size());
    return true;
}

using ui::BusyCursor;

} // namespace

QDate strToDateWindowed(const QString& text, const LocaleInfo& locale)
{
    // "3/4" gives two parts and "3/4/25" three; "3//25" has an empty middle part, which number
    // rejects.
    const QStringList parts = text.split(locale.dateSeparator());
    if (parts.size() != 2 && parts.size() != 3) invalidDate(text);
    // Sized for three parts; a two-part date leaves the third slot at zero, unread.
    int n[3] = {0, 0, 0}, len[3] = {0, 0, 0};
    for (qsizetype i = 0; i < parts.size(); ++i)
        if (!number(parts[i], &n[i], &len[i])) invalidDate(text);

    const QString format = locale.shortDateFormat().trimmed();
    // Only the first letter of the short format picks the order: "dd.MM.yyyy" gives 'D' (day
    // first), 'Y' means year first, and anything else, an empty format included, means month
    // first.
    const QChar order = format.isEmpty() ? QChar() : format.at(0).toUpper();
    // yearDigits starts at 4, so the current year used by a two-part date is never windowed but
    // does go through checkFullYear.
    int y = 0, m = 0, d = 0, yearDigits = 4;
    if (parts.size() == 2) { // day and month only: the current year
        y = clock().today().year();
        // With a day-first locale "25/12" gives 25 December of this year; a month-first locale
        // reads "12/25" to the same date.
        if (order == QLatin1Char('D')) {
            d = n[0];
            m = n[1];
        } else {
            m = n[0];
            d = n[1];
        } // year-first and month-first both give month, day
    } else if (order == QLatin1Char('D')) {
        d = n[0];
        m = n[1];
        y = n[2];
        yearDigits = len[2];
    } else if (order == QLatin1Char('Y')) {
        y = n[0];
        m = n[1];
        d = n[2];
        // The year's length comes from the first part here, so "25-12-31" gives y 25 with two
        // digits and is windowed.
        yearDigits = len[0];
    } else {
        m = n[0];
        d = n[1];
        y = n[2];
        yearDigits = len[2];
    }
    // Two or fewer typed year digits go through ui::windowedYear, and its result is the year built
    // below.
    if (yearDigits <= 2) y = ui::windowedYear(y);
    const QDate date(y, m, d);
    // QDate refuses impossible days such as 31 February, and y < 1 refuses a typed year of 0, both
    // as the invalid-date error.
    if (y < 1 || !date.isValid()) invalidDate(text);
    // Runs only after the date proved valid, so an impossible date reports invalid-date rather
    // than the year range; checkFullYear gets the typed text for its own refusal.
    if (yearDigits > 2) ui::checkFullYear(y, text); // taken as typed, or refused
    return date;
}

bool holdsRight(RightsSource* users, bool securityActive, const QString& currentUser, const QString& right)
{
    // With security off everything is allowed. With it on, a missing source or no logged-in user
    // refuses, an empty users table allows, and otherwise an empty optional (no row or no value)
    // counts as refused.
    if (!securityActive) return true;
    if (!users || currentUser.isEmpty()) return false;
    return !users->anyUser() || users->right(currentUser, right).value_or(false);
}

bool checkAccess(RightsSource* users, bool securityActive, const QString& currentUser, const QString& right, const QString& label)
{
    if (holdsRight(users, securityActive, currentUser, right)) return true;
    // An empty label falls back to the right's name, so the box always names something.
    const QString what = label.isEmpty() ? right : label;
    // Without a user (a login that failed) the box says so rather than naming no one.
    const QString text = currentUser.isEmpty()
                             ? QString(QStringLiteral("No user is logged in: access to ") + what + QStringLiteral(" is not allowed."))
                             : QString(currentUser + QStringLiteral(" is not allowed access to ") + what + QLatin1Char('.'));
    ui::messageBox(text, ui::appTitle() + QStringLiteral(" Security"), ui::OK, ui::Icon::Error);
    return false;
}

bool securityAdminExists(RightsSource* users)
{
    // Only a non-empty users table with nobody holding the Security right blocks; no source or no
    // users lets the caller proceed.
    if (!users || !users->anyUser() || users->anyUserWithRight(QStringLiteral("Security"))) return true;
    ui::messageBox(QStringLiteral("Exit not allowed yet...\n\nIf security is active (one or more users "
                                  "specified), then at least one user must be allowed access to Security."),
                   ui::appTitle(), ui::OK, ui::Icon::Error);
    return false;
}

DataAction editError(const QString& datasetName, const std::exception& error, const std::function<void()>& refresh)
{
    // Only database errors carry a code; a UserError or any other exception skips both code checks
    // and just shows its message.
    const auto* db = dynamic_cast<const db::DbError*>(&error);
    if (db && db->code() == db::ErrRecordLocked) {
        const ui::Button b = ui::messageDlg(QStringLiteral("The '") + datasetName
                                                + QStringLiteral("' record you are trying to edit or delete is currently locked. "
                                                                 "Do you want to try again?"),
                                            ui::DlgType::Warning, ui::Yes | ui::No);
        // Any answer other than Yes, closing the box included, gives Abort.
        return b == ui::Yes ? DataAction::Retry : DataAction::Abort;
    }
    if (db && db->code() == db::ErrRecordChanged) {
        ui::messageDlg(QStringLiteral("A record you are trying to edit or delete on '") + datasetName
                           + QStringLiteral("' has been changed or deleted since last retrieved.\n"
                                            "Data will now be refreshed."),
                       ui::DlgType::Warning, ui::OK);
        // An empty refresh is skipped; the answer is still Abort, because the edit was made
        // against stale data.
        if (refresh) refresh();
        return DataAction::Abort;
    }
    QString text;
    // The shown text comes from the DbError's message, then a UserError's message, then what()
    // read as UTF-8.
    if (db) text = db->message();
    else if (auto* u = dynamic_cast<const UserError*>(&error)) text = u->message();
    else text = QString::fromUtf8(error.what());
    ui::failureSaid();
    ui::messageDlg(text, ui::DlgType::Error, ui::OK);
    return DataAction::Abort;
}

bool runEdit(const QString& datasetName, const std::function<void()>& operation, const std::function<void()>& refresh)
{
    // Repeats until the operation returns (true) or editError answers anything but Retry (false);
    // only std::exception is caught, so other throws pass through to the caller.
    for (;;) {
        try {
            operation();
            return true;
        } catch (const std::exception& e) {
            if (editError(datasetName, e, refresh) != DataAction::Retry) return false;
        }
    }
}

QString getWindowsUserName()
{
    const QString name = userNameSource().userName();
    // A name over 30 characters becomes empty, the same result as an unknown user.
    return name.size() > 30 ? QString() : name;
}

bool printerDefined()
{
    // Any exception from the printer service becomes false, so callers can test without their own
    // try.
    try {
        return report::printerService().hasDefaultPrinter();
    } catch (...) {
        return false;
    }
}

bool defaultPaperIsA4()
{
    try {
        return report::printerService().defaultPaperIsA4();
    } catch (...) {
        return false;
    }
}

QString noPrinterMessage()
{
    return QStringLiteral("You do not have a default printer defined.\n\nTo preview or print reports a "
                          "printer must be defined, though not necessarily attached.");
}

bool copyFiles(const QString& sourceMask, const QString& targetDir, QString* error)
{
    BusyCursor busy;
    auto fail = [error](const QString& why) {
        if (error) *error = why;
        return false;
    };
    const QFileInfo mask(sourceMask);
    QDir source = mask.dir();
    if (!source.exists()) return fail(QStringLiteral("The folder '%1' does not exist.").arg(source.path()));
    QString pattern = mask.fileName();
    // QDir's "*.*" filter matches only names containing a dot, so it becomes "*" to include files
    // without an extension.
    if (pattern.isEmpty() || pattern == QLatin1String("*.*")) pattern = QStringLiteral("*");
    // Files only, hidden ones included, sorted by name; subfolders are not copied.
    const QFileInfoList files = source.entryInfoList({pattern}, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    // mkpath also succeeds when the folder already exists, so an existing target is reused.
    if (!QDir().mkpath(targetDir)) return fail(QStringLiteral("The folder '%1' cannot be created.").arg(targetDir));
    const QDir target(targetDir);

    // An empty cancel text gives no cancel button; the range is the file count, and the window
    // appears only if the run passes 500 ms.
    QProgressDialog progress(QStringLiteral("Backing up database"), QString(), 0, int(files.size()), QApplication::activeWindow());
    progress.setWindowTitle(QStringLiteral("Backing up database"));
    progress.setMinimumDuration(500);
    for (int i = 0; i < files.size(); ++i) {
        progress.setValue(i);
        const QString dest = target.filePath(files[i].fileName());
        // The temporary copy sits beside its destination, and any stale one is removed first
        // because QFile::copy refuses an existing target.
        const QString temp = dest + QStringLiteral(".kt7copy");
        QFile::remove(temp);
        QFile in(files[i].absoluteFilePath());
        if (!in.copy(temp)) {
            QFile::remove(temp);
            return fail(QStringLiteral("'%1' could not be copied: %2").arg(files[i].fileName(), in.errorString()));
        }
        // QFile::rename does not overwrite, so an existing file must go first.
        if (QFile::exists(dest) && !QFile::remove(dest)) {
            QFile::remove(temp);
            return fail(QStringLiteral("'%1' could not be replaced.").arg(dest));
        }
        // The loop stops at the first failure; files already copied stay in the target.
        if (!QFile::rename(temp, dest)) {
            QFile::remove(temp);
            return fail(QStringLiteral("'%1' could not be written.").arg(dest));
        }
    }
    // Setting the maximum completes the progress window.
    progress.setValue(int(files.size()));
    return true;
}

} // namespace kt7::shell
