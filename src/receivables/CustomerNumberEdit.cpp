/*
 * Gives the shared party-number edit the customer's description and control names, and routes its
 * three hooks (picking, checking a picked ID and opening the list) to the customer lookup, the
 * customer rules and the customers list.
 */
#include "receivables/CustomerNumberEdit.h"

#include "receivables/CustomerRules.h"
#include "receivables/CustomerSearchForm.h"
#include "receivables/CustomersForm.h"

namespace kt7::receivables {

CustomerNumberEdit::CustomerNumberEdit(QWidget* parent)
    : PartyNumberEdit({.kind = &customerKind(),
                       .nameIndex = QStringLiteral("CustomerName1"),
                       .editName = QStringLiteral("editCustomerNo"),
                       .comboName = QStringLiteral("cboCustomer"),
                       .buttonName = QStringLiteral("btnCustomer"),
                       .buttonTip = QStringLiteral("Customers")},
                      parent)
{
    // Re-emits the base's Enter signal under the customer name, so documents connect to
    // enterWithCustomer without knowing the party base.
    connect(this, &PartyNumberEdit::enterWithParty, this, &CustomerNumberEdit::enterWithCustomer);
}

std::optional<int> CustomerNumberEdit::pick(QWidget* anchor, int currentId, QChar key, bool byNumber, bool allowSuspended)
{
    return pickCustomer(anchor, currentId, key, byNumber, allowSuspended);
}

Decision CustomerNumberEdit::mayChoose(db::Database& db, int customerId, bool allowSuspended)
{
    return mayChooseCustomer(db, customerId, allowSuspended);
}

void CustomerNumberEdit::showList(int customerId) { showCustomers(customerId); }

} // namespace kt7::receivables
