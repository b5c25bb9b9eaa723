// Banks: the edit form's save rules, the currency that cheques fix, the
// delete refusals, the list with its bank book and reconciliation commands,
// and the list print.
#include "support/CompanyFixture.h"
#include "support/LookupChoice.h"
#include "support/FixtureRows.h"
#include "support/ScriptedPrompt.h"

#include "shell/KT7Form.h"
#include "shell/ModuleWindows.h"
#include "platform/system/Error.h"

#include "ledger/AccountNumberEdit.h"
#include "ledger/BankForm.h"
#include "ledger/BankRules.h"
#include "ledger/BanksForm.h"
#include "ledger/BanksReport.h"
#include "ledger/CurrenciesReport.h"
#include "ledger/CurrencyRules.h"
#include "ledger/GLAccountRules.h"
#include "ledger/CurrenciesForm.h"
#include "platform/report/PrinterService.h"
#include "platform/ui/WindowRegistry.h"
#include "shell/PreviewForm.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

namespace kt7::test {
namespace {

using ledger::TfrmBank;
using ledger::TfrmBanks;

class BankTest : public EngineCompanyTest {
protected:
    void SetUp() override
    {
        EngineCompanyTest::SetUp();
        if (IsSkipped()) return;
        // Each test starts with two GL accounts and two currencies, keeping the ids the inserts
        // return so cases can refer to them without fixed numbers.
        cash = addAccount(db(), "1000", "Cash", 1);
        usCash = addAccount(db(), "1010", "US cash", 1);
        dollar = addCurrency("Dollar");
        euro = addCurrency("Euro");
    }
    // The factories are removed because the test lambdas registered under these names capture
    // locals by reference, and those locals are gone once the test ends.
    void TearDown() override
    {
        shell::unregisterWindowFactory("frmBankBook");
        shell::unregisterWindowFactory("frmBankRec");
        // Tests create forms with new and often leave them open, so every remaining window is
        // deleted here before the next test.
        for (QWidget* w : ui::windowsInCreationOrder()) delete w;
    }
    // Sets the four AP and AR account ids to 1 and returns the CurrencyID that insertWithNextId
    // assigned.
    int addCurrency(const QString& name)
    {
        return int(db().insertWithNextId(
            "Currency", "CurrencyID",
            {{"CurrencyName", name}, {"APGLAccountID", 1}, {"APDiscGLAccountID", 1}, {"ARGLAccountID", 1}, {"ARDiscGLAccountID", 1}}));
    }
    int addBank(const QString& name, int currency, int account)
    {
        return int(db().insertWithNextId("Bank", "BankID", {{"BankName", name}, {"CurrencyID", currency}, {"BankGLAccountID", account}}));
    }
    // Returns the text "<missing>" when no bank has the id, so a test can assert that a row was
    // never written.
    QVariant bankField(int id, const QString& field)
    {
        db::Table t(db(), "Bank");
        t.open();
        return t.locate({"BankID"}, {id}) ? t.value(field) : QVariant("<missing>");
    }
    // Calls setCurrency directly after choosing the text, so the form's currency rule runs on the
    // test's own stack; a UserError from it reaches the caller, as the cheque test relies on.
    static void chooseCurrency(TfrmBank& form, const QString& name)
    {
        test::chooseText(form.cboCurrency, name);
        form.setCurrency(form.cboCurrency->chosenKey());
    }
    // Returns the message of the refusal that OK showed, or an empty string when the bank saved.
    static QString okRefusal(TfrmBank& form)
    {
        return shownRefusal([&] { return form.btnOKClick(); });
    }
    int cash = 0, usCash = 0, dollar = 0, euro = 0;
};

// Each case fills a new form with one bad or vanished value and expects OK to refuse with that
// field's message, focus that control, and leave the record unposted.
TEST_P(BankTest, SaveRefusalsFocusTheirControl)
{
    struct Case {
        const char* what;
        QString name, account, currency;
        const char* removed; // a table whose chosen row another user deletes before OK
        QString message, focus;
    };
    const QList<Case> cases = {
        {"no name", "", "1000", "Dollar", nullptr, "Field 'Bank Name' must have a value", "editBankName"},
        {"no currency", "Main", "1000", "", nullptr, "Field 'Currency' must have a value", "cboCurrency"},
        {"no account", "Main", "", "Dollar", nullptr, "Field 'Bank GL Account' must have a value", "editBankGLAccount"},
        {"currency deleted meanwhile", "Main", "1000", "Euro", "Currency", "Currency no longer exists", "cboCurrency"},
        {"account deleted meanwhile", "Main", "1010", "Dollar", "GLAccnt", "GL Account no longer exists", "editBankGLAccount"},
        {"name taken in another case", "SAVINGS", "1000", "Dollar", nullptr, "Bank Name must be unique", "editBankName"},
    };
    // Bank 1 gives the uniqueness case its clash, since "SAVINGS" differs only in case; a new bank
    // saved by mistake would get id 2, which the last check looks for.
    addBank("Savings", dollar, cash);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A QPointer lets the test see whether the form deleted itself instead of staying open
        // after the refusal.
        QPointer<TfrmBank> form = new TfrmBank;
        form->newBank();
        form->show();
        QTest::keyClicks(form->editBankName, c.name);
        form->accBankGLAccount->edit->setText(c.account);
        // editExit commits the typed account number, as leaving the field would.
        form->accBankGLAccount->editExit();
        if (!c.currency.isEmpty()) chooseCurrency(*form, c.currency);
        // The row is deleted after it was chosen on the form. "GLAccnt" is keyed by GLAccountID
        // and removes usCash, the account typed as 1010; "Currency" is keyed by CurrencyID and
        // removes euro.
        if (c.removed) {
            const bool account = QString(c.removed) == "GLAccnt";
            db::Table t(db(), c.removed);
            t.open();
            ASSERT_TRUE(t.locate({account ? "GLAccountID" : "CurrencyID"}, {account ? usCash : euro}));
            t.remove();
        }
        EXPECT_EQ(okRefusal(*form), c.message);
        ASSERT_TRUE(form);
        ASSERT_TRUE(form->focusWidget());
        EXPECT_EQ(test::focusedName(form), c.focus);
        // The record is still in Insert state, so the user can correct the field and press OK
        // again.
        EXPECT_EQ(form->table().state(), db::Table::State::Insert);
        // Cancel discards the pending insert so the next case starts from a new form.
        form->btnCancelClick();
    }
    EXPECT_EQ(bankField(2, "BankName"), QVariant("<missing>")) << "nothing was written";
}

TEST_P(BankTest, NewBankSavedGetsNextIdAndTheListShowsItsCurrency)
{
    addBank("Savings", dollar, cash);
    auto* list = new TfrmBanks;
    list->show();
    QPointer<TfrmBank> form = new TfrmBank;
    form->newBank();
    form->show();
    EXPECT_EQ(form->windowTitle(), "New Bank");
    QTest::keyClicks(form->editBankName, "Chequing");
    form->accBankGLAccount->edit->setText("1010");
    form->accBankGLAccount->editExit();
    chooseCurrency(*form, "Euro");
    EXPECT_EQ(okRefusal(*form), "");
    // The form removes itself on save through a deferred delete, so posted deletes are run before
    // the QPointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(form);
    EXPECT_EQ(bankField(2, "BankName"), QVariant("Chequing"));
    EXPECT_EQ(bankField(2, "BankGLAccountID"), QVariant(usCash));
    EXPECT_EQ(bankField(2, "CurrencyID"), QVariant(euro));
    // After the save, the open list moves to the new bank's row.
    EXPECT_EQ(list->tblBank().asInteger("BankID"), 2) << "the list stands on the new bank";
    QAbstractItemModel* m = list->grid->model();
    ASSERT_EQ(m->rowCount(), 2);
    // Rows are in name order, so Chequing comes before Savings; column 1 shows each bank's
    // currency name.
    EXPECT_EQ(m->index(0, 0).data().toString(), "Chequing");
    EXPECT_EQ(m->index(0, 1).data().toString(), "Euro");
    EXPECT_EQ(m->index(1, 1).data().toString(), "Dollar");
}

// Cheques drawn on a bank fix its currency; AR payments and a new bank do not.
TEST_P(BankTest, CurrencyChangeRefusedOnceChequesExist)
{
    struct Case {
        const char* what;
        QString documents; // "APCheq", "ARPmt" or ""
        bool refused;
    };
    const QList<Case> cases = {
        {"no documents", "", false},
        {"AR payments only", "ARPmt", false},
        {"AP cheques", "APCheq", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The tables are emptied so each case gets one bank and no documents left over from an
        // earlier case.
        db().emptyTable("Bank");
        db().emptyTable("APCheq");
        db().emptyTable("ARPmt");
        const int bank = addBank("Main", dollar, cash);
        if (!c.documents.isEmpty()) insertRow(db(), c.documents, {{"BankID", bank}});
        auto* form = new TfrmBank;
        ASSERT_TRUE(form->openBank(bank));
        EXPECT_EQ(form->cboCurrency->currentText(), "Dollar");
        bool refused = false;
        // A refusal arrives as a UserError thrown out of setCurrency.
        try {
            chooseCurrency(*form, "Euro");
        } catch (const UserError& e) {
            refused = true;
            EXPECT_EQ(e.message(), "Currency cannot be changed... \nAP cheque(s) already exist");
        }
        EXPECT_EQ(refused, c.refused);
        // When refused, both the combo and the record keep Dollar.
        EXPECT_EQ(form->cboCurrency->currentText(), c.refused ? "Dollar" : "Euro");
        EXPECT_EQ(form->table().value("CurrencyID"), QVariant(c.refused ? dollar : euro));
        // Delete in the combo clears the currency under the same rule.
        {
            // A refusal from the Delete key shows up as a message box rather than a thrown error,
            // so the prompt is expected only in the refused case.
            ScriptedPrompt p;
            if (c.refused) p.expect("Currency cannot be changed... \nAP cheque(s) already exist");
            QTest::keyClick(form->cboCurrency, Qt::Key_Delete);
        }
        // When allowed, Delete leaves CurrencyID null; when refused, the Dollar id stays.
        EXPECT_EQ(form->table().isNull("CurrencyID"), !c.refused);
        form->btnCancelClick();
    }
    // A new bank has no cheques yet.
    auto* form = new TfrmBank;
    form->newBank();
    chooseCurrency(*form, "Euro");
    EXPECT_EQ(form->table().value("CurrencyID"), QVariant(euro));
    form->btnCancelClick();
}

TEST_P(BankTest, DeleteRefusals)
{
    struct Case {
        const char* what;
        QStringList uses;
        QString reason; // "" deletes
    };
    const QList<Case> cases = {
        {"free", {}, ""},
        {"ledger history on its account does not count", {"GLHist"}, ""},
        {"AP cheques", {"APCheq"}, "AP cheque(s) exist for this bank"},
        {"AR payments", {"ARPmt"}, "AR payment(s) exist for this bank"},
        {"both: the cheque message", {"ARPmt", "APCheq"}, "AP cheque(s) exist for this bank"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every table the delete check reads is emptied, so only this case's rows count.
        for (const char* t : {"Bank", "APCheq", "ARPmt", "GLHist"}) db().emptyTable(t);
        const int bank = addBank("Main", dollar, cash);
        for (const QString& table : c.uses)
            insertRow(db(), table, {{table == "GLHist" ? "GLAccountID" : "BankID", table == "GLHist" ? cash : bank}});
        auto* list = new TfrmBanks;
        ScriptedPrompt p;
        // The confirmation is answered OK so the delete goes on to the usage check.
        p.expect("Delete 'Main'?", ui::OK);
        try {
            list->btnDeleteClick();
            EXPECT_TRUE(c.reason.isEmpty());
        } catch (const UserError& e) {
            // The refusal prefixes the bank name to the reason; in the case with both document
            // kinds, the cheque reason is the one reported.
            EXPECT_EQ(e.message(), "Unable to delete 'Main'...\n" + c.reason);
        }
        // The bank row is gone exactly when no reason was expected.
        EXPECT_EQ(db().tableEmpty("Bank"), c.reason.isEmpty());
        delete list;
    }
}

// Bank Book and Bank Reconciliation open on the list's bank, or on the home
// currency's bank (0) when the list is empty; Edit on an empty list is New.
TEST_P(BankTest, TheRightsCheckFailsClosed)
{
    ScriptedPrompt prompt;
    QList<int> opened;
    // The factory records the id each Bank Book request opens on instead of building a window.
    shell::WindowFactory book;
    book.showOn = [&](int id) { opened.append(id); };
    shell::registerWindowFactory("frmBankBook", book);
    addBank("Alpha", dollar, cash);
    auto* list = new TfrmBanks;
    // No main window: nobody is logged in, so nothing opens and nothing is asked.
    ASSERT_EQ(shell::frmKT7(), nullptr);
    EXPECT_FALSE(shell::commandAllowed("Banks", "Banks"));
    EXPECT_EQ(ledger::showBanks(0), nullptr);
    list->mnuBankBookClick();
    EXPECT_TRUE(opened.isEmpty());
    {
        // Security on and no user logged in: refused with the box.
        shell::TfrmKT7 main;
        main.SecurityActive = true;
        main.CurrentUser.clear();
        // The refusal box names the command and uses the application title plus " Security" as its
        // caption.
        prompt.expect("No user is logged in: access to Bank Book is not allowed.", ui::appTitle() + " Security", ui::OK);
        list->mnuBankBookClick();
        EXPECT_TRUE(opened.isEmpty());
        // With security off, the same click opens Bank Book once.
        main.SecurityActive = false;
        list->mnuBankBookClick();
        EXPECT_EQ(opened.size(), 1) << "security off: allowed";
    }
    delete list;
}

TEST_P(BankTest, BankWindowsOpenOnTheSelectedBank)
{
    // The main window must exist for the rights check to allow the commands.
    shell::TfrmKT7 main; // the rights check asks the main window
    QList<QPair<QString, int>> opened;
    for (const auto& [window, what] : {std::pair{"frmBankBook", "book"}, std::pair{"frmBankRec", "rec"}}) {
        shell::WindowFactory f;
        // "what" is captured by value so each factory labels its own requests; opened is shared by
        // reference.
        f.showOn = [&opened, what](int id) { opened.append({what, id}); };
        shell::registerWindowFactory(window, f);
    }
    auto* list = new TfrmBanks;
    list->show();
    // The list is still empty here, so Bank Book opens on 0, the first entry checked at the end.
    list->mnuBankBookClick();
    // Edit on an empty list opens a new bank form in Insert state.
    list->btnEditClick();
    auto* form = ui::findWindow<TfrmBank>("frmBank");
    ASSERT_TRUE(form);
    EXPECT_EQ(form->table().state(), db::Table::State::Insert);
    delete form;

    // Zeta is inserted before Alpha, so the list position below comes from name order, not
    // insertion order.
    addBank("Zeta", euro, cash);
    const int alpha = addBank("Alpha", dollar, cash);
    list->mnuRefreshClick();
    // showBanks returns the list that is already open instead of making a second one.
    EXPECT_EQ(ledger::showBanks(0), list);
    EXPECT_EQ(list->tblBank().asInteger("BankID"), alpha) << "first row by name";
    list->mnuBankRecClick();
    EXPECT_EQ(opened, (QList<QPair<QString, int>>{{"book", 0}, {"rec", alpha}}));

    // The currency button of the form opens the currencies list on the bank's currency.
    auto* edit = new TfrmBank;
    edit->openBank(alpha);
    // The currency button opens the currencies list positioned on the bank's Dollar currency.
    edit->btnCurrencyClick();
    auto* currencies = ui::findWindow<ledger::TfrmCurrencies>("frmCurrencies");
    ASSERT_TRUE(currencies);
    EXPECT_EQ(currencies->tblCurrency().asInteger("CurrencyID"), dollar);
}

TEST_P(BankTest, ListPrintLaysOutOneLinePerBankByName)
{
    addBank("Zeta Trust", euro, cash);
    addBank("Alpha Bank", dollar, cash);
    addBank("Main", dollar, usCash);
    // The print path needs a default printer, which the printer object on the stack provides.
    report::RecordingPrinter printer;
    auto* list = new TfrmBanks;
    list->mnuPrintClick();
    auto* preview = ui::findWindow<shell::TfrmPreview>("frmPreview");
    ASSERT_TRUE(preview);
    const report::PageModel& pages = preview->pages();
    ASSERT_EQ(pages.pageCount(), 1);
    const report::Page& page = pages.pages[0];
    EXPECT_EQ(page.byName("lblTitle")->text, "Banks");
    EXPECT_TRUE(page.byText("Name"));
    EXPECT_TRUE(page.byText("Currency"));
    QStringList names, currencies;
    for (const report::PageText* t : page.allByName("BankName")) names << t->text;
    for (const report::PageText* t : page.allByName("CurrencyName")) currencies << t->text;
    EXPECT_EQ(names, QStringList({"Alpha Bank", "Main", "Zeta Trust"}));
    EXPECT_EQ(currencies, QStringList({"Dollar", "Dollar", "Euro"}));
    const auto lines = page.allByName("BankName");
    // Each bank line sits lower on the page than the one before it.
    for (int i = 1; i < lines.size(); ++i) EXPECT_GT(lines[i]->rect.top(), lines[i - 1]->rect.top());
    EXPECT_EQ(page.byName("lblPage")->text, "Page 1");
}

TEST_P(BankTest, PrintWithoutPrinterIsRefused)
{
    report::RecordingPrinter printer;
    // Without a default printer, printing must throw a UserError before any preview appears.
    printer.hasPrinter = false;
    TfrmBanks list;
    try {
        list.mnuPrintClick();
        ADD_FAILURE() << "printed without a printer";
    } catch (const UserError& e) {
        EXPECT_EQ(e.message(), "You do not have a default printer defined.\n\nTo preview or print reports a printer "
                               "must be defined, though not necessarily attached.");
    }
}

} // namespace
} // namespace kt7::test

namespace kt7::test {
namespace {

// The rules and the list prints on each engine: the queries they run, the
// case-blind name clash, and the IDs.
class BankingEngineTest : public EngineCompanyTest {};

// Runs the save and usage rules and both report layouts straight against the database, without
// forms.
TEST_P(BankingEngineTest, RulesAndPrintsRunOnTheEngine)
{
    const int account = addAccount(db(), "1000", "Cash", 1);
    QVariantMap required{
        {"APGLAccountID", account}, {"APDiscGLAccountID", account}, {"ARGLAccountID", account}, {"ARDiscGLAccountID", account}};
    // Checks the fields, saves only if the check passed, and returns the new id as text, or
    // "field|message" on refusal.
    auto saveCurrency = [&](const QString& name, const QVariant& rate) {
        db::Table t(db(), "Currency");
        t.open();
        t.insert();
        for (auto it = required.cbegin(); it != required.cend(); ++it) t.setValue(it.key(), it.value());
        t.setValue("CurrencyName", name);
        t.setValue("ExchangeRate", rate);
        // A gain or loss account is set only when an exchange rate is given.
        if (!rate.isNull()) t.setValue("GainLossExchangeGLAccntID", account);
        qint64 id = 0;
        Decision d = ledger::checkCurrencyFields(t);
        if (d) d = ledger::saveCurrency(t, &id);
        return d ? QString::number(id) : d.field + "|" + d.message;
    };
    EXPECT_EQ(saveCurrency("Dollar", {}), "1");
    EXPECT_EQ(saveCurrency("Euro", 1.25), "2");
    // The case-blind clash with "Dollar" refuses the save and names CurrencyName.
    EXPECT_EQ(saveCurrency("DOLLAR", {}), "CurrencyName|Currency Name must be unique") << "names differ only in case";

    db::Table bank(db(), "Bank");
    bank.open();
    bank.insert();
    bank.setValue("BankName", "Main");
    // The bank uses currency 2, which is Euro, so the bank report below shows Euro.
    bank.setValue("CurrencyID", 2);
    bank.setValue("BankGLAccountID", account);
    qint64 bankId = 0;
    EXPECT_TRUE(ledger::saveBank(bank, &bankId));
    EXPECT_EQ(bankId, 1);
    // With no cheques the currency change passes; one APCheq row for bank 1 makes it throw.
    EXPECT_NO_THROW(ledger::checkBankCurrencyChange(db(), 1));
    insertRow(db(), "APCheq", {{"BankID", 1}});
    EXPECT_THROW(ledger::checkBankCurrencyChange(db(), 1), UserError);
    EXPECT_EQ(ledger::bankInUse(db(), 1), "AP cheque(s) exist for this bank");
    // Currency 2 is in use by the bank; currency 1 has no banks, so it gives an empty reason.
    EXPECT_EQ(ledger::currencyInUse(db(), 2), "Bank(s) exist for this currency");
    EXPECT_EQ(ledger::currencyInUse(db(), 1), "");

    report::RecordingPrinter printer;
    ledger::TrptBanks banks(db());
    const report::PageModel bankPages = banks.layout();
    ASSERT_EQ(bankPages.pageCount(), 1);
    ASSERT_TRUE(bankPages.pages[0].byName("CurrencyName"));
    EXPECT_EQ(bankPages.pages[0].byName("CurrencyName")->text, "Euro");
    ledger::TrptCurrencies currencies(db());
    const report::PageModel currencyPages = currencies.layout();
    ASSERT_EQ(currencyPages.pageCount(), 1);
    QStringList names;
    for (const report::PageText* t : currencyPages.pages[0].allByName("CurrencyName")) names << t->text;
    // The currencies report lists names in order and prints the 1.25 rate as "1.25".
    EXPECT_EQ(names, QStringList({"Dollar", "Euro"}));
    ASSERT_TRUE(currencyPages.pages[0].byName("ExchangeRate"));
    EXPECT_EQ(currencyPages.pages[0].byName("ExchangeRate")->text, "1.25");
}

// The engine tests run once on SQLite and once on PostgreSQL.
INSTANTIATE_TEST_SUITE_P(Engines, BankingEngineTest, ::testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL), engineName);

// BankTest runs on each engine that bothEngines returns.
INSTANTIATE_TEST_SUITE_P(Engines, BankTest, bothEngines(), engineName);

} // namespace
} // namespace kt7::test
