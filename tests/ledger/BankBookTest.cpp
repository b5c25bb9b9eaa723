// The bank book and the bank reconciliation over one bank account with a
// deposit, two cheques and a journal voucher posted through the ledger: the
// rows and the running balance, ticking and reconciling with the totals line,
// marks kept across a reopen, failures that mark nothing, the drill-downs and
// their rights, the menu and banks-list openers, and unposting a voucher whose
// lines are reconciled.
#include "support/CompanyFixture.h"
#include "support/LookupChoice.h"
#include "support/FixtureRows.h"
#include "support/ScriptedPrompt.h"

#include "ledger/BankBook.h"
#include "ledger/BankBookForm.h"
#include "ledger/BankRec.h"
#include "ledger/BankRecForm.h"
#include "ledger/BankingWindows.h"
#include "ledger/BanksForm.h"
#include "ledger/JVForm.h"
#include "ledger/JVPosting.h"
#include "ledger/JVUnpost.h"
#include "platform/db/Query.h"
#include "platform/ui/WindowRegistry.h"
#include "shell/KT7Form.h"
#include "shell/ModuleWindows.h"
#include "shell/Rights.h"

#include <QComboBox>
#include <QLabel>
#include <QTableWidget>
#include <QTest>
#include <map>

namespace kt7::test {
namespace {

using ledger::BankReconciliation;
using ledger::TfrmBankBook;
using ledger::TfrmBankRec;

QVariant money(qint64 cents) { return QVariant::fromValue(Money::fromCents(cents)); }

class Users : public shell::RightsSource {
public:
    std::map<QString, bool> rights;
    bool anyUser() override { return true; }
    std::optional<bool> right(const QString&, const QString& name) override
    {
        const auto r = rights.find(name);
        return r == rights.end() ? std::nullopt : std::optional<bool>(r->second);
    }
    bool anyUserWithRight(const QString& name) override { return rights.count(name) && rights[name]; }
};

class BankBookTest : public EngineCompanyTest {
protected:
    void SetUp() override
    {
        EngineCompanyTest::SetUp();
        if (IsSkipped()) return;
        insertRow(db(), "Company", {{"CompanyNo", 1}, {"FiscalYear", 2008}, {"DefaultCurrencyID", 1}});
        cash = addAccount(db(), "1000", "Bank", 1);
        savings = addAccount(db(), "1010", "Savings", 1);
        payables = addAccount(db(), "2000", "Payables", 2);
        receivables = addAccount(db(), "1200", "Receivables", 1);
        charges = addAccount(db(), "5000", "Bank charges", 4);
        insertRow(db(), "Bank", {{"BankID", 1}, {"BankName", "Main Bank"}, {"BankGLAccountID", cash}, {"CurrencyID", 1}});
        insertRow(db(), "Bank", {{"BankID", 2}, {"BankName", "Savings"}, {"BankGLAccountID", savings}, {"CurrencyID", 1}});
        insertRow(db(), "Bank", {{"BankID", 3}, {"BankName", "Euro Bank"}, {"BankGLAccountID", savings}, {"CurrencyID", 2}});
        insertRow(db(), "Vendor", {{"VendorID", 10000}, {"VendorNo", "ACME"}, {"VendorName", "Acme Supply"}});
        insertRow(db(), "Customer", {{"CustomerID", 10000}, {"CustomerNo", "BETA"}, {"CustomerName", "Beta Stores"}});
        // A deposit, a cheque, bank charges on the same day, a cheque to a vendor since deleted.
        voucher(1, 1001, "AR", "Pmt", QDate(2008, 3, 5), "Payment 555", {{cash, 50000}, {receivables, -50000}},
                {{"CustomerID", 10000}, {"PaymentID", 5}});
        voucher(2, 1002, "AP", "Chq", QDate(2008, 3, 10), "AP Cheque 1234", {{cash, -12000}, {payables, 12000}},
                {{"VendorID", 10000}, {"ChequeID", 7}});
        voucher(3, 1003, "GL", "JV", QDate(2008, 3, 10), "Bank charges", {{cash, -3000}, {charges, 3000}}, {});
        voucher(4, 1004, "AP", "Chq", QDate(2008, 3, 12), "AP Cheque 1235", {{cash, -8000}, {payables, 8000}},
                {{"VendorID", 99}, {"ChequeID", 8}});
        ledger::JVPostingRun(db()).run([](const QString&) { return false; });
        // The bank's ledger balance also has a sub-account row this year, and an older year.
        insertRow(db(), "GLActual",
                  {{"GLAccountID", cash}, {"SubAccount1ID", 1}, {"GLYear", 2008}, {"ActualBudget", "A"}, {"Amount3", money(1000)}});
        insertRow(
            db(), "GLActual",
            {{"GLAccountID", cash}, {"GLYear", 2007}, {"ActualBudget", "A"}, {"OpeningBal", money(99900)}, {"Amount12", money(5000)}});
        main = std::make_unique<shell::TfrmKT7>(); // the rights check asks the main window
        main->setUsers(&users);
    }
    void TearDown() override
    {
        for (QWidget* w : ui::windowsInCreationOrder())
            if (!qobject_cast<shell::TfrmKT7*>(w)) delete w;
        main.reset();
        shell::unregisterWindowFactory(QStringLiteral("frmARPayment"));
        shell::unregisterWindowFactory(QStringLiteral("frmBankBook"));
        shell::unregisterWindowFactory(QStringLiteral("frmBankRec"));
        EngineCompanyTest::TearDown();
    }
    void voucher(int id, int number, const char* source, const char* type, QDate date, const char* text, QList<QPair<int, qint64>> lines,
                 QVariantMap links)
    {
        QVariantMap header{{"JVID", id},         {"GLYear", date.year()},    {"GLPeriod", date.month()},
                           {"JVNumber", number}, {"Source", source},         {"TransType", type},
                           {"TransDate", date},  {"TransDescription", text}, {"JVAmount", money(std::abs(lines[0].second))},
                           {"Posted", false}};
        for (auto it = links.begin(); it != links.end(); ++it) header.insert(it.key(), it.value());
        insertRow(db(), "JV", header);
        int seq = 0;
        for (const auto& [account, cents] : lines)
            insertRow(db(), "JVDet", {{"JVID", id}, {"Seq", ++seq}, {"GLAccountID", account}, {"GLAmount", money(cents)}});
    }
    int scalar(const QString& sql)
    {
        db::Query q(db());
        q.lines() << sql;
        q.open();
        return q.next() ? q.value(0).toInt() : -1;
    }
    // The bank's history ids listed by the reconciliation, in order.
    QList<int> listed(TfrmBankRec* w)
    {
        QList<int> ids;
        db::Table& t = *w->tblGLHist;
        if (!t.isOpen()) return ids;
        const qint64 at = t.isEmpty() ? 0 : t.rowId();
        for (t.first(); !t.eof(); t.next()) ids << t.asInteger("GLHistID");
        if (at) t.gotoRowId(at);
        return ids;
    }
    // The history id of the voucher's line on the bank account.
    int bankLine(int jvId)
    {
        return scalar(QStringLiteral(R"(SELECT "GLHistID" FROM "GLHist" WHERE "JVID" = %1 AND "GLAccountID" = %2)").arg(jvId).arg(cash));
    }
    void locate(TfrmBankRec* w, int glHistId)
    {
        ASSERT_TRUE(w->tblGLHist->locate({"GLHistID"}, {glHistId}));
        w->grid->syncToCursor();
    }
    void security(std::map<QString, bool> rights)
    {
        users.rights = std::move(rights);
        main->SecurityActive = true;
        main->CurrentUser = QStringLiteral("bob");
    }
    static QString totals(const char* balance, const char* outstanding, const char* adjusted)
    {
        return QStringLiteral("Balance: %1       Outstanding: %2       Adjusted Balance: %3")
            .arg(QLatin1String(balance), QLatin1String(outstanding), QLatin1String(adjusted));
    }

