// AP cheques on each engine: manual entry, the cheque run, and posting into
// invoices, vendor balances and unposted journal vouchers.
#include "PayablesFixture.h"

#include "payables/APCheque.h"
#include "payables/APChequeEntry.h"
#include "payables/APChequePosting.h"
#include "payables/APChequeRun.h"
#include "platform/db/Query.h"
#include "platform/system/Clock.h"
#include "support/EngineSchema.h"

#include <QProcess>
#include <tuple>
#include <QThread>

namespace kt7::test {
namespace {

using payables::APChequeEntry;
using payables::ChequePostingRun;
using payables::ChequeRun;
using payables::ChequeRunOptions;

// Exercises AP cheques on each engine, in three stages: entering cheques by hand through
// APChequeEntry, writing them in bulk with ChequeRun, and posting them with ChequePostingRun into
// invoices, vendor balances and journal vouchers. The fixture fixes the clock at 15 Mar 2008 and
// sets the company to fiscal year 2008, period 3. It adds five GL accounts, a home currency and a
// euro at 1.25, three banks and four vendors. Helpers insert posted invoices, save cheques through
// the entry so they pass its checks, and number them, since only numbered or void cheques are
// counted for posting. Other helpers read fields, balances and voucher lines back for the
// assertions.
Money cents(qint64 c) { return Money::fromCents(c); }

class APChequeTest : public PayablesTest {
protected:
    void SetUp() override
    {
        PayablesTest::SetUp();
        // When the base fixture has skipped the test, nothing else is set up, and TearDown still
        // clears the clock.
        if (IsSkipped()) return;
        // Every date the entry and run default to comes from this clock, 15 Mar 2008, which is why
        // the discount-date cases sit on either side of it.
        setClock(&clock_);
        // Year 2008 and period 3 here become the defaults a new cheque shows (glYear 2008,
        // glPeriod 3). A period in year 2007 is refused by both the save and the run check.
        db::Table c(db(), "Company.DAT");
        c.open();
        c.edit();
        c.setValue("FiscalYear", 2008);
        c.setValue("DefaultPeriodYYYY", 2008);
        c.setValue("DefaultPeriodPP", 3);
        c.post();
        // Accounts must exist before currencies, because currency() copies payables, gainLoss and
        // discounts into each currency row; created later, those ids would still be 0.
        bankGL = account("1000", "Bank");
        euroBankGL = account("1010", "Euro bank");
        payables = account("2000", "Payables");
        discounts = account("4900", "Discounts");
        gainLoss = account("7900", "Exchange");
        homeCur = currency("Dollars", 1.0);
        // The rate 1.25 is what the foreign posting test converts with: a 2.00 discount becomes
        // 2.50 home, with 0.50 to gain/loss.
        euro = currency("Euro", 1.25);
        insertRow(db(), "Bank", {{"BankID", 1}, {"BankName", "Main Bank"}, {"BankGLAccountID", bankGL}, {"CurrencyID", homeCur}});
        insertRow(db(), "Bank", {{"BankID", 2}, {"BankName", "Euro Bank"}, {"BankGLAccountID", euroBankGL}, {"CurrencyID", euro}});
        // Bank 3 shares the home currency and bank account with bank 1. Picking by name puts
        // "Another Bank" first, so home-currency vendors get bank 3 by default.
        insertRow(db(), "Bank", {{"BankID", 3}, {"BankName", "Another Bank"}, {"BankGLAccountID", bankGL}, {"CurrencyID", homeCur}});
        // 10005 and 10006 carry the usual cases, 10007 is the only euro vendor, and 10008 is used
        // where credits net the vendor to zero or below.
        addVendor(db(), 10005, "ACME", "Acme Supplies", homeCur);
        addVendor(db(), 10006, "BETA", "Beta Co", homeCur);
        addVendor(db(), 10007, "EURO", "Euro Parts", euro);
        addVendor(db(), 10008, "CRED", "Credit House", homeCur);
    }
    void TearDown() override
    {
        setClock(nullptr);
        PayablesTest::TearDown();
    }
    int account(const QString& number, const QString& name)
    {
        // Ids count up from 1 through lastAccount_, so they follow the order of the calls.
        const int id = ++lastAccount_;
        insertRow(db(), "GLAccnt", {{"GLAccountID", id}, {"GLAccount", number}, {"AccountName", name}, {"AccountType", 1}});
        return id;
    }
    int currency(const QString& name, double rate)
    {
        // Needs payables, gainLoss and discounts already set. The AR account fields are filled
        // with the payables account as well.
        return int(db().insertWithNextId("Currency", "CurrencyID",
                                         {{"CurrencyName", name},
                                          {"ExchangeRate", rate},
                                          {"APGLAccountID", payables},
                                          {"GainLossExchangeGLAccntID", gainLoss},
                                          {"APDiscGLAccountID", discounts},
                                          {"ARGLAccountID", payables},
                                          {"ARDiscGLAccountID", payables}}));
    }
    // A posted invoice owing its whole amount.
    int invoice(int vendor, const QString& no, qint64 amount, qint64 discount = 0, QDate discountDate = {}, QDate due = QDate(2008, 3, 10),
                bool posted = true)
    {
        // Ids start at 101 because lastInvoice_ begins at 100, which keeps them apart from the
        // cheque numbers the tests use.
        const int id = ++lastInvoice_;
        // Every invoice is dated 1 Feb 2008 in period 2, with nothing paid and no discount taken,
        // so Owing equals the amount until a posting changes it.
        QVariantMap v{{"APInvoiceID", id},      {"VendorID", vendor},
                      {"InvoiceNo", no},        {"InvoiceDate", QDate(2008, 2, 1)},
                      {"DueDate", due},         {"InvoiceAmount", QVariant::fromValue(cents(amount))},
                      {"PaidAmount", 0},        {"Owing", QVariant::fromValue(cents(amount))},
                      {"DiscountTaken", false}, {"Posted", posted},
                      {"GLYear", 2008},         {"GLPeriod", 2}};
        // With no discount or date given, the columns stay unset. "B-1" in the run test relies on
        // this to get no discount even though it has an amount.
        if (discount != 0) v["DiscountAmount"] = QVariant::fromValue(cents(discount));
        if (discountDate.isValid()) v["DiscountDate"] = discountDate;
        insertRow(db(), "APInv", v);
        return id;
    }
    // A saved cheque paying the invoices given (payments in cents).
    int cheque(int vendor, const QList<std::pair<int, qint64>>& payments, std::optional<int> number = std::nullopt)
    {
        // Going through the entry applies the same checks a user meets. A failed step is only
        // reported by EXPECT, so the test carries on and returns whatever chequeId the header
        // holds.
        APChequeEntry e(db());
        e.startNew();
        EXPECT_TRUE(e.setVendor(vendor));
        for (const auto& [inv, pay] : payments) {
            EXPECT_TRUE(e.appendLine());
            // size() - 1 is the line appendLine just added, so each payment lands on its own line
            // in the order given.
            EXPECT_TRUE(e.setInvoice(int(e.lines().size()) - 1, inv));
            EXPECT_TRUE(e.setPayment(int(e.lines().size()) - 1, cents(pay)));
        }
        // Without a number the cheque is unprinted and is never posted; posting tests always pass
        // a number.
        if (number) e.setChequeNo(number);
        const Decision d = e.save();
        EXPECT_TRUE(d.allowed()) << d.message.toStdString();
        return e.header().chequeId;
    }
    void number(int chequeId, int no)
    {
        // Writes the number straight into the table, for cheques already saved unnumbered, so that
        // post() will take them.
        db::Query q(db());
        q.lines() << R"(UPDATE "APCheq" SET "ChequeNo" = :no WHERE "ChequeID" = :id)";
        q.bind("no", no);
        q.bind("id", chequeId);
        q.exec();
    }
    QVariant field(const QString& table, const QString& key, int id, const QString& f)
    {
        // Returns the first matching row's value, or a null QVariant when no row exists. A vendor
        // without a VBalance row therefore reads as null here and as 0 through money().
        db::Query q(db());
        q.lines() << QStringLiteral(R"(SELECT "%1" FROM "%2" WHERE "%3" = :id)").arg(f, table, key);
        q.bind("id", id);
        q.open();
        return q.next() ? q.value(0) : QVariant();
    }
    // Stored units divided by 100 give back the figures passed to cents(). For example, a payment
    // of cents(9800) reads as 9800 in PaidAmount.
    qint64 money(const QString& table, const QString& key, int id, const QString& f) { return field(table, key, id, f).toLongLong() / 100; }
    qint64 balance(int vendor) { return money("VBalance", "VendorID", vendor, "Balance"); }
    int rows(const QString& table)
    {
        db::Query q(db());
        q.lines() << QStringLiteral(R"(SELECT COUNT(*) FROM "%1")").arg(table);
        q.open();
        q.next();
        return q.value(0).toInt();
    }
    // The voucher lines of a cheque: Seq -> (account, cents).
    QMap<int, std::pair<int, qint64>> voucher(int chequeId, int* jvNumber = nullptr, qint64* jvAmount = nullptr)
    {
        db::Query h(db());
        h.lines() << R"(SELECT "JVID", "JVNumber", "JVAmount", "Source", "TransType", "TransDescription" FROM "JV" WHERE "ChequeID" = :c)";
        h.bind("c", chequeId);
        h.open();
        QMap<int, std::pair<int, qint64>> out;
        // A cheque with no voucher, such as a void or unposted one, gives an empty map and leaves
        // jvNumber and jvAmount as the caller set them.
        if (!h.next()) return out;
        EXPECT_EQ(h.asString("Source"), "AP");
        EXPECT_EQ(h.asString("TransType"), "Chq");
        EXPECT_TRUE(h.asString("TransDescription").startsWith("AP Cheque "));
        if (jvNumber) *jvNumber = h.asInteger("JVNumber");
        // Same units-to-cents division as money(), so a 100.00 voucher reports 10000.
        if (jvAmount) *jvAmount = h.asMoney("JVAmount").units() / 100;
        db::Query l(db());
        l.lines() << R"(SELECT "Seq", "GLAccountID", "GLAmount" FROM "JVDet" WHERE "JVID" = :j)";
        l.bind("j", h.asInteger("JVID"));
        for (l.open(); l.next();) out[l.asInteger("Seq")] = {l.asInteger("GLAccountID"), l.asMoney("GLAmount").units() / 100};
        return out;
    }
    // Defaults select home-currency invoices due by 31 Mar, paid by cheques dated 15 Mar in period
    // 3 of 2008.
    ChequeRunOptions runOptions(QDate due = QDate(2008, 3, 31), QDate chequeDate = QDate(2008, 3, 15))
    {
        ChequeRunOptions o;
        o.currencyId = homeCur;
        o.dueDate = due;
        o.chequeDate = chequeDate;
        o.glYear = 2008;
        o.glPeriod = 3;
        return o;
    }
    // Cheque `chequeId` drawn on a bank whose account has been deleted since.
    void bankWithAccountGone(int chequeId)
    {
        // Bank 4 and its account are made once per test and the account is deleted at once. Later
        // calls only move another cheque onto that bank. Id 4 follows the three banks from SetUp.
        if (!goneBank_) {
            const int gl = account("1020", "Closed bank");
            goneBank_ = 4;
            insertRow(db(), "Bank", {{"BankID", goneBank_}, {"BankName", "Closed Bank"}, {"BankGLAccountID", gl}, {"CurrencyID", homeCur}});
            db::Query d(db());
            d.lines() << R"(DELETE FROM "GLAccnt" WHERE "GLAccountID" = :id)";
            d.bind("id", gl);
            d.exec();
        }
        db::Query q(db());
        q.lines() << R"(UPDATE "APCheq" SET "BankID" = :b WHERE "ChequeID" = :id)";
        q.bind("b", goneBank_);
        q.bind("id", chequeId);
        q.exec();
    }
    payables::ChqPostingResult post()
    {
        // A killed workstation's locks may take a moment to go on the server.
        ChequePostingRun run(db());
        // The callback is called each time a lock blocks posting. It waits 100 ms and returns true
        // to retry, until the 100th call returns false, giving up after roughly ten seconds.
        int tries = 0;
        return run.run([&](const QString&) {
            QThread::msleep(100);
            return ++tries < 100;
        });
    }

