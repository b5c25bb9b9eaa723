/*
 * Edit form for one warehouse row in Warehse.DAT. The constructor builds a single General tab
 * whose name edit is bound to WarehouseName. It then sets the base form's save, after-save and
 * record-changed hooks before loading the controls. newWarehouse starts an insert and
 * openWarehouse locates a row by WarehouseID. Each time the form is shown, it returns to the first
 * tab with the name focused.
 */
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

TfrmWarehouse::TfrmWarehouse(QWidget* parent) : MasterRecordForm(QStringLiteral("Warehse.DAT"), QStringLiteral("tblWarehse"), parent)
{
    ui::registerWindow(this, QStringLiteral("frmWarehouse"));
    setWindowTitle(QStringLiteral("Warehouse"));
    PageControl1 = makePages({{QStringLiteral("tabGeneral"), QStringLiteral("General")}});
    QWidget* general = PageControl1->widget(0);
    editWarehouseName = new QLineEdit(general);
    editWarehouseName->setObjectName(QStringLiteral("editWarehouseName"));
    auto* g = new QFormLayout(general);
    g->addRow(QStringLiteral("Name:"), editWarehouseName);

    layOutPages(PageControl1, 770);

    bindText(editWarehouseName, QStringLiteral("WarehouseName"));
    // saveWarehouse writes the current row and passes the saved key back through the id pointer.
    saveRule = [this](qint64& id) { return saveWarehouse(table(), &id); };
    afterSave = [](qint64 id) {
        // If the warehouses list window is open, it is positioned on the saved row. The id is
        // narrowed to int for that lookup.
        if (auto* list = ui::findWindow<TfrmWarehouses>(QStringLiteral("frmWarehouses"))) list->LocateWarehouseID(int(id));
    };
    recordChanged = [this] {
        const QString name = table().asString(QStringLiteral("WarehouseName"));
        // The title reads "New Warehouse" only for a row with no WarehouseID and no name. Typing
        // "Main" into a new row titles it "Main".
        setWindowTitle(table().isNull(QStringLiteral("WarehouseID")) && name.isEmpty() ? QStringLiteral("New Warehouse") : name);
    };
    // Called last, once the binding and all three hooks are in place.
    loadControls();
}

void TfrmWarehouse::newWarehouse() { startInsert(); }

bool TfrmWarehouse::openWarehouse(int warehouseId) { return locate(QStringLiteral("WarehouseID"), warehouseId); }

void TfrmWarehouse::showEvent(QShowEvent* event)
{
    MasterRecordForm::showEvent(event);
    // Every show starts on the first tab with the cursor in the name.
    PageControl1->setCurrentIndex(0);
    editWarehouseName->setFocus();
}

} // namespace kt7::inventory
