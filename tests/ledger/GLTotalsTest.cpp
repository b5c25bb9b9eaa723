// GL Totals and GL Budget: the rows and period columns in each data mode, the
// filter with its refusals, the export, the prints, the grid that keeps the
// account columns, budget entry (scale, bars, year, checks, save) and the
// budget browser's commands.
#include "support/CompanyFixture.h"
#include "support/FixtureRows.h"
#include "support/LookupChoice.h"
#include "support/ScriptedPrompt.h"
#include "support/WindowSteps.h"

#include "ledger/GLAccountsForm.h"
#include "ledger/GLBalancesFilterForm.h"
#include "ledger/GLBalancesForm.h"
#include "ledger/GLBalancesReport.h"
#include "ledger/GLBudgetAccountForm.h"
#include "ledger/GLBudgetForm.h"
#include "ledger/GLHistoryFilterForm.h"
#include "ledger/GLHistoryForm.h"
#include "ledger/LedgerWindows.h"
#include "platform/db/Query.h"
#include "platform/system/Error.h"
#include "platform/ui/WindowRegistry.h"
#include "shell/KT7Form.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QScrollBar>
#include <QSet>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <QPointer>
#include <QScopeGuard>
#include <QPushButton>
#include "ledger/GLAccountSearchForm.h"
#include "ledger/JVPosting.h"

