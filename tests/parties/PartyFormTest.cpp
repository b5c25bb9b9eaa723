// What the vendor and customer forms share, run for both parties on both
// engines: a refused allocation, the currency that stays once invoices exist,
// the web page as stored and as opened, the close question, the contacts
// page with its contact form.
#include "PartyFixture.h"

#include "parties/PartyForm.h"
#include "parties/PersonForm.h"
#include "payables/VContactForm.h"
#include "payables/VendorForm.h"
#include "payables/VendorRules.h"
#include "platform/db/Query.h"
#include "platform/db/SqlDialect.h"
#include "platform/system/Environment.h"
#include "platform/system/Error.h"
#include "platform/ui/WindowRegistry.h"
#include "receivables/CContactForm.h"
#include "receivables/CustomerForm.h"
#include "receivables/CustomerRules.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <functional>
#include <tuple>

namespace kt7::test {
namespace {

using ledger::PartyForm;
using ledger::PersonForm;

// One party's form and its contact form.
struct FormParty {
    QString contactWindow; // "frmVContact"
    QString allocationMessage;
    QString invoiceTable;
    QVariantMap invoice; // an unposted invoice, without the party's ID
    std::function<PartyForm*()> create;
    std::function<bool(PartyForm&)> newParty;
    std::function<PersonForm*(const QString& partyName, int partyId)> newContact;
};

const QList<FormParty>& parties()
{
    static const QList<FormParty> all = {
        {"frmVContact", payables::vendorKind().allocationMessage, "APInv", {{"APInvoiceID", 1}, {"InvoiceNo", "A1"}, {"Posted", false}},
         [] { return new payables::TfrmVendor; }, [](PartyForm& f) { return static_cast<payables::TfrmVendor&>(f).newVendor(); },
         [](const QString& partyName, int partyId) {
             auto* c = new payables::TfrmVContact;
             c->VendorName = partyName;
             c->VendorID = partyId;
             c->newContact();
             return static_cast<PersonForm*>(c);
         }},
        {"frmCContact", receivables::customerKind().allocationMessage, "ARInv", {{"ARInvoiceID", 1}, {"Posted", false}},
         [] { return new receivables::TfrmCustomer; }, [](PartyForm& f) { return static_cast<receivables::TfrmCustomer&>(f).newCustomer(); },
         [](const QString& partyName, int partyId) {
             auto* f = new receivables::TfrmCContact;
             f->CustomerName = partyName;
             f->CustomerID = partyId;
             f->newContact();
             return static_cast<PersonForm*>(f);
         }},
    };
    return all;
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

class PartyFormTest : public PartyTest {
protected:
    const FormParty& p() const { return parties()[partyIndex()]; }

    QVariant partyField(const QString& number, const QString& field)
    {
        db::Table t(db(), party().table + ".DAT");
        t.open();
        return t.locate({party().numberField}, {number}) ? t.value(field) : QVariant("<missing>");
    }
    PartyForm* openForm(int id)
    {
        PartyForm* form = p().create();
        EXPECT_TRUE(form->openParty(id));
        form->show();
        return form;
    }
};

TEST_P(PartyFormTest, NoNewPartyWhenNoNumberCanBeAllocated)
{
    auto other = db::Database::open(location(), db().schema());
    ASSERT_TRUE(other->lockTable(party().counterTable));
    ScriptedPrompt prompt;
    prompt.expect(p().allocationMessage, ui::OK);
    PartyForm* form = p().create();
    EXPECT_FALSE(p().newParty(*form));
    EXPECT_NE(form->table().state(), db::Table::State::Insert) << "no insert was started";
    delete form;
    other->unlockTable(party().counterTable);
}

TEST_P(PartyFormTest, CurrencyIsRefusedOnceInvoicesExistAndWebPageIsStoredWithoutPrefix)
{
    const int us = addCurrency("US dollars");
    addParty(20000, "2001", "Invoiced");
    addParty(20001, "2002", "Fresh");
    QVariantMap invoice = p().invoice;
    invoice[party().idField] = 20000;
    writeRow(db(), p().invoiceTable, invoice);

    QPointer<PartyForm> form = openForm(20000);
    auto* currency = form->findChild<QComboBox*>("cboCurrency");
    ASSERT_TRUE(currency);
    {
        ScriptedPrompt prompt;
        prompt.expect("Currency cannot be changed... \nInvoice(s) already exist", ui::OK);
        form->setCurrency(us);
        // Emptying it with the Delete key is refused the same way.
        prompt.expect("Currency cannot be changed... \nInvoice(s) already exist", ui::OK);
        QTest::keyClick(currency, Qt::Key_Delete);
    }
    EXPECT_EQ(form->table().asInteger("CurrencyID"), home);
    EXPECT_EQ(currency->currentData().toInt(), home) << "the combo shows the old currency again";
    form->btnCancelClick();

    form = openForm(20001);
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
    EXPECT_EQ(partyField("2002", "CurrencyID").toInt(), us);
    EXPECT_EQ(partyField("2002", "WebPage").toString(), "www.fresh.com");
}

// A typed discount percent is stored as typed, or refused on saving with the
// focus on it: never outside 0 to 100, never with a comma read as a point.
TEST_P(PartyFormTest, TypedDiscountPercentIsStoredAsTypedOrRefused)
{
    addParty(20000, "2001", "Terms");
    struct Case { const char* typed; QString refusal; QVariant stored; };
    const Case cases[] = {
        {"150", "Discount % must be between 0 and 100", {}},
        {"-10", "Discount % must be between 0 and 100", {}},
        {"1,5", "Discount %: '1,5' is not a number", {}},
        {"100", "", 100.0},
        {"2.5", "", 2.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        QPointer<PartyForm> form = openForm(20000);
        auto* discount = form->findChild<QLineEdit*>("editDiscPC");
        ASSERT_TRUE(discount);
        discount->clear();
        QTest::keyClicks(discount, c.typed);
        EXPECT_EQ(okRefusal(*form), c.refusal);
        if (!c.refusal.isEmpty()) {
            ASSERT_FALSE(form.isNull());
            EXPECT_EQ(form->focusWidget(), discount);
            form->btnCancelClick();
            EXPECT_TRUE(partyField("2001", "DiscPC").isNull()) << "nothing of the refused text is stored";
        } else {
            EXPECT_EQ(partyField("2001", "DiscPC"), c.stored);
        }
    }
}

TEST_P(PartyFormTest, WebPageButtonOpensOnlyWebAddresses)
{
    addParty(20001, "2002", "Fresh");
    QPointer<PartyForm> form = openForm(20001);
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

TEST_P(PartyFormTest, ClosingAsksOnlyWhenSomethingWasTyped)
{
    {
        ScriptedPrompt prompt; // an untouched new party goes without a question
        QPointer<PartyForm> form = p().create();
        ASSERT_TRUE(p().newParty(*form));
        form->show();
        form->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(form.isNull());
    }
    QPointer<PartyForm> form = p().create();
    ASSERT_TRUE(p().newParty(*form));
    form->show();
    EXPECT_EQ(form->editPartyNo->text(), "1002") << "the closed party's number is not given again";
    QTest::keyClicks(form->editPartyName, "Typed");
    {
        ScriptedPrompt prompt;
        prompt.expect("Do you want to save changes?", ui::Cancel);
        form->close();
    }
    ASSERT_FALSE(form.isNull()) << "Cancel keeps the form";
    {
        ScriptedPrompt prompt;
        prompt.expect("Do you want to save changes?", ui::Yes);
        form->close();
    }
    EXPECT_EQ(countWhere(party().table, party().nameField, "Typed"), 1);
}

TEST_P(PartyFormTest, ContactsOfANewPartyWaitUntilThePartyIsSaved)
{
    const QString question = "New " + party().word.toLower() + " must be saved before entering contacts...\nSave now?";
    QPointer<PartyForm> form = p().create();
    ASSERT_TRUE(p().newParty(*form));
    form->show();
    QTest::keyClicks(form->editPartyName, "Acme");
    {
        ScriptedPrompt prompt;
        prompt.expect(question, ui::No);
        form->btnNewContactClick();
    }
    EXPECT_EQ(ui::findWindow(p().contactWindow), nullptr);
    EXPECT_EQ(countWhere(party().table, party().nameField, "Acme"), 0) << "both stay unsaved";
    {
        ScriptedPrompt prompt;
        prompt.expect(question, ui::Yes);
        form->btnNewContactClick();
    }
    EXPECT_EQ(countWhere(party().table, party().nameField, "Acme"), 1);
    auto* contact = ui::findWindow<PersonForm>(p().contactWindow);
    ASSERT_NE(contact, nullptr);
    EXPECT_EQ(contact->windowTitle(), "New Contact at Acme");
    EXPECT_EQ(contact->table().asInteger(party().idField), form->partyId());
}

TEST_P(PartyFormTest, SavedContactMovesEveryFormOfItsParty)
{
    addParty(20000, "2001", "Acme");
    addParty(20001, "2002", "Bolt");
    writeRow(db(), party().contactTable, {{party().idField, 20000}, {"LastName", "Adams"}});
    writeRow(db(), party().contactTable, {{party().idField, 20001}, {"LastName", "Young"}});
    QList<QPointer<PartyForm>> forms;
    for (int id : {20000, 20000, 20001}) forms << openForm(id);
    EXPECT_EQ(forms[1]->objectName(), "frm" + party().table + "_1");

    PersonForm* contact = p().newContact("Acme", 20000);
    contact->show();
    {
        ScriptedPrompt prompt;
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
        EXPECT_EQ(forms[i]->contactsTable().recordCount(), 2);
        EXPECT_EQ(forms[i]->contactsTable().asString("LastName"), "Zimmer");
    }
    EXPECT_EQ(forms[2]->contactsTable().asString("LastName"), "Young") << "another party's form is left alone";

    // Deleting a contact asks with its full name.
    ScriptedPrompt prompt;
    prompt.expect("Delete 'Zimmer'?", ui::OK);
    forms[0]->btnDeleteContactClick();
    EXPECT_EQ(countWhere(party().contactTable, "LastName", "Zimmer"), 0);
    EXPECT_EQ(forms[0]->contactsTable().recordCount(), 1);
}

KT7_BOTH_PARTIES(PartyFormTest);

} // namespace
} // namespace kt7::test
