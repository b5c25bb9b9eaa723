// The frames the reports share: the page set-up from the default printer, the
// title bands, the ruled headings and the column table whose fields stand
// under their headings.
#include "platform/report/PrinterService.h"
#include "platform/report/RowSource.h"
#include "shell/ReportSetup.h"

#include <gtest/gtest.h>

#include <QDate>

namespace kt7::test {
namespace {

using namespace report;

// The fields in the order of each row's values. A column's field is turned into a value index
// through `indexOf`.
const QStringList kFields = {QStringLiteral("Name"), QStringLiteral("Code"), QStringLiteral("When")};

// The dates differ in day, month and year, so a "dd mmm yy" column shows each part of the format.
QList<QVariantList> twoRows()
{
    return {{QStringLiteral("Alpha"), QStringLiteral("A"), QDate(2008, 3, 31)},
            {QStringLiteral("Beta"), QStringLiteral("B"), QDate(2009, 1, 2)}};
}

// The horizontal rules of a page at or below `top`, as (y, length).
QList<QPair<double, double>> rulesFrom(const Page& page, double top)
{
    // Keeps only lines with equal y ends, in the order `page.lines` holds them. Callers read index
    // 0 as the upper rule, so they rely on rules being listed from the top down.
    QList<QPair<double, double>> out;
    for (const PageLine& l : page.lines)
        if (l.line.y1() == l.line.y2() && l.line.y1() >= top) out.append({l.line.y1(), l.line.length()});
    return out;
}

// `right` is the width that the title, the table's rules and the footer are all expected to span.
struct TableCase {
    const char* what;
    bool a4;
    Orientation orientation;
    double right;
    QList<shell::ReportColumn> columns;
};

class ReportFrames : public testing::TestWithParam<TableCase> {
protected:
    // Its `a4` flag decides the default printer's paper the page set-up picks up.
    RecordingPrinter printer_;
};

TEST_P(ReportFrames, ColumnTablePrintsEachFieldUnderItsHeadingBetweenTwoRules)
{
    const TableCase& c = GetParam();
    // Set before `setUpPage`, since the test expects the paper to follow the default printer at
    // that point.
    printer_.a4 = c.a4;
    ListRowSource rows(kFields, twoRows());
    Report r;
    shell::setUpPage(r, QStringLiteral("Things"), c.orientation);
    r.setDataSet(&rows);
    shell::addCentredTitle(r, c.right);
    Band& detail = shell::addColumnTable(r, c.columns, c.right);
    // The band `addColumnTable` returns must be the report's detail band itself.
    EXPECT_EQ(&detail, &r.band(BandType::Detail));
    shell::addPrintedFooter(r, c.right);

    const PageModel m = r.layout();
    EXPECT_EQ(m.title, "Things");
    EXPECT_EQ(m.paper, c.a4 ? Paper::A4 : Paper::Letter) << "the default printer's paper";
    EXPECT_EQ(m.orientation, c.orientation);
    ASSERT_EQ(m.pageCount(), 1);
    const Page& p = m.pages[0];

    const PageText* title = p.byName("lblTitle");
    ASSERT_TRUE(title);
    EXPECT_EQ(title->text, "Things");
    EXPECT_EQ(title->align, Align::Center);
    EXPECT_DOUBLE_EQ(title->rect.width(), c.right);
    EXPECT_EQ(title->font, (Font{QStringLiteral("Arial"), 14, true}));

    // The expected text of each row, indexed by the field's position in `kFields`. The date
    // 2008-03-31 under "dd mmm yy" prints as "31 Mar 08".
    const QStringList printed[] = {{"Alpha", "A", "31 Mar 08"}, {"Beta", "B", "02 Jan 09"}};
    double headingTop = 0, headingBottom = 0;
    for (const shell::ReportColumn& col : c.columns) {
        SCOPED_TRACE(col.field.toStdString());
        const PageText* heading = p.byName("lbl" + col.field);
        const QList<const PageText*> cells = p.allByName(col.field);
        ASSERT_EQ(cells.size(), 2);
        const int f = int(kFields.indexOf(col.field));
        for (int row = 0; row < 2; ++row) {
            EXPECT_EQ(cells[row]->text, printed[row][f]) << "the column's format";
            EXPECT_EQ(cells[row]->align, col.align);
            EXPECT_DOUBLE_EQ(cells[row]->rect.width(), col.width);
            EXPECT_EQ(cells[row]->font, (Font{QStringLiteral("Arial"), 8, false}));
        }
        EXPECT_LT(cells[0]->rect.top(), cells[1]->rect.top());
        // A column with no heading adds no label and leaves the heading bounds from earlier
        // columns as they were.
        if (col.heading.isEmpty()) {
            EXPECT_FALSE(heading) << "a column without a heading has no heading label";
            continue;
        }
        ASSERT_TRUE(heading);
        EXPECT_EQ(heading->text, col.heading);
        EXPECT_EQ(heading->font, (Font{QStringLiteral("Arial"), 9, true}));
        EXPECT_DOUBLE_EQ(heading->rect.left(), cells[0]->rect.left()) << "the field stands under its heading";
        EXPECT_DOUBLE_EQ(heading->rect.width(), col.width);
        EXPECT_LT(heading->rect.bottom(), cells[0]->rect.top());
        // Keeps the bounds of the last headed column, against which the rules below are checked.
        headingTop = heading->rect.top();
        headingBottom = heading->rect.bottom();
    }
    // One rule above the headings and one under them, as long as the table is wide.
    const QList<QPair<double, double>> rules = rulesFrom(p, title->rect.bottom());
    ASSERT_GE(rules.size(), 2);
    EXPECT_LT(rules[0].first, headingTop);
    // The half-unit allowance lets the lower rule lie on the headings' bottom edge.
    EXPECT_GT(rules[1].first, headingBottom - 0.5);
    // The lower rule must lie above the first row's cell.
    EXPECT_LT(rules[1].first, p.allByName(c.columns[0].field)[0]->rect.top());
    EXPECT_DOUBLE_EQ(rules[0].second, c.right);
    EXPECT_DOUBLE_EQ(rules[1].second, c.right);

    // The footer spans the table: the printing time at the left, the page number ending at its right edge.
    const PageText* printedAt = p.byName("lblPrintedAt");
    const PageText* page = p.byName("lblPage");
    ASSERT_TRUE(printedAt && page);
    EXPECT_TRUE(printedAt->text.startsWith("Printed at "));
    EXPECT_DOUBLE_EQ(printedAt->rect.left(), title->rect.left());
    EXPECT_EQ(page->text, "Page 1");
    EXPECT_EQ(page->align, Align::Right);
    EXPECT_DOUBLE_EQ(page->rect.right(), title->rect.right()) << "the title spans the table";
    EXPECT_GT(page->rect.top(), p.allByName(c.columns[0].field)[1]->rect.bottom());
    // Starting 2 units above the printed-at text takes in the footer's own rule but not the
    // table's rules. Exactly one rule is expected there.
    const QList<QPair<double, double>> footerRules = rulesFrom(p, printedAt->rect.top() - 2);
    ASSERT_EQ(footerRules.size(), 1);
    EXPECT_DOUBLE_EQ(footerRules[0].second, c.right) << "the footer's rule runs across the page";
}

// Two tables: portrait Letter with every column headed, and landscape A4 with a column that has no
// heading. Each column lists heading and field, then two numbers ending with the width, then
// optional alignment and format.
INSTANTIATE_TEST_SUITE_P(
    Tables, ReportFrames,
    testing::Values(
        TableCase{"portrait letter, every column headed",
                  false,
                  Orientation::Portrait,
                  190,
                  {{"Name", "Name", 0, 40}, {"Code", "Code", 42, 10, Align::Center}, {"When", "When", 60, 20, Align::Right, "dd mmm yy"}}},
        TableCase{"landscape A4, a column without heading",
                  true,
                  Orientation::Landscape,
                  255,
                  {{"When", "When", 10, 25, Align::Left, "dd mmm yy"}, {"Name", "Name", 40, 60}, {"", "Code", 101, 5}}}),
    [](const testing::TestParamInfo<TableCase>& info) { return info.index == 0 ? "PortraitLetter" : "LandscapeA4"; });

TEST(ReportTitles, CaptionBesideOrUnderTheTitleAndRuledHeadings)
{
    RecordingPrinter printer;
    ListRowSource rows(kFields, twoRows());
    struct Case {
        const char* what;
        std::function<void(Report&)> frame;
        QString captionName;
        // Beside means the caption sits on the title's line at its right; otherwise it sits under
        // the title at its left.
        bool beside; // the caption on the title's line at the right, else under it at the left
        double captionWidth;
    };
    const QList<Case> cases = {
        {"period at the right", [](Report& r) { shell::addTitleBesidePeriod(r, QStringLiteral("Period: 03/2008")); },
         QStringLiteral("lblPeriod"), true, 70},
        {"caption under the title",
         [](Report& r) {
             // The band returned is the title band. A label added to it at y 9 must share the
             // caption's line, as the check below shows.
             Band& b = shell::addTitleOverCaption(r, QStringLiteral("lblAsOf"), QStringLiteral("Period: 03/2008"), 60);
             b.addLabel(QStringLiteral("lblSelection"), QStringLiteral("Customer: Alpha"), {80, 9, 110, 5}, Align::Right);
         },
         QStringLiteral("lblAsOf"), false, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Report r;
        shell::setUpPage(r, QStringLiteral("Ledger"));
        r.setDataSet(&rows);
        c.frame(r);
        // Each list column gives a label name, a field, a left offset, a width and optionally an
        // alignment. The offset of 150 is checked as the distance between the two labels.
        const QList<shell::ListColumn> columns = {{"lblName", "Name", 0, 40}, {"lblWhen", "When", 150, 40, Align::Right}};
        shell::addRuledHeadings(r, columns);
        const PageModel m = r.layout();
        EXPECT_EQ(m.orientation, Orientation::Portrait);
        const Page& p = m.pages.at(0);
        const PageText* title = p.byName("lblTitle");
        const PageText* caption = p.byName(c.captionName);
        ASSERT_TRUE(title && caption);
        EXPECT_EQ(title->text, "Ledger");
        EXPECT_EQ(title->align, Align::Left);
        EXPECT_EQ(title->font, (Font{QStringLiteral("Arial"), 16, true}));
        EXPECT_EQ(caption->text, "Period: 03/2008");
        EXPECT_EQ(caption->font, (Font{QStringLiteral("Arial"), 10, true}));
        EXPECT_DOUBLE_EQ(caption->rect.width(), c.captionWidth);
        if (c.beside) {
            EXPECT_EQ(caption->align, Align::Right);
            EXPECT_GE(caption->rect.left(), title->rect.right());
            EXPECT_LT(caption->rect.top(), title->rect.bottom());
        } else {
            EXPECT_EQ(caption->align, Align::Left);
            EXPECT_EQ(caption->rect.left(), title->rect.left());
            EXPECT_GE(caption->rect.top(), title->rect.bottom());
            ASSERT_TRUE(p.byName("lblSelection"));
            EXPECT_EQ(p.byName("lblSelection")->rect.top(), caption->rect.top()) << "the band returned is the title band";
        }
        // The headings between two rules across the page, under the title band.
        const PageText* name = p.byName("lblName");
        const PageText* when = p.byName("lblWhen");
        ASSERT_TRUE(name && when);
        EXPECT_EQ(name->font, (Font{QStringLiteral("Arial"), 8, true}));
        EXPECT_EQ(when->align, Align::Right);
        EXPECT_DOUBLE_EQ(when->rect.left() - name->rect.left(), 150);
        EXPECT_GE(name->rect.top(), caption->rect.bottom());
        const QList<QPair<double, double>> rules = rulesFrom(p, caption->rect.bottom());
        ASSERT_GE(rules.size(), 2);
        EXPECT_LT(rules[0].first, name->rect.top());
        EXPECT_GE(rules[1].first, name->rect.bottom());
        // Both rules run 190 across, the same width as the portrait table above.
        EXPECT_DOUBLE_EQ(rules[0].second, 190);
        EXPECT_DOUBLE_EQ(rules[1].second, 190);
    }
}

} // namespace
} // namespace kt7::test