namespace kt7::test {
namespace {

using namespace ledger;

// Money columns take a Money inside a QVariant; cents gives the same amount as a plain Money for
// comparisons.
QVariant money(qint64 cents) { return QVariant::fromValue(Money::fromCents(cents)); }
Money cents(qint64 c) { return Money::fromCents(c); }

class GLTotalsTest : public EngineCompanyTest {
protected:
    void SetUp() override
    {
        EngineCompanyTest::SetUp();
        if (IsSkipped()) return;
        // Fiscal year 2008: Cash and Prepaid are asset accounts (type 1), Sales is revenue (type
        // 3), and T is a first-level sub-account.
        insertRow(db(), "Company", {{"CompanyNo", 1}, {"FiscalYear", 2008}});
        cash = addAccount(db(), "1000", "Cash", 1);
        prepaid = addAccount(db(), "1500", "Prepaid", 1);
        sales = addAccount(db(), "4000", "Sales", 3);
        t = addSubAccount(db(), 1, "T", "Toronto");
        // Actual totals: cash 2008 opens at 100.00 with 10.00, -30.00 and a stored 0 in periods 1
        // to 3; cash-T has 50.00 in period 4; cash 2007 has only its 40.00 opening; sales has a
        // 200.00 credit in period 1; Prepaid has no totals at all.
        totals("GLActual", cash, 0, 2008, 10000, {{1, 1000}, {2, -3000}, {3, 0}});
        totals("GLActual", cash, t, 2008, {}, {{4, 5000}});
        totals("GLActual", cash, 0, 2007, 4000, {});
        totals("GLActual", sales, 0, 2008, {}, {{1, -20000}});
        main = std::make_unique<shell::TfrmKT7>(); // the rights check asks the main window
    }
    void TearDown() override
    {
        // Deletes every window left open except the main one, which covers the windows the tests
        // create with new and never free.
        for (QWidget* w : ui::windowsInCreationOrder())
            if (!qobject_cast<shell::TfrmKT7*>(w)) delete w;
        main.reset();
        EngineCompanyTest::TearDown();
    }
    std::unique_ptr<shell::TfrmKT7> main;
    // Writes one totals row; the third letter of the table name ('A' of GLActual, 'B' of GLBudget)
    // sets ActualBudget, and only the periods listed get an Amount column.
    void totals(const char* table, int account, int sub1, int year, std::optional<qint64> opening, QList<QPair<int, qint64>> amounts)
    {
        QVariantMap row{{"GLAccountID", account}, {"GLYear", year}, {"ActualBudget", table[2] == 'A' ? "A" : "B"}};
        if (sub1) row["SubAccount1ID"] = sub1;
        if (opening) row["OpeningBal"] = money(*opening);
        for (auto [k, c] : amounts) row[QStringLiteral("Amount%1").arg(k)] = money(c);
        insertRow(db(), table, row);
    }
    // Every row's shown texts: account, name, year, opening, periods 1 to 5.
    static QStringList texts(const GLBalanceBrowser& w)
    {
        QStringList out;
        for (int r = 0; r < w.model->rowCount(); ++r) {
            QStringList cells;
            for (int c = BalanceModel::ColAccount; c <= BalanceModel::ColPeriod1 + 4; ++c) cells << w.model->index(r, c).data().toString();
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }
    int cash = 0, prepaid = 0, sales = 0, t = 0;
};

// Auto shows the asset as balances and the revenue as net changes. Cash 2008 opens at 100.00,
// +10.00 gives 110.00, -30.00 gives 80.00, carried on. NetChange shows the stored amounts, the
// stored 0 as 0.00 and the missing ones empty; Balance carries sales' 200.00CR forward.
TEST_P(GLTotalsTest, PeriodColumnsFollowTheDataMode)
{
    // Freed by TearDown together with the other windows.
    auto* w = new TfrmGLBalances;
    struct Case {
        DataMode mode;
        QStringList rows;
    };
    const QList<Case> cases = {
        {DataMode::Auto,
         {"1000|Cash|2007|40.00|40.00|40.00|40.00|40.00|40.00", "1000|Cash|2008|100.00|110.00|80.00|80.00|80.00|80.00",
          "1000-T|Cash - Toronto|2008|||||50.00|50.00", "1500|Prepaid|||||||", "4000|Sales|2008||200.00CR||||"}},
        {DataMode::Balance,
         {"1000|Cash|2007|40.00|40.00|40.00|40.00|40.00|40.00", "1000|Cash|2008|100.00|110.00|80.00|80.00|80.00|80.00",
          "1000-T|Cash - Toronto|2008|||||50.00|50.00", "1500|Prepaid|||||||",
          "4000|Sales|2008||200.00CR|200.00CR|200.00CR|200.00CR|200.00CR"}},
        {DataMode::NetChange,
         {"1000|Cash|2007|40.00|||||", "1000|Cash|2008|100.00|10.00|30.00CR|0.00||", "1000-T|Cash - Toronto|2008|||||50.00|",
          "1500|Prepaid|||||||", "4000|Sales|2008||200.00CR||||"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.mode));
        w->setDataMode(c.mode);
        EXPECT_EQ(texts(*w), c.rows);
    }
    // Name order puts the sub-account row after its account's rows.
    w->sortBy(true);
    EXPECT_EQ(w->model->rows()[3].glAccountId, prepaid);
}

// Type 0 and no year mean no filter; a year with no rows at all still leaves the title Filtered.
TEST_P(GLTotalsTest, FilterByTypeAndYearWithBoundValues)
{
    auto* w = new TfrmGLBalances;
    w->show();
    struct Case {
        int type;
        std::optional<int> year;
        QList<int> accounts;
        const char* caption;
    };
    // Without a year filter Prepaid is listed even though it has no totals, while a year filter
    // drops it.
    const QList<Case> cases = {
        {0, 2008, {cash, cash, sales}, "GL Totals (Filtered)"},       {3, 2008, {sales}, "GL Totals (Filtered)"},
        {1, {}, {cash, cash, cash, prepaid}, "GL Totals (Filtered)"}, {0, 1999, {}, "GL Totals (Filtered)"},
        {0, {}, {cash, cash, cash, prepaid, sales}, "GL Totals"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        w->applyFilter({c.type, c.year});
        w->FormShow();
        QList<int> ids;
        for (const BalanceRow& r : w->model->rows()) ids << r.glAccountId;
        EXPECT_EQ(ids, c.accounts);
        EXPECT_EQ(w->windowTitle(), c.caption);
    }
    // The dialog refuses a year that is no number; the list stays as it was.
    TfrmGLBalancesFilter* f = filterDialogFor(w);
    f->prepareFor(w);
    // Type index 3 stays chosen through the refusals and is used again by the OK at the end.
    f->cboAccountType->setCurrentIndex(3);
    // A stray bracket, a letter, a negative number and a year past 2050 are each refused, and the
    // list keeps its five unfiltered rows.
    for (const char* bad : {"2008)", "x", "-1", "2051"}) {
        f->yearBox->edit->setText(QString::fromLatin1(bad));
        // setText raises no textEdited, so the signal is emitted by hand as typing would raise it.
        emit f->yearBox->edit->textEdited(f->yearBox->edit->text());
        try {
            f->btnOKClick();
            ADD_FAILURE() << bad;
        } catch (const UserError& e) {
            EXPECT_EQ(e.message(), QStringLiteral("'%1' is not a valid year...\nEnter a year from 0 to 2050").arg(QLatin1String(bad)));
        }
        EXPECT_EQ(w->model->rowCount(), 5);
        EXPECT_FALSE(w->filtered());
    }
    // The year box: unchecking "All" proposes the fiscal year, checking it writes "<All>",
    // the up-down on "<All>" starts at the fiscal year, an emptied edit is "All" again.
    f->yearBox->setAll(true);
    f->yearBox->chkAll->setChecked(false);
    EXPECT_EQ(f->yearBox->edit->text(), "2008");
    f->yearBox->chkAll->setChecked(true);
    EXPECT_EQ(f->yearBox->edit->text(), "<All>");
    f->yearBox->step(1);
    EXPECT_EQ(f->yearBox->edit->text(), "2008");
    EXPECT_FALSE(f->yearBox->all());
    f->yearBox->step(1);
    EXPECT_EQ(f->yearBox->edit->text(), "2009");
    f->yearBox->edit->clear();
    f->yearBox->editExit();
    EXPECT_TRUE(f->yearBox->all());
    EXPECT_EQ(f->yearBox->edit->text(), "<All>");
    f->yearBox->edit->setText("2008");
    emit f->yearBox->edit->textEdited("2008");
    // Type index 3 together with 2008 leaves one row, Sales 2008.
    f->btnOKClick();
    EXPECT_EQ(w->model->rowCount(), 1);
    EXPECT_EQ(w->windowTitle(), "GL Totals (Filtered)");
}

// Balance mode on screen does not change the file: the stored 10.00, -30.00 and 0 are written as
// 10, -30 and 0, a credit as a minus, and the 2007 row with only its opening; fields are
// tab-separated, texts quoted, and lines end in CRLF.
TEST_P(GLTotalsTest, ExportWritesTheStoredAmountsWhateverTheMode)
{
    auto* w = new TfrmGLBalances;
    w->setDataMode(DataMode::Balance);
    // Row 2 is current before the export and must still be current after it.
    w->setCurrentIndex(2);
    QTemporaryDir dir;
    const QString path = dir.filePath("GLTotals.xls");
    {
        ScriptedPrompt p;
        p.expectChoice(path);
        w->mnuExportClick();
    }
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray periods =
        "\tPeriod1\tPeriod2\tPeriod3\tPeriod4\tPeriod5\tPeriod6\tPeriod7\tPeriod8\tPeriod9\tPeriod10\tPeriod11\tPeriod12\r\n";
    const QByteArray expected = "GLAccount\tSub1\tSub2\tSub3\tAccountName\tSub1Name\tSub2Name\tSub3Name\tAccountType\tGLYear\tOpeningBal"
                                + periods + "\"1000\"\t\t\t\t\"Cash\"\t\t\t\tAsset\t2007\t40\t\t\t\t\t\t\t\t\t\t\t\t\r\n"
                                + "\"1000\"\t\t\t\t\"Cash\"\t\t\t\tAsset\t2008\t100\t10\t-30\t0\t\t\t\t\t\t\t\t\t\r\n"
                                + "\"1000\"\t\"T\"\t\t\t\"Cash\"\t\"Toronto\"\t\t\tAsset\t2008\t\t\t\t\t50\t\t\t\t\t\t\t\t\r\n"
                                + "\"1500\"\t\t\t\t\"Prepaid\"\t\t\t\tAsset\t\t\t\t\t\t\t\t\t\t\t\t\t\t\r\n"
                                + "\"4000\"\t\t\t\t\"Sales\"\t\t\t\tRevenue\t2008\t\t-200\t\t\t\t\t\t\t\t\t\t\t\r\n";
    EXPECT_EQ(f.readAll(), expected);
    EXPECT_EQ(w->currentIndex(), 2);
}

TEST_P(GLTotalsTest, PrintShowsTheModeAndTotalsOnlyOutsideAuto)
{
    // The actual totals of 2008 for every account type: cash, cash-T and sales.
    const QList<BalanceRow> rows = readBalances(db(), BalanceSource::Actual, {0, 2008}, false);
    for (DataMode mode : {DataMode::Auto, DataMode::Balance, DataMode::NetChange}) {
        SCOPED_TRACE(int(mode));
        TrptGLBalances r(rows, mode);
        const report::PageModel pages = r.layout();
        ASSERT_FALSE(pages.pages.isEmpty());
        const report::Page& page = pages.pages.first();
        EXPECT_NE(page.byText(dataModeLabel(mode)), nullptr);
        // Auto mixes balances and net changes, so the totals line is printed only in the other two
        // modes.
        EXPECT_EQ(page.byText("Report Totals:") != nullptr, mode != DataMode::Auto);
        if (mode == DataMode::NetChange) {
            ASSERT_FALSE(page.allByName("sumPeriod1").isEmpty());
            EXPECT_EQ(page.allByName("sumPeriod1").first()->text, "190.00CR"); // 10.00 - 200.00
        }
        if (mode == DataMode::Balance) {
            EXPECT_EQ(page.allByName("sumPeriod2").first()->text, "120.00CR");
        } // 80 + 0 - 200
    }
}

// A step right hides the next amount column instead of scrolling, so the account columns stay in
// view; a step left shows the last hidden column again.
TEST_P(GLTotalsTest, GridKeepsTheAccountColumnsWhileAmountsStepAside)
{
    auto* w = new TfrmGLBalances;
    w->show();
    AccountColumnsGrid* g = w->grid;
    // 700 px is narrower than all the columns, so there is a horizontal range to step through.
    w->resize(700, w->height()); // narrower than the columns
    // processEvents lets the resize reach the view before the scroll bar is read.
    QCoreApplication::processEvents();
    ASSERT_GT(g->horizontalScrollBar()->maximum(), 0);
    EXPECT_TRUE(g->hiddenColumns().isEmpty());
    g->stepSideways(1);
    EXPECT_EQ(g->hiddenColumns(), QList<int>({BalanceModel::ColOpening}));
    for (int i = 0; i < 3; ++i) g->stepSideways(1);
    // Four steps hide the opening column (4) and the columns up to 7, one column per step.
    EXPECT_EQ(g->hiddenColumns(), QList<int>({4, 5, 6, 7}));
    EXPECT_EQ(g->columnViewportPosition(BalanceModel::ColAccount), 0) << "the account column stays at the left edge";
    // Vertical moves leave them hidden; clicking another row does not scroll sideways.
    w->setCurrentIndex(3);
    EXPECT_EQ(g->hiddenColumns(), QList<int>({4, 5, 6, 7}));
    g->stepSideways(-1);
    EXPECT_EQ(g->hiddenColumns(), QList<int>({4, 5, 6}));
    for (int i = 0; i < 3; ++i) g->stepSideways(-1);
    EXPECT_TRUE(g->hiddenColumns().isEmpty());
    // Wide enough for every column: nothing to step.
    w->resize(3000, w->height());
    QCoreApplication::processEvents();
    // At 3000 px every column fits, so a step right hides nothing.
    g->stepSideways(1);
    EXPECT_TRUE(g->hiddenColumns().isEmpty());
}

// At the screen widths users have, the steps right bring every amount column
// wholly into view in turn, up to the last period, and the steps left bring
// them all back; nothing the view does afterwards undoes a step.
TEST_P(GLTotalsTest, EveryPeriodComesWhollyIntoViewAtCommonWidths)
{
    for (const bool budget : {false, true}) {
        // The cast gives both branches of the conditional the same pointer type.
        GLBalanceBrowser* w = budget ? static_cast<GLBalanceBrowser*>(new TfrmGLBudget) : new TfrmGLBalances;
        w->show();
        AccountColumnsGrid* g = w->grid;
        const int last = BalanceModel::ColumnCount - 1;
        for (const int width : {1024, 1280, 1366, 1920}) {
            SCOPED_TRACE(QStringLiteral("%1 at %2 px").arg(budget ? "GL Budget" : "GL Totals").arg(width).toStdString());
            w->resize(width, 500);
            QCoreApplication::processEvents();
            // A column counts only when it is not hidden and its whole width lies inside the
            // viewport.
            auto whollyShown = [&](int c) {
                const int x = g->columnViewportPosition(c);
                return !g->isColumnHidden(c) && x >= 0 && x + g->columnWidth(c) <= g->viewport()->width();
            };
            QSet<int> seen;
            auto look = [&] {
                for (int c = BalanceModel::ColOpening; c <= last; ++c)
                    if (whollyShown(c)) seen.insert(c);
                EXPECT_EQ(g->columnViewportPosition(BalanceModel::ColAccount), 0) << "the account column stays at the left edge";
            };
            look();
            qsizetype hidden = 0;
            // Twenty steps right; each step must leave at least as many columns hidden as before.
            for (int step = 0; step < 20; ++step) {
                g->stepSideways(1);
                // The events are run after every step, so any later layout pass of the view is
                // checked as well.
                QCoreApplication::processEvents();
                EXPECT_GE(g->hiddenColumns().size(), hidden) << "a step right never brings a column back";
                hidden = g->hiddenColumns().size();
                look();
            }
            EXPECT_TRUE(whollyShown(last)) << "the last period after the steps right";
            for (int c = BalanceModel::ColOpening; c <= last; ++c) EXPECT_TRUE(seen.contains(c)) << "column " << c << " never wholly shown";
            // Below 1920 px the columns do not all fit, so some must have been hidden.
            if (width < 1920) {
                EXPECT_GT(hidden, 0);
            }
            // Twenty steps left must bring every hidden column back.
            for (int step = 0; step < 20; ++step) {
                g->stepSideways(-1);
                QCoreApplication::processEvents();
            }
            EXPECT_TRUE(g->hiddenColumns().isEmpty());
            look();
        }
        w->close();
        delete w;
    }
}

TEST_P(GLTotalsTest, ChartTotalsAndHistoryOpenOnTheAccount)
{
    // Registers the ledger windows so the chart's buttons can open them by name.
    registerLedgerWindows();
    auto* chart = new TfrmGLAccounts;
    ASSERT_TRUE(chart->LocateGLAccountID(sales));
    // Totals opens GL Totals standing on the chart's current account, Sales.
    chart->btnTotalsClick();
    auto* w = ui::findWindow<TfrmGLBalances>("frmGLBalances");
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    ASSERT_NE(w->currentRow(), nullptr);
    EXPECT_EQ(w->currentRow()->glAccountId, sales);
    // History from a totals row takes its account and year.
    w->setCurrentIndex(0); // cash 2007
    w->mnuHistoryClick();
    auto* h = ui::findWindow<TfrmGLHistory>("frmGLHistory");
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->choice().glAccountId, cash);
    EXPECT_EQ(h->choice().year, 2007);
    // Budget from totals: the budget browser on the same account.
    w->setCurrentIndex(3);
    w->mnuBudgetClick();
    auto* b = ui::findWindow<TfrmGLBudget>("frmGLBudget");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->currentRow()->glAccountId, prepaid);
}

TEST_P(GLTotalsTest, PostedVouchersShowInTotalsAndHistory)
{
    // Two vouchers of 2009 posted by the posting run: one in period 1 on the
    // Toronto sub-account, one in period 2 that reverses itself in period 3.
    struct Line {
        int account, sub1;
        qint64 cents;
    };
    // Inserts an unposted voucher for 2009 with its detail lines numbered from 1; JVAmount is the
    // first line's amount, and a sub-account of 0 leaves SubAccount1ID NULL.
    auto voucher = [&](int id, int period, bool reverse, QList<Line> lines) {
        insertRow(db(), "JV",
                  {{"JVID", id},
                   {"GLYear", 2009},
                   {"GLPeriod", period},
                   {"JVNumber", 2000 + id},
                   {"Source", "GL"},
                   {"TransType", "JV"},
                   {"TransDate", QDate(2009, period, 10)},
                   {"TransDescription", QStringLiteral("V%1").arg(id)},
                   {"JVAmount", money(lines.first().cents)},
                   {"Posted", false},
                   {"AutoReverse", reverse}});
        int seq = 0;
        for (const Line& l : lines) {
            QVariantMap d{{"JVID", id}, {"Seq", ++seq}, {"GLAccountID", l.account}, {"GLAmount", money(l.cents)}};
            if (l.sub1) d["SubAccount1ID"] = l.sub1;
            insertRow(db(), "JVDet", d);
        }
    };
    voucher(11, 1, false, {{cash, t, 30000}, {sales, 0, -30000}});
    voucher(12, 2, true, {{cash, 0, 4500}, {sales, 0, -4500}});
    // The posting run posts both vouchers; its callback returns false for every text it is given.
    const ledger::JVPostingResult posted = ledger::JVPostingRun(db()).run([](const QString&) { return false; });
    ASSERT_EQ(posted.posted, 2);

    auto* w = new TfrmGLBalances;
    w->applyFilter({0, 2009});
    // Cash (an asset) reads as balances: nothing before period 2, back to 0.00
    // when reversed in period 3, empty afterwards; sales (revenue) as net changes.
    EXPECT_EQ(texts(*w), QStringList({"1000|Cash|2009|||45.00|0.00||", "1000-T|Cash - Toronto|2009||300.00|300.00|300.00|300.00|300.00",
                                      "4000|Sales|2009||300.00CR|45.00CR|45.00||"}));
    // Balance mode on the revenue account: the running figure.
    w->setDataMode(DataMode::Balance);
    // Sales: 300.00CR in period 1, another 45.00CR in period 2 gives 345.00CR, the 45.00 reversal
    // in period 3 brings it back to 300.00CR, and that figure is carried on.
    EXPECT_EQ(texts(*w).last(), "4000|Sales|2009||300.00CR|345.00CR|300.00CR|300.00CR|300.00CR");

    // History of the cash account in 2009 (every sub-account), then period 3 alone.
    auto* h = new TfrmGLHistory;
    GLHistoryChoice c;
    c.glAccountId = cash;
    c.year = 2009;
    h->applyChoice(c);
    h->show();
    QStringList rows;
    for (int r = 0; r < h->grid->model()->rowCount(); ++r)
        rows << h->cellText(r, 0) + " " + h->cellText(r, 3) + " " + h->cellText(r, 5) + " " + h->cellText(r, 6);
    // Newest first: the period-3 reversal credits cash 45.00, period 2 debits it 45.00, and period
    // 1's line sits on sub-account T.
    EXPECT_EQ(rows, QStringList({"3/2009 GL JVR 45.00CR 1000", "2/2009 GL JV 45.00 1000", "1/2009 GL JV 300.00 1000-T"}));
    c.period = 3;
    h->applyChoice(c);
    // Adding period 3 to the choice leaves only the reversal.
    EXPECT_EQ(h->grid->model()->rowCount(), 1);
}

TEST_P(GLTotalsTest, FindLocatesTheAccountOrSaysItIsNotListed)
{
    auto* w = new TfrmGLBalances;
    w->show();
    // Queues the answer for the account search dialog: it runs once the event loop turns inside
    // btnFindClick, chooses the account and accepts.
    auto choose = [](int id) {
        QTimer::singleShot(0, [id] {
            // Posted events are delivered first, so the dialog is in place before it is used.
            QCoreApplication::sendPostedEvents();
            auto* dlg = TfrmGLAccountSearch::instance();
            dlg->LocateGLAccountID(id);
            dlg->accept();
        });
    };
    choose(sales);
    w->btnFindClick();
    EXPECT_EQ(w->currentRow()->glAccountId, sales);
    // Filtered to a year, the account without totals is not in the list.
    w->applyFilter({0, 2008});
    w->setCurrentIndex(1);
    choose(prepaid);
    try {
        w->btnFindClick();
        ADD_FAILURE() << "found";
    } catch (const UserError& e) {
        EXPECT_EQ(e.message(), "'Prepaid' not found in list");
    }
    EXPECT_EQ(w->currentIndex(), 1) << "the list keeps its position";
}

// ---------------------------------------------------------------- budgets

TEST(GLBudgetRules, ScaleAndBarsFollowTheNaturalSign)
{
    // With the first flag set and no amounts the scale is 10,000.00; 1,500.00 on an asset grows it
    // to 4,000.00. The bar runs from 0 to 10000: 1,500.00 of 4,000.00 is 3750, an amount past the
    // scale stops at 10000, and a credit on an asset stops at 0.
    GLBudgetEntry::Values v{};
    EXPECT_EQ(budgetScale(true, 1, v), cents(1000000));
    v[3] = cents(150000);
    EXPECT_EQ(budgetScale(false, 1, v), cents(400000)) << "1.5 x 1,500.00 = 2,250.00";
    EXPECT_EQ(trackBarPosition(cents(150000), cents(400000), 1), 3750);
    EXPECT_EQ(trackBarPosition(cents(500000), cents(400000), 1), 10000);
    EXPECT_EQ(trackBarPosition(cents(-100), cents(400000), 1), 0) << "a credit on an asset";
    EXPECT_EQ(budgetScale(false, 3, v), cents(200000)) << "a debit on a revenue account counts as 0";
    v[3] = cents(10000000);
    EXPECT_EQ(budgetScale(false, 1, v), cents(20000000)) << "150,000.00 gives 200,000.00";
    v[3] = cents(-13333400);
    EXPECT_EQ(budgetScale(false, 2, v), cents(30000000)) << "200,001.00 gives 300,000.00";
    // From bar to amount the sign follows the type: position 5000 of 10,000.00 is 5,000.00 on type
    // 4 and -5,000.00 on type 3, and that credit maps back to 5000 on type 3.
    EXPECT_EQ(amountViaTrackBar(5000, cents(1000000), 4), cents(500000));
    EXPECT_EQ(amountViaTrackBar(5000, cents(1000000), 3), cents(-500000));
    EXPECT_EQ(trackBarPosition(cents(-500000), cents(1000000), 3), 5000);
    EXPECT_EQ(trackBarPosition(cents(100), cents(1000000), 0), 0) << "no type";
    // The largest budget a user can type: its bar and the bar's amount stay exact.
    v[3] = Money::fromUnits(Money::MaxTypedUnits);
    const Money top = budgetScale(false, 1, v);
    EXPECT_EQ(top, Money::fromUnits(1'500'000'000'000'000));
    // 1,000,000,000,000,000 of 1,500,000,000,000,000 is 6666.67 of 10000, rounded to 6667; going
    // back from 6667 on type 2 gives a credit of 1,000,050,000,000,000.
    EXPECT_EQ(trackBarPosition(v[3].value(), top, 1), 6667);
    EXPECT_EQ(amountViaTrackBar(10000, top, 1), top);
    EXPECT_EQ(amountViaTrackBar(6667, top, 2), Money::fromUnits(-1'000'050'000'000'000));
    // Two digits become a year: 07 is 2007, while 75 and 99 fall in the 1900s; an empty text is no
    // year, and more than two digits or a sign is refused with the message below.
    EXPECT_EQ(budgetYearFromTwoDigits("07"), 2007);
    EXPECT_EQ(budgetYearFromTwoDigits("75"), 1975);
    EXPECT_EQ(budgetYearFromTwoDigits("99"), 1999);
    EXPECT_EQ(budgetYearFromTwoDigits(""), std::nullopt);
    for (const char* bad : {"100", "-1"}) {
        try {
            budgetYearFromTwoDigits(QString::fromLatin1(bad));
            ADD_FAILURE() << bad;
        } catch (const UserError& e) {
            EXPECT_EQ(e.message(), "Year invalid...\nEnter year as 2 digits");
        }
    }
    EXPECT_THROW(budgetYearFromTwoDigits("x7"), UserError);
}

TEST_P(GLTotalsTest, BudgetEntryEntersChangesAndRefusesASecondBudget)
{
    auto* browser = new TfrmGLBudget;
    browser->show();
    ASSERT_TRUE(browser->locateGLAccountID(sales));
    // New: the account of the current row, bars at 0 on the scale 10,000.00.
    TfrmGLBudgetAccount* f = browser->btnNewClick();
    EXPECT_EQ(f->entry().glAccountId, sales);
    EXPECT_EQ(f->scale(), cents(1000000));
    EXPECT_EQ(f->windowTitle(), "Budget: Sales");
    f->editGLYear->setText("08");
    // Leaving the year box takes 08 as 2008, and the title then shows it.
    f->editGLYearExit();
    EXPECT_EQ(f->windowTitle(), "2008 Budget: Sales");
    f->trackBarMoved(1, 5000); // the middle of a revenue account's bar
    EXPECT_EQ(f->entry().values[1], cents(-500000));
    EXPECT_EQ(f->editAmount[1]->text(), "5,000.00CR");
    // A typed minus is a credit, so -1234.5 comes back in the browser as 1,234.50CR.
    f->editAmount[2]->setText("-1234.5");
    f->amountExit(2);
    EXPECT_EQ(f->trackBar[2]->value(), 1234); // 1,234.50 of 10,000.00 is 1234.5: halves to even
    // A debit on a revenue account asks; Cancel keeps the form on that amount.
    f->editAmount[3]->setText("10");
    f->amountExit(3);
    {
        ScriptedPrompt p;
        p.expect("Revenues, liabilities, and equity are normally credits (entered as minus)...\nYou have entered a debit.", "Warning",
                 ui::Cancel);
        // Cancel makes btnOKClick return false, and nothing is saved.
        EXPECT_FALSE(f->btnOKClick());
    }
    EXPECT_TRUE(f->isVisible());
    // With period 3 emptied there is no debit left to warn about, so the save goes through.
    f->editAmount[3]->clear();
    f->amountExit(3);
    EXPECT_TRUE(f->btnOKClick());
    // Saved in the table, and the browser stands on it.
    const BalanceRow* r = browser->currentRow();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->glAccountId, sales);
    EXPECT_EQ(r->year, 2008);
    // The browser's period columns show the saved amounts, and the emptied period 3 stays blank.
    EXPECT_EQ(browser->model->index(browser->currentIndex(), BalanceModel::ColPeriod1).data().toString(), "5,000.00CR");
    EXPECT_EQ(browser->model->index(browser->currentIndex(), BalanceModel::ColPeriod1 + 1).data().toString(), "1,234.50CR");
    EXPECT_EQ(browser->model->index(browser->currentIndex(), BalanceModel::ColPeriod1 + 2).data().toString(), "");

    // Edit: the amounts come back; a change is written over the same row.
    f = browser->btnEditClick();
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(f->entry().isNew());
    EXPECT_EQ(f->scale(), cents(1000000)) << "5,000.00 x 1.5 = 7,500.00";
    EXPECT_EQ(f->trackBar[1]->value(), 5000);
    f->editAmount[12]->setText("-75");
    f->amountExit(12);
    EXPECT_TRUE(f->btnOKClick());
    db::Query q(db());
    // Still a single budget row, now with -75.00 in period 12.
    q.lines() << R"(SELECT COUNT(*) AS n, SUM("Amount12") AS a12 FROM "GLBudget")";
    q.open();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.asInteger("n"), 1);
    EXPECT_EQ(q.asMoney("a12"), cents(-7500));

    // A second budget for the same account, sub-accounts and year is refused.
    f = browser->btnNewClick();
    f->editGLYear->setText("08");
    f->editGLYearExit();
    f->editAmount[1]->setText("-1");
    f->amountExit(1);
    try {
        // The refusal comes as a UserError from btnOKClick, and the form stays open so the entry
        // can be changed.
        f->btnOKClick();
        ADD_FAILURE() << "saved twice";
    } catch (const UserError& e) {
        EXPECT_EQ(e.message(), "Budget for this account and year already exists");
    }
    EXPECT_TRUE(f->isVisible());
    // Without a year the save is refused too: the window shows it and puts the focus on the year.
    f->editGLYear->clear();
    f->editGLYearExit();
    {
        ScriptedPrompt p;
        p.expect("Field 'Year' must have a value", ui::appTitle(), ui::OK);
        EXPECT_FALSE(f->btnOKClick());
    }
    EXPECT_TRUE(f->isVisible());
    // Cancel closes the form without saving.
    f->btnCancelClick();
}

TEST_P(GLTotalsTest, BudgetBrowserDeletesAndPrints)
{
    // Budgets: cash-T 2008 with 50.00 in period 1 and 70.00 in period 12, and cash 2009 with 25.00
    // in period 2.
    totals("GLBudget", cash, t, 2008, 100000, {{1, 5000}, {12, 7000}});
    totals("GLBudget", cash, 0, 2009, {}, {{2, 2500}});
    auto* w = new TfrmGLBudget;
    w->show();
    QStringList rows;
    for (int r = 0; r < w->model->rowCount(); ++r)
        rows << w->model->index(r, BalanceModel::ColAccount).data().toString() + " "
                    + w->model->index(r, BalanceModel::ColYear).data().toString();
    // Accounts without a budget are still listed once, with an empty year; the actual totals of
    // Sales do not show here.
    EXPECT_EQ(rows, QStringList({"1000 2009", "1000-T 2008", "1500 ", "4000 "}));
    // The budget print: the stored amounts, no totals.
    {
        TrptGLBudget r(w->model->rows());
        const report::PageModel pages = r.layout(); // kept: the page refers into it
        const report::Page& page = pages.pages.first();
        EXPECT_NE(page.byText("GL Budget"), nullptr);
        EXPECT_EQ(page.byText("Report Totals:"), nullptr);
        QStringList p12;
        for (const report::PageText* x : page.allByName("Period12")) p12 << x->text;
        EXPECT_EQ(p12, QStringList({"70.00"})); // empty amounts print nothing
    }
    // Delete asks first; Cancel keeps it.
    w->setCurrentIndex(1);
    {
        ScriptedPrompt p;
        // The confirmation names the year and the account with its sub-account and name.
        p.expect("Delete 2008 budget for '1000-T: Cash - Toronto'?", "Confirm", ui::Cancel);
        w->btnDeleteClick();
    }
    // Cancel leaves all four rows.
    EXPECT_EQ(w->model->rowCount(), 4);
    {
        ScriptedPrompt p;
        p.expect("Delete 2008 budget for '1000-T: Cash - Toronto'?", "Confirm", ui::OK);
        w->btnDeleteClick();
    }
    rows.clear();
    for (int r = 0; r < w->model->rowCount(); ++r) rows << w->model->index(r, BalanceModel::ColAccount).data().toString();
    EXPECT_EQ(rows, QStringList({"1000", "1500", "4000"}));
    // The last budget of an account: the account stays listed once, without year.
    w->setCurrentIndex(0);
    {
        ScriptedPrompt p;
        p.expect("Delete 2009 budget for '1000: Cash'?", "Confirm", ui::OK);
        w->btnDeleteClick();
    }
    // Three rows: Cash stays, now without a year.
    EXPECT_EQ(w->model->rowCount(), 3);
    EXPECT_FALSE(w->model->rows()[0].year.has_value());
    // Edit on an account without a budget opens a new one for it.
    TfrmGLBudgetAccount* f = w->btnEditClick();
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->entry().isNew());
    EXPECT_EQ(f->entry().glAccountId, cash);
    f->btnCancelClick();
}

// A wrong year is said once, however the user leaves it, and stays in the
// box as typed (the year held before is not shown over it); OK says it
// again. The focus stays on the year, the form open, and nothing is saved.
TEST_P(GLTotalsTest, BudgetEntrySaysAWrongYearOnceAndAgainAtOK)
{
    auto* browser = new TfrmGLBudget;
    browser->show();
    ASSERT_TRUE(browser->locateGLAccountID(sales));
    TfrmGLBudgetAccount* f = browser->btnNewClick();
    f->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f));
    ScriptedPrompt nothingElse; // any other message fails the test
    QLineEdit* year = f->editGLYear;
    // Puts the focus on the year as Tab would, waits until the box has it, and types over the
    // whole text.
    auto typeYear = [&](const QString& text) {
        year->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(QTest::qWaitFor([year] { return year->hasFocus(); }, 10000));
        year->selectAll();
        QTest::keyClicks(year, text);
    };
    // 50 is 1950: taken, and shown with four digits once left.
    typeYear("50");
    QTest::keyClick(year, Qt::Key_Tab);
    EXPECT_EQ(f->entry().year, 1950);
    EXPECT_EQ(year->text(), "1950");

