// AP invoices on each engine: entry (vendor terms, save refusals, cancel,
// copy, a crashed entry), and posting into vendor balances and unposted
// journal vouchers.
#include "PayablesFixture.h"
#include "support/LookupChoice.h"

#include "database/CompanyDatabase.h"
#include "documents/DocumentList.h"
#include "payables/APInvoice.h"
#include "payables/APInvoiceEntry.h"
#include "payables/APInvoicePosting.h"
#include "platform/db/Query.h"
#include "platform/system/Clock.h"
#include "platform/system/Error.h"
#include "support/EngineSchema.h"
#include "payables/APInvoiceForm.h"
#include "payables/APInvoiceChequesForm.h"
#include "payables/APInvoicesFindForm.h"
#include "payables/APInvoicesForm.h"
#include "payables/APReports.h"
#include "payables/APReportsForm.h"
#include "platform/report/PrinterService.h"
#include "platform/ui/WindowRegistry.h"
#include "shell/KT7Form.h"
#include "shell/PreviewForm.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QMap>
#include <QRadioButton>
#include <QTimer>
#include "payables/APInvoicesPostForm.h"
#include "payables/PayablesWindows.h"
#include "payables/VendorsForm.h"
#include "platform/ui/DateEdit.h"
#include "shell/ModuleWindows.h"
#include <QCoreApplication>
#include <QPointer>
#include <QTest>
#include <QListWidget>
#include <QTableWidget>
#include <atomic>
#include <future>
#include <thread>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <QProcess>
#include <QSqlQuery>
#include <QThread>

namespace kt7::test {
namespace {

using payables::APInvoiceEntry;
using payables::APInvoicePostingRun;

// Exercises accounts-payable invoice entry, posting, reports and windows on each database engine
// through parameterized GoogleTest fixtures; amounts in the tests are written in cents through
// this helper. APInvoiceTest seeds a company whose default period is 3 of 2008, fixes today at 15
// Mar 2008, and creates four GL accounts, three currencies and five vendors with different terms.
// Its helpers save invoices through APInvoiceEntry and read row counts, vendor balances and
// journal vouchers straight from the tables. APReportsTest adds invoices written as raw rows for
// the report cases, and APInvoiceWindowsTest builds the main shell form around each window test.
// Each test acts through the entry, the posting run or a form, then checks both the returned
// Decision and what was stored.
Money cents(qint64 c) { return Money::fromCents(c); }

// Due and discount dates from the vendor's terms.
TEST(APInvoiceTerms, DueAndDiscountDates)
{
    // One row of the date table: invoice date, the vendor's delay and discount days, and the due
    // and discount dates expected back; an invalid QDate means no date.
    struct Case {
        QDate invoice;
        int delay;
        std::optional<int> discDays;
        QDate due, discount;
    };
    // 1 Mar + 30 days is 31 Mar and + 10 is 11 Mar; 20 Feb 2008 + 10 crosses the leap day to 1
    // Mar; 20 Dec + 20 rolls into 9 Jan 2009. Zero, absent or negative discount days give no
    // discount date, while a zero delay leaves the due date on the invoice date.
    const Case cases[] = {
        {QDate(2008, 3, 1), 30, 10, QDate(2008, 3, 31), QDate(2008, 3, 11)},
        {QDate(2008, 3, 5), 30, 10, QDate(2008, 4, 4), QDate(2008, 3, 15)},
        {QDate(2008, 2, 20), 10, 1, QDate(2008, 3, 1), QDate(2008, 2, 21)},
        {QDate(2008, 3, 1), 0, 0, QDate(2008, 3, 1), QDate()}, // no discount days: no discount date
        {QDate(2008, 3, 1), 15, std::nullopt, QDate(2008, 3, 16), QDate()},
        {QDate(2008, 12, 20), 20, -3, QDate(2009, 1, 9), QDate()},
        {QDate(), 30, 10, QDate(), QDate()}, // no invoice date: no dates
    };
    // Both functions get the same inputs, and the streamed invoice date names the failing row.
    for (const Case& c : cases) {
        EXPECT_EQ(payables::dueDateFor(c.invoice, c.delay), c.due) << c.invoice.toString().toStdString();
        EXPECT_EQ(payables::discountDateFor(c.invoice, c.discDays), c.discount) << c.invoice.toString().toStdString();
    }
    // Discount amounts: RoundNearest(amount x percent) / 100.
    EXPECT_EQ(payables::discountFor(Money::fromUnits(12345600), 2.0, std::nullopt), cents(2469));
    // 10.05 at 50% is 5.025, which rounds to the nearest cent as 5.03; the row above, 1234.56 held
    // as 12345600 ten-thousandths at 2%, is 24.6912 and rounds to 24.69.
    EXPECT_EQ(payables::discountFor(cents(1005), 50.0, std::nullopt), cents(503));
    // An empty invoice amount yields no discount at all, even though a discount amount is passed
    // as the third argument.
    EXPECT_EQ(payables::discountFor(Money(), 2.0, cents(5)), std::nullopt);
    // With no percent, the third argument is what comes back as the discount.
    EXPECT_EQ(payables::discountFor(cents(100), std::nullopt, cents(5)), cents(5));
    // 100.00 invoiced against 90.00 of GL lines: the message names the lines' total, the invoice
    // amount and the 10.00 by which to raise the lines.
    EXPECT_EQ(payables::amountMismatchMessage(cents(10000), cents(9000)).toStdString(),
              "Invoice Amount does not match the total of the GL Amounts: 90.00\nIf the invoice amount 100.00 is correct, "
              "increase the GL amount(s) by 10.00");
    // When the lines exceed the amount, the same message asks for a decrease by the difference.
    EXPECT_TRUE(payables::amountMismatchMessage(cents(10000), cents(11000)).endsWith("decrease the GL amount(s) by 10.00"));
    // Equal totals give an empty message.
    EXPECT_TRUE(payables::amountMismatchMessage(cents(10000), cents(10000)).isEmpty());
}

// Fixture shared by the entry and posting tests: a company in period 3 of 2008 with GL accounts,
// currencies and vendors of different terms, plus readers of what was stored.
class APInvoiceTest : public PayablesTest {
protected:
    void SetUp() override
    {
        PayablesTest::SetUp();
        // If the base SetUp skipped the test, nothing is seeded and the clock is left alone.
        if (IsSkipped()) return;
        // Every new invoice takes today's date from this fixed clock, 15 Mar 2008 unless a test
        // moves it.
        setClock(&clock_);
        // The company's default period 3 of 2008 becomes the GL period and year of each new
        // invoice.
        db::Table c(db(), "Company.DAT");
        c.open();
        c.edit();
        c.setValue("FiscalYear", 2008);
        c.setValue("DefaultPeriodYYYY", 2008);
        c.setValue("DefaultPeriodPP", 3);
        c.post();
        // Accounts get IDs 1 to 4 in this order; they must exist before currency() runs, because
        // each currency reads the payables and gainLoss members.
        expense = account("5000", "Purchases");
        freight = account("5100", "Freight");
        payables = account("2000", "Payables");
        gainLoss = account("7900", "Exchange");
        // Dollars at rate 1 is the home currency, Euro at 1.25 converts on posting, and Peso has
        // rate 0, which the report tests expect to show without a domestic line.
        homeCur = currency("Dollars", 1.0);
        euro = currency("Euro", 1.25);
        noRate = currency("Peso", 0);
        // Vendor 10005 carries a 2% discount over 10 days, a 30-day delay and a default
        // description; 10006 has only a 15-day delay; 10007 and 10008 bill in Euro and Peso; 10009
        // is suspended.
        addVendor(db(), 10005, "ACME", "Acme Supplies", homeCur,
                  {{"DiscPC", 2.0}, {"DiscDays", 10}, {"DelayDays", 30}, {"DefaultInvDescription", "Supplies"}});
        addVendor(db(), 10006, "PLAIN", "Plain Co", homeCur, {{"DelayDays", 15}});
        addVendor(db(), 10007, "EURO", "Euro Parts", euro, {{"DelayDays", 30}});
        addVendor(db(), 10008, "PESO", "Peso Goods", noRate, {{"DelayDays", 30}});
        addVendor(db(), 10009, "OLD", "Old Vendor", homeCur, {{"Suspended", true}});
    }
    void TearDown() override
    {
        // The clock is cleared before the base TearDown so nothing that runs afterwards still
        // points at clock_, which dies with the fixture.
        setClock(nullptr);
        PayablesTest::TearDown();
    }
    int account(const QString& number, const QString& name)
    {
        // IDs come from the fixture's own counter, 1, 2, 3 and so on, not from the database.
        const int id = ++lastAccount_;
        insertRow(db(), "GLAccnt", {{"GLAccountID", id}, {"GLAccount", number}, {"AccountName", name}, {"AccountType", 1}});
        return id;
    }
    int currency(const QString& name, double rate)
    {
        // Takes the database's next CurrencyID, points every AP and AR account at the payables
        // account and the exchange account at gainLoss, and returns the new ID.
        return int(db().insertWithNextId("Currency", "CurrencyID",
                                         {{"CurrencyName", name},
                                          {"ExchangeRate", rate},
                                          {"APGLAccountID", payables},
                                          {"GainLossExchangeGLAccntID", gainLoss},
                                          {"APDiscGLAccountID", payables},
                                          {"ARGLAccountID", payables},
                                          {"ARDiscGLAccountID", payables}}));
    }
    // A saved unposted invoice; returns its ID.
    int enter(int vendor, const QString& no, qint64 amount, const QList<std::pair<int, qint64>>& lines, int period = 3)
    {
        // Builds the invoice the way a user would: vendor first, so its terms fill the header,
        // then number, amount in cents and period, then one line per account and cents pair at
        // index i.
        APInvoiceEntry e(db());
        e.startNew();
        EXPECT_TRUE(e.setVendor(vendor));
        e.setInvoiceNo(no);
        e.setInvoiceAmount(cents(amount));
        // Period defaults to 3, the company's; the year is 2008 for every invoice this helper
        // enters.
        e.setPeriod(period, 2008);
        for (int i = 0; i < lines.size(); ++i) {
            e.appendLine();
            EXPECT_TRUE(e.setAccount(i, lines[i].first));
            e.setAmount(i, cents(lines[i].second));
        }
        // A refused save is reported with its message, and the ID is returned either way.
        const Decision d = e.save();
        EXPECT_TRUE(d.allowed()) << d.message.toStdString();
        // Read after save, when the header holds the ID the invoice was stored under.
        return e.header().apInvoiceId;
    }
    int rows(const QString& table)
    {
        db::Query q(db());
        // The table name is spliced into the SQL text, so callers pass only the fixture's own
        // table names.
        q.lines() << QStringLiteral(R"(SELECT COUNT(*) FROM "%1")").arg(table);
        q.open();
        q.next();
        return q.value(0).toInt();
    }
    qint64 balance(int vendor)
    {
        db::Query q(db());
        q.lines() << R"(SELECT "Balance" FROM "VBalance" WHERE "VendorID" = :v)";
        q.bind("v", vendor);
        q.open();
        // Balances are stored in ten-thousandths, so dividing by 100 gives cents; -1 means the
        // vendor has no VBalance row.
        return q.next() ? q.value(0).toLongLong() / 100 : -1;
    }
    // The result of readAPInvHeader is dereferenced, so the invoice must exist.
    bool posted(int id) { return payables::readAPInvHeader(db(), id)->posted; }
    // The voucher of an invoice: "seq:account:cents" per line, and its header fields.
    struct Voucher {
        int jvNumber = 0;
        // In cents, converted from stored units like the lines.
        qint64 amountCents = 0;
        QString source, type, text;
        // One entry per JVDet row in Seq order, formatted seq:account:cents.
        QStringList lines;
        bool posted = true;
        QDate date;
    };
    std::optional<Voucher> voucherOf(int invoiceId)
    {
        // Finds the JV row that names the invoice, then reads that voucher's lines by the JV's own
        // ID.
        db::Query q(db());
        q.lines() << R"(SELECT "JVID", "JVNumber", "JVAmount", "Source", "TransType", "TransDescription", "Posted", "TransDate" FROM "JV")"
                  << R"(WHERE "APInvoiceID" = :id)";
        q.bind("id", invoiceId);
        q.open();
        // No JV row names the invoice: it was never posted, or its posting left nothing behind.
        if (!q.next()) return std::nullopt;
        Voucher v;
        const int jvId = q.asInteger("JVID");
        v.jvNumber = q.asInteger("JVNumber");
        // Stored in ten-thousandths; dividing by 100 gives cents, truncating any remainder.
        v.amountCents = q.asLargeInt("JVAmount") / 100;
        v.source = q.asString("Source");
        v.type = q.asString("TransType");
        v.text = q.asString("TransDescription");
        v.posted = q.asBoolean("Posted");
        v.date = q.asDate("TransDate");
        // A second JV row for one invoice fails the test; only the first row is read either way.
        EXPECT_FALSE(q.next()) << "one voucher per invoice";
        db::Query l(db());
        l.lines() << R"(SELECT "Seq", "GLAccountID", "GLAmount" FROM "JVDet" WHERE "JVID" = :id ORDER BY "Seq")";
        l.bind("id", jvId);
        l.open();
        while (l.next())
            v.lines
                << QStringLiteral("%1:%2:%3").arg(l.asInteger("Seq")).arg(l.asInteger("GLAccountID")).arg(l.asLargeInt("GLAmount") / 100);
        return v;
    }
    // Formats an expected voucher line exactly as voucherOf does, so whole line lists compare as
    // strings.
    QString line(int seq, int account, qint64 c) { return QStringLiteral("%1:%2:%3").arg(seq).arg(account).arg(c); }

