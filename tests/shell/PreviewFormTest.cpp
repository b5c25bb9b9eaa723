/*
 * Tests the report preview window. `TfrmPreview::preview` takes ownership of a report, shows it
 * and returns the window, or returns null when there is nothing to print. The `PreviewWindow`
 * fixture builds `LinesReport`s whose destructor sets a flag, so a test can tell when the window
 * has freed its report. That happens once the window is closed and deferred deletes are flushed.
 * The fixture's `RecordingPrinter` records the print dialogs shown and the jobs printed, and tests
 * script the dialog through `dialogAccepts` and `dialogChoice`. Window placement is tested apart
 * from any window, as a function of screen and work area.
 */
#include "shell/PreviewForm.h"

#include "platform/report/PrinterService.h"
#include "platform/report/ReportFixture.h"
#include "platform/system/Error.h"
#include "support/ScriptedPrompt.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

using namespace kt7;
using namespace kt7::report;
using kt7::shell::TfrmPreview;

namespace {

// A report of `rows` numbered lines; tells when it is freed.
class LinesReport : public Report {
public:
    LinesReport(int rows, bool* freed) : data_({"Line"}), freed_(freed)
    {
        for (int i = 1; i <= rows; ++i) data_.append({QStringLiteral("Line %1").arg(i)});
        setTitle("Lines");
        setDataSet(&data_);
        band(BandType::ColumnHeader).height = 6;
        band(BandType::ColumnHeader).addLabel("colLine", "Line", {0, 0, 40, 5});
        band(BandType::Detail).height = 5;
        band(BandType::Detail).addField("Line", "Line", {0, 0, 40, 5});
        band(BandType::PageFooter).height = 6;
        band(BandType::PageFooter).addPageNumber("lblPage", {100, 1, 60, 4});
    }
    // `freed` may be null, so the flag is written only when a pointer was given.
    ~LinesReport() override
    {
        if (freed_) *freed_ = true;
    }

private:
    // The report's data set points at this member, so the rows live exactly as long as the report
    // and no outside data can disappear under an open preview.
    ListRowSource data_;
    bool* freed_;
};

// Each test opens at most one preview at a time through `w_`; cases that loop close it before
// opening the next.
class PreviewWindow : public testing::Test {
protected:
    TfrmPreview* open(int rows)
    {
        // The report is moved into the preview. `w_` is a `QPointer`, so it turns null by itself
        // once the window is deleted.
        w_ = TfrmPreview::preview(std::make_unique<LinesReport>(rows, &freed_));
        return w_;
    }
    void TearDown() override
    {
        // Flushing deferred deletes here runs the report's destructor while the fixture, and so
        // `freed_`, still exists.
        if (w_) w_->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QString panel() const { return w_->findChild<QLabel*>("panelPageNumber")->text(); }
    // Sends a real mouse click, so a button that is disabled or not connected shows up as an
    // unchanged page.
    void click(const char* name) { QTest::mouseClick(w_->findChild<QToolButton*>(name), Qt::LeftButton); }

    RecordingPrinter printer_;
    bool freed_ = false;
    QPointer<TfrmPreview> w_;
};

// This test uses a shared ledger listing instead of `LinesReport`, so the rows the report reads
// belong to the test body.
TEST_F(PreviewWindow, OpensOnPageOneAndStepsThroughThePages)
{
    test::LedgerTable table(300, 12);
    auto rows = table.query();
    auto report = test::makeListing(rows.get());
    // The layout is taken before the report is moved away, and gives the page count the window
    // must agree with.
    const PageModel expected = report->layout();
    w_ = TfrmPreview::preview(std::move(report));
    ASSERT_TRUE(w_->isVisible());
    EXPECT_EQ(w_->pageCount(), expected.pageCount());
    EXPECT_EQ(w_->windowTitle(), "KT7 Accounting Reports");
    const int n = w_->pageCount();
    // At least three pages are needed for First, Prev, Next and Last to land on different pages.
    ASSERT_GE(n, 3);
    EXPECT_EQ(w_->currentPage(), 1);
    EXPECT_EQ(panel(), QStringLiteral("Page 1 of %1").arg(n));

    click("btnPrev"); // nothing before the first page
    EXPECT_EQ(w_->currentPage(), 1);
    click("btnNext");
    EXPECT_EQ(panel(), QStringLiteral("Page 2 of %1").arg(n));
    click("btnLast");
    EXPECT_EQ(panel(), QStringLiteral("Page %1 of %1").arg(n));
    click("btnNext"); // nothing after the last page
    EXPECT_EQ(w_->currentPage(), n);
    click("btnPrev");
    EXPECT_EQ(w_->currentPage(), n - 1);
    click("btnFirst");
    EXPECT_EQ(panel(), QStringLiteral("Page 1 of %1").arg(n));
    for (const char* b : {"btnFirst", "btnPrev", "btnNext", "btnLast", "btnPrint"})
        EXPECT_FALSE(w_->findChild<QToolButton*>(b)->toolTip().isEmpty()) << b;
    // The report reads `rows`, which goes away at the end of this body, so the window must be
    // closed first.
    w_->close(); // before the rows the report reads go away
}

TEST_F(PreviewWindow, ZoomBoxScalesThePageAndStartsAtOneHundred)
{
    open(10);
    auto* spin = w_->findChild<QSpinBox*>("SpinEdit1");
    EXPECT_EQ(spin->value(), 100);
    EXPECT_EQ(spin->minimum(), 20);
    EXPECT_EQ(spin->maximum(), 200);
    EXPECT_EQ(spin->singleStep(), 10);
    QWidget* page = w_->findChild<QWidget*>("QRPreview1");
    const int width100 = page->width();
    spin->setValue(200);
    EXPECT_EQ(w_->zoom(), 200);
    // Doubling the zoom doubles the page widget's width, give or take 2 pixels of rounding.
    EXPECT_NEAR(page->width(), 2 * width100, 2);
    spin->setValue(10); // held at the minimum
    EXPECT_EQ(w_->zoom(), 20);

    // Showing the window again starts again at 100% on page 1.
    w_->btnLastClick();
    w_->hide();
    w_->show();
    EXPECT_EQ(spin->value(), 100);
    EXPECT_EQ(w_->currentPage(), 1);
}

TEST_F(PreviewWindow, PrintDialogOffersAllPagesAndCollatesOnlyFromTwoPages)
{
    // Five rows and 300 rows give two page counts. `collate` is checked against the count actually
    // laid out, so it is expected on only when there are at least two pages.
    for (int rows : {5, 300}) {
        open(rows);
        // The dialog is cancelled, so only its opening state is recorded and no job may follow.
        printer_.dialogAccepts = false;
        w_->btnPrintClick();
        ASSERT_FALSE(printer_.dialogsShown.isEmpty());
        const PrintDialogState s = printer_.dialogsShown.last();
        const int n = w_->pageCount();
        EXPECT_TRUE(s.pageRangeEnabled);
        EXPECT_TRUE(s.allPages);
        EXPECT_EQ(s.minPage, 1);
        EXPECT_EQ(s.maxPage, n);
        EXPECT_EQ(s.fromPage, 1);
        EXPECT_EQ(s.toPage, n);
        EXPECT_EQ(s.copies, 1);
        EXPECT_EQ(s.collate, n >= 2) << n;
        EXPECT_TRUE(printer_.jobs.isEmpty()); // cancelled: nothing printed
        w_->close();
    }
}

TEST_F(PreviewWindow, CopiesArePrintedAsTheDialogAndTheReportSay)
{
    const struct {
        int askedCopies;
        bool collate;
        int reportCopies;
        int jobs;
        int copiesPerJob;
    } cases[] = {
        {3, true, 1, 3, 1},  // collated: the range once per copy
        {3, false, 1, 3, 1}, // the report's settings print fewer: once per copy
        {3, false, 2, 3, 1}, // ... one copy each time: 3 asked give 3, not 6
        {2, false, 3, 1, 3}, // the report's settings already give enough
        {1, true, 1, 1, 1},
    };
    // For each case a fresh window prints pages 2 to 3, and the test counts the jobs and each
    // job's copies against the table.
    for (const auto& c : cases) {
        // The trace packs a case into one number: 3 asked, not collated, 2 in the report gives
        // 302.
        SCOPED_TRACE(c.askedCopies * 100 + c.collate * 10 + c.reportCopies);
        open(300);
        w_->report()->printSettings.copies = c.reportCopies;
        printer_.jobs.clear();
        printer_.dialogAccepts = true;
        // Plays the user's choices in the dialog: three fields change, the rest keep the offered
        // state.
        printer_.dialogChoice = [&](PrintDialogState& s) {
            s.copies = c.askedCopies;
            s.collate = c.collate;
            s.allPages = false;
            s.fromPage = 2;
            s.toPage = 3;
            s.printerName = "Office";
        };
        w_->btnPrintClick();
        ASSERT_EQ(printer_.jobs.size(), c.jobs);
        for (const auto& j : printer_.jobs) {
            EXPECT_EQ(j.copies, c.copiesPerJob);
            EXPECT_EQ(j.printerName, "Office");
            // Pages 2 and 3 give two page texts per job, and the first must be page 2.
            ASSERT_EQ(j.texts.size(), 2);
            EXPECT_TRUE(j.texts[0].contains(QStringLiteral("Page 2 of %1").arg(w_->pageCount())));
        }
        w_->close();
    }
}

// Throws from `print` to stand for a printer that fails partway through a job.
class FailingPrinter : public RecordingPrinter {
public:
    void print(const PageModel&, const PrintSettings&) override { throw UserError("Printer out of paper"); }
};

TEST_F(PreviewWindow, APrintingFailureIsShownNotSwallowed)
{
    FailingPrinter failing;
    open(5);
    test::ScriptedPrompt prompt;
    prompt.expect("Printer out of paper", ui::OK);
    w_->btnPrintClick();
    // The failure must reach the user as a message answered with OK rather than being dropped
    // inside the window.
    EXPECT_TRUE(prompt.allUsed());
}

TEST_F(PreviewWindow, EscapeClosesTheWindow)
{
    open(3);
    w_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w_));
    // Escape is pressed on the zoom box, so the window must close even when a child control has
    // the focus.
    QTest::keyClick(w_->findChild<QSpinBox*>("SpinEdit1"), Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w_.isNull());
    EXPECT_TRUE(freed_);
}