    FixedClock clock_{QDate(2008, 3, 15)};
    int bankGL = 0, euroBankGL = 0, payables = 0, discounts = 0, gainLoss = 0, homeCur = 0, euro = 0;
    // goneBank_ stays 0 until bankWithAccountGone first runs; that is its test for whether the
    // bank exists yet.
    int lastAccount_ = 0, lastInvoice_ = 100, goneBank_ = 0;
};

// ---------------------------------------------------------------- entry

TEST_P(APChequeTest, NewChequeAndItsPayments)
{
    // Discount 2.00 until 20 Mar, after the clock's 15 Mar, so the proposed payment is 100.00 -
    // 2.00 = 98.00.
    const int inv = invoice(10005, "A-1", 10000, 200, QDate(2008, 3, 20));
    const int late = invoice(10005, "A-2", 5000, 100, QDate(2008, 3, 14));
    // A credit note: a negative amount, and so a negative owing of -50.00.
    const int credit = invoice(10005, "A-CR", -5000);
    const int unposted = invoice(10005, "A-3", 1000, 0, {}, QDate(2008, 3, 10), false);
    const int other = invoice(10006, "B-1", 1000);
    const int fourth = invoice(10005, "A-4", 2000);

    APChequeEntry e(db());
    e.startNew();
    EXPECT_EQ(e.header().chequeId, 0); // the very first cheque
    EXPECT_EQ(e.caption(), "New Cheque");
    EXPECT_EQ(e.header().chequeDate, QDate(2008, 3, 15));
    EXPECT_EQ(e.header().glPeriod, 3);
    EXPECT_EQ(e.header().glYear, 2008);
    EXPECT_FALSE(e.header().chequeNo);

    // The vendor brings the first bank of its currency, by name.
    ASSERT_TRUE(e.setVendor(10005));
    EXPECT_EQ(e.header().bankId, 3); // "Another Bank" before "Main Bank"
    EXPECT_EQ(e.caption(), "Cheque (Not Printed)");

    ASSERT_TRUE(e.appendLine());
    EXPECT_EQ(e.setInvoice(0, unposted).message, "Invoice 'A-3' has not been posted");
    // An invoice of another vendor is refused like an unposted one.
    EXPECT_FALSE(e.setInvoice(0, other).allowed());
    ASSERT_TRUE(e.setInvoice(0, inv));
    EXPECT_EQ(e.lines()[0].payment, cents(9800)); // the discount date is still ahead
    // A payment above what is due is kept as typed; the line's checks refuse it, naming the payment.
    ASSERT_TRUE(e.setPayment(0, cents(9801)));
    EXPECT_EQ(e.lines()[0].payment, cents(9801));
    const Decision above = e.checkLine(0);
    EXPECT_EQ(above.message, payables::paymentExceedsMessage());
    EXPECT_EQ(std::tuple(above.field, above.row, above.column), std::tuple(payables::ChqLinesField, 0, int(payables::ChqColumn::Payment)));
    ASSERT_TRUE(e.setPayment(0, cents(9800)));
    EXPECT_TRUE(e.checkLine(0));
    ASSERT_TRUE(e.appendLine());
    EXPECT_EQ(e.setInvoice(1, inv).message, "Invoice 'A-1' is already on this cheque");
    // Only another line holding the same invoice counts as a duplicate; setting a line's own
    // invoice again is allowed.
    EXPECT_TRUE(e.setInvoice(0, inv)); // the line's own invoice again
    ASSERT_TRUE(e.setInvoice(1, late));
    EXPECT_EQ(e.lines()[1].payment, cents(5000)); // discount date passed
    ASSERT_TRUE(e.appendLine());
    ASSERT_TRUE(e.setInvoice(2, credit));
    // For a credit the limit runs the other way: -50.01 is beyond -50.00 owing and refused, while
    // a positive 10.00 passes the line check.
    ASSERT_TRUE(e.setPayment(2, cents(-5001)));
    EXPECT_EQ(e.checkLine(2).message, payables::paymentExceedsMessage());
    ASSERT_TRUE(e.setPayment(2, cents(1000)));
    EXPECT_TRUE(e.checkLine(2));
    ASSERT_TRUE(e.setPayment(2, cents(-5000)));
    EXPECT_TRUE(e.checkLine(2));

    // A payment without its invoice is kept too, and refused by the line's
    // checks and by the save, naming the invoice; nothing is written.
    ASSERT_TRUE(e.appendLine());
    EXPECT_TRUE(e.checkLine(3)) << "a line never filled passes";
    ASSERT_TRUE(e.setPayment(3, cents(500)));
    const QString noInvoice = QStringLiteral("Field 'Invoice' must have a value...\nMake changes or press Esc to undo");
    // The line check and the save give the same decision, and the failed save writes nothing.
    for (const Decision& d : {e.checkLine(3), e.save()}) {
        EXPECT_EQ(d.message, noInvoice);
        EXPECT_EQ(std::tuple(d.field, d.row, d.column), std::tuple(payables::ChqLinesField, 3, int(payables::ChqColumn::InvoiceNo)));
    }
    EXPECT_EQ(rows("APCheq"), 0);
    // Its invoice chosen then proposes the payment, what the invoice has
    // due; a payment typed once the invoice is there is the line's.
    ASSERT_TRUE(e.setInvoice(3, fourth));
    EXPECT_EQ(e.lines()[3].payment, cents(2000));
    ASSERT_TRUE(e.setPayment(3, cents(500)));
    EXPECT_EQ(e.lines()[3].payment, cents(500));
    EXPECT_TRUE(e.checkLine(3));

    // The vendor cannot change under its invoices.
    EXPECT_EQ(e.setVendor(10006).message, "Vendor cannot be changed unless invoices are removed first");
    // An appended empty line is dropped on save; the amount is the sum of the payments.
    ASSERT_TRUE(e.appendLine());
    const Decision saved = e.save();
    ASSERT_TRUE(saved.allowed()) << saved.message.toStdString();
    // The empty fourth line is dropped. The payments 98.00 + 50.00 - 50.00 + 5.00 give 103.00,
    // stored as the cheque amount.
    EXPECT_EQ(money("APCheq", "ChequeID", 0, "ChequeAmount"), 9800 + 5000 - 5000 + 500);
    EXPECT_EQ(rows("APInvChq"), 4);
    const auto stored = payables::readAPCheque(db(), 0);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->paymentTotal(), stored->header.chequeAmount);
    // Stored lines are numbered from 1 in entry order, so the third kept line has seq 3.
    EXPECT_EQ(stored->lines[0].seq, 1);
    EXPECT_EQ(stored->lines[2].seq, 3);
}

TEST_P(APChequeTest, TwoUnpostedChequesCannotPayOneInvoiceTwice)
{
    const int inv = invoice(10005, "A-1", 10000, 200, QDate(2008, 3, 20));
    // This unposted cheque already takes 60.00 of the 98.00 due with discount, which leaves 38.00
    // for any other cheque.
    cheque(10005, {{inv, 6000}});
    APChequeEntry second(db());
    second.startNew();
    ASSERT_TRUE(second.setVendor(10005));
    ASSERT_TRUE(second.appendLine());
    ASSERT_TRUE(second.setInvoice(0, inv));
    EXPECT_EQ(second.dueFor(0), cents(3800));
    ASSERT_TRUE(second.setPayment(0, cents(3801)));
    EXPECT_EQ(second.checkLine(0).message, payables::paymentExceedsMessage());
    ASSERT_TRUE(second.setPayment(0, cents(3800)));
    EXPECT_TRUE(second.checkLine(0));

    // Meanwhile a third cheque takes part of what is left: the save checks again.
    cheque(10005, {{inv, 100}});
    // The third cheque's 1.00 leaves 37.00, so the 38.00 accepted by the line check is refused at
    // save. Only the first and third cheques exist.
    const Decision d = second.save();
    EXPECT_EQ(d.message, payables::paymentExceedsMessage());
    EXPECT_EQ(d.field, payables::ChqLinesField);
    EXPECT_EQ(rows("APCheq"), 2);
}

TEST_P(APChequeTest, SaveRefusalsInOrder)
{
    const int inv = invoice(10005, "A-1", 10000);
    APChequeEntry e(db());
    e.startNew();
    // Refusals come one at a time in a fixed order: bank, vendor, currency match, cheque date,
    // year, period, lines, negative amount.
    EXPECT_EQ(e.save().message, "Field 'Bank' must have a value");
    e.setBank(1);
    EXPECT_EQ(e.save().message, "Field 'Vendor' must have a value");
    // Choosing a euro vendor switches the bank to the first euro bank, 2. Forcing bank 1 back
    // gives the currency refusal.
    e.setVendor(10007); // a euro vendor: the euro bank
    EXPECT_EQ(e.header().bankId, 2);
    e.setBank(1);
    EXPECT_EQ(e.save().message, "Bank must be same currency as vendor");
    e.setVendor(std::nullopt);
    e.setVendor(10005);
    EXPECT_EQ(e.header().bankId, 1); // already of the vendor's currency: kept
    e.setChequeDate({});
    EXPECT_EQ(e.save().message, "Field 'Cheque Date' must have a value");
    e.setChequeDate(QDate(2008, 3, 15));
    e.setPeriod(3, std::nullopt);
    EXPECT_EQ(e.save().message, "Field 'Year of Period' must have a value");
    // Year 2007 is outside the company's fiscal year. Only the field is checked, with the refusal
    // placed on the period box.
    e.setPeriod(3, 2007);
    EXPECT_EQ(e.save().field, payables::ChqPeriodField);
    e.setPeriod(3, 2008);
    EXPECT_EQ(e.save().message, "Invoices have not been entered");
    e.appendLine();
    e.setInvoice(0, inv);
    // A single line of -1.00 makes the cheque amount negative, which is refused even though the
    // line itself is allowed.
    e.setPayment(0, cents(-100));
    EXPECT_EQ(e.save().message, "Cheque Amount cannot be less than zero");
    e.setPayment(0, cents(100));
    EXPECT_TRUE(e.save().allowed());

    // Void: numbered, a bank, nothing else.
    APChequeEntry v(db());
    // A void cheque clears its date and period, as the next checks show. It must have a number and
    // must have no vendor or date.
    v.startNew();
    v.setBank(1);
    v.setVoid(true);
    EXPECT_FALSE(v.header().chequeDate.isValid());
    EXPECT_FALSE(v.header().glPeriod);
    EXPECT_EQ(v.save().message, "Cheque no. must be entered if \"Void\" selected");
    v.setChequeNo(555);
    v.setVendor(10005);
    EXPECT_EQ(v.save().message, "Vendor must not be entered if \"Void\" selected");
    v.setVendor(std::nullopt);
    v.setChequeDate(QDate(2008, 3, 1));
    EXPECT_EQ(v.save().message, "Cheque Date must not be entered if \"Void\" selected");
    v.setChequeDate({});
    EXPECT_TRUE(v.save().allowed());
    EXPECT_EQ(field("APCheq", "ChequeID", v.header().chequeId, "Void").toBool(), true);
    EXPECT_TRUE(field("APCheq", "ChequeID", v.header().chequeId, "ChequeDate").isNull());
}

// A cheque stored with a period out of range (as an earlier build could
// write it), opened and its date changed: the save refuses the period, on
// its box, and leaves the stored cheque as it was.
TEST_P(APChequeTest, AStoredPeriodOutOfRangeIsRefusedBySave)
{
    const int inv = invoice(10005, "A-1", 10000);
    const int id = cheque(10005, {{inv, 4000}});
    // Captures the stored header's seven fields and the count of lines as one string, so any write
    // by the refused save would change it.
    const auto stored = [&] {
        db::Query q(db());
        q.lines() << R"(SELECT "ChequeDate", "GLYear", "GLPeriod", "ChequeAmount", "VendorID", "BankID", "ChequeNo" FROM "APCheq")"
                  << R"(WHERE "ChequeID" = :id)";
        q.bind("id", id);
        q.open();
        QStringList out;
        if (q.next())
            for (int c = 0; c < 7; ++c) out << q.value(c).toString();
        return QString(out.join(u',') + QStringLiteral(" / lines %1").arg(rows("APInvChq")));
    };
    // Both ends outside 1..12 are tried; the same cheque is overwritten each round.
    for (const int period : {13, 0}) {
        SCOPED_TRACE(period);
        db::Query w(db());
        w.lines() << R"(UPDATE "APCheq" SET "GLPeriod" = :p WHERE "ChequeID" = :id)";
        w.bind("p", period);
        w.bind("id", id);
        w.exec();
        const QString before = stored();
        APChequeEntry e(db());
        ASSERT_TRUE(e.open(id));
        ASSERT_TRUE(e.setChequeDate(QDate(2008, 3, 16)));
        const Decision d = e.save();
        EXPECT_EQ(d.message.toStdString(),
                  QStringLiteral("%1 is not a valid value for field 'Period'. The allowed range is 1 to 12").arg(period).toStdString());
        EXPECT_EQ(d.field, payables::ChqPeriodField);
        e.cancel();
        EXPECT_EQ(stored().toStdString(), before.toStdString());
    }
}

TEST_P(APChequeTest, CancelKeepsTheStoredChequeAndPostedChequesAreReadOnly)
{
    const int a = invoice(10005, "A-1", 10000), b = invoice(10005, "A-2", 3000);
    const int id = cheque(10005, {{a, 4000}, {b, 3000}});
    {
        APChequeEntry e(db());
        ASSERT_TRUE(e.open(id));
        ASSERT_TRUE(e.deleteLine(0));
        ASSERT_TRUE(e.setPayment(0, cents(1000)));
        e.cancel();
    }
    const auto kept = payables::readAPCheque(db(), id);
    ASSERT_EQ(kept->lines.size(), 2);
    EXPECT_EQ(kept->lines[0].payment, cents(4000));
    EXPECT_EQ(kept->lines[1].payment, cents(3000));
    EXPECT_EQ(kept->header.chequeAmount, cents(7000));

    number(id, 101);
    // Numbering the cheque lets post() take it. Once posted, the entry opens it read-only and
    // captions it with its number.
    ASSERT_EQ(post().posted, 1);
    APChequeEntry e(db());
    ASSERT_TRUE(e.open(id));
    EXPECT_TRUE(e.readOnly());
    EXPECT_EQ(e.caption(), "Cheque 101");
    const Decision d = e.deleteLine(0);
    EXPECT_EQ(d.message, payables::postedChequeMessage());
    // The refusal is given as information rather than as an error.
    EXPECT_EQ(d.tone, Decision::Tone::Information);
}

// ---------------------------------------------------------------- the cheque run

TEST_P(APChequeTest, RunWritesOneChequePerVendor)
{
    // A void unposted cheque (no vendor) must not keep the run from paying anyone.
    insertRow(db(), "APCheq", {{"ChequeID", 90}, {"ChequeNo", 900}, {"BankID", 1}, {"Void", true}, {"Posted", false}, {"ChequeAmount", 0}});
    const int a1 = invoice(10005, "A-1", 10000, 200, QDate(2008, 3, 15)); // discount date = cheque date: taken
    const int a2 = invoice(10005, "A-2", 5000, 100, QDate(2008, 3, 14));  // one day earlier: not taken
    invoice(10005, "A-3", 5000, 0, {}, QDate(2008, 4, 30));               // due after the date
    invoice(10005, "A-4", 5000, 0, {}, QDate(2008, 3, 1), false);         // not posted
    // A discount with no date is never taken, so the full 30.00 is paid.
    const int b1 = invoice(10006, "B-1", 3000, 300, {});                  // no discount date: no discount
    // Its discount already taken by an earlier part payment, still inside the
    // discount date: the full 29.00 owing, no second discount.
    const int b2 = invoice(10006, "B-2", 5000, 100, QDate(2008, 3, 20));
    // Simulates an earlier part payment of 20.00 that already took the 1.00 discount, leaving
    // 29.00 owing.
    db::Query taken(db());
    taken.lines() << R"(UPDATE "APInv" SET "DiscountTaken" = :t, "PaidAmount" = :paid, "Owing" = :owing WHERE "APInvoiceID" = :id)";
    taken.bind("t", true);
    taken.bind("paid", QVariant::fromValue(cents(2000)));
    taken.bind("owing", QVariant::fromValue(cents(2900)));
    taken.bind("id", b2);
    taken.exec();
    const int b3 = invoice(10006, "B-3", 700, 0, {}, QDate(2008, 3, 31)); // due on the run's date: paid
    invoice(10007, "E-1", 3000);                                          // another currency
    invoice(10008, "C-1", 1000);
    // 10.00 - 20.00 nets below zero, so vendor 10008 gets no cheque.
    invoice(10008, "C-CR", -2000); // credits exceed: no cheque
    // A vendor with an unposted cheque of its own is left out.
    addVendor(db(), 10009, "BUSY", "Busy Co", homeCur);
    const int busy = invoice(10009, "Z-1", 1000);
    cheque(10009, {{busy, 500}});
    // Counts the void cheque and BUSY's cheque, so the run's cheques are measured on top of them.
    const int before = rows("APCheq");

    EXPECT_TRUE(ChequeRun::check(db(), runOptions()).allowed());
    ChequeRun run(db());
    // Only 10005 (98.00 + 50.00) and 10006 (30.00 + 29.00 + 7.00) are paid. 10007 is another
    // currency, 10008 nets negative and 10009 has its own unposted cheque.
    EXPECT_EQ(run.run(runOptions(), {}), 2);
    EXPECT_EQ(payables::chequesCreatedMessage(2), "2 cheque(s) were created.");
    EXPECT_EQ(rows("APCheq"), before + 2);

    db::Query q(db());
    q.lines() << R"(SELECT "ChequeID", "VendorID", "ChequeAmount", "ChequeNo", "BankID", "GLYear", "GLPeriod", "ChequeDate" FROM "APCheq")"
              << R"(WHERE "VendorID" IN (10005, 10006, 10008) ORDER BY "VendorID")";
    q.open();
    ASSERT_TRUE(q.next());
    const int acme = q.asInteger("ChequeID");
    EXPECT_EQ(q.asInteger("VendorID"), 10005);
    EXPECT_EQ(q.asMoney("ChequeAmount"), cents(9800 + 5000));
    // Run cheques are unnumbered and take bank 3, the first home-currency bank by name.
    EXPECT_TRUE(q.value("ChequeNo").isNull());
    EXPECT_EQ(q.asInteger("BankID"), 3);
    EXPECT_EQ(q.asDate("ChequeDate"), QDate(2008, 3, 15));
    ASSERT_TRUE(q.next());
    const int beta = q.asInteger("ChequeID");
    EXPECT_EQ(q.asInteger("VendorID"), 10006);
    EXPECT_EQ(q.asMoney("ChequeAmount"), cents(3000 + 2900 + 700));
    EXPECT_FALSE(q.next());
    // Lines follow invoice order, a1 then a2, each with the payment the run worked out.
    const auto lines = payables::readAPChqLines(db(), acme);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].apInvoiceId, a1);
    EXPECT_EQ(lines[0].payment, cents(9800));
    EXPECT_EQ(lines[1].apInvoiceId, a2);
    EXPECT_EQ(lines[1].payment, cents(5000));
    const auto betaLines = payables::readAPChqLines(db(), beta);
    ASSERT_EQ(betaLines.size(), 3);
    const std::pair<int, Money> betaPaid[] = {{b1, cents(3000)}, {b2, cents(2900)}, {b3, cents(700)}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(betaLines[i].apInvoiceId, betaPaid[i].first) << i;
        EXPECT_EQ(betaLines[i].payment, betaPaid[i].second) << i;
    }

    // A second run pays no one twice.
    EXPECT_EQ(ChequeRun(db()).run(runOptions(), {}), 0);
}