    // Starts at 15 Mar 2008; the copy test moves it with setToday.
    FixedClock clock_{QDate(2008, 3, 15)};
    // Last GL account ID handed out by account().
    int lastAccount_ = 0;
    // GL account IDs of the seeded accounts, filled in SetUp.
    int expense = 0, freight = 0, payables = 0, gainLoss = 0;
    // Currency IDs returned by currency(), filled in SetUp.
    int homeCur = 0, euro = 0, noRate = 0;
};

TEST_P(APInvoiceTest, VendorTermsFillTheHeader)
{
    APInvoiceEntry e(db());
    e.startNew();
    // In a fresh company the first invoice number is 0; later tests rely on ID 0 being a real
    // invoice.
    EXPECT_EQ(e.header().apInvoiceId, 0) << "a new company's first invoice is 0";
    // Date from the fixed clock, period and year from the company defaults.
    EXPECT_EQ(e.header().invoiceDate, QDate(2008, 3, 15));
    EXPECT_EQ(e.header().glPeriod, 3);
    EXPECT_EQ(e.header().glYear, 2008);
    EXPECT_EQ(e.caption(), "New Invoice");

    ASSERT_TRUE(e.setInvoiceDate(QDate(2008, 3, 1)));
    ASSERT_TRUE(e.setVendor(10005));
    // 1234.56 at vendor 10005's 2% gives a 24.69 discount, and owing starts at the full amount.
    ASSERT_TRUE(e.setInvoiceAmount(Money::fromUnits(12345600)));
    EXPECT_EQ(e.header().description, "Supplies");
    EXPECT_EQ(e.header().currencyId, homeCur);
    EXPECT_EQ(e.header().discPC, 2.0);
    EXPECT_EQ(e.header().discountAmount, cents(2469));
    EXPECT_EQ(e.header().owing, Money::fromUnits(12345600));
    // Due is 1 Mar + 30 = 31 Mar, discount 1 Mar + 10 = 11 Mar.
    EXPECT_EQ(e.header().dueDate, QDate(2008, 3, 31));
    EXPECT_EQ(e.header().discountDate, QDate(2008, 3, 11));
    // The percent stays editable because this vendor has a discount.
    EXPECT_FALSE(e.discPCReadOnly());
    // Changing the date recomputes both: 5 Mar + 30 = 4 Apr and 5 Mar + 10 = 15 Mar.
    ASSERT_TRUE(e.setInvoiceDate(QDate(2008, 3, 5)));
    EXPECT_EQ(e.header().dueDate, QDate(2008, 4, 4));
    EXPECT_EQ(e.header().discountDate, QDate(2008, 3, 15));

    // A vendor with no discount: its percent stays empty and read-only.
    ASSERT_TRUE(e.setVendor(10006));
    EXPECT_EQ(e.header().discPC, std::nullopt);
    EXPECT_FALSE(e.header().discountDate.isValid());
    // The date is still 5 Mar, and vendor 10006's 15-day delay gives 20 Mar.
    EXPECT_EQ(e.header().dueDate, QDate(2008, 3, 20));
    EXPECT_TRUE(e.discPCReadOnly());

    // A suspended vendor is refused with its number and name in the message.
    const Decision suspended = e.setVendor(10009);
    EXPECT_EQ(suspended.message, "Vendor 'OLD: Old Vendor' has been suspended");
    EXPECT_EQ(e.header().vendorId, 10006) << "a refused vendor changes nothing";
    // An unknown vendor ID is refused with its own message.
    EXPECT_EQ(e.setVendor(4242).message, "Vendor not found");
    // Clearing the vendor is allowed and clears what its terms filled in, such as due date and
    // currency.
    ASSERT_TRUE(e.setVendor(std::nullopt));
    EXPECT_FALSE(e.header().dueDate.isValid());
    EXPECT_EQ(e.header().currencyId, std::nullopt);
}

TEST_P(APInvoiceTest, SaveRefusalsLeaveNothingStored)
{
    // One refusal: what is set before save, the exact message expected, and the field the refusal
    // points at.
    struct Case {
        const char* name;
        std::optional<int> vendor;
        QString invoiceNo;
        qint64 amount;
        QList<std::pair<std::optional<int>, qint64>> lines;
        QString message, field;
    };
    // Line-level refusals end with this suffix; header-level ones do not.
    const QString undo = "...\nMake changes or press Esc to undo";
    // The short case has 60.00 + 30.00 = 90.00 of lines against 100.00 and the over case 60.00 +
    // 50.00 = 110.00; both differ by 10.00, so the messages differ only in direction.
    const Case cases[] = {
        {"no vendor", std::nullopt, "A1", 10000, {{expense, 10000}}, "Field 'Vendor' must have a value", payables::APInvVendorField},
        {"no lines", 10006, "A1", 10000, {}, "GL Amounts have not been entered", payables::APInvLinesField},
        {"lines short",
         10006,
         "A1",
         10000,
         {{expense, 6000}, {freight, 3000}},
         "Invoice Amount does not match the total of the GL Amounts: 90.00\nIf the invoice amount 100.00 is correct, increase the GL "
         "amount(s) by 10.00",
         payables::APInvAmountField},
        {"lines over",
         10006,
         "A1",
         10000,
         {{expense, 6000}, {freight, 5000}},
         "Invoice Amount does not match the total of the GL Amounts: 110.00\nIf the invoice amount 100.00 is correct, decrease the GL "
         "amount(s) by 10.00",
         payables::APInvAmountField},
        {"no invoice no", 10006, "", 10000, {{expense, 10000}}, "Field 'Invoice no.' must have a value", payables::APInvNumberField},
        {"line without account",
         10006,
         "A1",
         10000,
         {{std::nullopt, 10000}},
         "Field 'GL Account' must have a value" + undo,
         payables::APInvLinesField},
    };
    // Each case builds a fresh entry; a vendor is set only when the case has one, and setAccount
    // with nullopt leaves a line without an account.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        APInvoiceEntry e(db());
        e.startNew();
        if (c.vendor) {
            ASSERT_TRUE(e.setVendor(c.vendor));
        }
        e.setInvoiceNo(c.invoiceNo);
        e.setInvoiceAmount(cents(c.amount));
        for (int i = 0; i < c.lines.size(); ++i) {
            e.appendLine();
            e.setAccount(i, c.lines[i].first);
            e.setAmount(i, cents(c.lines[i].second));
        }
        // Every case must be refused on its own field and leave both the header and line tables
        // empty.
        const Decision d = e.save();
        EXPECT_TRUE(d.refused());
        EXPECT_EQ(d.message.toStdString(), c.message.toStdString());
        EXPECT_EQ(d.field, c.field);
        EXPECT_EQ(rows("APInv"), 0);
        EXPECT_EQ(rows("APInvDet"), 0);
    }

    // A vendor deleted after it was chosen.
    {
        // Vendor 10008 is chosen while it exists and then deleted behind the entry's back, so only
        // save's own recheck can catch it.
        APInvoiceEntry e(db());
        e.startNew();
        ASSERT_TRUE(e.setVendor(10008));
        e.setInvoiceNo("G1");
        e.setInvoiceAmount(cents(500));
        e.appendLine();
        e.setAccount(0, expense);
        e.setAmount(0, cents(500));
        db::Query del(db());
        del.lines() << R"(DELETE FROM "Vendor" WHERE "VendorID" = 10008)";
        del.exec();
        // Save looks the vendor up again, refuses, and stores nothing.
        EXPECT_EQ(e.save().message, "Vendor no longer exists");
        EXPECT_EQ(rows("APInv"), 0);
    }

