// Your Company: two-digit year entry, the fiscal year that typing may not move
// forward, the save checks and the year-end close.
#include "database/CompanyForm.h"

#include "database/GettingStartedForm.h"

#include "platform/db/Table.h"
#include "platform/system/Clock.h"
#include "platform/system/Error.h"
#include "support/CompanyFixture.h"
#include "support/DeferredSteps.h"
#include "support/LookupChoice.h"
#include "support/PgSupport.h"
#include "support/ScriptedPrompt.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QTabBar>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QWheelEvent>
#include <functional>
#include <gtest/gtest.h>

namespace kt7::test {
namespace {

using database::TfrmCompany;

// Tests the company form TfrmCompany on both engines, against one Company row that SetUp seeds
// with fiscal year 2008, default period 6 and warn and error windows from period 1 to 12 of 2008.
// Host is a minimal CompanyHost: it counts refreshCompanyRecord calls and opens whatever window a
// test assigns to openList. Tests either call the form's handlers directly (setYearText,
// setPeriodText, accountEditExit, btnOKClick), which throw UserError on a refusal, or drive real
// focus, key and mouse events while ScriptedPrompt and ModalPrompt answer and record message
// boxes. stored() reads back what a save wrote, and TearDown removes the fixed clock and the
// year-end hook that tests install.
class Host : public database::CompanyHost {
public:
    // OK is expected to raise this exactly once after a successful save.
    int refreshed = 0;
    // Opens the list a "..." button shows (the currencies, the chart of
    // accounts); none unless a test sets it.
    std::function<void()> openList;
    // With openList unset, the form is told no list can be opened.
    bool canOpenWindowOn(const QString&) const override { return bool(openList); }
    void openWindowOn(const QString&, int) override { openList(); }
    bool remoteSession() const override { return false; }
    // Every folder maps to a local company location, whatever engine the fixture uses.
    db::CompanyLocation companyLocation(const QString& f) const override { return db::CompanyLocation::local(f); }
    QString programDir() const override { return {}; }
    IniFile settings() const override { return IniFile(QString()); }
    void closeCompany() override {}
    bool openCompany(const QString&, const QString&) override { return false; }
    bool login() override { return false; }
    void enableMenus(bool) override {}
    void loadCompanyMenu() override {}
    void refreshCompanyRecord() override { ++refreshed; }
    // Grants every access check, so no permission prompt gets in a test's way.
    bool checkAccess(const QString&, const QString&) override { return true; }
    bool editError(const QString&, const std::exception&) override { return false; }
};

TEST(TwoDigitYear, StoresFourDigitsOrRefuses)
{
    // Each case pairs the typed text with the value it must give, where a null QVariant stands for
    // an empty box, and with the expected error text, which is "" when the input is accepted.
    struct Case {
        QString text;
        QVariant stored;
        QString error;
    };
    const QString invalid = QStringLiteral("Warn After Period invalid...\nEnter year as 2 digits");
    // The cases pin the century split: 0 to 49 become 20xx and 50 to 99 become 19xx ("49" gives
    // 2049, "50" gives 1950, "0" gives 2000). Three or more digits or a sign give the "Enter year
    // as 2 digits" message, and text that is not an integer gives the "whole number" message.
    const QList<Case> cases = {
        {"", QVariant(), ""},
        {"49", 2049, ""},
        {"50", 1950, ""},
        {"08", 2008, ""},
        {"0", 2000, ""},
        {"99", 1999, ""},
        {"100", {}, invalid},
        {"2008", {}, invalid},
        {"-1", {}, invalid},
        {"ab", {}, "Warn After Period must be a whole number"},
        {"1,5", {}, "Warn After Period must be a whole number"},
    };
    // A case either returns, and must then expect no error and match the stored value, or throws
    // UserError with exactly the expected message.
    for (const Case& c : cases) {
        try {
            // The label for WPeriodToYYYY is "Warn After Period", which is the text the expected
            // messages begin with.
            const QVariant v = database::twoDigitYear(c.text, database::yearFieldLabel(QStringLiteral("WPeriodToYYYY")));
            EXPECT_TRUE(c.error.isEmpty()) << c.text.toStdString();
            EXPECT_EQ(v, c.stored) << c.text.toStdString();
        } catch (const UserError& e) {
            EXPECT_EQ(e.message(), c.error) << c.text.toStdString();
        }
    }
    // The reverse conversion drops the century (2008 gives "08") and turns a null into empty text.
    EXPECT_EQ(database::twoDigitYearText(2008), QStringLiteral("08"));
    EXPECT_EQ(database::twoDigitYearText(QVariant()), QString());
}

class CompanyFormTest : public ::testing::TestWithParam<db::Engine> {
protected:
    void SetUp() override
    {
        // Skips the PostgreSQL instance when no server is available.
        KT7_SKIP_WITHOUT_PG(GetParam());
        // A FixedClock dated 2026-03-14 makes anything date-dependent repeatable. TearDown clears
        // it.
        setClock(&clock_);
        // Seeds the one Company row the form edits. Later expectations start from these values,
        // such as 12 for WPeriodToPP after a refused 13 and 2008 as the fiscal year that must not
        // move forward.
        db::Table c(company.db(), QStringLiteral("Company"));
        c.open();
        c.insert();
        c.setValue(QStringLiteral("CompanyNo"), 1);
        c.setValue(QStringLiteral("CompanyName"), QStringLiteral("Acme"));
        c.setValue(QStringLiteral("FiscalYear"), 2008);
        c.setValue(QStringLiteral("DefaultPeriodYYYY"), 2008);
        c.setValue(QStringLiteral("DefaultPeriodPP"), 6);
        for (const char* f : {"WPeriodFrom", "EPeriodFrom"}) {
            c.setValue(QLatin1String(f) + QStringLiteral("YYYY"), 2008);
            c.setValue(QLatin1String(f) + QStringLiteral("PP"), 1);
        }
        for (const char* f : {"WPeriodTo", "EPeriodTo"}) {
            c.setValue(QLatin1String(f) + QStringLiteral("YYYY"), 2008);
            c.setValue(QLatin1String(f) + QStringLiteral("PP"), 12);
        }
        c.post();
        // The form is built only after the row exists, and FormShow loads it.
        form = new TfrmCompany(host);
        // Keeps close() from deleting the form, because tests inspect it after closing and
        // TearDown deletes it.
        form->setAttribute(Qt::WA_DeleteOnClose, false);
        form->FormShow();
    }
    void TearDown() override
    {
        // Tests may replace form with a fresh one, and only the current one is deleted here.
        delete form;
        // Removes any year-end run a test installed, so it cannot leak into the next test.
        database::setYearEndRun({});
        setClock(nullptr);
    }
    // The error a typed year gives, or "".
    QString typeYear(const QString& field, const QString& text)
    {
        try {
            // setYearText reports a refusal by throwing UserError. Its message is returned, and ""
            // is returned when the text is taken.
            form->setYearText(field, text);
        } catch (const UserError& e) {
            return e.message();
        }
        return {};
    }
    // The company's default sales, cost of goods sold and inventory accounts.
    void storeAccounts(const QVariant& sales, const QVariant& cogs, const QVariant& inventory)
    {
        db::Table c(company.db(), QStringLiteral("Company"));
        c.open();
        c.edit();
        c.setValue(QStringLiteral("DfltSalesGLAccountID"), sales);
        c.setValue(QStringLiteral("DfltCOGSGLAccountID"), cogs);
        c.setValue(QStringLiteral("DfltInventoryGLAccountID"), inventory);
        c.post();
    }
    // Reads through a fresh table, so it shows what has been posted, not the form's unsaved edits.
    QVariant stored(const QString& field)
    {
        db::Table c(company.db(), QStringLiteral("Company"));
        c.open();
        return c.value(field);
    }
    // Sets only the listed values whose fields the table defines. This lets one helper add a row
    // to GLHist, ARInv, APInv or JV despite their different columns.
    void addRow(const QString& table)
    {
        db::Table t(company.db(), table);
        t.open();
        t.insert();
        const QVariantMap values = {{"GLAccountID", 1},
                                    {"GLYear", 2008},
                                    {"GLPeriod", 1},
                                    {"Source", "GL"},
                                    {"JVNumber", 1},
                                    {"TransDate", QDate(2008, 1, 5)},
                                    {"Amount", QVariant::fromValue(Money())}};
        for (const db::FieldDef& f : t.definition().fields)
            if (values.contains(f.name)) t.setValue(f.name, values[f.name]);
        t.post();
    }