    const QString invalid = "Year invalid...\nEnter year as 2 digits";
    struct Case {
        const char* what;
        const char* typed;
        std::function<void()> leave;
    };
    // Each way of leaving the year box: Tab, Enter, a click on an amount, and a click on OK, where
    // OK's own refusal must be the only box.
    const Case cases[] = {
        {"2050, Tab", "2050", [&] { QTest::keyClick(year, Qt::Key_Tab); }},
        {"100, Enter", "100", [&] { QTest::keyClick(year, Qt::Key_Return); }},
        {"2050, a click on another box", "2050", [&] { QTest::mouseClick(f->editAmount[1], Qt::LeftButton); }},
        {"2050, a click on OK: OK's refusal is the one", "2050", [&] { QTest::mouseClick(f->btnOK, Qt::LeftButton); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        year->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(QTest::qWaitFor([year] { return year->hasFocus(); }, 10000));
        // While the box has focus the held year shows as two digits, so 1950 is edited as 50.
        EXPECT_EQ(year->text(), "50") << "two digits while edited";
        year->selectAll();
        QTest::keyClicks(year, c.typed);
        {
            // ModalPrompt answers the real message box, and seen() counts the boxes shown.
            ModalPrompt p;
            p.expect(invalid);
            c.leave();
            // Waits for the refusal box, then brings the form back to the front before the count
            // is taken.
            EXPECT_TRUE(QTest::qWaitFor([&p] { return p.allUsed(); }, 10000)) << "refused when left";
            f->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(f));
            EXPECT_EQ(p.seen().size(), 1) << "one box";
        }
        EXPECT_TRUE(QTest::qWaitFor([year] { return year->hasFocus(); }, 10000));
        EXPECT_EQ(year->text(), c.typed) << "the refused text stays on screen";
        {
            ModalPrompt p;
            p.expect(invalid);
            // OK refuses the same text once more.
            QTest::mouseClick(f->btnOK, Qt::LeftButton);
            f->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(f));
            EXPECT_EQ(p.seen().size(), 1) << "OK refuses it again";
        }
        EXPECT_TRUE(f->isVisible());
        EXPECT_TRUE(QTest::qWaitFor([year] { return year->hasFocus(); }, 10000));
        EXPECT_EQ(year->text(), c.typed);
        // The refused text never replaced the year held.
        EXPECT_EQ(f->entry().year, 1950);
        QTest::keyClick(year, Qt::Key_Escape);
        EXPECT_EQ(year->text(), "50") << "Esc puts back the year held";
        EXPECT_TRUE(f->isVisible()) << "Esc never closes the form";
    }
    db::Query q(db());
    q.lines() << R"(SELECT COUNT(*) FROM "GLBudget")";
    q.open();
    ASSERT_TRUE(q.next());
    // No case wrote a budget row.
    EXPECT_EQ(q.value(0).toInt(), 0);
    f->btnCancelClick();
}

// The account and the amounts are read when left, by Tab, a click, or the
// form's own Enter (the account's Enter moves to the year): a number taken, a
// refusal said once with the typing kept and the focus on the box; Esc right
// after it gives back what the box held before the typing.
TEST_P(GLTotalsTest, BudgetEntryReadsTheAccountAndAmountsWhenLeft)
{
    // An existing 2008 budget for Sales with a 10.00 credit in period 1, so the boxes start at
    // 4000 and 10.00CR.
    totals("GLBudget", sales, 0, 2008, {}, {{1, -1000}});
    auto* browser = new TfrmGLBudget;
    browser->show();
    ASSERT_TRUE(browser->locateGLAccountID(sales));
    enum class Leave { Tab, Enter, Click };
    struct Case {
        const char* what;
        bool account; // the account edit, else Period 1's amount
        const char* typed;
        Leave leave;
        QString refusal; // none: taken
        const char* held;
    };
    const Case cases[] = {
        {"1500 in the account, Enter", true, "1500", Leave::Enter, {}, "4000"},
        {"1500 in the account, a click on the year", true, "1500", Leave::Click, {}, "4000"},
        {"4010 in the account, Enter", true, "4010", Leave::Enter,
         "Account no. '4010' not found...\nEnter a different account number or press Esc to undo", "4000"},
        {"an amount, Enter", false, "250", Leave::Enter, {}, "10.00CR"},
        {"1.2.3 in an amount, Tab", false, "1.2.3", Leave::Tab, "Period 1: '1.2.3' is not an amount", "10.00CR"},
        {"1.2.3 in an amount, a click on the account", false, "1.2.3", Leave::Click, "Period 1: '1.2.3' is not an amount", "10.00CR"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TfrmGLBudgetAccount* f = browser->btnEditClick();
        ASSERT_NE(f, nullptr);
        f->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(f));
        ScriptedPrompt nothingElse; // any other message fails the case
        // Either the account number edit or period 1's amount.
        QLineEdit* box = c.account ? f->editGLAccount : f->editAmount[1];
        // Clicked into the box, whose text must still be the held one before it is typed over.
        QTest::mouseClick(box, Qt::LeftButton);
        ASSERT_TRUE(box->hasFocus());
        EXPECT_EQ(box->text(), c.held);
        box->selectAll();
        QTest::keyClicks(box, c.typed);
        {
            ModalPrompt prompt;
            // A case that takes the value expects no box at all.
            if (!c.refusal.isEmpty()) prompt.expect(c.refusal);
            switch (c.leave) {
            case Leave::Tab: QTest::keyClick(box, Qt::Key_Tab); break;
            case Leave::Enter: QTest::keyClick(box, Qt::Key_Return); break;
            case Leave::Click:
                // From the account a click lands on the year; from the amount it lands on the
                // account.
                QTest::mouseClick(c.account ? static_cast<QWidget*>(f->editGLYear) : f->editGLAccount, Qt::LeftButton);
                break;
            }
            EXPECT_TRUE(QTest::qWaitFor([&prompt] { return prompt.allUsed(); }, 10000));
            QCoreApplication::sendPostedEvents(); // a click is read once it has reached its control
            f->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(f));
            EXPECT_EQ(prompt.seen().size(), c.refusal.isEmpty() ? 0 : 1) << "one refusal, one box";
        }
        // When taken, the focus has moved on and the entry holds the new value: 1500's account, or
        // 250.00.
        if (c.refusal.isEmpty()) {
            EXPECT_FALSE(box->hasFocus()) << "the user moved on";
            if (c.account) EXPECT_EQ(f->entry().glAccountId, prepaid) << "the account is 1500's";
            else EXPECT_EQ(f->entry().values[1], cents(25000));
        } else {
            EXPECT_TRUE(QTest::qWaitFor([box] { return box->hasFocus(); }, 10000)) << "the focus back on the box";
            EXPECT_EQ(box->text(), c.typed) << "the typing kept";
            // A refused text leaves the entry unchanged.
            EXPECT_EQ(f->entry().glAccountId, sales);
            EXPECT_EQ(f->entry().values[1], cents(-1000));
            // The first Esc restores the held text; a second Esc keeps it and must not close the
            // form.
            QTest::keyClick(box, Qt::Key_Escape);
            EXPECT_EQ(box->text(), c.held) << "Esc right after the refusal";
            QTest::keyClick(box, Qt::Key_Escape);
            EXPECT_EQ(box->text(), c.held);
            EXPECT_TRUE(f->isVisible()) << "Esc never closes the form";
        }
        // Each case closes its form without saving, so the next case starts from the stored
        // budget.
        f->btnCancelClick();
    }
}

