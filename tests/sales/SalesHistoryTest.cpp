// Sales history: the figures of a line, the query a filter choice becomes,
// the lines shown on both engines, the filter dialog and window, the export
// and the printed totals.
#include "support/LookupChoice.h"
#include "SalesFixture.h"

#include "platform/db/Query.h"
#include "platform/report/PrinterService.h"
#include "platform/system/Error.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/WindowRegistry.h"
#include "sales/SalesHistory.h"
#include "sales/SalesHistoryFilterForm.h"
#include "sales/SalesHistoryForm.h"
#include "sales/SalesHistoryReport.h"
#include "shell/KT7Form.h"
#include "shell/ModuleWindows.h"
#include "shell/Rights.h"
#include "support/ScriptedPrompt.h"
#include "support/ShowWatch.h"

#include <QApplication>
#include <QTest>
#include <QTimer>
#include "platform/ui/Application.h"

#include <map>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTableView>

namespace kt7::test {
namespace {

using sales::SalesHistoryChoice;
using sales::SalesHistoryRow;

// Parses a decimal string into Money, so the figures are compared exactly.
Money m(const char* s) { return *Money::parse(QString::fromLatin1(s)); }

// ---------------------------------------------------------------- figures

TEST(SalesHistoryFigures, LineAmountsHomeAmountsAndProfit)
{
    struct Case {
        const char* what;
        double quantity;
        const char* price;
        const char* cost;
        double rate;
        const char *amount, *domestic, *profit;
    };
    // First case: 3 × 0.3333 = 0.9999, rounded to 1.00, then × 1.5 = 1.50. Fourth case: the cost
    // 0.125 rounds to 0.13, so the profit is 1.00 − 0.13 = 0.87. Second case: 2 × 10.005 = 20.01.
    const Case cases[] = {
        {"rate 1.5 on 0.9999 rounds the amount first", 3, "0.3333", "0", 1.5, "1.00", "1.50", "1.50"},
        {"rate 0 keeps the amount", 2, "10.005", "0", 0, "20.01", "20.01", "20.01"},
        {"rate 1 keeps the amount", 1, "1", "0.125", 1, "1.00", "1.00", "0.87"},
        {"cost rounds half away from zero", 1, "1", "0.125", 0, "1.00", "1.00", "0.87"},
        {"a credit line is negative", -2, "10", "4", 0, "-20.00", "-20.00", "-12.00"},
        {"rate 1.5 on 10.01 gives 15.02", 1, "10.01", "0", 1.5, "10.01", "15.02", "15.02"},
    };
    for (const Case& c : cases) {
        SalesHistoryRow r;
        r.quantity = c.quantity;
        r.unitPrice = m(c.price);
        r.unitCost = m(c.cost);
        r.exchangeRate = c.rate;
        EXPECT_EQ(r.extAmount(), m(c.amount)) << c.what;
        EXPECT_EQ(r.domestic(), m(c.domestic)) << c.what;
        EXPECT_EQ(r.profit(), m(c.profit)) << c.what;
    }
    SalesHistoryRow credit;
    credit.quantity = -2;
    credit.unitPrice = m("10");
    // A negative amount shows in parentheses: −20.00 becomes "(20.00)".
    EXPECT_EQ(sales::SalesHistoryModel::cellText(credit, sales::SalesHistoryModel::cAmount), "(20.00)");
}

TEST(SalesHistoryFigures, SalesmanNameHasNoStrayBlank)
{
    // The blank between the names appears only when both parts are present.
    EXPECT_EQ(sales::salesmanFullName("Pat", "Lee"), "Pat Lee");
    EXPECT_EQ(sales::salesmanFullName("", "Solo"), "Solo");
    EXPECT_EQ(sales::salesmanFullName("Pat", ""), "Pat");
    EXPECT_EQ(sales::salesmanFullName("", ""), "");
}

// ---------------------------------------------------------------- the query

TEST(SalesHistoryQuery, ConditionsAndTheirValuesAreBound)
{
    const auto nothing = sales::salesHistorySql({});
    EXPECT_FALSE(nothing.filtered);
    EXPECT_EQ(nothing.lines[5], R"(WHERE (I."Posted" = TRUE))");
    EXPECT_TRUE(nothing.lines[1].startsWith(R"(FROM "ARInvDet" D)"));

    SalesHistoryChoice dates;
    dates.dateFrom = QDate(2008, 3, 1);
    dates.dateTo = QDate(2008, 3, 31);
    const auto range = sales::salesHistorySql(dates);
    EXPECT_TRUE(range.filtered);
    EXPECT_EQ(range.lines[5], R"(WHERE (I."Posted" = TRUE) AND (I."InvoiceDate" BETWEEN :DateFrom AND :DateTo))");
    EXPECT_TRUE(range.lines[1].startsWith(R"(FROM "ARInvDet" D)"));

    SalesHistoryChoice customer;
    customer.customerId = 12;
    // A customer choice makes the query start from ARInv. Dates alone still start from ARInvDet.
    EXPECT_TRUE(sales::salesHistorySql(customer).lines[1].startsWith(R"(FROM "ARInv" I)"));

    SalesHistoryChoice quoted;
    quoted.invoiceNo = QStringLiteral("A'12");
    quoted.year = 1997;
    const auto q = sales::salesHistorySql(quoted);
    // The apostrophe value never appears in the SQL text. Conditions go year first, then invoice
    // number, and the bindings list names and values in that same order.
    EXPECT_FALSE(q.lines.join(' ').contains("A'12"));
    EXPECT_EQ(q.lines[5], R"(WHERE (I."Posted" = TRUE) AND (I."GLYear" = :GLYear) AND (I."InvoiceNo" = :InvoiceNo))");
    const QList<QPair<QString, QVariant>> expected = {{"GLYear", 1997}, {"InvoiceNo", "A'12"}};
    EXPECT_EQ(q.bindings, expected);
}

// ---------------------------------------------------------------- on the engines

class SalesHistoryTest : public SalesTest {
protected:
    // Renders each row as "invoiceNo/seq" in the order readSalesHistory returns them.
    QStringList lines(const SalesHistoryChoice& c)
    {
        QStringList out;
        for (const SalesHistoryRow& r : sales::readSalesHistory(db(), sales::salesHistorySql(c)))
            out << QStringLiteral("%1/%2").arg(r.invoiceNo).arg(r.seq);
        return out;
    }
};

TEST_P(SalesHistoryTest, ChoicesSelectPostedLinesNewestFirst)
{
    SalesHistoryChoice all;
    // Newest invoice date first (1003 on 4/20, 1002 on 4/2, A'12 on 3/10, then 0999 from 2007),
    // with lines in seq order within an invoice. The unposted 1004 never shows.
    EXPECT_EQ(lines(all), QStringList({"1003/1", "1002/1", "A'12/1", "A'12/2", "0999/1"}));
    SalesHistoryChoice c;
    c.year = 2008;
    EXPECT_EQ(lines(c), QStringList({"1003/1", "1002/1", "A'12/1", "A'12/2"}));
    c.period = 3;
    EXPECT_EQ(lines(c), QStringList({"A'12/1", "A'12/2"}));
    SalesHistoryChoice invoice;
    invoice.invoiceNo = "A'12";
    EXPECT_EQ(lines(invoice), QStringList({"A'12/1", "A'12/2"}));
    SalesHistoryChoice salesman;
    salesman.salesmanId = lee2; // same name as lee1, another salesman
    EXPECT_EQ(lines(salesman), QStringList({"1002/1"}));
    SalesHistoryChoice type;
    type.itemTypeId = widgets;
    EXPECT_EQ(lines(type), QStringList({"A'12/1", "A'12/2", "0999/1"}));
    SalesHistoryChoice item;
    item.itemId = bolt;
    item.customerId = acme;
    EXPECT_EQ(lines(item), QStringList({"A'12/1", "0999/1"}));
    SalesHistoryChoice from;
    from.dateFrom = QDate(2008, 4, 2);
    // 1002 is dated exactly 4/2 and is included, so the lower bound is inclusive.
    EXPECT_EQ(lines(from), QStringList({"1003/1", "1002/1"}));
    SalesHistoryChoice to;
    to.dateTo = QDate(2008, 3, 10);
    // A'12 is dated 3/10 and is included, so the upper bound is inclusive too.
    EXPECT_EQ(lines(to), QStringList({"A'12/1", "A'12/2", "0999/1"}));
    SalesHistoryChoice between;
    between.dateFrom = QDate(2008, 3, 1);
    between.dateTo = QDate(2008, 4, 19);
    // 1003 is dated 4/20, one day past the upper bound, and is left out.
    EXPECT_EQ(lines(between), QStringList({"1002/1", "A'12/1", "A'12/2"}));
}

TEST_P(SalesHistoryTest, LinesCarryHomeAmountsProfitAndSalesman)
{
    SalesHistoryChoice c;
    c.year = 2008;
    const QList<SalesHistoryRow> rows = sales::readSalesHistory(db(), sales::salesHistorySql(c));
    // The rows in order are 1003, 1002, then the two A'12 lines.
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[0].fullName(), "");        // a customer without salesman
    EXPECT_EQ(rows[1].domestic(), m("1000")); // rate 0
    // 1000.00 less the cost 0.125, which rounds to 0.13, gives 999.87.
    EXPECT_EQ(rows[1].profit(), m("999.87"));
    EXPECT_EQ(rows[2].extAmount(), m("1.00"));
    EXPECT_EQ(rows[2].domestic(), m("1.50"));
    EXPECT_EQ(rows[2].fullName(), "Pat Lee");
    EXPECT_EQ(rows[2].periodText(), "3/2008");
    EXPECT_EQ(rows[2].arInvoiceId, inv1);
    // −1 × 10.00 × 1.5 = −15.00. The cost −1 × 4.00 = −4.00 is taken off unconverted, giving
    // −11.00.
    EXPECT_EQ(rows[3].domestic(), m("-15.00")); // the credit, converted
    EXPECT_EQ(rows[3].profit(), m("-11.00"));
}

TEST_P(SalesHistoryTest, ModelReadsAPageAtATime)
{
    // 450 more lines on the 2007 invoice make 455 in all. The first read stops at PageRows and
    // fetchMore loads the rest.
    for (int i = 0; i < 450; ++i) addLine(inv4, 10 + i, 1, bolt, "1", "0");
    sales::SalesHistoryModel model(db());
    model.setSql(sales::salesHistorySql({}));
    EXPECT_EQ(model.rowCount(), sales::SalesHistoryModel::PageRows);
    while (model.canFetchMore({})) model.fetchMore({});
    EXPECT_EQ(model.rowCount(), 455);
    // The last row at index 454 is seq 10 + 449 = 459.
    EXPECT_EQ(model.row(454)->seq, 459); // the last line of the oldest invoice
}

// Refresh goes back to the same invoice line, wherever the re-read puts it;
// a line that has gone leaves the window where it is.
TEST_P(SalesHistoryTest, RefreshReturnsToTheSameLine)
{
    sales::TfrmSalesHistory window;
    window.applyChoice({});
    window.show();
    // With everything shown, row 2 is A'12/1, after 1003 and 1002.
    window.DBGrid1->selectRow(2);
    ASSERT_EQ(window.currentRow()->invoiceNo, "A'12");
    ASSERT_EQ(window.currentRow()->seq, 1);
    // The new June invoice is listed first, pushing A'12/1 down to row 3. Refresh must find the
    // line by invoice and seq, not by row number.
    addInvoice(50, "2000", acme, 2008, 6, QDate(2008, 6, 1), 1); // newer: listed first
    addLine(50, 1, 1, bolt, "1", "0");
    window.mnuRefreshClick();
    ASSERT_NE(window.currentRow(), nullptr);
    EXPECT_EQ(window.currentRow()->invoiceNo, "A'12");
    EXPECT_EQ(window.currentRow()->seq, 1);
    EXPECT_EQ(window.DBGrid1->currentIndex().row(), 3);
}

TEST_P(SalesHistoryTest, FilterDialogFiltersAndCancelPutsBack)
{
    // instance() hands back the one filter dialog. Reset puts its fields back to their defaults.
    auto* filter = sales::TfrmSalesHistoryFilter::instance();
    filter->btnResetClick();
    EXPECT_FALSE(filter->yearBox->all());
    EXPECT_EQ(filter->yearBox->edit->text(), "2008"); // the company's fiscal year
    // The dialog is gone when the window first shows, so the window manager
    // places the window on the screen as it places every list, not around the dialog.
    auto* window = sales::TfrmSalesHistory::instance();
    // ShowWatch records whether the dialog was visible each time the window was shown.
    kt7::test::ShowWatch watch(window, filter);
    filter->show();
    filter->btnOKClick();
    // OK shows the same window that instance() returned, registered under "frmSalesHistory".
    ASSERT_EQ(ui::findWindow<sales::TfrmSalesHistory>("frmSalesHistory"), window);
    EXPECT_TRUE(window->isVisible());
    ASSERT_EQ(watch.dialogShownAtShow.size(), 1);
    EXPECT_FALSE(watch.dialogShownAtShow[0]);
    EXPECT_TRUE(window->mnuFilter->isChecked());
    EXPECT_EQ(window->windowTitle(), "Sales History (Filtered)");
    EXPECT_EQ(window->model()->rowCount(), 4);

    // An invoice number and the All boxes ticked: only that invoice.
    filter->show();
    // Ticking All on the year drops the year condition, so the invoice number alone picks A'12's
    // two lines.
    filter->yearBox->setAll(true);
    filter->editInvoiceNo->setText("A'12");
    filter->btnOKClick();
    EXPECT_EQ(window->model()->rowCount(), 2);

    // Changes then Cancel: the dialog shows what it showed, the window keeps its lines.
    filter->show();
    filter->editInvoiceNo->setText("1002");
    filter->setItemID(bolt);
    filter->btnCancelClick();
    // Cancel restores the fields as they stood when the dialog was shown.
    EXPECT_EQ(filter->editInvoiceNo->text(), "A'12");
    EXPECT_EQ(filter->GetItemID(), 0);
    EXPECT_EQ(window->model()->rowCount(), 2);

    // Nothing chosen: unfiltered caption.
    filter->show();
    filter->editInvoiceNo->clear();
    // With nothing chosen, the window reads as unfiltered: the Filter item is unchecked, the plain
    // title is shown and all five lines appear.
    filter->btnOKClick();
    EXPECT_FALSE(window->mnuFilter->isChecked());
    EXPECT_EQ(window->windowTitle(), "Sales History");
    EXPECT_EQ(window->model()->rowCount(), 5);
}

// The filter shown again after its item was renamed at another workstation
// shows the item by its new name, and still takes that item.
TEST_P(SalesHistoryTest, AnItemRenamedElsewhereShowsItsNewNameWhenTheFilterShowsAgain)
{
    // An item outside the fixture, so its name can change without touching the sales figures.
    insertRow(db(), "Item", {{"ItemID", 17}, {"ItemNo", "OAK-17"}, {"ItemDescription", "Oak chair"}});
    auto* filter = sales::TfrmSalesHistoryFilter::instance();
    filter->btnResetClick();
    filter->show();
    // Chosen from the item combo's opened list.
    filter->cboItem->showPopup();
    QComboBox* combo = test::boxOf(filter->cboItem);
    ASSERT_TRUE(QTest::qWaitFor([&] { return combo->view()->isVisible(); }));
    const int row = combo->findText("Oak chair");
    ASSERT_GE(row, 0) << "the item is offered";
    combo->view()->setCurrentIndex(combo->model()->index(row, combo->modelColumn(), combo->rootModelIndex()));
    QTest::keyClick(combo->view(), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !combo->view()->isVisible(); }));
    ASSERT_EQ(filter->GetItemID(), 17);
    EXPECT_EQ(filter->editItem->text().toStdString(), "OAK-17");
    filter->btnOKClick();
    ASSERT_FALSE(filter->isVisible());

    {
        // A second connection to the same database makes the change. It closes at the end of the
        // block, before the filter shows again.
        auto other = db::Database::open(db().location(), db().schema()); // another workstation
        db::Query rename(*other);
        rename.lines() << R"(UPDATE "Item" SET "ItemDescription" = 'Oak armchair' WHERE "ItemID" = 17)";
        ASSERT_EQ(rename.exec(), 1);
    }

    filter->show();
    // Showing the filter again reads the item's name anew. The chosen ID and the item number stay
    // as they were.
    EXPECT_EQ(combo->currentText().toStdString(), "Oak armchair");
    EXPECT_EQ(filter->GetItemID(), 17);
    EXPECT_EQ(filter->editItem->text().toStdString(), "OAK-17");
    EXPECT_EQ(filter->choice().itemId, 17);
    filter->btnCancelClick();
}

