/*
 * Sets up the vendor type edit form on the shared party type form: its check and save hooks call
 * the vendor type rules on the form's table, and after a save an open vendor types list moves to
 * the saved ID.
 */
#include "payables/VendorTypeForm.h"

#include "payables/VendorRules.h"
#include "payables/VendorTypesForm.h"
#include "platform/ui/WindowRegistry.h"

namespace kt7::payables {

TfrmVendorType::TfrmVendorType(QWidget* parent)
    : PartyTypeForm({QStringLiteral("VendType.DAT"), QStringLiteral("tblVendType"), QStringLiteral("frmVendorType"),
                     QStringLiteral("Vendor Type"), QStringLiteral("VendorTypeID"), 140},
                    parent)
{
    checkRule = [this] { return checkVendorTypeFields(table()); };
    saveRule = [this](qint64& id) { return saveVendorType(table(), &id); };
    // When no vendor types list is open, nothing happens.
    afterSave = [](qint64 id) {
        if (auto* list = ui::findWindow<TfrmVendorTypes>(QStringLiteral("frmVendorTypes"))) list->LocateVendorTypeID(int(id));
    };
    // Called after the hooks are set.
    loadControls();
}

} // namespace kt7::payables
