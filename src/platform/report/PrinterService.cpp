/*
 * Printing behind one replaceable service: printerService() returns an installed override or else
 * a static SystemPrinters. A caller runs execPrintDialog to fill a PrintDialogState, then calls
 * print with PrintSettings, which paints 1-based page ranges through paintPage at the printer's
 * resolution. SystemPrinters falls back to writing a PDF file when the system has no printer.
 * RecordingPrinter installs itself on construction and records each dialog and job instead of
 * printing, keeping the texts of every page it would have printed.
 */
#include "platform/report/PrinterService.h"

#include "platform/report/Painting.h"
#include "platform/report/Report.h"
#include "platform/system/Environment.h"
#include "platform/system/Error.h"
#include "platform/ui/Prompt.h"

#include <QFileInfo>

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace kt7::report {
namespace {

// The fallback service, used whenever no override is installed.
SystemPrinters g_system;
// The override that printerService() prefers. It is set and cleared through setPrinterService.
PrinterService* g_service = nullptr;

// An empty name leaves QPrinter on its default printer.
void choosePrinter(QPrinter& printer, const QString& name)
{
    if (!name.isEmpty()) printer.setPrinterName(name);
}

} // namespace

// Serves as the printer name for PDF output. makesCopies compares against it.
QString pdfPrinterName() { return QStringLiteral("PDF file"); }

// Letter is used only in the listed countries, compared upper-cased, so "us" counts as Letter.
// Every other code, the empty one included, counts as A4.
bool countryPaperIsA4(const QString& country)
{
    static const QStringList letter = {QStringLiteral("US"), QStringLiteral("CA"), QStringLiteral("MX"), QStringLiteral("PH"),
                                       QStringLiteral("CL"), QStringLiteral("CO"), QStringLiteral("VE"), QStringLiteral("PR"),
                                       QStringLiteral("GT"), QStringLiteral("CR"), QStringLiteral("PA"), QStringLiteral("SV"),
                                       QStringLiteral("DO"), QStringLiteral("NI"), QStringLiteral("HN"), QStringLiteral("BZ")};
    return !letter.contains(country.toUpper());
}

// Checks whether the PDF output format takes effect by setting it and reading it back.
bool SystemPrinters::pdfWriterAvailable() const
{
    QPrinter pdf;
    pdf.setOutputFormat(QPrinter::PdfFormat);
    return pdf.outputFormat() == QPrinter::PdfFormat;
}

// Writing a PDF counts as having a default printer.
bool SystemPrinters::hasDefaultPrinter() const { return !systemDefault().isNull() || pdfWriterAvailable(); }

bool SystemPrinters::defaultPaperIsA4() const
{
    const QPrinterInfo p = systemDefault();
    if (!p.isNull()) return p.defaultPageSize().id() == QPageSize::A4;
    // With no system printer, the paper follows the locale's country, and only when PDF output is
    // possible. Otherwise it is Letter.
    return pdfWriterAvailable() && countryPaperIsA4(localeInfo().country());
}

QString SystemPrinters::defaultPrinterName() const
{
    const QPrinterInfo p = systemDefault();
    if (!p.isNull()) return p.printerName();
    return pdfWriterAvailable() ? pdfPrinterName() : QString();
}

bool SystemPrinters::execPrintDialog(PrintDialogState& state)
{
    // With a system printer the Qt print dialog is used. Otherwise a save-file prompt stands in
    // for it.
    if (!systemDefault().isNull()) return PrinterService::execPrintDialog(state);
    // No printer: the whole report goes to a PDF file chosen by the user.
    QString file = ui::saveFileName(QStringLiteral("Print to PDF file"), state.outputFile, QStringLiteral("PDF files (*.pdf)"));
    if (file.isEmpty()) return false;
    // Adds ".pdf" only when the name has no suffix: "report" becomes "report.pdf", while
    // "report.PDF" stays as it is.
    if (QFileInfo(file).suffix().isEmpty()) file += QStringLiteral(".pdf");
    state.printerName = pdfPrinterName();
    state.outputFile = file;
    // A PDF file always receives the whole range once, uncollated.
    state.allPages = true;
    state.fromPage = state.minPage;
    state.toPage = state.maxPage;
    state.copies = 1;
    state.collate = false;
    return true;
}

bool PrinterService::execPrintDialog(PrintDialogState& state)
{
    QPrinter printer(QPrinter::HighResolution);
    choosePrinter(printer, state.printerName);
    printer.setCopyCount(state.copies);
    printer.setCollateCopies(state.collate);
    printer.setFromTo(state.fromPage, state.toPage);
    QPrintDialog dlg(&printer);
    dlg.setMinMax(state.minPage, state.maxPage);
    dlg.setOption(QAbstractPrintDialog::PrintPageRange, state.pageRangeEnabled);
    dlg.setOption(QAbstractPrintDialog::PrintCollateCopies, true);
    dlg.setPrintRange(state.allPages ? QAbstractPrintDialog::AllPages : QAbstractPrintDialog::PageRange);
    if (dlg.exec() != QDialog::Accepted) return false;
    state.printerName = printer.printerName();
    // Any range other than PageRange counts as all pages, and the state's full range is then used.
    state.allPages = dlg.printRange() != QAbstractPrintDialog::PageRange;
    if (state.allPages) {
        state.fromPage = state.minPage;
        state.toPage = state.maxPage;
    } else {
        state.fromPage = printer.fromPage();
        state.toPage = printer.toPage();
    }
    state.copies = printer.copyCount();
    state.collate = printer.collateCopies();
    return true;
}

void PrinterService::print(const PageModel& pages, const PrintSettings& settings)
{
    QPrinter printer(QPrinter::HighResolution);
    // A non-empty output file means PDF output, whatever printer name is set.
    if (!settings.outputFile.isEmpty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(settings.outputFile);
    } else {
        choosePrinter(printer, settings.printerName);
    }
    if (!printer.isValid()) throw UserError(QStringLiteral("The printer is not available"));
    // Full-page mode puts the painter's origin at the paper's corner, where the page model's
    // millimetres start.
    printer.setFullPage(true);
    printer.setDocName(pages.title);
    const QSizeF mm = paperSize(pages.paper, Orientation::Portrait);
    printer.setPageLayout(QPageLayout(QPageSize(mm, QPageSize::Millimeter),
                                      pages.orientation == Orientation::Landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                      QMarginsF()));
    // A copy count of zero or below becomes 1.
    printer.setCopyCount(qMax(1, settings.copies));
    printer.setCollateCopies(settings.collate);
    // Pages are numbered from 1. A toPage of zero or below means the last page, and larger values
    // are clamped. For example, with 5 pages, from 2 to 9 prints pages 2 to 5, and fromPage 0
    // starts at page 1. If first is beyond last, nothing is painted.
    const int last = settings.toPage > 0 ? qMin(settings.toPage, pages.pageCount()) : pages.pageCount();
    const int first = qMax(1, settings.fromPage);
    QPainter p;
    if (!p.begin(&printer))
        throw UserError(settings.outputFile.isEmpty() ? QStringLiteral("Unable to print on \"%1\"").arg(printer.printerName())
                                                      : QStringLiteral("Unable to write \"%1\"").arg(settings.outputFile));
    const double ppm = printer.resolution() / 25.4;
    // Sets repeat the whole range in the program itself: with pages 1–2 and sets = 3, the sheets
    // run 1,2,1,2,1,2, while the copy count is left to the printer. A new page starts before every
    // page except the very first.
    for (int set = 0; set < qMax(1, settings.sets); ++set)
        for (int i = first; i <= last; ++i) {
            if (i > first || set > 0) printer.newPage();
            paintPage(p, pages.pages[i - 1], ppm);
        }
    p.end();
}

// Reports whether the printer itself would produce the requested copies. That is never the case
// for PDF output, an invalid printer or one without multiple-copy support. Otherwise it checks
// that the printer kept the copy count it was given.
bool PrinterService::makesCopies(const PrintSettings& settings) const
{
    if (!settings.outputFile.isEmpty() || settings.printerName == pdfPrinterName()) return false;
    QPrinter printer;
    choosePrinter(printer, settings.printerName);
    if (!printer.isValid() || !printer.supportsMultipleCopies()) return false;
    printer.setCopyCount(qMax(1, settings.copies));
    return printer.copyCount() >= qMax(1, settings.copies);
}

// Returns the override when one is set, else the static SystemPrinters.
PrinterService& printerService() { return g_service ? *g_service : static_cast<PrinterService&>(g_system); }
void setPrinterService(PrinterService* s) { g_service = s; }

// Constructing a RecordingPrinter makes it the current service.
RecordingPrinter::RecordingPrinter() { setPrinterService(this); }
RecordingPrinter::~RecordingPrinter()
{
    // Clears the override only while it is still this object, so a service installed later stays
    // in place.
    if (&printerService() == this) setPrinterService(nullptr);
}

bool RecordingPrinter::execPrintDialog(PrintDialogState& state)
{
    // Every dialog is recorded as it was offered, before the accept decision and before any choice
    // edits the state.
    dialogsShown.append(state);
    if (!dialogAccepts) return false;
    // An optional callback can change the state the way a user would in the dialog.
    if (dialogChoice) dialogChoice(state);
    // Fills in this recorder's name only when no printer was chosen.
    if (state.printerName.isEmpty()) state.printerName = name;
    return true;
}

void RecordingPrinter::print(const PageModel& pages, const PrintSettings& settings)
{
    Job j;
    j.printerName = settings.printerName;
    j.fromPage = settings.fromPage;
    j.toPage = settings.toPage;
    j.copies = settings.copies;
    j.collate = settings.collate;
    j.sets = settings.sets;
    j.outputFile = settings.outputFile;
    j.title = pages.title;
    j.pageCount = pages.pageCount();
    // Uses the same page-range rule as print, adding one list of texts per page for each set. For
    // example, pages 1–2 with two sets record four lists.
    const int last = settings.toPage > 0 ? qMin(settings.toPage, pages.pageCount()) : pages.pageCount();
    for (int set = 0; set < qMax(1, settings.sets); ++set)
        for (int i = qMax(1, settings.fromPage); i <= last; ++i) {
            QStringList texts;
            for (const PageText& t : pages.pages[i - 1].texts) texts << t.text;
            j.texts << texts;
        }
    jobs.append(j);
}

} // namespace kt7::report