// Delete in a sub-account gives the sub-account up in the budget too: the
// budget is saved without it.
TEST_P(GLTotalsTest, DeleteInASubaccountGivesItUpInTheBudget)
{
    // A Sales budget for 2008 on sub-account T, written directly with the other two sub-accounts
    // NULL.
    insertRow(db(), "GLBudget",
              {{"GLAccountID", sales},
               {"SubAccount1ID", t},
               {"SubAccount2ID", QVariant()},
               {"SubAccount3ID", QVariant()},
               {"GLYear", 2008},
               {"ActualBudget", "B"},
               {"Amount1", money(-1000)}});
    auto* f = new TfrmGLBudgetAccount(db());
    const QPointer<TfrmGLBudgetAccount> open(f); // OK frees it; a failed case leaves no window behind
    // Deletes the form at the end of the scope unless OK has freed it already, in which case the
    // QPointer reads null.
    const auto closeAtEnd = qScopeGuard([open] { delete open.data(); });
    // The key holds the account, the three sub-account ids (0 for none) and the year.
    ASSERT_TRUE(f->openBudget(BudgetKey{sales, {t, 0, 0}, 2008}));
    f->show();
    f->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f));
    ui::LookupCombo* sub1 = f->cboSubAccount[0];
    ASSERT_EQ(sub1->chosenKey(), QVariant(t));
    sub1->setFocus();
    // Delete in the first sub-account combo leaves nothing chosen there and 0 in the entry.
    QTest::keyClick(sub1, Qt::Key_Delete);
    EXPECT_TRUE(sub1->noneChosen());
    EXPECT_EQ(f->entry().subIds[0], 0);
    EXPECT_TRUE(f->btnOKClick());
    db::Query q(db());
    q.lines() << R"(SELECT "SubAccount1ID" FROM "GLBudget")";
    q.open();
    ASSERT_TRUE(q.next());
    // The saved row has a NULL SubAccount1ID and is the only row, so the change was written over
    // the budget instead of added as a second one.
    EXPECT_TRUE(q.value(0).isNull()) << "saved with sub-account " << q.value(0).toInt();
    EXPECT_FALSE(q.next());
}

