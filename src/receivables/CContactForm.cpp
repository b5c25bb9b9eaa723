#include "receivables/CContactForm.h"

#include "ledger/PartyContact.h"
#include "ledger/PartyForm.h"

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

TfrmCContact::TfrmCContact(QWidget* parent) : PersonForm(customerContact(), parent)
{
    checkRecord = [this] { ledger::checkContactFields(table()); };
    saveRecord = [this] {
        table().post();
        return qint64(table().asInteger(QStringLiteral("ContactID")));
    };
    afterSave = [this](qint64 contactId) {
        ledger::PartyForm::showSavedContact(QStringLiteral("frmCustomer"), table().asInteger(QStringLiteral("CustomerID")), int(contactId));
    };
    recordChanged = [this] {
        const QString full = fullName();
        setWindowTitle((full.isEmpty() ? QStringLiteral("New Contact") : full) + QStringLiteral(" at ") + CustomerName);
        showButtons();
    };
    loadControls();
}

void TfrmCContact::newContact()
{
    startInsert();
    table().setValue(QStringLiteral("CustomerID"), CustomerID);
    loadControls();
}

bool TfrmCContact::openContact(int contactId) { return locate(QStringLiteral("ContactID"), contactId); }

} // namespace kt7::receivables
