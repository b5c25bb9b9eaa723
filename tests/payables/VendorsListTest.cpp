// The vendors list and the vendor types list: opening from the menu and from
// documents, the balance column, filter and caption, type-ahead find limited
// to the filter, delete, the prints, and the vendor types list with its form.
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
        main = std::make_unique<shell::TfrmKT7>(); // the rights check asks the main window
        us = addCurrency(db(), "US dollars");
        supplies = addVendorType(db(), "Supplies");
        addVendor(db(), 10000, "1003", "Acme Supply", home, {{"Phone", "555-0100"}});
        addVendor(db(), 10001, "1001", "Bolt Works", us, {{"VendorTypeID", supplies}, {"EMail", "bolt@example.com"}});
        addVendor(db(), 10002, "1002", "Smith & Sons", home, {{"Suspended", true}});
        addVendor(db(), 10003, "1004", "Stone Ltd", us);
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

TEST_P(VendorsListTest, CommandsAreRegisteredAndTheListShowsBalances)
{
    payables::registerPayablesWindows();
    // AP > Vendors and AP > Other > Vendor Types open their lists.
    auto* types = qobject_cast<payables::TfrmVendorTypes*>(shell::openModuleWindow("VendorTypes", "Vendor Types", "frmVendorTypes"));
    ASSERT_TRUE(types);
    EXPECT_TRUE(types->isVisible());
    auto* opened = qobject_cast<TfrmVendors*>(shell::openModuleWindow("Vendors", "Vendors", "frmVendors"));
    ASSERT_TRUE(opened);
    EXPECT_TRUE(opened->isVisible());

    TfrmVendors* list = payables::showVendors(10001);
    EXPECT_EQ(list, opened) << "one instance";
    ASSERT_TRUE(list);
    EXPECT_EQ(list->windowTitle(), "Vendors");
    EXPECT_EQ(list->tblVendor->asString("VendorNo"), "1001") << "positioned on the document's vendor";
    EXPECT_EQ(column(list->grid, 1), (QStringList{"Acme Supply", "Bolt Works", "Smith & Sons", "Stone Ltd"}));
    EXPECT_EQ(column(list->grid, 4), (QStringList{"1,234.50", "(0.05)", "", ""}));
    EXPECT_FALSE(list->popPhone->isEnabled()) << "Bolt Works has no phone";
    EXPECT_TRUE(list->popEMail->isEnabled());

    list->sortBy(false);
    EXPECT_EQ(column(list->grid, 0), (QStringList{"1001", "1002", "1003", "1004"}));
    EXPECT_TRUE(list->mnuSortVendorNo->isChecked());
}

TEST_P(VendorsListTest, FilterSetsTheCaptionAndOpeningTheListClearsIt)
{
    TfrmVendors* list = payables::showVendors();
    ASSERT_TRUE(list);
    TfrmVendorsFilter* dlg = TfrmVendorsFilter::instance();
    QTimer::singleShot(0, [&] {
        dlg->cboCurrency->setCurrentIndex(dlg->cboCurrency->findText("US dollars"));
        dlg->rbNo->setChecked(true);
        dlg->btnOK->click();
    });
    list->mnuFilterClick();
    EXPECT_EQ(list->windowTitle(), "Vendors (Filtered)");
    EXPECT_TRUE(list->mnuFilter->isChecked());
    EXPECT_EQ(column(list->grid, 1), (QStringList{"Bolt Works", "Stone Ltd"}));

    // Cancel puts back the choice the dialog had when shown.
    QTimer::singleShot(0, [&] {
        dlg->rbYes->setChecked(true);
        dlg->btnCancel->click();
    });
    list->mnuFilterClick();
    EXPECT_TRUE(dlg->rbNo->isChecked());

    // Type-ahead in the grid finds within the filter only.
    QStringList seen;
    QTimer::singleShot(0, [&] {
        QCoreApplication::sendPostedEvents();
        TfrmVendorSearch* s = TfrmVendorSearch::instance();
        seen << s->windowTitle() << s->editVendorName->text() << s->tblVendor().asString("VendorName");
        s->btnOK->click();
    });
    QTest::keyClick(list->grid, 'S');
    EXPECT_EQ(seen, (QStringList{"Find Vendor", "S", "Stone Ltd"})) << "Smith & Sons is filtered out";
    EXPECT_EQ(list->tblVendor->asString("VendorName"), "Stone Ltd");

    // Opened again from the menu: unfiltered, and the dialog is reset.
    payables::showVendors();
    EXPECT_EQ(list->windowTitle(), "Vendors");
    EXPECT_FALSE(list->mnuFilter->isChecked());
    EXPECT_EQ(list->grid->model()->rowCount(), 4);
    EXPECT_TRUE(dlg->rbAll->isChecked());
    EXPECT_EQ(dlg->GetCurrencyID(), 0);
}

