/*
 * Tests that paint a laid-out PageModel: they write a PDF and read it back through pdftotext,
 * expect an error for an unwritable path, check that layout font names resolve to installed
 * families, render one page to an image, and send jobs through printerService(). The listings come
 * from the shared ledger fixture. While a RecordingPrinter is alive, printerService() returns it,
 * so its jobs can be inspected instead of printed. Tests that need pdftotext skip rather than fail
 * when it is not on the PATH.
 */
#include "ReportFixture.h"

#include "platform/report/Painting.h"
#include "platform/report/PrinterService.h"
#include "platform/system/Error.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFontDatabase>
#include <QFontInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace kt7;
using namespace kt7::report;

namespace {

TEST(Painting, PdfHoldsTheRowsOfEveryPage)
{
    if (QStandardPaths::findExecutable("pdftotext").isEmpty()) GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    test::LedgerTable table(300, 12);
    auto rows = table.query();
    auto report = test::makeListing(rows.get());
    const PageModel m = report->layout();
    QTemporaryDir dir;
    const QString pdf = dir.filePath("listing.pdf");
    writePdf(m, pdf);

    QProcess p;
    p.start("pdftotext", {"-layout", pdf, "-"});
    // Gives up after 60 seconds, so a hung pdftotext fails the test instead of blocking it.
    ASSERT_TRUE(p.waitForFinished(60000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_EQ(text.count(QChar('\f')), m.pageCount()); // one form feed per page
    for (const auto& r : table.rows()) EXPECT_TRUE(text.contains(r.description)) << r.description.toStdString();
    EXPECT_TRUE(text.contains("Account Listing"));
    // Both %1 placeholders take the same number, so for 7 pages this looks for "Page 7 of 7", the
    // footer of the last page.
    EXPECT_TRUE(text.contains(QStringLiteral("Page %1 of %1").arg(m.pageCount())));
    EXPECT_TRUE(text.contains(m.pages.last().byName("lblTotRAmount")->text));
}

TEST(Painting, WritingToAnUnwritablePlaceIsReported)
{
    PageModel m;
    // One empty page is enough, so any failure can only come from the path.
    m.pages.append(Page());
    EXPECT_THROW(writePdf(m, "/nonexistent-folder/x.pdf"), UserError);
}

TEST(Painting, LayoutFontsMapToInstalledFaces)
{
    for (const char* face : {"Arial", "Times New Roman", "Courier New"}) {
        const QString family = resolveFamily(face);
        EXPECT_TRUE(QFontDatabase::families().contains(family)) << face << " -> " << family.toStdString();
    }
    // The Courier New layout face must resolve to a fixed-pitch font.
    EXPECT_TRUE(QFontInfo(resolveFont(Font{"Courier New", 10})).fixedPitch());
}

// Writes the first page of the listing to report-page.png beside the test programs, to be looked at.
TEST(Painting, RendersAPageToAnImage)
{
    test::LedgerTable table(300, 12);
    auto rows = table.query();
    auto report = test::makeListing(rows.get());
    report->setPaper(Paper::A4);
    const PageModel m = report->layout();
    // Page index 0 at 100 dpi: 210 mm / 25.4 * 100 = 826.8, which rounds to 827, and 297 mm gives
    // 1169.3, which rounds to 1169.
    const QImage img = renderPage(m, 0, 100);
    EXPECT_EQ(img.size(), QSize(827, 1169)); // 210 x 297 mm at 100 dpi
    EXPECT_TRUE(img.save(QStringLiteral(KT7_BIN_DIR "/report-page.png")));
}

TEST(RecordingPrinterTest, RecordsThePrintedRange)
{
    RecordingPrinter printer;
    // Constructing the RecordingPrinter is enough to make printerService() return it.
    EXPECT_EQ(&printerService(), &printer);
    PageModel m;
    m.title = "T";
    for (int i = 1; i <= 4; ++i) {
        Page p;
        PageText t;
        t.rect = {0, 0, 10, 4};
        t.text = QString("p%1").arg(i);
        p.texts.append(t);
        m.pages.append(p);
    }
    printerService().print(m, PrintSettings{"", 2, 3, 2, true});
    ASSERT_EQ(printer.jobs.size(), 1);
    // Only pages 2 and 3 reach the job, each recorded as the list of its texts.
    EXPECT_EQ(printer.jobs[0].texts, (QList<QStringList>{{"p2"}, {"p3"}}));
    EXPECT_EQ(printer.jobs[0].copies, 2);
}

// Sets: the printed range repeated in one job, whole sets one after another,
// in a PDF as on a printer; a PDF file makes no copies of its own.
TEST(Painting, PrintingInSetsRepeatsTheRangeInOneJob)
{
    if (QStandardPaths::findExecutable("pdftotext").isEmpty()) GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    PageModel m;
    for (int i = 1; i <= 3; ++i) {
        Page p;
        PageText t;
        t.rect = {10, 10, 40, 6};
        t.text = QString("sheet%1").arg(i);
        p.texts.append(t);
        m.pages.append(p);
    }
    QTemporaryDir dir;
    PrintSettings s;
    s.outputFile = dir.filePath("sets.pdf");
    s.fromPage = 2;
    s.sets = 3;
    // A file output makes no copies of its own, so the sets have to be repeated inside the
    // document.
    EXPECT_FALSE(SystemPrinters().makesCopies(s));
    printerService().print(m, s);
    QProcess p;
    p.start("pdftotext", {"-layout", s.outputFile, "-"});
    ASSERT_TRUE(p.waitForFinished(60000));
    // Splitting on form feeds gives one chunk per page; empty parts and blank pages are dropped
    // before comparing.
    const QStringList sheets = QString::fromUtf8(p.readAllStandardOutput()).split(QChar('\f'), Qt::SkipEmptyParts);
    QStringList read;
    for (const QString& sheet : sheets)
        if (!sheet.trimmed().isEmpty()) read << sheet.trimmed();
    // Only fromPage is set, so the range runs from page 2 to the end: sheet2 and sheet3, three
    // times over.
    EXPECT_EQ(read, (QStringList{"sheet2", "sheet3", "sheet2", "sheet3", "sheet2", "sheet3"}));

    // The same settings now go to the recording printer, which gets the set count and all six
    // expanded pages in one job.
    RecordingPrinter printer;
    printerService().print(m, s);
    ASSERT_EQ(printer.jobs.size(), 1);
    EXPECT_EQ(printer.jobs[0].sets, 3);
    EXPECT_EQ(printer.jobs[0].texts.size(), 6);
}

} // namespace
