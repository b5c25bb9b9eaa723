// AR invoice posting on both engines: the voucher lines per account (sales,
// taxes, receivables, exchange, cost of goods and inventory by weighted
// average and by standard cost), customer balances, inventory history and
// on-hand quantities, unpostable invoices named, two workstations at once and
// a run killed in the middle of an invoice.
#include "support/EngineSchema.h"
#include "support/RecordingOpener.h"
#include "support/MasterRows.h"

#include "platform/db/Query.h"
#include "platform/system/Clock.h"
#include "receivables/ARInvoiceEntry.h"
#include "receivables/ARInvoiceForm.h"
#include "receivables/ARInvoicePosting.h"
#include "receivables/ARInvoicesFilterForm.h"
#include "receivables/ARInvoicesFindForm.h"
#include "receivables/ARInvoicesForm.h"
#include "receivables/ARInvoicesPostForm.h"
#include "receivables/ARInvoicesPrintForm.h"
#include "receivables/ARInvoiceReport.h"
#include "receivables/ARInvoicesReport.h"
#include "receivables/ARInvoicePaymentsForm.h"
#include <QTableWidget>
#include "receivables/ARInvoiceSetupForm.h"
#include <QImage>
#include <QLineEdit>
#include "platform/report/Painting.h"
#include "platform/report/PrinterService.h"
#include "platform/system/Environment.h"
#include "platform/ui/WindowRegistry.h"
#include "shell/KT7Form.h"

#include <QComboBox>
#include <QMenu>
#include <QFile>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

#include <QProcess>
#include <gtest/gtest.h>

namespace kt7::test {
namespace {

using receivables::ARInvoiceEntry;
using receivables::ARInvoicePostingRun;

// Same literal parser as in the model tests; mv wraps the result in a QVariant for writeRow.
Money m(const char* text) { return *Money::parse(QString::fromLatin1(text)); }
QVariant mv(const char* text) { return QVariant::fromValue(m(text)); }
// Takes a Money variant as it is and otherwise reads the value as a count of Money units, for
// columns that an engine hands back as plain integers.
Money moneyOf(const QVariant& v) { return v.userType() == qMetaTypeId<Money>() ? v.value<Money>() : Money::fromUnits(v.toLongLong()); }

// Fixture: a company in fiscal year 2008 with default period 5, six ledger accounts, a home
// currency and a foreign one, tax G at 5 %, warehouse 7, and four items that differ in costing and
// stocking.
class ARInvoicePostingTest : public MasterEngineTest {
protected:
    void SetUp() override
    {
        MasterEngineTest::SetUp();
        // The base skips when its engine is not available; the rows below need a database, so
        // setup stops there.
        if (IsSkipped()) return;
        // Clock fixed on 2008-05-15 for every test, inside the company's default period 5 of 2008;
        // TearDown unsets it.
        setClock(&clock_);
        writeRow(db(), "Company", {{"CompanyNo", 1}, {"FiscalYear", 2008}, {"DefaultPeriodYYYY", 2008}, {"DefaultPeriodPP", 5}});
        ar = writeAccount(db(), "1100", "Receivables", 1);
        inventoryAcc = writeAccount(db(), "1200", "Inventory", 1);
        taxAcc = writeAccount(db(), "2300", "Tax payable", 2);
        sales = writeAccount(db(), "4000", "Sales", 3);
        gainLoss = writeAccount(db(), "4900", "Exchange", 3);
        cogs = writeAccount(db(), "5000", "Cost of goods", 4);
        // Both currencies share the receivables and exchange accounts; the foreign one converts at
        // 1.30.
        writeRow(db(), "Currency",
                 {{"CurrencyID", 1},
                  {"CurrencyName", "Home"},
                  {"ExchangeRate", 1.0},
                  {"ARGLAccountID", ar},
                  {"GainLossExchangeGLAccntID", gainLoss}});
        writeRow(db(), "Currency",
                 {{"CurrencyID", 2},
                  {"CurrencyName", "Foreign"},
                  {"ExchangeRate", 1.30},
                  {"ARGLAccountID", ar},
                  {"GainLossExchangeGLAccntID", gainLoss}});
        writeRow(
            db(), "Tax",
            {{"TaxID", 1}, {"TaxName", "GST"}, {"Rate", 5.0}, {"TaxCode", "G"}, {"TaxDescription", "GST"}, {"TaxGLAccountID", taxAcc}});
        writeRow(db(), "Warehse", {{"WarehouseID", 7}, {"WarehouseName", "Main"}});
        // Type 1 is stocked with average costing, type 2 is stocked with standard costing, and
        // type 3 is not stocked.
        writeRow(db(), "ItemType", {{"ItemTypeID", 1}, {"TypeName", "Average"}, {"Inventory", true}, {"CostingMethod", 1}});
        writeRow(db(), "ItemType", {{"ItemTypeID", 2}, {"TypeName", "Standard"}, {"Inventory", true}, {"CostingMethod", 2}});
        writeRow(db(), "ItemType", {{"ItemTypeID", 3}, {"TypeName", "Service"}, {"Inventory", false}, {"CostingMethod", 1}});
        // Item 11 sells at 50.00 with average cost 30.00, item 12 sells at 1.00 with standard cost
        // 0.335, item 13 is stocked but has no inventory account, and item 14 is a service at
        // 20.00.
        item(11, "AVG", 1, "50.00", "30.00", "0", true);
        item(12, "STD", 2, "1.00", "9.99", "0.335", true);
        item(13, "NOINV", 1, "10.00", "4.00", "0", false);
        item(14, "SERV", 3, "20.00", "0", "0", true);
        writeRow(db(), "Customer",
                 {{"CustomerID", 1}, {"CustomerNo", "C1"}, {"CustomerName", "Home Co"}, {"Tax1ID", 1}, {"CurrencyID", 1}});
        writeRow(db(), "Customer",
                 {{"CustomerID", 2}, {"CustomerNo", "C2"}, {"CustomerName", "Foreign Co"}, {"Tax1ID", 1}, {"CurrencyID", 2}});
    }
    void TearDown() override
    {
        setClock(nullptr);
        MasterEngineTest::TearDown();
    }
    // Writes an item on the sales and cost-of-goods accounts with tax code G; the inventory
    // account is set only when inventoryAccount is true.
    void item(int id, const char* no, int type, const char* price, const char* avg, const char* standard, bool inventoryAccount)
    {
        QVariantMap v{{"ItemID", id},
                      {"ItemNo", no},
                      {"ItemDescription", no},
                      {"ItemTypeID", type},
                      {"SalesGLAccountID", sales},
                      {"COGSGLAccountID", cogs},
                      {"UnitPrice", mv(price)},
                      {"WgtAvgCost", mv(avg)},
                      {"StandardCost", mv(standard)},
                      {"TaxCodes", "G"}};
        if (inventoryAccount) v.insert("InventoryGLAccountID", inventoryAcc);
        writeRow(db(), "Item", v);
    }
    // A printed invoice of customer `customer` with lines (item, quantity); returns its ID.
    int invoice(int customer, const QList<std::pair<int, double>>& lines, bool printed = true)
    {
        // Builds the invoice through ARInvoiceEntry: customer first, then one appended line per
        // pair with its item and quantity; every step and the save must be allowed.
        ARInvoiceEntry e(db());
        e.startNew();
        EXPECT_TRUE(e.setCustomer(customer));
        for (int i = 0; i < lines.size(); ++i) {
            EXPECT_TRUE(e.appendLine());
            EXPECT_TRUE(e.setItem(i, lines[i].first));
            EXPECT_TRUE(e.setQuantity(i, lines[i].second));
        }
        EXPECT_TRUE(e.setPrinted(printed));
        const Decision d = e.save();
        EXPECT_TRUE(d) << d.message.toStdString();
        return e.header().arInvoiceId;
    }
    receivables::ARInvoicePostingResult post()
    {
        ARInvoicePostingRun run(db());
        // The callback given to run returns false for any text it receives.
        return run.run([](const QString&) { return false; });
    }
    // The voucher lines of the invoice's voucher as "account:amount", in Seq order.
    QStringList voucherLines(int arInvoiceId)
    {
        db::Query q(db());
        // The LEFT JOIN keeps a line whose account has no GLAccnt row, which then shows an empty
        // account number.
        q.lines() << R"(SELECT A."GLAccount", D."GLAmount" FROM "JVDet" D JOIN "JV" J ON J."JVID" = D."JVID")"
                  << R"(LEFT JOIN "GLAccnt" A ON A."GLAccountID" = D."GLAccountID" WHERE J."ARInvoiceID" = :id ORDER BY D."Seq")";
        q.bind("id", arInvoiceId);
        QStringList out;
        for (q.open(); q.next();) out << q.asString("GLAccount") + ":" + q.asMoney("GLAmount").toString();
        return out;
    }
    QVariant jvField(int arInvoiceId, const QString& field) { return valueOf(db(), "JV", "ARInvoiceID", arInvoiceId, field); }
    double onHand(int itemId)
    {
        db::Query q(db());
        q.lines() << R"(SELECT "QtyOnHand" FROM "IBalance" WHERE "ItemID" = :i AND "WarehouseID" = 7)";
        q.bind("i", itemId);
        q.open();
        // No IBalance row for the item in warehouse 7 counts as 0 on hand.
        return q.next() ? q.value(0).toDouble() : 0;
    }
    Money balance(int customer) { return moneyOf(valueOf(db(), "CBalance", "CustomerID", customer, "Balance")); }
    // Every voucher balances.
    bool ledgerBalanced()
    {
        db::Query q(db());
        // Sums the lines of each voucher; any nonzero sum, compared in raw units, fails the check.
        q.lines() << R"(SELECT "JVID", SUM("GLAmount") FROM "JVDet" GROUP BY "JVID")";
        for (q.open(); q.next();)
            if (q.value(1).toLongLong() != 0) return false;
        return true;
    }

