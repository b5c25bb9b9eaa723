// The New Company Wizard: its pages' checks and the starting rows Finish writes,
// all of them or none.
#include "database/GettingStartedForm.h"

#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/system/Clock.h"
#include "platform/system/Error.h"
#include "support/CompanyFixture.h"
#include "support/PgSupport.h"

#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace kt7::test {
namespace {

using database::TfrmGettingStarted;

// Fixture run once per engine. Each test gets a new wizard on a new temporary company, so no rows
// or page state carry over between tests.
class WizardTest : public ::testing::TestWithParam<db::Engine> {
protected:
    void SetUp() override
    {
        // Checked first, so a skipped test installs no clock and builds no wizard. TearDown then
        // only deletes a null pointer and clears the clock.
        KT7_SKIP_WITHOUT_PG(GetParam());
        // Installed before the wizard is built. The fiscal-year default the wizard shows therefore
        // comes from the fixed clock and not the real date; the first test reads "2026" from it.
        setClock(&clock_);
        wizard = new TfrmGettingStarted(nullptr);
        // Cleared so that closing the dialog on Finish does not also delete it. The delete in
        // TearDown stays the only release of the wizard.
        wizard->setAttribute(Qt::WA_DeleteOnClose, false);
    }
    void TearDown() override
    {
        delete wizard;
        // Reset after the wizard is gone, so later tests read the real clock again.
        setClock(nullptr);
    }
    // Fills every page and moves to the finish page.
    void fillPages(const QString& taxName, const QString& rate)
    {
        wizard->setCompanyName(QStringLiteral("Acme Ltd"));
        wizard->editAddressLine1->setText(QStringLiteral("1 Main St"));
        wizard->editAddressLine3->setText(QStringLiteral("Springfield"));
        // Each Next moves one page: company, then bank and currency, then tax, then finish. Three
        // clicks reach the finish page, and the fourth click is Finish itself.
        wizard->btnNextClick();
        wizard->editBankName->setText(QStringLiteral("First Bank"));
        wizard->btnNextClick();
        // Empty tax name and rate are accepted together and mean no tax row.
        wizard->editTaxName->setText(taxName);
        wizard->editRate->setText(rate);
        wizard->btnNextClick();
        // These checks sit in a helper, so a failure returns from the helper only and the calling
        // test keeps running.
        ASSERT_EQ(wizard->panel(), TfrmGettingStarted::FinishPanel);
        ASSERT_EQ(wizard->btnNext->text(), QStringLiteral("&Finish"));
    }
    // Counts rows through the company's own connection. The table name is placed inside quotes, so
    // it must match the stored name exactly.
    int rows(const QString& table)
    {
        db::Query q(company.db());
        q.lines() << QStringLiteral("SELECT COUNT(*) AS n FROM \"%1\"").arg(table);
        q.open();
        q.next();
        return q.asInteger(QStringLiteral("n"));
    }

