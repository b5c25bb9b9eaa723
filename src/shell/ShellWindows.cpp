/*
 * Registers, under each window's name, a factory that builds the windows of the shell and of the
 * company database for the main window's commands. Most are modal per-use dialogs that delete
 * themselves when closed; Users is registered as a single instance and Your Company as a window
 * freed on close. Dialogs that change what the main window shows are connected back to it, so that
 * the company menu is reloaded or the company record is read again after they end.
 */
#include "shell/ShellWindows.h"

#include "database/CompanyDatabaseForm.h"
#include "database/CompanyForm.h"
#include "database/CompanyHost.h"
#include "shell/BackupForm.h"
#include "shell/BackupOptionsForm.h"
#include "shell/ImportForm.h"
#include "shell/KT7Form.h"
#include "shell/ModuleWindows.h"
#include "shell/OrganizeCompaniesForm.h"
#include "shell/PackForm.h"
#include "shell/UsersForm.h"

#include <QPointer>

namespace kt7::shell {

namespace {
// Per-use dialogs free themselves when they close.
QWidget* perUse(QWidget* w)
{
    w->setAttribute(Qt::WA_DeleteOnClose);
    return w;
}

// Wraps a creator in a modal per-use factory; the creator itself decides whether its widget
// deletes itself on close.
WindowFactory modalDialog(std::function<QWidget*()> create)
{
    WindowFactory f;
    f.kind = WindowKind::PerUse;
    f.modal = true;
    f.create = std::move(create);
    return f;
}
} // namespace

void registerShellWindows(TfrmKT7& main)
{
    // A guarded pointer is captured so each factory reaches the main window when it is called.
    // Passing it as the connection context also drops those connections if the main window is
    // destroyed.
    QPointer<TfrmKT7> m = &main;
    // New Company reloads the company menu when it ends with OK, Organize
    // Companies when the list changed.
    registerWindowFactory(QStringLiteral("frmCompanyDatabase"), modalDialog([m] {
                              auto* d = new database::TfrmCompanyDatabase(m->companyHost()); // frees itself on close
                              d->setMode(database::TfrmCompanyDatabase::addCaption());
                              QObject::connect(d, &QDialog::accepted, m, [m] { m->LoadCompanyMenu(); });
                              return d;
                          }));
    registerWindowFactory(QStringLiteral("frmOrganizeCompanies"), modalDialog([m] {
                              auto* d = new TfrmOrganizeCompanies(m);
                              d->setAttribute(Qt::WA_DeleteOnClose);
                              QObject::connect(d, &QDialog::finished, m, [m](int result) {
                                  // Any other close result, Cancel included, leaves the company
                                  // menu as it is.
                                  if (result == TfrmOrganizeCompanies::ListChangedResult) m->LoadCompanyMenu();
                              });
                              return d;
                          }));
    registerWindowFactory(QStringLiteral("frmBackupOptions"), modalDialog([] { return perUse(new TfrmBackupOptions); }));
    registerWindowFactory(QStringLiteral("frmBackup"), modalDialog([] { return perUse(new TfrmBackup); }));
    registerWindowFactory(QStringLiteral("frmPack"), modalDialog([] { return perUse(new TfrmPack); }));
    // The import frees itself on close; after an import the company record is read again.
    registerWindowFactory(QStringLiteral("frmImport"), modalDialog([m] {
                              auto* d = new TfrmImport;
                              QObject::connect(d, &QDialog::accepted, m, [m] { m->companyHost().refreshCompanyRecord(); });
                              return d;
                          }));

    // Users and Your Company are not built through modalDialog: each gets its own window kind,
    // single instance for Users and freed on close for Your Company.
    WindowFactory users;
    users.kind = WindowKind::SingleInstance;
    users.create = [m] { return new TfrmUsers(m); };
    registerWindowFactory(QStringLiteral("frmUsers"), users);

    WindowFactory company;
    company.kind = WindowKind::FreedOnClose;
    company.create = [m] { return new database::TfrmCompany(m->companyHost()); };
    registerWindowFactory(QStringLiteral("frmCompany"), company);
}

} // namespace kt7::shell