    FixedClock clock_{QDate(2008, 5, 15)};
    int ar = 0, inventoryAcc = 0, taxAcc = 0, sales = 0, gainLoss = 0, cogs = 0;
};

// The voucher of one invoice per case: its lines by account in order, its amount, and what moved.
TEST_P(ARInvoicePostingTest, VoucherLinesPerAccountBalancesHistoryAndOnHand)
{
    // Per case: the expected voucher lines in Seq order, the voucher amount, the exchange rate
    // stored on the invoice, the customer balance, and the stock history rows.
    struct Case {
        const char* what;
        int customer;
        QList<std::pair<int, double>> lines;
        QStringList voucher;
        const char* jvAmount;
        double rate;
        const char* balance;
        QList<std::pair<int, double>> moved; // item, IHist quantity
    };
    // From the first case: 2 × 50.00 gives sales -100.00; 2 × 30.00 average cost gives 60.00 to
    // cost of goods and -60.00 to inventory; 5 % tax is -5.00; the receivable is 105.00; the
    // voucher amount 165.00 is the sum of the positive lines. The credit note flips every sign but
    // keeps the amount positive. Standard cost 3 × 0.335 = 1.005 rounds to 1.01, and that amount
    // is 1.01 + 3.15. Items 13, 14 and 17 bring no cost-of-goods lines.
    const QList<Case> cases = {
        {"home currency, weighted average",
         1,
         {{11, 2}},
         {"4000:-100.00", "5000:60.00", "1200:-60.00", "2300:-5.00", "1100:105.00"},
         "165.00",
         1.0,
         "105.00",
         {{11, 2}}},
        {"rate 1.30",
         2,
         {{11, 2}},
         {"4000:-130.00", "5000:60.00", "1200:-60.00", "2300:-6.50", "1100:105.00", "4900:31.50"},
         "196.50",
         1.30,
         "105.00",
         {{11, 2}}},
        {"credit note",
         1,
         {{11, -2}},
         {"4000:100.00", "5000:-60.00", "1200:60.00", "2300:5.00", "1100:-105.00"},
         "165.00",
         1.0,
         "-105.00",
         {{11, -2}}},
        {"standard cost 3 x 0.335",
         1,
         {{12, 3}},
         {"4000:-3.00", "5000:1.01", "1200:-1.01", "2300:-0.15", "1100:3.15"},
         "4.16",
         1.0,
         "3.15",
         {{12, 3}}},
        {"stocked without an inventory account",
         1,
         {{13, 1}},
         {"4000:-10.00", "2300:-0.50", "1100:10.50"},
         "10.50",
         1.0,
         "10.50",
         {{13, 1}}},
        {"service item moves no stock", 1, {{14, 1}}, {"4000:-20.00", "2300:-1.00", "1100:21.00"}, "21.00", 1.0, "21.00", {}},
        {"non-stocked item with a cost: no cost of goods",
         1,
         {{17, 1}},
         {"4000:-20.00", "2300:-1.00", "1100:21.00"},
         "21.00",
         1.0,
         "21.00",
         {}},
        {"two taxes, each on its own account",
         3,
         {{16, 1}},
         {"4000:-100.00", "2300:-5.00", "2310:-7.00", "1100:112.00"},
         "112.00",
         1.0,
         "112.00",
         {}},
    };
    // A second tax on a ledger account of its own, charged with the first.
    const int pstAcc = writeAccount(db(), "2310", "PST payable", 2);
    // Tax P at 7 % on its own account; customer 3 is charged G and P, and item 16 carries both
    // codes, giving 5.00 and 7.00 on 100.00.
    writeRow(db(), "Tax",
             {{"TaxID", 2}, {"TaxName", "PST"}, {"Rate", 7.0}, {"TaxCode", "P"}, {"TaxDescription", "PST"}, {"TaxGLAccountID", pstAcc}});
    writeRow(db(), "Customer",
             {{"CustomerID", 3}, {"CustomerNo", "C3"}, {"CustomerName", "Two Tax Co"}, {"Tax1ID", 1}, {"Tax2ID", 2}, {"CurrencyID", 1}});
    writeRow(db(), "Item",
             {{"ItemID", 16},
              {"ItemNo", "TWOTAX"},
              {"ItemDescription", "TWOTAX"},
              {"ItemTypeID", 3},
              {"SalesGLAccountID", sales},
              {"UnitPrice", mv("100.00")},
              {"TaxCodes", "GP"}});
    // A service item with recorded costs, which still must bring no cost-of-goods line.
    item(17, "SERVCOST", 3, "20.00", "8.00", "8.00", true);
    for (const Case& c : cases) {
        db::Query wipe(db());
        // Each case starts from empty vouchers, invoices, balances and stock, so the voucher
        // number is 1001 every time and the counts below belong to that case alone.
        for (const char* t : {"JV", "JVDet", "JVCtl", "IHist", "IBalance", "CBalance", "ARInvDet", "ARInv"}) {
            wipe.setSql({QStringLiteral("DELETE FROM \"%1\"").arg(t)});
            wipe.exec();
        }
        const int id = invoice(c.customer, c.lines);
        const auto r = post();
        // Each case has a single printed invoice, so exactly one is posted.
        EXPECT_EQ(r.posted, 1) << c.what;
        EXPECT_EQ(voucherLines(id), c.voucher) << c.what;
        EXPECT_EQ(moneyOf(jvField(id, "JVAmount")), m(c.jvAmount)) << c.what;
        EXPECT_EQ(jvField(id, "Source").toString(), "AR");
        EXPECT_EQ(jvField(id, "TransType").toString(), "Inv");
        // The voucher is written but left unposted, while the invoice itself is marked posted.
        EXPECT_FALSE(jvField(id, "Posted").toBool());
        EXPECT_EQ(jvField(id, "JVNumber").toInt(), 1001) << c.what;
        EXPECT_TRUE(valueOf(db(), "ARInv", "ARInvoiceID", id, "Posted").toBool()) << c.what;
        // At rate 1.30, sales and tax are 130.00 and 6.50, while cost of goods stays 60.00 and the
        // receivable 105.00, so exchange takes 31.50 to balance: -130 + 60 - 60 - 6.50 + 105 +
        // 31.50 = 0.
        EXPECT_DOUBLE_EQ(valueOf(db(), "ARInv", "ARInvoiceID", id, "ExchangeRate").toDouble(), c.rate) << c.what;
        EXPECT_EQ(balance(c.customer), m(c.balance)) << c.what;
        // One stock history row per line of a stocked item type, including item 13 without an
        // inventory account; none for service items.
        EXPECT_EQ(rowCount(db(), "IHist"), c.moved.size()) << c.what;
        for (const auto& [itemId, qty] : c.moved) {
            EXPECT_DOUBLE_EQ(valueOf(db(), "IHist", "ItemID", itemId, "Quantity").toDouble(), qty) << c.what;
            EXPECT_EQ(valueOf(db(), "IHist", "ItemID", itemId, "TransType").toInt(), 2) << c.what;
            // On hand starts from nothing, so it ends at minus the quantity sold; a credit note of
            // -2 leaves +2.
            EXPECT_DOUBLE_EQ(onHand(itemId), -qty) << c.what;
        }
        EXPECT_TRUE(ledgerBalanced()) << c.what;
    }
}

TEST_P(ARInvoicePostingTest, UnitCostsNumbersAndWhatIsLeftUnposted)
{
    // Invoice a mixes an average item, a standard item and a service; one invoice is left
    // unprinted, and one uses item 15, whose sales account is 0.
    const int a = invoice(1, {{11, 1}, {12, 2}, {14, 1}});
    const int unprinted = invoice(1, {{11, 1}}, false);
    writeRow(db(), "Item",
             {{"ItemID", 15},
              {"ItemNo", "NOSALES"},
              {"ItemDescription", "x"},
              {"ItemTypeID", 1},
              {"SalesGLAccountID", 0},
              {"UnitPrice", mv("1.00")}});
    const int bad = invoice(1, {{15, 1}});
    // Numbers 1001 and 1002 are taken in the period.
    for (int n : {1001, 1002})
        writeRow(db(), "JV", {{"JVID", 100 + n}, {"GLYear", 2008}, {"GLPeriod", 5}, {"JVNumber", n}, {"Source", "GL"}});

    const auto r = post();
    // Only a posts; the unprinted invoice is not selected at all, so notPosted names the bad one
    // alone.
    EXPECT_EQ(r.posted, 1);
    ASSERT_EQ(r.notPosted.size(), 1);
    EXPECT_EQ(r.notPosted[0].arInvoiceId, bad);
    EXPECT_TRUE(receivables::notPostedMessage(r.notPosted).contains("has no sales account"));
    EXPECT_FALSE(valueOf(db(), "ARInv", "ARInvoiceID", bad, "Posted").toBool());
    EXPECT_FALSE(valueOf(db(), "ARInv", "ARInvoiceID", unprinted, "Posted").toBool());
    EXPECT_EQ(jvField(a, "JVNumber").toInt(), 1003);

    const auto lines = receivables::readARInvLines(db(), a);
    ASSERT_EQ(lines.size(), 3);
    // Unit costs are stored on the lines by posting: the average cost 30.00, the standard cost
    // 0.335 unrounded, and none for the service.
    EXPECT_EQ(lines[0].unitCost, m("30.00"));
    EXPECT_EQ(lines[1].unitCost, m("0.335"));
    EXPECT_FALSE(lines[2].unitCost.has_value()) << "a service line has no unit cost";

    db::Query zero(db());
    // No voucher line may be left with a null or zero account, even from the refused invoice.
    zero.lines() << R"(SELECT COUNT(*) FROM "JVDet" WHERE "GLAccountID" IS NULL OR "GLAccountID" = 0)";
    zero.open();
    ASSERT_TRUE(zero.next());
    EXPECT_EQ(zero.value(0).toInt(), 0) << "no voucher line without an account";
    // A second run posts nothing: a is already posted and the bad invoice is still refused.
    EXPECT_EQ(post().posted, 0) << "a second run finds nothing more";
}

TEST_P(ARInvoicePostingTest, TwoWorkstationsPostEachInvoiceOnce)
{
    // Twenty printed invoices alternating customers 1 and 2, each with one stocked line and one
    // service line.
    for (int i = 0; i < 20; ++i) invoice(1 + i % 2, {{11, 1}, {14, 2}});
    // The two concurrent runs together must post all 20, and the voucher and history counts below
    // show that none was posted twice.
    EXPECT_EQ(postedByTwo("arinvpost", db().location()), 20);
    EXPECT_EQ(rowCount(db(), "JV"), 20);
    EXPECT_EQ(rowCount(db(), "IHist"), 20);
    EXPECT_DOUBLE_EQ(onHand(11), -20);
    EXPECT_EQ(balance(1), m("945.00")); // 10 invoices of (50.00 + 2 x 20.00) + 5 %
    EXPECT_TRUE(ledgerBalanced());
}

// An invoice posted by someone else between the run's selection and its turn
// is not posted again: no second voucher, the balance and the stock moved
// once, counted as posted elsewhere.
TEST_P(ARInvoicePostingTest, AnInvoicePostedElsewhereMeanwhileIsNotPostedAgain)
{
    invoice(1, {{11, 1}});
    const int second = invoice(1, {{11, 2}});
    // The stepped hook is called with the count done as the run advances; after the first invoice
    // it marks the second posted from outside the run.
    receivables::ARPostingHooks hooks;
    hooks.stepped = [&](int done) {
        if (done != 1) return;
        db::Query q(db());
        q.lines() << R"(UPDATE "ARInv" SET "Posted" = :t WHERE "ARInvoiceID" = :id)";
        q.bind("t", true);
        q.bind("id", second);
        q.exec();
    };
    ARInvoicePostingRun run(db());
    run.setHooks(hooks);
    // The run must notice the second invoice's flag and count it as posted elsewhere rather than
    // posting or refusing it.
    const auto r = run.run([](const QString&) { return false; });
    EXPECT_EQ(r.posted, 1);
    EXPECT_EQ(r.postedElsewhere, 1);
    EXPECT_TRUE(r.notPosted.isEmpty());
    EXPECT_TRUE(voucherLines(second).isEmpty());
    EXPECT_EQ(rowCount(db(), "JV"), 1);
    // Only the first invoice moved the balance, 50.00 plus 5 % = 52.50, and only one unit left
    // stock.
    EXPECT_EQ(balance(1), m("52.50"));
    EXPECT_DOUBLE_EQ(onHand(11), -1);
}

TEST_P(ARInvoicePostingTest, AnInvoiceKilledMidPostingIsWholeOrUntouched)
{
    const int first = invoice(1, {{11, 1}});
    const int second = invoice(1, {{11, 2}});
    QProcess p;
    // The helper gets the database location and the second invoice's ID, and writes STOPPED on
    // standard output before it is killed.
    p.start(testHelperProgram(), {"arinvpost", encodeLocation(db().location()), QString::number(second)});
    ASSERT_TRUE(p.waitForStarted());
    QByteArray out;
    // Reads output until STOPPED appears or the helper ends, waiting up to 30 seconds for each
    // chunk.
    while (!out.contains("STOPPED") && p.state() == QProcess::Running)
        if (p.waitForReadyRead(30000)) out += p.readAllStandardOutput();
    ASSERT_TRUE(out.contains("STOPPED")) << out.toStdString() << p.readAllStandardError().toStdString();
    p.kill();
    ASSERT_TRUE(p.waitForFinished(30000));
    // Each invoice is either posted whole (flag, balance, voucher, stock) or not at all.
    for (int id : {first, second}) {
        const bool posted = valueOf(db(), "ARInv", "ARInvoiceID", id, "Posted").toBool();
        // valueOf gives the text <missing> when there is no row, so a voucher must exist exactly
        // when the invoice is flagged posted.
        EXPECT_EQ(jvField(id, "JVID").toString() != "<missing>", posted) << id;
        db::Query h(db());
        h.lines() << R"(SELECT COUNT(*) FROM "IHist" WHERE "ARInvoiceID" = :id)";
        h.bind("id", id);
        h.open();
        ASSERT_TRUE(h.next());
        // A posted invoice has its one stock history row; an unposted one has none.
        EXPECT_EQ(h.value(0).toInt(), posted ? 1 : 0) << id;
    }
    // The kill leaves the second invoice unposted.
    EXPECT_FALSE(valueOf(db(), "ARInv", "ARInvoiceID", second, "Posted").toBool());
    EXPECT_TRUE(ledgerBalanced());
    // The next run posts what is left, and the totals add up.
    post();
    // After the rerun both invoices are posted once: (50.00 + 100.00) × 1.05 = 157.50, and 1 + 2
    // units are off stock.
    EXPECT_EQ(balance(1), m("157.50"));
    EXPECT_DOUBLE_EQ(onHand(11), -3);
    EXPECT_EQ(rowCount(db(), "JV"), 2);
}

// The posting dialog: its count, the refusal while an entry window is open, the run.
TEST_P(ARInvoicePostingTest, PostDialogCountsRefusesWithAnOpenEntryWindowAndPosts)
{
    invoice(1, {{11, 1}});
    invoice(1, {{11, 1}});
    invoice(1, {{11, 1}}, false);
    {
        receivables::TfrmARInvoicesPost dialog(db());
        // The unprinted third invoice is not counted.
        EXPECT_EQ(dialog.lblRecordCount->text(), "2 printed invoice(s) to be posted");
        // An open entry window makes OK refuse with the conflicting-program message and reject the
        // dialog without posting.
        QPointer<receivables::TfrmARInvoice> open = new receivables::TfrmARInvoice(db());
        open->show();
        // The refusal must show exactly this message.
        ScriptedPrompt p;
        p.expect("A conflicting program is running...\nPlease close 'AR Invoice' form");
        dialog.btnOKClick();
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        delete open;
    }
    EXPECT_EQ(rowCount(db(), "JV"), 0);
    // With the window gone, a fresh dialog posts both printed invoices and is accepted.
    receivables::TfrmARInvoicesPost dialog(db());
    dialog.btnOKClick();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(rowCount(db(), "JV"), 2);
}

// The filter dialog: customer, currency and posted state, each alone and
// together, with and without Outstanding; the captions; a dialog that chooses
// nothing unticks Filter; Cancel puts back the choices it was shown with.
TEST_P(ARInvoicePostingTest, InvoicesListFilter)
{
    using Choice = receivables::ARInvoicesFilterChoice;
    using Posted = Choice::Posted;
    // a and b are posted for customer 1; c is unposted for customer 2 in the foreign currency; b's
    // owing is set to zero, so Outstanding hides it.
    const int a = invoice(1, {{11, 1}});
    const int b = invoice(1, {{14, 1}});
    post();
    const int c = invoice(2, {{14, 1}});
    db::Query paid(db());
    paid.lines() << R"(UPDATE "ARInv" SET "Owing" = :z WHERE "ARInvoiceID" = :id)";
    paid.bind("z", QVariant::fromValue(Money()));
    paid.bind("id", b);
    paid.exec();

    QPointer<receivables::TfrmARInvoices> list = new receivables::TfrmARInvoices;
    list->show();
    receivables::TfrmARInvoicesFilter* filter = receivables::TfrmARInvoicesFilter::instance();
    // Walks the list's table from first to end and collects the invoice IDs shown.
    auto shown = [&] {
        QSet<int> ids;
        for (list->tblARInv->first(); !list->tblARInv->eof(); list->tblARInv->next()) ids.insert(list->tblARInv->asInteger("ARInvoiceID"));
        return ids;
    };
    // Each case gives the IDs expected without Outstanding and with it; b drops out under
    // Outstanding because it owes nothing.
    const struct {
        const char* name;
        int customer, currency;
        Posted posted;
        QSet<int> all, outstanding;
    } cases[] = {
        {"customer", 1, 0, Posted::All, {a, b}, {a}},        {"currency", 0, 2, Posted::All, {c}, {c}},
        {"posted", 0, 0, Posted::Yes, {a, b}, {a}},          {"unposted", 0, 0, Posted::No, {c}, {c}},
        {"customer and unposted", 1, 0, Posted::No, {}, {}}, {"customer and currency", 2, 2, Posted::All, {c}, {c}},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.name);
        // Reset first, so no choice carries over from the previous case.
        filter->btnResetClick();
        if (t.customer) filter->SetCustomerID(t.customer);
        if (t.currency) filter->SetCurrencyID(t.currency);
        filter->setPosted(t.posted);
        // Outstanding is off before OK, so the first check sees the filter alone.
        list->setOutstanding(false);
        filter->btnOKClick();
        EXPECT_TRUE(list->filtered());
        EXPECT_TRUE(list->mnuFilter->isChecked());
        EXPECT_EQ(list->windowTitle(), "AR Invoices (Filtered)");
        EXPECT_EQ(shown(), t.all);
        list->setOutstanding(true);
        EXPECT_EQ(list->windowTitle(), "AR Invoices (Outstanding, Filtered)");
        EXPECT_EQ(shown(), t.outstanding);
    }

