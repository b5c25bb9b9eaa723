#pragma once
// Services every window calls on the main window: windowed date entry, the
// rights check, the security-administrator test, the shared handler for edit and
// delete errors, the user name, the printer tests and the folder copy of backups.
// Money rounding is kt7::roundNearest (platform/system/Rounding.h).
#include "platform/system/Environment.h"
#include "shell/Rights.h"

#include <QDate>
#include <QString>
#include <exception>
#include <functional>

namespace kt7::shell {

// A date typed in the locale's short format. One- and two-digit years expand to
// 2000-2049 and 1950-1999. A year typed in full is never moved: 1950-2050 and
// years below 1900 are taken as typed, 1900-1949 and years above 2050 refused
// with "'<text>' is not a valid date: enter a year from 1950 to 2050". Two
// numbers only mean day and month of the current year. Raises
// UserError("'<text>' is not a valid date") for anything else.
QDate strToDateWindowed(const QString& text, const LocaleInfo& locale = localeInfo());

// The rights check of every module command. Security off: allowed. Otherwise
// allowed when the users table is empty or the current user's right is true;
// refused (with the refusal box) when the right is false or empty, the user's
// row is gone, or no user is logged in. The box reads "<user> is not allowed
// access to <label>.", or with no user "No user is logged in: access to
// <label> is not allowed."; an empty label shows the right's name.
bool checkAccess(RightsSource* users, bool securityActive, const QString& currentUser, const QString& right, const QString& label);
// The same verdict without the refusal box, for commands that are only
// offered to a user who holds the right.
bool holdsRight(RightsSource* users, bool securityActive, const QString& currentUser, const QString& right);

// True when the users table is empty or some user holds the Security right;
// otherwise shows why exit is not allowed and gives false.
bool securityAdminExists(RightsSource* users);

// What a failed edit or delete does next.
enum class DataAction { Abort, Retry };

// The shared edit/delete error handler. `datasetName` is the component's name
// ("tblCustomer"). A locked record (10258) asks whether to try again; a record
// changed by another user (8708) says so and calls `refresh`; anything else
// shows its own message. Only a "Yes" to the lock question gives Retry.
DataAction editError(const QString& datasetName, const std::exception& error, const std::function<void()>& refresh = {});

// Runs an edit or delete, passing each failure to editError and repeating it
// while the user chooses to retry. True when the operation went through.
bool runEdit(const QString& datasetName, const std::function<void()>& operation, const std::function<void()>& refresh = {});

// The logged-on user's name; "" when unknown or longer than 30 characters.
QString getWindowsUserName();

// True when a default printer exists; never raises.
bool printerDefined();
// True when the default printer's paper is A4; false on any failure.
bool defaultPaperIsA4();
// The text callers raise when printerDefined() is false.
QString noPrinterMessage();

// Copies the files (not folders) matching a mask such as "/data/acme/*.*" into
// the target folder, creating it when missing and replacing files already
// there, with a progress window titled "Backing up database". Each file is
// written under a temporary name and then renamed, so a failed copy never leaves
// a half-written file in place of a good one. On failure returns false and, when
// `error` is given, the reason.
bool copyFiles(const QString& sourceMask, const QString& targetDir, QString* error = nullptr);

} // namespace kt7::shell
