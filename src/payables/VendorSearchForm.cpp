/*
 * The vendor lookup is the shared party search form set up for vendors. instance() reuses the one
 * window by its name, so its state carries over between calls. pickVendor and findVendor pass a
 * factory for that instance to the shared pick and find routines, and mayChoose applies the vendor
 * pick check when the user chooses.
 */
#include "payables/VendorSearchForm.h"

#include "payables/VendorRules.h"
#include "platform/ui/WindowRegistry.h"

namespace kt7::payables {

TfrmVendorSearch::TfrmVendorSearch(QWidget* parent)
    : PartySearchForm({.windowName = QStringLiteral("frmVendorSearch"),
                       .caption = QStringLiteral("Vendor"),
                       .kind = &vendorKind(),
                       .byNumber = QStringLiteral("VendorNo"),
                       .byName = QStringLiteral("VendorName1"),
                       .typeTip = QStringLiteral("Vendor Type Filter"),
                       .numberEditName = QStringLiteral("editVendorNo"),
                       .nameEditName = QStringLiteral("editVendorName"),
                       .typeComboName = QStringLiteral("cboVendorType"),
                       .foldOtherLetters = false},
                      parent),
      editVendorNo(editNumber), editVendorName(editName), cboVendorType(cboType)
{
}

TfrmVendorSearch* TfrmVendorSearch::instance()
{
    // A window found under this name is reused; otherwise a new one is made, which later calls
    // then find.
    if (auto* w = ui::findWindow<TfrmVendorSearch>(QStringLiteral("frmVendorSearch"))) return w;
    return new TfrmVendorSearch;
}

Decision TfrmVendorSearch::mayChoose(db::Database& db, int vendorId, bool allowSuspended)
{
    return mayChooseVendor(db, vendorId, allowSuspended);
}

std::optional<int> pickVendor(QWidget* anchor, int currentId, QChar key, bool byNumber, bool allowSuspended)
{
    // A factory rather than a window is passed, so the shared code obtains the instance itself.
    return parties::pickParty([] { return TfrmVendorSearch::instance(); }, anchor, currentId, key, byNumber, allowSuspended);
}

std::optional<int> findVendor(QWidget* caller, const db::Filter& baseFilter, QChar key)
{
    return parties::findParty([] { return TfrmVendorSearch::instance(); }, caller, baseFilter, key);
}

} // namespace kt7::payables
