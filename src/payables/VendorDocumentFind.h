#pragma once
// The vendor part of the AP invoices and AP cheques find dialogs: the vendor
// number ("editVendor", up to 10 characters, looked up again when left) and
// name ("cboVendor") over the vendors by name, number and ID, and
// "Vendor no. '<no>' not found".
#include "platform/ui/LookupCombo.h"
#include "documents/DocumentFindDialog.h"

namespace kt7::payables {

class VendorDocumentFind : public documents::DocumentFindDialog {
    Q_OBJECT
public:
    QLineEdit*& editVendor = editParty;
    ui::LookupCombo*& cboVendor = cboParty;

protected:
    VendorDocumentFind(Setup setup, QWidget* parent) : DocumentFindDialog(withVendors(std::move(setup)), parent) {}

private:
    static Setup withVendors(Setup s)
    {
        s.partyEditName = QStringLiteral("editVendor");
        s.partyComboName = QStringLiteral("cboVendor");
        s.partyNoMaxLength = 10;
        s.partyTable = QStringLiteral("Vendor");
        s.partyIdField = QStringLiteral("VendorID");
        s.partyNameField = QStringLiteral("VendorName");
        s.partyNoField = QStringLiteral("VendorNo");
        s.partyNotFound = QStringLiteral("Vendor no. '%1' not found");
        s.lookUpOnExit = true;
        return s;
    }
};

} // namespace kt7::payables
