// The journal voucher each posting run writes, on both engines: the AP
// invoice, AP cheque, AR invoice and AR payment runs each write one voucher
// for their document (header, lines, signs, accounts, sub-accounts and links
// exactly as below), and the voucher run posts a voucher of its own into the
// ledger history. A voucher that does not balance leaves its document
// unposted and named, with nothing of it written; so does a currency rate
// below zero.
#include "support/FixtureRows.h"
#include "support/MasterRows.h"

#include "ledger/JVPosting.h"
#include "payables/APChequePosting.h"
#include "payables/APInvoicePosting.h"
#include "platform/db/Query.h"
#include "platform/system/Clock.h"
#include "receivables/ARInvoiceEntry.h"
#include "receivables/ARInvoicePosting.h"
#include "receivables/ARPaymentPosting.h"

#include <gtest/gtest.h>

namespace kt7::test {
namespace {

// Builds a Money value from decimal text for writing into rows; every text passed in is a literal
// in this file.
QVariant money(const char* text) { return QVariant::fromValue(*Money::parse(QString::fromLatin1(text))); }
// Handed to every run as its callback; it returns false for whatever text it is given.
auto never = [](const QString&) { return false; };

// Sets up one company in fiscal 2008, default period 3, with a home currency at 1.0 and a euro at
// 1.25, a bank in each, a euro vendor, a euro customer taxed at 5% and one average-cost stocked
// item; each test then adds the documents it posts.
class PostingVouchersTest : public MasterEngineTest {
protected:
    void SetUp() override
    {
        MasterEngineTest::SetUp();
        // A skipped engine leaves the clock and rows untouched; TearDown still sets the clock back
        // to none.
        if (IsSkipped()) return;
        // The runs that date vouchers by today read clock_: the AP invoice of 1 March gets a
        // voucher dated 2008-03-15.
        setClock(&clock_);
        writeRow(db(), "Company", {{"CompanyNo", 1}, {"FiscalYear", 2008}, {"DefaultPeriodYYYY", 2008}, {"DefaultPeriodPP", 3}});
        bank = writeAccount(db(), "1000", "Bank");
        euroBank = writeAccount(db(), "1010", "Euro bank");
        receivables = writeAccount(db(), "1100", "Receivables");
        inventory = writeAccount(db(), "1200", "Inventory");
        payables = writeAccount(db(), "2000", "Payables", 2);
        tax = writeAccount(db(), "2300", "Tax payable", 2);
        sales = writeAccount(db(), "4000", "Sales", 3);
        arDiscounts = writeAccount(db(), "4100", "Discounts given", 4);
        apDiscounts = writeAccount(db(), "4900", "Discounts taken", 3);
        cogs = writeAccount(db(), "5000", "Cost of goods", 4);
        expense = writeAccount(db(), "6000", "Expense", 4);
        writeOff = writeAccount(db(), "6100", "Bad debts", 4);
        gainLoss = writeAccount(db(), "7900", "Exchange", 4);
        writeRow(db(), "GLAcSub1", {{"SubAccountID", 1}, {"SubAccount", "AB"}, {"SubAccountName", "Dept AB"}});
        // Both currencies point at the same payables, receivables, discount and exchange accounts,
        // so every voucher's control lines land on 2000 or 1100 and any exchange difference on
        // 7900.
        for (const auto& [id, rate] : {std::pair{1, 1.0}, std::pair{2, 1.25}})
            writeRow(db(), "Currency",
                     {{"CurrencyID", id},
                      {"CurrencyName", id == 1 ? "Home" : "Euro"},
                      {"ExchangeRate", rate},
                      {"APGLAccountID", payables},
                      {"APDiscGLAccountID", apDiscounts},
                      {"ARGLAccountID", receivables},
                      {"ARDiscGLAccountID", arDiscounts},
                      {"GainLossExchangeGLAccntID", gainLoss}});
        writeRow(db(), "Bank", {{"BankID", 1}, {"BankName", "Home bank"}, {"BankGLAccountID", bank}, {"CurrencyID", 1}});
        writeRow(db(), "Bank", {{"BankID", 2}, {"BankName", "Euro bank"}, {"BankGLAccountID", euroBank}, {"CurrencyID", 2}});
        writeRow(db(), "Vendor", {{"VendorID", 10007}, {"VendorNo", "EURO"}, {"VendorName", "Euro Parts"}, {"CurrencyID", 2}});
        // Tax 1's code "G" matches the item's TaxCodes, and the euro customer has Tax1ID 1, so an
        // invoice line for item 11 to that customer carries the 5% GST.
        writeRow(db(), "Tax",
                 {{"TaxID", 1}, {"TaxName", "GST"}, {"Rate", 5.0}, {"TaxCode", "G"}, {"TaxDescription", "GST"}, {"TaxGLAccountID", tax}});
        writeRow(db(), "Customer",
                 {{"CustomerID", 20002}, {"CustomerNo", "C2"}, {"CustomerName", "Euro Co"}, {"Tax1ID", 1}, {"CurrencyID", 2}});
        writeRow(db(), "Warehse", {{"WarehouseID", 7}, {"WarehouseName", "Main"}});
        writeRow(db(), "ItemType", {{"ItemTypeID", 1}, {"TypeName", "Average"}, {"Inventory", true}, {"CostingMethod", 1}});
        // Item 11 sells at 50.00 and costs 30.00 on average; two of them give the AR invoice's
        // 100.00 of sales and 60.00 of cost.
        writeRow(db(), "Item",
                 {{"ItemID", 11},
                  {"ItemNo", "AVG"},
                  {"ItemDescription", "AVG"},
                  {"ItemTypeID", 1},
                  {"SalesGLAccountID", sales},
                  {"COGSGLAccountID", cogs},
                  {"InventoryGLAccountID", inventory},
                  {"UnitPrice", money("50.00")},
                  {"WgtAvgCost", money("30.00")},
                  {"TaxCodes", "G"}});
    }
    void TearDown() override
    {
        setClock(nullptr);
        MasterEngineTest::TearDown();
    }

