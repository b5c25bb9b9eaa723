/*
 * Sets up the shared party contact form for customer contacts: the CContact.DAT table, the paired
 * layout, CustomerID as the link field and frmCustomer as the owning window, with nothing added.
 */
#include "receivables/CContactForm.h"

namespace kt7::receivables {

TfrmCContact::TfrmCContact(QWidget* parent)
    : PartyContactForm({{.table = QStringLiteral("CContact.DAT"),
                         .dataset = QStringLiteral("tblCContact"),
                         .windowName = QStringLiteral("frmCContact"),
                         .title = QStringLiteral("Customer Contact"),
                         .layout = parties::PersonForm::Description::Layout::Paired},
                        QStringLiteral("CustomerID"),
                        QStringLiteral("frmCustomer")},
                       parent)
{
}

} // namespace kt7::receivables