TEST_P(APChequeTest, RunChecksAndEdges)
{
    ChequeRunOptions o = runOptions();
    // A new currency has no bank, which check() refuses before anything runs.
    o.currencyId = addCurrency(db(), "Yen");
    EXPECT_EQ(ChequeRun::check(db(), o).message, "No bank found for selected currency");
    o = runOptions();
    o.glYear = 2007;
    EXPECT_TRUE(ChequeRun::check(db(), o).refused());
    // Nothing selected.
    EXPECT_EQ(ChequeRun(db()).run(runOptions(), {}), 0);
    // Net zero gives a cheque of 0.00.
    invoice(10008, "C-1", 2000);
    invoice(10008, "C-CR", -2000);
    o = runOptions();
    // vendorId limits the run to one vendor. Its 20.00 and -20.00 net to zero, which still gives a
    // cheque with both invoices as lines.
    o.vendorId = 10008;
    EXPECT_EQ(ChequeRun(db()).run(o, {}), 1);
    EXPECT_EQ(rows("APInvChq"), 2);
}

TEST_P(APChequeTest, RunRefusedWhileAnotherWorkstationHoldsTheChequeCounter)
{
    invoice(10005, "A-1", 10000);
    // A second connection to the same company plays another workstation holding the cheque control
    // table.
    auto other = db::Database::open(company().location(), db().schema());
    ASSERT_TRUE(other->lockTable("APChqCtl"));
    QStringList asked;
    ChequeRun run(db());
    // Cancel: the lock error stands and nothing is written.
    EXPECT_THROW(run.run(runOptions(),
                         [&](const QString& text) {
                             asked << text;
                             return false;
                         }),
                 db::DbError);
    // The callback is asked once with the lock text. Returning false lets the DbError reach the
    // caller, and no cheque or line is written.
    EXPECT_EQ(asked, QStringList{"Unable to open AP Cheque Control table exclusively."});
    EXPECT_EQ(run.written(), 0);
    EXPECT_EQ(rows("APCheq"), 0);
    EXPECT_EQ(rows("APInvChq"), 0);
    // Retry once the other workstation lets go: the cheque is written.
    EXPECT_EQ(run.run(runOptions(),
                      [&](const QString&) {
                          // Releasing the lock inside the callback and returning true makes the
                          // run retry and succeed.
                          other->unlockTable("APChqCtl");
                          return true;
                      }),
              1);
}