    // An unposted AP invoice of the euro vendor distributing 100.01 over two lines, one on a sub-account.
    void apInvoice()
    {
        // The invoice total 100.01 equals its two lines, 60.00 + 40.01, so it balances in euros;
        // converted at 1.25 the lines become 75.00 and 50.01 (40.01 × 1.25 = 50.0125).
        writeRow(db(), "APInv",
                 {{"APInvoiceID", 101},
                  {"VendorID", 10007},
                  {"InvoiceNo", "INV-1"},
                  {"InvoiceDate", QDate(2008, 3, 1)},
                  {"InvoiceAmount", money("100.01")},
                  {"Owing", money("100.01")},
                  {"GLYear", 2008},
                  {"GLPeriod", 3},
                  {"Posted", false},
                  {"CurrencyID", 2}});
        // Only the first line carries sub-account 1 (AB); it shows as 6000/AB/-/- in the voucher,
        // and it is the row the deleted-account test removes.
        writeRow(db(), "APInvDet",
                 {{"APInvoiceID", 101}, {"Seq", 1}, {"GLAccountID", expense}, {"SubAccount1ID", 1}, {"GLAmount", money("60.00")}});
        writeRow(db(), "APInvDet", {{"APInvoiceID", 101}, {"Seq", 2}, {"GLAccountID", expense}, {"GLAmount", money("40.01")}});
    }
    // Cheque 501 (ChequeID 0) paying a posted invoice of 200.00 within its discount date, from the euro bank.
    void apCheque()
    {
        // Invoice 102 is already posted, owes 200.00 and offers a 4.00 discount until 20 March.
        writeRow(db(), "APInv",
                 {{"APInvoiceID", 102},
                  {"VendorID", 10007},
                  {"InvoiceNo", "INV-2"},
                  {"InvoiceDate", QDate(2008, 2, 1)},
                  {"InvoiceAmount", money("200.00")},
                  {"Owing", money("200.00")},
                  {"PaidAmount", money("0")},
                  {"DiscountAmount", money("4.00")},
                  {"DiscountDate", QDate(2008, 3, 20)},
                  {"DiscountTaken", false},
                  {"GLYear", 2008},
                  {"GLPeriod", 2},
                  {"Posted", true},
                  {"CurrencyID", 2}});
        // ChequeID 0 is a real key: the voucher is later looked up by ChequeID = 0. The cheque of
        // 15 March falls before the 20 March discount date, and its 196.00 is the 200.00 owing
        // less the 4.00 discount.
        writeRow(db(), "APCheq",
                 {{"ChequeID", 0},
                  {"ChequeNo", 501},
                  {"VendorID", 10007},
                  {"BankID", 2},
                  {"GLYear", 2008},
                  {"GLPeriod", 3},
                  {"ChequeDate", QDate(2008, 3, 15)},
                  {"ChequeAmount", money("196.00")},
                  {"Posted", false},
                  {"Void", false}});
        writeRow(db(), "APInvChq", {{"APInvoiceID", 102}, {"ChequeID", 0}, {"Seq", 1}, {"PaymentAmount", money("196.00")}});
    }
    // A printed invoice of two stocked items for the euro customer, with its tax; returns its ID.
    int arInvoice()
    {
        // Built through the entry object rather than raw rows, so the line's price, cost, tax and
        // the invoice number come from the item, customer and tax set up above.
        receivables::ARInvoiceEntry e(db());
        e.startNew();
        EXPECT_TRUE(e.setCustomer(20002));
        EXPECT_TRUE(e.appendLine());
        EXPECT_TRUE(e.setItem(0, 11));
        EXPECT_TRUE(e.setQuantity(0, 2));
        EXPECT_TRUE(e.setPrinted(true));
        const Decision d = e.save();
        EXPECT_TRUE(d) << d.message.toStdString();
        // The number the entry assigned is kept because the expected voucher header and the
        // not-posted messages quote it.
        arInvoiceNo = e.header().invoiceNo;
        return e.header().arInvoiceId;
    }
    // Payment Q-1 (PaymentID 0) of the euro customer: one invoice paid with a discount, another written off.
    void arPayment()
    {
        // Two posted euro invoices, 300.00 and 50.00, both in period 2.
        for (const auto& [id, amount] : {std::pair{90, "300.00"}, std::pair{91, "50.00"}})
            writeRow(db(), "ARInv",
                     {{"ARInvoiceID", id},
                      {"CustomerID", 20002},
                      {"InvoiceNo", QString::number(id)},
                      {"InvoiceAmount", money(amount)},
                      {"Owing", money(amount)},
                      {"GLYear", 2008},
                      {"GLPeriod", 2},
                      {"Printed", true},
                      {"Posted", true},
                      {"CurrencyID", 2}});
        writeRow(db(), "ARPmt",
                 {{"PaymentID", 0},
                  {"ChequeNo", "Q-1"},
                  {"CustomerID", 20002},
                  {"BankID", 2},
                  {"GLYear", 2008},
                  {"GLPeriod", 3},
                  {"PaymentDate", QDate(2008, 3, 12)},
                  {"ChequeAmount", money("280.00")},
                  {"Posted", false}});
        // Invoice 90 is relieved by 280.00 paid plus a 6.00 discount, and invoice 91 by a 50.00
        // write-off to the bad debts account: 336.00 of receivables in all.
        writeRow(db(), "ARInvPmt",
                 {{"ARInvoiceID", 90},
                  {"PaymentID", 0},
                  {"Seq", 1},
                  {"PaymentAmount", money("280.00")},
                  {"DiscTakenAmount", money("6.00")},
                  {"WriteOffAmount", money("0")}});
        writeRow(db(), "ARInvPmt",
                 {{"ARInvoiceID", 91},
                  {"PaymentID", 0},
                  {"Seq", 2},
                  {"PaymentAmount", money("0")},
                  {"DiscTakenAmount", money("0")},
                  {"WriteOffAmount", money("50.00")},
                  {"WriteOffGLAccountID", writeOff}});
    }
    // An unposted, auto-reversing voucher of the ledger's own: 10.00 of expense accrued.
    void glVoucher()
    {
        // With auto-reverse set, posting writes the 10.00 in period 3 and its reversal in period
        // 4, as the history check at the end of the first test expects.
        writeRow(db(), "JV",
                 {{"JVID", 500},
                  {"GLYear", 2008},
                  {"GLPeriod", 3},
                  {"JVNumber", 900},
                  {"Source", "GL"},
                  {"TransType", "JV"},
                  {"TransDate", QDate(2008, 3, 5)},
                  {"TransDescription", "Accrual"},
                  {"JVAmount", money("10.00")},
                  {"Posted", false},
                  {"AutoReverse", true}});
        writeRow(db(), "JVDet", {{"JVID", 500}, {"Seq", 1}, {"GLAccountID", expense}, {"GLAmount", money("10.00")}});
        writeRow(db(), "JVDet", {{"JVID", 500}, {"Seq", 2}, {"GLAccountID", payables}, {"GLAmount", money("-10.00")}});
    }