    int cash = 0, savings = 0, payables = 0, receivables = 0, charges = 0;
    Users users;
    std::unique_ptr<shell::TfrmKT7> main;
};

TEST_P(BankBookTest, BankBookListsTheAccountWithItsRunningBalance)
{
    auto* w = new TfrmBankBook;
    w->SetBankID(1);
    w->show();
    const QStringList expected[] = {
        {"05 Mar 08", "Deposit", "Beta Stores (BETA)", "500.00", "500.00"},
        {"10 Mar 08", "1234", "Acme Supply (ACME)", "(120.00)", "380.00"},
        {"10 Mar 08", "", "Bank charges", "(30.00)", "350.00"},
        {"12 Mar 08", "1235", "", "(80.00)", "270.00"},
    };
    ASSERT_EQ(w->grid->rowCount(), 4);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 5; ++c) EXPECT_EQ(w->grid->item(r, c)->text(), expected[r][c]) << r << "," << c;
    EXPECT_EQ(w->grid->currentRow(), 3) << "the newest line is selected";

    // A bank whose account has no history shows one empty line.
    w->SetBankID(3);
    w->mnuRefreshClick();
    ASSERT_EQ(w->grid->rowCount(), 1);
    EXPECT_EQ(w->grid->item(0, 0), nullptr);

