// Items: numbering from the item counter, the save rules as a table of cases,
// copy, the delete refusals, the list's filter, sort and print, on both engines.
#include "support/MasterRows.h"
#include "support/LookupChoice.h"

#include "inventory/ItemForm.h"
#include "inventory/ItemRules.h"
#include "inventory/ItemsFilterForm.h"
#include "inventory/ItemsForm.h"
#include "inventory/ItemsReport.h"
#include "ledger/AccountNumberEdit.h"
#include "platform/db/Query.h"
#include "platform/report/Format.h"
#include "platform/system/Error.h"
#include "platform/ui/WindowRegistry.h"
#include "platform/ui/Application.h"
#include "platform/ui/TypedBoxes.h"
#include "shell/KT7Form.h"
#include "shell/ModuleWindows.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

namespace kt7::test {
namespace {

using inventory::TfrmItem;
using inventory::TfrmItems;

// The fixture seeds three accounts; three item types that differ in their Inventory flag and
// CostingMethod value; one sub-account, "E"; and two taxes with the codes P and G. The helpers
// drive a TfrmItem the way a user would.
class ItemTest : public MasterEngineTest {
public:
    void SetUp() override
    {
        MasterEngineTest::SetUp();
        // seed is a separate method so that SaveRules can empty the tables and seed them again for
        // each case.
        if (!IsSkipped()) seed();
    }
    void seed()
    {
        sales = writeAccount(db(), "4000", "Sales", 3);
        cogs = writeAccount(db(), "5000", "Cost of sales", 4);
        stock = writeAccount(db(), "1200", "Inventory", 1);
        weighted = int(db().insertWithNextId("ItemType", "ItemTypeID", {{"TypeName", "Stock"}, {"Inventory", true}, {"CostingMethod", 1}}));
        standard =
            int(db().insertWithNextId("ItemType", "ItemTypeID", {{"TypeName", "Standard"}, {"Inventory", true}, {"CostingMethod", 2}}));
        serviceStd =
            int(db().insertWithNextId("ItemType", "ItemTypeID", {{"TypeName", "Service"}, {"Inventory", false}, {"CostingMethod", 2}}));
        db().insertWithNextId("GLAcSub1", "SubAccountID", {{"SubAccount", "E"}, {"SubAccountName", "East"}});
        // The save rules check the tax codes typed on the form against these two: "pq" names a
        // code with no tax and "gg" repeats one.
        for (const char* code : {"P", "G"})
            db().insertWithNextId("Tax", "TaxID",
                                  {{"TaxName", QString(code).append("ST")},
                                   {"Rate", 7.0},
                                   {"TaxCode", QString(code)},
                                   {"TaxDescription", QString(code)},
                                   {"TaxGLAccountID", sales}});
    }
    // An item written directly; returns its ItemID.
    int addItem(int itemId, const QString& no, const QString& description, QVariantMap more = {})
    {
        // The number, ID and description always overwrite what `more` holds. The sales account and
        // the type are filled in only when absent, so a case can set them to an ID that does not
        // exist (77, 88).
        more["ItemID"] = itemId;
        more["ItemNo"] = no;
        more["ItemDescription"] = description;
        if (!more.contains("SalesGLAccountID")) more["SalesGLAccountID"] = sales;
        if (!more.contains("ItemTypeID")) more["ItemTypeID"] = weighted;
        writeRow(db(), "Item", more);
        return itemId;
    }
    // Returns the message OK shows; the cases read an empty result as the item having been saved.
    static QString okRefusal(TfrmItem& form)
    {
        return shownRefusal([&] { return form.btnOKClick(); });
    }
    // Selects the item type in the combo by its ItemTypeID.
    static void chooseType(TfrmItem& form, int typeId)
    {
        test::takeKey(form.cboItemType, typeId);
    }
    // Calls editExit directly so the number is taken as if the user had left the box. Empty text
    // clears the account, as in the "no sales account" case.
    static void typeAccount(TfrmItem& form, const QString& prefix, const QString& number)
    {
        ledger::AccountNumberEdit* acc = form.account(prefix);
        acc->edit->setText(number);
        acc->editExit();
    }
    int sales = 0, cogs = 0, stock = 0, weighted = 0, standard = 0, serviceStd = 0;
};

// On an empty ItemCtl, the first allocation gives number "1001" and ID 10000 and leaves the
// counter at 1002/10001. With NextItemNo stale (above the range, zero or negative), the number
// starts again at 1001 while the ID carries on from NextItemID, here 20000.
TEST_P(ItemTest, NumbersComeFromTheCounterAndRestartOutsideTheirRange)
{
    inventory::ItemNumbers n = inventory::allocateItemNumbers(db());
    EXPECT_EQ(n.itemNo, "1001");
    EXPECT_EQ(n.itemId, 10000);
    // Reads NextItemID from the ItemCtl row whose NextItemNo is 1002, which shows both counters
    // advanced by one.
    EXPECT_EQ(valueOf(db(), "ItemCtl", "NextItemNo", 1002, "NextItemID").toInt(), 10001);
    for (int stale : {10'000'001, 0, -5}) {
        SCOPED_TRACE(stale);
        // The table is emptied so that the counter is held in just the one row written next.
        db().emptyTable("ItemCtl");
        writeRow(db(), "ItemCtl", {{"NextItemNo", stale}, {"NextItemID", 20000}});
        n = inventory::allocateItemNumbers(db());
        EXPECT_EQ(n.itemNo, "1001");
        EXPECT_EQ(n.itemId, 20000);
    }
}

// The save rules, in the order the form tests them; each focuses its control.
TEST_P(ItemTest, SaveRules)
{
    struct Case {
        const char* what;
        std::function<void(ItemTest&, TfrmItem&)> change; // applied to a complete, valid item
        QString message;                                  // "" saves
        QString focus;
    };
    const QList<Case> cases = {
        {"valid", [](ItemTest&, TfrmItem&) {}, "", ""},
        {"no number",
         [](ItemTest&, TfrmItem& f) {
             f.editItemNo->clear();
             // clear() does not emit textEdited, because Qt emits that signal only for user edits;
             // it is emitted here so the form sees the box as changed by typing.
             emit f.editItemNo->textEdited("");
         },
         "Field 'Item no.' must have a value", "editItemNo"},
        {"no description",
         [](ItemTest&, TfrmItem& f) {
             f.editItemDescription->clear();
             emit f.editItemDescription->textEdited("");
         },
         "Field 'Description' must have a value", "editItemDescription"},
        {"no type", [](ItemTest&, TfrmItem& f) { QTest::keyClick(f.cboItemType, Qt::Key_Delete); }, "Field 'Item Type' must have a value",
         "cboItemType"},
        {"no sales account", [](ItemTest&, TfrmItem& f) { typeAccount(f, "Sales", ""); }, "Field 'Sales GL Account' must have a value",
         "editSalesGLAccount"},
        {"inventory account alone", [](ItemTest&, TfrmItem& f) { typeAccount(f, "Inventory", "1200"); },
         "Field 'Cost of Goods Sold GL Account' must have a value if 'Inventory GL Account' entered", "editCOGSGLAccount"},
        {"cost-of-goods account alone", [](ItemTest&, TfrmItem& f) { typeAccount(f, "COGS", "5000"); },
         "Field 'Inventory GL Account' must have a value if 'Cost of Goods Sold GL Account' entered", "editInventoryGLAccount"},
        {"both accounts",
         [](ItemTest&, TfrmItem& f) {
             typeAccount(f, "COGS", "5000");
             typeAccount(f, "Inventory", "1200");
         },
         "", ""},
        {"type deleted meanwhile", [](ItemTest& t, TfrmItem&) { t.db().emptyTable("ItemType"); }, "Item Type no longer exists",
         "cboItemType"},
        {"sales account deleted meanwhile",
         [](ItemTest& t, TfrmItem&) {
             db::Table a(t.db(), "GLAccnt");
             a.open();
             // The locate must succeed, otherwise the case would be removing nothing.
             ASSERT_TRUE(a.locate({"GLAccount"}, {"4000"}));
             a.remove();
         },
         "GL Account no longer exists", "editSalesGLAccount"},
        {"sub-account deleted meanwhile",
         [](ItemTest& t, TfrmItem& f) {
             ui::LookupCombo* c = f.subAccount("COGSSubAccount1ID");
             // Only the "E" sub-account is seeded, so the combo offers one row. The COGS pair is
             // then filled in so the only fault left is the sub-account deleted afterwards.
             ASSERT_EQ(test::shownRows(c).size(), 1);
             test::chooseRow(f.subAccount("COGSSubAccount1ID"), 0, true);
             typeAccount(f, "COGS", "5000");
             typeAccount(f, "Inventory", "1200");
             t.db().emptyTable("GLAcSub1");
         },
         "Subaccount 1 no longer exists", "cboCOGSSubAccount1"},
        {"tax code without a tax", [](ItemTest&, TfrmItem& f) { QTest::keyClicks(f.editTaxCodes, "pq"); },
         "Tax Code 'Q' does not exist on any taxes", "editTaxCodes"},
        {"tax code twice", [](ItemTest&, TfrmItem& f) { QTest::keyClicks(f.editTaxCodes, "gg"); }, "Tax Code 'G' is entered more than once",
         "editTaxCodes"},
        {"two taxes", [](ItemTest&, TfrmItem& f) { QTest::keyClicks(f.editTaxCodes, "pg"); }, "", ""},
        {"standard cost missing", [](ItemTest& t, TfrmItem& f) { chooseType(f, t.standard); },
         "Field 'Standard Cost' must have a value if Item Type costing method is standard", "editStandardCost"},
        {"standard cost 0",
         [](ItemTest& t, TfrmItem& f) {
             chooseType(f, t.standard);
             QTest::keyClicks(f.editStandardCost, "0");
         },
         "", ""},
        {"standard but not stocked", [](ItemTest& t, TfrmItem& f) { chooseType(f, t.serviceStd); }, "", ""},
        {"price not an amount", [](ItemTest&, TfrmItem& f) { QTest::keyClicks(f.editUnitPrice, "1.2.3"); },
         "Unit Price: '1.2.3' is not an amount", "editUnitPrice"},
        {"two amounts that do not read: the first on the form is named",
         [](ItemTest& t, TfrmItem& f) {
             chooseType(f, t.standard);
             QTest::keyClicks(f.editStandardCost, "20,50");
             QTest::keyClicks(f.editUnitPrice, "1.2.3");
         },
         "Unit Price: '1.2.3' is not an amount", "editUnitPrice"},
        {"cost with a comma that groups nothing",
         [](ItemTest& t, TfrmItem& f) {
             chooseType(f, t.standard);
             QTest::keyClicks(f.editStandardCost, "20,50");
         },
         "Standard Cost: '20,50' is not an amount", "editStandardCost"},
        {"price beyond the largest amount", [](ItemTest&, TfrmItem& f) { QTest::keyClicks(f.editUnitPrice, "100000000000"); },
         "Unit Price: '100000000000' is more than the largest amount, 99,999,999,999.99", "editUnitPrice"},
        {"description of another item in other case",
         [](ItemTest& t, TfrmItem& f) {
             t.addItem(9, "X9", "WIDGET");
             f.editItemDescription->setText("widget");
             emit f.editItemDescription->textEdited("widget");
         },
         "Item no. and Description must be unique", "editItemNo"},
        {"number of another item",
         [](ItemTest& t, TfrmItem& f) {
             t.addItem(9, "X9", "Gadget");
             f.editItemNo->setText("X9");
             emit f.editItemNo->textEdited("X9");
         },
         "Item no. and Description must be unique", "editItemNo"},
    };
    ScriptedPrompt p;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Emptying and reseeding gives each case the same rows and a counter starting afresh,
        // which is why every saved case expects item 1001 with ID 10000.
        for (const char* t : {"Item", "ItemType", "GLAccnt", "GLAcSub1", "Tax", "ItemCtl"}) db().emptyTable(t);
        seed();
        // QPointer turns null if OK deletes the form, which is what the checks on a refused case
        // test against.
        QPointer<TfrmItem> form = new TfrmItem;
        form->newItem();
        form->show();
        // The starting point for every case is a valid item: newItem's number, description
        // "Widget", the weighted type and sales account 4000.
        QTest::keyClicks(form->editItemDescription, "Widget");
        chooseType(*form, weighted);
        typeAccount(*form, "Sales", "4000");
        c.change(*this, *form);
        EXPECT_EQ(okRefusal(*form), c.message);
        if (c.message.isEmpty()) {
            EXPECT_EQ(rowCount(db(), "Item"), 1);
            EXPECT_EQ(valueOf(db(), "Item", "ItemNo", "1001", "ItemID").toInt(), 10000);
            continue;
        }
        ASSERT_TRUE(form) << "the form stays open";
        ASSERT_TRUE(form->focusWidget());
        EXPECT_EQ(test::focusedName(form), c.focus);
        // A refused field on a page that is not shown brings that page forward.
        EXPECT_TRUE(form->PageControl1->currentWidget()->isAncestorOf(form->focusWidget())) << "its page is brought forward";
        // Cancel closes the refused form before the next case.
        form->btnCancelClick();
    }
}

// A new item takes its accounts from the Company defaults, and its title follows the description.
// An item written meanwhile with the ID the form was given (10000) makes the save take the next
// ID, 10001, and the counter moves on to 10002. A new item closed unchanged writes nothing and
// asks nothing, yet its number and ID are used up: the counter reaches 1003/10003.
TEST_P(ItemTest, NewItemTakesDefaultsAndAnIdTakenMeanwhileIsReplaced)
{
    writeRow(db(), "Company",
             {{"CompanyNo", 1}, {"DfltSalesGLAccountID", sales}, {"DfltCOGSGLAccountID", cogs}, {"DfltInventoryGLAccountID", stock}});
    ScriptedPrompt p;
    auto list = std::make_unique<TfrmItems>();
    list->show();
    QPointer<TfrmItem> form = new TfrmItem;
    form->newItem();
    form->show();
    EXPECT_EQ(form->windowTitle(), "New Item");
    EXPECT_EQ(form->editItemNo->text(), "1001");
    EXPECT_EQ(form->account("Sales")->edit->text(), "4000");
    EXPECT_EQ(form->account("COGS")->edit->text(), "5000");
    EXPECT_EQ(form->account("Inventory")->edit->text(), "1200");
    EXPECT_FALSE(form->chkSuspended->isChecked());
    QTest::keyClicks(form->editItemDescription, "Widget");
    EXPECT_EQ(form->windowTitle(), "Widget");
    chooseType(*form, weighted);
    // Written behind the form's back, after newItem took 10000 from the counter.
    addItem(10000, "OLD", "Written by hand"); // takes the ID the form was given
    EXPECT_EQ(okRefusal(*form), "");
    EXPECT_EQ(valueOf(db(), "Item", "ItemNo", "1001", "ItemID").toInt(), 10001);
    EXPECT_EQ(list->tblItem->asString("ItemNo"), "1001") << "the list stands on the saved item";
    EXPECT_EQ(valueOf(db(), "ItemCtl", "NextItemNo", 1002, "NextItemID").toInt(), 10002);

    // A new item closed at once asks nothing; its number is skipped for good.
    form = new TfrmItem;
    form->newItem();
    form->show();
    form->close();
    EXPECT_EQ(rowCount(db(), "Item"), 2);
    EXPECT_EQ(valueOf(db(), "ItemCtl", "NextItemNo", 1003, "NextItemID").toInt(), 10003);
}

// While another connection holds the ItemCtl lock, New throws ItemNumbersUnavailable. No frmItem
// window stays open and Item stays empty.
TEST_P(ItemTest, NoNumberNoItem)
{
    // Another session keeps the counter locked: the form says so and inserts nothing.
    std::unique_ptr<db::Database> other = db::Database::open(db().location(), db().schema());
    ASSERT_TRUE(other->lockTable("ItemCtl"));
    TfrmItems list;
    ScriptedPrompt p;
    try {
        list.btnNewClick();
        ADD_FAILURE() << "a new item without a number";
    } catch (const UserError& e) {
        EXPECT_EQ(e.message(), inventory::ItemNumbersUnavailable);
    }
    EXPECT_FALSE(ui::findWindow("frmItem")) << "no form is left open";
    EXPECT_TRUE(db().tableEmpty("Item"));
    // The lock is released so the counter is usable again.
    other->unlockTable("ItemCtl");
}

// A copy takes a new number (1001) and ID (10000) and keeps every other field of item 500, down to
// nulls such as SalesSubAccount1ID. Its description is the same as the source's, so the first OK
// is refused as not unique; appending " 2" lets it save.
TEST_P(ItemTest, CopyCarriesTheItemButNotItsNumbers)
{
    // "W" is the second sub-account, after seed's "E"; the source's COGSSubAccount1ID of 2 refers
    // to it, which is why the copy shows "West".
    db().insertWithNextId("GLAcSub1", "SubAccountID", {{"SubAccount", "W"}, {"SubAccountName", "West"}});
    addItem(500, "A1", "Hammer",
            {{"TaxCodes", "PG"},
             {"UnitPrice", QVariant::fromValue(Money::fromCents(1299))},
             {"Suspended", true},
             {"Notes", "Steel"},
             {"COGSGLAccountID", cogs},
             {"COGSSubAccount1ID", 2},
             {"InventoryGLAccountID", stock},
             {"WgtAvgCost", QVariant::fromValue(Money::fromUnits(45678))},
             {"ItemTypeID", standard},
             {"StandardCost", QVariant::fromValue(Money::fromCents(450))}});
    ScriptedPrompt p;
    auto list = std::make_unique<TfrmItems>();
    list->show();
    list->btnCopyClick();
    auto* form = ui::findWindow<TfrmItem>("frmItem");
    ASSERT_TRUE(form);
    EXPECT_EQ(form->windowTitle(), "New (copied) Item");
    EXPECT_EQ(form->editItemNo->text(), "1001");
    EXPECT_EQ(form->editItemDescription->text(), "Hammer");
    // 1299 cents shows as "12.99".
    EXPECT_EQ(form->editUnitPrice->text(), "12.99");
    EXPECT_EQ(form->editTaxCodes->text(), "PG");
    EXPECT_TRUE(form->chkSuspended->isChecked());
    EXPECT_EQ(form->subAccount("COGSSubAccount1ID")->currentText(), "West");
    EXPECT_EQ(okRefusal(*form), "Item no. and Description must be unique") << "the description is the source's";
    QTest::keyClicks(form->editItemDescription, " 2");
    EXPECT_EQ(okRefusal(*form), "");
    const QVariant id = valueOf(db(), "Item", "ItemNo", "1001", "ItemID");
    ASSERT_EQ(id.toInt(), 10000);
    for (const char* f : {"TaxCodes", "UnitPrice", "Suspended", "Notes", "COGSGLAccountID", "COGSSubAccount1ID", "InventoryGLAccountID",
                          "WgtAvgCost", "ItemTypeID", "StandardCost", "SalesGLAccountID"})
        EXPECT_EQ(valueOf(db(), "Item", "ItemID", id, f), valueOf(db(), "Item", "ItemID", 500, f)) << f;
    EXPECT_TRUE(valueOf(db(), "Item", "ItemID", id, "SalesSubAccount1ID").isNull()) << "nulls copied as nulls";
}

// A copy is refused, before a number is taken, when the source's type, an
// account or a sub-account could no longer be chosen, or the source is gone.
TEST_P(ItemTest, ACopyOfWhatCannotBeChosenIsRefusedBeforeANumberIsTaken)
{
    // Item 500's sub-account 99, item 501's type 77 and item 502's sales account 88 do not exist.
    // Source 999 does not exist at all, and its copy fails with a DbError (ErrRecordChanged)
    // instead of a UserError.
    addItem(500, "A1", "Hammer", {{"COGSGLAccountID", cogs}, {"COGSSubAccount1ID", 99}, {"InventoryGLAccountID", stock}});
    addItem(501, "A2", "Saw", {{"ItemTypeID", 77}});
    addItem(502, "A3", "Drill", {{"SalesGLAccountID", 88}});
    const struct {
        int source;
        QString message; // "": the source is gone
    } cases[] = {
        {500, "Subaccount 1 no longer exists"}, {501, "Item Type no longer exists"}, {502, "GL Account no longer exists"}, {999, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        TfrmItem form;
        try {
            form.copyItem(c.source);
            ADD_FAILURE() << "copied";
        } catch (const UserError& e) {
            EXPECT_EQ(e.message(), c.message);
        } catch (const db::DbError& e) {
            EXPECT_TRUE(c.message.isEmpty());
            EXPECT_EQ(e.code(), db::ErrRecordChanged);
        }
    }
    // The next allocation still gives 1001, so none of the refused copies used up a number.
    EXPECT_EQ(inventory::allocateItemNumbers(db()).itemNo, "1001") << "no number was taken";
}

// Each case writes rows that refer to item 300 before Delete is confirmed. Posted history refuses
// the delete. Invoice lines refuse it whether the invoice is posted or has no header at all.
// Receipts refuse it when Posted is false or never set, but not when it is posted. Adjustments
// refuse it when unposted. Rows of another item (i + 1) never refuse it.
TEST_P(ItemTest, DeleteRefusals)
{
    struct Case {
        const char* what;
        std::function<void(db::Database&, int item)> use;
        QString reason; // "" deletes
    };
    const QList<Case> cases = {
        {"free", [](db::Database&, int) {}, ""},
        {"posted history",
         [](db::Database& d, int i) {
             writeRow(d, "IHist", {{"ItemID", i}});
         },
         "Inventory History data (posted transactions) exists for this item"},
        {"posted invoice line",
         [](db::Database& d, int i) {
             writeRow(d, "ARInv", {{"ARInvoiceID", 7}, {"Posted", true}});
             writeRow(d, "ARInvDet", {{"ARInvoiceID", 7}, {"Seq", 1}, {"ItemID", i}});
         },
         "Invoice(s) exist for this item"},
        {"unposted invoice line",
         [](db::Database& d, int i) {
             writeRow(d, "ARInvDet", {{"ARInvoiceID", 8}, {"Seq", 1}, {"ItemID", i}});
         },
         "Invoice(s) exist for this item"},
        {"unposted receipt line",
         [](db::Database& d, int i) {
             writeRow(d, "IReceipt", {{"ReceiptID", 3}, {"Posted", false}});
             writeRow(d, "IRecDet", {{"ReceiptID", 3}, {"Seq", 1}, {"ItemID", i}});
         },
         "Unposted receipt(s) exist for this item"},
        {"receipt never marked posted",
         [](db::Database& d, int i) {
             writeRow(d, "IReceipt", {{"ReceiptID", 3}});
             writeRow(d, "IRecDet", {{"ReceiptID", 3}, {"Seq", 1}, {"ItemID", i}});
         },
         "Unposted receipt(s) exist for this item"},
        {"posted receipt line only",
         [](db::Database& d, int i) {
             writeRow(d, "IReceipt", {{"ReceiptID", 3}, {"Posted", true}});
             writeRow(d, "IRecDet", {{"ReceiptID", 3}, {"Seq", 1}, {"ItemID", i}});
         },
         ""},
        {"unposted adjustment line",
         [](db::Database& d, int i) {
             writeRow(d, "IAdjust", {{"AdjustmentID", 4}, {"Posted", false}});
             writeRow(d, "IAdjDet", {{"AdjustmentID", 4}, {"Seq", 1}, {"ItemID", i}});
         },
         "Unposted adjustment(s) exist for this item"},
        {"another item's lines",
         [](db::Database& d, int i) {
             writeRow(d, "IHist", {{"ItemID", i + 1}});
             writeRow(d, "ARInvDet", {{"ARInvoiceID", 8}, {"Seq", 1}, {"ItemID", i + 1}});
         },
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Emptied for each case so that rows written by an earlier case cannot refuse this one's
        // delete.
        for (const char* t : {"Item", "IHist", "ARInv", "ARInvDet", "IReceipt", "IRecDet", "IAdjust", "IAdjDet"}) db().emptyTable(t);
        const int id = addItem(300, "H1", "Hammer");
        c.use(db(), id);
        TfrmItems list;
        ScriptedPrompt p;
        // The confirmation is answered OK every time, so any refusal comes from the checks and not
        // from the user.
        p.expect("Delete 'H1: Hammer'?", ui::OK);
        try {
            list.btnDeleteClick();
            EXPECT_TRUE(c.reason.isEmpty()) << "deleted";
        } catch (const UserError& e) {
            EXPECT_EQ(e.message(), "Unable to delete 'H1: Hammer'...\n" + c.reason);
        }
        // The item is gone exactly when the case has no reason to refuse.
        EXPECT_EQ(db().tableEmpty("Item"), c.reason.isEmpty());
    }
}

// The grid lists items in number order. A negative price shows in brackets and aligned right, and
// the standard cost shows three decimals on screen while the report prints up to five. Suspended
// "No" keeps C3, whose flag was never set; adding the weighted type leaves C3 and D4. The report
// follows the list's index and filter. Reset brings back every item and the plain title.
TEST_P(ItemTest, FilterSortAndPrint)
{
    // The price of -150 cents shows as "(1.50)" in row 1, B2.
    addItem(1, "B2", "bolt", {{"Suspended", true}, {"UnitPrice", QVariant::fromValue(Money::fromCents(-150))}});
    addItem(2, "A1", "Anvil", {{"ItemTypeID", standard}, {"StandardCost", QVariant::fromValue(Money::fromUnits(12345))}});
    addItem(3, "C3", "Chisel"); // Suspended never set
    addItem(4, "D4", "Drill", {{"Suspended", false}});
    auto list = std::make_unique<TfrmItems>();
    list->show();
    auto shown = [&] {
        QStringList out;
        for (int r = 0; r < list->grid->model()->rowCount(); ++r) out << list->grid->model()->index(r, 0).data().toString();
        return out;
    };
    EXPECT_EQ(shown(), QStringList({"A1", "B2", "C3", "D4"}));
    EXPECT_EQ(list->grid->model()->index(1, 2).data().toString(), "(1.50)");
    EXPECT_TRUE(list->grid->model()->index(1, 2).data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight)
        << "amounts line up on the right";
    EXPECT_EQ(list->grid->model()->index(0, 4).data().toString(), "1.235") << "three decimals on screen";

    inventory::TfrmItemsFilter* filter = inventory::TfrmItemsFilter::instance();
    filter->show();
    filter->rbNo->setChecked(true);
    filter->btnOKClick();
    // rbNo keeps C3, whose Suspended was never written, so an unset flag is read as not suspended.
    EXPECT_EQ(shown(), QStringList({"A1", "C3", "D4"})) << "a flag never set counts as not suspended";
    EXPECT_EQ(list->windowTitle(), "Items (Filtered)");
    filter->show();
    filter->cboItemType->chooseKey(weighted);
    filter->btnOKClick();
    EXPECT_EQ(shown(), QStringList({"C3", "D4"}));

    // The report built next takes the list's index name and filter, so it prints the same items in
    // the same order as the list.
    list->sortBy(true);
    report::PageModel pages = inventory::TrptItems(db(), list->tblItem->indexName(), list->itemsFilter()).layout();
    QStringList printed;
    for (const report::PageText* t : pages.pages[0].allByName("ItemNo")) printed << t->text;
    EXPECT_EQ(printed, QStringList({"C3", "D4"}));

    filter->show();
    filter->btnResetClick();
    filter->btnOKClick();
    EXPECT_EQ(list->windowTitle(), "Items");
    EXPECT_EQ(shown(), QStringList({"A1", "B2", "C3", "D4"}));
    // The filter is passed empty here, so all four items print, in description order.
    pages = inventory::TrptItems(db(), list->tblItem->indexName(), {}).layout();
    printed.clear();
    for (const report::PageText* t : pages.pages[0].allByName("ItemDescription")) printed << t->text;
    EXPECT_EQ(printed, QStringList({"Anvil", "bolt", "Chisel", "Drill"})) << "description order ignores case";
    QStringList costs, prices;
    for (const report::PageText* t : pages.pages[0].allByName("StandardCost")) costs << t->text;
    for (const report::PageText* t : pages.pages[0].allByName("UnitPrice")) prices << t->text;
    EXPECT_TRUE(costs.contains("1.2345")) << costs.join('|').toStdString() << ": costs print with up to five decimals";
    EXPECT_TRUE(prices.contains("(1.50)")) << prices.join('|').toStdString();
}

// The item's type is held while the item is written: a type being deleted by
// another workstation stops the save until that delete is over, and then the
// save is refused instead of writing an item of a type that no longer exists.
TEST_P(ItemTest, TheTypeDeletedMeanwhileIsNotWrittenInto)
{
    // A second connection to the same database plays the other workstation.
    std::unique_ptr<db::Database> other = db::Database::open(db().location(), db().schema());
    db::Table item(db(), "Item");
    item.open();
    item.insert();
    // itemNewRecord fills the new row with freshly allocated numbers; checkItem then passes while
    // the type still exists.
    inventory::itemNewRecord(item, inventory::allocateItemNumbers(db()));
    item.setValue("ItemDescription", "Widget");
    item.setValue("ItemTypeID", weighted);
    item.setValue("SalesGLAccountID", sales);
    ASSERT_TRUE(inventory::checkItem(db(), item));
    {
        db::Transaction deleting(*other);
        db::Query del(*other);
        del.lines() << R"(DELETE FROM "ItemType" WHERE "ItemTypeID" = :id)";
        del.bind("id", weighted);
        del.exec();
        // On SQLite the other session's open write keeps every writer out for
        // the engine's busy wait; the server refuses the held row at once.
        if (GetParam() == db::Engine::PostgreSQL) {
            try {
                inventory::saveItem(item);
                ADD_FAILURE() << "written while the type was being deleted";
            } catch (const db::DbError& e) {
                EXPECT_EQ(e.code(), db::ErrRecordLocked) << e.message().toStdString();
            }
        }
        // Once the delete is committed, the same save returns a refused Decision that names
        // ItemTypeID, and no item is written.
        deleting.commit();
    }
    const Decision d = inventory::saveItem(item);
    EXPECT_TRUE(d.refused()) << "written into a type that no longer exists";
    EXPECT_EQ(d.message, "Item Type no longer exists");
    EXPECT_EQ(d.field, "ItemTypeID");
    EXPECT_TRUE(db().tableEmpty("Item"));
}

// An item opened and left unchanged but for text typed into its boxes and not
// taken: OK takes every such box, whatever the form read meanwhile (another box
// taken first, the record read again as it is put into edit, with an account
// another workstation changed), or refuses the first that does not read with
// its message, focusing its box and keeping the form open; the close box then
// asks before the typing goes, and nothing is stored. An account number typed
// stays with its item: another item opened shows its own. An account chosen
// by its name replaces a number typed and not taken.
TEST_P(ItemTest, OKTakesOrRefusesTypedTextNotTaken)
{
    // The fixture's sales, cogs and stock accounts are 4000, 5000 and 1200. 1000 and 1100 are
    // added for choosing an account by name, and 4010 is never written, which makes it the unknown
    // number.
    const int cash = writeAccount(db(), "1000", "Cash", 1);
    writeAccount(db(), "1100", "Bank", 1);
    addItem(40, "W1", "Wrench", {{"UnitPrice", QVariant::fromValue(Money::fromCents(250))}});
    addItem(41, "H1", "Hammer", {{"SalesGLAccountID", cogs}});
    addItem(42, "S1", "Saw", {{"COGSGLAccountID", cogs}, {"InventoryGLAccountID", stock}});
    // Selecting all first makes the typing replace what the box showed.
    auto typeInto = [](QLineEdit* box, const char* text) {
        box->selectAll();
        QTest::keyClicks(box, QString::fromLatin1(text));
    };
    // This lambda hides the fixture's sales member inside the function, so the cases reach the
    // account ID as this->sales.
    auto sales = [](TfrmItem& f) { return f.account("Sales")->edit; };
    auto cogsBox = [](TfrmItem& f) { return f.account("COGS")->edit; };
    auto price = [](TfrmItem& f) { return f.editUnitPrice; };
    const QString unknown = "GL Account '4010' not found...\nEnter a different account number or press Esc to undo";
    struct Case {
        const char* what;
        int item;
        std::function<void(TfrmItem&)> steps; // the typing, left by nothing
        QString message;                      // OK's refusal; none: OK goes through
        std::function<QLineEdit*(TfrmItem&)> refused;
        const char* typed;                                  // what the refused box still shows
        QList<std::tuple<int, const char*, QVariant>> rows; // (item, field, value) stored afterwards
    };
    const QList<Case> cases = {
        {"an unknown sales account",
         40,
         [&](TfrmItem& f) { typeInto(sales(f), "4010"); },
         unknown,
         sales,
         "4010",
         {{40, "SalesGLAccountID", this->sales}}},
        {"a price that is no amount",
         40,
         [&](TfrmItem& f) { typeInto(price(f), "1.2.3"); },
         "Unit Price: '1.2.3' is not an amount",
         price,
         "1.2.3",
         {}},
        {"a price refused from its first key",
         40,
         [&](TfrmItem& f) { typeInto(price(f), "x"); },
         "Unit Price: 'x' is not an amount",
         price,
         "x",
         {}},
        {"5000 in Sales and 4010 in COGS, neither left: Sales taken first keeps the typing in COGS",
         40,
         [&](TfrmItem& f) {
             typeInto(sales(f), "5000");
             typeInto(cogsBox(f), "4010");
         },
         unknown,
         cogsBox,
         "4010",
         {{40, "SalesGLAccountID", this->sales}, {40, "COGSGLAccountID", QVariant()}}},
        {"4010 in Sales, then another item opened: it shows its own account",
         40,
         [&](TfrmItem& f) {
             // The 4010 typed for item 40 is not carried over: item 41 shows its own account,
             // 5000, and OK stores nothing unexpected for either item.
             typeInto(sales(f), "4010");
             ASSERT_TRUE(f.openItem(41));
             EXPECT_EQ(sales(f)->text(), "5000");
         },
         {},
         {},
         "",
         {{41, "SalesGLAccountID", cogs}, {40, "SalesGLAccountID", this->sales}}},
        {"5000 in Sales and 4000 in COGS, neither left, the item's COGS changed on another workstation meanwhile: both as typed",
         42,
         [&](TfrmItem& f) {
             typeInto(sales(f), "5000");
             typeInto(cogsBox(f), "4000");
             // Changes item 42's COGS through a separate table handle, the way another workstation
             // would. The typed 4000 still wins, and the Inventory account the form never touched
             // stays stock.
             db::Table other(db(), "Item.DAT");
             other.open();
             ASSERT_TRUE(other.locate({"ItemID"}, {42}));
             other.edit();
             other.setValue("COGSGLAccountID", stock);
             other.post();
         },
         {},
         {},
         "",
         {{42, "SalesGLAccountID", cogs}, {42, "COGSGLAccountID", this->sales}, {42, "InventoryGLAccountID", stock}}},
        {"1100 in Sales, not left, then the name Cash chosen: the edit shows 1000 and holds no typing",
         40,
         [&](TfrmItem& f) {
             // 1100 is typed but not taken; choosing Cash by name replaces it with 1000, so no box
             // is left holding typing.
             typeInto(sales(f), "1100");
             ui::LookupCombo* names = f.account("Sales")->combo;
             ASSERT_TRUE(test::shownRows(names).contains("Cash"));
             test::chooseText(names, "Cash", true);
             EXPECT_EQ(sales(f)->text(), "1000");
             EXPECT_FALSE(ui::holdsTypedBoxes(&f));
         },
         {},
         {},
         "",
         {{40, "SalesGLAccountID", cash}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QPointer<TfrmItem> form = new TfrmItem;
        ASSERT_TRUE(form->openItem(c.item));
        form->show();
        c.steps(*form);
        EXPECT_EQ(okRefusal(*form), c.message);
        if (c.message.isEmpty()) {
            // A form that OK went through is deleted later; delivering DeferredDelete events lets
            // the QPointer turn null.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_FALSE(form) << "OK went through";
        } else {
            ASSERT_TRUE(form) << "the form stays open";
            QLineEdit* box = c.refused(*form);
            EXPECT_EQ(form->focusWidget(), box);
            EXPECT_EQ(box->text(), c.typed);
            {
                ScriptedPrompt p;
                // Cancel on the save question keeps the form open; btnCancelClick then discards
                // the typing.
                p.expect("Do you want to save changes?", ui::Cancel);
                form->close();
            }
            ASSERT_TRUE(form) << "closing asked first";
            form->btnCancelClick();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_FALSE(form);
        }
        for (const auto& [item, field, value] : c.rows)
            EXPECT_EQ(valueOf(db(), "Item", "ItemID", item, field), value) << item << " " << field;
        // Every case ends with item 40's price still 250 cents, including the refused price cases,
        // which were cancelled.
        EXPECT_EQ(report::toMoney(valueOf(db(), "Item", "ItemID", 40, "UnitPrice")), Money::fromCents(250));
    }
}

// Esc right after a refusal gives back what the box showed before the typing,
// however the box was left and the focus came back to it; OK then closes the
// form storing the item as it was, and the close box closes it asking
// nothing: what Esc gave back is no change.
TEST_P(ItemTest, EscRightAfterARefusalGivesBackWhatTheBoxHeld)
{
    addItem(40, "W1", "Wrench", {{"UnitPrice", QVariant::fromValue(Money::fromCents(250))}});
    enum class Leave { Tab, ClickOK };
    enum class Close { ClickOK, CloseBox };
    struct Case {
        const char* what;
        bool account; // the sales account, else the unit price
        const char* typed;
        Leave leave;
        QString message;
        const char* held;
        Close close = Close::ClickOK; // after Esc
    };
    const QString unknown = "GL Account '4010' not found...\nEnter a different account number or press Esc to undo";
    const Case cases[] = {
        {"an unknown account, Tab", true, "4010", Leave::Tab, unknown, "4000"},
        {"an unknown account, a click on OK", true, "4010", Leave::ClickOK, unknown, "4000"},
        {"a price refused from its first key, a click on OK", false, "x", Leave::ClickOK, "Unit Price: 'x' is not an amount", "2.50"},
        {"a price read as typed until its last keys, a click on OK", false, "1.2.3", Leave::ClickOK, "Unit Price: '1.2.3' is not an amount",
         "2.50"},
        {"a price refused from its first key, a click on OK, then the close box", false, "x", Leave::ClickOK,
         "Unit Price: 'x' is not an amount", "2.50", Close::CloseBox},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QPointer<TfrmItem> form = new TfrmItem;
        ASSERT_TRUE(form->openItem(40));
        form->show();
        // The form must be the active window before the click can put the focus in the box, so the
        // test waits for it.
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form));
        QLineEdit* box = c.account ? form->account("Sales")->edit : form->editUnitPrice;
        // The sales account is on page 1 and the price on page 0, and the box is clicked once its
        // page is shown.
        form->PageControl1->setCurrentIndex(c.account ? 1 : 0);
        QTest::mouseClick(box, Qt::LeftButton);
        ASSERT_TRUE(box->hasFocus());
        EXPECT_EQ(box->text(), c.held);
        box->selectAll();
        QTest::keyClicks(box, c.typed);
        {
            // ModalPrompt answers the real modal message box that the refusal opens; the waits
            // allow up to ten seconds for it to appear and be answered.
            ModalPrompt prompt;
            prompt.expect(c.message);
            if (c.leave == Leave::Tab) QTest::keyClick(box, Qt::Key_Tab);
            else QTest::mouseClick(form->btnOK, Qt::LeftButton);
            EXPECT_TRUE(QTest::qWaitFor([&prompt] { return prompt.allUsed(); }, 10000));
            // The message box takes the activation away, so the form is made active again before
            // the focus is checked.
            form->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(form));
        }
        ASSERT_TRUE(form) << "the form stays open";
        EXPECT_TRUE(QTest::qWaitFor([box] { return box->hasFocus(); }, 10000)) << "the focus back on the box";
        EXPECT_EQ(box->text(), c.typed);
        ScriptedPrompt nothingElse; // any message fails the case
        // Esc gives back what the box showed before the typing ("4000" or "2.50"). After that, OK
        // or the close box closes the form without asking anything, and the stored sales account
        // and price are unchanged.
        QTest::keyClick(box, Qt::Key_Escape);
        EXPECT_EQ(box->text(), c.held);
        if (c.close == Close::ClickOK) QTest::mouseClick(form->btnOK, Qt::LeftButton);
        else EXPECT_TRUE(form->close()) << "the close box closes the form";
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(form) << "the form closed";
        EXPECT_EQ(valueOf(db(), "Item", "ItemID", 40, "SalesGLAccountID").toInt(), sales);
        EXPECT_EQ(report::toMoney(valueOf(db(), "Item", "ItemID", 40, "UnitPrice")), Money::fromCents(250));
    }
}

// The weighted-average cost is typed only after "Read Only" is unticked, and
// every new window starts ticked; closing with changes asks, Yes saves.
TEST_P(ItemTest, ReadOnlyCostAndClosingWithChanges)
{
    // 250 cents shows as "2.50". The typed "3.125" is stored as Money::fromUnits(31250).
    addItem(40, "W1", "Wrench", {{"WgtAvgCost", QVariant::fromValue(Money::fromCents(250))}});
    ScriptedPrompt p;
    QPointer<TfrmItem> form = new TfrmItem;
    ASSERT_TRUE(form->openItem(40));
    form->show();
    // Opening the item leaves its table in Browse; nothing is put into edit before the user
    // changes something.
    EXPECT_EQ(form->table().state(), db::Table::State::Browse) << "nothing changed yet";
    EXPECT_TRUE(form->chkReadOnly->isChecked());
    EXPECT_TRUE(form->editWgtAvgCost->isReadOnly());
    // Unticking "Read Only" makes the cost editable and moves the focus to it.
    form->chkReadOnly->click();
    EXPECT_FALSE(form->editWgtAvgCost->isReadOnly());
    EXPECT_EQ(form->focusWidget(), form->editWgtAvgCost);
    EXPECT_EQ(form->editWgtAvgCost->text(), "2.50");
    form->editWgtAvgCost->selectAll();
    QTest::keyClicks(form->editWgtAvgCost, "3.125");
    QTest::keyClick(form->subAccount("SalesSubAccount1ID"), Qt::Key_Delete); // Delete empties a sub-account
    // The typed cost and the emptied sub-account count as changes, so closing asks, and Yes saves
    // them.
    p.expect("Do you want to save changes?", ui::Yes);
    form->close();
    EXPECT_EQ(report::toMoney(valueOf(db(), "Item", "ItemID", 40, "WgtAvgCost")), Money::fromUnits(31250));
    form = new TfrmItem;
    form->openItem(40);
    // The tick belongs to the window, not to the item: a fresh window starts read-only again.
    EXPECT_TRUE(form->chkReadOnly->isChecked()) << "a new window starts read-only";
    delete form;
}

// Totals and History check their rights first, then open the registered
// windows on the list's item.
TEST_P(ItemTest, TotalsAndHistoryJumps)
{
    addItem(77, "T1", "Torch");
    // The main window is created here because the rights check asks it.
    shell::TfrmKT7 main; // the rights check asks the main window
    TfrmItems list;
    ScriptedPrompt p;
    QStringList opened;
    // Each factory records "what id" instead of opening a window, so the test can see which window
    // each button opened and on which item.
    for (const auto& [window, what] : {std::pair{"frmInvTotals", "totals"}, std::pair{"frmInvHistory", "history"}}) {
        shell::WindowFactory f;
        f.showOn = [&opened, what](int id) { opened << QStringLiteral("%1 %2").arg(what).arg(id); };
        shell::registerWindowFactory(window, f);
    }
    list.btnTotalsClick();
    list.btnHistoryClick();
    EXPECT_EQ(opened, QStringList({"totals 77", "history 77"}));
    // With security on and no user logged in, Totals is refused with a message titled with the
    // application's title plus " Security", and no window opens.
    main.SecurityActive = true;
    main.CurrentUser.clear();
    p.expect("No user is logged in: access to Inventory Totals is not allowed.", ui::appTitle() + " Security", ui::OK);
    list.btnTotalsClick();
    EXPECT_EQ(opened.size(), 2) << "refused: nothing opens";
    // Unregistered so the recording factories do not stay registered after this test.
    shell::unregisterWindowFactory("frmInvTotals");
    shell::unregisterWindowFactory("frmInvHistory");
}

KT7_BOTH_ENGINES(ItemTest);

} // namespace
} // namespace kt7::test