TEST_P(APChequeTest, RunWritesNoSecondChequeForAVendorPaidMeanwhile)
{
    invoice(10005, "A-1", 10000);
    const int b1 = invoice(10006, "B-1", 3000);
    auto other = db::Database::open(company().location(), db().schema());
    ChequeRun run(db());
    // Another workstation writes a cheque for Beta after the run has chosen the invoices.
    run.setHooks({[&](int) {
                      insertRow(*other, "APCheq",
                                {{"ChequeID", 77},
                                 {"VendorID", 10006},
                                 {"BankID", 1},
                                 {"Posted", false},
                                 {"ChequeAmount", QVariant::fromValue(cents(3000))}});
                      insertRow(*other, "APInvChq",
                                {{"ChequeID", 77}, {"APInvoiceID", b1}, {"Seq", 1}, {"PaymentAmount", QVariant::fromValue(cents(3000))}});
                  },
                  {},
                  {}});
    EXPECT_EQ(run.run(runOptions(), {}), 1);
    EXPECT_EQ(countWhere(db(), "APCheq", "VendorID", 10005), 1);
    // Beta's only cheque is 77, so the run wrote none for it, and B-1 sits on one cheque line.
    EXPECT_EQ(countWhere(db(), "APCheq", "VendorID", 10006), 1) << "only the other workstation's";
    EXPECT_EQ(countWhere(db(), "APInvChq", "APInvoiceID", b1), 1);
}