    // Nothing chosen: Filter unticked, Outstanding alone.
    filter->btnResetClick();
    // OK with nothing chosen clears the filter; Outstanding stays on from the last case.
    filter->btnOKClick();
    EXPECT_FALSE(list->filtered());
    EXPECT_FALSE(list->mnuFilter->isChecked());
    EXPECT_EQ(list->windowTitle(), "AR Invoices (Outstanding)");
    EXPECT_EQ(shown(), (QSet<int>{a, c}));
    // The View menu's Outstanding (as its Ctrl+O) toggles the tick and the filter.
    list->mnuOutstanding->trigger();
    EXPECT_FALSE(list->outstanding());
    EXPECT_EQ(list->windowTitle(), "AR Invoices");
    EXPECT_EQ(shown(), (QSet<int>{a, b, c}));
    list->mnuOutstanding->trigger();
    EXPECT_TRUE(list->outstanding());
    EXPECT_EQ(shown(), (QSet<int>{a, c}));

    // Cancel puts back what the dialog was shown with; Delete empties a combo.
    filter->SetCustomerID(2);
    filter->show();
    auto* customers = filter->findChild<ui::LookupCombo*>("cboCustomer");
    ASSERT_TRUE(customers);
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QCoreApplication::sendEvent(customers, &del);
    EXPECT_EQ(filter->GetCustomerID(), 0);
    filter->setPosted(Posted::Yes);
    filter->btnCancelClick();
    EXPECT_EQ(filter->choice(), (Choice{std::nullopt, 2, Posted::All}));
    // Esc as Cancel.
    filter->show();
    filter->SetCustomerID(1);
    filter->setPosted(Posted::No);
    // Escape hides the dialog and, like Cancel, leaves the last accepted choice in place.
    QTest::keyClick(filter, Qt::Key_Escape);
    EXPECT_FALSE(filter->isVisible());
    EXPECT_EQ(filter->choice(), (Choice{std::nullopt, 2, Posted::All}));