    // The voucher whose `column` holds `id`: its header as one line ("-" for an
    // empty column), then a line per voucher line, "<Seq> <account>/<sub1>/<sub2>/<sub3> <amount>".
    QStringList voucher(const char* column, int id)
    {
        // The header comes back as 17 values in the order selected; the positions 6 (date), 14
        // (amount), 15 and 16 (flags) are what the formatting loop below keys on.
        db::Query h(db());
        h.lines()
            << R"(SELECT "JVID", "GLYear", "GLPeriod", "JVNumber", "Source", "TransType", "TransDate", "TransDescription",)"
            << R"("VendorID", "APInvoiceID", "ChequeID", "CustomerID", "ARInvoiceID", "PaymentID", "JVAmount", "Posted", "AutoReverse")"
            << QStringLiteral(R"(FROM "JV" WHERE "%1" = :id)").arg(QLatin1String(column));
        h.bind("id", id);
        h.open();
        // A document with no voucher gives the single text "no voucher", which the rate test
        // compares against.
        if (!h.next()) return {QStringLiteral("no voucher")};
        QStringList header;
        // Nulls print as "-", the date as ISO text, the amount through Money, the two flags as
        // true or false and everything else as plain text; a vendor's voucher, for example, shows
        // "-" for CustomerID, ARInvoiceID and PaymentID.
        for (int c = 0; c < 17; ++c) {
            const QVariant v = h.value(c);
            if (v.isNull()) header << QStringLiteral("-");
            else if (c == 6) header << h.asDate("TransDate").toString(Qt::ISODate);
            else if (c == 14) header << h.asMoney("JVAmount").toString();
            else if (c >= 15) header << (v.toBool() ? QStringLiteral("true") : QStringLiteral("false"));
            else header << v.toString();
        }
        QStringList out{header.join(QLatin1Char(' '))};
        // JVID is read before the next() below, because that call moves off the row while checking
        // that no second voucher links to the document.
        const int jvId = h.asInteger("JVID");
        EXPECT_FALSE(h.next()) << "one voucher a document";
        db::Query l(db());
        // The left joins keep a line whose account or sub-accounts are missing, showing "-" for
        // each, so 6000 with only sub-account 1 reads 6000/AB/-/-.
        l.lines() << R"(SELECT D."Seq", A."GLAccount", S1."SubAccount" AS s1, S2."SubAccount" AS s2, S3."SubAccount" AS s3, D."GLAmount")"
                  << R"(FROM "JVDet" D LEFT JOIN "GLAccnt" A ON A."GLAccountID" = D."GLAccountID")"
                  << R"(LEFT JOIN "GLAcSub1" S1 ON S1."SubAccountID" = D."SubAccount1ID")"
                  << R"(LEFT JOIN "GLAcSub2" S2 ON S2."SubAccountID" = D."SubAccount2ID")"
                  << R"(LEFT JOIN "GLAcSub3" S3 ON S3."SubAccountID" = D."SubAccount3ID")"
                  << R"(WHERE D."JVID" = :j ORDER BY D."Seq")";
        l.bind("j", jvId);
        auto text = [](const QVariant& v) { return v.isNull() ? QStringLiteral("-") : v.toString(); };
        for (l.open(); l.next();)
            out << QStringLiteral("%1 %2/%3/%4/%5 %6")
                       .arg(l.asInteger("Seq"))
                       .arg(text(l.value("GLAccount")), text(l.value("s1")), text(l.value("s2")), text(l.value("s3")),
                            l.asMoney("GLAmount").toString());
        return out;
    }
    // The ledger history rows of voucher `jvId`: "<account> <year>/<period> <type> <amount>", in the order written.
    QStringList history(int jvId)
    {
        // Ordered by GLHistID, the rows read in the order the run wrote them; for the ledger
        // voucher, each account's period-3 amount is followed by its period-4 reversal.
        db::Query q(db());
        q.lines() << R"(SELECT A."GLAccount", H."GLYear", H."GLPeriod", H."TransType", H."Amount" FROM "GLHist" H)"
                  << R"(JOIN "GLAccnt" A ON A."GLAccountID" = H."GLAccountID" WHERE H."JVID" = :j ORDER BY H."GLHistID")";
        q.bind("j", jvId);
        QStringList out;
        for (q.open(); q.next();)
            out << QStringLiteral("%1 %2/%3 %4 %5")
                       .arg(q.asString("GLAccount"))
                       .arg(q.asInteger("GLYear"))
                       .arg(q.asInteger("GLPeriod"))
                       .arg(q.asString("TransType"), q.asMoney("Amount").toString());
        return out;
    }