    // No bank chosen: the grid keeps what it showed.
    w->SetBankID(1);
    w->mnuRefreshClick();
    w->SetBankID(0);
    w->mnuRefreshClick();
    EXPECT_EQ(w->grid->rowCount(), 4);
    EXPECT_EQ(test::chosenRow(w->cboBank), -1);
}

TEST_P(BankBookTest, OnlyTheLastLinesShowButEveryLineCountsInTheBalance)
{
    ledger::PartyNames names(db());
    const ledger::BankBook book = ledger::readBankBook(db(), cash, names, 2);
    EXPECT_EQ(book.totalRows, 4);
    ASSERT_EQ(book.rows.size(), 2);
    EXPECT_EQ(book.rows[0].description, "Bank charges") << "same day: in the order posted";
    EXPECT_EQ(book.rows[0].balance, Money::fromCents(35000));
    EXPECT_EQ(book.rows[1].balance, Money::fromCents(27000));
    // At the full length of the window: 350 lines show lines 51 to 350.
    for (int i = 0; i < 346; ++i)
        insertRow(db(), "GLHist",
                  {{"GLAccountID", cash},
                   {"GLYear", 2008},
                   {"GLPeriod", 4},
                   {"JVNumber", 2000 + i},
                   {"Source", "GL"},
                   {"TransType", "JV"},
                   {"TransDate", QDate(2008, 4, 1)},
                   {"Amount", money(100)},
                   {"TransDescription", QString::number(i + 5)}});
    const ledger::BankBook full = ledger::readBankBook(db(), cash, names);
    EXPECT_EQ(full.totalRows, 350);
    ASSERT_EQ(full.rows.size(), 300);
    EXPECT_EQ(full.rows.first().description, "51");
    EXPECT_EQ(full.rows.first().balance, Money::fromCents(27000 + 47 * 100));
    EXPECT_EQ(full.rows.last().balance, Money::fromCents(27000 + 346 * 100));
}

TEST_P(BankBookTest, HomeCurrencyBankIsChosenByDefault)
{
    EXPECT_EQ(ledger::defaultBankID(db()), 1);
    db::Query q(db());
    q.lines() << R"(UPDATE "Company" SET "DefaultCurrencyID" = 5)";
    q.exec();
    EXPECT_EQ(ledger::defaultBankID(db()), 0);
    auto* w = new TfrmBankBook;
    w->SetBankID(1);
    w->show();
    w->SetDefaultBankID();
    w->FormShow();
    EXPECT_EQ(test::chosenRow(w->cboBank), -1);
    EXPECT_EQ(w->grid->rowCount(), 4) << "the grid as it was";
}

TEST_P(BankBookTest, ReconciliationTicksReconcilesAndKeepsItsMarks)
{
    auto* w = ledger::showBankRec(0); // the home currency's bank
    EXPECT_EQ(w->cboBank->currentText(), "Main Bank");
    const int deposit = bankLine(1), cheque = bankLine(2), charge = bankLine(3), cheque2 = bankLine(4);
    EXPECT_EQ(listed(w), QList<int>({deposit, cheque, charge, cheque2}));
    // Balance: every row of the account's latest year, the sub-account row included.
    EXPECT_EQ(w->lblTotals->text(), totals("280.00", "270.00", "10.00"));
    EXPECT_EQ(w->cellText(0, 0), "");
    EXPECT_EQ(w->cellText(0, 2), "3/2008");
    EXPECT_EQ(w->cellText(0, 3), "AR Pmt");
    EXPECT_EQ(w->cellText(0, 4), "Deposit");
    EXPECT_EQ(w->cellText(0, 5), "Beta Stores (BETA)");
    EXPECT_EQ(w->cellText(0, 6), "500.00");
    EXPECT_EQ(w->cellText(3, 5), "AP Cheque 1235") << "a vendor not found shows the line's own text";

    // A click in "Select" ticks the cheque.
    const QRect cell = w->grid->visualRect(w->grid->model()->index(1, 0));
    QTest::mouseClick(w->grid->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(w->cellText(1, 0), "Yes");
    EXPECT_EQ(w->lblTotals->text(), totals("280.00", "390.00", "(110.00)"));
    // "y" on a ticked line changes nothing; "n" unticks, "Y" ticks again.
    locate(w, cheque);
    EXPECT_FALSE(w->selectKey('y'));
    EXPECT_TRUE(w->selectKey('n'));
    EXPECT_EQ(w->lblTotals->text(), totals("280.00", "270.00", "10.00"));
    w->grid->setFocus();
    QTest::keyClick(w->grid, Qt::Key_Y);
    EXPECT_EQ(w->lblTotals->text(), totals("280.00", "390.00", "(110.00)"));
    // Enter goes to the next line; "y" ticks the deposit there.
    locate(w, deposit);
    QTest::keyClick(w->grid, Qt::Key_Return);
    EXPECT_EQ(w->tblGLHist->asInteger("GLHistID"), cheque);
    locate(w, deposit);
    EXPECT_TRUE(w->selectKey('Y'));
    EXPECT_EQ(w->lblTotals->text(), totals("280.00", "(110.00)", "390.00"));

    // Reconcile: the ticked lines leave the list, the totals stay.
    w->btnReconcileClick();
    EXPECT_EQ(listed(w), QList<int>({charge, cheque2}));
    EXPECT_EQ(w->lblTotals->text(), totals("280.00", "(110.00)", "390.00"));
    EXPECT_EQ(scalar(R"(SELECT COUNT(*) FROM "GLHist" WHERE "Reconciled" IS TRUE)"), 2);

    // Closed and opened again: the reconciled lines stay out, a tick stays on.
    locate(w, charge);
    EXPECT_TRUE(w->selectKey('y'));
    w->close(); // freed on close
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(ui::findWindow("frmBankRec"), nullptr);
    w = ledger::showBankRec(1);
    EXPECT_EQ(listed(w), QList<int>({charge, cheque2}));
    EXPECT_EQ(w->cellText(0, 0), "Yes");
    EXPECT_EQ(w->lblTotals->text(), totals("280.00", "(80.00)", "360.00"));

    // Unreconcile All brings the lines back, still ticked.
    {
        ScriptedPrompt p;
        p.expect(BankReconciliation::unreconcileQuestion(), "Confirm", ui::Yes);
        w->mnuUnreconcileClick();
    }
    EXPECT_EQ(listed(w), QList<int>({deposit, cheque, charge, cheque2}));
    EXPECT_EQ(w->cellText(0, 0), "Yes");
    EXPECT_EQ(w->lblTotals->text(), totals("280.00", "(80.00)", "360.00"));
    // Select None and Select All.
    w->btnSelectNoneClick();
    EXPECT_EQ(w->lblTotals->text(), totals("280.00", "270.00", "10.00"));
    w->btnSelectAllClick();
    EXPECT_EQ(w->lblTotals->text(), totals("280.00", "0.00", "280.00"));
    EXPECT_EQ(w->tblGLHist->asInteger("GLHistID"), cheque2) << "on the last line";
    EXPECT_EQ(scalar(R"(SELECT COUNT(*) FROM "GLHist" WHERE "Reconciling" IS TRUE)"), 4);
    // No bank: the list is closed, the totals line empty.
    w->SetBankID(0);
    w->mnuRefreshClick();
    EXPECT_TRUE(listed(w).isEmpty());
    EXPECT_EQ(w->lblTotals->text(), "");
}

TEST_P(BankBookTest, TotalsFollowTheRowsShownWhenAnotherWorkstationReconcilesTheSameBank)
{
    auto* w = ledger::showBankRec(0);
    const int deposit = bankLine(1), cheque = bankLine(2), charge = bankLine(3), cheque2 = bankLine(4);
    EXPECT_EQ(w->lblTotals->text(), totals("280.00", "270.00", "10.00"));
    // Another workstation on the same bank ticks the deposit.
    auto other = database::openCompanyDatabase(company().location());
    BankReconciliation theirs(*other);
    theirs.load(cash);
    ASSERT_TRUE(theirs.setTicked(deposit, true));
    EXPECT_EQ(theirs.totalsText(), totals("280.00", "(230.00)", "510.00"));

    // Here the cheque is ticked: the grid shows both ticks and the totals count both.
    locate(w, cheque);
    EXPECT_TRUE(w->selectKey('y'));
    EXPECT_EQ(w->cellText(0, 0), "Yes");
    EXPECT_EQ(w->cellText(1, 0), "Yes");
    EXPECT_EQ(w->lblTotals->text(), totals("280.00", "(110.00)", "390.00"));

    // They reconcile the two ticked lines and untick nothing; here the charge
    // is ticked: the list and the totals are those of the two lines left.
    EXPECT_EQ(theirs.reconcile(), 2);
    locate(w, charge);
    EXPECT_TRUE(w->selectKey('y'));
    EXPECT_EQ(listed(w), QList<int>({charge, cheque2}));
    EXPECT_EQ(w->lblTotals->text(), totals("280.00", "(80.00)", "360.00"));
    // Their Select None unticks the charge; here Select All ticks both again.
    theirs.selectNone();
    w->btnSelectAllClick();
    EXPECT_EQ(w->lblTotals->text(), totals("280.00", "0.00", "280.00"));
    EXPECT_EQ(theirs.selectAll(), 0) << "nothing left to tick";
    EXPECT_EQ(theirs.totalsText(), w->lblTotals->text());
}

// A click asks for the state this workstation shows being changed into (so
// does "Y" on a row shown unticked, "N" on one shown ticked): a row another
// workstation ticked or unticked meanwhile keeps their mark, and the grid and
// the totals show it.
TEST_P(BankBookTest, AClickAsksForTheStateShownAndKeepsAnotherWorkstationsMark)
{
    auto* w = ledger::showBankRec(0);
    const int deposit = bankLine(1), cheque = bankLine(2);
    auto other = database::openCompanyDatabase(company().location());
    BankReconciliation theirs(*other);
    theirs.load(cash);
    auto clickSelect = [w](int row) {
        const QRect cell = w->grid->visualRect(w->grid->model()->index(row, 0));
        QTest::mouseClick(w->grid->viewport(), Qt::LeftButton, {}, cell.center());
    };
    auto ticked = [this](int id) {
        return scalar(QStringLiteral(R"(SELECT COUNT(*) FROM "GLHist" WHERE "GLHistID" = %1 AND "Reconciling" IS TRUE)").arg(id)) == 1;
    };

    // They tick the cheque; here it still shows unticked and is clicked.
    ASSERT_TRUE(theirs.setTicked(cheque, true));
    ASSERT_EQ(w->cellText(1, 0), "");
    clickSelect(1);
    EXPECT_TRUE(ticked(cheque)) << "their tick stays";
    EXPECT_EQ(w->cellText(1, 0), "Yes");
    EXPECT_EQ(w->lblTotals->text(), theirs.totalsText());

    // They untick it again; here it shows ticked and "N" is typed: it stays unticked.
    ASSERT_TRUE(theirs.setTicked(cheque, false));
    locate(w, cheque);
    w->grid->setFocus();
    QTest::keyClick(w->grid, Qt::Key_N);
    EXPECT_FALSE(ticked(cheque));
    EXPECT_EQ(w->cellText(1, 0), "");

    // They tick the deposit; here "Y" on it leaves it ticked, shown ticked.
    ASSERT_TRUE(theirs.setTicked(deposit, true));
    locate(w, deposit);
    QTest::keyClick(w->grid, Qt::Key_Y);
    EXPECT_TRUE(ticked(deposit));
    EXPECT_EQ(w->cellText(0, 0), "Yes");
    // A click on a row shown ticked unticks it, as before.
    clickSelect(0);
    EXPECT_FALSE(ticked(deposit));
    EXPECT_EQ(w->cellText(0, 0), "");
    theirs.load(cash);
    EXPECT_EQ(w->lblTotals->text(), theirs.totalsText());
    w->close();
}

// "Y" and "N" ask for a mark whatever the row shows: after another
// workstation changed the row, "Y" stores the tick and "N" the untick, and
// the row and the totals show what is stored; a click still asks for the
// opposite of what the row shows.
TEST_P(BankBookTest, YAndNStoreTheirMarkWhateverTheRowShowed)
{
    auto* w = ledger::showBankRec(0);
    const int cheque = bankLine(2);
    auto other = database::openCompanyDatabase(company().location());
    BankReconciliation theirs(*other);
    theirs.load(cash);
    auto stored = [this, cheque] {
        return scalar(QStringLiteral(R"(SELECT COUNT(*) FROM "GLHist" WHERE "GLHistID" = %1 AND "Reconciling" IS TRUE)").arg(cheque)) == 1;
    };
    enum class Input { Y, N, Click };
    struct Case {
        const char* what;
        bool shown;  // the mark this workstation shows
        Input input; // typed or clicked after the other workstation flipped it
        bool after;  // the mark stored and shown afterwards
    };
    const Case cases[] = {
        {"Y on a row shown ticked, unticked elsewhere", true, Input::Y, true},
        {"N on a row shown unticked, ticked elsewhere", false, Input::N, false},
        {"Y on a row shown unticked, ticked elsewhere", false, Input::Y, true},
        {"N on a row shown ticked, unticked elsewhere", true, Input::N, false},
        {"a click on a row shown ticked, unticked elsewhere", true, Input::Click, false},
        {"a click on a row shown unticked, ticked elsewhere", false, Input::Click, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The row as shown here, then flipped by the other workstation.
        theirs.setTicked(cheque, c.shown);
        w->mnuRefreshClick();
        ASSERT_EQ(w->cellText(1, 0), c.shown ? "Yes" : "");
        ASSERT_TRUE(theirs.setTicked(cheque, !c.shown));
        locate(w, cheque);
        w->grid->setFocus();
        if (c.input == Input::Click) {
            const QRect cell = w->grid->visualRect(w->grid->model()->index(1, 0));
            QTest::mouseClick(w->grid->viewport(), Qt::LeftButton, {}, cell.center());
        } else {
            QTest::keyClick(w->grid, c.input == Input::Y ? Qt::Key_Y : Qt::Key_N);
        }
        EXPECT_EQ(stored(), c.after);
        EXPECT_EQ(w->cellText(1, 0), c.after ? "Yes" : "");
        theirs.load(cash);
        EXPECT_EQ(w->lblTotals->text(), theirs.totalsText());
    }
    w->close();
}

TEST_P(BankBookTest, AFailedCommandMarksNothing)
{
    BankReconciliation rec(db());
    rec.load(cash);
    ASSERT_EQ(rec.setTicked(bankLine(2), true), true);
    const Money outstanding = rec.outstanding();
    struct Case {
        const char* name;
        std::function<void()> command;
    };
    const QList<Case> cases = {
        {"select all", [&] { rec.selectAll(); }},
        {"select none", [&] { rec.selectNone(); }},
        {"reconcile", [&] { rec.reconcile(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The update fails once the first rows would be written.
        db().setStatementHook([](const QString& sql) {
            if (sql.startsWith(QLatin1String(R"(UPDATE "GLHist")"))) throw db::DbError(db::ErrGeneral, "disk full");
        });
        EXPECT_THROW(c.command(), db::DbError);
        db().setStatementHook({});
        EXPECT_EQ(scalar(R"(SELECT COUNT(*) FROM "GLHist" WHERE "Reconciling" IS TRUE)"), 1);
        EXPECT_EQ(scalar(R"(SELECT COUNT(*) FROM "GLHist" WHERE "Reconciled" IS TRUE)"), 0);
        EXPECT_EQ(rec.outstanding(), outstanding);
    }
    // Another workstation holds a line: the tick is refused, and so is Select All.
    db::Table row(db(), "GLHist.DAT");
    row.open();
    ASSERT_TRUE(row.locate({"GLHistID"}, {bankLine(3)}));
    const int holder = 0;
    const db::RecordLock lock(db(), "GLHist", row.rowId(), &holder);
    try {
        rec.setTicked(bankLine(3), true);
        ADD_FAILURE() << "ticked a locked line";
    } catch (const db::DbError& e) {
        EXPECT_EQ(e.code(), db::ErrRecordLocked);
    }
    EXPECT_THROW(rec.selectAll(), db::DbError);
    EXPECT_EQ(scalar(R"(SELECT COUNT(*) FROM "GLHist" WHERE "Reconciling" IS TRUE)"), 1);
    EXPECT_EQ(rec.outstanding(), outstanding);
    // The window asks whether to try again; No leaves the line as it was.
    auto* w = ledger::showBankRec(1);
    locate(w, bankLine(3));
    {
        ScriptedPrompt p;
        p.answerAnyWith(ui::No);
        w->toggleCurrent();
        ASSERT_EQ(p.seenTexts().size(), 1);
        EXPECT_TRUE(p.seenTexts()[0].startsWith("The 'tblGLHist' record you are trying to edit or delete is currently locked."));
    }
    EXPECT_EQ(w->cellText(2, 0), "");
}

TEST_P(BankBookTest, DrillDownsOpenTheVoucherOrSourceAfterTheirRights)
{
    auto* w = ledger::showBankRec(1);
    // The voucher of the bank charges.
    locate(w, bankLine(3));
    w->mnuSourceClick();
    auto* form = ui::findWindow<ledger::TfrmJV>("frmJV");
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->entry().header().jvId, 3);
    delete form;

    security({{"BankRec", true}});
    {
        ScriptedPrompt p;
        p.expect("bob is not allowed access to JVs.", ui::appTitle() + " Security", ui::OK);
        w->mnuJVClick();
    }
    locate(w, bankLine(1));
    {
        ScriptedPrompt p;
        p.expect("bob is not allowed access to AR Payments.", ui::appTitle() + " Security", ui::OK);
        w->mnuSourceClick();
    }
    EXPECT_EQ(ui::findWindow("frmJV"), nullptr);

    security({{"BankRec", true}, {"JVs", true}, {"ARPayments", true}});
    // With the right, the line opens the payment window on its payment; a payment gone is said so.
    QList<int> located;
    shell::WindowFactory f;
    f.kind = shell::WindowKind::PerUse;
    f.create = [] { return new QWidget; };
    f.locate = [&](QWidget*, int id) {
        located << id;
        return false;
    };
    shell::registerWindowFactory("frmARPayment", f);
    {
        ScriptedPrompt p;
        p.expect("Source not found for 'Payment 555'...\nIt may have been purged.", "Information", ui::OK);
        w->mnuSourceClick();
    }
    EXPECT_EQ(located, QList<int>({5}));
    // The voucher is gone.
    db::Query q(db());
    q.lines() << R"(DELETE FROM "JV" WHERE "JVID" = 1)";
    q.exec();
    {
        ScriptedPrompt p;
        p.expect("JV '1001' not found...\nIt may have been unposted and deleted.", ui::appTitle(), ui::OK);
        w->mnuJVClick();
    }
    EXPECT_EQ(ui::findWindow("frmJV"), nullptr);
}

TEST_P(BankBookTest, MenuAndBanksListOpenTheWindows)
{
    ledger::registerBankingWindows();
    // General > Bank Book: the home currency's bank.
    auto* book = qobject_cast<TfrmBankBook*>(shell::openModuleWindow("BankBook", "Bank Book", "frmBankBook"));
    ASSERT_NE(book, nullptr);
    EXPECT_EQ(book->cboBank->currentText(), "Main Bank");
    EXPECT_EQ(book->grid->rowCount(), 4);
    // The banks list opens both on its own bank.
    auto* list = new ledger::TfrmBanks;
    ASSERT_TRUE(list->LocateBankID(2));
    list->mnuBankBookClick();
    EXPECT_EQ(ui::findWindow("frmBankBook"), book);
    EXPECT_EQ(book->cboBank->currentText(), "Savings");
    EXPECT_EQ(book->grid->rowCount(), 1);
    list->mnuBankRecClick();
    auto* rec = ui::findWindow<TfrmBankRec>("frmBankRec");
    ASSERT_NE(rec, nullptr);
    EXPECT_TRUE(rec->isVisible());
    EXPECT_EQ(rec->cboBank->currentText(), "Savings");
    // Refused without the right.
    security({{"Banks", true}});
    rec->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    {
        ScriptedPrompt p;
        p.expect("bob is not allowed access to Bank Reconciliation.", ui::appTitle() + " Security", ui::OK);
        list->mnuBankRecClick();
    }
    EXPECT_EQ(ui::findWindow("frmBankRec"), nullptr);
}

TEST_P(BankBookTest, UnpostingAReconciledVoucherAsksFirst)
{
    BankReconciliation rec(db());
    rec.load(cash);
    ASSERT_TRUE(rec.setTicked(bankLine(3), true));
    ASSERT_EQ(rec.reconcile(), 1);
    const QString warning = ledger::unpostReconciledDecision(db(), 3).message;
    ASSERT_FALSE(warning.isEmpty());
    {
        ScriptedPrompt p;
        p.expect("Unpost this JV?", ui::Yes);
        p.expect(warning, "Warning", ui::Cancel);
        EXPECT_FALSE(ledger::confirmAndUnpostJV(db(), 3));
    }
    EXPECT_EQ(bankLine(3), scalar(R"(SELECT "GLHistID" FROM "GLHist" WHERE "Reconciled" IS TRUE)")) << "still there";
    {
        ScriptedPrompt p;
        p.expect("Unpost this JV?", ui::Yes);
        p.expect(warning, "Warning", ui::OK);
        EXPECT_TRUE(ledger::confirmAndUnpostJV(db(), 3));
    }
    EXPECT_EQ(scalar(R"(SELECT COUNT(*) FROM "GLHist" WHERE "JVID" = 3)"), 0);
    // A voucher with no reconciled line asks only the usual question.
    EXPECT_TRUE(ledger::unpostReconciledDecision(db(), 2).allowed());
}

INSTANTIATE_TEST_SUITE_P(Engines, BankBookTest, ::testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL), engineName);

} // namespace
} // namespace kt7::test
