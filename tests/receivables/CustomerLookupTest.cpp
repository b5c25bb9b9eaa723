// The customer lookup driven by keys on the offscreen platform: the key that
// opened it is replayed, typing searches by number (exact case) or name (any
// case) with "%" and "_" taken literally, the type narrows the caller's base
// filter, a suspended customer is refused where the caller asks, and the customer
// edit control of documents writes the chosen ID.
#include "ReceivablesFixture.h"

#include "receivables/CustomerNumberEdit.h"
#include "receivables/CustomerRules.h"
#include "receivables/CustomerSearchForm.h"
#include "platform/system/Error.h"
#include "platform/ui/WindowRegistry.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace kt7::test {
namespace {

using receivables::TfrmCustomerSearch;

// Runs `drive` once the modal dialog is up and its replayed key has arrived.
void whenShown(std::function<void()> drive)
{
    QTimer::singleShot(0, [drive] {
        QCoreApplication::sendPostedEvents();
        drive();
    });
}

QString current(TfrmCustomerSearch* dlg) { return dlg->tblCustomer().isEmpty() ? "-" : dlg->tblCustomer().asString("CustomerNo"); }

class CustomerLookupTest : public ReceivablesTest {
protected:
    void SetUp() override
    {
        ReceivablesTest::SetUp();
        if (IsSkipped()) return;
        us = addCurrency(db(), "US dollars");
        supplies = addCusType(db(), "Supplies");
        addCustomer(db(), 10000, "1001", "Acme Supply", home, {{"CustomerTypeID", supplies}});
        addCustomer(db(), 10001, "2005", "A1B Trading", home);
        addCustomer(db(), 10002, "20_5", "A_B Company", us, {{"CustomerTypeID", supplies}});
        addCustomer(db(), 10003, "301", "Old Co", home, {{"Suspended", true}});
        addCustomer(db(), 10004, "B100", "bolt works", us);
    }
    int us = 0, supplies = 0;
};

TEST_P(CustomerLookupTest, FindsByNumberAndNamePrefixWithWildcardsTakenLiterally)
{
    struct Case {
        const char* what;
        bool byNumber;
        QString typed;
        QString text, customer; // the search text kept and the customer found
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
        QString text, customer;
        whenShown([&] {
            TfrmCustomerSearch* dlg = TfrmCustomerSearch::instance();
            QLineEdit* box = c.byNumber ? dlg->editFindCustomerNo : dlg->editFindCustomerName;
            for (QChar ch : c.typed) QTest::keyClick(box, ch.toLatin1());
            text = box->text();
            customer = current(dlg);
            dlg->reject();
        });
        EXPECT_FALSE(receivables::findCustomer(nullptr, {}, QChar()).has_value()) << "cancelled";
        EXPECT_EQ(text, c.text);
        if (!c.customer.isEmpty()) EXPECT_EQ(customer, c.customer);
    }
}

TEST_P(CustomerLookupTest, ReplaysAndFindsNonAsciiAndPunctuationPrefixes)
{
    addCustomer(db(), 10005, "4001", QString::fromUtf8("Éclair Bakery"), home);
    addCustomer(db(), 10006, "4002", QString::fromUtf8("østergaard Møbler"), home);
    addCustomer(db(), 10007, "{01}", "{Brace} Co", home);
    addCustomer(db(), 10008, "|P", "|Pipe Works", home);
    addCustomer(db(), 10009, "~T", "~Tilde Inc", home);
    struct Case {
        const char* what;
        bool byNumber;
        QChar key;     // the key typed in the document, replayed by the lookup
        QString more;  // typed in the lookup afterwards
        QString text, customer;
    };
    const QList<Case> cases = {
        {"accented capital, typed in lower case", false, QChar(0xE9), "cl", QString::fromUtf8("écl"), "4001"},
        {"accented lower case, typed as a capital", false, QChar(0xD8), "ster", QString::fromUtf8("Øster"), "4002"},
        {"brace in a name", false, '{', "B", "{B", "{01}"},
        {"bar in a name", false, '|', "pi", "|pi", "|P"},
        {"tilde in a number", true, '~', "", "~", "~T"},
        {"brace in a number", true, '{', "01", "{01", "{01}"},
        {"ASCII letter", false, 'a', "c", "ac", "1001"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QString text, customer;
        whenShown([&] {
            TfrmCustomerSearch* dlg = TfrmCustomerSearch::instance();
            QLineEdit* box = c.byNumber ? dlg->editFindCustomerNo : dlg->editFindCustomerName;
            QTest::keyClicks(box, c.more);
            text = box->text();
            customer = current(dlg);
            dlg->reject();
        });
        EXPECT_FALSE(receivables::pickCustomer(nullptr, 0, c.key, c.byNumber, true).has_value());
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(customer, c.customer);
    }
}

TEST_P(CustomerLookupTest, PickingReplaysTheKeyAndRefusesASuspendedCustomer)
{
    // A document's number edit had the focus: by number, with the typed "3" in the number edit.
    QStringList seen;
    whenShown([&] {
        TfrmCustomerSearch* dlg = TfrmCustomerSearch::instance();
        seen << dlg->windowTitle() << dlg->tblCustomer().indexName() << dlg->editFindCustomerNo->text() << current(dlg);
        {
            ScriptedPrompt p;
            p.expect("Customer '301: Old Co' has been suspended", ui::OK);
            dlg->btnOK->click();
        }
        seen << (dlg->isVisible() ? "open" : "closed");
        QTest::keyClick(dlg->editFindCustomerNo, Qt::Key_Backspace);
        dlg->editFindCustomerNo->clear();
        QTest::keyClick(dlg->editFindCustomerNo, '2');
        dlg->btnOK->click();
    });
    const std::optional<int> id = receivables::pickCustomer(nullptr, 0, '3', /*byNumber*/ true, /*allowSuspended*/ false);
    EXPECT_EQ(seen, (QStringList{"Customer", "CustomerNo", "3", "301", "open"}));
    EXPECT_EQ(id, 10001);

    // A payment may pick it; the current customer is where the lookup starts.
    whenShown([&] {
        TfrmCustomerSearch* dlg = TfrmCustomerSearch::instance();
        seen = {dlg->tblCustomer().indexName(), current(dlg)};
        dlg->btnOK->click();
    });
    EXPECT_EQ(receivables::pickCustomer(nullptr, 10003, QChar(), false, true), 10003);
    EXPECT_EQ(seen, (QStringList{"CustomerName1", "301"}));
}

TEST_P(CustomerLookupTest, TypeNarrowsTheCallersFilterAndClearingReturnsToIt)
{
    QStringList seen;
    auto shown = [](TfrmCustomerSearch* dlg) {
        QStringList numbers;
        db::Table& t = dlg->tblCustomer();
        for (t.first(); !t.eof(); t.next()) numbers << t.asString("CustomerNo");
        t.first();
        return numbers.join(',');
    };
    whenShown([&] {
        TfrmCustomerSearch* dlg = TfrmCustomerSearch::instance();
        seen << dlg->windowTitle() << shown(dlg);
        dlg->cboCustomerType->setCurrentIndex(dlg->cboCustomerType->findText("Supplies"));
        seen << shown(dlg);
        QTest::keyClick(dlg->cboCustomerType, Qt::Key_Delete);
        seen << shown(dlg);
        dlg->reject();
    });
    receivables::findCustomer(nullptr, db::Filter::eq("CurrencyID", us), QChar());
    EXPECT_EQ(seen, (QStringList{"Find Customer", "20_5,B100", "20_5", "20_5,B100"}));

    // OK on an empty list gives 0.
    whenShown([&] { TfrmCustomerSearch::instance()->btnOK->click(); });
    EXPECT_EQ(receivables::findCustomer(nullptr, db::Filter::eq("CurrencyID", 4242), QChar()), 0);
}

TEST_P(CustomerLookupTest, CustomerEditOfADocumentWritesTheChosenCustomer)
{
    QVariant customerId; // the document's field
    QWidget window;
    auto* edit = new receivables::CustomerNumberEdit(&window);
    edit->bind([&] { return customerId; }, [&](const QVariant& id) {
        customerId = id;
        return true;
    });
    window.show();
    EXPECT_EQ(edit->edit->text(), "");

    // A typed "B" opens the lookup with it; OK writes the customer.
    QString replayed;
    whenShown([&] {
        TfrmCustomerSearch* dlg = TfrmCustomerSearch::instance();
        replayed = dlg->editFindCustomerName->text() + dlg->editFindCustomerNo->text();
        dlg->btnOK->click();
    });
    QTest::keyClick(edit->edit, 'B');
    EXPECT_EQ(replayed.toLower(), "b");
    EXPECT_EQ(customerId, 10004);
    EXPECT_EQ(edit->edit->text(), "B100");
    EXPECT_EQ(edit->combo->currentText(), "bolt works");

    // Cancel leaves the customer; Esc shows the document's number again.
    whenShown([&] { TfrmCustomerSearch::instance()->reject(); });
    QTest::keyClick(edit->edit, 'a');
    EXPECT_EQ(customerId, 10004);
    edit->edit->setText("zz");
    QTest::keyClick(edit->edit, Qt::Key_Escape);
    EXPECT_EQ(edit->edit->text(), "B100");

    // A suspended customer chosen in the combo is refused; Delete clears the customer.
    {
        ScriptedPrompt p;
        p.expect("Customer '301: Old Co' has been suspended", ui::OK);
        edit->chooseRow(edit->combo->findText("Old Co"));
    }
    EXPECT_EQ(customerId, 10004);
    QTest::keyClick(edit->edit, Qt::Key_Delete);
    EXPECT_TRUE(customerId.isNull());
    EXPECT_EQ(edit->edit->text(), "");
}

KT7_RECEIVABLES_ENGINES(CustomerLookupTest);

} // namespace
} // namespace kt7::test