    using Tamper = std::function<void(ledger::JournalVoucher&)>;
    // A run of its kind with `tamper` given each voucher before the writer
    // checks it: the documents it posted, and the message naming those it left.
    template <class Run, class Hooks, class Message>
    std::pair<int, QString> postWith(const Tamper& tamper, Message message)
    {
        // The hooks' voucher callback receives each voucher before the writer checks it; an empty
        // Tamper leaves the vouchers as the run built them.
        Run run(db());
        Hooks hooks;
        hooks.voucher = tamper;
        run.setHooks(hooks);
        const auto r = run.run(never);
        // The message function turns the run's not-posted list into the user-facing text; an empty
        // list yields an empty string, which the untouched retries expect.
        return {r.posted, message(r.notPosted)};
    }
    // Every row of the tables a posting run writes, one text a row, sorted.
    QStringList written()
    {
        // Snapshots every row of the listed tables, each row as its table name and column values
        // joined by "|", with nulls as "-"; sorting makes two snapshots compare equal whatever
        // order the engine returns rows in.
        QStringList out;
        for (const char* name : {"JV", "JVDet", "JVCtl", "APInv", "VBalance", "ARInv", "ARInvDet", "ARPmt", "ARInvPmt", "CBalance",
                                 "IBalance", "IHist", "Item"}) {
            const QString table = QString::fromLatin1(name);
            db::Query q(db());
            q.lines() << QStringLiteral(R"(SELECT * FROM "%1")").arg(table);
            // The column count comes from the schema's field list for that table, and each value
            // SELECT * returns is then read by position.
            const int columns = int(db().table(table).fields.size());
            for (q.open(); q.next();) {
                QStringList row{table};
                for (int c = 0; c < columns; ++c) row << (q.value(c).isNull() ? QStringLiteral("-") : q.value(c).toString());
                out << row.join(QLatin1Char('|'));
            }
        }
        out.sort();
        return out;
    }

