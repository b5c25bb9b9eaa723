/*
 * Tests the generated sample documents against the bookkeeping rules they must keep. Vouchers must
 * balance and match their invoices, invoice amounts must equal their lines plus taxes, and
 * customer and vendor balances must equal their open invoices. Inventory on hand must equal the
 * net of its history, foreign receipt costs must be converted, and tax remittances must equal the
 * tax charged less the tax paid. Each test builds a SampleSet for a fixed today and variant and
 * reads its tables through rows (whole table), where (rows whose key matches) and one (the single
 * matching row), joining them by their ID fields.
 */
#include "sample/SampleData.h"
#include "SampleTestSupport.h"

#include <gtest/gtest.h>

using namespace kt7::sample;
using namespace kt7::sample::test;
using kt7::Money;

namespace {

// Adds the Money values of the named field over all rows, starting from a default Money; an empty
// list yields that default.
Money sumOf(const QList<SampleRow>& rows, const char* field)
{
    Money total;
    for (const auto& r : rows) total += r.value(s(field)).toMoney();
    return total;
}

} // namespace

// Every voucher balances and carries the sum of its debits, whatever month
// the setup voucher's amounts are computed for.
TEST(SampleVouchers, BalanceInEveryMonth)
{
    // Twelve mid-month days of 2027 plus 2028-02-29 run the setup voucher through every possible
    // month before last.
    QList<QDate> days;
    for (int m = 1; m <= 12; ++m) days.append(QDate(2027, m, 15));
    days.append(QDate(2028, 2, 29));
    for (const QDate& today : days) {
        SCOPED_TRACE(today.toString(Qt::ISODate).toStdString());
        SampleSet set(today, SampleVariant::Canadian);
        // The count of 34 vouchers does not depend on the month.
        ASSERT_EQ(set.rows(s("JV")).size(), 34);
        int lines = 0;
        for (const auto& jv : set.rows(s("JV"))) {
            const qint64 id = jv.value(s("JVID")).toInt();
            const auto detail = set.where(s("JVDet"), s("JVID"), id);
            lines += detail.size();
            Money total, debits;
            for (int i = 0; i < detail.size(); ++i) {
                // Detail lines are returned in order, and their Seq values must run 1, 2, 3 and so
                // on without gaps.
                EXPECT_EQ(detail[i].value(s("Seq")).toInt(), i + 1);
                const Money a = detail[i].value(s("GLAmount")).toMoney();
                total += a;
                // Positive amounts count as debits; JVAmount must equal their total, while all
                // lines together must net to zero.
                if (a > Money()) debits += a;
            }
            EXPECT_TRUE(total.isZero()) << "voucher " << jv.value(s("JVNumber")).toInt() << " off by " << total.toString(2).toStdString();
            EXPECT_EQ(jv.value(s("JVAmount")).toMoney(), debits) << "voucher " << jv.value(s("JVNumber")).toInt();
            EXPECT_FALSE(jv.value(s("Posted")).toBool());
            // Only vouchers with JVID 1 and 21 are auto-reversing.
            EXPECT_EQ(jv.value(s("AutoReverse")).toBool(), id == 1 || id == 21);
        }
        // 267 detail lines in all, summed over the 34 vouchers.
        EXPECT_EQ(lines, 267);
        const int m = set.dates.beforeLastMonth;
        // The setup voucher's amount grows linearly with the month before last: m = 1 gives (70725
        // + 271719) × 100 = 34,244,400 cents, and m = 12 gives (848700 + 271719) × 100 =
        // 112,041,900 cents.
        EXPECT_EQ(set.one(s("JV"), s("JVID"), 0).value(s("JVAmount")).toMoney(), Money::fromCents((70725LL * m + 271719) * 100));
    }
}

