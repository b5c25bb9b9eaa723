#include "payables/VendorTypeForm.h"
#include "platform/ui/Help.h"

#include "payables/VendorRules.h"
#include "payables/VendorTypesForm.h"
#include "platform/system/Environment.h"
#include "platform/ui/WindowRegistry.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace kt7::payables {

TfrmVendorType::TfrmVendorType(QWidget* parent)
    : MasterRecordForm(QStringLiteral("VendType.DAT"), QStringLiteral("tblVendType"), parent)
{
    ui::registerWindow(this, QStringLiteral("frmVendorType"));
    setWindowTitle(QStringLiteral("Vendor Type"));
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    auto* general = new QWidget;
    general->setObjectName(QStringLiteral("tabGeneral"));
    PageControl1->addTab(general, QStringLiteral("General"));
    editTypeName = new QLineEdit(general);
    editTypeName->setObjectName(QStringLiteral("editTypeName"));
    editTypeName->setMinimumWidth(240);
    auto* g = new QFormLayout(general);
    g->addRow(QStringLiteral("Name:"), editTypeName);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1);
    layout->addWidget(makeButtons());
    btnHelp->disconnect();
    connect(btnHelp, &QPushButton::clicked, this, [] { ui::showHelp(140); });

    bindText(editTypeName, QStringLiteral("TypeName"));
    checkRecord = [this] { checkVendorTypeFields(table()); };
    saveRecord = [this] { return saveVendorType(table()); };
    afterSave = [](qint64 id) {
        if (auto* list = ui::findWindow<TfrmVendorTypes>(QStringLiteral("frmVendorTypes"))) list->LocateVendorTypeID(int(id));
    };
    recordChanged = [this] {
        const QString name = table().asString(QStringLiteral("TypeName"));
        setWindowTitle(name.isEmpty() && table().isNull(QStringLiteral("VendorTypeID")) ? QStringLiteral("New Vendor Type") : name);
    };
    loadControls();
}

void TfrmVendorType::newVendorType() { startInsert(); }

bool TfrmVendorType::openVendorType(int vendorTypeId) { return locate(QStringLiteral("VendorTypeID"), vendorTypeId); }

void TfrmVendorType::showEvent(QShowEvent* event)
{
    MasterRecordForm::showEvent(event);
    PageControl1->setCurrentIndex(0);
    editTypeName->setFocus();
}

} // namespace kt7::payables
