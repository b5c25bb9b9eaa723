// The customers list's own salesman filter, and the salesmen list with its
// print and the salesman form. What the customers list shares with the
// vendors list (opening from the menu, balances, filter, find, delete, print,
// the form from a document, the types list) is tested over both in
// tests/parties/PartyListTest.cpp.
#include "ReceivablesFixture.h"
#include "support/LookupChoice.h"

#include "receivables/CustomerForm.h"
#include "receivables/SalesmanForm.h"
#include "receivables/SalesmenForm.h"
#include "receivables/CustomersFilterForm.h"
#include "receivables/CustomersForm.h"
#include "platform/report/PrinterService.h"
#include "platform/system/Error.h"
#include "platform/ui/WindowRegistry.h"
#include "shell/KT7Form.h"
#include "shell/PreviewForm.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace kt7::test {
namespace {

using receivables::TfrmCustomers;
using receivables::TfrmCustomersFilter;

// Reads the display text of every row in one grid column, top to bottom, through the grid's model;
// a grid with no rows gives an empty list.
QStringList column(ui::CursorGrid* grid, int col)
{
    QStringList out;
    for (int r = 0; r < grid->model()->rowCount(); ++r) out << grid->model()->index(r, col).data().toString();
    return out;
}

// Seeds four customers over two currencies: Acme Supply and Stone Ltd are assigned to salesman Ann
// Lee, Bolt Works has a customer type and an email, Smith & Sons is suspended, and only Acme and
// Bolt get a balance row.
class CustomersListTest : public ReceivablesTest {
protected:
    void SetUp() override
    {
        ReceivablesTest::SetUp();
        // When the base fixture has skipped the test, nothing is seeded and no main window is
        // made.
        if (IsSkipped()) return;
        main = std::make_unique<shell::TfrmKT7>(); // the rights check asks the main window
        // The IDs these helpers return are kept in the fields below, so the cases can name the
        // currency, type and salesman without querying for them.
        us = addCurrency(db(), "US dollars");
        supplies = addCusType(db(), "Supplies");
        ann = addSalesman(db(), "Ann", "Lee");
        addCustomer(db(), 10000, "1003", "Acme Supply", home, {{"Phone", "555-0100"}, {"SalesmanID", ann}});
        addCustomer(db(), 10001, "1001", "Bolt Works", us, {{"CustomerTypeID", supplies}, {"EMail", "bolt@example.com"}});
        addCustomer(db(), 10002, "1002", "Smith & Sons", home, {{"Suspended", true}});
        addCustomer(db(), 10003, "1004", "Stone Ltd", us, {{"SalesmanID", ann}});
        insertRow(db(), "CBalance", {{"CustomerID", 10000}, {"Balance", QVariant::fromValue(Money::fromUnits(12345000))}});
        insertRow(db(), "CBalance", {{"CustomerID", 10001}, {"Balance", QVariant::fromValue(Money::fromUnits(-500))}});
    }
    void TearDown() override
    {
        // The main window is released before the base fixture's teardown runs, the reverse of the
        // order SetUp made them in.
        main.reset();
        ReceivablesTest::TearDown();
    }
    int us = 0, supplies = 0, ann = 0;
    std::unique_ptr<shell::TfrmKT7> main;
};

TEST_P(CustomersListTest, FilterBySalesman)
{
    TfrmCustomers* list = receivables::showCustomers();
    ASSERT_TRUE(list);
    // The zero-delay timer fires only once an event loop runs, which here is the one the filter
    // dialog runs while mnuFilterClick waits on it, so the choice and the OK click land in the
    // open dialog.
    TfrmCustomersFilter* dlg = TfrmCustomersFilter::instance();
    // A salesman's customers only.
    QTimer::singleShot(0, [&] {
        test::chooseText(dlg->cboSalesman, "Ann Lee");
        dlg->btnOK->click();
    });
    list->mnuFilterClick();
    // Column 1 holds the names; only the two customers seeded with Ann remain, and the title marks
    // the list as filtered.
    EXPECT_EQ(column(list->grid, 1), (QStringList{"Acme Supply", "Stone Ltd"}));
    EXPECT_EQ(list->windowTitle(), "Customers (Filtered)");
}

TEST_P(CustomersListTest, SalesmenListAndForm)
{
    // Opened on Ann's ID, the list's current salesman row is hers.
    auto* list = receivables::showSalesmen(ann);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->windowTitle(), "Salesmen");
    EXPECT_EQ(list->tblSalesman().asString("LastName"), "Lee");
    list->btnNewClick();
    auto* form = ui::findWindow<receivables::TfrmSalesman>("frmSalesman");
    ASSERT_TRUE(form);
    EXPECT_EQ(form->windowTitle(), "New Salesman");
    // Typed in capitals, the name still clashes with Ann Lee, so the uniqueness check treats names
    // that differ only in case as the same; after the refusal, focus is back on the first name.
    QTest::keyClicks(form->editFirstName, "ANN");
    QTest::keyClicks(form->editLastName, "LEE");
    EXPECT_EQ(shownRefusal([&] { return form->btnOKClick(); }), "Salesman Name must be unique");
    EXPECT_EQ(form->focusWidget(), form->editFirstName);
    // Selecting the last name first makes the typed Baker replace LEE instead of being appended,
    // giving ANN Baker, which the window title follows.
    form->editLastName->selectAll();
    QTest::keyClicks(form->editLastName, "Baker");
    QTest::keyClicks(form->editBusinessPhone, "555-0199");
    EXPECT_EQ(form->windowTitle(), "ANN Baker");
    // With a business phone typed, its dial button is enabled.
    EXPECT_TRUE(form->dialButton("BusinessPhone")->isEnabled());
    form->btnOKClick();
    EXPECT_EQ(list->tblSalesman().asString("LastName"), "Baker") << "the list stands on the saved salesman";
    // The saved salesman takes the ID one past Ann's; the list's phone action is enabled and its
    // email action is not, since only a phone was entered.
    EXPECT_EQ(list->tblSalesman().asInteger("SalesmanID"), ann + 1);
    EXPECT_TRUE(list->popPhone->isEnabled());
    EXPECT_FALSE(list->popEMail->isEnabled());