TEST(SampleVouchers, SetupVoucherForTheFirstMonth)
{
    SampleSet set(QDate(2027, 3, 15), SampleVariant::Canadian); // month before last: January
    const auto lines = set.where(s("JVDet"), s("JVID"), 0);
    // All 33 detail lines of the setup voucher (JVID 0).
    ASSERT_EQ(lines.size(), 33);
    // Returns the amount of the first line on the account, or a default Money when no line uses
    // it.
    auto amountOn = [&](int accountId) {
        for (const auto& l : lines)
            if (l.value(s("GLAccountID")).toInt() == accountId) return l.value(s("GLAmount")).toMoney();
        return Money();
    };
    // 11125 − 262719 = −251594, so the line holds −25,159,400 cents.
    EXPECT_EQ(amountOn(32), Money::fromCents((11125 - 262719) * 100LL)); // retained earnings
    EXPECT_EQ(amountOn(34), Money::fromCents(-79875 * 100LL));           // sales
    EXPECT_EQ(amountOn(17), Money::fromCents(-(100 + 4000) * 100LL));
    EXPECT_EQ(amountOn(18), Money::fromCents(-(125 + 5000) * 100LL));
    // This loop covers every detail line of every voucher, not just the setup voucher, and no line
    // may carry a sub-account.
    for (const auto& l : set.rows(s("JVDet"))) {
        for (const char* sub : {"SubAccount1ID", "SubAccount2ID", "SubAccount3ID"}) EXPECT_TRUE(l.value(s(sub)).isNull());
    }
}

// A sub-ledger voucher posts its document: the line on the currency's
// receivables or payables account is the document's amount.
TEST(SampleVouchers, MatchTheirInvoices)
{
    SampleSet set(QDate(2027, 3, 10), SampleVariant::Canadian);
    int matched = 0;
    for (const auto& jv : set.rows(s("JV"))) {
        // If a voucher links both kinds of invoice, the AR link is checked; vouchers with neither
        // link are skipped.
        const bool ar = !jv.value(s("ARInvoiceID")).isNull();
        const bool ap = !jv.value(s("APInvoiceID")).isNull();
        if (!ar && !ap) continue;
        const SampleRow& inv = ar ? set.one(s("ARInv"), s("ARInvoiceID"), jv.value(s("ARInvoiceID")).toInt())
                                  : set.one(s("APInv"), s("APInvoiceID"), jv.value(s("APInvoiceID")).toInt());
        const SampleRow& cur = set.one(s("Currency"), s("CurrencyID"), inv.value(s("CurrencyID")).toInt());
        // The control account comes from the invoice's currency row, so invoices in different
        // currencies post to different accounts.
        const qint64 account = cur.value(s(ar ? "ARGLAccountID" : "APGLAccountID")).toInt();
        // An AR invoice debits receivables (positive), while an AP invoice credits payables
        // (negative amount).
        const Money expected = ar ? inv.value(s("InvoiceAmount")).toMoney() : -inv.value(s("InvoiceAmount")).toMoney();
        SCOPED_TRACE(jv.value(s("TransDescription")).toText().toStdString());
        EXPECT_EQ(jv.value(s("TransDescription")).toText(), s(ar ? "AR Invoice " : "AP Invoice ") + inv.value(s("InvoiceNo")).toText());
        EXPECT_EQ(jv.value(s("TransDate")).toDate(), inv.value(s("InvoiceDate")).toDate());
        EXPECT_EQ(jv.value(s(ar ? "CustomerID" : "VendorID")).toInt(), inv.value(s(ar ? "CustomerID" : "VendorID")).toInt());
        Money onAccount;
        // All lines on the control account are summed, in case a voucher has more than one line on
        // it.
        for (const auto& l : set.where(s("JVDet"), s("JVID"), jv.value(s("JVID")).toInt()))
            if (l.value(s("GLAccountID")).toInt() == account) onAccount += l.value(s("GLAmount")).toMoney();
        EXPECT_EQ(onAccount, expected);
        ++matched;
    }
    EXPECT_EQ(matched, 24); // 12 AP and 12 AR invoices
}

