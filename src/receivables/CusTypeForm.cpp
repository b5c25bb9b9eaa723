/*
 * Sets up the shared party type form for customer types. It adds the customer rules for checking
 * and saving, and after a save repositions an open types list on the saved ID.
 */
#include "receivables/CusTypeForm.h"

#include "platform/ui/WindowRegistry.h"
#include "receivables/CusTypesForm.h"
#include "receivables/CustomerRules.h"

namespace kt7::receivables {

TfrmCusType::TfrmCusType(QWidget* parent)
    : PartyTypeForm({QStringLiteral("CusType.DAT"), QStringLiteral("tblCusType"), QStringLiteral("frmCusType"),
                     QStringLiteral("Customer Type"), QStringLiteral("CustomerTypeID"), 250},
                    parent)
{
    checkRule = [this] { return checkCusTypeFields(table()); };
    saveRule = [this](qint64& id) { return saveCusType(table(), &id); };
    afterSave = [](qint64 id) {
        // When the types list is not open, nothing is repositioned.
        if (auto* list = ui::findWindow<TfrmCusTypes>(QStringLiteral("frmCusTypes"))) list->LocateCustomerTypeID(int(id));
    };
    // Called only after the three hooks are set.
    loadControls();
}

} // namespace kt7::receivables
