/*
 * Implements the AR payments list's commands on top of PaymentDocumentsForm, which the constructor
 * configures with the ARPmt table, its index and its field names. Filtering runs from the filter
 * dialog's choice through paymentsFilter into the table, and then the list moves to its first row
 * and reloads. The Filter flag is dropped when the choice selects nothing. The entry, edit,
 * delete, print, post and customer commands each act on the table's current row or filter.
 */
#include "receivables/ARPaymentsForm.h"

#include "platform/ui/WindowRegistry.h"
#include "receivables/ARPaymentForm.h"
#include "receivables/ARPaymentsFindForm.h"
#include "receivables/ARPaymentsPostForm.h"
#include "receivables/ARPaymentsReport.h"
#include "receivables/CustomerForm.h"
#include "shell/ModuleWindows.h"

namespace kt7::receivables {

QString paymentPeriodText(const QVariant& period, const QVariant& year)
{
    // With no period the cell is empty; otherwise both values are printed as whole numbers, so
    // period 11 with year 7 gives "11/7".
    if (period.isNull() || !period.isValid()) return {};
    return QStringLiteral("%1/%2").arg(period.toInt()).arg(year.toInt());
}

TfrmARPayments::TfrmARPayments()
    : PaymentDocumentsForm({.objectName = QStringLiteral("frmARPayments"),
                            .caption = QStringLiteral("AR Payments"),
                            .tableName = QStringLiteral("ARPmt.DAT"),
                            .indexName = QStringLiteral("PaymentDateChequeNoDESC"),
                            .idField = QStringLiteral("PaymentID"),
                            .dateField = QStringLiteral("PaymentDate"),
                            .partyField = QStringLiteral("CustomerID"),
                            .partyNoTitle = QStringLiteral("Customer no."),
                            .partyNoWidth = 75,
                            .helpContext = 230,
                            .helpCaption = QStringLiteral("AR Payments &Help"),
                            .partyTable = QStringLiteral("Customer"),
                            .partyIdField = QStringLiteral("CustomerID"),
                            .partyNoField = QStringLiteral("CustomerNo"),
                            .partyNameField = QStringLiteral("CustomerName"),
                            .partyCommand = "mnuCustomer",
                            .partyMenuText = QStringLiteral("&Customer"),
                            .partyPopupText = QStringLiteral("Customer"),
                            .periodText = paymentPeriodText,
                            .chequeNoText = nullptr,
                            .sortDateText = QStringLiteral("&Date"),
                            .sortChequeNoText = QStringLiteral("C&heque no."),
                            .popReconciledText = QStringLiteral("Reconciled"),
                            .popPhoneText = QStringLiteral("Phone"),
                            .popEMailText = QStringLiteral("E-Mail"),
                            .popupSeparator = true,
                            .contactTrimmed = false,
                            .findTip = QStringLiteral("Find Payment")})
{
}

void TfrmARPayments::resetView()
{
    setOutstanding(false);
    setFiltered(false);
    // The dialog's choices are reset only when the window exists; without it, applyFilter reads a
    // default choice anyway.
    if (auto* f = ui::findWindow<TfrmARPaymentsFilter>(QStringLiteral("frmARPaymentsFilter"))) f->btnResetClick();
    applyFilter();
}

void TfrmARPayments::applyFilter()
{
    PaymentsFilterChoice choice;
    if (auto* f = ui::findWindow<TfrmARPaymentsFilter>(QStringLiteral("frmARPaymentsFilter"))) choice = f->choice();
    // When Filter is ticked but the choice selects nothing, the flag is cleared, so the caption
    // and tick never report a filter that adds no condition.
    setFiltered(filtered() && !choice.choosesNothing());
    table().setFilter(paymentsFilter(table().database(), choice, filtered(), outstanding()));
    setWindowTitle(caption());
    // After a new filter the old current row may no longer be visible, so the list moves to the
    // first row before reloading.
    table().first();
    grid->reload();
}

void TfrmARPayments::applyFilterChoice()
{
    // Filter is set first, and applyFilter may then clear it again if the dialog's choice is
    // empty.
    setFiltered(true);
    loadParties();
    applyFilter();
    FormShow();
}

void TfrmARPayments::mnuFilterClick()
{
    showDialog(TfrmARPaymentsFilter::instance());
    setFiltered(filtered()); // the tick follows the filter, not the click
}

void TfrmARPayments::btnNewClick()
{
    auto* form = new TfrmARPayment;
    form->startNew();
    form->show();
}

void TfrmARPayments::btnEditClick()
{
    if (table().isEmpty()) {
        btnNewClick();
        return;
    }
    auto* form = new TfrmARPayment;
    // If the entry form can't locate the row's PaymentID, the form is deleted before it is ever
    // shown, and the list is refreshed instead.
    if (!form->locatePayment(table().asInteger(QStringLiteral("PaymentID")))) {
        delete form;
        mnuRefreshClick();
        return;
    }
    form->show();
}

void TfrmARPayments::btnDeleteClick()
{
    // With an empty list there is no current cheque to delete, so nothing happens.
    if (table().isEmpty()) return;
    const QString no = table().asString(QStringLiteral("ChequeNo"));
    deleteCurrentDocument(QStringLiteral("Delete cheque '%1'?").arg(no), QStringLiteral("ARInvPmt"), no);
}

void TfrmARPayments::mnuPrintClick() { previewARPayments(table().database(), table().filter(), sortedByChequeNo(), outstanding()); }

void TfrmARPayments::mnuPostClick()
{
    // showWhenEmpty is true, so the dialog appears even when nothing waits. The list is refreshed
    // whatever postPayments returns.
    postPayments(this, true);
    mnuRefreshClick();
}

void TfrmARPayments::mnuCustomerClick()
{
    if (table().isEmpty() || table().isNull(QStringLiteral("CustomerID"))) return;
    // Shows nothing unless the Customers command is allowed.
    if (!shell::commandAllowed(QStringLiteral("Customers"), QStringLiteral("Customers"))) return;
    showCustomer(table().asInteger(QStringLiteral("CustomerID")));
}

void TfrmARPayments::mnuFindClick()
{
    showDialog(TfrmARPaymentsFind::instance(this));
    updateRowCommands();
}

// On close, showWhenEmpty is false, so the dialog appears only when unposted payments wait.
void TfrmARPayments::postOnClose() { postPayments(this, false); }

} // namespace kt7::receivables
