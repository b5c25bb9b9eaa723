// Every kind of printed report over the sample company: each text fits its
// field (column heads included), and no two texts are painted over each other.
#include "inventory/InvHistoryReport.h"
#include "inventory/InvReports.h"
#include "inventory/InvTotalsReport.h"
#include "inventory/ItemTypesReport.h"
#include "inventory/ItemsReport.h"
#include "inventory/StockDocumentsReport.h"
#include "inventory/WarehousesReport.h"
#include "ledger/BanksReport.h"
#include "ledger/CurrenciesReport.h"
#include "ledger/FinancialStmtReport.h"
#include "ledger/GLAccountsReport.h"
#include "ledger/GLBalancesReport.h"
#include "ledger/GLHistoryReport.h"
#include "ledger/GeneralLedgerReport.h"
#include "ledger/JVPosting.h"
#include "ledger/JVReport.h"
#include "ledger/JVsReport.h"
#include "ledger/TrialBalanceReport.h"
#include "payables/APChequesReport.h"
#include "payables/APReports.h"
#include "payables/VendorTypesReport.h"
#include "payables/VendorsReport.h"
#include "platform/db/Query.h"
#include "platform/report/Painting.h"
#include "platform/report/PrinterService.h"
#include "receivables/ARHistoryReport.h"
#include "receivables/ARInvoiceReport.h"
#include "receivables/ARInvoicesReport.h"
#include "receivables/ARPaymentsReport.h"
#include "receivables/ARStatementsReport.h"
#include "receivables/AgedTrialBalanceReport.h"
#include "receivables/CusTypesReport.h"
#include "receivables/CustomersReport.h"
#include "receivables/SalesmenReport.h"
#include "receivables/TaxesReport.h"
#include "sales/SalesByReport.h"
#include "sales/SalesHistoryReport.h"
#include "sales/SalesInvoiceRegisterReport.h"
#include "support/MasterRows.h"
#include "support/PgSupport.h"
#include "support/SampleCompanyFixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace kt7::test {
namespace {

using namespace report;

// Where a text's ink lies: as wide as the text (placed by its alignment), as
// high as its lines without the space under the last one.
QRectF inkBox(const PageText& t)
{
    // A wrapped text's ink is never wider than its field, so it is capped at the field width; an
    // unwrapped text keeps its full measured width, so one that overflows its field yields a box
    // that can reach into a neighbour.
    const double width = t.wrap ? qMin(t.rect.width(), textWidth(t.font, t.text)) : textWidth(t.font, t.text);
    // An unwrapped text is measured against a width of 1e6, so it breaks only where the text
    // itself has line breaks; a wrapped text is measured against its field's width and so may take
    // several lines.
    const double height = t.wrap ? wrappedTextHeight(t.font, t.rect.width(), t.text) : wrappedTextHeight(t.font, 1e6, t.text);
    double x = t.rect.left();
    // Right-aligned ink ends at the field's right edge and centred ink sits around its middle: for
    // a field from x 100 to 200 with ink 40 wide, right gives x 160 and centre gives x 130.
    if (t.align == Align::Right) x = t.rect.right() - width;
    else if (t.align == Align::Center) x = t.rect.center().x() - width / 2;
    // Each box is pulled in by 0.1 and its height cut to 80% of the line height, so texts that
    // merely touch, or rows stacked line under line, do not count as overlapping: ink 40 by 10 at
    // (160, 50) becomes (160.1, 50.1, 39.8, 7.9); qMax keeps tiny texts from getting negative
    // sizes.
    return QRectF(x + 0.1, t.rect.top() + 0.1, qMax(0.0, width - 0.2), qMax(0.0, height * 0.8 - 0.1));
}

// Label for failure messages, in the form band/name "text".
QString where(const PageText& t) { return t.band + "/" + t.name + " \"" + t.text + "\""; }

// Every text within its field's width and whole; no two texts' ink overlapping.
void expectFits(const QString& report, const PageModel& model)
{
    // Texts are compared only within a page, so texts in the same place on different pages never
    // count as overlapping.
    for (int p = 0; p < model.pageCount(); ++p) {
        QList<const PageText*> texts;
        for (const PageText& t : model.pages[p].texts)
            if (!t.text.trimmed().isEmpty()) texts << &t;
        for (const PageText* t : texts) {
            // Wrapped texts may be wider than their field because they break onto more lines; the
            // 0.1 allows for measuring rounding.
            if (!t->wrap) {
                EXPECT_LE(textWidth(t->font, t->text), t->rect.width() + 0.1)
                    << report.toStdString() << " page " << p + 1 << ": " << where(*t).toStdString() << " is wider than its field";
            }
            // A text too wide for its field is laid out cut, with an ellipsis.
            EXPECT_FALSE(t->text.contains(QChar(0x2026)))
                << report.toStdString() << " page " << p + 1 << ": " << where(*t).toStdString() << " was cut to fit its field";
        }
        // Each unordered pair of texts on the page is compared once, with i before j.
        for (int i = 0; i < texts.size(); ++i)
            for (int j = i + 1; j < texts.size(); ++j)
                EXPECT_FALSE(inkBox(*texts[i]).intersects(inkBox(*texts[j])))
                    << report.toStdString() << " page " << p + 1 << ": " << where(*texts[i]).toStdString() << " overlaps "
                    << where(*texts[j]).toStdString();
    }
}

// Runs once per database engine; KT7_BOTH_ENGINES at the end creates the instances.
class SampleReportsFit : public ::testing::TestWithParam<db::Engine> {
protected:
    void SetUp() override
    {
        KT7_SKIP_WITHOUT_PG(GetParam());
        // Each test builds its own sample company, Canadian variant, on the engine under test.
        sample_ = std::make_unique<SampleCompanyFixture>(SampleCompanyFixture::defaultToday(), QStringLiteral("Canada"), GetParam());
        // Journal vouchers are posted before any report is built, so the ledger reports read
        // posted balances; the callback returns false for every text it is given.
        ledger::JVPostingRun run(db());
        run.run([](const QString&) { return false; });
    }
    void TearDown() override { sample_.reset(); }
    db::Database& db() { return sample_->db(); }
    // Returns the "Id" column of the first row of the given query, or 0 when the query returns no
    // rows.
    int firstId(const char* sql)
    {
        db::Query q(db());
        q.setSql({QString::fromLatin1(sql)});
        q.open();
        return q.next() ? q.value(QStringLiteral("Id")).toInt() : 0;
    }