TEST_P(SalesHistoryTest, UnknownItemNumberStopsOK)
{
    auto* filter = sales::TfrmSalesHistoryFilter::instance();
    filter->btnResetClick();
    // An item number that matches nothing makes OK throw a UserError. No history window is opened.
    QTest::keyClicks(filter->editItem, "NOPE");
    try {
        filter->btnOKClick();
        FAIL() << "no error";
    } catch (const UserError& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), "Item no. 'NOPE' not found");
    }
    EXPECT_EQ(ui::findWindow("frmSalesHistory"), nullptr);
    // Typing a known number resolves the item ID at once, with no OK needed.
    filter->editItem->selectAll();
    QTest::keyClicks(filter->editItem, "N-1");
    EXPECT_EQ(filter->GetItemID(), nut);
}

TEST_P(SalesHistoryTest, DatesAndYearExcludeEachOther)
{
    auto* filter = sales::TfrmSalesHistoryFilter::instance();
    filter->btnResetClick();
    // Setting a date ticks All on both year and period. Unticking the year's All then clears the
    // date, so dates and year exclude each other.
    filter->editDateFrom->setDate(QDate(2008, 3, 1));
    EXPECT_TRUE(filter->yearBox->all());
    EXPECT_TRUE(filter->periodBox->all());
    filter->yearBox->chkAll->setChecked(false);
    EXPECT_TRUE(filter->editDateFrom->text().isEmpty());

    // Any key typed into a date ticks both All boxes, even one that leaves the
    // text as it was (Backspace in an empty edit); Ctrl+Enter, the calendar's key, does not.
    struct Key {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool ticks;
    };
    for (const Key& k : {Key{Qt::Key_Backspace, Qt::NoModifier, true}, Key{Qt::Key_Return, Qt::ControlModifier, false}}) {
        SCOPED_TRACE(int(k.key));
        filter->yearBox->chkAll->setChecked(false);
        filter->periodBox->chkAll->setChecked(false);
        ASSERT_TRUE(filter->editDateTo->text().isEmpty());
        if (!k.ticks) {
            // The calendar opens on Ctrl+Enter: Cancel it as soon as it shows.
            QTimer::singleShot(0, [] {
                if (QWidget* m = QApplication::activeModalWidget()) m->close();
            });
        }
        QTest::keyClick(filter->editDateTo, k.key, k.modifiers);
        EXPECT_EQ(filter->yearBox->all(), k.ticks);
        EXPECT_EQ(filter->periodBox->all(), k.ticks);
    }
}

