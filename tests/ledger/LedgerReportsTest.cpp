// The ledger reports on a small posted company: the trial balance, the general
// ledger and two financial statements checked figure by figure, on both engines.
#include "support/CompanyFixture.h"
#include "support/LookupChoice.h"
#include "support/FixtureRows.h"
#include "support/ScriptedPrompt.h"

#include "ledger/FStmtValidationForm.h"
#include "ledger/FinancialStmtForm.h"
#include "ledger/FinancialStmtLayout.h"
#include "ledger/GLReportsForm.h"
#include "ledger/FinancialStmtReport.h"
#include "ledger/GLAccountSearchForm.h"
#include "ledger/GeneralLedgerReport.h"
#include "ledger/JVPosting.h"
#include "ledger/TrialBalanceReport.h"
#include "platform/db/Query.h"
#include "platform/report/PrinterService.h"
#include "platform/system/Clock.h"
#include "platform/system/Error.h"
#include "platform/ui/WindowRegistry.h"
#include "shell/PreviewForm.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QWheelEvent>
#include <QtTest/QTest>

namespace kt7::test {
namespace {

using namespace report;

// Builds report options for one statement, period and year. The unfiltered runs pass 0 for sub1;
// the filtered balance sheet run passes subA.
ledger::FStmtReportOptions opts(int stmtId, int period, int year, int sub1 = 0)
{
    ledger::FStmtReportOptions o;
    o.stmtId = stmtId;
    o.period = period;
    o.year = year;
    o.subAccount1Id = sub1;
    return o;
}
using ledger::FStmtLayout;

// Dereferences the parse result without a check, so every literal given here must be one
// Money::parse accepts, such as "-75.25" or "1900.50". Both inserted amounts and expected figures
// go through it.
Money m(const char* text) { return *Money::parse(QString::fromLatin1(text)); }

// One voucher to insert unposted. Debits are positive and credits negative, and each voucher's
// lines below sum to zero, so the posted ledger balances.
struct Posting {
    int year, period, number;
    const char* source;
    const char* type;
    const char* text;
    QList<std::tuple<int, const char*, std::optional<int>>> lines; // account ID, amount, sub-account 1
    // A zero ID leaves the header's VendorID or CustomerID column unwritten. Voucher 6 names
    // vendor 4242, which has no Vendor row, so the general ledger prints no vendor name for it.
    int vendorId = 0, customerId = 0;
};

// Accounts, one sub-account, a customer, two years of posted vouchers, the
// opening balances year end would have written, and a budget.
class PostedBooks : public EngineCompanyTest {
protected:
    // IDs returned by addAccount and addSubAccount in SetUp. The tests use them as GLAccountID
    // values in layouts, in expectations and in the sub-account filter.
    int cash = 0, receivable = 0, payable = 0, capital = 0, retained = 0, sales = 0, other = 0, rent = 0, subA = 0;

    void SetUp() override
    {
        EngineCompanyTest::SetUp();
        // When the base skips for a missing PostgreSQL, the return stops the rows below from being
        // written into the unused local company.
        if (IsSkipped()) return;
        cash = addAccount(db(), "1000", "Cash", 1);
        receivable = addAccount(db(), "1200", "Receivables", 1);
        payable = addAccount(db(), "2000", "Payables", 2);
        capital = addAccount(db(), "3000", "Capital", 5);
        retained = addAccount(db(), "3100", "Retained Earnings", 5);
        sales = addAccount(db(), "4000", "Sales", 3);
        other = addAccount(db(), "4100", "Other Income", 3);
        rent = addAccount(db(), "5000", "Rent", 4);
        subA = addSubAccount(db(), 1, "A", "Branch A");
        // ID 10000 matches voucher 5's customerId, so the general ledger describes that voucher as
        // "AR Invoice 100 for Acme Ltd (C1)".
        insertRow(db(), "Customer", {{"CustomerID", 10000}, {"CustomerNo", "C1"}, {"CustomerName", "Acme Ltd"}});

        // 2025 holds cash +500/capital in period 3 and cash +100/sales in period 12. 2026 holds
        // capital +1000 in period 1, the Branch A cash lines of 10 and 250.50 plus the 75.25 rent
        // bill in period 2, and a 40 sale in period 3. The figures in every test below trace back
        // to these.
        const QList<Posting> vouchers = {
            {2025, 3, 1, "GL", "JV", "Owner's investment", {{cash, "500", {}}, {capital, "-500", {}}}},
            {2025, 12, 2, "GL", "JV", "Cash sale", {{cash, "100", {}}, {sales, "-100", {}}}},
            {2026, 1, 3, "GL", "JV", "Further investment", {{cash, "1000", {}}, {capital, "-1000", {}}}},
            {2026, 2, 4, "GL", "JV", "Branch adjustment", {{cash, "10", subA}, {sales, "-10", {}}}},
            {2026, 2, 5, "AR", "Inv", "AR Invoice 100", {{cash, "250.50", subA}, {sales, "-250.50", {}}}, 0, 10000},
            {2026, 2, 6, "AP", "Inv", "AP Invoice 7", {{rent, "75.25", {}}, {payable, "-75.25", {}}}, 4242, 0},
            {2026, 3, 7, "GL", "JV", "Cash sale", {{cash, "40", {}}, {sales, "-40", {}}}},
        };
        // JVIDs run 1 to 7 in list order and equal each voucher's JVNumber here, but both are
        // written explicitly.
        int jvId = 0;
        for (const Posting& v : vouchers) {
            ++jvId;
            // The period doubles as the calendar month, so period 2 of 2026 is dated 15 February
            // 2026. Posted is false so that the posting run below picks up every voucher.
            QVariantMap h{{"JVID", jvId},
                          {"GLYear", v.year},
                          {"GLPeriod", v.period},
                          {"JVNumber", v.number},
                          {"Source", v.source},
                          {"TransType", v.type},
                          {"TransDate", QDate(v.year, v.period, 15)},
                          {"TransDescription", v.text},
                          {"Posted", false},
                          {"AutoReverse", false}};
            if (v.vendorId) h["VendorID"] = v.vendorId;
            if (v.customerId) h["CustomerID"] = v.customerId;
            insertRow(db(), "JV", h);
            // Seq restarts at 1 for each voucher's lines.
            int seq = 0;
            for (const auto& [account, amount, sub] : v.lines) {
                QVariantMap d{{"JVID", jvId}, {"Seq", ++seq}, {"GLAccountID", account}, {"GLAmount", QVariant::fromValue(m(amount))}};
                // Only lines with a sub-account get SubAccount1ID; the others leave the column
                // unwritten. That is what splits cash into a plain row and a "1000-A" row.
                if (sub) d["SubAccount1ID"] = *sub;
                insertRow(db(), "JVDet", d);
            }
        }
        ledger::JVPostingRun run(db());
        // Every question the posting run asks through this callback is answered with false.
        const ledger::JVPostingResult r = run.run([](const QString&) { return false; });
        // All 7 vouchers must post. Otherwise SetUp stops here and the balances every test expects
        // are never written.
        ASSERT_EQ(r.posted, vouchers.size());

        // The opening balances of 2026 as the year end carries them forward.
        setOpening(cash, "600");
        // Capital's 2025 balance is the -500 of voucher 1. Cash carries 500 + 100 = 600.
        setOpening(capital, "-500");
        // Retained earnings has no 2026 posting, so there is no 2026 row for setOpening to update
        // and one is inserted. It holds the 2025 sale of -100 closed into retained earnings.
        insertRow(db(), "GLActual",
                  {{"GLAccountID", retained},
                   {"GLYear", 2026},
                   {"ActualBudget", "A"},
                   {"SubAccount1ID", {}},
                   {"SubAccount2ID", {}},
                   {"SubAccount3ID", {}},
                   {"OpeningBal", QVariant::fromValue(m("-100"))}});
        // Sales is budgeted at -300 in periods 2 and 3 only, so period 2's budget change and its
        // year-to-date budget are both -300.
        insertRow(db(), "GLBudget",
                  {{"GLAccountID", sales},
                   {"GLYear", 2026},
                   {"ActualBudget", "B"},
                   {"SubAccount1ID", {}},
                   {"SubAccount2ID", {}},
                   {"SubAccount3ID", {}},
                   {"Amount2", QVariant::fromValue(m("-300"))},
                   {"Amount3", QVariant::fromValue(m("-300"))}});
        insertRow(db(), "GLBudget",
                  {{"GLAccountID", rent},
                   {"GLYear", 2026},
                   {"ActualBudget", "B"},
                   {"SubAccount1ID", {}},
                   {"SubAccount2ID", {}},
                   {"SubAccount3ID", {}},
                   {"Amount2", QVariant::fromValue(m("80"))},
                   {"Amount3", QVariant::fromValue(m("80"))}});
        // Other Income has only a period-2 budget and no actual, so it appears in the trial
        // balance and the income statement with zero actuals.
        insertRow(db(), "GLBudget",
                  {{"GLAccountID", other},
                   {"GLYear", 2026},
                   {"ActualBudget", "B"},
                   {"SubAccount1ID", {}},
                   {"SubAccount2ID", {}},
                   {"SubAccount3ID", {}},
                   {"Amount2", QVariant::fromValue(m("-10"))}});
    }

    // Updates the 2026 row that has no sub-account 1. The ASSERT requires exactly one such row,
    // which the posting run must have made. A failure returns only from this helper, not from
    // SetUp.
    void setOpening(int account, const char* amount)
    {
        db::Query q(db());
        q.lines() << R"(UPDATE "GLActual" SET "OpeningBal" = :Amount)"
                  << R"(WHERE "GLAccountID" = :Account AND "GLYear" = 2026 AND "SubAccount1ID" IS NULL)";
        q.bind("Amount", QVariant::fromValue(m(amount)));
        q.bind("Account", account);
        ASSERT_EQ(q.exec(), 1);
    }

    // A layout made by AutoCreate from the chart and saved.
    int autoStatement(bool income, const QString& format)
    {
        // The chart is read when this runs, so accounts added later are absent from the layout.
        // The wizard test uses this to get a validation finding.
        FStmtLayout l;
        l.stmtId = ledger::newStatementId(db());
        l.columnFormat = format;
        l.autoCreate(income, ledger::readChart(db()));
        l.save(db());
        return l.stmtId;
    }