    // Assigned to a customer: the delete is refused.
    ASSERT_TRUE(list->LocateSalesmanID(ann));
    {
        // The scripted prompt answers OK to the delete question, so the refusal comes from the
        // check for assigned customers rather than from a cancel.
        ScriptedPrompt p;
        p.expect("Delete 'Ann Lee'?", ui::OK);
        try {
            list->btnDeleteClick();
            ADD_FAILURE() << "deleted";
        } catch (const UserError& e) {
            EXPECT_EQ(e.message(), "Unable to delete 'Ann Lee'...\nCustomer(s) exist for this salesman");
        }
    }
    // The refused delete leaves Ann's row in place.
    EXPECT_EQ(countWhere(db(), "Salesman", "SalesmanID", ann), 1);

    // The print is made while a recording printer is in scope; its pages are then read from the
    // preview window the print opens.
    report::RecordingPrinter printer;
    list->mnuPrintClick();
    auto* preview = ui::findWindow<shell::TfrmPreview>("frmPreview");
    ASSERT_TRUE(preview);
    const report::Page& page = preview->pages().pages[0];
    EXPECT_EQ(page.byName("lblTitle")->text, "Salesmen");
    QStringList names;
    for (const report::PageText* t : page.allByName("FullName")) names << t->text;
    // Both salesmen appear on the report, the new one first.
    EXPECT_EQ(names, (QStringList{"ANN Baker", "Ann Lee"}));
}

// Instantiates the parameterised tests above; each TEST_P runs once per parameter the macro
// supplies.
KT7_RECEIVABLES_ENGINES(CustomersListTest);

} // namespace
} // namespace kt7::test
