// The figures of the valuation and perpetual reports on a small company:
// unit costs by costing method, values rounded to cents, the warehouse and
// item-type restrictions, deleted items; the perpetual roll-back with a
// receipt, a sale, an adjustment and imported rows around the chosen period,
// a later year counting as later periods, and a chosen warehouse ignoring
// the others; on both engines.
#include "support/MasterRows.h"
#include "support/LookupChoice.h"

#include "inventory/InvReportData.h"
#include "inventory/InvReports.h"
#include "inventory/InvReportsForm.h"
#include "platform/report/PrinterService.h"
#include "platform/system/Error.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>

namespace kt7::test {
namespace {

using inventory::InvReport;
using inventory::InvReportLine;
using inventory::InvReportOptions;

// Checks the rows that invReportLines and invReportPrintLines give for the inventory valuation and
// perpetual reports, the report objects' names and column heads, the period parser and the report
// wizard's options. SetUp writes two item types with costing methods 1 and 2, two warehouses,
// three items and on-hand balances, one of them for the deleted item 99. It also writes history
// rows for A-1 in periods 2 to 4 of 2008 and period 1 of 2009. The values and perpetual helpers
// flatten each report line into one string, so a whole report compares as a list. Options are
// given as warehouse, item type, period and year, with 0 meaning any.
QVariant money(const char* text) { return QVariant::fromValue(Money::parse(QString::fromLatin1(text)).value()); }

// Every TEST_P here runs once per database engine; SetUp returns early when the engine is skipped,
// so no rows are written then.
class InvReportDataTest : public MasterEngineTest {
protected:
    void SetUp() override
    {
        MasterEngineTest::SetUp();
        if (IsSkipped()) return;
        // Costing method 1 values an item at WgtAvgCost and method 2 at StandardCost. A-1 (type 1,
        // average 0.3333, standard 9) reports 0.3333, while B-2 (type 2, average 7, standard 2.5)
        // reports 2.5.
        writeRow(db(), "ItemType", {{"ItemTypeID", 1}, {"TypeName", "Hardware"}, {"CostingMethod", 1}});
        writeRow(db(), "ItemType", {{"ItemTypeID", 2}, {"TypeName", "Parts"}, {"CostingMethod", 2}});
        writeRow(db(), "Warehse", {{"WarehouseID", 1}, {"WarehouseName", "Main"}});
        writeRow(db(), "Warehse", {{"WarehouseID", 2}, {"WarehouseName", "North"}});
        // Only A-1 and C-3 get this account; B-2 is written with 0, which the GL-account report
        // shows as an empty account.
        const int stock = writeAccount(db(), "1300", "Inventory");
        item(1, "A-1", "Widget", 1, "0.3333", "9", stock);
        item(2, "B-2", "Bolt", 2, "7", "2.5", 0);
        item(3, "C-3", "Nut", 1, "1.25", "0", stock);
        // A-1 holds 3 in Main and 10 in North, 13 in all; C-3 is negative and only in North, so a
        // Main-only report leaves it out.
        balance(1, 1, 3);
        balance(1, 2, 10);
        balance(2, 1, 3);
        balance(3, 2, -4);
        // With no Item row, its lines have an empty type and number and a zero unit cost, and they
        // sort ahead of every real item.
        balance(99, 1, 2); // the item was deleted
        // TransType 1 is adjust, 2 sale, 3 PO receipt, 4 manufacturing receipt and 5 usage, as the
        // printed report names them. Period 3 of 2008 is the period chosen in most checks. The
        // period-2 row lies before it, and the period-4 and 2009 rows are later and get rolled
        // back off the quantity on hand.
        hist(1, 1, 2008, 2, 3, {2008, 2, 20}, 5, "Before the period");
        hist(1, 1, 2008, 3, 3, {2008, 3, 5}, 4, "Receipt");
        hist(1, 2, 2008, 3, 2, {2008, 3, 10}, 1, "Sale north");
        hist(1, 1, 2008, 3, 1, {2008, 3, 15}, -1, "Count");
        hist(1, 1, 2008, 3, 4, {2008, 3, 20}, 1, "Made");
        hist(1, 2, 2008, 3, 5, {2008, 3, 25}, 2, "Used north");
        hist(1, 1, 2008, 4, 2, {2008, 4, 2}, 3, "Sale next period");
        hist(1, 1, 2009, 1, 5, {2009, 1, 5}, 0.5, "Used next year");
    }
    void item(int id, const char* no, const char* text, int type, const char* avg, const char* standard, int account)
    {
        writeRow(db(), "Item",
                 {{"ItemID", id},
                  {"ItemNo", no},
                  {"ItemDescription", text},
                  {"ItemTypeID", type},
                  {"WgtAvgCost", money(avg)},
                  {"StandardCost", money(standard)},
                  {"InventoryGLAccountID", account}});
    }
    void balance(int item, int warehouse, double qty)
    {
        writeRow(db(), "IBalance", {{"ItemID", item}, {"WarehouseID", warehouse}, {"QtyOnHand", qty}});
    }
    void hist(int item, int warehouse, int year, int period, int type, QDate date, double qty, const char* text)
    {
        writeRow(db(), "IHist",
                 {{"ItemID", item},
                  {"WarehouseID", warehouse},
                  {"GLYear", year},
                  {"GLPeriod", period},
                  {"TransType", type},
                  {"TransDate", date},
                  {"Quantity", qty},
                  {"TransDescription", text}});
    }
    // Flattens each valuation line to type|item|warehouse|quantity|unit cost to 4 places|value to
    // 2 places; empty options restrict neither warehouse nor type.
    QStringList values(InvReport r, InvReportOptions o = {})
    {
        QStringList out;
        for (const InvReportLine& l : inventory::invReportLines(db(), r, o))
            out << QStringLiteral("%1|%2|%3|%4|%5|%6")
                       .arg(l.typeName, l.itemNo, l.warehouseName, QString::number(l.quantity), l.unitCost.toString(4),
                            l.value.toString(2));
        return out;
    }
    // Gives each line's opening quantity and, for each movement, month-day, type, quantity and
    // running balance; the two summary reports also add receipts, adjustments, sales and closing.
    // trimmed drops the leading spaces that an empty item number and warehouse leave.
    QStringList perpetual(InvReport r, InvReportOptions o)
    {
        QStringList out;
        for (const InvReportLine& l : inventory::invReportLines(db(), r, o)) {
            QString s = QStringLiteral("%1 %2 open %3").arg(l.itemNo, l.warehouseName).arg(l.opening);
            for (const InvReportLine::Move& m : l.moves)
                s += QStringLiteral(" | %1 %2 %3 = %4").arg(m.date.toString("MM-dd")).arg(m.transType).arg(m.quantity).arg(m.balance);
            if (r == InvReport::PerpetualSummaryByItem || r == InvReport::PerpetualSummaryByTypeItem)
                s += QStringLiteral(" | R %1 A %2 S %3 close %4").arg(l.receipts).arg(l.adjustments).arg(l.sales).arg(l.closing);
            out << s.trimmed();
        }
        return out;
    }
};

TEST_P(InvReportDataTest, ValuationUsesTheCostOfTheCostingMethodRoundedToCents)
{
    // Worked: A-1 totals 3 + 10 = 13 at 0.3333, so 4.3329 rounds to 4.33, and C-3 is -4 × 1.25 =
    // -5.00. Lines sort by item number, with the deleted item's empty number first.
    EXPECT_EQ(values(InvReport::ValueByItem), QStringList({"|||2|0.0000|0.00", "Hardware|A-1||13|0.3333|4.33", "Parts|B-2||3|2.5000|7.50",
                                                           "Hardware|C-3||-4|1.2500|-5.00"}));
    // One warehouse: only its quantities; an item without a balance row there is left out.
    EXPECT_EQ(values(InvReport::ValueByItem, {1, 0}),
              QStringList({"|||2|0.0000|0.00", "Hardware|A-1||3|0.3333|1.00", "Parts|B-2||3|2.5000|7.50"}));
    // Warehouse 1 and type 2 together leave only B-2.
    EXPECT_EQ(values(InvReport::ValueByItem, {1, 2}), QStringList({"Parts|B-2||3|2.5000|7.50"}));
    // These lines sort by type name, then item, then warehouse, so the deleted item's empty type
    // comes first and Parts comes last.
    EXPECT_EQ(values(InvReport::ValueByTypeItemWhse, {1, 2}), // offers neither option: everything
              QStringList({"||Main|2|0.0000|0.00", "Hardware|A-1|Main|3|0.3333|1.00", "Hardware|A-1|North|10|0.3333|3.33",
                           "Hardware|C-3|North|-4|1.2500|-5.00", "Parts|B-2|Main|3|2.5000|7.50"}));
    // A-1's North line is 10 × 0.3333 = 3.333, printed as 3.33; each warehouse line is rounded on
    // its own.
    EXPECT_EQ(values(InvReport::ValueByItemWhse, {2, 1}), // the item type only: the warehouse is not offered
              QStringList({"Hardware|A-1|Main|3|0.3333|1.00", "Hardware|A-1|North|10|0.3333|3.33", "Hardware|C-3|North|-4|1.2500|-5.00"}));
    // Read directly to reach glAccount, which values does not print; B-2's zero account and the
    // deleted item both give an empty account, and these sort first.
    const QList<InvReportLine> gl = inventory::invReportLines(db(), InvReport::ValueByGLAccountItem, {});
    QStringList accounts;
    for (const InvReportLine& l : gl) accounts << l.glAccount + "/" + l.itemNo;
    EXPECT_EQ(accounts, QStringList({"/", "/B-2", "1300/A-1", "1300/C-3"}));
}

TEST_P(InvReportDataTest, PerpetualRollsBackFromTheQuantityOnHand)
{
    // all is every warehouse for period 3 of 2008; main is warehouse 1 alone for the same period.
    const InvReportOptions all{0, 0, 3, 2008}, main{1, 0, 3, 2008};
    // Receipts take the imported manufacturing receipt, sales the imported usage: opening + movements = closing.
    EXPECT_EQ(perpetual(InvReport::PerpetualSummaryByItem, all),
              QStringList({"open 2 | R 0 A 0 S 0 close 2", "A-1  open 15.5 | R 5 A -1 S 3 close 16.5", "B-2  open 3 | R 0 A 0 S 0 close 3",
                           "C-3  open -4 | R 0 A 0 S 0 close -4"}));
    // Main only: 3 on hand plus 3 and 0.5 rolled back closes at 6.5. The North sale and usage drop
    // out, so opening is 6.5 - 5 + 1 = 2.5. C-3 has no Main balance row and is left out.
    EXPECT_EQ(perpetual(InvReport::PerpetualSummaryByItem, main),
              QStringList({"open 2 | R 0 A 0 S 0 close 2", "A-1  open 2.5 | R 5 A -1 S 0 close 6.5", "B-2  open 3 | R 0 A 0 S 0 close 3"}));
    // Main's period-3 movements are listed in date order with running balances: 2.5 + 4 = 6.5,
    // then - 1 = 5.5, then + 1 = 6.5. Items with no movement show only their opening.
    EXPECT_EQ(perpetual(InvReport::PerpetualByItem, main),
              QStringList({"open 2", "A-1  open 2.5 | 03-05 3 4 = 6.5 | 03-15 1 -1 = 5.5 | 03-20 4 1 = 6.5", "B-2  open 3"}));
    // North's A-1 has no later movements, so its closing is its 10 on hand and its opening is 10 +
    // 1 + 2 = 13.
    EXPECT_EQ(perpetual(InvReport::PerpetualByItemWhse, {1, 0, 3, 2008}), // the warehouse is not offered
              QStringList({"Main open 2", "A-1 Main open 2.5 | 03-05 3 4 = 6.5 | 03-15 1 -1 = 5.5 | 03-20 4 1 = 6.5",
                           "A-1 North open 13 | 03-10 2 1 = 12 | 03-25 5 2 = 10", "B-2 Main open 3", "C-3 North open -4"}));
    // A period after every movement: opening = closing = on hand now, no lines.
    EXPECT_EQ(perpetual(InvReport::PerpetualByTypeItem, {0, 0, 2, 2009}),
              QStringList({"open 2", "A-1  open 13", "C-3  open -4", "B-2  open 3"}));
    // The period before the receipt: the later year's usage and next period's sale count as later.
    EXPECT_EQ(perpetual(InvReport::PerpetualSummaryByTypeItem, {1, 0, 2, 2008}),
              QStringList({"open 2 | R 0 A 0 S 0 close 2", "A-1  open -2.5 | R 5 A 0 S 0 close 2.5", "B-2  open 3 | R 0 A 0 S 0 close 3"}));
}

TEST_P(InvReportDataTest, PrintedLinesCarryTheItemTypeAndReportTotals)
{
    // Passes invReportLines through invReportPrintLines and joins each printed line's cells with
    // |, marking bold lines (type heads and totals) with a leading *.
    auto printed = [&](InvReport r, InvReportOptions o = {}) {
        QStringList out;
        for (const inventory::InvPrintLine& l : inventory::invReportPrintLines(inventory::invReportLines(db(), r, o), r))
            out << (l.bold ? "*" : "") + l.cells.join("|");
        return out.join("\n").toStdString();
    };
    // An item in two warehouses gets "Item Total:", its number only on its first line; one in one warehouse none.
    EXPECT_EQ(printed(InvReport::ValueByTypeItemWhse), "*|||||\n"
                                                       "||Main|2|0.00|0.00\n"
                                                       "*|||Type Total:||0.00\n"
                                                       "*Hardware|||||\n"
                                                       "A-1|Widget|Main|3|0.3333|1.00\n"
                                                       "||North|10|0.3333|3.33\n"
                                                       "*||Item Total:|13||4.33\n"
                                                       "C-3|Nut|North|-4|1.25|(5.00)\n"
                                                       "*|||Type Total:||(0.67)\n"
                                                       "*Parts|||||\n"
                                                       "B-2|Bolt|Main|3|2.50|7.50\n"
                                                       "*|||Type Total:||7.50\n"
                                                       "*Report Total:|||||6.83");
    // Warehouse 1 only: the deleted item 0.00, Hardware just A-1's Main 1.00, Parts 7.50, for a
    // total of 8.50.
    EXPECT_EQ(printed(InvReport::ValueByType, {1, 0}), "|0.00\nHardware|1.00\nParts|7.50\n*Report Total:|8.50");
    // Type 1 with no warehouse restriction gives Hardware only. Movements print their type names
    // and dates as day, short month and two-digit year, and each warehouse block ends with an
    // empty line.
    EXPECT_EQ(printed(InvReport::PerpetualByItemWhse, {0, 1, 3, 2008}), "A-1|Widget|Main|||Opening Balance:||2.5\n"
                                                                        "|||05 Mar 08|PO Receipt|Receipt|4|6.5\n"
                                                                        "|||15 Mar 08|Adjust|Count|-1|5.5\n"
                                                                        "|||20 Mar 08|Mfg Receipt|Made|1|6.5\n"
                                                                        "|||||||\n"
                                                                        "||North|||Opening Balance:||13\n"
                                                                        "|||10 Mar 08|Sale|Sale north|1|12\n"
                                                                        "|||25 Mar 08|Usage|Used north|2|10\n"
                                                                        "|||||||\n"
                                                                        "C-3|Nut|North|||Opening Balance:||-4\n"
                                                                        "|||||||");
}

TEST_P(InvReportDataTest, EachReportGoesByItsOwnNameAndPrintsItsOwnColumnHeads)
{
    report::RecordingPrinter printer;
    const char* const names[] = {"rptValueByItem",
                                 "rptValueByItemWhse",
                                 "rptValueByType",
                                 "rptValueByTypeItem",
                                 "rptValueByTypeItemWhse",
                                 "rptValueByGLAccountItem",
                                 "rptPerpetualByItem",
                                 "rptPerpetualByItemWhse",
                                 "rptPerpetualByTypeItem",
                                 "rptPerpetualByTypeItemWhse",
                                 "rptPerpetualSummaryByItem",
                                 "rptPerpetualSummaryByTypeItem"};
    // Collects the first page's ColumnHeader texts, with line breaks turned to spaces so two-line
    // heads compare as one string.
    auto heads = [](const report::PageModel& m) {
        QStringList out;
        for (const report::PageText& t : m.pages[0].texts)
            if (t.band == "ColumnHeader") out << QString(t.text).replace('\n', ' ');
        return out;
    };
    // names[r] is taken by enum value, so the array lists the reports in InvReport order.
    for (int r = 0; r < inventory::kInvReportCount; ++r) {
        inventory::TrptInvReport rep(db(), InvReport(r), {0, 0, 3, 2008}, {});
        EXPECT_EQ(rep.objectName(), names[r]);
        const report::PageModel m = rep.layout();
        EXPECT_EQ(heads(m), inventory::invReportHeadings(InvReport(r))) << names[r];
    }
    EXPECT_EQ(inventory::invReportHeadings(InvReport::ValueByTypeItem),
              QStringList({"Type", "Item no.", "Description", "Quantity On Hand", "Unit Cost", "Value"}));
    EXPECT_EQ(inventory::invReportHeadings(InvReport::ValueByGLAccountItem),
              QStringList({"GL Account", "Item no.", "Description", "Quantity On Hand", "Unit Cost", "Value"}));
    // The group's heading prints across the columns; the item lines leave the group's column empty.
    inventory::TrptInvReport byAccount(db(), InvReport::ValueByGLAccountItem, {}, {});
    const report::Page& page = byAccount.layout().pages[0];
    // The account heading is the number and name with two spaces between them. Its width of at
    // least 100 shows it spans the columns, while the item line puts A-1 in cell c1.
    const report::PageText* account = page.byText("1300  Inventory");
    ASSERT_TRUE(account);
    EXPECT_GE(account->rect.width(), 100);
    ASSERT_TRUE(page.byText("A-1"));
    EXPECT_EQ(page.byText("A-1")->name, "c1");
}

// The wizard's period; its year is the year boxes' one reader's (TwoDigitYearTest).
TEST(InvReportsWizard, Period)
{
    EXPECT_EQ(inventory::parseReportPeriod("7"), 7);
    // Only whole numbers 1 to 12 pass; out of range, non-numeric and empty text each throw the
    // same UserError, and ADD_FAILURE flags any text that returns instead.
    for (const char* bad : {"0", "13", "x", ""}) {
        try {
            inventory::parseReportPeriod(bad);
            ADD_FAILURE() << bad;
        } catch (const UserError& e) {
            EXPECT_EQ(e.message().toStdString(), "Period must be between 1 and 12");
        }
    }
}

TEST_P(InvReportDataTest, WizardReadsOnlyTheOptionsTheReportOffers)
{
    // The wizard's default period and year come from this company row's DefaultPeriodPP and
    // DefaultPeriodYYYY.
    writeRow(db(), "Company", {{"CompanyNo", 1}, {"DefaultPeriodPP", 3}, {"DefaultPeriodYYYY", 2008}});
    auto* w = inventory::TfrmInvReports::instance();
    w->show();
    EXPECT_EQ(w->lboReports->currentRow(), 0);
    EXPECT_EQ(w->GetPeriod(), 3);
    EXPECT_EQ(w->GetYear(), 2008);
    test::chooseText(w->cboWarehouse, "Main");
    test::chooseText(w->cboItemType, "Hardware");
    // selection() describes the chosen restrictions, with five spaces between the warehouse and
    // the type.
    EXPECT_EQ(w->selection(), "Warehouse: Main     Type: Hardware");
    w->lboReports->setCurrentRow(1); // Value by Item /Warehouse: the type only
    w->btnNextClick();
    // After Next the options panel hides the warehouse box for this report. options() then gives
    // warehouse 0 even though Main is still chosen in the box.
    EXPECT_TRUE(w->PanelOptions->isVisible());
    EXPECT_FALSE(w->cboWarehouse->isVisible());
    EXPECT_EQ(w->options().warehouseId, 0);
    EXPECT_EQ(w->options().itemTypeId, 1);
    EXPECT_EQ(w->selection(), "Type: Hardware");
    w->btnBackClick();
    w->lboReports->setCurrentRow(4); // Value by Type /Item /Warehouse: everything
    EXPECT_EQ(w->selection(), "");
    // ValidateYearEdit completes the two-digit year 9 to 2009.
    w->editGLYear->setText("9");
    w->ValidateYearEdit();
    EXPECT_EQ(w->GetYear(), 2009);
    // Shown again: the first report and the default period.
    w->hide();
    // Showing the wizard again resets it to the first report and the company's default year, and
    // clears the warehouse.
    w->show();
    EXPECT_EQ(w->lboReports->currentRow(), 0);
    EXPECT_EQ(w->GetYear(), 2008);
    EXPECT_EQ(w->GetWarehouseID(), 0);
}

// Runs each TEST_P of the fixture once per database engine.
KT7_BOTH_ENGINES(InvReportDataTest);

} // namespace
} // namespace kt7::test
