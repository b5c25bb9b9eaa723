#include "inventory/WarehouseForm.h"
#include "platform/ui/Help.h"

#include "inventory/InventoryRules.h"
#include "inventory/WarehousesForm.h"
#include "platform/system/Environment.h"
#include "platform/ui/WindowRegistry.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace kt7::inventory {

TfrmWarehouse::TfrmWarehouse(QWidget* parent)
    : MasterRecordForm(QStringLiteral("Warehse.DAT"), QStringLiteral("tblWarehse"), parent)
{
    ui::registerWindow(this, QStringLiteral("frmWarehouse"));
    setWindowTitle(QStringLiteral("Warehouse"));
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    auto* general = new QWidget;
    general->setObjectName(QStringLiteral("tabGeneral"));
    PageControl1->addTab(general, QStringLiteral("General"));
    editWarehouseName = new QLineEdit(general);
    editWarehouseName->setObjectName(QStringLiteral("editWarehouseName"));
    auto* g = new QFormLayout(general);
    g->addRow(QStringLiteral("Name:"), editWarehouseName);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1);
    layout->addWidget(makeButtons());
    btnHelp->disconnect();
    connect(btnHelp, &QPushButton::clicked, this, [] { ui::showHelp(770); });

    bindText(editWarehouseName, QStringLiteral("WarehouseName"));
    saveRule = [this](qint64& id) { return saveWarehouse(table(), &id); };
    afterSave = [](qint64 id) {
        if (auto* list = ui::findWindow<TfrmWarehouses>(QStringLiteral("frmWarehouses"))) list->LocateWarehouseID(int(id));
    };
    recordChanged = [this] {
        const QString name = table().asString(QStringLiteral("WarehouseName"));
        setWindowTitle(table().isNull(QStringLiteral("WarehouseID")) && name.isEmpty() ? QStringLiteral("New Warehouse") : name);
    };
    loadControls();
}

void TfrmWarehouse::newWarehouse() { startInsert(); }

bool TfrmWarehouse::openWarehouse(int warehouseId) { return locate(QStringLiteral("WarehouseID"), warehouseId); }

void TfrmWarehouse::showEvent(QShowEvent* event)
{
    MasterRecordForm::showEvent(event);
    PageControl1->setCurrentIndex(0);
    editWarehouseName->setFocus();
}

} // namespace kt7::inventory
