/*
 * Prints AP cheques for one bank from a first cheque number. The count label follows the chosen
 * bank, and that count decides whether OK does anything. On OK the checks run in order: something
 * to print, no cheque entry window open, a valid first number, then the print dialog. After that
 * ChequePrinting writes the pages to the printer service and asks whether they printed correctly.
 * The dialog is accepted only when that is confirmed, which is what makes the list refresh.
 */
#include "payables/APChequesPrintForm.h"
#include "database/LookupSources.h"
#include "platform/ui/LookupCombo.h"

#include "payables/APChequeForm.h"
#include "payables/APChequePrinting.h"
#include "platform/db/Query.h"
#include "platform/report/PrinterService.h"
#include "platform/report/Report.h"
#include "platform/system/Environment.h"
#include "platform/ui/DialogButtons.h"
#include "platform/ui/Application.h"
#include "platform/ui/Decision.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/WindowRegistry.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace kt7::payables {

TfrmAPChequesPrint::TfrmAPChequesPrint(db::Database& db, QWidget* parent) : QDialog(parent), db_(db)
{
    ui::registerWindow(this, QStringLiteral("frmAPChequesPrint"));
    setWindowTitle(QStringLiteral("Print AP Cheques"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    cboBank_ = new ui::LookupCombo(this);
    cboBank_->setObjectName(QStringLiteral("cboBank"));
    editFirstNo_ = new QLineEdit(this);
    editFirstNo_->setObjectName(QStringLiteral("editFirstNo"));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&Bank:"), cboBank_);
    form->addRow(QStringLiteral("&First cheque no.:"), editFirstNo_);
    auto* box = new QVBoxLayout(this);
    box->addLayout(form);
    const ui::RunRows rows = ui::addRunRows(this, box, false);
    lblRecordCount_ = rows.count;
    progressBar_ = rows.progress;
    QPushButton* ok = rows.ok;
    QPushButton* cancel = rows.cancel;
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    ui::fillLookup(cboBank_, db_, database::lookups::banks());
    // The bank that ChequePrinting proposes is chosen first, and the cboBankClick call at the end
    // sets the count for it.
    if (const std::optional<int> b = ChequePrinting::proposedBank(db_)) cboBank_->chooseKey(*b);
    connect(cboBank_, &ui::LookupCombo::keyChosen, this, [this] { cboBankClick(); });
    connect(ok, &QPushButton::clicked, this, &TfrmAPChequesPrint::btnOKClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    cboBankClick();
}

// -1 means no bank is chosen.
int TfrmAPChequesPrint::bankId() const { return cboBank_->chosenKey().isValid() ? cboBank_->chosenKey().toInt() : -1; }

void TfrmAPChequesPrint::cboBankClick()
{
    // Without a bank the count is 0, and OK then just closes the dialog.
    count_ = bankId() < 0 ? 0 : ChequePrinting::countToPrint(db_, bankId());
    lblRecordCount_->setText(ChequePrinting::countText(count_));
}

void TfrmAPChequesPrint::btnOKClick()
{
    try {
        if (count_ == 0) {
            reject();
            return;
        }
        // While a cheque entry window is open the run is refused, and the dialog closes after the
        // message.
        if (!ui::accept(ChequePrinting::mayRun(chequeEntryWindowOpen()), this)) {
            reject();
            return;
        }
        int first = 0;
        // The first number is parsed into `first`. A refusal puts focus on the number field and
        // leaves the dialog open.
        Decision number = ChequePrinting::firstNumber(editFirstNo_->text(), first);
        number.field = QStringLiteral("editFirstNo");
        if (!ui::accept(number, this)) return;
        report::PrintDialogState state;
        // Page ranges are turned off in the print dialog. Asking for more than one copy only
        // brings up a message, and the run goes ahead.
        state.pageRangeEnabled = false;
        if (!report::printerService().execPrintDialog(state)) return;
        if (state.copies > 1) ui::messageDlg(multipleCopiesMessage(), ui::DlgType::Information, ui::OK);
        report::PrintSettings settings;
        settings.printerName = state.printerName;
        settings.outputFile = state.outputFile;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        ChequePrinting printing(db_);
        ChequePrintResult r;
        try {
            r = printing.run(
                bankId(), first, localeInfo().country() == QLatin1String("CA"),
                [&](const report::PageModel& pages) { report::printerService().print(pages, settings); },
                [] {
                    // The wait cursor is lifted while the question is shown, then put back.
                    ui::CursorLifted lifted;
                    return ui::messageDlg(printedOkQuestion(), ui::DlgType::Confirmation, ui::Yes | ui::No) == ui::Yes;
                },
                ui::askRetryLifted);
        } catch (const std::exception& e) {
            // A lock given up or a failed write ends the run: its error is shown and the dialog closes.
            QApplication::restoreOverrideCursor();
            ui::showFailure(e);
            reject();
            return;
        }
        QApplication::restoreOverrideCursor();
        // A print error is shown, but whether the dialog is accepted depends only on the
        // confirmation.
        if (!r.printError.isEmpty()) ui::messageDlg(r.printError, ui::DlgType::Error, ui::OK);
        if (r.confirmed) accept();
        else reject();
    } catch (const std::exception& e) {
        // Errors raised before the run starts are shown, and the dialog stays open.
        ui::showFailure(e);
    }
}

} // namespace kt7::payables
