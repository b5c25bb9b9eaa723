// The item lookup driven by keys: the key that opened it is replayed, typing
// searches by number (exact case) or by description (any case) with '%' and
// '_' taken literally, the caller's filter and the type combo narrow the
// choice, and the item field of the entry forms refuses suspended items.
#include "support/MasterRows.h"
#include "support/LookupChoice.h"

#include "inventory/ItemEdit.h"
#include "inventory/ItemRules.h"
#include "inventory/ItemSearchForm.h"
#include "inventory/ItemsFilterForm.h"
#include "inventory/ItemsForm.h"
#include "platform/system/Error.h"
#include "platform/ui/WindowRegistry.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

namespace kt7::test {
namespace {

using inventory::TfrmItemSearch;

// Runs `drive` once the modal dialog is up and its replayed key has arrived.
void whenShown(std::function<void()> drive)
{
    QTimer::singleShot(0, [drive] {
        QCoreApplication::sendPostedEvents();
        drive();
    });
}

// The ItemNo of the row the dialog's table stands on; the tests pair it with the typed text as
// "typed=found".
QString current() { return TfrmItemSearch::instance()->tblItem().asString("ItemNo"); }

class ItemLookupTest : public MasterEngineTest {
protected:
    // Each test starts with two item types and five items. Their numbers differ in case ("a10" and
    // "A20"), and three descriptions differ only in '%', '_' and '0' after "Bolt 5", which lets
    // the tests tell a literal match from a wildcard. B6 and B7 are suspended, and the returned
    // type IDs are kept for the type combo.
    void SetUp() override
    {
        MasterEngineTest::SetUp();
        // When the engine is not available the test is skipped and nothing is seeded.
        if (IsSkipped()) return;
        tools = int(db().insertWithNextId("ItemType", "ItemTypeID", {{"TypeName", "Tools"}}));
        parts = int(db().insertWithNextId("ItemType", "ItemTypeID", {{"TypeName", "Parts"}}));
        add(1, "a10", "Apple crate", tools);
        add(2, "A20", "anchor bolt", parts);
        add(3, "B5", "Bolt 50%", parts);
        add(4, "B6", "Bolt 5_0", parts, true);
        add(5, "B7", "Bolt 500", tools, true);
    }
    // Writes the item with the ItemID given, so the tests can expect fixed IDs such as 1 for a10
    // and 3 for B5.
    void add(int id, const QString& no, const QString& description, int type, bool suspended = false)
    {
        writeRow(db(), "Item",
                 {{"ItemID", id},
                  {"ItemNo", no},
                  {"ItemDescription", description},
                  {"ItemTypeID", type},
                  {"SalesGLAccountID", 1},
                  {"Suspended", suspended}});
    }
    int tools = 0, parts = 0;
};

// The key 'a' opens the dialog titled "Item" with "a" in the number box, standing on a10 and not
// A20 because the number match keeps case. The '2' makes "a2", which matches nothing, so it is
// dropped and "a" stays. The '1' makes "a1", which still finds a10, and OK returns its ID, 1.
TEST_P(ItemLookupTest, ByNumberExactCaseFromTheReplayedKey)
{
    QStringList seen;
    // Scheduled before pickItem, because pickItem blocks in the dialog until OK is clicked.
    whenShown([&] {
        TfrmItemSearch* dlg = TfrmItemSearch::instance();
        EXPECT_EQ(dlg->windowTitle(), "Item");
        seen << dlg->editFindItemNo->text() + "=" + current();
        QTest::keyClick(dlg->editFindItemNo, '2'); // "A2"? no: "a2" matches nothing and is dropped
        // The text is still "a", which shows the unmatched key was taken back rather than kept.
        seen << dlg->editFindItemNo->text() + "=" + current();
        QTest::keyClick(dlg->editFindItemNo, '1');
        seen << dlg->editFindItemNo->text() + "=" + current();
        dlg->btnOK->click();
    });
    // The third argument is the key that opened the lookup; the dialog replays it into the number
    // box.
    const std::optional<int> got = inventory::pickItem(nullptr, 0, 'a');
    EXPECT_EQ(seen, QStringList({"a=a10", "a=a10", "a1=a10"}));
    ASSERT_TRUE(got);
    EXPECT_EQ(*got, 1);
}

// With no key replayed, the dialog is titled "Find Item". "ANC" finds "anchor bolt" regardless of
// case. "bolt 5_" finds only "Bolt 5_0" (B6), so '_' is not a one-character wildcard. "bolt 50%"
// finds "Bolt 50%" (B5). Cancel closes the dialog with nothing chosen.
TEST_P(ItemLookupTest, ByDescriptionAnyCaseWithWildcardsTakenLiterally)
{
    QStringList seen;
    whenShown([&] {
        TfrmItemSearch* dlg = TfrmItemSearch::instance();
        EXPECT_EQ(dlg->windowTitle(), "Find Item");
        QTest::keyClicks(dlg->editFindItemDescription, "ANC");
        seen << dlg->editFindItemDescription->text() + "=" + current();
        // Each search starts from an empty box, so the texts do not run together.
        dlg->editFindItemDescription->clear();
        QTest::keyClicks(dlg->editFindItemDescription, "bolt 5_");
        seen << dlg->editFindItemDescription->text() + "=" + current();
        dlg->editFindItemDescription->clear();
        QTest::keyClicks(dlg->editFindItemDescription, "bolt 5%");
        seen << dlg->editFindItemDescription->text() + "=" + current();
        dlg->editFindItemDescription->clear();
        QTest::keyClicks(dlg->editFindItemDescription, "bolt 50%");
        seen << dlg->editFindItemDescription->text() + "=" + current();
        dlg->btnCancel->click();
    });
    const std::optional<int> got = inventory::findItem(nullptr, {}, QChar());
    // "_" and "%" match only themselves: no description begins with "bolt 5%", so that key is dropped.
    EXPECT_EQ(seen, QStringList({"ANC=A20", "bolt 5_=B6", "bolt 5=B5", "bolt 50%=B5"}));
    EXPECT_FALSE(got) << "Cancel returns nothing";
}

// A printable key in the list's grid opens the search with that key. The search starts from the
// list's filter (here rbYes, which leaves only the suspended B6 and B7) and the type combo narrows
// it further. Choosing Tools leaves B7 ("Bolt 500"). Delete empties the combo and brings B6 back.
// Down then OK chooses B6, and the list moves to it.
TEST_P(ItemLookupTest, ListFilterIsTheBaseAndTheTypeNarrowsIt)
{
    auto list = std::make_unique<inventory::TfrmItems>();
    list->show();
    inventory::TfrmItemsFilter* filter = inventory::TfrmItemsFilter::instance();
    filter->show();
    filter->rbYes->setChecked(true);
    // Applying the filter here sets the list's filter, which the search dialog then takes as its
    // base.
    filter->btnOKClick();
    QStringList seen;
    // Reads column 0 (the item number) of every row in the dialog's grid and joins them with
    // commas.
    auto rows = [] {
        TfrmItemSearch* dlg = TfrmItemSearch::instance();
        QStringList out;
        for (int r = 0; r < dlg->DBGrid1->model()->rowCount(); ++r) out << dlg->DBGrid1->model()->index(r, 0).data().toString();
        return out.join(',');
    };
    whenShown([&] {
        TfrmItemSearch* dlg = TfrmItemSearch::instance();
        seen << dlg->editFindItemDescription->text() + ":" + rows();
        dlg->cboItemType->chooseKey(tools);
        // The click handler is called directly so the narrowing by type runs after the key is set
        // in code.
        dlg->cboItemTypeClick();
        seen << rows();
        // Delete empties the type combo, which widens the list back to the list filter alone.
        QTest::keyClick(dlg->cboItemType, Qt::Key_Delete);
        seen << rows();
        EXPECT_EQ(dlg->DBGrid1->model()->index(0, 2).data().toString(), "Tools") << "the type's name is shown";
        QTest::keyClick(dlg->DBGrid1, Qt::Key_Down);
        dlg->btnOK->click();
    });
    // Blocks until the dialog driven above closes; the grid's 'b' is the key replayed, which is
    // why the first entry in seen starts "b:".
    QTest::keyClick(list->grid, 'b'); // a printable key in the grid is Find
    EXPECT_EQ(seen, QStringList({"b:B7,B6", "B7", "B7,B6"})) << "description order: '0' sorts before '_'";
    EXPECT_EQ(list->tblItem->asString("ItemNo"), "B6") << "the list stands on the item chosen";
}

// The entry field opens the same dialog. B5 (ID 3) can be chosen and emits itemChosen once. Typing
// '6' makes "B6", a suspended item, and OK then shows "Item has been suspended": the field keeps
// item 3 and emits nothing more. mayChooseItem gives the refusal text, naming the item by number
// and description when byDescription is set.
TEST_P(ItemLookupTest, EntryFieldRefusesSuspendedItems)
{
    inventory::ItemEdit field;
    field.setItemId(1);
    EXPECT_EQ(field.editItemNo->text(), "a10");
    QList<int> chosen;
    QObject::connect(&field, &inventory::ItemEdit::itemChosen, [&](int id) { chosen << id; });

    whenShown([] { TfrmItemSearch::instance()->btnOK->click(); });
    // A refusal arrives as a UserError; catching it turns it into a test failure that shows the
    // message.
    try {
        field.lookup('B'); // "B": the first is B5 ... then typed 6 below
        EXPECT_EQ(chosen, QList<int>({3}));
    } catch (const UserError& e) {
        ADD_FAILURE() << e.message().toStdString();
    }
    whenShown([] {
        QTest::keyClick(TfrmItemSearch::instance()->editFindItemNo, '6');
        TfrmItemSearch::instance()->btnOK->click();
    });
    {
        // The prompt answers the suspension message with OK; its scope ends right after this
        // lookup.
        ScriptedPrompt p;
        p.expect("Item has been suspended", ui::OK);
        field.lookup('B');
    }
    EXPECT_EQ(field.itemId(), 3) << "the line keeps its item";
    EXPECT_EQ(chosen, QList<int>({3}));

    EXPECT_EQ(inventory::mayChooseItem(db(), 5, /*byDescription*/ true).message, "Item 'B7: Bolt 500' has been suspended");
    // An ID with no item gives the not-found text rather than the suspension text.
    EXPECT_EQ(inventory::mayChooseItem(db(), 99).message, "Item not found...\nPress Esc or enter a different item no");
    EXPECT_TRUE(inventory::mayChooseItem(db(), 1).allowed());
}

// Instantiates every TEST_P above once for each database engine parameter.
KT7_BOTH_ENGINES(ItemLookupTest);

} // namespace
} // namespace kt7::test
