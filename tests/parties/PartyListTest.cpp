// What the vendors and customers lists share, run for both parties on both
// engines: the menu commands that open them, the balance column and the sort,
// the filter with its caption and the type-ahead find within it, the delete
// with its question and refusal, the print, the form opened from a document
// list, and the party types list with its form.
#include "support/LookupChoice.h"
#include "PartyFixture.h"

#include "parties/PartyFilterForm.h"
#include "parties/PartyForm.h"
#include "parties/PartyListForm.h"
#include "parties/PartySearchForm.h"
#include "parties/PartyTypeForm.h"
#include "payables/PayablesWindows.h"
#include "payables/VendorForm.h"
#include "payables/VendorRules.h"
#include "payables/VendorSearchForm.h"
#include "payables/VendorTypesForm.h"
#include "payables/VendorsFilterForm.h"
#include "payables/VendorsForm.h"
#include "platform/report/PrinterService.h"
#include "platform/system/Error.h"
#include "platform/ui/WindowRegistry.h"
#include "receivables/CusTypesForm.h"
#include "receivables/CustomerForm.h"
#include "receivables/CustomerRules.h"
#include "receivables/CustomerSearchForm.h"
#include "receivables/CustomersFilterForm.h"
#include "receivables/CustomersForm.h"
#include "receivables/ReceivablesWindows.h"
#include "shell/KT7Form.h"
#include "shell/ModuleWindows.h"
#include "shell/PreviewForm.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <functional>
#include <tuple>

namespace kt7::test {
namespace {

// One party's list windows and the names they show.
struct ListParty {
    // Object name of the party type entry form, found with ui::findWindow once New is clicked in
    // the types list.
    QString typeForm;   // "frmVendorType"
    QString typeWord;   // "Vendor Type"
    QString sortNumber; // "mnuSortVendorNo"
    // The type-ahead check reads this box to see that the key typed into the grid was carried into
    // the lookup.
    QString searchEdit; // the lookup's name box
    // 'S' for vendors and 's' for customers; with the US dollars filter on, the only party whose
    // name starts with it is Stone Ltd.
    QChar typeAhead;    // a key typed into the list's grid
    // Takes the party ID to stand on; called with 0 as if opened from the menu, which the filter
    // test expects to clear the filter and reset the dialog.
    std::function<parties::PartyListForm*(int)> showList;
    std::function<parties::PartyFilterForm*()> filter;
    std::function<parties::PartySearchForm*()> search;
    std::function<parties::PartyForm*(int)> showForm;
    std::function<parties::PartyTypesForm*(int)> showTypes;
    // Must run before shell::openModuleWindow can open the commands listed below.
    std::function<void()> registerWindows;
    // Each inner list is read as [0] right, [1] caption, [2] object name; vendors have one extra
    // command, customers two.
    QList<QStringList> commands; // right, caption and window of the menu commands beside the list's own
    // The delete test writes the invoice here, so the party named by it cannot be deleted.
    QString invoiceTable;
    QVariantMap invoice;                                      // an invoice, without the party's ID
    QString invoicesInUse;                                    // why a party with invoices stays
    // Passes 0 for the other filter arguments and SuspendedChoice::All, so the suspended Smith &
    // Sons stays in the printed list.
    std::function<db::Filter(int currencyId)> currencyFilter; // the list filter on one currency
};

// Read through PartyListTest::p() by partyIndex(), so an entry's place in this list selects which
// party it serves.
const QList<ListParty>& parties()
{
    // Function-local static: built on the first call and shared by every later call; the lambdas
    // capture nothing.
    static const QList<ListParty> all = {
        {"frmVendorType",
         "Vendor Type",
         "mnuSortVendorNo",
         "editVendorName",
         'S',
         [](int id) { return payables::showVendors(id); },
         [] { return payables::TfrmVendorsFilter::instance(); },
         [] { return payables::TfrmVendorSearch::instance(); },
         [](int id) { return payables::showVendor(id); },
         [](int id) { return payables::showVendorTypes(id); },
         payables::registerPayablesWindows,
         {{"VendorTypes", "Vendor Types", "frmVendorTypes"}},
         "APInv",
         {{"APInvoiceID", 1}, {"InvoiceNo", "A1"}, {"Posted", false}},
         "Invoice(s) exist for this vendor",
         [](int currencyId) { return payables::vendorsFilter(0, currencyId, ledger::SuspendedChoice::All); }},
        {"frmCusType",
         "Customer Type",
         "mnuSortCustomerNo",
         "editFindCustomerName",
         's',
         [](int id) { return receivables::showCustomers(id); },
         [] { return receivables::TfrmCustomersFilter::instance(); },
         [] { return receivables::TfrmCustomerSearch::instance(); },
         [](int id) { return receivables::showCustomer(id); },
         [](int id) { return receivables::showCusTypes(id); },
         receivables::registerReceivablesWindows,
         {{"CustomerTypes", "Customer Types", "frmCusTypes"}, {"Salesmen", "Salesmen", "frmSalesmen"}},
         "ARInv",
         {{"ARInvoiceID", 1}, {"Posted", false}},
         "Invoice(s) exist for this customer",
         [](int currencyId) { return receivables::customersFilter(0, 0, currencyId, ledger::SuspendedChoice::All); }},
    };
    return all;
}

// Collects the display text of one grid column, top row first; an empty model gives an empty list.
QStringList column(ui::CursorGrid* grid, int col)
{
    QStringList out;
    for (int r = 0; r < grid->model()->rowCount(); ++r) out << grid->model()->index(r, col).data().toString();
    return out;
}

// Each test starts from four parties whose number order (1003, 1001, 1002, 1004) differs from
// their name order, so the sort can be told apart.
class PartyListTest : public PartyTest {
protected:
    void SetUp() override
    {
        PartyTest::SetUp();
        if (IsSkipped()) return;
        main = std::make_unique<shell::TfrmKT7>(); // the rights check asks the main window
        us = addCurrency("US dollars");
        // The type ID comes from the next-ID insert; TypesListAndForm relies on the next type
        // getting supplies + 1.
        supplies = int(db().insertWithNextId(party().typeTable, party().typeField, {{"TypeName", "Supplies"}}));
        addParty(10000, "1003", "Acme Supply", home, {{"Phone", "555-0100"}});
        addParty(10001, "1001", "Bolt Works", us, {{party().typeField, supplies}, {"EMail", "bolt@example.com"}});
        addParty(10002, "1002", "Smith & Sons", home, {{"Suspended", true}});
        addParty(10003, "1004", "Stone Ltd", us);
        // The list shows 12345000 units as "1,234.50" and -500 as "(0.05)", so the test takes ten
        // thousand units to one and shows negatives in parentheses; the two parties without a
        // balance row show blank.
        writeRow(db(), party().balanceTable, {{party().idField, 10000}, {"Balance", QVariant::fromValue(Money::fromUnits(12345000))}});
        writeRow(db(), party().balanceTable, {{party().idField, 10001}, {"Balance", QVariant::fromValue(Money::fromUnits(-500))}});
    }
    void TearDown() override
    {
        // Destroys the main window before the base fixture tears down.
        main.reset();
        PartyTest::TearDown();
    }
    const ListParty& p() const { return parties()[partyIndex()]; }

