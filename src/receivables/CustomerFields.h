#pragma once
// The customer choice of the AR documents' shared dialogs (filter, find): its
// combo ("cboCustomer", "&Customer:") over the customers' IDs, names and numbers.
#include <QString>

namespace kt7::receivables {

template <class Setup>
Setup withCustomerFields(Setup s)
{
    s.partyComboName = QStringLiteral("cboCustomer");
    s.partyLabel = QStringLiteral("&Customer:");
    s.partyTable = QStringLiteral("Customer");
    s.partyIdField = QStringLiteral("CustomerID");
    s.partyNameField = QStringLiteral("CustomerName");
    s.partyNoField = QStringLiteral("CustomerNo");
    return s;
}

} // namespace kt7::receivables