// Each AR invoice amounts to its lines plus its taxes, each tax its rate times
// the taxable bucket of its code, rounded to cents.
TEST(SampleInvoices, ArAmountsAreLinesPlusTaxes)
{
    SampleSet set(QDate(2027, 3, 10), SampleVariant::Canadian);
    for (const auto& inv : set.rows(s("ARInv"))) {
        SCOPED_TRACE(inv.value(s("InvoiceNo")).toText().toStdString());
        Money lines;
        QMap<QChar, Money> taxable;
        for (const auto& l : set.where(s("ARInvDet"), s("ARInvoiceID"), inv.value(s("ARInvoiceID")).toInt())) {
            // Each line amount is quantity × unit price, computed in double and rounded to cents,
            // the same rounding the invoice totals must use.
            const Money amount = roundToCents(l.value(s("Quantity")).toDouble() * l.value(s("UnitPrice")).toMoney().toDouble());
            lines += amount;
            // Each character of TaxCodes is one tax code, and a line adds its amount to the bucket
            // of every code it lists.
            for (QChar code : l.value(s("TaxCodes")).toText()) taxable[code] += amount;
        }
        // The buckets hold the line totals by tax code.
        QMap<QString, Money> bucket;
        for (int b = 1; b <= 3; ++b) {
            const QString code = inv.value(QStringLiteral("TaxableAmtCode%1").arg(b)).toText();
            const Money amount = inv.value(QStringLiteral("TaxableAmount%1").arg(b)).toMoney();
            // Each taxable code must be non-empty, because only its first character is looked up
            // in the per-code totals.
            EXPECT_EQ(amount, taxable.value(code.at(0))) << code.toStdString();
            bucket[code] = amount;
        }
        Money taxes;
        // An empty tax code marks an unused slot and must have a zero rate and a zero ID.
        for (int t = 1; t <= 2; ++t) {
            const QString code = inv.value(QStringLiteral("Tax%1Code").arg(t)).toText();
            const double rate = inv.value(QStringLiteral("Tax%1Rate").arg(t)).toDouble();
            if (code.isEmpty()) {
                EXPECT_EQ(rate, 0.0);
                EXPECT_EQ(inv.value(QStringLiteral("Tax%1ID").arg(t)).toInt(), 0);
                continue;
            }
            // Rates are percentages, so a rate of 7 on a 100.00 bucket adds 7.00.
            taxes += roundToCents(rate * bucket.value(code).toDouble() / 100);
        }
        EXPECT_EQ(inv.value(s("InvoiceAmount")).toMoney(), lines + taxes);
        // A new invoice is fully owing and already posted and printed.
        EXPECT_EQ(inv.value(s("Owing")).toMoney(), inv.value(s("InvoiceAmount")).toMoney());
        EXPECT_TRUE(inv.value(s("Posted")).toBool());
        EXPECT_TRUE(inv.value(s("Printed")).toBool());
    }
}

TEST(SampleInvoices, ApAmountsAreTheirLinesAndDueByTheVendorsDelay)
{
    SampleSet set(QDate(2027, 3, 10), SampleVariant::Generic);
    for (const auto& inv : set.rows(s("APInv"))) {
        SCOPED_TRACE(inv.value(s("InvoiceNo")).toText().toStdString());
        const auto lines = set.where(s("APInvDet"), s("APInvoiceID"), inv.value(s("APInvoiceID")).toInt());
        // The invoice amount is the plain sum of its detail lines' GLAmount.
        EXPECT_EQ(inv.value(s("InvoiceAmount")).toMoney(), sumOf(lines, "GLAmount"));
        EXPECT_EQ(inv.value(s("Owing")).toMoney(), inv.value(s("InvoiceAmount")).toMoney());
        const SampleRow& vendor = set.one(s("Vendor"), s("VendorID"), inv.value(s("VendorID")).toInt());
        EXPECT_EQ(inv.value(s("CurrencyID")).toInt(), vendor.value(s("CurrencyID")).toInt());
        // The due date is the invoice date plus the vendor's DelayDays.
        EXPECT_EQ(inv.value(s("DueDate")).toDate(), inv.value(s("InvoiceDate")).toDate().addDays(vendor.value(s("DelayDays")).toInt()));
    }
}

