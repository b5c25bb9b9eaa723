/*
 * Sets up the customer types list on the shared party types form. It supplies the edit form used
 * for New and Edit, the customer-type delete rule and the Print preview. showCusTypes opens it
 * through the shared master-list helper.
 */
#include "receivables/CusTypesForm.h"

#include "receivables/CusTypeForm.h"
#include "receivables/CusTypesReport.h"
#include "receivables/CustomerRules.h"

namespace kt7::receivables {

TfrmCusTypes::TfrmCusTypes()
    : PartyTypesForm({QStringLiteral("frmCusTypes"), QStringLiteral("Customer Types"), QStringLiteral("CusType.DAT"),
                      QStringLiteral("CustomerTypeID"), 250})
{
}

records::MasterRecordForm* TfrmCusTypes::newForm() { return new TfrmCusType; }

std::optional<records::MasterDelete> TfrmCusTypes::recordDelete(db::Table& types) { return cusTypeDelete(types); }

void TfrmCusTypes::mnuPrintClick() { previewCusTypes(table().database()); }

TfrmCusTypes* showCusTypes(int cusTypeId)
{
    // The static_cast relies on the window named frmCusTypes always coming from this factory.
    return static_cast<TfrmCusTypes*>(records::showMasterList(
        QStringLiteral("CusTypes"), QStringLiteral("Customer Types"), QStringLiteral("frmCusTypes"), [] { return new TfrmCusTypes; },
        cusTypeId));
}

} // namespace kt7::receivables