TEST_F(PreviewWindow, ClosingFreesTheReport)
{
    open(5);
    EXPECT_FALSE(freed_);
    w_->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w_.isNull());
    EXPECT_TRUE(freed_);
}

// A window of 827 by 630 is centred on the whole screen, with halves dropped. On 1024 by 768 that
// gives (1024-827)/2 = 98 and (768-630)/2 = 69. On a 601-high screen the top becomes (601-630)/2 =
// -14, because the width alone still fits. An 800-wide screen is narrower than 827, so the window
// takes the whole area instead.
TEST(PreviewGeometry, CentredOnLargeScreensElseFillsTheWorkArea)
{
    const struct {
        QRect screen, work, expected;
    } cases[] = {
        {{0, 0, 1024, 768}, {0, 0, 1024, 738}, {98, 69, 827, 630}},  {{0, 0, 1920, 1080}, {0, 0, 1920, 1040}, {546, 225, 827, 630}},
        {{0, 0, 1024, 601}, {0, 0, 1024, 571}, {98, -14, 827, 630}}, {{0, 0, 800, 600}, {0, 0, 800, 570}, {0, 0, 800, 570}},
        {{0, 0, 640, 480}, {0, 30, 640, 450}, {0, 0, 640, 480}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shell::previewGeometry(c.screen, c.work), c.expected) << c.screen.width() << "x" << c.screen.height();
}

} // namespace

// A report that must not print when empty gives no preview at all. It yields a message, a null
// window and an already freed report.
TEST_F(PreviewWindow, AReportWithoutPagesSaysThereIsNothingToPrintInsteadOfAnEmptyPreview)
{
    auto report = std::make_unique<LinesReport>(0, &freed_);
    report->printIfEmpty = false; // a statement run that selects no customer
    test::ScriptedPrompt prompt;
    prompt.expect("There is nothing to print.");
    w_ = TfrmPreview::preview(std::move(report));
    EXPECT_FALSE(w_);
    EXPECT_TRUE(freed_);
    // No preview window may have been left visible among the top-level windows either.
    for (QWidget* top : QApplication::topLevelWidgets()) EXPECT_FALSE(qobject_cast<TfrmPreview*>(top) && top->isVisible());

    // With one row the same report previews as usual.
    w_ = open(1);
    ASSERT_TRUE(w_);
    EXPECT_EQ(panel(), "Page 1 of 1");
}