    // 15 March 2008 lies inside the company's default period 3 and before the AP discount date of
    // 20 March.
    FixedClock clock_{QDate(2008, 3, 15)};
    int bank = 0, euroBank = 0, receivables = 0, inventory = 0, payables = 0, tax = 0, sales = 0, arDiscounts = 0, apDiscounts = 0,
        cogs = 0, expense = 0, writeOff = 0, gainLoss = 0;
    QString arInvoiceNo;
};

// Each run in turn over one company: the voucher it writes for its document,
// numbered after the ones before it, its amounts converted at the euro's 1.25.
TEST_P(PostingVouchersTest, EachRunWritesItsVoucherLineForLine)
{
    // All four documents and the ledger voucher exist before any run starts, so each run must post
    // only its own kind.
    apInvoice();
    apCheque();
    const int arInvoiceId = arInvoice();
    arPayment();
    glVoucher();

    struct Kind {
        const char* what;
        std::function<int()> post; // the documents posted
        const char* column;        // the voucher's link to its document
        int document;
        QStringList voucher;
    };
    // Each expected voucher balances after conversion at 1.25: the AP invoice debits 75.00 + 50.01
    // against payables -100.01, and exchange takes the 25.00 left, making JVAmount the 125.01 of
    // debits; the cheque's 200.00 to payables meets the bank's -196.00 and the discount's 4.00 ×
    // 1.25 = -5.00, leaving 1.00 to exchange.
    const QList<Kind> kinds = {
        {"AP invoice",
         [&] { return payables::APInvoicePostingRun(db()).run(never).posted; },
         "APInvoiceID",
         101,
         {"0 2008 3 1001 AP Inv 2008-03-15 AP Invoice INV-1 10007 101 - - - - 125.01 false false", "1 6000/AB/-/- 75.00",
          "2 6000/-/-/- 50.01", "3 2000/-/-/- -100.01", "4 7900/-/-/- -25.00"}},
        {"AP cheque",
         [&] { return payables::ChequePostingRun(db()).run(never).posted; },
         "ChequeID",
         0,
         {"1 2008 3 1002 AP Chq 2008-03-15 AP Cheque 501 10007 - 0 - - - 201.00 false false", "1 2000/-/-/- 200.00", "2 1010/-/-/- -196.00",
          "3 4900/-/-/- -5.00", "4 7900/-/-/- 1.00"}},
        {"AR invoice",
         [&] { return receivables::ARInvoicePostingRun(db()).run(never).posted; },
         "ARInvoiceID",
         arInvoiceId,
         {QStringLiteral("2 2008 3 1003 AR Inv 2008-03-15 AR Invoice %1 - - - 20002 %2 - 191.25 false false")
              .arg(arInvoiceNo)
              .arg(arInvoiceId),
          "1 4000/-/-/- -125.00", "2 5000/-/-/- 60.00", "3 1200/-/-/- -60.00", "4 2300/-/-/- -6.25", "5 1100/-/-/- 105.00",
          "6 7900/-/-/- 26.25"}},
        {"AR payment",
         [&] { return receivables::ARPaymentPostingRun(db()).run(never).posted; },
         "PaymentID",
         0,
         {"3 2008 3 1004 AR Pmt 2008-03-12 AR Cheque Q-1 - - - 20002 - 0 350.00 false false", "1 1100/-/-/- -336.00", "2 1010/-/-/- 280.00",
          "3 4100/-/-/- 7.50", "5 6100/-/-/- 62.50", "6 7900/-/-/- -14.00"}},
    };
    // The runs go in list order, so the vouchers take JVIDs 0 to 3 and numbers 1001 to 1004. AR
    // invoice: sales 100.00 × 1.25 = -125.00, tax 5% = -6.25, cost 60.00 both ways, receivables
    // 105.00 in euros, exchange 26.25. AR payment: receivables -336.00, bank 280.00, discount 6.00
    // → 7.50, write-off 50.00 → 62.50, exchange -14.00.
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.what);
        EXPECT_EQ(k.post(), 1);
        EXPECT_EQ(voucher(k.column, k.document), k.voucher);
    }

