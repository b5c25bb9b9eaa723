// The vendor form: numbering and defaults of a new vendor, the save rules and
// messages with the control each one focuses, a refused allocation, the
// currency that stays, the web page, the contacts page and the contact form.
#include "PayablesFixture.h"

#include "payables/VContactForm.h"
#include "payables/VendorForm.h"
#include "payables/VendorRules.h"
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

using payables::TfrmVContact;
using payables::TfrmVendor;

QString okRefusal(ledger::MasterRecordForm& form)
{
    try {
        form.btnOKClick();
    } catch (const UserError& e) {
        return e.message();
    }
    return {};
}

QVariant vendorField(db::Database& db, const QString& no, const QString& field)
{
    db::Table t(db, "Vendor.DAT");
    t.open();
    return t.locate({"VendorNo"}, {no}) ? t.value(field) : QVariant("<missing>");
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

class VendorFormTest : public PayablesTest {};

TEST_P(VendorFormTest, NewVendorTakesTheNextNumberTheHomeCurrencyAndIsNotSuspended)
{
    QPointer<TfrmVendor> form = new TfrmVendor;
    ASSERT_TRUE(form->newVendor());
    form->show();
    EXPECT_EQ(form->windowTitle(), "New Vendor");
    EXPECT_EQ(form->editVendorNo->text(), "1001");
    EXPECT_EQ(form->vendorId(), 10000);
    EXPECT_EQ(form->cboCurrency->currentData().toInt(), home);
    EXPECT_FALSE(form->chkSuspended->isChecked());
    EXPECT_EQ(form->PageControl1->currentIndex(), 0);
    // Cancelled: the number and ID are used up all the same.
    form->btnCancelClick();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(form.isNull());
    EXPECT_EQ(countWhere(db(), "Vendor", "VendorNo", "1001"), 0);

    form = new TfrmVendor;
    ASSERT_TRUE(form->newVendor());
    form->show();
    EXPECT_EQ(form->editVendorNo->text(), "1002");
    QTest::keyClicks(form->editVendorName, "Acme Supply");
    QTest::keyClicks(form->editZipCode, "k1a 0b1");
    EXPECT_EQ(form->windowTitle(), "Acme Supply");
    EXPECT_EQ(okRefusal(*form), "");
    EXPECT_EQ(vendorField(db(), "1002", "VendorID").toInt(), 10001);
    EXPECT_EQ(vendorField(db(), "1002", "ZipCode").toString(), "K1A 0B1") << "typed letters become capitals";
    EXPECT_EQ(vendorField(db(), "1002", "CurrencyID").toInt(), home);
    EXPECT_FALSE(vendorField(db(), "1002", "Suspended").toBool());
}

TEST_P(VendorFormTest, SaveRefusalsFocusTheirControlAndKeepTheForm)
{
    addVendor(db(), 20000, "2001", "Existing", home);
    const int gone = addCurrency(db(), "Gone");
    {
        db::Table c(db(), "Currency.DAT");
        c.open();
        ASSERT_TRUE(c.locate({"CurrencyID"}, {gone}));
        c.remove();
    }
    struct Case {
        const char* what;
        QString number, name;
        std::function<void(TfrmVendor&)> change;
        QString message;
        const char* focus;
        int page;
    };
    const QList<Case> cases = {
        {"no number", "", "Acme", {}, "Field 'Vendor no.' must have a value", "editVendorNo", 0},
        {"no name", "3001", "", {}, "Field 'Vendor Name' must have a value", "editVendorName", 0},
        {"no currency", "3001", "Acme", [](TfrmVendor& f) { f.setCurrency({}); }, "Field 'Currency' must have a value",
         "cboCurrency", 1},
        {"currency gone", "3001", "Acme", [&](TfrmVendor& f) { f.setCurrency(gone); }, "Currency no longer exists",
         "cboCurrency", 1},
        {"type gone", "3001", "Acme", [](TfrmVendor& f) { f.setVendorType(77); }, "Vendor Type no longer exists",
         "cboVendorType", 1},
        {"number taken", "2001", "Acme", {}, "Vendor no. must be unique", "editVendorNo", 0},
    };
    ScriptedPrompt p; // nothing is asked
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QPointer<TfrmVendor> form = new TfrmVendor;
        ASSERT_TRUE(form->newVendor());
        form->show();
        form->editVendorNo->selectAll();
        QTest::keyClick(form->editVendorNo, Qt::Key_Backspace);
        QTest::keyClicks(form->editVendorNo, c.number);
        QTest::keyClicks(form->editVendorName, c.name);
        if (c.change) c.change(*form);
        EXPECT_EQ(okRefusal(*form), c.message);
        ASSERT_FALSE(form.isNull()) << "the form stays open";
        EXPECT_EQ(form->focusWidget() ? form->focusWidget()->objectName() : QString(), c.focus);
        EXPECT_EQ(form->PageControl1->currentIndex(), c.page);
        EXPECT_EQ(form->table().state(), db::Table::State::Insert);
        form->btnCancelClick();
    }
    EXPECT_EQ(countWhere(db(), "Vendor", "VendorName", "Acme"), 0);
}

TEST_P(VendorFormTest, NoNewVendorWhenNoNumberCanBeAllocated)
{
    auto other = db::Database::open(company().location(), db().schema());
    ASSERT_TRUE(other->lockTable("VendCtl"));
    ScriptedPrompt p;
    p.expect(payables::VendorAllocationMessage, ui::OK);
    auto* form = new TfrmVendor;
    EXPECT_FALSE(form->newVendor());
    EXPECT_NE(form->table().state(), db::Table::State::Insert) << "no insert was started";
    delete form;
    other->unlockTable("VendCtl");
}

