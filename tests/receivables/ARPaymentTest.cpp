// AR payments on each engine: the line and amount rules of entry, and posting
// into invoices, customer balances and unposted journal vouchers.
#include "ReceivablesFixture.h"
#include "support/LookupChoice.h"

#include "platform/db/Query.h"
#include "receivables/ARPayment.h"
#include "receivables/ARPaymentEntry.h"
#include "receivables/ARPaymentPosting.h"
#include "platform/system/Clock.h"
#include "platform/ui/DateEdit.h"
#include "ledger/BanksForm.h"
#include "ledger/GLAccountSearchForm.h"
#include "ledger/GLAccountSubSearchForm.h"
#include "ledger/JVForm.h"
#include "ledger/JVPosting.h"
#include "shell/KT7Form.h"
#include "platform/ui/WindowRegistry.h"
#include "receivables/ARPaymentForm.h"
#include "receivables/ARPaymentsFilterForm.h"
#include "receivables/ARPaymentsFindForm.h"
#include "shell/DialerForm.h"
#include "platform/system/Environment.h"
#include "receivables/ARPaymentsForm.h"
#include "receivables/ARPaymentsReport.h"
#include "receivables/CustomerSearchForm.h"
#include "receivables/ReceivablesWindows.h"
#include "shell/ModuleWindows.h"
#include "support/DeferredSteps.h"

#include <QAction>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include "support/EngineSchema.h"
#include "support/RecordingOpener.h"

#include <QPointer>
#include <QProcess>
#include <QThread>

namespace kt7::test {
namespace {

using receivables::ARInvoiceDue;
using receivables::ARPaymentEntry;
using receivables::ARPaymentPostingRun;
using receivables::ARPmtLine;
using receivables::PayOption;
using receivables::PmtColumn;
using receivables::PmtNotPosted;

// Builds an amount from a count of cents, so cents(98000) is 980.00. The tests compare stored
// amounts in the same cents: helpers below divide the stored units by 100, and Money::fromUnits
// works one unit finer than a cent.
Money cents(qint64 c) { return Money::fromCents(c); }

// ---------------------------------------------------------------- entry rules

ARInvoiceDue invoice1000(double discPC = 2, int discDays = 10)
{
    // A posted invoice for 1,000.00 that still owes all of it. Its terms give discPC percent off
    // when paid within discDays days of the invoice date. The defaults of 2 and 10 give a 20.00
    // discount up to ten days after the invoice date.
    ARInvoiceDue inv;
    // The ID the line checks compare against the line's arInvoiceId; the value itself is
    // arbitrary, as no table is read.
    inv.arInvoiceId = 7;
    inv.invoiceNo = "1001";
    inv.invoiceDate = QDate(2008, 3, 1);
    inv.invoiceAmount = cents(100000);
    inv.owing = cents(100000);
    inv.discPC = discPC;
    inv.discDays = discDays;
    inv.posted = true;
    return inv;
}

// discountAmount and discountDate come from the terms alone, and applyPayOption fills a line's
// three amounts from the chosen option and the day paid.
TEST(ARPaymentRules, DiscountTermsAndTheLineCommands)
{
    const ARInvoiceDue inv = invoice1000();
    // 1,000.00 × 2% = 20.00. The discount date is the invoice date plus the 10 days.
    EXPECT_EQ(receivables::discountAmount(inv), cents(2000));
    EXPECT_EQ(receivables::discountDate(inv), QDate(2008, 3, 11));
    ARInvoiceDue odd = inv;
    odd.invoiceAmount = cents(12345); // 123.45 × 2.5% = 3.08625 -> 3.09
    odd.discPC = 2.5;
    EXPECT_EQ(receivables::discountAmount(odd), cents(309));
    // A 0% term offers nothing: the amount is empty (false) and the date is invalid, so no payment
    // day can be eligible.
    EXPECT_FALSE(receivables::discountAmount(invoice1000(0)));
    EXPECT_FALSE(receivables::discountDate(invoice1000(0)).isValid());

    // Each case lists the payment, discount and write-off in cents that the option should leave on
    // a fresh line.
    struct Case {
        const char* name;
        ARInvoiceDue inv;
        QDate paid;
        PayOption option;
        qint64 payment, discount, writeOff;
    };
    // The discount date itself still earns the discount and the day after it does not.
    // TakeDiscount ignores the date. WriteOff pays nothing and writes off the whole 1,000.00
    // owing.
    const Case cases[] = {
        {"on the discount date", inv, QDate(2008, 3, 11), PayOption::DiscountIfEligible, 98000, 2000, 0},
        {"a day after it", inv, QDate(2008, 3, 12), PayOption::DiscountIfEligible, 100000, 0, 0},
        {"no terms", invoice1000(0), QDate(2008, 9, 1), PayOption::DiscountIfEligible, 100000, 0, 0},
        {"take regardless", inv, QDate(2008, 9, 1), PayOption::TakeDiscount, 98000, 2000, 0},
        {"no discount", inv, QDate(2008, 3, 2), PayOption::NoDiscount, 100000, 0, 0},
        {"write-off", inv, QDate(2008, 3, 2), PayOption::WriteOff, 0, 0, 100000},
    };
    for (const Case& c : cases) {
        ARPmtLine l;
        // The line starts with a stale write-off of 0.01 and an account, so each case shows the
        // option replacing them rather than adding to them.
        l.writeOffAccountId = 5;
        l.writeOff = cents(1);
        receivables::applyPayOption(l, c.inv, c.paid, c.option);
        EXPECT_EQ(l.payment, cents(c.payment)) << c.name;
        EXPECT_EQ(l.discount, cents(c.discount)) << c.name;
        EXPECT_EQ(l.writeOff, cents(c.writeOff)) << c.name;
        EXPECT_EQ(l.writeOffAccountId.has_value(), c.writeOff != 0) << c.name; // no write-off, no account
    }
}

// checkLine reports only its first failing rule. The cases are built so that each one trips a
// later rule than the one before: invoice, write-off account, account existence, sub-accounts,
// then the amount rules.
TEST(ARPaymentRules, LineSaveChecksInTheirOrder)
{
    const ARInvoiceDue inv = invoice1000();
    // Stub lookups: only account 50 exists, and only sub-account 9 at level 2, so any other ID is
    // "not found".
    receivables::PmtAccountLookup accounts;
    accounts.account = [](int id) { return id == 50; };
    accounts.subAccount = [](int level, int id) { return level == 2 && id == 9; };
    struct Case {
        const char* name;
        bool hasInvoice;
        qint64 payment, discount, writeOff;
        std::optional<int> account, sub2, sub3;
        QString message; // empty: allowed
        PmtColumn column;
    };
    // Refusals end with one of these two tails. The second is used when the payment does not equal
    // owing less discount; it repeats the discount rule before the undo hint.
    const QString undo = "...\nMake changes or press Esc to undo";
    const QString tail = "\n(Discount can only be taken if invoice is fully paid).\n\nMake changes or press Esc to undo";
    // Worked amounts: 1,000.00 owing less a 20.00 discount must be paid as 980.00. With a 5.00
    // write-off as well it must be 975.00. Sub-account 3 ID 4 fails because only level-2 ID 9 is
    // known. Part and over-payments pass when no discount is taken.
    const Case cases[] = {
        {"no invoice", false, 100, 0, 0, {}, {}, {}, "Field 'Invoice' must have a value" + undo, PmtColumn::InvoiceNo},
        {"write-off without account",
         true,
         0,
         0,
         500,
         {},
         {},
         {},
         "Field 'Write-off GL Account' must have a value" + undo,
         PmtColumn::WriteOffAccount},
        {"unknown account", true, 0, 0, 500, 51, {}, {}, "GL Account not found" + undo, PmtColumn::WriteOffAccount},
        {"unknown sub-account 3", true, 0, 0, 500, 50, 9, 4, "Subaccount 3 not found" + undo, PmtColumn::Sub3},
        {"discount with full payment",
         true,
         100000,
         2000,
         0,
         {},
         {},
         {},
         "Payment amount must equal amount owing less discount taken (and any write-off):\n980.00 if discount is 20.00" + tail,
         PmtColumn::Payment},
        {"discount, write-off and full payment",
         true,
         100000,
         2000,
         500,
         50,
         {},
         {},
         "Payment amount must equal amount owing less discount taken and any write-off:\n975.00 if discount is 20.00 and write-off is 5.00"
             + tail,
         PmtColumn::Payment},
        {"discount on a part payment",
         true,
         50000,
         2000,
         0,
         {},
         {},
         {},
         "Discount can only be taken if invoice is fully paid" + undo,
         PmtColumn::Discount},
        {"discount settling exactly", true, 98000, 2000, 0, {}, {}, {}, {}, PmtColumn::InvoiceNo},
        {"discount and write-off settling", true, 97500, 2000, 500, 50, 9, {}, {}, PmtColumn::InvoiceNo},
        {"part payment without discount", true, 40000, 0, 0, {}, {}, {}, {}, PmtColumn::InvoiceNo},
        {"over-payment without discount", true, 120000, 0, 0, {}, {}, {}, {}, PmtColumn::InvoiceNo},
    };
    for (const Case& c : cases) {
        ARPmtLine l;
        if (c.hasInvoice) l.arInvoiceId = inv.arInvoiceId;
        l.payment = cents(c.payment);
        l.discount = cents(c.discount);
        l.writeOff = cents(c.writeOff);
        l.writeOffAccountId = c.account;
        l.writeOffSub2Id = c.sub2;
        l.writeOffSub3Id = c.sub3;
        // The invoice pointer is null when the line has none, which is how the first rule is
        // reached. The 3 is the grid row carried back in the Decision for the window to move to.
        const Decision d = receivables::checkLine(l, c.hasInvoice ? &inv : nullptr, accounts, 3);
        EXPECT_EQ(d.message, c.message) << c.name;
        EXPECT_EQ(d.allowed(), c.message.isEmpty()) << c.name;
        if (!d.allowed()) {
            EXPECT_EQ(d.column, int(c.column)) << c.name;
            EXPECT_EQ(d.row, 3) << c.name;
        }
    }
}

// The remainder offered for write-off, and the confirmation asked when payment plus write-off does
// not settle the invoice.
TEST(ARPaymentRules, WriteOffRemainderAndTheWarning)
{
    const ARInvoiceDue inv = invoice1000();
    ARPmtLine l;
    l.arInvoiceId = inv.arInvoiceId;
    l.payment = cents(99000);
    // 990.00 paid leaves 10.00 owing, but nothing is offered until the line has a write-off
    // account to take it.
    EXPECT_FALSE(receivables::remainderToWriteOff(l, inv)); // no account: nothing offered
    l.writeOffAccountId = 50;
    ASSERT_EQ(receivables::remainderToWriteOff(l, inv), cents(1000));
    EXPECT_EQ(receivables::writeOffRemainderQuestion(cents(1000)), "Do you want to write off the remaining 10.00?");
    l.payment = cents(100000);
    EXPECT_FALSE(receivables::remainderToWriteOff(l, inv)); // settled

    // 900.00 paid plus 50.00 written off is 950.00 against 1,000.00 owing, so the user must
    // confirm. Raising the write-off to 100.00 settles the invoice exactly and passes.
    l.payment = cents(90000);
    l.writeOff = cents(5000);
    const Decision warn = receivables::checkWriteOffSettles(l, inv, 1);
    EXPECT_TRUE(warn.needsConfirmation());
    EXPECT_TRUE(warn.message.startsWith("Payment + write-off does not equal amount owing...\n\nIf this is correct press OK."));
    EXPECT_EQ(warn.column, int(PmtColumn::WriteOff));
    l.writeOff = cents(10000);
    EXPECT_TRUE(receivables::checkWriteOffSettles(l, inv, 1).allowed());
}

// checkChequeAmount compares the header's cheque amount with the total of the lines' Payment
// column.
TEST(ARPaymentRules, ChequeAmountAgainstTheLines)
{
    struct Case {
        const char* name;
        std::optional<qint64> cheque;
        qint64 total;
        Decision::Verdict verdict;
        QString message;
    };
    // An empty cheque amount asks the user to confirm the total, even a zero one. A different
    // amount is refused with the gap: 1,300.00 − 1,234.56 = 65.44 to add to the lines, and
    // 1,234.56 − 1,000.00 = 234.56 to take off.
    const Case cases[] = {
        {"empty is offered the total", std::nullopt, 123456, Decision::Verdict::Confirm, "Cheque amount is 1,234.56\nIs this correct?"},
        {"equal", 123456, 123456, Decision::Verdict::Allowed, {}},
        {"above", 130000, 123456, Decision::Verdict::Refused,
         "Amount does not match the total of the invoice payments (Payment column): 1,234.56\nIf the amount 1,300.00 is correct, "
         "increase the invoice payment(s) by 65.44"},
        {"below", 100000, 123456, Decision::Verdict::Refused,
         "Amount does not match the total of the invoice payments (Payment column): 1,234.56\nIf the amount 1,000.00 is correct, "
         "decrease the invoice payment(s) by 234.56"},
        {"empty with a zero total", std::nullopt, 0, Decision::Verdict::Confirm, "Cheque amount is 0.00\nIs this correct?"},
    };
    for (const Case& c : cases) {
        const std::optional<Money> cheque = c.cheque ? std::optional<Money>(cents(*c.cheque)) : std::nullopt;
        const Decision d = receivables::checkChequeAmount(cheque, cents(c.total));
        EXPECT_EQ(d.verdict, c.verdict) << c.name;
        EXPECT_EQ(d.message, c.message) << c.name;
    }
    // Amounts one unit apart, less than a cent, are still refused, so the comparison is exact at
    // unit precision.
    EXPECT_FALSE(receivables::checkChequeAmount(Money::fromUnits(10001), Money::fromUnits(10000)).allowed());
}

TEST(ARPaymentPostingRule, RefusedWhileAnEntryWindowIsOpen)
{
    // true stands for an open AR Payment entry window; posting refuses to start while one is open.
    EXPECT_EQ(ARPaymentPostingRun::mayRun(true).message, "A conflicting program is running...\nPlease close 'AR Payment' form");
    EXPECT_TRUE(ARPaymentPostingRun::mayRun(false).allowed());
    EXPECT_EQ(ARPaymentPostingRun::countText(3), "3 payment(s) to be posted");
}

// ---------------------------------------------------------------- posting

class ARPaymentPostingTest : public ReceivablesTest {
protected:
    // One 2008 company at period 3, six GL accounts, a home currency at rate 1 and a second at
    // 1.25, and one bank and one customer in each currency (20001 home, 20002 the other). Customer
    // 20002 has no CBalance row, so tests see balances created by posting.
    void SetUp() override
    {
        ReceivablesTest::SetUp();
        if (IsSkipped()) return;
        // The fixed clock matches the payment date the payment() helper writes, so new entries
        // default to the same date and period.
        setClock(&clock_);
        db::Table co(db(), "Company.DAT");
        co.open();
        co.edit();
        co.setValue("FiscalYear", 2008);
        co.setValue("DefaultPeriodYYYY", 2008);
        co.setValue("DefaultPeriodPP", 3);
        co.post();
        // The accounts are created before the currencies, because currency() writes their IDs as
        // each currency's default AR, discount, exchange and write-off accounts.
        bankGL = account("1000", "Bank");
        euroBankGL = account("1010", "Euro bank");
        receivable = account("1200", "Receivables");
        discounts = account("4100", "Discounts");
        gainLoss = account("7900", "Exchange");
        writeOffGL = account("6500", "Bad debts");
        // Sub-account 3 is the one write-off lines name through their sub1 field; it is shown as
        // "S3" in the grid.
        insertRow(db(), "GLAcSub1", {{"SubAccountID", 3}, {"SubAccount", "S3"}, {"SubAccountName", "Sub three"}});
        homeCur = currency("Dollars", 1.0);
        euro = currency("Euro", 1.25);
        insertRow(db(), "Bank", {{"BankID", 1}, {"BankName", "Main Bank"}, {"BankGLAccountID", bankGL}, {"CurrencyID", homeCur}});
        insertRow(db(), "Bank", {{"BankID", 2}, {"BankName", "Euro Bank"}, {"BankGLAccountID", euroBankGL}, {"CurrencyID", euro}});
        addCustomer(db(), 20001, "ACME", "Acme Retail", homeCur);
        addCustomer(db(), 20002, "EURO", "Euro Shop", euro);
    }
    // Entry and list windows outlive the test body, so they are hidden before the clock and the
    // database go.
    void TearDown() override
    {
        for (QWidget* w : ui::windowsInCreationOrder()) w->hide();
        setClock(nullptr);
        ReceivablesTest::TearDown();
    }
    // IDs run 1, 2, 3… in call order; the tests refer to accounts only by the IDs returned.
    int account(const QString& number, const QString& name)
    {
        const int id = ++lastAccount_;
        insertRow(db(), "GLAccnt", {{"GLAccountID", id}, {"GLAccount", number}, {"AccountName", name}, {"AccountType", 1}});
        return id;
    }
    // The default write-off account set here is what choosing the WriteOff option fills into a
    // line.
    int currency(const QString& name, double rate)
    {
        return int(db().insertWithNextId("Currency", "CurrencyID",
                                         {{"CurrencyName", name},
                                          {"ExchangeRate", rate},
                                          {"APGLAccountID", receivable},
                                          {"APDiscGLAccountID", discounts},
                                          {"ARGLAccountID", receivable},
                                          {"ARDiscGLAccountID", discounts},
                                          {"GainLossExchangeGLAccntID", gainLoss},
                                          {"DfltWriteOffGLAccountID", writeOffGL}}));
    }
    // A posted invoice owing its whole amount.
    int invoice(int customer, const QString& no, qint64 amount)
    {
        // Invoice IDs start at 101.
        const int id = ++lastInvoice_;
        // Nothing is paid, discounted or written off yet, so Owing equals the amount. It is posted
        // in 2008 period 3 with 2% / 10-day terms.
        insertRow(db(), "ARInv",
                  {{"ARInvoiceID", id},
                   {"CustomerID", customer},
                   {"InvoiceNo", no},
                   {"InvoiceDate", QDate(2008, 3, 1)},
                   {"InvoiceAmount", QVariant::fromValue(cents(amount))},
                   {"PaidAmount", QVariant::fromValue(Money())},
                   {"DiscTakenAmount", QVariant::fromValue(Money())},
                   {"WriteOffAmount", QVariant::fromValue(Money())},
                   {"Owing", QVariant::fromValue(cents(amount))},
                   {"DiscPC", 2.0},
                   {"DiscDays", 10},
                   {"Posted", true},
                   {"GLYear", 2008},
                   {"GLPeriod", 3}});
        return id;
    }
    // A payment line in cents. The account and sub1 fields are written only when set, so a line
    // without them has null write-off accounts.
    struct Line {
        int invoice;
        qint64 payment, discount = 0, writeOff = 0;
        std::optional<int> account = std::nullopt, sub1 = std::nullopt;
    };
    // An unposted payment with its lines (Seq 1, 2, ...).
    int payment(int customer, int bank, qint64 cheque, const QList<Line>& lines, const QString& chequeNo = {})
    {
        // Payment IDs start at 0, and the cheque number defaults to 500 plus the ID. Every payment
        // is dated within the discount days of the invoices and is left unposted and unreconciled.
        const int id = ++lastPayment_;
        insertRow(db(), "ARPmt",
                  {{"PaymentID", id},
                   {"ChequeNo", chequeNo.isEmpty() ? QString::number(500 + id) : chequeNo},
                   {"CustomerID", customer},
                   {"BankID", bank},
                   {"GLYear", 2008},
                   {"GLPeriod", 3},
                   {"PaymentDate", QDate(2008, 3, 10)},
                   {"ChequeAmount", QVariant::fromValue(cents(cheque))},
                   {"Posted", false},
                   {"Reconciled", false}});
        int seq = 0;
        for (const Line& l : lines) {
            QVariantMap v{{"ARInvoiceID", l.invoice},
                          {"PaymentID", id},
                          {"Seq", ++seq},
                          {"PaymentAmount", QVariant::fromValue(cents(l.payment))},
                          {"DiscTakenAmount", QVariant::fromValue(cents(l.discount))},
                          {"WriteOffAmount", QVariant::fromValue(cents(l.writeOff))}};
            if (l.account) v["WriteOffGLAccountID"] = *l.account;
            if (l.sub1) v["WriteOffSubAccount1ID"] = *l.sub1;
            insertRow(db(), "ARInvPmt", v);
        }
        return id;
    }
    // Reads one column of one row by key; the table, key and column names are formatted into the
    // SQL. A missing row gives a null QVariant, which lets a test tell "no row" from zero.
    QVariant field(const QString& table, const QString& key, int id, const QString& f)
    {
        db::Query q(db());
        q.lines() << QStringLiteral(R"(SELECT "%1" FROM "%2" WHERE "%3" = :id)").arg(f, table, key);
        q.bind("id", id);
        q.open();
        return q.next() ? q.value(0) : QVariant();
    }
    // Converts a stored amount to cents. A missing row reads as 0 here, so tests that need to see
    // an absent row call field() directly.
    qint64 money(const QString& table, const QString& key, int id, const QString& f) { return field(table, key, id, f).toLongLong() / 100; }
    qint64 inv(int id, const QString& f) { return money("ARInv", "ARInvoiceID", id, f); }
    qint64 balance(int customer) { return money("CBalance", "CustomerID", customer, "Balance"); }
    int rows(const QString& table)
    {
        db::Query q(db());
        q.lines() << QStringLiteral(R"(SELECT COUNT(*) FROM "%1")").arg(table);
        q.open();
        q.next();
        return q.value(0).toInt();
    }
    // One voucher line as compared: account, amount in cents, and sub-account 1, expected as 0
    // where the line names none. The defaulted == lets whole QMaps be compared.
    struct VLine {
        int account;
        qint64 amount;
        int sub1;
        bool operator==(const VLine&) const = default;
    };
    // The voucher lines of a payment: Seq -> line; its JVAmount in cents.
    QMap<int, VLine> voucher(int paymentId, qint64* jvAmount = nullptr)
    {
        db::Query h(db());
        h.lines() << R"(SELECT "JVID", "JVAmount", "Source", "TransType", "TransDescription", "CustomerID", "Posted" FROM "JV")"
                  << R"(WHERE "PaymentID" = :p)";
        h.bind("p", paymentId);
        h.open();
        QMap<int, VLine> out;
        if (!h.next()) return out;
        EXPECT_EQ(h.asString("Source"), "AR");
        EXPECT_EQ(h.asString("TransType"), "Pmt");
        EXPECT_TRUE(h.asString("TransDescription").startsWith("AR Cheque "));
        EXPECT_FALSE(h.asBoolean("Posted"));
        // JVAmount is also reported in cents. The expectations show it as the total of the debit
        // lines.
        if (jvAmount) *jvAmount = h.asMoney("JVAmount").units() / 100;
        db::Query l(db());
        l.lines() << R"(SELECT "Seq", "GLAccountID", "GLAmount", "SubAccount1ID" FROM "JVDet" WHERE "JVID" = :j)";
        l.bind("j", h.asInteger("JVID"));
        for (l.open(); l.next();)
            out[l.asInteger("Seq")] = {l.asInteger("GLAccountID"), l.asMoney("GLAmount").units() / 100, l.asInteger("SubAccount1ID")};
        return out;
    }
    receivables::PmtPostingResult post()
    {
        // A killed workstation's locks may take a moment to go on the server.
        ARPaymentPostingRun run(db());
        // Each call of the callback waits 100 ms and answers true until the hundredth call. The
        // run can therefore keep trying for about ten seconds before it gives up.
        int tries = 0;
        return run.run([&](const QString&) {
            QThread::msleep(100);
            return ++tries < 100;
        });
    }