    // The number is unique per vendor only.
    enter(10006, "DUP", 10000, {{expense, 10000}});
    // A second entry reusing the number DUP under the same vendor 10006.
    APInvoiceEntry again(db());
    again.startNew();
    again.setVendor(10006);
    again.setInvoiceNo("DUP");
    again.setInvoiceAmount(cents(100));
    again.appendLine();
    again.setAccount(0, expense);
    again.setAmount(0, cents(100));
    // Refused on the number field; the first DUP invoice's one header and one line are all that is
    // stored.
    const Decision dup = again.save();
    EXPECT_EQ(dup.message, "Invoice no. already exists for this vendor");
    EXPECT_EQ(dup.field, payables::APInvNumberField);
    EXPECT_EQ(rows("APInv"), 1);
    EXPECT_EQ(rows("APInvDet"), 1);
    // The same number under vendor 10005, with the amount set again after the vendor change, is
    // accepted, so the check is per vendor.
    again.setVendor(10005);
    again.setInvoiceAmount(cents(100));
    const Decision other = again.save();
    EXPECT_TRUE(other.allowed()) << other.message.toStdString();
    EXPECT_EQ(rows("APInv"), 2);
}

TEST_P(APInvoiceTest, CancelDiscardsLineChangesAndPostedInvoicesRefuseChanges)
{
    // The company's first invoice, so its ID is 0.
    const int id = enter(10006, "C1", 10000, {{expense, 5000}, {freight, 5000}});
    EXPECT_EQ(id, 0);
    APInvoiceEntry e(db());
    ASSERT_TRUE(e.open(id));
    EXPECT_EQ(e.caption(), "Invoice C1");
    // Changes a line amount, deletes a line and appends one, all in the entry only.
    ASSERT_TRUE(e.setAmount(0, cents(7000)));
    ASSERT_TRUE(e.deleteLine(1));
    ASSERT_TRUE(e.appendLine());
    // Cancel drops every change: the stored lines keep seq 1 and 2 with 50.00 on the first, and
    // the entry's lines are back to those two.
    e.cancel();
    const QList<payables::APInvLine> stored = payables::readAPInvLines(db(), id);
    ASSERT_EQ(stored.size(), 2);
    EXPECT_EQ(stored[0].seq, 1);
    EXPECT_EQ(stored[0].amount, cents(5000));
    EXPECT_EQ(stored[1].seq, 2);
    EXPECT_EQ(e.lines().size(), 2);

    // A new invoice cancelled stores nothing (its number is not returned).
    {
        APInvoiceEntry n(db());
        n.startNew();
        // startNew takes ID 1 at once, before anything is saved.
        EXPECT_EQ(n.header().apInvoiceId, 1);
        n.setVendor(10006);
        n.appendLine();
        n.setAccount(0, expense);
        n.cancel();
    }
    // Only invoice 0 and its two lines are stored.
    EXPECT_EQ(rows("APInv"), 1);
    EXPECT_EQ(rows("APInvDet"), 2);

    // A posted invoice can be viewed, never changed.
    db::Query p(db());
    // Marks invoice 0 posted directly in the table.
    p.lines() << R"(UPDATE "APInv" SET "Posted" = TRUE WHERE "APInvoiceID" = 0)";
    p.exec();
    APInvoiceEntry v(db());
    ASSERT_TRUE(v.open(id));
    // A change to a posted invoice is refused with an Information tone and the shared
    // posted-invoice message, for line edits and header fields alike.
    const Decision refused = v.setAmount(0, cents(1));
    EXPECT_TRUE(refused.refused());
    EXPECT_EQ(refused.tone, Decision::Tone::Information);
    EXPECT_EQ(refused.message, payables::postedInvoiceMessage());
    EXPECT_TRUE(v.setInvoiceNo("X").refused());
    // The stored line keeps its 50.00.
    EXPECT_EQ(payables::readAPInvLines(db(), id)[0].amount, cents(5000));
}

TEST_P(APInvoiceTest, CopyTakesLinesAndAFailedCopyUsesNoNumber)
{
    // A source with lines 1 and 3.
    const int id = enter(10005, "S1", 10000, {{expense, 6000}, {freight, 1000}, {freight, 3000}});
    // Deletes the middle line (seq 2) and raises the seq 3 line to 40.00, so 60.00 + 40.00 still
    // matches 100.00 and the source keeps seq 1 and 3.
    APInvoiceEntry edit(db());
    ASSERT_TRUE(edit.open(id));
    ASSERT_TRUE(edit.deleteLine(1));
    ASSERT_TRUE(edit.setAmount(1, cents(4000)));
    ASSERT_TRUE(edit.save().allowed());

    // Today moves to 20 Mar so the copy's date can be told apart from the source's 15 Mar.
    clock_.setToday(QDate(2008, 3, 20));
    APInvoiceEntry copy(db());
    // The copy takes a new ID and today's date, keeps amount and lines, and clears the invoice
    // number; 100.00 at 2% gives the 2.00 discount.
    ASSERT_TRUE(copy.startCopy(id));
    EXPECT_EQ(copy.caption(), "New (copied) Invoice");
    EXPECT_NE(copy.header().apInvoiceId, id);
    EXPECT_EQ(copy.header().invoiceNo, "");
    EXPECT_EQ(copy.header().invoiceDate, QDate(2008, 3, 20));
    EXPECT_EQ(copy.header().invoiceAmount, cents(10000));
    EXPECT_EQ(copy.header().discountAmount, cents(200));
    ASSERT_EQ(copy.lines().size(), 2);
    // Copied lines keep their seq numbers, gap included.
    EXPECT_EQ(copy.lines()[0].seq, 1);
    EXPECT_EQ(copy.lines()[1].seq, 3);
    // A zero-amount freight line keeps the 100.00 total, so the save is allowed; it is stored with
    // seq 4, after the highest copied seq 3.
    copy.appendLine();
    copy.setAccount(2, freight);
    copy.setAmount(2, cents(0));
    copy.setInvoiceNo("S2");
    ASSERT_TRUE(copy.save().allowed());
    const QList<payables::APInvLine> copied = payables::readAPInvLines(db(), copy.header().apInvoiceId);
    ASSERT_EQ(copied.size(), 3);
    EXPECT_EQ(copied[2].seq, 4) << "the next new line follows the copied ones";

    // A source gone: the copy fails, and the counter is where it was.
    const int before = rows("APInv");
    APInvoiceEntry gone(db());
    // Copying a missing invoice throws DbError rather than returning a refusal.
    EXPECT_THROW(gone.startCopy(999), db::DbError);
    APInvoiceEntry next(db());
    next.startNew();
    // The next new ID follows the saved copy's directly, so the failed copy used no number.
    EXPECT_EQ(next.header().apInvoiceId, copy.header().apInvoiceId + 1);
    EXPECT_EQ(rows("APInv"), before);

    // Cancel of a copy stores nothing.
    APInvoiceEntry dropped(db());
    // A successful copy that is then cancelled writes no row either.
    ASSERT_TRUE(dropped.startCopy(id));
    dropped.cancel();
    EXPECT_EQ(rows("APInv"), before);
}

// A copy passes the checks that choosing its vendor and accounts makes, and
// the save of a new invoice refuses a vendor suspended after it was chosen.
TEST_P(APInvoiceTest, CopyAndNewInvoiceRefuseWhatHasBeenSuspended)
{
    // Sub-account 3 exists in the level-1 table, so the source's freight line can name it.
    insertRow(db(), "GLAcSub1", {{"SubAccountID", 3}, {"SubAccount", "S3"}, {"SubAccountName", "Sub three"}});
    const int id = enter(10005, "S1", 10000, {{expense, 6000}, {freight, 4000}});
    {
        APInvoiceEntry e(db());
        ASSERT_TRUE(e.open(id));
        // Gives the source's freight line sub-account 3, so the copy has a sub-account to check.
        ASSERT_TRUE(e.setSubAccount(1, 1, 3));
        ASSERT_TRUE(e.save());
    }
    // Sets or clears the Suspended flag on one row; table and key names go into the SQL text, the
    // values are bound.
    auto set = [&](const QString& table, const QString& key, int keyValue, bool suspended) {
        db::Query q(db());
        q.lines() << QStringLiteral(R"(UPDATE "%1" SET "Suspended" = :s WHERE "%2" = :id)").arg(table, key);
        q.bind("s", suspended);
        q.bind("id", keyValue);
        q.exec();
    };
    struct Case {
        const char* table;
        const char* key;
        int id;
        const char* message;
    };
    // One case each for the vendor, a line's GL account and a line's sub-account.
    const Case cases[] = {
        {"Vendor", "VendorID", 10005, "Vendor 'ACME: Acme Supplies' has been suspended"},
        {"GLAccnt", "GLAccountID", freight, "GL Account has been suspended"},
        {"GLAcSub1", "SubAccountID", 3, "Subaccount has been suspended"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        set(c.table, c.key, c.id, true);
        const int before = rows("APInv");
        // first takes a number before the copy is tried, so the number after it shows whether the
        // refused copy took one.
        APInvoiceEntry first(db());
        first.startNew();
        APInvoiceEntry copy(db());
        // The copy is refused with the message choosing the suspended item gives, and the entry is
        // left not new.
        const Decision refused = copy.startCopy(id);
        EXPECT_TRUE(refused.refused());
        EXPECT_EQ(refused.message, c.message);
        EXPECT_FALSE(copy.isNew());
        // No number was taken by the refused copy.
        APInvoiceEntry next(db());
        next.startNew();
        // next follows first directly: the refused copy consumed no ID.
        EXPECT_EQ(next.header().apInvoiceId, first.header().apInvoiceId + 1);
        EXPECT_EQ(rows("APInv"), before);
        set(c.table, c.key, c.id, false);
        // With the flag cleared the same copy succeeds, so each case starts and ends with nothing
        // suspended.
        APInvoiceEntry again(db());
        EXPECT_TRUE(again.startCopy(id)) << "copied once nothing is suspended";
    }

    // A vendor suspended on another workstation after it was chosen: the new invoice is refused, an existing one saves.
    APInvoiceEntry e(db());
    e.startNew();
    ASSERT_TRUE(e.setVendor(10006));
    e.setInvoiceNo("N1");
    e.setInvoiceAmount(cents(500));
    ASSERT_TRUE(e.appendLine());
    ASSERT_TRUE(e.setAccount(0, expense));
    ASSERT_TRUE(e.setAmount(0, cents(500)));
    set("Vendor", "VendorID", 10006, true);
    // The vendor was valid when chosen; save of a new invoice rechecks it, refuses on the vendor
    // field, and stores nothing under N1.
    const Decision d = e.save();
    EXPECT_TRUE(d.refused());
    EXPECT_EQ(d.message, "Vendor 'PLAIN: Plain Co' has been suspended");
    EXPECT_EQ(d.field, payables::APInvVendorField);
    EXPECT_EQ(countWhere(db(), "APInv", "InvoiceNo", "N1"), 0);
    set("Vendor", "VendorID", 10005, true);
    // Vendor 10005 is now suspended, yet its stored invoice opens and saves an edit.
    APInvoiceEntry existing(db());
    ASSERT_TRUE(existing.open(id));
    ASSERT_TRUE(existing.setDescription("Changed"));
    EXPECT_TRUE(existing.save().allowed()) << "a stored invoice keeps its vendor";
}

TEST_P(APInvoiceTest, AKilledEntryLeavesNothingStored)
{
    QProcess p;
    // Starts the helper program's apinventry mode in a separate process on the same company, with
    // vendor 10006 and the expense account.
    p.start(testHelperProgram(), {"apinventry", encodeLocation(company().location()), "10006", QString::number(expense)});
    ASSERT_TRUE(p.waitForStarted());
    QByteArray out;
    // Reads output, waiting up to 30 s per read, until ENTERED appears or the process stops.
    while (!out.contains("ENTERED") && p.state() == QProcess::Running)
        if (p.waitForReadyRead(30000)) out += p.readAllStandardOutput();
    // If ENTERED never appeared, the helper's output and error text are shown.
    ASSERT_TRUE(out.contains("ENTERED")) << out.toStdString() << p.readAllStandardError().toStdString();
    // Killed after it reported ENTERED: neither table may hold anything of its invoice.
    p.kill();
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(rows("APInv"), 0);
    EXPECT_EQ(rows("APInvDet"), 0);
    // The company goes on: the next invoice saves.
    enter(10006, "K-1", 100, {{expense, 100}});
    // The next invoice saves normally in the same company.
    EXPECT_EQ(rows("APInv"), 1);
}

// ---------------------------------------------------------------- posting

TEST_P(APInvoiceTest, PostingWritesBalancesAndVouchers)
{
    // An empty company reports zero invoices in the count text.
    EXPECT_EQ(APInvoicePostingRun::countText(APInvoicePostingRun::countUnposted(db())), "0 invoice(s) to be posted");
    // IDs 0 to 3: a home-currency invoice, a euro one, a peso credit of -50.00, and a home invoice
    // in period 4.
    const int home1 = enter(10006, "H1", 10000, {{expense, 6000}, {freight, 4000}});
    const int euro1 = enter(10007, "E1", 10000, {{expense, 6000}, {freight, 4000}});
    const int credit = enter(10008, "CR1", -5000, {{expense, -5000}});
    const int home2 = enter(10006, "H2", 2500, {{expense, 2500}}, 4);
    // Voucher numbers already used in period 3: the run moves past them.
    insertRow(db(), "JVCtl", {{"NextJVID", 50}, {"NextJVNumber", 1005}});
    // JV numbers 1005 and 1006 already exist in period 3 while the control row says 1005 is next,
    // so the run has to step past them to 1007.
    for (int n : {1005, 1006})
        insertRow(db(), "JV", {{"JVID", n}, {"GLYear", 2008}, {"GLPeriod", 3}, {"JVNumber", n}, {"Source", "GL"}, {"Posted", true}});
    db::Query seed(db());
    // Vendor 10006 starts with 1000000 units, which is 100.00.
    seed.lines() << R"(INSERT INTO "VBalance" ("VendorID", "Balance") VALUES (10006, 1000000))";
    seed.exec();

    // All four are unposted before the run.
    EXPECT_EQ(APInvoicePostingRun::countUnposted(db()), 4);
    APInvoicePostingRun run(db());
    const payables::APInvPostingResult r = run.run({});
    // All four post and none is named as refused.
    EXPECT_EQ(r.posted, 4);
    EXPECT_TRUE(r.notPosted.isEmpty());
    for (int id : {home1, euro1, credit, home2}) EXPECT_TRUE(posted(id));

    // 100.00 seeded + H1 100.00 + H2 25.00 = 225.00 in cents; the period-4 invoice counts too.
    EXPECT_EQ(balance(10006), 10000 + 10000 + 2500);
    EXPECT_EQ(balance(10007), 10000) << "in the invoice's own currency";
    // The peso credit leaves its vendor at -50.00.
    EXPECT_EQ(balance(10008), -5000);

    const auto h = voucherOf(home1);
    ASSERT_TRUE(h);
    // Each expense line is debited and payables credited with the invoice total, so the lines sum
    // to zero.
    EXPECT_EQ(h->lines, (QStringList{line(1, expense, 6000), line(2, freight, 4000), line(3, payables, -10000)}));
    EXPECT_EQ(h->amountCents, 10000);
    // The first free number after the two already used in period 3.
    EXPECT_EQ(h->jvNumber, 1007);
    EXPECT_EQ(h->source, "AP");
    EXPECT_EQ(h->type, "Inv");
    EXPECT_EQ(h->text, "AP Invoice H1");
    // The voucher is left unposted for the ledger's own posting, dated 15 Mar, the invoice's date.
    EXPECT_FALSE(h->posted);
    EXPECT_EQ(h->date, QDate(2008, 3, 15));

    const auto e = voucherOf(euro1);
    ASSERT_TRUE(e);
    // At rate 1.25, 60.00 and 40.00 become 75.00 and 50.00; payables takes -100.00 and the -25.00
    // difference goes to gainLoss, so the lines sum to zero and the voucher amount is 125.00.
    EXPECT_EQ(e->lines, (QStringList{line(1, expense, 7500), line(2, freight, 5000), line(3, payables, -10000), line(4, gainLoss, -2500)}));
    EXPECT_EQ(e->amountCents, 12500);
    EXPECT_EQ(e->jvNumber, 1008);

    const auto c = voucherOf(credit);
    ASSERT_TRUE(c);
    // A credit reverses the signs, expense -50.00 and payables +50.00, while the voucher amount
    // stays positive; the peso's rate 0 leaves the amounts as invoiced.
    EXPECT_EQ(c->lines, (QStringList{line(1, expense, -5000), line(2, payables, 5000)}));
    EXPECT_EQ(c->amountCents, 5000);

    // Period 4 has no vouchers, yet H2 gets 1010, continuing the same sequence instead of starting
    // again at 1005.
    EXPECT_EQ(voucherOf(home2)->jvNumber, 1010) << "numbers used only in another period are not skipped";

    // A second run finds nothing.
    EXPECT_EQ(run.run({}).posted, 0);
    // Two seeded vouchers plus one per posted invoice: the second run wrote none.
    EXPECT_EQ(rows("JV"), 2 + 4);
}

TEST_P(APInvoiceTest, UnsoundInvoicesAreNamedAndLeftUnposted)
{
    // OK1 stays sound; BAD1, CUR1 and ACC1 are damaged below by direct updates.
    const int good = enter(10006, "OK1", 10000, {{expense, 10000}});
    const int unbalanced = enter(10006, "BAD1", 10000, {{expense, 10000}});
    const int noCurrency = enter(10006, "CUR1", 300, {{expense, 300}});
    const int goneAccount = enter(10006, "ACC1", 300, {{freight, 300}});
    // Each level of sub-account is looked up in its own table: ID 1 is only a
    // level-1 sub-account, 2 only level 2, 3 only level 3.
    for (int level = 1; level <= 3; ++level)
        insertRow(db(), QStringLiteral("GLAcSub%1").arg(level),
                  {{"SubAccountID", level}, {"SubAccount", QStringLiteral("S%1").arg(level)}, {"SubAccountName", "Sub"}});
    // SUB1, SUB2 and SUB3 are saved sound and get their sub-accounts below.
    const int subs = enter(10006, "SUB1", 400, {{expense, 400}});
    const int goneSub2 = enter(10006, "SUB2", 400, {{expense, 400}});
    const int goneSub3 = enter(10006, "SUB3", 400, {{expense, 400}});
    // SUB1 names sub-accounts that exist; SUB2 and SUB3 each name a level-2 or
    // level-3 sub-account missing from that level's table.
    const struct {
        int id, level, sub;
    } lineSubs[] = {{subs, 2, 2}, {subs, 3, 3}, {goneSub2, 2, 1}, {goneSub3, 3, 1}};
    // Each update sets the SubAccount column of the given level on every line of the invoice, and
    // each of these invoices has one line.
    for (const auto& l : lineSubs) {
        db::Query u(db());
        u.lines() << QStringLiteral(R"(UPDATE "APInvDet" SET "SubAccount%1ID" = :s WHERE "APInvoiceID" = :id)").arg(l.level);
        u.bind("s", l.sub);
        u.bind("id", l.id);
        u.exec();
    }
    db::Query q(db());
    // 900000 units is 90.00, so BAD1's line no longer matches its 100.00.
    q.lines() << R"(UPDATE "APInvDet" SET "GLAmount" = 900000 WHERE "APInvoiceID" = :id)";
    q.bind("id", unbalanced);
    q.exec();
    db::Query c(db());
    // No currency has ID 777.
    c.lines() << R"(UPDATE "APInv" SET "CurrencyID" = 777 WHERE "APInvoiceID" = :id)";
    c.bind("id", noCurrency);
    c.exec();
    db::Query a(db());
    // Deleting freight breaks ACC1, whose only line uses it.
    a.lines() << R"(DELETE FROM "GLAccnt" WHERE "GLAccountID" = :id)";
    a.bind("id", freight);
    a.exec();

    APInvoicePostingRun run(db());
    const payables::APInvPostingResult r = run.run({});
    // Only OK1 and SUB1 post; the run carries on past each refused invoice.
    EXPECT_EQ(r.posted, 2);
    EXPECT_TRUE(posted(good));
    EXPECT_TRUE(posted(subs));
    EXPECT_EQ(countWhere(db(), "JVDet", "SubAccount3ID", 3), 1) << "the sub-accounts go on the voucher line";
    // Each refused invoice stays unposted with no voucher.
    for (int id : {unbalanced, noCurrency, goneAccount, goneSub2, goneSub3}) {
        EXPECT_FALSE(posted(id));
        EXPECT_FALSE(voucherOf(id));
    }
    // 100.00 + 4.00 in cents: only the two posted invoices reach the balance.
    EXPECT_EQ(balance(10006), 10000 + 400);
    ASSERT_EQ(r.notPosted.size(), 5);
    // The refused invoices are listed in the order they were entered, each with its reason and,
    // for lines, the line number, account and sub-account level.
    EXPECT_EQ(payables::notPostedMessage(r.notPosted).toStdString(),
              "The following invoices were not posted:\n"
              "Invoice BAD1: Invoice Amount does not match the total of the GL Amounts\n"
              "Invoice CUR1: Currency not found\n"
              "Invoice ACC1: line 1 names an account that was deleted\n"
              "Invoice SUB2: line 1 names GL account 5000 with a sub-account 2 that was deleted\n"
              "Invoice SUB3: line 1 names GL account 5000 with a sub-account 3 that was deleted");
}

// An account another workstation is saving while a run works (its record
// form's transaction still open) is waited for, as any row being written is.
// Held past the wait: only the invoice naming it is left unposted, named with
// the account's number, and the run posts the rest. Saved within the wait:
// the run goes on once it is saved, and every invoice posts.
TEST_P(APInvoiceTest, AnAccountSavedElsewhereIsWaitedForThenNamed)
{
    // Runs only on PostgreSQL, for the reason the skip message gives.
    if (GetParam() != db::Engine::PostgreSQL)
        GTEST_SKIP() << "locally a workstation writing holds the whole file: the run's transaction waits for it, as any write does";
    // The other workstation's save: an update of the freight row, held inside a transaction that
    // is left open.
    const QString saving =
        QStringLiteral(R"(UPDATE "GLAccnt" SET "AccountName" = 'Freight (saving)' WHERE "GLAccountID" = %1)").arg(freight);
    const int first = enter(10006, "A1", 1000, {{expense, 1000}});
    // Only A2 names freight, on its second line.
    const int held = enter(10006, "A2", 2000, {{expense, 500}, {freight, 1500}});
    const int third = enter(10006, "A3", 3000, {{expense, 3000}});
    {
        // A second connection to the same company plays the other workstation; its transaction
        // holds the freight row until the rollback below.
        auto other = db::Database::open(db().location(), db().schema());
        db::Transaction tx(*other);
        db::Query u(*other);
        u.lines() << saving;
        u.exec();
        // A 300 ms row wait makes the run give up on the held row quickly.
        db().setRowWaitMs(300);
        APInvoicePostingRun run(db());
        const payables::APInvPostingResult r = run.run({});
        // A1 and A3 post; A2 is named with account 5100 and left without a voucher, and the
        // balance takes 10.00 + 30.00.
        EXPECT_EQ(r.posted, 2);
        EXPECT_TRUE(posted(first));
        EXPECT_TRUE(posted(third));
        EXPECT_FALSE(posted(held));
        EXPECT_FALSE(voucherOf(held));
        EXPECT_EQ(balance(10006), 1000 + 3000);
        EXPECT_EQ(payables::notPostedMessage(r.notPosted).toStdString(), "The following invoices were not posted:\n"
                                                                         "Invoice A2: GL account 5100 is in use on another workstation");
        // Releasing the row lets A2 post in the second run.
        tx.rollback();
    }

    // Back to the default wait, so the second run waits for the row instead of giving up at once.
    db().setRowWaitMs(db::Database::DefaultRowWaitMs);
    // A4 also names freight.
    const int fourth = enter(10006, "A4", 4000, {{freight, 4000}});
    db::Query pid(db());
    // The run's server process ID, which the other workstation looks for in pg_locks.
    pid.lines() << "SELECT pg_backend_pid()";
    pid.open();
    ASSERT_TRUE(pid.next());
    const int runPid = pid.value(0).toInt();
    // The other workstation saves the account once it sees the run waiting for it.
    std::promise<void> saved;
    // saved signals that the row is held; sawTheRunWait records whether the run was seen blocked.
    std::atomic<bool> sawTheRunWait{false};
    // Location and schema are copied into the thread, which opens its own connection and never
    // touches the fixture's database object.
    std::thread workstation([&, location = db().location(), schema = db().schema()] {
        auto other = db::Database::open(location, schema);
        db::Transaction tx(*other);
        db::Query u(*other);
        u.lines() << saving;
        u.exec();
        // Tells the main thread the row is held, so the run starts only after the lock is taken.
        saved.set_value();
        // Polls for up to 10 s for a lock the run's process asked for and was not granted, meaning
        // the run is blocked on the row, then commits to release it.
        sawTheRunWait = QTest::qWaitFor(
            [&] {
                db::Query w(*other);
                w.lines() << "SELECT COUNT(*) FROM pg_locks WHERE pid = :p AND NOT granted";
                w.bind("p", runPid);
                w.open();
                return w.next() && w.value(0).toInt() > 0;
            },
            10000);
        tx.commit();
    });
    // Waits until the row is held before starting the run.
    saved.get_future().wait();
    APInvoicePostingRun run(db());
    const payables::APInvPostingResult r = run.run({});
    // Joined before the checks, so the commit and the flag are both settled.
    workstation.join();
    EXPECT_TRUE(sawTheRunWait);
    // A2 and A4 post after the wait and none is named; the balance adds 20.00 and 40.00 to the
    // earlier 40.00.
    EXPECT_EQ(r.posted, 2);
    EXPECT_TRUE(r.notPosted.isEmpty()) << payables::notPostedMessage(r.notPosted).toStdString();
    EXPECT_TRUE(posted(held));
    EXPECT_TRUE(posted(fourth));
    EXPECT_EQ(balance(10006), 1000 + 3000 + 2000 + 4000);
}

TEST_P(APInvoiceTest, AFailureMidInvoiceLeavesItUntouched)
{
    // F1, F2 and F3, each with one line.
    const int first = enter(10006, "F1", 1000, {{expense, 1000}});
    const int second = enter(10006, "F2", 2000, {{expense, 2000}});
    const int third = enter(10006, "F3", 3000, {{expense, 3000}});
    APInvoicePostingRun run(db());
    bool armed = false;
    payables::APInvPostingHooks hooks;
    // The hook arms the fault only while F2 is the invoice being written, so F1's writes pass.
    hooks.beforeWrite = [&](const payables::APInvoice& inv) { armed = inv.header.apInvoiceId == second; };
    run.setHooks(hooks);
    // Every statement passes through this hook; inserting F2's voucher line throws a disk-full
    // DbError in the middle of its posting.
    db().setStatementHook([&](const QString& sql) {
        if (armed && sql.contains("INSERT INTO \"JVDet\"")) throw db::DbError(db::ErrGeneral, "disk full", "JVDet");
    });
    // The error escapes the run instead of becoming a refusal.
    EXPECT_THROW(run.run({}), db::DbError);
    // The hook is removed before the checks below issue their own queries.
    db().setStatementHook({});
    // F1 stays posted; F2 has no flag, voucher or balance change, and F3 is never reached.
    EXPECT_TRUE(posted(first));
    EXPECT_FALSE(posted(second));
    EXPECT_FALSE(posted(third)) << "the run stops at the failure";
    EXPECT_FALSE(voucherOf(second));
    EXPECT_EQ(balance(10006), 1000);
    // Only F1's voucher exists, so nothing of F2's voucher remains.
    EXPECT_EQ(rows("JV"), 1);

    // Disarmed, a rerun posts F2 and F3: 10.00 + 20.00 + 30.00 = 60.00.
    armed = false;
    const payables::APInvPostingResult r = run.run({});
    EXPECT_EQ(r.posted, 2);
    EXPECT_EQ(balance(10006), 6000);
}

TEST_P(APInvoiceTest, TwoWorkstationsPostEachInvoiceOnce)
{
    // 60 invoices, odd i to vendor 10006 and even i to 10007, each of 10.00 plus i cents with one
    // matching line.
    for (int i = 0; i < 60; ++i) enter(i % 2 ? 10006 : 10007, QStringLiteral("W%1").arg(i), 1000 + i, {{expense, 1000 + i}});
    // Two workstations post the company in parallel; together they report 60, none is left
    // unposted and there is exactly one voucher per invoice.
    EXPECT_EQ(postedByTwo("apinvpost", company().location(), {}), 60);
    EXPECT_EQ(APInvoicePostingRun::countUnposted(db()), 0);
    EXPECT_EQ(rows("JV"), 60);
    // Expected balances: the sum of 1000 + i over the odd and the even i.
    qint64 odd = 0, even = 0;
    for (int i = 0; i < 60; ++i) (i % 2 ? odd : even) += 1000 + i;
    EXPECT_EQ(balance(10006), odd);
    EXPECT_EQ(balance(10007), even);
}

// Two invoices of the largest amount a user can type leave the vendor an exact
// balance. A posting that would carry the balance past the 64-bit range is
// refused for that invoice alone: named, left unposted, nothing of it written.
TEST_P(APInvoiceTest, BalancesStayExactAtTheLimitAndAnInvoicePastItIsNamed)
{
    const qint64 limit = Money::MaxTypedUnits / 100; // in cents
    // Two invoices of the largest typed amount, each with one matching line.
    const int big1 = enter(10006, "BIG1", limit, {{expense, limit}});
    const int big2 = enter(10006, "BIG2", limit, {{expense, limit}});
    APInvoicePostingRun run(db());
    payables::APInvPostingResult r = run.run({});
    EXPECT_EQ(r.posted, 2);
    EXPECT_TRUE(r.notPosted.isEmpty());
    // The vendor's balance as stored: its units, and "integer" when held exactly.
    auto stored = [&](int vendor) {
        // Reads the raw balance; on SQLite typeof reports the storage class, other engines just
        // return the literal 'integer'.
        QSqlQuery q(db().connection());
        q.exec(QStringLiteral(R"(SELECT "Balance", %1 FROM "VBalance" WHERE "VendorID" = %2)")
                   .arg(QString::fromLatin1(GetParam() == db::Engine::SQLite ? R"(typeof("Balance"))" : "'integer'"))
                   .arg(vendor));
        // A missing row comes back as 0 and "none".
        return q.next() ? std::make_pair(q.value(0).toLongLong(), q.value(1).toString()) : std::make_pair(qint64(0), QString("none"));
    };
    // Exactly 2 × MaxTypedUnits, stored as an integer rather than a rounded real.
    EXPECT_EQ(stored(10006), std::make_pair(2 * Money::MaxTypedUnits, QString("integer")));
    // The expense line and the payables credit carry the full limit in cents.
    EXPECT_EQ(voucherOf(big2)->lines, (QStringList{line(1, expense, limit), line(2, payables, -limit)}));
    EXPECT_TRUE(posted(big1) && posted(big2));

    // A balance one unit short of room for another invoice of the limit.
    auto setBalance = [&](qint64 units) {
        // Overwrites vendor 10006's balance in stored units.
        db::Query q(db());
        q.lines() << R"(UPDATE "VBalance" SET "Balance" = :b WHERE "VendorID" = 10006)";
        q.bind("b", QVariant::fromValue(Money::fromUnits(units)));
        q.exec();
    };
    // MaxUnits − MaxTypedUnits + 1 plus another MaxTypedUnits would be MaxUnits + 1, one unit past
    // the range.
    setBalance(Money::MaxUnits - Money::MaxTypedUnits + 1);
    const int over = enter(10006, "OVER", limit, {{expense, limit}});
    // OTHER, for vendor 10005, shows whether the run goes on past the refusal.
    const int other = enter(10005, "OTHER", 100, {{expense, 100}});
    const int vouchers = rows("JV");
    r = run.run({});
    // Only OTHER posts; OVER gets no voucher and its vendor's stored balance is unchanged.
    EXPECT_EQ(r.posted, 1);
    EXPECT_TRUE(posted(other)) << "the run goes on with the other invoices";
    EXPECT_FALSE(posted(over));
    EXPECT_FALSE(voucherOf(over));
    EXPECT_EQ(rows("JV"), vouchers + 1);
    EXPECT_EQ(stored(10006), std::make_pair(Money::MaxUnits - Money::MaxTypedUnits + 1, QString("integer")));
    ASSERT_EQ(r.notPosted.size(), 1);
    // The refusal carries OVER's ID, and the message states the range limit.
    EXPECT_EQ(r.notPosted[0].apInvoiceId, over);
    EXPECT_EQ(payables::notPostedMessage(r.notPosted).toStdString(),
              "The following invoices were not posted:\n"
              "Invoice OVER: A total or balance would be out of range (beyond 922,337,203,685,477.58)");

    // With room for it to the last unit, it posts.
    setBalance(Money::MaxUnits - Money::MaxTypedUnits);
    // One unit lower, the sum is exactly MaxUnits and OVER posts.
    r = run.run({});
    EXPECT_EQ(r.posted, 1);
    EXPECT_TRUE(posted(over));
    EXPECT_EQ(stored(10006), std::make_pair(Money::MaxUnits, QString("integer")));
}

TEST(APInvoicePostingRule, RefusedWhileAnEntryWindowIsOpen)
{
    // mayRun takes whether an AP Invoice entry window is open; when one is, the run is refused
    // with this message.
    EXPECT_EQ(APInvoicePostingRun::mayRun(true).message, "A conflicting program is running...\nPlease close 'AP Invoice' form");
    EXPECT_TRUE(APInvoicePostingRun::mayRun(false).allowed());
}

// ---------------------------------------------------------------- reports

class APReportsTest : public APInvoiceTest {
protected:
    // An invoice written directly: amount, owing, date, posted.
    void invoice(int id, int vendor, const QString& no, QDate date, qint64 amount, qint64 owing, bool posted = true, int period = 4,
                 int year = 2007)
    {
        // Writes an APInv row directly, without the entry: due 30 days after the date, paid as
        // amount minus owing, CurrencyID euro for vendor 10007 and the home currency otherwise;
        // posted, period 4 of 2007 by default.
        insertRow(db(), "APInv",
                  {{"APInvoiceID", id},
                   {"VendorID", vendor},
                   {"InvoiceNo", no},
                   {"InvoiceDate", date},
                   {"DueDate", date.addDays(30)},
                   {"InvoiceAmount", QVariant::fromValue(cents(amount))},
                   {"PaidAmount", QVariant::fromValue(cents(amount - owing))},
                   {"Owing", QVariant::fromValue(cents(owing))},
                   {"GLPeriod", period},
                   {"GLYear", year},
                   {"Posted", posted},
                   {"CurrencyID", vendor == 10007 ? euro : homeCur}});
    }
    static QStringList texts(const report::Page& page, const QString& name)
    {
        // Texts of every element with the given name on the page, in page order.
        QStringList out;
        for (const report::PageText* t : page.allByName(name)) out << t->text;
        return out;
    }
};

// Owing held to the ten-thousandth, as a discount or a conversion can leave it.
TEST_P(APReportsTest, DomesticOwingIsWholeCentsAtEveryRateAboveZero)
{
    // Three invoices dated 20 Apr 2007, each of 10.00, one per currency rate.
    invoice(1, 10006, "HOME", QDate(2007, 4, 20), 1000, 1000); // rate 1
    invoice(2, 10007, "EURO", QDate(2007, 4, 20), 1000, 1000); // rate 1.25
    invoice(3, 10008, "NONE", QDate(2007, 4, 20), 1000, 1000); // rate 0
    db::Query q(db());
    // Sets every invoice's owing to 10.0050, a value between cents.
    q.lines() << R"(UPDATE "APInv" SET "Owing" = :o)";
    q.bind("o", QVariant::fromValue(Money::fromUnits(100050))); // 10.0050
    q.exec();

    payables::APReportOptions o;
    o.asOf = QDate(2007, 4, 30);
    QMap<QString, Money> domestic;
    // Maps each open item's invoice number to its domestic owing.
    for (const payables::APOpenItem& i : payables::readOpenItems(db(), o)) domestic.insert(i.invoiceNo, i.owingDomestic);
    // 10.0050 rounds to 10.01 at rate 1.
    EXPECT_EQ(domestic.value("HOME"), cents(1001)) << "rate 1 rounds to cents too";
    // 10.0050 × 1.25 = 12.50625, which rounds to 12.51.
    EXPECT_EQ(domestic.value("EURO"), cents(1251)) << "12.50625";
    EXPECT_EQ(domestic.value("NONE"), Money::fromUnits(100050)) << "no rate: the owing as it is";
}

TEST_P(APReportsTest, AgingBucketsDomesticTotalsAndHistory)
{
    // Days past the as-of date: up to 30, negatives included, is column 1; 31 to 60 column 2; 61
    // to 90 column 3; over 90 column 4.
    for (const auto& [age, column] :
         std::vector<std::pair<int, int>>{{-5, 1}, {0, 1}, {30, 1}, {31, 2}, {60, 2}, {61, 3}, {90, 3}, {91, 4}, {400, 4}})
        EXPECT_EQ(payables::agingColumn(age), column) << age;

    // Aged as of 30 April 2007.
    invoice(1, 10006, "A31", QDate(2007, 3, 31), 1000, 1000);     // 30 days: current
    invoice(2, 10006, "A30", QDate(2007, 3, 30), 2000, 2000);     // 31: over 30
    invoice(3, 10006, "A01", QDate(2007, 3, 1), 3000, 3000);      // 60: over 30
    invoice(4, 10006, "F28", QDate(2007, 2, 28), 4000, 4000);     // 61: over 60
    invoice(5, 10006, "J30", QDate(2007, 1, 30), 5000, 5000);     // 90: over 60
    invoice(6, 10006, "J29", QDate(2007, 1, 29), 6000, 6000);     // 91: over 90
    invoice(7, 10006, "M05", QDate(2007, 5, 5), 700, 700, false); // -5: current, not posted
    invoice(8, 10006, "PAID", QDate(2007, 4, 1), 900, 0);         // fully paid: in no open-item report
    invoice(9, 10007, "EU1", QDate(2007, 4, 20), 10000, 10000);   // rate 1.25
    invoice(10, 10008, "PE1", QDate(2007, 4, 20), 500, 500);      // rate 0: no domestic line

    payables::APReportOptions o;
    o.asOf = QDate(2007, 4, 30);
    // The expected order runs EURO, PESO, then PLAIN's invoices oldest first, each with its age
    // and column; PAID, owing nothing, is absent.
    const QList<payables::APOpenItem> items = payables::readOpenItems(db(), o);
    QStringList seen;
    for (const auto& i : items) seen << QStringLiteral("%1:%2:%3").arg(i.invoiceNo).arg(i.age).arg(i.column);
    EXPECT_EQ(seen,
              (QStringList{"EU1:10:1", "PE1:10:1", "J29:91:4", "J30:90:3", "F28:61:3", "A01:60:2", "A30:31:2", "A31:30:1", "M05:-5:1"}));
    // 100.00 in euro at 1.25 is 125.00 domestic.
    EXPECT_EQ(items[0].owingDomestic, cents(12500));
    EXPECT_EQ(items[1].owingDomestic, cents(500)) << "rate 0: its own amount";

    // The detailed aged report fits on one page.
    payables::TrptAgedPayables aged(db(), o);
    const report::PageModel pages = aged.layout();
    ASSERT_EQ(pages.pageCount(), 1);
    const report::Page& page = pages.pages[0];
    EXPECT_EQ(page.byName("lblMiddle")->text, "Aged as of: 30 Apr 07");
    // Per vendor EURO, PESO, PLAIN: column 1 holds 100.00, 5.00, and for PLAIN A31 10.00 + M05
    // 7.00 = 17.00; PLAIN's other columns are 20 + 30 = 50, 40 + 50 = 90 and 60.
    EXPECT_EQ(texts(page, "VendorAgePeriod1Amt"), (QStringList{"100.00", "5.00", "17.00"}));
    EXPECT_EQ(texts(page, "VendorAgePeriod2Amt"), (QStringList{"0.00", "0.00", "50.00"}));
    EXPECT_EQ(texts(page, "VendorAgePeriod3Amt"), (QStringList{"0.00", "0.00", "90.00"}));
    EXPECT_EQ(texts(page, "VendorAgePeriod4Amt"), (QStringList{"0.00", "0.00", "60.00"}));
    // Domestic lines for the vendors whose currency has a rate (Euro 1.25, Dollars 1), none for the peso.
    EXPECT_EQ(texts(page, "VendorOwingDomestic"), (QStringList{"125.00", "217.00"}));
    EXPECT_EQ(page.byName("lblReportTotals")->text, "Report Totals (Domestic):");
    // 347.00 is EURO's 125.00 + PLAIN's 217.00 + PESO's 5.00 as is; column 1 domestic is 125 + 5 +
    // 17 = 147.
    EXPECT_EQ(page.byName("ReportOwingDomestic")->text, "347.00");
    EXPECT_EQ(page.byName("ReportAgePeriod1AmtDomestic")->text, "147.00");
    // M05 is listed once as Not Posted, while PAID is not listed at all.
    EXPECT_EQ(texts(page, "Posted").count("Not Posted"), 1);
    EXPECT_FALSE(page.byText("PAID"));

    payables::TrptAgedPayablesSummary summary(db(), o);
    const report::Page s = summary.layout().pages[0];
    // The summary gives one owing per vendor in its own currency.
    EXPECT_EQ(texts(s, "VendorOwing"), (QStringList{"100.00", "5.00", "217.00"}));
    EXPECT_FALSE(s.byText("A31")) << "nothing per invoice";

    o.vendorId = 10006;
    // Open payables for vendor 10006 only: its seven open invoices, totalling 217.00, with the
    // vendor named in the selection line.
    payables::TrptOpenPayables open(db(), o);
    const report::Page op = open.layout().pages[0];
    EXPECT_EQ(texts(op, "InvoiceNo").size(), 7);
    EXPECT_EQ(texts(op, "VendorTotal"), (QStringList{"217.00"}));
    EXPECT_EQ(op.byName("lblSelection")->text, "     Vendor: Plain Co");

    // AP history of a period with no invoices and two cheques.
    for (int c : {1, 2})
        insertRow(db(), "APCheq",
                  {{"ChequeID", c},
                   {"ChequeNo", 500 + c},
                   {"VendorID", 10006},
                   {"BankID", 1},
                   {"GLYear", 2007},
                   {"GLPeriod", 6},
                   {"ChequeDate", QDate(2007, 6, c)},
                   {"ChequeAmount", QVariant::fromValue(cents(1000 * c))}});
    // Period 6 of 2007 holds the two cheques, 10.00 + 20.00 = 30.00, and no invoice, since every
    // written invoice is in period 4.
    payables::APReportOptions h;
    h.period = 6;
    h.year = 2007;
    payables::TrptAPHistory history(db(), h);
    const report::Page hp = history.layout().pages[0];
    EXPECT_EQ(hp.byName("lblMiddle")->text, "Period: 06/2007");
    EXPECT_EQ(hp.byName("lblInvoices")->text, "0 invoices");
    EXPECT_EQ(hp.byName("lblCheques")->text, "2 cheques   30.00");
    // Period 4 filtered to Euro leaves EU1 alone, 100.00 in its own currency.
    h.period = 4;
    h.currencyId = euro;
    payables::TrptAPHistory euroHistory(db(), h);
    const report::Page ep = euroHistory.layout().pages[0];
    EXPECT_EQ(ep.byName("lblInvoices")->text, "1 invoices   100.00");
    EXPECT_EQ(ep.byName("lblSelection")->text, "     Currency: Euro");
}

// ---------------------------------------------------------------- windows

class APInvoiceWindowsTest : public APReportsTest {
protected:
    void SetUp() override
    {
        APReportsTest::SetUp();
        if (IsSkipped()) return;
        // The main shell form is built before each window test and destroyed in TearDown before
        // the base teardown.
        main = std::make_unique<shell::TfrmKT7>();
    }
    void TearDown() override
    {
        main.reset();
        APReportsTest::TearDown();
    }
    std::unique_ptr<shell::TfrmKT7> main;
};

TEST_P(APInvoiceWindowsTest, ListViewsDeleteChequesFindAndPrint)
{
    // P0 is posted and owes 10.00; 10006's U1 is unposted and fully paid; 10007's U1 is unposted
    // and owes 30.00, so two invoices share one number under different vendors.
    invoice(0, 10006, "P0", QDate(2008, 3, 1), 1000, 1000, true);
    invoice(1, 10006, "U1", QDate(2008, 3, 2), 2000, 0, false);
    invoice(2, 10007, "U1", QDate(2008, 3, 3), 3000, 3000, false);
    auto* list = new payables::TfrmAPInvoices;
    // Outstanding only, no filter: the two invoices still owing, newest first, so the 3 Mar U1
    // leads; column 4 holds the invoice number.
    list->setView(true, false, {});
    EXPECT_EQ(list->windowTitle(), "AP Invoices (Outstanding)");
    EXPECT_EQ(list->grid->model()->rowCount(), 2);
    EXPECT_EQ(list->grid->model()->index(0, 4).data().toString(), "U1") << "newest first";
    payables::APInvFilterChoice c;
    c.vendorId = 10006;
    c.posted = payables::APInvPostedChoice::No;
    // Outstanding plus vendor 10006 and not posted leaves none, since 10006's U1 is paid; without
    // Outstanding that U1 is the one row.
    list->setView(true, true, c);
    EXPECT_EQ(list->windowTitle(), "AP Invoices (Outstanding, Filtered)");
    EXPECT_EQ(list->grid->model()->rowCount(), 0);
    list->setView(false, true, c);
    EXPECT_EQ(list->windowTitle(), "AP Invoices (Filtered)");
    EXPECT_EQ(list->grid->model()->rowCount(), 1);
    list->setView(false, true, {});
    EXPECT_EQ(list->windowTitle(), "AP Invoices") << "nothing chosen: the Filter tick goes off";
    EXPECT_EQ(list->grid->model()->rowCount(), 3);

    // APInvoiceID 0 is an invoice: the posted one cannot be deleted.
    ASSERT_TRUE(list->locateAPInvoiceID(0));
    {
        // Delete asks first and, once confirmed, refuses the posted invoice; its row stays.
        ScriptedPrompt p;
        p.expect("Delete invoice 'P0'?", ui::OK);
        p.expect("Unable to delete invoice 'P0'...\nIt has already been posted", ui::OK);
        list->btnDeleteClick();
    }
    EXPECT_EQ(countWhere(db(), "APInv", "APInvoiceID", 0), 1);
    {
        ScriptedPrompt p;
        // With no cheques linked, the Cheques menu only says so.
        p.expect("No payments exist for invoice 'P0'.", ui::OK);
        list->mnuChequesClick();
    }
    // Two cheques paid invoice 0.
    for (int ch : {1, 2}) {
        // Cheques 701 and 702 of 50.00 and 100.00, paying 4.01 and 4.02 of invoice 0 through
        // APInvChq.
        insertRow(db(), "APCheq",
                  {{"ChequeID", ch},
                   {"ChequeNo", 700 + ch},
                   {"VendorID", 10006},
                   {"BankID", 1},
                   {"ChequeDate", QDate(2008, 4, ch)},
                   {"ChequeAmount", QVariant::fromValue(cents(5000 * ch))}});
        insertRow(db(), "APInvChq",
                  {{"APInvoiceID", 0}, {"ChequeID", ch}, {"Seq", 1}, {"PaymentAmount", QVariant::fromValue(cents(400 + ch))}});
    }
    // The popup lists both; the second row shows cheque 702, its 4.02 payment on this invoice and
    // the cheque's 100.00.
    payables::TfrmAPInvoiceCheques popup(db(), 0, "P0");
    ASSERT_EQ(popup.rowCount(), 2);
    EXPECT_EQ(popup.windowTitle(), "Cheque(s) for invoice P0");
    EXPECT_EQ(popup.grid->item(1, 0)->text(), "702");
    EXPECT_EQ(popup.grid->item(1, 2)->text(), "4.02");
    EXPECT_EQ(popup.grid->item(1, 3)->text(), "100.00");

    // Find: the first of two invoices with one number in the list's order; refusals name what was typed.
    auto* find = payables::TfrmAPInvoicesFind::instance(list);
    // Types the vendor and invoice numbers, presses OK, and hides the dialog; any refusal shown
    // must be the expected one.
    const auto findBy = [find](const QString& vendorNo, const QString& invoiceNo, const QString& refusal = {}) {
        ScriptedPrompt p;
        if (!refusal.isEmpty()) p.expect(refusal);
        find->show();
        QTest::keyClicks(find->editVendor, vendorNo);
        QTest::keyClicks(find->editInvoice, invoiceNo);
        const bool found = find->btnOKClick();
        find->hide(); // empties the dialog
        return found;
    };
    // Both U1s are listed; the first in newest-first order is invoice 2.
    EXPECT_TRUE(findBy({}, "U1"));
    EXPECT_EQ(list->tblAPInv->asInteger("APInvoiceID"), 2);
    EXPECT_FALSE(findBy("ACME", "U1", "Invoice 'U1' not found for 'Acme Supplies'"));
    EXPECT_EQ(list->tblAPInv->asInteger("APInvoiceID"), 2) << "the list does not move";
    // An unknown vendor number is refused before any invoice is looked for.
    EXPECT_FALSE(findBy("NONE", "U1", "Vendor no. 'NONE' not found"));
    // Typed on past a vendor's number ("ACME", then "X"): no vendor, not Acme.
    EXPECT_FALSE(findBy("ACMEX", {}, "Vendor no. 'ACMEX' not found"));
    EXPECT_FALSE(findBy("ACME", {}, "No invoices found for 'Acme Supplies'"));
    // Back to outstanding only: P0 is found, while PLAIN's paid U1 is not listed and so not found.
    list->setView(true, false, {});
    EXPECT_TRUE(findBy({}, "P0"));
    EXPECT_FALSE(findBy("PLAIN", "U1", "Invoice 'U1' not found for 'Plain Co'")) << "paid in full: not listed";

    // Delete of an unposted invoice takes its lines.
    insertRow(db(), "APInvDet", {{"APInvoiceID", 2}, {"Seq", 1}, {"GLAccountID", expense}, {"GLAmount", QVariant::fromValue(cents(3000))}});
    // deleteAPInvoice removes the header and its lines together.
    payables::deleteAPInvoice(db(), 2);
    EXPECT_EQ(countWhere(db(), "APInv", "APInvoiceID", 2), 0);
    EXPECT_EQ(countWhere(db(), "APInvDet", "APInvoiceID", 2), 0);

    // The print follows the list; its totals.
    report::RecordingPrinter printer;
    // All invoices, no filter: P0 and 10006's U1 remain after invoice 2's delete.
    list->setView(false, false, {});
    list->mnuPrintClick();
    // Printing opens a preview window, found by its object name.
    auto* preview = ui::findWindow<shell::TfrmPreview>("frmPreview");
    ASSERT_TRUE(preview);
    const report::Page& page = preview->pages().pages[0];
    EXPECT_EQ(page.byName("lblTitle")->text, "AP Invoices");
    // Newest first, as in the list; amounts 10.00 + 20.00 = 30.00 and owing 10.00 + 0.00.
    EXPECT_EQ(texts(page, "InvoiceNo"), (QStringList{"U1", "P0"}));
    EXPECT_EQ(page.byName("lblTotalAmount")->text, "30.00");
    EXPECT_EQ(page.byName("lblTotalOwing")->text, "10.00");
    delete preview;
    delete list;
}

// Over more vendors than the vendor combo holds at once, opening a new
// invoice reads the vendors once, one window of them, and New in the open
// window reads none.
TEST_P(APInvoiceWindowsTest, ANewInvoiceReadsTheVendorsOnceAndNewReadsThemNot)
{
    // 600 extra vendors, IDs 20001 to 20600, named Bulk 0001 to Bulk 0600 with four-digit zero
    // padding, written in one INSERT.
    db::Query bulk(db());
    QStringList values;
    for (int i = 1; i <= 600; ++i) values << QStringLiteral("(%1, 'B%1', 'Bulk %2', %3)").arg(20000 + i).arg(i, 4, 10, QLatin1Char('0')).arg(homeCur);
    bulk.lines() << QStringLiteral(R"(INSERT INTO "Vendor" ("VendorID", "VendorNo", "VendorName", "CurrencyID") VALUES %1)").arg(values.join(", "));
    bulk.exec();
    // Collects every statement naming the quoted Vendor table while fn runs; the closing quote
    // keeps columns such as VendorID from matching.
    auto vendorReads = [this](const std::function<void()>& fn) {
        QStringList sent;
        db().setStatementHook([&sent](const QString& sql) {
            if (sql.contains(QLatin1String(R"("Vendor")"))) sent << sql;
        });
        fn();
        db().setStatementHook({});
        return sent;
    };
    payables::TfrmAPInvoice* f = nullptr;
    const QStringList opening = vendorReads([&] {
        // Opens the entry window on a new invoice and lets queued events run, so deferred vendor
        // reads are counted too.
        f = documents::showEntryWindow<payables::TfrmAPInvoice>(new payables::TfrmAPInvoice(db()), [](auto& w) { w.newInvoice(); });
        QCoreApplication::processEvents();
    });
    // Exactly one vendor read for opening the window.
    EXPECT_EQ(opening.size(), 1) << opening.join(" / ").toStdString();
    auto* combo = f->findChild<ui::LookupCombo*>("cboVendor");
    ASSERT_TRUE(combo);
    EXPECT_LT(test::shownRows(combo).size(), 600) << "one window of the vendors, not the table";
    // No vendor is chosen on a new invoice.
    EXPECT_EQ(test::chosenRow(combo), -1);

    // New in the open window sends no vendor statement at all.
    const QStringList again = vendorReads([&] {
        f->newInvoice();
        QCoreApplication::processEvents();
    });
    EXPECT_TRUE(again.isEmpty()) << again.join(" / ").toStdString();

    // A vendor far into the table is still chosen by its key, and shown.
    ASSERT_TRUE(f->entry().setVendor(20550));
    // showHeader shows a vendor far beyond the loaded rows by its key.
    f->showHeader();
    EXPECT_EQ(combo->currentText(), "Bulk 0550");
    f->btnCancelClick();
}

TEST_P(APInvoiceWindowsTest, EntryWindowShowsRefusalsAndPostedInvoices)
{
    auto* f = new payables::TfrmAPInvoice(db());
    f->newInvoice();
    EXPECT_EQ(f->windowTitle(), "New Invoice");
    ASSERT_TRUE(f->entry().setVendor(10006));
    f->showHeader();
    f->editInvoiceNo->setText("W1");
    f->entry().setInvoiceNo("W1");
    {
        ScriptedPrompt p;
        // OK with no lines shows the refusal; the window stays and nothing is stored.
        p.expect("GL Amounts have not been entered", ui::OK);
        f->btnOKClick();
    }
    EXPECT_TRUE(ui::findWindow<payables::TfrmAPInvoice>("frmAPInvoice")) << "a refusal keeps the window open";
    EXPECT_EQ(rows("APInv"), 0);
    f->btnCancelClick();
    QCoreApplication::processEvents();

    // A one-line invoice, then every invoice marked posted directly.
    const int id = enter(10006, "PW", 100, {{expense, 100}});
    db::Query p(db());
    p.lines() << R"(UPDATE "APInv" SET "Posted" = TRUE)";
    p.exec();
    auto* v = new payables::TfrmAPInvoice(db());
    ASSERT_TRUE(v->openInvoice(id));
    v->show();
    // An opened posted invoice shows its Posted label.
    EXPECT_TRUE(v->lblPosted->isVisible());
    EXPECT_EQ(v->windowTitle(), "Invoice PW");
    {
        ScriptedPrompt q;
        // Appending a line to it is refused with the posted-invoice message.
        q.expect(payables::postedInvoiceMessage(), ui::OK);
        v->appendLine();
    }
    v->close();
}

// A saved invoice dated 13 Dec 26: a day that does not exist is refused on
// leaving the date and by OK, and the invoice keeps its date; a real day typed
// and not yet left is the one OK saves.
TEST_P(APInvoiceWindowsTest, OKSavesTheInvoiceDateAsTypedOrRefusesIt)
{
    // The stored date is then set directly to 13 Dec 2026.
    const int id = enter(10006, "TD", 100, {{expense, 100}});
    db::Query set(db());
    set.lines() << R"(UPDATE "APInv" SET "InvoiceDate" = :d WHERE "APInvoiceID" = :id)";
    set.bind("d", QDate(2026, 12, 13));
    set.bind("id", id);
    set.exec();
    auto storedDate = [&] {
        db::Query q(db());
        q.lines() << R"(SELECT "InvoiceDate" FROM "APInv" WHERE "APInvoiceID" = :id)";
        q.bind("id", id);
        q.open();
        return q.next() ? q.asDate("InvoiceDate") : QDate();
    };
    struct Case {
        const char* typed;
        bool tab; // leave the date before OK
        const char* refusal;
        QDate saved;
    };
    // 31 Feb is refused whether the field is left with Tab first or OK is pressed at once, and the
    // stored date stays 13 Dec 2026; 29 Feb 2028 is a real leap day and saves without leaving the
    // field.
    const Case cases[] = {
        {"31 Feb 26", true, "'31 Feb 26' is not a valid date", QDate(2026, 12, 13)},
        {"31 Feb 26", false, "'31 Feb 26' is not a valid date", QDate(2026, 12, 13)},
        {"29 Feb 28", false, "", QDate(2028, 2, 29)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + (c.tab ? ", Tab" : ""));
        auto* w = new payables::TfrmAPInvoice(db());
        // Tells whether the window was deleted after OK.
        QPointer<payables::TfrmAPInvoice> alive(w);
        ASSERT_TRUE(w->openInvoice(id));
        w->show();
        w->activateWindow();
        // Keystrokes need the window active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        // The stored date shows in the current locale's dd MMM yy form.
        EXPECT_EQ(w->editInvoiceDate->text(), QLocale().toString(QDate(2026, 12, 13), "dd MMM yy"));
        w->editInvoiceDate->setFocus(Qt::TabFocusReason);
        // Typing then replaces the whole selected date.
        w->editInvoiceDate->selectAll();
        QTest::keyClicks(w->editInvoiceDate, QString::fromLatin1(c.typed));
        // With Tab, leaving the field shows the refusal once; OK then shows it again.
        if (c.tab) {
            ScriptedPrompt prompt;
            prompt.expect(QString::fromLatin1(c.refusal));
            QTest::keyClick(w->editInvoiceDate, Qt::Key_Tab);
        }
        {
            ScriptedPrompt prompt;
            // An empty refusal means OK must save without any prompt.
            if (*c.refusal) prompt.expect(QString::fromLatin1(c.refusal));
            QTest::mouseClick(w->btnOK, Qt::LeftButton);
        }
        EXPECT_EQ(storedDate(), c.saved);
        // After a refusal the window stays, focus goes back to the date and the typed text is
        // kept; Cancel then closes it.
        if (*c.refusal) {
            ASSERT_FALSE(alive.isNull());
            EXPECT_TRUE(w->isVisible()) << "a refusal keeps the window open";
            EXPECT_TRUE(w->editInvoiceDate->hasFocus());
            EXPECT_EQ(w->editInvoiceDate->text(), QString::fromLatin1(c.typed));
            w->btnCancelClick();
        }
        // Deletes closed windows before the next case opens another.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The header's typed amount and discount percent keep what was typed or are
// refused where they are typed; a discount outside 0 to 100 never reaches the invoice.
TEST_P(APInvoiceWindowsTest, TypedAmountAndDiscountPercentAreReadOrRefused)
{
    auto* f = new payables::TfrmAPInvoice(db());
    f->newInvoice();
    ASSERT_TRUE(f->entry().setVendor(10006));
    // The vendor gives no discount: the percent may be typed once one is set.
    ASSERT_TRUE(f->entry().setDiscPC(1.0));
    // Vendor 10006 gives no discount, so the percent becomes typeable only once setDiscPC has set
    // one.
    f->showHeader();
    f->show();
    f->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f));
    // Typed into the box and left: taken, or refused once with the text kept.
    auto type = [f](QLineEdit* edit, const char* text, const char* refusal) {
        // Clears the box, types the text, then moves focus to the invoice number box to leave it.
        ScriptedPrompt p;
        if (refusal) p.expect(refusal);
        edit->setFocus(Qt::TabFocusReason);
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, QString::fromLatin1(text));
        f->editInvoiceNo->setFocus(Qt::TabFocusReason);
        // A refused text keeps focus and stays as typed.
        if (refusal) {
            EXPECT_TRUE(edit->hasFocus()) << text;
            EXPECT_EQ(edit->text(), QString::fromLatin1(text)) << "kept as typed";
        }
    };
    struct Case {
        const char* text;
        const char* refusal;
        std::optional<double> kept;
    };
    // 2.5 is taken; 150 and -10 fall outside 0 to 100 and 2,5 is not read as a number, so 2.5
    // stays; the bounds 100 and 0 are taken; an empty box clears the percent.
    const Case percents[] = {
        {"2.5", nullptr, 2.5},
        {"150", "Discount % must be between 0 and 100", 2.5},
        {"-10", "Discount % must be between 0 and 100", 2.5},
        {"2,5", "Discount %: '2,5' is not a number", 2.5},
        {"100", nullptr, 100.0},
        {"0", nullptr, 0.0},
        {"", nullptr, std::nullopt},
    };
    for (const Case& c : percents) {
        type(f->editDiscPC, c.text, c.refusal);
        EXPECT_EQ(f->entry().header().discPC, c.kept) << c.text;
    }
    struct Amount {
        const char* text;
        const char* refusal;
        qint64 cents;
    };
    // 1,000.00 with a thousands separator reads as 1000.00; (5.00) in parentheses is -5.00; 1,00
    // and 12.5x are refused and leave the last amount.
    const Amount amounts[] = {
        {"1,000.00", nullptr, 100000},
        {"1,00", "Amount: '1,00' is not an amount", 100000},
        {"(5.00)", nullptr, -500},
        {"12.5x", "Amount: '12.5x' is not an amount", -500},
    };
    for (const Amount& a : amounts) {
        type(f->editInvoiceAmount, a.text, a.refusal);
        EXPECT_EQ(f->entry().header().invoiceAmount, Money::fromCents(a.cents)) << a.text;
    }
    // Cancelling the new invoice stores nothing.
    f->btnCancelClick();
    QCoreApplication::processEvents();
    EXPECT_EQ(rows("APInv"), 0);
}

TEST_P(APInvoiceWindowsTest, ClosingAChangedInvoiceAsksAndTheFirstSizeComesBack)
{
    const int id = enter(10006, "CQ", 100, {{expense, 100}});
    auto storedAmount = [&] {
        db::Query q(db());
        q.lines() << R"(SELECT "GLAmount" FROM "APInvDet" WHERE "APInvoiceID" = :id)";
        q.bind("id", id);
        q.open();
        return q.next() ? q.value(0).toLongLong() : -1;
    };
    // The line's stored amount in raw units, to compare after the No.
    const qint64 before = storedAmount();
    auto* w = new payables::TfrmAPInvoice(db());
    QPointer<payables::TfrmAPInvoice> alive(w);
    ASSERT_TRUE(w->openInvoice(id));
    w->show();
    QCoreApplication::processEvents();

    // A double-click on the bottom panel brings back the size of the first show.
    const QSize first = w->size();
    // After enlarging by 120 × 80, a double-click on the bottom panel restores the size of the
    // first show.
    w->resize(first + QSize(120, 80));
    QTest::mouseDClick(w->pnlBottom, Qt::LeftButton);
    EXPECT_EQ(w->size(), first);

    // An unsaved change, so closing asks.
    ASSERT_TRUE(w->entry().setAmount(0, cents(5000)));
    {
        ScriptedPrompt prompt;
        // Cancel on the question keeps the window visible with the change still pending.
        prompt.expect("Do you want to save changes?", ui::Cancel);
        w->close();
    }
    ASSERT_FALSE(alive.isNull());
    EXPECT_TRUE(w->isVisible()) << "Cancel keeps the window and its change";
    {
        ScriptedPrompt prompt;
        // No closes the window without saving.
        prompt.expect("Do you want to save changes?", ui::No);
        w->close();
    }
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(storedAmount(), before) << "No discards the change";
    // The closed window still exists, so the test deletes it.
    delete alive.data();
}

TEST_P(APInvoiceWindowsTest, WizardDefaultsAndPeriodRules)
{
    payables::TfrmAPReports w;
    // FormShow fills the defaults: period 3 and year 2008 from the company, as-of date from the
    // clock.
    w.FormShow();
    EXPECT_EQ(w.GetPeriod(), 3);
    EXPECT_EQ(w.GetYear(), 2008);
    EXPECT_EQ(w.GetAsOfDate(), QDate(2008, 3, 15));
    // Row 3 is AP History; Next moves to its page and turns into Preview.
    w.lboReports->setCurrentRow(3);
    w.btnNextClick();
    EXPECT_EQ(w.lblReportTitle->text(), "AP History");
    EXPECT_EQ(w.btnNext->text(), "&Preview");
    // Period 13 is refused with a UserError.
    w.editGLPeriod->setText("13");
    try {
        w.ValidatePeriodEdit();
        ADD_FAILURE();
    } catch (const UserError& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), "Period must be between 1 and 12");
    }
    // Two-digit years: 49 reads as 2049, 50 as 1950, 07 as 2007.
    for (const auto& [typed, year] : std::vector<std::pair<QString, int>>{{"49", 2049}, {"50", 1950}, {"07", 2007}}) {
        w.editGLYear->setText(typed);
        w.ValidateYearEdit();
        EXPECT_EQ(w.GetYear(), year);
    }
    // A three-digit year is refused.
    w.editGLYear->setText("100");
    EXPECT_THROW(w.ValidateYearEdit(), UserError);
    // Back returns to the list and Next gets its label back.
    w.btnBackClick();
    EXPECT_EQ(w.btnNext->text(), "&Next >");
}

