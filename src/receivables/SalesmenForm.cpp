/*
 * Builds the salesmen list on Salesman.DAT in FullName index order with four grid columns, and
 * adds Phone and E-Mail actions to the list's popup menu. Both actions work on the current row.
 * They are re-enabled whenever the popup is about to show or the current row changes, so each is
 * live only when that row has the field it needs. New, Edit and Delete go through MasterListForm,
 * with TfrmSalesman as the edit form and salesmanDelete as the delete rule.
 */
#include "receivables/SalesmenForm.h"

#include "parties/PartyContact.h"
#include "platform/ui/WindowRegistry.h"
#include "receivables/CustomerRules.h"
#include "receivables/CustomersForm.h"
#include "receivables/SalesmanForm.h"
#include "receivables/SalesmenReport.h"

#include <QAction>
#include <QMenu>

namespace kt7::receivables {

TfrmSalesmen::TfrmSalesmen()
    : MasterListForm(QStringLiteral("frmSalesmen"), QStringLiteral("Salesmen"), QStringLiteral("Salesman.DAT"), QStringLiteral("FullName"),
                     QStringLiteral("SalesmanID"),
                     {{QStringLiteral("LastName"), QStringLiteral("Last Name"), 90},
                      {QStringLiteral("FirstName"), QStringLiteral("First Name"), 80},
                      {QStringLiteral("JobTitle"), QStringLiteral("Job Title"), 132},
                      {QStringLiteral("BusinessPhone"), QStringLiteral("Phone"), 100}},
                     240, QStringLiteral("Salesmen &Help"))
{
    // The actions are added only when a child menu named PopupMenu1 is found; otherwise popPhone
    // and popEMail stay null.
    if (auto* popup = findChild<QMenu*>(QStringLiteral("PopupMenu1"))) {
        popup->addSeparator();
        popPhone = popup->addAction(QStringLiteral("&Phone"));
        popPhone->setObjectName(QStringLiteral("popPhone"));
        popEMail = popup->addAction(QStringLiteral("E-&Mail"));
        popEMail->setObjectName(QStringLiteral("popEMail"));
        connect(popPhone, &QAction::triggered, this, [this] { run([this] { popPhoneClick(); }); });
        connect(popEMail, &QAction::triggered, this, [this] { run([this] { popEMailClick(); }); });
        connect(popup, &QMenu::aboutToShow, this, [this] { updatePopup(); });
    }
    connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { updatePopup(); });
    updatePopup();
}

void TfrmSalesmen::updatePopup()
{
    // popEMail is created together with popPhone, so this one null test covers both.
    if (!popPhone) return;
    const bool any = !table().isEmpty();
    // An empty table disables both actions, whatever the fields read.
    popPhone->setEnabled(any && !table().asString(QStringLiteral("BusinessPhone")).isEmpty());
    popEMail->setEnabled(any && !table().asString(QStringLiteral("EMail")).isEmpty());
}

records::MasterRecordForm* TfrmSalesmen::newForm() { return new TfrmSalesman; }

std::optional<records::MasterDelete> TfrmSalesmen::recordDelete(db::Table& salesmen) { return salesmanDelete(salesmen); }

void TfrmSalesmen::mnuPrintClick() { previewSalesmen(table().database()); }

void TfrmSalesmen::popPhoneClick()
{
    if (table().isEmpty()) return;
    const QString phone = table().asString(QStringLiteral("BusinessPhone"));
    // Dials only when a business phone exists, passing the contact's name built from first and
    // last name.
    if (!phone.isEmpty())
        parties::dialPhone(contactFullName(table().asString(QStringLiteral("FirstName")), table().asString(QStringLiteral("LastName"))),
                           phone);
}

void TfrmSalesmen::popEMailClick()
{
    if (!table().isEmpty()) parties::openAddress(parties::partyMailUrl(table().asString(QStringLiteral("EMail"))));
}

TfrmSalesmen* showSalesmen(int salesmanId)
{
    // The factory only creates TfrmSalesmen, and the list is looked up by the name frmSalesmen;
    // the static_cast relies on both.
    return static_cast<TfrmSalesmen*>(records::showMasterList(
        QStringLiteral("Salesmen"), QStringLiteral("Salesmen"), QStringLiteral("frmSalesmen"), [] { return new TfrmSalesmen; },
        salesmanId));
}

} // namespace kt7::receivables
