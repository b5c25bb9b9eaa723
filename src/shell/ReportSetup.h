#pragma once
// What every printed list shares: the paper of the default printer (A4 or
// Letter), the frame of the page (centred title, column headings over a rule,
// the page footer with the printing time and the page number), and the way a
// report reaches the preview window.
#include "platform/report/Report.h"

#include <QList>
#include <QString>
#include <functional>
#include <memory>

namespace kt7::shell {

// Letter, or A4 when the default printer's paper is A4.
void usePrinterPaper(report::Report& report);

// The page footer: a rule, "Printed at <date time>" and "Page <n>".
void addPrintedFooter(report::Report& report);

// A column of a printed list: the name of its heading label, the heading, and
// its place across the page in millimetres (the detail fields use the same).
struct ListColumn {
    QString label; // "lblName"
    QString heading;
    double x = 0;
    double width = 0;
    report::Align align = report::Align::Left;
};

// The frame of a printed list: the default printer's paper, portrait, the
// report's title centred at the top of the first page (14pt bold), the column
// headings (10pt bold) over a rule as wide as the columns on every page, and
// the printed-at footer. The rule runs to `ruleRight` (mm) when given. Returns
// the detail band (5 mm a row) for the fields.
report::Band& addListFrame(report::Report& report, const QString& title, const QList<ListColumn>& columns,
                           double ruleRight = 0);

// Checks that a default printer exists (raising the program's message when
// not), builds the report under the hourglass and hands it to the preview.
void previewReport(const std::function<std::unique_ptr<report::Report>()>& build);

} // namespace kt7::shell
