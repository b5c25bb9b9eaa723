// Customer statements on a small fixture, on both engines: who gets one, the
// lines and their due dates, the address block, and the paging of statements.
#include "ReceivablesFixture.h"

#include "platform/db/Query.h"
#include "platform/report/PrinterService.h"
#include "receivables/ARStatementsReport.h"

namespace kt7::test {
namespace {

using namespace receivables;
using report::Page;

// Parses a decimal literal into Money by dereferencing the optional that Money::parse returns, so
// every literal given to it must be one the parser accepts.
Money m(const char* text) { return *Money::parse(QString::fromLatin1(text)); }

// Three customers: Acme has statements on, a full address and a message. Beta has statements off
// and two address lines. Cold has statements on and no address.
class ARStatementsTest : public ReceivablesTest {
protected:
    void SetUp() override
    {
        ReceivablesTest::SetUp();
        // Stops when the base setup failed fatally or skipped this engine, before any customer row
        // is written.
        if (HasFatalFailure() || IsSkipped()) return;
        addCustomer(db(), 1, "C1", "Acme Ltd", home,
                    {{"PrintStatement", true},
                     {"AddressLine1", "1 Main St"},
                     {"City", "Springfield"},
                     {"StateProv", "IL"},
                     {"ZipCode", "62701"},
                     {"Country", "USA"},
                     {"CustomerMessage", "Thank you for your business."}});
        addCustomer(
            db(), 2, "C2", "Beta Corp", home,
            {{"PrintStatement", false}, {"AddressLine1", "2 High St"}, {"AddressLine2", "Suite 5"}, {"City", "Leeds"}, {"Country", "UK"}});
        addCustomer(db(), 3, "C3", "Cold Inc", home, {{"PrintStatement", true}});
    }
    // Inserts one unposted ARInv row with an id taken from nextId. Owing and InvoiceAmount are
    // given apart, so paid and part-paid invoices can be made. NetDays, 30 unless given, sets the
    // due date.
    void invoice(int customer, const QString& no, QDate date, const char* owing, const char* amount, const QString& description = {},
                 int netDays = 30)
    {
        insertRow(db(), "ARInv",
                  {{"ARInvoiceID", ++nextId},
                   {"CustomerID", customer},
                   {"InvoiceNo", no},
                   {"InvoiceDate", date},
                   {"InvoiceAmount", QVariant::fromValue(m(amount))},
                   {"Owing", QVariant::fromValue(m(owing))},
                   {"Description", description},
                   {"NetDays", netDays},
                   {"Posted", false},
                   {"GLYear", 2008},
                   {"GLPeriod", 3}});
    }
    // Gathers the text of every item with this name on the page, in page order, so repeated fields
    // can be compared as one list.
    static QStringList texts(const Page& page, const QString& name)
    {
        QStringList out;
        for (const report::PageText* t : page.allByName(name)) out << t->text;
        return out;
    }
    // Counts up within one fixture instance, so each test's invoice ids start at 1.
    int nextId = 0;
};

TEST_P(ARStatementsTest, WhoGetsAStatementAndItsLines)
{
    invoice(1, "A1", QDate(2008, 3, 15), "100", "100");
    invoice(1, "A2", QDate(2008, 3, 20), "-25", "-25");
    invoice(1, "A3", QDate(2008, 3, 21), "10", "40", "Repairs");
    invoice(1, "A4", QDate(2008, 3, 22), "0", "50"); // paid: not listed
    invoice(2, "B1", QDate(2008, 1, 1), "500", "500");
    invoice(3, "Z1", QDate(2008, 3, 29), "5", "5");
    AgingOptions o;
    o.asOfDate = QDate(2008, 3, 31);

    // Acme and Cold are expected. Beta owes 500 but its PrintStatement is false.
    QList<StatementCustomer> s = statementCustomers(db(), o);
    ASSERT_EQ(s.size(), 2) << "Beta's statements are off";
    EXPECT_EQ(s[0].customerNo, "C1");
    ASSERT_EQ(s[0].lines.size(), 3);
    EXPECT_EQ(s[0].lines[0].description, "Invoice");
    // The due date is the invoice date plus NetDays: 15 Mar 2008 + 30 days = 14 Apr 2008.
    EXPECT_EQ(s[0].lines[0].dueDate, QDate(2008, 4, 14));
    // The negative line is labelled Credit Note. A3's own description replaces the default label.
    EXPECT_EQ(s[0].lines[1].description, "Credit Note");
    EXPECT_EQ(s[0].lines[2].description, "Repairs");
    // 100 - 25 + 10 = 85. A4 owes nothing, so it adds no line and nothing to the total.
    EXPECT_EQ(s[0].total, m("85"));
    EXPECT_EQ(s[0].currencyName, "Home dollars");
    // Acme has no AddressLine2, so the city, state and zip line moves up into the second printed
    // line and the country into the third, leaving the fourth empty.
    EXPECT_EQ(s[0].addressLine2P, "Springfield, IL     62701");
    EXPECT_EQ(s[0].addressLine3P, "USA");
    EXPECT_EQ(s[0].addressLine4P, "");

    // A chosen customer gets one whatever its flag says.
    o.customerId = 2;
    s = statementCustomers(db(), o);
    ASSERT_EQ(s.size(), 1);
    EXPECT_EQ(s[0].addressLine2P, "Suite 5");
    EXPECT_EQ(s[0].addressLine3P, "Leeds");
    EXPECT_EQ(s[0].addressLine4P, "UK");

    // Min Owing and Min Days Old as on the aging.
    o.customerId = 0;
    // Acme's total of exactly 85 qualifies. Cold's 5 does not.
    o.minOwing = m("85");
    s = statementCustomers(db(), o);
    ASSERT_EQ(s.size(), 1);
    EXPECT_EQ(s[0].customerNo, "C1");
    o.minOwing = Money();
    // Acme's oldest invoice, 15 Mar, is 16 days old at 31 Mar. Cold's only one, 29 Mar, is 2 days
    // old.
    o.minDaysOld = 3;
    s = statementCustomers(db(), o);
    ASSERT_EQ(s.size(), 1) << "Cold's oldest is 2 days old";
}

TEST_P(ARStatementsTest, EachStatementOnItsOwnPagesNumberedWithinIt)
{
    insertRow(db(), "Company", {});
    {
        db::Query q(db());
        q.lines() << R"(UPDATE "Company" SET "CompanyName" = :n, "AddressLine1" = :a)";
        q.bind("n", "Seller Co");
        q.bind("a", "9 Market Sq");
        q.exec();
    }
    // Seventy invoices of 1 each, numbered A000 to A069 by the zero-padded argument, are enough to
    // push Acme's statement onto a second page.
    for (int i = 0; i < 70; ++i) invoice(1, QStringLiteral("A%1").arg(i, 3, 10, QLatin1Char('0')), QDate(2008, 3, 1), "1", "1");
    invoice(3, "Z1", QDate(2008, 3, 29), "5", "5");
    report::RecordingPrinter printer;
    AgingOptions o;
    o.asOfDate = QDate(2008, 3, 31);
    TrptARStatements r(db(), o);
    const report::PageModel pages = r.layout();
    // Acme's statement fills two pages and Cold's one.
    ASSERT_EQ(pages.pageCount(), 3);
    const Page& p1 = pages.pages[0];
    EXPECT_EQ(p1.byName("lblAsOf")->text, "31 March 2008");
    EXPECT_EQ(p1.byName("lblCompanyName")->text, "Seller Co");
    EXPECT_EQ(p1.byName("lblHAsOf"), nullptr) << "no page number on a statement's first page";
    const Page& p2 = pages.pages[1];
    ASSERT_NE(p2.byName("lblHAsOf"), nullptr);
    // Acme's second page carries the page number, the repeated customer heading, the total 70 × 1
    // = 70.00 and the customer message.
    EXPECT_EQ(p2.byName("lblHAsOf")->text, "Page 2");
    EXPECT_EQ(p2.byName("lblHCustomerName")->text, "Acme Ltd");
    EXPECT_EQ(texts(p2, "lblTotOwing"), QStringList({"70.00"}));
    EXPECT_EQ(p2.byName("CustomerMessage")->text, "Thank you for your business.");
    const Page& p3 = pages.pages[2];
    // Cold's page is the first of its own statement, so the numbering starts over and no page
    // number shows.
    EXPECT_EQ(p3.byName("lblHAsOf"), nullptr);
    EXPECT_EQ(p3.byName("lblCustomerName")->text, "Cold Inc");
    EXPECT_EQ(texts(p3, "InvoiceNo"), QStringList({"Z1"}));
    EXPECT_EQ(texts(p3, "lblTotOwing"), QStringList({"5.00"}));

    // A selection without invoices previews no pages.
    o.customerId = 2;
    // Beta is chosen but has no invoices, so there is nothing to lay out.
    TrptARStatements none(db(), o);
    EXPECT_EQ(none.layout().pageCount(), 0);
}

KT7_RECEIVABLES_ENGINES(ARStatementsTest);

} // namespace
} // namespace kt7::test
