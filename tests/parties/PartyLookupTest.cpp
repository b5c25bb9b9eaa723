// The party lookup and the party edit of documents, driven by keys on the
// offscreen platform for vendors and customers on both engines: the key that
// opened the lookup is replayed, typing searches by number (exact case) or
// name (any case) with "%" and "_" taken literally, the type narrows the
// caller's base filter, a suspended party is refused where the caller asks,
// and the party edit of documents writes the chosen ID.
#include "PartyFixture.h"
#include "support/LookupChoice.h"
#include "support/ModalSteps.h"
#include "support/ScriptedPrompt.h"
#include "support/WindowSteps.h"

#include "database/CompanyDatabase.h"
#include "parties/PartyNumberEdit.h"
#include "parties/PartySearchForm.h"
#include "payables/APInvoiceForm.h"
#include "payables/VendorNumberEdit.h"
#include "payables/VendorSearchForm.h"
#include "platform/db/Query.h"
#include "platform/system/Error.h"
#include "platform/ui/WindowRegistry.h"
#include "receivables/ARInvoiceForm.h"
#include "receivables/CustomerNumberEdit.h"
#include "receivables/CustomerSearchForm.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <functional>
#include <stdexcept>
#include <tuple>

namespace kt7::test {
namespace {

// One party's lookup and edit, as its unit offers them.
struct LookupParty {
    std::function<parties::PartySearchForm*()> instance;
    std::function<std::optional<int>(QWidget*, int, QChar, bool, bool)> pick;
    std::function<std::optional<int>(QWidget*, const db::Filter&, QChar)> find;
    std::function<parties::PartyNumberEdit*(QWidget*)> newEdit;
    std::function<QWidget*(db::Database&)> newDocument; // the entry window of a new document naming the party
};

template <class Window>
QWidget* newInvoiceWindow(db::Database& db)
{
    auto* w = new Window(db);
    w->newInvoice();
    return w;
}

const QList<LookupParty>& parties()
{
    static const QList<LookupParty> all = {
        {[] { return payables::TfrmVendorSearch::instance(); }, payables::pickVendor, payables::findVendor,
         [](QWidget* parent) { return new payables::VendorNumberEdit(parent); }, newInvoiceWindow<payables::TfrmAPInvoice>},
        {[] { return receivables::TfrmCustomerSearch::instance(); }, receivables::pickCustomer, receivables::findCustomer,
         [](QWidget* parent) { return new receivables::CustomerNumberEdit(parent); }, newInvoiceWindow<receivables::TfrmARInvoice>},
    };
    return all;
}

// Runs `drive` once the modal dialog is up and its replayed key has arrived.
void whenShown(std::function<void()> drive)
{
    QTimer::singleShot(0, [drive] {
        QCoreApplication::sendPostedEvents();
        drive();
    });
}

QLineEdit* numberBox(parties::PartySearchForm* dlg) { return dlg->findChild<QLineEdit*>(dlg->description().numberEditName); }
QLineEdit* nameBox(parties::PartySearchForm* dlg) { return dlg->findChild<QLineEdit*>(dlg->description().nameEditName); }
ui::LookupCombo* typeCombo(parties::PartySearchForm* dlg) { return dlg->findChild<ui::LookupCombo*>(dlg->description().typeComboName); }
QString current(parties::PartySearchForm* dlg)
{
    return dlg->table().isEmpty() ? "-" : dlg->table().asString(dlg->description().kind->numberField);
}

class PartyLookupTest : public PartyTest {
protected:
    void SetUp() override
    {
        PartyTest::SetUp();
        if (IsSkipped()) return;
        us = addCurrency("US dollars");
        supplies = int(db().insertWithNextId(party().typeTable, party().typeField, {{"TypeName", "Supplies"}}));
        addParty(10000, "1001", "Acme Supply", home, {{party().typeField, supplies}});
        addParty(10001, "2005", "A1B Trading", home);
        addParty(10002, "20_5", "A_B Company", us, {{party().typeField, supplies}});
        addParty(10003, "301", "Old Co", home, {{"Suspended", true}});
        addParty(10004, "B100", "bolt works", us);
    }
    const LookupParty& p() const { return parties()[partyIndex()]; }