    // Both stay 0 until SetUp fills them with the IDs of the added currency and type.
    int us = 0, supplies = 0;
    std::unique_ptr<shell::TfrmKT7> main;
};

// After the extra commands, opens the list itself through the menu path and checks that showList
// then returns that same window.
TEST_P(PartyListTest, CommandsAreRegistered)
{
    p().registerWindows();
    for (const QStringList& c : p().commands) {
        QWidget* w = shell::openModuleWindow(c[0], c[1], c[2]);
        ASSERT_TRUE(w) << c[0].toStdString();
        EXPECT_EQ(w->objectName(), c[2]);
        EXPECT_TRUE(w->isVisible());
    }
    // For vendors this gives "Vendors", used as right, caption and, with "frm" in front, the
    // window name.
    const QString lists = party().word + "s";
    auto* opened = qobject_cast<parties::PartyListForm*>(shell::openModuleWindow(lists, lists, "frm" + lists));
    ASSERT_TRUE(opened);
    EXPECT_TRUE(opened->isVisible());
    EXPECT_EQ(p().showList(10001), opened) << "one instance";
}

TEST_P(PartyListTest, ListShowsBalancesAndStandsOnTheDocumentsParty)
{
    parties::PartyListForm* list = p().showList(10001);
    ASSERT_TRUE(list);
    EXPECT_EQ(p().showList(10001), list) << "one instance";
    EXPECT_EQ(list->windowTitle(), party().word + "s");
    // Opened with ID 10001, the list stands on Bolt Works, whose number is 1001.
    EXPECT_EQ(list->tblParty->asString(party().numberField), "1001") << "positioned on the document's party";
    EXPECT_EQ(column(list->grid, 1), (QStringList{"Acme Supply", "Bolt Works", "Smith & Sons", "Stone Ltd"}));
    EXPECT_EQ(column(list->grid, 4), (QStringList{"1,234.50", "(0.05)", "", ""}));
    // The popup items follow the current row: Bolt Works has an e-mail address but no phone.
    EXPECT_FALSE(list->popPhone->isEnabled()) << "Bolt Works has no phone";
    EXPECT_TRUE(list->popEMail->isEnabled());

    // false selects number order; the checked menu item is named per party, e.g.
    // "mnuSortVendorNo".
    list->sortBy(false);
    EXPECT_EQ(column(list->grid, 0), (QStringList{"1001", "1002", "1003", "1004"}));
    EXPECT_EQ(list->mnuSortNumber->objectName(), p().sortNumber);
    EXPECT_TRUE(list->mnuSortNumber->isChecked());
}

TEST_P(PartyListTest, FilterSetsTheCaptionAndOpeningTheListClearsIt)
{
    parties::PartyListForm* list = p().showList(0);
    ASSERT_TRUE(list);
    parties::PartyFilterForm* dlg = p().filter();
    auto* currency = dlg->findChild<ui::LookupCombo*>("cboCurrency");
    ASSERT_TRUE(currency);
    // A zero timer fires inside the modal loop that mnuFilterClick starts, so the dialog is driven
    // while it is shown.
    QTimer::singleShot(0, [&] {
        test::chooseText(currency, "US dollars");
        dlg->rbNo->setChecked(true);
        dlg->btnOK->click();
    });
    list->mnuFilterClick();
    EXPECT_EQ(list->windowTitle(), party().word + "s (Filtered)");
    EXPECT_TRUE(list->mnuFilter->isChecked());
    // Only Bolt Works and Stone Ltd are in US dollars, so choosing that currency leaves these two.
    EXPECT_EQ(column(list->grid, 1), (QStringList{"Bolt Works", "Stone Ltd"}));

    // Cancel puts back the choice the dialog had when shown.
    QTimer::singleShot(0, [&] {
        dlg->rbYes->setChecked(true);
        dlg->btnCancel->click();
    });
    list->mnuFilterClick();
    // rbYes was set before Cancel, yet rbNo, the choice from the last OK, is back.
    EXPECT_TRUE(dlg->rbNo->isChecked());

    // Type-ahead in the grid finds within the filter only.
    QStringList seen;
    QTimer::singleShot(0, [&] {
        // Delivers the key replayed into the lookup before its box is read.
        QCoreApplication::sendPostedEvents();
        parties::PartySearchForm* s = p().search();
        auto* edit = s->findChild<QLineEdit*>(p().searchEdit);
        seen << s->windowTitle() << (edit ? edit->text() : QString("<no box>")) << s->table().asString(party().nameField);
        s->btnOK->click();
    });
    QTest::keyClick(list->grid, p().typeAhead.toLatin1());
    // Unfiltered, the key would also match Smith & Sons, which the currency filter hides.
    EXPECT_EQ(seen, (QStringList{"Find " + party().word, QString(p().typeAhead), "Stone Ltd"})) << "Smith & Sons is filtered out";
    EXPECT_EQ(list->tblParty->asString(party().nameField), "Stone Ltd");

    // Opened again from the menu: unfiltered, and the dialog is reset.
    p().showList(0);
    EXPECT_EQ(list->windowTitle(), party().word + "s");
    EXPECT_FALSE(list->mnuFilter->isChecked());
    EXPECT_EQ(list->grid->model()->rowCount(), 4);
    EXPECT_TRUE(dlg->rbAll->isChecked());
    // -1 means no currency chosen in the combo.
    EXPECT_EQ(test::chosenRow(currency), -1);
}

TEST_P(PartyListTest, DeleteAsksThenRemovesThePartyAndPrintFollowsTheList)
{
    // Stone Ltd gets a balance row and a contact so its delete is seen removing them too.
    writeRow(db(), party().balanceTable, {{party().idField, 10003}, {"Balance", QVariant::fromValue(Money::fromUnits(700))}});
    writeRow(db(), party().contactTable, {{party().idField, 10003}, {"LastName", "Stone"}});
    QVariantMap invoice = p().invoice;
    invoice[party().idField] = 10000;
    writeRow(db(), p().invoiceTable, invoice);
    parties::PartyListForm* list = p().showList(10000);
    ASSERT_TRUE(list);
    {
        ScriptedPrompt prompt;
        prompt.expect("Delete '1003: Acme Supply'?", ui::OK);
        // Prompts are matched in order: the question first, then the refusal carrying the party's
        // invoice message.
        prompt.expect("Unable to delete '1003: Acme Supply'...\n" + p().invoicesInUse, ui::OK);
        list->btnDeleteClick();
    }
    // The refused delete leaves both the party and its balance row.
    EXPECT_EQ(countWhere(party().table, party().idField, 10000), 1);
    EXPECT_EQ(countWhere(party().balanceTable, party().idField, 10000), 1);
    // Moves the list onto Stone Ltd before the next deletes.
    ASSERT_TRUE(list->locateParty(10003));
    {
        ScriptedPrompt prompt;
        prompt.expect("Delete '1004: Stone Ltd'?", ui::Cancel);
        list->btnDeleteClick();
    }
    EXPECT_EQ(countWhere(party().table, party().idField, 10003), 1) << "Cancel keeps the party";
    {
        ScriptedPrompt prompt;
        prompt.expect("Delete '1004: Stone Ltd'?", ui::OK);
        list->btnDeleteClick();
    }
    EXPECT_EQ(countWhere(party().table, party().idField, 10003), 0);
    EXPECT_EQ(countWhere(party().balanceTable, party().idField, 10003), 0);
    EXPECT_EQ(countWhere(party().contactTable, party().idField, 10003), 0);
    // Four parties less Stone Ltd leaves three rows.
    EXPECT_EQ(list->grid->model()->rowCount(), 3);

    report::RecordingPrinter printer;
    // Home currency in number order leaves 1002 (Smith & Sons) and 1003 (Acme Supply); Bolt Works
    // is in US dollars and Stone Ltd is gone.
    list->setPartyFilter(p().currencyFilter(home), true);
    list->sortBy(false);
    list->mnuPrintClick();
    auto* preview = ui::findWindow<shell::TfrmPreview>("frmPreview");
    ASSERT_TRUE(preview);
    // Only the first page of the preview is checked.
    const report::Page& page = preview->pages().pages[0];
    EXPECT_EQ(page.byName("lblTitle")->text, party().word + "s");
    for (const QString& heading : QStringList{party().word + " no.", "Name", "Phone", "Notes"})
        EXPECT_TRUE(page.byText(heading)) << heading.toStdString();
    QStringList numbers;
    for (const report::PageText* t : page.allByName(party().numberField)) numbers << t->text;
    EXPECT_EQ(numbers, (QStringList{"1002", "1003"})) << "the list's order and filter";
}

TEST_P(PartyListTest, DocumentListsOpenThePartyFormOnlyForAnExistingParty)
{
    parties::PartyForm* form = p().showForm(10001);
    ASSERT_TRUE(form);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->windowTitle(), "Bolt Works");
    // Both 0 and an unknown ID such as 4242 give no form.
    EXPECT_EQ(p().showForm(0), nullptr);
    EXPECT_EQ(p().showForm(4242), nullptr);
    EXPECT_EQ(ui::findWindow("frm" + party().word + "_1"), nullptr) << "no form is left for a missing party";
}

TEST_P(PartyListTest, TypesListAndForm)
{
    parties::PartyTypesForm* list = p().showTypes(supplies);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->windowTitle(), p().typeWord + "s");
    list->btnNewClick();
    auto* form = ui::findWindow<parties::PartyTypeForm>(p().typeForm);
    ASSERT_TRUE(form);
    EXPECT_EQ(form->windowTitle(), "New " + p().typeWord);
    // Typed in lower case, the name is still refused as a duplicate of "Supplies".
    QTest::keyClicks(form->editTypeName, "supplies");
    EXPECT_EQ(shownRefusal([&] { return form->btnOKClick(); }), "Type Name must be unique");
    // After the refusal the focus is back on the name box, so it can be corrected.
    EXPECT_EQ(form->focusWidget(), form->editTypeName);
    // Selecting all first lets the typed "Freight" replace "supplies" rather than be appended to
    // it.
    form->editTypeName->selectAll();
    QTest::keyClicks(form->editTypeName, "Freight");
    form->btnOKClick();
    EXPECT_EQ(list->table().asString("TypeName"), "Freight") << "the list stands on the saved type";
    // The saved type takes the next ID, one past Supplies.
    EXPECT_EQ(list->table().asInteger(party().typeField), supplies + 1);

    report::RecordingPrinter printer;
    list->mnuPrintClick();
    auto* preview = ui::findWindow<shell::TfrmPreview>("frmPreview");
    ASSERT_TRUE(preview);
    QStringList names;
    for (const report::PageText* t : preview->pages().pages[0].allByName("TypeName")) names << t->text;
    // The printed names follow name order: Freight, then Supplies.
    EXPECT_EQ(names, (QStringList{"Freight", "Supplies"}));
}

// Instantiates each TEST_P above; without an instantiation none of them runs.
KT7_BOTH_PARTIES(PartyListTest);

} // namespace
} // namespace kt7::test
