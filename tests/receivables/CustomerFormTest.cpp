// The customer form: numbering and defaults of a new customer, the save rules and
// messages with the control each one focuses, a refused allocation, the
// currency that stays, the web page, the contacts page and the contact form.
#include "ReceivablesFixture.h"

#include "receivables/CContactForm.h"
#include "receivables/CustomerForm.h"
#include "receivables/CustomerRules.h"
#include "platform/system/Environment.h"
#include "platform/system/Error.h"
#include "platform/ui/WindowRegistry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

namespace kt7::test {
namespace {

using receivables::TfrmCContact;
using receivables::TfrmCustomer;

QString okRefusal(ledger::MasterRecordForm& form)
{
    try {
        form.btnOKClick();
    } catch (const UserError& e) {
        return e.message();
    }
    return {};
}

QVariant customerField(db::Database& db, const QString& no, const QString& field)
{
    db::Table t(db, "Customer.DAT");
    t.open();
    return t.locate({"CustomerNo"}, {no}) ? t.value(field) : QVariant("<missing>");
}

class RecordingOpener : public ShellOpener {
public:
    bool open(const QUrl& url) override
    {
        opened << url.toString(QUrl::FullyEncoded);
        return true;
    }
    QStringList opened;
};

class CustomerFormTest : public ReceivablesTest {};

TEST_P(CustomerFormTest, NewCustomerTakesTheNextNumberTheHomeCurrencyAndIsNotSuspended)
{
    QPointer<TfrmCustomer> form = new TfrmCustomer;
    ASSERT_TRUE(form->newCustomer());
    form->show();
    EXPECT_EQ(form->windowTitle(), "New Customer");
    EXPECT_EQ(form->editCustomerNo->text(), "1001");
    EXPECT_EQ(form->customerId(), 10000);
    EXPECT_EQ(form->cboCurrency->currentData().toInt(), home);
    EXPECT_FALSE(form->chkSuspended->isChecked());
    EXPECT_FALSE(form->chkCOD->isChecked());
    EXPECT_TRUE(form->chkPrintStatement->isChecked());
    EXPECT_TRUE(form->chkAllowBackorders->isChecked());
    EXPECT_EQ(form->PageControl1->currentIndex(), 0);
    // Cancelled: the number and ID are used up all the same.
    form->btnCancelClick();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(form.isNull());
    EXPECT_EQ(countWhere(db(), "Customer", "CustomerNo", "1001"), 0);

    form = new TfrmCustomer;
    ASSERT_TRUE(form->newCustomer());
    form->show();
    EXPECT_EQ(form->editCustomerNo->text(), "1002");
    QTest::keyClicks(form->editCustomerName, "Acme Supply");
    QTest::keyClicks(form->editZipCode, "k1a 0b1");
    QTest::keyClicks(form->editShipToZipCode, "m5v 2t6");
    QTest::keyClicks(form->editCreditLimit, "2500.5");
    QTest::keyClicks(form->editDiscPC, "2.5");
    QTest::keyClicks(form->editNetDays, "30");
    EXPECT_EQ(form->windowTitle(), "Acme Supply");
    EXPECT_EQ(okRefusal(*form), "");
    EXPECT_EQ(customerField(db(), "1002", "CustomerID").toInt(), 10001);
    EXPECT_EQ(customerField(db(), "1002", "ZipCode").toString(), "K1A 0B1") << "typed letters become capitals";
    EXPECT_EQ(customerField(db(), "1002", "CurrencyID").toInt(), home);
    EXPECT_FALSE(customerField(db(), "1002", "Suspended").toBool());
    EXPECT_TRUE(customerField(db(), "1002", "PrintStatement").toBool());
    EXPECT_EQ(customerField(db(), "1002", "ShipToZipCode").toString(), "M5V 2T6");
    EXPECT_EQ(customerField(db(), "1002", "CreditLimit").value<Money>(), Money::fromUnits(25'005'000));
    EXPECT_DOUBLE_EQ(customerField(db(), "1002", "DiscPC").toDouble(), 2.5);
    EXPECT_EQ(customerField(db(), "1002", "NetDays").toInt(), 30);
}

TEST_P(CustomerFormTest, SaveRefusalsFocusTheirControlAndKeepTheForm)
{
    addCustomer(db(), 20000, "2001", "Existing", home);
    const int gone = addCurrency(db(), "Gone");
    const int ann = addSalesman(db(), "Ann", "Lee");
    {
        db::Table t(db(), "Salesman.DAT");
        t.open();
        ASSERT_TRUE(t.locate({"SalesmanID"}, {ann}));
        t.remove(); // deleted by another user while the form was open
    }
    {
        db::Table c(db(), "Currency.DAT");
        c.open();
        ASSERT_TRUE(c.locate({"CurrencyID"}, {gone}));
        c.remove();
    }
    struct Case {
        const char* what;
        QString number, name;
        std::function<void(TfrmCustomer&)> change;
        QString message;
        const char* focus;
        int page;
    };
    const QList<Case> cases = {
        {"no number", "", "Acme", {}, "Field 'Customer no.' must have a value", "editCustomerNo", 0},
        {"no name", "3001", "", {}, "Field 'Customer Name' must have a value", "editCustomerName", 0},
        {"no currency", "3001", "Acme", [](TfrmCustomer& f) { f.setCurrency({}); }, "Field 'Currency' must have a value",
         "cboCurrency", 2},
        {"salesman gone", "3001", "Acme", [&](TfrmCustomer& f) { f.setLookup("SalesmanID", ann); }, "Salesman no longer exists",
         "cboSalesman", 3},
        {"type gone", "3001", "Acme", [](TfrmCustomer& f) { f.setLookup("CustomerTypeID", 77); }, "Customer Type no longer exists",
         "cboCustomerType", 3},
        {"currency gone", "3001", "Acme", [&](TfrmCustomer& f) { f.setCurrency(gone); }, "Currency no longer exists",
         "cboCurrency", 2},
        {"number taken", "2001", "Acme", {}, "Customer no. must be unique", "editCustomerNo", 0},
    };
    ScriptedPrompt p; // nothing is asked
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QPointer<TfrmCustomer> form = new TfrmCustomer;
        ASSERT_TRUE(form->newCustomer());
        form->show();
        form->editCustomerNo->selectAll();
        QTest::keyClick(form->editCustomerNo, Qt::Key_Backspace);
        QTest::keyClicks(form->editCustomerNo, c.number);
        QTest::keyClicks(form->editCustomerName, c.name);
        if (c.change) c.change(*form);
        EXPECT_EQ(okRefusal(*form), c.message);
        ASSERT_FALSE(form.isNull()) << "the form stays open";
        EXPECT_EQ(form->focusWidget() ? form->focusWidget()->objectName() : QString(), c.focus);
        EXPECT_EQ(form->PageControl1->currentIndex(), c.page);
        EXPECT_EQ(form->table().state(), db::Table::State::Insert);
        form->btnCancelClick();
    }
    EXPECT_EQ(countWhere(db(), "Customer", "CustomerName", "Acme"), 0);
}

TEST_P(CustomerFormTest, ClosingAsksOnlyWhenSomethingWasTyped)
{
    {
        ScriptedPrompt p; // an untouched new customer goes without a question
        QPointer<TfrmCustomer> form = new TfrmCustomer;
        ASSERT_TRUE(form->newCustomer());
        form->show();
        form->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(form.isNull());
    }
    QPointer<TfrmCustomer> form = new TfrmCustomer;
    ASSERT_TRUE(form->newCustomer());
    form->show();
    EXPECT_EQ(form->editCustomerNo->text(), "1002") << "the closed customer's number is not given again";
    QTest::keyClicks(form->editCustomerName, "Typed");
    {
        ScriptedPrompt p;
        p.expect("Do you want to save changes?", ui::Cancel);
        form->close();
    }
    ASSERT_FALSE(form.isNull()) << "Cancel keeps the form";
    {
        ScriptedPrompt p;
        p.expect("Do you want to save changes?", ui::Yes);
        form->close();
    }
    EXPECT_EQ(countWhere(db(), "Customer", "CustomerName", "Typed"), 1);
}

TEST_P(CustomerFormTest, NoNewCustomerWhenNoNumberCanBeAllocated)
{
    auto other = db::Database::open(company().location(), db().schema());
    ASSERT_TRUE(other->lockTable("CustCtl"));
    ScriptedPrompt p;
    p.expect(receivables::CustomerAllocationMessage, ui::OK);
    auto* form = new TfrmCustomer;
    EXPECT_FALSE(form->newCustomer());
    EXPECT_NE(form->table().state(), db::Table::State::Insert) << "no insert was started";
    delete form;
    other->unlockTable("CustCtl");
}

TEST_P(CustomerFormTest, CurrencyIsRefusedOnceInvoicesExistAndWebPageIsStoredWithoutPrefix)
{
    const int us = addCurrency(db(), "US dollars");
    addCustomer(db(), 20000, "2001", "Invoiced", home);
    addCustomer(db(), 20001, "2002", "Fresh", home);
    insertRow(db(), "ARInv", {{"ARInvoiceID", 1}, {"CustomerID", 20000}, {"Posted", false}});

    QPointer<TfrmCustomer> form = new TfrmCustomer;
    ASSERT_TRUE(form->openCustomer(20000));
    form->show();
    {
        ScriptedPrompt p;
        p.expect("Currency cannot be changed... \nInvoice(s) already exist", ui::OK);
        form->setCurrency(us);
        // Emptying it with the Delete key is refused the same way.
        p.expect("Currency cannot be changed... \nInvoice(s) already exist", ui::OK);
        QTest::keyClick(form->cboCurrency, Qt::Key_Delete);
    }
    EXPECT_EQ(form->table().asInteger("CurrencyID"), home);
    EXPECT_EQ(form->cboCurrency->currentData().toInt(), home) << "the combo shows the old currency again";
    form->btnCancelClick();

    form = new TfrmCustomer;
    ASSERT_TRUE(form->openCustomer(20001));
    form->show();
    form->setCurrency(us);
    QTest::keyClicks(form->editWebPage, "http://www.fresh.com");
    EXPECT_EQ(form->editWebPage->text(), "http://www.fresh.com") << "the text being typed stays";
    EXPECT_TRUE(form->btnWebPage->isEnabled());
    EXPECT_FALSE(form->btnEmail->isEnabled());
    RecordingOpener opener;
    setShellOpener(&opener);
    form->btnWebPageClick();
    setShellOpener(nullptr);
    EXPECT_EQ(opener.opened, QStringList{"http://www.fresh.com"});
    EXPECT_EQ(okRefusal(*form), "");
    EXPECT_EQ(customerField(db(), "2002", "CurrencyID").toInt(), us);
    EXPECT_EQ(customerField(db(), "2002", "WebPage").toString(), "www.fresh.com");
}

TEST_P(CustomerFormTest, ContactsOfANewCustomerWaitUntilTheCustomerIsSaved)
{
    QPointer<TfrmCustomer> form = new TfrmCustomer;
    ASSERT_TRUE(form->newCustomer());
    form->show();
    QTest::keyClicks(form->editCustomerName, "Acme");
    {
        ScriptedPrompt p;
        p.expect("New customer must be saved before entering contacts...\nSave now?", ui::No);
        form->btnNewContactClick();
    }
    EXPECT_EQ(ui::findWindow("frmCContact"), nullptr);
    EXPECT_EQ(countWhere(db(), "Customer", "CustomerName", "Acme"), 0) << "both stay unsaved";
    {
        ScriptedPrompt p;
        p.expect("New customer must be saved before entering contacts...\nSave now?", ui::Yes);
        form->btnNewContactClick();
    }
    EXPECT_EQ(countWhere(db(), "Customer", "CustomerName", "Acme"), 1);
    auto* contact = ui::findWindow<TfrmCContact>("frmCContact");
    ASSERT_NE(contact, nullptr);
    EXPECT_EQ(contact->windowTitle(), "New Contact at Acme");
    EXPECT_EQ(contact->table().asInteger("CustomerID"), form->customerId());
}

TEST_P(CustomerFormTest, SavedContactMovesEveryFormOfItsCustomer)
{
    addCustomer(db(), 20000, "2001", "Acme", home);
    addCustomer(db(), 20001, "2002", "Bolt", home);
    insertRow(db(), "CContact", {{"CustomerID", 20000}, {"LastName", "Adams"}});
    insertRow(db(), "CContact", {{"CustomerID", 20001}, {"LastName", "Young"}});
    QList<QPointer<TfrmCustomer>> forms;
    for (int id : {20000, 20000, 20001}) {
        auto* f = new TfrmCustomer;
        ASSERT_TRUE(f->openCustomer(id));
        f->show();
        forms << f;
    }
    EXPECT_EQ(forms[1]->objectName(), "frmCustomer_1");

    auto* contact = new TfrmCContact;
    contact->CustomerName = "Acme";
    contact->CustomerID = 20000;
    contact->newContact();
    contact->show();
    {
        ScriptedPrompt p;
        EXPECT_EQ(okRefusal(*contact), "Field 'Contact Name' must have a value");
        EXPECT_EQ(contact->focusWidget(), contact->editFirstName);
    }
    QTest::keyClicks(contact->editLastName, "Zimmer"); // a last name alone is enough
    EXPECT_EQ(contact->windowTitle(), "Zimmer at Acme");
    QTest::keyClicks(contact->editBusinessPhone, "555-1234");
    EXPECT_TRUE(contact->dialButton("BusinessPhone")->isEnabled());
    EXPECT_FALSE(contact->dialButton("Cellular")->isEnabled());
    EXPECT_EQ(okRefusal(*contact), "");
    for (int i : {0, 1}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(forms[i]->tblCContact().recordCount(), 2);
        EXPECT_EQ(forms[i]->tblCContact().asString("LastName"), "Zimmer");
    }
    EXPECT_EQ(forms[2]->tblCContact().asString("LastName"), "Young") << "another customer's form is left alone";

    // Deleting a contact asks with its full name.
    ScriptedPrompt p;
    p.expect("Delete 'Zimmer'?", ui::OK);
    forms[0]->btnDeleteContactClick();
    EXPECT_EQ(countWhere(db(), "CContact", "LastName", "Zimmer"), 0);
    EXPECT_EQ(forms[0]->tblCContact().recordCount(), 1);
}

KT7_RECEIVABLES_ENGINES(CustomerFormTest);

} // namespace
} // namespace kt7::test