TEST_P(VendorFormTest, CurrencyIsRefusedOnceInvoicesExistAndWebPageIsStoredWithoutPrefix)
{
    const int us = addCurrency(db(), "US dollars");
    addVendor(db(), 20000, "2001", "Invoiced", home);
    addVendor(db(), 20001, "2002", "Fresh", home);
    insertRow(db(), "APInv", {{"APInvoiceID", 1}, {"VendorID", 20000}, {"InvoiceNo", "A1"}, {"Posted", false}});

    QPointer<TfrmVendor> form = new TfrmVendor;
    ASSERT_TRUE(form->openVendor(20000));
    form->show();
    {
        ScriptedPrompt p;
        p.expect("Currency cannot be changed... \nInvoice(s) already exist", ui::OK);
        form->setCurrency(us);
    }
    EXPECT_EQ(form->table().asInteger("CurrencyID"), home);
    EXPECT_EQ(form->cboCurrency->currentData().toInt(), home) << "the combo shows the old currency again";
    form->btnCancelClick();

    form = new TfrmVendor;
    ASSERT_TRUE(form->openVendor(20001));
    form->show();
    form->setCurrency(us);
    QTest::keyClicks(form->editWebPage, "http://www.fresh.com");
    EXPECT_EQ(form->editWebPage->text(), "http://www.fresh.com") << "the text being typed stays";
    EXPECT_TRUE(form->btnWebPage->isEnabled());
    EXPECT_FALSE(form->btnEMail->isEnabled());
    RecordingOpener opener;
    setShellOpener(&opener);
    form->btnWebPageClick();
    setShellOpener(nullptr);
    EXPECT_EQ(opener.opened, QStringList{"http://www.fresh.com"});
    EXPECT_EQ(okRefusal(*form), "");
    EXPECT_EQ(vendorField(db(), "2002", "CurrencyID").toInt(), us);
    EXPECT_EQ(vendorField(db(), "2002", "WebPage").toString(), "www.fresh.com");
}

TEST_P(VendorFormTest, WebPageButtonOpensOnlyWebAddresses)
{
    addVendor(db(), 20001, "2002", "Fresh", home);
    QPointer<TfrmVendor> form = new TfrmVendor;
    ASSERT_TRUE(form->openVendor(20001));
    form->show();
    RecordingOpener opener;
    setShellOpener(&opener);
    for (const char* page : {"javascript:alert(1)", "file:///etc/passwd", "HTTPS://secure.fresh.com"}) {
        form->editWebPage->clear();
        QTest::keyClicks(form->editWebPage, page);
        form->btnWebPageClick();
    }
    setShellOpener(nullptr);
    // A stored page naming another scheme is only text after "http://".
    EXPECT_EQ(opener.opened, (QStringList{"http://file///etc/passwd", "https://secure.fresh.com"}));
    form->btnCancelClick();
}

TEST_P(VendorFormTest, ContactsOfANewVendorWaitUntilTheVendorIsSaved)
{
    QPointer<TfrmVendor> form = new TfrmVendor;
    ASSERT_TRUE(form->newVendor());
    form->show();
    QTest::keyClicks(form->editVendorName, "Acme");
    {
        ScriptedPrompt p;
        p.expect("New vendor must be saved before entering contacts...\nSave now?", ui::No);
        form->btnNewContactClick();
    }
    EXPECT_EQ(ui::findWindow("frmVContact"), nullptr);
    EXPECT_EQ(countWhere(db(), "Vendor", "VendorName", "Acme"), 0) << "both stay unsaved";
    {
        ScriptedPrompt p;
        p.expect("New vendor must be saved before entering contacts...\nSave now?", ui::Yes);
        form->btnNewContactClick();
    }
    EXPECT_EQ(countWhere(db(), "Vendor", "VendorName", "Acme"), 1);
    auto* contact = ui::findWindow<TfrmVContact>("frmVContact");
    ASSERT_NE(contact, nullptr);
    EXPECT_EQ(contact->windowTitle(), "New Contact at Acme");
    EXPECT_EQ(contact->table().asInteger("VendorID"), form->vendorId());
}

TEST_P(VendorFormTest, SavedContactMovesEveryFormOfItsVendor)
{
    addVendor(db(), 20000, "2001", "Acme", home);
    addVendor(db(), 20001, "2002", "Bolt", home);
    insertRow(db(), "VContact", {{"VendorID", 20000}, {"LastName", "Adams"}});
    insertRow(db(), "VContact", {{"VendorID", 20001}, {"LastName", "Young"}});
    QList<QPointer<TfrmVendor>> forms;
    for (int id : {20000, 20000, 20001}) {
        auto* f = new TfrmVendor;
        ASSERT_TRUE(f->openVendor(id));
        f->show();
        forms << f;
    }
    EXPECT_EQ(forms[1]->objectName(), "frmVendor_1");

    auto* contact = new TfrmVContact;
    contact->VendorName = "Acme";
    contact->VendorID = 20000;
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
        EXPECT_EQ(forms[i]->tblVContact().recordCount(), 2);
        EXPECT_EQ(forms[i]->tblVContact().asString("LastName"), "Zimmer");
    }
    EXPECT_EQ(forms[2]->tblVContact().asString("LastName"), "Young") << "another vendor's form is left alone";

    // Deleting a contact asks with its full name.
    ScriptedPrompt p;
    p.expect("Delete 'Zimmer'?", ui::OK);
    forms[0]->btnDeleteContactClick();
    EXPECT_EQ(countWhere(db(), "VContact", "LastName", "Zimmer"), 0);
    EXPECT_EQ(forms[0]->tblVContact().recordCount(), 1);
}

KT7_PAYABLES_ENGINES(VendorFormTest);

} // namespace
} // namespace kt7::test
