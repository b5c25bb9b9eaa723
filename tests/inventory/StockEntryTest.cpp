// Entry of inventory receipts and adjustments (the document model and its
// windows), their lists and the posting dialogs.
#include "inventory/InvAdjustmentForm.h"
#include "support/LookupChoice.h"
#include "inventory/InvReceiptForm.h"
#include "inventory/ItemSearchForm.h"
#include "documents/LineGrid.h"
#include "inventory/StockDocumentsForm.h"
#include "inventory/StockDocumentsReport.h"
#include "inventory/StockEntry.h"
#include "inventory/StockPostForm.h"

#include "platform/db/Query.h"
#include "platform/system/Clock.h"
#include "platform/system/Error.h"
#include "platform/ui/WindowRegistry.h"
#include "support/MasterRows.h"
#include "support/ScriptedPrompt.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QPushButton>
#include <QTest>
#include <QLabel>
#include <QLineEdit>
#include <QCoreApplication>
#include <QPointer>
#include <QTimer>
#include <gtest/gtest.h>

using namespace kt7;
using namespace kt7::inventory;
using kt7::Money;

namespace {

// Seeds company 1 with fiscal year 2008 and default period 5/2008, a home currency, vendor 10
// ("V10", "Acme"), the stocked item type 1, warehouses 1 "Main" and 2 "North", and items 1 and 2
// numbered "I1" and "I2".
class StockEntryTest : public test::MasterEngineTest {
protected:
    void SetUp() override
    {
        MasterEngineTest::SetUp();
        // When the base SetUp skipped the test, nothing is seeded and the clock is left alone.
        if (IsSkipped()) return;
        // New documents take their date from this fixed clock, so they are dated 15 May 2008.
        setClock(&clock_);
        test::writeRow(db(), "Company", {{"CompanyNo", 1}, {"FiscalYear", 2008}, {"DefaultPeriodYYYY", 2008}, {"DefaultPeriodPP", 5}});
        test::writeRow(db(), "Currency", {{"CurrencyID", 1}, {"CurrencyName", "Home"}, {"ExchangeRate", 1.0}});
        test::writeRow(db(), "Vendor", {{"VendorID", 10}, {"VendorNo", "V10"}, {"VendorName", "Acme"}, {"CurrencyID", 1}});
        test::writeRow(db(), "ItemType", {{"ItemTypeID", 1}, {"TypeName", "Stock"}, {"Inventory", true}, {"CostingMethod", 1}});
        test::writeRow(db(), "Warehse", {{"WarehouseID", 1}, {"WarehouseName", "Main"}});
        test::writeRow(db(), "Warehse", {{"WarehouseID", 2}, {"WarehouseName", "North"}});
        for (int id : {1, 2})
            test::writeRow(db(), "Item",
                           {{"ItemID", id},
                            {"ItemNo", QString("I%1").arg(id)},
                            {"ItemDescription", QString("Item %1").arg(id)},
                            {"ItemTypeID", 1},
                            {"SalesGLAccountID", 1}});
    }
    void TearDown() override
    {
        // The clock is reset before the fixture, and with it clock_, is destroyed, so no later
        // code reaches a dangling clock.
        setClock(nullptr);
        MasterEngineTest::TearDown();
    }
    int count(const QString& table) { return test::rowCount(db(), table); }
    FixedClock clock_{QDate(2008, 5, 15)};
};

// A receipt filled with one good line of item 1.
void fillReceipt(StockEntry& e, int warehouse = 1)
{
    e.header().vendorId = 10;
    e.header().warehouseId = warehouse;
    // A failing ASSERT_TRUE here only returns from fillReceipt; the calling test keeps running.
    ASSERT_TRUE(e.appendLine().allowed());
    // The line is quantity 5 of item 1 at 2.50 (250 cents).
    e.setQuantity(0, 5);
    e.setItem(0, 1);
    e.setUnitCost(0, Money::fromCents(250));
}

TEST_P(StockEntryTest, NewDocumentsNumberFromTheCounterAndDefaultThePeriod)
{
    StockEntry r(db(), StockDocumentKind::Receipt);
    r.startNew();
    // A company's first receipt gets ID 0 and number "1001", with the period taken from the
    // company defaults (5/2008).
    EXPECT_EQ(r.header().id, 0); // the first receipt of a company
    EXPECT_EQ(r.header().receiptNo, "1001");
    EXPECT_EQ(r.header().glPeriod, 5);
    EXPECT_EQ(r.header().glYear, 2008);
    EXPECT_EQ(r.header().date, QDate(2008, 5, 15));
    EXPECT_EQ(r.caption(), "New Inventory Receipt");
    // Cancelling does not give its ID and number back: the next receipt gets ID 1 and "1002".
    r.cancel();
    StockEntry second(db(), StockDocumentKind::Receipt);
    second.startNew();
    EXPECT_EQ(second.header().id, 1); // the cancelled receipt's numbers stay used
    EXPECT_EQ(second.header().receiptNo, "1002");
    // Adjustments count on their own, so the first one is again ID 0.
    StockEntry a(db(), StockDocumentKind::Adjustment);
    a.startNew();
    EXPECT_EQ(a.header().id, 0);
    EXPECT_EQ(a.caption(), "New Inventory Adjustment");
    // startNew and cancel write no document rows.
    EXPECT_EQ(count("IReceipt") + count("IAdjust"), 0);
}

TEST_P(StockEntryTest, SaveChecksInOrderAndWritesHeaderAndLinesTogether)
{
    StockEntry e(db(), StockDocumentKind::Receipt);
    e.startNew();
    // Header checks run in order: vendor, then warehouse (ID 0 reads as "no longer exists"), then
    // whether any line exists.
    EXPECT_EQ(e.save().message, "Field 'Vendor' must have a value");
    e.header().vendorId = 10;
    EXPECT_EQ(e.save().message, "Warehouse no longer exists");
    e.header().warehouseId = 1;
    EXPECT_EQ(e.save().message, "Quantities have not been entered");
    e.appendLine();
    e.appendLine(); // left blank: dropped on save
    // Every line refusal carries this suffix.
    const QString undo = "...\nMake changes or press Esc to undo";
    struct Step {
        std::function<void()> change;
        QString expected;
        int column;
    };
    // The steps build on each other and trace the order of line checks: quantity first (item 99
    // but no quantity), then a missing item, an unknown item, a missing cost, and finally a
    // negative cost.
    const QList<Step> steps = {
        {[&] { e.setItem(0, 99); }, "Field 'Quantity' must have a value" + undo, int(StockColumn::Quantity)},
        {[&] {
             e.setQuantity(0, -3);
             e.setItem(0, 0);
         },
         "Field 'Item no.' must have a value" + undo, int(StockColumn::ItemNo)},
        {[&] { e.setItem(0, 99); }, "Item not found" + undo, int(StockColumn::ItemNo)},
        {[&] { e.setItem(0, 1); }, "Field 'Unit Cost' must have a value" + undo, int(StockColumn::UnitCost)},
        {[&] { e.setUnitCost(0, Money::fromCents(-1)); }, "Field 'Unit Cost' must not be less than zero" + undo,
         int(StockColumn::UnitCost)},
    };
    for (const Step& s : steps) {
        s.change();
        // Leaving the line runs the same checks; a line left blank passes.
        const Decision left = e.checkLine(0);
        EXPECT_EQ(left.message, s.expected);
        EXPECT_EQ(left.column, s.column);
        // Each pass appends another blank line; all of them pass checkLine and are dropped on
        // save, which is why only one IRecDet row is written.
        e.appendLine();
        EXPECT_TRUE(e.checkLine(1).allowed());
        const Decision d = e.save();
        EXPECT_EQ(d.message, s.expected);
        // save's refusal also names the lines field and the column, so the window can put the
        // cursor on the failing cell.
        EXPECT_EQ(d.field, StockLinesField);
        EXPECT_EQ(d.column, s.column);
        EXPECT_EQ(count("IReceipt"), 0);
    }
    e.setUnitCost(0, Money()); // a negative quantity at 0.00 is accepted
    ASSERT_TRUE(e.save().allowed());
    EXPECT_EQ(count("IReceipt"), 1);
    EXPECT_EQ(count("IRecDet"), 1);
    // The stored detail keeps the signed quantity -3 under receipt ID 0.
    EXPECT_EQ(test::valueOf(db(), "IRecDet", "ReceiptID", 0, "QtyReceived").toDouble(), -3.0);
    EXPECT_EQ(test::valueOf(db(), "IReceipt", "ReceiptID", 0, "ReceiptNo").toString(), "1001");

    // An adjustment's quantity is a signed quantity taken as it is (a blank
    // one is 0); only its item is checked, on leaving the line and on saving.
    struct AdjLine {
        const char* name;
        int itemId;
        std::optional<double> quantity;
        QString refusal; // empty: the line is taken
        double storedQuantity;
    };
    // Traced cases: a missing quantity is stored as 0.0, a negative one as it is, and only a
    // missing or unknown item is refused, in the item number column.
    const AdjLine adjLines[] = {
        {"item without a quantity", 2, std::nullopt, {}, 0.0},
        {"quantity 0", 2, 0.0, {}, 0.0},
        {"negative quantity", 2, -4.5, {}, -4.5},
        {"quantity without an item", 0, 3.0, "Field 'Item no.' must have a value" + undo, 0.0},
        {"item that does not exist", 99, 3.0, "Item not found" + undo, 0.0},
    };
    for (const AdjLine& c : adjLines) {
        SCOPED_TRACE(c.name);
        StockEntry a(db(), StockDocumentKind::Adjustment);
        a.startNew();
        a.header().warehouseId = 2;
        a.header().description = "Count";
        a.appendLine();
        a.setItem(0, c.itemId);
        // Passing std::nullopt leaves the quantity blank.
        a.setQuantity(0, c.quantity);
        EXPECT_EQ(a.checkLine(0).message, c.refusal);
        const int before = count("IAdjDet");
        const Decision saved = a.save();
        EXPECT_EQ(saved.message, c.refusal);
        if (!c.refusal.isEmpty()) {
            EXPECT_EQ(saved.column, int(StockColumn::ItemNo));
            EXPECT_EQ(count("IAdjDet"), before);
            continue;
        }
        ASSERT_EQ(count("IAdjDet"), before + 1);
        const QVariant stored = test::valueOf(db(), "IAdjDet", "AdjustmentID", a.header().id, "Quantity");
        EXPECT_FALSE(stored.isNull());
        EXPECT_EQ(stored.toDouble(), c.storedQuantity);
        // After save, the entry's own line also holds the stored value, so a blank quantity reads
        // 0.0 there too.
        EXPECT_EQ(a.lines().at(0).quantity, c.storedQuantity);
    }

    // Its description is required.
    StockEntry a(db(), StockDocumentKind::Adjustment);
    a.startNew();
    a.header().warehouseId = 2;
    a.appendLine();
    a.setItem(0, 2);
    // With a valid line and no quantity, the only refusal left is the empty description.
    EXPECT_EQ(a.save().message, "Field 'Description' must have a value");
}

// The vendor was chosen while it could be; suspended since, a new receipt is
// not written for it, while a stored one still saves.
TEST_P(StockEntryTest, ANewReceiptRefusesAVendorSuspendedSinceItWasChosen)
{
    // The flag is changed straight in the table, behind the entry's back, to model a suspension
    // made after the vendor was chosen.
    auto suspend = [&](bool suspended) {
        db::Query q(db());
        q.lines() << R"(UPDATE "Vendor" SET "Suspended" = :s WHERE "VendorID" = 10)";
        q.bind("s", suspended);
        q.exec();
    };
    StockEntry e(db(), StockDocumentKind::Receipt);
    e.startNew();
    fillReceipt(e);
    suspend(true);
    const Decision d = e.save();
    EXPECT_TRUE(d.refused());
    // The message names the vendor as "number: name", and the decision points at the vendor field.
    EXPECT_EQ(d.message, "Vendor 'V10: Acme' has been suspended");
    EXPECT_EQ(d.field, StockVendorField);
    EXPECT_EQ(count("IReceipt"), 0);
    suspend(false);
    // Once the vendor is unsuspended, the same unsaved entry saves.
    ASSERT_TRUE(e.save().allowed());
    suspend(true);
    StockEntry stored(db(), StockDocumentKind::Receipt);
    // open returns false when the document cannot be loaded; the test stops there rather than edit
    // nothing.
    ASSERT_TRUE(stored.open(e.header().id));
    ASSERT_TRUE(stored.setQuantity(0, 6).allowed());
    EXPECT_TRUE(stored.save().allowed()) << "a stored receipt keeps its vendor";
}

TEST_P(StockEntryTest, PeriodWarningAndIdClash)
{
    // This adjustment is written straight into the table with ID 0, so the counter has not moved
    // past it.
    test::writeRow(db(), "IAdjust",
                   {{"AdjustmentID", 0},
                    {"GLYear", 2008},
                    {"GLPeriod", 5},
                    {"AdjDate", QDate(2008, 5, 1)},
                    {"AdjDescription", "Imported"},
                    {"WarehouseID", 1}});
    StockEntry a(db(), StockDocumentKind::Adjustment);
    a.startNew();
    ASSERT_EQ(a.header().id, 0); // taken already by the imported row
    a.header().description = "Spoilage";
    a.header().warehouseId = 1;
    a.appendLine();
    a.setItem(0, 1);
    a.setQuantity(0, -2);
    // 2007 comes before the company's fiscal year of 2008, so save refuses with the period field.
    a.header().glYear = 2007; // before the fiscal year
    const Decision d = a.save();
    EXPECT_TRUE(d.refused());
    EXPECT_EQ(d.field, StockPeriodField);
    a.header().glYear = 2008;
    ASSERT_TRUE(a.save().allowed());
    // The clash of the ID took the next one; nothing reported as a number clash.
    EXPECT_EQ(count("IAdjust"), 2);
    // Save took the next free ID, 1, instead of failing on the clash with row 0.
    EXPECT_EQ(test::valueOf(db(), "IAdjust", "AdjustmentID", 1, "AdjDescription").toString(), "Spoilage");
}

TEST_P(StockEntryTest, CancelRestoresTheStoredLinesAndPostedDocumentsStayShown)
{
    StockEntry e(db(), StockDocumentKind::Receipt);
    e.startNew();
    fillReceipt(e);
    e.appendLine();
    e.setQuantity(1, 1.5);
    e.setItem(1, 2);
    // Money counts in units of 1/10000: the grid test below stores 20.50 as 205000, so 12345 units
    // is 1.2345.
    e.setUnitCost(1, Money::fromUnits(12345));
    ASSERT_TRUE(e.save().allowed());
    const int id = e.header().id;

    StockEntry again(db(), StockDocumentKind::Receipt);
    ASSERT_TRUE(again.open(id));
    // Deleting a line, changing a cost and appending a line all sit unsaved until cancel throws
    // them away.
    again.deleteLine(0);
    again.setUnitCost(0, Money::fromCents(1));
    again.appendLine();
    again.cancel();
    // Cancel reloads the stored lines: two of them, the second with Seq 2 and its cost of 12345
    // units, and the stored first cost is still 2.50.
    ASSERT_EQ(again.lines().size(), 2);
    EXPECT_EQ(again.lines()[1].seq, 2);
    EXPECT_EQ(again.lines()[1].unitCost->units(), 12345);
    EXPECT_EQ(test::valueOf(db(), "IRecDet", "ReceiptID", id, "UnitCost").value<Money>(), Money::fromCents(250));

    // Lines added to a stored document continue after its highest Seq.
    ASSERT_TRUE(again.deleteLine(0).allowed());
    // After line Seq 1 is deleted, the appended line becomes index 1 and gets Seq 3, one past the
    // highest stored Seq of 2.
    again.appendLine();
    again.setQuantity(1, 1);
    again.setItem(1, 1);
    again.setUnitCost(1, Money());
    ASSERT_TRUE(again.save().allowed());
    EXPECT_EQ(again.lines()[1].seq, 3);

    test::writeRow(db(), "IAdjust",
                   {{"AdjustmentID", 7},
                    {"GLYear", 2008},
                    {"GLPeriod", 5},
                    {"AdjDate", QDate(2008, 5, 1)},
                    {"AdjDescription", "Done"},
                    {"WarehouseID", 1},
                    {"Posted", true}});
    StockEntry posted(db(), StockDocumentKind::Adjustment);
    ASSERT_TRUE(posted.open(7));
    // A posted document refuses edits with an Information decision carrying postedDocumentMessage,
    // and no line is added.
    const Decision d = posted.appendLine();
    EXPECT_EQ(d.tone, Decision::Tone::Information);
    EXPECT_EQ(d.message, postedDocumentMessage(StockDocumentKind::Adjustment));
    EXPECT_TRUE(posted.lines().isEmpty());
}

TEST_P(StockEntryTest, ListDeletesFiltersAndFinds)
{
    StockEntry e(db(), StockDocumentKind::Receipt);
    e.startNew();
    // The unposted receipt goes to warehouse 2 and gets ID 0 and number "1001".
    fillReceipt(e, 2);
    ASSERT_TRUE(e.save().allowed());
    test::writeRow(db(), "IReceipt",
                   {{"ReceiptID", 50},
                    {"ReceiptNo", "777"},
                    {"GLYear", 2008},
                    {"GLPeriod", 4},
                    {"ReceiptDate", QDate(2008, 4, 1)},
                    {"VendorID", 10},
                    {"WarehouseID", 1},
                    {"Posted", true}});
    QString refusal;
    try {
        // A posted receipt cannot be deleted; the refusal comes as a thrown UserError that names
        // its number.
        deleteStockDocument(db(), StockDocumentKind::Receipt, 50);
    } catch (const UserError& err) {
        refusal = err.message();
    }
    EXPECT_EQ(refusal, "Unable to delete receipt '777'...\nIt has already been posted");

    // Warehouse 0 with PostedChoice::All yields an empty filter.
    EXPECT_TRUE(stockDocumentsFilter(0, PostedChoice::All).isEmpty());
    auto* list = new TfrmInvReceipts;
    list->setDocumentsFilter(stockDocumentsFilter(2, PostedChoice::No), true);
    list->FormShow();
    EXPECT_EQ(list->windowTitle(), "Inventory Receipts (Filtered)");
    // Only receipt 1001 is unposted in warehouse 2; 777 is posted and in warehouse 1.
    EXPECT_EQ(list->table->recordCount(), 1);
    // Receipt 777 lies outside the filter: not found.
    EXPECT_THROW(findReceipt(*list->table, "777"), UserError);
    EXPECT_TRUE(findReceipt(*list->table, "1001"));
    list->setDocumentsFilter({}, false);
    EXPECT_TRUE(findReceipt(*list->table, "777"));

    // Deleting the unposted one takes its lines with it.
    deleteStockDocument(db(), StockDocumentKind::Receipt, 0);
    EXPECT_EQ(count("IReceipt"), 1);
    EXPECT_EQ(count("IRecDet"), 0);
    delete list;
}

TEST_P(StockEntryTest, WindowAsksBeforeDroppingLinesAndSavesOnOK)
{
    auto* f = new TfrmInvAdjustment(db());
    f->newDocument();
    f->show();
    EXPECT_EQ(f->objectName(), "frmInvAdjustment");
    f->entry().header().warehouseId = 1;
    f->appendLine();
    f->entry().setItem(0, 1);
    f->entry().setQuantity(0, 4);
    // The entry was changed directly, so the grid is refilled from it.
    f->fillGrid();
    {
        test::ScriptedPrompt p;
        // Answering Cancel to the save question keeps the window open, so close returns false.
        p.expect("Do you want to save changes?", ui::Cancel);
        EXPECT_FALSE(f->close());
    }
    f->editAdjDescription->setText("Found stock");
    f->cboWarehouse->chooseKey(1);
    QPointer<QWidget> alive(f);
    // OK saves the adjustment and closes the window, which is then freed by a deferred delete.
    f->btnOKClick();
    EXPECT_EQ(count("IAdjust"), 1);
    EXPECT_EQ(count("IAdjDet"), 1);
    // Running the pending deferred deletes now is what lets the QPointer turn null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull()); // closed and freed

    // The posting dialog refuses while an entry window is open, then posts.
    auto* open = new TfrmInvAdjustment(db());
    open->newDocument();
    {
        test::ScriptedPrompt p;
        // While an adjustment window is open, posting refuses with this prompt naming the window,
        // and the dialog ends Rejected.
        p.expect("A conflicting program is running...\nPlease close 'Inventory Adjustment' form");
        TfrmInvAdjustmentsPost dialog(db());
        // The count includes only unposted adjustments, here the one just saved.
        EXPECT_EQ(dialog.lblRecordCount->text(), "1 adjustment(s) to be posted");
        dialog.btnOKClick();
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
    }
    open->close();
    // The open window must be closed and actually freed before the dialog stops seeing it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    TfrmInvAdjustmentsPost dialog(db());
    dialog.btnOKClick();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // Posting marks adjustment 0 as posted and writes its single line to IHist.
    EXPECT_TRUE(test::valueOf(db(), "IAdjust", "AdjustmentID", 0, "Posted").toBool());
    EXPECT_EQ(count("IHist"), 1);
    TfrmInvReceiptsPost none(db());
    // No receipts exist in this test, so the receipt dialog counts 0.
    EXPECT_EQ(none.lblRecordCount->text(), "0 receipt(s) to be posted");
}

// Typed cells keep the value typed or are refused; a comma that groups nothing
// is never dropped ("20,50" would have been a cost of 2,050.00 averaged into the item).
TEST_P(StockEntryTest, ReceiptGridKeepsTypedNumbersOrRefusesThem)
{
    auto* f = new TfrmInvReceipt(db());
    f->newDocument();
    f->show();
    f->entry().header().vendorId = 10;
    f->entry().header().warehouseId = 1;
    f->appendLine();
    f->entry().setItem(0, 1);
    f->fillGrid();
    // Each typed case keeps or refuses the value: a comma counts only when it groups three digits
    // ("1,500" is 1500, while "20,50" and "1,5" are refused); "1,234.505" becomes 12345050 units;
    // more than 3 decimals or more than the largest amount is refused; and a refused entry leaves
    // the previous value in the line.
    const int qty = int(StockColumn::Quantity), cost = int(StockColumn::UnitCost);
    struct Typed {
        int column;
        const char* text;
        const char* refusal;
        std::optional<double> quantity;
        std::optional<qint64> costUnits;
    };
    const Typed typed[] = {
        {cost, "20,50", "Unit Cost: '20,50' is not an amount", std::nullopt, std::nullopt},
        {qty, "1,5", "Quantity: '1,5' is not a quantity", std::nullopt, std::nullopt},
        {qty, "12abc", "Quantity: '12abc' is not a quantity", std::nullopt, std::nullopt},
        {qty, "1,500", nullptr, 1500.0, std::nullopt},
        {cost, "1,234.505", nullptr, 1500.0, 12345050},
        {cost, "1.23456", "Unit Cost: '1.23456' has more than 3 decimals", 1500.0, 12345050},
        {cost, "100,000,000,000", "Unit Cost: '100,000,000,000' is more than the largest amount, 99,999,999,999.99", 1500.0, 12345050},
        {cost, "20.50", nullptr, 1500.0, 205000},
    };
    for (const Typed& t : typed) {
        {
            test::ScriptedPrompt p;
            if (t.refusal) p.expect(t.refusal);
            // The refusal prompt is scripted before the text is set, since the edit is checked as
            // soon as the cell changes.
            f->grid->item(0, t.column)->setText(QString::fromLatin1(t.text));
        }
        const StockEntryLine& l = f->entry().lines().at(0);
        EXPECT_EQ(l.quantity, t.quantity) << t.text;
        EXPECT_EQ(l.unitCost ? std::optional<qint64>(l.unitCost->units()) : std::nullopt, t.costUnits) << t.text;
    }
    f->cboWarehouse->chooseKey(1);
    f->btnOKClick();
    ASSERT_EQ(count("IRecDet"), 1);
    EXPECT_EQ(test::valueOf(db(), "IRecDet", "ReceiptID", 0, "QtyReceived").toDouble(), 1500.0);
    // The last accepted cost, "20.50", is saved as 20.50 against a quantity of 1500.
    EXPECT_EQ(test::valueOf(db(), "IRecDet", "ReceiptID", 0, "UnitCost").value<Money>(), Money::fromCents(2050));
}

// In the item no. and description columns of receipts and adjustments a
// click on the cell or its ellipsis button opens the item lookup as a typed
// key does, and the item chosen lands in the line.
TEST_P(StockEntryTest, ItemColumnsOpenTheLookupOnAClickAndTheChoiceLandsInTheLine)
{
    for (const bool isReceipt : {true, false}) {
        SCOPED_TRACE(isReceipt ? "receipt" : "adjustment");
        test::ScriptedPrompt prompt;
        // The cast gives both branches of the conditional the common StockEntryForm type.
        StockEntryForm* f = isReceipt ? static_cast<StockEntryForm*>(new TfrmInvReceipt(db())) : new TfrmInvAdjustment(db());
        f->newDocument();
        f->show();
        QApplication::setActiveWindow(f);
        f->entry().header().vendorId = 10;
        f->entry().header().warehouseId = 1;
        f->appendLine();
        f->fillGrid();
        struct Click {
            int column;
            bool onButton;
            int item;
            const char* itemNo;
        };
        // One click lands in the middle of the item number cell, picking item 2, and one on the
        // description cell's ellipsis button, picking item 1.
        const Click clicks[] = {
            {int(StockColumn::ItemNo), false, 2, "I2"},
            {int(StockColumn::Description), true, 1, "I1"},
        };
        for (const Click& c : clicks) {
            SCOPED_TRACE(c.column);
            const QRect cell = f->grid->visualRect(f->grid->model()->index(0, c.column));
            const QPoint at =
                c.onButton ? QPoint(cell.right() - documents::LineGrid::ellipsisWidth(f->grid) / 2, cell.center().y()) : cell.center();
            QStringList seen;
            // The lookup runs modally inside the mouse click, so a 5 ms timer does the choosing
            // from within its loop; any other modal is logged by title and rejected, so it fails
            // the check instead of hanging.
            QTimer watch;
            watch.setInterval(5);
            QObject::connect(&watch, &QTimer::timeout, [&] {
                QWidget* modal = QApplication::activeModalWidget();
                if (!modal || !modal->isVisible()) return;
                auto* search = qobject_cast<TfrmItemSearch*>(modal);
                if (!search) {
                    seen << modal->windowTitle();
                    static_cast<QDialog*>(modal)->reject();
                    return;
                }
                // A lookup opened by a click carries no initial key, so "no key" is what gets
                // recorded.
                seen << search->windowTitle() << (search->InitialKey.isNull() ? "no key" : "key");
                search->LocateItemID(c.item);
                search->btnOK->click();
                // If OK did not close the lookup, it is rejected so the click can return.
                if (search->isVisible()) search->reject();
            });
            watch.start();
            QTest::mouseClick(f->grid->viewport(), Qt::LeftButton, {}, at);
            watch.stop();
            // Exactly one lookup, titled "Item", must open for each click.
            EXPECT_EQ(seen, (QStringList{"Item", "no key"}));
            EXPECT_EQ(f->entry().lines().at(0).itemId, c.item);
            EXPECT_EQ(f->grid->item(0, int(StockColumn::ItemNo))->text(), c.itemNo);
        }
        prompt.expect("Do you want to save changes?", ui::No);
        // Delete-on-close is turned off so that the explicit delete below is the only deletion,
        // after the save question is answered No.
        f->setAttribute(Qt::WA_DeleteOnClose, false);
        f->close();
        delete f;
    }
}

TEST_P(StockEntryTest, ListPrintFollowsTheListFilter)
{
    // posted is a QVariant so that a null value, a flag never set, can be written.
    auto receipt = [&](int id, const char* no, int warehouse, QVariant posted, int period) {
        test::writeRow(db(), "IReceipt",
                       {{"ReceiptID", id},
                        {"ReceiptNo", no},
                        {"GLYear", 2008},
                        {"GLPeriod", period},
                        {"ReceiptDate", QDate(2008, period, 3)},
                        {"PurchaseOrderNo", "PO9"},
                        {"VendorID", 10},
                        {"WarehouseID", warehouse},
                        {"Posted", posted}});
    };
    // Only 1001 and 1002 are unposted in warehouse 2; 1003 is posted and 1004 belongs to warehouse
    // 1.
    receipt(1, "1001", 2, QVariant(), 3); // a flag never set counts as not posted
    receipt(2, "1002", 2, false, 4);
    receipt(3, "1003", 2, true, 4);
    receipt(4, "1004", 1, false, 4);
    StockDocumentsReport r(db(), StockDocumentKind::Receipt, stockDocumentsFilter(2, PostedChoice::No));
    const report::PageModel pages = r.layout();
    ASSERT_EQ(pages.pages.size(), 1);
    const report::Page& p = pages.pages.first();
    EXPECT_NE(p.byText("Inventory Receipts"), nullptr);
    auto column = [&](const char* name) {
        QStringList out;
        for (const report::PageText* t : p.allByName(QString::fromLatin1(name))) out << t->text;
        return out;
    };
    // Period 4/2008 comes before 3/2008, so 1002 prints above 1001.
    EXPECT_EQ(column("ReceiptNo"), (QStringList{"1002", "1001"})); // newest period first
    EXPECT_EQ(column("Periodppyyyy"), (QStringList{"4/2008", "3/2008"}));
    EXPECT_EQ(column("VendorName"), (QStringList{"Acme", "Acme"}));
    EXPECT_EQ(column("WarehouseName"), (QStringList{"North", "North"}));
    EXPECT_EQ(column("PostedText"), (QStringList{"No", "No"}));
    // Dates print as two-digit day, abbreviated month and two-digit year.
    EXPECT_EQ(column("ReceiptDate"), (QStringList{"03 Apr 08", "03 Mar 08"}));
}

KT7_BOTH_ENGINES(StockEntryTest);

} // namespace
