#include "receivables/CContactForm.h"

namespace kt7::receivables {
namespace {

ledger::PersonForm::Description customerContact()
{
    ledger::PersonForm::Description d;
    d.table = QStringLiteral("CContact.DAT");
    d.dataset = QStringLiteral("tblCContact");
    d.windowName = QStringLiteral("frmCContact");
    d.title = QStringLiteral("Customer Contact");
    d.pairedPhones = true;
    d.emailMinimumWidth = 250;
    return d;
}

} // namespace

TfrmCContact::TfrmCContact(QWidget* parent)
    : PartyContactForm({customerContact(), QStringLiteral("CustomerID"), QStringLiteral("frmCustomer")}, parent)
{
}

} // namespace kt7::receivables
