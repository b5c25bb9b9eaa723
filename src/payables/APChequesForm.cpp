/*
 * Builds the AP cheques list on the shared PaymentDocumentsForm, set up for the APCheq table and
 * its vendors, and routes the list's commands to the cheque forms and dialogs. The filter state is
 * filter_ together with the base's outstanding flag: applyFilter turns both into the table filter,
 * then goes to the first row and reloads the grid. Commands that change cheques elsewhere (a
 * cheque run, printing cheques, posting) end with mnuRefreshClick. The File menu gains Print
 * Cheques next to the base's print command.
 */
#include "payables/APChequesForm.h"

#include "payables/APChequeForm.h"
#include "payables/APChequeNewForm.h"
#include "payables/APChequesFindForm.h"
#include "payables/APChequesPostForm.h"
#include "payables/APChequesPrintForm.h"
#include "payables/APChequesReport.h"
#include "payables/VendorForm.h"
#include "platform/system/Error.h"
#include "platform/ui/WindowRegistry.h"
#include "shell/MainServices.h"

#include <QAction>
#include <QDialog>
#include <QMenu>
#include <QMenuBar>

namespace kt7::payables {

QString chequeNoText(const QVariant& chequeNo)
{
    // A cheque without a number shows "Not Printed " with its trailing space; any other value
    // shows at most its first 10 characters.
    if (chequeNo.isNull() || !chequeNo.isValid()) return QStringLiteral("Not Printed ");
    return chequeNo.toString().left(10);
}

QString periodText(const QVariant& period, const QVariant& year)
{
    if (period.isNull() || !period.isValid()) return {};
    // The period is not padded: period 3 gives "3/" followed by the year.
    return QStringLiteral("%1/%2").arg(period.toInt()).arg(year.toInt());
}

TfrmAPCheques::TfrmAPCheques()
    : PaymentDocumentsForm({.objectName = QStringLiteral("frmAPCheques"),
                            .caption = QStringLiteral("AP Cheques"),
                            .tableName = QStringLiteral("APCheq.DAT"),
                            .indexName = QStringLiteral("ChequeDateChequeNoDESC"),
                            .idField = QStringLiteral("ChequeID"),
                            .dateField = QStringLiteral("ChequeDate"),
                            .partyField = QStringLiteral("VendorID"),
                            .partyNoTitle = QStringLiteral("Vendor no."),
                            .partyNoWidth = 67,
                            .helpContext = 130,
                            .helpCaption = QStringLiteral("AP Cheques &Help"),
                            .partyTable = QStringLiteral("Vendor"),
                            .partyIdField = QStringLiteral("VendorID"),
                            .partyNoField = QStringLiteral("VendorNo"),
                            .partyNameField = QStringLiteral("VendorName"),
                            .partyCommand = "mnuVendor",
                            .partyMenuText = QStringLiteral("&Vendor"),
                            .partyPopupText = QStringLiteral("Vendor"),
                            .periodText = periodText,
                            .chequeNoText = chequeNoText,
                            .sortDateText = QStringLiteral("&Date"),
                            .sortChequeNoText = QStringLiteral("&Cheque no."),
                            .popReconciledText = QStringLiteral("&Reconciled"),
                            .popPhoneText = QStringLiteral("&Phone"),
                            .popEMailText = QStringLiteral("E-&Mail"),
                            .popupSeparator = false,
                            .contactTrimmed = true,
                            .findTip = QStringLiteral("Find Cheque")})
{
    // File: Print List and Print Cheques.
    if (auto* print = findChild<QAction*>(QStringLiteral("mnuPrint"))) {
        // Print Cheques goes straight after Print List in whichever menu holds mnuPrint. When
        // Print List is last, value(i + 1) is null and insertAction appends the new action.
        print->setText(QStringLiteral("&Print List..."));
        auto* cheques = new QAction(QStringLiteral("Print &Cheques..."), this);
        cheques->setObjectName(QStringLiteral("mnuPrintCheques"));
        connect(cheques, &QAction::triggered, this, [this] { run([this] { mnuPrintChequesClick(); }); });
        for (QMenu* m : menuBar()->findChildren<QMenu*>())
            if (m->actions().contains(print)) {
                const int i = int(m->actions().indexOf(print));
                m->insertAction(m->actions().value(i + 1), cheques);
            }
    }
}

// The filter dialog is reset as well, if it exists, so that its controls agree with the unfiltered
// list.
void TfrmAPCheques::resetView()
{
    setOutstanding(false);
    filter_ = {};
    if (auto* dialog = ui::findWindow<TfrmAPChequesFilter>(QStringLiteral("frmAPChequesFilter"))) dialog->btnResetClick();
    applyFilter();
}

void TfrmAPCheques::applyFilter()
{
    // The same filter is built for the list report in mnuPrintClick, so the report always shows
    // what the list shows.
    table().setFilter(payables::chequesFilter(filter_, outstanding()));
    setFiltered(filter_.active());
    setWindowTitle(caption());
    // The row changes after the filter, so the list goes to its top and reloads before the row
    // commands are enabled again.
    table().first();
    grid->reload();
    updateRowCommands();
}

void TfrmAPCheques::btnNewClick()
{
    TfrmAPChequeNew* dialog = TfrmAPChequeNew::instance();
    if (showDialog(dialog) != QDialog::Accepted) return;
    // One cheque entered by hand opens a cheque form. Otherwise the cheque run has written
    // cheques, so the list is refreshed and goes to its top.
    if (dialog->singleCheque()) {
        auto* form = new TfrmAPCheque;
        form->startNew();
        form->show();
        return;
    }
    mnuRefreshClick();
    table().first();
    grid->reload();
}

void TfrmAPCheques::btnEditClick()
{
    // On an empty list, Edit works as New.
    if (table().isEmpty()) {
        btnNewClick();
        return;
    }
    auto* form = new TfrmAPCheque;
    // When the current row's cheque cannot be found, the form is dropped unshown and the list is
    // refreshed.
    if (!form->locateCheque(table().asInteger(QStringLiteral("ChequeID")))) {
        delete form;
        mnuRefreshClick();
        return;
    }
    form->show();
}

void TfrmAPCheques::btnDeleteClick()
{
    if (table().isEmpty()) return;
    const QVariant no = table().value(QStringLiteral("ChequeNo"));
    // An unprinted cheque (null number, or below 1) is named by its vendor; a printed one by its
    // number. The number, "0" when null, is also passed along with "APInvChq".
    const QString question = no.isNull() || no.toInt() < 1 ? QStringLiteral("Delete cheque for '%1'?").arg(currentParty().name)
                                                           : QStringLiteral("Delete cheque '%1'?").arg(no.toInt());
    deleteCurrentDocument(question, QStringLiteral("APInvChq"), QString::number(no.toInt()));
}

void TfrmAPCheques::mnuPrintClick()
{
    previewAPCheques(table().database(), payables::chequesFilter(filter_, outstanding()), sortedByChequeNo(), outstanding());
}

void TfrmAPCheques::mnuPrintChequesClick()
{
    // With no printer the command stops with a user error before the dialog opens.
    if (!shell::printerDefined()) throw UserError(shell::noPrinterMessage());
    TfrmAPChequesPrint dialog(table().database(), this);
    // The list is refreshed only when printing was confirmed, which is when the dialog is
    // accepted.
    if (showDialog(&dialog) == QDialog::Accepted) mnuRefreshClick();
}

void TfrmAPCheques::mnuPostClick()
{
    // The list is refreshed after the dialog whether or not it posted anything.
    postCheques(this, true);
    mnuRefreshClick();
}

void TfrmAPCheques::setChequesFilter(const ChequesFilter& f)
{
    filter_ = f;
    applyFilter();
}

void TfrmAPCheques::mnuFilterClick()
{
    setFiltered(filter_.active()); // the tick follows the filter, not the click
    TfrmAPChequesFilter* dialog = TfrmAPChequesFilter::instance();
    if (showDialog(dialog) != QDialog::Accepted) return;
    // On OK the parties are loaded again before the new filter is applied.
    loadParties();
    setChequesFilter(dialog->filter());
}

void TfrmAPCheques::showVendorCheques(int vendorId)
{
    TfrmAPChequesFilter* dialog = TfrmAPChequesFilter::instance();
    // The dialog is reset and given the vendor, so that opening it later shows the same filter the
    // list now has.
    dialog->btnResetClick();
    dialog->SetVendorID(vendorId);
    ChequesFilter f;
    f.vendorId = vendorId;
    setChequesFilter(f);
}

void TfrmAPCheques::mnuVendorClick()
{
    // Nothing happens without a row or when the row has no vendor.
    if (table().isEmpty() || table().isNull(QStringLiteral("VendorID"))) return;
    showVendor(table().asInteger(QStringLiteral("VendorID")));
}

void TfrmAPCheques::mnuFindClick()
{
    showDialog(TfrmAPChequesFind::instance(this));
    // The dialog may have moved the current row, so the row commands are updated again.
    updateRowCommands();
}

// On closing, the dialog is passed false, so it does not appear when nothing waits to be posted.
void TfrmAPCheques::postOnClose() { postCheques(this, false); }

} // namespace kt7::payables
