#include "platform/report/PrinterService.h"

#include "platform/report/Painting.h"
#include "platform/report/Report.h"
#include "platform/system/Error.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace kt7::report {
namespace {

class SystemPrinters : public PrinterService {
public:
    bool hasDefaultPrinter() const override { return !QPrinterInfo::defaultPrinter().isNull(); }
    bool defaultPaperIsA4() const override
    {
        QPrinterInfo p = QPrinterInfo::defaultPrinter();
        return !p.isNull() && p.defaultPageSize().id() == QPageSize::A4;
    }
    QString defaultPrinterName() const override { return QPrinterInfo::defaultPrinterName(); }
};

SystemPrinters g_system;
PrinterService* g_service = nullptr;

void choosePrinter(QPrinter& printer, const QString& name)
{
    if (!name.isEmpty())
        printer.setPrinterName(name);
}

} // namespace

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
    if (dlg.exec() != QDialog::Accepted)
        return false;
    state.printerName = printer.printerName();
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
    choosePrinter(printer, settings.printerName);
    if (!printer.isValid())
        throw UserError(QStringLiteral("The printer is not available"));
    printer.setFullPage(true);
    printer.setDocName(pages.title);
    const QSizeF mm = paperSize(pages.paper, Orientation::Portrait);
    printer.setPageLayout(QPageLayout(QPageSize(mm, QPageSize::Millimeter),
                                      pages.orientation == Orientation::Landscape ? QPageLayout::Landscape
                                                                                  : QPageLayout::Portrait,
                                      QMarginsF()));
    printer.setCopyCount(qMax(1, settings.copies));
    printer.setCollateCopies(settings.collate);
    const int last = settings.toPage > 0 ? qMin(settings.toPage, pages.pageCount()) : pages.pageCount();
    const int first = qMax(1, settings.fromPage);
    QPainter p;
    if (!p.begin(&printer))
        throw UserError(QStringLiteral("Unable to print on \"%1\"").arg(printer.printerName()));
    const double ppm = printer.resolution() / 25.4;
    for (int i = first; i <= last; ++i) {
        if (i > first)
            printer.newPage();
        paintPage(p, pages.pages[i - 1], ppm);
    }
    p.end();
}

PrinterService& printerService() { return g_service ? *g_service : static_cast<PrinterService&>(g_system); }
void setPrinterService(PrinterService* s) { g_service = s; }

RecordingPrinter::RecordingPrinter() { setPrinterService(this); }
RecordingPrinter::~RecordingPrinter()
{
    if (&printerService() == this)
        setPrinterService(nullptr);
}

bool RecordingPrinter::execPrintDialog(PrintDialogState& state)
{
    dialogsShown.append(state);
    if (!dialogAccepts)
        return false;
    if (dialogChoice)
        dialogChoice(state);
    if (state.printerName.isEmpty())
        state.printerName = name;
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
    j.title = pages.title;
    j.pageCount = pages.pageCount();
    const int last = settings.toPage > 0 ? qMin(settings.toPage, pages.pageCount()) : pages.pageCount();
    for (int i = qMax(1, settings.fromPage); i <= last; ++i) {
        QStringList texts;
        for (const PageText& t : pages.pages[i - 1].texts)
            texts << t.text;
        j.texts << texts;
    }
    jobs.append(j);
}

} // namespace kt7::report