    // The customers list's drill-down: one customer, under Outstanding.
    filter->btnResetClick();
    filter->SetCustomerID(1);
    // setView with its second argument true applies the filter dialog's customer under the current
    // Outstanding state.
    list->setView(list->outstanding(), true);
    EXPECT_EQ(list->windowTitle(), "AR Invoices (Outstanding, Filtered)");
    EXPECT_EQ(shown(), (QSet<int>{a}));
    // The main window's command: Outstanding alone again.
    filter->btnResetClick();
    list->setView(true, false);
    EXPECT_EQ(list->windowTitle(), "AR Invoices (Outstanding)");
    EXPECT_EQ(shown(), (QSet<int>{a, c}));
    list->hide();
    // The filter dialog is deleted before the list it filters.
    delete filter;
    delete list;
}

// The find dialog: by invoice number, by customer, by both; the errors, each
// leaving the list where it was; a customer number that is no customer's.
TEST_P(ARInvoicePostingTest, InvoicesListFind)
{
    const int a = invoice(1, {{11, 1}});
    const int b = invoice(2, {{14, 1}});
    const int c = invoice(1, {{14, 1}});
    QPointer<receivables::TfrmARInvoices> list = new receivables::TfrmARInvoices;
    list->setView(false, false);
    list->show();
    list->sortByDate(false); // by invoice number: 10001, 10002, 10003
    // The find dialog belongs to this list and moves the list's current row.
    receivables::TfrmARInvoicesFind* find = receivables::TfrmARInvoicesFind::instance(list);
    // Current invoice ID of the list, or -1 when none is selected.
    auto at = [&] { return list->selectedInvoiceID().value_or(-1); };
    auto fillIn = [&](const QString& customerNo, const QString& invoiceNo) {
        // Typed over what the edit shows: OK reads it.
        find->editCustomer->selectAll();
        // Backspace over the selection clears the edit through the keyboard, so the typed number
        // reaches the customer combo, as the Home Co check below shows.
        QTest::keyClick(find->editCustomer, Qt::Key_Backspace);
        QTest::keyClicks(find->editCustomer, customerNo);
        // The invoice number is set directly; only the customer edit is typed.
        find->editInvoice->setText(invoiceNo);
    };

    fillIn("", "10002");
    EXPECT_TRUE(find->btnOKClick());
    EXPECT_EQ(at(), b);
    fillIn("C1", "");
    EXPECT_EQ(find->cboCustomer->currentText(), "Home Co");
    EXPECT_TRUE(find->btnOKClick());
    EXPECT_EQ(at(), a); // the customer's first invoice in the list's order
    fillIn("C1", "10003");
    EXPECT_TRUE(find->btnOKClick());
    EXPECT_EQ(at(), c);

    // Each error shows its message and leaves the list on invoice c; lowercase c1 fails because
    // customer numbers match exactly.
    const struct {
        const char* customer;
        const char* invoice;
        const char* message;
        const char* focus;
    } errors[] = {
        {"C2", "10001", "Invoice '10001' not found for 'Foreign Co'", "editInvoice"},
        {"", "99999", "Invoice '99999' not found", "editInvoice"},
        {"C9", "10001", "Customer no. 'C9' not found", "editCustomer"},
        {"c1", "", "Customer no. 'c1' not found", "editCustomer"}, // exact match only
    };
    for (const auto& e : errors) {
        SCOPED_TRACE(e.message);
        fillIn(e.customer, e.invoice);
        ScriptedPrompt p;
        p.expect(e.message);
        EXPECT_FALSE(find->btnOKClick());
        // The selection stays on c, the last invoice found.
        EXPECT_EQ(at(), c);
    }
    // A customer without invoices under the list's filter.
    receivables::TfrmARInvoicesFilter* filter = receivables::TfrmARInvoicesFilter::instance();
    filter->btnResetClick();
    filter->SetCustomerID(1);
    filter->btnOKClick();
    fillIn("C2", "");
    {
        ScriptedPrompt p;
        p.expect("No invoices found for 'Foreign Co'");
        EXPECT_FALSE(find->btnOKClick());
    }
    // Nothing given: nothing happens.
    fillIn("", "");
    // With both fields empty, OK still succeeds.
    EXPECT_TRUE(find->btnOKClick());
    list->hide();
    delete find;
    delete filter;
    delete list;
}

// The list: outstanding only, newest first; delete of an unposted invoice
// takes its lines, of a posted one is refused; export.
TEST_P(ARInvoicePostingTest, InvoicesListOutstandingDeleteAndExport)
{
    // a and b are posted for customer 1, then c is left unposted for customer 2; b is made fully
    // paid, with a description holding quotes.
    const int a = invoice(1, {{11, 1}, {14, 1}});
    const int b = invoice(1, {{11, 2}});
    post();
    const int c = invoice(2, {{14, 1}});
    db::Query paid(db());
    paid.lines() << R"(UPDATE "ARInv" SET "Owing" = :z, "Description" = :d WHERE "ARInvoiceID" = :id)";
    paid.bind("z", QVariant::fromValue(Money()));
    paid.bind("d", "Paid \"in full\"");
    paid.bind("id", b);
    paid.exec();

    QPointer<receivables::TfrmARInvoices> list = new receivables::TfrmARInvoices;
    list->setOutstanding(true);
    list->show();
    EXPECT_EQ(list->windowTitle(), "AR Invoices (Outstanding)");
    // Outstanding hides b, which owes nothing; without it all three show.
    EXPECT_EQ(list->tblARInv->recordCount(), 2);
    list->setOutstanding(false);
    EXPECT_EQ(list->windowTitle(), "AR Invoices");
    EXPECT_EQ(list->tblARInv->recordCount(), 3);

    ASSERT_TRUE(list->locateInvoice(a));
    {
        ScriptedPrompt p;
        // Confirming deletion of a posted invoice is followed by the refusal.
        p.expect("Delete invoice '10001'?", ui::OK);
        p.expect("Unable to delete invoice '10001'...\nIt has already been posted");
        list->btnDeleteClick();
    }
    ASSERT_TRUE(list->locateInvoice(c));
    {
        ScriptedPrompt p;
        p.expect("Delete invoice '10003'?", ui::OK);
        list->btnDeleteClick();
    }
    // Only c went, and its lines went with it.
    EXPECT_EQ(rowCount(db(), "ARInv"), 2);
    EXPECT_EQ(receivables::readARInvLines(db(), c).size(), 0);

    QTemporaryDir dir;
    const QString path = dir.filePath("ARInvoices.txt");
    {
        ScriptedPrompt p;
        // The save-file choice is answered with path.
        p.expectChoice(path);
        list->mnuExportClick();
    }
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Rows end in CR LF: the header plus the two remaining invoices.
    const QStringList lines = QString::fromLocal8Bit(f.readAll()).split("\r\n", Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], "GLYear,Period,Date,Age,Customer no.,Name,Invoice no.,Description,Amount,Owing,Printed,Posted");
    // The first data row is b, 10002, the newest left; text fields are quoted, with inner quotes
    // doubled.
    EXPECT_TRUE(lines[1].contains(",\"10002\",\"Paid \"\"in full\"\"\",")) << lines[1].toStdString();
    // b ends with owing 0, printed Yes and posted Yes.
    EXPECT_TRUE(lines[1].endsWith(",0,Yes,Yes")) << lines[1].toStdString();