    // Collects the text of every element with that name, in page order. This lets a test compare a
    // whole column of a report at once.
    static QStringList texts(const Page& page, const QString& name)
    {
        QStringList out;
        for (const PageText* t : page.allByName(name)) out << t->text;
        return out;
    }
};

TEST_P(PostedBooks, TrialBalanceOfAPeriod)
{
    // Note the argument order here is year then period. The TrptTrialBalance constructor below
    // takes period then year.
    const QList<ledger::TrialBalanceLine> lines = ledger::trialBalanceLines(db(), 2026, 2);
    struct Want {
        const char* account;
        const char* name;
        const char* actualChange;
        const char* actualBalance;
        const char* budgetChange;
        const char* budgetBalance;
    };
    // Period 2 of 2026. Plain cash is 600 opening + 1000 in period 1 = 1600, with no period-2
    // change because both period-2 cash lines carry Branch A. "1000-A" is 10 + 250.50 = 260.50.
    // Capital is -500 - 1000 = -1500. Receivables has no rows and is not listed. Other Income
    // shows only its -10 budget.
    const Want want[] = {
        {"1000", "Cash", "0", "1600", "0", "0"},
        {"1000-A", "Cash - Branch A", "260.50", "260.50", "0", "0"},
        {"2000", "Payables", "-75.25", "-75.25", "0", "0"},
        {"3000", "Capital", "0", "-1500", "0", "0"},
        {"3100", "Retained Earnings", "0", "-100", "0", "0"},
        {"4000", "Sales", "-260.50", "-260.50", "-300", "-300"},
        {"4100", "Other Income", "0", "0", "-10", "-10"},
        {"5000", "Rent", "75.25", "75.25", "80", "80"},
    };
    // Eight lines in account order, with the Branch A row directly after its account.
    ASSERT_EQ(lines.size(), std::size(want));
    for (int i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(want[i].account);
        EXPECT_EQ(lines[i].glAccountWithSubs, want[i].account);
        EXPECT_EQ(lines[i].accountNameWithSubs, want[i].name);
        EXPECT_EQ(lines[i].actualChange, m(want[i].actualChange));
        EXPECT_EQ(lines[i].actualBalance, m(want[i].actualBalance));
        EXPECT_EQ(lines[i].budgetChange, m(want[i].budgetChange));
        EXPECT_EQ(lines[i].budgetBalance, m(want[i].budgetBalance));
    }

    RecordingPrinter printer;
    ledger::TrptTrialBalance r(db(), 2, 2026);
    const PageModel pages = r.layout();
    ASSERT_EQ(pages.pageCount(), 1);
    const Page& p = pages.pages[0];
    EXPECT_EQ(p.byName("lblTitle")->text, "Trial Balance");
    EXPECT_EQ(p.byName("lblPeriod")->text, "Period: 02/2026");
    EXPECT_EQ(texts(p, "GLAccountwSubs"), QStringList({"1000", "1000-A", "2000", "3000", "3100", "4000", "4100", "5000"}));
    // Negative figures print as positive with a CR suffix, zero prints as 0.00, and thousands take
    // a comma. For example, -1500 prints as "1,500.00CR".
    EXPECT_EQ(texts(p, "lblTotGActualBalance"),
              QStringList({"1,600.00", "260.50", "75.25CR", "1,500.00CR", "100.00CR", "260.50CR", "0.00", "75.25"}));
    EXPECT_EQ(texts(p, "lblTotGBudgetChange"), QStringList({"0.00", "0.00", "0.00", "0.00", "0.00", "300.00CR", "10.00CR", "80.00"}));
    // Actual changes net to zero: 260.50 - 75.25 - 260.50 + 75.25 = 0. The balances also sum to
    // zero: 1600 + 260.50 - 75.25 - 1500 - 100 - 260.50 + 75.25 = 0.
    EXPECT_EQ(p.byName("lblTotRActualChange")->text, "0.00");
    EXPECT_EQ(p.byName("lblTotRActualBalance")->text, "0.00");
    // The budget rows do not balance: -300 - 10 + 80 = -230, printed "230.00CR".
    EXPECT_EQ(p.byName("lblTotRBudgetChange")->text, "230.00CR");
    EXPECT_EQ(p.byName("lblTotRBudgetBalance")->text, "230.00CR");

    // A year with no rows still prints its headings.
    ledger::TrptTrialBalance empty(db(), 2, 2030);
    // 2030 has no rows, yet the layout still gives one page with the column headings and zero
    // totals.
    const PageModel none = empty.layout();
    ASSERT_EQ(none.pageCount(), 1);
    EXPECT_TRUE(none.pages[0].byText("Account no."));
    EXPECT_EQ(none.pages[0].byName("lblTotRActualBalance")->text, "0.00");
}

// The year's last and first periods: December's change counts in its
// balance, January's balance is the opening plus its own change.
TEST_P(PostedBooks, TrialBalanceAtTheEndsOfTheYear)
{
    struct Want {
        const char* account;
        const char* actualChange;
        const char* actualBalance;
        const char* budgetChange;
        const char* budgetBalance;
    };
    struct Case {
        int year, period;
        QList<Want> lines;
    };
    // In 2025 only cash, capital and sales have rows. December's balances are 500 + 100 = 600 for
    // cash and -100 for sales. In January 2026, every account with a 2026 row is listed, even if
    // it has no January change, and cash is 600 + 1000 = 1600.
    const Case cases[] = {
        {2025, 12, {{"1000", "100", "600", "0", "0"}, {"3000", "0", "-500", "0", "0"}, {"4000", "-100", "-100", "0", "0"}}},
        {2026,
         1,
         {{"1000", "1000", "1600", "0", "0"},
          {"1000-A", "0", "0", "0", "0"},
          {"2000", "0", "0", "0", "0"},
          {"3000", "-1000", "-1500", "0", "0"},
          {"3100", "0", "-100", "0", "0"},
          {"4000", "0", "0", "0", "0"},
          {"4100", "0", "0", "0", "0"},
          {"5000", "0", "0", "0", "0"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1/%2").arg(c.period).arg(c.year).toStdString());
        const QList<ledger::TrialBalanceLine> lines = ledger::trialBalanceLines(db(), c.year, c.period);
        // Sizes must match before indexing c.lines, since an extra or missing line would shift
        // every comparison.
        ASSERT_EQ(lines.size(), c.lines.size());
        Money net;
        for (int i = 0; i < lines.size(); ++i) {
            const Want& w = c.lines[i];
            SCOPED_TRACE(w.account);
            EXPECT_EQ(lines[i].glAccountWithSubs, w.account);
            EXPECT_EQ(lines[i].actualChange, m(w.actualChange));
            EXPECT_EQ(lines[i].actualBalance, m(w.actualBalance));
            EXPECT_EQ(lines[i].budgetChange, m(w.budgetChange));
            EXPECT_EQ(lines[i].budgetBalance, m(w.budgetBalance));
            net += lines[i].actualBalance;
        }
        // Each case sums all balances. 600 - 500 - 100 = 0 in December 2025, and 1600 - 1500 - 100
        // = 0 in January 2026.
        EXPECT_EQ(net, Money()) << "the ledger balances";
    }
}

TEST_P(PostedBooks, TrialBalanceKeepsAReferenceWhoseAccountIsGone)
{
    // A 2026 actual row for account ID 999, which has no GLAccnt row. It must still be counted,
    // with empty number and name.
    insertRow(db(), "GLActual",
              {{"GLAccountID", 999},
               {"SubAccount1ID", {}},
               {"SubAccount2ID", {}},
               {"SubAccount3ID", {}},
               {"GLYear", 2026},
               {"ActualBudget", "A"},
               {"Amount2", QVariant::fromValue(m("5"))}});
    const QList<ledger::TrialBalanceLine> lines = ledger::trialBalanceLines(db(), 2026, 2);
    // 9 lines: the eight accounts of the period-2 trial balance plus the orphan row.
    ASSERT_EQ(lines.size(), 9);
    EXPECT_EQ(lines[0].glAccountId, 999) << "no account number sorts first";
    EXPECT_EQ(lines[0].glAccountWithSubs, "");
    EXPECT_EQ(lines[0].accountNameWithSubs, "");
    EXPECT_EQ(lines[0].actualChange, m("5"));
    // Another year's rows do not count.
    EXPECT_TRUE(ledger::trialBalanceLines(db(), 2024, 2).isEmpty());
}

TEST_P(PostedBooks, GeneralLedgerOfAPeriod)
{
    RecordingPrinter printer;
    // Period 2 of 2026; the constructor takes period before year.
    ledger::TrptGeneralLedger r(db(), 2, 2026);
    const PageModel pages = r.layout();
    ASSERT_EQ(pages.pageCount(), 1);
    const Page& p = pages.pages[0];
    EXPECT_EQ(p.byName("lblPeriod")->text, "Period: 02/2026");
    // Other Income (4100) is listed by the trial balance but not here: it has only a budget, and
    // this report lists actual rows.
    EXPECT_EQ(texts(p, "GLAccountwSubs"), QStringList({"1000", "1000-A", "2000", "3000", "3100", "4000", "5000"}));
    // The period-2 opening is the year's opening plus period 1. Cash is 600 + 1000 = 1600 and
    // capital is -500 - 1000 = -1500. Accounts with nothing before period 2 open at 0.00.
    EXPECT_EQ(texts(p, "PeriodOpeningBal"), QStringList({"1,600.00", "0.00", "0.00", "1,500.00CR", "100.00CR", "0.00", "0.00"}));
    // AR before GL within the reference; the customer is named, the deleted vendor is not.
    EXPECT_EQ(texts(p, "SourceType"), QStringList({"AR Inv", "GL JV", "AP Inv", "AR Inv", "GL JV", "AP Inv"}));
    // Six detail lines from the three period-2 vouchers, each seen from both sides: cash-A (AR,
    // then GL), payables (AP), sales (AR, then GL) and rent (AP).
    EXPECT_EQ(texts(p, "TransDescriptionPlus"), QStringList({"AR Invoice 100 for Acme Ltd (C1)", "Branch adjustment", "AP Invoice 7",
                                                             "AR Invoice 100 for Acme Ltd (C1)", "Branch adjustment", "AP Invoice 7"}));
    // Only filled cells are collected. The debits are cash-A's 250.50 and 10 and rent's 75.25. The
    // credits are payables' 75.25 and sales' 250.50 and 10.
    EXPECT_EQ(texts(p, "Debit"), QStringList({"250.50", "10.00", "75.25"}));
    EXPECT_EQ(texts(p, "Credit"), QStringList({"75.25", "250.50", "10.00"}));
    // Period totals and closing balance only under references with lines.
    EXPECT_EQ(texts(p, "lblPeriodTotals"), QStringList(4, "Period 02 Totals:"));
    // One total per account with lines: cash-A, payables, sales and rent. Cash-A's debit total is
    // 250.50 + 10 = 260.50.
    EXPECT_EQ(texts(p, "lblTotGDebit"), QStringList({"260.50", "0.00", "0.00", "75.25"}));
    EXPECT_EQ(texts(p, "lblTotGCredit"), QStringList({"0.00", "75.25", "260.50", "0.00"}));
    // The amount is debit minus credit, and each of these four accounts opens period 2 at zero, so
    // the closing balance equals the period's amount.
    EXPECT_EQ(texts(p, "lblTotGAmount"), QStringList({"260.50", "75.25CR", "260.50CR", "75.25"}));
    EXPECT_EQ(texts(p, "PeriodClosingBal"), QStringList({"260.50", "75.25CR", "260.50CR", "75.25"}));

    // Period 1 opens with the year's opening balance.
    ledger::GeneralLedgerData first(db(), 2026, 1, cash);
    const QList<ledger::GLReportAccount> accounts = first.accounts();
    // The cash ID has two entries; the first is the plain row. It opens at the 600 year opening
    // and closes at 600 + 1000 = 1600 with the one period-1 voucher.
    ASSERT_EQ(accounts.size(), 2);
    EXPECT_EQ(accounts[0].periodOpeningBal, m("600"));
    EXPECT_EQ(accounts[0].periodClosingBal, m("1600"));
    EXPECT_EQ(first.lines(accounts[0]).size(), 1);
}

TEST_P(PostedBooks, IncomeStatementWithBudgetColumns)
{
    // An income statement from the chart with the six-column budget comparison format, run for
    // period 2 of 2026.
    const int id = autoStatement(true, "Net Change: Compare budget");
    ledger::FStmtReportOptions o;
    o.stmtId = id;
    o.period = 2;
    o.year = 2026;
    const QList<ledger::FStmtPrintedLine> lines = ledger::financialStatementLines(db(), o);
    struct Want {
        const char* heading;
        std::array<const char*, 6> cols; // Actual, Budget, Variance, Actual YTD, Budget YTD, Variance
    };
    // Revenue lines show with the sign flipped: sales' -260.50 prints as 260.50 against a 300
    // budget. Variance is actual minus budget, 260.50 - 300 = -39.50. Year to date equals the
    // period because period 1 had no income or budget. Net Income is 260.50 - 75.25 = 185.25
    // against 310 - 80 = 230.
    const Want want[] = {
        {"Revenue", {}},
        {"Sales", {"260.50", "300", "-39.50", "260.50", "300", "-39.50"}},
        {"Other Income", {"0", "10", "-10", "0", "10", "-10"}},
        {"Total Revenue", {"260.50", "310", "-49.50", "260.50", "310", "-49.50"}},
        {"", {}},
        {"Expenses", {}},
        {"Rent", {"75.25", "80", "-4.75", "75.25", "80", "-4.75"}},
        {"Total Expenses", {"75.25", "80", "-4.75", "75.25", "80", "-4.75"}},
        {"", {}},
        {"Net Income", {"185.25", "230", "-44.75", "185.25", "230", "-44.75"}},
    };
    const QList<ledger::FStmtColumn> cols = ledger::fstmtColumns("Net Change: Compare budget");
    ASSERT_EQ(lines.size(), std::size(want));
    for (int i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(want[i].heading);
        EXPECT_EQ(lines[i].heading, want[i].heading);
        // A want row built with {} holds six null pointers, marking a heading or blank line that
        // carries no amounts.
        EXPECT_EQ(lines[i].hasAmounts, want[i].cols[0] != nullptr);
        if (!lines[i].hasAmounts) continue;
        // column(cols, c) maps the format's c-th column to the matching figure of the line.
        for (int c = 0; c < 6; ++c) EXPECT_EQ(lines[i].column(cols, c), m(want[i].cols[c])) << "column " << c;
    }

    RecordingPrinter printer;
    // The printed form takes the options and a title of its own.
    ledger::TrptFinancialStmt r(db(), o, "Income Statement");
    const Page p = r.layout().pages.at(0);
    EXPECT_EQ(p.byName("lblTitle")->text, "Income Statement");
    EXPECT_EQ(p.byName("lblPeriod")->text, "Period: 02/2026");
    EXPECT_EQ(texts(p, "lblColumn1") + texts(p, "lblColumn6"), QStringList({"Actual", "Variance"}));
    // Negative variances print in parentheses. They are listed only for the six lines with
    // amounts, in layout order.
    EXPECT_EQ(texts(p, "txtColumn3"), QStringList({"(39.50)", "(10.00)", "(49.50)", "(4.75)", "(4.75)", "(44.75)"}));
    EXPECT_EQ(texts(p, "txtColumn5"), QStringList({"300.00", "10.00", "310.00", "80.00", "80.00", "230.00"}));
    // Rules print over the six columns of the three totals only.
    EXPECT_EQ(p.lines.size(), 3 * 6 + 1 /*page footer*/);
}

TEST_P(PostedBooks, BalanceSheetComparedWithLastYearAddsUp)
{
    // Balance sheet at period 3 of 2026, compared with period 3 of 2025.
    const int id = autoStatement(false, "Balance: Compare year");
    ledger::FStmtReportOptions o = opts(id, 3, 2026);
    const QList<ledger::FStmtPrintedLine> lines = ledger::financialStatementLines(db(), o);
    // Keyed by heading, so the comparison relies on each heading with amounts being unique in this
    // layout.
    std::map<QString, std::array<Money, 3>> got;
    const QList<ledger::FStmtColumn> cols = ledger::fstmtColumns("Balance: Compare year");
    for (const auto& l : lines)
        if (l.hasAmounts) got[l.heading] = {l.column(cols, 0), l.column(cols, 1), l.column(cols, 2)};
    // Cash is 600 + 1000 + 10 + 250.50 + 40 = 1900.50 now, against 500 a year earlier, when the
    // December sale had not yet happened. The current year's result is sales -10 - 250.50 - 40
    // plus rent 75.25 = -225.25. Total equity is -225.25 - 1500 - 100 = -1825.25, and with
    // payables that makes -1900.50.
    const std::map<QString, std::array<const char*, 3>> want = {
        {"Cash", {"1900.50", "500", "1400.50"}},
        {"Receivables", {"0", "0", "0"}},
        {"Total Assets", {"1900.50", "500", "1400.50"}},
        {"Payables", {"-75.25", "0", "-75.25"}},
        {"Total Liabilities", {"-75.25", "0", "-75.25"}},
        {"Retained Earnings Current Year", {"-225.25", "0", "-225.25"}},
        {"Capital", {"-1500", "-500", "-1000"}},
        {"Retained Earnings", {"-100", "0", "-100"}},
        {"Total Equity", {"-1825.25", "-500", "-1325.25"}},
        {"Total Liabilities & Equity", {"-1900.50", "-500", "-1400.50"}},
    };
    // Equal sizes prove no line with amounts was left unchecked by the loop below.
    ASSERT_EQ(got.size(), want.size());
    for (const auto& [heading, cells] : want) {
        SCOPED_TRACE(heading.toStdString());
        for (int c = 0; c < 3; ++c) EXPECT_EQ(got[heading][c], m(cells[c])) << "column " << c;
    }
    // Assets and liabilities plus equity cancel, since balance sheet figures keep their ledger
    // signs.
    EXPECT_EQ(got["Total Assets"][0] + got["Total Liabilities & Equity"][0], Money());

    // A sub-account filter keeps the rows carrying it.
    o.subAccount1Id = subA;
    // Only the Branch A cash lines, 10 + 250.50, survive the filter. Sales carried no sub-account,
    // so the current year's result also drops to zero.
    for (const auto& l : ledger::financialStatementLines(db(), o)) {
        if (l.heading == "Total Assets") {
            EXPECT_EQ(l.column(cols, 0), m("260.50"));
        } else if (l.hasAmounts && l.heading != "Cash") {
            EXPECT_EQ(l.column(cols, 0), Money()) << l.heading.toStdString();
        }
    }

    RecordingPrinter printer;
    // The last argument is the text printed as the sub-account caption.
    ledger::TrptFinancialStmt r(db(), opts(id, 3, 2026, subA), "Balance Sheet", "Branch A");
    const Page p = r.layout().pages.at(0);
    EXPECT_EQ(p.byName("lblSubaccounts")->text, "Branch A");
    EXPECT_EQ(texts(p, "lblColumn1") + texts(p, "lblColumn2") + texts(p, "lblColumn3"),
              QStringList({"This Year", "Last Year", "Variance"}));
    // The compare-year format prints three columns, so no fourth label is made.
    EXPECT_FALSE(p.byName("lblColumn4"));
}

TEST_P(PostedBooks, RangesRevenueSignsAndTotalsFollowTheLayout)
{
    // A hand-built layout that tests range and total rules apart from AutoCreate, run for period 1
    // of 2026.
    FStmtLayout l;
    l.stmtId = ledger::newStatementId(db());
    l.title = "Ranges";
    l.columnFormat = "Net Change: Compare month";
    const int reversed = l.addLine("Reversed", "Detail");
    // A reversed range is accepted when added, but it matches no account, so this line stays at
    // zero.
    ASSERT_TRUE(l.addRange(reversed, "5000", "4000"));
    const int twice = l.addLine("Sales twice", "Detail");
    ASSERT_TRUE(l.addRange(twice, "4000", ""));
    // 4000 lies in both ranges of this line, so it is counted twice.
    ASSERT_TRUE(l.addRange(twice, "3500", "4000"));
    const int wide = l.addLine("Revenue and expenses", "Detail Revenue");
    // Ranges compare as text, so "4" to "5999" takes in 4000, 4100 and 5000. The line's revenue
    // type flips the sign of the sum.
    ASSERT_TRUE(l.addRange(wide, "4", "5999"));
    const int empty = l.addLine("Nothing linked", "Total");
    const int net = l.addLine("Net", "Total Revenue");
    // Net totals the ranges of the lines linked to it. "Nothing linked" has no links and totals
    // nothing.
    ASSERT_TRUE(l.addLink(twice, net));
    ASSERT_TRUE(l.addLink(wide, net));
    l.save(db());

    ledger::FStmtReportOptions o = opts(l.stmtId, 1, 2026);
    const QList<ledger::FStmtPrintedLine> lines = ledger::financialStatementLines(db(), o);
    ASSERT_EQ(lines.size(), 5);
    const QList<ledger::FStmtColumn> cols = ledger::fstmtColumns(l.columnFormat);
    EXPECT_EQ(lines[0].amounts.actChgYTD, Money());
    // Period 1: last period is period 12 of the year before.
    EXPECT_EQ(lines[1].amounts.actChgLastMon, m("-200"));
    // The wide line takes December's -100 sale, and its revenue type flips the sign to 100.
    EXPECT_EQ(lines[2].amounts.actChgLastMon, m("100"));
    EXPECT_EQ(lines[3].column(cols, 3), Money());
    // The linked ranges sum to -200 + -100 = -300, which the Total Revenue type prints as 300.
    EXPECT_EQ(lines[4].amounts.actChgLastMon, m("300")) << "ranges of linked lines, revenue sign of the total";
    // Period 1 of 2026 has no income postings, so 0 - 300 = -300.
    EXPECT_EQ(lines[4].amounts.variance1, m("-300"));
    (void)empty;
}

// ---- The wizard, the layout editor and validation ----

TEST_P(PostedBooks, WizardRunsEachReportToThePreview)
{
    // With today at 10 March 2026, the wizard proposes period 2 of 2026, the month before.
    FixedClock clock(QDate(2026, 3, 10));
    setClock(&clock);
    RecordingPrinter printer;
    ScriptedPrompt prompt;
    const int income = autoStatement(true, "Net Change: Compare budget");
    // A dimension-3 sub-account gives the third filter list a choice, so the caption can join two
    // sub-accounts.
    addSubAccount(db(), 3, "Z", "Zone Z");
    {
        ledger::TfrmGLReports w;
        w.show();
        EXPECT_EQ(w.page(), ledger::TfrmGLReports::Page::Reports);
        EXPECT_EQ(w.GetPeriod(), 2);
        EXPECT_EQ(w.GetYear(), 2026);
        EXPECT_FALSE(w.btnBack->isEnabled());

        // Trial balance: straight to the options, without the statement filters.
        w.lboReports->setCurrentRow(1);
        // Row 1 is the trial balance, which needs no statement, so Next skips the statement page.
        w.btnNextClick();
        EXPECT_EQ(w.page(), ledger::TfrmGLReports::Page::Options);
        EXPECT_EQ(w.lblReportTitle->text(), "Trial Balance");
        EXPECT_EQ(w.btnNext->text(), "&Preview");
        EXPECT_TRUE(w.cboSubAccount[0]->isHidden());
        EXPECT_TRUE(w.chkValidate->isHidden());
        w.btnNextClick();
        auto* preview = ui::findWindow<shell::TfrmPreview>("frmPreview");
        ASSERT_TRUE(preview);
        EXPECT_EQ(preview->pages().title, "Trial Balance");
        EXPECT_EQ(preview->pages().pages[0].byName("lblPeriod")->text, "Period: 02/2026");
        // Deleting the preview sends the wizard back to the page it came from.
        delete preview;
        EXPECT_EQ(w.page(), ledger::TfrmGLReports::Page::Reports) << "back to the page before the options";

        // A statement with a sub-account filter; validation finds nothing, so it prints at once.
        w.lboReports->setCurrentRow(2);
        // Row 2 leads to the statement list, where the only saved statement is preselected.
        w.btnNextClick();
        EXPECT_EQ(w.page(), ledger::TfrmGLReports::Page::Stmts);
        ASSERT_EQ(w.selectedStmtID(), income);
        w.btnNextClick();
        EXPECT_EQ(w.lblReportTitle->text(), "Income Statement");
        EXPECT_FALSE(w.cboSubAccount[0]->isHidden());
        EXPECT_TRUE(w.chkValidate->isChecked());
        // chooseText selects an entry by its shown text. Choosing both the first and third lists
        // makes the caption "Branch A - Zone Z".
        test::chooseText(w.cboSubAccount[0], "Branch A");
        test::chooseText(w.cboSubAccount[2], "Zone Z");
        w.btnNextClick();
        preview = ui::findWindow<shell::TfrmPreview>("frmPreview");
        ASSERT_TRUE(preview);
        EXPECT_EQ(preview->pages().pages[0].byName("lblSubaccounts")->text, "Branch A - Zone Z");
        delete preview;
        EXPECT_EQ(w.page(), ledger::TfrmGLReports::Page::Stmts);

        // An account added after the layout: validation shows it, and Cancel prints nothing.
        addAccount(db(), "4200", "Interest Income", 3);
        // This Next moves from the statement list to the options page; the one at 612 runs
        // validation.
        w.btnNextClick();
        bool shown = false;
        // The zero-delay timer runs once the modal validation dialog's event loop is running, so
        // it can inspect and reject the dialog. An ASSERT inside it returns only from the lambda,
        // which is why `shown` is checked afterwards.
        QTimer::singleShot(0, [&] {
            auto* check = qobject_cast<ledger::TfrmFStmtValidation*>(QApplication::activeModalWidget());
            ASSERT_TRUE(check);
            shown = true;
            EXPECT_EQ(check->windowTitle(), "Financial Statement Validation: Income Statement");
            EXPECT_EQ(check->grdMissing->item(0, 0)->text(), "4200");
            EXPECT_EQ(check->grdMissing->item(0, 2)->text(), "Revenue");
            check->reject();
        });
        w.btnNextClick();
        EXPECT_TRUE(shown);
        EXPECT_FALSE(ui::findWindow("frmPreview"));
        EXPECT_EQ(w.page(), ledger::TfrmGLReports::Page::Options);

        // Deleting asks first; Cancel keeps everything, OK removes lines, ranges and links too.
        w.btnBackClick();
        // Not while the layout is being changed in an editor.
        auto* editor = new ledger::TfrmFinancialStmt(db(), income);
        // The editor holds an unsaved change, which keeps the statement locked against deletion.
        editor->mnuNewLineClick();
        prompt.expect("Delete statement 'Income Statement'?", ui::OK);
        // The lock refusal follows the delete confirmation. Answering No gives up, and the row
        // stays.
        prompt.expect("The 'tblFStmt' record you are trying to edit or delete is currently locked. Do you want to try again?", ui::No);
        w.mnuDeleteClick();
        EXPECT_EQ(w.grdStmts->rowCount(), 1);
        editor->btnCancelClick();
        // The editor closed by Cancel is deleted only when deferred deletes are processed, so they
        // are flushed before the next delete try.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // the closed editor goes
        prompt.expect("Delete statement 'Income Statement'?", ui::Cancel);
        w.mnuDeleteClick();
        EXPECT_EQ(w.grdStmts->rowCount(), 1);
        prompt.expect("Delete statement 'Income Statement'?", ui::OK);
        w.mnuDeleteClick();
        EXPECT_EQ(w.grdStmts->rowCount(), 0);
        // Deleting the only statement must clear its header, lines, account ranges and total links
        // alike.
        for (const char* table : {"FStmt", "FStmtLin", "FStmtLAc", "FStmtLTo"}) EXPECT_TRUE(db().tableEmpty(table)) << table;
        w.btnNextClick();
        EXPECT_EQ(w.page(), ledger::TfrmGLReports::Page::Stmts) << "Next on an empty list does nothing";

        // New: the editor's OK puts the new statement in the list, selected.
        w.mnuNewClick();
        // mnuNewClick opens the editor as a separate window, found here by its object name.
        auto* editor2 = ui::findWindow<ledger::TfrmFinancialStmt>("frmFinancialStmt");
        ASSERT_TRUE(editor2);
        editor2->editStmtTitle->setText("Quick Look");
        // setText does not emit textEdited, so the signal is sent by hand for the editor to count
        // the title as a user change.
        emit editor2->editStmtTitle->textEdited("Quick Look");
        // Closing with a change asks first; Cancel keeps the editor open.
        prompt.expect("Do you want to save changes?", ui::Cancel);
        // close() on a changed editor asks first; Cancel keeps it open with its changes.
        editor2->close();
        EXPECT_TRUE(editor2->isVisible());
        editor2->cboColumnFormat->setCurrentIndex(0);
        // setCurrentIndex does not emit activated, so it is emitted to mimic a user's choice of
        // format.
        emit editor2->cboColumnFormat->activated(0);
        editor2->btnOKClick();
        ASSERT_EQ(w.grdStmts->rowCount(), 1);
        EXPECT_EQ(w.grdStmts->item(0, 0)->text(), "Quick Look");
        // The editor's OK must make the new statement the wizard's selection.
        EXPECT_EQ(w.selectedStmtID(), editor2->layout().stmtId);
    }
    // This clears the fixed clock set at the start of the test.
    setClock(nullptr);
}

// Enter in the title and the format list moves on; Page Down outside the
// grids goes to the first line of the lines grid, its first column.
TEST_P(PostedBooks, LayoutEditorEnterAndPageDownOutsideTheGrids)
{
    ScriptedPrompt prompt;
    const int id = autoStatement(false, "Balance: Simple");
    ledger::TfrmFinancialStmt ed(db(), id);
    ed.show();
    // Key clicks and focus checks need the window active, so the test waits for it first.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&ed));
    // More than two lines lets each loop pass start on row 2, so the move to row 0 can be seen.
    ASSERT_GT(ed.DBGrid1->rowCount(), 2);
    ed.editStmtTitle->setFocus();
    QTest::keyClick(ed.editStmtTitle, Qt::Key_Return);
    EXPECT_TRUE(ed.cboColumnFormat->hasFocus()) << "Enter in the title moves to the format list";
    const int format = ed.cboColumnFormat->currentIndex();
    // Enter in the format list must move the focus without changing the chosen format.
    QTest::keyClick(ed.cboColumnFormat, Qt::Key_Return);
    EXPECT_FALSE(ed.cboColumnFormat->hasFocus()) << "Enter in the format list moves on";
    EXPECT_EQ(ed.cboColumnFormat->currentIndex(), format);
    // Page Down from any of these three widgets must land on row 0, column 0 of the lines grid,
    // wherever the grid's current cell was.
    for (QWidget* from :
         {static_cast<QWidget*>(ed.editStmtTitle), static_cast<QWidget*>(ed.cboColumnFormat), static_cast<QWidget*>(ed.btnOK)}) {
        SCOPED_TRACE(from->objectName().toStdString());
        ed.DBGrid1->setCurrentCell(2, 1);
        from->setFocus();
        QTest::keyClick(from, Qt::Key_PageDown);
        EXPECT_TRUE(ed.DBGrid1->hasFocus());
        EXPECT_EQ(ed.DBGrid1->currentRow(), 0);
        EXPECT_EQ(ed.DBGrid1->currentColumn(), 0);
        EXPECT_EQ(ed.cboColumnFormat->currentIndex(), format) << "Page Down changes no format";
    }
    // None of these keys may mark the layout as changed.
    EXPECT_FALSE(ed.changed());
    ed.btnCancelClick();
}

TEST_P(PostedBooks, LayoutEditorKeepsChangesUntilOK)
{
    ScriptedPrompt prompt;
    const int id = autoStatement(false, "Balance: Simple");
    // A copy of the saved layout; every later comparison measures against it.
    const FStmtLayout stored = *FStmtLayout::load(db(), id);
    {
        // Add, move, delete, AutoCreate again: nothing reaches the tables; Cancel drops it all.
        ledger::TfrmFinancialStmt ed(db(), id);
        ed.show();
        ed.mnuNewLineClick();
        ed.DBGrid1->item(ed.currentLine(), 0)->setText("Added");
        ed.DBGrid1->item(ed.currentLine(), 1)->setText("Heading");
        ed.selectLine(1);
        ed.btnUpClick();
        ed.btnUpClick(); // first line: nothing moves
        ed.selectLine(3);
        ed.mnuDeleteLineClick();
        ed.autoCreate(true);
        // The editor's layout differs from the saved one while the tables still hold the saved
        // one.
        EXPECT_NE(ed.layout(), stored);
        EXPECT_EQ(*FStmtLayout::load(db(), id), stored);
        ed.btnCancelClick();
    }
    EXPECT_EQ(*FStmtLayout::load(db(), id), stored);

    // One layout in two editors: the second is refused while the first holds its changes.
    {
        // Both editors open the same statement. Only an unsaved change takes the lock, so opening
        // them alone is allowed.
        ledger::TfrmFinancialStmt first(db(), id), second(db(), id);
        first.mnuNewLineClick();
        prompt.expect("The 'tblFStmt' record you are trying to edit or delete is currently locked. Do you want to try again?", ui::No);
        second.mnuNewLineClick();
        EXPECT_EQ(second.layout(), stored);
        first.btnCancelClick();
        // After the first editor cancels, the lock is free and the second editor can make its
        // change.
        second.mnuNewLineClick();
        EXPECT_TRUE(second.changed());
        second.btnCancelClick();
    }

    // A new layout: lines numbered in order, moved without touching Seq, written once on OK.
    QString newId;
    {
        // std::nullopt opens the editor on a new statement. Its stmtId is already assigned and is
        // greater than any existing one.
        ledger::TfrmFinancialStmt ed(db(), std::nullopt);
        ed.show();
        EXPECT_EQ(ed.windowTitle(), "New Financial Statement");
        EXPECT_GT(ed.layout().stmtId, id);
        ed.editStmtTitle->setText("Cash Report");
        emit ed.editStmtTitle->textEdited("Cash Report");
        ed.cboColumnFormat->setCurrentIndex(4);
        emit ed.cboColumnFormat->activated(4);
        // Keys choose a line's type in the type column.
        for (const QString heading : {"Cash", "Other", "Total Cash"}) {
            ed.mnuNewLineClick();
            ed.DBGrid1->item(ed.currentLine(), 0)->setText(heading);
            ed.DBGrid1->setCurrentCell(ed.currentLine(), 1);
            // The last line gets T and the other two get D, making two Detail lines and one total.
            QTest::keyClick(ed.DBGrid1, heading == "Total Cash" ? Qt::Key_T : Qt::Key_D);
        }
        QTest::keyClick(ed.DBGrid1, Qt::Key_T);
        EXPECT_EQ(ed.layout().lines[2].type, "Total Revenue");
        // Each further T moves among the T types. Here the sequence is "Total Revenue", then back
        // to "Total".
        QTest::keyClick(ed.DBGrid1, Qt::Key_T);
        EXPECT_EQ(ed.layout().lines[2].type, "Total");
        ed.selectLine(0);
        ed.mnuNewAccountClick();
        ed.gridAccounts->item(0, 0)->setText("1000");
        ed.mnuNewAccountClick();
        ed.gridAccounts->item(1, 0)->setText("1000"); // kept as typed; checked when the range is left
        // A second range whose From equals an existing one is refused when the user leaves it.
        // Here, leaving means asking for another range.
        prompt.expect("'From Account' has already been specified...\nEnter a different account number or press Esc to undo");
        ed.mnuNewAccountClick();
        EXPECT_EQ(ed.gridAccounts->rowCount(), 2);
        EXPECT_EQ(ed.gridAccounts->currentRow(), 1);
        // The refused range is kept on screen for correction but not in the layout, so the layout
        // still holds one range.
        EXPECT_EQ(ed.layout().ranges.size(), 1);
        QTest::keyClick(ed.gridAccounts, Qt::Key_Escape); // the refused range goes
        EXPECT_EQ(ed.gridAccounts->rowCount(), 1);
        ed.mnuNewTotalClick();
        // The total's target is the line's Seq held in UserRole; the text is only what is shown.
        ed.gridTotals->item(0, 0)->setData(Qt::UserRole, 3);
        ed.gridTotals->item(0, 0)->setText("Total Cash");
        // Link {1, 3}: the Cash line (Seq 1) adds into Total Cash (Seq 3).
        EXPECT_EQ(ed.layout().links, QList<ledger::FStmtLink>({{1, 3}}));
        // A detail line with accounts cannot become a heading.
        prompt.expect("To change a detail line to a heading or total you must first delete the Detail Line Properties "
                      "(accounts and totals).");
        // Cash has a range and a link, so changing its type is refused and the type stays Detail.
        ed.DBGrid1->item(0, 1)->setText("Heading");
        EXPECT_EQ(ed.layout().lines[0].type, "Detail");
        ed.selectLine(1);
        ed.btnUpClick();
        ed.mnuNewLineClick();
        // Seq 4 follows the three lines so far. The earlier move changed only the display order.
        EXPECT_EQ(ed.layout().lines.last().seq, 4) << "a new line goes to the end with the next Seq";
        EXPECT_EQ(ed.layout().lines.last().type, "");
        ed.DBGrid1->item(3, 0)->setText("Notes");
        ed.DBGrid1->item(3, 1)->setText("Heading");
        // Enter walks the cells; past the last one it appends a line, which Ctrl+Del takes away again.
        ed.DBGrid1->setCurrentCell(3, 0);
        QTest::keyClick(ed.DBGrid1, Qt::Key_Return);
        EXPECT_EQ(ed.DBGrid1->currentColumn(), 1);
        QTest::keyClick(ed.DBGrid1, Qt::Key_Return);
        ASSERT_EQ(ed.layout().lines.size(), 5);
        EXPECT_EQ(ed.currentLine(), 4);
        ed.mnuDeleteLineClick();
        FStmtLayout edited = ed.layout();
        // Nothing is written before OK, not even the header of the new statement.
        EXPECT_FALSE(FStmtLayout::load(db(), edited.stmtId));
        ed.btnOKClick();
        const std::optional<FStmtLayout> saved = FStmtLayout::load(db(), edited.stmtId);
        ASSERT_TRUE(saved);
        edited.nextSeq = saved->nextSeq; // numbering goes on from the highest Seq stored
        EXPECT_EQ(*saved, edited);
        QStringList order;
        for (const auto& l : saved->lines) order << QString::number(l.seq) + ":" + l.heading;
        // Display order follows the moves, and each line keeps the Seq it was created with.
        EXPECT_EQ(order, QStringList({"2:Other", "1:Cash", "3:Total Cash", "4:Notes"}));
    }
}

// A line left without its type, or a range without its From, is refused
// when the user leaves it as at OK: the user stays on it, Esc undoes it, and
// nothing of it is saved or silently dropped.
TEST_P(PostedBooks, LayoutEditorChecksALineOrRangeWhenItIsLeft)
{
    ScriptedPrompt prompt;
    const int id = autoStatement(false, "Balance: Simple");
    const FStmtLayout stored = *FStmtLayout::load(db(), id);
    // Finds the first detail line that has ranges; its first range's From is reused as the new
    // range's To.
    int detail = -1;
    for (int i = 0; i < stored.lines.size() && detail < 0; ++i)
        if (ledger::isDetailLineType(stored.lines[i].type) && !stored.rangesOf(stored.lines[i].seq).isEmpty()) detail = i;
    // The saved layout begins with a heading, so the detail line cannot be at index 0.
    ASSERT_GE(detail, 1);
    const QString to = stored.rangesOf(stored.lines[detail].seq).first().from;
    const QString noType = "Field 'Line Type' must have a value";
    const QString noFrom = "Field 'From Account' must have a value...\nMake changes or press Esc to undo";
    using Editor = ledger::TfrmFinancialStmt;
    // Clicks the centre of the first cell of a row, so the line is left the way a mouse user would
    // leave it.
    const auto clickLine = [](Editor& ed, int row) {
        QTest::mouseClick(ed.DBGrid1->viewport(), Qt::LeftButton, {}, ed.DBGrid1->visualRect(ed.DBGrid1->model()->index(row, 0)).center());
    };
    const auto newLine = [](Editor& ed) {
        ed.DBGrid1->setFocus();
        ed.mnuNewLineClick();
        ed.DBGrid1->item(ed.currentLine(), 0)->setText("Notes");
    };
    // A range with its To chosen and no From.
    const auto newRange = [&](Editor& ed) {
        ed.selectLine(detail);
        ed.tabDetail->setCurrentIndex(0);
        ed.gridAccounts->setFocus();
        ed.mnuNewAccountClick();
        ed.gridAccounts->item(ed.gridAccounts->rowCount() - 1, 1)->setText(to);
    };
    // Each case pairs a way of making an incomplete line or range with a way of leaving it, and
    // the refusal it must show.
    const struct {
        const char* name;
        std::function<void(Editor&)> make;
        std::function<void(Editor&)> leave;
        QString refusal;
    } cases[] = {
        {"a line without its type, Up", newLine, [](Editor& ed) { QTest::keyClick(ed.DBGrid1, Qt::Key_Up); }, noType},
        {"a line without its type, a click on another line", newLine, [&](Editor& ed) { clickLine(ed, 0); }, noType},
        {"a line without its type, a new line", newLine, [](Editor& ed) { ed.mnuNewLineClick(); }, noType},
        {"a line without its type, OK", newLine, [](Editor& ed) { ed.btnOKClick(); }, noType},
        {"a range without From, Up", newRange, [](Editor& ed) { QTest::keyClick(ed.gridAccounts, Qt::Key_Up); }, noFrom},
        {"a range without From, another line clicked", newRange, [&](Editor& ed) { clickLine(ed, 0); }, noFrom},
        {"a range without From, a new range", newRange, [](Editor& ed) { ed.mnuNewAccountClick(); }, noFrom},
        {"a range without From, OK", newRange, [](Editor& ed) { ed.btnOKClick(); }, noFrom},
    };
    // Each case gets a fresh editor on the saved layout, so a case cannot see another's edits.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Editor ed(db(), id);
        ed.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&ed));
        c.make(ed);
        const int line = ed.currentLine();
        const int range = ed.gridAccounts->currentRow();
        // Line and range counts are taken before leaving, to prove the refusal neither added a row
        // nor dropped one.
        const int lines = int(ed.layout().lines.size());
        const int ranges = ed.gridAccounts->rowCount();
        prompt.expect(c.refusal);
        c.leave(ed);
        EXPECT_TRUE(ed.isVisible());
        EXPECT_EQ(ed.currentLine(), line) << "the user stays on the line";
        EXPECT_EQ(int(ed.layout().lines.size()), lines) << "no line was added";
        if (c.refusal == noFrom) {
            EXPECT_EQ(ed.gridAccounts->currentRow(), range) << "the user stays on the range";
            EXPECT_EQ(ed.gridAccounts->rowCount(), ranges) << "the range is kept";
            EXPECT_EQ(ed.tabDetail->currentIndex(), 0);
            // Esc on the refused range removes only that new row.
            QTest::keyClick(ed.gridAccounts, Qt::Key_Escape);
            EXPECT_EQ(ed.gridAccounts->rowCount(), ranges - 1) << "Esc undoes the new range";
        } else {
            QTest::keyClick(ed.DBGrid1, Qt::Key_Escape);
            EXPECT_EQ(ed.layout().lines, stored.lines) << "Esc undoes the new line";
        }
        ed.btnOKClick();
        EXPECT_FALSE(ed.isVisible());
        // After Esc the OK saves nothing new, so the tables still match the snapshot.
        EXPECT_EQ(*FStmtLayout::load(db(), id), stored);
    }
}

// The layout editor keeps each range and line as the user typed it, in the
// row the user typed it in, as a user meets it through keys, clicks and the
// wheel: the account lookup, Esc, leaving a row, the type's pick list, a new
// line never typed in, the Tab order, the close box and the title. Each case
// ends with OK; what is stored is read back from the tables.
TEST_P(PostedBooks, LayoutEditorKeepsEachRangeAsTyped)
{
    // Three lines with Seqs 1 to 3. The first has range 4000 to 4100, the second has a From-only
    // range 5000, and the third has none. This is saved afresh before each case.
    FStmtLayout original;
    original.stmtId = ledger::newStatementId(db());
    original.title = "Results";
    original.columnFormat = "Net Change: Simple";
    const int revenue = original.addLine("Revenue", "Detail Revenue");
    ASSERT_TRUE(original.addRange(revenue, "4000", "4100"));
    const int expenses = original.addLine("Expenses", "Detail");
    ASSERT_TRUE(original.addRange(expenses, "5000", ""));
    // A Detail line with no range, so a case can give it its first range.
    const int other = original.addLine("Other", "Detail"); // no range yet
    const QString noFrom = "Field 'From Account' must have a value...\nMake changes or press Esc to undo";

    using Editor = ledger::TfrmFinancialStmt;
    const auto focused = [] { return QApplication::focusWidget(); };
    // Keys go to whatever widget has the focus, as a user's keystrokes would.
    const auto press = [&](int key, Qt::KeyboardModifiers mods = Qt::NoModifier) { QTest::keyClick(focused(), Qt::Key(key), mods); };
    const auto click = [](QTableWidget* grid, int row, int column) {
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(row, column)).center());
    };
    // The key typed in an account cell opens the lookup with it; `more` narrows the search, Enter takes the account.
    const auto pick = [&](Editor& ed, char key, const QString& more) {
        // The zero-delay timer runs on the next turn of the event loop, after the key has opened
        // the lookup. It types the rest of the account and confirms with Enter.
        QTimer::singleShot(0, [more] {
            QCoreApplication::sendPostedEvents();
            auto* lookup = ledger::TfrmGLAccountSearch::instance();
            QTest::keyClicks(lookup->editGLAccount, more);
            QTest::keyClick(lookup, Qt::Key_Return);
        });
        press(key);
        // The editor is made active again before the next key is sent to it.
        ed.activateWindow(); // back from the lookup
        ASSERT_TRUE(QTest::qWaitForWindowActive(&ed));
    };
    // Renders the ranges grid as "From-To" pairs joined by spaces. "4000-4100 1000-" means a new
    // range with a From and no To below a stored one.
    const auto shown = [](Editor& ed) {
        QStringList rows;
        for (int r = 0; r < ed.gridAccounts->rowCount(); ++r)
            rows << ed.gridAccounts->item(r, 0)->text() + "-" + ed.gridAccounts->item(r, 1)->text();
        return rows.join(" ").toStdString();
    };
    // Typed key by key into whatever has the focus.
    const auto type = [&](const QString& text) {
        // toLatin1 makes each character a key code. The text typed here is plain letters.
        for (QChar c : text) QTest::keyClick(focused(), c.toLatin1());
    };
    // The Revenue line's ranges, the user on their first row.
    const auto ontoRevenue = [&](Editor& ed, int column) {
        click(ed.DBGrid1, 0, 0);
        click(ed.gridAccounts, 0, column);
    };
    // The wheel turned over a widget by `delta` (negative: toward the user).
    const auto wheel = [](QWidget* w, int delta) {
        const QPointF at(w->width() / 2.0, w->height() / 2.0);
        // An angle delta of 120 is one wheel notch; the sign gives the direction.
        QWheelEvent e(at, w->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(w, &e);
    };
    // The pick list of the current line's type, shown in its cell and closed.
    const auto typeList = [&](Editor& ed) {
        // The type column's cell editor is a combo box placed inside the grid's viewport.
        auto* list = qobject_cast<QComboBox*>(focused());
        EXPECT_TRUE(list && ed.DBGrid1->viewport()->isAncestorOf(list)) << "the type's pick list has the focus";
        if (list) {
            EXPECT_FALSE(list->view()->isVisible()) << "its list is closed";
        }
        return list;
    };
    const auto inLines = [&](Editor& ed) { return focused() == ed.DBGrid1 || ed.DBGrid1->isAncestorOf(focused()); };
    // The stored lines the heading-in-editor case expects: Expenses renamed to Costs.
    QList<ledger::FStmtLine> costs = original.lines;
    costs[1].heading = "Costs";
    // Title appended to with `first`, left by Tab, come back to, `more` typed, Esc.
    const auto retitle = [&](Editor& ed, const QString& first, const QString& more) {
        QTest::mouseClick(ed.editStmtTitle, Qt::LeftButton);
        ed.editStmtTitle->end(false);
        QTest::keyClicks(ed.editStmtTitle, first);
        press(Qt::Key_Tab);
        QTest::mouseClick(ed.editStmtTitle, Qt::LeftButton);
        ed.editStmtTitle->end(false);
        QTest::keyClicks(ed.editStmtTitle, more);
        press(Qt::Key_Escape);
    };

    // `ranges` and `title` are what the tables must hold after OK. `lines` overrides the default
    // expectation of the original lines plus `added`.
    const struct {
        const char* name;
        std::function<void(Editor&, ScriptedPrompt&)> steps;
        QList<ledger::FStmtRange> ranges; // stored after OK
        QString title;
        QList<ledger::FStmtLine> added = {};                // after the layout's lines
        std::optional<QList<ledger::FStmtLine>> lines = {}; // stored, when not the layout's lines and `added`
    } cases[] = {
        {"a From that sorts before a stored range, then its To",
         [&](Editor& ed, ScriptedPrompt&) {
             ontoRevenue(ed, 0);
             press(Qt::Key_Insert, Qt::ControlModifier);
             pick(ed, '1', "000");
             // The new row stays where it was typed. The stored ranges come back ordered by line
             // and then From, which puts 1000 before 4000.
             EXPECT_EQ(ed.gridAccounts->currentRow(), 1) << "the user stays on the row being typed";
             EXPECT_EQ(shown(ed), "4000-4100 1000-");
             press(Qt::Key_Right);
             pick(ed, '1', "2");
             EXPECT_EQ(shown(ed), "4000-4100 1000-1200");
         },
         {{revenue, "1000", "1200"}, {revenue, "4000", "4100"}, {expenses, "5000", ""}},
         "Results"},
        {"the same From, then Up: stored in its place, the user on the row gone to",
         [&](Editor& ed, ScriptedPrompt&) {
             ontoRevenue(ed, 0);
             press(Qt::Key_Insert, Qt::ControlModifier);
             pick(ed, '1', "000");
             press(Qt::Key_Up);
             EXPECT_EQ(shown(ed), "1000- 4000-4100");
             EXPECT_EQ(ed.gridAccounts->currentRow(), 1) << "on 4000, the row the user went to";
             press(Qt::Key_Right);
             pick(ed, '5', "000");
             EXPECT_EQ(shown(ed), "1000- 4000-5000");
             press(Qt::Key_Escape);
             EXPECT_EQ(shown(ed), "1000- 4000-4100") << "Esc gives back the row in hand only";
         },
         {{revenue, "1000", ""}, {revenue, "4000", "4100"}, {expenses, "5000", ""}},
         "Results"},
        {"Esc after choosing that From",
         [&](Editor& ed, ScriptedPrompt&) {
             ontoRevenue(ed, 1);
             press(Qt::Key_Insert, Qt::ControlModifier);
             pick(ed, '1', "000");
             press(Qt::Key_Escape);
             EXPECT_EQ(shown(ed), "4000-4100") << "only the new row goes";
         },
         original.ranges, "Results"},
        {"a stored range's To changed, then Esc",
         [&](Editor& ed, ScriptedPrompt&) {
             ontoRevenue(ed, 1);
             pick(ed, '5', "000");
             EXPECT_EQ(shown(ed), "4000-5000");
             press(Qt::Key_Escape);
             EXPECT_EQ(shown(ed), "4000-4100");
         },
         original.ranges, "Results"},
        {"a To-only range, then the close box",
         [&](Editor& ed, ScriptedPrompt& prompt) {
             ontoRevenue(ed, 0);
             press(Qt::Key_Insert, Qt::ControlModifier);
             press(Qt::Key_Right);
             pick(ed, '5', "000");
             // Yes saves as OK does: the range without its From is refused, the window stays.
             prompt.expect("Do you want to save changes?", ui::Yes).expect(noFrom);
             ed.close();
             EXPECT_TRUE(ed.isVisible());
             EXPECT_EQ(ed.gridAccounts->currentRow(), 1);
             EXPECT_EQ(shown(ed), "4000-4100 -5000");
             press(Qt::Key_Left);
             pick(ed, '1', "000");
         },
         {{revenue, "1000", "5000"}, {revenue, "4000", "4100"}, {expenses, "5000", ""}},
         "Results"},
        {"a new range left for another line by a click",
         [&](Editor& ed, ScriptedPrompt&) {
             ontoRevenue(ed, 0);
             press(Qt::Key_Insert, Qt::ControlModifier);
             pick(ed, '1', "000");
             click(ed.DBGrid1, 1, 0);
             EXPECT_EQ(ed.currentLine(), 1);
             EXPECT_EQ(shown(ed), "5000-");
         },
         {{revenue, "1000", ""}, {revenue, "4000", "4100"}, {expenses, "5000", ""}},
         "Results"},
        {"the first range row of a line, its From cleared, Down",
         [&](Editor& ed, ScriptedPrompt& prompt) {
             click(ed.DBGrid1, 2, 0);
             // Point (10, 10) falls in the ranges grid's first row area even when the grid is
             // empty, giving it the focus.
             QTest::mouseClick(ed.gridAccounts->viewport(), Qt::LeftButton, {}, QPoint(10, 10));
             press(Qt::Key_Insert, Qt::ControlModifier);
             pick(ed, '1', "000");
             press(Qt::Key_Down); // a second new range
             pick(ed, '2', "000");
             press(Qt::Key_Up);
             EXPECT_EQ(shown(ed), "1000- 2000-");
             EXPECT_EQ(ed.gridAccounts->currentRow(), 0);
             press(Qt::Key_Delete);
             EXPECT_EQ(shown(ed), "- 2000-");
             prompt.expect(noFrom);
             press(Qt::Key_Down);
             EXPECT_TRUE(prompt.allUsed());
             EXPECT_EQ(ed.gridAccounts->currentRow(), 0) << "the user stays on row 0";
             EXPECT_EQ(ed.gridAccounts->currentColumn(), 0);
             EXPECT_EQ(ed.currentLine(), 2);
             press(Qt::Key_Escape);
             EXPECT_EQ(shown(ed), "1000- 2000-");
         },
         {{revenue, "4000", "4100"}, {expenses, "5000", ""}, {other, "1000", ""}, {other, "2000", ""}},
         "Results"},
        {"a new line's heading typed, then the close box",
         [&](Editor& ed, ScriptedPrompt& prompt) {
             click(ed.DBGrid1, 0, 0);
             press(Qt::Key_Insert, Qt::ControlModifier);
             type("Notes");
             prompt.expect("Do you want to save changes?", ui::Yes).expect("Field 'Line Type' must have a value");
             ed.close();
             EXPECT_TRUE(ed.isVisible());
             EXPECT_EQ(ed.currentLine(), 3);
             EXPECT_EQ(ed.layout().lines[3].heading, "Notes");
             if (focused() != ed.DBGrid1) press(Qt::Key_Escape); // a cell editor takes the first
             press(Qt::Key_Escape);
             EXPECT_EQ(ed.layout().lines, original.lines) << "Esc drops the new line";
         },
         original.ranges, "Results"},
        {"a new line typed through: heading, D in the type's pick list, a range",
         [&](Editor& ed, ScriptedPrompt&) {
             click(ed.DBGrid1, 2, 0);
             press(Qt::Key_Insert, Qt::ControlModifier);
             type("Notes");
             press(Qt::Key_Tab);
             press(Qt::Key_D);
             // D in the new line's type list makes it a Detail line, which shows the ranges grid
             // for its range.
             ASSERT_EQ(ed.layout().lines[3].type, "Detail");
             ASSERT_TRUE(ed.gridAccounts->isVisible());
             QTest::mouseClick(ed.gridAccounts->viewport(), Qt::LeftButton, {}, QPoint(10, 10));
             press(Qt::Key_Insert, Qt::ControlModifier);
             pick(ed, '3', "000");
         },
         {{revenue, "4000", "4100"}, {expenses, "5000", ""}, {4, "3000", ""}},
         "Results",
         {{4, "Notes", "Detail"}}},
        {"Down in a stored line's closed type list: the next line, the type kept",
         [&](Editor& ed, ScriptedPrompt&) {
             click(ed.DBGrid1, 1, 0);
             press(Qt::Key_Tab); // the type's pick list shows, closed
             ASSERT_TRUE(typeList(ed));
             press(Qt::Key_Down);
             EXPECT_EQ(ed.currentLine(), 2) << "on the next line";
             EXPECT_EQ(ed.layout().lines, original.lines);
             QComboBox* next = typeList(ed);
             ASSERT_TRUE(next);
             EXPECT_EQ(next->currentText(), "Detail") << "the next line's type, shown";
             press(Qt::Key_Up);
             EXPECT_EQ(ed.currentLine(), 1);
             EXPECT_EQ(ed.layout().lines, original.lines);
         },
         original.ranges, "Results"},
        {"the wheel over a stored line's type list",
         [&](Editor& ed, ScriptedPrompt&) {
             click(ed.DBGrid1, 1, 0);
             press(Qt::Key_Tab);
             QComboBox* list = typeList(ed);
             ASSERT_TRUE(list);
             // Net two notches toward the user over a closed list leave the type as it was.
             for (int delta : {-120, -120, 120, -120}) wheel(list, delta);
             EXPECT_EQ(list->currentText(), "Detail");
             EXPECT_EQ(ed.currentLine(), 1);
             press(Qt::Key_Down); // what the list shows is handed over as the line is left
             EXPECT_EQ(ed.currentLine(), 2);
             EXPECT_EQ(ed.layout().lines, original.lines);
         },
         original.ranges, "Results"},
        {"a new line never typed in, left by Up",
         [&](Editor& ed, ScriptedPrompt&) {
             click(ed.DBGrid1, 0, 0);
             press(Qt::Key_Insert, Qt::ControlModifier);
             ASSERT_EQ(ed.layout().lines.size(), original.lines.size() + 1);
             press(Qt::Key_Up);
             // A new line with nothing typed is dropped without a prompt when left.
             EXPECT_EQ(ed.layout().lines, original.lines) << "gone without a word";
             EXPECT_EQ(ed.currentLine(), 2);
             auto* heading = qobject_cast<QLineEdit*>(focused());
             ASSERT_TRUE(heading && ed.DBGrid1->viewport()->isAncestorOf(heading)) << "the user types on in the line gone to";
             EXPECT_EQ(heading->text(), "Other");
         },
         original.ranges, "Results"},
        {"a new line never typed in, left by a click on another line",
         [&](Editor& ed, ScriptedPrompt&) {
             click(ed.DBGrid1, 2, 0);
             press(Qt::Key_Insert, Qt::ControlModifier);
             ASSERT_EQ(ed.layout().lines.size(), original.lines.size() + 1);
             click(ed.DBGrid1, 0, 0);
             EXPECT_EQ(ed.layout().lines, original.lines);
             EXPECT_EQ(ed.currentLine(), 0);
         },
         original.ranges, "Results"},
        {"Down past the last line's type list, then Up",
         [&](Editor& ed, ScriptedPrompt&) {
             click(ed.DBGrid1, 2, 0);
             press(Qt::Key_Tab);
             ASSERT_TRUE(typeList(ed));
             press(Qt::Key_Down);
             ASSERT_EQ(ed.layout().lines.size(), original.lines.size() + 1) << "a new line";
             EXPECT_EQ(ed.currentLine(), 3);
             press(Qt::Key_Up);
             EXPECT_EQ(ed.layout().lines, original.lines);
             EXPECT_EQ(ed.currentLine(), 2);
         },
         original.ranges, "Results"},
        {"Tab from the format to the lines, from a detail line's type to its accounts, Shift+Tab back, also from the accounts' button",
         [&](Editor& ed, ScriptedPrompt&) {
             ed.cboColumnFormat->setFocus(Qt::TabFocusReason);
             press(Qt::Key_Tab);
             EXPECT_TRUE(inLines(ed));
             for (int line : {1, 2}) { // with a range, and with none yet
                 SCOPED_TRACE(line);
                 click(ed.DBGrid1, line, 0);
                 press(Qt::Key_Tab);
                 ASSERT_TRUE(typeList(ed));
                 press(Qt::Key_Tab);
                 EXPECT_EQ(focused(), ed.gridAccounts) << "the accounts come next";
                 EXPECT_EQ(ed.gridAccounts->currentRow(), line == 1 ? 0 : -1);
                 EXPECT_EQ(ed.currentLine(), line);
                 press(Qt::Key_Backtab, Qt::ShiftModifier);
                 EXPECT_TRUE(inLines(ed)) << "back to the lines";
                 EXPECT_EQ(ed.currentLine(), line);
                 EXPECT_EQ(ed.DBGrid1->currentColumn(), 1);
             }
             // From the accounts' "..." button Shift+Tab goes back to the accounts.
             click(ed.DBGrid1, 1, 0);
             auto* lookup = ed.findChild<QPushButton*>("btnAccountLookup");
             ASSERT_NE(lookup, nullptr);
             lookup->setFocus(Qt::TabFocusReason);
             ASSERT_EQ(focused(), lookup);
             press(Qt::Key_Backtab, Qt::ShiftModifier);
             EXPECT_TRUE(focused() == ed.gridAccounts || ed.gridAccounts->isAncestorOf(focused())) << "the accounts";
             EXPECT_EQ(ed.currentLine(), 1);
             EXPECT_EQ(ed.layout().lines, original.lines);
         },
         original.ranges, "Results"},
        {"a stored line's heading still in its editor, then the close box",
         [&](Editor& ed, ScriptedPrompt& prompt) {
             click(ed.DBGrid1, 1, 0);
             type("Costs");
             prompt.expect("Do you want to save changes?", ui::Cancel);
             ed.close();
             EXPECT_TRUE(prompt.allUsed()) << "the question is asked";
             EXPECT_TRUE(ed.isVisible());
             EXPECT_EQ(ed.layout().lines[1].heading, "Costs");
         },
         original.ranges,
         "Results",
         {},
         costs},
        {"a new range of a detail line, then H in its type: refused, the range kept",
         [&](Editor& ed, ScriptedPrompt& prompt) {
             click(ed.DBGrid1, 2, 0);
             QTest::mouseClick(ed.gridAccounts->viewport(), Qt::LeftButton, {}, QPoint(10, 10));
             press(Qt::Key_Insert, Qt::ControlModifier);
             pick(ed, '1', "000");
             click(ed.DBGrid1, 2, 1);
             ASSERT_TRUE(typeList(ed));
             prompt.expect("To change a detail line to a heading or total you must first delete the Detail Line Properties "
                           "(accounts and totals).");
             press(Qt::Key_H);
             EXPECT_TRUE(prompt.allUsed());
             EXPECT_EQ(ed.layout().lines[2].type, "Detail");
             EXPECT_EQ(shown(ed), "1000-");
         },
         {{revenue, "4000", "4100"}, {expenses, "5000", ""}, {other, "1000", ""}},
         "Results"},
        {"a changed Title, Esc",
         [&](Editor& ed, ScriptedPrompt&) {
             retitle(ed, " 2026", "x");
             EXPECT_EQ(ed.editStmtTitle->text(), "Results 2026");
         },
         original.ranges, "Results 2026"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Restores the starting layout, since each previous case's OK wrote its changes.
        original.save(db());
        ScriptedPrompt prompt;
        // The editor is created with new and removed when OK closes it. The QPointer becomes null
        // then, which the wait below checks.
        QPointer<Editor> ed = new Editor(db(), original.stmtId);
        ed->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(ed));
        c.steps(*ed, prompt);
        // A failed ASSERT inside steps returns only from that lambda, so the editor's survival is
        // checked before OK is clicked.
        ASSERT_TRUE(ed);
        QTest::mouseClick(ed->btnOK, Qt::LeftButton);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !ed; })) << "OK closes: " << prompt.seenTexts().join(" / ").toStdString();
        EXPECT_TRUE(prompt.allUsed()) << prompt.seenTexts().join(" / ").toStdString();
        const FStmtLayout stored = *FStmtLayout::load(db(), original.stmtId);
        EXPECT_EQ(stored.ranges, c.ranges);
        EXPECT_EQ(stored.title, c.title);
        // Without an override, the stored lines are the original three plus any lines the case
        // added.
        EXPECT_EQ(stored.lines, c.lines.value_or(original.lines + c.added));
    }
    // The account lookup window outlives the cases and is deleted once at the end.
    delete ui::findWindow("frmGLAccountSearch");
}

