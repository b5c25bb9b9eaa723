// Inventory Totals and Inventory History over a small company: the totals'
// filter and sort (deleted items listed with empty names), Find outside the
// filter, the jump to history; history's filter (and its refusal of a year or
// period that is not a whole number in range), the drill-downs with their
// rights, and the export byte for byte; on both engines.
#include "support/MasterRows.h"
#include "support/ShowWatch.h"

#include "inventory/InvHistory.h"
#include "inventory/InvHistoryFilterForm.h"
#include "inventory/InvHistoryForm.h"
#include "inventory/InvHistoryReport.h"
#include "inventory/InvTotals.h"
#include "inventory/InvTotalsFilterForm.h"
#include "inventory/InvTotalsForm.h"
#include "inventory/ItemsForm.h"
#include "inventory/InvTotalsReport.h"
#include "inventory/InventoryWindows.h"
#include "ledger/GLBrowse.h"
#include "platform/system/Error.h"
#include "platform/ui/WindowRegistry.h"
#include "shell/KT7Form.h"
#include "shell/ModuleWindows.h"
#include "shell/Rights.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QLocale>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <map>

namespace kt7::test {
namespace {

using inventory::InvHistoryChoice;
using inventory::InvTotalsChoice;
using inventory::TfrmInvHistory;
using inventory::TfrmInvHistoryFilter;
using inventory::TfrmInvTotals;
using inventory::TfrmInvTotalsFilter;

// Checks the Inventory Totals and Inventory History windows and their filter dialogs against a
// small company. It covers readInvTotals, the totals window's filter and sort, the dialog's item
// lookup and the jump from a totals row to history. It also covers history's filter and its
// validation, opening source documents through registered window factories under user rights,
// comma and tab export, and opening both windows from menu commands and the items list. SetUp
// writes balances that include a deleted item and a 0.1 + 0.2 quantity, plus four history rows
// linked to an adjustment, a receipt, an invoice and nothing. Users answers rights by name for the
// main window; TearDown deletes every other window.
class Users : public shell::RightsSource {
public:
    std::map<QString, bool> rights;
    bool anyUser() override { return true; }
    std::optional<bool> right(const QString&, const QString& name) override
    {
        const auto r = rights.find(name);
        return r == rights.end() ? std::nullopt : std::optional<bool>(r->second);
    }
    bool anyUserWithRight(const QString& name) override { return rights.count(name) && rights[name]; }
};

// Wraps a Money parsed from the text in a QVariant, for the UnitCost column.
QVariant money(const char* text) { return QVariant::fromValue(Money::parse(QString::fromLatin1(text)).value()); }

// Runs f and returns the message of the UserError it throws, or an empty string when it throws
// none, so a refusal and its text are checked in one comparison.
template <class F>
QString refusal(F f)
{
    try {
        f();
    } catch (const UserError& e) {
        return e.message();
    }
    return {};
}

class InvTotalsHistoryTest : public MasterEngineTest {
protected:
    void SetUp() override
    {
        MasterEngineTest::SetUp();
        if (IsSkipped()) return;
        writeRow(db(), "Company", {{"CompanyNo", 1}, {"FiscalYear", 2008}});
        writeRow(db(), "Warehse", {{"WarehouseID", 1}, {"WarehouseName", "Main"}});
        writeRow(db(), "Warehse", {{"WarehouseID", 2}, {"WarehouseName", "North"}});
        writeRow(db(), "Item", {{"ItemID", 1}, {"ItemNo", "A-100"}, {"ItemDescription", "Widget"}});
        writeRow(db(), "Item", {{"ItemID", 2}, {"ItemNo", "B-200"}, {"ItemDescription", "Bolt \"big\""}});
        writeRow(db(), "Item", {{"ItemID", 3}, {"ItemNo", "C-300"}, {"ItemDescription", "Anchor"}}); // never moved
        const double tenths = 0.1 + 0.2;                                                             // 0.30000000000000004
        writeRow(db(), "IBalance", {{"ItemID", 1}, {"WarehouseID", 1}, {"QtyOnHand", 5.0}});
        // North's A-1 balance and the 2009 usage use this value, and both the grid and the export
        // show it as 0.3.
        writeRow(db(), "IBalance", {{"ItemID", 1}, {"WarehouseID", 2}, {"QtyOnHand", tenths}});
        writeRow(db(), "IBalance", {{"ItemID", 2}, {"WarehouseID", 1}, {"QtyOnHand", -3.0}});
        writeRow(db(), "IBalance", {{"ItemID", 99}, {"WarehouseID", 1}, {"QtyOnHand", 4.0}}); // item deleted
        // Each history row carries the id column of its source document: ReceiptID 7, ARInvoiceID
        // 9 or AdjustmentID 5. mnuSourceClick passes that id to the matching window factory's
        // locate. Row 4 is an import with no link and no unit cost.
        hist(1, 1, 1, 2008, 3, 3, QDate(2008, 3, 5), 10, money("2.5"), "Receipt R1", {{"ReceiptID", 7}});
        hist(2, 1, 1, 2008, 3, 2, QDate(2008, 3, 20), 4, {}, "Invoice 1001", {{"ARInvoiceID", 9}});
        hist(3, 2, 1, 2008, 4, 1, QDate(2008, 4, 2), -2, money("1.25"), "Count \"Q2\"", {{"AdjustmentID", 5}});
        hist(4, 1, 2, 2009, 1, 5, QDate(2009, 1, 10), tenths, {}, "Usage import", {});
        main = std::make_unique<shell::TfrmKT7>(); // the rights check asks the main window
        // main keeps only the address of users; main is declared after users, so it is destroyed
        // first.
        main->setUsers(&users);
    }
    void TearDown() override
    {
        // Deletes every window but the main one before main itself, then drops the factories the
        // source test registers, so no window or factory carries over into the next test.
        for (QWidget* w : ui::windowsInCreationOrder())
            if (!qobject_cast<shell::TfrmKT7*>(w)) delete w;
        main.reset();
        for (const char* name : {"frmInvAdjustment", "frmInvReceipt", "frmARInvoice"}) shell::unregisterWindowFactory(name);
        MasterEngineTest::TearDown();
    }
    // UnitCost is written only for a valid cost, so rows without one leave the column unset and
    // export an empty field; links adds each source id column.
    void hist(int id, int item, int warehouse, int year, int period, int type, QDate date, double qty, QVariant cost, const char* text,
              QVariantMap links)
    {
        QVariantMap row{{"IHistID", id},     {"ItemID", item},     {"WarehouseID", warehouse},
                        {"GLYear", year},    {"GLPeriod", period}, {"TransType", type},
                        {"TransDate", date}, {"Quantity", qty},    {"TransDescription", text}};
        if (cost.isValid()) row.insert("UnitCost", cost);
        for (auto it = links.begin(); it != links.end(); ++it) row.insert(it.key(), it.value());
        writeRow(db(), "IHist", row);
    }
    // Formats rows as number|description|warehouse|quantity, with the quantity through
    // quantityText.
    static QStringList lines(const QList<inventory::InvTotalsRow>& rows)
    {
        QStringList out;
        for (const auto& r : rows)
            out << QStringLiteral("%1|%2|%3|%4").arg(r.itemNo, r.itemDescription, r.warehouseName, inventory::quantityText(r.qtyOnHand));
        return out;
    }
    // Walks the window's history table from first to eof collecting IHistID, then moves back to
    // the first row so the cursor is left at the top.
    static QList<int> listed(TfrmInvHistory* w)
    {
        QList<int> ids;
        db::Table& t = *w->tblIHist;
        for (t.first(); !t.eof(); t.next()) ids << t.asInteger("IHistID");
        t.first();
        return ids;
    }
    // Turns security on for user bob, with users answering each named right from the map; a name
    // not in the map gives no answer.
    void security(std::map<QString, bool> rights)
    {
        users.rights = std::move(rights);
        main->SecurityActive = true;
        main->CurrentUser = QStringLiteral("bob");
    }

