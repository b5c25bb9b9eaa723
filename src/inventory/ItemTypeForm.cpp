/*
 * Builds the item type edit form on top of the shared party type form by adding an Inventory
 * checkbox and a Costing Method group to the general page. The checkbox is bound straight to the
 * Inventory field. The two radio buttons write CostingMethod themselves when clicked, and the
 * recordChanged hook reads both fields back each time the record changes. Saving runs saveItemType
 * on the form's table, then moves the open item types list, if there is one, to the saved id.
 */
#include "inventory/ItemTypeForm.h"

#include "inventory/InventoryRules.h"
#include "inventory/ItemTypesForm.h"
#include "platform/ui/WindowRegistry.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kt7::inventory {

TfrmItemType::TfrmItemType(QWidget* parent)
    : PartyTypeForm({QStringLiteral("ItemType.DAT"), QStringLiteral("tblItemType"), QStringLiteral("frmItemType"),
                     QStringLiteral("Item Type"), QStringLiteral("ItemTypeID"), 760, 0},
                    parent)
{
    // The new controls get the name editor's parent as their parent, so they sit on the same page
    // as the rows already in generalLayout.
    QWidget* general = editTypeName->parentWidget();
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
    generalLayout->addRow(QStringLiteral("Inventory:"), chkInventory);
    generalLayout->addRow(radioCostingMethod);
    // The page's fields come before the form's buttons.
    setTabOrder(editTypeName, chkInventory);
    setTabOrder(chkInventory, radioWeightedAverage);
    setTabOrder(radioWeightedAverage, radioStandard);

    bindCheck(chkInventory, QStringLiteral("Inventory"));
    // No field binding maps the radio group, so each click stores its enum value as an int, and
    // the recordChanged hook below does the reverse.
    connect(radioWeightedAverage, &QRadioButton::clicked, this,
            [this] { setField(QStringLiteral("CostingMethod"), int(WeightedAverage)); });
    connect(radioStandard, &QRadioButton::clicked, this, [this] { setField(QStringLiteral("CostingMethod"), int(Standard)); });

    saveRule = [this](qint64& id) { return saveItemType(table(), &id); };
    afterSave = [](qint64 id) {
        if (auto* list = ui::findWindow<TfrmItemTypes>(QStringLiteral("frmItemTypes"))) list->LocateItemTypeID(int(id));
    };
    // The base's hook is captured by value and called first, so the title still updates before the
    // costing controls are refreshed.
    recordChanged = [this, showTitle = recordChanged] {
        showTitle();
        const int method = table().asInteger(QStringLiteral("CostingMethod"));
        // A stored value that matches neither constant leaves both buttons unchecked.
        radioWeightedAverage->setChecked(method == WeightedAverage);
        radioStandard->setChecked(method == Standard);
        // The method stays stored while the type is not stocked; it is only not offered.
        radioCostingMethod->setEnabled(table().asBoolean(QStringLiteral("Inventory")));
    };
    // This runs after the hooks are installed, so the first record shown already fills the new
    // controls.
    loadControls();
}

// The base sets up a blank type, itemTypeNewRecord puts the item type defaults on the table's row,
// and loadControls then re-runs the hooks so the controls show those defaults.
void TfrmItemType::newItemType()
{
    newType();
    itemTypeNewRecord(table());
    loadControls();
}

} // namespace kt7::inventory