    // Declared before company and form, so the clock exists before they are built.
    FixedClock clock_{QDate(2026, 3, 14)};
    // Where PostgreSQL is missing the test is skipped; the local company is then unused.
    TempCompany company{GetParam() == db::Engine::PostgreSQL && !pgAvailable() ? db::Engine::SQLite : GetParam()};
    // Declared before form, which is built on it in SetUp.
    Host host;
    TfrmCompany* form = nullptr;
};

TEST_P(CompanyFormTest, ShowsYearsAsFourDigitsAndTakesThemAsTwo)
{
    // Away from the focus, a stored year shows with four digits.
    EXPECT_EQ(form->editFiscalYear->text(), QStringLiteral("2008"));
    EXPECT_EQ(form->fieldEdit(QStringLiteral("WPeriodToYYYY"))->text(), QStringLiteral("2008"));
    // The box being typed in shows the two digits typed; leaving it shows four again.
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    form->editFiscalYear->setFocus();
    // The switch to the two-digit text happens in deferred steps, so they must run before the text
    // is read.
    ASSERT_TRUE(deferredStepsRun());
    EXPECT_EQ(form->editFiscalYear->text(), QStringLiteral("08"));
    form->fieldEdit(QStringLiteral("WPeriodToYYYY"))->setFocus();
    ASSERT_TRUE(deferredStepsRun());
    EXPECT_EQ(form->editFiscalYear->text(), QStringLiteral("2008"));
    EXPECT_EQ(form->fieldEdit(QStringLiteral("WPeriodToYYYY"))->text(), QStringLiteral("08"));
    // Focus is moved to the name box so that none of the year boxes typed into below has the
    // focus.
    form->editCompanyName->setFocus();
    // "09" is taken as 2009 and an empty box as null. Four digits are refused with the Default
    // Period label, and the record keeps 2008.
    EXPECT_EQ(typeYear(QStringLiteral("WPeriodToYYYY"), QStringLiteral("09")), QString());
    EXPECT_EQ(typeYear(QStringLiteral("EPeriodFromYYYY"), QString()), QString());
    EXPECT_EQ(typeYear(QStringLiteral("DefaultPeriodYYYY"), QStringLiteral("2008")),
              QStringLiteral("Default Period invalid...\nEnter year as 2 digits"));
    // OK posts the record, so the accepted values are stored and the refused field keeps 2008. The
    // host is asked to refresh once.
    form->btnOKClick();
    EXPECT_EQ(stored(QStringLiteral("WPeriodToYYYY")), QVariant(2009));
    EXPECT_TRUE(stored(QStringLiteral("EPeriodFromYYYY")).isNull());
    EXPECT_EQ(stored(QStringLiteral("DefaultPeriodYYYY")), QVariant(2008));
    EXPECT_EQ(host.refreshed, 1);
}

TEST_P(CompanyFormTest, TypingTheFiscalYearForwardIsRefusedWhileDocumentsOrHistoryExist)
{
    const QString head = QStringLiteral("Fiscal Year cannot be changed forward by typing here...\n");
    const QString tail = QStringLiteral(".\nPress Esc to undo.\nUse the Year-End button to move the year forward");
    // With no documents or history, moving forward by typing is accepted. Cancel discards it
    // before the loop adds rows.
    EXPECT_EQ(typeYear(QStringLiteral("FiscalYear"), QStringLiteral("09")), QString()) << "nothing exists yet";
    form->btnCancelClick();

    // Each table in turn is the first holding a row: GL history, then AR
    // invoices, AP invoices and journal vouchers in front of it.
    const QList<QPair<QString, QString>> holders = {{"GLHist", "GL History exists"},
                                                    {"ARInv", "AR Invoice(s) exist"},
                                                    {"APInv", "AP Invoice(s) exist"},
                                                    {"JV", "Journal Voucher(s) exist"}};
    // addRow never removes rows, so rows accumulate. At each step the expected message names the
    // newest table, which shows that the form reports JV before APInv, APInv before ARInv and
    // ARInv before GLHist.
    for (const auto& [table, what] : holders) {
        addRow(table);
        // A fresh form per step, so FormShow starts from the stored record after each new row.
        TfrmCompany f(host);
        f.setAttribute(Qt::WA_DeleteOnClose, false);
        f.FormShow();
        try {
            f.setYearText(QStringLiteral("FiscalYear"), QStringLiteral("09"));
            ADD_FAILURE() << table.toStdString() << ": accepted";
        } catch (const UserError& e) {
            EXPECT_EQ(e.message(), head + what + tail);
        }
        // A refused year leaves the record's value unchanged.
        EXPECT_EQ(f.tblCompany().asInteger(QStringLiteral("FiscalYear")), 2008);
        f.setYearText(QStringLiteral("FiscalYear"), QStringLiteral("07")); // back is always allowed
        EXPECT_EQ(f.tblCompany().asInteger(QStringLiteral("FiscalYear")), 2007);
        // Cancel drops the backward change, so the stored year is 2008 again for the next step.
        f.btnCancelClick();
    }
}

TEST_P(CompanyFormTest, SavingChecksNameAndYearRange)
{
    // "50" is 1950. Typing it is allowed because it moves backwards, but saving checks the 1989 to
    // 2050 range.
    EXPECT_EQ(typeYear(QStringLiteral("FiscalYear"), QStringLiteral("50")), QString()) << "1950 is backwards";
    EXPECT_EQ(form->tblCompany().asInteger(QStringLiteral("FiscalYear")), 1950);
    try {
        form->btnOKClick();
        ADD_FAILURE() << "saved 1950";
    } catch (const UserError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Fiscal Year must be between 1989 and 2050"));
    }
    // A refused save leaves the record in Edit, so the user can correct it.
    EXPECT_EQ(form->tblCompany().state(), db::Table::State::Edit);
    // "89" is 1989, inside the range, so the next refusal can only come from the empty company
    // name.
    form->setYearText(QStringLiteral("FiscalYear"), QStringLiteral("89"));
    form->editCompanyName->setText(QString());
    // setText does not emit textEdited, so the signal is sent by hand for the form to see a user
    // edit.
    emit form->editCompanyName->textEdited(QString());
    try {
        form->btnOKClick();
        ADD_FAILURE() << "saved without a name";
    } catch (const UserError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Field 'Company Name' must have a value"));
    }
    // Neither refused save reached the database.
    EXPECT_EQ(stored(QStringLiteral("FiscalYear")), QVariant(2008));
}

TEST_P(CompanyFormTest, ClosingAChangedRecordAsksToSave)
{
    form->fieldEdit(QStringLiteral("Phone"))->setText(QStringLiteral("555-1234"));
    // As with the name, textEdited is emitted so the form marks the record changed.
    emit form->fieldEdit(QStringLiteral("Phone"))->textEdited(QStringLiteral("555-1234"));
    ScriptedPrompt prompt;
    // Cancel answers the save question and keeps the form open. Yes then saves, and close()
    // succeeds.
    prompt.expect(QStringLiteral("Do you want to save changes?"), ui::Cancel);
    EXPECT_FALSE(form->close());
    prompt.expect(QStringLiteral("Do you want to save changes?"), ui::Yes);
    EXPECT_TRUE(form->close());
    EXPECT_EQ(stored(QStringLiteral("Phone")), QVariant(QStringLiteral("555-1234")));

    // An account number typed and never left is a change too: Yes takes it.
    db::Table a(company.db(), QStringLiteral("GLAccnt"));
    a.open();
    // The account is added with ID 4, and that ID, not the number 4000, is what the
    // default-account field stores.
    database::AddAccount(a, QStringLiteral("4000"), QStringLiteral("Sales"), 3, 4, false);
    TfrmCompany again(host);
    again.setAttribute(Qt::WA_DeleteOnClose, false);
    again.FormShow();
    // The number is typed but the box is never left, so closing has to read the unfinished entry
    // itself.
    QTest::keyClicks(again.editAccount[0], QStringLiteral("4000"));
    prompt.expect(QStringLiteral("Do you want to save changes?"), ui::Yes);
    EXPECT_TRUE(again.close());
    EXPECT_EQ(stored(QStringLiteral("DfltSalesGLAccountID")), QVariant(4));
}

TEST_P(CompanyFormTest, YearEndCloseMovesYearAndWindowsAndLastsOnlyWhenSaved)
{
    int runs = 0;
    // Counts each run and reports it as done, without touching the database.
    database::setYearEndRun([&](QWidget*) { return ++runs > 0; });
    const QString question =
        QStringLiteral("Year End: Permanently close 2008?\n\nGL balances have been carried forward, etc. so you can now print "
                       "financial statements for 2009.  You can leave 2008 open if there will be more transactions.");
    addRow(QStringLiteral("JV")); // the close moves the year although documents exist
    ScriptedPrompt prompt;
    prompt.expect(question, ui::Yes);
    // Answered Yes, the close runs the hook once. It then moves the edited record to fiscal year
    // 2009 and sets every period pair to 2009 period 1. SavedFiscalYear and the fiscal year box
    // follow.
    form->btnYearEndClick();
    EXPECT_EQ(runs, 1);
    const db::Table& t = form->tblCompany();
    EXPECT_EQ(t.state(), db::Table::State::Edit);
    EXPECT_EQ(t.asInteger(QStringLiteral("FiscalYear")), 2009);
    EXPECT_EQ(form->SavedFiscalYear, 2009);
    EXPECT_EQ(form->editFiscalYear->text(), QStringLiteral("2009"));
    for (const char* f : {"DefaultPeriod", "WPeriodFrom", "WPeriodTo", "EPeriodFrom", "EPeriodTo"}) {
        EXPECT_EQ(t.asInteger(QLatin1String(f) + QStringLiteral("YYYY")), 2009) << f;
        EXPECT_EQ(t.asInteger(QLatin1String(f) + QStringLiteral("PP")), 1) << f;
    }
    // The moved year stays only in the edited record, so Cancel leaves 2008 stored.
    form->btnCancelClick();
    EXPECT_EQ(stored(QStringLiteral("FiscalYear")), QVariant(2008)) << "cancel keeps the old year";

    // A fresh form repeats the close and saves with OK. EPeriodToPP goes from 12 to 1.
    TfrmCompany again(host);
    again.setAttribute(Qt::WA_DeleteOnClose, false);
    again.FormShow();
    prompt.expect(question, ui::Yes);
    again.btnYearEndClick();
    again.btnOKClick();
    EXPECT_EQ(stored(QStringLiteral("FiscalYear")), QVariant(2009));
    EXPECT_EQ(stored(QStringLiteral("EPeriodToPP")), QVariant(1));
}

TEST_P(CompanyFormTest, YearEndAsksToSavePendingChangesAndLeavesAnUnsetDefaultPeriod)
{
    database::setYearEndRun([](QWidget*) { return true; });
    // Clearing the default period makes the record changed and leaves both of its fields null.
    form->setPeriodText(QStringLiteral("DefaultPeriodPP"), QString());
    form->setYearText(QStringLiteral("DefaultPeriodYYYY"), QString());
    ScriptedPrompt prompt;
    // The pending changes must be saved first. answerAnyWith then answers Yes to the year-end
    // question and to any later box.
    prompt.expect(QStringLiteral("Changes must be saved before year-end can proceed...\nSave now?"), ui::Yes);
    prompt.answerAnyWith(ui::Yes);
    form->btnYearEndClick();
    // The null default period was stored before the run started.
    EXPECT_TRUE(stored(QStringLiteral("DefaultPeriodPP")).isNull()) << "saved before the run";
    // The close moves the fiscal year to 2009 but leaves an unset default period null instead of
    // setting it to 2009 period 1.
    EXPECT_TRUE(form->tblCompany().isNull(QStringLiteral("DefaultPeriodPP")));
    EXPECT_TRUE(form->tblCompany().isNull(QStringLiteral("DefaultPeriodYYYY")));
    EXPECT_EQ(form->tblCompany().asInteger(QStringLiteral("FiscalYear")), 2009);
}

TEST_P(CompanyFormTest, YearEndButtonNeedsAFiscalYear)
{
    // The button is enabled while the seeded record has fiscal year 2008 and is disabled once the
    // year is cleared.
    EXPECT_TRUE(form->btnYearEnd->isEnabled());
    form->setYearText(QStringLiteral("FiscalYear"), QString());
    EXPECT_FALSE(form->btnYearEnd->isEnabled());
}

TEST_P(CompanyFormTest, PeriodsOutsideOneToTwelveAreRefused)
{
    try {
        form->setPeriodText(QStringLiteral("WPeriodToPP"), QStringLiteral("13"));
        ADD_FAILURE() << "accepted";
    } catch (const UserError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("13 is not a valid value for field 'Warn After Period'. The allowed range is 1 to 12"));
    }
    // The refused 13 never reaches the record, which keeps the seeded 12.
    EXPECT_EQ(form->tblCompany().asInteger(QStringLiteral("WPeriodToPP")), 12);
}

TEST_P(CompanyFormTest, EscPutsBackTheYearARefusalLeftTyped)
{
    // A journal voucher row makes typing the fiscal year forward a refusal.
    addRow(QStringLiteral("JV"));
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    form->editFiscalYear->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(deferredStepsRun());
    // With the focus, the year box shows the two-digit "08".
    EXPECT_EQ(form->editFiscalYear->text(), QStringLiteral("08"));
    form->editFiscalYear->selectAll();
    // "10" is 2010, a forward move.
    QTest::keyClicks(form->editFiscalYear, QStringLiteral("10"));
    {
        // The refusal comes from a modal box raised when the focus leaves. ModalPrompt closes it
        // and records its text.
        ModalPrompt prompt;
        prompt.expect(QStringLiteral("Fiscal Year cannot be changed forward by typing here...\nJournal Voucher(s) exist.\nPress Esc to "
                                     "undo.\nUse the Year-End button to move the year forward"));
        QTest::keyClick(form->editFiscalYear, Qt::Key_Tab);
        // Waits up to 10 s for the box to appear and be dismissed. The form is then reactivated,
        // as the window system would do once the box is gone.
        EXPECT_TRUE(QTest::qWaitFor([&prompt] { return prompt.allUsed(); }, 10000));
        form->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(form));
    }
    ASSERT_TRUE(QTest::qWaitFor([this] { return form->editFiscalYear->hasFocus(); }, 10000));
    // The refused typing stays in the box, and the focus returns to it.
    EXPECT_EQ(form->editFiscalYear->text(), QStringLiteral("10"));
    // Any further message box fails the test.
    ScriptedPrompt nothingElse;
    QTest::keyClick(form->editFiscalYear, Qt::Key_Escape);
    EXPECT_EQ(form->editFiscalYear->text(), QStringLiteral("08")) << "the year held, as typed while the box has the focus";
    // Leaving the box now shows the four-digit year, and the record still holds 2008.
    QTest::keyClick(form->editFiscalYear, Qt::Key_Tab);
    ASSERT_TRUE(deferredStepsRun());
    EXPECT_EQ(form->editFiscalYear->text(), QStringLiteral("2008"));
    EXPECT_EQ(form->tblCompany().asInteger(QStringLiteral("FiscalYear")), 2008);
}

