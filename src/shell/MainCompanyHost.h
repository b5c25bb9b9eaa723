/*
 * Adapts the main window to database::CompanyHost, so the company dialogs can open, close and log
 * in to companies, read settings, check rights and open windows without using TfrmKT7 themselves.
 * The host holds only a reference to the main window, which must outlive it, and each override
 * passes its call on to that window or to shell helpers.
 */
#pragma once
// The main window as the company dialogs (New Company, the wizard, Your
// Company) see it.
#include "database/CompanyHost.h"

namespace kt7::shell {

class TfrmKT7;

class MainCompanyHost : public database::CompanyHost {
public:
    explicit MainCompanyHost(TfrmKT7& main) : main_(main) {}

    bool remoteSession() const override;
    db::CompanyLocation companyLocation(const QString& folderOrDatabase) const override;
    QString programDir() const override;
    IniFile settings() const override;
    void connectToServer(const std::function<void()>& connect) override;
    void closeCompany() override;
    bool openCompany(const QString& companyName, const QString& folderOrDatabase) override;
    bool login() override;
    void enableMenus(bool on) override;
    void loadCompanyMenu() override;
    void refreshCompanyRecord() override;
    bool checkAccess(const QString& right, const QString& label) override;
    bool editError(const QString& datasetName, const std::exception& error) override;
    bool canOpenWindowOn(const QString& objectName) const override;
    void openWindowOn(const QString& objectName, int id) override;

private:
    TfrmKT7& main_;
};

} // namespace kt7::shell
