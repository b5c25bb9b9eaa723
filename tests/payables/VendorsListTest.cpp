// The vendors list: opening from the menu, delete and the print. What it
// shares with the customers list (balances, filter, find, the form from a
// document, the types list) is tested over both in tests/parties/PartyListTest.cpp.
#include "PayablesFixture.h"

#include "payables/PayablesWindows.h"
#include "payables/VendorForm.h"
#include "payables/VendorSearchForm.h"
#include "payables/VendorTypeForm.h"
#include "payables/VendorTypesForm.h"
#include "payables/VendorsFilterForm.h"
#include "payables/VendorsForm.h"
#include "platform/report/PrinterService.h"
#include "platform/system/Error.h"
#include "platform/ui/WindowRegistry.h"
#include "shell/KT7Form.h"
#include "shell/ModuleWindows.h"
#include "shell/PreviewForm.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

namespace kt7::test {
namespace {

using payables::TfrmVendors;
using payables::TfrmVendorsFilter;
using payables::TfrmVendorSearch;

// Reads the display text of one column for every model row, from top to bottom.
QStringList column(ledger::CursorGrid* grid, int col)
{
    QStringList out;
    for (int r = 0; r < grid->model()->rowCount(); ++r) out << grid->model()->index(r, col).data().toString();
    return out;
}

class VendorsListTest : public PayablesTest {
protected:
    void SetUp() override
    {
        PayablesTest::SetUp();
        if (IsSkipped()) return;
        // The main window lives for the whole test; TearDown destroys it before the base fixture's
        // teardown runs.
        main = std::make_unique<shell::TfrmKT7>(); // the rights check asks the main window
        us = addCurrency(db(), "US dollars");
        supplies = addVendorType(db(), "Supplies");
        // Numbers are not in ID order, for example ID 10000 has 1003, so an order by number
        // differs from an order by ID.
        addVendor(db(), 10000, "1003", "Acme Supply", home, {{"Phone", "555-0100"}});
        addVendor(db(), 10001, "1001", "Bolt Works", us, {{"VendorTypeID", supplies}, {"EMail", "bolt@example.com"}});
        // Home currency and suspended: the print filter below still keeps it, because it asks for
        // every suspended state.
        addVendor(db(), 10002, "1002", "Smith & Sons", home, {{"Suspended", true}});
        addVendor(db(), 10003, "1004", "Stone Ltd", us);
        // Only two vendors get a balance row; the other two have none.
        insertRow(db(), "VBalance", {{"VendorID", 10000}, {"Balance", QVariant::fromValue(Money::fromUnits(12345000))}});
        insertRow(db(), "VBalance", {{"VendorID", 10001}, {"Balance", QVariant::fromValue(Money::fromUnits(-500))}});
    }
    void TearDown() override
    {
        main.reset();
        PayablesTest::TearDown();
    }
    int us = 0, supplies = 0;
    std::unique_ptr<shell::TfrmKT7> main;
};

TEST_P(VendorsListTest, CommandsAreRegistered)
{
    // The commands must be registered before openModuleWindow can open them by name.
    payables::registerPayablesWindows();
    // AP > Vendors and AP > Other > Vendor Types open their lists.
    auto* types = qobject_cast<payables::TfrmVendorTypes*>(shell::openModuleWindow("VendorTypes", "Vendor Types", "frmVendorTypes"));
    ASSERT_TRUE(types);
    EXPECT_TRUE(types->isVisible());
    auto* opened = qobject_cast<TfrmVendors*>(shell::openModuleWindow("Vendors", "Vendors", "frmVendors"));
    ASSERT_TRUE(opened);
    EXPECT_TRUE(opened->isVisible());

    // Asking for the list again, even with a vendor to show, gives back the window already open.
    EXPECT_EQ(payables::showVendors(10001), opened) << "one instance";
}

TEST_P(VendorsListTest, DeleteAsksThenRemovesTheVendorAndPrintFollowsTheList)
{
    // ID 10003 is Stone Ltd, number 1004; the delete question names that vendor, so the list
    // starts on the vendor whose ID it was given.
    TfrmVendors* list = payables::showVendors(10003);
    ASSERT_TRUE(list);
    {
        ScriptedPrompt p;
        p.expect("Delete '1004: Stone Ltd'?", ui::OK);
        list->btnDeleteClick();
    }
    EXPECT_EQ(countWhere(db(), "Vendor", "VendorID", 10003), 0);
    // Four vendors less the deleted one leaves three rows.
    EXPECT_EQ(list->grid->model()->rowCount(), 3);

    report::RecordingPrinter printer;
    // Home currency with any suspended state leaves 1003 Acme Supply and 1002 Smith & Sons; the
    // expected order 1002, 1003 is the reverse of name order, so sortBy(false) must sort by
    // number.
    list->setVendorsFilter(payables::vendorsFilter(0, home, ledger::SuspendedChoice::All), true);
    list->sortBy(false);
    list->mnuPrintClick();
    auto* preview = ui::findWindow<shell::TfrmPreview>("frmPreview");
    ASSERT_TRUE(preview);
    // Two vendors fit on the first page, so only that page is checked.
    const report::Page& page = preview->pages().pages[0];
    EXPECT_EQ(page.byName("lblTitle")->text, "Vendors");
    for (const char* heading : {"Vendor no.", "Name", "Phone", "Notes"}) EXPECT_TRUE(page.byText(heading)) << heading;
    QStringList numbers;
    for (const report::PageText* t : page.allByName("VendorNo")) numbers << t->text;
    EXPECT_EQ(numbers, (QStringList{"1002", "1003"})) << "the list's order and filter";
}

KT7_PAYABLES_ENGINES(VendorsListTest);

} // namespace
} // namespace kt7::test