    // Payment(s): none yet, so the box and no pop-up.
    ASSERT_TRUE(list->locateInvoice(a));
    {
        ScriptedPrompt p;
        p.expect("No payments exist for invoice '10001'.");
        // Without payments the menu command shows a message and returns no window.
        EXPECT_EQ(list->mnuPaymentsClick(), nullptr);
    }
    writeRow(
        db(), "ARPmt",
        {{"PaymentID", 5}, {"ChequeNo", "C-77"}, {"CustomerID", 1}, {"PaymentDate", QDate(2008, 5, 20)}, {"ChequeAmount", mv("80.00")}});
    // Cheque C-77 for 80.00, of which 73.50 is applied to a.
    writeRow(db(), "ARInvPmt", {{"ARInvoiceID", a}, {"PaymentID", 5}, {"Seq", 1}, {"PaymentAmount", mv("73.50")}});
    QPointer<QWidget> popup = list->mnuPaymentsClick();
    ASSERT_TRUE(popup);
    EXPECT_EQ(popup->windowTitle(), "Payment(s) for invoice 10001");
    auto* payments = static_cast<receivables::TfrmARInvoicePayments*>(popup.data());
    ASSERT_EQ(payments->rowCount(), 1);
    // Columns 0, 2 and 3 show the cheque number, the amount applied and the cheque amount.
    EXPECT_EQ(payments->DBGrid1->item(0, 0)->text(), "C-77");
    EXPECT_EQ(payments->DBGrid1->item(0, 2)->text(), "73.50");
    EXPECT_EQ(payments->DBGrid1->item(0, 3)->text(), "80.00");
    popup->close();

