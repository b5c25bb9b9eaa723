/*
 * Fills in the shared party types list for vendors: the edit form it opens, the delete rules and
 * the printed report. showVendorTypes opens the list through the shared master-list routine under
 * the VendorTypes right.
 */
#include "payables/VendorTypesForm.h"

#include "payables/VendorRules.h"
#include "payables/VendorTypeForm.h"
#include "payables/VendorTypesReport.h"

namespace kt7::payables {

TfrmVendorTypes::TfrmVendorTypes()
    : PartyTypesForm({QStringLiteral("frmVendorTypes"), QStringLiteral("Vendor Types"), QStringLiteral("VendType.DAT"),
                      QStringLiteral("VendorTypeID"), 140})
{
}

records::MasterRecordForm* TfrmVendorTypes::newForm() { return new TfrmVendorType; }

std::optional<records::MasterDelete> TfrmVendorTypes::recordDelete(db::Table& types) { return vendorTypeDelete(types); }

void TfrmVendorTypes::mnuPrintClick() { previewVendorTypes(table().database()); }

TfrmVendorTypes* showVendorTypes(int vendorTypeId)
{
    // The cast holds as long as the window named frmVendorTypes is always one this factory built.
    return static_cast<TfrmVendorTypes*>(records::showMasterList(
        QStringLiteral("VendorTypes"), QStringLiteral("Vendor Types"), QStringLiteral("frmVendorTypes"), [] { return new TfrmVendorTypes; },
        vendorTypeId));
}

} // namespace kt7::payables
