// Cheque printing: numbering in vendor order, VOID continuation forms, the
// "Did cheque(s) print OK?" answer (also after a failed print), the cheque
// face's measures, and a printed page read back from the PDF.
#include "PayablesFixture.h"

#include "payables/APChequePrinting.h"
#include "payables/APChequeReport.h"
#include "platform/db/Query.h"
#include "platform/report/Painting.h"
#include "platform/system/Error.h"

#include <QProcess>
#include <QTemporaryDir>

namespace kt7::test {
namespace {

using payables::ChequePrinting;

// Money from a whole number of cents. For example 123456 is 1,234.56.
Money cents(qint64 c) { return Money::fromCents(c); }

// A cheque to Toronto dated 15 March 2008, with stubLines stub lines of 1.00 each, numbered INV-1
// upward.
payables::ChequeToPrint sample(int id, const QString& vendor, qint64 amount, int stubLines)
{
    payables::ChequeToPrint c;
    c.chequeId = id;
    c.vendorName = vendor;
    c.addressLine1 = "12 Main Street";
    c.city = "Toronto";
    c.stateProv = "ON";
    c.zipCode = "M5V 1A1";
    c.country = "Canada";
    c.currencyName = "Dollars";
    c.chequeDate = QDate(2008, 3, 15);
    c.amount = cents(amount);
    for (int i = 0; i < stubLines; ++i)
        c.stub << payables::ChequeStubLine{QStringLiteral("INV-%1").arg(i + 1), QDate(2008, 2, 1), cents(100)};
    return c;
}

TEST(ChequeLayout, FaceAndStubMeasures)
{
    auto c = sample(7, "Acme Supplies", 123456, 2);
    // The first number is 101. The last flag selects the Canadian face, which shows the date in
    // eight boxes (see the second layout below).
    const payables::ChequeLayout l = payables::layoutCheques({c}, 101, false);
    ASSERT_EQ(l.pages.pageCount(), 1);
    EXPECT_EQ(l.pages.paper, report::Paper::Letter);
    EXPECT_EQ(l.pages.name, "rptAPCheque");
    // One cheque uses number 101, so the next free number is 102.
    EXPECT_EQ(l.nextNumber, 102);
    const report::Page& p = l.pages.pages[0];
    auto at = [&](const QString& name) { return p.byName(name); };
    ASSERT_TRUE(at("lblChequeNo"));
    EXPECT_EQ(at("lblChequeNo")->text, "101");
    // Every position here is the field's own offset plus 3.05 across and 12.7 down.
    EXPECT_NEAR(at("lblChequeNo")->rect.left(), 3.05 + 179.9, 1e-9);
    EXPECT_NEAR(at("lblChequeNo")->rect.top(), 12.7 + 13.2, 1e-9);
    EXPECT_EQ(at("lblChequeNo")->align, report::Align::Right);
    // 123456 cents gives the words for 1,234 plus "56/100" and the currency name.
    EXPECT_EQ(at("lblChequeAmount")->text, "***One Thousand Two Hundred Thirty Four***56/100 Dollars");
    EXPECT_NEAR(at("lblChequeAmount")->rect.left(), 3.05 + 27.5, 1e-9);
    EXPECT_EQ(at("txtChequeAmount")->text, "1,234.56");
    EXPECT_EQ(at("txtChequeDate")->text, "15 Mar 08");
    EXPECT_EQ(at("txtVendorName")->text, "Acme Supplies");
    // No second address line: city and country move up one line.
    EXPECT_FALSE(at("txtAddressLine2"));
    EXPECT_EQ(at("txtCityStateZip")->text, "Toronto, ON     M5V 1A1");
    // Without a second address line the city is at 56.4. With one it moves to 60.9, one 4.5 step
    // lower.
    EXPECT_NEAR(at("txtCityStateZip")->rect.top(), 12.7 + 56.4, 1e-9);
    EXPECT_NEAR(at("txtCountry")->rect.top(), 12.7 + 60.9, 1e-9);
    EXPECT_FALSE(at("lblDate"));
    const auto stub = p.allByName("txtPaymentAmount");
    ASSERT_EQ(stub.size(), 2);
    EXPECT_NEAR(stub[0]->rect.top(), 12.7 + 97.1, 1e-9);
    // Stub lines start at 97.1 and are 4.5 apart.
    EXPECT_NEAR(stub[1]->rect.top(), 12.7 + 97.1 + 4.5, 1e-9);
    EXPECT_NEAR(stub[0]->rect.left(), 3.05 + 50.3, 1e-9);

    // With a second address line, and in Canada the date in eight boxes.
    c.addressLine2 = "Suite 4";
    const report::Page ca = payables::layoutCheques({c}, 5, true).pages.pages[0];
    EXPECT_NEAR(ca.byName("txtCityStateZip")->rect.top(), 12.7 + 60.9, 1e-9);
    EXPECT_NEAR(ca.byName("txtCountry")->rect.top(), 12.7 + 65.4, 1e-9);
    EXPECT_EQ(ca.byName("lblDate")->text, "DATE");
    QString digits, letters;
    for (int i = 1; i <= 8; ++i) {
        digits += ca.byName(QStringLiteral("lblDate%1").arg(i))->text;
        letters += ca.byName(QStringLiteral("lblDateFormat%1").arg(i))->text;
    }
    // The date boxes read day, month, year in order: 15, 03, 2008.
    EXPECT_EQ(digits, "15032008");
    EXPECT_EQ(letters, "DDMMYYYY");
    EXPECT_FALSE(ca.byName("txtChequeDate"));
}

TEST(ChequeLayout, CanadianFigureNamesTheWordedAmount)
{
    // A payment typed with three decimals: the figure and the words name the same cents.
    struct Case {
        qint64 units;
        const char* words;
        const char* figure;
    } cases[] = {{109950, "***Eleven***00/100", "$11.00"},
                 {109949, "***Ten***99/100", "$10.99"},
                 {1234567890, "***One Hundred Twenty Three Thousand Four Hundred Fifty Six***79/100", "$123,456.79"},
                 {100, "***Zero***01/100", "$0.01"}};
    // The units look like tenths of a cent. 109950 is 10.995, which rounds up to 11.00 in both
    // words and figure. 109949 is 10.9949, which rounds down to 10.99. 100 is 0.01.
    for (const Case& c : cases) {
        auto chq = sample(1, "Acme", 0, 0);
        chq.amount = Money::fromUnits(c.units);
        // With no currency name the words end at the "/100" part, and trimming removes the
        // padding.
        chq.currencyName.clear();
        const report::Page p = payables::layoutCheques({chq}, 1, true).pages.pages[0];
        EXPECT_EQ(p.byName("lblChequeAmount")->text.trimmed(), c.words) << c.units;
        EXPECT_EQ(p.byName("txtChequeAmount")->text, c.figure) << c.units;
    }
}

TEST(ChequeLayout, LongStubGoesOnToAVoidForm)
{
    const int perForm = payables::stubLinesPerForm();
    EXPECT_EQ(perForm, 34);
    const payables::ChequeLayout l =
        payables::layoutCheques({sample(1, "Acme", 10000, perForm + 3), sample(2, "Beta", 5000, 1)}, 101, false);
    ASSERT_EQ(l.pages.pageCount(), 3);
    EXPECT_EQ(l.pages.pages[0].allByName("txtInvoiceNo").size(), perForm);
    const report::Page& cont = l.pages.pages[1];
    EXPECT_FALSE(cont.byName("lblChequeNo"));
    EXPECT_EQ(cont.byName("lblHChequeNo")->text, "101"); // the number of the cheque it continues
    EXPECT_EQ(cont.byName("lblHChequeAmount")->text, "***** VOID *****");
    EXPECT_EQ(cont.byName("lblHVendorName")->text, "********** VOID **********");
    EXPECT_EQ(cont.allByName("txtInvoiceNo").size(), 3);
    EXPECT_NEAR(cont.allByName("txtInvoiceNo")[0]->rect.top(), 12.7 + 97.1, 1e-9);
    // 102 was used up by the VOID form.
    EXPECT_EQ(l.pages.pages[2].byName("lblChequeNo")->text, "103");
    // Each pair is a cheque ID and its printed number. The VOID form's number 102 is in no pair.
    EXPECT_EQ(l.numbers, (QList<std::pair<int, int>>{{1, 101}, {2, 103}}));
    EXPECT_EQ(l.nextNumber, 104);
}

TEST(ChequeLayout, PrintedPageReadsBack)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath("cheques.pdf");
    // Starting at 7, the second cheque's 40 stub lines spill onto a third, VOID page.
    report::writePdf(payables::layoutCheques({sample(1, "Acme Supplies", 9000, 2), sample(2, "Beta Co", 9999, 40)}, 7, false).pages, pdf);
    QProcess p;
    p.start("pdftotext", {"-layout", pdf, "-"});
    // The readback uses pdftotext. The test is skipped when it cannot start.
    if (!p.waitForStarted()) GTEST_SKIP() << "pdftotext is not installed";
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    // pdftotext separates pages with form feeds.
    const QStringList pages = text.split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    ASSERT_GE(pages.size(), 3);
    // 9000 cents is 90.00. Below, 9999 cents is 99.99, printed as cheque number 8.
    EXPECT_TRUE(pages[0].contains("***Ninety***00/100 Dollars")) << pages[0].toStdString();
    EXPECT_TRUE(pages[0].contains("Acme Supplies"));
    EXPECT_TRUE(pages[0].contains("INV-2"));
    EXPECT_TRUE(pages[1].contains("***Ninety Nine***99/100 Dollars"));
    EXPECT_TRUE(pages[1].contains("8"));
    EXPECT_TRUE(pages[2].contains("VOID"));
    EXPECT_TRUE(pages[2].contains("INV-40"));
}

TEST(ChequePrintRule, FirstNumberAndConflicts)
{
    int n = 0;
    EXPECT_TRUE(ChequePrinting::firstNumber("101", n));
    EXPECT_EQ(n, 101);
    EXPECT_EQ(ChequePrinting::firstNumber("0", n).message, "'0' is not a valid cheque no");
    EXPECT_EQ(ChequePrinting::firstNumber("-5", n).message, "'-5' is not a valid cheque no");
    // Grouped thousands are accepted: "1,001" gives 1001 with an empty message.
    EXPECT_EQ(ChequePrinting::firstNumber("1,001", n).message, "");
    EXPECT_EQ(n, 1001);
    for (const char* text : {"", "abc", "12abc", "1.5", "1,5"})
        EXPECT_EQ(ChequePrinting::firstNumber(text, n).message, "Cheque no. must be a whole number") << text;
    // Refused text never overwrites the number already held.
    EXPECT_EQ(n, 1001) << "a refused number leaves the one kept";
    // With true passed, mayRun refuses with the conflict message.
    EXPECT_EQ(ChequePrinting::mayRun(true).message, "A conflicting program is running...\nPlease close 'AP Cheque' form");
}

class ChequePrintTest : public PayablesTest {
protected:
    // Two banks and three vendors whose names sort in a different order than their IDs. Cheques
    // 1–3 are unprinted on bank 1, cheque 4 is on bank 2, and cheque 5 on bank 1 is already
    // numbered 55.
    void SetUp() override
    {
        PayablesTest::SetUp();
        if (IsSkipped()) return;
        insertRow(db(), "Bank", {{"BankID", 1}, {"BankName", "Main Bank"}, {"BankGLAccountID", 1}, {"CurrencyID", home}});
        insertRow(db(), "Bank", {{"BankID", 2}, {"BankName", "Other Bank"}, {"BankGLAccountID", 1}, {"CurrencyID", home}});
        addVendor(db(), 10005, "ZED", "Zed Traders", home);
        addVendor(db(), 10006, "ACME", "Acme Supplies", home);
        addVendor(db(), 10007, "MID", "Middle Co", home);
        cheque(1, 10005, 1, 5000);
        cheque(2, 10006, 1, 7000);
        cheque(3, 10007, 1, 9000);
        cheque(4, 10006, 2, 1000);     // another bank
        cheque(5, 10007, 1, 1000, 55); // already printed
    }
    void cheque(int id, int vendor, int bank, qint64 amount, std::optional<int> no = std::nullopt)
    {
        QVariantMap v{{"ChequeID", id},
                      {"VendorID", vendor},
                      {"BankID", bank},
                      {"ChequeAmount", QVariant::fromValue(cents(amount))},
                      {"ChequeDate", QDate(2008, 3, 15)},
                      {"GLYear", 2008},
                      {"GLPeriod", 3},
                      {"Posted", false},
                      {"Void", false}};
        // A null ChequeNo is what marks a cheque as not yet printed.
        if (no) v["ChequeNo"] = *no;
        insertRow(db(), "APCheq", v);
    }
    // Maps each cheque ID to its ChequeNo, which is null while the cheque is unprinted.
    QMap<int, QVariant> numbers()
    {
        db::Query q(db());
        q.lines() << R"(SELECT "ChequeID", "ChequeNo" FROM "APCheq")";
        QMap<int, QVariant> out;
        for (q.open(); q.next();) out[q.asInteger("ChequeID")] = q.value("ChequeNo");
        return out;
    }
};

TEST_P(ChequePrintTest, NumbersStoredOnlyWhenTheUserSaysYes)
{
    // Bank 1 has three unprinted cheques. Cheque 4 is on bank 2 and cheque 5 is already numbered.
    EXPECT_EQ(ChequePrinting::countText(ChequePrinting::countToPrint(db(), 1)), "3 cheque(s) to be printed");
    EXPECT_EQ(ChequePrinting::proposedBank(db()), 1);
    ChequePrinting printing(db());
    int asked = 0;
    QStringList order;
    // Records the vendor and cheque number on each printed page, in page order.
    auto print = [&](const report::PageModel& m) {
        for (const report::Page& p : m.pages) order << p.byName("txtVendorName")->text + " " + p.byName("lblChequeNo")->text;
    };

    // No: nothing numbered.
    auto r = printing.run(1, 101, false, print,
                          [&] {
                              ++asked;
                              return false;
                          },
                          {});
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(r.cheques, 3);
    EXPECT_FALSE(r.confirmed);
    EXPECT_TRUE(numbers()[1].isNull());
    // Pages come in vendor name order (Acme, Middle, Zed), not in cheque ID order (2, 3, 1).
    EXPECT_EQ(order, (QStringList{"Acme Supplies 101", "Middle Co 102", "Zed Traders 103"}));

    // A failed print still asks; No leaves them unprinted.
    auto failing = [](const report::PageModel&) { throw UserError("The printer is out of paper"); };
    // The print throws a UserError. run still asks, and reports the text in printError.
    r = printing.run(1, 101, false, failing,
                     [&] {
                         ++asked;
                         return false;
                     },
                     {});
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(r.printError, "The printer is out of paper");
    EXPECT_EQ(ChequePrinting::countToPrint(db(), 1), 3);

    // A failed print the user says came out fine anyway: numbered.
    r = printing.run(1, 201, false, failing,
                     [&] {
                         ++asked;
                         return true;
                     },
                     {});
    EXPECT_TRUE(r.confirmed);
    // Numbers 201–203 are used, so the next is 204.
    EXPECT_EQ(r.nextNumber, 204);
    const auto n = numbers();
    EXPECT_EQ(n[2].toInt(), 201); // Acme
    EXPECT_EQ(n[3].toInt(), 202); // Middle
    EXPECT_EQ(n[1].toInt(), 203); // Zed
    EXPECT_TRUE(n[4].isNull());   // the other bank's
    EXPECT_EQ(n[5].toInt(), 55);

    // Printed cheques are not printed again: nothing to do, nothing asked.
    r = printing.run(1, 301, false, print,
                     [&] {
                         ++asked;
                         return true;
                     },
                     {});
    // Cheques 1–3 now have numbers, so none is left. The confirmation is not asked, and asked
    // stays at 3.
    EXPECT_EQ(r.cheques, 0);
    EXPECT_EQ(asked, 3);
}

TEST_P(ChequePrintTest, PrintingWaitsForTheChequesTable)
{
    // Another holder of the table (a posting run on another workstation).
    auto other = db::Database::open(company().location(), db().schema());
    ASSERT_TRUE(other->lockTable("APCheq"));
    ChequePrinting printing(db());
    QStringList asked;
    // With the table held, run passes the lock message to the last callback. Returning false makes
    // run throw DbError.
    EXPECT_THROW(printing.run(
                     1, 101, false, [](const report::PageModel&) {}, [] { return true; },
                     [&](const QString& text) {
                         asked << text;
                         return false;
                     }),
                 db::DbError);
    EXPECT_EQ(asked, QStringList{"Unable to lock Cheques table... this table is being updated by another job."});
    // Giving up on the lock numbers nothing.
    EXPECT_TRUE(numbers()[1].isNull());
    other->unlockTable("APCheq");
}

KT7_PAYABLES_ENGINES(ChequePrintTest);

} // namespace
} // namespace kt7::test
