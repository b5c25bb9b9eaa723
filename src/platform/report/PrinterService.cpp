#include "platform/report/PrinterService.h"

#include <QPageSize>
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

} // namespace

PrinterService& printerService() { return g_service ? *g_service : static_cast<PrinterService&>(g_system); }
void setPrinterService(PrinterService* s) { g_service = s; }

} // namespace kt7::report