TEST(SampleBalances, CustomersAndVendorsOweTheirOpenInvoices)
{
    SampleSet set(QDate(2027, 1, 2), SampleVariant::Canadian);
    struct Side {
        const char* balances;
        const char* master;
        const char* key;
        const char* invoices;
    };
    // The same check runs for customers and vendors, with the Side struct naming the balance,
    // master, key and invoice tables.
    for (const Side& side : {Side{"CBalance", "Customer", "CustomerID", "ARInv"}, Side{"VBalance", "Vendor", "VendorID", "APInv"}}) {
        SCOPED_TRACE(side.balances);
        for (const auto& m : set.rows(s(side.master))) {
            const qint64 id = m.value(s(side.key)).toInt();
            const auto open = set.where(s(side.invoices), s(side.key), id);
            const auto balance = set.where(s(side.balances), s(side.key), id);
            // A master record with no invoices must have no balance row at all.
            if (open.isEmpty()) {
                EXPECT_TRUE(balance.isEmpty()) << id; // the cash customer
                continue;
            }
            ASSERT_EQ(balance.size(), 1) << id;
            // A balance equals the Owing total of that party's invoices.
            EXPECT_EQ(balance[0].value(s("Balance")).toMoney(), sumOf(open, "Owing")) << id;
        }
    }
    // Customer 10005 is also checked by ID, so this holds even if the master loop did not visit
    // it.
    EXPECT_TRUE(set.where(s("CBalance"), s("CustomerID"), 10005).isEmpty());
}

// Each on-hand quantity is the net of its history: counts and receipts add,
// sales subtract; the stock never goes below zero along the way.
TEST(SampleInventory, OnHandIsTheNetOfTheHistory)
{
    SampleSet set(QDate(2027, 1, 2), SampleVariant::Canadian);
    // The running quantity is keyed by the (item, warehouse) pair.
    QMap<std::pair<qint64, qint64>, double> net;
    for (const auto& h : set.rows(s("IHist"))) {
        const auto key = std::make_pair(h.value(s("ItemID")).toInt(), h.value(s("WarehouseID")).toInt());
        const qint64 type = h.value(s("TransType")).toInt();
        const double q = h.value(s("Quantity")).toDouble();
        ASSERT_TRUE(type == 1 || type == 2 || type == 3);
        net[key] += type == 2 ? -q : q;
        // Checked after every row, so a stock shortfall partway through the history fails even if
        // the final net is non-negative.
        EXPECT_GE(net[key], 0.0) << "item " << key.first << " warehouse " << key.second;
    }
    // There is one IBalance row per (item, warehouse) pair seen in the history, no more and no
    // less.
    ASSERT_EQ(set.rows(s("IBalance")).size(), net.size());
    for (const auto& b : set.rows(s("IBalance"))) {
        const auto key = std::make_pair(b.value(s("ItemID")).toInt(), b.value(s("WarehouseID")).toInt());
        EXPECT_DOUBLE_EQ(b.value(s("QtyOnHand")).toDouble(), net.value(key)) << "item " << key.first << " warehouse " << key.second;
    }
    // Item 3 in warehouse 1 ends at 128.
    EXPECT_DOUBLE_EQ(net.value({3, 1}), 128);
}

// The history has one row per line of the posted documents, of stocked items
// only, in the order of the dates.
TEST(SampleInventory, HistoryMatchesTheDocumentLines)
{
    SampleSet set(QDate(2027, 1, 2), SampleVariant::Canadian);
    const auto& hist = set.rows(s("IHist"));
    // 79 = 21 adjustments + 18 receipts + 40 sales, the counts checked below.
    ASSERT_EQ(hist.size(), 79);
    int adjustments = 0, receipts = 0, sales = 0;
    for (const auto& h : hist) {
        const qint64 item = h.value(s("ItemID")).toInt();
        EXPECT_TRUE(item >= 1 && item <= 9) << item;
        const bool isAdj = !h.value(s("AdjustmentID")).isNull();
        const bool isRec = !h.value(s("ReceiptID")).isNull();
        const bool isSale = !h.value(s("ARInvoiceID")).isNull();
        // Each history row links exactly one source document.
        EXPECT_EQ(int(isAdj) + int(isRec) + int(isSale), 1);
        // A unit cost is present on receipt rows only.
        EXPECT_EQ(h.value(s("UnitCost")).isNull(), !isRec);
        if (isAdj) {
            ++adjustments;
            const auto lines = set.where(s("IAdjDet"), s("AdjustmentID"), h.value(s("AdjustmentID")).toInt());
            const SampleRow& doc = set.one(s("IAdjust"), s("AdjustmentID"), h.value(s("AdjustmentID")).toInt());
            EXPECT_EQ(h.value(s("WarehouseID")).toInt(), doc.value(s("WarehouseID")).toInt());
            EXPECT_EQ(h.value(s("TransDate")).toDate(), doc.value(s("AdjDate")).toDate());
            EXPECT_EQ(h.value(s("TransDescription")).toText(), doc.value(s("AdjDescription")).toText());
            bool found = false;
            for (const auto& l : lines)
                if (l.value(s("ItemID")).toInt() == item) found = l.value(s("Quantity")).toDouble() == h.value(s("Quantity")).toDouble();
            EXPECT_TRUE(found);
        }
        if (isRec) ++receipts;
        if (isSale) {
            ++sales;
            const SampleRow& inv = set.one(s("ARInv"), s("ARInvoiceID"), h.value(s("ARInvoiceID")).toInt());
            EXPECT_EQ(h.value(s("WarehouseID")).toInt(), inv.value(s("WarehouseID")).toInt());
            EXPECT_EQ(h.value(s("TransDate")).toDate(), inv.value(s("InvoiceDate")).toDate());
            EXPECT_EQ(h.value(s("TransDescription")).toText(), s("AR Invoice: ") + inv.value(s("InvoiceNo")).toText());
        }
    }
    EXPECT_EQ(adjustments, 21);
    EXPECT_EQ(receipts, 18);
    EXPECT_EQ(sales, 40);
    // Dates must never decrease from one row to the next.
    for (int i = 1; i < hist.size(); ++i)
        EXPECT_LE(hist[i - 1].value(s("TransDate")).toDate(), hist[i].value(s("TransDate")).toDate()) << i;
    // The receipt description has three spaces before "PO".
    EXPECT_EQ(hist[31].value(s("TransDescription")).toText(), s("Receipt: 1001   PO: 1507"));
}