    // The voucher run posts its own voucher, reversed in the period after, and the four above.
    const ledger::JVPostingResult r = ledger::JVPostingRun(db()).run(never);
    // Five are posted: the ledger's own voucher 500, plus the four vouchers the document runs
    // wrote unposted.
    EXPECT_EQ(r.posted, 5);
    EXPECT_TRUE(r.notPosted.isEmpty());
    EXPECT_EQ(history(500),
              QStringList({"6000 2008/3 JV 10.00", "6000 2008/4 JVR -10.00", "2000 2008/3 JV -10.00", "2000 2008/4 JVR 10.00"}));
}

// Each run hands its voucher to the ledger's writer, which refuses one out of
// balance (a cent added to its first line here): the document stays unposted
// and is named, and nothing of it is written, the voucher counter included;
// the run after, untouched, posts it with the next number of the period.
TEST_P(PostingVouchersTest, AnUnbalancedVoucherLeavesItsDocumentUnpostedWithNothingWritten)
{
    apInvoice();
    apCheque();
    const int arInvoiceId = arInvoice();
    arPayment();
    // The 100 units put the first line a cent off: the AP invoice's 75.00 debit becomes 75.01, so
    // debits are 125.02 against credits of 125.01, and the AR invoice's -125.00 sales credit
    // becomes -124.99, leaving credits of 191.24.
    const Tamper outOfBalance = [](ledger::JournalVoucher& v) {
        // A fatal assertion inside the lambda returns only from the lambda, so an empty voucher
        // fails the test without stopping the run.
        ASSERT_FALSE(v.lines.isEmpty());
        v.lines[0].amount += Money::fromUnits(100);
    };

    struct Kind {
        const char* what;
        std::function<std::pair<int, QString>(const Tamper&)> post; // the documents posted, and the message naming those left
        const char* column;
        int document;
        QString named; // the message naming the document refused
        int number;    // the voucher's number once posted
    };
    // Each kind expects the number it would have had untouched, 1001 to 1004, because the refused
    // attempt leaves the voucher counter as it was.
    const QList<Kind> kinds = {
        {"AP invoice",
         [&](const Tamper& t) {
             return postWith<payables::APInvoicePostingRun, payables::APInvPostingHooks>(
                 t, [](const auto& left) { return payables::notPostedMessage(left); });
         },
         "APInvoiceID", 101,
         "The following invoices were not posted:\nInvoice INV-1: The journal voucher does not balance (Debits: 125.02   "
         "Credits: 125.01CR   Diff: 0.01CR)",
         1001},
        {"AP cheque",
         [&](const Tamper& t) {
             return postWith<payables::ChequePostingRun, payables::ChqPostingHooks>(
                 t, [](const auto& left) { return payables::chequesNotPostedMessage(left); });
         },
         "ChequeID", 0,
         "The following cheques were not posted:\nCheque 501: The journal voucher does not balance (Debits: 201.01   "
         "Credits: 201.00CR   Diff: 0.01CR)",
         1002},
        {"AR invoice",
         [&](const Tamper& t) {
             return postWith<receivables::ARInvoicePostingRun, receivables::ARPostingHooks>(
                 t, [](const auto& left) { return receivables::notPostedMessage(left); });
         },
         "ARInvoiceID", arInvoiceId,
         QStringLiteral("The following invoice(s) could not be posted:\nInvoice %1: The journal voucher does not balance (Debits: 191.25   "
                        "Credits: 191.24CR   Diff: 0.01CR)")
             .arg(arInvoiceNo),
         1003},
        {"AR payment",
         [&](const Tamper& t) {
             return postWith<receivables::ARPaymentPostingRun, receivables::PmtPostingHooks>(
                 t, [](const auto& left) { return receivables::paymentsNotPostedMessage(left); });
         },
         "PaymentID", 0,
         "The following payments were not posted:\nCheque Q-1: The journal voucher does not balance (Debits: 350.00   "
         "Credits: 349.99CR   Diff: 0.01CR)",
         1004},
    };
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.what);
        // The snapshot is taken before the refused run and compared with the one taken after it.
        const QStringList before = written();
        const auto [posted, named] = k.post(outOfBalance);
        EXPECT_EQ(posted, 0);
        EXPECT_EQ(named.toStdString(), k.named.toStdString());
        EXPECT_EQ(written(), before);

        // An empty Tamper posts the same document unchanged: one posted, and an empty message.
        EXPECT_EQ(k.post({}), std::pair(1, QString()));
        const QStringList v = voucher(k.column, k.document);
        ASSERT_GT(v.size(), 1);
        // Field 3 of the space-separated header line is JVNumber.
        EXPECT_EQ(v[0].section(QLatin1Char(' '), 3, 3), QString::number(k.number));
    }
}