TEST_P(PostedBooks, ValidationListsMissingAndDoubleCountedAccounts)
{
    FStmtLayout l;
    l.stmtId = ledger::newStatementId(db());
    l.title = "Partial";
    l.columnFormat = "Net Change: Simple";
    const int a = l.addLine("Sales", "Detail Revenue");
    ASSERT_TRUE(l.addRange(a, "4000", "4100"));
    const int b = l.addLine("Sales again", "Detail Revenue");
    ASSERT_TRUE(l.addRange(b, "4000", ""));
    const int c = l.addLine("Backwards", "Detail");
    ASSERT_TRUE(l.addRange(c, "5000", "1000"));
    const int d = l.addLine("Cash", "Detail");
    ASSERT_TRUE(l.addRange(d, "1000", ""));
    l.save(db());

    // The dialog is driven directly rather than from the wizard: set the statement, then validate.
    ledger::TfrmFStmtValidation dialog(db());
    dialog.ReportStmtID = l.stmtId;
    dialog.ValidateStatement();
    EXPECT_FALSE(dialog.StatementValid);
    // The layout's detail lines include revenue types, and the dialog classes it as an income
    // statement.
    EXPECT_EQ(dialog.statementKind(), "IncomeStatement");
    auto column = [](QTableWidget* g) {
        QStringList out;
        for (int r = 0; r < g->rowCount(); ++r) out << (g->item(r, 0) ? g->item(r, 0)->text() : QString());
        return out;
    };
    // Rent sits only in a reversed range, which the statement skips: missing.
    EXPECT_EQ(column(dialog.grdMissing), QStringList({"5000"}));
    // 4000 falls in both "Sales" ranges and is reported once as counted more than once.
    EXPECT_EQ(column(dialog.grdMoreThanOnce), QStringList({"4000"}));
    // Cash is listed under the wrong account type because it sits in a statement of income
    // accounts.
    EXPECT_EQ(column(dialog.grdAccountType), QStringList({"1000"}));

    // The AutoCreate layouts pass.
    for (bool income : {true, false}) {
        // A layout AutoCreate makes from the same chart passes validation with no findings.
        const ledger::FStmtFindings f = ledger::validateLayout(
            *FStmtLayout::load(db(), autoStatement(income, income ? "Net Change: Simple" : "Balance: Simple")), ledger::readChart(db()));
        EXPECT_TRUE(f.valid()) << income;
    }
}

