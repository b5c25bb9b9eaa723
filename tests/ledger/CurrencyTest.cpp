// Currencies: the edit form's save rules and messages, IDs, the delete
// refusals, the list and the ways other windows open it, and the list print.
#include "support/LookupChoice.h"
#include "support/CompanyFixture.h"
#include "support/FixtureRows.h"
#include "support/ScriptedPrompt.h"

#include "shell/KT7Form.h"
#include "shell/MainCompanyHost.h"
#include "platform/system/Error.h"

#include "database/CompanyForm.h"
#include "ledger/AccountNumberEdit.h"
#include "ledger/LedgerWindows.h"
#include "ledger/CurrenciesForm.h"
#include "ledger/CurrenciesReport.h"
#include "ledger/CurrencyForm.h"
#include "ledger/CurrencyRules.h"
#include "ledger/GLAccountsForm.h"
#include "platform/report/PrinterService.h"
#include "platform/ui/WindowRegistry.h"
#include "shell/PreviewForm.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

namespace kt7::test {
namespace {

using ledger::TfrmCurrencies;
using ledger::TfrmCurrency;

// Opens the table, finds the row by its ID and returns one field. A missing row yields the text
// "<missing>", so it never equals a null or a real value.
QVariant fieldOf(db::Database& db, const QString& table, const QString& idField, int id, const QString& field)
{
    db::Table t(db, table);
    t.open();
    return t.locate({idField}, {id}) ? t.value(field) : QVariant(QStringLiteral("<missing>"));
}

// Each test runs on a fresh company per engine. SetUp adds six GL accounts, and the tests type
// these account numbers into the form's account controls.
class CurrencyTest : public EngineCompanyTest {
protected:
    void SetUp() override
    {
        EngineCompanyTest::SetUp();
        // When the base SetUp has skipped the test, no accounts are added.
        if (IsSkipped()) return;
        // The last argument is the account type. For example, 2000 Payables is type 2 and the
        // three revenue-side accounts are type 4.
        ap = addAccount(db(), "2000", "Payables", 2);
        apDisc = addAccount(db(), "5100", "Discounts taken", 3);
        ar = addAccount(db(), "1200", "Receivables", 1);
        arDisc = addAccount(db(), "4100", "Discounts allowed", 4);
        writeOff = addAccount(db(), "4200", "Bad debts", 4);
        gainLoss = addAccount(db(), "4900", "Exchange", 4);
    }
    void TearDown() override
    {
        // Deletes every window the test opened, lists and forms alike, so nothing carries over to
        // the next test.
        for (QWidget* w : ui::windowsInCreationOrder()) delete w;
    }
    // A currency written directly, with its four required accounts.
    int addCurrency(const QString& name, QVariant rate = {})
    {
        // Only these four accounts are filled, so write-off and gain/loss stay null unless a rate
        // is given.
        QVariantMap v{{"CurrencyName", name},
                      {"APGLAccountID", ap},
                      {"APDiscGLAccountID", apDisc},
                      {"ARGLAccountID", ar},
                      {"ARDiscGLAccountID", arDisc}};
        // A rate is written together with the gain/loss account, because the form refuses a rate
        // without one.
        if (!rate.isNull()) {
            v["ExchangeRate"] = rate;
            v["GainLossExchangeGLAccntID"] = gainLoss;
        }
        // Returns the new CurrencyID. The first currency of an empty table gets 1.
        return int(db().insertWithNextId("Currency", "CurrencyID", v));
    }
    // Types an account number into the form's control of `field` and leaves it.
    static void typeAccount(TfrmCurrency& form, const QString& field, const QString& number)
    {
        // Setting the text sends no key events, so editExit is called directly to run the leave
        // step that takes the number.
        ledger::AccountNumberEdit* acc = form.account(field);
        acc->edit->setText(number);
        acc->editExit();
    }
    static QString okRefusal(TfrmCurrency& form)
    {
        // Returns the message OK shows, or "" when OK saves.
        return shownRefusal([&] { return form.btnOKClick(); });
    }
    // IDs of the SetUp accounts, used to fill rows directly and to check where windows stand.
    int ap = 0, apDisc = 0, ar = 0, arDisc = 0, writeOff = 0, gainLoss = 0;
};

// Each missing value refuses OK with its message, focuses its control and keeps the form.
TEST_P(CurrencyTest, SaveRefusalsFocusTheirControl)
{
    // One OK attempt: the name and rate typed, the accounts not typed, the expected message, and
    // the control that must get focus.
    struct Case {
        const char* what;
        QString name, rate;
        QStringList skip; // accounts left empty
        QString message, focus;
    };
    // The same message covers "1.3" and "1", so a rate of 1 still counts as entered.
    const QString gainLossMsg = "Field 'Gain/Loss Exchange Account' must have a value if rate is entered";
    // The "rate not a number" rows show the text is read before any other check. With no name and
    // no AP account, "-" is still the reported fault. A decimal comma does not read, and any value
    // below zero, even -0.0001, is refused.
    const QList<Case> cases = {
        {"no name", "", "", {}, "Field 'Currency Name' must have a value", "editCurrencyName"},
        {"no payables", "US", "", {"APGLAccountID"}, "Field 'AP Account' must have a value", "editAPGLAccount"},
        {"rate without gain/loss", "US", "1.3", {"GainLossExchangeGLAccntID"}, gainLossMsg, "editGainLossExchangeGLAccount"},
        {"rate 1 still needs gain/loss", "US", "1", {"GainLossExchangeGLAccntID"}, gainLossMsg, "editGainLossExchangeGLAccount"},
        {"no receivables",
         "US",
         "0",
         {"ARGLAccountID", "GainLossExchangeGLAccntID"},
         "Field 'AR Account' must have a value",
         "editARGLAccount"},
        {"no AP discounts", "US", "", {"APDiscGLAccountID"}, "Field 'AP Discounts GL Account' must have a value", "editAPDiscGLAccount"},
        {"no AR discounts", "US", "", {"ARDiscGLAccountID"}, "Field 'AR Discounts GL Account' must have a value", "editARDiscGLAccount"},
        {"rate not a number", "US", "-", {}, "Exchange Rate: '-' is not a number", "editExchangeRate"},
        {"a rate that does not read comes before the form's checks",
         "",
         "-",
         {"APGLAccountID"},
         "Exchange Rate: '-' is not a number",
         "editExchangeRate"},
        {"rate with a decimal comma", "US", "1,25", {}, "Exchange Rate: '1,25' is not a number", "editExchangeRate"},
        {"rate below zero", "US", "-1.25", {}, "Exchange Rate cannot be less than zero", "editExchangeRate"},
        {"rate just below zero", "US", "-0.0001", {}, "Exchange Rate cannot be less than zero", "editExchangeRate"},
    };
    // The account number typed for each field. A field missing from this map would be typed as
    // empty text, since value() returns an empty string.
    const QHash<QString, QString> numbers = {{"APGLAccountID", "2000"},           {"APDiscGLAccountID", "5100"},
                                             {"ARGLAccountID", "1200"},           {"ARDiscGLAccountID", "4100"},
                                             {"DfltWriteOffGLAccountID", "4200"}, {"GainLossExchangeGLAccntID", "4900"}};
    ScriptedPrompt p; // nothing is asked or shown
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The QPointer turns null if the form deletes itself, so the test can tell whether the
        // refusal closed it.
        QPointer<TfrmCurrency> form = new TfrmCurrency;
        form->newCurrency();
        form->show();
        QTest::keyClicks(form->editCurrencyName, c.name);
        QTest::keyClicks(form->editExchangeRate, c.rate);
        // Every account control is filled except those the case leaves empty, so only the one
        // fault under test is present.
        for (const QString& f : ledger::currencyAccountFields())
            if (!c.skip.contains(f)) typeAccount(*form, f, numbers.value(f));
        EXPECT_EQ(okRefusal(*form), c.message);
        ASSERT_TRUE(form) << "the form stays open";
        // A refused OK leaves the row in Insert, with nothing written.
        EXPECT_EQ(form->table().state(), db::Table::State::Insert);
        ASSERT_TRUE(form->focusWidget());
        EXPECT_EQ(test::focusedName(form), c.focus);
        // The focused control must sit on the current tab page, so the form turns to the page that
        // holds it.
        EXPECT_TRUE(form->PageControl1->currentWidget()->isAncestorOf(form->focusWidget())) << "its page is brought forward";
        // Cancelling each case leaves the table empty for the next one, as the check after the
        // loop confirms.
        form->btnCancelClick();
    }
    EXPECT_TRUE(db().tableEmpty("Currency"));
}

TEST_P(CurrencyTest, NoRateSavesWithoutGainLossAndWriteOffAndTheListFollows)
{
    // Euro gets ID 1 here, so the currency saved through the form gets 2.
    addCurrency("Euro", 1.5);
    auto* list = new TfrmCurrencies;
    list->show();
    QPointer<TfrmCurrency> form = new TfrmCurrency;
    form->newCurrency();
    form->show();
    // The window title starts as "New Currency" and then follows the name as it is typed.
    EXPECT_EQ(form->windowTitle(), "New Currency");
    QTest::keyClicks(form->editCurrencyName, "Canadian");
    EXPECT_EQ(form->windowTitle(), "Canadian");
    for (const auto& [field, number] :
         {std::pair{"APGLAccountID", "2000"}, {"APDiscGLAccountID", "5100"}, {"ARGLAccountID", "1200"}, {"ARDiscGLAccountID", "4100"}})
        typeAccount(*form, field, number);
    // No rate is typed, so OK saves without gain/loss or write-off accounts.
    EXPECT_EQ(okRefusal(*form), "");
    // The form closes by deferred deletion, so flushing those events is what lets the QPointer
    // turn null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(form) << "the form closes after OK";
    EXPECT_EQ(fieldOf(db(), "Currency", "CurrencyID", 2, "CurrencyName"), QVariant("Canadian"));
    EXPECT_TRUE(fieldOf(db(), "Currency", "CurrencyID", 2, "ExchangeRate").isNull());
    EXPECT_TRUE(fieldOf(db(), "Currency", "CurrencyID", 2, "GainLossExchangeGLAccntID").isNull());
    EXPECT_EQ(list->tblCurrency().asInteger("CurrencyID"), 2) << "the list stands on the saved currency";
    // The list is in name order, Canadian then Euro, so row 1 column 1 is Euro's rate. The stored
    // 1.5 shows as "1.5".
    EXPECT_EQ(list->grid->model()->index(1, 1).data().toString(), "1.5") << "Euro's rate as the list shows it";
}

TEST_P(CurrencyTest, NameDifferingOnlyInCaseIsRefusedAsDuplicate)
{
    addCurrency("Euro");
    QPointer<TfrmCurrency> form = new TfrmCurrency;
    form->newCurrency();
    form->show();
    // "EURO" differs from the stored "Euro" only in case, yet it counts as the same name.
    QTest::keyClicks(form->editCurrencyName, "EURO");
    for (const auto& [field, number] :
         {std::pair{"APGLAccountID", "2000"}, {"APDiscGLAccountID", "5100"}, {"ARGLAccountID", "1200"}, {"ARDiscGLAccountID", "4100"}})
        typeAccount(*form, field, number);
    // Moving to the second page first shows that the refusal brings back page 0, where the name
    // control lives.
    form->PageControl1->setCurrentIndex(1);
    EXPECT_EQ(okRefusal(*form), "Currency Name must be unique");
    ASSERT_TRUE(form);
    EXPECT_EQ(form->focusWidget(), form->editCurrencyName);
    EXPECT_EQ(form->PageControl1->currentIndex(), 0);
    // Corrected, the same form saves.
    form->editCurrencyName->clear();
    QTest::keyClicks(form->editCurrencyName, "Yen");
    EXPECT_EQ(okRefusal(*form), "");
    EXPECT_EQ(fieldOf(db(), "Currency", "CurrencyID", 2, "CurrencyName"), QVariant("Yen"));
}

TEST_P(CurrencyTest, AccountDeletedAfterItWasChosenBlocksTheSave)
{
    const int id = addCurrency("Euro");
    QPointer<TfrmCurrency> form = new TfrmCurrency;
    // Opens the existing Euro row for editing. Its stored account IDs come back as account
    // numbers, such as 5100 for AP discounts.
    ASSERT_TRUE(form->openCurrency(id));
    form->show();
    EXPECT_EQ(form->account("APDiscGLAccountID")->edit->text(), "5100");
    // The write-off account is chosen while it still exists.
    typeAccount(*form, "DfltWriteOffGLAccountID", "4200");
    {
        db::Table t(db(), "GLAccnt");
        t.open();
        ASSERT_TRUE(t.locate({"GLAccountID"}, {writeOff}));
        // Removed through a separate table cursor after the choice, so only the check at save time
        // can catch it.
        t.remove(); // by another user
    }
    // The refusal points at the write-off control on page 1, the control whose account is gone.
    EXPECT_EQ(okRefusal(*form), "GL Account no longer exists");
    ASSERT_TRUE(form);
    EXPECT_EQ(test::focusedName(form), "editDfltWriteOffGLAccount");
    EXPECT_EQ(form->PageControl1->currentIndex(), 1);
    form->btnCancelClick();
    // After Cancel the stored row still has no write-off account.
    EXPECT_TRUE(fieldOf(db(), "Currency", "CurrencyID", id, "DfltWriteOffGLAccountID").isNull());
}

// IDs are max(ID)+1 taken when the row is written: a row added meanwhile by
// another session does not clash, and the highest ID comes back after its delete.
TEST_P(CurrencyTest, IdsAreTakenAtTheWrite)
{
    // The form is in Insert before Euro is written, yet Euro still gets 1 and the form's row gets
    // 2. No ID was held while the form was open.
    QPointer<TfrmCurrency> form = new TfrmCurrency;
    form->newCurrency();
    form->show();
    QTest::keyClicks(form->editCurrencyName, "Peso");
    for (const auto& [field, number] :
         {std::pair{"APGLAccountID", "2000"}, {"APDiscGLAccountID", "5100"}, {"ARGLAccountID", "1200"}, {"ARDiscGLAccountID", "4100"}})
        typeAccount(*form, field, number);
    EXPECT_EQ(addCurrency("Euro"), 1) << "the first currency gets 1";
    EXPECT_EQ(okRefusal(*form), "");
    EXPECT_EQ(fieldOf(db(), "Currency", "CurrencyID", 2, "CurrencyName"), QVariant("Peso"));

    ScriptedPrompt p;
    p.expect("Delete 'Peso'?", ui::OK);
    auto* list = new TfrmCurrencies;
    // Peso is ID 2, the highest. After its delete the maximum is 1 again, so Rand gets 2.
    ASSERT_TRUE(list->LocateCurrencyID(2));
    list->btnDeleteClick();
    EXPECT_EQ(addCurrency("Rand"), 2);
}

TEST_P(CurrencyTest, DeleteRefusals)
{
    // One delete attempt: the tables given a row that uses the currency, and the expected refusal
    // reason.
    struct Case {
        const char* what;
        QStringList uses; // "Bank", "Vendor", "Customer", "Company"
        QString reason;   // "" deletes
    };
    // APInv rows do not block a delete. Among the blockers, Bank is checked before Vendor and
    // Vendor before Customer, so only the first match is reported.
    const QList<Case> cases = {
        {"free", {}, ""},
        {"documents do not count", {"APInv"}, ""},
        {"bank", {"Bank"}, "Bank(s) exist for this currency"},
        {"vendor", {"Vendor"}, "Vendor(s) exist for this currency"},
        {"customer", {"Customer"}, "Customer(s) exist for this currency"},
        {"banks tested first", {"Customer", "Vendor", "Bank"}, "Bank(s) exist for this currency"},
        {"vendors before customers", {"Customer", "Vendor"}, "Vendor(s) exist for this currency"},
        {"home currency", {"Company"}, "Your Company uses this currency (Default Currency)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        db::Database& d = db();
        // Every related table is emptied each round. The currency then always gets a fresh ID, and
        // no use from an earlier case stays behind.
        for (const char* t : {"Currency", "Bank", "Vendor", "Customer", "Company", "APInv"}) d.emptyTable(t);
        // The account IDs only need to be present, since the delete checks never look at them.
        const int id = int(d.insertWithNextId(
            "Currency", "CurrencyID",
            {{"CurrencyName", "Euro"}, {"APGLAccountID", 1}, {"APDiscGLAccountID", 1}, {"ARGLAccountID", 1}, {"ARDiscGLAccountID", 1}}));
        // Company points at its home currency through DefaultCurrencyID. The other tables use
        // CurrencyID.
        for (const QString& table : c.uses) insertRow(d, table, {{table == "Company" ? "DefaultCurrencyID" : "CurrencyID", id}});
        // The list is never shown. Delete acts on its current row, the only currency.
        auto* list = new TfrmCurrencies;
        ScriptedPrompt p;
        p.expect("Delete 'Euro'?", ui::OK);
        bool deleted = false;
        try {
            list->btnDeleteClick();
            deleted = true;
        } catch (const UserError& e) {
            // The refusal prefixes the currency's name and puts the reason on a second line.
            EXPECT_EQ(e.message(), "Unable to delete 'Euro'...\n" + c.reason);
        }
        // A refusal is thrown as UserError, so the flag is set only when btnDeleteClick returns.
        EXPECT_EQ(deleted, c.reason.isEmpty());
        EXPECT_EQ(d.tableEmpty("Currency"), c.reason.isEmpty());
        delete list;
    }
}

TEST_P(CurrencyTest, CancelledDeleteKeepsTheRowAndEmptyListEditOpensNew)
{
    auto* list = new TfrmCurrencies;
    list->show();
    // The list is empty here, so Edit opens the currency form for a new row instead.
    list->btnEditClick();
    auto* form = ui::findWindow<TfrmCurrency>("frmCurrency");
    ASSERT_TRUE(form) << "Edit on an empty list opens a new currency";
    EXPECT_EQ(form->table().state(), db::Table::State::Insert);
    delete form;

    addCurrency("Euro");
    // Euro was written directly, so the list must refresh to show it.
    list->mnuRefreshClick();
    ScriptedPrompt p;
    // Answering Cancel to the confirmation leaves the row in place.
    p.expect("Delete 'Euro'?", ui::Cancel);
    list->btnDeleteClick();
    EXPECT_FALSE(db().tableEmpty("Currency"));
}

// Cancel while an unknown number is typed closes the form without the lookup error.
TEST_P(CurrencyTest, CancelWithUnknownNumberTypedClosesQuietly)
{
    ScriptedPrompt p; // nothing may be shown
    QPointer<TfrmCurrency> form = new TfrmCurrency;
    form->newCurrency();
    form->show();
    // Focus changes reach the edit only while the form is the active window.
    QApplication::setActiveWindow(form);
    form->PageControl1->setCurrentIndex(1);
    QLineEdit* edit = form->account("APGLAccountID")->edit;
    edit->setFocus();
    // 9999 matches no account in the chart.
    QTest::keyClicks(edit, "9999");
    // Moving focus to Cancel before clicking runs the account edit's leave step, just as the mouse
    // would.
    form->btnCancel->setFocus();
    form->btnCancel->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(form);
}

// Your Company's currency and account buttons open the currencies list and
// the chart of accounts, created when missing and positioned on its values.
TEST_P(CurrencyTest, YourCompanyButtonsOpenTheListsOnItsValues)
{
    shell::TfrmKT7 main; // the rights check asks the main window
    addCurrency("Euro");
    // Dollar gets ID 2 and becomes the home currency, so the list must move off Euro, its first
    // row.
    const int home = addCurrency("Dollar");
    // The company's default inventory account is ar. Account button 2 is expected to open the
    // chart of accounts on it.
    insertRow(db(), "Company", {{"CompanyNo", 1}, {"CompanyName", "Acme"}, {"DefaultCurrencyID", home}, {"DfltInventoryGLAccountID", ar}});
    ledger::registerLedgerWindows();
    shell::MainCompanyHost host(main); // opens them through the window registry
    auto* company = new database::TfrmCompany(host);
    company->show();
    ASSERT_TRUE(company->btnCurrency->isEnabled());
    // The currencies list is not open yet, so the button must create it.
    ASSERT_FALSE(ui::findWindow("frmCurrencies"));
    company->btnCurrencyClick();
    auto* list = ui::findWindow<TfrmCurrencies>("frmCurrencies");
    ASSERT_TRUE(list);
    EXPECT_TRUE(list->isVisible());
    EXPECT_EQ(list->tblCurrency().asString("CurrencyName"), "Dollar");

    ASSERT_TRUE(company->btnAccount[2]->isEnabled());
    company->btnAccountClick(2);
    auto* accounts = ui::findWindow<ledger::TfrmGLAccounts>("frmGLAccounts");
    ASSERT_TRUE(accounts);
    EXPECT_TRUE(accounts->isVisible());
    EXPECT_EQ(accounts->tblGLAccnt->asInteger("GLAccountID"), ar);
    // Cancels the company form's pending changes before the windows are deleted.
    company->tblCompany().cancel();
}

TEST_P(CurrencyTest, ListPrintLaysOutOneLinePerCurrencyByName)
{
    // The currencies are added out of name order, and Canadian has no rate.
    addCurrency("US Dollar", 1.3725);
    addCurrency("Canadian");
    addCurrency("Euro", 1);
    report::RecordingPrinter printer;
    printer.a4 = true;
    auto* list = new TfrmCurrencies;
    list->mnuPrintClick();
    auto* preview = ui::findWindow<shell::TfrmPreview>("frmPreview");
    ASSERT_TRUE(preview);
    const report::PageModel& pages = preview->pages();
    ASSERT_EQ(pages.pageCount(), 1);
    const report::Page& page = pages.pages[0];
    ASSERT_TRUE(page.byName("lblTitle"));
    EXPECT_EQ(page.byName("lblTitle")->text, "Currencies");
    EXPECT_TRUE(page.byText("Name"));
    EXPECT_TRUE(page.byText("Exchange Rate"));
    QStringList names, rates;
    for (const report::PageText* t : page.allByName("CurrencyName")) names << t->text;
    for (const report::PageText* t : page.allByName("ExchangeRate")) rates << t->text;
    EXPECT_EQ(names, QStringList({"Canadian", "Euro", "US Dollar"}));
    EXPECT_EQ(rates, QStringList({"1", "1.3725"})) << "Canadian has no rate";
    const auto lines = page.allByName("CurrencyName");
    // Each name line is lower on the page than the one before.
    for (int i = 1; i < lines.size(); ++i) EXPECT_GT(lines[i]->rect.top(), lines[i - 1]->rect.top());
    EXPECT_EQ(page.allByName("ExchangeRate")[0]->rect.top(), lines[1]->rect.top()) << "each rate on its currency's line";
    EXPECT_EQ(page.allByName("ExchangeRate")[1]->rect.top(), lines[2]->rect.top());
    ASSERT_TRUE(page.byName("lblPage"));
    EXPECT_EQ(page.byName("lblPage")->text, "Page 1");
    ASSERT_TRUE(page.byName("lblPrintedAt"));
    EXPECT_TRUE(page.byName("lblPrintedAt")->text.startsWith("Printed at "));
}

// Runs every test once per engine, with each instance named after its engine.
INSTANTIATE_TEST_SUITE_P(Engines, CurrencyTest, bothEngines(), engineName);

} // namespace
} // namespace kt7::test