TEST_P(SalesHistoryTest, ExportWritesEveryLine)
{
    // Comma-separated in the C locale, so decimals are written with a point.
    ui::ExportWriter w(sales::salesHistoryExportColumns(), QLatin1Char(','), QLocale::c());
    SalesHistoryChoice c;
    c.invoiceNo = "1002";
    for (const SalesHistoryRow& r : sales::readSalesHistory(db(), sales::salesHistorySql(c))) w.addRow(sales::salesHistoryExportRow(r));
    const QStringList out = QString::fromLocal8Bit(w.bytes()).split("\r\n");
    EXPECT_EQ(out[0], "GLYear,Period,Date,Invoice no.,Customer,Item no.,Description,Quantity,Unit Price,Amount,"
                      "Domestic,Exchange Rate,Unit Cost,Profit,Salesman");
    EXPECT_TRUE(out[1].startsWith("2008,4,")) << out[1].toStdString();
    // Amounts are exact and unquoted; a rate of 0 is written as it is stored.
    EXPECT_TRUE(out[1].endsWith(",\"1002\",\"Bravo Inc\",\"S-1\",\"Installation\",1,1000,1000,1000,0,0.125,999.87,"
                                "\"Pa tLee\""))
        << out[1].toStdString();
}

TEST_P(SalesHistoryTest, PrintedTotalsAndNoSummaryWhenEmpty)
{
    report::RecordingPrinter printer;
    SalesHistoryChoice c;
    c.year = 2008;
    sales::TrptSalesHistory r(db(), sales::salesHistorySql(c));
    EXPECT_EQ(r.totals().amount, m("1001.00"));  // 10.00 + 1,000.00 + 1.00 − 10.00 (invoice currency)
    EXPECT_EQ(r.totals().domestic, m("996.50")); // 10.00 + 1,000.00 + 1.50 − 15.00
    EXPECT_EQ(r.totals().quantity, 5);
    const report::PageModel pages = r.layout();
    ASSERT_FALSE(pages.pages.isEmpty());
    const report::Page& last = pages.pages.last();
    ASSERT_NE(last.byName("lblTotDomestic"), nullptr);
    EXPECT_EQ(last.byName("lblTotDomestic")->text, "996.50");
    // The totals print only on the last page.
    EXPECT_NE(last.byText("Report Totals:"), nullptr);

    SalesHistoryChoice none;
    none.year = 1990;
    // No invoices in 1990: one page carrying the title, with no totals block.
    sales::TrptSalesHistory empty(db(), sales::salesHistorySql(none));
    const report::PageModel emptyPages = empty.layout();
    ASSERT_EQ(emptyPages.pages.size(), 1);
    EXPECT_EQ(emptyPages.pages[0].byText("Report Totals:"), nullptr);
    EXPECT_NE(emptyPages.pages[0].byText("Sales History"), nullptr);
}

