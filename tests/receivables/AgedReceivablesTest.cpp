// Ageing the open receivables at a pinned as-of date: the bucket boundaries,
// the home-currency conversion, the Min Owing and Min Days Old selections and
// the printed detail and summary reports, on both engines.
#include "ReceivablesFixture.h"
#include "support/LookupChoice.h"

#include "platform/db/Query.h"
#include "platform/report/PrinterService.h"
#include "receivables/ARReportsForm.h"
#include "receivables/AgedTrialBalanceReport.h"
#include "platform/system/Clock.h"
#include "platform/system/Error.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/WindowRegistry.h"
#include "shell/PreviewForm.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

namespace kt7::test {
namespace {

using namespace receivables;
using report::Page;

// Parses a decimal literal by dereferencing Money::parse's result, so each literal here must be
// one the parser accepts.
Money m(const char* text) { return *Money::parse(QString::fromLatin1(text)); }

// Every age in these tests is counted in days back from this fixed date.
const QDate AsOf(2008, 4, 30);

// Home currency has rate 0 and Euro has rate 1.5. Beta owes in Euro; Acme and Zulu owe in home
// currency.
class AgedReceivablesTest : public ReceivablesTest {
protected:
    void SetUp() override
    {
        ReceivablesTest::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        foreign = addCurrency(db(), "Euro");
        // A rate of 0 leaves amounts unconverted, as BucketsByAgeInDays checks.
        setRate(home, 0);
        setRate(foreign, 1.5);
        addCustomer(db(), 1, "C1", "Acme Ltd", home);
        addCustomer(db(), 2, "B2", "beta Corp", foreign); // sorts after Acme without regard to case
        addCustomer(db(), 3, "Z3", "Zulu Inc", home);
    }
    // Writes one currency's ExchangeRate through a bound UPDATE.
    void setRate(int currencyId, double rate)
    {
        db::Query q(db());
        q.lines() << R"(UPDATE "Currency" SET "ExchangeRate" = :r WHERE "CurrencyID" = :id)";
        q.bind("r", rate);
        q.bind("id", currencyId);
        q.exec();
    }
    // InvoiceAmount falls back to the owing text when no amount is given. Invoices are posted
    // unless posted is false.
    void invoice(int customer, const QString& no, QDate date, const char* owing, bool posted = true, const char* amount = nullptr)
    {
        insertRow(db(), "ARInv",
                  {{"ARInvoiceID", ++nextId},
                   {"CustomerID", customer},
                   {"InvoiceNo", no},
                   {"InvoiceDate", date},
                   {"InvoiceAmount", QVariant::fromValue(m(amount ? amount : owing))},
                   {"Owing", QVariant::fromValue(m(owing))},
                   {"Posted", posted},
                   {"GLYear", 2008},
                   {"GLPeriod", 4}});
    }
    // Gathers the text of every item with this name on the page, in page order.
    static QStringList texts(const Page& page, const QString& name)
    {
        QStringList out;
        for (const report::PageText* t : page.allByName(name)) out << t->text;
        return out;
    }
    int foreign = 0;
    int nextId = 0;
};

TEST_P(AgedReceivablesTest, BucketsByAgeInDays)
{
    // Each case gives an invoice date, its age in days at AsOf and the bucket that age should fall
    // in. The cases sit on each side of the 30, 60 and 90 day limits.
    struct Case {
        QDate date;
        int age;
        int bucket;
    } cases[] = {
        {QDate(2008, 5, 2), -2, 0}, // dated after the as-of date
        {QDate(2008, 4, 30), 0, 0},  {QDate(2008, 3, 31), 30, 0}, {QDate(2008, 3, 30), 31, 1}, {QDate(2008, 3, 1), 60, 1},
        {QDate(2008, 2, 29), 61, 2}, {QDate(2008, 1, 31), 90, 2}, {QDate(2008, 1, 30), 91, 3},
    };
    // Each case becomes a 10.00 invoice for Acme.
    for (size_t i = 0; i < std::size(cases); ++i) invoice(1, QStringLiteral("N%1").arg(i), cases[i].date, "10");
    invoice(1, "PAID", QDate(2008, 1, 1), "0"); // nothing owing: not aged

    AgingOptions o;
    o.asOfDate = AsOf;
    const AgedReceivables r = agedReceivables(db(), o);
    ASSERT_EQ(r.customers.size(), 1);
    const AgedCustomer& c = r.customers[0];
    ASSERT_EQ(c.invoices.size(), qsizetype(std::size(cases)));
    // In date order, so the cases come back oldest first.
    for (size_t i = 0; i < std::size(cases); ++i) {
        // The cases are listed newest first, so case i is matched against the invoice counted i
        // from the end.
        const AgedInvoice& inv = c.invoices[qsizetype(std::size(cases) - 1 - i)];
        SCOPED_TRACE(cases[i].date.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(inv.invoiceDate, cases[i].date);
        EXPECT_EQ(inv.age, cases[i].age);
        EXPECT_EQ(inv.bucket, cases[i].bucket);
        // The standalone agingBucket function must agree with the bucket stored on each invoice.
        EXPECT_EQ(inv.bucket, agingBucket(cases[i].age));
    }
    // Eight invoices of 10 each; PAID owes nothing and adds nothing.
    EXPECT_EQ(c.owing, m("80"));
    // Ages -2, 0 and 30 make 30 in the first bucket. Ages 31 and 60 make 20, ages 61 and 90 make
    // 20, and age 91 makes 10.
    EXPECT_EQ(c.buckets, (std::array<Money, 4>{m("30"), m("20"), m("20"), m("10")}));
    EXPECT_EQ(c.bucketsDomestic, c.buckets) << "a currency without a rate is not converted";
    EXPECT_EQ(r.totalDomestic, m("80"));
    // No customer shown is converted, so the report is not flagged domestic.
    EXPECT_FALSE(r.domestic);
}

TEST_P(AgedReceivablesTest, ForeignCustomersConvertLineByLine)
{
    invoice(1, "A1", QDate(2008, 4, 1), "100");
    invoice(2, "E1", QDate(2008, 4, 20), "100");
    invoice(2, "E2", QDate(2008, 1, 1), "0.03"); // 0.045 rounds half away from zero
    invoice(2, "E3", QDate(2008, 2, 1), "-20", false);
    AgingOptions o;
    o.asOfDate = AsOf;
    const AgedReceivables r = agedReceivables(db(), o);
    ASSERT_EQ(r.customers.size(), 2);
    EXPECT_EQ(r.customers[0].customerNo, "C1");
    const AgedCustomer& b = r.customers[1];
    EXPECT_EQ(b.customerNo, "B2");
    EXPECT_TRUE(b.converted);
    // 100 + 0.03 - 20 = 80.03 in Euro.
    EXPECT_EQ(b.owing, m("80.03"));
    // Each line is converted and rounded on its own: 150 + 0.05 - 30 = 120.05.
    EXPECT_EQ(b.owingDomestic, m("120.05"));
    // At AsOf, E1 is 10 days old, E3 is 89 and E2 is 120, so their domestic amounts land in the
    // first, third and fourth buckets.
    EXPECT_EQ(b.bucketsDomestic, (std::array<Money, 4>{m("150"), Money(), m("-30"), m("0.05")}));
    EXPECT_TRUE(r.domestic);
    // Acme's 100 is in home currency, unconverted: 100 + 120.05.
    EXPECT_EQ(r.totalDomestic, m("220.05"));
    // Acme's A1, 29 days old, adds its 100 to the first bucket: 150 + 100 = 250.
    EXPECT_EQ(r.bucketTotalsDomestic, (std::array<Money, 4>{m("250"), Money(), m("-30"), m("0.05")}));
    // In date order Beta's lines are E2, E3, E1, so index 1 is the unposted E3.
    EXPECT_FALSE(b.invoices[1].posted);

    // Chosen currency and customer.
    o.currencyId = foreign;
    // Only Beta owes in Euro.
    ASSERT_EQ(agedReceivables(db(), o).customers.size(), 1);
    o.currencyId = 0;
    o.customerId = 1;
    const AgedReceivables one = agedReceivables(db(), o);
    ASSERT_EQ(one.customers.size(), 1);
    EXPECT_EQ(one.customers[0].customerNo, "C1");
    // Acme alone needs no conversion, so this report is not domestic.
    EXPECT_FALSE(one.domestic);
}

TEST_P(AgedReceivablesTest, MinOwingAndMinDaysOldSelectCustomers)
{
    invoice(1, "A1", QDate(2008, 3, 1), "499.99"); // 60 days
    invoice(2, "B1", QDate(2008, 4, 1), "500");    // 29 days
    invoice(3, "Z1", QDate(2008, 3, 2), "700");    // 59 days
    invoice(3, "Z2", QDate(2008, 4, 29), "-900");  // a credit balance
    // Acme has 499.99 at 60 days. Beta has 500 at 29 days. Zulu's oldest is 59 days and it nets
    // 700 - 900 = -200.
    struct Case {
        const char* minOwing;
        int minDays;
        QStringList shown;
    } cases[] = {
        {"0", 0, {"C1", "B2", "Z3"}},
        {"500", 0, {"B2"}}, // exactly 500 prints, 499.99 and a credit do not
        {"0", 60, {"C1"}},  // oldest 60 days prints, 59 does not
        {"0.01", 30, {"C1"}},
        {"0", 29, {"C1", "B2", "Z3"}},
    };
    for (const Case& c : cases) {
        AgingOptions o;
        o.asOfDate = AsOf;
        o.minOwing = m(c.minOwing);
        o.minDaysOld = c.minDays;
        const AgedReceivables r = agedReceivables(db(), o);
        QStringList shown;
        for (const AgedCustomer& cu : r.customers) shown << cu.customerNo;
        EXPECT_EQ(shown, c.shown) << c.minOwing << " " << c.minDays;
        // The report totals take only the customers shown.
        Money total;
        // Sums only the customers returned, to show that filtered-out customers leave the report
        // total.
        for (const AgedCustomer& cu : r.customers) total += cu.owingDomestic;
        EXPECT_EQ(r.totalDomestic, total);
    }
}

TEST_P(AgedReceivablesTest, DetailAndSummaryPrint)
{
    // A1 owes 100 of a 250 invoice, 29 days old. A2 is 40, unposted, 106 days old. Beta's E1 is 46
    // days old. Zulu's 5 owed is under the Min Owing of 10.
    invoice(1, "A1", QDate(2008, 4, 1), "100", true, "250");
    invoice(1, "A2", QDate(2008, 1, 15), "40", false);
    invoice(2, "E1", QDate(2008, 3, 15), "100");
    invoice(3, "Z1", QDate(2008, 4, 29), "5");
    report::RecordingPrinter printer;
    AgingOptions o;
    o.asOfDate = AsOf;
    o.minOwing = m("10");
    {
        // The second caption line is handed in and printed as lblSelection2; the first is left
        // empty.
        TrptAgedTrialBalance r(db(), o, {QString(), QStringLiteral("     Min Owing: 10.00")});
        const report::PageModel pages = r.layout();
        ASSERT_EQ(pages.pageCount(), 1);
        const Page& p = pages.pages[0];
        EXPECT_EQ(p.byName("lblTitle")->text, "Aged Receivables");
        EXPECT_EQ(p.byName("lblAsOf")->text, "Aged as of: 30 Apr 08");
        EXPECT_EQ(texts(p, "CustomerNo"), QStringList({"C1", "B2"})); // Zulu owes less than 10
        // Acme's invoices come oldest first, then Beta's.
        EXPECT_EQ(texts(p, "InvoiceNo"), QStringList({"A2", "A1", "E1"}));
        EXPECT_EQ(texts(p, "Posted"), QStringList({"Not Posted"})); // blank when posted
        EXPECT_EQ(texts(p, "Age"), QStringList({"106", "29", "46"}));
        // This column shows the invoice amount, 250.00 for A1, while the bucket columns show what
        // is still owed.
        EXPECT_EQ(texts(p, "InvoiceAmount"), QStringList({"40.00", "250.00", "100.00"}));
        // Each line's amount in its one bucket, the others blank.
        EXPECT_EQ(texts(p, "AgePeriod1Amt"), QStringList({"100.00"}));
        EXPECT_EQ(texts(p, "AgePeriod2Amt"), QStringList({"100.00"}));
        EXPECT_EQ(texts(p, "AgePeriod3Amt"), QStringList());
        EXPECT_EQ(texts(p, "AgePeriod4Amt"), QStringList({"40.00"}));
        // Each customer's total owed in its own currency: Acme 100 + 40 = 140, Beta 100.
        EXPECT_EQ(texts(p, "lblTotG0"), QStringList({"140.00", "100.00"}));
        // Only the converted customer has a domestic line.
        EXPECT_EQ(texts(p, "lblTotGD0"), QStringList({"150.00"}));
        EXPECT_EQ(texts(p, "lblTotGD1"), QStringList({"0.00"}));
        EXPECT_EQ(texts(p, "lblTotGD1").size(), 1);
        // A converted customer is among those shown, so the totals are labelled domestic.
        EXPECT_EQ(p.byName("lblReportTotals")->text, "Report Totals (Domestic):");
        // Index 0 is the grand total, 140 + 150 = 290. Indexes 1, 2 and 4 hold the buckets with
        // A1's 100, E1's 150 and A2's 40.
        EXPECT_EQ(p.byName("lblTotR0")->text, "290.00");
        EXPECT_EQ(p.byName("lblTotR1")->text, "100.00");
        EXPECT_EQ(p.byName("lblTotR2")->text, "150.00");
        EXPECT_EQ(p.byName("lblTotR4")->text, "40.00");
        EXPECT_EQ(p.byName("lblSelection2")->text, "     Min Owing: 10.00");
    }
    {
        TrptAgedReceivablesSummary r(db(), o);
        const Page p = r.layout().pages.at(0);
        EXPECT_EQ(p.byName("lblTitle")->text, "Aged Receivables Summary");
        EXPECT_EQ(texts(p, "CustomerNamePhone").size(), 2);
        EXPECT_EQ(texts(p, "lblTotG0"), QStringList({"140.00", "100.00"}));
        // The summary prints one Domestic label, for Beta alone.
        EXPECT_EQ(texts(p, "lblDomestic"), QStringList({"Domestic:"}));
        EXPECT_EQ(texts(p, "lblTotGD0"), QStringList({"150.00"}));
        EXPECT_EQ(p.byName("lblTotR0")->text, "290.00");
    }
    // Nothing owing: the headings and zero totals still print.
    o.customerId = 3;
    TrptAgedTrialBalance none(db(), o);
    const Page p = none.layout().pages.at(0);
    EXPECT_TRUE(p.byText("Over 90"));
    // With no converted customer shown, the caption drops "(Domestic)".
    EXPECT_EQ(p.byName("lblReportTotals")->text, "Report Totals:");
    EXPECT_EQ(p.byName("lblTotR0")->text, "0.00");
}

TEST(ARReportOptionRules, MinOwingAndMinDaysOld)
{
    const QString range = "Min Owing must be between 0 and 100,000.00";
    const QString daysRange = "Min Days Old must be between 0 and 100";
    // Both locales must give the same results. A comma is only accepted as a thousands separator
    // and a point as the decimal mark, even under German, so "12,5" and "1.000,50" are refused.
    for (const QLocale& locale : {QLocale(QLocale::English, QLocale::Canada), QLocale(QLocale::German, QLocale::Germany)}) {
        QLocale::setDefault(locale);
        struct Owing {
            const char* text;
            std::optional<Money> want;
            QString refusal;
        } owing[] = {
            {"0", Money(), {}},
            {"100000", m("100000"), {}},
            {"100000.01", std::nullopt, range},
            {"", Money(), {}},
            {"1,000", m("1000"), {}},
            {"12.5", m("12.5"), {}},
            {"-1", std::nullopt, range},
            {"(1.00)", std::nullopt, range},
            {"abc", std::nullopt, "Min Owing: 'abc' is not an amount"},
            {"12,5", std::nullopt, "Min Owing: '12,5' is not an amount"},
            {"1.000,50", std::nullopt, "Min Owing: '1.000,50' is not an amount"},
        };
        for (const Owing& c : owing) {
            const auto r = minOwingFromText(c.text);
            EXPECT_EQ(r.value, c.want) << c.text;
            EXPECT_EQ(r.error, c.refusal) << c.text;
        }
        struct Days {
            const char* text;
            std::optional<int> want;
            QString refusal;
        } days[] = {{"0", 0, {}},
                    {"100", 100, {}},
                    {"", 0, {}},
                    {"101", std::nullopt, daysRange},
                    {"-1", std::nullopt, daysRange},
                    {"x", std::nullopt, "Min Days Old must be a whole number"},
                    {"1.5", std::nullopt, "Min Days Old must be a whole number"}};
        for (const Days& c : days) {
            const auto r = minDaysOldFromText(c.text);
            EXPECT_EQ(r.value, c.want) << c.text;
            EXPECT_EQ(r.error, c.refusal) << c.text;
        }
    }
    // The range messages format the limit in the default locale, giving 100,000.00 under Canadian
    // English.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::Canada));
    EXPECT_EQ(minOwingRangeMessage(), "Min Owing must be between 0 and 100,000.00");
    EXPECT_EQ(minDaysOldRangeMessage(), "Min Days Old must be between 0 and 100");

    // Each part of a caption appears only when it is set. With no currency, customer, Min Owing or
    // Min Days Old, the second line is empty.
    const AgingCaptions both = agingCaptions("Euro", "Acme Ltd", m("1500"), 30);
    EXPECT_EQ(both.selection, "     Currency: Euro     Customer: Acme Ltd");
    EXPECT_EQ(both.selection2, "     Min Owing: 1,500.00     Min Days Old: 30");
    EXPECT_EQ(agingCaptions({}, {}, Money(), 0).selection2, "");
    // Resets the default locale so the tests that follow do not inherit the one set here.
    QLocale::setDefault(QLocale::c());
}

TEST_P(AgedReceivablesTest, WizardPreviewsTheChosenReport)
{
    // The pinned clock makes the wizard's default as-of date AsOf.
    FixedClock clock(AsOf);
    setClock(&clock);
    invoice(1, "A1", QDate(2008, 4, 1), "100");
    invoice(2, "E1", QDate(2008, 1, 15), "100");
    report::RecordingPrinter printer;
    {
        TfrmARReports w;
        w.show();
        ASSERT_EQ(w.lboReports->count(), 4);
        EXPECT_EQ(w.lboReports->item(2)->text(), "AR History");
        EXPECT_EQ(w.lboReports->item(3)->text(), "AR Statements");
        EXPECT_FALSE(w.btnBack->isEnabled());
        EXPECT_EQ(w.GetAsOfDate(), AsOf);
        EXPECT_EQ(w.editMinOwing->text(), "0.00");
        w.lboReports->setCurrentRow(1);
        // Row 1 is the summary report. The wizard moves to its options, and Next becomes Preview.
        w.btnNextClick();
        EXPECT_EQ(w.lblReportTitle->text(), "Aged Receivables Summary");
        EXPECT_EQ(w.btnNext->text(), "&Preview");
        EXPECT_TRUE(w.btnBack->isEnabled());

        // A refused Min Owing keeps the wizard on its options.
        w.editMinOwing->selectAll();
        QTest::keyClicks(w.editMinOwing, "100000.01");
        // The refused Min Owing throws UserError, and no preview window is opened.
        EXPECT_THROW(w.btnNextClick(), UserError);
        EXPECT_EQ(w.btnNext->text(), "&Preview");
        EXPECT_EQ(ui::findWindow<shell::TfrmPreview>("frmPreview"), nullptr);

        w.editMinOwing->selectAll();
        QTest::keyClicks(w.editMinOwing, "50");
        w.editMinDays->selectAll();
        QTest::keyClicks(w.editMinDays, "100");
        test::chooseText(w.cboCurrency, "Euro");
        // Euro, 50 and 100 days leave only Beta, whose E1 is 106 days old.
        w.btnNextClick();
        auto* preview = ui::findWindow<shell::TfrmPreview>("frmPreview");
        ASSERT_TRUE(preview);
        const Page& p = preview->pages().pages.at(0);
        EXPECT_EQ(preview->pages().title, "Aged Receivables Summary");
        EXPECT_EQ(p.byName("lblSelection")->text, "     Currency: Euro");
        EXPECT_EQ(p.byName("lblSelection2")->text, "     Min Owing: 50.00     Min Days Old: 100");
        EXPECT_EQ(texts(p, "CustomerNo"), QStringList({"B2"})); // 106 days old
        // The accepted amount is shown again formatted as 50.00.
        EXPECT_EQ(w.editMinOwing->text(), "50.00");
        delete preview;
        EXPECT_EQ(w.btnNext->text(), "&Next >") << "back on the first page";
        EXPECT_EQ(w.GetMinOwing(), m("50"));

        // A statement for a chosen customer, whose statements are otherwise off.
        w.lboReports->setCurrentRow(3);
        w.btnNextClick();
        EXPECT_EQ(w.lblReportTitle->text(), "AR Statements");
        w.editMinOwing->selectAll();
        QTest::keyClicks(w.editMinOwing, "0");
        w.editMinDays->selectAll();
        QTest::keyClicks(w.editMinDays, "0");
        // Clears the currency so the chosen customer alone decides the selection.
        w.cboCurrency->chooseNone();
        test::chooseText(w.cboCustomer, "beta Corp");
        w.btnNextClick();
        preview = ui::findWindow<shell::TfrmPreview>("frmPreview");
        ASSERT_TRUE(preview);
        EXPECT_EQ(preview->pages().title, "AR Statements");
        EXPECT_EQ(preview->pages().pages.at(0).byName("lblCustomerName")->text, "beta Corp");
        EXPECT_EQ(preview->pages().pages.at(0).byName("lblAsOf")->text, "30 April 2008");
        delete preview;

        // Shown again: the defaults.
        w.hide();
        w.show();
        EXPECT_EQ(w.GetMinOwing(), Money());
        EXPECT_EQ(w.GetCurrencyID(), 0);
    }
    // Clears the pinned clock so later tests use the real one.
    setClock(nullptr);
}

KT7_RECEIVABLES_ENGINES(AgedReceivablesTest);

} // namespace
} // namespace kt7::test
