// The sales invoice register: taxes from the buckets stored on each invoice,
// amounts before taxes in the home currency, and the tax summary by tax and
// rate in the home currency.
#include "SalesFixture.h"

#include "sales/SalesInvoiceRegister.h"

namespace kt7::test {
namespace {

Money m(const char* s) { return *Money::parse(QString::fromLatin1(s)); }

TEST(SalesInvoiceRegisterTally, SlotsByTaxAndRateThenOther)
{
    sales::SalesInvoiceRegister reg;
    reg.tally(1, 7, m("1"));
    reg.tally(1, 7, m("2.5"));
    reg.tally(1, 6, m("1"));
    ASSERT_EQ(reg.taxSlots.size(), 2);
    EXPECT_EQ(reg.taxSlots[0].amount, m("3.5"));
    for (int id = 10; id < 10 + 60; ++id) reg.tally(id, 5, m("1"));
    EXPECT_EQ(reg.taxSlots.size(), sales::SalesInvoiceRegister::MaxSlots);
    EXPECT_EQ(reg.other, m("12")); // the 51st distinct pair and the ones after it
    EXPECT_EQ(sales::taxSummaryText({1, 7, m("1234.5"), "GST"}), "GST @ 7%   1,234.50");
    EXPECT_EQ(sales::taxSummaryText({1, 0, m("-2"), "Exempt"}), "Exempt(2.00)");
    EXPECT_EQ(sales::taxSummaryText({9, 7.5, m("1"), ""}), " @ 7.5%   1.00"); // the tax is gone
    EXPECT_EQ(sales::taxOtherText(m("12")), "Other 12.00");
}

class SalesInvoiceRegisterTest : public SalesTest {};

TEST_P(SalesInvoiceRegisterTest, TotalsAndTaxSummaryInHomeCurrency)
{
    insertRow(db(), "Tax", {{"TaxID", 21}, {"TaxName", "GST"}});
    insertRow(db(), "Tax", {{"TaxID", 22}, {"TaxName", "PST"}});
    // In euros at 1.5: 100.50 taxed by GST 7% (7.035 → 7.04) and PST 8% (8.04).
    addInvoice(11, "2001", acme, 2008, 5, QDate(2008, 5, 3), 1.5, true,
               {{"InvoiceAmount", money("115.58")},
                {"Tax1ID", 21},
                {"Tax1Code", "G"},
                {"Tax1Rate", 7.0},
                {"Tax2ID", 22},
                {"Tax2Code", "P"},
                {"Tax2Rate", 8.0},
                {"TaxableAmtCode1", "G"},
                {"TaxableAmount1", money("100.50")},
                {"TaxableAmtCode2", "P"},
                {"TaxableAmount2", money("100.50")}});
    // At home: PST as tax 1 on its second bucket, GST at another rate (6% of 100.05 = 6.003 → 6.00).
    addInvoice(12, "2002", bravo, 2008, 5, QDate(2008, 5, 9), 0, true,
               {{"InvoiceAmount", money("160.05")},
                {"Tax1ID", 22},
                {"Tax1Code", "P"},
                {"Tax1Rate", 8.0},
                {"Tax2ID", 21},
                {"Tax2Code", "G"},
                {"Tax2Rate", 6.0},
                {"TaxableAmtCode1", "G"},
                {"TaxableAmount1", money("100.05")},
                {"TaxableAmtCode2", "P"},
                {"TaxableAmount2", money("50")}});
    // Another period and an unposted invoice stay out.
    addInvoice(13, "2003", bravo, 2008, 5, QDate(2008, 5, 9), 0, false, {{"InvoiceAmount", money("99")}});

    const sales::SalesInvoiceRegister reg = sales::salesInvoiceRegister(db(), 2008, 5);
    ASSERT_EQ(reg.invoices.size(), 2);
    const auto& a = reg.invoices[0];
    EXPECT_EQ(a.invoiceNo, "2001");
    EXPECT_EQ(a.tax1Amount, m("7.04"));
    EXPECT_EQ(a.tax2Amount, m("8.04"));
    EXPECT_EQ(a.subtotal, m("100.50"));
    EXPECT_EQ(a.subDomestic, m("150.75"));
    const auto& b = reg.invoices[1];
    EXPECT_EQ(b.tax1Amount, m("4.00"));
    EXPECT_EQ(b.tax2Amount, m("6.00"));
    EXPECT_EQ(b.subDomestic, m("150.05"));
    EXPECT_EQ(reg.totalSubDomestic, m("300.80"));
    ASSERT_EQ(reg.taxSlots.size(), 3);
    EXPECT_EQ(sales::taxSummaryText(reg.taxSlots[0]), "GST @ 7%   10.56"); // 7.04 × 1.5
    EXPECT_EQ(sales::taxSummaryText(reg.taxSlots[1]), "PST @ 8%   16.06"); // 12.06 + 4.00, one slot for tax 1 and tax 2
    EXPECT_EQ(sales::taxSummaryText(reg.taxSlots[2]), "GST @ 6%   6.00");
    EXPECT_TRUE(reg.other.isZero());

    const sales::SalesInvoiceRegister empty = sales::salesInvoiceRegister(db(), 2008, 6);
    EXPECT_TRUE(empty.invoices.isEmpty());
    EXPECT_TRUE(empty.taxSlots.isEmpty());
}

KT7_SALES_ENGINES(SalesInvoiceRegisterTest);

} // namespace
} // namespace kt7::test