// Receipt 1002 is in the second currency: its history costs are the line
// costs at the currency's rate, rounded to cents, with one declared exception:
// item 5 is stored as 0.43 where 0.29 x 1.5 = 0.435 rounds to 0.44.
TEST(SampleInventory, ForeignReceiptCostsAreConverted)
{
    SampleSet set(QDate(2027, 3, 10), SampleVariant::Canadian);
    // The rate is that of currency 2, which receipt 2 is paid in.
    const double rate = set.one(s("Currency"), s("CurrencyID"), 2).value(s("ExchangeRate")).toDouble();
    for (const auto& h : set.where(s("IHist"), s("ReceiptID"), 2)) {
        const qint64 item = h.value(s("ItemID")).toInt();
        Money lineCost;
        for (const auto& l : set.where(s("IRecDet"), s("ReceiptID"), 2))
            if (l.value(s("ItemID")).toInt() == item) lineCost = l.value(s("UnitCost")).toMoney();
        const Money converted = roundToCents(lineCost.toDouble() * rate);
        if (item == 5) {
            EXPECT_EQ(converted, Money::fromCents(44));
            EXPECT_EQ(h.value(s("UnitCost")).toMoney(), Money::fromCents(43));
        } else {
            EXPECT_EQ(h.value(s("UnitCost")).toMoney(), converted) << item;
        }
    }
    // Receipt totals are the goods of the two inventory purchases.
    for (const auto& [receipt, total] : {std::pair{1, Money::fromCents(7711200)}, std::pair{2, Money::fromCents(626760)}}) {
        Money sum;
        for (const auto& l : set.where(s("IRecDet"), s("ReceiptID"), receipt))
            sum += roundToCents(l.value(s("QtyReceived")).toDouble() * l.value(s("UnitCost")).toMoney().toDouble());
        EXPECT_EQ(sum, total) << receipt;
    }
}

