/*
 * Builds the vendor contact form wholly from a description handed to the shared party contact
 * form; the class adds no behaviour of its own.
 */
#include "payables/VContactForm.h"

namespace kt7::payables {

// After the table, dataset, window name and help context come the contact's link field to its
// vendor and the vendor form's window name.
TfrmVContact::TfrmVContact(QWidget* parent)
    : PartyContactForm({{.table = QStringLiteral("VContact.DAT"),
                         .dataset = QStringLiteral("tblVContact"),
                         .windowName = QStringLiteral("frmVContact"),
                         .helpContext = 110},
                        QStringLiteral("VendorID"),
                        QStringLiteral("frmVendor")},
                       parent)
{
}

} // namespace kt7::payables
