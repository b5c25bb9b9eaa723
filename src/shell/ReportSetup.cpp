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

report::Band& addListFrame(report::Report& report, const QString& title, const QList<ListColumn>& columns,
                           double ruleRight)
{
    using namespace report;
    report.setTitle(title);
    usePrinterPaper(report);
    report.setOrientation(Orientation::Portrait);

    Band& top = report.band(BandType::Title);
    top.height = 12;
    top.addReportTitle(QStringLiteral("lblTitle"), {0, 0, 190, 8}, Align::Center, Font{QStringLiteral("Arial"), 14, true});

    const Font heading{QStringLiteral("Arial"), 10, true};
    Band& headings = report.band(BandType::ColumnHeader);
    headings.height = 7;
    double right = 0;
    for (const ListColumn& c : columns) {
        headings.addLabel(c.label, c.heading, {c.x, 1, c.width, 4.5}, c.align, heading);
        right = std::max(right, c.x + c.width);
    }
    headings.addRule(6.5, 0, ruleRight > 0 ? ruleRight : right);

    addPrintedFooter(report);
    Band& detail = report.band(BandType::Detail);
    detail.height = 5;
    return detail;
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