    Users users;
    std::unique_ptr<shell::TfrmKT7> main;
};

TEST(InventoryQuantityText, FifteenSignificantDigitsAtMost)
{
    const struct {
        double value;
        const char* text;
    } cases[] = {{0.1 + 0.2, "0.3"},
                 {-2, "-2"},
                 {12.5, "12.5"},
                 {0, "0"},
                 {1.0 / 3, "0.333333333333333"},
                 {1e20, "100000000000000000000"},
                 {-0.000001, "-0.000001"},
                 {123456.789012, "123456.789012"}};
    // quantityText keeps at most 15 significant digits and no exponent: 1/3 gives fifteen 3s and
    // 0.1 + 0.2 loses its last digit, while 1e20 is written out in full.
    for (const auto& c : cases) EXPECT_EQ(inventory::quantityText(c.value), c.text) << c.value;
}

TEST_P(InvTotalsHistoryTest, TotalsFilterAndSortEachKeepTheOther)
{
    // By item number, the deleted item's empty number comes first. By description, its empty
    // description still leads, then Bolt, then Widget's Main and North lines.
    const QString deleted = "||Main|4", mainW = "A-100|Widget|Main|5", north = "A-100|Widget|North|0.3",
                  bolt = "B-200|Bolt \"big\"|Main|-3";
    const struct {
        int item, warehouse;
        bool byDescription;
        QStringList rows;
    } cases[] = {
        {0, 0, false, {deleted, mainW, north, bolt}},
        {0, 0, true, {deleted, bolt, mainW, north}},
        {1, 0, false, {mainW, north}},
        {0, 2, true, {north}},
        {1, 1, false, {mainW}},
        {3, 0, false, {}}, // never moved: no balance row
    };
    for (const auto& c : cases) {
        InvTotalsChoice choice;
        choice.itemId = c.item;
        choice.warehouseId = c.warehouse;
        choice.byDescription = c.byDescription;
        EXPECT_EQ(lines(inventory::readInvTotals(db(), choice)), c.rows) << c.item << "/" << c.warehouse;
    }

    // The sort is set before the filter, and both before showing, to check that each call keeps
    // what the other set.
    auto* w = TfrmInvTotals::instance();
    w->sortBy(true);
    w->applyFilter(1, 0);
    w->show();
    EXPECT_EQ(w->windowTitle(), "Inventory Totals (Filtered)");
    EXPECT_EQ(lines(w->rows()), QStringList({mainW, north})) << "filtering after sorting keeps the sort";
    w->sortBy(false);
    EXPECT_EQ(w->choice().itemId, 1) << "sorting keeps the filter";
    // Row 1, column 3 is North's 0.30000000000000004, shown through quantityText.
    EXPECT_EQ(w->grid->item(1, 3)->text(), "0.3");
    // Finding an item that the filter hides throws a UserError naming it by number and
    // description.
    EXPECT_EQ(refusal([&] { w->findItemRow(2); }), "'B-200: Bolt \"big\"' not found in list");
    w->applyFilter(0, 0);
    w->FormShow();
    EXPECT_EQ(w->windowTitle(), "Inventory Totals");
    // With the filter cleared and the list by item number, B-200 is the fourth row, after the
    // deleted item, A-100 Main and A-100 North.
    w->findItemRow(2);
    EXPECT_EQ(w->currentRow(), 3);
}

TEST_P(InvTotalsHistoryTest, TotalsFilterDialogResolvesTheTypedItemAndShowsTheWindow)
{
    auto* f = TfrmInvTotalsFilter::instance();
    // An item number with no Item row throws from choice() and leaves the item id at 0.
    QTest::keyClicks(f->editItem, "ZZZ");
    EXPECT_EQ(refusal([&] { f->choice(); }), "Item no. 'ZZZ' not found");
    EXPECT_EQ(f->GetItemID(), 0);
    f->editItem->selectAll();
    QTest::keyClicks(f->editItem, "B-200");
    // The dialog is gone when the window first shows (placed as every list is).
    kt7::test::ShowWatch watch(TfrmInvTotals::instance(), f);
    f->show();
    f->btnOKClick();
    auto* w = ui::findWindow<TfrmInvTotals>("frmInvTotals");
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    // One entry means the totals window showed once, and false means the dialog was hidden by
    // then.
    EXPECT_EQ(watch.dialogShownAtShow, QList<bool>{false});
    EXPECT_EQ(w->windowTitle(), "Inventory Totals (Filtered)");
    EXPECT_EQ(lines(w->rows()), QStringList({"B-200|Bolt \"big\"|Main|-3"}));
    f->btnResetClick();
    EXPECT_EQ(f->editItem->text(), "");
    EXPECT_EQ(f->GetItemID(), 0);

    // History from the totals row: the item and its warehouse.
    w->mnuHistoryClick();
    auto* h = ui::findWindow<TfrmInvHistory>("frmInvHistory");
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(listed(h), QList<int>({3}));
    EXPECT_EQ(h->windowTitle(), "Inventory History (Filtered)");
    auto* hf = TfrmInvHistoryFilter::instance();
    EXPECT_EQ(hf->GetItemID(), 2);
    EXPECT_EQ(hf->GetWarehouseID(), 1);
    EXPECT_EQ(hf->editItem->text(), "B-200");
}

TEST_P(InvTotalsHistoryTest, HistoryFilterChoosesRowsNewestFirst)
{
    auto* w = TfrmInvHistory::instance();
    inventory::prepareInvHistory(w);
    w->show();
    // With no filter, all four rows are listed newest first.
    EXPECT_EQ(listed(w), QList<int>({4, 3, 2, 1}));
    EXPECT_EQ(w->windowTitle(), "Inventory History");
    // Column 0 shows period/year, and column 5 shows the quantity through quantityText, so the
    // 2009 usage of 0.1 + 0.2 reads 0.3.
    EXPECT_EQ(w->cellText(0, 0), "1/2009");
    EXPECT_EQ(w->cellText(0, 4), "Usage");
    EXPECT_EQ(w->cellText(0, 5), "0.3");
    EXPECT_EQ(w->cellText(1, 3), "Bolt \"big\"");

    const struct {
        int item, warehouse, type;
        std::optional<int> year, period;
        QList<int> ids;
    } cases[] = {
        {1, 0, 0, std::nullopt, 3, {2, 1}},        {0, 0, 2, std::nullopt, std::nullopt, {2}},
        {0, 1, 0, 2008, std::nullopt, {3, 2, 1}},  {0, 0, 0, 2009, 1, {4}},
        {2, 2, 0, std::nullopt, std::nullopt, {}},
    };
    for (const auto& c : cases) {
        // Each choice gives item, warehouse, type, year and period, with 0 or nullopt meaning any.
        // Item 1 in period 3 of any year gives rows 2 and 1, and item 2 in North gives none. Every
        // applied choice ticks the Filter menu, even when nothing is listed.
        InvHistoryChoice choice{c.item, c.warehouse, c.type, c.year, c.period};
        w->applyChoice(choice);
        EXPECT_EQ(listed(w), c.ids) << c.item << "/" << c.warehouse << "/" << c.type;
        EXPECT_TRUE(w->mnuFilter->isChecked());
    }

    // The dialog: text that is not a whole number in range is refused, the dialog stays.
    auto* f = TfrmInvHistoryFilter::instance();
    f->prepareFor(w);
    f->yearBox->setAll(false);
    f->yearBox->edit->setText("2008 OR 1");
    // A year must be a whole number from 0 to 2050 and a period from 1 to 12; other text is
    // refused with the text quoted.
    EXPECT_EQ(refusal([&] { f->choice(); }).toStdString(), "'2008 OR 1' is not a valid year...\nEnter a year from 0 to 2050");
    f->yearBox->edit->setText("2008");
    f->periodBox->setAll(false);
    f->periodBox->edit->setText("13");
    EXPECT_EQ(refusal([&] { f->choice(); }).toStdString(), "'13' is not a valid period...\nEnter a period from 1 to 12");
    f->periodBox->edit->setText("3");
    f->cboTransType->setCurrentIndex(3); // PO Receipts
    f->btnOKClick();
    // Year 2008, period 3 and PO receipts leave only row 1.
    EXPECT_EQ(listed(w), QList<int>({1}));
    EXPECT_EQ(w->windowTitle(), "Inventory History (Filtered)");

    // Everything cleared: the filter is off.
    f->prepareFor(w);
    // Reset clears every restriction, and OK with nothing chosen turns the filter off.
    f->btnResetClick();
    f->btnOKClick();
    EXPECT_FALSE(w->mnuFilter->isChecked());
    EXPECT_EQ(w->windowTitle(), "Inventory History");
    EXPECT_EQ(listed(w), QList<int>({4, 3, 2, 1}));
}

TEST_P(InvTotalsHistoryTest, SourceOpensTheDocumentAfterItsRight)
{
    // Factories are removed first, so the import row's click runs with none registered.
    for (const char* name : {"frmInvAdjustment", "frmInvReceipt", "frmARInvoice"}) shell::unregisterWindowFactory(name);
    auto* w = TfrmInvHistory::instance();
    inventory::prepareInvHistory(w);
    auto at = [&](int id) { ASSERT_TRUE(w->tblIHist->locate({"IHistID"}, {id})); };
    QList<int> located;
    bool found = false;
    shell::WindowFactory f;
    f.kind = shell::WindowKind::PerUse;
    f.create = [] { return new QWidget; };
    // locate records each id it is asked for and answers found; false makes the adjustment row
    // report its source as not found.
    f.locate = [&](QWidget*, int id) {
        located << id;
        return found;
    };
    at(4); // imported usage: nothing opens, nothing is asked
    w->mnuSourceClick();
    at(3);
    shell::registerWindowFactory("frmInvAdjustment", f);
    {
        ScriptedPrompt p;
        p.expect("Source not found for 'Count \"Q2\"'...\nIt may have been purged.", "Information", ui::OK);
        w->mnuSourceClick();
    }
    shell::registerWindowFactory("frmInvReceipt", f);
    shell::registerWindowFactory("frmARInvoice", f);
    found = true;
    at(1);
    w->mnuSourceClick();
    at(2);
    w->mnuSourceClick();
    // Adjustment 5, receipt 7 and invoice 9 each reach their own factory's locate, in click order.
    EXPECT_EQ(located, QList<int>({5, 7, 9}));

    // With security on and InvReceipts denied, the receipt row is refused before any locate call,
    // so located keeps three entries.
    security({{"InvHistory", true}, {"InvReceipts", false}});
    at(1);
    {
        ScriptedPrompt p;
        p.expect("bob is not allowed access to Inventory Receipts.", ui::appTitle() + " Security", ui::OK);
        w->mnuSourceClick();
    }
    EXPECT_EQ(located.size(), 3);
}

TEST_P(InvTotalsHistoryTest, ExportWritesEveryFilteredRowByteForByte)
{
    auto* w = TfrmInvHistory::instance();
    inventory::prepareInvHistory(w);
    // Dates follow the system locale's short format and the unit cost its decimal point, so the
    // expected text is built from the same locale.
    const QLocale l = QLocale::system();
    auto date = [&](int y, int m, int d) { return l.toString(QDate(y, m, d), QLocale::ShortFormat); };
    const QString dp = l.decimalPoint();
    // Text fields are quoted with inner quotes doubled, while numbers and type names are not. A
    // missing unit cost leaves an empty field, and every line ends with CR LF.
    const QString expected = "GLYear,Period,Date,Item no.,Description,Type,Quantity,Unit Cost,Warehouse,Transaction Description\r\n"
                             "2009,1,"
                             + date(2009, 1, 10)
                             + ",\"A-100\",\"Widget\",Usage,0.3,,\"North\",\"Usage import\"\r\n"
                               "2008,4,"
                             + date(2008, 4, 2) + ",\"B-200\",\"Bolt \"\"big\"\"\",Adjust,-2,1" + dp
                             + "25,\"Main\",\"Count \"\"Q2\"\"\"\r\n"
                               "2008,3,"
                             + date(2008, 3, 20)
                             + ",\"A-100\",\"Widget\",Sale,4,,\"Main\",\"Invoice 1001\"\r\n"
                               "2008,3,"
                             + date(2008, 3, 5) + ",\"A-100\",\"Widget\",PO Receipt,10,2" + dp + "5,\"Main\",\"Receipt R1\"\r\n";
    EXPECT_EQ(QString::fromLocal8Bit(w->exportBytes("InventoryHistory.txt")), expected);
    // An .xls file takes tabs; the export follows the filter.
    w->applyChoice({1, 0, 2, std::nullopt, std::nullopt});
    // Item 1 with type 2 leaves only the invoice row.
    EXPECT_EQ(QString::fromLocal8Bit(w->exportBytes("InventoryHistory.xls")),
              "GLYear\tPeriod\tDate\tItem no.\tDescription\tType\tQuantity\tUnit Cost\tWarehouse\tTransaction Description\r\n"
              "2008\t3\t"
                  + date(2008, 3, 20) + "\t\"A-100\"\t\"Widget\"\tSale\t4\t\t\"Main\"\t\"Invoice 1001\"\r\n");
}

TEST_P(InvTotalsHistoryTest, MenuCommandsAndItemListJumpsOpenTheWindows)
{
    inventory::registerInventoryWindows();
    // The menu command clears any applied filter, so the second open lists all four rows again
    // with Filter unticked.
    auto* h = qobject_cast<TfrmInvHistory*>(shell::openModuleWindow("InvHistory", "Inventory History", "frmInvHistory"));
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(listed(h), QList<int>({4, 3, 2, 1}));
    h->applyChoice({1, 0, 0, std::nullopt, std::nullopt});
    h = qobject_cast<TfrmInvHistory*>(shell::openModuleWindow("InvHistory", "Inventory History", "frmInvHistory"));
    EXPECT_EQ(listed(h), QList<int>({4, 3, 2, 1})) << "the menu command shows the whole history again";
    EXPECT_FALSE(h->mnuFilter->isChecked());

    // With InvTotals denied, the command shows the security prompt, returns nullptr and creates no
    // filter dialog.
    security({{"InvTotals", false}, {"InvHistory", true}});
    {
        ScriptedPrompt p;
        p.expect("bob is not allowed access to Inventory Totals.", ui::appTitle() + " Security", ui::OK);
        EXPECT_EQ(shell::openModuleWindow("InvTotals", "Inventory Totals", "frmInvTotalsFilter"), nullptr);
    }
    EXPECT_EQ(ui::findWindow("frmInvTotalsFilter"), nullptr);
    // showInvHistoryFor opens history on item 2 alone, which is history row 3.
    h = inventory::showInvHistoryFor(2);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(listed(h), QList<int>({3}));
}

// The items list's Totals, through the window registry: the
// totals window itself on that item in every warehouse, its Filter ticked,
// and no dialog in between.
TEST_P(InvTotalsHistoryTest, ItemsListTotalsOpensTheTotalsWindowOnTheItem)
{
    inventory::registerInventoryWindows();
    inventory::TfrmItems list;
    list.show();
    ASSERT_TRUE(list.LocateItemID(1));
    int modalShown = 0;
    QTimer closer; // a modal dialog would wait for a user: note it and close it
    // Each 20 ms tick closes whatever modal widget is active and counts it, so a dialog opened
    // inside btnTotalsClick cannot block the test.
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (QWidget* m = QApplication::activeModalWidget()) {
            ++modalShown;
            m->close();
        }
    });
    closer.start(20);
    list.btnTotalsClick();
    closer.stop();
    EXPECT_EQ(modalShown, 0) << "no filter dialog between the list and the totals";
    auto* w = ui::findWindow<TfrmInvTotals>(QStringLiteral("frmInvTotals"));
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    // The totals window is filtered to item 1 in any warehouse, so its rows are A-100 in
    // warehouses 1 and 2.
    EXPECT_EQ(w->choice().itemId, 1);
    EXPECT_EQ(w->choice().warehouseId, 0);
    EXPECT_TRUE(w->mnuFilter->isChecked());
    QList<int> warehouses;
    for (const inventory::InvTotalsRow& r : w->rows()) {
        EXPECT_EQ(r.itemId, 1);
        warehouses << r.warehouseId;
    }
    EXPECT_EQ(warehouses, QList<int>({1, 2}));
    EXPECT_EQ(TfrmInvTotalsFilter::instance()->GetItemID(), 1) << "the filter dialog shows the same choice";
}

// Runs each TEST_P of the fixture once per database engine.
KT7_BOTH_ENGINES(InvTotalsHistoryTest);

} // namespace
} // namespace kt7::test
