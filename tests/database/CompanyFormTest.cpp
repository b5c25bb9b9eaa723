// Your Company: two-digit year entry, the fiscal year that typing may not move
// forward, the save checks and the year-end close.
#include "database/CompanyForm.h"

#include "database/GettingStartedForm.h"

#include "platform/db/Table.h"
#include "platform/system/Clock.h"
#include "platform/system/Error.h"
#include "support/CompanyFixture.h"
#include "support/DeferredSteps.h"
#include "support/PgSupport.h"
#include "support/ScriptedPrompt.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace kt7::test {
namespace {

using database::TfrmCompany;

class Host : public database::CompanyHost {
public:
    int refreshed = 0;
    bool remoteSession() const override { return false; }
    db::CompanyLocation companyLocation(const QString& f) const override { return db::CompanyLocation::local(f); }
    QString programDir() const override { return {}; }
    IniFile settings() const override { return IniFile(QString()); }
    void closeCompany() override {}
    bool openCompany(const QString&, const QString&) override { return false; }
    bool login() override { return false; }
    void enableMenus(bool) override {}
    void loadCompanyMenu() override {}
    void refreshCompanyRecord() override { ++refreshed; }
    bool checkAccess(const QString&, const QString&) override { return true; }
    bool editError(const QString&, const std::exception&) override { return false; }
};

TEST(TwoDigitYear, StoresFourDigitsOrRefuses)
{
    struct Case {
        QString text;
        QVariant stored;
        QString error;
    };
    const QString invalid = QStringLiteral("Warn After Period invalid...\nEnter year as 2 digits");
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
    for (const Case& c : cases) {
        try {
            const QVariant v = database::twoDigitYear(c.text, database::yearFieldLabel(QStringLiteral("WPeriodToYYYY")));
            EXPECT_TRUE(c.error.isEmpty()) << c.text.toStdString();
            EXPECT_EQ(v, c.stored) << c.text.toStdString();
        } catch (const UserError& e) {
            EXPECT_EQ(e.message(), c.error) << c.text.toStdString();
        }
    }
    EXPECT_EQ(database::twoDigitYearText(2008), QStringLiteral("08"));
    EXPECT_EQ(database::twoDigitYearText(QVariant()), QString());
}

class CompanyFormTest : public ::testing::TestWithParam<db::Engine> {
protected:
    void SetUp() override
    {
        KT7_SKIP_WITHOUT_PG(GetParam());
        setClock(&clock_);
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
        form = new TfrmCompany(host);
        form->setAttribute(Qt::WA_DeleteOnClose, false);
        form->FormShow();
    }
    void TearDown() override
    {
        delete form;
        database::setYearEndRun({});
        setClock(nullptr);
    }
    // The error a typed year gives, or "".
    QString typeYear(const QString& field, const QString& text)
    {
        try {
            form->setYearText(field, text);
        } catch (const UserError& e) {
            return e.message();
        }
        return {};
    }
    QVariant stored(const QString& field)
    {
        db::Table c(company.db(), QStringLiteral("Company"));
        c.open();
        return c.value(field);
    }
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

