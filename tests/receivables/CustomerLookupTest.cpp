// The customer lookup with names and numbers beyond ASCII letters: the
// replayed key and the typed prefix find them in either letter case. What the
// customer lookup shares with the vendor lookup is tested over both in
// tests/parties/PartyLookupTest.cpp.
#include "ReceivablesFixture.h"

#include "receivables/CustomerRules.h"
#include "receivables/CustomerSearchForm.h"
#include "platform/system/Error.h"
#include "platform/ui/WindowRegistry.h"

#include <QLineEdit>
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
        QChar key;    // the key typed in the document, replayed by the lookup
        QString more; // typed in the lookup afterwards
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

KT7_RECEIVABLES_ENGINES(CustomerLookupTest);

} // namespace
} // namespace kt7::test