// ---------------------------------------------------------------- posting

// The discount is taken by a cheque dated on or before the discount date.
TEST_P(APChequeTest, PostingTakesTheDiscountUpToItsDate)
{
    struct Case {
        const char* what;
        QDate discountDate;
        qint64 payment; // the cheque is dated 15 Mar 08
        bool taken;
    };
    // The cheque date is 15 Mar. A discount date on or after it earns the 2.00 discount, so 98.00
    // settles the invoice; a day earlier 100.00 must be paid.
    const Case cases[] = {
        {"the day after", QDate(2008, 3, 16), 9800, true},
        {"the cheque's own date", QDate(2008, 3, 15), 9800, true},
        {"the day before", QDate(2008, 3, 14), 10000, false},
    };
    // Cheque numbers run 601, 602, 603 so each round's cheque is numbered and posted alone.
    int no = 600;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int inv = invoice(10005, QStringLiteral("D-%1").arg(no), 10000, 200, c.discountDate);
        const int chq = cheque(10005, {{inv, c.payment}}, ++no);
        EXPECT_EQ(post().posted, 1);
        EXPECT_EQ(field("APInv", "APInvoiceID", inv, "DiscountTaken").toBool(), c.taken);
        EXPECT_EQ(money("APInv", "APInvoiceID", inv, "Owing"), 0);
        const auto v = voucher(chq);
        // The payables line is always the full 100.00 cleared. When the discount is taken, Seq 3
        // credits the 2.00 to the discount account.
        EXPECT_EQ(v.value(1), std::make_pair(payables, qint64(10000)));
        EXPECT_EQ(v.contains(3), c.taken);
        if (c.taken) {
            EXPECT_EQ(v.value(3), std::make_pair(discounts, qint64(-200)));
        }
    }
}