    // The list print follows the list's order and filter, with the totals.
    receivables::TrptARInvoices print(db(), "InvoiceNo", receivables::arInvoicesFilter(false), false);
    const report::PageModel pages = print.layout();
    // The two rows are a and b, the invoices left after c was deleted; a is (50.00 + 20.00) × 1.05
    // and b is 100.00 × 1.05.
    ASSERT_EQ(print.rows().size(), 2);
    EXPECT_EQ(pages.pages[0].allByName("InvoiceNo")[0]->text, "10001");
    EXPECT_EQ(pages.pages[0].byName("lblTotals")->text, "Report Totals:");
    EXPECT_EQ(pages.pages[0].byName("TotalAmount")->text, "178.50"); // 73.50 + 105.00
    delete list;
}

// The current invoice's customer: its window, and Phone and E-Mail enabled
// only when it has a phone number or an e-mail address.
TEST_P(ARInvoicePostingTest, InvoicesListOpensTheCustomerAndItsPhoneAndEMail)
{
    db::Query q(db());
    // Only customer 1 gets a phone number and an e-mail address.
    q.lines() << R"(UPDATE "Customer" SET "Phone" = :p, "EMail" = :e WHERE "CustomerID" = 1)";
    q.bind("p", "555-0100");
    q.bind("e", "sales@home.example");
    q.exec();
    const int home = invoice(1, {{11, 1}});
    const int foreign = invoice(2, {{11, 1}});

    QPointer<receivables::TfrmARInvoices> list = new receivables::TfrmARInvoices;
    list->setOutstanding(false);
    list->show();
    ASSERT_TRUE(list->locateInvoice(foreign));
    // Phone and E-Mail are enabled from the current row's customer each time updateRowCommands
    // runs.
    list->updateRowCommands();
    EXPECT_FALSE(list->popPhone->isEnabled()) << "Foreign Co has no phone";
    EXPECT_FALSE(list->popEMail->isEnabled());
    ASSERT_TRUE(list->locateInvoice(home));
    list->updateRowCommands();
    EXPECT_TRUE(list->popPhone->isEnabled());
    EXPECT_TRUE(list->popEMail->isEnabled());
    QStringList popup;
    for (QAction* a : list->popupMenu->actions())
        if (!a->isSeparator()) popup << a->text().remove('&');
    EXPECT_EQ(popup, (QStringList{"New", "Edit", "Delete", "Copy", "Print...", "Phone", "E-Mail", "Customer", "Payment(s)"}));

    RecordingOpener opener;
    // With the recording opener set, the mailto link is captured instead of opened; the opener is
    // unset right after.
    setShellOpener(&opener);
    list->popEMailClick();
    setShellOpener(nullptr);
    EXPECT_EQ(opener.opened, QStringList{"mailto:sales@home.example"});

    auto main = std::make_unique<shell::TfrmKT7>(); // the rights check asks the main window
    QPointer<QWidget> customer = list->mnuCustomerClick();
    ASSERT_TRUE(customer);
    EXPECT_TRUE(customer->isVisible());
    EXPECT_EQ(customer->windowTitle(), "Home Co");
    customer->close();
    // Runs the deferred deletions that closing the customer window may have queued.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // An invoice whose customer is gone opens nothing.
    db::Query gone(db());
    // Customer 99 does not exist.
    gone.lines() << R"(UPDATE "ARInv" SET "CustomerID" = 99 WHERE "ARInvoiceID" = :id)";
    gone.bind("id", foreign);
    gone.exec();
    ASSERT_TRUE(list->locateInvoice(foreign));
    list->updateRowCommands();
    EXPECT_FALSE(list->popEMail->isEnabled());
    EXPECT_EQ(list->mnuCustomerClick(), nullptr);
    delete list;
    main.reset();
}

