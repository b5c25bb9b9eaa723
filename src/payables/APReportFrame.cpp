/*
 * Sets up the frame the payables reports share: after the shell's page setup, it fills the title
 * band with the title, an optional middle caption and the selection caption, then builds a
 * column-header band whose bold captions sit between two heavy rules, and adds the printed footer.
 */
#include "payables/APReportFrame.h"

#include "shell/ReportSetup.h"

namespace kt7::payables {

using namespace report;

void addAPReportFrame(Report& r, const QString& title, const QString& selection, const QString& middle,
                      const QList<APReportColumn>& columns)
{
    shell::setUpPage(r, title);
    const Font bold{QStringLiteral("Arial"), 10, true};
    Band& top = r.band(BandType::Title);
    top.height = 12;
    top.addReportTitle(QStringLiteral("lblTitle"), {0, 0, 90, 8}, Align::Left, Font{QStringLiteral("Arial"), 14, true});
    if (!middle.isEmpty()) top.addLabel(QStringLiteral("lblMiddle"), middle, {70, 2, 60, 5}, Align::Center, bold);
    top.addLabel(QStringLiteral("lblSelection"), selection, {100, 7, 95, 5}, Align::Right, bold);

    Band& headings = r.band(BandType::ColumnHeader);
    headings.height = 8;
    headings.addRule(0.5, 0, 195, 0.6);
    for (int i = 0; i < columns.size(); ++i) {
        const APReportColumn& c = columns[i];
        // Each caption label is named by its index, so names stay distinct even when two columns
        // share a caption such as "Date".
        headings.addLabel(QStringLiteral("lblColumn%1").arg(i), c.caption, {c.x, 2, c.width, 4.5}, c.align, bold);
    }
    headings.addRule(7.5, 0, 195, 0.6);
    shell::addPrintedFooter(r);
}

} // namespace kt7::payables
