// The AR invoice document: line amounts, the taxable buckets, the two sales
// taxes and the invoice amount they move; the invoice numbering and the
// readers on both engines.
#include "support/MasterRows.h"

#include "platform/db/Query.h"
#include "receivables/ARInvoice.h"

#include <gtest/gtest.h>

namespace kt7::test {
namespace {

using receivables::ARInvLine;
using receivables::ARInvoice;
using receivables::InvoiceTax;
using receivables::TaxBuckets;

// Parses a decimal literal into Money; every literal in these tests must parse, since the optional
// result is dereferenced without a check.
Money m(const char* text) { return *Money::parse(QString::fromLatin1(text)); }

// Builds a line for item 1 whose tax codes are the letters of codes, one code per letter, with the
// unit price parsed like m.
ARInvLine line(double qty, const char* price, const QString& codes)
{
    ARInvLine l;
    l.quantity = qty;
    l.itemId = 1;
    l.unitPrice = m(price);
    l.taxCodes = codes;
    return l;
}

// Builds a tax with ID 1; the code names the bucket the tax is charged on and the rate is a
// percentage.
InvoiceTax tax(const QString& code, double rate, const QString& description = {})
{
    InvoiceTax t;
    t.taxId = 1;
    t.code = code;
    t.rate = rate;
    t.description = description;
    return t;
}

// Each case is quantity times price rounded to cents with halves moving away from zero, e.g. 2.5 ×
// 4.99 = 12.475 becomes 12.48 and -3 × 0.335 = -1.005 becomes -1.01.
TEST(ARInvoiceAmounts, LineAmountsRoundToCentsHalfAwayFromZero)
{
    struct Case {
        double qty;
        const char* price;
        const char* amount;
    };
    const QList<Case> cases = {
        {3, "0.335", "1.01"},                                  // 1.005 -> 1.01
        {-3, "0.335", "-1.01"},                                // a credit rounds away from zero too
        {1, "10.0049", "10.00"},       {2.5, "4.99", "12.48"}, // 12.475
        {0.333333, "3.00", "1.00"},                            // 0.999999
        {1000000, "0.0001", "100.00"},
    };
    for (const Case& c : cases) EXPECT_EQ(receivables::extendedAmount(c.qty, m(c.price)), m(c.amount)) << c.qty << " x " << c.price;

    // A default line has no unit price, so its extended amount must come out as zero rather than
    // fail.
    ARInvLine empty;
    empty.quantity = 2;
    EXPECT_TRUE(empty.extAmount().isZero()) << "a line without a price counts 0";
}

// The tax of a code is its bucket's amount times rate / 100, rounded to cents: 33.33 × 7.5 / 100 =
// 2.49975, i.e. 249.975 cents, gives 2.50.
TEST(ARInvoiceAmounts, TaxOfABucketIsRatePercentRoundedToCents)
{
    TaxBuckets b;
    // Two buckets, G holding 33.33 and P holding 100.00, shared by every case below.
    ASSERT_TRUE(b.add("G", m("33.33")));
    ASSERT_TRUE(b.add("P", m("100.00")));
    struct Case {
        QString code;
        double rate;
        const char* tax;
    };
    const QList<Case> cases = {
        {"G", 7.5, "2.50"},                     // 249.975 cents -> 250
        {"P", 7, "7.00"},   {"P", -5, "-5.00"}, // a negative rate is a valid tax
        {"H", 7, "0.00"},                       // no bucket carries the code
        {"", 7, "0.00"},                        // a customer exempt from the tax
        {"g", 7, "0.00"},                       // codes compare exactly
    };
    for (const Case& c : cases) EXPECT_EQ(receivables::invoiceTaxAmount(c.code, c.rate, b), m(c.tax)) << c.code.toStdString() << c.rate;
}

TEST(ARInvoiceAmounts, BucketsFillInOrderFreeAtZeroAndRefuseAFourthCode)
{
    TaxBuckets b;
    // A repeated code adds into its existing bucket (G: 10 + 5 = 15), while a new code takes the
    // next free slot, so G, P and H end up in slots 0, 1 and 2.
    EXPECT_TRUE(b.add("G", m("10")));
    EXPECT_TRUE(b.add("P", m("20")));
    EXPECT_TRUE(b.add("G", m("5")));
    EXPECT_TRUE(b.add("H", m("1")));
    EXPECT_EQ(b.buckets[0], (receivables::TaxBucket{"G", m("15")}));
    EXPECT_EQ(b.buckets[1], (receivables::TaxBucket{"P", m("20")}));
    EXPECT_EQ(b.buckets[2], (receivables::TaxBucket{"H", m("1")}));

    // Copy of the full buckets, to show that a refused add leaves every slot as it was.
    const TaxBuckets full = b;
    EXPECT_FALSE(b.add("Q", m("1")));
    EXPECT_EQ(b, full) << "a refused fourth code changes nothing";

    // Taking P down to zero clears both its code and its amount, and the freed slot 1 is reused by
    // the next new code instead of a slot being appended.
    EXPECT_TRUE(b.add("P", m("-20")));
    EXPECT_EQ(b.buckets[1], (receivables::TaxBucket{"", Money()})) << "a bucket back at 0 is free again";
    EXPECT_TRUE(b.add("Q", m("3")));
    EXPECT_EQ(b.buckets[1], (receivables::TaxBucket{"Q", m("3")}));
}

// The invoice as lines are added, changed and deleted: buckets, taxes and
// InvoiceAmount move with each change; refusals leave it unchanged.
TEST(ARInvoiceAmounts, LineChangesMoveBucketsTaxesAndAmount)
{
    // One scripted change per step; row is the line index for Replace and Delete, t1 and t2 are
    // the taxes for Taxes, and the expected amount and taxes hold after the step whether it was
    // allowed or refused.
    struct Step {
        const char* what;
        enum { Append, Replace, Delete, Taxes } op;
        int row;
        ARInvLine l;
        InvoiceTax t1, t2;
        bool allowed;
        const char* amount; // InvoiceAmount after the step
        const char* tax1;
        const char* tax2;
    };
    // none is a default tax with no code, which charges nothing whatever the buckets hold.
    const InvoiceTax g5 = tax("G", 5, "GST"), p7 = tax("P", 7, "PST"), none;
    // Traced: 100.00 on G and P gives 5.00 + 7.00 tax and 112.00; adding 20.00, then 30.00
    // untaxed, and 50.00 on H gives 192.00; dropping P frees its slot, so tax 2 falls to 0 and the
    // amount to 185.00; G taxed at 5 % and 7.5 % of 100.00 gives 192.50; deletions leave 30 + 50 =
    // 80, then 50, then 0.
    const QList<Step> steps = {
        {"one line, two taxes", Step::Append, -1, line(1, "100.00", "GP"), {}, {}, true, "112.00", "5.00", "7.00"},
        {"no codes", Step::Append, -1, line(2, "10.00", ""), {}, {}, true, "132.00", "5.00", "7.00"},
        {"quantity 2 -> 3 on the untaxed line", Step::Replace, 1, line(3, "10.00", ""), {}, {}, true, "142.00", "5.00", "7.00"},
        {"code H", Step::Append, -1, line(1, "50.00", "H"), {}, {}, true, "192.00", "5.00", "7.00"},
        {"fourth code refused", Step::Append, -1, line(1, "1.00", "Q"), {}, {}, false, "192.00", "5.00", "7.00"},
        {"repeated letter refused", Step::Append, -1, line(1, "1.00", "GG"), {}, {}, false, "192.00", "5.00", "7.00"},
        {"change refused by a fourth code", Step::Replace, 1, line(3, "10.00", "Q"), {}, {}, false, "192.00", "5.00", "7.00"},
        {"P taken off the first line frees it for Q", Step::Replace, 0, line(1, "100.00", "G"), {}, {}, true, "185.00", "5.00", "0.00"},
        {"now Q fits", Step::Replace, 1, line(3, "10.00", "Q"), {}, {}, true, "185.00", "5.00", "0.00"},
        {"exempt from both taxes", Step::Taxes, -1, {}, none, none, true, "180.00", "0.00", "0.00"},
        {"both taxes on bucket G", Step::Taxes, -1, {}, g5, tax("G", 7.5, "X"), true, "192.50", "5.00", "7.50"},
        {"delete the first line", Step::Delete, 0, {}, {}, {}, true, "80.00", "0.00", "0.00"},
        {"delete the rest", Step::Delete, 0, {}, {}, {}, true, "50.00", "0.00", "0.00"},
        {"no line left: empty", Step::Delete, 0, {}, {}, {}, true, "0.00", "0.00", "0.00"},
    };
    // A paid amount of 1.00 makes each step check owing as the invoice amount minus 1.00.
    ARInvoice inv;
    inv.header.paidAmount = m("1.00");
    // Taxes are set before any line, so the first appended line is already taxed.
    inv.setTaxes(g5, p7);
    for (const Step& s : steps) {
        // Snapshot to compare against when a step is refused.
        const ARInvoice before = inv;
        // A Taxes step assigns no decision, so the default Decision must report allowed for those
        // steps to pass.
        Decision d;
        switch (s.op) {
        case Step::Append: d = inv.appendLine(s.l); break;
        case Step::Replace: d = inv.replaceLine(s.row, s.l); break;
        case Step::Delete: d = inv.deleteLine(s.row); break;
        case Step::Taxes: inv.setTaxes(s.t1, s.t2); break;
        }
        EXPECT_EQ(d.allowed(), s.allowed) << s.what;
        if (!s.allowed) {
            EXPECT_EQ(inv.lines, before.lines) << s.what;
            EXPECT_EQ(inv.header.buckets, before.header.buckets) << s.what;
        }
        EXPECT_EQ(inv.header.invoiceAmount, m(s.amount)) << s.what;
        EXPECT_EQ(inv.tax1Amount(), m(s.tax1)) << s.what;
        EXPECT_EQ(inv.tax2Amount(), m(s.tax2)) << s.what;
        EXPECT_EQ(inv.header.owing, inv.header.invoiceAmount - m("1.00")) << s.what;
        // Each step, allowed or refused, must leave the stored amounts in agreement as
        // amountsAgree checks them.
        EXPECT_TRUE(inv.amountsAgree()) << s.what;
    }
    // With every line deleted the buckets are back to an empty TaxBuckets, with all slots free.
    EXPECT_TRUE(inv.header.buckets == TaxBuckets{});
}

TEST(ARInvoiceAmounts, MessagesAndLabel)
{
    ARInvoice inv;
    inv.setTaxes(tax("G", 5, "GST"), tax("P", 7, "PST"));
    ASSERT_TRUE(inv.appendLine(line(1, "1000.00", "GP")));
    // 1000.00 at 5 % and 7 % gives 50.00 and 70.00; each tax shows as description, colon and
    // amount, followed by five spaces.
    EXPECT_EQ(receivables::taxesText(inv), "GST: 50.00     PST: 70.00");
    inv.setTaxes(tax("G", 5, "GST"), {});
    // With no second tax only the first part is left, and its trailing spaces are kept.
    EXPECT_EQ(receivables::taxesText(inv), "GST: 50.00     ");

    // GHG repeats G, which is refused like GG in the steps above.
    const Decision d = inv.appendLine(line(1, "1", "GHG"));
    EXPECT_TRUE(d.refused());
    // H fills the third slot after G and P, so Z would be a fourth code, and its refusal carries
    // the too-many-taxes message.
    ASSERT_TRUE(inv.appendLine(line(1, "1", "H")));
    const Decision four = inv.appendLine(line(1, "1", "Z"));
    EXPECT_TRUE(four.message.startsWith("Too many taxes...\nMore than 3 tax codes were encountered"));
}

// ---------------------------------------------------------------- engines

class ARInvoiceStoreTest : public MasterEngineTest {};

TEST_P(ARInvoiceStoreTest, NumberingStartsAtIdZeroAndRestartsOutsideItsRange)
{
    // A company without the counter row: ID 0 (a valid ID) and number 10001.
    auto first = receivables::allocateInvoiceNumber(db());
    // With no counter row, the first allocation hands out ID 0 and number 10001 and leaves the
    // next values 1 and 10002 in the row keyed 1.
    EXPECT_EQ(first.arInvoiceId, 0);
    EXPECT_EQ(first.invoiceNo, "10001");
    EXPECT_EQ(valueOf(db(), "ARInvCtl", "NextInvoiceID", 1, "NextInvoiceID").toInt(), 1);
    EXPECT_EQ(valueOf(db(), "ARInvCtl", "NextInvoiceID", 1, "NextInvoiceNo").toInt(), 10002);

    struct Case {
        int stored;
        const char* given;
    };
    // Stored next number and the number handed out: 1001 and 10000000 are used as stored, while
    // 1000 below and 10000001 above that range restart at 10001.
    const QList<Case> cases = {{10000000, "10000000"}, {10000001, "10001"}, {1000, "10001"}, {1001, "1001"}};
    for (const Case& c : cases) {
        db::Query set(db());
        // No WHERE clause: the counter row written by the first allocation is the only one.
        set.lines() << R"(UPDATE "ARInvCtl" SET "NextInvoiceNo" = :n)";
        set.bind("n", c.stored);
        set.exec();
        EXPECT_EQ(receivables::allocateInvoiceNumber(db()).invoiceNo, c.given) << c.stored;
    }
}

TEST_P(ARInvoiceStoreTest, ReadsHeaderLinesAndTaxDescriptions)
{
    const int account = writeAccount(db(), "2300", "Tax payable", 2);
    writeRow(
        db(), "Tax",
        {{"TaxID", 4}, {"TaxName", "GST"}, {"Rate", 5.0}, {"TaxCode", "G"}, {"TaxDescription", "G.S.T."}, {"TaxGLAccountID", account}});
    // Header stored under ID 0 with one tax, G at 5 %, and a G bucket of 100.00, the sum of the
    // two lines below.
    writeRow(db(), "ARInv",
             {{"ARInvoiceID", 0},
              {"CustomerID", 3},
              {"InvoiceNo", "10001"},
              {"InvoiceAmount", QVariant::fromValue(m("105.00"))},
              {"Tax1ID", 4},
              {"Tax1Code", "G"},
              {"Tax1Rate", 5.0},
              {"TaxableAmtCode1", "G"},
              {"TaxableAmount1", QVariant::fromValue(m("100.00"))},
              {"GLYear", 2026},
              {"GLPeriod", 3}});
    // Lines are written out of Seq order, so the reader must sort them by Seq.
    writeRow(db(), "ARInvDet",
             {{"ARInvoiceID", 0},
              {"Seq", 2},
              {"Quantity", 1.0},
              {"ItemID", 9},
              {"UnitPrice", QVariant::fromValue(m("40.00"))},
              {"TaxCodes", "G"}});
    writeRow(db(), "ARInvDet",
             {{"ARInvoiceID", 0},
              {"Seq", 1},
              {"Quantity", 2.0},
              {"ItemID", 8},
              {"UnitPrice", QVariant::fromValue(m("30.00"))},
              {"TaxCodes", "G"}});

    const auto inv = receivables::readARInvoice(db(), 0);
    ASSERT_TRUE(inv.has_value()) << "invoice ID 0 is found";
    EXPECT_EQ(inv->header.invoiceNo, "10001");
    EXPECT_EQ(inv->header.tax1.description, "G.S.T.");
    EXPECT_FALSE(inv->header.tax2.taxId.has_value());
    ASSERT_EQ(inv->lines.size(), 2);
    EXPECT_EQ(inv->lines[0].seq, 1);
    // Seq 1 is 2 × 30.00 = 60.00; the other line adds 40.00 to make the 100.00 bucket.
    EXPECT_EQ(inv->lines[0].extAmount(), m("60.00"));
    EXPECT_FALSE(inv->lines[0].unitCost.has_value());
    // 5 % of the stored G bucket of 100.00.
    EXPECT_EQ(inv->tax1Amount(), m("5.00"));
    EXPECT_TRUE(inv->amountsAgree());
    // Buckets rebuilt from the lines (60.00 + 40.00 under G) match the ones read from the header.
    EXPECT_EQ(inv->bucketsFromLines(), inv->header.buckets);
    // Only ID 0 was written, so ID 1 finds nothing.
    EXPECT_FALSE(receivables::readARInvoice(db(), 1).has_value());
}

// Runs every ARInvoiceStoreTest case on both database engines.
KT7_BOTH_ENGINES(ARInvoiceStoreTest);

} // namespace
} // namespace kt7::test
