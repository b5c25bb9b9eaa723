// The sales reports wizard and the printed sales-by reports and register.
#include "SalesFixture.h"
#include "support/LookupChoice.h"

#include "platform/report/PrinterService.h"
#include "platform/system/Error.h"
#include "platform/ui/WindowRegistry.h"
#include "sales/SalesByReport.h"
#include "sales/SalesInvoiceRegisterReport.h"
#include "sales/SalesReportsForm.h"
#include "shell/PreviewForm.h"

#include <QAbstractItemView>
#include <QComboBox>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

namespace kt7::test {
namespace {

using sales::SalesByKind;

// The wizard's period; its year is the year boxes' one reader's (TwoDigitYearTest).
TEST(SalesReportsWizard, Period)
{
    // A period of "12" is accepted and returned as the number 12, while "x", "0" and "13" each
    // throw UserError; the rejected text is streamed into the failure message so a failing case
    // names itself.
    EXPECT_EQ(sales::validateReportPeriod("12"), 12);
    for (const char* bad : {"x", "0", "13"}) EXPECT_THROW(sales::validateReportPeriod(bad), UserError) << bad;
}

TEST(SalesReportsWizard, SelectionLabels)
{
    // For the Type report the salesman and the customer each get a line of their own, and the type
    // and item given here are ignored.
    const auto type = sales::salesBySelectionLabels(SalesByKind::Type, {"Pat Lee", "Acme Ltd", "Widgets", "Bolt"});
    EXPECT_EQ(type.selection, "Salesman: Pat Lee");
    EXPECT_EQ(type.selection2, "Customer: Acme Ltd"); // type and item are not offered
    // TypeItem puts the salesman and the customer together on the first line, five spaces apart,
    // and leaves the second line empty.
    const auto typeItem = sales::salesBySelectionLabels(SalesByKind::TypeItem, {"Pat Lee", "Acme Ltd", "", ""});
    EXPECT_EQ(typeItem.selection, "Salesman: Pat Lee     Customer: Acme Ltd");
    EXPECT_EQ(typeItem.selection2, "");
    // By salesman, the salesman choice is left out, and the type and the item fill the two lines.
    const auto bySalesman = sales::salesBySelectionLabels(SalesByKind::Salesman, {"Pat Lee", "", "Widgets", "Bolt"});
    EXPECT_EQ(bySalesman.selection, "Type: Widgets");
    EXPECT_EQ(bySalesman.selection2, "Item: Bolt");
}

class SalesReportsTest : public SalesTest {};

TEST_P(SalesReportsTest, ItemTotalsOnlyForTwoCustomers)
{
    report::RecordingPrinter printer;
    // The bolt is sold to a second customer in period 3, so the bolt's group in the TypeItemCust
    // layout spans two customers.
    addInvoice(6, "1005", bravo, 2008, 3, QDate(2008, 3, 20), 0);
    addLine(6, 1, 2, bolt, "1", "0");
    sales::SalesByOptions o;
    o.year = 2008;
    o.period = 3;
    // TypeItemCust groups by item type, then by item, then by customer, and the expected TextA
    // order below follows that nesting.
    sales::TrptSalesBy r(db(), SalesByKind::TypeItemCust, o);
    const report::PageModel pages = r.layout();
    ASSERT_EQ(pages.pages.size(), 1);
    const report::Page& p = pages.pages[0];
    QStringList a;
    // Every TextA cell on the page is collected in layout order, which puts group headings,
    // customers and total captions into one sequence.
    for (const report::PageText* t : p.allByName("TextA")) a << t->text;
    // Bolt went to two customers: its total prints; the nut's single line stands alone.
    EXPECT_EQ(a, QStringList({"Widgets", "B-1", "ACME", "BRAVO", "Item Totals:", "N-1", "ACME", "Type Totals:"}));
    EXPECT_EQ(p.byName("lblTotal4")->text, "(11.50)"); // 1.50 + 2.00 − 15.00
    EXPECT_EQ(p.byName("lblPeriodColumn")->text, "------- Period 03/2008 ------");
    EXPECT_EQ(p.byName("lblPeriod"), nullptr); // shown only without lines

    // No invoices fall in period 3 of 1990, so the report has no lines and shows lblPeriod, with
    // the period written as two digits.
    o.year = 1990;
    sales::TrptSalesBy empty(db(), SalesByKind::Type, o);
    const report::PageModel none = empty.layout();
    ASSERT_NE(none.pages[0].byName("lblPeriod"), nullptr);
    EXPECT_EQ(none.pages[0].byName("lblPeriod")->text, "Period: 03/1990");
}

TEST_P(SalesReportsTest, RegisterPrintsTotalAndTaxLines)
{
    report::RecordingPrinter printer;
    insertRow(db(), "Tax", {{"TaxID", 21}, {"TaxName", "GST"}});
    addInvoice(11, "2001", acme, 2008, 5, QDate(2008, 5, 3), 1.5, true,
               {{"InvoiceAmount", money("107.00")},
                {"Tax1ID", 21},
                {"Tax1Code", "G"},
                {"Tax1Rate", 7.0},
                {"TaxableAmtCode1", "G"},
                {"TaxableAmount1", money("100.00")}});
    sales::TrptSalesInvoiceRegister r(db(), 2008, 5);
    // The register totals and tax lines are looked for on the last page.
    const report::Page& p = r.layout().pages.last();
    // 100.00 at the invoice's rate of 1.5 gives 150.00 in the home currency.
    EXPECT_EQ(p.byName("lblTotRSubDomestic")->text, "150.00");
    EXPECT_EQ(p.byName("lblReportTotals")->text, "Report Totals:");
    EXPECT_EQ(p.byName("lblTaxTotal1")->text, "GST @ 7%   10.50"); // 7.00 at 1.5
    EXPECT_EQ(p.byName("lblPeriod")->text, "Period: 05/2008");
}

TEST_P(SalesReportsTest, WizardPagesAndPreview)
{
    report::RecordingPrinter printer;
    sales::TfrmSalesReports w;
    w.show();
    // The wizard opens on the report list, and Back is disabled there.
    EXPECT_TRUE(w.PanelReports->isVisible());
    EXPECT_FALSE(w.btnBack->isEnabled());
    EXPECT_EQ(w.lboReports->count(), 9);
    w.lboReports->setCurrentRow(6); // Sales by Salesman: item type and item
    w.btnNextClick();
    EXPECT_TRUE(w.PanelOptions->isVisible());
    EXPECT_EQ(w.btnNext->text(), "&Preview");
    EXPECT_EQ(w.lblReportTitle->text(), "Sales by Salesman");
    // This report offers only the type and item combos; the salesman and customer combos stay
    // hidden.
    EXPECT_FALSE(w.cboSalesman->isVisible());
    EXPECT_FALSE(w.cboCustomer->isVisible());
    EXPECT_TRUE(w.cboItemType->isVisible());
    EXPECT_TRUE(w.cboItem->isVisible());
    // selectAll followed by keyClicks replaces the whole field, as a user typing over it would.
    w.editGLPeriod->selectAll();
    QTest::keyClicks(w.editGLPeriod, "4");
    w.editGLYear->selectAll();
    QTest::keyClicks(w.editGLYear, "8");
    w.btnNextClick();
    // The one-digit year "8" typed above is read as 2008.
    EXPECT_EQ(w.GetYear(), 2008);
    EXPECT_EQ(w.GetPeriod(), 4);
    EXPECT_TRUE(w.PanelReports->isVisible()); // back at the list after the preview
    auto* preview = ui::findWindow<shell::TfrmPreview>("frmPreview");
    ASSERT_NE(preview, nullptr);
    EXPECT_NE(preview->pages().pages[0].byText("Pa tLee"), nullptr);
    delete preview;

    // A combo left dropped down is closed with its highlighted entry, which the report takes.
    w.lboReports->setCurrentRow(6);
    w.btnNextClick();
    // Clearing the choice first means the row highlighted in the popup can only reach the report
    // if closing the popup commits it.
    w.cboItemType->chooseNone();
    w.cboItemType->showPopup();
    ASSERT_TRUE(w.cboItemType->popupShown());
    QComboBox* box = test::boxOf(w.cboItemType);
    // Row 1 is only highlighted in the open popup's view; it has not been chosen yet.
    const QModelIndex highlighted = box->model()->index(1, 0);
    box->view()->setCurrentIndex(highlighted);
    const QString chosen = highlighted.data().toString();
    // Preview closes the open popup and takes its highlighted row, so the chosen row becomes 1 and
    // the report's selection label shows that type.
    w.btnNextClick();
    EXPECT_FALSE(w.cboItemType->popupShown());
    EXPECT_EQ(test::chosenRow(w.cboItemType), 1);
    preview = ui::findWindow<shell::TfrmPreview>("frmPreview");
    ASSERT_NE(preview, nullptr);
    ASSERT_NE(preview->pages().pages[0].byName("lblSelection"), nullptr);
    EXPECT_EQ(preview->pages().pages[0].byName("lblSelection")->text, "Type: " + chosen);
    delete preview;

    // Shown again: the first report, the combos emptied.
    w.lboReports->setCurrentRow(4);
    w.hide();
    w.show();
    // Hiding and showing the wizard resets the list to the first report, even though row 4 was
    // selected before, and clears the combo choices.
    EXPECT_EQ(w.lboReports->currentRow(), 0);
    EXPECT_TRUE(w.cboItemType->noneChosen());
}

KT7_SALES_ENGINES(SalesReportsTest);

} // namespace
} // namespace kt7::test