// A refused entry left with Tab is refused once: the box that says so takes
// the focus from the entry without reading it a second time. The entry keeps
// the focus and the typing, the record its value.
TEST_P(CompanyFormTest, ARefusalOnLeavingAnEntryShowsOneBox)
{
    db::Table a(company.db(), QStringLiteral("GLAccnt"));
    a.open();
    database::AddAccount(a, QStringLiteral("4000"), QStringLiteral("Sales"), 3, 4, false);
    form->FormShow();
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    ScriptedPrompt nothingElse; // any other message fails the test
    struct Case {
        // An empty field selects the first account box, whose record field is
        // DfltSalesGLAccountID.
        const char* field; // the record field, or "" for the sales account
        const char* typed;
        const char* refusal;
    };
    // One refusal from each kind of check: a year with too many digits, a fiscal year of three
    // digits, a period outside 1 to 12, and an account number with no account.
    const Case cases[] = {
        {"WPeriodToYYYY", "2060", "Warn After Period invalid...\nEnter year as 2 digits"},
        {"FiscalYear", "100", "Current Fiscal Year invalid...\nEnter year as 2 digits"},
        {"WPeriodToPP", "13", "13 is not a valid value for field 'Warn After Period'. The allowed range is 1 to 12"},
        {"", "4001", "GL Account '4001' not found...\nEnter a different account number or press Esc to undo"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        QLineEdit* edit = *c.field ? form->fieldEdit(QString::fromLatin1(c.field)) : form->editAccount[0];
        ASSERT_NE(edit, nullptr);
        const QString field = *c.field ? QString::fromLatin1(c.field) : QStringLiteral("DfltSalesGLAccountID");
        const QVariant before = form->tblCompany().value(field);
        // Switches to the tab page that holds the box, so the box can take the focus.
        for (int i = 0; i < form->pages->count(); ++i)
            if (form->pages->widget(i)->isAncestorOf(edit)) form->pages->setCurrentIndex(i);
        edit->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(QTest::qWaitFor([edit] { return edit->hasFocus(); }, 10000));
        edit->selectAll();
        // selectAll makes the typing replace the box's current text.
        QTest::keyClicks(edit, QString::fromLatin1(c.typed));
        {
            ModalPrompt prompt;
            prompt.expect(QString::fromLatin1(c.refusal));
            // Tab leaves the box, which raises the refusal. Exactly one box must appear.
            QTest::keyClick(edit, Qt::Key_Tab);
            form->activateWindow(); // the window system's step once the box is gone
            EXPECT_TRUE(QTest::qWaitForWindowActive(form));
            EXPECT_EQ(prompt.seenTexts(), QStringList{QString::fromLatin1(c.refusal)}) << "one box";
        }
        EXPECT_TRUE(QTest::qWaitFor([edit] { return edit->hasFocus(); }, 10000)) << "the focus back on the entry";
        EXPECT_EQ(edit->text(), QString::fromLatin1(c.typed));
        // The refusal keeps both the typing in the box and the record's earlier value.
        EXPECT_EQ(form->tblCompany().value(field), before);
        // Esc undoes the typing, so the next case starts from the record as it was.
        QTest::keyClick(edit, Qt::Key_Escape);
    }
}

// A refused box keeps its text however the user left it (Tab, or a click on
// another box), and OK refuses it again with the same message: the window
// stays open with the focus on the box and the typing in it, and nothing is
// stored. Esc then gives back what the box showed before the typing.
TEST_P(CompanyFormTest, OKRefusesAgainWhatARefusedBoxStillShows)
{
    db::Table a(company.db(), QStringLiteral("GLAccnt"));
    a.open();
    database::AddAccount(a, QStringLiteral("4000"), QStringLiteral("Sales"), 3, 4, false);
    database::AddAccount(a, QStringLiteral("5000"), QStringLiteral("Cost of Sales"), 4, 5, false);
    database::AddAccount(a, QStringLiteral("1200"), QStringLiteral("Inventory"), 1, 6, false);
    // Stores IDs 4, 5 and 6 as the defaults, so each account box shows a number before the typing.
    storeAccounts(4, 5, 6);
    form->FormShow();
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    ScriptedPrompt nothingElse; // any other message fails the test
    enum class Leave { Tab, Click };
    struct Case {
        const char* field; // the record field, or "" for an account
        int account;       // the account box: 0 Sales, 1 Cost of Goods Sold, 2 Inventory
        const char* typed;
        Leave leave;
        const char* refusal;
    };
    const char* period13 = "13 is not a valid value for field 'Warn After Period'. The allowed range is 1 to 12";
    const char* year2060 = "Warn After Period invalid...\nEnter year as 2 digits";
    const char* account = "GL Account '4010' not found...\nEnter a different account number or press Esc to undo";
    const Case cases[] = {
        {"WPeriodToPP", 0, "13", Leave::Tab, period13},
        {"WPeriodToPP", 0, "13", Leave::Click, period13},
        {"WPeriodToYYYY", 0, "2060", Leave::Tab, year2060},
        {"WPeriodToYYYY", 0, "2060", Leave::Click, year2060},
        {"FiscalYear", 0, "100", Leave::Click, "Current Fiscal Year invalid...\nEnter year as 2 digits"},
        {"EPeriodFromPP", 0, "0", Leave::Tab, "0 is not a valid value for field 'Error Before Period'. The allowed range is 1 to 12"},
        {"", 0, "4010", Leave::Tab, account},
        {"", 0, "4010", Leave::Click, account},
        {"", 1, "4010", Leave::Tab, account},
        {"", 2, "4010", Leave::Click, account},
    };
    for (const Case& c : cases) {
        // Names the case by field, account box, typed text and the way the box is left.
        SCOPED_TRACE(std::string(c.field) + " " + std::to_string(c.account) + " " + c.typed + (c.leave == Leave::Tab ? " Tab" : " click"));
        const bool isAccount = !*c.field;
        QLineEdit* edit = isAccount ? form->editAccount[c.account] : form->fieldEdit(QString::fromLatin1(c.field));
        ASSERT_NE(edit, nullptr);
        // The click target is another box: the next account box in turn (0 to 1, 1 to 2, 2 to 0)
        // or the company name.
        QLineEdit* elsewhere = isAccount ? form->editAccount[(c.account + 1) % 3] : form->editCompanyName;
        const QString field =
            isAccount ? QStringList{"DfltSalesGLAccountID", "DfltCOGSGLAccountID", "DfltInventoryGLAccountID"}[c.account] : c.field;
        const QString refusal = QString::fromLatin1(c.refusal);
        const QVariant before = stored(field);
        // Account boxes are on page 2, and the other fields used here are on page 0.
        form->pages->setCurrentIndex(isAccount ? 2 : 0);
        edit->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(QTest::qWaitFor([edit] { return edit->hasFocus(); }, 10000));
        // Deferred steps run before the text is read, so a year box already shows its two-digit
        // form.
        ASSERT_TRUE(deferredStepsRun());
        const QString held = edit->text(); // a year shows two digits while it has the focus
        edit->selectAll();
        QTest::keyClicks(edit, QString::fromLatin1(c.typed));
        {
            ModalPrompt prompt;
            prompt.expect(refusal);
            // The box is left by Tab or by a click on another box, and each way must raise the
            // refusal once.
            if (c.leave == Leave::Tab) QTest::keyClick(edit, Qt::Key_Tab);
            else QTest::mouseClick(elsewhere, Qt::LeftButton);
            EXPECT_TRUE(QTest::qWaitFor([&prompt] { return prompt.allUsed(); }, 10000)) << "refused when left";
            form->activateWindow(); // the window system's step once the box is gone
            EXPECT_TRUE(QTest::qWaitForWindowActive(form));
            EXPECT_EQ(prompt.seenTexts(), QStringList{refusal}) << "one box";
        }
        EXPECT_TRUE(QTest::qWaitFor([edit] { return edit->hasFocus(); }, 10000)) << "the focus back on the box";
        EXPECT_EQ(edit->text(), QString::fromLatin1(c.typed));
        {
            ModalPrompt prompt;
            prompt.expect(refusal);
            // OK reads the box again while it still shows the refused typing, and refuses it with
            // the same message instead of saving.
            QTest::mouseClick(form->btnOK, Qt::LeftButton);
            form->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(form));
            EXPECT_EQ(prompt.seenTexts(), QStringList{refusal}) << "OK refuses it again";
        }
        EXPECT_TRUE(form->isVisible()) << "the form stays open";
        EXPECT_TRUE(QTest::qWaitFor([edit] { return edit->hasFocus(); }, 10000)) << "OK focuses the box";
        EXPECT_EQ(edit->text(), QString::fromLatin1(c.typed));
        // A refused OK writes nothing.
        EXPECT_EQ(stored(field), before) << "nothing stored";
        QTest::keyClick(edit, Qt::Key_Escape);
        EXPECT_EQ(edit->text(), held) << "Esc right after the refusal gives back what the box held";
        EXPECT_TRUE(form->isVisible()) << "Esc never closes the form";
    }
}

