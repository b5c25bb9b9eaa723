/*
 * Implements the company dialogs' host interface by passing each call on to the main window, its
 * session flag, the program paths, the settings file, or the shell's window and error helpers.
 * refreshCompanyRecord does more than pass a call on: it rereads the company cursor and updates
 * the main window's company name. editError hands that refresh to the shared edit-error handler.
 */
#include "shell/MainCompanyHost.h"

#include "platform/db/Table.h"
#include "platform/system/Paths.h"
#include "shell/KT7Form.h"
#include "shell/MainServices.h"
#include "shell/ModuleWindows.h"

namespace kt7::shell {

bool MainCompanyHost::remoteSession() const { return main_.Session.remote; }

db::CompanyLocation MainCompanyHost::companyLocation(const QString& folderOrDatabase) const
{
    return main_.companyLocation(folderOrDatabase);
}

QString MainCompanyHost::programDir() const { return paths().programDir(); }

IniFile MainCompanyHost::settings() const { return TfrmKT7::settings(); }

void MainCompanyHost::connectToServer(const std::function<void()>& connect) { main_.withServerLogin(connect); }

void MainCompanyHost::closeCompany() { main_.CloseCompany(); }

bool MainCompanyHost::openCompany(const QString& companyName, const QString& folderOrDatabase)
{
    return main_.OpenCompany(companyName, folderOrDatabase);
}

bool MainCompanyHost::login() { return main_.Login(); }

void MainCompanyHost::enableMenus(bool on) { main_.EnableMenus(on); }

void MainCompanyHost::loadCompanyMenu() { main_.LoadCompanyMenu(); }

// Does nothing while the company cursor is missing or closed. After the refresh it reads the name
// from the first row, and an empty table clears the shown name instead of reading a field with no
// row under it.
void MainCompanyHost::refreshCompanyRecord()
{
    db::Table* company = main_.tblCompany();
    if (!company || !company->isOpen()) return;
    company->refresh();
    company->first();
    main_.setCompanyName(company->isEmpty() ? QString() : company->asString(QStringLiteral("CompanyName")));
}

bool MainCompanyHost::checkAccess(const QString& right, const QString& label) { return main_.CheckAccess(right, label); }

bool MainCompanyHost::editError(const QString& datasetName, const std::exception& error)
{
    // True only when the shared handler answers Retry; the lambda gives that handler a way to
    // reread the company record.
    return shell::editError(datasetName, error, [this] { refreshCompanyRecord(); }) == DataAction::Retry;
}

bool MainCompanyHost::canOpenWindowOn(const QString& objectName) const { return shell::canOpenWindowOn(objectName); }

void MainCompanyHost::openWindowOn(const QString& objectName, int id) { shell::openWindowOn(objectName, id); }

} // namespace kt7::shell