TEST_P(APChequeTest, PostingPaysInvoicesBalancesAndVouchers)
{
    // Starts from nothing to post, and checks the count text for zero.
    EXPECT_EQ(ChequePostingRun::countText(ChequePostingRun::countToPost(db())), "0 printed cheque(s) to be posted");
    const int full = invoice(10005, "A-1", 10000, 200, QDate(2008, 3, 20));
    const int part = invoice(10006, "B-1", 10000, 200, QDate(2008, 3, 20));
    const int late = invoice(10006, "B-2", 10000, 200, QDate(2008, 3, 1));
    const int foreign = invoice(10007, "E-1", 10000, 200, QDate(2008, 3, 20));
    db::Query seed(db());
    // 1000000 stored units read as 10000 through balance(), so 100.00 owed falls to 0 after the
    // cheque and its discount.
    seed.lines() << R"(INSERT INTO "VBalance" ("VendorID", "Balance") VALUES (10005, 1000000))";
    seed.exec();
    // Voucher numbers already used in the period are skipped.
    insertRow(db(), "JVCtl", {{"NextJVID", 50}, {"NextJVNumber", 1001}});
    for (int n : {1001, 1002})
        insertRow(db(), "JV", {{"JVID", n}, {"GLYear", 2008}, {"GLPeriod", 3}, {"JVNumber", n}, {"Source", "GL"}, {"Posted", true}});

    const int c1 = cheque(10005, {{full, 9800}}, 101);
    const int c2 = cheque(10006, {{part, 5000}, {late, 10000}}, 102);
    const int c3 = cheque(10007, {{foreign, 9800}}, 103);
    cheque(10005, {{invoice(10005, "A-9", 1000), 1000}}); // unprinted: not posted
    insertRow(db(), "APCheq", {{"ChequeID", 90}, {"ChequeNo", 900}, {"BankID", 1}, {"Void", true}, {"Posted", false}, {"ChequeAmount", 0}});
    // Three numbered cheques plus the void cheque 90 make 4. The unnumbered cheque is not counted.
    EXPECT_EQ(ChequePostingRun::countToPost(db()), 4);

    const payables::ChqPostingResult r = post();
    EXPECT_EQ(r.posted, 4);
    EXPECT_TRUE(r.notPosted.isEmpty());

    // 100.00 with 2.00 discount paid by 98.00.
    EXPECT_EQ(money("APInv", "APInvoiceID", full, "PaidAmount"), 9800);
    EXPECT_TRUE(field("APInv", "APInvoiceID", full, "DiscountTaken").toBool());
    EXPECT_EQ(money("APInv", "APInvoiceID", full, "Owing"), 0);
    EXPECT_EQ(balance(10005), 0); // 100.00 less the cheque and its discount
    int number = 0;
    qint64 amount = 0;
    auto v1 = voucher(c1, &number, &amount);
    EXPECT_EQ(number, 1003);
    // The voucher amount is the payables debit, 100.00, not the 98.00 paid out.
    EXPECT_EQ(amount, 10000);
    EXPECT_EQ(v1.size(), 3);
    EXPECT_EQ(v1[1], std::make_pair(payables, qint64(10000)));
    EXPECT_EQ(v1[2], std::make_pair(bankGL, qint64(-9800)));
    // 100.00 - 98.00 - 2.00 balances to zero.
    EXPECT_EQ(v1[3], std::make_pair(discounts, qint64(-200)));

    // A part payment takes no discount; a payment after the discount date neither.
    EXPECT_EQ(money("APInv", "APInvoiceID", part, "Owing"), 5000);
    EXPECT_FALSE(field("APInv", "APInvoiceID", part, "DiscountTaken").toBool());
    EXPECT_EQ(money("APInv", "APInvoiceID", late, "Owing"), 0);
    EXPECT_FALSE(field("APInv", "APInvoiceID", late, "DiscountTaken").toBool());
    // 50.00 + 100.00 paid, with no discount on either invoice.
    EXPECT_EQ(balance(10006), -15000); // a vendor without a balance row gets one
    auto v2 = voucher(c2);
    // No discount, so only the payables and bank lines are written.
    EXPECT_EQ(v2.size(), 2);

    // Foreign currency at 1.25: the discount converted, the difference to gain/loss.
    auto v3 = voucher(c3);
    // Payables and bank show the same figures as for a home cheque. The 2.00 euro discount
    // converts at 1.25 to 2.50, and 100.00 - 98.00 - 2.50 + 0.50 balances, so 0.50 goes to
    // gain/loss.
    EXPECT_EQ(v3[1], std::make_pair(payables, qint64(10000)));
    EXPECT_EQ(v3[2], std::make_pair(euroBankGL, qint64(-9800)));
    EXPECT_EQ(v3[3], std::make_pair(discounts, qint64(-250)));
    EXPECT_EQ(v3[4], std::make_pair(gainLoss, qint64(50)));

    // The void cheque is only marked posted; the unprinted one stays.
    EXPECT_TRUE(field("APCheq", "ChequeID", 90, "Posted").toBool());
    EXPECT_TRUE(voucher(90).isEmpty());
    EXPECT_EQ(ChequePostingRun::countToPost(db()), 0);
    // Two seeded vouchers plus one each for c1, c2 and c3; the void cheque adds none.
    EXPECT_EQ(rows("JV"), 2 + 3);

    // A later cheque settles the part-paid invoice within its discount date.
    const int c4 = cheque(10006, {{part, 4800}}, 104);
    EXPECT_EQ(post().posted, 1);
    EXPECT_TRUE(field("APInv", "APInvoiceID", part, "DiscountTaken").toBool());
    EXPECT_EQ(money("APInv", "APInvoiceID", part, "Owing"), 0);
    EXPECT_EQ(voucher(c4)[3], std::make_pair(discounts, qint64(-200)));
    // Posted cheques are not posted again.
    EXPECT_EQ(post().posted, 0);
}

