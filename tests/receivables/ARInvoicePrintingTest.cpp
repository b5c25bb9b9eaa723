// The printed AR invoice on both engines: the head repeated on the pages that
// continue an invoice with the page numbered within the invoice, the logo and
// the company block measured on the page, the batch printed once per copy
// with the printed marks written once after the confirmation, and the title
// chosen from the locale's country.
#include "support/MasterRows.h"
#include "support/ScriptedPrompt.h"

#include "platform/db/Query.h"
#include "platform/report/Painting.h"
#include "platform/report/PrinterService.h"
#include "platform/system/Clock.h"
#include "platform/system/Environment.h"
#include "receivables/ARInvoiceEntry.h"
#include "receivables/ARInvoiceReport.h"
#include "receivables/ARInvoicesPrintForm.h"

#include <QBuffer>
#include <QLabel>
#include <QProgressBar>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace kt7::test {
namespace {

using receivables::ARInvoicePrinting;
using receivables::TrptARInvoice;

class ARInvoicePrintingTest : public MasterEngineTest {
protected:
    void SetUp() override
    {
        MasterEngineTest::SetUp();
        if (IsSkipped()) return;
        setClock(&clock_);
        printer_.a4 = false; // Letter paper
        writeRow(db(), "Company",
                 {{"CompanyNo", 1},
                  {"CompanyName", "Widget Works"},
                  {"AddressLine1", "1 Main Street"},
                  {"Phone", "555-0100"},
                  {"ARInvoiceMessage", "Thank you for your business"},
                  {"FiscalYear", 2008},
                  {"DefaultPeriodYYYY", 2008},
                  {"DefaultPeriodPP", 5}});
        const int sales = writeAccount(db(), "4000", "Sales", 3);
        writeRow(db(), "Warehse", {{"WarehouseID", 7}, {"WarehouseName", "Main"}});
        writeRow(db(), "Currency", {{"CurrencyID", 1}, {"CurrencyName", "Home"}, {"ExchangeRate", 1.0}});
        writeRow(db(), "Tax", {{"TaxID", 1}, {"TaxName", "GST"}, {"Rate", 5.0}, {"TaxCode", "G"}, {"TaxDescription", "GST"}});
        writeRow(db(), "ItemType", {{"ItemTypeID", 1}, {"TypeName", "Service"}, {"Inventory", false}, {"CostingMethod", 1}});
        writeRow(db(), "Item",
                 {{"ItemID", 1},
                  {"ItemNo", "SERV"},
                  {"ItemDescription", "Service hour"},
                  {"ItemTypeID", 1},
                  {"SalesGLAccountID", sales},
                  {"UnitPrice", QVariant::fromValue(*Money::parse("20.00"))},
                  {"TaxCodes", "G"}});
        writeRow(db(), "Customer",
                 {{"CustomerID", 1}, {"CustomerNo", "C1"}, {"CustomerName", "Home Co"}, {"Tax1ID", 1}, {"CurrencyID", 1}});
    }
    void TearDown() override
    {
        setClock(nullptr);
        setLocaleInfo(nullptr);
        MasterEngineTest::TearDown();
    }
    // An unprinted invoice of `lines` lines of one hour each (a credit with a negative quantity); returns its ID.
    int invoice(int lines, double quantity = 1)
    {
        receivables::ARInvoiceEntry e(db());
        e.startNew();
        EXPECT_TRUE(e.setCustomer(1));
        for (int i = 0; i < lines; ++i) {
            EXPECT_TRUE(e.appendLine());
            EXPECT_TRUE(e.setItem(i, 1));
            EXPECT_TRUE(e.setQuantity(i, quantity));
        }
        const Decision d = e.save();
        EXPECT_TRUE(d) << d.message.toStdString();
        return e.header().arInvoiceId;
    }
    QString invoiceNo(int id) { return valueOf(db(), "ARInv", "ARInvoiceID", id, "InvoiceNo").toString(); }
    report::PageModel layout() { return TrptARInvoice(db(), ARInvoicePrinting::selection(db(), std::nullopt)).layout(); }
    void storeLogo(const QImage& image)
    {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(image.save(&buffer, "BMP"));
        writeRow(db(), "Logo", {{"Logo", bytes}});
    }
    static int detailLines(const report::Page& page)
    {
        int n = 0;
        for (const report::PageText& t : page.texts)
            if (t.band == "Detail" && t.name == "ItemNo") ++n;
        return n;
    }
    static QString textOf(const report::Page& page, const QString& name)
    {
        const report::PageText* t = page.byName(name);
        return t ? t->text : QString();
    }
    // Where a named text sits; a text missing from the page fails the test (an empty rectangle).
    static QRectF rectOf(const report::Page& page, const QString& name)
    {
        const report::PageText* t = page.byName(name);
        if (!t) ADD_FAILURE() << "no " << name.toStdString() << " on the page";
        return t ? t->rect : QRectF();
    }