    FixedClock clock_{QDate(2026, 3, 14)};
    // Where PostgreSQL is missing the test is skipped; the local company is then unused.
    TempCompany company{GetParam() == db::Engine::PostgreSQL && !pgAvailable() ? db::Engine::SQLite : GetParam()};
    Host host;
    TfrmCompany* form = nullptr;
};

TEST_P(CompanyFormTest, ShowsYearsAsFourDigitsAndTakesThemAsTwo)
{
    EXPECT_EQ(form->editFiscalYear->text(), QStringLiteral("2008"));
    EXPECT_EQ(form->fieldEdit(QStringLiteral("WPeriodToYYYY"))->text(), QStringLiteral("2008"));
    // The box being typed in shows the two digits typed; leaving it shows four again.
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    form->editFiscalYear->setFocus();
    ASSERT_TRUE(deferredStepsRun());
    EXPECT_EQ(form->editFiscalYear->text(), QStringLiteral("08"));
    form->fieldEdit(QStringLiteral("WPeriodToYYYY"))->setFocus();
    ASSERT_TRUE(deferredStepsRun());
    EXPECT_EQ(form->editFiscalYear->text(), QStringLiteral("2008"));
    EXPECT_EQ(form->fieldEdit(QStringLiteral("WPeriodToYYYY"))->text(), QStringLiteral("08"));
    form->editCompanyName->setFocus();
    EXPECT_EQ(typeYear(QStringLiteral("WPeriodToYYYY"), QStringLiteral("09")), QString());
    EXPECT_EQ(typeYear(QStringLiteral("EPeriodFromYYYY"), QString()), QString());
    EXPECT_EQ(typeYear(QStringLiteral("DefaultPeriodYYYY"), QStringLiteral("2008")),
              QStringLiteral("Default Period invalid...\nEnter year as 2 digits"));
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
    EXPECT_EQ(typeYear(QStringLiteral("FiscalYear"), QStringLiteral("09")), QString()) << "nothing exists yet";
    form->btnCancelClick();

    // Each table in turn is the first holding a row: GL history, then AR
    // invoices, AP invoices and journal vouchers in front of it.
    const QList<QPair<QString, QString>> holders = {{"GLHist", "GL History exists"},
                                                    {"ARInv", "AR Invoice(s) exist"},
                                                    {"APInv", "AP Invoice(s) exist"},
                                                    {"JV", "Journal Voucher(s) exist"}};
    for (const auto& [table, what] : holders) {
        addRow(table);
        TfrmCompany f(host);
        f.setAttribute(Qt::WA_DeleteOnClose, false);
        f.FormShow();
        try {
            f.setYearText(QStringLiteral("FiscalYear"), QStringLiteral("09"));
            ADD_FAILURE() << table.toStdString() << ": accepted";
        } catch (const UserError& e) {
            EXPECT_EQ(e.message(), head + what + tail);
        }
        EXPECT_EQ(f.tblCompany().asInteger(QStringLiteral("FiscalYear")), 2008);
        f.setYearText(QStringLiteral("FiscalYear"), QStringLiteral("07")); // back is always allowed
        EXPECT_EQ(f.tblCompany().asInteger(QStringLiteral("FiscalYear")), 2007);
        f.btnCancelClick();
    }
}

TEST_P(CompanyFormTest, SavingChecksNameAndYearRange)
{
    EXPECT_EQ(typeYear(QStringLiteral("FiscalYear"), QStringLiteral("50")), QString()) << "1950 is backwards";
    EXPECT_EQ(form->tblCompany().asInteger(QStringLiteral("FiscalYear")), 1950);
    try {
        form->btnOKClick();
        ADD_FAILURE() << "saved 1950";
    } catch (const UserError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Fiscal Year must be between 1989 and 2050"));
    }
    EXPECT_EQ(form->tblCompany().state(), db::Table::State::Edit);
    form->setYearText(QStringLiteral("FiscalYear"), QStringLiteral("89"));
    form->editCompanyName->setText(QString());
    emit form->editCompanyName->textEdited(QString());
    try {
        form->btnOKClick();
        ADD_FAILURE() << "saved without a name";
    } catch (const UserError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Field 'Company Name' must have a value"));
    }
    EXPECT_EQ(stored(QStringLiteral("FiscalYear")), QVariant(2008));
}

TEST_P(CompanyFormTest, ClosingAChangedRecordAsksToSave)
{
    form->fieldEdit(QStringLiteral("Phone"))->setText(QStringLiteral("555-1234"));
    emit form->fieldEdit(QStringLiteral("Phone"))->textEdited(QStringLiteral("555-1234"));
    ScriptedPrompt prompt;
    prompt.expect(QStringLiteral("Do you want to save changes?"), ui::Cancel);
    EXPECT_FALSE(form->close());
    prompt.expect(QStringLiteral("Do you want to save changes?"), ui::Yes);
    EXPECT_TRUE(form->close());
    EXPECT_EQ(stored(QStringLiteral("Phone")), QVariant(QStringLiteral("555-1234")));
}

TEST_P(CompanyFormTest, YearEndCloseMovesYearAndWindowsAndLastsOnlyWhenSaved)
{
    int runs = 0;
    database::setYearEndRun([&](QWidget*) { return ++runs > 0; });
    const QString question =
        QStringLiteral("Year End: Permanently close 2008?\n\nGL balances have been carried forward, etc. so you can now print "
                       "financial statements for 2009.  You can leave 2008 open if there will be more transactions.");
    addRow(QStringLiteral("JV")); // the close moves the year although documents exist
    ScriptedPrompt prompt;
    prompt.expect(question, ui::Yes);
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
    form->btnCancelClick();
    EXPECT_EQ(stored(QStringLiteral("FiscalYear")), QVariant(2008)) << "cancel keeps the old year";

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
    form->setPeriodText(QStringLiteral("DefaultPeriodPP"), QString());
    form->setYearText(QStringLiteral("DefaultPeriodYYYY"), QString());
    ScriptedPrompt prompt;
    prompt.expect(QStringLiteral("Changes must be saved before year-end can proceed...\nSave now?"), ui::Yes);
    prompt.answerAnyWith(ui::Yes);
    form->btnYearEndClick();
    EXPECT_TRUE(stored(QStringLiteral("DefaultPeriodPP")).isNull()) << "saved before the run";
    EXPECT_TRUE(form->tblCompany().isNull(QStringLiteral("DefaultPeriodPP")));
    EXPECT_TRUE(form->tblCompany().isNull(QStringLiteral("DefaultPeriodYYYY")));
    EXPECT_EQ(form->tblCompany().asInteger(QStringLiteral("FiscalYear")), 2009);
}

TEST_P(CompanyFormTest, YearEndButtonNeedsAFiscalYear)
{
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
    EXPECT_EQ(form->tblCompany().asInteger(QStringLiteral("WPeriodToPP")), 12);
}

TEST_P(CompanyFormTest, EscPutsBackTheYearARefusalLeftTyped)
{
    addRow(QStringLiteral("JV"));
    form->editFiscalYear->setText(QStringLiteral("10"));
    EXPECT_NE(typeYear(QStringLiteral("FiscalYear"), QStringLiteral("10")), QString());
    EXPECT_EQ(form->editFiscalYear->text(), QStringLiteral("10"));
    QTest::keyClick(form->editFiscalYear, Qt::Key_Escape);
    EXPECT_EQ(form->editFiscalYear->text(), QStringLiteral("2008"));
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
        const char* field; // the record field, or "" for the sales account
        const char* typed;
        const char* refusal;
    };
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
        for (int i = 0; i < form->pages->count(); ++i)
            if (form->pages->widget(i)->isAncestorOf(edit)) form->pages->setCurrentIndex(i);
        edit->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(QTest::qWaitFor([edit] { return edit->hasFocus(); }, 10000));
        edit->selectAll();
        QTest::keyClicks(edit, QString::fromLatin1(c.typed));
        {
            ModalPrompt prompt;
            prompt.expect(QString::fromLatin1(c.refusal));
            QTest::keyClick(edit, Qt::Key_Tab);
            form->activateWindow(); // the window system's step once the box is gone
            EXPECT_TRUE(QTest::qWaitForWindowActive(form));
            EXPECT_EQ(prompt.seenTexts(), QStringList{QString::fromLatin1(c.refusal)}) << "one box";
        }
        EXPECT_TRUE(QTest::qWaitFor([edit] { return edit->hasFocus(); }, 10000)) << "the focus back on the entry";
        EXPECT_EQ(edit->text(), QString::fromLatin1(c.typed));
        EXPECT_EQ(form->tblCompany().value(field), before);
        QTest::keyClick(edit, Qt::Key_Escape);
    }
}

