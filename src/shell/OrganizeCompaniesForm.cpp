/*
 * A dialog that lists company shortcuts from the Companies section of the settings. New and Edit
 * hand off to the main window, while Delete removes only the shortcut key. Each action compares a
 * snapshot of the entries taken before and after it and sets ListChanged on any difference. done
 * then turns ListChanged into ListChangedResult, so the caller knows to reload its list.
 */
#include "shell/OrganizeCompaniesForm.h"

#include "platform/ui/Application.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/WindowRegistry.h"
#include "shell/KT7Form.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace kt7::shell {

namespace {
const QString kCompanies = QStringLiteral("Companies");
const QString kSampleData = QStringLiteral("Sample Data");

// The list entries with their folders, to see whether a dialog changed them.
QMap<QString, QString> companyEntries()
{
    // Maps each shortcut name to its folder, so comparing two snapshots catches added, removed and
    // renamed entries as well as changed folders.
    QMap<QString, QString> entries;
    IniFile ini = TfrmKT7::settings();
    for (const QString& name : ini.sectionKeys(kCompanies)) entries.insert(name, ini.readString(kCompanies, name));
    return entries;
}
} // namespace

TfrmOrganizeCompanies::TfrmOrganizeCompanies(TfrmKT7* mainWindow, QWidget* parent) : QDialog(parent), main_(mainWindow)
{
    ui::registerWindow(this, QStringLiteral("frmOrganizeCompanies"));
    setWindowTitle(QStringLiteral("Organize Companies"));
    auto* box = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    CompanyPicker::createBoxes(this, editCompany, lboCompanies);
    left->addWidget(editCompany);
    left->addWidget(lboCompanies);
    box->addLayout(left);
    auto* buttons = new QVBoxLayout;
    auto button = [&](const char* name, const char* caption) {
        auto* b = new QPushButton(QString::fromLatin1(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        // autoDefault is off on every button, so Enter goes to Edit, the only default button.
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    btnNew = button("btnNew", "&New");
    btnEdit = button("btnEdit", "&Edit");
    btnEdit->setDefault(true);
    btnDelete = button("btnDelete", "&Delete");
    btnClose = button("btnClose", "&Close");
    buttons->addStretch();
    box->addLayout(buttons);

    picker = new CompanyPicker(editCompany, lboCompanies, this);
    connect(picker, &CompanyPicker::selectionChanged, this, &TfrmOrganizeCompanies::updateButtons);
    picker->load(sortedCompanyNames());
    // Edit is enabled only when there are entries; Delete follows the selection through
    // updateButtons.
    btnEdit->setEnabled(lboCompanies->count() > 0);

    // Wraps a handler so that a std::exception is shown through ui::showFailure instead of
    // escaping the slot.
    auto guarded = [this](void (TfrmOrganizeCompanies::*fn)()) {
        return [this, fn] {
            try {
                (this->*fn)();
            } catch (const std::exception& e) {
                ui::showFailure(e);
            }
        };
    };
    connect(btnNew, &QPushButton::clicked, this, guarded(&TfrmOrganizeCompanies::btnNewClick));
    connect(btnEdit, &QPushButton::clicked, this, guarded(&TfrmOrganizeCompanies::btnEditClick));
    connect(lboCompanies, &QListWidget::itemDoubleClicked, this, guarded(&TfrmOrganizeCompanies::btnEditClick));
    connect(btnDelete, &QPushButton::clicked, this, guarded(&TfrmOrganizeCompanies::btnDeleteClick));
    // Close goes through done, so its result reflects ListChanged.
    connect(btnClose, &QPushButton::clicked, this, [this] { done(0); });
}

void TfrmOrganizeCompanies::updateButtons()
{
    const QString name = picker->selected();
    // The Sample Data shortcut can never be deleted.
    btnDelete->setEnabled(!name.isEmpty() && name != kSampleData);
}

void TfrmOrganizeCompanies::btnNewClick()
{
    const auto before = companyEntries();
    main_->showNewCompany();
    if (companyEntries() != before) ListChanged = true;
}

void TfrmOrganizeCompanies::btnEditClick()
{
    const QString name = picker->selected();
    if (name.isEmpty()) return;
    const QString folder = TfrmKT7::settings().readString(kCompanies, name);
    const auto before = companyEntries();
    // A Sample Data folder that needs setting up goes to createSampleRequest instead of the edit
    // dialog.
    if (name == kSampleData && main_->sampleNeedsSetUp(folder)) main_->createSampleRequest();
    else main_->showEditCompany(name, folder);
    if (companyEntries() != before) ListChanged = true;
}

void TfrmOrganizeCompanies::btnDeleteClick()
{
    const QString name = picker->selected();
    if (name.isEmpty() || name == kSampleData) return;
    if (ui::messageDlg(QStringLiteral("Delete shortcut to company '") + name + QStringLiteral("'?"), ui::DlgType::Confirmation,
                       ui::OK | ui::Cancel)
        != ui::OK)
        return;
    TfrmKT7::settings().deleteKey(kCompanies, name); // the company's folder and files stay
    const int row = lboCompanies->currentRow();
    delete lboCompanies->takeItem(row);
    // Keeps the same index when a row remains there, otherwise the one before it: deleting row 2
    // of three selects row 1, and deleting the only row selects -1.
    picker->select(row < lboCompanies->count() ? row : row - 1);
    ListChanged = true;
}

// The passed code is ignored: the result is ListChangedResult when any action changed the list,
// and Rejected otherwise.
void TfrmOrganizeCompanies::done(int) { QDialog::done(ListChanged ? ListChangedResult : QDialog::Rejected); }

} // namespace kt7::shell
