// GL History: the filter, the rows and texts shown, the drill-downs with their
// rights, the export and opening the history of one account.
#include "support/CompanyFixture.h"
#include "support/FixtureRows.h"
#include "support/ScriptedPrompt.h"
#include "support/WindowSteps.h"

#include "ledger/GLAccountsForm.h"
#include "ledger/GLHistoryFilterForm.h"
#include "ledger/GLHistoryForm.h"
#include "ledger/JVForm.h"
#include "ledger/LedgerWindows.h"
#include "platform/db/Query.h"
#include "platform/system/Error.h"
#include "platform/system/Paths.h"
#include "platform/ui/WindowRegistry.h"
#include "shell/KT7Form.h"
#include "shell/ModuleWindows.h"
#include "shell/Rights.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <map>

namespace kt7::test {
namespace {

using ledger::GLHistoryChoice;
using ledger::GLHistorySource;
using ledger::TfrmGLHistory;
using ledger::TfrmGLHistoryFilter;

// Wraps a count of cents as a Money inside a QVariant for insertRow, so 10000 is stored as 100.00.
QVariant money(qint64 cents) { return QVariant::fromValue(Money::fromCents(cents)); }

// Rights source for the main window: the map lists the rights granted or refused, and a right not
// in the map is reported as unknown (nullopt) rather than refused.
class Users : public shell::RightsSource {
public:
    std::map<QString, bool> rights;
    bool anyUser() override { return true; }
    std::optional<bool> right(const QString&, const QString& name) override
    {
        const auto r = rights.find(name);
        return r == rights.end() ? std::nullopt : std::optional<bool>(r->second);
    }
    // True only when the right is in the map and set; count is checked first so operator[] never
    // adds a missing name.
    bool anyUserWithRight(const QString& name) override { return rights.count(name) && rights[name]; }
};

class GLHistoryTest : public EngineCompanyTest {
protected:
    void SetUp() override
    {
        EngineCompanyTest::SetUp();
        if (IsSkipped()) return;
        insertRow(db(), "Company", {{"CompanyNo", 1}, {"FiscalYear", 2008}});
        cash = addAccount(db(), "1000", "Cash", 1);
        sales = addAccount(db(), "4000", "Sales", 3);
        rent = addAccount(db(), "5000", "Rent", 4);
        // AB is a sub-account at the second level; row 1 carries it as SubAccount2ID, and the grid
        // shows it as 1000- -AB with the first level empty.
        ab = addSubAccount(db(), 2, "AB", "Alberta");
        // JV 1001 in 3/2008; JV 1002 in 4/2008, auto-reversed in 5/2008; an AP invoice's voucher in 12/2007.
        jv(1, 2008, 3, 1001, "GL", "JV");
        jv(2, 2008, 4, 1002, "GL", "JV");
        jv(3, 2007, 12, 1001, "AP", "Inv");
        // History rows 1 to 8: each voucher's lines sum to zero, rows 5 and 6 are the reversal
        // with no JVID, and rows 7 and 8 point at AP invoice 77 with a description holding a comma
        // and quotes for the export.
        hist(1, cash, ab, 2008, 3, 1001, "GL", "JV", QDate(2008, 3, 5), 10000, "Cash sale", 1);
        hist(2, sales, 0, 2008, 3, 1001, "GL", "JV", QDate(2008, 3, 5), -10000, "Cash sale", 1);
        hist(3, rent, 0, 2008, 4, 1002, "GL", "JV", QDate(2008, 4, 30), 5000, "Accrued rent", 2);
        hist(4, cash, 0, 2008, 4, 1002, "GL", "JV", QDate(2008, 4, 30), -5000, "Accrued rent", 2);
        hist(5, rent, 0, 2008, 5, 1002, "GL", "JVR", QDate(2008, 5, 1), -5000, "Accrued rent", 0);
        hist(6, cash, 0, 2008, 5, 1002, "GL", "JVR", QDate(2008, 5, 1), 5000, "Accrued rent", 0);
        hist(7, rent, 0, 2007, 12, 1001, "AP", "Inv", QDate(2007, 12, 20), 2500, "Office, \"rush\"", 3, 77);
        hist(8, cash, 0, 2007, 12, 1001, "AP", "Inv", QDate(2007, 12, 20), -2500, "Office, \"rush\"", 3, 77);
        main = std::make_unique<shell::TfrmKT7>(); // the rights check asks the main window
        main->setUsers(&users);
        // The history window under test; TearDown deletes it along with the other windows.
        window = new TfrmGLHistory;
    }
    void TearDown() override
    {
        // Every window but the main one is deleted first, then the main window, and then the fake
        // frmAPInvoice factory of the drill-down test is unregistered so it cannot reach later
        // tests.
        for (QWidget* w : ui::windowsInCreationOrder())
            if (!qobject_cast<shell::TfrmKT7*>(w)) delete w;
        main.reset();
        shell::unregisterWindowFactory(QStringLiteral("frmAPInvoice"));
        EngineCompanyTest::TearDown();
    }
    void jv(int id, int year, int period, int number, const char* source, const char* type)
    {
        // Each voucher is posted, dated the first day of its period, with an amount of 100.00.
        insertRow(db(), "JV",
                  {{"JVID", id},
                   {"GLYear", year},
                   {"GLPeriod", period},
                   {"JVNumber", number},
                   {"Source", source},
                   {"TransType", type},
                   {"TransDate", QDate(year, period, 1)},
                   {"JVAmount", money(10000)},
                   {"Posted", true}});
    }
    void hist(int id, int account, int sub2, int year, int period, int number, const char* source, const char* type, QDate date,
              qint64 cents, const char* text, int jvId, int apInvoiceId = 0)
    {
        QVariantMap row{{"GLHistID", id},         {"GLAccountID", account},
                        {"GLYear", year},         {"GLPeriod", period},
                        {"JVNumber", number},     {"Source", source},
                        {"TransType", type},      {"TransDate", date},
                        {"Amount", money(cents)}, {"TransDescription", QString::fromUtf8(text)}};
        // Optional links are set only when nonzero, so a zero leaves the column NULL.
        if (sub2) row["SubAccount2ID"] = sub2;
        if (jvId) row["JVID"] = jvId;
        if (apInvoiceId) row["APInvoiceID"] = apInvoiceId;
        insertRow(db(), "GLHist", row);
    }
    // The history ids shown, in order.
    QList<int> shown()
    {
        QList<int> ids;
        db::Table& t = *window->tblGLHist;
        // Walks the window's table from the first row to the end, then goes back to the first row,
        // so calling it changes the current row.
        for (t.first(); !t.eof(); t.next()) ids << t.asInteger("GLHistID");
        t.first();
        return ids;
    }
    // Makes the history row with this id current; a missing id fails the test.
    void locate(int glHistId) { ASSERT_TRUE(window->tblGLHist->locate({"GLHistID"}, {glHistId})); }
    // Turns security on for user bob, whose rights are exactly those in the map; the window checks
    // them through the main window's users.
    void security(std::map<QString, bool> rights)
    {
        users.rights = std::move(rights);
        main->SecurityActive = true;
        main->CurrentUser = QStringLiteral("bob");
    }
    // Builds the refusal bob is shown: refusal("JVs") gives "bob is not allowed access to JVs.".
    static QString refusal(const QString& label) { return QStringLiteral("bob is not allowed access to ") + label + QLatin1Char('.'); }

