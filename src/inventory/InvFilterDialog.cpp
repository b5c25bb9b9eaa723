#include "inventory/InvFilterDialog.h"

#include "database/CompanyDatabase.h"
#include "platform/db/Query.h"
#include "platform/system/Error.h"
#include "platform/ui/Application.h"
#include "platform/ui/WindowRegistry.h"

#include <QApplication>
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
    editItem->setMaxLength(20);
    editItem->setFixedWidth(fontMetrics().horizontalAdvance(QLatin1Char('9')) * 16);
    form->addRow(QStringLiteral("Item no.:"), editItem);
    cboItem = new QComboBox;
    cboItem->setObjectName(QStringLiteral("cboItem"));
    cboItem->setMinimumContentsLength(30);
    form->addRow(QStringLiteral("Description:"), cboItem);
    cboWarehouse = new QComboBox;
    cboWarehouse->setObjectName(QStringLiteral("cboWarehouse"));
    cboWarehouse->setMinimumContentsLength(20);
    form->addRow(QStringLiteral("Warehouse:"), cboWarehouse);
    root->addLayout(form);

    connect(editItem, &QLineEdit::textEdited, this, [this](const QString& text) { setComboItem(itemIdOfNumber(text)); });
    connect(editItem, &QLineEdit::editingFinished, this, [this] {
        QWidget* next = QApplication::focusWidget();
        if (next == btnCancel || next == btnReset || !isVisible()) return;
        guarded([this] { editItemExit(); });
    });
    connect(cboItem, &QComboBox::activated, this, [this](int index) {
        editItem->setText(itemNoOf(cboItem->itemData(index).toInt()));
    });
    fillLists();
}

void InvFilterDialog::finishLayout()
{
    auto* buttons = new QHBoxLayout;
    btnReset = new QPushButton(QStringLiteral("&Reset"));
    btnReset->setObjectName(QStringLiteral("btnReset"));
    btnOK = new QPushButton(QStringLiteral("OK"));
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Cancel"));
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    buttons->addWidget(btnReset);
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    static_cast<QVBoxLayout*>(layout())->addLayout(buttons);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    connect(btnReset, &QPushButton::clicked, this, [this] { guarded([this] { btnResetClick(); }); });
    connect(btnOK, &QPushButton::clicked, this, [this] { guarded([this] { btnOKClick(); }); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });
}

void InvFilterDialog::guarded(const std::function<void()>& f)
{
    try {
        f();
    } catch (const std::exception& e) {
        ui::showFailure(e);
    }
}

void InvFilterDialog::fillLists()
{
    const int item = GetItemID(), warehouse = GetWarehouseID();
    db::Database& db = database::company();
    cboItem->clear();
    cboItem->addItem(QString(), 0);
    db::Query q(db);
    q.lines() << R"(SELECT "ItemID", "ItemDescription" FROM "Item" ORDER BY "ItemDescription", "ItemID")";
    for (q.open(); q.next();)
        cboItem->addItem(q.asString(QStringLiteral("ItemDescription")), q.asInteger(QStringLiteral("ItemID")));
    cboWarehouse->clear();
    cboWarehouse->addItem(QString(), 0);
    db::Query w(db);
    w.lines() << R"(SELECT "WarehouseID", "WarehouseName" FROM "Warehse" ORDER BY "WarehouseName", "WarehouseID")";
    for (w.open(); w.next();)
        cboWarehouse->addItem(w.asString(QStringLiteral("WarehouseName")), w.asInteger(QStringLiteral("WarehouseID")));
    setComboItem(item);
    setWarehouseID(warehouse);
}

int InvFilterDialog::itemIdOfNumber(const QString& number) const
{
    if (number.isEmpty()) return 0;
    db::Query q(database::company());
    q.lines() << R"(SELECT "ItemID" FROM "Item" WHERE "ItemNo" = :number)";
    q.bind(QStringLiteral("number"), number);
    q.open();
    return q.next() ? q.asInteger(QStringLiteral("ItemID")) : 0;
}

QString InvFilterDialog::itemNoOf(int itemId) const
{
    if (itemId <= 0) return {};
    db::Query q(database::company());
    q.lines() << R"(SELECT "ItemNo" FROM "Item" WHERE "ItemID" = :id)";
    q.bind(QStringLiteral("id"), itemId);
    q.open();
    return q.next() ? q.asString(QStringLiteral("ItemNo")) : QString();
}

void InvFilterDialog::setComboItem(int itemId)
{
    int at = itemId > 0 ? cboItem->findData(itemId) : 0;
    if (at < 0 && itemId > 0) { // an item added since the list was read
        fillLists();
        at = cboItem->findData(itemId);
    }
    cboItem->setCurrentIndex(std::max(0, at));
}

int InvFilterDialog::GetItemID() const { return cboItem ? cboItem->currentData().toInt() : 0; }
int InvFilterDialog::GetWarehouseID() const { return cboWarehouse ? cboWarehouse->currentData().toInt() : 0; }

void InvFilterDialog::setItemID(int itemId)
{
    setComboItem(itemId);
    editItem->setText(itemNoOf(GetItemID()));
}

void InvFilterDialog::setWarehouseID(int warehouseId)
{
    const int at = warehouseId > 0 ? cboWarehouse->findData(warehouseId) : 0;
    cboWarehouse->setCurrentIndex(std::max(0, at));
}

void InvFilterDialog::editItemExit()
{
    const QString number = editItem->text();
    if (number.isEmpty()) return;
    const int id = itemIdOfNumber(number);
    if (!id) {
        setComboItem(0);
        editItem->setFocus();
        editItem->selectAll();
        throw UserError(QStringLiteral("Item no. '%1' not found").arg(number));
    }
    setComboItem(id);
}

void InvFilterDialog::resolveTypedItem()
{
    if (!editItem->text().isEmpty() && GetItemID() == 0) editItemExit();
}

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
    editItem->selectAll();
}

void InvFilterDialog::btnCancelClick()
{
    restoreRemembered();
    reject();
}

void InvFilterDialog::btnResetClick()
{
    setComboItem(0);
    editItem->clear();
    setWarehouseID(0);
    if (isVisible()) editItem->setFocus();
}

void InvFilterDialog::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Delete) {
        if (cboItem->hasFocus()) {
            setComboItem(0);
            editItem->clear();
            return;
        }
        if (cboWarehouse->hasFocus()) {
            setWarehouseID(0);
            return;
        }
    }
    QDialog::keyPressEvent(event);
}

} // namespace kt7::inventory