// Each run's voucher names an account or a sub-account deleted since its
// document was written: the ledger's writer refuses it, the document stays
// unposted and is named, and nothing of it is written, the voucher counter
// included; with the account back, the run after posts it.
TEST_P(PostingVouchersTest, AVoucherNamingADeletedAccountLeavesItsDocumentUnpostedWithNothingWritten)
{
    apInvoice();
    apCheque();
    const int arInvoiceId = arInvoice();
    arPayment();
    // No voucher is altered, so each refusal comes from the deleted row alone.
    const Tamper none;
    struct Kind {
        const char* what;
        std::function<std::pair<int, QString>()> post;
        const char* column;
        int document;
        const char* table; // the account deleted, and its row
        const char* key;
        int id;
        QVariantMap row;
        QString named;
        int number;
    };
    // Each kind removes a different row (sub-account 1 on the AP invoice's first line, the
    // discount account 4900, the cost of goods account 5000 or the write-off account 6100) and
    // keeps the row needed to write it back.
    const QList<Kind> kinds = {
        {"AP invoice: a sub-account",
         [&] {
             return postWith<payables::APInvoicePostingRun, payables::APInvPostingHooks>(
                 none, [](const auto& left) { return payables::notPostedMessage(left); });
         },
         "APInvoiceID",
         101,
         "GLAcSub1",
         "SubAccountID",
         1,
         {{"SubAccountID", 1}, {"SubAccount", "AB"}, {"SubAccountName", "Dept AB"}},
         "The following invoices were not posted:\nInvoice INV-1: line 1 names GL account 6000 with a sub-account 1 that was deleted",
         1001},
        {"AP cheque: the discount account",
         [&] {
             return postWith<payables::ChequePostingRun, payables::ChqPostingHooks>(
                 none, [](const auto& left) { return payables::chequesNotPostedMessage(left); });
         },
         "ChequeID",
         0,
         "GLAccnt",
         "GLAccountID",
         apDiscounts,
         {{"GLAccountID", apDiscounts}, {"GLAccount", "4900"}, {"AccountName", "Discounts taken"}, {"AccountType", 3}},
         "The following cheques were not posted:\nCheque 501: the discount line names an account that was deleted",
         1002},
        {"AR invoice: the cost of goods account",
         [&] {
             return postWith<receivables::ARInvoicePostingRun, receivables::ARPostingHooks>(
                 none, [](const auto& left) { return receivables::notPostedMessage(left); });
         },
         "ARInvoiceID",
         arInvoiceId,
         "GLAccnt",
         "GLAccountID",
         cogs,
         {{"GLAccountID", cogs}, {"GLAccount", "5000"}, {"AccountName", "Cost of goods"}, {"AccountType", 4}},
         QStringLiteral("The following invoice(s) could not be posted:\nInvoice %1: the cost of goods line of line 1 names an account "
                        "that was deleted")
             .arg(arInvoiceNo),
         1003},
        {"AR payment: the write-off account",
         [&] {
             return postWith<receivables::ARPaymentPostingRun, receivables::PmtPostingHooks>(
                 none, [](const auto& left) { return receivables::paymentsNotPostedMessage(left); });
         },
         "PaymentID",
         0,
         "GLAccnt",
         "GLAccountID",
         writeOff,
         {{"GLAccountID", writeOff}, {"GLAccount", "6100"}, {"AccountName", "Bad debts"}, {"AccountType", 4}},
         "The following payments were not posted:\nCheque Q-1: the write-off of line 2 names an account that was deleted",
         1004},
    };
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.what);
        const QString table = QString::fromLatin1(k.table), key = QString::fromLatin1(k.key);
        db::Query remove(db());
        // The table and key column come from the kind, and the row's ID is bound as a parameter.
        remove.lines() << QStringLiteral(R"(DELETE FROM "%1" WHERE "%2" = :id)").arg(table, key);
        remove.bind("id", k.id);
        remove.exec();

        const QStringList before = written();
        const auto [posted, named] = k.post();
        EXPECT_EQ(posted, 0);
        EXPECT_EQ(named.toStdString(), k.named.toStdString());
        EXPECT_EQ(written(), before);

        // Written back with its old ID, the row lets the document's references resolve again, so
        // the same run posts and takes the number the refused attempt left unused.
        writeRow(db(), table, k.row);
        EXPECT_EQ(k.post(), std::pair(1, QString()));
        const QStringList v = voucher(k.column, k.document);
        ASSERT_GT(v.size(), 1);
        EXPECT_EQ(v[0].section(QLatin1Char(' '), 3, 3), QString::number(k.number));
    }
}

