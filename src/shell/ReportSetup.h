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

// The start of every report: its title, the default printer's paper and the
// orientation.
void setUpPage(report::Report& report, const QString& title, report::Orientation orientation = report::Orientation::Portrait);

// The title band with the report's title centred across `width` mm (14pt bold).
report::Band& addCentredTitle(report::Report& report, double width);

// The title band of the ledger's period reports: the title at the left (16pt
// bold) and the period caption "lblPeriod" at the right (10pt bold).
void addTitleBesidePeriod(report::Report& report, const QString& periodCaption);

// The title band of the receivables reports: the title at the left (16pt bold)
// with a caption under it (10pt bold, `captionWidth` mm wide), 16 mm high.
// Returns the band for the selection texts at its right.
report::Band& addTitleOverCaption(report::Report& report, const QString& captionName, const QString& caption, double captionWidth);

// The page footer across `width` mm (190: a portrait page): a rule,
// "Printed at <date time>" at the left and "Page <n>" at the right.
void addPrintedFooter(report::Report& report, double width = 190);

// A column of a printed list: the name of its heading label, the heading, and
// its place across the page in millimetres (the detail fields use the same).
struct ListColumn {
    QString label; // "lblName"
    QString heading;
    double x = 0;
    double width = 0;
    report::Align align = report::Align::Left;
};

// A column of a report whose fields stand under their headings: the heading
// (none when empty; its label is named "lbl<field>"), the field printed, its
// place across the page in millimetres, its alignment and its display format.
struct ReportColumn {
    QString heading;
    QString field;
    double x = 0;
    double width = 0;
    report::Align align = report::Align::Left;
    QString format = {};
};

// The column headings of a ruled report (8pt bold, 4 mm high), between a rule
// at the top of the band and one under the headings, across the page (190 mm).
report::Band& addRuledHeadings(report::Report& report, const QList<ListColumn>& columns);

// The columns of a report's table: the headings (9pt bold) between two thin
// rules `right` mm long, and the detail band (4.5 mm a row) with each column's
// field (8pt) under its heading. Returns the detail band.
report::Band& addColumnTable(report::Report& report, const QList<ReportColumn>& columns, double right);

// The frame of a printed list: the default printer's paper, portrait, the
// report's title centred at the top of the first page (14pt bold), the column
// headings (10pt bold) over a rule as wide as the columns on every page, and
// the printed-at footer. The rule runs to `ruleRight` (mm) when given. Returns
// the detail band (5 mm a row) for the fields.
report::Band& addListFrame(report::Report& report, const QString& title, const QList<ListColumn>& columns, double ruleRight = 0);
// The headings of report columns, for a list frame whose fields the caller places.
QList<ListColumn> headingsOf(const QList<ReportColumn>& columns);

// Checks that a default printer exists (raising the program's message when
// not), builds the report under the hourglass and hands it to the preview.
void previewReport(const std::function<std::unique_ptr<report::Report>()>& build);

} // namespace kt7::shell
