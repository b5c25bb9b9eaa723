#pragma once
// What the company dialogs (New Company, the New Company Wizard, Your Company)
// need of the main window, which sits above them: closing and opening a
// company, the login, the module menus, the company menu, the settings file,
// the session mode, the rights check and the drill-downs to other windows. The main window implements it; tests
// use a double.
#include "platform/db/Database.h"
#include "platform/system/IniFile.h"

#include <QString>
#include <exception>
#include <functional>

namespace kt7::database {

class CompanyHost {
public:
    virtual ~CompanyHost() = default;

    // --- session
    // True in a client/server session (company shortcuts name server databases).
    virtual bool remoteSession() const = 0;
    // Where the company of a shortcut value lives: the folder (local session) or
    // the server database of that name with the session's host, port and user.
    virtual db::CompanyLocation companyLocation(const QString& folderOrDatabase) const = 0;
    // The program's folder ("Data<n>" folders are proposed beside it).
    virtual QString programDir() const = 0;
    // The settings file (section "Companies" holds the shortcuts), read afresh.
    virtual IniFile settings() const = 0;
    // Runs `connect`, a step that connects to the database server through
    // companyLocation(); while the server wants a password it was not given
    // (or refused the one given), asks for it and runs the step again. Throws
    // kt7::Cancelled when the user cancels the question.
    virtual void connectToServer(const std::function<void()>& connect) { connect(); }

    // --- company
    // Closes every module window and the open company; raises kt7::UserError
    // when a window will not close. Does nothing while no company is open.
    virtual void closeCompany() = 0;
    // Opens the company (it becomes database::company()); false when it could
    // not be opened (the reason has been shown). Refused before the open
    // company was closed, it leaves that company open and usable.
    virtual bool openCompany(const QString& companyName, const QString& folderOrDatabase) = 0;
    // Logs into the open company; false when refused or cancelled. A company
    // without users logs in without a question.
    virtual bool login() = 0;
    virtual void enableMenus(bool on) = 0;
    virtual void loadCompanyMenu() = 0;
    // Re-reads the company record after it was written (name panel and the like).
    virtual void refreshCompanyRecord() = 0;

    // --- services
    // The rights check of a command; false (after the refusal box) when refused.
    virtual bool checkAccess(const QString& right, const QString& label) = 0;
    // The shared handler of a failed edit of `datasetName`: true means try again.
    virtual bool editError(const QString& datasetName, const std::exception& error) = 0;

    // --- windows
    // A drill-down from a company dialog to a window of the subsystems (Your
    // Company's Currency button: the currencies list on the company's
    // currency), through the window registry; the window checks its right.
    // A host without the registry (a test's) offers none.
    virtual bool canOpenWindowOn(const QString& /*objectName*/) const { return false; }
    virtual void openWindowOn(const QString& /*objectName*/, int /*id*/) {}
};

} // namespace kt7::database