// A currency whose rate is below zero (only old imported data holds one; the
// currency window refuses it) converts nothing: each run leaves its document
// in that currency unposted, naming the currency as it names a missing one,
// with nothing of it written; the rate put right, the next run posts it.
TEST_P(PostingVouchersTest, ARateBelowZeroLeavesTheDocumentUnpostedNamingItsCurrency)
{
    apInvoice();
    apCheque();
    const int arInvoiceId = arInvoice();
    arPayment();
    auto setEuroRate = [this](double rate) {
        db::Query q(db());
        q.lines() << R"(UPDATE "Currency" SET "ExchangeRate" = :r WHERE "CurrencyID" = 2)";
        q.bind("r", rate);
        q.exec();
    };
    // -1.25 is the euro's setup rate with its sign flipped; setting 1.25 later puts the setup back
    // as it was.
    setEuroRate(-1.25);

    // Each run's message puts its own heading and document label before this same reason.
    const QString why = QStringLiteral("Currency 'Euro' has an Exchange Rate less than zero");
    struct Kind {
        const char* what;
        std::function<std::pair<int, QString>()> post; // the documents posted, and the message naming those left
        QString named;
    };
    const QList<Kind> kinds = {
        {"AP invoice",
         [&] {
             return postWith<payables::APInvoicePostingRun, payables::APInvPostingHooks>(
                 {}, [](const auto& left) { return payables::notPostedMessage(left); });
         },
         "The following invoices were not posted:\nInvoice INV-1: " + why},
        {"AP cheque",
         [&] {
             return postWith<payables::ChequePostingRun, payables::ChqPostingHooks>(
                 {}, [](const auto& left) { return payables::chequesNotPostedMessage(left); });
         },
         "The following cheques were not posted:\nCheque 501: " + why},
        {"AR invoice",
         [&] {
             return postWith<receivables::ARInvoicePostingRun, receivables::ARPostingHooks>(
                 {}, [](const auto& left) { return receivables::notPostedMessage(left); });
         },
         QStringLiteral("The following invoice(s) could not be posted:\nInvoice %1: ").arg(arInvoiceNo) + why},
        {"AR payment",
         [&] {
             return postWith<receivables::ARPaymentPostingRun, receivables::PmtPostingHooks>(
                 {}, [](const auto& left) { return receivables::paymentsNotPostedMessage(left); });
         },
         "The following payments were not posted:\nCheque Q-1: " + why},
    };
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.what);
        const QStringList before = written();
        // The refusal shows as no document posted and exactly the expected message.
        EXPECT_EQ(k.post(), std::pair(0, k.named));
        EXPECT_EQ(written(), before) << "nothing of the document is written";
    }

    // With the rate back at 1.25, each run posts its one document.
    setEuroRate(1.25);
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.what);
        EXPECT_EQ(k.post(), std::pair(1, QString()));
    }
    // The AR invoice did get a voucher; "no voucher" is what voucher() returns when none links to
    // it.
    EXPECT_NE(voucher("ARInvoiceID", arInvoiceId), QStringList{QStringLiteral("no voucher")});
}

// Instantiates the parameterised tests above; each TEST_P runs once per parameter the macro
// supplies.
KT7_BOTH_ENGINES(PostingVouchersTest);

} // namespace
} // namespace kt7::test
