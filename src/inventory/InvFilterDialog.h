#pragma once
// What the inventory totals and history filters share: the item chosen by
// number (typed, followed by the description combo) or by description, the
// warehouse combo, and the Reset, OK and Cancel buttons. The dialogs add
// their own rows below the warehouse.
#include "platform/ui/LookupCombo.h"
#include <QDialog>

class QComboBox;
class QFormLayout;
class QLineEdit;
class QPushButton;

namespace kt7::ui {
class NumberNameChoice;
}

namespace kt7::inventory {

class InvFilterDialog : public QDialog {
    Q_OBJECT
public:
    void SetItemID(int itemId) { setItemID(itemId); }
    void SetWarehouseID(int warehouseId) { setWarehouseID(warehouseId); }
    int GetItemID() const;
    int GetWarehouseID() const;
    // Sets the combo and writes the item's number into the edit.
    void setItemID(int itemId);
    void setWarehouseID(int warehouseId);

    virtual void btnOKClick() = 0;
    // Puts back the choices the dialog was shown with and closes.
    void btnCancelClick();
    // Esc and the close box: the Cancel step.
    void reject() override;
    virtual void btnResetClick();

    QLineEdit* editItem = nullptr;
    ui::LookupCombo* cboItem = nullptr; // descriptions, the ItemID as item data
    ui::LookupCombo* cboWarehouse = nullptr;
    QPushButton* btnReset = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

protected:
    InvFilterDialog(const QString& objectName, const QString& caption, QWidget* parent = nullptr);
    // Adds the buttons; call at the end of the subclass's constructor.
    void finishLayout();
    // Reloads the item and warehouse lists, keeping the choices.
    void fillLists();
    // Remembers the current choices for Cancel; subclasses remember theirs too.
    virtual void remember();
    virtual void restoreRemembered();
    // The item number typed (also taken when the edit is left): an unknown
    // one raises "Item no. '<text>' not found" (the edit focused with its text
    // selected, the combo cleared); a known one sets the combo.
    void takeTypedItem();
    void showEvent(QShowEvent* event) override;
    QFormLayout* form = nullptr;

private:
    ui::NumberNameChoice* item_ = nullptr;
    int savedItem_ = 0, savedWarehouse_ = 0;
};

} // namespace kt7::inventory