    int cash = 0, sales = 0, rent = 0, ab = 0;
    TfrmGLHistory* window = nullptr;
    Users users;
    std::unique_ptr<shell::TfrmKT7> main;
};

// Newest first means year, then period, descending, and within a period the higher id first:
// 2008/5 gives 6, 5, then 2008/4 gives 4, 3, and so on down to 2007/12 with 8, 7.
TEST_P(GLHistoryTest, FilterChoosesTheRowsNewestFirst)
{
    struct Case {
        const char* name;
        GLHistoryChoice choice;
        QList<int> ids;
    };
    // Builds a choice in which 0 for the account or type, and an empty year or period, mean no
    // filter on that field.
    auto choice = [](int account, int type, GLHistorySource source, std::optional<int> year, std::optional<int> period) {
        GLHistoryChoice c;
        c.glAccountId = account;
        c.accountType = type;
        c.source = source;
        c.year = year;
        c.period = period;
        return c;
    };
    const auto none = GLHistorySource::None;
    // The last case shows that a year of 8 is matched as written, so no row of 2008 comes back.
    const QList<Case> cases = {
        {"everything", {}, {6, 5, 4, 3, 2, 1, 8, 7}},
        {"one account, every sub-account", choice(cash, 0, none, {}, {}), {6, 4, 1, 8}},
        {"account and year", choice(cash, 0, none, 2008, {}), {6, 4, 1}},
        {"account, year and period", choice(cash, 0, none, 2008, 4), {4}},
        {"period of every year", choice(0, 0, none, {}, 12), {8, 7}},
        {"year and period", choice(0, 0, none, 2008, 5), {6, 5}},
        {"an account type", choice(0, 4, none, {}, {}), {5, 3, 7}},
        {"GL vouchers of a year", choice(0, 0, GLHistorySource::GLJVs, 2008, {}), {6, 5, 4, 3, 2, 1}},
        {"AP invoices", choice(0, 0, GLHistorySource::APInvoices, {}, {}), {8, 7}},
        {"type and source together", choice(0, 1, GLHistorySource::APInvoices, 2007, 12), {8}},
        {"a two-digit year is year 8", choice(0, 0, none, 8, {}), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case replaces the previous choice and FormShow reruns the query; the title says
        // Filtered exactly when filters() reports a filter.
        window->applyChoice(c.choice);
        window->FormShow();
        EXPECT_EQ(shown(), c.ids);
        EXPECT_EQ(window->windowTitle(), c.choice.filters() ? "GL History (Filtered)" : "GL History");
    }
}

// The type filter is read from the accounts when the query runs: after Sales moves from type 3 to
// type 4, a refresh drops row 2 under type 3, and type 4 then picks it up beside the rent rows.
TEST_P(GLHistoryTest, TypeFilterFollowsAnEditedAccountType)
{
    GLHistoryChoice c;
    c.accountType = 3; // revenue
    window->applyChoice(c);
    EXPECT_EQ(shown(), QList<int>({2}));
    db::Query q(db());
    q.lines() << R"(UPDATE "GLAccnt" SET "AccountType" = 4 WHERE "GLAccountID" = :id)";
    q.bind("id", sales);
    q.exec();
    window->mnuRefreshClick();
    EXPECT_EQ(shown(), QList<int>());
    c.accountType = 4;
    window->applyChoice(c);
    EXPECT_EQ(shown(), QList<int>({5, 3, 2, 7}));
}

// Ctrl+End over a type filter goes to the last row of that type in the list's
// order, not to the last row of the list, with more rows of every type after
// the ones the fixture holds than the grid reads at once; Up walks back
// through the rows of that type.
TEST_P(GLHistoryTest, CtrlEndAfterATypeFilterStandsOnTheLastRowOfThatType)
{
    // 600 rows in 2008, periods 6 to 11, over cash, sales and rent in turn.
    const QString insert = QStringLiteral(
        R"(INSERT INTO "GLHist" ("GLHistID", "GLAccountID", "GLYear", "GLPeriod", "Source", "TransType", "JVNumber", "TransDate", "Amount"))");
    // Accounts by i % 3 are 0 cash, 1 sales and 2 rent; the rows get ids 101 to 700, periods 6 to
    // 11 by i % 6, and JV numbers 2001 to 2600.
    const QString account = QStringLiteral("CASE i % 3 WHEN 0 THEN %1 WHEN 1 THEN %2 ELSE %3 END").arg(cash).arg(sales).arg(rent);
    const QString rows = QStringLiteral("SELECT 100 + i, ") + account + QStringLiteral(", 2008, 6 + i % 6, 'GL', 'JV', 2000 + i, ");
    db::Query q(db());
    // SQLite builds the 600 numbers with a recursive CTE and formats the date with printf;
    // PostgreSQL uses generate_series and make_date.
    if (db().engine() == db::Engine::SQLite)
        q.lines() << "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 600)" << insert
                  << rows + QStringLiteral("printf('2008-%02d-15', 6 + i % 6), 100 FROM n");
    else q.lines() << insert << rows + QStringLiteral("make_date(2008, 6 + i % 6, 15), 100 FROM generate_series(1, 600) AS i");
    q.exec();
    window->show();
    // Ctrl+End and Up reach the grid as key presses, and the current row is read back from the
    // table after each one.
    auto end = [&] {
        QTest::keyClick(window->grid, Qt::Key_End, Qt::ControlModifier);
        return window->tblGLHist->asInteger("GLHistID");
    };
    auto up = [&] {
        QTest::keyClick(window->grid, Qt::Key_Up);
        return window->tblGLHist->asInteger("GLHistID");
    };
    EXPECT_EQ(end(), 7); // the whole list ends with the rent line of 12/2007

    GLHistoryChoice c;
    c.accountType = 1; // cash: rows 6, 4, 1 of 2008, then row 8 of 2007
    window->applyChoice(c);
    window->FormShow();
    // The added cash rows (i a multiple of 3) all fall in periods 6 to 11 of 2008, which sort
    // before period 5, so the type's last row is still row 8 of 2007; Up then goes through 1, 4
    // and 6.
    EXPECT_EQ(end(), 8);
    EXPECT_EQ(up(), 1);
    EXPECT_EQ(up(), 4);
    EXPECT_EQ(up(), 6);
    EXPECT_EQ(up(), 100 + 6); // before them the last of period 6: its lowest number, i = 6

    c.accountType = 4; // rent: rows 5 and 3 of 2008, then row 7 of 2007
    window->applyChoice(c);
    window->FormShow();
    EXPECT_EQ(end(), 7);
    EXPECT_EQ(up(), 3);
    EXPECT_EQ(up(), 5);
}

TEST_P(GLHistoryTest, GridShowsPeriodSourceAccountAndName)
{
    // Showing the window fills the grid; column 0 is the period and year, 1 the date, 3 the source
    // and type, 5 the amount, 6 the account with its sub-accounts, and 7 the name.
    window->show();
    // Rows newest first: 6 (cash, 5/2008 JVR) ... 1 (cash-AB, 3/2008).
    EXPECT_EQ(window->cellText(0, 0), "5/2008");
    EXPECT_EQ(window->cellText(0, 1), "01 May 08");
    EXPECT_EQ(window->cellText(0, 3), "GL JVR");
    EXPECT_EQ(window->cellText(0, 5), "50.00");
    EXPECT_EQ(window->cellText(0, 6), "1000");
    EXPECT_EQ(window->cellText(5, 5), "100.00");
    EXPECT_EQ(window->cellText(5, 6), "1000- -AB");
    EXPECT_EQ(window->cellText(5, 7), "Cash - Alberta");
    EXPECT_EQ(window->cellText(4, 5), "100.00CR");
    EXPECT_EQ(window->cellText(6, 3), "AP Inv");
}

TEST_P(GLHistoryTest, FilterDialogRefusesTextThatIsNoNumber)
{
    window->show();
    TfrmGLHistoryFilter* f = TfrmGLHistoryFilter::instance();
    // The filter dialog is a single instance that is tied to this window before use.
    f->prepareFor(window);
    struct Case {
        const char* year;
        const char* period;
        const char* account;
        QString message;
    };
    // Years must be whole numbers from 0 to 2050 and periods 1 to 12; text after a number is
    // refused like any other non-number, and an unknown account is refused by its number.
    const QList<Case> cases = {
        {"20x8", nullptr, nullptr, "'20x8' is not a valid year...\nEnter a year from 0 to 2050"},
        {"2008 OR 1", nullptr, nullptr, "'2008 OR 1' is not a valid year...\nEnter a year from 0 to 2050"},
        {"2051", nullptr, nullptr, "'2051' is not a valid year...\nEnter a year from 0 to 2050"},
        {"2008", "13", nullptr, "'13' is not a valid period...\nEnter a period from 1 to 12"},
        {"2008", "x", nullptr, "'x' is not a valid period...\nEnter a period from 1 to 12"},
        {nullptr, nullptr, "9999", "Account no. '9999' not found"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        // Reset between cases, so an earlier case's text cannot cause the refusal.
        f->btnResetClick();
        if (c.year) {
            // setText raises no textEdited, so the signal is emitted by hand as typing would raise
            // it.
            f->yearBox->edit->setText(QString::fromLatin1(c.year));
            emit f->yearBox->edit->textEdited(f->yearBox->edit->text());
        }
        if (c.period) {
            f->periodBox->edit->setText(QString::fromLatin1(c.period));
            emit f->periodBox->edit->textEdited(f->periodBox->edit->text());
        }
        if (c.account) QTest::keyClicks(f->editGLAccount, QString::fromLatin1(c.account));
        try {
            f->btnOKClick();
            ADD_FAILURE() << "accepted";
        } catch (const UserError& e) {
            EXPECT_EQ(e.message(), c.message);
        }
        // After each refusal the window keeps all eight rows, unfiltered.
        EXPECT_FALSE(window->filtered());
        EXPECT_EQ(shown().size(), 8);
    }
    // A good year and period filter the window.
    f->btnResetClick();
    QTest::keyClicks(f->editGLAccount, "1000");
    // Typing the account number alone is enough to choose the account.
    EXPECT_EQ(f->GetGLAccountID(), cash) << "typing follows the number";
    f->yearBox->setValue(2008);
    f->btnOKClick();
    // Cash in 2008, every sub-account: rows 6, 4 and 1.
    EXPECT_EQ(shown(), QList<int>({6, 4, 1}));
    EXPECT_EQ(window->windowTitle(), "GL History (Filtered)");
}

// The account and the type never stand together: an account taken in the
// combo clears the type, while giving the account up (Delete, or Home or Up
// onto the empty row) leaves a chosen type alone, clearing the account's
// number beside the combo.
TEST_P(GLHistoryTest, GivingTheAccountUpKeepsTheTypeAndTakingOneClearsIt)
{
    window->show();
    TfrmGLHistoryFilter* f = TfrmGLHistoryFilter::instance();
    struct Case {
        const char* name;
        int typeDowns;       // Down keys in the type combo (1: Asset)
        QList<Qt::Key> keys; // in the account combo
        int type;            // the type left
        const char* number;  // the account edit's text left ("5000": rent chosen)
        QList<int> ids;      // the rows OK shows
    };
    const QList<Case> cases = {
        {"type, then Delete", 1, {Qt::Key_Delete}, 1, "", {6, 4, 1, 8}},
        {"type, then Home", 1, {Qt::Key_Home}, 1, "", {6, 4, 1, 8}},
        {"type, then Up", 1, {Qt::Key_Up}, 1, "", {6, 4, 1, 8}},
        {"type, then an account", 1, {Qt::Key_Down, Qt::Key_Down}, 0, "5000", {5, 3, 7}},
        {"an account, then Delete", 0, {Qt::Key_Down, Qt::Key_Delete}, 0, "", {6, 5, 4, 3, 2, 1, 8, 7}},
        {"an account, then Up onto the empty row", 0, {Qt::Key_Down, Qt::Key_Up}, 0, "", {6, 5, 4, 3, 2, 1, 8, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        f->btnResetClick();
        // The dialog is reset, tied to the window and activated, so the key clicks reach the
        // focused combo.
        f->prepareFor(window);
        ASSERT_NO_FATAL_FAILURE(activate(f));
        f->cboAccountType->setFocus();
        // One Down in the type combo takes index 1, Asset.
        for (int i = 0; i < c.typeDowns; ++i) QTest::keyClick(f->cboAccountType, Qt::Key_Down);
        f->cboGLAccount->setFocus();
        for (Qt::Key key : c.keys) QTest::keyClick(f->cboGLAccount, key);
        EXPECT_EQ(f->cboAccountType->currentIndex(), c.type);
        EXPECT_EQ(f->editGLAccount->text(), c.number);
        // A non-empty number means rent was taken, and an empty one means no account.
        EXPECT_EQ(f->GetGLAccountID(), *c.number ? rent : 0);
        f->btnOKClick();
        EXPECT_EQ(shown(), c.ids);
    }
}

TEST_P(GLHistoryTest, JVDrillDownOpensTheVoucherBehindTheRow)
{
    struct Case {
        int glHistId;
        int jvId; // 0: not found
    };
    // Rows 1, 3 and 8 carry JVIDs 1, 2 and 3; row 5, a reversal without a JVID, is still expected
    // to open voucher 2, the one numbered 1002.
    for (const Case c : {Case{1, 1}, Case{3, 2}, Case{5, 2}, Case{8, 3}}) {
        SCOPED_TRACE(c.glHistId);
        locate(c.glHistId);
        window->mnuJVClick();
        auto* form = ui::findWindow<ledger::TfrmJV>("frmJV");
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->entry().header().jvId, c.jvId);
        // Every voucher of the fixture is expected to show the same balanced totals.
        EXPECT_EQ(form->lblTotals->text(), "Debits: 100.00   Credits: 100.00CR");
        delete form;
    }
    // The voucher is gone: said so, nothing left open.
    db::Query q(db());
    q.lines() << R"(DELETE FROM "JV" WHERE "JVID" = 2)";
    q.exec();
    // Row 5 again, now that voucher 2 is gone: an information box names JV 1002 and no voucher
    // window is left open.
    locate(5);
    {
        ScriptedPrompt p;
        p.expect("JV '1002' not found...\nIt may have been deleted or purged.", "Information", ui::OK);
        window->mnuJVClick();
    }
    EXPECT_EQ(ui::findWindow("frmJV"), nullptr);
}

TEST_P(GLHistoryTest, DrillDownsCheckTheRightOfTheWindowTheyOpen)
{
    // Bob may open GL History but neither of the drill-down targets.
    security({{"GLHistory", true}});
    locate(1);
    {
        ScriptedPrompt p;
        p.expect(refusal("JVs"), ui::appTitle() + " Security", ui::OK);
        window->mnuSourceClick(); // a GL row's source is its voucher
    }
    EXPECT_EQ(ui::findWindow("frmJV"), nullptr);
    // An AP row's source is its invoice, which is guarded by the AP Invoices right.
    locate(7);
    {
        ScriptedPrompt p;
        p.expect(refusal("AP Invoices"), ui::appTitle() + " Security", ui::OK);
        window->mnuSourceClick();
    }
    security({{"GLHistory", true}, {"JVs", true}, {"APInvoices", true}});
    // With the right, the row opens the invoice window on its invoice.
    QList<int> located;
    shell::WindowFactory f;
    f.kind = shell::WindowKind::PerUse;
    f.create = [] { return new QWidget; };
    f.locate = [&](QWidget*, int id) {
        located << id;
        return id == 77;
    };
    shell::registerWindowFactory("frmAPInvoice", f);
    // Row 7 is still current from the refused attempt.
    window->mnuSourceClick();
    EXPECT_EQ(located, QList<int>({77}));
    ASSERT_NE(ui::findWindow("frmAPInvoice"), nullptr);
    ui::findWindow("frmAPInvoice")->close();
    // Registered again with a locate that always fails, so the user is told the source is missing,
    // quoted by the row's description.
    f.locate = [](QWidget*, int) { return false; };
    shell::registerWindowFactory("frmAPInvoice", f);
    {
        ScriptedPrompt p;
        p.expect("Source not found for 'Office, \"rush\"'...\nIt may have been purged.", "Information", ui::OK);
        window->mnuSourceClick();
    }
    // Row 1's source opens the voucher window on JV 1, which TearDown deletes later.
    locate(1);
    window->mnuSourceClick();
    auto* form = ui::findWindow<ledger::TfrmJV>("frmJV");
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->entry().header().jvId, 1);
}

// The export writes only the filtered rows, in their shown order: a header, quoted texts, empty
// sub-account fields, amounts as plain signed numbers (-5000 cents as -50), the date in the
// system's short format, CRLF line ends, and quotes inside a text doubled.
TEST_P(GLHistoryTest, ExportWritesTheShownRowsAndKeepsThePosition)
{
    GLHistoryChoice c;
    c.glAccountId = rent;
    window->applyChoice(c);
    locate(3);
    QTemporaryDir dir;
    const QString path = dir.filePath("GLHistory.txt");
    {
        ScriptedPrompt p;
        p.expectChoice(path);
        window->mnuExportClick();
    }
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QLocale locale = QLocale::system();
    // The expected dates use the system locale's short date format.
    auto date = [&](QDate d) { return locale.toString(d, QLocale::ShortFormat).toUtf8(); };
    const QByteArray expected =
        "GLAccount,Sub1,Sub2,Sub3,AccountName,Sub1Name,Sub2Name,Sub3Name,GLYear,Period,Source,JV no.,Date,Amount,Description\r\n"
        "\"5000\",,,,\"Rent\",,,,2008,5,\"GL JVR\",1002,"
        + date(QDate(2008, 5, 1))
        + ",-50,\"Accrued rent\"\r\n"
          "\"5000\",,,,\"Rent\",,,,2008,4,\"GL JV\",1002,"
        + date(QDate(2008, 4, 30))
        + ",50,\"Accrued rent\"\r\n"
          "\"5000\",,,,\"Rent\",,,,2007,12,\"AP Inv\",1001,"
        + date(QDate(2007, 12, 20)) + ",25,\"Office, \"\"rush\"\"\"\r\n";
    EXPECT_EQ(f.readAll(), expected);
    // The export leaves row 3 current.
    EXPECT_EQ(window->tblGLHist->asInteger("GLHistID"), 3);
}

TEST_P(GLHistoryTest, ChartOfAccountsOpensTheHistoryOfItsAccount)
{
    // Registers the ledger windows so the chart's History button can open frmGLHistory by name.
    ledger::registerLedgerWindows();
    auto* chart = new ledger::TfrmGLAccounts;
    ASSERT_TRUE(chart->LocateGLAccountID(rent));
    chart->btnHistoryClick();
    auto* w = ui::findWindow<TfrmGLHistory>("frmGLHistory");
    // The History button reuses the window made in SetUp rather than making a second one.
    ASSERT_EQ(w, window);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), "GL History (Filtered)");
    // Rent's rows with no year filter are 5, 3 and then 7 of 2007, and the filter dialog shows the
    // account's number.
    EXPECT_EQ(shown(), QList<int>({5, 3, 7}));
    EXPECT_EQ(TfrmGLHistoryFilter::instance()->editGLAccount->text(), "5000");
    // From GL Totals with a year.
    ledger::showGLHistoryFor(cash, 2008);
    // Cash in 2008 only; the year box holds 2008 and is not set to All.
    EXPECT_EQ(shown(), QList<int>({6, 4, 1}));
    EXPECT_EQ(TfrmGLHistoryFilter::instance()->yearBox->edit->text(), "2008");
    EXPECT_FALSE(TfrmGLHistoryFilter::instance()->yearBox->all());
}

// Each test runs once on SQLite and once on PostgreSQL.
INSTANTIATE_TEST_SUITE_P(Engines, GLHistoryTest, ::testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL), engineName);

} // namespace
} // namespace kt7::test