    int us = 0, supplies = 0;
};

TEST_P(PartyLookupTest, FindsByNumberAndNamePrefixWithWildcardsTakenLiterally)
{
    struct Case {
        const char* what;
        bool byNumber;
        QString typed;
        QString text, party; // the search text kept and the vendor found
    };
    const QList<Case> cases = {
        {"number prefix", true, "10", "10", "1001"},
        {"underscore is a plain character", true, "20_", "20_", "20_5"},
        {"percent is a plain character", true, "30%", "30", "301"}, // no number begins "30%": dropped
        {"number search minds the case", true, "b", "", ""},
        {"name prefix in any case", false, "ACME", "ACME", "1001"},
        {"underscore in a name", false, "a_", "a_", "20_5"},
        {"percent in a name finds nothing", false, "a%", "a", "2005"},
        {"name in lower case found by capitals", false, "BOLT", "BOLT", "B100"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QString text, party;
        whenShown([&] {
            parties::PartySearchForm* dlg = p().instance();
            QLineEdit* box = c.byNumber ? numberBox(dlg) : nameBox(dlg);
            for (QChar ch : c.typed) QTest::keyClick(box, ch.toLatin1());
            text = box->text();
            party = current(dlg);
            dlg->reject();
        });
        EXPECT_FALSE(p().find(nullptr, {}, QChar()).has_value()) << "cancelled";
        EXPECT_EQ(text, c.text);
        if (!c.party.isEmpty()) {
            EXPECT_EQ(party, c.party);
        }
    }
}

TEST_P(PartyLookupTest, PickingReplaysTheKeyAndRefusesASuspendedParty)
{
    // A document's number edit had the focus: by number, with the typed "3" in the number edit.
    QStringList seen;
    whenShown([&] {
        parties::PartySearchForm* dlg = p().instance();
        seen << dlg->windowTitle() << dlg->table().indexName() << numberBox(dlg)->text() << current(dlg);
        {
            ScriptedPrompt prompt;
            prompt.expect(party().word + " '301: Old Co' has been suspended", ui::OK);
            dlg->btnOK->click();
        }
        seen << (dlg->isVisible() ? "open" : "closed");
        QTest::keyClick(numberBox(dlg), Qt::Key_Backspace);
        numberBox(dlg)->clear();
        QTest::keyClick(numberBox(dlg), '2');
        dlg->btnOK->click();
    });
    const std::optional<int> id = p().pick(nullptr, 0, '3', /*byNumber*/ true, /*allowSuspended*/ false);
    EXPECT_EQ(seen, (QStringList{party().word, party().numberField, "3", "301", "open"}));
    EXPECT_EQ(id, 10001);

    // A payment may pick it; the current party is where the lookup starts.
    whenShown([&] {
        parties::PartySearchForm* dlg = p().instance();
        seen = {dlg->table().indexName(), current(dlg)};
        dlg->btnOK->click();
    });
    EXPECT_EQ(p().pick(nullptr, 10003, QChar(), false, true), 10003);
    EXPECT_EQ(seen, (QStringList{party().nameField + "1", "301"}));
}

TEST_P(PartyLookupTest, TypeNarrowsTheCallersFilterAndClearingReturnsToIt)
{
    QStringList seen;
    auto shown = [this](parties::PartySearchForm* dlg) {
        QStringList numbers;
        db::Table& t = dlg->table();
        for (t.first(); !t.eof(); t.next()) numbers << t.asString(party().numberField);
        t.first();
        return numbers.join(',');
    };
    whenShown([&] {
        parties::PartySearchForm* dlg = p().instance();
        seen << dlg->windowTitle() << shown(dlg);
        test::chooseText(typeCombo(dlg), "Supplies");
        seen << shown(dlg);
        QTest::keyClick(typeCombo(dlg), Qt::Key_Delete);
        seen << shown(dlg);
        dlg->reject();
    });
    p().find(nullptr, db::Filter::eq("CurrencyID", us), QChar());
    EXPECT_EQ(seen, (QStringList{"Find " + party().word, "20_5,B100", "20_5", "20_5,B100"}));

    // OK on an empty list gives 0.
    whenShown([&] { p().instance()->btnOK->click(); });
    EXPECT_EQ(p().find(nullptr, db::Filter::eq("CurrencyID", 4242), QChar()), 0);
}

TEST_P(PartyLookupTest, PartyEditOfADocumentWritesTheChosenParty)
{
    QVariant partyId; // the document's field
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    parties::PartyNumberEdit* edit = p().newEdit(&window);
    auto* other = new QLineEdit;
    layout->addWidget(edit);
    layout->addWidget(other);
    edit->bind([&] { return partyId; },
               [&](const QVariant& id) {
                   partyId = id;
                   return true;
               });
    window.show();
    EXPECT_EQ(edit->edit->text(), "");

    // A typed "B" opens the lookup with it; OK writes the party.
    QString replayed;
    whenShown([&] {
        parties::PartySearchForm* dlg = p().instance();
        replayed = nameBox(dlg)->text() + numberBox(dlg)->text();
        dlg->btnOK->click();
    });
    QTest::keyClick(edit->edit, 'B');
    EXPECT_EQ(replayed.toLower(), "b");
    EXPECT_EQ(partyId, 10004);
    EXPECT_EQ(edit->edit->text(), "B100");
    EXPECT_EQ(edit->combo->currentText(), "bolt works");

    // Cancel leaves the party; Esc shows the document's number again.
    whenShown([&] { p().instance()->reject(); });
    QTest::keyClick(edit->edit, 'a');
    EXPECT_EQ(partyId, 10004);
    edit->edit->setText("zz");
    QTest::keyClick(edit->edit, Qt::Key_Escape);
    EXPECT_EQ(edit->edit->text(), "B100");

    // Backspace shortens the number shown and opens nothing; leaving the edit
    // (or Esc) shows the document's party's number again and changes nothing.
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    struct Leave {
        const char* what;
        std::function<void()> leave;
    };
    const Leave leaves[] = {
        {"Esc", [&] { QTest::keyClick(edit->edit, Qt::Key_Escape); }},
        {"Tab", [&] { QTest::keyClick(edit->edit, Qt::Key_Tab); }},
        {"a click on another edit", [&] { QTest::mouseClick(other, Qt::LeftButton); }},
    };
    for (const Leave& l : leaves) {
        SCOPED_TRACE(l.what);
        edit->edit->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(QTest::qWaitFor([&] { return edit->edit->hasFocus(); }, 10000));
        QTest::keyClick(edit->edit, Qt::Key_End);
        bool lookupOpened = false; // a lookup opened by mistake is closed, not waited for
        QTimer::singleShot(0, [&] {
            if (auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                lookupOpened = true;
                box->reject();
            }
        });
        QTest::keyClick(edit->edit, Qt::Key_Backspace);
        QCoreApplication::processEvents();
        EXPECT_FALSE(lookupOpened);
        EXPECT_EQ(edit->edit->text(), "B10");
        l.leave();
        QCoreApplication::processEvents();
        EXPECT_EQ(edit->edit->text(), "B100");
        EXPECT_EQ(partyId, 10004) << "nothing written";
    }

    // A suspended party chosen in the combo is refused; Delete clears the party.
    {
        ScriptedPrompt prompt;
        prompt.expect(party().word + " '301: Old Co' has been suspended", ui::OK);
        test::chooseText(edit->combo, "Old Co", true);
    }
    EXPECT_EQ(partyId, 10004);
    QTest::keyClick(edit->edit, Qt::Key_Delete);
    EXPECT_TRUE(partyId.isNull());
    EXPECT_EQ(edit->edit->text(), "");
}

// A party renamed at another workstation shows its new name beside its
// number when the document's party is shown again.
TEST_P(PartyLookupTest, APartyRenamedElsewhereShowsItsNewNameWhenShownAgain)
{
    QVariant partyId = 10004; // the document's field
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    parties::PartyNumberEdit* edit = p().newEdit(&window);
    layout->addWidget(edit);
    edit->bind([&] { return partyId; }, [&](const QVariant&) { return false; });
    window.show();
    edit->refresh();
    ASSERT_EQ(edit->combo->currentText(), "bolt works");
    {
        auto other = database::openCompanyDatabase(location());
        db::Query q(*other);
        q.lines() << QStringLiteral(R"(UPDATE "%1" SET "%2" = :name WHERE "%3" = :id)").arg(party().table, party().nameField, party().idField);
        q.bind("name", "Bolt and Nut Works");
        q.bind("id", 10004);
        EXPECT_EQ(q.exec(), 1);
    }
    edit->refresh();
    EXPECT_EQ(edit->edit->text(), "B100");
    EXPECT_EQ(edit->combo->currentText(), "Bolt and Nut Works");
    EXPECT_EQ(edit->combo->chosenKey(), QVariant(10004));
}

// A document without a party shows no party beside its empty number: a new
// one, and one whose party Delete in the number cleared.
TEST_P(PartyLookupTest, DocumentWithoutAPartyShowsNoneBesideItsEmptyNumber)
{
    ScriptedPrompt quiet; // nothing to say
    QWidget* window = p().newDocument(db());
    window->show();
    auto* number = window->findChild<QLineEdit*>("edit" + party().word + "No");
    auto* name = window->findChild<ui::LookupCombo*>("cbo" + party().word);
    ASSERT_NE(number, nullptr);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(number->text().toStdString(), "");
    EXPECT_EQ(name->currentText().toStdString(), "") << "a new document";

    // "B" in the number opens the lookup on "B100"; OK chooses it.
    whenModal([](QWidget* lookup) {
        QCoreApplication::sendPostedEvents(); // the replayed key
        lookup->findChild<QPushButton*>("btnOK")->click();
    });
    number->setFocus();
    QTest::keyClick(number, 'B');
    ASSERT_EQ(number->text().toStdString(), "B100");
    ASSERT_EQ(name->currentText().toStdString(), "bolt works");

    QTest::keyClick(number, Qt::Key_Delete);
    EXPECT_EQ(number->text().toStdString(), "");
    EXPECT_EQ(name->currentText().toStdString(), "") << "the party cleared";
}

// A document on "bolt works" whose writing fails (the server gone, say): a
// row clicked in the open list, Up, or Delete in the combo says so once, and
// the edit and the combo show the document's party again. With a writing that
// works, Delete in the combo gives the document no party: none, not 0.
TEST_P(PartyLookupTest, AFailedWritingShowsTheDocumentsPartyAgainAndDeleteGivesNone)
{
    const QString lost = QStringLiteral("The connection to the database server was lost:");
    QVariant partyId = 10004; // the document's field
    bool failing = true;
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    parties::PartyNumberEdit* edit = p().newEdit(&window);
    layout->addWidget(edit);
    edit->bind([&] { return partyId; },
               [&](const QVariant& id) {
                   if (failing) throw std::runtime_error(lost.toStdString());
                   partyId = id;
                   return true;
               });
    ASSERT_NO_FATAL_FAILURE(activate(&window));
    ASSERT_EQ(edit->combo->currentText(), "bolt works");

    const struct {
        const char* way;
        std::function<void()> take;
    } ways[] = {
        {"a row clicked in the open list", [&] { test::chooseText(edit->combo, "A_B Company", true); }},
        {"Up", [&] { QTest::keyClick(edit->combo, Qt::Key_Up); }},
        {"Delete", [&] { QTest::keyClick(edit->combo, Qt::Key_Delete); }},
    };
    for (const auto& w : ways) {
        SCOPED_TRACE(w.way);
        edit->combo->setFocus();
        ScriptedPrompt prompt;
        prompt.expect(lost);
        w.take();
        EXPECT_EQ(edit->combo->chosenKey(), QVariant(10004));
        EXPECT_EQ(edit->combo->currentText(), "bolt works");
        EXPECT_EQ(edit->edit->text(), "B100");
        EXPECT_EQ(partyId, QVariant(10004));
    }

    failing = false;
    ScriptedPrompt quiet; // nothing to say
    edit->combo->setFocus();
    QTest::keyClick(edit->combo, Qt::Key_Delete);
    EXPECT_FALSE(partyId.isValid()) << "no party, not party " << partyId.toString().toStdString();
    EXPECT_TRUE(edit->combo->noneChosen());
    EXPECT_EQ(edit->edit->text(), "");
}

KT7_BOTH_PARTIES(PartyLookupTest);

} // namespace
} // namespace kt7::test
