#pragma once
// The printers as the program sees them: is there a default printer, is its
// paper A4, and printing. Tests install a double.
#include <QString>

namespace kt7::report {

class PrinterService {
public:
    virtual ~PrinterService() = default;
    virtual bool hasDefaultPrinter() const = 0;
    virtual bool defaultPaperIsA4() const = 0; // false when there is no default printer
    virtual QString defaultPrinterName() const = 0;
};

// The service in use (the system's printers unless a test installed another).
PrinterService& printerService();
// Installs a service (not owned); nullptr restores the system's.
void setPrinterService(PrinterService* s);

} // namespace kt7::report