    FixedClock clock_{QDate(2008, 5, 15)};
    report::RecordingPrinter printer_;
};

// Each invoice starts on a page of its own with the master's head and no page
// number; every page that continues it repeats its head (its own number, even
// when only its totals spill over and the next invoice is already read) with
// "Page 2", "Page 3"... counted from the invoice's first page.
TEST_P(ARInvoicePrintingTest, ContinuationPagesRepeatTheHeadNumberedWithinTheInvoice)
{
    // How many lines fill the first page: the totals of an invoice of exactly
    // that many lines go to a page of their own.
    const int probe = invoice(40);
    const report::PageModel probed = layout();
    ASSERT_GE(probed.pageCount(), 1) << "the invoice printed no page";
    const int fit = detailLines(probed.pages[0]);
    ASSERT_GT(fit, 20);
    ASSERT_LT(fit, 40);
    db::Query del(db());
    del.lines() << R"(DELETE FROM "ARInvDet" WHERE "ARInvoiceID" = :id)";
    del.bind("id", probe);
    del.exec();
    db::Query delHead(db());
    delHead.lines() << R"(DELETE FROM "ARInv" WHERE "ARInvoiceID" = :id)";
    delHead.bind("id", probe);
    delHead.exec();

    const int full = invoice(fit);           // lines fill page 1, totals on page 2
    const int longer = invoice(2 * fit + 5); // three pages
    const int shorter = invoice(2);          // one page
    const report::PageModel pages = layout();
    // page: the invoice it belongs to, its number within the invoice (1 = the first page, no page header)
    const struct {
        int invoice;
        int page;
    } expected[] = {{full, 1}, {full, 2}, {longer, 1}, {longer, 2}, {longer, 3}, {shorter, 1}};
    ASSERT_EQ(pages.pageCount(), int(std::size(expected)));
    int lines = 0;
    for (int i = 0; i < pages.pageCount(); ++i) {
        SCOPED_TRACE(i + 1);
        const report::Page& p = pages.pages[i];
        EXPECT_EQ(textOf(p, "InvoiceNo"), invoiceNo(expected[i].invoice));
        EXPECT_EQ(textOf(p, "SoldTo").section('\n', 0, 0), "Home Co");
        EXPECT_EQ(textOf(p, "Title"), "Invoice");
        EXPECT_EQ(p.allByName("InvoiceNo").size(), 1) << "one head per page";
        EXPECT_EQ(p.allByName("lblColumn1").size(), 1);
        const report::PageText* number = p.byName("lblPage");
        ASSERT_NE(p.byName("InvoiceNo"), nullptr);
        if (expected[i].page == 1) {
            EXPECT_EQ(number, nullptr);
            EXPECT_EQ(p.byName("InvoiceNo")->band, "GroupHeader");
        } else {
            ASSERT_NE(number, nullptr);
            EXPECT_EQ(number->text, QString("Page %1").arg(expected[i].page));
            EXPECT_EQ(p.byName("InvoiceNo")->band, "PageHeader");
        }
        EXPECT_EQ(textOf(p, "lblFooter1"), "Widget Works");
        lines += detailLines(p);
    }
    EXPECT_EQ(lines, fit + 2 * fit + 5 + 2) << "every line printed once";
    EXPECT_EQ(detailLines(pages.pages[1]), 0) << "only the totals continue the first invoice";
    EXPECT_EQ(textOf(pages.pages[1], "Subtotal"), QString::number(fit * 20) + ".00");      // hours at 20.00
    EXPECT_EQ(textOf(pages.pages[1], "InvoiceAmount"), QString::number(fit * 21) + ".00"); // and 5% tax

    // The company's message sits at the bottom of the page, just above the page footer.
    const report::PageText* message = pages.pages[1].byName("lblMessage");
    ASSERT_NE(message, nullptr);
    EXPECT_NEAR(message->rect.bottom() + 1 + 10, pages.size().height() - 10, 0.01);

    // The continuation page read back from a PDF.
    QTemporaryDir dir;
    const QString pdf = dir.filePath("invoices.pdf");
    report::writePdf(pages, pdf);
    QProcess p;
    p.start("pdftotext", {"-layout", "-f", "4", "-l", "4", pdf, "-"});
    if (p.waitForStarted()) {
        ASSERT_TRUE(p.waitForFinished(30000));
        const QString text = QString::fromUtf8(p.readAllStandardOutput());
        for (const QString& s : {QString("Widget Works"), QString("Page 2"), invoiceNo(longer), QString("Sold to"), QString("Home Co"),
                                 QString("Quantity"), QString("Service hour")})
            EXPECT_TRUE(text.contains(s)) << s.toStdString() << "\n" << text.toStdString();
    }
}

// The logo's box and the company block as measured: without a logo the block
// starts 20 units in with the rule at 68; with one the logo fills 105 by 105
// at the top left (stretched), the block starts at 152 with the name 41 down,
// and the rule is at 112, 598 wide from 152; the layout is 750 units wide,
// centred on the paper. A continuation page carries the logo too.
TEST_P(ARInvoicePrintingTest, LogoAndCompanyBlockKeepTheirMeasures)
{
    const double u = 25.4 / 96;
    const double left = (215.9 - 750 * u) / 2, top = 10;
    auto ruleAt = [](const report::Page& p, double y) -> const report::PageLine* {
        for (const report::PageLine& l : p.lines)
            if (std::abs(l.line.y1() - y) < 0.01 && std::abs(l.line.y2() - y) < 0.01) return &l;
        return nullptr;
    };
    invoice(45);

    report::PageModel pages = layout();
    ASSERT_EQ(pages.pageCount(), 2);
    for (const report::Page& p : pages.pages) {
        EXPECT_TRUE(p.images.isEmpty());
        EXPECT_NEAR(rectOf(p, "lblCompanyName").left(), left + 20 * u, 0.01);
        EXPECT_NEAR(rectOf(p, "lblCompanyName").top(), top, 0.01);
        const report::PageLine* rule = ruleAt(p, top + 68 * u);
        ASSERT_NE(rule, nullptr);
        EXPECT_NEAR(rule->line.x1(), left + 20 * u, 0.01);
        EXPECT_NEAR(rule->line.x2(), left + 750 * u, 0.01);
        EXPECT_NEAR(rectOf(p, "Title").right(), left + 750 * u, 0.01);
    }

    QImage wide(200, 50, QImage::Format_RGB32);
    wide.fill(Qt::darkBlue);
    storeLogo(wide);
    pages = layout();
    ASSERT_EQ(pages.pageCount(), 2);
    for (const report::Page& p : pages.pages) {
        ASSERT_EQ(p.images.size(), 1);
        EXPECT_NEAR(p.images[0].rect.left(), left, 0.01);
        EXPECT_NEAR(p.images[0].rect.top(), top, 0.01);
        EXPECT_NEAR(p.images[0].rect.width(), 105 * u, 0.01) << "stretched to the box";
        EXPECT_NEAR(p.images[0].rect.height(), 105 * u, 0.01);
        for (const char* name : {"lblCompanyName", "lblCompanyAddress", "lblCompanyPhone"})
            EXPECT_NEAR(rectOf(p, name).left(), left + 152 * u, 0.01) << name;
        EXPECT_NEAR(rectOf(p, "lblCompanyName").top(), top + 41 * u, 0.01);
        EXPECT_EQ(textOf(p, "lblCompanyPhone"), "Tel: 555-0100");
        EXPECT_EQ(ruleAt(p, top + 68 * u), nullptr);
        const report::PageLine* rule = ruleAt(p, top + 112 * u);
        ASSERT_NE(rule, nullptr);
        EXPECT_NEAR(rule->line.x1(), left + 152 * u, 0.01);
        EXPECT_NEAR(rule->line.x2() - rule->line.x1(), 598 * u, 0.01);
        // Nothing of the company block runs into the logo or below the rule.
        EXPECT_LE(rectOf(p, "lblCompanyPhone").bottom(), top + 112 * u);
        EXPECT_GT(rectOf(p, "lblSoldTo").top(), top + 112 * u);
    }
    // Every page: logo, company block and head above the lines.
    const QImage image = report::renderPage(pages, 1, 50);
    EXPECT_EQ(image.pixelColor(qRound((left + 10) / 25.4 * 50), qRound((top + 10) / 25.4 * 50)), QColor(Qt::darkBlue));
}

// Copies: with collation (or a printer that makes no copies itself) the batch
// goes out once per copy, whole sets one after another; otherwise once, the
// printer making the copies. Fewer than one copy is one.
TEST(ARInvoicePrintCopies, PlanPerCopyCollationAndPrinter)
{
    const struct {
        int copies;
        bool collate;
        bool printerMakes;
        int sets;
        int each;
    } cases[] = {
        {0, true, true, 1, 1},  {-2, false, true, 1, 1}, {1, true, false, 1, 1}, {3, true, true, 3, 1},
        {3, false, true, 1, 3}, {3, false, false, 3, 1}, {2, true, false, 2, 1},
    };
    for (const auto& c : cases) {
        report::PrintSettings chosen;
        chosen.copies = c.copies;
        chosen.collate = c.collate;
        chosen.printerName = "P";
        const report::PrintSettings plan = ARInvoicePrinting::copyPlan(chosen, c.printerMakes);
        EXPECT_EQ(plan.sets, c.sets) << c.copies << c.collate << c.printerMakes;
        EXPECT_EQ(plan.copies, c.each) << c.copies << c.collate << c.printerMakes;
        EXPECT_EQ(plan.printerName, "P");
    }
}

// Through the dialog: three collated copies from the print setup print the
// batch three times in sequence in one job; the marks are written once, after
// Yes, and not at all after No.
TEST_P(ARInvoicePrintingTest, DialogPrintsTheBatchOncePerCopyAndMarksAfterYes)
{
    db::Query c(db());
    c.lines() << R"(UPDATE "Company" SET "ARInvoiceCopies" = 3)";
    c.exec();
    const int a = invoice(1), b = invoice(2);
    {
        receivables::TfrmARInvoicesPrint dialog(db());
        ScriptedPrompt p;
        p.expect("Did invoice(s) print OK?", ui::No);
        dialog.btnOKClick();
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
    }
    EXPECT_FALSE(valueOf(db(), "ARInv", "ARInvoiceID", a, "Printed").toBool());
    ASSERT_EQ(printer_.dialogsShown.size(), 1);
    EXPECT_EQ(printer_.dialogsShown[0].copies, 3);
    EXPECT_TRUE(printer_.dialogsShown[0].collate);
    ASSERT_EQ(printer_.jobs.size(), 1);
    const report::RecordingPrinter::Job& job = printer_.jobs[0];
    EXPECT_EQ(job.sets, 3);
    EXPECT_EQ(job.copies, 1);
    ASSERT_EQ(job.texts.size(), 6);
    for (int i = 0; i < 6; ++i) EXPECT_TRUE(job.texts[i].contains(invoiceNo(i % 2 == 0 ? a : b))) << "set " << i / 2 + 1;

    // Collation off on a printer that makes copies: one set, three copies.
    printer_.dialogChoice = [](report::PrintDialogState& s) { s.collate = false; };
    {
        receivables::TfrmARInvoicesPrint dialog(db());
        ScriptedPrompt p;
        p.expect("Did invoice(s) print OK?", ui::Yes);
        dialog.btnOKClick();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(dialog.lblRecordCount->text(), "Updating invoice(s)");
        EXPECT_EQ(dialog.ProgressBar1->value(), 2) << "one step per invoice marked";
    }
    ASSERT_EQ(printer_.jobs.size(), 2);
    EXPECT_EQ(printer_.jobs[1].sets, 1);
    EXPECT_EQ(printer_.jobs[1].copies, 3);
    EXPECT_TRUE(valueOf(db(), "ARInv", "ARInvoiceID", a, "Printed").toBool());
    EXPECT_TRUE(valueOf(db(), "ARInv", "ARInvoiceID", b, "Printed").toBool());
}

// The title: "Invoice", "Credit Note" for a negative amount, "Tax Invoice" for
// both when the locale's country is Australia, on the first page and the
// continuation pages alike.
TEST_P(ARInvoicePrintingTest, TitleFollowsTheLocaleCountry)
{
    invoice(1);
    invoice(45, -1); // a credit over two pages
    const struct {
        const char* country;
        QStringList titles;
    } cases[] = {
        {"CA", {"Invoice", "Credit Note", "Credit Note"}},
        {"US", {"Invoice", "Credit Note", "Credit Note"}},
        {"AU", {"Tax Invoice", "Tax Invoice", "Tax Invoice"}},
    };
    for (const auto& c : cases) {
        FixedLocale locale(c.country, "d/MM/yyyy", '/');
        setLocaleInfo(&locale);
        const report::PageModel pages = layout();
        QStringList titles;
        for (const report::Page& p : pages.pages) titles << textOf(p, "Title");
        EXPECT_EQ(titles, c.titles) << c.country;
        setLocaleInfo(nullptr);
    }
}

KT7_BOTH_ENGINES(ARInvoicePrintingTest);

} // namespace
} // namespace kt7::test