    // Declared before the wizard pointer, and the clock is handed over in SetUp before the wizard
    // exists.
    FixedClock clock_{QDate(2026, 3, 14)};
    // Where PostgreSQL is missing the test is skipped; the local company is then unused.
    TempCompany company{GetParam() == db::Engine::PostgreSQL && !pgAvailable() ? db::Engine::SQLite : GetParam()};
    // Owned by the fixture: it is created in SetUp and deleted in TearDown.
    TfrmGettingStarted* wizard = nullptr;
};

TEST_P(WizardTest, FinishWritesExactlyTheStartingRows)
{
    // Read before any page is filled: these are the defaults the wizard sets up on its own.
    EXPECT_EQ(wizard->editFiscalYear->text(), QStringLiteral("2026"));
    EXPECT_EQ(wizard->editCurrencyName->text(), QStringLiteral("US Dollars"));
    fillPages(QStringLiteral("GST"), QStringLiteral("7.5"));
    // This fourth Next is the Finish click that writes every starting row.
    wizard->btnNextClick();
    EXPECT_EQ(wizard->result(), QDialog::Accepted);

    db::Table a(company.db(), QStringLiteral("GLAccnt"));
    a.open();
    // The fixed count catches extra accounts that the lookup loop below would never visit.
    ASSERT_EQ(a.recordCount(), 43);
    for (const database::StartingAccount& s : database::startingAccounts()) {
        ASSERT_TRUE(a.findKey({s.id}));
        EXPECT_EQ(a.asString(QStringLiteral("GLAccount")), QLatin1String(s.number));
        // Account id 1 takes the bank name typed on the bank page instead of its listed name. The
        // Bank row below points at this same account.
        EXPECT_EQ(a.asString(QStringLiteral("AccountName")), s.id == 1 ? QStringLiteral("First Bank") : QString::fromUtf8(s.name));
        EXPECT_EQ(a.asInteger(QStringLiteral("AccountType")), s.type);
        // Exactly one starting account, id 14, carries the retained-earnings flag. The year end
        // refuses to run with none or with two.
        EXPECT_EQ(a.asBoolean(QStringLiteral("RetainedEarnings")), s.id == 14) << s.number;
        // Suspended must be written as an explicit false, not left null.
        EXPECT_FALSE(a.isNull(QStringLiteral("Suspended")));
        EXPECT_FALSE(a.asBoolean(QStringLiteral("Suspended")));
    }
    // Account 12 is the one the Tax row uses as its GL account further down.
    EXPECT_TRUE(a.findKey({12}));
    EXPECT_EQ(a.asString(QStringLiteral("AccountName")), QStringLiteral("Sales Tax Payable"));

    db::Table c(company.db(), QStringLiteral("Company"));
    c.open();
    ASSERT_EQ(c.recordCount(), 1);
    // Compared by their text, so integers, booleans and strings match the same way on both
    // engines. 4, 16 and 8 are ids of starting accounts, and the fiscal year comes from the fixed
    // clock.
    const QVariantMap company1 = {{"CompanyNo", 1},
                                  {"CompanyName", "Acme Ltd"},
                                  {"FiscalYear", 2026},
                                  {"AddressLine1", "1 Main St"},
                                  {"AddressLine2", QVariant()},
                                  {"AddressLine3", "Springfield"},
                                  {"APInvPONumbers", false},
                                  {"APInvDescriptions", false},
                                  {"ARInvoiceStyle", 0},
                                  {"ARInvoiceCopies", 1},
                                  {"ApplicationVersion", "2008.5"},
                                  {"DfltSalesGLAccountID", 4},
                                  {"DfltCOGSGLAccountID", 16},
                                  {"DfltInventoryGLAccountID", 8},
                                  {"DefaultCurrencyID", 1}};
    for (auto it = company1.cbegin(); it != company1.cend(); ++it)
        EXPECT_EQ(c.value(it.key()).toString(), it.value().toString()) << it.key().toStdString();
    // Fields the wizard never fills: each must stay null rather than be written as zero or empty
    // text.
    for (const char* f :
         {"DefaultPeriodYYYY", "DefaultPeriodPP", "WPeriodFromYYYY", "WPeriodFromPP", "WPeriodToYYYY", "WPeriodToPP", "EPeriodFromYYYY",
          "EPeriodFromPP", "EPeriodToYYYY", "EPeriodToPP", "Phone", "TaxNo", "ARInvoiceMessage", "BackupOnExit", "Notes"})
        EXPECT_TRUE(c.isNull(QLatin1String(f))) << f;

    db::Table cur(company.db(), QStringLiteral("Currency"));
    cur.open();
    ASSERT_EQ(cur.recordCount(), 1);
    EXPECT_EQ(cur.asInteger(QStringLiteral("CurrencyID")), 1);
    EXPECT_EQ(cur.asString(QStringLiteral("CurrencyName")), QStringLiteral("US Dollars"));
    // The payable and receivable account ids point into the starting accounts. Write-off and
    // receivable discount share account 5.
    EXPECT_EQ(cur.asInteger(QStringLiteral("APGLAccountID")), 3);
    EXPECT_EQ(cur.asInteger(QStringLiteral("APDiscGLAccountID")), 6);
    EXPECT_EQ(cur.asInteger(QStringLiteral("ARGLAccountID")), 2);
    EXPECT_EQ(cur.asInteger(QStringLiteral("ARDiscGLAccountID")), 5);
    EXPECT_EQ(cur.asInteger(QStringLiteral("DfltWriteOffGLAccountID")), 5);
    EXPECT_TRUE(cur.isNull(QStringLiteral("ExchangeRate")));
    EXPECT_TRUE(cur.isNull(QStringLiteral("GainLossExchangeGLAccntID")));

    db::Table b(company.db(), QStringLiteral("Bank"));
    b.open();
    ASSERT_EQ(b.recordCount(), 1);
    EXPECT_EQ(b.asInteger(QStringLiteral("BankID")), 1);
    EXPECT_EQ(b.asString(QStringLiteral("BankName")), QStringLiteral("First Bank"));
    // The bank's ledger account is account 1, the one renamed after the bank.
    EXPECT_EQ(b.asInteger(QStringLiteral("BankGLAccountID")), 1);
    EXPECT_EQ(b.asInteger(QStringLiteral("CurrencyID")), 1);

    db::Table t(company.db(), QStringLiteral("Tax"));
    t.open();
    ASSERT_EQ(t.recordCount(), 1);
    EXPECT_EQ(t.asInteger(QStringLiteral("TaxID")), 1);
    EXPECT_EQ(t.asString(QStringLiteral("TaxName")), QStringLiteral("GST"));
    // "7.5" typed on the tax page is stored as 7.5. The code is always "T", and the description
    // repeats the tax name.
    EXPECT_DOUBLE_EQ(t.asFloat(QStringLiteral("Rate")), 7.5);
    EXPECT_EQ(t.asString(QStringLiteral("TaxCode")), QStringLiteral("T"));
    EXPECT_EQ(t.asString(QStringLiteral("TaxDescription")), QStringLiteral("GST"));
    EXPECT_EQ(t.asInteger(QStringLiteral("TaxGLAccountID")), 12);

    db::Table w(company.db(), QStringLiteral("Warehse"));
    w.open();
    ASSERT_EQ(w.recordCount(), 1);
    EXPECT_EQ(w.asInteger(QStringLiteral("WarehouseID")), 1);
    // One warehouse is always created, with a fixed name that no page asks for.
    EXPECT_EQ(w.asString(QStringLiteral("WarehouseName")), QStringLiteral("Our Warehouse"));
}

TEST_P(WizardTest, WithoutATaxNoTaxRowIsWritten)
{
    // Blank tax name and rate pass the tax page. Finish then skips only the Tax row.
    fillPages(QString(), QString());
    wizard->btnNextClick();
    EXPECT_EQ(rows(QStringLiteral("Tax")), 0);
    // Everything else is written in full, exactly as in the first test.
    EXPECT_EQ(rows(QStringLiteral("GLAccnt")), 43);
    EXPECT_EQ(rows(QStringLiteral("Company")), 1);
}

TEST_P(WizardTest, AFailureInTheMiddleOfFinishWritesNothingAndFinishCanRunAgain)
{
    // A bank row already there makes the bank insert fail after the accounts,
    // the currency and the company record went in.
    db::Table bank(company.db(), QStringLiteral("Bank"));
    // Written directly through a table, before the wizard's Finish. It takes bank id 1, the id
    // Finish will try to insert.
    bank.open();
    bank.insert();
    bank.setValue(QStringLiteral("BankID"), 1);
    bank.setValue(QStringLiteral("BankName"), QStringLiteral("In the way"));
    bank.post();

    fillPages(QStringLiteral("VAT"), QStringLiteral("20"));
    // The clash surfaces as a database error thrown out of the click itself, not as a message
    // shown to the user.
    EXPECT_THROW(wizard->btnNextClick(), db::DbError);
    // Zero means the dialog was neither accepted nor rejected; it is still open.
    EXPECT_EQ(wizard->result(), 0);
    // The wizard stays on the finish page, so the user can simply click Finish again.
    EXPECT_EQ(wizard->panel(), TfrmGettingStarted::FinishPanel);
    // Rows written before the bank insert failed are gone, so Finish ran as one unit and was
    // rolled back whole.
    for (const char* t : {"GLAccnt", "Currency", "Company", "Tax", "Warehse"}) EXPECT_EQ(rows(QLatin1String(t)), 0) << t;
    // Only the blocking row is left in Bank.
    EXPECT_EQ(rows(QStringLiteral("Bank")), 1);

    // Once the blocker is removed, the same wizard instance must finish cleanly. This shows the
    // first attempt left nothing behind that would collide.
    bank.remove();
    wizard->btnNextClick();
    EXPECT_EQ(wizard->result(), QDialog::Accepted);
    EXPECT_EQ(rows(QStringLiteral("GLAccnt")), 43);
    EXPECT_EQ(rows(QStringLiteral("Company")), 1);
    EXPECT_EQ(rows(QStringLiteral("Bank")), 1);
    // The Tax row exists this time because "VAT" with a rate of 20 was entered.
    EXPECT_EQ(rows(QStringLiteral("Tax")), 1);
    EXPECT_EQ(rows(QStringLiteral("Warehse")), 1);
}

TEST_P(WizardTest, NextRefusesEachPagesMissingInput)
{
    // One refusal each: how to reach it, the page it must stay on, the exact message, and which
    // box must get focus.
    struct Case {
        const char* what;
        std::function<void(TfrmGettingStarted&)> setUp;
        TfrmGettingStarted::Panel panel;
        QString message;
        // A pointer to the wizard's edit-box member, applied to each case's own wizard through .*
        // below.
        QLineEdit* TfrmGettingStarted::*box;
    };
    // Only the name is set, which is enough for the company page; the address lines may stay
    // empty.
    auto company = [](TfrmGettingStarted& w) { w.setCompanyName(QStringLiteral("Acme")); };
    // The comma operator runs the two steps in order; the result is on the bank and currency page.
    auto toCurrency = [=](TfrmGettingStarted& w) { company(w), w.btnNextClick(); };
    auto toTax = [=](TfrmGettingStarted& w) {
        toCurrency(w);
        w.editBankName->setText(QStringLiteral("Bank"));
        w.btnNextClick();
    };
    // Page checks run in a fixed order. With both bank and currency blank, the bank is reported
    // first. A rate of 0 counts as no rate. A rate of "." with no tax name reports the number
    // error, so parsing comes before the name check. Only a point is accepted as decimal
    // separator.
    const QList<Case> cases = {
        {"no company name", [](TfrmGettingStarted&) {}, TfrmGettingStarted::CompanyPanel, "Field 'Company Name' must have a value",
         &TfrmGettingStarted::editCompanyName},
        {"fiscal year 1989", [=](TfrmGettingStarted& w) { company(w), w.editFiscalYear->setText("1989"); },
         TfrmGettingStarted::CompanyPanel, "Fiscal Year must be between 1990 and 2050", &TfrmGettingStarted::editFiscalYear},
        {"fiscal year 2051", [=](TfrmGettingStarted& w) { company(w), w.editFiscalYear->setText("2051"); },
         TfrmGettingStarted::CompanyPanel, "Fiscal Year must be between 1990 and 2050", &TfrmGettingStarted::editFiscalYear},
        {"no fiscal year", [=](TfrmGettingStarted& w) { company(w), w.editFiscalYear->clear(); }, TfrmGettingStarted::CompanyPanel,
         "Fiscal Year must be between 1990 and 2050", &TfrmGettingStarted::editFiscalYear},
        {"no bank, no currency: bank first", [=](TfrmGettingStarted& w) { toCurrency(w), w.editCurrencyName->clear(); },
         TfrmGettingStarted::CurrencyPanel, "Field 'Bank Name' must have a value", &TfrmGettingStarted::editBankName},
        {"no currency",
         [=](TfrmGettingStarted& w) {
             toCurrency(w);
             w.editBankName->setText("Bank");
             w.editCurrencyName->clear();
         },
         TfrmGettingStarted::CurrencyPanel, "Field 'Currency Name' must have a value", &TfrmGettingStarted::editCurrencyName},
        {"rate without name", [=](TfrmGettingStarted& w) { toTax(w), w.editRate->setText("7"); }, TfrmGettingStarted::TaxPanel,
         "Field 'Tax Name' must have a value (if rate entered)", &TfrmGettingStarted::editTaxName},
        {"name without rate", [=](TfrmGettingStarted& w) { toTax(w), w.editTaxName->setText("GST"); }, TfrmGettingStarted::TaxPanel,
         "Field 'Rate' must have a value (if tax name entered)", &TfrmGettingStarted::editRate},
        {"name with rate 0", [=](TfrmGettingStarted& w) { toTax(w), w.editTaxName->setText("GST"), w.editRate->setText("0"); },
         TfrmGettingStarted::TaxPanel, "Field 'Rate' must have a value (if tax name entered)", &TfrmGettingStarted::editRate},
        {"rate with a decimal comma", [=](TfrmGettingStarted& w) { toTax(w), w.editTaxName->setText("GST"), w.editRate->setText("7,5"); },
         TfrmGettingStarted::TaxPanel, "Rate %: '7,5' is not a number", &TfrmGettingStarted::editRate},
        {"rate of a point only", [=](TfrmGettingStarted& w) { toTax(w), w.editRate->setText("."); }, TfrmGettingStarted::TaxPanel,
         "Rate %: '.' is not a number", &TfrmGettingStarted::editRate},
    };
    for (const Case& c : cases) {
        // A new wizard for each case, on the stack, so one case's page and focus cannot leak into
        // the next.
        TfrmGettingStarted w(nullptr);
        // Needed for a stack object: if the widget deleted itself on close, the stack object would
        // be freed twice.
        w.setAttribute(Qt::WA_DeleteOnClose, false);
        // Shown because the checks below read which box holds focus after the refusal.
        w.show();
        c.setUp(w);
        try {
            w.btnNextClick();
            // Reached only if Next did not throw, which means the wrong input was let through.
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const UserError& e) {
            // The message is matched word for word, since the user sees it as is.
            EXPECT_EQ(e.message(), c.message) << c.what;
        }
        EXPECT_EQ(w.panel(), c.panel) << c.what;
        // The refusal puts focus on the box to correct, not merely anywhere on the page.
        EXPECT_EQ(w.focusWidget(), w.*c.box) << c.what;
    }
    // No case ever reaches Finish, so the fixture's company has no company row.
    EXPECT_EQ(rows(QStringLiteral("Company")), 0);
}

TEST_P(WizardTest, BackReturnsThroughThePages)
{
    fillPages(QString(), QString());
    // One Back from the finish page lands on the tax page and turns the Finish caption back into
    // Next.
    wizard->btnBackClick();
    EXPECT_EQ(wizard->panel(), TfrmGettingStarted::TaxPanel);
    EXPECT_EQ(wizard->btnNext->text(), QStringLiteral("&Next >"));
    wizard->btnBackClick();
    // Two more Backs reach the first page, where Back is disabled because there is nothing before
    // it.
    wizard->btnBackClick();
    EXPECT_EQ(wizard->panel(), TfrmGettingStarted::CompanyPanel);
    EXPECT_FALSE(wizard->btnBack->isEnabled());
}

// Each test runs once per engine, named "SQLite" or "PostgreSQL" in the output.
INSTANTIATE_TEST_SUITE_P(Engines, WizardTest, ::testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL),
                         [](const auto& info) { return std::string(info.param == db::Engine::SQLite ? "SQLite" : "PostgreSQL"); });

} // namespace
} // namespace kt7::test
