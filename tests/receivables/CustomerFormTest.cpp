// The customer form: numbering and defaults of a new customer, and the save
// rules and messages with the control each one focuses. What it shares with
// the vendor form is tested over both in tests/parties/PartyFormTest.cpp.
#include "ReceivablesFixture.h"

#include "receivables/CustomerForm.h"
#include "receivables/CustomerRules.h"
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

using receivables::TfrmCustomer;

QString okRefusal(ledger::MasterRecordForm& form)
{
    return shownRefusal([&] { return form.btnOKClick(); });
}

QVariant customerField(db::Database& db, const QString& no, const QString& field)
{
    db::Table t(db, "Customer.DAT");
    t.open();
    return t.locate({"CustomerNo"}, {no}) ? t.value(field) : QVariant("<missing>");
}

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

KT7_RECEIVABLES_ENGINES(CustomerFormTest);

} // namespace
} // namespace kt7::test
