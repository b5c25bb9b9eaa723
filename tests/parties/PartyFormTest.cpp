// What the vendor and customer forms share, run for both parties on both
// engines: a new party's number, ID and defaults, the save refusals with the
// control each one focuses, a refused allocation, the currency that stays
// once invoices exist, the web page as stored and as opened, the close
// question, the contacts page with its contact form.
#include "support/LookupChoice.h"
#include "PartyFixture.h"
#include "support/RecordingOpener.h"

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

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <functional>
#include <tuple>

namespace kt7::test {
namespace {

using parties::PartyForm;
using parties::PersonForm;

// A lookup of the party's own that its save holds (a type, a salesman): the
// refusal when its row is gone, and the combo and page it focuses.
struct HeldLookup {
    // field is the party column holding the lookup's key, message the refusal expected when that
    // key has no row, combo the object name that must get the focus, and page the tab PageControl1
    // must show.
    QString field, message, combo;
    int page;
};

// One party's form and its contact form.
struct FormParty {
    QString numberEdit, nameEdit; // "editVendorNo", "editVendorName"
    int termsPage;                // the page of the terms and the currency
    QList<HeldLookup> lookups;
    QVariantMap newDefaults; // stored for a new party beside its number, ID and currency
    QString contactWindow;   // "frmVContact"
    QString allocationMessage;
    QString invoiceTable;
    QVariantMap invoice; // an unposted invoice, without the party's ID
    // create builds a form without opening a row, newParty starts a new party and returns false
    // when it could not, and newContact builds the party's contact form for the given party name
    // and ID.
    std::function<PartyForm*()> create;
    std::function<bool(PartyForm&)> newParty;
    std::function<PersonForm*(const QString& partyName, int partyId)> newContact;
};

// Indexed by the fixture's party index, so entry 0 is the vendor and entry 1 the customer,
// matching partyTables.
const QList<FormParty>& parties()
{
    static const QList<FormParty> all = {
        {"editVendorNo",
         "editVendorName",
         1,
         {{"VendorTypeID", "Vendor Type no longer exists", "cboVendorType", 1}},
         {{"Suspended", false}},
         "frmVContact",
         payables::vendorKind().allocationMessage,
         "APInv",
         {{"APInvoiceID", 1}, {"InvoiceNo", "A1"}, {"Posted", false}},
         [] { return new payables::TfrmVendor; },
         [](PartyForm& f) { return static_cast<payables::TfrmVendor&>(f).newVendor(); },
         [](const QString& partyName, int partyId) {
             // The party's name and ID are assigned before newContact is called; a later test
             // checks that the contact saved this way shows up in the forms of exactly that party
             // ID.
             auto* c = new payables::TfrmVContact;
             c->VendorName = partyName;
             c->VendorID = partyId;
             c->newContact();
             return static_cast<PersonForm*>(c);
         }},
        {"editCustomerNo",
         "editCustomerName",
         2,
         {{"SalesmanID", "Salesman no longer exists", "cboSalesman", 3},
          {"CustomerTypeID", "Customer Type no longer exists", "cboCustomerType", 3}},
         {{"Suspended", false}, {"COD", false}, {"PrintStatement", true}, {"AllowBackorders", true}},
         "frmCContact",
         receivables::customerKind().allocationMessage,
         "ARInv",
         {{"ARInvoiceID", 1}, {"Posted", false}},
         [] { return new receivables::TfrmCustomer; },
         [](PartyForm& f) { return static_cast<receivables::TfrmCustomer&>(f).newCustomer(); },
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

class PartyFormTest : public PartyTest {
protected:
    // The form description for the party chosen by the test's parameter.
    const FormParty& p() const { return parties()[partyIndex()]; }

    QVariant partyField(const QString& number, const QString& field)
    {
        db::Table t(db(), party().table + ".DAT");
        t.open();
        // The row is found by its number, not its ID; a missing row yields the text "<missing>",
        // so a failed expectation prints a readable value rather than a null.
        return t.locate({party().numberField}, {number}) ? t.value(field) : QVariant("<missing>");
    }
    PartyForm* openForm(int id)
    {
        PartyForm* form = p().create();
        // EXPECT rather than ASSERT, because gtest's ASSERT can only be used in a function
        // returning void; the form is shown even when opening failed.
        EXPECT_TRUE(form->openParty(id));
        form->show();
        return form;
    }
};

TEST_P(PartyFormTest, NewPartyTakesTheNextNumberTheHomeCurrencyAndItsDefaults)
{
    // QPointer becomes null once the form deletes itself, which is how the cancel below is seen to
    // close it.
    QPointer<PartyForm> form = p().create();
    ASSERT_TRUE(p().newParty(*form));
    form->show();
    EXPECT_EQ(form->windowTitle(), "New " + party().word);
    // In an empty company the first new party gets number 1001 and ID 10000.
    EXPECT_EQ(form->editPartyNo->text(), "1001");
    EXPECT_EQ(form->partyId(), 10000);
    EXPECT_EQ(form->cboCurrency->chosenKey().toInt(), home);
    EXPECT_FALSE(form->chkSuspended->isChecked());
    EXPECT_EQ(form->PageControl1->currentIndex(), 0);
    // Cancelled: the number and ID are used up all the same.
    form->btnCancelClick();
    // Cancel schedules the form's deletion; delivering the posted DeferredDelete events runs it
    // now, so the null check sees the result.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(form.isNull());
    // No row with 1001 was stored, yet the next new party gets 1002, so the cancelled number stays
    // used.
    EXPECT_EQ(countWhere(party().table, party().numberField, "1001"), 0);

    form = p().create();
    ASSERT_TRUE(p().newParty(*form));
    form->show();
    EXPECT_EQ(form->editPartyNo->text(), "1002");
    QTest::keyClicks(form->editPartyName, "Acme Supply");
    QTest::keyClicks(form->editZipCode, "k1a 0b1");
    // Typed terms are stored as typed.
    QTest::keyClicks(form->editDiscPC, "2.5");
    QTest::keyClicks(form->editDiscDays, "10");
    QTest::keyClicks(form->editNetDays, "30");
    EXPECT_EQ(form->windowTitle(), "Acme Supply");
    EXPECT_EQ(okRefusal(*form), "");
    EXPECT_EQ(partyField("1002", party().idField).toInt(), 10001);
    // The zip code was typed as "k1a 0b1" and must be stored as "K1A 0B1".
    EXPECT_EQ(partyField("1002", "ZipCode").toString(), "K1A 0B1") << "typed letters become capitals";
    EXPECT_EQ(partyField("1002", "CurrencyID").toInt(), home);
    EXPECT_DOUBLE_EQ(partyField("1002", "DiscPC").toDouble(), 2.5);
    EXPECT_EQ(partyField("1002", "DiscDays").toInt(), 10);
    EXPECT_EQ(partyField("1002", "NetDays").toInt(), 30);
    // Each entry of newDefaults is compared as a bool; for the customer, for example,
    // PrintStatement must be stored true and COD false without any box being touched.
    for (auto it = p().newDefaults.cbegin(); it != p().newDefaults.cend(); ++it)
        EXPECT_EQ(partyField("1002", it.key()).toBool(), it.value().toBool()) << it.key().toStdString();
}

TEST_P(PartyFormTest, SaveRefusalsFocusTheirControlAndKeepTheForm)
{
    addParty(20000, "2001", "Existing");
    // The currency is added and then deleted, so its ID can still be chosen in the form but has no
    // row, which the save must refuse as gone.
    const int gone = addCurrency("Gone");
    {
        db::Table c(db(), "Currency.DAT");
        c.open();
        ASSERT_TRUE(c.locate({"CurrencyID"}, {gone}));
        c.remove(); // deleted by another user while the form was open
    }
    struct Case {
        QString what;
        QString number, name;
        std::function<void(PartyForm&)> change;
        QString message, focus;
        int page;
    };
    const QString word = party().word;
    const int terms = p().termsPage;
    QList<Case> cases = {
        {"no number", "", "Acme", {}, "Field '" + word + " no.' must have a value", p().numberEdit, 0},
        {"no name", "3001", "", {}, "Field '" + word + " Name' must have a value", p().nameEdit, 0},
        {"no currency", "3001", "Acme", [](PartyForm& f) { f.setCurrency({}); }, "Field 'Currency' must have a value", "cboCurrency",
         terms},
        {"currency gone", "3001", "Acme", [&](PartyForm& f) { f.setCurrency(gone); }, "Currency no longer exists", "cboCurrency", terms},
        {"number taken", "2001", "Acme", {}, word + " no. must be unique", p().numberEdit, 0},
        // typed terms: refused where they are typed, never changed into something else
        {"discount above 100", "3001", "Acme", [](PartyForm& f) { QTest::keyClicks(f.editDiscPC, "150"); },
         "Discount % must be between 0 and 100", "editDiscPC", terms},
        {"negative discount", "3001", "Acme", [](PartyForm& f) { QTest::keyClicks(f.editDiscPC, "-10"); },
         "Discount % must be between 0 and 100", "editDiscPC", terms},
        {"discount with a decimal comma", "3001", "Acme", [](PartyForm& f) { QTest::keyClicks(f.editDiscPC, "2,5"); },
         "Discount %: '2,5' is not a number", "editDiscPC", terms},
    };
    // Each held lookup of the party adds one case that sets its field to 77, an ID the test never
    // writes, so the save reports that lookup as gone.
    for (const HeldLookup& l : p().lookups)
        cases << Case{l.field + " gone", "3001", "Acme", [l](PartyForm& f) { f.setLookup(l.field, 77); }, l.message, l.combo, l.page};
    ScriptedPrompt prompt; // nothing is asked
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what.toStdString());
        QPointer<PartyForm> form = p().create();
        ASSERT_TRUE(p().newParty(*form));
        form->show();
        // The allocated number is selected and erased first, so the case's number, empty in the
        // no-number case, is the whole text of the edit.
        form->editPartyNo->selectAll();
        QTest::keyClick(form->editPartyNo, Qt::Key_Backspace);
        QTest::keyClicks(form->editPartyNo, c.number);
        QTest::keyClicks(form->editPartyName, c.name);
        if (c.change) c.change(*form);
        EXPECT_EQ(okRefusal(*form), c.message);
        ASSERT_FALSE(form.isNull()) << "the form stays open";
        EXPECT_EQ(test::focusedName(form), c.focus);
        EXPECT_EQ(form->PageControl1->currentIndex(), c.page);
        // After a refusal the table must still be inserting, so saving again once the value is
        // corrected stores a new row rather than editing one.
        EXPECT_EQ(form->table().state(), db::Table::State::Insert);
        form->btnCancelClick();
    }
    // None of the cases may have stored a party named Acme.
    EXPECT_EQ(countWhere(party().table, party().nameField, "Acme"), 0);
}

TEST_P(PartyFormTest, NoNewPartyWhenNoNumberCanBeAllocated)
{
    // A second connection to the same company locks the party's counter table, so the form cannot
    // allocate a number and shows the allocation message, which the prompt answers with OK.
    auto other = db::Database::open(location(), db().schema());
    ASSERT_TRUE(other->lockTable(party().counterTable));
    ScriptedPrompt prompt;
    prompt.expect(p().allocationMessage, ui::OK);
    PartyForm* form = p().create();
    EXPECT_FALSE(p().newParty(*form));
    EXPECT_NE(form->table().state(), db::Table::State::Insert) << "no insert was started";
    // The form was never shown, so it is deleted directly.
    delete form;
    other->unlockTable(party().counterTable);
}

TEST_P(PartyFormTest, CurrencyIsRefusedOnceInvoicesExistAndWebPageIsStoredWithoutPrefix)
{
    const int us = addCurrency("US dollars");
    addParty(20000, "2001", "Invoiced");
    addParty(20001, "2002", "Fresh");
    QVariantMap invoice = p().invoice;
    // The invoice is tied to the first party only, so only that party's currency becomes fixed.
    invoice[party().idField] = 20000;
    writeRow(db(), p().invoiceTable, invoice);

    QPointer<PartyForm> form = openForm(20000);
    auto* currency = form->findChild<ui::LookupCombo*>("cboCurrency");
    ASSERT_TRUE(currency);
    {
        ScriptedPrompt prompt;
        // Each refused change shows the message once, so one expectation is queued for each of the
        // two attempts.
        prompt.expect("Currency cannot be changed... \nInvoice(s) already exist", ui::OK);
        form->setCurrency(us);
        // Emptying it with the Delete key is refused the same way.
        prompt.expect("Currency cannot be changed... \nInvoice(s) already exist", ui::OK);
        QTest::keyClick(currency, Qt::Key_Delete);
    }
    // Both the table field and the combo must still hold the home currency after the two refusals.
    EXPECT_EQ(form->table().asInteger("CurrencyID"), home);
    EXPECT_EQ(currency->chosenKey().toInt(), home) << "the combo shows the old currency again";
    form->btnCancelClick();

    form = openForm(20001);
    form->setCurrency(us);
    QTest::keyClicks(form->editWebPage, "http://www.fresh.com");
    EXPECT_EQ(form->editWebPage->text(), "http://www.fresh.com") << "the text being typed stays";
    EXPECT_TRUE(form->btnWebPage->isEnabled());
    // This party was added without a mail address, so the mail button stays disabled.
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
    struct Case {
        const char* typed;
        QString refusal;
        QVariant stored;
    };
    // For refusals the expected stored value is an invalid QVariant and is not compared; accepted
    // cases compare the column directly, so "100" must come back as the double 100.0.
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
        // The edit is emptied first so that each case's typed text is all it holds.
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
        // Closing an untouched new party deletes it without a question; the posted deletion is run
        // here so the QPointer can be checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(form.isNull());
    }
    QPointer<PartyForm> form = p().create();
    ASSERT_TRUE(p().newParty(*form));
    form->show();
    // The number 1001 of the party closed above stays used even though it was closed untouched.
    EXPECT_EQ(form->editPartyNo->text(), "1002") << "the closed party's number is not given again";
    QTest::keyClicks(form->editPartyName, "Typed");
    {
        ScriptedPrompt prompt;
        prompt.expect("Do you want to save changes?", ui::Cancel);
        // Cancel leaves the form open with its typing, so the next close can still save it.
        form->close();
    }
    ASSERT_FALSE(form.isNull()) << "Cancel keeps the form";
    {
        ScriptedPrompt prompt;
        prompt.expect("Do you want to save changes?", ui::Yes);
        // Yes saves and closes, so exactly one row named Typed is stored.
        form->close();
    }
    EXPECT_EQ(countWhere(party().table, party().nameField, "Typed"), 1);
}

TEST_P(PartyFormTest, ContactsOfANewPartyWaitUntilThePartyIsSaved)
{
    // Uses the party word in lower case, for example "New vendor must be saved before entering
    // contacts...\nSave now?".
    const QString question = "New " + party().word.toLower() + " must be saved before entering contacts...\nSave now?";
    QPointer<PartyForm> form = p().create();
    ASSERT_TRUE(p().newParty(*form));
    form->show();
    QTest::keyClicks(form->editPartyName, "Acme");
    {
        ScriptedPrompt prompt;
        prompt.expect(question, ui::No);
        // Answering No leaves both unsaved: no contact window opens and no party row is written.
        form->btnNewContactClick();
    }
    EXPECT_EQ(ui::findWindow(p().contactWindow), nullptr);
    EXPECT_EQ(countWhere(party().table, party().nameField, "Acme"), 0) << "both stay unsaved";
    {
        ScriptedPrompt prompt;
        prompt.expect(question, ui::Yes);
        // Answering Yes saves the party first, so the contact form that opens carries the ID the
        // party form now has.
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
    // Each party starts with one contact, so each contacts table holds one row before the new one
    // is saved.
    writeRow(db(), party().contactTable, {{party().idField, 20000}, {"LastName", "Adams"}});
    writeRow(db(), party().contactTable, {{party().idField, 20001}, {"LastName", "Young"}});
    QList<QPointer<PartyForm>> forms;
    // Two forms show the same party, so the saved contact must reach both, while the third shows
    // the other party.
    for (int id : {20000, 20000, 20001}) forms << openForm(id);
    // The second form of the same table gets the suffix _1 in its object name, so both can be open
    // at once.
    EXPECT_EQ(forms[1]->objectName(), "frm" + party().table + "_1");

    PersonForm* contact = p().newContact("Acme", 20000);
    contact->show();
    {
        ScriptedPrompt prompt;
        // A contact with neither a first nor a last name is refused and the focus goes to the
        // first name.
        EXPECT_EQ(okRefusal(*contact), "Field 'Contact Name' must have a value");
        EXPECT_EQ(contact->focusWidget(), contact->editFirstName);
    }
    QTest::keyClicks(contact->editLastName, "Zimmer"); // a last name alone is enough
    // The title is the contact's name, here the last name alone, then " at " and the party's name.
    EXPECT_EQ(contact->windowTitle(), "Zimmer at Acme");
    QTest::keyClicks(contact->editBusinessPhone, "555-1234");
    // A dial button is enabled only for a phone field that holds text: the business phone has
    // some, the cellular field none.
    EXPECT_TRUE(contact->dialButton("BusinessPhone")->isEnabled());
    EXPECT_FALSE(contact->dialButton("Cellular")->isEnabled());
    EXPECT_EQ(okRefusal(*contact), "");
    for (int i : {0, 1}) {
        SCOPED_TRACE(i);
        // Both Acme forms now count two contacts and stand on the new one, Zimmer.
        EXPECT_EQ(forms[i]->contactsTable().recordCount(), 2);
        EXPECT_EQ(forms[i]->contactsTable().asString("LastName"), "Zimmer");
    }
    EXPECT_EQ(forms[2]->contactsTable().asString("LastName"), "Young") << "another party's form is left alone";

    // Deleting a contact asks with its full name.
    ScriptedPrompt prompt;
    // Delete acts on the contact the first form stands on, Zimmer, and the question uses its full
    // name, here only the last name.
    prompt.expect("Delete 'Zimmer'?", ui::OK);
    forms[0]->btnDeleteContactClick();
    EXPECT_EQ(countWhere(party().contactTable, "LastName", "Zimmer"), 0);
    EXPECT_EQ(forms[0]->contactsTable().recordCount(), 1);
}

// Instantiates each test of the suite four times: SQLite and PostgreSQL, each for the vendor and
// for the customer.
KT7_BOTH_PARTIES(PartyFormTest);

} // namespace
} // namespace kt7::test