    FixedClock clock_{QDate(2008, 3, 10)};
    int bankGL = 0, euroBankGL = 0, receivable = 0, discounts = 0, gainLoss = 0, writeOffGL = 0, homeCur = 0, euro = 0;
    // Invoices start past 100 so their IDs cannot collide with the small IDs used for accounts and
    // currencies.
    int lastAccount_ = 0, lastInvoice_ = 100, lastPayment_ = -1; // the first payment is PaymentID 0
};

// Four payments posted at once: a discount in the home currency, a part payment plus a write-off,
// and the same two patterns in the currency at rate 1.25.
TEST_P(ARPaymentPostingTest, PaysInvoicesLowersBalancesAndWritesVouchers)
{
    const int a = invoice(20001, "1001", 100000);
    const int b = invoice(20001, "1002", 50000), c = invoice(20001, "1003", 30000);
    const int e = invoice(20002, "1004", 100000);
    // Customer 20001 starts at 1,800.00 owed; customer 20002 starts with no balance row.
    insertRow(db(), "CBalance", {{"CustomerID", 20001}, {"Balance", QVariant::fromValue(cents(180000))}});
    // 980.00 with 20.00 discount settles a 1,000.00 invoice.
    const int home = payment(20001, 1, 98000, {{a, 98000, 2000}});
    // Part of one invoice, the rest of another written off on its line (Seq 2) to a sub-account.
    const int wo = payment(20001, 1, 30000, {{b, 20000}, {c, 10000, 0, 20000, writeOffGL, 3}});
    // The same 980/20 in a currency at 1.25; the customer has no balance row yet.
    const int foreign = payment(20002, 2, 98000, {{e, 98000, 2000}});
    // In that currency, 300.00 paid and 200.00 written off: the write-off converted, the exchange line taking the difference.
    const int f = invoice(20002, "1005", 50000);
    const int foreignWo = payment(20002, 2, 30000, {{f, 30000, 0, 20000, writeOffGL}});
    // countToPost counts the unposted payments, here all four.
    EXPECT_EQ(ARPaymentPostingRun::countToPost(db()), 4);

    const receivables::PmtPostingResult r = post();
    EXPECT_EQ(r.posted, 4);
    EXPECT_TRUE(r.notPosted.isEmpty());
    EXPECT_EQ(ARPaymentPostingRun::countToPost(db()), 0);
    // Each posted payment is flagged so later runs skip it.
    for (int id : {home, wo, foreign, foreignWo}) EXPECT_TRUE(field("ARPmt", "PaymentID", id, "Posted").toBool());

    EXPECT_EQ(inv(a, "PaidAmount"), 98000);
    EXPECT_EQ(inv(a, "DiscTakenAmount"), 2000);
    EXPECT_EQ(inv(a, "Owing"), 0);
    EXPECT_EQ(inv(b, "PaidAmount"), 20000);
    EXPECT_EQ(inv(b, "Owing"), 30000);
    EXPECT_EQ(inv(c, "WriteOffAmount"), 20000);
    EXPECT_EQ(inv(c, "Owing"), 0);
    // Each customer balance falls by payment + discount + write-off. For 20001 that is 1,800.00 −
    // (980 + 20) − (200 + 100 + 200) = 300.00. For 20002, starting from nothing, −(980 + 20) −
    // (300 + 200) = −1,500.00, in the customer's currency without conversion.
    EXPECT_EQ(balance(20001), 180000 - 100000 - 50000);
    EXPECT_EQ(balance(20002), -100000 - 50000);
    EXPECT_EQ(inv(f, "WriteOffAmount"), 20000);
    EXPECT_EQ(inv(f, "Owing"), 0);

    qint64 amount = 0;
    // Home currency: receivable credited 1,000.00, bank debited 980.00, discount 20.00. JVAmount
    // is the 1,000.00 of debits.
    EXPECT_EQ(voucher(home, &amount),
              (QMap<int, VLine>{{1, {receivable, -100000, 0}}, {2, {bankGL, 98000, 0}}, {3, {discounts, 2000, 0}}}));
    EXPECT_EQ(amount, 100000);
    EXPECT_EQ(voucher(wo, &amount), (QMap<int, VLine>{{1, {receivable, -50000, 0}}, {2, {bankGL, 30000, 0}}, {5, {writeOffGL, 20000, 3}}}));
    EXPECT_EQ(amount, 50000);
    // At rate 1.25 the bank and receivable keep the 980 and 1,000 figures, but the discount
    // becomes 20 × 1.25 = 25.00. The exchange line balances it: 980 + 25 − 1,000 − 5 = 0. JVAmount
    // is 980 + 25 = 1,005.00.
    EXPECT_EQ(voucher(foreign, &amount),
              (QMap<int, VLine>{
                  {1, {receivable, -100000, 0}}, {2, {euroBankGL, 98000, 0}}, {3, {discounts, 2500, 0}}, {5, {gainLoss, -500, 0}}}));
    EXPECT_EQ(amount, 100500);
    // The 200.00 write-off converts to 250.00 at Seq 4. The exchange line takes −50.00 so that 300
    // + 250 − 500 − 50 = 0.
    EXPECT_EQ(voucher(foreignWo, &amount),
              (QMap<int, VLine>{
                  {1, {receivable, -50000, 0}}, {2, {euroBankGL, 30000, 0}}, {4, {writeOffGL, 25000, 0}}, {5, {gainLoss, -5000, 0}}}));
    EXPECT_EQ(amount, 30000 + 25000) << "the cheque and the write-off; the exchange credit does not count";

    // Nothing left: a second run posts nothing.
    EXPECT_EQ(post().posted, 0);
    // One voucher per payment: the second run wrote none.
    EXPECT_EQ(rows("JV"), 4);
}

// A negative payment flips the debit and credit sides. A currency at rate 0 leaves amounts
// unconverted and writes no exchange line.
TEST_P(ARPaymentPostingTest, ReversingPaymentsAndRatesOfOneOrZero)
{
    const int a = invoice(20001, "1001", 100000);
    // A 400.00 reversal: the receivable is debited, the bank credited, and the invoice owes more
    // afterwards (1,000 + 400 = 1,400.00).
    const int rev = payment(20001, 1, -40000, {{a, -40000}});
    db::Query q(db());
    q.lines() << R"(UPDATE "Currency" SET "ExchangeRate" = 0 WHERE "CurrencyID" = :c)";
    q.bind("c", euro);
    q.exec();
    const int e = invoice(20002, "1002", 10000);
    // Nothing paid and 100.00 written off at rate 0. The expected write-off line keeps 100.00
    // rather than 0.
    const int zeroRate = payment(20002, 2, 0, {{e, 0, 0, 10000, writeOffGL}});
    EXPECT_EQ(post().posted, 2);
    qint64 amount = 0;
    // Line 1 a debit that counts, line 2 a credit that does not.
    EXPECT_EQ(voucher(rev, &amount), (QMap<int, VLine>{{1, {receivable, 40000, 0}}, {2, {bankGL, -40000, 0}}}));
    EXPECT_EQ(amount, 40000);
    EXPECT_EQ(inv(a, "Owing"), 140000);
    // No bank line for a zero cheque, no exchange line at rate 0; the write-off counts.
    EXPECT_EQ(voucher(zeroRate, &amount), (QMap<int, VLine>{{1, {receivable, -10000, 0}}, {4, {writeOffGL, 10000, 0}}}));
    EXPECT_EQ(amount, 10000);
}

// A payment whose amounts are all zero still leaves its voucher in the trail:
// the header, with no lines and an amount of 0, which the ledger then posts.
TEST_P(ARPaymentPostingTest, AZeroPaymentWritesItsVoucherHeader)
{
    // Zero payment, discount and write-off: the invoice keeps owing 1,000.00, but the payment is
    // still marked posted.
    const int a = invoice(20001, "1001", 100000);
    const int zero = payment(20001, 1, 0, {{a, 0}}, "Z-1");
    EXPECT_EQ(post().posted, 1);
    EXPECT_TRUE(field("ARPmt", "PaymentID", zero, "Posted").toBool());
    EXPECT_EQ(inv(a, "Owing"), 100000);
    qint64 amount = -1;
    EXPECT_TRUE(voucher(zero, &amount).isEmpty()) << "no lines";
    EXPECT_EQ(amount, 0);
    db::Query h(db());
    h.lines()
        << R"(SELECT "TransDescription", "CustomerID", "GLYear", "GLPeriod", "TransDate", "JVNumber" FROM "JV" WHERE "PaymentID" = :p)";
    h.bind("p", zero);
    h.open();
    ASSERT_TRUE(h.next()) << "the voucher header is written";
    EXPECT_EQ(h.asString("TransDescription"), "AR Cheque Z-1");
    EXPECT_EQ(h.asInteger("CustomerID"), 20001);
    EXPECT_EQ(h.asInteger("GLYear"), 2008);
    EXPECT_EQ(h.asInteger("GLPeriod"), 3);
    EXPECT_EQ(h.asDate("TransDate"), QDate(2008, 3, 10));
    // The voucher number the first voucher of this fixture is given.
    EXPECT_EQ(h.asInteger("JVNumber"), 1001);
    h.close();
    // The ledger's own posting accepts the line-less voucher. Its callback answers false, so any
    // blocked step is not retried.
    ledger::JVPostingRun jvs(db());
    const ledger::JVPostingResult posted = jvs.run([](const QString&) { return false; });
    EXPECT_EQ(posted.posted, 1);
    EXPECT_TRUE(posted.notPosted.isEmpty());
}

// Four payments of which only G1 can post. The refused ones are listed in payment order with a
// reason each, and none of them touches any invoice, balance or voucher, even when some of their
// lines were valid.
TEST_P(ARPaymentPostingTest, UnpostablePaymentsAreNamedAndLeftWhole)
{
    const int a = invoice(20001, "1001", 100000), b = invoice(20001, "1002", 100000);
    const int good = payment(20001, 1, 10000, {{a, 10000}}, "G1");
    // Its first line is valid, but its second names invoice 999, which does not exist; the whole
    // payment is refused as InvoiceMissing.
    const int gone = payment(20001, 1, 20000, {{a, 10000}, {999, 10000}}, "MISSING");
    // A home-currency customer paying through the bank of the other currency; the test expects
    // BankMissing for it.
    const int wrongBank = payment(20001, 2, 10000, {{b, 10000}}, "EUROBANK");
    // A write-off to account 777, which does not exist, makes the voucher itself refused.
    const int noAccount = payment(20001, 1, 0, {{b, 0, 0, 500, 777}}, "NOACCT");
    const receivables::PmtPostingResult r = post();
    EXPECT_EQ(r.posted, 1);
    ASSERT_EQ(r.notPosted.size(), 3);
    EXPECT_EQ(r.notPosted[0].paymentId, gone);
    EXPECT_EQ(r.notPosted[0].reason, PmtNotPosted::Reason::InvoiceMissing);
    EXPECT_EQ(r.notPosted[1].reason, PmtNotPosted::Reason::BankMissing);
    EXPECT_EQ(r.notPosted[2].reason, PmtNotPosted::Reason::VoucherRefused);
    const QString text = receivables::paymentsNotPostedMessage(r.notPosted);
    EXPECT_TRUE(text.contains("Cheque MISSING")) << text.toStdString();
    EXPECT_TRUE(text.contains("Cheque NOACCT: the write-off of line 1 names an account that was deleted")) << text.toStdString();
    EXPECT_TRUE(field("ARPmt", "PaymentID", good, "Posted").toBool());
    for (int id : {gone, wrongBank, noAccount}) EXPECT_FALSE(field("ARPmt", "PaymentID", id, "Posted").toBool());
    // Only the good payment touched the invoice and the balance.
    EXPECT_EQ(inv(a, "PaidAmount"), 10000);
    EXPECT_EQ(inv(b, "Owing"), 100000);
    // The customer had no balance row, so it is created at −100.00.
    EXPECT_EQ(balance(20001), -10000);
    EXPECT_EQ(rows("JV"), 1);
}

// Thirty payments split across both customers and banks, posted by two workstations at once.
// Together they post each payment once, with one voucher each.
TEST_P(ARPaymentPostingTest, TwoWorkstationsPostEachPaymentOnce)
{
    for (int i = 0; i < 30; ++i) {
        const int customer = i % 2 ? 20001 : 20002;
        const int inv = invoice(customer, QStringLiteral("W%1").arg(i), 1000 + i);
        payment(customer, i % 2 ? 1 : 2, 1000 + i, {{inv, 1000 + i}});
    }
    // postedByTwo is given the helper mode and the company location and returns how many payments
    // the two runs posted in all.
    EXPECT_EQ(postedByTwo("pmtpost", company().location()), 30);
    EXPECT_EQ(rows("JV"), 30);
    qint64 odd = 0, even = 0;
    // Odd i goes to 20001: 15 × 1,000 + (1 + 3 + … + 29) = 15,225 cents. Even i goes to 20002: 15
    // × 1,000 + (0 + 2 + … + 28) = 15,210 cents.
    for (int i = 0; i < 30; ++i) (i % 2 ? odd : even) += 1000 + i;
    EXPECT_EQ(balance(20001), -odd);
    EXPECT_EQ(balance(20002), -even);
}

// A payment posted by someone else between the run's selection and its turn
// is not posted again: no second voucher, its invoice and the balance touched
// once, counted as posted elsewhere.
TEST_P(ARPaymentPostingTest, APaymentPostedElsewhereMeanwhileIsNotPostedAgain)
{
    // Both payments are selected first. After the first is done, the hook marks the second as
    // posted directly, as another workstation would.
    const int a = invoice(20001, "1001", 10000), b = invoice(20001, "1002", 10000);
    payment(20001, 1, 10000, {{a, 10000}});
    const int second = payment(20001, 1, 4000, {{b, 4000}});
    receivables::PmtPostingHooks hooks;
    // stepped is called with the count of payments the run has handled. It acts only after the
    // first, before the run reaches the second.
    hooks.stepped = [&](int done) {
        if (done != 1) return;
        db::Query q(db());
        q.lines() << R"(UPDATE "ARPmt" SET "Posted" = :t WHERE "PaymentID" = :id)";
        q.bind("t", true);
        q.bind("id", second);
        q.exec();
    };
    ARPaymentPostingRun run(db());
    run.setHooks(hooks);
    // An empty callback: the run gets no retry function.
    const receivables::PmtPostingResult r = run.run({});
    EXPECT_EQ(r.posted, 1);
    EXPECT_EQ(r.postedElsewhere, 1);
    EXPECT_TRUE(r.notPosted.isEmpty());
    // The second payment got no voucher, and its invoice and the balance were not lowered again;
    // it is counted in postedElsewhere instead.
    EXPECT_TRUE(voucher(second).isEmpty());
    EXPECT_EQ(rows("JV"), 1);
    EXPECT_EQ(inv(b, "Owing"), 10000);
    EXPECT_EQ(balance(20001), -10000);
}

TEST_P(ARPaymentPostingTest, APaymentKilledMidPostingIsWholeOrUntouched)
{
    const int a = invoice(20001, "1001", 10000), b = invoice(20002, "1002", 10000);
    const int first = payment(20001, 1, 10000, {{a, 10000}});
    const int second = payment(20002, 2, 4000, {{b, 4000}});
    QProcess p;
    // The helper process posts, and the ID given is the payment at which it prints STOPPED and
    // waits, part way through. Killing it there leaves that payment's transaction unfinished.
    p.start(testHelperProgram(), {"pmtpost", encodeLocation(company().location()), QString::number(second)});
    ASSERT_TRUE(p.waitForStarted());
    QByteArray out;
    // Reads the helper's output until STOPPED appears or the process ends, waiting up to 30 s for
    // each read.
    while (!out.contains("STOPPED") && p.state() == QProcess::Running)
        if (p.waitForReadyRead(30000)) out += p.readAllStandardOutput();
    ASSERT_TRUE(out.contains("STOPPED")) << out.toStdString() << p.readAllStandardError().toStdString();
    p.kill();
    ASSERT_TRUE(p.waitForFinished(30000));
    // The first payment whole, the second untouched.
    EXPECT_TRUE(field("ARPmt", "PaymentID", first, "Posted").toBool());
    EXPECT_EQ(inv(a, "Owing"), 0);
    EXPECT_FALSE(field("ARPmt", "PaymentID", second, "Posted").toBool());
    EXPECT_EQ(inv(b, "Owing"), 10000);
    // The second customer's balance row was never written, not just left at zero.
    EXPECT_TRUE(field("CBalance", "CustomerID", 20002, "Balance").isNull());
    EXPECT_EQ(rows("JV"), 1);
    // The next run posts it.
    EXPECT_EQ(post().posted, 1);
    EXPECT_EQ(inv(b, "Owing"), 6000);
}

// ---------------------------------------------------------------- entry

TEST_P(ARPaymentPostingTest, EntryAppliesTheChequeAndSavesInOneGo)
{
    // Invoice c is due within the discount days, and "other" belongs to the other customer.
    const int a = invoice(20001, "1001", 100000), b = invoice(20001, "1002", 50000);
    const int other = invoice(20002, "1003", 1000);
    const int c = invoice(20001, "1004", 20000);
    // An unposted invoice of the same customer, which the entry refuses to pay.
    insertRow(db(), "ARInv", {{"ARInvoiceID", 90}, {"CustomerID", 20001}, {"InvoiceNo", "U-1"}, {"Posted", false}});
    // A second home-currency bank whose name sorts before "Main Bank", so it becomes the default
    // bank.
    insertRow(db(), "Bank", {{"BankID", 3}, {"BankName", "Another Bank"}, {"BankGLAccountID", bankGL}, {"CurrencyID", homeCur}});

    ARPaymentEntry e(db());
    e.startNew();
    EXPECT_EQ(e.header().paymentId, 0); // the very first payment
    EXPECT_EQ(e.caption(), "New Payment");
    EXPECT_EQ(e.header().paymentDate, QDate(2008, 3, 10));
    EXPECT_EQ(e.header().glPeriod, 3);
    ASSERT_TRUE(e.setCustomer(20001));
    EXPECT_EQ(e.header().bankId, 3); // the first bank of the customer's currency by name
    ASSERT_TRUE(e.appendLine());
    // setInvoice refuses with a message naming the invoice.
    EXPECT_EQ(e.setInvoice(0, 90).message, "Invoice 'U-1' has not been posted");
    EXPECT_FALSE(e.setInvoice(0, other)); // another customer's
    ASSERT_TRUE(e.setInvoice(0, a));
    EXPECT_EQ(e.lines()[0].payment, cents(98000)); // within the discount days: pays less the discount
    EXPECT_EQ(e.lines()[0].discount, cents(2000));
    ASSERT_TRUE(e.appendLine());
    // One invoice can appear on only one line of a payment.
    EXPECT_EQ(e.setInvoice(1, a).message, "Invoice '1001' is already on this payment");
    ASSERT_TRUE(e.setInvoice(1, b));
    // Once a line holds an invoice, the customer is locked.
    EXPECT_EQ(e.setCustomer(20002).message, "Customer cannot be changed unless invoices are removed first");
    // A write-off brings the currency's default account; none, clears it.
    ASSERT_TRUE(e.applyOption(1, PayOption::WriteOff));
    EXPECT_EQ(e.lines()[1].writeOffAccountId, writeOffGL);
    // Paying 300.00 with an empty write-off removes the write-off, and its account goes with it.
    ASSERT_TRUE(e.setAmounts(1, cents(30000), {}, {}));
    EXPECT_FALSE(e.lines()[1].writeOffAccountId);
    // A payment typed before its invoice is refused by the line's checks,
    // naming the invoice; the invoice chosen then fills the line as "Pay +
    // discount if eligible", and amounts typed after it are the line's.
    ASSERT_TRUE(e.appendLine());
    ASSERT_TRUE(e.setAmounts(2, cents(1500), {}, {}));
    const Decision noInvoice = e.checkLineAt(2);
    EXPECT_EQ(noInvoice.message, "Field 'Invoice' must have a value...\nMake changes or press Esc to undo");
    EXPECT_EQ(noInvoice.column, int(receivables::PmtColumn::InvoiceNo));
    // 200.00 within the discount days: 2% gives 4.00, so the line pays 196.00.
    ASSERT_TRUE(e.setInvoice(2, c));
    EXPECT_EQ(std::pair(e.lines()[2].payment, e.lines()[2].discount), std::pair(cents(19600), cents(400)));
    // Amounts typed after the invoice replace the line's: the empty discount becomes zero.
    ASSERT_TRUE(e.setAmounts(2, cents(1500), {}, {}));
    EXPECT_EQ(std::pair(e.lines()[2].payment, e.lines()[2].discount), std::pair(cents(1500), Money()));

    // The save's own checks, after the lines: cheque amount, then number.
    Decision d = e.save();
    ASSERT_TRUE(d.needsConfirmation());
    EXPECT_EQ(d.message, "Cheque amount is 1,295.00\nIs this correct?");
    // With the amount matching the lines, the next refusal is the cheque number.
    ASSERT_TRUE(e.setChequeAmount(e.payment().paymentTotal()));
    EXPECT_EQ(e.save().message, "Field 'Cheque no.' must have a value");
    ASSERT_TRUE(e.setChequeNo("C-77"));
    d = e.save();
    ASSERT_TRUE(d.allowed()) << d.message.toStdString();
    EXPECT_EQ(e.caption(), "Payment Cheque C-77");
    // The saved payment is read back by ID 0; its lines were numbered 1, 2, 3.
    const std::optional<receivables::ARPayment> stored = receivables::readARPayment(db(), 0);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->header.chequeAmount, cents(129500));
    ASSERT_EQ(stored->lines.size(), 3);
    EXPECT_EQ(stored->lines[0].seq, 1);
    EXPECT_EQ(stored->lines[1].seq, 2);
    EXPECT_EQ(stored->lines[1].payment, cents(30000));
    // Saving changes nothing on the invoices: posting does.
    EXPECT_EQ(inv(a, "Owing"), 100000);

