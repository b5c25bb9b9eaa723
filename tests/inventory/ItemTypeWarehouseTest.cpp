// Item types and warehouses: their save rules, IDs and delete refusals, the
// costing method offered only for stocked types, the warehouse delete taking
// its on-hand rows with it, and their list prints, on both engines.
#include "support/MasterRows.h"

#include "inventory/InventoryRules.h"
#include "inventory/InventoryWindows.h"
#include "inventory/ItemTypeForm.h"
#include "inventory/ItemTypesForm.h"
#include "inventory/ItemTypesReport.h"
#include "inventory/WarehouseForm.h"
#include "inventory/WarehousesForm.h"
#include "inventory/WarehousesReport.h"
#include "platform/system/Error.h"
#include "shell/ModuleWindows.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QTest>

namespace kt7::test {
namespace {

using inventory::TfrmItemType;
using inventory::TfrmWarehouse;

// Every TEST_P in this fixture is instantiated through KT7_BOTH_ENGINES at the end of the file, so
// each case runs once per engine against that engine's db().
class InventoryMasterTest : public MasterEngineTest {
protected:
    // Returns the refusal text that shownRefusal collects while the form's OK handler runs; an
    // empty string is what the successful saves below compare against.
    template <class Form>
    static QString okRefusal(Form& form)
    {
        return shownRefusal([&] { return form.btnOKClick(); });
    }
};

TEST_P(InventoryMasterTest, ItemTypeDefaultsNameRulesAndIds)
{
    ScriptedPrompt p;
    // The QPointer tracks the form without owning it, and the test reassigns it to fresh forms
    // without deleting the earlier ones.
    QPointer<TfrmItemType> form = new TfrmItemType;
    form->newItemType();
    form->show();
    EXPECT_EQ(form->windowTitle(), "New Item Type");
    EXPECT_TRUE(form->chkInventory->isChecked()) << "a new type is stocked";
    EXPECT_TRUE(form->radioWeightedAverage->isChecked());
    // An empty name is the first refusal, and focus is sent back to the name edit so the user can
    // type it.
    EXPECT_EQ(okRefusal(*form), "Field 'Type Name' must have a value");
    EXPECT_EQ(form->focusWidget(), form->editTypeName);

    QTest::keyClicks(form->editTypeName, "Hardware");
    form->radioStandard->click();
    // Standard was chosen before unticking, so after the save the stored CostingMethod is 2 while
    // Inventory is false.
    form->chkInventory->click(); // unticked: the method is not offered, but kept
    EXPECT_FALSE(form->radioCostingMethod->isEnabled());
    EXPECT_TRUE(form->radioStandard->isChecked());
    EXPECT_EQ(okRefusal(*form), "");
    // The first saved type gets ItemTypeID 1, and the next one saved gets 2.
    EXPECT_EQ(valueOf(db(), "ItemType", "ItemTypeID", 1, "TypeName"), QVariant("Hardware")) << "the first type is 1";
    EXPECT_EQ(valueOf(db(), "ItemType", "ItemTypeID", 1, "CostingMethod").toInt(), 2);
    EXPECT_FALSE(valueOf(db(), "ItemType", "ItemTypeID", 1, "Inventory").toBool());

    form = new TfrmItemType;
    form->newItemType();
    form->show();
    QTest::keyClicks(form->editTypeName, "HARDWARE");
    // Uniqueness ignores case, so "HARDWARE" clashes with the stored "Hardware".
    EXPECT_EQ(okRefusal(*form), "Type Name must be unique");
    form->editTypeName->clear();
    QTest::keyClicks(form->editTypeName, "Service");
    EXPECT_EQ(okRefusal(*form), "");
    EXPECT_EQ(valueOf(db(), "ItemType", "ItemTypeID", 2, "TypeName"), QVariant("Service"));

    // A new type closed without a change is dropped silently.
    form = new TfrmItemType;
    form->newItemType();
    form->show();
    form->close();
    // Only the two types saved above exist.
    EXPECT_EQ(rowCount(db(), "ItemType"), 2);
}

TEST_P(InventoryMasterTest, ItemTypeInUseIsNotDeleted)
{
    db().insertWithNextId("ItemType", "ItemTypeID", {{"TypeName", "Hardware"}});
    // An Item row pointing at type 1 is what makes the delete refuse.
    writeRow(db(), "Item", {{"ItemID", 1}, {"ItemTypeID", 1}});
    inventory::TfrmItemTypes list;
    ScriptedPrompt p;
    // With the confirmation answered OK, the in-use refusal reaches the test as a UserError thrown
    // out of btnDeleteClick, not as a prompt.
    p.expect("Delete 'Hardware'?", ui::OK);
    try {
        list.btnDeleteClick();
        ADD_FAILURE() << "deleted a type in use";
    } catch (const UserError& e) {
        EXPECT_EQ(e.message(), "Unable to delete 'Hardware'...\nItem(s) exist for this item type");
    }
    // With no Item left referring to the type, the same delete goes through.
    db().emptyTable("Item");
    p.expect("Delete 'Hardware'?", ui::OK);
    list.btnDeleteClick();
    EXPECT_TRUE(db().tableEmpty("ItemType"));
}

TEST_P(InventoryMasterTest, WarehouseNameRules)
{
    ScriptedPrompt p;
    // The list is open while the form saves, so it can be checked to stand on the new row
    // afterwards.
    auto list = std::make_unique<inventory::TfrmWarehouses>();
    list->show();
    QPointer<TfrmWarehouse> form = new TfrmWarehouse;
    form->newWarehouse();
    form->show();
    EXPECT_EQ(form->windowTitle(), "New Warehouse");
    EXPECT_EQ(okRefusal(*form), "Field 'Warehouse Name' must have a value");
    QTest::keyClicks(form->editWarehouseName, "Main");
    EXPECT_EQ(okRefusal(*form), "");
    EXPECT_EQ(list->tblWarehse().asString("WarehouseName"), "Main") << "the list stands on the saved warehouse";
    form = new TfrmWarehouse;
    form->newWarehouse();
    form->show();
    QTest::keyClicks(form->editWarehouseName, "MAIN");
    EXPECT_EQ(okRefusal(*form), "Warehouse Name must be unique");
    // After the uniqueness refusal, focus returns to the name edit.
    EXPECT_EQ(form->focusWidget(), form->editWarehouseName);
    // Cancelling drops the duplicate, so only "Main" is stored.
    form->btnCancelClick();
    EXPECT_EQ(rowCount(db(), "Warehse"), 1);
}

TEST_P(InventoryMasterTest, WarehouseDeleteRefusalsAndBalances)
{
    struct Case {
        const char* what;
        QString table;
        QVariantMap extra; // besides WarehouseID
        QString reason;    // "" deletes
    };
    // Only balances and a posted invoice let the delete through; history, any receipt (posted or
    // not), an adjustment, and an invoice that is unposted or has no Posted value all refuse.
    const QList<Case> cases = {
        {"only balances", "IBalance", {{"ItemID", 5}, {"QtyOnHand", 3.0}}, ""},
        {"history", "IHist", {}, "History exists for this warehouse"},
        {"unposted receipt", "IReceipt", {{"Posted", false}}, "Receipt(s) exist for this warehouse"},
        {"posted receipt", "IReceipt", {{"Posted", true}}, "Receipt(s) exist for this warehouse"},
        {"adjustment", "IAdjust", {}, "Adjustment(s) exist for this warehouse"},
        {"unposted invoice", "ARInv", {{"Posted", false}}, "Unposted invoice(s) exist for this warehouse"},
        {"invoice never marked", "ARInv", {}, "Unposted invoice(s) exist for this warehouse"},
        {"posted invoice", "ARInv", {{"Posted", true}}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All six tables are emptied for each case so rows from an earlier case cannot block or
        // permit this one.
        for (const char* t : {"Warehse", "IBalance", "IHist", "IReceipt", "IAdjust", "ARInv"}) db().emptyTable(t);
        const int id = int(db().insertWithNextId("Warehse", "WarehouseID", {{"WarehouseName", "North"}}));
        QVariantMap v = c.extra;
        v["WarehouseID"] = id;
        // The case's own row is tied to the new warehouse; extra may leave Posted unset, which is
        // how "invoice never marked" is built.
        writeRow(db(), c.table, v);
        // One balance for this warehouse and one for the next ID show that the delete removes
        // balances only for the warehouse deleted.
        writeRow(db(), "IBalance", {{"ItemID", 6}, {"WarehouseID", id}, {"QtyOnHand", 1.0}});
        writeRow(db(), "IBalance", {{"ItemID", 6}, {"WarehouseID", id + 1}, {"QtyOnHand", 1.0}}); // another warehouse
        inventory::TfrmWarehouses list;
        ScriptedPrompt p;
        p.expect("Delete 'North'?", ui::OK);
        try {
            list.btnDeleteClick();
            EXPECT_TRUE(c.reason.isEmpty()) << "deleted";
        } catch (const UserError& e) {
            EXPECT_EQ(e.message(), "Unable to delete 'North'...\n" + c.reason);
        }
        // The warehouse row is gone exactly when the case expects no refusal.
        EXPECT_EQ(db().tableEmpty("Warehse"), c.reason.isEmpty());
        // The on-hand rows go with the warehouse, and only then.
        db::Table b(db(), "IBalance");
        b.setFilter(db::Filter::eq("WarehouseID", id));
        b.open();
        // This warehouse's balances vanish only with a successful delete; on a refusal they stay.
        EXPECT_EQ(b.isEmpty(), c.reason.isEmpty());
        // The other warehouse's balance for item 6 survives in every case.
        EXPECT_EQ(valueOf(db(), "IBalance", "WarehouseID", id + 1, "ItemID").toInt(), 6);
    }
}

TEST_P(InventoryMasterTest, ListPrintsAndMenuCommands)
{
    db().insertWithNextId("ItemType", "ItemTypeID", {{"TypeName", "Service"}});
    db().insertWithNextId("ItemType", "ItemTypeID", {{"TypeName", "Hardware"}});
    db().insertWithNextId("Warehse", "WarehouseID", {{"WarehouseName", "West"}});
    db().insertWithNextId("Warehse", "WarehouseID", {{"WarehouseName", "East"}});
    // Collects, in page order, the text of every element named field on the first page only.
    auto names = [](const report::PageModel& pages, const QString& field) {
        QStringList out;
        for (const report::PageText* t : pages.pages[0].allByName(field)) out << t->text;
        return out;
    };
    inventory::TrptItemTypes types(db());
    const report::PageModel typePages = types.layout();
    // The print sorts by name, so "Hardware" comes before "Service" even though it was inserted
    // second, and "East" before "West".
    EXPECT_EQ(names(typePages, "TypeName"), QStringList({"Hardware", "Service"}));
    EXPECT_EQ(typePages.pages[0].byName("lblTitle")->text, "Item Types");
    inventory::TrptWarehouses warehouses(db());
    const report::PageModel warehousePages = warehouses.layout();
    EXPECT_EQ(names(warehousePages, "WarehouseName"), QStringList({"East", "West"}));
    EXPECT_EQ(warehousePages.pages[0].byName("lblTitle")->text, "Warehouses");

    // Registration is what makes the three window names resolvable through the shell's factory
    // lookup.
    inventory::registerInventoryWindows();
    for (const char* w : {"frmItems", "frmItemTypes", "frmWarehouses"})
        EXPECT_TRUE(shell::hasWindowFactory(w)) << w << ": its command is enabled";
}

KT7_BOTH_ENGINES(InventoryMasterTest);

} // namespace
} // namespace kt7::test
