#include "shell/ReportSetup.h"

#include "platform/system/Error.h"
#include "platform/ui/BusyCursor.h"
#include "shell/KT7Form.h"
#include "shell/MainServices.h"
#include "shell/PreviewForm.h"

namespace kt7::shell {

void usePrinterPaper(report::Report& report)
{
    if (TfrmKT7* main = frmKT7())
        report.setPaper(main->A4Paper ? report::Paper::A4 : report::Paper::Letter);
    else
        report.useDefaultPaper();
}

void addPrintedFooter(report::Report& report)
{
    report::Band& footer = report.band(report::BandType::PageFooter);
    footer.height = 8;
    footer.addRule(1, 0, 190);
    footer.addDateTime(QStringLiteral("lblPrintedAt"), QStringLiteral("Printed at "), {0, 2, 80, 4});
    footer.addPageNumber(QStringLiteral("lblPage"), {140, 2, 50, 4}, QStringLiteral("Page %1"));
}

void previewReport(const std::function<std::unique_ptr<report::Report>()>& build)
{
    if (!printerDefined()) throw UserError(noPrinterMessage());
    std::unique_ptr<report::Report> report;
    {
        ui::BusyCursor busy;
        report = build();
    }
    TfrmPreview::preview(std::move(report));
}

} // namespace kt7::shell