// engineName names each instance by its engine, and the PostgreSQL instance skips when no server
// is at hand.
INSTANTIATE_TEST_SUITE_P(Engines, PostedBooks, ::testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL), engineName);

// No vouchers or balances, only what the base fixture provides.
class EmptyBooks : public EngineCompanyTest {};

TEST_P(EmptyBooks, GeneralLedgerWithoutHistoryOffersToPostFirst)
{
    RecordingPrinter printer;
    ScriptedPrompt prompt;
    ledger::TfrmGLReports w;
    w.show();
    // From the first page, Next goes to the options of the default report, the general ledger.
    w.btnNextClick();
    ASSERT_EQ(w.lblReportTitle->text(), "General Ledger");
    // With no posted vouchers, the report offers to post first; No goes on to the preview.
    prompt.expect("This report shows data from posted JVs (Journal Vouchers).\nWould you like to post some JVs before running "
                  "this report?",
                  ui::No);
    w.btnNextClick();
    auto* preview = ui::findWindow<shell::TfrmPreview>("frmPreview");
    ASSERT_TRUE(preview) << "No still previews the empty report";
    EXPECT_TRUE(preview->pages().pages[0].byText("Opening Balance:") == nullptr);
    delete preview;

    // The period and year edits' rules.
    w.btnNextClick();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    auto type = [](QLineEdit* edit, const char* text) {
        edit->setFocus(Qt::OtherFocusReason);
        edit->selectAll();
        QTest::keyClicks(edit, text);
    };
    // An out-of-range period throws UserError when its edit is left, and the text stays as typed.
    type(w.editGLPeriod, "13");
    EXPECT_THROW(w.editGLPeriodExit(), UserError);
    // Clicking Next shows the period message instead of a preview.
    prompt.expect("Period must be between 1 and 12");
    w.btnNext->click();
    EXPECT_FALSE(ui::findWindow("frmPreview")) << "a bad period runs nothing";
    EXPECT_EQ(w.editGLPeriod->text(), "13") << "kept as typed";
    type(w.editGLPeriod, "7");
    w.editGLPeriodExit();
    EXPECT_EQ(w.GetPeriod(), 7);
    w.editGLYear->setFocus(Qt::TabFocusReason);
    // While edited, the year shows only its last two digits, so 2026 shows as "26".
    EXPECT_EQ(w.editGLYear->text(), QString::number(w.GetYear()).mid(2)) << "two digits while edited";
    type(w.editGLYear, "2009");
    EXPECT_THROW(w.editGLYearExit(), UserError);
    // A two-digit year is taken as 19xx: "99" becomes 1999.
    type(w.editGLYear, "99");
    w.editGLYearExit();
    EXPECT_EQ(w.GetYear(), 1999);
    EXPECT_EQ(w.editGLYear->text(), "1999");
}

