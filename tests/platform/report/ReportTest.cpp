/*
 * Tests for the report engine's layout and for the row sources that feed it. A Report gets a
 * RowSource, an optional group field, named sums and bands of elements; layout() returns a
 * PageModel whose positioned texts, lines and images the tests look up by element name or text.
 * ListingReport runs the fixture's 300-row, 12-account listing on Letter and A4 with a fixed clock
 * and a US English locale. The ReportEngine tests build small reports over in-memory ListRowSource
 * rows to cover hooks, sub-details, empty data, stretching, wrapping, eliding, placement and
 * document breaks. The RowSources tests cover query, calculated and snapshot sources.
 */
#include "ReportFixture.h"

#include "platform/db/DbError.h"
#include "platform/report/Painting.h"
#include "platform/report/PrinterService.h"
#include "platform/system/Clock.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <map>

using namespace kt7;
using namespace kt7::report;
using kt7::test::LedgerTable;
using kt7::test::makeListing;

namespace {

// Collects the text of every element with this name, page by page, so a test can check the order
// across the whole report.
QStringList textsNamed(const PageModel& m, const QString& name)
{
    QStringList out;
    for (const Page& p : m.pages)
        for (const PageText* t : p.allByName(name)) out << t->text;
    return out;
}

class ListingReport : public testing::TestWithParam<Paper> {
protected:
    void SetUp() override
    {
        // A fixed locale and clock make number and date texts predictable; TearDown restores both
        // so later tests are not affected.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        setClock(&clock_);
    }
    void TearDown() override
    {
        setClock(nullptr);
        QLocale::setDefault(QLocale::system());
    }
    FixedClock clock_{QDate(2008, 3, 31)};
    // Rebuilt for every test, so no test sees another's database.
    LedgerTable table_{300, 12};
};

TEST_P(ListingReport, LaysOutHeadersGroupsSumsAndPageNumbersOnEveryPage)
{
    auto rows = table_.query();
    auto report = makeListing(rows.get());
    report->setPaper(GetParam());
    const PageModel m = report->layout();

    // Letter is 8.5 x 11 inches, which is 215.9 x 279.4 mm.
    const QSizeF size = GetParam() == Paper::A4 ? QSizeF(210, 297) : QSizeF(215.9, 279.4);
    EXPECT_EQ(m.size(), size);
    // At least five pages, so the checks below cross several page breaks.
    ASSERT_GE(m.pageCount(), 5);
    const int n = m.pageCount();

    // The title on the first page only; the column header and the page footer on every page.
    EXPECT_EQ(m.pages[0].byName("lblTitle")->text, "Account Listing");
    // Taken from the second page, because on the first the title pushes the header down.
    const double headerY = m.pages[1].byName("colDescription")->rect.top();
    for (int i = 0; i < n; ++i) {
        const Page& p = m.pages[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(p.byName("lblTitle") != nullptr, i == 0);
        ASSERT_NE(p.byName("colDescription"), nullptr);
        if (i > 0) {
            EXPECT_DOUBLE_EQ(p.byName("colDescription")->rect.top(), headerY);
        } else {
            EXPECT_GT(p.byName("colDescription")->rect.top(), p.byName("lblTitle")->rect.top());
        }
        ASSERT_NE(p.byName("lblPage"), nullptr);
        EXPECT_EQ(p.byName("lblPage")->text, QStringLiteral("Page %1 of %2").arg(i + 1).arg(n));
        EXPECT_EQ(p.byName("lblPrintedAt")->text, "Printed at 31 Mar 08 12:00");
        // The footer sits at the bottom margin; nothing of the body runs into it.
        const double footerTop = size.height() - 10 - 8;
        EXPECT_DOUBLE_EQ(p.byName("lblPage")->rect.top(), footerTop + 2);
        for (const PageText& t : p.texts) {
            if (t.band != "PageFooter") {
                EXPECT_LE(t.rect.bottom(), footerTop + 1e-6) << t.text.toStdString();
            }
        }
    }

    // Every row exactly once, in order.
    QStringList expected;
    for (const auto& r : table_.rows()) expected << r.description;
    // Each description appears once and in table order, so no row is lost or repeated at a page
    // break.
    EXPECT_EQ(textsNamed(m, "Description"), expected);

    // One footer per account, after its last row, with its sum; the footer reads the group's own row.
    std::map<QString, Money> sums;
    Money total;
    for (const auto& r : table_.rows()) {
        sums[r.account] += r.amount;
        total += r.amount;
    }
    QStringList accounts, amounts;
    for (const auto& [acc, sum] : sums) {
        accounts << acc;
        amounts << formatFloat(BalanceFormat, sum);
    }
    EXPECT_EQ(textsNamed(m, "gfAccount"), accounts);
    // Group headers also appear once per account, so they are not repeated on continuation pages.
    EXPECT_EQ(textsNamed(m, "ghAccount"), accounts);
    EXPECT_EQ(textsNamed(m, "lblTotGAmount"), amounts);
    EXPECT_EQ(textsNamed(m, "lblTotRAmount"), QStringList{formatFloat(BalanceFormat, total)});
    EXPECT_NE(m.pages.last().byName("lblTotRAmount"), nullptr);

    // A group footer comes below the last detail line of its group, on the same page or the next.
    for (const Page& p : m.pages) {
        const QList<const PageText*> footers = p.allByName("gfAccount");
        for (const PageText* f : footers) {
            for (const PageText& t : p.texts)
                if (t.name == "Description" && t.rect.top() > f->rect.top()) {
                    const int line = t.text.mid(6).toInt();
                    EXPECT_NE(table_.rows()[line - 1].account, f->text) << "row below its own footer";
                }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Papers, ListingReport, testing::Values(Paper::Letter, Paper::A4));

TEST_F(ListingReport, A4TakesMoreLinesPerPageThanLetterAndFollowsTheDefaultPrinter)
{
    // The recording printer's a4 flag is the default paper that useDefaultPaper() picks up.
    RecordingPrinter printer;
    auto rows = table_.query();
    auto report = makeListing(rows.get());

    printer.a4 = false;
    report->useDefaultPaper();
    EXPECT_EQ(report->paper(), Paper::Letter);
    const PageModel letter = report->layout();

    printer.a4 = true;
    report->useDefaultPaper();
    EXPECT_EQ(report->paper(), Paper::A4);
    const PageModel a4 = report->layout();
    // A4 is 297 mm tall against Letter's 279.4, so its first page holds more detail lines.
    EXPECT_GT(a4.pages[0].allByName("Description").size(), letter.pages[0].allByName("Description").size());
    EXPECT_LE(a4.pageCount(), letter.pageCount());

    report->setOrientation(Orientation::Landscape);
    // Landscape swaps the A4 width and height.
    EXPECT_EQ(report->layout().size(), QSizeF(297, 210));
}

TEST_F(ListingReport, LayingOutTwiceGivesTheSamePages)
{
    auto rows = table_.query();
    auto report = makeListing(rows.get());
    const PageModel a = report->layout();
    const PageModel b = report->layout();
    ASSERT_EQ(a.pageCount(), b.pageCount());
    // Equal totals show that a second layout does not add to sums left over from the first.
    EXPECT_EQ(textsNamed(a, "lblTotRAmount"), textsNamed(b, "lblTotRAmount"));
    EXPECT_EQ(textsNamed(a, "lblTotGAmount"), textsNamed(b, "lblTotGAmount"));
}

// ---- smaller reports over rows in memory ------------------------------------

ListRowSource accountsAndAmounts()
{
    return ListRowSource({"Account", "Amount"}, {{"A", QVariant::fromValue(Money::fromCents(100))},
                                                 {"A", QVariant::fromValue(Money::fromCents(-250))},
                                                 {"B", QVariant::fromValue(Money::fromCents(1))},
                                                 {"C", QVariant::fromValue(Money::fromCents(0))}});
}

TEST(ReportEngine, ZeroHeightDetailStillCountsEveryRowIntoTheGroupSums)
{
    ListRowSource rows = accountsAndAmounts();
    Report r;
    r.setDataSet(&rows);
    r.setGroup("Account");
    r.addSum("Amt", "Amount", Reset::Group);
    // The detail band keeps its zero height, yet each row must still be added to the group sums.
    r.band(BandType::Detail).addField("Amount", "Amount", {0, 0, 20, 4}); // height 0: prints nothing visible
    Band& f = r.band(BandType::GroupFooter);
    f.height = 5;
    f.addField("Account", "Account", {0, 0, 20, 4});
    f.addSumField("Total", "Amt", {30, 0, 30, 4}, BalanceFormat);
    const PageModel m = r.layout();
    ASSERT_EQ(m.pageCount(), 1);
    EXPECT_EQ(textsNamed(m, "Account"), (QStringList{"A", "B", "C"}));
    EXPECT_EQ(textsNamed(m, "Total"), (QStringList{"1.50CR", "0.01", "0.00"}));
    // The zero-height detail lines all sit at the top of their group: they take no room.
    const QList<const PageText*> footers = m.pages[0].allByName("Account");
    // Consecutive footers are exactly the footer's height of 5 apart.
    EXPECT_DOUBLE_EQ(footers[1]->rect.top() - footers[0]->rect.top(), 5);
}

TEST(ReportEngine, HooksSkipBandsAndChangeHeightsFontsAndTexts)
{
    ListRowSource rows = accountsAndAmounts();
    Report r;
    r.setDataSet(&rows);
    Band& d = r.band(BandType::Detail);
    d.height = 5;
    d.addField("Account", "Account", {0, 0, 20, 4});
    d.addLabel("Note", "", {30, 0, 40, 4});
    // Runs for each row before its band is placed; returning false drops that row's band. Every
    // property is set on each call, so nothing depends on whether a change carries over to the
    // next row.
    d.beforePrint = [](BandContext& c) {
        const Money amount = toMoney(c.value("Amount"));
        if (amount.isZero()) return false; // no line for a zero amount
        c.band.height = amount < Money() ? 10 : 5;
        c.band.element("Account").font.bold = amount < Money();
        c.band.element("Note").text = amount < Money() ? QStringLiteral("credit") : QString();
        return true;
    };
    const PageModel m = r.layout();
    const QList<const PageText*> acc = m.pages[0].allByName("Account");
    ASSERT_EQ(acc.size(), 3);
    EXPECT_FALSE(acc[0]->font.bold);
    EXPECT_TRUE(acc[1]->font.bold);
    // The first row (1.00) takes 5 and the credit (−2.50) takes 10; the zero row for C is skipped,
    // which leaves three lines.
    EXPECT_DOUBLE_EQ(acc[1]->rect.top() - acc[0]->rect.top(), 5);
    EXPECT_DOUBLE_EQ(acc[2]->rect.top() - acc[1]->rect.top(), 10);
    EXPECT_EQ(textsNamed(m, "Note"), QStringList{"credit"}); // empty texts are not placed
}

TEST(ReportEngine, SubDetailFooterOnlyAfterRowsAndItsSumsRestartPerBlock)
{
    ListRowSource masters({"ID", "Name"}, {{1, "first"}, {2, "empty"}, {3, "third"}});
    // Master 2 has no lines in the hash, so value() gives it an empty source.
    QHash<int, QList<QVariantList>> lines{{1, {{10.0}, {5.5}}}, {3, {{-1.25}}}};
    Report r;
    r.setDataSet(&masters);
    // Both sums count sub-detail rows: Block restarts with each master's block, while All never
    // restarts.
    r.addSum("Block", "Amount", Reset::SubDetail, Report::Over::SubDetail);
    r.addSum("All", "Amount", Reset::Never, Report::Over::SubDetail);
    Band& d = r.band(BandType::Detail);
    d.height = 5;
    d.addField("Name", "Name", {0, 0, 30, 4});
    Band& s = r.band(BandType::SubDetail);
    s.height = 4;
    s.addField("Amount", "Amount", {40, 0, 30, 4}, DebitCreditFormat);
    Band& sf = r.band(BandType::SubDetailFooter);
    sf.height = 4;
    sf.addField("For", "Name", {0, 0, 30, 4});
    sf.addSumField("Block", "Block", {40, 0, 30, 4}, DebitCreditFormat);
    sf.addSumField("All", "All", {80, 0, 30, 4}, DebitCreditFormat);
    r.setSubDetail([&](const RowView& master) {
        return std::make_shared<ListRowSource>(QStringList{"Amount"}, lines.value(master.value("ID").toInt()));
    });
    const PageModel m = r.layout();
    EXPECT_EQ(textsNamed(m, "Amount"), (QStringList{"10.00", "5.50", "(1.25)"}));
    // A master without lines gets no sub-detail footer, so only "first" and "third" appear.
    EXPECT_EQ(textsNamed(m, "For"), (QStringList{"first", "third"}));
    EXPECT_EQ(textsNamed(m, "Block"), (QStringList{"15.50", "(1.25)"}));
    // All is 10 + 5.5 = 15.50 after the first block and 15.50 − 1.25 = 14.25 after the third;
    // DebitCreditFormat shows a negative amount in parentheses.
    EXPECT_EQ(textsNamed(m, "All"), (QStringList{"15.50", "14.25"}));
    // order on the page: master, its lines, its footer, next master
    const Page& p = m.pages[0];
    EXPECT_LT(p.byText("first")->rect.top(), p.byText("10.00")->rect.top());
    // Index 1 is the footer for "third", which must come after its line.
    EXPECT_LT(p.byText("(1.25)")->rect.top(), p.allByName("For")[1]->rect.top());
    EXPECT_LT(p.byText("empty")->rect.top(), p.byText("third")->rect.top());
}

TEST(ReportEngine, EmptyDataSetPrintsTitleHeadersAndSummaryUnlessSwitchedOff)
{
    // Fields but no rows; the Amount sum has nothing to add and prints 0.00.
    ListRowSource none({"Account"});
    Report r;
    r.setTitle("Trial Balance");
    r.setDataSet(&none);
    r.addSum("Amt", "Amount", Reset::Never);
    r.band(BandType::Title).height = 10;
    r.band(BandType::Title).addReportTitle("lblTitle", {0, 0, 100, 8});
    r.band(BandType::ColumnHeader).height = 5;
    r.band(BandType::ColumnHeader).addLabel("colAccount", "Account no.", {0, 0, 30, 4});
    r.band(BandType::Summary).height = 5;
    r.band(BandType::Summary).addSumField("Total", "Amt", {0, 0, 30, 4}, BalanceFormat);

    PageModel m = r.layout();
    ASSERT_EQ(m.pageCount(), 1);
    EXPECT_EQ(m.pages[0].byName("lblTitle")->text, "Trial Balance");
    EXPECT_NE(m.pages[0].byText("Account no."), nullptr);
    EXPECT_EQ(m.pages[0].byName("Total")->text, "0.00");

    r.band(BandType::Summary).enabled = false;
    EXPECT_EQ(r.layout().pages[0].byName("Total"), nullptr);

    r.printIfEmpty = false;
    // With printIfEmpty off, an empty data set produces no pages at all.
    EXPECT_EQ(r.layout().pageCount(), 0);
}

TEST(ReportEngine, StretchingTextGrowsItsBandAndATallBandStillEnds)
{
    // Sixty words, far more than fit in a 40 mm field, so the text has to wrap and stretch the
    // band.
    const QString longText = QString("word ").repeated(60).trimmed();
    ListRowSource rows({"Text"}, {{"short"}, {longText}, {"after"}});
    Report r;
    r.setDataSet(&rows);
    Band& d = r.band(BandType::Detail);
    d.height = 5;
    Element& e = d.addField("Text", "Text", {0, 0, 40, 4});
    e.wrap = e.stretch = true;
    PageModel m = r.layout();
    const Page& p = m.pages[0];
    const double grown = p.byText("after")->rect.top() - p.byText(longText)->rect.top();
    EXPECT_GT(grown, 15);
    // The stretched text's rect takes up the whole grown band, down to the next row.
    EXPECT_DOUBLE_EQ(p.byText(longText)->rect.height(), grown);

    // A band taller than the page body goes on a page of its own and the layout goes on.
    d.height = 400;
    e.stretch = false;
    m = r.layout();
    EXPECT_EQ(m.pageCount(), 3);
}

TEST(ReportEngine, ATextWiderThanItsFieldWrapsWhereTheBandCanGrowElseShowsAnEllipsis)
{
    enum Expect { Unchanged, Wrapped, Elided };
    const Font font{"Arial", 8, true};
    const QString head = "Opening Balance";
    // fits leaves 1 mm to spare; narrow is 70% of the needed width, too narrow for one line.
    const double fits = textWidth(font, head) + 1, narrow = textWidth(font, head) * 0.7;
    // Each case gives the band, whether it may grow, the text, the field width and the expected
    // outcome.
    const struct {
        const char* what;
        BandType band;
        bool canGrow;
        QString text;
        double width;
        Expect expect;
    } cases[] = {
        {"fits", BandType::ColumnHeader, true, head, fits, Unchanged},
        {"column head", BandType::ColumnHeader, true, head, narrow, Wrapped},
        {"detail text", BandType::Detail, true, "Receipt: 1001   PO: 15", textWidth(font, "Receipt: 1001") + 1, Wrapped},
        {"page footer", BandType::PageFooter, true, head, narrow, Elided},
        {"band that may not grow", BandType::Detail, false, head, narrow, Elided},
        {"one long word", BandType::Detail, true, "(12,345,678.00)", 10, Elided},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ListRowSource rows({"X"}, {{1}});
        Report r;
        r.setDataSet(&rows);
        Band& b = r.band(c.band);
        b.height = 7;
        // Page bands keep their own setting; the page footer case expects an ellipsis, so it does
        // not grow.
        if (c.band != BandType::PageFooter && c.band != BandType::PageHeader) b.canGrow = c.canGrow;
        // lblText's top is 1 and lblBelow's top is 7, so grownBy = 7 − (1 + 6) = 0 unless the band
        // grew.
        b.addLabel("lblText", c.text, {100, 1, c.width, 4.5}, Align::Right, font);
        b.addLabel("lblBeside", "Sales", {100 - 12, 1, 11, 4.5}, Align::Right, font);
        b.addLabel("lblBelow", "below", {100, 7, 20, 4}, Align::Left, font);
        b.addRule(6.5, 0, 190);
        // Every report needs a detail band at least 5 high; qMax keeps the 7 set for the Detail
        // cases.
        r.band(BandType::Detail).height = qMax(r.band(BandType::Detail).height, 5.0);
        r.band(BandType::Summary).height = 5;
        r.band(BandType::Summary).addLabel("lblAfter", "after", {0, 0, 20, 4});
        const PageModel m = r.layout();
        ASSERT_EQ(m.pageCount(), 1);
        const Page& p = m.pages[0];
        const PageText* t = p.byName("lblText");
        ASSERT_TRUE(t);
        // Never wider than its field, never silently cut.
        EXPECT_LE(textWidth(font, t->text), c.width + 0.05) << t->text.toStdString();
        const double grownBy = p.byName("lblBelow")->rect.top() - (t->rect.top() + 6);
        switch (c.expect) {
        case Unchanged:
            EXPECT_EQ(t->text, c.text);
            EXPECT_NEAR(grownBy, 0, 1e-9);
            break;
        case Wrapped: {
            // Joining the lines again gives back the original, so wrapping only breaks at spaces
            // and loses nothing.
            EXPECT_EQ(QString(t->text).replace('\n', ' ').simplified(), c.text.simplified());
            EXPECT_EQ(t->text.count('\n'), 1);
            // The band grew by the extra line: the text, rule and whatever follows below moved down.
            EXPECT_GT(grownBy, 2.5);
            // The rule was 5.5 below the text (6.5 − 1) and moves down by the same amount the band
            // grew.
            EXPECT_NEAR(p.lines[0].line.y1() - t->rect.top(), 5.5 + grownBy, 1e-6);
            EXPECT_GE(t->rect.height(), 4.5 + grownBy - 1e-6);
            // A text beside it in the band stays where it was.
            EXPECT_DOUBLE_EQ(p.byName("lblBeside")->rect.top(), t->rect.top());
            break;
        }
        case Elided:
            EXPECT_TRUE(t->text.endsWith(QChar(0x2026))) << t->text.toStdString();
            // Apart from the ellipsis, the shown text is a prefix of the original.
            EXPECT_TRUE(c.text.startsWith(t->text.chopped(1))) << t->text.toStdString();
            EXPECT_NEAR(grownBy, 0, 1e-9);
            break;
        }
    }
}

TEST(ReportEngine, TextsWrappedSideBySideGrowTheBandOnceByTheDeepest)
{
    const Font font{"Arial", 8};
    ListRowSource rows({"A", "B"}, {{"one two one two one two", "one one"}, {"next", "row"}});
    Report r;
    r.setDataSet(&rows);
    Band& d = r.band(BandType::Detail);
    d.height = 5;
    // A fits "one two" per line, so it needs three lines; B fits "one" per line, so it needs two.
    d.addField("A", "A", {0, 0, textWidth(font, "one two") + 0.5, 4}, {}, Align::Left, font);
    d.addField("B", "B", {50, 0, textWidth(font, "one") + 0.5, 4}, {}, Align::Left, font);
    const PageModel m = r.layout();
    const Page& p = m.pages[0];
    const QList<const PageText*> a = p.allByName("A"), b = p.allByName("B");
    ASSERT_EQ(a.size(), 2);
    EXPECT_EQ(a[0]->text.count('\n'), 2); // three lines
    EXPECT_EQ(b[0]->text.count('\n'), 1); // two lines
    // The height of one extra line, measured with a width so large that nothing wraps.
    const double line = wrappedTextHeight(font, 1e6, "x\ny") - wrappedTextHeight(font, 1e6, "x");
    // The band grows once, by A's two extra lines, and B's extra line adds nothing.
    EXPECT_NEAR(a[1]->rect.top() - a[0]->rect.top(), 5 + 2 * line, 1e-6);
}

TEST(ReportEngine, ImagesAndLinesArePlacedRelativeToTheirBand)
{
    ListRowSource one({"X"}, {{1}});
    Report r;
    r.setMargins({12, 15, 12, 10});
    r.setDataSet(&one);
    QImage logo(20, 10, QImage::Format_RGB32);
    logo.fill(Qt::blue);
    r.band(BandType::Title).height = 30;
    r.band(BandType::Title).addImage("imgLogo", logo, {5, 2, 40, 20});
    r.band(BandType::Detail).height = 5;
    r.band(BandType::Detail).addRule(4, 0, 100, 0.5);
    const PageModel m = r.layout();
    ASSERT_EQ(m.pages[0].images.size(), 1);
    // The margins read left, top, right, bottom: the image lands at 12 + 5 = 17 and 15 + 2 = 17.
    EXPECT_EQ(m.pages[0].images[0].rect, QRectF(17, 17, 40, 20));
    ASSERT_EQ(m.pages[0].lines.size(), 1);
    // The rule's y is the top margin plus the title band plus its offset, 15 + 30 + 4 = 49, and
    // its x runs from 12 to 12 + 100.
    EXPECT_EQ(m.pages[0].lines[0].line, QLineF(12, 49, 112, 49));
    EXPECT_DOUBLE_EQ(m.pages[0].lines[0].width, 0.5);
}

// One document per group, each starting on its own page, with a continuation
// header and page numbers that restart per document, and a message at the
// bottom of the document's last page.
TEST(ReportEngine, DocumentsStartOnNewPagesWithContinuationHeadersAndBottomMessages)
{
    ListRowSource lines({"InvoiceNo", "Item"});
    for (int i = 1; i <= 70; ++i) // invoice 1 runs onto a second page
        lines.append({"INV-1", QStringLiteral("Item %1").arg(i)});
    for (int i = 1; i <= 3; ++i) lines.append({"INV-2", QStringLiteral("Part %1").arg(i)});
    Report r;
    r.setDataSet(&lines);
    r.setGroup("InvoiceNo");
    // Counters captured by reference and shared by the hooks: the group header resets them, each
    // detail line counts up, and the page header reads them.
    int linesPrinted = 0;
    int docPage = 0;
    Band& head = r.band(BandType::GroupHeader);
    head.height = 20;
    head.forceNewPage = true;
    head.addField("Invoice", "InvoiceNo", {0, 0, 40, 5});
    head.beforePrint = [&](BandContext&) {
        linesPrinted = 0;
        docPage = 1;
        return true;
    };
    Band& ph = r.band(BandType::PageHeader);
    ph.height = 10;
    ph.addLabel("ContPage", "", {100, 0, 40, 5});
    ph.beforePrint = [&](BandContext& c) {
        // For page 3 to show no ContPage, linesPrinted has to be 0 again when that page header is
        // decided, so the group header's hook must run before its forced page starts.
        if (linesPrinted == 0) return false; // a document's first page shows its own head
        c.band.element("ContPage").text = QStringLiteral("Page %1").arg(++docPage);
        return true;
    };
    Band& d = r.band(BandType::Detail);
    d.height = 4.5;
    d.addField("Item", "Item", {0, 0, 40, 4});
    d.afterPrint = [&](BandContext&) { ++linesPrinted; };
    Band& f = r.band(BandType::GroupFooter);
    f.height = 6;
    f.addLabel("Total", "Invoice Amount", {0, 0, 40, 5});
    // A child band prints after the group footer; alignToBottom puts it at the bottom of the page
    // body.
    Band& msg = f.child();
    msg.height = 8;
    msg.alignToBottom = true;
    msg.addLabel("Message", "Thank you", {0, 0, 60, 5});
    r.band(BandType::PageFooter).height = 10;

    const PageModel m = r.layout();
    ASSERT_EQ(m.pageCount(), 3);
    EXPECT_EQ(m.pages[0].byName("Invoice")->text, "INV-1");
    EXPECT_EQ(m.pages[0].byName("ContPage"), nullptr);
    EXPECT_EQ(m.pages[1].byName("ContPage")->text, "Page 2");
    EXPECT_EQ(m.pages[1].byName("Invoice"), nullptr);
    EXPECT_EQ(m.pages[2].byName("Invoice")->text, "INV-2"); // new page although it would fit
    EXPECT_EQ(m.pages[2].byName("ContPage"), nullptr);
    // Invoice 1's last rows, footer and message fall on page 2 (index 1), so the first page has no
    // message.
    EXPECT_EQ(m.pages[0].byName("Message"), nullptr);
    const double bottom = m.size().height() - 10 - 10 - 8; // paper - margin - page footer - band
    for (int i : {1, 2}) {
        ASSERT_NE(m.pages[i].byName("Message"), nullptr) << i;
        EXPECT_DOUBLE_EQ(m.pages[i].byName("Message")->rect.top(), bottom);
        EXPECT_LT(m.pages[i].byName("Total")->rect.top(), bottom);
    }
}

TEST(ReportEngine, UnknownNamesAreProgrammingErrors)
{
    Report r;
    // Unknown element and sum names throw std::out_of_range.
    EXPECT_THROW(r.band(BandType::Detail).element("nope"), std::out_of_range);
    EXPECT_THROW(r.sum("nope"), std::out_of_range);
}

// ---- row sources --------------------------------------------------------------

TEST(RowSources, QueryReadsMoneyAsCurrencyDatesAsDatesAndReRunsOnFirst)
{
    // Five rows in one account; the fifth (i = 4) is the one with a NULL date.
    LedgerTable table(5, 1);
    auto q = table.query();
    q->first();
    ASSERT_FALSE(q->eof());
    EXPECT_EQ(q->value("Amount").value<Money>(), table.rows()[0].amount);
    EXPECT_EQ(q->value("Description").toString(), "Entry 0001");
    EXPECT_FALSE(q->value("NoSuchField").isValid());
    // The ISO text in TransDate comes back as a QDate.
    EXPECT_EQ(q->value("TransDate"), QVariant(QDate(2008, 1, 1)));
    for (int i = 0; i < 4; ++i) q->next();
    EXPECT_TRUE(q->value("TransDate").isNull()); // no date stays empty
    q->next();
    EXPECT_TRUE(q->eof());
    // Past the last row, every value is invalid.
    EXPECT_FALSE(q->value("Amount").isValid());
    q->first();
    EXPECT_EQ(q->value("Line").toInt(), 1);
    EXPECT_EQ(q->fields(), (QStringList{"Account", "Line", "Description", "Amount", "TransDate"}));
}

TEST(RowSources, AFailingQueryThrowsDbError)
{
    LedgerTable table(1, 1);
    QSqlQuery q(table.db());
    q.prepare("SELECT Missing FROM Ledger");
    // The bad column only shows when first() runs the query, and then it throws.
    QueryRowSource src(std::move(q));
    EXPECT_THROW(src.first(), db::DbError);
}

TEST(RowSources, CalculatedFieldsFollowTheCursor)
{
    ListRowSource base({"Amount"}, {{QVariant::fromValue(Money::fromCents(500))}, {QVariant::fromValue(Money::fromCents(-200))}});
    // Calculated fields follow the base fields; the callback fills them for each row, and a field
    // it leaves unset reads as invalid.
    CalcRowSource calc(base, {"Debit", "Credit"}, [](const RowView& row, QHash<QString, QVariant>& out) {
        const Money a = row.value("Amount").value<Money>();
        if (a > Money()) out["Debit"] = QVariant::fromValue(a);
        else out["Credit"] = QVariant::fromValue(-a);
    });
    EXPECT_EQ(calc.fields(), (QStringList{"Amount", "Debit", "Credit"}));
    calc.first();
    EXPECT_EQ(calc.value("Debit").value<Money>(), Money::fromCents(500));
    // Debit is invalid again on the second row, so values from earlier rows do not carry over.
    EXPECT_FALSE(calc.value("Credit").isValid());
    calc.next();
    EXPECT_FALSE(calc.value("Debit").isValid());
    EXPECT_EQ(calc.value("Credit").value<Money>(), Money::fromCents(200));
    // A snapshot of the current row includes its calculated values.
    EXPECT_EQ(RowSnapshot(calc).value("Credit").value<Money>(), Money::fromCents(200));
}

} // namespace
