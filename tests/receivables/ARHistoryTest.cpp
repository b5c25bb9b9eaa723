// The AR history report on a small fixture, on both engines: the selections
// by period, year, dates, currency and customer, and the counts and totals.
#include "ReceivablesFixture.h"
#include "support/LookupChoice.h"

#include "platform/report/PrinterService.h"
#include "receivables/ARHistoryReport.h"
#include "receivables/ARReportsForm.h"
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

// Dereferences the parse result without a check, so every literal passed in must be a valid
// amount.
Money m(const char* text) { return *Money::parse(QString::fromLatin1(text)); }

class ARHistoryTest : public ReceivablesTest {
protected:
    void SetUp() override
    {
        ReceivablesTest::SetUp();
        // The rest of the fixture needs a working database, so it stops when the base setup failed
        // or skipped the test.
        if (HasFatalFailure() || IsSkipped()) return;
        // Customer 1 stays in the home currency from the base fixture, and customer 2 is in euros.
        // That split is what the "currency" selection case separates.
        euro = addCurrency(db(), "Euro");
        addCustomer(db(), 1, "C1", "acme Ltd", home);
        addCustomer(db(), 2, "C2", "Beta Corp", euro);
        invoice(1, "A2", QDate(2008, 3, 5), "200", 2008, 3);
        invoice(1, "A1", QDate(2008, 3, 1), "-50", 2008, 3); // a credit note
        invoice(2, "B1", QDate(2007, 3, 9), "70", 2007, 3);
        invoice(2, "B2", QDate(2008, 4, 2), "30", 2008, 4);
        // Customer 9 is never added, so X1 is a row with no customer. It still appears in every
        // selection that doesn't filter by customer.
        invoice(9, "X1", QDate(2008, 3, 3), "5", 2008, 3); // its customer is gone
        // Two payments alike in every column both count.
        payment(1, "100", QDate(2008, 3, 20), "60", 2008, 3);
        // This row is identical to the previous one except for its id. The cases expect "#100"
        // twice and a cheque total of 120.00, so neither row may be dropped as a duplicate.
        payment(1, "100", QDate(2008, 3, 20), "60", 2008, 3);
        payment(2, "7", QDate(2008, 4, 10), "-10", 2008, 4); // a reversal
    }
    // Owing starts equal to the amount, and every row is posted. nextId is shared with payment(),
    // so ids never repeat across the two tables.
    void invoice(int customer, const QString& no, QDate date, const char* amount, int year, int period)
    {
        insertRow(db(), "ARInv",
                  {{"ARInvoiceID", ++nextId},
                   {"CustomerID", customer},
                   {"InvoiceNo", no},
                   {"InvoiceDate", date},
                   {"InvoiceAmount", QVariant::fromValue(m(amount))},
                   {"Owing", QVariant::fromValue(m(amount))},
                   {"Posted", true},
                   {"GLYear", year},
                   {"GLPeriod", period}});
    }
    void payment(int customer, const QString& cheque, QDate date, const char* amount, int year, int period)
    {
        insertRow(db(), "ARPmt",
                  {{"PaymentID", ++nextId},
                   {"CustomerID", customer},
                   {"ChequeNo", cheque},
                   {"PaymentDate", date},
                   {"ChequeAmount", QVariant::fromValue(m(amount))},
                   {"GLYear", year},
                   {"GLPeriod", period}});
    }
    // Collects the text of every page item with this name, in page order, so repeated detail
    // fields can be compared as a list.
    static QStringList texts(const Page& page, const QString& name)
    {
        QStringList out;
        for (const report::PageText* t : page.allByName(name)) out << t->text;
        return out;
    }
    QStringList documents(const ARHistoryOptions& o)
    {
        QStringList out;
        // Invoices appear by number and payments as "#" plus the cheque number, so one list shows
        // both kinds of row and their order.
        for (const ARHistoryLine& l : arHistoryLines(db(), o)) out << (l.invoice ? l.invoiceNo : QStringLiteral("#") + l.chequeNo);
        return out;
    }
    int euro = 0;
    int nextId = 0;
};

// Options are given positionally as period, year, from date, to date, currency id, customer id,
// where 0 or an empty date means no filter. Expected lists put X1 (no customer) first, then
// customer 1, then customer 2. Both date bounds are inclusive: "dates" keeps A2 on 3/5 and B2 on
// 4/2. "to only" keeps A1 on 3/1 but drops X1 on 3/3.
TEST_P(ARHistoryTest, SelectionsAndOrder)
{
    struct Case {
        const char* what;
        ARHistoryOptions o;
        QStringList want;
    } cases[] = {
        {"everything", {}, {"X1", "A1", "A2", "#100", "#100", "B1", "B2", "#7"}},
        {"period 3 of every year", {3, 0, {}, {}, 0, 0}, {"X1", "A1", "A2", "#100", "#100", "B1"}},
        {"period 3 of 2008", {3, 2008, {}, {}, 0, 0}, {"X1", "A1", "A2", "#100", "#100"}},
        {"all of 2008", {0, 2008, {}, {}, 0, 0}, {"X1", "A1", "A2", "#100", "#100", "B2", "#7"}},
        {"dates", {0, 0, QDate(2008, 3, 5), QDate(2008, 4, 2), 0, 0}, {"A2", "#100", "#100", "B2"}},
        {"from only", {0, 0, QDate(2008, 4, 1), {}, 0, 0}, {"B2", "#7"}},
        {"to only", {0, 0, {}, QDate(2008, 3, 1), 0, 0}, {"A1", "B1"}},
        {"currency", {0, 0, {}, {}, euro, 0}, {"B1", "B2", "#7"}},
        {"customer", {0, 0, {}, {}, 0, 1}, {"A1", "A2", "#100", "#100"}},
    };
    for (const Case& c : cases) EXPECT_EQ(documents(c.o), c.want) << c.what;
}