INSTANTIATE_TEST_SUITE_P(Engines, EmptyBooks, ::testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL), engineName);

TEST(ReportPeriodRules, ProposedPeriodAndEdits)
{
    using ledger::ReportPeriod;
    // Period 1 of 2009 proposes the period before it, 12 of 2008.
    EXPECT_EQ(ledger::proposedReportPeriod(1, 2009, QDate(2026, 6, 1)), (ReportPeriod{12, 2008}));
    // With no period given, the month before today is proposed: June 2026 gives 5 of 2026, and
    // January 2026 gives 12 of 2025.
    EXPECT_EQ(ledger::proposedReportPeriod(0, 0, QDate(2026, 6, 1)), (ReportPeriod{5, 2026}));
    EXPECT_EQ(ledger::proposedReportPeriod(0, 0, QDate(2026, 1, 20)), (ReportPeriod{12, 2025}));
    // Only whole numbers 1 to 12 are accepted. Zero, 13, empty text and letters give no value.
    const std::pair<const char*, std::optional<int>> periods[] = {{"1", 1}, {"12", 12}, {"0", {}}, {"13", {}}, {"", {}}, {"x", {}}};
    for (const auto& [text, want] : periods) EXPECT_EQ(ledger::periodFromText(text), want) << text;
}

TEST(AutoCreate, BuildsTheTemplatesFromTheChart)
{
    // Five accounts given directly, without a database.
    const QList<ledger::ChartAccount> chart = {
        {1, "1000", "Cash", 1}, {2, "2000", "Payables", 2}, {3, "3000", "Capital", 5}, {4, "4000", "Sales", 3}, {5, "4100", "Fees", 3},
    };
    const int n = int(chart.size());
    FStmtLayout income;
    income.title = "Profit and Loss";
    income.columnFormat = "Balance: Compare budget";
    income.addLine("Old", "Heading");
    income.autoCreate(true, chart);
    EXPECT_EQ(income.title, "Profit and Loss");
    // AutoCreate for an income statement resets the format to "Net Change: Simple".
    EXPECT_EQ(income.columnFormat, "Net Change: Simple");
    QStringList lines;
    for (const auto& l : income.lines) lines << QString::number(l.seq) + " " + l.heading + " / " + l.type;
    // Headings and details take Seqs 1 to 6 in order, while totals are numbered from n + 100. With
    // n = 5, the totals are 105, 106 and 107.
    EXPECT_EQ(lines, QStringList({"1 Revenue / Heading", "2 Sales / Detail Revenue", "3 Fees / Detail Revenue",
                                  QString("%1 Total Revenue / Total Revenue").arg(n + 100), "4  / Heading", "5 Expenses / Heading",
                                  QString("%1 Total Expenses / Total").arg(n + 101), "6  / Heading",
                                  QString("%1 Net Income / Total Revenue").arg(n + 102)}));
    // Sales (Seq 2) adds into both Total Revenue (n + 100) and Net Income (n + 102).
    EXPECT_EQ(income.linksOf(2), QList<ledger::FStmtLink>({{2, n + 100}, {2, n + 102}}));
    EXPECT_EQ(income.rangesOf(3), QList<ledger::FStmtRange>({{3, "4100", ""}}));
    // A line added after AutoCreate continues after the highest total Seq: n + 103 = 108.
    EXPECT_EQ(income.addLine("Added", "Heading"), n + 103);

    FStmtLayout lower;
    lower.title = "profit";
    lower.autoCreate(true, chart);
    EXPECT_EQ(lower.title, "Income Statement") << "the title test is case-sensitive";

    FStmtLayout again = income;
    again.autoCreate(true, chart);
    income.autoCreate(true, chart);
    // Running AutoCreate twice on equal layouts must give equal results, whatever the layout held
    // before.
    EXPECT_EQ(again, income) << "the same layout every time";

    FStmtLayout balance;
    balance.title = "income";
    balance.columnFormat = "Net Change: Compare year";
    balance.autoCreate(false, chart);
    EXPECT_EQ(balance.title, "Balance Sheet");
    EXPECT_EQ(balance.columnFormat, "Balance: Simple");
    const int re = balance.indexOfSeq(n + 100) + 9; // the retained earnings line follows "Equity"
    ASSERT_EQ(balance.lines[re].heading, "Retained Earnings Current Year");
    // The current year's result takes two ranges and adds into two totals, n + 102 and n + 103.
    EXPECT_EQ(balance.rangesOf(balance.lines[re].seq).size(), 2);
    EXPECT_EQ(balance.linksOf(balance.lines[re].seq),
              QList<ledger::FStmtLink>({{balance.lines[re].seq, n + 102}, {balance.lines[re].seq, n + 103}}));
    EXPECT_EQ(balance.lines.last().heading, "Total Liabilities & Equity");
    // The balance sheet's four totals use n + 100 to n + 103, so the next Seq is n + 104.
    EXPECT_EQ(balance.nextSeq, n + 104);
    EXPECT_TRUE(ledger::validateLayout(balance, chart).valid());
}

TEST(AccountInRange, ComparesAsTextAndTakesAnEmptyToAsFrom)
{
    struct Case {
        const char* account;
        const char* from;
        const char* to;
        bool in;
    };
    // Accounts compare as text, not numbers: "1500" lies between "100" and "200", while "21" sorts
    // after "200". An empty To means From alone, so "1000" is outside "100". A reversed range
    // matches nothing, not even its ends, and case matters.
    const Case cases[] = {
        {"1500", "100", "200", true},    {"21", "100", "200", false},     {"100", "100", "", true},    {"1000", "100", "", false},
        {"4000", "5000", "4000", false}, {"5000", "5000", "4000", false}, {"200", "100", "200", true}, {"abc", "ABC", "ABD", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ledger::accountInRange(c.account, c.from, c.to), c.in) << c.account << " in " << c.from << ".." << c.to;
}

} // namespace
} // namespace kt7::test