// A refused box keeps its text however the user left it (Tab, or a click on
// another box), and OK refuses it again with the same message: the window
// stays open with the focus on the box and the typing in it, and nothing is
// stored.
TEST_P(CompanyFormTest, OKRefusesAgainWhatARefusedBoxStillShows)
{
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    ScriptedPrompt nothingElse; // any other message fails the test
    enum class Leave { Tab, Click };
    struct Case {
        const char* field; // the record field, or "" for the sales account
        const char* typed;
        Leave leave;
        const char* refusal;
    };
    const char* period13 = "13 is not a valid value for field 'Warn After Period'. The allowed range is 1 to 12";
    const char* year2060 = "Warn After Period invalid...\nEnter year as 2 digits";
    const char* account = "GL Account '4010' not found...\nEnter a different account number or press Esc to undo";
    const Case cases[] = {
        {"WPeriodToPP", "13", Leave::Tab, period13},
        {"WPeriodToPP", "13", Leave::Click, period13},
        {"WPeriodToYYYY", "2060", Leave::Tab, year2060},
        {"WPeriodToYYYY", "2060", Leave::Click, year2060},
        {"FiscalYear", "100", Leave::Click, "Current Fiscal Year invalid...\nEnter year as 2 digits"},
        {"EPeriodFromPP", "0", Leave::Tab, "0 is not a valid value for field 'Error Before Period'. The allowed range is 1 to 12"},
        {"", "4010", Leave::Tab, account},
        {"", "4010", Leave::Click, account},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.typed + (c.leave == Leave::Tab ? " Tab" : " click"));
        const bool isAccount = !*c.field;
        QLineEdit* edit = isAccount ? form->editAccount[0] : form->fieldEdit(QString::fromLatin1(c.field));
        ASSERT_NE(edit, nullptr);
        QLineEdit* elsewhere = isAccount ? form->editAccount[1] : form->editCompanyName;
        const QString field = isAccount ? QStringLiteral("DfltSalesGLAccountID") : QString::fromLatin1(c.field);
        const QString refusal = QString::fromLatin1(c.refusal);
        const QVariant before = stored(field);
        form->pages->setCurrentIndex(isAccount ? 2 : 0);
        edit->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(QTest::qWaitFor([edit] { return edit->hasFocus(); }, 10000));
        edit->selectAll();
        QTest::keyClicks(edit, QString::fromLatin1(c.typed));
        {
            ModalPrompt prompt;
            prompt.expect(refusal);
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
            QTest::mouseClick(form->btnOK, Qt::LeftButton);
            form->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(form));
            EXPECT_EQ(prompt.seenTexts(), QStringList{refusal}) << "OK refuses it again";
        }
        EXPECT_TRUE(form->isVisible()) << "the form stays open";
        EXPECT_TRUE(QTest::qWaitFor([edit] { return edit->hasFocus(); }, 10000)) << "OK focuses the box";
        EXPECT_EQ(edit->text(), QString::fromLatin1(c.typed));
        EXPECT_EQ(stored(field), before) << "nothing stored";
        QTest::keyClick(edit, Qt::Key_Escape);
    }
}

