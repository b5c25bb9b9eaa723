#pragma once
// The customer part of the AR invoices and AR payments find dialogs: the
// customer number and name ("editCustomer", "cboCustomer", "&Customer:") and
// "Customer no. '<no>' not found".
#include "platform/ui/LookupCombo.h"
#include "documents/DocumentFindDialog.h"
#include "receivables/CustomerFields.h"

namespace kt7::receivables {

class CustomerDocumentFind : public documents::DocumentFindDialog {
    Q_OBJECT
public:
    QLineEdit*& editCustomer = editParty;
    ui::LookupCombo*& cboCustomer = cboParty;

protected:
    CustomerDocumentFind(Setup setup, QWidget* parent) : DocumentFindDialog(withCustomers(std::move(setup)), parent) {}

private:
    static Setup withCustomers(Setup s)
    {
        s.partyEditName = QStringLiteral("editCustomer");
        s.partyNotFound = QStringLiteral("Customer no. '%1' not found");
        return withCustomerFields(std::move(s));
    }
};

} // namespace kt7::receivables
