/*
 * Adapts the shared party number edit to vendors: the constructor supplies the vendor description,
 * name index and control names, and the three overrides send picking to the vendor lookup, the
 * pick check to the vendor rules and the button to the vendors list.
 */
#include "payables/VendorNumberEdit.h"

#include "payables/VendorRules.h"
#include "payables/VendorSearchForm.h"
#include "payables/VendorsForm.h"

namespace kt7::payables {

VendorNumberEdit::VendorNumberEdit(QWidget* parent)
    : PartyNumberEdit({.kind = &vendorKind(),
                       .nameIndex = QStringLiteral("VendorName1"),
                       .editName = QStringLiteral("editVendorNo"),
                       .comboName = QStringLiteral("cboVendor"),
                       .buttonName = QStringLiteral("btnVendor"),
                       .buttonTip = QStringLiteral("Vendors")},
                      parent)
{
    // Re-emits the base's enter-with-party signal under the vendor name for forms that connect to
    // it.
    connect(this, &PartyNumberEdit::enterWithParty, this, &VendorNumberEdit::enterWithVendor);
}

std::optional<int> VendorNumberEdit::pick(QWidget* anchor, int currentId, QChar key, bool byNumber, bool allowSuspended)
{
    return pickVendor(anchor, currentId, key, byNumber, allowSuspended);
}

Decision VendorNumberEdit::mayChoose(db::Database& db, int vendorId, bool allowSuspended)
{
    return mayChooseVendor(db, vendorId, allowSuspended);
}

void VendorNumberEdit::showList(int vendorId) { showVendors(vendorId); }

} // namespace kt7::payables