    RecordingPrinter printer_;
    std::unique_ptr<SampleCompanyFixture> sample_;
};

TEST_P(SampleReportsFit, EveryReportKindKeepsItsTextsInTheirFields)
{
    // Period and year come from the sample's own date, so the period reports select the current
    // month of the sample data.
    const QDate today = sample_->today();
    const int period = today.month(), year = today.year();
    using Build = std::function<std::unique_ptr<Report>()>;
    // Reports are collected as builders and built only in the loop below, one at a time, so each
    // one's construction and layout run inside its own SCOPED_TRACE.
    QList<QPair<QString, Build>> reports;
    // The builders capture by reference (this, period, year, ap, aging), so these must stay alive
    // and unchanged until the loop below has run them, which holds because everything is in this
    // one test body.
    auto add = [&](const QString& name, Build b) { reports.append({name, std::move(b)}); };

    // Ledger.
    add("GL accounts", [&] { return std::make_unique<ledger::TrptGLAccounts>(db(), "GLAccount", db::Filter()); });
    add("banks", [&] { return std::make_unique<ledger::TrptBanks>(db()); });
    add("currencies", [&] { return std::make_unique<ledger::TrptCurrencies>(db()); });
    add("journal vouchers", [&] { return std::make_unique<ledger::TrptJVs>(db(), "PeriodJVNumberDESC", db::Filter()); });
    // The first voucher's id is looked up only when this builder runs, after posting.
    add("journal voucher", [&] { return std::make_unique<ledger::TrptJV>(db(), firstId(R"(SELECT MIN("JVID") AS "Id" FROM "JV")")); });
    add("GL totals", [&] {
        return std::make_unique<ledger::TrptGLBalances>(
            ledger::readBalances(db(), ledger::BalanceSource::Actual, ledger::BalanceFilter{}, false), ledger::DataMode::Auto);
    });
    add("GL budget",
        [&] { return std::make_unique<ledger::TrptGLBudget>(ledger::readBalances(db(), ledger::BalanceSource::Budget, {}, false)); });
    add("GL history", [&] { return std::make_unique<ledger::TrptGLHistory>(db(), ledger::glHistoryView(db(), {})); });
    add("trial balance", [&] { return std::make_unique<ledger::TrptTrialBalance>(db(), period, year); });
    add("general ledger", [&] { return std::make_unique<ledger::TrptGeneralLedger>(db(), period, year); });
    // Statements with ids 1 and 2 each get their own entry; stmt is captured by value because the
    // loop variable is gone by the time the builder runs.
    for (int stmt : {1, 2})
        add(QStringLiteral("financial statement %1").arg(stmt), [&, stmt] {
            ledger::FStmtReportOptions o;
            o.stmtId = stmt;
            o.period = period;
            o.year = year;
            return std::make_unique<ledger::TrptFinancialStmt>(db(), o, "Income Statement Profit Loss and Expenses");
        });
    // Payables.
    add("vendors", [&] { return std::make_unique<payables::TrptVendors>(db(), "VendorNo", db::Filter()); });
    add("vendor types", [&] { return std::make_unique<payables::TrptVendorTypes>(db()); });
    add("AP cheques", [&] { return std::make_unique<payables::TrptAPCheques>(db(), db::Filter(), false, false); });
    // One set of options is shared by the four payables reports that follow.
    payables::APReportOptions ap;
    ap.asOf = today;
    ap.period = period;
    ap.year = year;
    add("open payables", [&] { return std::make_unique<payables::TrptOpenPayables>(db(), ap); });
    add("aged payables", [&] { return std::make_unique<payables::TrptAgedPayables>(db(), ap); });
    add("aged payables summary", [&] { return std::make_unique<payables::TrptAgedPayablesSummary>(db(), ap); });
    add("AP history", [&] { return std::make_unique<payables::TrptAPHistory>(db(), ap); });
    // Inventory.
    add("items", [&] { return std::make_unique<inventory::TrptItems>(db(), "ItemNo", db::Filter()); });
    add("item types", [&] { return std::make_unique<inventory::TrptItemTypes>(db()); });
    add("warehouses", [&] { return std::make_unique<inventory::TrptWarehouses>(db()); });
    add("inventory totals", [&] { return std::make_unique<inventory::TrptInvTotals>(db(), inventory::InvTotalsChoice{}); });
    add("inventory history", [&] { return std::make_unique<inventory::TrptInvHistory>(db(), inventory::InvHistoryChoice{}); });
    add("receipts",
        [&] { return std::make_unique<inventory::StockDocumentsReport>(db(), inventory::StockDocumentKind::Receipt, db::Filter()); });
    add("adjustments",
        [&] { return std::make_unique<inventory::StockDocumentsReport>(db(), inventory::StockDocumentKind::Adjustment, db::Filter()); });
    // One entry for each InvReport value from 0 to kInvReportCount - 1, each named by
    // invReportObjectName; r is captured by value.
    for (int r = 0; r < inventory::kInvReportCount; ++r)
        add(inventory::invReportObjectName(inventory::InvReport(r)), [&, r] {
            inventory::InvReportOptions o;
            o.period = period;
            o.year = year;
            return std::make_unique<inventory::TrptInvReport>(db(), inventory::InvReport(r), o, "Warehouse: Main");
        });
    // Receivables.
    add("customers", [&] { return std::make_unique<receivables::TrptCustomers>(db(), "CustomerNo", db::Filter()); });
    add("customer types", [&] { return std::make_unique<receivables::TrptCusTypes>(db()); });
    add("salesmen", [&] { return std::make_unique<receivables::TrptSalesmen>(db()); });
    add("taxes", [&] { return std::make_unique<receivables::TrptTaxes>(db()); });
    add("AR invoices",
        [&] { return std::make_unique<receivables::TrptARInvoices>(db(), "InvoiceDateInvoiceNoDESC", db::Filter(), false); });
    add("AR payments", [&] { return std::make_unique<receivables::TrptARPayments>(db(), db::Filter(), false, false); });
    add("AR invoice", [&] {
        return std::make_unique<receivables::TrptARInvoice>(db(), QList<int>{firstId(R"(SELECT MIN("ARInvoiceID") AS "Id" FROM "ARInv")")});
    });
    // These aging options, dated today, are shared by the statements, aged trial balance and
    // summary reports.
    receivables::AgingOptions aging;
    aging.asOfDate = today;
    add("AR statements", [&] { return std::make_unique<receivables::TrptARStatements>(db(), aging); });
    add("aged trial balance", [&] { return std::make_unique<receivables::TrptAgedTrialBalance>(db(), aging); });
    add("aged receivables summary", [&] { return std::make_unique<receivables::TrptAgedReceivablesSummary>(db(), aging); });
    add("AR history", [&] { return std::make_unique<receivables::TrptARHistory>(db(), receivables::ARHistoryOptions{}); });
    // Sales.
    add("sales history", [&] { return std::make_unique<sales::TrptSalesHistory>(db(), sales::salesHistorySql({})); });
    add("sales invoice register", [&] { return std::make_unique<sales::TrptSalesInvoiceRegister>(db(), year, period); });
    // Eight entries, kinds 0 to 7, each cast to SalesByKind and named "sales by 0" to "sales by
    // 7".
    for (int k = 0; k < 8; ++k)
        add(QStringLiteral("sales by %1").arg(k), [&, k] {
            sales::SalesByOptions o;
            o.year = year;
            o.period = period;
            return std::make_unique<sales::TrptSalesBy>(db(), sales::SalesByKind(k), o);
        });

    for (const auto& [name, build] : reports) {
        // Every failure raised while this report is built, laid out or checked carries its name.
        SCOPED_TRACE(name.toStdString());
        std::unique_ptr<Report> r = build();
        // Layout gives the page model that expectFits checks: each page's texts with their field
        // rectangles, fonts, alignment and wrap flag.
        const PageModel model = r->layout();
        expectFits(name, model);
        // When KT7_REPORT_PNG names a directory, the first page of each report is saved there for
        // inspection, with spaces in the name turned to underscores ("GL accounts" gives
        // GL_accounts.png); a report with no pages saves nothing.
        if (const char* dir = std::getenv("KT7_REPORT_PNG"); dir && model.pageCount() > 0)
            renderPage(model, 0).save(QString::fromLocal8Bit(dir) + "/" + QString(name).replace(' ', '_') + ".png");
    }
}

KT7_BOTH_ENGINES(SampleReportsFit);

} // namespace
} // namespace kt7::test