TEST_P(VendorsListTest, DeleteAsksThenRemovesTheVendorAndPrintFollowsTheList)
{
    TfrmVendors* list = payables::showVendors(10003);
    ASSERT_TRUE(list);
    {
        ScriptedPrompt p;
        p.expect("Delete '1004: Stone Ltd'?", ui::OK);
        list->btnDeleteClick();
    }
    EXPECT_EQ(countWhere(db(), "Vendor", "VendorID", 10003), 0);
    EXPECT_EQ(list->grid->model()->rowCount(), 3);

    report::RecordingPrinter printer;
    list->setVendorsFilter(payables::vendorsFilter(0, home, ledger::SuspendedChoice::All), true);
    list->sortBy(false);
    list->mnuPrintClick();
    auto* preview = ui::findWindow<shell::TfrmPreview>("frmPreview");
    ASSERT_TRUE(preview);
    const report::Page& page = preview->pages().pages[0];
    EXPECT_EQ(page.byName("lblTitle")->text, "Vendors");
    for (const char* heading : {"Vendor no.", "Name", "Phone", "Notes"}) EXPECT_TRUE(page.byText(heading)) << heading;
    QStringList numbers;
    for (const report::PageText* t : page.allByName("VendorNo")) numbers << t->text;
    EXPECT_EQ(numbers, (QStringList{"1002", "1003"})) << "the list's order and filter";
}

TEST_P(VendorsListTest, DocumentListsOpenTheVendorFormOnlyForAnExistingVendor)
{
    auto* form = payables::showVendor(10001);
    ASSERT_TRUE(form);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->windowTitle(), "Bolt Works");
    EXPECT_EQ(payables::showVendor(0), nullptr);
    EXPECT_EQ(payables::showVendor(4242), nullptr);
    EXPECT_EQ(ui::findWindow("frmVendor_1"), nullptr) << "no form is left for a missing vendor";
}

TEST_P(VendorsListTest, VendorTypesListAndForm)
{
    auto* list = payables::showVendorTypes(supplies);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->windowTitle(), "Vendor Types");
    list->btnNewClick();
    auto* form = ui::findWindow<payables::TfrmVendorType>("frmVendorType");
    ASSERT_TRUE(form);
    EXPECT_EQ(form->windowTitle(), "New Vendor Type");
    QTest::keyClicks(form->editTypeName, "supplies");
    try {
        form->btnOKClick();
        ADD_FAILURE() << "saved";
    } catch (const UserError& e) {
        EXPECT_EQ(e.message(), "Type Name must be unique");
    }
    form->editTypeName->selectAll();
    QTest::keyClicks(form->editTypeName, "Freight");
    form->btnOKClick();
    EXPECT_EQ(list->tblVendType().asString("TypeName"), "Freight") << "the list stands on the saved type";
    EXPECT_EQ(list->tblVendType().asInteger("VendorTypeID"), supplies + 1);

    report::RecordingPrinter printer;
    list->mnuPrintClick();
    auto* preview = ui::findWindow<shell::TfrmPreview>("frmPreview");
    ASSERT_TRUE(preview);
    QStringList names;
    for (const report::PageText* t : preview->pages().pages[0].allByName("TypeName")) names << t->text;
    EXPECT_EQ(names, (QStringList{"Freight", "Supplies"}));
}

KT7_PAYABLES_ENGINES(VendorsListTest);

} // namespace
} // namespace kt7::test