    // Changes then Cancel restore the stored payment; a later posting makes it read-only.
    ARPaymentEntry again(db());
    // A second entry on the stored payment. Cancel drops the deleted line in memory, and the
    // stored lines never changed.
    ASSERT_TRUE(again.open(0));
    ASSERT_TRUE(again.deleteLine(0));
    again.cancel();
    EXPECT_EQ(again.lines().size(), 3);
    EXPECT_EQ(receivables::readARPmtLines(db(), 0).size(), 3);
    ASSERT_TRUE(again.open(0));
    // Posting goes ahead while this entry object holds the payment. On reopening, the payment is
    // read-only: adding a line is refused with an informational message rather than an error.
    EXPECT_EQ(post().posted, 1);
    ASSERT_TRUE(again.open(0));
    EXPECT_EQ(again.appendLine().message, receivables::postedPaymentMessage());
    EXPECT_EQ(again.appendLine().tone, Decision::Tone::Information);
}

// The steps all act on one entry, and each change clears the previous refusal while causing the
// next. The save checks therefore run in this order: bank, customer, bank existence, bank
// currency, date, year, period, lines, line rules, cheque amount. Each refusal names the widget to
// focus.
TEST_P(ARPaymentPostingTest, EntrySaveRefusalsInOrder)
{
    const int a = invoice(20001, "1001", 100000);
    ARPaymentEntry e(db());
    e.startNew();
    struct Step {
        std::function<void()> change;
        QString message;
        QString field;
    };
    const QList<Step> steps{
        {[&] {
             e.setCustomer(20001);
             e.setBank(std::nullopt);
         },
         "Field 'Bank' must have a value", "cboBank"},
        {[&] {
             e.setCustomer(std::nullopt);
             e.setBank(1);
         },
         "Field 'Customer' must have a value", "editCustomerNo"},
        {[&] {
             // setCustomer picks the customer's default bank, so bank 99 is set again after it to
             // reach the "no longer exists" check.
             e.setBank(99);
             e.setCustomer(20001);
             e.setBank(99);
         },
         "Bank no longer exists", "cboBank"},
        {[&] { e.setBank(2); }, "Bank must be same currency as customer", "cboBank"},
        {[&] {
             e.setBank(1);
             e.setPaymentDate({});
         },
         "Field 'Cheque Date' must have a value", "editPaymentDate"},
        {[&] {
             e.setPaymentDate(QDate(2008, 3, 10));
             // setPeriod takes the period first, then the year.
             e.setPeriod(3, std::nullopt);
         },
         "Field 'Year of Period' must have a value", "editGLYear"},
        {[&] { e.setPeriod(std::nullopt, 2008); }, "Field 'Period' must have a value", "editGLPeriod"},
        {[&] { e.setPeriod(3, 2008); }, "Invoices have not been entered", "DBGrid1"},
        {[&] {
             e.appendLine();
             e.setInvoice(0, a);
             // 1,000.00 paid with a 20.00 discount breaks the line rule, reported against the
             // grid.
             e.setAmounts(0, cents(100000), cents(2000), {});
         },
         "Payment amount must equal amount owing less discount taken (and any write-off):\n980.00 if discount is 20.00\n(Discount can "
         "only be taken if invoice is fully paid).\n\nMake changes or press Esc to undo",
         "DBGrid1"},
        {[&] {
             e.setAmounts(0, cents(98000), cents(2000), {});
             // Lines total 980.00 against a 990.00 cheque: increase by 10.00.
             e.setChequeAmount(cents(99000));
         },
         "Amount does not match the total of the invoice payments (Payment column): 980.00\nIf the amount 990.00 is correct, increase "
         "the invoice payment(s) by 10.00",
         "editChequeAmount"},
    };
    for (const Step& s : steps) {
        s.change();
        const Decision d = e.save();
        EXPECT_TRUE(d.refused()) << s.message.toStdString();
        EXPECT_EQ(d.message, s.message);
        EXPECT_EQ(d.field, s.field) << s.message.toStdString();
    }
    // No refused save wrote the header.
    EXPECT_EQ(countWhere(db(), "ARPmt", "PaymentID", 0), 0); // nothing written by a refused save
}

// ---------------------------------------------------------------- windows

void whenModal(std::function<void(QWidget*)> steps)
{
    // A zero-delay timer runs the steps at the next turn of the event loop. That turn happens
    // inside the modal dialog's own loop once the caller opens the dialog. An ASSERT in the steps
    // only returns from the lambda.
    QTimer::singleShot(0, [steps = std::move(steps)] {
        QWidget* modal = QApplication::activeModalWidget();
        ASSERT_NE(modal, nullptr) << "no dialog came up";
        steps(modal);
    });
}

// A new payment shown, customer 20001 taken by "A" in its number box and the
// customer search's OK, then 980 as its amount: its first line is ready.
void newPaymentOfA(receivables::TfrmARPayment*& form, documents::LineGrid*& grid)
{
    // Typing "A" in the customer number opens the customer search. whenModal clicks its OK, which
    // takes customer 20001 (the only number starting with A).
    form = new receivables::TfrmARPayment;
    form->startNew();
    form->show();
    QApplication::setActiveWindow(form);
    grid = form->findChild<documents::LineGrid*>("DBGrid1");
    ASSERT_NE(grid, nullptr);
    whenModal([&](QWidget* d) {
        QCoreApplication::sendPostedEvents();
        auto* search = qobject_cast<receivables::TfrmCustomerSearch*>(d);
        ASSERT_NE(search, nullptr);
        search->btnOK->click();
    });
    QTest::keyClick(form->findChild<QLineEdit*>("editCustomerNo"), 'A');
    ASSERT_EQ(form->entry().header().customerId, 20001);
    EXPECT_EQ(grid->rowCount(), 0) << "no line before the amount";
    // The lookup was the active window; focus moves back to the form.
    QApplication::setActiveWindow(form); // back from the lookup
    // Typing the cheque amount and then leaving the field readies the first line. Because this
    // helper returns void and uses ASSERTs, callers wrap it in ASSERT_NO_FATAL_FAILURE.
    auto* amount = form->findChild<QLineEdit*>("editChequeAmount");
    amount->setFocus();
    QTest::keyClicks(amount, "980");
    form->findChild<QLineEdit*>("editChequeNo")->setFocus();
    ASSERT_EQ(grid->rowCount(), 1) << "the first line is ready";
}

// With KT7_LOOK_DIR set (a run on a real display), the screen as it is now.
void look(const QString& name)
{
    // Without the variable the screenshot is skipped, so headless runs are not affected.
    const QString dir = qEnvironmentVariable("KT7_LOOK_DIR");
    if (dir.isEmpty()) return;
    EXPECT_TRUE(screenShown()) << name.toStdString();
    // Grabs the whole screen, not only the form, so any dialog that is up is captured too.
    QGuiApplication::primaryScreen()->grabWindow(0).save(QDir(dir).filePath(name + ".png"));
}

// The customer deleted at another workstation while the payment is open: OK
// says the customer no longer exists, once, as the AR and AP invoices say
// it, puts the user on the customer and writes nothing.
TEST_P(ARPaymentPostingTest, OKAfterTheCustomerWasDeletedElsewhereSaysItNoLongerExists)
{
    // An entry on customer 20001 while another connection deletes that customer.
    ScriptedPrompt prompt;
    auto* form = new receivables::TfrmARPayment;
    form->startNew();
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    auto* customerNo = form->findChild<QLineEdit*>("editCustomerNo");
    whenModal([](QWidget* d) {
        QCoreApplication::sendPostedEvents();
        qobject_cast<receivables::TfrmCustomerSearch*>(d)->btnOK->click();
    });
    customerNo->setFocus();
    QTest::keyClick(customerNo, 'A');
    ASSERT_EQ(form->entry().header().customerId, 20001);
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    {
        // A second database connection stands in for another workstation. Its scope ends before
        // OK, so the delete is done when OK runs.
        auto other = database::openCompanyDatabase(company().location());
        db::Query q(*other);
        q.lines() << R"(DELETE FROM "Customer" WHERE "CustomerID" = 20001)";
        ASSERT_EQ(q.exec(), 1);
    }
    prompt.expect("Customer no longer exists");
    // OK must report the missing customer exactly once, keep the window open and focus the
    // customer number.
    form->btnOKClick();
    EXPECT_EQ(prompt.seen().size(), 1);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->focusWidget(), customerNo);
    db::Query rows(db());
    rows.lines() << R"(SELECT COUNT(*) FROM "ARPmt")";
    rows.open();
    ASSERT_TRUE(rows.next());
    // No payment header was written.
    EXPECT_EQ(rows.value(0).toInt(), 0);
}

