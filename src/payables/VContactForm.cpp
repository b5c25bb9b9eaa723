#include "payables/VContactForm.h"

namespace kt7::payables {
namespace {

ledger::PersonForm::Description vendorContact()
{
    ledger::PersonForm::Description d;
    d.table = QStringLiteral("VContact.DAT");
    d.dataset = QStringLiteral("tblVContact");
    d.windowName = QStringLiteral("frmVContact");
    d.helpContext = 110;
    return d;
}

} // namespace

TfrmVContact::TfrmVContact(QWidget* parent) : PartyContactForm({vendorContact(), QStringLiteral("VendorID"), QStringLiteral("frmVendor")}, parent) {}

} // namespace kt7::payables
