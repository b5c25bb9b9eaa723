#pragma once
// The printers as the program sees them: is there a default printer, is its
// paper A4, the print dialog, and printing a page model. Tests install a
// double (RecordingPrinter below).
#include "platform/report/PageModel.h"

#include <QList>
#include <QPrinterInfo>
#include <QString>
#include <functional>

namespace kt7::report {

struct PrintSettings;

// What the print dialog shows and what the user chose in it.
struct PrintDialogState {
    QString printerName; // "" = the default printer
    bool pageRangeEnabled = true;
    bool allPages = true; // the range choice: all pages, or fromPage..toPage
    int minPage = 1;
    int maxPage = 1;
    int fromPage = 1;
    int toPage = 1;
    int copies = 1;
    bool collate = false;
    QString outputFile; // a PDF file to write instead of a printer ("" = the printer)
};

class PrinterService {
public:
    virtual ~PrinterService() = default;
    virtual bool hasDefaultPrinter() const = 0;
    virtual bool defaultPaperIsA4() const = 0; // false when there is no default printer
    virtual QString defaultPrinterName() const = 0;

    // Shows the print dialog over `state`; false when cancelled. The system's
    // service uses Qt's print dialog.
    virtual bool execPrintDialog(PrintDialogState& state);
    // Prints pages fromPage..toPage (toPage 0 = last) of the model on the named
    // printer (or the default) with the settings' copies and collation, the
    // range repeated `sets` times in the job. Throws kt7::UserError when the
    // printer cannot be used.
    virtual void print(const PageModel& pages, const PrintSettings& settings);
    // True when the printer of the settings makes the settings' copies itself
    // (false for a PDF file and for a printer that prints one copy per job).
    virtual bool makesCopies(const PrintSettings& settings) const;
};

// The system's printers. On a machine without one the PDF writer is the
// default printer: reports are laid out on the locale's paper, preview works,
// and the print dialog asks for the PDF file to write.
class SystemPrinters : public PrinterService {
public:
    bool hasDefaultPrinter() const override;
    bool defaultPaperIsA4() const override;
    QString defaultPrinterName() const override;
    bool execPrintDialog(PrintDialogState& state) override;

protected:
    // The system's default printer; a null one when the system has none.
    virtual QPrinterInfo systemDefault() const { return QPrinterInfo::defaultPrinter(); }
    // True when PDF files can be written.
    virtual bool pdfWriterAvailable() const;
};

// The name the PDF writer goes by in the print settings.
QString pdfPrinterName();
// The paper of a country ("US", "CA", ...) when no printer says: Letter where
// Letter is the usual size, A4 elsewhere (and when the country is unknown).
bool countryPaperIsA4(const QString& country);

// The service in use (the system's printers unless a test installed another).
PrinterService& printerService();
// Installs a service (not owned); nullptr restores the system's.
void setPrinterService(PrinterService* s);

// A printer service for tests: answers the questions as configured, scripts the
// print dialog and records every print job instead of printing. Installs
// itself for its lifetime.
class RecordingPrinter : public PrinterService {
public:
    struct Job {
        QString printerName;
        int fromPage = 1;
        int toPage = 0;
        int copies = 1;
        bool collate = false;
        int sets = 1;
        QString outputFile;
        QString title;
        int pageCount = 0;        // pages of the model
        QList<QStringList> texts; // the texts of each printed page, every set in turn
    };

    RecordingPrinter();
    ~RecordingPrinter() override;

    bool hasPrinter = true;
    bool a4 = false;
    QString name = QStringLiteral("Test Printer");

    // The print dialog: the state it was shown with (last call), and the answer.
    QList<PrintDialogState> dialogsShown;
    bool dialogAccepts = true;
    std::function<void(PrintDialogState&)> dialogChoice; // changes the state as the user would

    QList<Job> jobs;
    bool printerMakesCopies = true; // what makesCopies answers

    bool hasDefaultPrinter() const override { return hasPrinter; }
    bool defaultPaperIsA4() const override { return hasPrinter && a4; }
    QString defaultPrinterName() const override { return hasPrinter ? name : QString(); }
    bool execPrintDialog(PrintDialogState& state) override;
    void print(const PageModel& pages, const PrintSettings& settings) override;
    bool makesCopies(const PrintSettings&) const override { return printerMakesCopies; }
};

} // namespace kt7::report