TEST_P(ARPaymentPostingTest, EnterPostAndDeleteFromTheList)
{
    const int a = invoice(20001, "1001", 100000);
    invoice(20001, "1002", 50000);
    // Registers the receivables windows so btnNew, findWindow and openDocumentWindow can find them
    // by name.
    receivables::registerReceivablesWindows();
    ScriptedPrompt prompt;
    auto* list = new receivables::TfrmARPayments;
    list->show();
    list->btnNewClick();
    auto* form = ui::findWindow<receivables::TfrmARPayment>("frmARPayment");
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), "New Payment");
    // A key typed in the customer number opens the customer lookup with it; OK takes its customer.
    auto* customerNo = form->findChild<QLineEdit*>("editCustomerNo");
    QString lookup;
    whenModal([&](QWidget* d) {
        QCoreApplication::sendPostedEvents();
        auto* search = qobject_cast<receivables::TfrmCustomerSearch*>(d);
        ASSERT_NE(search, nullptr);
        // Records the lookup's title, the key passed into its find fields, and the customer it
        // lands on.
        lookup = search->windowTitle() + "|" + search->editFindCustomerName->text() + search->editFindCustomerNo->text() + "|"
                 + search->tblCustomer().asString("CustomerNo");
        search->btnOK->click();
    });
    QTest::keyClick(customerNo, 'A');
    EXPECT_EQ(lookup, "Customer|A|ACME");
    EXPECT_EQ(form->entry().header().customerId, 20001);
    // Bank 1 is the only home-currency bank in this test.
    EXPECT_EQ(form->entry().header().bankId, 1);
    EXPECT_EQ(customerNo->text(), "ACME");
    // Esc shows the payment's customer number again; Enter with a customer moves on to the cheque number.
    customerNo->setText("zz");
    QTest::keyClick(customerNo, Qt::Key_Escape);
    EXPECT_EQ(customerNo->text(), "ACME");
    customerNo->setFocus();
    QTest::keyClick(customerNo, Qt::Key_Return);
    EXPECT_EQ(form->focusWidget(), form->findChild<QLineEdit*>("editChequeNo"));
    // The date button opens the calendar on the payment date; the picked date is the
    // payment's; "+" steps it a day.
    auto* dateEdit = form->findChild<QLineEdit*>("editPaymentDate");
    const QDate paid = form->entry().header().paymentDate;
    QStringList calendar;
    // The picker stub records its anchor, caption and start date, then returns two days earlier as
    // the user's pick.
    ui::setDatePicker([&](QWidget* anchor, const QString& caption, QDate start) {
        calendar << anchor->objectName() << caption << start.toString(Qt::ISODate);
        return std::optional<QDate>(start.addDays(-2));
    });
    form->findChild<QPushButton*>("btnPaymentDate")->click();
    // Removes the stub so later tests use the real picker.
    ui::setDatePicker({});
    EXPECT_EQ(calendar, (QStringList{"editPaymentDate", "Payment Date", paid.toString(Qt::ISODate)}));
    EXPECT_EQ(form->entry().header().paymentDate, paid.addDays(-2));
    // '-' moves the date back a day; the three '+' presses bring it forward again to the original
    // date (−3 + 3).
    QTest::keyClick(dateEdit, '-');
    EXPECT_EQ(form->entry().header().paymentDate, paid.addDays(-3));
    QTest::keyClick(dateEdit, '+');
    QTest::keyClick(dateEdit, '+');
    QTest::keyClick(dateEdit, '+');
    EXPECT_EQ(form->entry().header().paymentDate, paid);
    form->findChild<QLineEdit*>("editChequeNo")->setFocus(); // shown as every other window shows a date
    // The date is shown as two-digit day, English month abbreviation and two-digit year once the
    // field is left.
    EXPECT_EQ(dateEdit->text(), QLocale(QLocale::English).toString(paid, QStringLiteral("dd MMM yy")));
    // The bank button shows the banks list on the payment's bank.
    {
        shell::TfrmKT7 main; // the rights check asks the main window
        form->findChild<QPushButton*>("btnBank")->click();
        auto* banks = ui::findWindow<ledger::TfrmBanks>("frmBanks");
        ASSERT_NE(banks, nullptr);
        EXPECT_TRUE(banks->isVisible());
        EXPECT_EQ(banks->tblBank().asInteger("BankID"), 1);
        delete banks;
    }
    form->findChild<QLineEdit*>("editChequeNo")->setText("C-1");
    // newLine opens the invoice drop-down of the new line in the grid's viewport.
    form->newLine();
    auto* grid = form->findChild<QTableWidget*>("DBGrid1");
    // The new line's invoice drop-down is open.
    auto* invoiceBox = grid->viewport()->findChild<QComboBox*>("cboInvoice");
    ASSERT_NE(invoiceBox, nullptr);
    const int at = invoiceBox->findText("1001");
    ASSERT_GE(at, 0);
    invoiceBox->setCurrentIndex(at);
    // setCurrentIndex alone does not emit activated, so the signal is emitted by hand as a user
    // pick would.
    emit invoiceBox->activated(at);
    EXPECT_EQ(grid->item(0, int(PmtColumn::Payment))->text(), "980.00");
    EXPECT_EQ(grid->item(0, int(PmtColumn::Discount))->text(), "20.00");
    // A discount with the full amount paid is refused when the line is saved.
    grid->item(0, int(PmtColumn::Payment))->setText("1000.00");
    prompt.expect("Payment amount must equal amount owing less discount taken (and any write-off):\n980.00 if discount is 20.00\n"
                  "(Discount can only be taken if invoice is fully paid).\n\nMake changes or press Esc to undo");
    form->btnOKClick();
    grid->item(0, int(PmtColumn::Payment))->setText("980.00");
    look("payment-window");
    // An empty amount is offered the total; the second OK saves.
    prompt.expect("Cheque amount is 980.00\nIs this correct?", ui::Yes);
    form->btnOKClick();
    EXPECT_EQ(form->findChild<QLineEdit*>("editChequeAmount")->text(), "980.00");
    form->btnOKClick();
    EXPECT_EQ(rows("ARPmt"), 1);
    EXPECT_EQ(rows("ARInvPmt"), 1);
    // The list is refreshed to show the new payment: cheque, amount, customer number and name, and
    // period/year.
    list->mnuRefreshClick();
    const QAbstractItemModel* m = list->grid->model();
    EXPECT_EQ(m->data(m->index(0, 1)).toString(), "C-1");
    EXPECT_EQ(m->data(m->index(0, 2)).toString(), "980.00");
    EXPECT_EQ(m->data(m->index(0, 3)).toString(), "ACME");
    EXPECT_EQ(m->data(m->index(0, 4)).toString(), "Acme Retail");
    EXPECT_EQ(m->data(m->index(0, 5)).toString(), "3/2008");
    look("payments-list");

    // The drill-down of GL History and the bank reconciliation.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // the closed entry window goes
    EXPECT_EQ(shell::openDocumentWindow("frmARPayment", 0), shell::DocumentOpen::Shown);
    form = ui::findWindow<receivables::TfrmARPayment>("frmARPayment");
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), "Payment Cheque C-1");
    // Posting refuses while a payment window is open.
    whenModal([](QWidget* d) { d->findChild<QPushButton*>("btnOK")->click(); });
    prompt.expect("A conflicting program is running...\nPlease close 'AR Payment' form");
    list->mnuPostClick();
    EXPECT_EQ(rows("JV"), 0);
    // Once the window is cancelled and closed, posting runs through the "Post AR Payments" dialog.
    form->btnCancelClick();
    QApplication::processEvents();
    whenModal([](QWidget* d) {
        EXPECT_EQ(d->windowTitle(), "Post AR Payments");
        look("post-payments");
        d->findChild<QPushButton*>("btnOK")->click();
    });
    list->mnuPostClick();
    EXPECT_EQ(rows("JV"), 1);
    EXPECT_EQ(inv(a, "Owing"), 0);

    // A posted payment is refused deletion; an unposted one goes with its lines.
    list->tblARPmt().first();
    prompt.expect("Delete cheque 'C-1'?", ui::OK);
    prompt.expect("Unable to delete cheque 'C-1'...\nIt has already been posted");
    list->btnDeleteClick();
    EXPECT_EQ(rows("ARPmt"), 1);
    const int b = invoice(20001, "1003", 1000);
    lastPayment_ = 0; // the window's payment took ID 0
    // Inserted as payment ID 1 with one line, so after the delete one header and one line remain:
    // C-1's.
    payment(20001, 1, 1000, {{b, 1000}}, "C-2");
    list->mnuRefreshClick();
    ASSERT_TRUE(list->locatePayment(1));
    prompt.expect("Delete cheque 'C-2'?", ui::OK);
    list->btnDeleteClick();
    EXPECT_EQ(rows("ARPmt"), 1);
    EXPECT_EQ(rows("ARInvPmt"), 1);
}

