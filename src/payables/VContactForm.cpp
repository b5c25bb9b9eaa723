#include "payables/VContactForm.h"

#include "ledger/PartyContact.h"
#include "ledger/PartyForm.h"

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

TfrmVContact::TfrmVContact(QWidget* parent) : PersonForm(vendorContact(), parent)
{
    checkRecord = [this] { ledger::checkContactFields(table()); };
    saveRecord = [this] {
        table().post();
        return qint64(table().asInteger(QStringLiteral("ContactID")));
    };
    afterSave = [this](qint64 contactId) {
        ledger::PartyForm::showSavedContact(QStringLiteral("frmVendor"), table().asInteger(QStringLiteral("VendorID")), int(contactId));
    };
    recordChanged = [this] {
        const QString full = fullName();
        setWindowTitle((full.isEmpty() ? QStringLiteral("New Contact") : full) + QStringLiteral(" at ") + VendorName);
        showButtons();
    };
    loadControls();
}

void TfrmVContact::newContact()
{
    startInsert();
    table().setValue(QStringLiteral("VendorID"), VendorID);
    loadControls();
}

bool TfrmVContact::openContact(int contactId) { return locate(QStringLiteral("ContactID"), contactId); }

} // namespace kt7::payables
