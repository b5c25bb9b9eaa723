/*
 * Helpers that give every printed list the same layout. They set the title, the paper and the
 * orientation, then add the title, column-heading, detail and footer bands to a report, with
 * positions and sizes in millimetres. addListFrame combines these into the usual list layout and
 * returns the detail band for the caller's fields. previewReport checks for a printer, builds the
 * report under a busy cursor and hands it to the preview window.
 */
#include "shell/ReportSetup.h"

#include "platform/system/Error.h"
#include "platform/ui/BusyCursor.h"
#include "shell/KT7Form.h"
#include "shell/MainServices.h"
#include "shell/PreviewForm.h"

namespace kt7::shell {

void usePrinterPaper(report::Report& report)
{
    // The main window's A4Paper flag decides the paper. Without a main window the report keeps its
    // own default paper.
    if (TfrmKT7* main = frmKT7()) report.setPaper(main->A4Paper ? report::Paper::A4 : report::Paper::Letter);
    else report.useDefaultPaper();
}

void setUpPage(report::Report& report, const QString& title, report::Orientation orientation)
{
    // Setting the paper before the orientation means the orientation is applied to the chosen
    // paper.
    report.setTitle(title);
    usePrinterPaper(report);
    report.setOrientation(orientation);
}

report::Band& addCentredTitle(report::Report& report, double width)
{
    using namespace report;
    Band& top = report.band(BandType::Title);
    top.height = 12;
    top.addReportTitle(QStringLiteral("lblTitle"), {0, 0, width, 8}, Align::Center, Font{QStringLiteral("Arial"), 14, true});
    return top;
}

void addTitleBesidePeriod(report::Report& report, const QString& periodCaption)
{
    using namespace report;
    Band& top = report.band(BandType::Title);
    top.height = 10;
    top.addReportTitle(QStringLiteral("lblTitle"), {0, 0, 120, 8}, Align::Left, Font{QStringLiteral("Arial"), 16, true});
    // The caption starts where the 120 mm title ends and runs 70 mm, so it is right-aligned to 190
    // mm.
    top.addLabel(QStringLiteral("lblPeriod"), periodCaption, {120, 2, 70, 5}, Align::Right, Font{QStringLiteral("Arial"), 10, true});
}

report::Band& addTitleOverCaption(report::Report& report, const QString& captionName, const QString& caption, double captionWidth)
{
    using namespace report;
    Band& top = report.band(BandType::Title);
    top.height = 16;
    top.addReportTitle(QStringLiteral("lblTitle"), {0, 0, 110, 8}, Align::Left, Font{QStringLiteral("Arial"), 16, true});
    top.addLabel(captionName, caption, {0, 9, captionWidth, 5}, Align::Left, Font{QStringLiteral("Arial"), 10, true});
    return top;
}

report::Band& addRuledHeadings(report::Report& report, const QList<ListColumn>& columns)
{
    using namespace report;
    const Font bold{QStringLiteral("Arial"), 8, true};
    Band& headings = report.band(BandType::ColumnHeader);
    headings.height = 6.5;
    // The rules are always 190 mm long, whatever the columns span: one at 0.5 mm and one at 6 mm,
    // framing 4 mm labels placed at 1.3 mm.
    headings.addRule(0.5, 0, 190);
    for (const ListColumn& c : columns) headings.addLabel(c.label, c.heading, {c.x, 1.3, c.width, 4}, c.align, bold);
    headings.addRule(6, 0, 190);
    return headings;
}

report::Band& addColumnTable(report::Report& report, const QList<ReportColumn>& columns, double right)
{
    using namespace report;
    const Font heading{QStringLiteral("Arial"), 9, true};
    const Font body{QStringLiteral("Arial"), 8, false};
    Band& headings = report.band(BandType::ColumnHeader);
    headings.height = 7;
    headings.addRule(0.3, 0, right);
    Band& detail = report.band(BandType::Detail);
    detail.height = 4.5;
    for (const ReportColumn& c : columns) {
        // A column with an empty heading gets no label but still gets its detail field below.
        if (!c.heading.isEmpty()) headings.addLabel(QStringLiteral("lbl") + c.field, c.heading, {c.x, 1.2, c.width, 4.5}, c.align, heading);
        // The field sits 0.3 mm down in the 4.5 mm row, 4 mm high; it is named after its own field
        // name.
        detail.addField(c.field, c.field, {c.x, 0.3, c.width, 4}, c.format, c.align, body);
    }
    headings.addRule(6.5, 0, right);
    return detail;
}

void addPrintedFooter(report::Report& report, double width)
{
    report::Band& footer = report.band(report::BandType::PageFooter);
    footer.height = 8;
    footer.addRule(1, 0, width);
    footer.addDateTime(QStringLiteral("lblPrintedAt"), QStringLiteral("Printed at "), {0, 2, 80, 4});
    // The page number takes the last 50 mm: with the default 190 mm it runs from 140 mm to 190 mm.
    footer.addPageNumber(QStringLiteral("lblPage"), {width - 50, 2, 50, 4}, QStringLiteral("Page %1"));
}

report::Band& addListFrame(report::Report& report, const QString& title, const QList<ListColumn>& columns, double ruleRight)
{
    using namespace report;
    // The orientation is left at its default, so list frames are always portrait.
    setUpPage(report, title);
    addCentredTitle(report, 190);

    const Font heading{QStringLiteral("Arial"), 10, true};
    Band& headings = report.band(BandType::ColumnHeader);
    headings.height = 7;
    double right = 0;
    for (const ListColumn& c : columns) {
        headings.addLabel(c.label, c.heading, {c.x, 1, c.width, 4.5}, c.align, heading);
        // The widest extent of the columns: columns at {x 0, w 30} and {x 35, w 100} give a right
        // edge of 135 mm.
        right = std::max(right, c.x + c.width);
    }
    // Any positive ruleRight replaces the computed right edge; 0 or less keeps the edge of the
    // columns.
    headings.addRule(6.5, 0, ruleRight > 0 ? ruleRight : right);

    addPrintedFooter(report);
    Band& detail = report.band(BandType::Detail);
    detail.height = 5;
    return detail;
}

QList<ListColumn> headingsOf(const QList<ReportColumn>& columns)
{
    QList<ListColumn> headings;
    // Each label is named "lbl" plus the field, matching the labels addColumnTable creates.
    for (const ReportColumn& c : columns) headings.append({QStringLiteral("lbl") + c.field, c.heading, c.x, c.width, c.align});
    return headings;
}

void previewReport(const std::function<std::unique_ptr<report::Report>()>& build)
{
    // Checked before build runs, so no report is laid out when there is no printer.
    if (!printerDefined()) throw UserError(noPrinterMessage());
    std::unique_ptr<report::Report> report;
    {
        ui::BusyCursor busy;
        // The inner scope ends the busy cursor before the preview is shown, or before its
        // nothing-to-print message appears.
        report = build();
    }
    // The returned window pointer is not used; a report without pages therefore ends with the
    // message only.
    TfrmPreview::preview(std::move(report));
}

} // namespace kt7::shell
