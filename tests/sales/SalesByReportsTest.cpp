// The sales-by reports' figures: period and year-to-date columns, home
// amounts at each invoice's stamped rate, groups that keep two salesmen of
// one name apart, lines without a type or salesman, and the selections.
#include "SalesFixture.h"

#include "sales/SalesByReport.h"
#include "sales/SalesByReports.h"

namespace kt7::test {
namespace {

using sales::SalesByKind;
using sales::SalesFigures;
using sales::SalesGroup;

Money m(const char* s) { return *Money::parse(QString::fromLatin1(s)); }

SalesFigures fig(double qp, const char* dp, double q, const char* d) { return {qp, q, m(dp), m(d)}; }

// "name: qP dP | q d" per group, children indented.
QStringList dump(const QList<SalesGroup>& groups, const QString& indent = {})
{
    QStringList out;
    for (const SalesGroup& g : groups) {
        out << QStringLiteral("%1%2%3: %4 %5 | %6 %7")
                   .arg(indent, g.code.isEmpty() ? QString() : g.code + QLatin1Char(' '), g.name)
                   .arg(g.figures.quantityP)
                   .arg(g.figures.domesticP.toString())
                   .arg(g.figures.quantity)
                   .arg(g.figures.domestic.toString());
        out << dump(g.children, indent + QStringLiteral("  "));
    }
    return out;
}

TEST(SalesByFigures, LineHomeAmount)
{
    EXPECT_EQ(sales::lineDomestic(1, m("10.01"), 1.5), m("15.02")); // 15.015 half away from zero
    EXPECT_EQ(sales::lineDomestic(1, m("10.01"), 0), m("10.01"));
    EXPECT_EQ(sales::lineDomestic(1, m("10.01"), 1), m("10.01"));
    EXPECT_EQ(sales::lineDomestic(-1, m("10.01"), 1.5), m("-15.02"));
    EXPECT_EQ(sales::salesPeriodLabel(3, 2008), "Period: 03/2008");
    EXPECT_EQ(sales::salesPeriodColumnLabel(11, 2008), "------- Period 11/2008 ------");
}

class SalesByTest : public SalesTest {
protected:
    sales::SalesByResult run(SalesByKind kind, int period, sales::SalesByOptions o = {})
    {
        o.year = 2008;
        o.period = period;
        return sales::salesByFigures(db(), kind, o);
    }
};

TEST_P(SalesByTest, ByTypeSplitsPeriodAndYearToDate)
{
    const auto r = run(SalesByKind::Type, 4);
    EXPECT_EQ(dump(r.groups), QStringList({": 2 10.00 | 2 10.00",             // the item without a type
                                           "Services: 1 1000.00 | 1 1000.00", // rate 0: unconverted
                                           "Widgets: 0 0.00 | 2 -13.50"}));   // 3/2008 only, at 1.5
    EXPECT_EQ(r.totals, fig(3, "1010", 5, "996.50"));
    EXPECT_EQ(r.lines, 4);
}

TEST_P(SalesByTest, BySalesmanKeepsTwoOfOneNameApart)
{
    const auto r = run(SalesByKind::Salesman, 4);
    EXPECT_EQ(dump(r.groups), QStringList({": 2 10.00 | 2 10.00", "Pat Lee: 0 0.00 | 2 -13.50", "Pa tLee: 1 1000.00 | 1 1000.00"}));
    EXPECT_EQ(r.groups[1].id, lee1);
    EXPECT_EQ(r.groups[2].id, lee2);
}

TEST_P(SalesByTest, ByCustomerTypeAndCustomer)
{
    EXPECT_EQ(dump(run(SalesByKind::CusTypeCustomer, 4).groups),
              QStringList({": 2 10.00 | 2 10.00", "  CORNER Corner Shop: 2 10.00 | 2 10.00", "Retail: 1 1000.00 | 3 986.50",
                           "  ACME Acme Ltd: 0 0.00 | 2 -13.50", "  BRAVO Bravo Inc: 1 1000.00 | 1 1000.00"}));
    EXPECT_EQ(dump(run(SalesByKind::CusType, 4).groups), QStringList({": 2 10.00 | 2 10.00", "Retail: 1 1000.00 | 3 986.50"}));
}

TEST_P(SalesByTest, ThreeLevelsForAnEarlierPeriod)
{
    EXPECT_EQ(dump(run(SalesByKind::TypeItemCust, 3).groups),
              QStringList({"Widgets: 2 -13.50 | 2 -13.50", "  B-1 Bolt: 3 1.50 | 3 1.50", "    ACME Acme Ltd: 3 1.50 | 3 1.50",
                           "  N-1 Nut: -1 -15.00 | -1 -15.00", "    ACME Acme Ltd: -1 -15.00 | -1 -15.00"}));
    EXPECT_EQ(dump(run(SalesByKind::CustTypeItem, 4).groups),
              QStringList({"ACME Acme Ltd: 0 0.00 | 2 -13.50", "  Widgets: 0 0.00 | 2 -13.50", "    B-1 Bolt: 0 0.00 | 3 1.50",
                           "    N-1 Nut: 0 0.00 | -1 -15.00", "BRAVO Bravo Inc: 1 1000.00 | 1 1000.00", "  Services: 1 1000.00 | 1 1000.00",
                           "    S-1 Installation: 1 1000.00 | 1 1000.00", "CORNER Corner Shop: 2 10.00 | 2 10.00", "  : 2 10.00 | 2 10.00",
                           "    L-1 Loose part: 2 10.00 | 2 10.00"}));
}

// Group totals are ruled off only on the group each report names: the type
// totals of Sales by Type /Item and by Customer Type /Customer and of Sales by
// Customer /Type /Item, the item totals of Sales by Type /Item /Customer; the
// outer totals of the three-level reports print without the rules.
TEST_P(SalesByTest, RulesOnlyOverTheNamedGroupTotals)
{
    struct Case {
        SalesByKind kind;
        int period;
        QStringList expected; // each totals line, "+" when ruled off
    };
    const Case cases[] = {
        {SalesByKind::TypeItem, 4, {"+Type Totals:", "+Type Totals:", "+Type Totals:"}},
        {SalesByKind::TypeItemCust, 3, {"Type Totals:"}},
        {SalesByKind::CustTypeItem, 4, {"+Type Totals:", "Customer Totals:", "Customer Totals:", "Customer Totals:"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.kind));
        sales::SalesByOptions o;
        o.year = 2008;
        o.period = c.period;
        sales::TrptSalesBy r(db(), c.kind, o);
        const report::PageModel pages = r.layout();
        ASSERT_EQ(pages.pageCount(), 1);
        const report::Page& page = pages.pages[0];
        QStringList seen;
        for (const report::PageText& t : page.texts) {
            if (!t.text.endsWith(QLatin1String("Totals:")) || t.text == QLatin1String("Report Totals:")) continue;
            bool ruled = false;
            for (const report::PageLine& l : page.lines)
                ruled = ruled || (l.line.y1() < t.rect.top() && l.line.y1() > t.rect.top() - 3 && l.line.x1() > 90);
            seen << (ruled ? QStringLiteral("+") : QString()) + t.text;
        }
        EXPECT_EQ(seen, c.expected);
    }
}

TEST_P(SalesByTest, SelectionsNarrowOnlyWhereOffered)
{
    sales::SalesByOptions bySalesman;
    bySalesman.salesmanId = lee2;
    EXPECT_EQ(dump(run(SalesByKind::Type, 4, bySalesman).groups), QStringList({"Services: 1 1000.00 | 1 1000.00"}));
    sales::SalesByOptions byItem;
    byItem.itemId = bolt; // not offered by Sales by Type: ignored
    EXPECT_EQ(run(SalesByKind::Type, 4, byItem).groups.size(), 3);
    sales::SalesByOptions byType;
    byType.itemTypeId = widgets;
    byType.itemId = nut;
    EXPECT_EQ(dump(run(SalesByKind::Customer, 4, byType).groups), QStringList({"ACME Acme Ltd: 0 0.00 | -1 -15.00"}));
    const auto none = run(SalesByKind::Customer, 4, [&] {
        sales::SalesByOptions o;
        o.salesmanId = solo; // sold nothing
        return o;
    }());
    EXPECT_TRUE(none.groups.isEmpty());
    EXPECT_EQ(none.totals, SalesFigures{});
}

KT7_SALES_ENGINES(SalesByTest);

} // namespace
} // namespace kt7::test
