/*
 * Builds the shared part of the inventory filter dialogs: an item-number edit tied to a
 * description combo through a NumberNameChoice, a warehouse combo, and a Reset/OK/Cancel row that
 * a subclass adds by calling finishLayout after its own rows. The choices are remembered when the
 * dialog is prepared and put back by Cancel, Esc or the close box. The lists can be refilled at
 * any time without losing what is chosen.
 */
#include "inventory/InvFilterDialog.h"
#include "database/LookupSources.h"

#include "database/CompanyDatabase.h"
#include "inventory/ItemNumbers.h"
#include "platform/ui/Application.h"
#include "platform/ui/DialogButtons.h"
#include "platform/ui/ListWindow.h"
#include "platform/ui/ReportWizard.h"
#include "platform/ui/TypedBoxes.h"
#include "platform/ui/WindowRegistry.h"
#include "platform/ui/FieldWidth.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kt7::inventory {

InvFilterDialog::InvFilterDialog(const QString& objectName, const QString& caption, QWidget* parent) : QDialog(parent)
{
    ui::registerWindow(this, objectName);
    setWindowTitle(caption);
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
    auto* root = new QVBoxLayout(this);
    form = new QFormLayout;
    editItem = new QLineEdit;
    editItem->setObjectName(QStringLiteral("editItem"));
    ui::limitToWidth(editItem, 20);
    editItem->setFixedWidth(fontMetrics().horizontalAdvance(QLatin1Char('9')) * 16);
    form->addRow(QStringLiteral("Item no.:"), editItem);
    cboItem = new ui::LookupCombo;
    cboItem->setObjectName(QStringLiteral("cboItem"));
    cboItem->setMinimumContentsLength(30);
    form->addRow(QStringLiteral("Description:"), cboItem);
    cboWarehouse = new ui::LookupCombo;
    cboWarehouse->setObjectName(QStringLiteral("cboWarehouse"));
    cboWarehouse->setMinimumContentsLength(20);
    form->addRow(QStringLiteral("Warehouse:"), cboWarehouse);
    root->addLayout(form);

    item_ = new ui::NumberNameChoice(editItem, cboItem, itemNumberLookups(), this);
    fillLists();
}

void InvFilterDialog::finishLayout()
{
    QHBoxLayout* buttons = ui::resetOkCancelRow(this, btnReset, btnOK, btnCancel);
    item_->setQuiet(btnReset);
    // The cast holds because the constructor made the root layout a QVBoxLayout; the buttons go
    // below every row the subclass added.
    static_cast<QVBoxLayout*>(layout())->addLayout(buttons);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    // Reset and OK run through ui::runCommand, so what they raise (an unknown typed item, a bad
    // year) is handled there with the dialog still open; Cancel only restores and closes.
    connect(btnReset, &QPushButton::clicked, this, [this] { ui::runCommand([this] { btnResetClick(); }); });
    connect(btnOK, &QPushButton::clicked, this, [this] { ui::runCommand([this] { btnOKClick(); }); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });
}

void InvFilterDialog::fillLists()
{
    // Read before the combos are refilled, which would drop the selection, and chosen again
    // afterwards; in the constructor both read 0.
    const int item = GetItemID(), warehouse = GetWarehouseID();
    db::Database& db = database::company();
    ui::fillLookup(cboItem, db, database::lookups::items(), ui::EmptyFirst{});
    ui::fillLookup(cboWarehouse, db, database::lookups::warehouses(), ui::EmptyFirst{});
    item_->select(item);
    setWarehouseID(warehouse);
}

// A missing combo reads 0, and so does a key that is not a number (QVariant::toInt); 0 means no
// item or warehouse.
int InvFilterDialog::GetItemID() const { return cboItem ? cboItem->chosenKey().toInt() : 0; }
int InvFilterDialog::GetWarehouseID() const { return cboWarehouse ? cboWarehouse->chosenKey().toInt() : 0; }

void InvFilterDialog::setItemID(int itemId) { item_->set(itemId); }

void InvFilterDialog::setWarehouseID(int warehouseId)
{
    cboWarehouse->chooseKey(warehouseId);
}

void InvFilterDialog::takeTypedItem() { ui::takeTypedBoxes(this); }

void InvFilterDialog::remember()
{
    savedItem_ = GetItemID();
    savedWarehouse_ = GetWarehouseID();
}

void InvFilterDialog::restoreRemembered()
{
    setItemID(savedItem_);
    setWarehouseID(savedWarehouse_);
}

void InvFilterDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    editItem->setFocus();
    // With the text selected, a new item number is typed over the old one.
    editItem->selectAll();
}

void InvFilterDialog::btnCancelClick()
{
    restoreRemembered();
    // The base reject is called here because this class's reject() calls btnCancelClick and would
    // recurse.
    QDialog::reject();
}

void InvFilterDialog::reject() { btnCancelClick(); }

void InvFilterDialog::btnResetClick()
{
    item_->clear();
    setWarehouseID(0);
    // Reset is also called on a hidden dialog, when the history window is opened or prepared, so
    // focus moves only while the dialog is shown.
    if (isVisible()) editItem->setFocus();
}


} // namespace kt7::inventory
