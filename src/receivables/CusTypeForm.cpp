#include "receivables/CusTypeForm.h"
#include "platform/ui/Help.h"

#include "receivables/CustomerRules.h"
#include "receivables/CusTypesForm.h"
#include "platform/system/Environment.h"
#include "platform/ui/WindowRegistry.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace kt7::receivables {

TfrmCusType::TfrmCusType(QWidget* parent)
    : MasterRecordForm(QStringLiteral("CusType.DAT"), QStringLiteral("tblCusType"), parent)
{
    ui::registerWindow(this, QStringLiteral("frmCusType"));
    setWindowTitle(QStringLiteral("Customer Type"));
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
    connect(btnHelp, &QPushButton::clicked, this, [] { ui::showHelp(250); });

    bindText(editTypeName, QStringLiteral("TypeName"));
    checkRecord = [this] { checkCusTypeFields(table()); };
    saveRecord = [this] { return saveCusType(table()); };
    afterSave = [](qint64 id) {
        if (auto* list = ui::findWindow<TfrmCusTypes>(QStringLiteral("frmCusTypes"))) list->LocateCustomerTypeID(int(id));
    };
    recordChanged = [this] {
        const QString name = table().asString(QStringLiteral("TypeName"));
        setWindowTitle(name.isEmpty() && table().isNull(QStringLiteral("CustomerTypeID")) ? QStringLiteral("New Customer Type") : name);
    };
    loadControls();
}

void TfrmCusType::newCusType() { startInsert(); }

bool TfrmCusType::openCusType(int cusTypeId) { return locate(QStringLiteral("CustomerTypeID"), cusTypeId); }

void TfrmCusType::showEvent(QShowEvent* event)
{
    MasterRecordForm::showEvent(event);
    PageControl1->setCurrentIndex(0);
    editTypeName->setFocus();
}

} // namespace kt7::receivables
