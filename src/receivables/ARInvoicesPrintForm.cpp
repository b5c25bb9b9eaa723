/*
 * Prints every unprinted AR invoice, or one chosen invoice, through ARInvoicePrinting, and marks
 * them printed once the user confirms they came out. The constructor builds the count label,
 * progress bar and OK/Cancel rows, retitles the dialog for a single invoice and counts the
 * selection. btnOKClick then checks the run may start, reads the default copies, shows the printer
 * dialog and runs the printing with callbacks for output, confirmation, retry and progress.
 * printARInvoices is the entry point that refuses without a default printer.
 */
#include "receivables/ARInvoicesPrintForm.h"

#include "database/CompanyDatabase.h"
#include "platform/db/Query.h"
#include "platform/report/PrinterService.h"
#include "platform/system/Error.h"
#include "platform/ui/DialogButtons.h"
#include "platform/ui/Application.h"
#include "platform/ui/Decision.h"
#include "platform/ui/Placement.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/WindowRegistry.h"
#include "receivables/ARInvoice.h"
#include "receivables/ARInvoiceForm.h"
#include "receivables/ARInvoiceReport.h"
#include "shell/MainServices.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

namespace kt7::receivables {

TfrmARInvoicesPrint::TfrmARInvoicesPrint(db::Database& db, std::optional<int> oneInvoice, QWidget* parent)
    : QDialog(parent), db_(db), one_(oneInvoice)
{
    ui::registerWindow(this, QStringLiteral("frmARInvoicesPrint"));
    setWindowTitle(QStringLiteral("Print AR Invoices"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto* box = new QVBoxLayout(this);
    const ui::RunRows rows = ui::addRunRows(this, box, true);
    lblRecordCount = rows.count;
    ProgressBar1 = rows.progress;
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    connect(rows.ok, &QPushButton::clicked, this, &TfrmARInvoicesPrint::btnOKClick);
    connect(rows.cancel, &QPushButton::clicked, this, &QDialog::reject);

    // For one invoice the title becomes "Print AR Invoice <no>" or, when already printed, "Reprint
    // AR Invoice <no>"; if the header is not found the title stays "Print AR Invoices".
    if (one_) {
        if (const std::optional<ARInvHeader> h = readARInvHeader(db_, *one_))
            setWindowTitle((h->printed ? QStringLiteral("Reprint AR Invoice ") : QStringLiteral("Print AR Invoice ")) + h->invoiceNo);
    }
    // The count drives the label, the progress range and the early exit in btnOKClick when it is
    // 0.
    count_ = int(ARInvoicePrinting::selection(db_, one_).size());
    lblRecordCount->setText(ARInvoicePrinting::countText(count_));
    // Wide enough for the caption ("Reprint AR Invoice <no>") in the title bar.
    lblRecordCount->setMinimumWidth(fontMetrics().horizontalAdvance(windowTitle()) + 120);
}

// The reprint flag is read back from the title set in the constructor, so changing that caption
// text changes what the run is told.
bool TfrmARInvoicesPrint::reprint() const { return windowTitle().startsWith(QLatin1String("Reprint")); }

void TfrmARInvoicesPrint::btnOKClick()
{
    try {
        // Nothing to print: OK closes the dialog as rejected without opening the printer dialog.
        if (count_ == 0) {
            reject();
            return;
        }
        // ui::accept shows a refusal from mayRun (which depends on an open AR invoice entry
        // window), and the dialog then closes rejected.
        if (!ui::accept(ARInvoicePrinting::mayRun(arInvoiceEntryWindowOpen()), this)) {
            reject();
            return;
        }
        int copies = 1;
        {
            db::Query q(db_);
            q.lines() << R"(SELECT "ARInvoiceCopies" FROM "Company")";
            q.open();
            // Copies default to 1; no Company row or a stored value of 0 or less keeps 1, while a
            // stored 3 preselects 3 copies.
            if (q.next() && q.value(0).toInt() > 0) copies = q.value(0).toInt();
        }
        report::PrintDialogState state;
        state.pageRangeEnabled = false;
        state.copies = copies;
        state.collate = true;
        if (!report::printerService().execPrintDialog(state)) return; // stays open
        report::PrintSettings settings;
        settings.printerName = state.printerName;
        settings.outputFile = state.outputFile;
        // Clamped so a printer dialog that reports 0 copies still prints one.
        settings.copies = std::max(1, state.copies);
        settings.collate = state.collate;
        // The wait cursor is restored on both paths; the inner catch restores it before rethrowing
        // to the outer handler that shows the failure.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        ProgressBar1->setRange(0, count_);
        ProgressBar1->setValue(0);
        ARInvoicePrintResult r;
        try {
            ARInvoicePrinting printing(db_);
            // Callbacks in order: send each page model to the chosen printer, ask whether the
            // invoices printed (cursor lifted, label reset on Yes), ask to retry on failure, and
            // move the bar to the number marked so far.
            r = printing.run(
                one_, reprint(), [&](const report::PageModel& pages) { ARInvoicePrinting::sendToPrinter(pages, settings); },
                [&] {
                    ui::CursorLifted lifted;
                    lblRecordCount->setText(QString::number(count_) + QStringLiteral(" invoice(s) to be updated"));
                    const bool ok =
                        ui::messageDlg(QStringLiteral("Did invoice(s) print OK?"), ui::DlgType::Confirmation, ui::Yes | ui::No) == ui::Yes;
                    if (ok) {
                        lblRecordCount->setText(QStringLiteral("Updating invoice(s)"));
                        ProgressBar1->setValue(0);
                    }
                    return ok;
                },
                ui::askRetryLifted, [&](int marked) { ProgressBar1->setValue(marked); });
        } catch (...) {
            QApplication::restoreOverrideCursor();
            throw;
        }
        QApplication::restoreOverrideCursor();
        // Accepted only when the user confirmed the print, so printARInvoices returns true only
        // when invoices were marked printed.
        if (r.confirmed) accept();
        else reject();
    } catch (const std::exception& e) {
        ui::showFailure(e);
    }
}

bool printARInvoices(QWidget* caller, std::optional<int> oneInvoice)
{
    // Throws before the dialog is built, so no count query runs without a default printer.
    if (!report::printerService().hasDefaultPrinter()) throw UserError(shell::noPrinterMessage());
    auto dialog = std::make_unique<TfrmARInvoicesPrint>(database::company(), oneInvoice, caller);
    dialog->adjustSize();
    // Without a caller the dialog keeps its default placement.
    if (caller) ui::centreOver(dialog.get(), caller);
    return dialog->exec() == QDialog::Accepted;
}

} // namespace kt7::receivables