TEST_P(APChequeTest, UnpostableChequesAreNamedAndLeftWhole)
{
    const int inv = invoice(10005, "A-1", 10000);
    const int bad = cheque(10005, {{inv, 5000}}, 201);
    // Stored amount differs from its payments.
    db::Query q(db());
    // 123 stored units no longer match the 50.00 of payments, so posting refuses the cheque.
    q.lines() << R"(UPDATE "APCheq" SET "ChequeAmount" = 123 WHERE "ChequeID" = :id)";
    q.bind("id", bad);
    q.exec();
    const int inv2 = invoice(10006, "B-1", 10000);
    const int noBank = cheque(10006, {{inv2, 5000}}, 202);
    db::Query b(db());
    // No bank 77 exists, which gives the BankMissing reason.
    b.lines() << R"(UPDATE "APCheq" SET "BankID" = 77 WHERE "ChequeID" = :id)";
    b.bind("id", noBank);
    b.exec();
    // The account its voucher names (its bank's) deleted since it was written.
    const int inv3 = invoice(10008, "C-1", 10000);
    const int accountGone = cheque(10008, {{inv3, 5000}}, 203);
    bankWithAccountGone(accountGone);

    const payables::ChqPostingResult r = post();
    EXPECT_EQ(r.posted, 0);
    // Refusals are listed in cheque-number order, 201 to 203, with the reason for each. The
    // message names each cheque on its own line.
    ASSERT_EQ(r.notPosted.size(), 3);
    EXPECT_EQ(r.notPosted[0].chequeNo, 201);
    EXPECT_EQ(r.notPosted[0].reason, payables::ChqNotPosted::Reason::AmountMismatch);
    EXPECT_EQ(r.notPosted[1].reason, payables::ChqNotPosted::Reason::BankMissing);
    EXPECT_EQ(r.notPosted[2].chequeNo, 203);
    EXPECT_EQ(r.notPosted[2].reason, payables::ChqNotPosted::Reason::VoucherRefused);
    EXPECT_TRUE(payables::chequesNotPostedMessage(r.notPosted).contains("Cheque 202"));
    EXPECT_TRUE(payables::chequesNotPostedMessage(r.notPosted).endsWith("\nCheque 203: the bank line names an account that was deleted"))
        << payables::chequesNotPostedMessage(r.notPosted).toStdString();
    // A refused cheque changes nothing: no posted flag, invoice payments, vouchers or balance
    // rows.
    EXPECT_FALSE(field("APCheq", "ChequeID", bad, "Posted").toBool());
    EXPECT_FALSE(field("APCheq", "ChequeID", accountGone, "Posted").toBool());
    EXPECT_EQ(money("APInv", "APInvoiceID", inv, "PaidAmount"), 0);
    EXPECT_EQ(money("APInv", "APInvoiceID", inv3, "PaidAmount"), 0);
    EXPECT_EQ(money("APInv", "APInvoiceID", inv3, "Owing"), 10000);
    EXPECT_EQ(rows("JV"), 0);
    EXPECT_EQ(rows("VBalance"), 0);
}

// Two cheques of one run paying one invoice: the second sees what the first
// left (its payment makes the discount due), whether they are committed
// together or each on its own.
TEST_P(APChequeTest, ChequesOfOneRunPayingOneInvoiceEachSeeTheOthersPayment)
{
    int no = 700;
    // A batch of 250 commits both cheques together, a batch of 1 commits each alone; the outcome
    // must be the same.
    for (const int batch : {250, 1}) {
        SCOPED_TRACE(batch);
        const int inv = invoice(10005, QStringLiteral("S-%1").arg(batch), 10000, 200, QDate(2008, 3, 20));
        const int first = cheque(10005, {{inv, 5000}}, ++no);
        // 50.00 then 48.00: the second brings the paid total to 98.00, which with the 2.00
        // discount settles the 100.00 invoice.
        const int second = cheque(10005, {{inv, 4800}}, ++no);
        const qint64 before = balance(10005);
        ChequePostingRun run(db());
        run.setBatchSize(batch);
        // Returning false stops any retry, since no lock is expected here.
        EXPECT_EQ(run.run([](const QString&) { return false; }).posted, 2);
        EXPECT_EQ(money("APInv", "APInvoiceID", inv, "PaidAmount"), 9800);
        EXPECT_TRUE(field("APInv", "APInvoiceID", inv, "DiscountTaken").toBool());
        EXPECT_EQ(money("APInv", "APInvoiceID", inv, "Owing"), 0);
        // The vendor drops by the full 100.00, cheques plus discount.
        EXPECT_EQ(balance(10005) - before, -10000);
        EXPECT_FALSE(voucher(first).contains(3));
        EXPECT_EQ(voucher(second).value(3), std::make_pair(discounts, qint64(-200)));
    }
}