// Each AR invoice carries its customer's currency, terms and taxes; a tax the
// customer does not pay is stored as ID 0. The one declared exception:
// invoice 10253 has NetDays 0 while its customer has 30.
TEST(SampleInvoices, ArInvoicesCarryTheirCustomersTerms)
{
    SampleSet set(QDate(2027, 3, 10), SampleVariant::Canadian);
    for (const auto& inv : set.rows(s("ARInv"))) {
        const QString number = inv.value(s("InvoiceNo")).toText();
        SCOPED_TRACE(number.toStdString());
        const SampleRow& c = set.one(s("Customer"), s("CustomerID"), inv.value(s("CustomerID")).toInt());
        EXPECT_EQ(inv.value(s("CurrencyID")).toInt(), c.value(s("CurrencyID")).toInt());
        EXPECT_EQ(inv.value(s("Tax1ID")).toInt(), c.value(s("Tax1ID")).toInt());
        EXPECT_EQ(inv.value(s("Tax2ID")).toInt(), c.value(s("Tax2ID")).toInt());
        EXPECT_EQ(inv.value(s("DiscPC")).toDouble(), c.value(s("DiscPC")).toDouble());
        EXPECT_EQ(inv.value(s("DiscDays")).toInt(), c.value(s("DiscDays")).toInt());
        EXPECT_EQ(inv.value(s("NetDays")).toInt(), number == s("10253") ? 0 : c.value(s("NetDays")).toInt());
        const bool home = inv.value(s("CurrencyID")).toInt() == 1;
        // Home-currency invoices (CurrencyID 1) store an exchange rate of 0, and foreign ones a
        // non-zero rate.
        EXPECT_EQ(inv.value(s("ExchangeRate")).toDouble() == 0.0, home);
    }
    // The cash customer has no invoices.
    EXPECT_TRUE(set.where(s("ARInv"), s("CustomerID"), 10005).isEmpty());
}

// The purchases carry 7 % tax paid on account 1195, and the two remittances of
// the previous month pay what that month's sales charged, less the tax paid.
TEST(SampleInvoices, TaxPaidAndRemitted)
{
    SampleSet set(QDate(2027, 1, 2), SampleVariant::Canadian);
    // These are account IDs; the names come only from these local constants.
    const qint64 taxPaid = 13, gstPayable = 19, pstPayable = 20;
    // Sums the amounts of all lines posted to the given account.
    auto lineOn = [&](const QList<SampleRow>& lines, qint64 account) {
        Money sum;
        for (const auto& l : lines)
            if (l.value(s("GLAccountID")).toInt() == account) sum += l.value(s("GLAmount")).toMoney();
        return sum;
    };
    Money paidLastMonth;
    for (const auto& inv : set.rows(s("APInv"))) {
        const qint64 id = inv.value(s("APInvoiceID")).toInt();
        // Invoices 5 and 6 are the remittances, checked separately below.
        if (id == 5 || id == 6) continue; // the remittances
        const auto lines = set.where(s("APInvDet"), s("APInvoiceID"), id);
        const Money tax = lineOn(lines, taxPaid);
        // An invoice with no tax-paid line is left out of both the rate check and the amount paid.
        if (tax.isZero()) continue; // rent and the foreign purchase are untaxed
        // Tax is 7 % of the rest of the invoice, rounded to cents: lines of 100.00 carry 7.00 of
        // tax.
        EXPECT_EQ(tax, roundToCents((sumOf(lines, "GLAmount") - tax).toDouble() * 0.07)) << id;
        // Only tax on invoices of the previous month counts toward the remittance.
        if (inv.value(s("GLPeriod")).toInt() == set.dates.prevMonth) paidLastMonth += tax;
    }
    Money gstCharged, pstCharged;
    for (const auto& jv : set.rows(s("JV"))) {
        // Only AR vouchers of the previous month count; the comparison uses the period number
        // only, not the year.
        if (jv.value(s("Source")).toText() != s("AR") || jv.value(s("GLPeriod")).toInt() != set.dates.prevMonth) continue;
        const auto lines = set.where(s("JVDet"), s("JVID"), jv.value(s("JVID")).toInt());
        // Payable lines on sales are credits (negative), so subtracting them gives the positive
        // amount charged.
        gstCharged -= lineOn(lines, gstPayable);
        pstCharged -= lineOn(lines, pstPayable);
    }
    const auto gst = set.where(s("APInvDet"), s("APInvoiceID"), 6);
    const auto pst = set.where(s("APInvDet"), s("APInvoiceID"), 5);
    // Invoice 6 remits GST and credits back the tax paid; invoice 5 remits PST.
    EXPECT_EQ(lineOn(gst, gstPayable), gstCharged);
    EXPECT_EQ(lineOn(gst, taxPaid), -paidLastMonth);
    EXPECT_EQ(lineOn(pst, pstPayable), pstCharged);
    // The GST charged last month totals 4,156.78.
    EXPECT_EQ(gstCharged, Money::fromCents(415678));
}
