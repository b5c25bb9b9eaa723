#pragma once
// A main window over real companies for the company, login and users tests:
// companies are made in a temporary folder or, in client/server mode, on the
// throwaway PostgreSQL cluster; the login box is scripted.
#include "shell/KT7Form.h"

#include "database/CompanyDatabase.h"
#include "platform/db/Security.h"
#include "platform/db/Table.h"
#include "platform/report/PrinterService.h"
#include "platform/system/Paths.h"
#include "support/CompanyFixture.h"
#include "support/PgSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace kt7::test {

inline const QString kCancelLogin = QStringLiteral("<cancel>");

class CompanyMain : public shell::TfrmKT7 {
public:
    using shell::TfrmKT7::companyTableEmpty;
    using shell::TfrmKT7::companyTableOpen;
    using shell::TfrmKT7::TfrmKT7;

    QList<QPair<QString, QString>> logins; // answers of the login box; kCancelLogin cancels
    QStringList proposed;                  // user names the box was opened with
    QStringList calls;                     // windows opened through the seams

    bool loginDialog(QString& user, QString& password) override
    {
        proposed << user;
        if (logins.isEmpty()) {
            ADD_FAILURE() << "unexpected login box";
            return false;
        }
        const auto [u, p] = logins.takeFirst();
        if (u == kCancelLogin) return false;
        user = u;
        password = p;
        return true;
    }

protected:
    void showYourCompany() override { calls << QStringLiteral("your company"); }
    void runNewCompanyWizard(const QString& name) override { calls << QStringLiteral("wizard ") + name; }
    void createSampleRequest() override { calls << QStringLiteral("sample"); }
};

class NoPrinter : public report::PrinterService {
public:
    bool hasDefaultPrinter() const override { return false; }
    bool defaultPaperIsA4() const override { return false; }
    QString defaultPrinterName() const override { return {}; }
};

// Companies for one engine, and the settings file that names them.
class CompanySessionTest : public ::testing::TestWithParam<db::Engine> {
protected:
    QTemporaryDir dir;
    ProgramPaths programPaths{dir.path()};
    NoPrinter printer;
    QList<db::CompanyLocation> created;

    bool remote() const { return GetParam() == db::Engine::PostgreSQL; }

    void SetUp() override
    {
        KT7_SKIP_WITHOUT_PG(GetParam());
        setPaths(&programPaths);
        report::setPrinterService(&printer);
        if (remote()) {
            const db::CompanyLocation server = pgLocation(QStringLiteral("postgres"));
            IniFile ini = shell::TfrmKT7::settings();
            ini.writeString(QStringLiteral("General"), QStringLiteral("RemoteHost"), server.host);
            ini.writeInteger(QStringLiteral("General"), QStringLiteral("RemotePort"), server.port);
            ini.writeString(QStringLiteral("General"), QStringLiteral("RemoteUser"), server.user);
        }
    }
    void TearDown() override
    {
        database::setCurrentCompany(nullptr);
        for (const auto& loc : created)
            if (loc.engine == db::Engine::PostgreSQL) db::Database::dropCompany(loc);
        report::setPrinterService(nullptr);
        setPaths(nullptr);
    }

    // Creates a company listed as `listName` with its record (none when
    // `version` is null) and returns its folder (server: database name).
    QString makeCompany(const QString& listName, const QString& companyName, const QString& version = QStringLiteral("2008.5"))
    {
        const QString key = remote() ? uniqueDbName() : QDir(dir.path()).filePath(listName);
        const db::CompanyLocation loc = remote() ? pgLocation(key) : db::CompanyLocation::local(key);
        auto d = database::createCompanyTables(loc);
        created << loc;
        if (!version.isNull()) {
            db::Table c(*d, QStringLiteral("Company"));
            c.open();
            c.insert();
            c.setValue(QStringLiteral("CompanyNo"), 1);
            c.setValue(QStringLiteral("CompanyName"), companyName);
            c.setValue(QStringLiteral("FiscalYear"), 2008);
            if (!version.isEmpty()) c.setValue(QStringLiteral("ApplicationVersion"), version);
            c.post();
        }
        shell::TfrmKT7::settings().writeString(QStringLiteral("Companies"), listName, key);
        return key;
    }

    // A database on the server, as its administrator makes it: empty, no company in it.
    QString emptyServerDatabase()
    {
        const QString name = createServerDatabase();
        created << pgLocation(name);
        return name;
    }

    db::CompanyLocation locationOf(const QString& key) const { return remote() ? pgLocation(key) : db::CompanyLocation::local(key); }

    // Adds a user straight into a company (closed meanwhile); `password` is
    // stored as given, so a plain value stands for old data.
    void addUser(const QString& key, const QString& name, const QString& storedPassword, const QStringList& rights = {})
    {
        auto d = database::openCompanyDatabase(locationOf(key));
        db::Table u(*d, QStringLiteral("Users"));
        u.open();
        u.insert();
        u.setValue(QStringLiteral("UserName"), name);
        u.setValue(QStringLiteral("Password"), storedPassword);
        for (const QString& r : rights) u.setValue(r, true);
        u.post();
    }

    static QString companyName(const shell::TfrmKT7& w) { return w.txtCompanyName->text(); }
    static bool menusEnabled(const shell::TfrmKT7& w) { return w.ModuleMenus.first()->menuAction()->isEnabled(); }
};

inline std::string engineLabel(const ::testing::TestParamInfo<db::Engine>& info)
{
    return info.param == db::Engine::SQLite ? "Local" : "Server";
}

} // namespace kt7::test
