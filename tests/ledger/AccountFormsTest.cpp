// The account and sub-account forms and the accounts list driven through
// their controls: saving with its messages, the retained-earnings rule, the
// close question, and the list's sub-account dimensions and filter dialog.
#include "support/CompanyFixture.h"
#include "support/LookupChoice.h"
#include "support/FixtureRows.h"
#include "support/ScriptedPrompt.h"

#include "database/CompanyDatabase.h"
#include "platform/db/Query.h"
#include "shell/KT7Form.h"
#include "ledger/AccountNumberEdit.h"
#include "ledger/GLAccountForm.h"
#include "ledger/GLAccountRules.h"
#include "ledger/GLAccountSearchForm.h"
#include "ledger/GLAccountSubForm.h"
#include "ledger/GLAccountsFilterForm.h"
#include "ledger/GLAccountsForm.h"
#include "platform/ui/TypedBoxes.h"
#include "platform/ui/WindowRegistry.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

namespace kt7::test {
namespace {

using ledger::TfrmGLAccount;
using ledger::TfrmGLAccounts;

// Fixture run once per database engine; it adds a teardown that deletes the test's windows and a
// helper that reads one stored account column.
class AccountFormTest : public EngineCompanyTest {
protected:
    void TearDown() override
    {
        // Forms and lists made with new in a test are deleted here, so no window found through the
        // registry lingers into the next test.
        for (QWidget* w : ui::windowsInCreationOrder()) delete w;
    }
    // Reads a column of the GLAccnt row with this id as text; "<missing>" when no row has the id,
    // so a failed expectation prints a readable value.
    QString field(int id, const QString& name)
    {
        db::Table t(db(), "GLAccnt");
        t.open();
        return t.locate({"GLAccountID"}, {id}) ? t.value(name).toString() : "<missing>";
    }
};

TEST_P(AccountFormTest, NewAccountTypedAndSavedPositionsTheList)
{
    // The existing account takes the first id, so the account typed below is expected to be stored
    // with id 2.
    addAccount(db(), "1000", "Cash", 1);
    // The list exists before the form saves, so the test can check that saving moves the list's
    // cursor onto the new row.
    auto* list = new TfrmGLAccounts;
    // A QPointer goes null when the form deletes itself, which is how the test sees the form free
    // itself after OK.
    QPointer<TfrmGLAccount> form = new TfrmGLAccount;
    form->newAccount();
    form->show();
    EXPECT_EQ(form->windowTitle(), "New Account");
    QTest::keyClicks(form->editGLAccount, "1100");
    QTest::keyClicks(form->editAccountName, "Bank");
    // The title follows the typed name once one is entered.
    EXPECT_EQ(form->windowTitle(), "Bank");

    // OK without a type: refused, the form stays and keeps the typing.
    {
        ScriptedPrompt p;
        p.expect("Field 'Account Type' must have a value", ui::appTitle(), ui::OK);
        // btnOKClick reports false when the save is refused and the form stays.
        EXPECT_FALSE(form->btnOKClick()) << "saved without a type";
    }
    ASSERT_TRUE(form);
    EXPECT_EQ(form->focusWidget(), static_cast<QWidget*>(form->rgAccountType)) << "the account type takes the focus";
    // Button 1 stores account type 1, the type the filter lists as Asset.
    form->accountTypes->button(1)->click();
    form->btnOKClick();
    // Deferred deletions run only when delivered, so they are flushed before checking the
    // QPointer.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(form) << "the form frees itself after OK";
    EXPECT_EQ(field(2, "GLAccount"), "1100");
    // A new account is stored as not suspended unless the user says otherwise.
    EXPECT_EQ(field(2, "Suspended"), "false");
    EXPECT_EQ(list->tblGLAccnt->asInteger("GLAccountID"), 2) << "the list stands on the new account";
}

TEST_P(AccountFormTest, DuplicateNumberFocusesTheNumberAndKeepsTheForm)
{
    addAccount(db(), "1000", "Cash", 1);
    QPointer<TfrmGLAccount> form = new TfrmGLAccount;
    form->newAccount();
    form->show();
    QTest::keyClicks(form->editGLAccount, "1000");
    QTest::keyClicks(form->editAccountName, "Petty cash");
    form->accountTypes->button(1)->click();
    // The notes page is shown before OK, so the test can check that the refusal brings the
    // number's page back to the front.
    form->PageControl1->setCurrentIndex(1); // OK pressed while the notes show
    {
        ScriptedPrompt p;
        p.expect("Account no. and Name must be unique", ui::appTitle(), ui::OK);
        EXPECT_FALSE(form->btnOKClick()) << "a second 1000 was saved";
    }
    ASSERT_TRUE(form);
    EXPECT_EQ(form->PageControl1->currentIndex(), 0) << "the number's page is brought forward";
    EXPECT_EQ(form->focusWidget(), static_cast<QWidget*>(form->editGLAccount)) << "the number takes the focus";
    // The record stays in Insert after the refusal, so the corrected number saves the same new
    // record without starting again.
    EXPECT_EQ(form->table().state(), db::Table::State::Insert);
    // Corrected, it saves.
    form->editGLAccount->clear();
    QTest::keyClicks(form->editGLAccount, "1010");
    form->btnOKClick();
    // The corrected save is stored with id 2, the first free id after the existing account.
    EXPECT_EQ(field(2, "AccountName"), "Petty cash");
}

TEST_P(AccountFormTest, LeavingEquityClearsRetainedEarnings)
{
    // Type 5 is the only type in these tests whose retained-earnings box starts enabled; the flag
    // is set straight in the table before the form opens.
    const int id = addAccount(db(), "3900", "Retained", 5);
    {
        db::Table t(db(), "GLAccnt");
        t.open();
        t.locate({"GLAccountID"}, {id});
        t.edit();
        t.setValue("RetainedEarnings", true);
        t.post();
    }
    auto* form = new TfrmGLAccount;
    ASSERT_TRUE(form->openAccount(id));
    EXPECT_TRUE(form->chkRetainedEarnings->isEnabled());
    EXPECT_TRUE(form->chkRetainedEarnings->isChecked());
    // Switching to type 1 disables the box and also clears it, so a non-equity account can never
    // be saved with the flag.
    form->accountTypes->button(1)->click();
    EXPECT_FALSE(form->chkRetainedEarnings->isEnabled());
    EXPECT_FALSE(form->chkRetainedEarnings->isChecked());
    form->btnOKClick();
    // field returns text, so the stored type 1 reads back as "1".
    EXPECT_EQ(field(id, "AccountType"), "1");
    EXPECT_EQ(field(id, "RetainedEarnings"), "false");
}

TEST_P(AccountFormTest, ClosingAsksOnlyWhenSomethingChanged)
{
    const int id = addAccount(db(), "1000", "Cash", 1);
    {
        // A ScriptedPrompt with no expectations fails the test on any message, so an untouched new
        // form must close without asking.
        ScriptedPrompt p; // nothing may be asked
        auto* untouched = new TfrmGLAccount;
        untouched->newAccount();
        untouched->show();
        EXPECT_TRUE(untouched->close());
    }
    {
        ScriptedPrompt p;
        // The answers are used in order: the first close gets Cancel, the second No.
        p.expect("Do you want to save changes?", ui::Cancel).expect("Do you want to save changes?", ui::No);
        QPointer<TfrmGLAccount> form = new TfrmGLAccount;
        form->openAccount(id);
        form->show();
        QTest::keyClicks(form->editAccountName, " box");
        EXPECT_FALSE(form->close()) << "Cancel keeps the form open";
        EXPECT_TRUE(form->close()) << "No discards";
    }
    // After No the stored name is still the original.
    EXPECT_EQ(field(id, "AccountName"), "Cash");
    {
        ScriptedPrompt p;
        p.expect("Do you want to save changes?", ui::Yes);
        auto* form = new TfrmGLAccount;
        form->openAccount(id);
        form->show();
        QTest::keyClicks(form->editAccountName, " box");
        // The typed " box" is appended to "Cash", so Yes must store "Cash box".
        EXPECT_TRUE(form->close()) << "Yes saves";
    }
    EXPECT_EQ(field(id, "AccountName"), "Cash box");
}

TEST_P(AccountFormTest, SubAccountFormSavesIntoItsDimensionAndListFollows)
{
    auto* list = new TfrmGLAccounts;
    // The list shows sub-account dimension 3, the dimension the sub-account form below is built
    // for, so the list can follow that form's save.
    list->cboSubaccount->setCurrentIndex(3);
    list->cboSubaccountChange();
    auto* form = new ledger::TfrmGLAccountSub(3);
    form->newSubAccount();
    EXPECT_EQ(form->windowTitle(), "New Subaccount");
    QTest::keyClicks(form->editSubAccount, "E1");
    {
        ScriptedPrompt p;
        p.expect("Field 'Subaccount Name' must have a value", ui::appTitle(), ui::OK);
        EXPECT_FALSE(form->btnOKClick()) << "saved without a name";
    }
    EXPECT_EQ(form->focusWidget(), static_cast<QWidget*>(form->editSubAccountName)) << "the name takes the focus";
    QTest::keyClicks(form->editSubAccountName, "East");
    form->btnOKClick();
    EXPECT_EQ(list->tblGLAcSub->asString("SubAccountName"), "East");
    // The first sub-account in an empty dimension is stored with id 1.
    EXPECT_EQ(list->tblGLAcSub->asInteger("SubAccountID"), 1);
}

TEST_P(AccountFormTest, ListDimensionsAndFilterDialog)
{
    shell::TfrmKT7 main; // the rights check asks the main window
    addAccount(db(), "1000", "Cash", 1);
    // The trailing true makes this account suspended; it is still listed while no filter applies.
    addAccount(db(), "1100", "Old bank", 1, true);
    addAccount(db(), "4000", "Sales", 3);
    // A sub-account in dimension 2, which is what the list shows when its combo is set to index 2.
    addSubAccount(db(), 2, "W", "West");

    auto* list = new TfrmGLAccounts;
    list->show();
    EXPECT_EQ(list->shownTable().recordCount(), 3);

    // With "Subaccount 2" shown, the accounts-only commands say they may come later.
    list->cboSubaccount->setCurrentIndex(2);
    list->cboSubaccountChange();
    // The sub-account view has two grid columns, not the accounts' layout.
    EXPECT_EQ(list->grid->model()->columnCount(), 2);
    EXPECT_EQ(list->shownTable().asString("SubAccount"), "W");
    {
        ScriptedPrompt p;
        // Each of the five commands below must give exactly one of these messages, in this order.
        for (const char* what : {"Subaccounts Find", "Subaccounts Filter", "Subaccounts Print", "GL Totals filtered by selected subaccount",
                                 "GL History filtered by selected subaccount"})
            p.expect(QString("\"%1\" may be added in a future version.").arg(what), ui::appTitle(), ui::OK);
        list->btnFindClick();
        list->mnuFilterClick();
        list->mnuPrintClick();
        list->btnTotalsClick();
        list->btnHistoryClick();
    }

    // Back to the accounts through the command other windows use; it clears the filter.
    list->setAccountsFilter(ledger::accountsFilter(3, ledger::SuspendedChoice::All), true);
    EXPECT_EQ(ledger::showGLAccounts(0), list);
    EXPECT_EQ(list->shownDimension(), 0);
    EXPECT_FALSE(list->mnuFilter->isChecked());
    EXPECT_EQ(list->shownTable().recordCount(), 3);

    // The filter dialog has a single instance shared with the list.
    auto* filter = ledger::TfrmGLAccountsFilter::instance();
    // Type 1 with "No" for suspended: Cash and Old bank are type 1, but Old bank is suspended, so
    // only 1000 is left.
    filter->cboType->chooseKey(1); // Asset
    filter->rbNo->setChecked(true);
    filter->btnOKClick();
    EXPECT_TRUE(list->mnuFilter->isChecked());
    EXPECT_EQ(list->windowTitle(), "GL Accounts (Filtered)");
    EXPECT_EQ(list->shownTable().recordCount(), 1);
    EXPECT_EQ(list->shownTable().asString("GLAccount"), "1000");

    // Reset followed by OK removes the filter, so the check mark and the "(Filtered)" title both
    // go.
    filter->btnResetClick();
    filter->btnOKClick();
    EXPECT_FALSE(list->mnuFilter->isChecked());
    EXPECT_EQ(list->windowTitle(), "GL Accounts");
    EXPECT_EQ(list->shownTable().recordCount(), 3);
}

// Each account type in the accounts filter carries its own number: the type
// a user takes lists that type's accounts and no other.
TEST_P(AccountFormTest, EachAccountTypeInTheFilterCarriesItsOwnNumber)
{
    // One account per type, numbered type × 1000; type 3, for example, is account "3000".
    for (int type = 1; type <= 5; ++type) addAccount(db(), QString::number(type * 1000), ledger::accountTypeName(type), type);
    auto* list = new TfrmGLAccounts;
    auto* filter = ledger::TfrmGLAccountsFilter::instance();
    for (int type = 1; type <= 5; ++type) {
        const QString name = ledger::accountTypeName(type);
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(filter->cboType->textOfKey(type).toStdString(), name.toStdString());
        // Choosing by the shown text, as a user would, must map back to the same key through
        // accountType().
        test::chooseText(filter->cboType, name, true);
        EXPECT_EQ(filter->accountType(), type);
        filter->btnOKClick();
        QStringList shown;
        db::Table& t = list->shownTable();
        // The whole shown table is walked, so an extra account of another type would show up in
        // the joined text.
        for (t.first(); !t.eof(); t.next()) shown << t.asString("GLAccount");
        EXPECT_EQ(shown.join(", ").toStdString(), QString::number(type * 1000).toStdString());
    }
}

// The account-number edit with its name combo, bound to a plain value.
TEST_P(AccountFormTest, AccountNumberEditLooksNumbersUpExactly)
{
    const int cash = addAccount(db(), "1000", "Cash", 1);
    const int bank = addAccount(db(), "1100", "Bank", 1);
    QVariant value = cash;
    int writes = 0;
    ledger::AccountNumberEdit edit;
    // bind takes a getter and a setter for the bound value; the setter counts writes so the test
    // can prove when nothing is written.
    edit.bind([&] { return value; },
              [&](const QVariant& v) {
                  value = v;
                  ++writes;
                  return true;
              });
    EXPECT_EQ(edit.edit->text(), "1000");
    EXPECT_EQ(edit.combo->currentText(), "Cash");

    // Leaving with the same number writes nothing.
    edit.edit->setText("1000"); // unchanged: nothing written
    edit.editExit();
    EXPECT_EQ(writes, 0);

    // "11" begins "1100" but matches no account exactly, so it is refused with a UserError and the
    // bound value is kept.
    edit.edit->setText("11"); // not a prefix search
    try {
        edit.editExit();
        ADD_FAILURE() << "a partial number was taken";
    } catch (const UserError& e) {
        EXPECT_EQ(e.message(), "GL Account '11' not found...\nEnter a different account number or press Esc to undo");
    }
    EXPECT_EQ(value, QVariant(cash));
    // Escape puts back the number of the value still bound.
    QTest::keyClick(edit.edit, Qt::Key_Escape);
    EXPECT_EQ(edit.edit->text(), "1000");

    edit.edit->setText("1100");
    edit.editExit();
    EXPECT_EQ(value, QVariant(bank));
    EXPECT_EQ(edit.combo->currentText(), "Bank");

    // An emptied edit writes a null value and clears the combo's choice.
    edit.edit->clear();
    edit.editExit();
    EXPECT_TRUE(value.isNull());
    EXPECT_EQ(test::chosenRow(edit.combo), -1);

    edit.chooseName(cash);
    EXPECT_EQ(value, QVariant(cash));
    // Delete in the combo also writes null.
    QTest::keyClick(edit.combo, Qt::Key_Delete);
    EXPECT_TRUE(value.isNull());

    // An account deleted by someone else since the list was read.
    value = 999;
    // The first chooseName must succeed; after the row is deleted, the second must throw. The
    // inner catch checks the message and rethrows, so EXPECT_THROW still sees the UserError.
    EXPECT_THROW(
        {
            try {
                edit.chooseName(bank);
                db::Table t(db(), "GLAccnt");
                t.open();
                t.locate({"GLAccountID"}, {bank});
                t.remove();
                edit.chooseName(bank);
            } catch (const UserError& e) {
                EXPECT_EQ(e.message(), "GL Account not found");
                throw;
            }
        },
        UserError);
}

// An account taken in the combo that the record cannot take (its writing
// fails, the server gone; or the account was deleted at another workstation
// since the combo read it) is refused once, and the edit and the combo show
// the record's own account again.
TEST_P(AccountFormTest, ARefusedAccountShowsTheRecordsOwnAgain)
{
    const int cash = addAccount(db(), "1000", "Cash", 1);
    const int bank = addAccount(db(), "1100", "Bank", 1);
    const int petty = addAccount(db(), "1050", "Petty Cash", 1);
    const QString lost = QStringLiteral("The connection to the database server was lost:");
    // Each case names how the chosen account is refused and the single message expected for it.
    const struct {
        const char* what;
        bool failing;      // the record's writing fails
        int taken;         // the account taken in the combo
        bool goneMeanwhile; // deleted at another workstation once the combo has read it
        QString said;
    } cases[] = {
        {"the writing fails, Bank taken", true, bank, false, lost},
        {"Petty Cash deleted elsewhere, then taken", false, petty, true, QStringLiteral("GL Account not found")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QVariant value = cash;
        ledger::AccountNumberEdit edit;
        edit.bind([&] { return value; },
                  [&](const QVariant& v) {
                      // The failing case's setter throws the lost-connection error instead of
                      // writing.
                      if (c.failing) throw std::runtime_error(lost.toStdString());
                      value = v;
                      return true;
                  });
        ASSERT_EQ(edit.combo->currentText(), "Cash");
        // The combo must hold the row before it is chosen, or the case would test nothing.
        ASSERT_NE(test::boxOf(edit.combo)->findData(c.taken), -1) << "the combo holds the row";
        if (c.goneMeanwhile) {
            // A second connection to the same company deletes the row after the combo has read its
            // rows.
            auto other = database::openCompanyDatabase(company().location());
            db::Query q(*other);
            q.lines() << R"(DELETE FROM "GLAccnt" WHERE "GLAccountID" = :id)";
            q.bind("id", c.taken);
            ASSERT_EQ(q.exec(), 1);
        }
        // Exactly one message with the case's text is expected; a second one fails the test.
        ScriptedPrompt prompt;
        prompt.expect(c.said);
        test::chooseRow(edit.combo, test::boxOf(edit.combo)->findData(c.taken), true);
        // After the refusal the combo, the edit and the bound value are all back on Cash.
        EXPECT_EQ(edit.combo->chosenKey(), QVariant(cash));
        EXPECT_EQ(edit.combo->currentText(), "Cash");
        EXPECT_EQ(edit.edit->text(), "1000");
        EXPECT_EQ(value, QVariant(cash));
    }
}

// An account renamed at another workstation shows its new name beside its
// number when the field is shown again.
TEST_P(AccountFormTest, AnAccountRenamedElsewhereShowsItsNewNameWhenShownAgain)
{
    const int cash = addAccount(db(), "1000", "Cash", 1);
    addAccount(db(), "1100", "Bank", 1);
    QVariant value = cash;
    ledger::AccountNumberEdit edit;
    // The setter refuses every write; the test only needs the shown text.
    edit.bind([&] { return value; }, [&](const QVariant&) { return false; });
    ASSERT_EQ(edit.combo->currentText(), "Cash");
    {
        // The rename goes through a second connection, so this edit's rows are stale until
        // refreshed.
        auto other = database::openCompanyDatabase(company().location());
        db::Query q(*other);
        q.lines() << R"(UPDATE "GLAccnt" SET "AccountName" = :name WHERE "GLAccountID" = :id)";
        q.bind("name", "Cash on Hand");
        q.bind("id", cash);
        EXPECT_EQ(q.exec(), 1);
    }
    // refresh reads the name again for the same number and key.
    edit.refresh();
    EXPECT_EQ(edit.edit->text(), "1000");
    EXPECT_EQ(edit.combo->currentText(), "Cash on Hand");
    EXPECT_EQ(edit.combo->chosenKey(), QVariant(cash));
}

// An unknown number is refused once however the edit is left (the message
// box taking the focus reads nothing again), stays in the edit, and the
// form's OK step refuses it again; nothing is written meanwhile.
TEST_P(AccountFormTest, AnUnknownNumberIsRefusedOnceAndAgainByOK)
{
    const int cash = addAccount(db(), "1000", "Cash", 1);
    QVariant value = cash;
    int writes = 0;
    // A small window with the account edit and a second line edit, so the edit can be left either
    // by Tab or by a click elsewhere.
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* other = new QLineEdit;
    auto* account = new ledger::AccountNumberEdit;
    layout->addWidget(account);
    layout->addWidget(other);
    account->bind([&] { return value; },
                  [&](const QVariant& v) {
                      value = v;
                      ++writes;
                      return true;
                  });
    window.show();
    window.activateWindow();
    // The focus checks below need the window to be active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // Any message not answered by the ModalPrompt in a case fails the test.
    ScriptedPrompt nothingElse; // any other message fails the test
    const QString refusal = "GL Account '4010' not found...\nEnter a different account number or press Esc to undo";
    struct Case {
        const char* what;
        std::function<void()> leave;
    };
    const Case cases[] = {
        {"Tab", [&] { QTest::keyClick(account->edit, Qt::Key_Tab); }},
        {"a click on another edit", [&] { QTest::mouseClick(other, Qt::LeftButton); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A user-like focus reason is used here; a non-user reason later must not cause a read.
        account->edit->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(QTest::qWaitFor([&] { return account->edit->hasFocus(); }, 10000));
        // Everything is selected, so the typing replaces "1000" with "4010".
        account->edit->selectAll();
        QTest::keyClicks(account->edit, "4010");
        {
            ModalPrompt prompt;
            prompt.expect(refusal);
            c.leave();
            // The box is modal, so the test waits up to ten seconds for the expected box to be
            // seen and answered.
            EXPECT_TRUE(QTest::qWaitFor([&] { return prompt.allUsed(); }, 10000)) << "refused when left";
            window.activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
            // The box taking the focus leaves the edit again, yet exactly one refusal may appear.
            EXPECT_EQ(prompt.seenTexts(), QStringList{refusal}) << "one refusal, one box";
        }
        EXPECT_TRUE(QTest::qWaitFor([&] { return account->edit->hasFocus(); }, 10000));
        EXPECT_EQ(account->edit->text(), "4010");
        // The window still holds the typed, unaccepted number.
        EXPECT_TRUE(ui::holdsTypedBoxes(&window));
        // Focus moved with a non-user reason must read nothing; nothingElse would fail on a second
        // message.
        other->setFocus(Qt::ActiveWindowFocusReason); // not the user leaving it: nothing read
        try {
            // takeTypedBoxes stands for the form's OK: it must throw the same refusal and put the
            // focus back on the edit with its text selected.
            ui::takeTypedBoxes(&window); // the form's OK
            ADD_FAILURE() << "OK took an unknown number";
        } catch (const UserError& e) {
            EXPECT_EQ(e.message(), refusal);
        }
        EXPECT_TRUE(account->edit->hasFocus());
        EXPECT_EQ(account->edit->selectedText(), "4010");
        // No write happened during the whole case.
        EXPECT_EQ(writes, 0);
        EXPECT_EQ(value, QVariant(cash));
        // Escape restores 1000 and drops the held number, so the next case starts clean.
        QTest::keyClick(account->edit, Qt::Key_Escape);
        EXPECT_EQ(account->edit->text(), "1000");
        EXPECT_FALSE(ui::holdsTypedBoxes(&window));
    }
}

} // namespace
} // namespace kt7::test

namespace kt7::test {
namespace {

// Typing into the accounts grid opens "Find Account" on the typed letter,
// under the list's filter, and the list follows the choice.
TEST_P(AccountFormTest, TypingInTheListFindsByName)
{
    addAccount(db(), "1000", "Cash", 1);
    const int savings = addAccount(db(), "1200", "Savings", 1);
    addAccount(db(), "4000", "Sales", 3);
    auto* list = new TfrmGLAccounts;
    list->show();
    // Only type 1 is listed, so Sales (type 3) is outside the list.
    list->setAccountsFilter(ledger::accountsFilter(1, ledger::SuspendedChoice::All), true);

    QStringList seen;
    // The timer runs inside the event loop the typed key opens, so the search dialog can be read
    // and closed while keyClick has not yet returned.
    QTimer::singleShot(0, [&] {
        QCoreApplication::sendPostedEvents();
        auto* dlg = ledger::TfrmGLAccountSearch::instance();
        // It records the title, the typed letter and the account the dialog finds: "s" under the
        // filter gives Savings, 1200.
        seen << dlg->windowTitle() << dlg->editAccountName->text() << dlg->GetGLAccount();
        dlg->btnOK->click();
    });
    QTest::keyClick(list->grid, 's');
    EXPECT_EQ(seen, QStringList({"Find Account", "s", "1200"})) << "Sales is outside the list's filter";
    // OK moves the list onto the account chosen in the dialog.
    EXPECT_EQ(list->tblGLAccnt->asInteger("GLAccountID"), savings);
}

// Every test above runs once on each engine, named by engineName.
INSTANTIATE_TEST_SUITE_P(Engines, AccountFormTest, bothEngines(), engineName);

} // namespace
} // namespace kt7::test