// Printing: the invoices laid out with company, customer, lines, taxes,
// totals and messages; marked printed only once the user confirms, after
// the pages went to the printer; a printed invoice is reprinted unmarked.
TEST_P(ARInvoicePostingTest, PrintedInvoicesReadBackAndAreMarkedOnlyWhenConfirmed)
{
    db::Query c(db());
    // Company name, address, a message printed on each invoice, and two copies per print job.
    c.lines() << R"(UPDATE "Company" SET "CompanyName" = :n, "AddressLine1" = :a, "ARInvoiceMessage" = :m, "ARInvoiceCopies" = 2)";
    c.bind("n", "Widget Works");
    c.bind("a", "1 Main Street");
    c.bind("m", "Thank you for your business");
    c.exec();
    // Two unprinted invoices: 2 × AVG, and SERV plus 3 × STD.
    const int first = invoice(1, {{11, 2}}, false);
    const int second = invoice(1, {{14, 1}, {12, 3}}, false);

    QList<report::PageModel> printed;
    receivables::ARInvoicePrinting printing(db());
    // The print callback checks that nothing is marked yet while pages go out, and keeps the
    // pages.
    auto print = [&](const report::PageModel& pages) {
        EXPECT_FALSE(valueOf(db(), "ARInv", "ARInvoiceID", first, "Printed").toBool()) << "nothing marked while printing";
        printed << pages;
    };
    // Prints the whole selection; the confirm callback answers no, so the invoices stay unprinted.
    auto r = printing.run(std::nullopt, false, print, [] { return false; }, {});
    EXPECT_EQ(r.printed, 2);
    EXPECT_FALSE(r.confirmed);
    EXPECT_FALSE(valueOf(db(), "ARInv", "ARInvoiceID", first, "Printed").toBool()) << "No leaves them unprinted";
    ASSERT_EQ(printed.size(), 1);
    EXPECT_EQ(printed[0].pageCount(), 2) << "one invoice per page";

    QTemporaryDir dir;
    const QString pdf = dir.filePath("invoices.pdf");
    // The pages are written to PDF and read back with pdftotext when it can be started; otherwise
    // the text checks are skipped.
    report::writePdf(printed[0], pdf);
    QProcess p;
    p.start("pdftotext", {"-layout", pdf, "-"});
    if (p.waitForStarted()) {
        ASSERT_TRUE(p.waitForFinished(30000));
        const QString text = QString::fromUtf8(p.readAllStandardOutput());
        // 23.00 is the second invoice's subtotal: 20.00 for SERV plus 3 × 1.00 for STD.
        for (const char* expected : {"Widget Works",
                                     "1 Main Street",
                                     "Invoice",
                                     "Sold to",
                                     "Home Co",
                                     "Ship to",
                                     "Same",
                                     "10001",
                                     "Main",
                                     "AVG",
                                     "100.00",
                                     "Subtotal",
                                     "GST @ 5%",
                                     "5.00",
                                     "Invoice Amount",
                                     "105.00",
                                     "Home",
                                     "Terms: Payable on Receipt",
                                     "Thank you for your business",
                                     "10002",
                                     "SERV",
                                     "STD",
                                     "23.00"})
            EXPECT_TRUE(text.contains(QLatin1String(expected))) << expected << "\n" << text.toStdString();
    }

    // A confirmed run marks both invoices, after which nothing unprinted is left to select.
    r = printing.run(
        std::nullopt, false, [](const report::PageModel&) {}, [] { return true; }, {});
    EXPECT_TRUE(r.confirmed);
    EXPECT_TRUE(valueOf(db(), "ARInv", "ARInvoiceID", first, "Printed").toBool());
    EXPECT_TRUE(valueOf(db(), "ARInv", "ARInvoiceID", second, "Printed").toBool());
    EXPECT_EQ(receivables::ARInvoicePrinting::selection(db(), std::nullopt).size(), 0);

    // The dialog: a printed invoice is a reprint, nothing asked or marked; the
    // copies come from the company's settings.
    report::RecordingPrinter printer;
    // Reprinting 10001, which is already printed: no question is asked and nothing is marked, the
    // printer dialog opens with the company's 2 copies, one job is sent, and the dialog ends
    // rejected.
    receivables::TfrmARInvoicesPrint reprint(db(), first);
    EXPECT_EQ(reprint.windowTitle(), "Reprint AR Invoice 10001");
    EXPECT_EQ(reprint.lblRecordCount->text(), "1 invoice(s) to be printed");
    {
        // A prompt with nothing expected.
        ScriptedPrompt none;
        reprint.btnOKClick();
    }
    ASSERT_EQ(printer.dialogsShown.size(), 1);
    EXPECT_EQ(printer.dialogsShown[0].copies, 2);
    ASSERT_EQ(printer.jobs.size(), 1);
    EXPECT_EQ(reprint.result(), QDialog::Rejected);
}