// Once the customer and the amount are in, the lines hold a first line ready
// for its invoice, and a click in its invoice cell drops down the customer's
// open invoices; the ready line does not hold the customer.
TEST_P(ARPaymentPostingTest, FirstLineReadyWithTheOpenInvoicesAtTheFirstClick)
{
    const int a = invoice(20001, "1001", 100000);
    const int b = invoice(20001, "1002", 50000);
    const int paid = invoice(20001, "1003", 20000);
    invoice(20002, "2001", 70000); // another customer's
    {
        // Invoice 1003 is settled, so it must not be offered.
        db::Query q(db());
        q.lines() << R"(UPDATE "ARInv" SET "Owing" = :z WHERE "ARInvoiceID" = :id)";
        q.bind("z", QVariant::fromValue(Money()));
        q.bind("id", paid);
        q.exec();
    }
    ScriptedPrompt prompt;
    receivables::TfrmARPayment* form = nullptr;
    documents::LineGrid* grid = nullptr;
    ASSERT_NO_FATAL_FAILURE(newPaymentOfA(form, grid));

    // One click in the invoice cell: the open invoices of the customer, dropped down.
    const QRect cell = grid->visualRect(grid->model()->index(0, int(PmtColumn::InvoiceNo)));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    QComboBox* box = nullptr;
    // Polls for the visible editor and its open popup; hidden editors of earlier cells may still
    // exist.
    const auto droppedDown = [&] {
        for (QComboBox* c : grid->viewport()->findChildren<QComboBox*>("cboInvoice"))
            if (c->isVisible()) box = c;
        return box && box->view()->isVisible();
    };
    EXPECT_TRUE(QTest::qWaitFor(droppedDown, 10000)) << "the pick list drops down";
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->view()->isVisible()) << "the list is dropped down";
    QStringList offered;
    for (int i = 0; i < box->count(); ++i) offered << box->itemText(i);
    // The blank entry first, then only the customer's invoices still owing: 1003 (settled) and
    // 2001 (another customer's) are left out.
    EXPECT_EQ(offered, (QStringList{"", "1001", "1002"}));
    // Choosing one fills the line.
    const int at = box->findText("1002");
    box->setCurrentIndex(at);
    emit box->activated(at);
    box->hidePopup();
    EXPECT_EQ(form->entry().lines().at(0).arInvoiceId, b);
    // The line shows the chosen invoice's 500.00 owing.
    EXPECT_EQ(grid->item(0, int(PmtColumn::Owing))->text(), "500.00");
    EXPECT_FALSE(grid->item(0, int(PmtColumn::Payment))->text().isEmpty());
    // Esc takes the choice back (the pick list takes the first): the ready
    // line stays, as it was when the user came onto it.
    QTest::keyClick(box, Qt::Key_Escape);
    QTest::keyClick(grid, Qt::Key_Escape);
    ASSERT_EQ(grid->rowCount(), 1) << "the ready line stays";
    EXPECT_FALSE(form->entry().lines().at(0).arInvoiceId);
    EXPECT_TRUE(grid->item(0, int(PmtColumn::Owing))->text().isEmpty());

    // The entry: a ready line is no invoice, so the customer may still change
    // (the line is readied again for the new one) and saving drops it.
    receivables::ARPaymentEntry e(db());
    e.startNew();
    ASSERT_TRUE(e.setCustomer(20001).allowed());
    EXPECT_TRUE(e.lines().isEmpty());
    ASSERT_TRUE(e.setChequeAmount(cents(1000)).allowed());
    ASSERT_EQ(e.lines().size(), 1);
    EXPECT_TRUE(e.setCustomer(20002).allowed()) << "the ready line does not hold the customer";
    EXPECT_EQ(e.lines().size(), 1);
    ASSERT_TRUE(e.setCustomer(20001).allowed());
    ASSERT_TRUE(e.setInvoice(0, a).allowed());
    EXPECT_FALSE(e.setCustomer(20002).allowed()) << "a line with its invoice does";
    e.cancel();

    // Keeps the form alive through Cancel so it can be deleted here without being deleted twice.
    form->setAttribute(Qt::WA_DeleteOnClose, false);
    form->btnCancelClick();
    delete form;
}