TEST_P(ARHistoryTest, ReportCountsAndTotals)
{
    // Keeps any print attempt during the test away from a real printer.
    report::RecordingPrinter printer;
    ARHistoryOptions o;
    o.period = 3;
    // The third argument is the selection caption, shown as given on the page (see lblSelection in
    // the wizard test).
    TrptARHistory r(db(), o, "     Customer: acme Ltd");
    const Page p = r.layout().pages.at(0);
    EXPECT_EQ(p.byName("lblTitle")->text, "AR History");
    EXPECT_EQ(p.byName("lblPeriod")->text, "Period: 03");
    EXPECT_EQ(texts(p, "CustomerName"), QStringList({"acme Ltd", "Beta Corp"})); // the deleted customer's name is blank
    // Period 3 of any year covers X1 5, A1 −50, A2 200 and B1 70: four invoices totalling 225.00.
    // The credit note counts as an invoice and lowers the total.
    EXPECT_EQ(p.byName("lblInvoiceTotals")->text, "4 invoices   225.00");
    // The two identical 60.00 cheques both count: 2 cheques, 120.00.
    EXPECT_EQ(p.byName("lblChequeTotals")->text, "2 cheques   120.00");

    o = {};
    o.dateFrom = QDate(2008, 4, 10);
    // From 10 Apr 2008 only the −10 reversal remains. With no invoices the line shows the count
    // alone, and a negative total shows in brackets.
    TrptARHistory reversal(db(), o);
    const Page q = reversal.layout().pages.at(0);
    EXPECT_EQ(q.byName("lblPeriod")->text, "From: 10 Apr 08");
    EXPECT_EQ(q.byName("lblInvoiceTotals")->text, "0 invoices");
    EXPECT_EQ(q.byName("lblChequeTotals")->text, "1 cheques   (10.00)");

    // Period with year gives "03/2008", year alone gives "All 2008", and two dates give a range.
    // The date format is dd Mon yy.
    EXPECT_EQ(arHistoryPeriodCaption({3, 2008, {}, {}, 0, 0}), "Period: 03/2008");
    EXPECT_EQ(arHistoryPeriodCaption({0, 2008, {}, {}, 0, 0}), "Period: All 2008");
    EXPECT_EQ(arHistoryPeriodCaption({0, 0, QDate(2008, 3, 1), QDate(2008, 3, 31), 0, 0}), "01 Mar 08 - 31 Mar 08");
    EXPECT_EQ(arHistoryPeriodCaption({0, 0, {}, QDate(2008, 3, 31), 0, 0}), "To: 31 Mar 08");
}

// The history's period; its year is the year boxes' one reader's (TwoDigitYearTest).
TEST(ARHistoryOptionRules, Period)
{
    // Empty text means no period (0), and a leading zero is accepted ("08" → 8). Anything outside
    // 1 to 12, or not a number, yields nullopt.
    struct Case {
        const char* text;
        std::optional<int> period;
    } cases[] = {
        {"", 0}, {"3", 3}, {"12", 12}, {"13", std::nullopt}, {"x", std::nullopt}, {"08", 8}, {"2008", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(historyPeriodFromText(c.text), c.period) << c.text;
    EXPECT_EQ(historyPeriodMessage(), "Period must be between 1 and 12 if selected");
}

TEST_P(ARHistoryTest, WizardPreviewsTheHistory)
{
    report::RecordingPrinter printer;
    TfrmARReports w;
    w.show();
    // Row 2 of the report list is the AR History report, as the title check that follows confirms.
    // Only the history shows the GL period box, not the as-of date or minimum owing.
    w.lboReports->setCurrentRow(2);
    w.btnNextClick();
    EXPECT_EQ(w.lblReportTitle->text(), "AR History");
    EXPECT_TRUE(w.editGLPeriod->isVisible());
    EXPECT_FALSE(w.editAsOfDate->isVisible());
    EXPECT_FALSE(w.editMinOwing->isVisible());

    w.editGLYear->selectAll();
    QTest::keyClicks(w.editGLYear, "2008");
    // With "2008" typed in the year box and no period entered, Next refuses with a UserError and
    // opens no preview.
    EXPECT_THROW(w.btnNextClick(), UserError);
    w.editGLPeriod->selectAll();
    QTest::keyClicks(w.editGLPeriod, "3");
    w.editGLYear->selectAll();
    // The year is typed as two digits, and GetYear() at the end reads it back as 2008.
    QTest::keyClicks(w.editGLYear, "08");
    test::chooseText(w.cboCustomer, "acme Ltd");
    w.btnNextClick();
    // The preview is found by its registered window name, typed as TfrmPreview.
    auto* preview = ui::findWindow<shell::TfrmPreview>("frmPreview");
    ASSERT_TRUE(preview);
    const Page& p = preview->pages().pages.at(0);
    EXPECT_EQ(p.byName("lblPeriod")->text, "Period: 03/2008");
    EXPECT_EQ(p.byName("lblSelection")->text, "     Customer: acme Ltd");
    // Period 3 of 2008 for acme covers A1 −50 and A2 200: two invoices totalling 150.00. X1 is
    // left out by the customer choice.
    EXPECT_EQ(p.byName("lblInvoiceTotals")->text, "2 invoices   150.00");
    // The preview is freed here; the registry drops freed windows, so no later lookup finds it.
    delete preview;
    EXPECT_EQ(w.GetYear(), 2008);
}

// Instantiates every TEST_P above once per receivables engine.
KT7_RECEIVABLES_ENGINES(ARHistoryTest);

} // namespace
} // namespace kt7::test