void whenModal(std::function<void(QWidget*)> steps)
{
    // Queues the steps for the next event-loop pass, which runs inside the modal dialog's own loop
    // once the call after whenModal opens it; a failed assertion returns from the lambda only.
    QTimer::singleShot(0, [steps = std::move(steps)] {
        // The dialog opened by the call made right after whenModal.
        QWidget* modal = QApplication::activeModalWidget();
        ASSERT_NE(modal, nullptr) << "no dialog came up";
        steps(modal);
    });
}

TEST_P(APInvoiceWindowsTest, MenuCommandDrillDownFilterExportAndPosting)
{
    // Registers the payables windows so the module and document openers can find them by name.
    payables::registerPayablesWindows();
    // Invoice 0, numbered with a quote, is unposted and owes 10.00 in period 3 of 2008 with one
    // matching line; invoice 1, E2, is a posted, fully paid euro invoice.
    invoice(0, 10006, "Q\"1", QDate(2008, 3, 1), 1000, 1000, false, 3, 2008);
    insertRow(db(), "APInvDet", {{"APInvoiceID", 0}, {"Seq", 1}, {"GLAccountID", expense}, {"GLAmount", QVariant::fromValue(cents(1000))}});
    invoice(1, 10007, "E2", QDate(2008, 3, 2), 3000, 0, true, 3, 2008);

    // AP > Invoices: the outstanding invoices.
    auto* list = qobject_cast<payables::TfrmAPInvoices*>(shell::openModuleWindow("APInvoices", "AP Invoices", "frmAPInvoices"));
    ASSERT_TRUE(list);
    EXPECT_EQ(list->windowTitle(), "AP Invoices (Outstanding)");
    // Only invoice 0 still owes.
    EXPECT_EQ(list->grid->model()->rowCount(), 1);

    // Ledger history's drill-down reaches invoice 0.
    EXPECT_EQ(shell::openDocumentWindow("frmAPInvoice", 0), shell::DocumentOpen::Shown);
    // The drill-down opened the entry window on invoice 0; an unknown ID reports NotFound.
    auto* form = ui::findWindow<payables::TfrmAPInvoice>("frmAPInvoice");
    ASSERT_TRUE(form);
    EXPECT_EQ(form->windowTitle(), "Invoice Q\"1");
    EXPECT_EQ(shell::openDocumentWindow("frmAPInvoice", 99), shell::DocumentOpen::NotFound);

    // Posting refuses while an entry window is open.
    {
        // The dialog counts one unposted invoice but refuses OK while the entry window is open.
        payables::TfrmAPInvoicesPost dialog(db());
        EXPECT_EQ(dialog.findChild<QLabel*>("lblRecordCount")->text(), "1 invoice(s) to be posted");
        ScriptedPrompt p;
        p.expect("A conflicting program is running...\nPlease close 'AP Invoice' form", ui::OK);
        dialog.btnOKClick();
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
    }
    // Cancelling the entry window and flushing deferred deletes leaves no entry window open, so
    // the posting below may run.
    form->btnCancelClick();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(payables::apInvoiceEntryWindowOpen());

    // The filter dialog: OK with a currency filters; Cancel puts the choices back.
    auto* filter = payables::TfrmAPInvoicesFilter::instance();
    // Inside the filter dialog: Delete in each combo resets it to row 0, then Euro and posted Yes
    // are chosen and OK pressed.
    whenModal([](QWidget* d) {
        auto* f = static_cast<payables::TfrmAPInvoicesFilter*>(d);
        // Delete in a combo empties it.
        for (ui::LookupCombo* box : {f->cboVendor, f->cboCurrency}) {
            test::chooseRow(box, 1);
            box->setFocus();
            QTest::keyClick(box, Qt::Key_Delete);
            EXPECT_EQ(test::chosenRow(box), 0) << box->objectName().toStdString();
        }
        test::chooseText(f->cboCurrency, "Euro");
        f->rbYes->setChecked(true);
        f->btnOKClick();
    });
    // The filter applies over the full list: only E2 is in Euro and posted.
    list->setView(false, false, {});
    list->mnuFilterClick();
    EXPECT_EQ(list->windowTitle(), "AP Invoices (Filtered)");
    EXPECT_EQ(list->grid->model()->rowCount(), 1);
    // The find dialog: Delete in the vendor combo empties the combo and the number.
    whenModal([](QWidget* d) {
        // Typing a vendor number, choosing a vendor and pressing Delete must empty both the combo
        // and the typed number.
        auto* find = qobject_cast<payables::TfrmAPInvoicesFind*>(d);
        ASSERT_NE(find, nullptr);
        QTest::keyClicks(find->editVendor, "V1");
        test::chooseRow(find->cboVendor, 1);
        find->cboVendor->setFocus();
        QTest::keyClick(find->cboVendor, Qt::Key_Delete);
        EXPECT_TRUE(find->cboVendor->noneChosen());
        EXPECT_EQ(find->editVendor->text(), "");
        find->reject();
    });
    list->btnFindClick();
    // Cancel closes without a word, a vendor number that is no vendor's typed.
    whenModal([](QWidget* d) {
        // Cancel after typing 9999, which is no vendor's number, must close the dialog without a
        // prompt.
        auto* find = qobject_cast<payables::TfrmAPInvoicesFind*>(d);
        ASSERT_NE(find, nullptr);
        find->activateWindow();
        find->editVendor->setFocus();
        QTest::keyClicks(find->editVendor, "9999");
        QTest::mouseClick(find->findChild<QPushButton*>("btnCancel"), Qt::LeftButton);
        if (find->isVisible()) {
            ADD_FAILURE() << "Cancel left the dialog open";
            find->reject();
        }
    });
    {
        ScriptedPrompt quiet; // asks nothing
        list->btnFindClick();
        QCoreApplication::processEvents();
    }
    // Reset then Cancel, and Reset then Escape, must each put back the Euro and Yes choices and
    // keep the list filtered.
    for (const bool byEscape : {false, true}) {
        whenModal([byEscape](QWidget* d) {
            auto* f = static_cast<payables::TfrmAPInvoicesFilter*>(d);
            f->btnResetClick();
            if (byEscape) QTest::keyClick(f, Qt::Key_Escape);
            else f->btnCancelClick();
        });
        list->mnuFilterClick();
        EXPECT_EQ(filter->GetCurrencyID(), euro) << (byEscape ? "Esc" : "Cancel") << " puts the choice back";
        EXPECT_TRUE(filter->rbYes->isChecked());
        EXPECT_EQ(list->windowTitle(), "AP Invoices (Filtered)");
    }

    // Export: every listed invoice, quotes doubled, Posted as a word.
    list->setView(false, false, {});
    // Unfiltered and sorted by invoice number, so E2 comes before the quoted number.
    list->sortBy(payables::TfrmAPInvoices::Sort::InvoiceNo);
    QTemporaryDir dir;
    const QString path = dir.filePath("APInvoices.txt");
    {
        ScriptedPrompt p;
        // The save prompt answers with a file in a temporary directory.
        p.expectChoice(path);
        list->mnuExportClick();
    }
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = f.readAll().split('\n');
    ASSERT_GE(lines.size(), 3);
    // Lines end in CRLF, so after splitting on newline each keeps a trailing carriage return; the
    // first is the header row.
    EXPECT_EQ(lines[0], "GLYear,Period,Date,Age,Due,Vendor no.,Name,Invoice no.,Description,Amount,Owing,Posted\r");
    // Text fields are quoted and the empty description stays empty; E2 shows amount 30, owing 0
    // and Posted as Yes.
    EXPECT_TRUE(lines[1].contains(",\"EURO\",\"Euro Parts\",\"E2\",,30,0,Yes")) << lines[1].toStdString();
    // The quote inside the invoice number is doubled within its quotes.
    EXPECT_TRUE(lines[2].contains(",\"Q\"\"1\",,10,10,No")) << lines[2].toStdString();

    // Post: the invoice is posted; the vouchers wait for the ledger's posting.
    {
        // With the entry window closed, OK posts invoice 0 and the dialog is accepted.
        payables::TfrmAPInvoicesPost dialog(db());
        dialog.btnOKClick();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
    EXPECT_TRUE(posted(0));
    ASSERT_TRUE(voucherOf(0));
    // Its voucher exists but waits unposted.
    EXPECT_FALSE(voucherOf(0)->posted);
    {
        // Nothing left to post: the count reads zero and OK is rejected.
        payables::TfrmAPInvoicesPost none(db());
        EXPECT_EQ(none.findChild<QLabel*>("lblRecordCount")->text(), "0 invoice(s) to be posted");
        none.btnOKClick();
        EXPECT_EQ(none.result(), QDialog::Rejected);
    }
    delete list;
}

TEST_P(APInvoiceWindowsTest, TheVendorsListOpensTheVendorsInvoices)
{
    payables::registerPayablesWindows();
    // V1 and V3 belong to vendor 10006, V3 fully paid; V2 belongs to 10007.
    invoice(0, 10006, "V1", QDate(2008, 3, 1), 1000, 1000);
    invoice(1, 10007, "V2", QDate(2008, 3, 2), 2000, 2000);
    invoice(2, 10006, "V3", QDate(2008, 3, 3), 3000, 0);
    // The vendors list is opened on vendor 10006.
    payables::TfrmVendors* vendors = payables::showVendors(10006);
    ASSERT_TRUE(vendors);
    ASSERT_TRUE(vendors->mnuInvoices->isEnabled());
    // Invoices opens the invoice list filtered to that vendor through the shared filter dialog.
    vendors->mnuInvoicesClick();
    auto* list = ui::findWindow<payables::TfrmAPInvoices>("frmAPInvoices");
    ASSERT_TRUE(list);
    EXPECT_EQ(list->windowTitle(), "AP Invoices (Filtered)");
    EXPECT_EQ(list->grid->model()->rowCount(), 2) << "both of the vendor's invoices";
    EXPECT_EQ(payables::TfrmAPInvoicesFilter::instance()->GetVendorID(), 10006);
    // Outstanding hides the paid V3.
    list->mnuOutstandingClick();
    EXPECT_EQ(list->windowTitle(), "AP Invoices (Outstanding, Filtered)");
    EXPECT_EQ(list->grid->model()->rowCount(), 1);
}

// Each fixture runs once per engine the macro lists.
KT7_PAYABLES_ENGINES(APInvoiceTest);
KT7_PAYABLES_ENGINES(APReportsTest);
KT7_PAYABLES_ENGINES(APInvoiceWindowsTest);

} // namespace
} // namespace kt7::test