// Two boxes typed one after the other, the first left by a click on a command
// button ("..." beside Default Currency, with the Currencies list opened and
// closed), on a page tab, or for Cancel without pressing it (the mouse
// pressed on Cancel and let go off it: nothing read), the second by Tab or a
// click on OK: both are taken by OK, whichever comes first, or the one refused
// says so once and the form stays open with the other still showing what was
// typed; nothing is stored then, and after Esc in the refused box OK stores
// the other.
TEST_P(CompanyFormTest, OKTakesEveryBoxTypedHoweverItWasLeft)
{
    db::Table a(company.db(), QStringLiteral("GLAccnt"));
    a.open();
    database::AddAccount(a, QStringLiteral("4000"), QStringLiteral("Sales"), 3, 4, false);
    database::AddAccount(a, QStringLiteral("4910"), QStringLiteral("Other Revenue"), 3, 5, false);
    // A plain top-level window titled "Currencies" is what openList shows when the currency button
    // asks for its list.
    QWidget currencies(nullptr, Qt::Window);
    currencies.setWindowTitle(QStringLiteral("Currencies"));
    host.openList = [&currencies] {
        currencies.show();
        currencies.activateWindow();
    };
    ScriptedPrompt nothingElse; // any other message fails the test
    // CurrencyButton, GeneralTab, AROptionsTab and OntoCancel leave the first box without reading
    // it through a plain focus change. Tab and OK leave the last box.
    enum class Leave { CurrencyButton, GeneralTab, AROptionsTab, OntoCancel, Tab, OK };
    struct Typing {
        const char* box; // a record field, or "Sales" for the sales account
        const char* text;
        Leave leave;
    };
    struct Case {
        const char* what;
        QList<Typing> typing;
        QString refusal;                        // at the last step, or ""
        QList<QPair<QString, QVariant>> stored; // after OK (after Esc in the refused box)
    };
    const QString period = QStringLiteral("13 is not a valid value for field 'Warn Before Period'. The allowed range is 1 to 12");
    const QString account = QStringLiteral("GL Account '4011' not found...\nEnter a different account number or press Esc to undo");
    // These are the IDs AddAccount gave to accounts 4000 and 4910.
    const QVariant sales4000 = 4, other4910 = 5;
    // For example, in the case where "Warn if before 13" is refused, the form stays open with 9
    // still typed. After Esc puts WPeriodFromPP back to 1, OK stores 9 and 1.
    const Case cases[] = {
        {"Warn if after 9, the currency button, Warn if before 2, OK",
         {{"WPeriodToPP", "9", Leave::CurrencyButton}, {"WPeriodFromPP", "2", Leave::OK}},
         {},
         {{"WPeriodToPP", 9}, {"WPeriodFromPP", 2}}},
        {"Warn if before 2, the currency button, Warn if after 9, OK",
         {{"WPeriodFromPP", "2", Leave::CurrencyButton}, {"WPeriodToPP", "9", Leave::OK}},
         {},
         {{"WPeriodToPP", 9}, {"WPeriodFromPP", 2}}},
        {"Default Period 11, the AR Options tab, Sales 4910, OK",
         {{"DefaultPeriodPP", "11", Leave::AROptionsTab}, {"Sales", "4910", Leave::OK}},
         {},
         {{"DefaultPeriodPP", 11}, {"DfltSalesGLAccountID", other4910}}},
        {"Sales 4910, the General tab, Default Period 11, OK",
         {{"Sales", "4910", Leave::GeneralTab}, {"DefaultPeriodPP", "11", Leave::OK}},
         {},
         {{"DefaultPeriodPP", 11}, {"DfltSalesGLAccountID", other4910}}},
        {"Warn if after 9, the currency button, Warn if before 13, OK: 13 refused",
         {{"WPeriodToPP", "9", Leave::CurrencyButton}, {"WPeriodFromPP", "13", Leave::OK}},
         period,
         {{"WPeriodToPP", 9}, {"WPeriodFromPP", 1}}},
        {"Default Period 11, the AR Options tab, Sales 4011, OK: 4011 refused",
         {{"DefaultPeriodPP", "11", Leave::AROptionsTab}, {"Sales", "4011", Leave::OK}},
         account,
         {{"DefaultPeriodPP", 11}, {"DfltSalesGLAccountID", sales4000}}},
        {"Warn if after 9, the focus onto Cancel, Warn if before 2, OK",
         {{"WPeriodToPP", "9", Leave::OntoCancel}, {"WPeriodFromPP", "2", Leave::OK}},
         {},
         {{"WPeriodToPP", 9}, {"WPeriodFromPP", 2}}},
        {"Sales 4910, the focus onto Cancel, Default Period 11, Tab, OK",
         {{"Sales", "4910", Leave::OntoCancel}, {"DefaultPeriodPP", "11", Leave::Tab}},
         {},
         {{"DefaultPeriodPP", 11}, {"DfltSalesGLAccountID", other4910}}},
        {"Sales 4011, the General tab: refused when left",
         {{"Sales", "4011", Leave::GeneralTab}},
         account,
         {{"DefaultPeriodPP", 6}, {"DfltSalesGLAccountID", sales4000}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The company as stored before: periods 6, 1 to 12, sales account 4000.
        db::Table t(company.db(), QStringLiteral("Company"));
        t.open();
        t.edit();
        t.setValue(QStringLiteral("DefaultPeriodPP"), 6);
        t.setValue(QStringLiteral("WPeriodFromPP"), 1);
        t.setValue(QStringLiteral("WPeriodToPP"), 12);
        t.setValue(QStringLiteral("DfltSalesGLAccountID"), sales4000);
        t.post();
        // A fresh form for each case, deleted at the end of the iteration.
        auto f = std::make_unique<TfrmCompany>(host);
        f->setAttribute(Qt::WA_DeleteOnClose, false);
        f->show();
        f->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(f.get()));
        // "Sales" selects the first account box, and any other name is a record field.
        auto boxOf = [&f](const char* box) {
            return qstrcmp(box, "Sales") == 0 ? f->editAccount[0] : f->fieldEdit(QString::fromLatin1(box));
        };
        // Changes page by clicking the centre of its tab, the way a user would.
        auto clickTab = [&f](int page) {
            QTest::mouseClick(f->pages->tabBar(), Qt::LeftButton, {}, f->pages->tabBar()->tabRect(page).center());
        };
        QLineEdit* last = nullptr;
        for (qsizetype step = 0; step < c.typing.size(); ++step) {
            const Typing& typing = c.typing[step];
            QLineEdit* box = boxOf(typing.box);
            ASSERT_NE(box, nullptr);
            last = box;
            // A box on another page is reached by clicking that page's tab. This click also leaves
            // the previous box, as the tab cases do.
            for (int page = 0; page < f->pages->count(); ++page)
                if (f->pages->widget(page)->isAncestorOf(box) && f->pages->currentIndex() != page) clickTab(page);
            // Clicking the box gives it the focus at once, which the next line checks.
            QTest::mouseClick(box, Qt::LeftButton);
            ASSERT_TRUE(box->hasFocus());
            box->selectAll();
            QTest::keyClicks(box, QString::fromLatin1(typing.text));
            ModalPrompt prompt;
            // Only the last step of a case with a refusal expects a box.
            const bool refused = step == c.typing.size() - 1 && !c.refusal.isEmpty();
            if (refused) prompt.expect(c.refusal);
            switch (typing.leave) {
            // The currency button opens the list window. Closing it and reactivating the form
            // brings the focus back before the next step.
            case Leave::CurrencyButton:
                QTest::mouseClick(f->btnCurrency, Qt::LeftButton);
                ASSERT_TRUE(QTest::qWaitForWindowActive(&currencies)) << "the Currencies list";
                currencies.close();
                f->activateWindow();
                ASSERT_TRUE(QTest::qWaitForWindowActive(f.get()));
                break;
            case Leave::GeneralTab: clickTab(0); break;
            case Leave::AROptionsTab: clickTab(2); break;
            case Leave::OntoCancel: {
                // Pressing on Cancel, moving off by (-5, -5) and releasing there gives Cancel the
                // focus without a click, so the form stays open.
                const QPoint off(-5, -5);
                QTest::mousePress(f->btnCancel, Qt::LeftButton);
                QTest::mouseMove(f->btnCancel, off);
                QTest::mouseRelease(f->btnCancel, Qt::LeftButton, {}, off);
                ASSERT_TRUE(f->btnCancel->hasFocus());
                ASSERT_TRUE(f->isVisible()) << "Cancel not pressed";
                break;
            }
            case Leave::Tab: QTest::keyClick(box, Qt::Key_Tab); break;
            case Leave::OK: QTest::mouseClick(f->btnOK, Qt::LeftButton); break;
            }
            // Runs any work the focus change deferred before counting message boxes.
            ASSERT_TRUE(deferredStepsRun());
            if (refused) {
                EXPECT_TRUE(QTest::qWaitFor([&prompt] { return prompt.allUsed(); }, 10000));
                f->activateWindow();
                EXPECT_TRUE(QTest::qWaitForWindowActive(f.get()));
            }
            // A refusal shows exactly one box, and every other step shows none.
            EXPECT_EQ(prompt.seenTexts().size(), refused ? 1 : 0) << "one refusal, one box";
        }
        if (!c.refusal.isEmpty()) {
            EXPECT_TRUE(f->isVisible()) << "the form stays open";
            // After a refusal the refused box has the focus and sits on the current page.
            EXPECT_TRUE(QTest::qWaitFor([last] { return last->hasFocus(); }, 10000)) << "the refused box has the focus";
            EXPECT_TRUE(f->pages->widget(f->pages->currentIndex())->isAncestorOf(last)) << "on its page";
            EXPECT_EQ(last->text(), QString::fromLatin1(c.typing.last().text));
            // Every box typed into, whether refused or not, still shows its typing.
            for (const Typing& typing : c.typing)
                EXPECT_EQ(boxOf(typing.box)->text(), QString::fromLatin1(typing.text)) << typing.box << ": still as typed";
            // A refused OK stores neither the refused box nor the other box.
            EXPECT_EQ(stored(QStringLiteral("DefaultPeriodPP")), QVariant(6)) << "nothing stored";
            EXPECT_EQ(stored(QStringLiteral("WPeriodToPP")), QVariant(12)) << "nothing stored";
            // Esc undoes only the refused box. The OK that follows stores the other box's typing.
            QTest::keyClick(last, Qt::Key_Escape);
            QTest::mouseClick(f->btnOK, Qt::LeftButton);
        } else if (c.typing.last().leave != Leave::OK) {
            QTest::mouseClick(f->btnOK, Qt::LeftButton);
        }
        EXPECT_FALSE(f->isVisible()) << "OK closed the form";
        // Checks each stored value the case lists, after OK or after Esc and OK.
        for (const auto& [field, value] : c.stored) EXPECT_EQ(stored(field), value) << field.toStdString();
    }
}

TEST_P(CompanyFormTest, DefaultAccountsAreTypedByNumber)
{
    db::Table a(company.db(), QStringLiteral("GLAccnt"));
    a.open();
    database::AddAccount(a, QStringLiteral("4000"), QStringLiteral("Sales"), 3, 4, false);
    form->show(); // shown afresh, it picks up the new account in its lists
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));

    QLineEdit* sales = form->editAccount[0];
    // accountEditExit looks up the number 4000 and puts ID 4 in the record. The combo beside it
    // shows the account's name.
    sales->setText(QStringLiteral("4000"));
    form->accountEditExit(0);
    EXPECT_EQ(form->tblCompany().value(QStringLiteral("DfltSalesGLAccountID")), QVariant(4));
    EXPECT_EQ(form->cboAccount[0]->currentText(), QStringLiteral("Sales"));

    form->pages->setCurrentIndex(2);
    sales->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([sales] { return sales->hasFocus(); }, 10000));
    sales->selectAll();
    QTest::keyClicks(sales, QStringLiteral("4001"));
    // 4001 matches no account, so leaving the box throws UserError.
    try {
        form->accountEditExit(0);
        ADD_FAILURE() << "accepted";
    } catch (const UserError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("GL Account '4001' not found...\nEnter a different account number or "
                                              "press Esc to undo"));
    }
    // Esc puts back the number last taken, 4000.
    QTest::keyClick(sales, Qt::Key_Escape);
    EXPECT_EQ(sales->text(), QStringLiteral("4000"));

    // An emptied box clears the record's field to null.
    sales->clear();
    form->accountEditExit(0);
    EXPECT_TRUE(form->tblCompany().isNull(QStringLiteral("DfltSalesGLAccountID")));
    // The table itself refuses an ID that is no account.
    EXPECT_THROW(form->tblCompany().setValue(QStringLiteral("DfltCOGSGLAccountID"), 99), UserError) << "an ID that is no account";
}