KT7_SALES_ENGINES(SalesHistoryTest);

} // namespace
} // namespace kt7::test

namespace kt7::test {
namespace {

// Answers rights from the map. A name not in the map gives nullopt, and anyUser always reports
// true.
class Users : public shell::RightsSource {
public:
    std::map<QString, bool> rights;
    bool anyUser() override { return true; }
    std::optional<bool> right(const QString&, const QString& name) override
    {
        const auto r = rights.find(name);
        return r == rights.end() ? std::nullopt : std::optional<bool>(r->second);
    }
    // A right counts only when it is present in the map and set to true.
    bool anyUserWithRight(const QString& name) override { return rights.count(name) && rights[name]; }
};

class SalesHistoryDrillTest : public SalesTest {
protected:
    void TearDown() override
    {
        // Every window except the main form is deleted before the main form itself. The factory
        // registered by this suite is then removed so it cannot reach later tests.
        for (QWidget* w : ui::windowsInCreationOrder())
            if (!qobject_cast<shell::TfrmKT7*>(w)) delete w;
        main.reset();
        shell::unregisterWindowFactory(QStringLiteral("frmARInvoice"));
        SalesTest::TearDown();
    }
    Users users;
    std::unique_ptr<shell::TfrmKT7> main;
};

TEST_P(SalesHistoryDrillTest, InvoiceOpensTheRowsInvoiceAfterTheRight)
{
    main = std::make_unique<shell::TfrmKT7>();
    main->setUsers(&users);
    // Security is on and bob lacks ARInvoices, so the drill-down must be refused before any
    // invoice window is located.
    main->SecurityActive = true;
    main->CurrentUser = QStringLiteral("bob");
    users.rights = {{"ARInvoices", false}};
    QList<int> located;
    shell::WindowFactory f;
    // The factory builds a bare widget. Its locate records the ID asked for and reports success,
    // so the test sees which invoice would open.
    f.kind = shell::WindowKind::PerUse;
    f.create = [] { return new QWidget; };
    f.locate = [&](QWidget*, int id) {
        located << id;
        return true;
    };
    shell::registerWindowFactory("frmARInvoice", f);
    auto* w = sales::TfrmSalesHistory::instance();
    SalesHistoryChoice c;
    c.invoiceNo = "A'12";
    w->applyChoice(c);
    // Both lines of A'12 belong to inv1, so row 1 must open inv1.
    w->DBGrid1->selectRow(1);
    {
        ScriptedPrompt p;
        // The refusal prompt carries the user name and the application's security title.
        p.expect("bob is not allowed access to AR Invoices.", ui::appTitle() + " Security", ui::OK);
        w->mnuInvoiceClick();
    }
    EXPECT_TRUE(located.isEmpty());
    users.rights = {{"ARInvoices", true}};
    w->mnuInvoiceClick();
    // Once the right is granted, the same command locates inv1 exactly once.
    EXPECT_EQ(located, QList<int>({inv1}));
    // An empty list opens nothing.
    c.invoiceNo = "none";
    w->applyChoice(c);
    // With no row in the list, the command locates nothing, so the count stays at one.
    w->mnuInvoiceClick();
    EXPECT_EQ(located.size(), 1);
}

KT7_SALES_ENGINES(SalesHistoryDrillTest);

} // namespace
} // namespace kt7::test