TEST_P(CompanyFormTest, DefaultAccountsAreTypedByNumber)
{
    db::Table a(company.db(), QStringLiteral("GLAccnt"));
    a.open();
    database::AddAccount(a, QStringLiteral("4000"), QStringLiteral("Sales"), 3, 4, false);
    form->FormShow(); // picks up the new account in its lists

    QLineEdit* sales = form->editAccount[0];
    sales->setText(QStringLiteral("4000"));
    form->accountEditExit(0);
    EXPECT_EQ(form->tblCompany().value(QStringLiteral("DfltSalesGLAccountID")), QVariant(4));
    EXPECT_EQ(form->cboAccount[0]->currentText(), QStringLiteral("Sales"));

    sales->setText(QStringLiteral("4001"));
    try {
        form->accountEditExit(0);
        ADD_FAILURE() << "accepted";
    } catch (const UserError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("GL Account '4001' not found...\nEnter a different account number or "
                                              "press Esc to undo"));
    }
    QTest::keyClick(sales, Qt::Key_Escape);
    EXPECT_EQ(sales->text(), QStringLiteral("4000"));

    sales->clear();
    form->accountEditExit(0);
    EXPECT_TRUE(form->tblCompany().isNull(QStringLiteral("DfltSalesGLAccountID")));
    EXPECT_THROW(form->tblCompany().setValue(QStringLiteral("DfltCOGSGLAccountID"), 99), UserError) << "an ID that is no account";
}

INSTANTIATE_TEST_SUITE_P(Engines, CompanyFormTest, ::testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL),
                         [](const auto& info) { return std::string(info.param == db::Engine::SQLite ? "SQLite" : "PostgreSQL"); });

} // namespace
} // namespace kt7::test