TEST_P(ARPaymentPostingTest, ListFilterOutstandingAndFind)
{
    const int a = invoice(20001, "1001", 100000), e = invoice(20002, "1002", 100000);
    // A1 is marked posted; A2 and E1 stay unposted.
    const int p0 = payment(20001, 1, 100, {{a, 100}}, "A1");
    payment(20001, 1, 200, {{a, 200}}, "A2");
    payment(20002, 2, 300, {{e, 300}}, "E1");
    db::Query q(db());
    q.lines() << R"(UPDATE "ARPmt" SET "Posted" = :t WHERE "PaymentID" = :id)";
    q.bind("t", true);
    q.bind("id", p0);
    q.exec();
    // Counts the ARPmt rows a filter lets through.
    auto count = [&](const db::Filter& f) {
        db::Table t(db(), "ARPmt");
        t.setFilter(f);
        t.open();
        int n = 0;
        for (t.first(); !t.eof(); t.next()) ++n;
        return n;
    };
    using receivables::PaymentsFilterChoice;
    PaymentsFilterChoice c;
    c.customerId = 20001;
    c.posted = PaymentsFilterChoice::Posted::No;
    // Customer 20001 and not posted: only A2. Posted: only A1.
    EXPECT_EQ(count(receivables::paymentsFilter(db(), c, true, true)), 1);
    c.posted = PaymentsFilterChoice::Posted::Yes;
    EXPECT_EQ(count(receivables::paymentsFilter(db(), c, true, false)), 1);
    PaymentsFilterChoice currency;
    currency.currencyId = euro; // the customers' currency
    // Filtering on the other currency leaves only that customer's E1.
    EXPECT_EQ(count(receivables::paymentsFilter(db(), currency, true, false)), 1);
    EXPECT_EQ(count(receivables::paymentsFilter(db(), {}, false, false)), 3);

    receivables::registerReceivablesWindows();
    ScriptedPrompt prompt;
    auto* list = new receivables::TfrmARPayments;
    list->show();
    // The Outstanding view, then narrowed to customer 20002 through the filter dialog's choice,
    // leaves E1 alone.
    list->mnuOutstandingClick();
    EXPECT_EQ(list->windowTitle(), "AR Payments (Outstanding)");
    receivables::TfrmARPaymentsFilter* filter = receivables::TfrmARPaymentsFilter::instance();
    filter->SetCustomerID(20002);
    list->applyFilterChoice();
    EXPECT_EQ(list->windowTitle(), "AR Payments (Outstanding, Filtered)");
    EXPECT_EQ(list->grid->model()->rowCount(), 1);
    // Find looks only among the rows the list shows.
    whenModal([&](QWidget* d) {
        d->findChild<QLineEdit*>("editCheque")->setText("A1");
        prompt.expect("Cheque 'A1' not found");
        d->findChild<QPushButton*>()->click();
        QTimer::singleShot(0, d, [d] { static_cast<QDialog*>(d)->reject(); });
    });
    list->mnuFindClick();
    // resetView drops both the outstanding view and the filter, so all three rows show again.
    list->resetView();
    EXPECT_EQ(list->windowTitle(), "AR Payments");
    EXPECT_EQ(list->grid->model()->rowCount(), 3);

    // The filter dialog: Delete empties a combo; Cancel, Esc and the close box
    // alike put back what it held when shown.
    auto* currencyBox = filter->findChild<ui::LookupCombo*>("cboCurrency");
    auto* customerBox = filter->findChild<ui::LookupCombo*>("cboCustomer");
    auto* postedNo = filter->findChild<QRadioButton*>("optPostedNo");
    QStringList posted;
    for (QRadioButton* b : filter->findChild<QGroupBox*>("grpPosted")->findChildren<QRadioButton*>()) posted << b->text();
    EXPECT_EQ(posted, (QStringList{"&Yes", "&No", "&All"}));
    auto shown = [&]() -> QString {
        return currencyBox->currentText() + "|" + customerBox->currentText() + "|" + (postedNo->isChecked() ? "No" : "-");
    };
    filter->SetCustomerID(20002);
    postedNo->setChecked(true);
    filter->show();
    test::chooseText(currencyBox, "Euro");
    // The snapshot used to check the restores: currency | customer | whether "No" is ticked.
    const QString before = shown();
    EXPECT_EQ(before, "Euro|Euro Shop  (EURO)|No");
    for (ui::LookupCombo* box : {currencyBox, customerBox}) QTest::keyClick(box, Qt::Key_Delete);
    EXPECT_EQ(shown(), "||No");
    // Hiding and showing again takes a new snapshot, so later restores return to the emptied
    // combos, not to the first values.
    filter->hide();
    filter->show();
    QTest::keyClick(customerBox, Qt::Key_Delete);
    filter->findChild<QRadioButton*>("optPostedAll")->setChecked(true);
    // Esc discards the Delete and the "All" choice made since the second show.
    QTest::keyClick(filter, Qt::Key_Escape);
    EXPECT_FALSE(filter->isVisible());
    EXPECT_EQ(shown(), "||No"); // as it was when shown the second time
    filter->show();
    test::chooseText(currencyBox, "Euro");
    // Cancel likewise discards the currency chosen after the third show.
    filter->findChild<QPushButton*>("btnCancel")->click();
    EXPECT_EQ(shown(), "||No");
}

// The list print: the list's rows in its order, each with its customer's
// number and name, the period and the Yes/No columns, and the report total,
// which is left out when no row prints.
TEST_P(ARPaymentPostingTest, ListPrintShowsEachCustomerAndTheTotal)
{
    const int a = invoice(20001, "1001", 100000), e = invoice(20002, "1002", 100000);
    payment(20001, 1, 100, {{a, 100}}, "A1");
    // E1 is marked reconciled so the Reconciled column shows one Yes and one No.
    const int euro = payment(20002, 2, 300, {{e, 300}}, "E1");
    db::Query q(db());
    q.lines() << R"(UPDATE "ARPmt" SET "Reconciled" = :t WHERE "PaymentID" = :id)";
    q.bind("t", true);
    q.bind("id", euro);
    q.exec();
    {
        receivables::TrptARPayments r(db(), db::Filter(), true, false);
        const report::PageModel pages = r.layout();
        ASSERT_EQ(pages.pageCount(), 1);
        auto column = [&](const QString& name) {
            QStringList texts;
            for (const report::PageText* t : pages.pages[0].allByName(name)) texts << t->text;
            return texts;
        };
        EXPECT_EQ(pages.pages[0].byName("lblTitle")->text, "AR Payments");
        EXPECT_EQ(column("ChequeNo"), QStringList({"A1", "E1"}));
        EXPECT_EQ(column("CustomerNo"), QStringList({"ACME", "EURO"}));
        EXPECT_EQ(column("CustomerName"), QStringList({"Acme Retail", "Euro Shop"}));
        EXPECT_EQ(column("Periodppyyyy"), QStringList({"3/2008", "3/2008"}));
        EXPECT_EQ(column("Reconciled"), QStringList({"No", "Yes"}));
        EXPECT_EQ(column("Posted"), QStringList({"No", "No"}));
        ASSERT_NE(pages.pages[0].byName("sumChequeAmount"), nullptr);
        // The total of the printed cheques: 1.00 + 3.00 = 4.00.
        EXPECT_EQ(pages.pages[0].byName("sumChequeAmount")->text, "4.00");
    }
    {
        // PaymentID −1 matches no payment, so no rows print and the total is left out of the page.
        receivables::TrptARPayments r(db(), db::Filter::eq(QStringLiteral("PaymentID"), -1), false, true);
        const report::PageModel pages = r.layout();
        ASSERT_GE(pages.pageCount(), 1);
        EXPECT_EQ(pages.pages[0].byName("lblTitle")->text, "AR Payments (Outstanding)");
        EXPECT_EQ(pages.pages[0].byName("sumChequeAmount"), nullptr);
    }
}

// The payment window's header: the caption names the cheque number once it is
// left, the address is the customer's on one line, and a posted payment says
// why it takes no new line. Esc undoes the current line (a new one goes);
// outside the lines it closes nothing and asks nothing.
TEST_P(ARPaymentPostingTest, PaymentWindowCaptionAddressEscAndPostedLines)
{
    const int a = invoice(20001, "1001", 100000);
    const int b = invoice(20001, "1002", 50000);
    db::Query c(db());
    // Six address parts, which the window joins onto one line with commas.
    c.lines() << R"(UPDATE "Customer" SET "AddressLine1" = :l1, "AddressLine2" = :l2, "City" = :city, "StateProv" = :st,)"
              << R"("ZipCode" = :zip, "Country" = :country WHERE "CustomerID" = :id)";
    for (const auto& [k, v] : QList<std::pair<QString, QString>>{
             {"l1", "1 Main St"}, {"l2", "Unit 4"}, {"city", "Surrey"}, {"st", "BC"}, {"zip", "V3S 8K2"}, {"country", "Canada"}})
        c.bind(k, v);
    c.bind("id", 20001);
    c.exec();

    ScriptedPrompt prompt;
    auto* form = new receivables::TfrmARPayment;
    form->startNew();
    form->show();
    QApplication::setActiveWindow(form);
    auto* chequeNo = form->findChild<QLineEdit*>("editChequeNo");
    chequeNo->setFocus();
    QTest::keyClicks(chequeNo, "C-9");
    EXPECT_EQ(form->windowTitle(), "New Payment");
    // The caption changes only when the cheque number field is left, not while typing.
    QTest::keyClick(chequeNo, Qt::Key_Tab); // left
    EXPECT_EQ(form->entry().header().chequeNo, "C-9");
    EXPECT_EQ(form->windowTitle(), "Payment Cheque C-9");
    form->btnCancelClick();

    // A stored line paying 995.00 with a 5.00 write-off to the default write-off account.
    const int open = payment(20001, 1, 99500, {{a, 99500, 0, 500, writeOffGL}}, "O-1");
    form = new receivables::TfrmARPayment;
    ASSERT_TRUE(form->locatePayment(open));
    form->show();
    QApplication::setActiveWindow(form);
    // QPointer turns null if Esc were to close and delete the form.
    QPointer<QWidget> alive(form);
    auto* grid = form->findChild<QTableWidget*>("DBGrid1");
    grid->setFocus();
    grid->setCurrentCell(0, int(PmtColumn::Payment));
    // Clearing the write-off also drops its account. Esc then brings back the whole stored line,
    // account included.
    grid->item(0, int(PmtColumn::Payment))->setText("7.00");
    grid->item(0, int(PmtColumn::WriteOff))->setText("");
    EXPECT_FALSE(form->entry().lines()[0].writeOffAccountId);
    QTest::keyClick(grid, Qt::Key_Escape);
    ASSERT_TRUE(alive);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->entry().lines()[0], receivables::readARPmtLines(db(), open)[0]); // the account came back too
    EXPECT_EQ(grid->item(0, int(PmtColumn::Payment))->text(), "995.00");
    // A line appended and given its invoice goes with Esc.
    form->newLine();
    ASSERT_TRUE(form->entry().setInvoice(1, b));
    QTest::keyClick(grid, Qt::Key_Escape);
    EXPECT_EQ(form->entry().lines().size(), 1);
    EXPECT_EQ(grid->rowCount(), 1);
    // Esc in the header keeps the window and gives the field back its text; the close box asks about the changes.
    auto* chequeField = form->findChild<QLineEdit*>("editChequeNo");
    chequeField->setFocus();
    QTest::keyClicks(chequeField, "X");
    QTest::keyClick(chequeField, Qt::Key_Escape);
    ASSERT_TRUE(alive);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(chequeField->text(), "O-1");
    // Closing with the header change asks to save. No closes without writing, so the stored cheque
    // number is unchanged.
    prompt.expect("Do you want to save changes?", ui::No);
    form->close();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(field("ARPmt", "PaymentID", open, "ChequeNo").toString(), "O-1");

    // Marked posted directly so the window opens read-only.
    const int p = payment(20001, 1, 1000, {{a, 1000}}, "P-1");
    db::Query posted(db());
    posted.lines() << R"(UPDATE "ARPmt" SET "Posted" = :t WHERE "PaymentID" = :id)";
    posted.bind("t", true);
    posted.bind("id", p);
    posted.exec();
    form = new receivables::TfrmARPayment;
    ASSERT_TRUE(form->locatePayment(p));
    form->show();
    EXPECT_EQ(form->findChild<QLabel*>("txtAddress")->text(), "1 Main St, Unit 4, Surrey, BC, V3S 8K2, Canada");
    EXPECT_TRUE(form->findChild<QLabel*>("lblPosted")->isVisible());
    prompt.expect(receivables::postedPaymentMessage());
    // newLine on a posted payment shows the posted message and adds nothing.
    form->newLine();
    EXPECT_EQ(form->entry().lines().size(), 1);
    form->btnCancelClick();
}

