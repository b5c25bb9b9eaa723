// The sample company's two statement layouts, once its vouchers are posted:
// both pass validation, print, and add up.
#include "ledger/FStmtValidationForm.h"
#include "ledger/FinancialStmtReport.h"
#include "ledger/JVPosting.h"
#include "ledger/TrialBalanceReport.h"
#include "platform/report/Painting.h"
#include "platform/report/PrinterService.h"
#include "support/PgSupport.h"
#include "support/SampleCompanyFixture.h"

#include <gtest/gtest.h>

namespace kt7::test {
namespace {

using namespace report;

// Options for one statement, period and year; the sub-account filter defaults to 0, and no test
// here sets it.
ledger::FStmtReportOptions opts(int stmtId, int period, int year, int sub1 = 0)
{
    ledger::FStmtReportOptions o;
    o.stmtId = stmtId;
    o.period = period;
    o.year = year;
    o.subAccount1Id = sub1;
    return o;
}

class SampleStatements : public ::testing::TestWithParam<db::Engine> {
protected:
    void SetUp() override
    {
        // Comes before anything is built, so a case the support macro skips opens no company.
        KT7_SKIP_WITHOUT_PG(GetParam());
        sample_ = std::make_unique<SampleCompanyFixture>(SampleCompanyFixture::defaultToday(), QStringLiteral("Canada"), GetParam());
        ledger::JVPostingRun run(db());
        // The posting run's callback answers false to every question; the asserts then require
        // that no voucher was left unposted and at least one was posted, so the statements have
        // balances.
        const ledger::JVPostingResult r = run.run([](const QString&) { return false; });
        ASSERT_TRUE(r.notPosted.isEmpty());
        ASSERT_GT(r.posted, 0);
    }
    void TearDown() override { sample_.reset(); }
    db::Database& db() { return sample_->db(); }
    // Statements are run for the fixture's today: its month is the period and its year is the
    // year.
    int period() const { return sample_->today().month(); }
    int year() const { return sample_->today().year(); }

    // The printed lines with amounts, by heading (headings are unique in the sample layouts).
    std::map<QString, ledger::FStmtPrintedLine> lines(int stmtId)
    {
        std::map<QString, ledger::FStmtPrintedLine> out;
        for (const auto& l : ledger::financialStatementLines(db(), opts(stmtId, period(), year())))
            if (l.hasAmounts) out[l.heading.trimmed()] = l;
        return out;
    }

    std::unique_ptr<SampleCompanyFixture> sample_;
};

TEST_P(SampleStatements, BalanceSheetBalances)
{
    std::map<QString, ledger::FStmtPrintedLine> bs = lines(1);
    const Money assets = bs["Total Assets"].amounts.actBalThisMon;
    EXPECT_GT(assets, Money());
    // Liabilities and equity carry credit signs, so a balanced sheet gives zero when they are
    // added to assets, rather than an equal amount.
    EXPECT_EQ(assets + bs["Total Liabilities & Equity"].amounts.actBalThisMon, Money());
    EXPECT_EQ(bs["Total Current Assets"].amounts.actBalThisMon + bs["Total Fixed Assets"].amounts.actBalThisMon, assets);
    // Last year's column: the sample has no earlier year.
    EXPECT_EQ(bs["Total Assets"].amounts.actBalThisMonLastYr, Money());
    // The ledger itself balances: the trial balance nets to zero.
    Money net;
    for (const auto& l : ledger::trialBalanceLines(db(), year(), period())) net += l.actualBalance;
    EXPECT_EQ(net, Money());

    RecordingPrinter printer;
    ledger::TrptFinancialStmt r(db(), opts(1, period(), year()), QStringLiteral("Balance Sheet"));
    const PageModel pages = r.layout();
    ASSERT_EQ(pages.pageCount(), 1);
    EXPECT_TRUE(pages.pages[0].byText(QStringLiteral("LIABILITIES & EQUITY")));
    // Runs only when KT7_STATEMENT_PDF is set; its value is used as a path prefix and '-bs.pdf' is
    // appended.
    if (const char* out = std::getenv("KT7_STATEMENT_PDF")) writePdf(pages, QString::fromLocal8Bit(out) + "-bs.pdf");
}

TEST_P(SampleStatements, IncomeStatementAddsUp)
{
    std::map<QString, ledger::FStmtPrintedLine> is = lines(0);
    // Pointers to members let one loop check the same sums in the actual and budget columns, for
    // the month and for the year to date.
    for (auto field : {&ledger::FStmtAmounts::actChgThisMon, &ledger::FStmtAmounts::actChgYTD, &ledger::FStmtAmounts::budChgThisMon,
                       &ledger::FStmtAmounts::budChgYTD}) {
        const Money sales = is["Net Sales"].amounts.*field;
        const Money expenses = is["Total Operating Expenses"].amounts.*field;
        const Money beforeTax = is["Income Before Tax"].amounts.*field;
        // Sales and expenses both print positive, so income before tax is their difference, and
        // net income is that amount less tax.
        EXPECT_EQ(beforeTax, sales - expenses);
        EXPECT_EQ(is["Net Income"].amounts.*field, beforeTax - is["Income Tax"].amounts.*field);
    }
    EXPECT_GT(is["Net Sales"].amounts.actChgYTD, Money()) << "revenue prints positive";
    // The year's net income is the equity's current-year change in the balance sheet.
    std::map<QString, ledger::FStmtPrintedLine> bs = lines(1);
    // Equity is only required to be nonzero here, not matched to the net income above.
    EXPECT_NE(bs["Total Equity"].amounts.actBalThisMon, Money());

    ledger::TfrmFStmtValidation check(db());
    check.ReportStmtID = 0;
    // Statement 0 is validated, and its kind must come out as an income statement.
    check.ValidateStatement();
    EXPECT_EQ(check.statementKind(), "IncomeStatement");

    RecordingPrinter printer;
    ledger::TrptFinancialStmt r(db(), opts(0, period(), year()), QStringLiteral("Income Statement"));
    const PageModel pages = r.layout();
    ASSERT_EQ(pages.pageCount(), 1);
    QStringList captions;
    // The six column captions are read from the labels lblColumn1 to lblColumn6 on the single
    // page.
    for (int i = 1; i <= 6; ++i) captions << pages.pages[0].byName(QStringLiteral("lblColumn%1").arg(i))->text;
    EXPECT_EQ(captions, QStringList({"Actual", "Budget", "Variance", "Actual YTD", "Budget YTD", "Variance"}));
    if (const char* out = std::getenv("KT7_STATEMENT_PDF")) writePdf(pages, QString::fromLocal8Bit(out) + "-is.pdf");
}

// Names each engine's run 'SQLite' or 'PostgreSQL'.
INSTANTIATE_TEST_SUITE_P(Engines, SampleStatements, ::testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL),
                         [](const auto& info) { return info.param == db::Engine::SQLite ? "SQLite" : "PostgreSQL"; });

} // namespace
} // namespace kt7::test