// The account number beside the combo follows the account taken in it, or
// given up by Delete.
TEST_P(GLTotalsTest, BudgetAccountNumberFollowsTheCombo)
{
    auto* f = new TfrmGLBudgetAccount(db());
    const QPointer<TfrmGLBudgetAccount> open(f);
    const auto closeAtEnd = qScopeGuard([open] { delete open.data(); });
    // A new budget for Cash fills the number beside the combo with 1000.
    f->newBudget(cash);
    ASSERT_NO_FATAL_FAILURE(activate(f));
    ASSERT_EQ(f->editGLAccount->text(), "1000");
    const struct {
        const char* what;
        std::function<void()> step;
        const char* number;
        int account;
    } cases[] = {
        {"Prepaid taken", [&] { ASSERT_TRUE(test::takeKey(f->cboGLAccount, prepaid)); }, "1500", prepaid},
        {"Delete", [&] { QTest::keyClick(f->cboGLAccount, Qt::Key_Delete); }, "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        f->cboGLAccount->setFocus();
        c.step();
        EXPECT_EQ(f->editGLAccount->text().toStdString(), c.number);
        EXPECT_EQ(f->entry().glAccountId, c.account);
    }
}

TEST_P(GLTotalsTest, ClosingAChangedBudgetAsks)
{
    auto* browser = new TfrmGLBudget;
    browser->show();
    browser->locateGLAccountID(cash);
    struct Case {
        ui::Button answer;
        bool left; // the year and the amount taken; else typed and neither left
        const char* year;
        bool open; // the form stays
        int saved; // budgets in the table afterwards
    };
    // Year and amount either taken by leaving the boxes or only typed: Cancel keeps the form and
    // saves nothing, No closes without saving, Yes saves; the typed 2010 saved by Yes becomes the
    // second row.
    for (const Case c : {Case{ui::Cancel, true, "09", true, 0}, Case{ui::No, true, "09", false, 0}, Case{ui::Yes, true, "09", false, 1},
                         Case{ui::No, false, "10", false, 1}, Case{ui::Yes, false, "10", false, 2}}) {
        SCOPED_TRACE(QStringLiteral("%1, %2").arg(int(c.answer)).arg(c.left ? "taken" : "typed, not left").toStdString());
        TfrmGLBudgetAccount* f = browser->btnNewClick();
        QPointer<TfrmGLBudgetAccount> alive(f);
        if (c.left) {
            // setText followed by the exit handlers takes the values as leaving the boxes would.
            f->editGLYear->setText(c.year);
            f->editGLYearExit();
            f->editAmount[1]->setText("250");
            f->amountExit(1);
        } else {
            // Typed through key clicks and never left, so only the close reads them.
            QTest::keyClicks(f->editGLYear, c.year);
            QTest::keyClicks(f->editAmount[1], "250");
        }
        {
            ScriptedPrompt p;
            p.expect("Do you want to save changes?", ui::appTitle(), c.answer);
            f->close();
        }
        // Runs pending deferred deletes, so a form deleted on close reads as null in alive.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(!alive.isNull() && alive->isVisible(), c.open);
        if (alive) {
            alive->entry().startNew(0); // nothing left to save
            alive->close();
        }
        // The counts add up across cases, since the table is never cleared between them.
        db::Query q(db());
        q.lines() << R"(SELECT COUNT(*) FROM "GLBudget")";
        q.open();
        q.next();
        EXPECT_EQ(q.value(0).toInt(), c.saved);
    }
    db::Query typed(db());
    // The 2010 budget carries the 250 that was typed but never left, saved as 250.00.
    typed.lines() << R"(SELECT "Amount1" FROM "GLBudget" WHERE "GLYear" = 2010)";
    typed.open();
    ASSERT_TRUE(typed.next()) << "the budget typed and never left, saved by Yes";
    EXPECT_EQ(typed.asMoney("Amount1"), cents(25000));
    // An unchanged new budget closes without a question.
    TfrmGLBudgetAccount* f = browser->btnNewClick();
    // A prompt with no expectations, so any question asked at close fails the test.
    ScriptedPrompt none;
    f->close();
}

// Each test runs once on SQLite and once on PostgreSQL.
INSTANTIATE_TEST_SUITE_P(Engines, GLTotalsTest, ::testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL), engineName);

} // namespace
} // namespace kt7::test
