#include "inventory/ItemTypeForm.h"
#include "platform/ui/Help.h"

#include "inventory/InventoryRules.h"
#include "inventory/ItemTypesForm.h"
#include "ledger/GLAccountRules.h"
#include "platform/system/Environment.h"
#include "platform/ui/WindowRegistry.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace kt7::inventory {

TfrmItemType::TfrmItemType(QWidget* parent)
    : MasterRecordForm(QStringLiteral("ItemType.DAT"), QStringLiteral("tblItemType"), parent)
{
    ui::registerWindow(this, QStringLiteral("frmItemType"));
    setWindowTitle(QStringLiteral("Item Type"));
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    auto* general = new QWidget;
    general->setObjectName(QStringLiteral("tabGeneral"));
    PageControl1->addTab(general, QStringLiteral("General"));

    editTypeName = new QLineEdit(general);
    editTypeName->setObjectName(QStringLiteral("editTypeName"));
    chkInventory = new QCheckBox(general);
    chkInventory->setObjectName(QStringLiteral("chkInventory"));
    radioCostingMethod = new QGroupBox(QStringLiteral("Costing Method"), general);
    radioCostingMethod->setObjectName(QStringLiteral("radioCostingMethod"));
    radioWeightedAverage = new QRadioButton(QStringLiteral("Weighted Average"), radioCostingMethod);
    radioWeightedAverage->setObjectName(QStringLiteral("radioWeightedAverage"));
    radioStandard = new QRadioButton(QStringLiteral("Standard"), radioCostingMethod);
    radioStandard->setObjectName(QStringLiteral("radioStandard"));
    auto* methods = new QVBoxLayout(radioCostingMethod);
    methods->addWidget(radioWeightedAverage);
    methods->addWidget(radioStandard);

    auto* g = new QFormLayout(general);
    g->addRow(QStringLiteral("Name:"), editTypeName);
    g->addRow(QStringLiteral("Inventory:"), chkInventory);
    g->addRow(radioCostingMethod);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1);
    layout->addWidget(makeButtons());
    btnHelp->disconnect();
    connect(btnHelp, &QPushButton::clicked, this, [] { ui::showHelp(760); });

    bindText(editTypeName, QStringLiteral("TypeName"));
    bindCheck(chkInventory, QStringLiteral("Inventory"));
    connect(radioWeightedAverage, &QRadioButton::clicked, this,
            [this] { setField(QStringLiteral("CostingMethod"), int(WeightedAverage)); });
    connect(radioStandard, &QRadioButton::clicked, this, [this] { setField(QStringLiteral("CostingMethod"), int(Standard)); });

    saveRecord = [this] { return saveItemType(table()); };
    afterSave = [](qint64 id) {
        if (auto* list = ui::findWindow<TfrmItemTypes>(QStringLiteral("frmItemTypes"))) list->LocateItemTypeID(int(id));
    };
    recordChanged = [this] {
        const QString name = table().asString(QStringLiteral("TypeName"));
        setWindowTitle(table().isNull(QStringLiteral("ItemTypeID")) && name.isEmpty() ? QStringLiteral("New Item Type") : name);
        const int method = table().asInteger(QStringLiteral("CostingMethod"));
        radioWeightedAverage->setChecked(method == WeightedAverage);
        radioStandard->setChecked(method == Standard);
        // The method stays stored while the type is not stocked; it is only not offered.
        radioCostingMethod->setEnabled(table().asBoolean(QStringLiteral("Inventory")));
    };
    loadControls();
}

void TfrmItemType::newItemType()
{
    startInsert();
    itemTypeNewRecord(table());
    loadControls();
}

bool TfrmItemType::openItemType(int itemTypeId) { return locate(QStringLiteral("ItemTypeID"), itemTypeId); }

void TfrmItemType::showEvent(QShowEvent* event)
{
    MasterRecordForm::showEvent(event);
    PageControl1->setCurrentIndex(0);
    editTypeName->setFocus();
}

} // namespace kt7::inventory