// A click on another line's account cell while the current line is refused
// when left opens no lookup: the user stays on the refused line, and the
// other line is not changed under it. The click comes as the user makes it:
// from the invoice cell of a line whose write-off has no account, the
// invoice's pick list open there.
TEST_P(ARPaymentPostingTest, AClickOnAnotherLinesAccountWhileTheLineIsRefusedOpensNothing)
{
    const int a = invoice(20001, "1001", 100000);
    invoice(20001, "1002", 50000);
    // 970.00 paid + 20.00 discount + 10.00 written off settles the 1,000.00 invoice, so the stored
    // first line is valid.
    const int p = payment(20001, 1, 98000, {{a, 98000 - 1000, 2000, 1000, writeOffGL}}, "K-2");
    ScriptedPrompt prompt;
    // Every prompt is answered OK, so each refusal shown is simply acknowledged.
    prompt.answerAnyWith(ui::OK);
    auto* form = new receivables::TfrmARPayment;
    ASSERT_TRUE(form->locatePayment(p));
    form->show();
    QApplication::setActiveWindow(form);
    auto* grid = form->findChild<documents::LineGrid*>("DBGrid1");
    const auto centre = [&](int row, PmtColumn c) { return grid->visualRect(grid->model()->index(row, int(c))).center(); };
    // The invoice editor counts only while it has focus inside this grid's viewport.
    const auto pickList = [&]() -> QComboBox* {
        auto* box = qobject_cast<QComboBox*>(QApplication::focusWidget());
        return box && box->objectName() == "cboInvoice" && grid->viewport()->isAncestorOf(box) ? box : nullptr;
    };
    // A new line: its invoice chosen from the pick list, a write-off typed, its account cleared.
    grid->setFocus();
    // Page Down on the last line appends a second line and opens its invoice pick list.
    QTest::keyClick(grid, Qt::Key_PageDown);
    ASSERT_EQ(grid->rowCount(), 2);
    ASSERT_EQ(grid->currentRow(), 1);
    QComboBox* box = pickList();
    ASSERT_NE(box, nullptr) << "the invoice's pick list";
    box->setCurrentIndex(box->findText("1002"));
    emit box->activated(box->currentIndex());
    ASSERT_TRUE(form->entry().lines().at(1).arInvoiceId);
    // A 1.00 write-off brings in the default account, and Delete then clears it. The line is now
    // one that is refused when left.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, centre(1, PmtColumn::WriteOff));
    QTest::keyClicks(QApplication::focusWidget(), "1");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab); // to the account, which the write-off brought
    ASSERT_EQ(grid->currentColumn(), int(PmtColumn::WriteOffAccount));
    ASSERT_TRUE(form->entry().lines().at(1).writeOffAccountId);
    QTest::keyClick(grid, Qt::Key_Delete);
    ASSERT_FALSE(form->entry().lines().at(1).writeOffAccountId);
    // Back on the invoice cell, its pick list open.
    grid->setCurrentCell(1, int(PmtColumn::InvoiceNo));
    ASSERT_NE(pickList(), nullptr) << "the invoice cell's editor open";
    ASSERT_TRUE(prompt.seenTexts().isEmpty()) << prompt.seenTexts().join(" / ").toStdString();

    // Every 5 ms the watch rejects any visible modal dialog and records its title, so a lookup
    // that opened would be caught and closed.
    QStringList opened;
    QTimer watch;
    watch.setInterval(5);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget()); modal && modal->isVisible()) {
            opened << modal->windowTitle();
            modal->reject();
        }
    });
    watch.start();
    const QRect account = grid->visualRect(grid->model()->index(0, int(PmtColumn::WriteOffAccount)));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, QPoint(account.left() + 20, account.center().y()));
    // Runs the deferred steps the click queued before anything is checked.
    EXPECT_TRUE(deferredStepsRun());
    watch.stop();
    EXPECT_EQ(prompt.seenTexts(), QStringList{"Field 'Write-off GL Account' must have a value...\nMake changes or press Esc to undo"});
    EXPECT_TRUE(opened.isEmpty()) << opened.join(" / ").toStdString();
    EXPECT_EQ(grid->currentRow(), 1);
    EXPECT_EQ(form->entry().lines().at(0), receivables::readARPmtLines(db(), p).at(0));
    // Answers No to saving so closing writes nothing.
    prompt.answerAnyWith(ui::No);
    form->close();
}

// The payment grid's keys, the write-off lookups with their on-the-spot
// refusals, Delete on the account columns, and Enter and Page Down through
// the header.
TEST_P(ARPaymentPostingTest, EntryGridKeysAndWriteOffLookups)
{
    const int a = invoice(20001, "1001", 100000);
    // An invoice with nothing owing, which the outstanding-only list must hide.
    const int paid = invoice(20001, "0900", 5000);
    db::Query settle(db());
    settle.lines() << R"(UPDATE "ARInv" SET "Owing" = :z WHERE "ARInvoiceID" = :id)";
    settle.bind("z", QVariant::fromValue(Money()));
    settle.bind("id", paid);
    settle.exec();
    // A suspended account, which the account lookup may offer but the line refuses.
    const int suspended = account("6600", "Old bad debts");
    db::Query s(db());
    s.lines() << R"(UPDATE "GLAccnt" SET "Suspended" = :t WHERE "GLAccountID" = :id)";
    s.bind("t", true);
    s.bind("id", suspended);
    s.exec();
    // A stored line with the default write-off account and sub-account 3, so every account column
    // has text.
    const int p = payment(20001, 1, 98000, {{a, 98000 - 1000, 2000, 1000, writeOffGL, 3}}, "K-1");

    ScriptedPrompt prompt;
    auto* form = new receivables::TfrmARPayment;
    ASSERT_TRUE(form->locatePayment(p));
    form->show();
    QApplication::setActiveWindow(form); // focus moving between controls
    auto* grid = form->findChild<documents::LineGrid*>("DBGrid1");
    ASSERT_NE(grid, nullptr);
    const auto& line = [&]() -> const ARPmtLine& { return form->entry().lines().at(0); };
    // "-" marks a cell that has no item, as distinct from an empty one.
    auto text = [&](int row, PmtColumn c) { return grid->item(row, int(c)) ? grid->item(row, int(c))->text() : QString("-"); };
    EXPECT_EQ(text(0, PmtColumn::InvoiceNo), "1001");
    EXPECT_EQ(text(0, PmtColumn::WriteOffAccount), "6500");
    EXPECT_EQ(text(0, PmtColumn::Sub1), "S3");
    EXPECT_EQ(text(0, PmtColumn::Name), "Bad debts - Sub three");

    // Enter: the invoice's own columns go to Payment, then column by column.
    grid->setFocus();
    // From Date, the invoice's read-only columns are skipped, and Enter then steps one column at a
    // time.
    grid->setCurrentCell(0, int(PmtColumn::Date));
    QList<int> visited;
    for (int i = 0; i < 5; ++i) {
        QTest::keyClick(grid, Qt::Key_Return);
        visited << grid->currentColumn();
    }
    EXPECT_EQ(visited, (QList<int>{int(PmtColumn::Payment), int(PmtColumn::Discount), int(PmtColumn::WriteOff),
                                   int(PmtColumn::WriteOffAccount), int(PmtColumn::Sub1)}));

    // A typed key opens the account lookup with the key; a suspended account is refused at once.
    QStringList seen;
    // The lookup opens with the typed "6" and picks the suspended account. The refusal keeps the
    // line's original account.
    whenModal([&](QWidget*) {
        QCoreApplication::sendPostedEvents();
        ledger::TfrmGLAccountSearch* dlg = ledger::TfrmGLAccountSearch::instance();
        seen << dlg->windowTitle() << dlg->editGLAccount->text();
        dlg->LocateGLAccountID(suspended);
        dlg->btnOK->click();
    });
    prompt.expect("GL Account has been suspended");
    grid->setCurrentCell(0, int(PmtColumn::WriteOffAccount));
    QTest::keyClick(grid, '6');
    EXPECT_EQ(seen, (QStringList{"GL Account", "6"}));
    EXPECT_EQ(line().writeOffAccountId, writeOffGL);
    // A gone account: "not found", from the rule the window shows.
    EXPECT_EQ(receivables::mayUseWriteOffAccount(db(), 999, 0).message,
              "GL Account not found...\nPress Esc or enter a different account no");
    EXPECT_EQ(receivables::mayUseWriteOffSubAccount(db(), 2, 999, 0).message,
              "Subaccount not found...\nSelect a different subaccount or press Esc to undo");
    EXPECT_EQ(receivables::mayUseWriteOffSubAccount(db(), 2, 999, 0).column, int(PmtColumn::Sub2));
    // The sub-account lookup of its dimension; "no sub-account" clears it.
    whenModal([&](QWidget*) {
        QCoreApplication::sendPostedEvents();
        ledger::TfrmGLAccountSubSearch* dlg = ledger::TfrmGLAccountSubSearch::instance();
        seen << dlg->windowTitle();
        // Ticking chkSubUsed chooses no sub-account, which clears Sub1.
        dlg->chkSubUsed->click();
        dlg->btnOK->click();
    });
    form->lookup(0, int(PmtColumn::Sub1));
    EXPECT_EQ(seen.last(), "GL Subaccount 1");
    EXPECT_FALSE(line().writeOffSub1Id);
    EXPECT_EQ(text(0, PmtColumn::Sub1), "");
    // The name column searches accounts by name and takes the choice.
    const int other = account("6700", "Allowances");
    whenModal([&](QWidget*) {
        QCoreApplication::sendPostedEvents();
        ledger::TfrmGLAccountSearch* dlg = ledger::TfrmGLAccountSearch::instance();
        seen << dlg->editAccountName->text();
        dlg->LocateGLAccountID(other);
        dlg->btnOK->click();
    });
    grid->setCurrentCell(0, int(PmtColumn::Name));
    // A typed letter in the Name column opens the search with that letter as the account name.
    QTest::keyClick(grid, 'a');
    EXPECT_EQ(seen.last(), "a");
    EXPECT_EQ(line().writeOffAccountId, other);
    EXPECT_EQ(text(0, PmtColumn::Name), "Allowances");

    // Delete: the account column clears the account, the name column account and sub-accounts.
    form->entry().setWriteOffAccount(0, other, 3);
    grid->setCurrentCell(0, int(PmtColumn::WriteOffAccount));
    QTest::keyClick(grid, Qt::Key_Delete);
    EXPECT_FALSE(line().writeOffAccountId);
    EXPECT_EQ(line().writeOffSub1Id, 3);
    form->entry().setWriteOffAccount(0, other, 3);
    grid->setCurrentCell(0, int(PmtColumn::Name));
    QTest::keyClick(grid, Qt::Key_Delete);
    EXPECT_FALSE(line().writeOffAccountId);
    EXPECT_FALSE(line().writeOffSub1Id);

    // With nothing written off and no account, Enter on the account goes past the
    // last line: a new line, on its invoice; Page Down keeps to that one empty line.
    form->entry().setAmounts(0, cents(98000), cents(2000), Money());
    grid->setCurrentCell(0, int(PmtColumn::WriteOffAccount));
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_EQ(grid->rowCount(), 2);
    EXPECT_EQ(grid->currentRow(), 1);
    EXPECT_EQ(grid->currentColumn(), int(PmtColumn::InvoiceNo));
    // Page Down on the empty new line adds no further line.
    QTest::keyClick(grid, Qt::Key_PageDown);
    EXPECT_EQ(grid->rowCount(), 2);
    // The open invoice drop-down (closed editors go later).
    auto invoiceBox = [&]() -> QComboBox* {
        for (QComboBox* c : grid->viewport()->findChildren<QComboBox*>("cboInvoice"))
            if (c->isVisible()) return c;
        return nullptr;
    };
    // The drop-down offers the invoices still owing; "Outstanding" off offers all.
    auto* box = invoiceBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->findText("0900"), -1);
    EXPECT_GE(box->findText("1001"), 0);
    EXPECT_TRUE(form->findChild<QAction*>("mnuOutstanding")->isChecked());
    // Turning Outstanding off offers settled invoices such as 0900 as well.
    form->findChild<QAction*>("mnuOutstanding")->trigger();
    EXPECT_FALSE(form->outstandingOnly());
    // Leaving the untouched new line removes it, so a new line is added again to see the wider
    // list.
    grid->setCurrentCell(0, int(PmtColumn::Payment));
    QCoreApplication::processEvents(); // the untouched line goes when left
    EXPECT_EQ(grid->rowCount(), 1);
    form->newLine();
    box = invoiceBox();
    ASSERT_NE(box, nullptr);
    EXPECT_GE(box->findText("0900"), 0);
    // Choosing the invoice already on the payment is refused at once; the
    // line's invoice cell shows what the line holds.
    prompt.expect("Invoice '1001' is already on this payment");
    const int again = box->findText("1001");
    box->setCurrentIndex(again);
    emit box->activated(again);
    EXPECT_FALSE(form->entry().lines().at(1).arInvoiceId);
    ASSERT_NE(invoiceBox(), nullptr);
    EXPECT_EQ(invoiceBox()->currentText(), "") << "the line's invoice: none";

    // Shift+Tab on the first cell goes back to the year.
    QApplication::setActiveWindow(form); // the lookups were the active windows
    grid->setCurrentCell(0, int(PmtColumn::InvoiceNo));
    ASSERT_EQ(form->focusWidget(), invoiceBox()); // the editor shows on every cell
    // Shift+Tab out of the first cell leaves the grid for the year field.
    QTest::keyClick(form->focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(test::focusedName(form), "editGLYear");
    // The year is edited as two digits and shown with four.
    auto* year = form->findChild<QLineEdit*>("editGLYear");
    EXPECT_EQ(year->text(), "08");
    year->selectAll();
    // "09" is expanded to 2009 when the field is left.
    QTest::keyClicks(year, "09");

    // Enter moves through the header; Page Down goes to the grid's first line.
    auto* chequeNo = form->findChild<QLineEdit*>("editChequeNo");
    chequeNo->setFocus();
    // Enter moves from cheque number to bank to amount. Leaving the year earlier stored the year.
    QTest::keyClick(chequeNo, Qt::Key_Return);
    EXPECT_EQ(test::focusedName(form), "cboBank");
    QTest::keyClick(form->focusWidget(), Qt::Key_Return);
    EXPECT_EQ(test::focusedName(form), "editChequeAmount");
    EXPECT_EQ(year->text(), "2009");
    EXPECT_EQ(form->entry().header().glYear, 2009);
    // The amount is edited plain and shown with its separators once left.
    auto* amount = form->findChild<QLineEdit*>("editChequeAmount");
    amount->selectAll();
    // The amount is shown with separators once left, and plain again when focused for editing.
    QTest::keyClicks(amount, "1234.5");
    QTest::keyClick(amount, Qt::Key_Return);
    EXPECT_EQ(test::focusedName(form), "editPaymentDate");
    EXPECT_EQ(form->entry().header().chequeAmount, std::optional<Money>(cents(123450)));
    EXPECT_EQ(amount->text(), "1,234.50");
    amount->setFocus();
    EXPECT_EQ(amount->text(), "1234.50");
    // Page Down from the header goes to the first line's invoice cell.
    QTest::keyClick(form->focusWidget(), Qt::Key_PageDown);
    EXPECT_EQ(form->focusWidget(), grid);
    EXPECT_EQ(grid->currentRow(), 0);
    EXPECT_EQ(grid->currentColumn(), int(PmtColumn::InvoiceNo));
    // Delete in the bank combo clears the bank.
    QTest::keyClick(form->findChild<ui::LookupCombo*>("cboBank"), Qt::Key_Delete);
    EXPECT_FALSE(form->entry().header().bankId);
    form->btnCancelClick();

    // A new payment with only its cheque number typed is a change to ask about.
    form = new receivables::TfrmARPayment;
    form->startNew();
    form->show();
    // Only the cheque number is typed, but closing still asks. Cancel keeps the window open.
    QTest::keyClicks(form->findChild<QLineEdit*>("editChequeNo"), "Z9");
    prompt.expect("Do you want to save changes?", ui::Cancel);
    form->close();
    EXPECT_TRUE(form->isVisible());
    form->btnCancelClick();
}