// The number box beside each default-account combo follows the combo: every
// way a user takes an account there (a key, the wheel, a row of the open
// list, Delete and then a key) shows the account's number beside it, and OK
// stores that account.
TEST_P(CompanyFormTest, DefaultAccountNumbersFollowTheirCombos)
{
    // By name: Cost of Sales, Inventory, Sales, Services, Wages.
    struct Account {
        // An account's ID, number and name.
        int id;
        const char* number;
        const char* name;
    };
    // The combo lists accounts by name. From Sales (13), Down takes Services (14) and End takes
    // Wages (15). One wheel notch down also takes 14, a click on Inventory takes 12, and Delete
    // then Down starts again at the first entry, Cost of Sales (11).
    const Account accounts[] = {{11, "5000", "Cost of Sales"}, {12, "1300", "Inventory"}, {13, "4000", "Sales"},
                                {14, "4100", "Services"},      {15, "6000", "Wages"}};
    {
        db::Table a(company.db(), QStringLiteral("GLAccnt"));
        a.open();
        for (const Account& acc : accounts) database::AddAccount(a, acc.number, acc.name, 3, acc.id, false);
    }
    // Gives the number of an account by ID, or empty text for an unknown ID.
    const auto numberOf = [&](int id) {
        for (const Account& acc : accounts)
            if (acc.id == id) return QString::fromLatin1(acc.number);
        return QString();
    };
    const int sales = 13;

    // Returns a step that focuses the combo and presses one key.
    const auto key = [](Qt::Key k) {
        return [k](ui::LookupCombo* combo) {
            combo->setFocus();
            QTest::keyClick(combo, k);
        };
    };
    const auto wheelDown = [](ui::LookupCombo* combo) {
        const QPointF at(combo->width() / 2.0, combo->height() / 2.0);
        // An angle delta of -120 on the y axis is one wheel notch toward the user, the wheel's
        // downward direction in Qt.
        QWheelEvent turn(at, combo->mapToGlobal(at), {}, QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(combo, &turn);
    };
    // A click on "Inventory" in the list the combo drops down.
    const auto clickInList = [](ui::LookupCombo* combo) {
        combo->setFocus();
        // F4 opens the drop-down list of a Qt combo box.
        QTest::keyClick(combo, Qt::Key_F4);
        QAbstractItemView* view = boxOf(combo)->view();
        ASSERT_TRUE(QTest::qWaitFor([view] { return view->isVisible(); })) << "the list drops down";
        const int row = boxOf(combo)->findText(QStringLiteral("Inventory"));
        ASSERT_GE(row, 0);
        // Builds the row's index in the column the box shows, scrolls it into view and clicks its
        // centre.
        const QModelIndex index = view->model()->index(row, boxOf(combo)->modelColumn());
        view->scrollTo(index);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
    };
    // Delete empties the combo and its number box. Down then takes the first account by name.
    const auto deleteThenDown = [&](ui::LookupCombo* combo) {
        key(Qt::Key_Delete)(combo);
        // Finds the combo's row from its position in cboAccount.
        const int row = int(std::find(std::begin(form->cboAccount), std::end(form->cboAccount), combo) - std::begin(form->cboAccount));
        EXPECT_EQ(form->editAccount[row]->text(), QString()) << "Delete clears the number";
        key(Qt::Key_Down)(combo);
    };
    // A number typed into the box beside the combo and not yet taken, then the wheel over the combo.
    const auto typedThenWheel = [&](ui::LookupCombo* combo) {
        const int row = int(std::find(std::begin(form->cboAccount), std::end(form->cboAccount), combo) - std::begin(form->cboAccount));
        QLineEdit* number = form->editAccount[row];
        number->setFocus();
        number->selectAll();
        QTest::keyClicks(number, QStringLiteral("6000"));
        // The typed 6000 is never taken, so the wheel must move on from the stored Sales (13) to
        // Services (14), not to Wages.
        wheelDown(combo);
    };
    const struct {
        const char* how;
        std::function<void(ui::LookupCombo*)> take;
        int taken; // the account the row then holds
    } ways[] = {
        {"Down", key(Qt::Key_Down), 14},
        {"End", key(Qt::Key_End), 15},
        {"the wheel", wheelDown, 14},
        {"6000 typed beside it, then the wheel", typedThenWheel, 14},
        {"a click in the open list", clickInList, 12},
        {"Delete, then Down", deleteThenDown, 11},
    };
    const char* rows[] = {"Sales", "Cost of Goods Sold", "Inventory"};
    const QString fields[] = {QStringLiteral("DfltSalesGLAccountID"), QStringLiteral("DfltCOGSGLAccountID"),
                              QStringLiteral("DfltInventoryGLAccountID")};
    // Three rows times six ways gives 18 runs, each starting from a fresh form.
    for (int row = 0; row < 3; ++row) {
        for (const auto& way : ways) {
            SCOPED_TRACE(std::string(rows[row]) + ": " + way.how);
            // Every row holds Sales, and the window opens afresh on them.
            storeAccounts(sales, sales, sales);
            delete form;
            form = new TfrmCompany(host);
            form->setAttribute(Qt::WA_DeleteOnClose, false);
            form->show();
            form->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(form));
            form->pages->setCurrentIndex(2);
            ui::LookupCombo* combo = form->cboAccount[row];
            QLineEdit* number = form->editAccount[row];
            ASSERT_EQ(number->text(), numberOf(sales));

            way.take(combo);
            // A fatal assertion inside a way's lambda only returns from the lambda, so the test
            // stops here instead.
            if (HasFatalFailure()) return;
            // Closes a list still open, so the click on OK reaches the button.
            if (combo->popupShown()) combo->hidePopup();
            // Waits up to 5 s for the combo to hold the account taken.
            QTRY_COMPARE_WITH_TIMEOUT(combo->chosenKey(), QVariant(way.taken), 5000);
            EXPECT_EQ(form->tblCompany().value(fields[row]), QVariant(way.taken)) << "the record holds the account taken";
            EXPECT_EQ(number->text(), numberOf(way.taken)) << "the number box shows the account taken";

            // OK must close the form and store only the changed row. The other two rows keep
            // Sales.
            QTest::mouseClick(form->btnOK, Qt::LeftButton);
            EXPECT_FALSE(form->isVisible()) << "OK closed the window";
            EXPECT_EQ(stored(fields[row]), QVariant(way.taken)) << "OK stored the account taken";
            for (int other = 0; other < 3; ++other) {
                if (other == row) continue;
                EXPECT_EQ(stored(fields[other]), QVariant(sales)) << "another row kept its account";
            }
        }
    }
}

// The name generator makes the engine part of each test name.
INSTANTIATE_TEST_SUITE_P(Engines, CompanyFormTest, ::testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL),
                         [](const auto& info) { return std::string(info.param == db::Engine::SQLite ? "SQLite" : "PostgreSQL"); });

} // namespace
} // namespace kt7::test