// The print setup: message and copies stored with the logo in one step; a
// logo file too large or no picture is refused; the stored logo prints.
TEST_P(ARInvoicePostingTest, PrintSetupStoresSettingsAndACheckedLogo)
{
    QTemporaryDir dir;
    const QString good = dir.filePath("logo.bmp"), wide = dir.filePath("wide.bmp"), text = dir.filePath("text.bmp");
    // A 40 × 30 logo, a picture one pixel wider than MaxLogoSide, and a text file named .bmp.
    QImage small(40, 30, QImage::Format_RGB32);
    small.fill(Qt::blue);
    ASSERT_TRUE(small.save(good, "BMP"));
    QImage huge(receivables::MaxLogoSide + 1, 1, QImage::Format_RGB32);
    huge.fill(Qt::red);
    ASSERT_TRUE(huge.save(wide, "BMP"));
    QFile t(text);
    ASSERT_TRUE(t.open(QIODevice::WriteOnly));
    t.write("not a picture");
    t.close();
    QString why;
    // logoFromFile refuses both files and explains why in the string it is given.
    EXPECT_FALSE(receivables::logoFromFile(wide, &why));
    EXPECT_TRUE(why.contains("larger than")) << why.toStdString();
    EXPECT_FALSE(receivables::logoFromFile(text, &why));
    EXPECT_TRUE(why.contains("not a picture")) << why.toStdString();

    receivables::TfrmARInvoiceSetup setup(db());
    setup.editARInvoiceMessage->setText("Thanks");
    setup.editARInvoiceCopies->setText("3");
    {
        ScriptedPrompt p;
        // The file chooser is answered with the small logo.
        p.expectChoice(good);
        setup.btnLoadClick();
    }
    // OK stores the message, the copies and the logo together.
    setup.btnOKClick();
    EXPECT_EQ(valueOf(db(), "Company", "CompanyNo", 1, "ARInvoiceMessage").toString(), "Thanks");
    EXPECT_EQ(valueOf(db(), "Company", "CompanyNo", 1, "ARInvoiceCopies").toInt(), 3);
    EXPECT_EQ(receivables::readInvoiceLogo(db()).size(), QSize(40, 30));

    invoice(1, {{11, 1}}, false);
    // The invoice report for the unprinted invoice carries the stored logo and message.
    receivables::TrptARInvoice report(db(), receivables::ARInvoicePrinting::selection(db(), std::nullopt));
    const report::PageModel pages = report.layout();
    ASSERT_EQ(pages.pageCount(), 1);
    EXPECT_EQ(pages.pages[0].images.size(), 1) << "the logo prints";
    EXPECT_EQ(pages.pages[0].byName("lblMessage")->text, "Thanks");

    receivables::TfrmARInvoiceSetup clear(db());
    // Clear, then OK, removes the stored logo.
    clear.btnClearClick();
    clear.btnOKClick();
    EXPECT_TRUE(receivables::readInvoiceLogo(db()).isNull());
}

TEST(ARInvoicePrintRules, LayoutTexts)
{
    // C.O.D. overrides discount terms; otherwise the percent, discount days and net days are
    // shown, and with no discount days and net 0 the invoice is payable on receipt.
    EXPECT_EQ(receivables::printedTermsText(true, 2, 10, 30), "Terms: C.O.D.");
    EXPECT_EQ(receivables::printedTermsText(false, 2, 10, 30), "Terms: 2% 10   Net 30");
    EXPECT_EQ(receivables::printedTermsText(false, 0, std::nullopt, 0), "Terms: Payable on Receipt");
    // The rate is added only when the two texts match and the rate is not zero; otherwise the
    // second text is shown alone.
    EXPECT_EQ(receivables::taxDescriptionRate("PST", "PST", 7), "PST @ 7%");
    EXPECT_EQ(receivables::taxDescriptionRate("QST Quebec", "QST", 7.5), "QST");
    EXPECT_EQ(receivables::taxDescriptionRate("GST", "GST", 0), "GST");
    // Of the line's codes G and H, only G belongs to one of the two taxes.
    EXPECT_EQ(receivables::applicableTaxCodes("GH", "G", "P"), "G");
    // A negative amount is titled Credit Note, and with AU as the second argument it is titled Tax
    // Invoice.
    EXPECT_EQ(receivables::invoiceTitle(-500000, ""), "Credit Note");
    EXPECT_EQ(receivables::invoiceTitle(-500000, "AU"), "Tax Invoice");
    // Blank parts are dropped, city, province and postal code share a line, and the list is padded
    // to three lines.
    EXPECT_EQ(receivables::addressLines("", "Winnipeg", "MB", "R3C", "Canada"), (QStringList{"Winnipeg, MB     R3C", "Canada", ""}));
    EXPECT_EQ(receivables::addressLines("Suite 2", "Winnipeg", "", "", "Canada"), (QStringList{"Suite 2", "Winnipeg", "Canada"}));
}

TEST(ARInvoicePostingRule, RefusedWhileAnEntryWindowIsOpen)
{
    // mayRun takes whether an entry window is open and refuses with this message when it is.
    EXPECT_EQ(ARInvoicePostingRun::mayRun(true).message, "A conflicting program is running...\nPlease close 'AR Invoice' form");
    EXPECT_TRUE(ARInvoicePostingRun::mayRun(false).allowed());
}

// Runs every ARInvoicePostingTest case on both database engines.
KT7_BOTH_ENGINES(ARInvoicePostingTest);

} // namespace
} // namespace kt7::test
