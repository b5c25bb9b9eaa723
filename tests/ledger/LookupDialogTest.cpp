// The GL account and sub-account lookups driven by keys on the offscreen
// platform: the key that opened them is replayed, typing searches, and the
// chosen ID comes back (a suspended one refused where the caller asks).
#include "support/CompanyFixture.h"
#include "support/FixtureRows.h"
#include "support/ScriptedPrompt.h"

#include "ledger/GLAccountSearchForm.h"
#include "ledger/GLAccountSubSearchForm.h"
#include "platform/ui/WindowRegistry.h"
#include "ledger/GLAccountRules.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace kt7::test {
namespace {

using ledger::TfrmGLAccountSearch;
using ledger::TfrmGLAccountSubSearch;

// Runs `drive` once the modal dialog is up and its replayed key has arrived.
void whenShown(std::function<void()> drive)
{
    // A zero-delay timer fires only once an event loop runs, which is the modal dialog's loop
    // started by the pick call made after whenShown returns; drive is copied into the lambda so it
    // outlives this function.
    QTimer::singleShot(0, [drive] {
        // Posted events are delivered first, so the key that opened the dialog is already in its
        // box when drive reads it.
        QCoreApplication::sendPostedEvents();
        drive();
    });
}

// Four accounts on the company: 4000 and the suspended 4100 both start with 4, so a replayed '4'
// has two to choose between and typing can narrow the choice.
class LookupTest : public EngineCompanyTest {
protected:
    void SetUp() override
    {
        EngineCompanyTest::SetUp();
        // When the base set-up skipped the test, no accounts are added.
        if (IsSkipped()) return;
        cash = addAccount(db(), "1000", "Cash", 1);
        sales = addAccount(db(), "4000", "Sales", 3);
        oldSales = addAccount(db(), "4100", "Old sales", 3, /*suspended*/ true);
        rent = addAccount(db(), "5000", "Rent", 4);
    }
    // Deletes the lookup dialogs found under their window names, so no test gets a dialog left
    // holding another test's text or filter.
    void TearDown() override
    {
        delete ui::findWindow("frmGLAccountSearch");
        delete ui::findWindow("frmGLAccountSubSearch");
    }
    int cash = 0, sales = 0, oldSales = 0, rent = 0;
};

TEST_P(LookupTest, TypedDigitIsReplayedAndTypingNarrowsTheChoice)
{
    QStringList seen;
    whenShown([&] {
        TfrmGLAccountSearch* dlg = TfrmGLAccountSearch::instance();
        EXPECT_EQ(dlg->windowTitle(), "GL Account");
        // Each entry is the box's text, then the account number the dialog lands on; the replayed
        // '4' lands on 4000.
        seen << dlg->editGLAccount->text() + "=" + dlg->GetGLAccount();
        QTest::keyClick(dlg->editGLAccount, '1');
        seen << dlg->editGLAccount->text() + "=" + dlg->GetGLAccount();
        QTest::keyClick(dlg->editGLAccount, '9'); // no "419...": dropped
        seen << dlg->editGLAccount->text() + "=" + dlg->GetGLAccount();
        // Backspace leaves '4', so the '0' makes '40', and the choice goes back to 4000, the
        // account this test expects to be returned.
        QTest::keyClick(dlg->editGLAccount, Qt::Key_Backspace);
        QTest::keyClick(dlg->editGLAccount, '0');
        seen << dlg->editGLAccount->text() + "=" + dlg->GetGLAccount();
        dlg->btnOK->click();
    });
    // Opens the modal lookup with cash as the current account and '4' as the key that opened it;
    // the whenShown callback runs while this call waits.
    const std::optional<int> got = ledger::pickGLAccount(nullptr, cash, '4');
    EXPECT_EQ(seen, QStringList({"4=4000", "41=4100", "41=4100", "40=4000"}));
    ASSERT_TRUE(got);
    EXPECT_EQ(*got, sales);
}

TEST_P(LookupTest, SuspendedChoiceRefusedOnlyWhereTheCallerAsks)
{
    for (bool refuse : {false, true}) {
        SCOPED_TRACE(refuse);
        whenShown([] {
            TfrmGLAccountSearch* dlg = TfrmGLAccountSearch::instance();
            QTest::keyClick(dlg->editGLAccount, '1'); // "41": the suspended 4100
            // Return on the dialog accepts the row that '41' landed on.
            QTest::keyClick(dlg, Qt::Key_Return);
        });
        if (!refuse) {
            // With refusal off, the suspended account comes back like any other.
            EXPECT_EQ(ledger::pickGLAccount(nullptr, 0, '4', false, false), oldSales);
            continue;
        }
        try {
            // With refusal on, the pick throws UserError instead of returning, so reaching the
            // next line means the suspended account was taken.
            ledger::pickGLAccount(nullptr, 0, '4', false, true);
            ADD_FAILURE() << "a suspended account was taken";
        } catch (const UserError& e) {
            EXPECT_EQ(e.message(), "GL Account has been suspended");
        }
    }
}

TEST_P(LookupTest, CancelReturnsNothing)
{
    whenShown([] { TfrmGLAccountSearch::instance()->btnCancel->click(); });
    // A null QChar replays no key, and cancelling gives an empty optional even though sales was
    // the current account.
    EXPECT_FALSE(ledger::pickGLAccount(nullptr, sales, QChar()));
}

TEST_P(LookupTest, NameSearchIgnoresCaseAndKeepsToTheBaseFilter)
{
    QStringList seen;
    whenShown([&] {
        TfrmGLAccountSearch* dlg = TfrmGLAccountSearch::instance();
        EXPECT_EQ(dlg->windowTitle(), "Find Account");
        seen << dlg->editAccountName->text() + "=" + dlg->GetGLAccount();
        QTest::keyClick(dlg->editAccountName, 'l');
        seen << dlg->editAccountName->text() + "=" + dlg->GetGLAccount();
        QTest::keyClick(dlg->editAccountName, 'x'); // nothing: dropped
        seen << dlg->editAccountName->text();
        // An account hidden by the base filter is not found; the first row is taken.
        dlg->LocateGLAccountID(cash);
        seen << dlg->GetGLAccount();
        // Revenue base filter and "Expense" chosen: nothing is both.
        dlg->cboAccountType->setCurrentIndex(3);
        seen << QString::number(dlg->tblGLAccnt().recordCount());
        // Clearing the type choice leaves only the base filter, which holds the two revenue
        // accounts, 4000 and 4100.
        dlg->cboAccountType->setCurrentIndex(-1);
        seen << QString::number(dlg->tblGLAccnt().recordCount());
        dlg->LocateGLAccountID(sales);
        dlg->btnOK->click();
    });
    // The base filter keeps type-3 accounts, and the 'o' that opened the dialog matches 'Old
    // sales' although that name starts with a capital, which is the case being ignored.
    const std::optional<int> got = ledger::findGLAccount(nullptr, db::Filter::eq("AccountType", 3), 'o');
    EXPECT_EQ(seen, QStringList({"o=4100", "ol=4100", "ol", "4100", "0", "2"}));
    EXPECT_EQ(got.value_or(-1), sales);
}

TEST_P(LookupTest, SubAccountLookupReplaysLowerCaseAndCanChooseNone)
{
    const int north = addSubAccount(db(), 2, "nw", "North west");
    addSubAccount(db(), 2, "NE", "North east");
    const int south = addSubAccount(db(), 2, "sw", "South west", /*suspended*/ true);
    addSubAccount(db(), 1, "nx", "Other dimension");

    QStringList seen;
    whenShown([&] {
        TfrmGLAccountSubSearch* dlg = TfrmGLAccountSubSearch::instance();
        // The replayed 'n' stays lower case in the code box and lands on the sub-account coded
        // 'nw'.
        seen << dlg->windowTitle() << dlg->editSubAccount->text() + "=" + dlg->GetSubAccountID().toString();
        dlg->btnOK->click();
    });
    EXPECT_EQ(ledger::pickSubAccount(nullptr, 2, QVariant(), 'n').value_or(-1), north);
    EXPECT_EQ(seen, QStringList({"GL Subaccount 2", "n=" + QString::number(north)}));

    // Unticking "subaccount used" returns null, which clears the caller's sub-account.
    whenShown([] {
        TfrmGLAccountSubSearch* dlg = TfrmGLAccountSubSearch::instance();
        EXPECT_TRUE(dlg->chkSubUsed->isChecked());
        dlg->chkSubUsed->click();
        dlg->btnOK->click();
    });
    // The result is an engaged optional, not an empty one, and the value it holds is a null
    // QVariant.
    const std::optional<QVariant> none = ledger::pickSubAccount(nullptr, 2, north, QChar());
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->isNull());

    whenShown([] { TfrmGLAccountSubSearch::instance()->btnOK->click(); });
    try {
        // South is current and OK accepts it unchanged, so with refusal on the suspended choice
        // becomes a UserError.
        ledger::pickSubAccount(nullptr, 2, south, QChar(), /*refuseSuspended*/ true);
        ADD_FAILURE() << "a suspended sub-account was taken";
    } catch (const UserError& e) {
        EXPECT_EQ(e.message(), "Subaccount has been suspended");
    }
}

// Runs every test once per engine, with test names from engineName.
INSTANTIATE_TEST_SUITE_P(Engines, LookupTest, bothEngines(), engineName);

} // namespace
} // namespace kt7::test