// A cheque of a run left unposted after its payments were worked out (the
// account its voucher names is gone) moves nothing for the next cheque on the
// same invoice: that one pays what it pays and earns no discount, whether the
// two are committed together or each on its own.
TEST_P(APChequeTest, AChequeLeftUnpostedMovesNothingForTheNextOnItsInvoice)
{
    int no = 750;
    for (const int batch : {250, 1}) {
        SCOPED_TRACE(batch);
        const int inv = invoice(10005, QStringLiteral("U-%1").arg(batch), 10000, 200, QDate(2008, 3, 20));
        const int first = cheque(10005, {{inv, 5000}}, ++no);
        const int second = cheque(10005, {{inv, 4800}}, ++no);
        // Only the first cheque is moved onto the bank whose account was deleted, so its voucher
        // is refused.
        bankWithAccountGone(first);
        const qint64 before = balance(10005);
        ChequePostingRun run(db());
        run.setBatchSize(batch);
        const payables::ChqPostingResult r = run.run([](const QString&) { return false; });
        EXPECT_EQ(r.posted, 1);
        ASSERT_EQ(r.notPosted.size(), 1);
        // The first cheque got the lower of the two numbers, no - 1.
        EXPECT_EQ(r.notPosted[0].chequeNo, no - 1);
        EXPECT_EQ(r.notPosted[0].reason, payables::ChqNotPosted::Reason::VoucherRefused);
        EXPECT_FALSE(field("APCheq", "ChequeID", first, "Posted").toBool());
        EXPECT_TRUE(voucher(first).isEmpty());
        EXPECT_EQ(money("APInv", "APInvoiceID", inv, "PaidAmount"), 4800);
        // Only the second cheque's 48.00 counts. 100.00 - 48.00 leaves 52.00 owing, too much for a
        // discount.
        EXPECT_EQ(money("APInv", "APInvoiceID", inv, "Owing"), 5200);
        EXPECT_FALSE(field("APInv", "APInvoiceID", inv, "DiscountTaken").toBool());
        EXPECT_EQ(balance(10005) - before, -4800);
        const auto v = voucher(second);
        EXPECT_EQ(v.value(1), std::make_pair(payables, qint64(4800)));
        EXPECT_FALSE(v.contains(3)) << "no discount";
        // The next round starts without it.
        for (const char* table : {"APInvChq", "APCheq"}) {
            db::Query q(db());
            q.lines() << QStringLiteral(R"(DELETE FROM "%1" WHERE "ChequeID" = :id)").arg(QLatin1String(table));
            q.bind("id", first);
            q.exec();
        }
    }
}

TEST_P(APChequeTest, TwoWorkstationsPostEachChequeOnce)
{
    for (int i = 0; i < 30; ++i) {
        // Odd i go to 10005 and even i to 10006, each cheque paying its invoice in full, with
        // numbers 300 to 329.
        const int vendor = i % 2 ? 10005 : 10006;
        const int inv = invoice(vendor, QStringLiteral("W%1").arg(i), 1000 + i);
        cheque(vendor, {{inv, 1000 + i}}, 300 + i);
    }
    // postedByTwo runs the "chqpost" helper twice against the company; the two together must post
    // all 30.
    EXPECT_EQ(postedByTwo("chqpost", company().location()), 30);
    EXPECT_EQ(rows("JV"), 30);
    qint64 odd = 0, even = 0;
    // Even i sum to 15 × 1000 + 210 = 15210 and odd i to 15000 + 225 = 15225. These are the
    // balances the two vendors must fall by.
    for (int i = 0; i < 30; ++i) (i % 2 ? odd : even) += 1000 + i;
    EXPECT_EQ(balance(10005), -odd);
    EXPECT_EQ(balance(10006), -even);
}

TEST_P(APChequeTest, AChequeKilledMidPostingIsWholeOrUntouched)
{
    const int a = invoice(10005, "A-1", 10000), b = invoice(10006, "B-1", 10000);
    const int first = cheque(10005, {{a, 10000}}, 401);
    const int second = cheque(10006, {{b, 4000}}, 402);
    QProcess p;
    // The helper gets the second cheque's id, and the loop reads its output until it prints
    // STOPPED or exits. The process is then killed mid-run.
    p.start(testHelperProgram(), {"chqpost", encodeLocation(company().location()), QString::number(second)});
    ASSERT_TRUE(p.waitForStarted());
    QByteArray out;
    while (!out.contains("STOPPED") && p.state() == QProcess::Running)
        if (p.waitForReadyRead(30000)) out += p.readAllStandardOutput();
    ASSERT_TRUE(out.contains("STOPPED")) << out.toStdString() << p.readAllStandardError().toStdString();
    p.kill();
    ASSERT_TRUE(p.waitForFinished(30000));
    // The first cheque whole, the second untouched.
    EXPECT_TRUE(field("APCheq", "ChequeID", first, "Posted").toBool());
    EXPECT_EQ(money("APInv", "APInvoiceID", a, "Owing"), 0);
    EXPECT_FALSE(field("APCheq", "ChequeID", second, "Posted").toBool());
    EXPECT_EQ(money("APInv", "APInvoiceID", b, "Owing"), 10000);
    // No balance row was written for 10006, so the second cheque left no partial trace.
    EXPECT_TRUE(field("VBalance", "VendorID", 10006, "Balance").isNull());
    EXPECT_EQ(rows("JV"), 1);
    // The next run posts it.
    EXPECT_EQ(post().posted, 1);
    // A later run posts the second cheque normally: 100.00 - 40.00 leaves 60.00 owing.
    EXPECT_EQ(money("APInv", "APInvoiceID", b, "Owing"), 6000);
}

TEST(APChequePostingRule, RefusedWhileAnEntryWindowIsOpen)
{
    // The flag passed in says whether the entry form is open. While it is, posting is refused with
    // this text.
    EXPECT_EQ(ChequePostingRun::mayRun(true).message, "A conflicting program is running...\nPlease close 'AP Cheque' form");
    EXPECT_TRUE(ChequePostingRun::mayRun(false).allowed());
}

// Instantiates the parameterised tests above for each engine the macro lists.
KT7_PAYABLES_ENGINES(APChequeTest);

} // namespace
} // namespace kt7::test