// The list's toolbar, its pop-up (Phone and E-Mail follow the payment's
// customer, Reconciled is ticked for a reconciled payment) and the find
// dialog, whose customer number is checked when it is left.
TEST_P(ARPaymentPostingTest, ListToolbarContactCommandsAndFindDialog)
{
    const int a = invoice(20001, "1001", 100000), e = invoice(20002, "1002", 100000);
    const int acme = payment(20001, 1, 100, {{a, 100}}, "A1");
    const int euroPayment = payment(20002, 2, 300, {{e, 300}}, "E1");
    db::Query c(db());
    c.lines() << R"(UPDATE "Customer" SET "Phone" = :p, "EMail" = :m WHERE "CustomerID" = :id)";
    // Only customer 20001 gets a phone and e-mail, so the other customer's payment disables both
    // commands.
    c.bind("p", "555-0100");
    c.bind("m", "pay@acme.test");
    c.bind("id", 20001);
    c.exec();

    receivables::registerReceivablesWindows();
    ScriptedPrompt prompt;
    auto* list = new receivables::TfrmARPayments;
    list->show();
    QStringList toolbar;
    for (QPushButton* b : list->panelButtons->findChildren<QPushButton*>()) toolbar << b->text();
    EXPECT_EQ(toolbar, (QStringList{"New", "Edit", "Delete", "Filter", "Find"}));
    QStringList popup;
    for (QAction* act : list->findChild<QMenu*>("PopupMenu1")->actions())
        if (!act->isSeparator()) popup << act->text();
    EXPECT_EQ(popup, (QStringList{"&New", "&Edit", "&Delete", "Reconciled", "Phone", "E-Mail", "Customer"}));

    // Phone and E-Mail only for a customer who has them.
    ASSERT_TRUE(list->locatePayment(euroPayment));
    EXPECT_FALSE(list->popPhone->isEnabled());
    EXPECT_FALSE(list->popEMail->isEnabled());
    ASSERT_TRUE(list->locatePayment(acme));
    EXPECT_TRUE(list->popPhone->isEnabled());
    EXPECT_TRUE(list->popEMail->isEnabled());
    // Catches the opened mailto link instead of handing it to the desktop.
    RecordingOpener opener;
    setShellOpener(&opener);
    list->popEMail->trigger();
    setShellOpener(nullptr);
    EXPECT_EQ(opener.opened, QStringList{"mailto:pay@acme.test"});
    shell::TfrmDialer dialer({[](const QString&, const QString&, const QString& d) { return d; }, [](auto&&...) {}});
    // Registers the dialer so the list's Phone command finds this one and its dialog can be read.
    ui::registerWindow(&dialer, "frmDialer");
    QString dialed;
    whenModal([&](QWidget* d) {
        dialed = dialer.ContactName() + "|" + dialer.PhoneNumber();
        static_cast<QDialog*>(d)->reject();
    });
    list->popPhone->trigger();
    EXPECT_EQ(dialed, "Acme Retail|555-0100");
    // Reconciled is ticked in the menu and the pop-up after the current payment.
    auto* reconciled = list->findChild<QAction*>("mnuReconciled");
    EXPECT_FALSE(reconciled->isChecked());
    list->mnuReconciledClick();
    EXPECT_TRUE(reconciled->isChecked());
    EXPECT_TRUE(list->findChild<QAction*>("popReconciled")->isChecked());
    EXPECT_TRUE(field("ARPmt", "PaymentID", acme, "Reconciled").toBool());

    // The Find button: a customer number that is no customer's is reported when
    // the field is left; a number found picks the customer, and OK moves the list.
    QStringList steps;
    // Leaving the customer number with an unknown number reports it, keeps focus on the number and
    // empties the combo. A known number selects its customer, and OK moves the list to E1.
    whenModal([&](QWidget* d) {
        auto* find = qobject_cast<receivables::TfrmARPaymentsFind*>(d);
        ASSERT_NE(find, nullptr);
        steps << find->windowTitle();
        QApplication::setActiveWindow(find);
        find->editCustomer->setFocus();
        QTest::keyClicks(find->editCustomer, "NOPE");
        prompt.expect("Customer no. 'NOPE' not found");
        find->editCheque->setFocus(); // leaving the number
        steps << test::focusedName(find) << find->cboCustomer->currentText();
        find->editCustomer->clear();
        QTest::keyClicks(find->editCustomer, "EURO");
        steps << find->cboCustomer->currentText();
        find->editCheque->setFocus();
        find->editCheque->setText("E1");
        find->btnOKClick();
    });
    ASSERT_TRUE(list->locatePayment(acme));
    list->findChild<QPushButton*>("btnFind")->click();
    EXPECT_EQ(steps, (QStringList{"Find Payment", "editCustomer", "", "Euro Shop"}));
    EXPECT_EQ(list->tblARPmt().asInteger("PaymentID"), euroPayment);
    // Closing emptied the dialog.
    auto* find = ui::findWindow<receivables::TfrmARPaymentsFind>("frmARPaymentsFind");
    ASSERT_NE(find, nullptr);
    EXPECT_EQ(find->editCustomer->text(), "");
    EXPECT_EQ(find->editCheque->text(), "");
    // Cheque and customer that do not go together.
    EXPECT_FALSE([&] {
        find->editCustomer->setText("ACME");
        test::chooseText(find->cboCustomer, "Acme Retail");
        find->editCheque->setText("E1");
        prompt.expect("Cheque 'E1' not found for 'Acme Retail'");
        return find->btnOKClick();
    }());

    // The Filter button opens the filter dialog.
    whenModal([&](QWidget* d) {
        steps << d->windowTitle();
        static_cast<QDialog*>(d)->reject();
    });
    list->findChild<QPushButton*>("btnFilter")->click();
    EXPECT_EQ(steps.last(), "AR Payments Filter");
}

// Another customer taken in the customer combo while an invoice is paid is
// refused once; the payment keeps its customer, and its lines show as the
// payment holds them: the blank line Enter appended is gone from the grid
// with the payment's, so nothing is typed into a line the payment no longer has.
TEST_P(ARPaymentPostingTest, AnotherCustomerRefusedWhileAnInvoiceIsPaidShowsThePaymentsLines)
{
    const int a = invoice(20001, "1001", 100000);
    // Two ways a user can take another customer in the combo; both must end in the same single
    // refusal.
    const struct {
        const char* how;
        std::function<void(ui::LookupCombo*)> take;
    } ways[] = {
        {"the wheel over the customer combo", [](ui::LookupCombo* combo) { test::wheelDown(combo); }},
        {"a click in the open list", [](ui::LookupCombo* combo) { ASSERT_TRUE(test::takeKey(combo, 20002)); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        ScriptedPrompt prompt;
        receivables::TfrmARPayment* form = nullptr;
        documents::LineGrid* grid = nullptr;
        ASSERT_NO_FATAL_FAILURE(newPaymentOfA(form, grid));
        // Keeps the form alive through Cancel so the loop can delete it itself.
        form->setAttribute(Qt::WA_DeleteOnClose, false);

        // 1001 paid on the first line; Enter through its columns appends a blank second one.
        const QRect cell = grid->visualRect(grid->model()->index(0, int(PmtColumn::InvoiceNo)));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        QComboBox* box = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] {
            for (QComboBox* c : grid->viewport()->findChildren<QComboBox*>("cboInvoice"))
                if (c->isVisible()) box = c;
            return box && box->view()->isVisible();
        })) << "the invoice's pick list drops down";
        const int at = box->findText("1001");
        box->setCurrentIndex(at);
        emit box->activated(at);
        box->hidePopup();
        ASSERT_EQ(form->entry().lines().at(0).arInvoiceId, a);
        grid->setFocus();
        // Enter through the line's columns until past its end appends a blank second line; at most
        // 8 presses.
        for (int i = 0; i < 8 && grid->rowCount() < 2; ++i) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        ASSERT_EQ(grid->rowCount(), 2);
        ASSERT_EQ(grid->currentRow(), 1);

        auto* customer = form->findChild<ui::LookupCombo*>("cboCustomer");
        prompt.expect("Customer cannot be changed unless invoices are removed first");
        way.take(customer);
        // An ASSERT inside take only returns from the lambda, so the fatal failure is checked
        // here.
        if (HasFatalFailure()) return;
        EXPECT_TRUE(prompt.allUsed());
        EXPECT_EQ(prompt.seenTexts().size(), 1) << "refused once";
        EXPECT_EQ(form->entry().header().customerId, 20001);
        EXPECT_EQ(customer->chosenKey(), QVariant(20001)) << "the combo shows the payment's customer";
        EXPECT_EQ(form->findChild<QLineEdit*>("editCustomerNo")->text(), "ACME");
        // After the refusal, the blank second line is gone from the payment and the grid, leaving
        // only the 1001 line.
        ASSERT_EQ(form->entry().lines().size(), 1) << "the blank line is dropped from the payment";
        EXPECT_EQ(grid->rowCount(), 1) << "the grid shows the payment's lines";
        EXPECT_EQ(grid->item(0, int(PmtColumn::InvoiceNo))->text(), "1001");
        form->btnCancelClick();
        delete form;
    }
}

// Runs every TEST_P of the fixture once for each engine the macro lists.
KT7_RECEIVABLES_ENGINES(ARPaymentPostingTest);

} // namespace
} // namespace kt7::test
