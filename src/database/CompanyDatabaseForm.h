#pragma once
// The New Company dialog: registers a company shortcut (section "Companies" of
// the settings file: key the company name, value its folder or server
// database) and, when needed, creates the company's tables, opens it, logs in
// and runs the New Company Wizard. Its mode is its caption: "Add New Company",
// "Edit Company" (a shortcut) or "Create Sample Data".
#include "database/CompanyHost.h"

#include <QDialog>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace kt7::database {

// The reserved name of the sample company.
QString sampleDataName();

// Fills a new sample company with its rows. The sample library registers it;
// it runs inside the creation transaction, so a failure leaves no company.
using SampleDataFiller = std::function<void(db::Database&)>;
void setSampleDataFiller(SampleDataFiller filler);
const SampleDataFiller& sampleDataFiller();

// File > New Company: the dialog in the mode "Add New Company", and the
// company menu reloaded when it ends with OK. True when it did.
bool newCompanyCommand(CompanyHost& host, QWidget* parent = nullptr);

class TfrmCompanyDatabase : public QDialog {
    Q_OBJECT
public:
    static QString addCaption();    // "Add New Company"
    static QString editCaption();   // "Edit Company"
    static QString sampleCaption(); // "Create Sample Data"

    explicit TfrmCompanyDatabase(CompanyHost& host, QWidget* parent = nullptr);

    // Presets of the callers.
    void setMode(const QString& caption) { setWindowTitle(caption); }
    // Edit Company: the shortcut being edited (its name is the key replaced).
    void setShortcut(const QString& name, const QString& folder);
    // The name box read-only, out of the tab order and grey (the sample company).
    void lockCompanyName();
    // A line above the boxes telling what the dialog is for ("lblNote"; hidden while empty).
    void setNote(const QString& text);

    QLineEdit* editCompanyName = nullptr;
    QLineEdit* editDatabase = nullptr;
    QLabel* lblDatabase = nullptr;
    QLabel* lblNote = nullptr;
    QPushButton* btnBrowse = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

    // Label, Browse button and the proposed folder of the mode and session.
    void FormShow();
    void btnBrowseClick();
    // Checks the input (raising kt7::UserError with the refusal) and carries
    // out the mode. The shortcut is written before anything is closed: a
    // settings file that cannot be written refuses like a check, with the
    // open company as it was. A mode that opens a company then closes the
    // open one: when a window will not close, the shortcut is taken back, no
    // folder made for it is left and the dialog closes with Cancel. From
    // there on the dialog's result is OK, also when a later step fails.
    void btnOKClick();
    // True when the server lists a database of exactly this name.
    bool DatabaseExistsOnServer(const QString& databaseName);

protected:
    // Shows the New Company Wizard for the freshly opened, empty company.
    virtual void runNewCompanyWizard(const QString& companyName);
    void showEvent(QShowEvent* event) override;

private:
    bool isMode(const QString& caption) const { return windowTitle() == caption; }
    QString oldShortcutName() const;
    void updateOrganizeCompanies(const QString& name);
    void createSampleFlow(const QString& name, const QString& folder);
    void addCompanyFlow(const QString& name, const QString& folder);
    // Server: creates the company's tables (and the sample's rows) in the
    // administrator's database unless it holds a company already.
    void prepareServerCompany(const QString& folder, bool sample);
    // Opens the company and logs in; the menus follow the outcome.
    bool openAndLogin(const QString& name, const QString& folder);
    void setBusy(bool busy);

    CompanyHost& host_;
    QString shortcutName_;
    bool shown_ = false;
};

} // namespace kt7::database
