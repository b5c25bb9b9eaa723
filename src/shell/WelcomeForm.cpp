/*
 * Asks whether to open the sample company or create a company. OK then either runs the main
 * window's New Company flow or opens the sample, setting it up first when needed. The dialog is
 * accepted only when a company is open afterwards, so a cancelled or failed step leaves it open
 * for another choice. Exceptions from OK are shown as a failure message.
 */
#include "shell/WelcomeForm.h"
#include "platform/ui/DialogButtons.h"

#include "database/CompanyDatabase.h"
#include "platform/ui/Application.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/WindowRegistry.h"
#include "shell/AboutForm.h"
#include "shell/KT7Form.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace kt7::shell {

TfrmWelcome::TfrmWelcome(TfrmKT7* mainWindow, QWidget* parent) : QDialog(parent), main_(mainWindow)
{
    ui::registerWindow(this, QStringLiteral("frmWelcome"));
    setWindowTitle(QStringLiteral("Welcome to ") + ui::appTitle());
    auto* box = new QVBoxLayout(this);
    addProductLines(box, this);
    auto* group = new QGroupBox(this);
    group->setObjectName(QStringLiteral("grpStart"));
    auto* options = new QVBoxLayout(group);
    rbSample = new QRadioButton(QStringLiteral("Let's look at a sample company first"), group);
    rbSample->setObjectName(QStringLiteral("rbSample"));
    rbSample->setChecked(true);
    rbOwnCompany = new QRadioButton(QStringLiteral("Set up my own company"), group);
    rbOwnCompany->setObjectName(QStringLiteral("rbOwnCompany"));
    options->addWidget(rbSample);
    options->addWidget(rbOwnCompany);
    box->addWidget(group);
    auto* buttons = ui::okCancelRow(this, btnOK, btnCancel);
    box->addLayout(buttons);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnOK, &QPushButton::clicked, this, [this] {
        try {
            btnOKClick();
        } catch (const std::exception& e) {
            ui::showFailure(e);
        }
    });
}

void TfrmWelcome::btnOKClick()
{
    if (rbOwnCompany->isChecked()) {
        // The New Company dialog opens the company it created; Welcome stays
        // open when it was cancelled.
        main_->showNewCompany();
        // No current company means New Company was cancelled or did not open what it created.
        if (!database::currentCompany()) return;
        main_->LoadCompanyMenu();
        accept();
        return;
    }
    const QString sample = QStringLiteral("Sample Data");
    // The sample's folder comes from the Companies settings under the key "Sample Data".
    const QString folder = TfrmKT7::settings().readString(QStringLiteral("Companies"), sample);
    if (!main_->sampleNeedsSetUp(folder)) {
        // A failed open or a refused login leaves Welcome open.
        if (main_->openAndLogin(sample, folder, sample)) accept();
        return;
    }
    // Acceptance depends on the set-up run leaving a company open.
    main_->createSampleRequest();
    if (database::currentCompany()) accept();
}

} // namespace kt7::shell
