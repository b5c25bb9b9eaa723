// Journal voucher entry: defaults of a new voucher, the save refusals, the
// edit gate, Cancel, two-digit years, the window's totals and unpost button and
// the lines grid's cell editor and focus.
#include "support/CompanyFixture.h"
#include "support/FixtureRows.h"
#include "support/ScriptedPrompt.h"

#include "database/FiscalPeriod.h"
#include "ledger/JVForm.h"
#include "platform/db/Query.h"
#include "platform/system/Clock.h"
#include "platform/system/Error.h"
#include "platform/ui/DateEdit.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace kt7::test {
namespace {

using ledger::JVEntry;

// Builds a Money from cents, so the tests read in cents: money(10000) is shown as 100.00 in the
// totals text, and money(-10000) is a credit of 100.00.
Money money(qint64 cents) { return Money::fromCents(cents); }

// The voucher fixture on the engine its subclasses name.
class JVEntryFixture : public CompanyTestBase {
protected:
    // The engine comes from the subclass: JVEntryTest passes its plain parameter and JVSaveRefusal
    // passes the first element of its tuple.
    explicit JVEntryFixture(db::Engine engine) : CompanyTestBase(engine) {}
    // Seeds the company before each test. Fiscal year 2008 and default period 2008/5, together
    // with the clock fixed at 2008-05-15, are the values a new voucher is expected to take as its
    // year, period and date. The suspended account and the sub-account exist only for the refusal
    // tests.
    void SetUp() override
    {
        CompanyTestBase::SetUp();
        // When the base setup has skipped the test, the remaining steps stop here, before any row
        // is written to a database that is not there.
        if (IsSkipped()) return;
        // Installs the fixed clock for the test. TearDown sets it back to nullptr, so the fixed
        // date is only in force during a test.
        setClock(&clock_);
        insertRow(db(), "Company", {{"CompanyNo", 1}, {"FiscalYear", 2008}, {"DefaultPeriodYYYY", 2008}, {"DefaultPeriodPP", 5}});
        cash = addAccount(db(), "1000", "Cash", 1);
        sales = addAccount(db(), "4000", "Sales", 3);
        // Added as suspended, so choosing it for a line must be refused with the suspended message
        // rather than be taken.
        stale = addAccount(db(), "9000", "Old", 1, /*suspended*/ true);
        // The sub-account the line checks use. One test deletes every GLAcSub1 row to make it
        // disappear, and the refusal then names subaccount 1 and the Sub1 column.
        region = addSubAccount(db(), 1, "AB", "Alberta");
    }
    // Only the clock is reset here; the database fixture's own teardown is not called from this
    // method.
    void TearDown() override { setClock(nullptr); }

    // A stored voucher written directly; returns its JVID.
    int storeVoucher(int number, QList<std::pair<int, qint64>> lines, bool posted = false, const QString& source = "GL", int year = 2008,
                     int period = 5)
    {
        // Ids for directly written vouchers start at 500 and go up by one with each call. They
        // stay apart from the ids that JVEntry gives, because the first voucher it saves in these
        // tests is read back as JVID 0.
        const int id = nextId_++;
        // JVAmount is the debit side only. Lines {cash, 500} and {sales, -500} give 500 cents,
        // because each negative amount counts as 0.
        qint64 debit = 0;
        for (const auto& l : lines) debit += std::max<qint64>(0, l.second);
        // Writes the header straight into the table and so skips every check JVEntry makes. The
        // date 2008-05-02 and the description "Stored" are what the window tests later expect to
        // see shown again after a Cancel or a refusal.
        insertRow(db(), "JV",
                  {{"JVID", id},
                   {"GLYear", year},
                   {"GLPeriod", period},
                   {"JVNumber", number},
                   {"Source", source},
                   {"TransType", "JV"},
                   {"TransDate", QDate(2008, 5, 2)},
                   {"TransDescription", "Stored"},
                   {"JVAmount", QVariant::fromValue(money(debit))},
                   {"Posted", posted}});
        // Stored lines are numbered 10, 20, 30, ... because seq += 10 runs before the value is
        // used. The Cancel test depends on these gaps when it checks that a new line takes the
        // highest Seq plus one.
        int seq = 0;
        for (const auto& l : lines)
            insertRow(db(), "JVDet",
                      {{"JVID", id}, {"Seq", seq += 10}, {"GLAccountID", l.first}, {"GLAmount", QVariant::fromValue(money(l.second))}});
        return id;
    }
    // The stored lines of a voucher as (Seq, account, cents).
    QList<std::tuple<int, int, qint64>> storedLines(int jvId)
    {
        QList<std::tuple<int, int, qint64>> out;
        db::Query q(db());
        q.lines() << R"(SELECT "Seq", "GLAccountID", "GLAmount" FROM "JVDet" WHERE "JVID" = :id ORDER BY "Seq")";
        q.bind("id", jvId);
        // units() divided by 100 gives back the cents that were passed to money(), so each tuple
        // compares directly with the cent values the tests write. Rows come back in Seq order.
        for (q.open(); q.next();) out.append({q.asInteger("Seq"), q.asInteger("GLAccountID"), q.asMoney("GLAmount").units() / 100});
        return out;
    }
    // Counts every voucher in the JV table, whatever its period or year, so a refused save must
    // leave the count unchanged.
    int voucherCount()
    {
        db::Query q(db());
        q.lines() << R"(SELECT COUNT(*) FROM "JV")";
        q.open();
        q.next();
        return q.value(0).toInt();
    }
    // Fills a new voucher's lines.
    static void addLines(JVEntry& e, const QList<std::pair<std::optional<int>, qint64>>& lines)
    {
        for (const auto& l : lines) {
            ASSERT_TRUE(e.appendLine());
            // The line just appended is always the last one, so its row index is the size minus
            // one.
            const int row = int(e.lines().size()) - 1;
            // A nullopt account is passed on unchanged, which gives the line with no account that
            // the LineWithoutAccount case needs.
            e.setAccount(row, l.first);
            e.setAmount(row, money(l.second));
        }
    }

    // The 15th falls inside the company's default period 2008/5, so the new voucher's date and
    // period agree.
    FixedClock clock_{QDate(2008, 5, 15)};
    int cash = 0, sales = 0, stale = 0, region = 0;
    int nextId_ = 500;
};

// Runs each test once per engine. The engine is read from GetParam in the constructor, before
// SetUp opens the database.
class JVEntryTest : public JVEntryFixture, public ::testing::WithParamInterface<db::Engine> {
protected:
    JVEntryTest() : JVEntryFixture(GetParam()) {}
};

// Shows that an empty JV table gives the first number 1001 and id 0. Year, period and date come
// from the company row and the fixed clock.
TEST_P(JVEntryTest, NewVoucherTakesTheFirstNumberAndTheCompanyDefaults)
{
    JVEntry e(db());
    e.startNew();
    EXPECT_EQ(e.header().jvId, 0);
    EXPECT_EQ(e.header().jvNumber, 1001);
    EXPECT_EQ(e.header().glYear, 2008);
    EXPECT_EQ(e.header().glPeriod, 5);
    EXPECT_EQ(e.header().transDate, QDate(2008, 5, 15));
    EXPECT_EQ(e.header().source, "GL");
    EXPECT_EQ(e.header().transType, "JV");
    EXPECT_FALSE(e.header().posted);
    // The defaults are filled in without counting as a change, so closing the window at this point
    // would not ask about saving.
    EXPECT_FALSE(e.modified()) << "the defaults are no change";
    EXPECT_EQ(e.caption(), "New Journal Voucher");
    EXPECT_EQ(voucherCount(), 0) << "nothing is written before OK";

    e.header().description = "Opening";
    addLines(e, {{cash, 10000}, {sales, -10000}});
    // The save writes the header with JVAmount 100.00, the debit total, and writes the two lines
    // in entry order.
    ASSERT_TRUE(e.save());
    // Lines saved from a new voucher are numbered 1 and 2. Only vouchers written directly by
    // storeVoucher use steps of 10.
    EXPECT_EQ(storedLines(0), (QList<std::tuple<int, int, qint64>>{{1, cash, 10000}, {2, sales, -10000}}));
    db::Query q(db());
    q.lines() << R"(SELECT "JVAmount", "Source", "Posted" FROM "JV" WHERE "JVID" = 0)";
    q.open();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.asMoney("JVAmount"), money(10000));
    EXPECT_EQ(q.asString("Source"), "GL");
    EXPECT_FALSE(q.asBoolean("Posted"));
}

// One save refusal: the lines to enter, the description, the exact message expected and the field
// the refusal points at.
struct RefusalCase {
    const char* name;
    QList<std::pair<std::optional<int>, qint64>> lines;
    QString description;
    QString message;
    // The NoDescription case gives an empty QString here, so a missing description leads to a
    // decision whose field is empty.
    QString focus; // the control the refusal focuses
};

// The parameter pairs an engine with a refusal case, so each case runs on both engines.
class JVSaveRefusal : public JVEntryFixture, public ::testing::WithParamInterface<std::tuple<db::Engine, RefusalCase>> {
protected:
    JVSaveRefusal() : JVEntryFixture(std::get<0>(GetParam())) {}
};

TEST_P(JVSaveRefusal, IsRefusedWithItsFieldAndNothingIsWritten)
{
    const RefusalCase& c = std::get<1>(GetParam());
    JVEntry e(db());
    e.startNew();
    e.header().description = c.description;
    // The period case is recognised by its focus field. Period 13 is set only in that case; the
    // range check allows 1 to 12.
    if (c.focus == ledger::JVPeriodField) e.header().glPeriod = 13;
    addLines(e, c.lines);
    ScriptedPrompt prompt; // the voucher decides and never asks
    const Decision d = e.save();
    EXPECT_TRUE(d.refused()) << "saved";
    EXPECT_EQ(d.message, c.message);
    EXPECT_EQ(d.field, c.focus);
    // A refused save leaves the voucher in its editing state, so the user can correct it without
    // starting again.
    EXPECT_TRUE(e.changing()) << "the voucher stays open for changes";
    EXPECT_EQ(voucherCount(), 0);
    // Checks that no lines are left under the id the voucher holds, meaning the header and the
    // lines were both left unwritten.
    EXPECT_TRUE(storedLines(e.header().jvId).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, JVSaveRefusal,
    ::testing::Combine(
        bothEngines(),
        ::testing::Values(
            RefusalCase{"OutOfBalance", {{1, 10000}, {2, -5000}}, "x", "Debits and Credits are out of balance", ledger::JVLinesField},
            RefusalCase{"NoLines", {}, "x", "GL Amounts have not been entered", ledger::JVLinesField},
            RefusalCase{"OnlyZeroAmounts", {{1, 0}, {2, 0}}, "x", "GL Amounts have not been entered", ledger::JVLinesField},
            RefusalCase{"LineWithoutAccount",
                        {{1, 10000}, {std::nullopt, -10000}},
                        "x",
                        "Field 'GL Account' must have a value...\nMake changes or press Esc to undo",
                        ledger::JVLinesField},
            RefusalCase{"PeriodOutOfRange",
                        {{1, 10000}, {2, -10000}},
                        "x",
                        "13 is not a valid value for field 'Period'. The allowed range is 1 to 12",
                        ledger::JVPeriodField},
            RefusalCase{"NoDescription", {{1, 10000}, {2, -10000}}, "", "Field 'Description' must have a value", QString()})),
    [](const auto& info) {
        // Joins the case name with the engine so that each pair gets a distinct name that is valid
        // for gtest.
        return std::string(std::get<1>(info.param).name) + (std::get<0>(info.param) == db::Engine::SQLite ? "_SQLite" : "_PostgreSQL");
    });

TEST_P(JVEntryTest, LineChecksNameTheAccountAndSubAccountThatAreGone)
{
    JVEntry e(db());
    e.startNew();
    e.header().description = "x";
    addLines(e, {{cash, 10000}, {sales, -10000}});
    ASSERT_TRUE(e.setSubAccount(1, 1, region));
    // Another workstation removes the sub-account before the save.
    db::Query del(db());
    // Deleting from GLAcSub1 takes the region row away, so the save-time check no longer finds it.
    del.lines() << R"(DELETE FROM "GLAcSub1")";
    del.exec();
    const Decision d = e.save();
    EXPECT_TRUE(d.refused()) << "saved";
    EXPECT_EQ(d.message, "Subaccount 1 not found...\nMake changes or press Esc to undo");
    EXPECT_EQ(d.field, ledger::JVLinesField);
    // The refusal names row 1 and the Sub1 column, which is enough to place the cursor on the cell
    // that failed.
    EXPECT_EQ(d.row, 1);
    EXPECT_EQ(d.column, int(ledger::JVColumn::Sub1));
    // The same checks when the user leaves the line.
    const Decision left = e.checkLine(1);
    EXPECT_EQ(left.message, d.message);
    EXPECT_EQ(left.row, 1);
    EXPECT_EQ(left.column, int(ledger::JVColumn::Sub1));
    EXPECT_TRUE(e.checkLine(0).allowed());
}

TEST_P(JVEntryTest, ChoosingASuspendedOrMissingAccountIsRefusedAndKeepsTheOldOne)
{
    JVEntry e(db());
    e.startNew();
    addLines(e, {{cash, 100}});
    // The suspended account and an account that does not exist get different messages. Only the
    // missing account's message invites choosing another.
    const std::pair<int, QString> cases[] = {{stale, "GL Account has been suspended"},
                                             {4242, "GL Account not found...\nSelect a different account or press Esc to undo"}};
    for (const auto& [account, message] : cases) {
        const Decision d = e.setAccount(0, account);
        EXPECT_TRUE(d.refused()) << "accepted " << account;
        EXPECT_EQ(d.message, message);
        EXPECT_EQ(e.lines().at(0).glAccountId, cash);
    }
}

// Voucher numbers only have to be unique within a year and period. The stored 1001 is in 2008/5,
// the period a new voucher takes by default.
TEST_P(JVEntryTest, NumberUsedInThePeriodIsRefusedButFreeInAnotherPeriod)
{
    storeVoucher(1001, {{cash, 500}, {sales, -500}});
    JVEntry e(db());
    e.startNew();
    // The stored voucher does not move the first number on: a new voucher still takes 1001, and
    // that is what produces the clash.
    ASSERT_EQ(e.header().jvNumber, 1001);
    e.header().description = "Clash";
    addLines(e, {{cash, 700}, {sales, -700}});
    const Decision d = e.save();
    EXPECT_TRUE(d.refused()) << "saved";
    EXPECT_EQ(d.message, "JV no. already exists for this period");
    EXPECT_EQ(d.field, ledger::JVNumberField);
    EXPECT_EQ(voucherCount(), 1);
    EXPECT_TRUE(storedLines(e.header().jvId).isEmpty()) << "the lines went back with the header";

    // Moving to period 6 clears the clash, and the same voucher, which stayed open, can then be
    // saved.
    e.header().glPeriod = 6;
    ASSERT_TRUE(e.save());
    EXPECT_EQ(voucherCount(), 2);
    EXPECT_EQ(storedLines(e.header().jvId).size(), 2);
}

// Year 2007 comes before the company's fiscal year 2008. The refusal uses the shared message and
// points at the period field.
TEST_P(JVEntryTest, PeriodBeforeTheFiscalYearIsRefused)
{
    JVEntry e(db());
    e.startNew();
    e.header().description = "Late";
    e.header().glYear = 2007;
    addLines(e, {{cash, 700}, {sales, -700}});
    const Decision d = e.save();
    EXPECT_TRUE(d.refused()) << "saved";
    EXPECT_EQ(d.message, database::priorToFiscalYearMessage());
    EXPECT_EQ(d.field, ledger::JVPeriodField);
    EXPECT_EQ(voucherCount(), 0);
}

// Diff is the debit total minus the credit total. A surplus of credits is shown plainly, and a
// surplus of debits carries CR, as the credit that would balance it.
TEST_P(JVEntryTest, TotalsFollowEveryLineChange)
{
    JVEntry e(db());
    e.startNew();
    addLines(e, {{cash, 10000}, {sales, -10000}});
    EXPECT_EQ(e.totalsText(), "Debits: 100.00   Credits: 100.00CR");
    e.setAmount(0, money(15000));
    // 150.00 in debits against 100.00 in credits leaves 50.00 of debits uncovered, so the Diff
    // reads 50.00CR.
    EXPECT_EQ(e.totalsText(), "Debits: 150.00   Credits: 100.00CR   Diff: 50.00CR");
    e.setAmount(1, money(-20000));
    // 150.00 in debits against 200.00 in credits needs 50.00 more in debits, so the Diff reads
    // 50.00 with no CR.
    EXPECT_EQ(e.totalsText(), "Debits: 150.00   Credits: 200.00CR   Diff: 50.00");
    e.deleteLine(1);
    EXPECT_EQ(e.debitTotal(), money(15000));
    // Once the only credit line is deleted, the credit total is an empty Money.
    EXPECT_EQ(e.creditTotal(), Money());
}

// Cancel has to give back the lines exactly as stored, Seq values included. A deleted line with
// Seq 20 comes back at index 1, the changed amount returns to 10.00, and the appended line is
// gone.
TEST_P(JVEntryTest, CancelBringsBackTheStoredLinesWithTheirSeq)
{
    const int id = storeVoucher(1500, {{cash, 1000}, {sales, -600}, {sales, -400}});
    const auto before = storedLines(id);
    JVEntry e(db());
    ASSERT_TRUE(e.open(id));
    ASSERT_TRUE(e.deleteLine(1));
    ASSERT_TRUE(e.setAmount(0, money(2500)));
    ASSERT_TRUE(e.appendLine());
    // The changes were only in memory, so the stored lines stay as they were before the edit.
    e.cancel();
    EXPECT_EQ(storedLines(id), before);
    ASSERT_EQ(e.lines().size(), 3);
    EXPECT_EQ(e.lines().at(1).seq, 20);
    EXPECT_EQ(e.lines().at(0).amount, money(1000));
    EXPECT_FALSE(e.changing());

    // A saved change keeps the old Seq and numbers new lines after the highest.
    ASSERT_TRUE(e.deleteLine(1));
    // After one of the three lines is deleted, two remain, so the appended line sits at index 2.
    ASSERT_TRUE(e.appendLine());
    e.setAccount(2, sales);
    e.setAmount(2, money(-600));
    ASSERT_TRUE(e.save());
    EXPECT_EQ(storedLines(id), (QList<std::tuple<int, int, qint64>>{{10, cash, 1000}, {30, sales, -400}, {31, sales, -600}}));
}

// Refusals made when an edit starts use the Information tone and leave the voucher unchanged and
// not in editing. A posted AR voucher gets the posted message, so a voucher that is both posted
// and from a sub-ledger is answered with the posted message.
TEST_P(JVEntryTest, EditGateRefusesPostedAndSubLedgerVouchersWithItsMessage)
{
    const QString postedText = "Posted JVs cannot be changed...\n\nTo make changes you need to unpost the JV using the button at "
                               "the top right (not available for JVs created by AP or AR, or JVs from a prior closed year).";
    const struct {
        bool posted;
        QString source;
        QString message;
    } cases[] = {{true, "GL", postedText}, {false, "AP", "JVs created by AP or AR cannot be changed."}, {true, "AR", postedText}};
    // Each case stores a different number in the same period, so the direct inserts never clash
    // with each other.
    int number = 2000;
    for (const auto& c : cases) {
        const int id = storeVoucher(++number, {{cash, 100}, {sales, -100}}, c.posted, c.source);
        ScriptedPrompt prompt; // decided, not asked
        JVEntry e(db());
        ASSERT_TRUE(e.open(id));
        const Decision d = e.setAmount(0, money(900));
        EXPECT_TRUE(d.refused());
        EXPECT_EQ(d.tone, Decision::Tone::Information);
        EXPECT_EQ(d.message, c.message);
        EXPECT_EQ(e.lines().at(0).amount, money(100));
        EXPECT_FALSE(e.changing());
    }
}

// The posted flag is set through another connection after the voucher has been opened. Starting an
// edit reads the flag again, refuses, and updates the header copy held in memory.
TEST_P(JVEntryTest, EditGateSeesAVoucherPostedMeanwhileElsewhere)
{
    const int id = storeVoucher(1700, {{cash, 100}, {sales, -100}});
    JVEntry e(db());
    ASSERT_TRUE(e.open(id));
    ASSERT_FALSE(e.header().posted);
    {
        auto other = database::openCompanyDatabase(company().location());
        db::Query q(*other);
        q.lines() << R"(UPDATE "JV" SET "Posted" = :t WHERE "JVID" = :id)";
        q.bind("t", true);
        q.bind("id", id);
        q.exec();
    }
    const Decision d = e.appendLine();
    EXPECT_TRUE(d.refused());
    EXPECT_TRUE(d.message.startsWith("Posted JVs cannot be changed..."));
    EXPECT_TRUE(e.header().posted);
}

TEST_P(JVEntryTest, EditGateHoldsTheRecordLockAgainstAnotherSession)
{
    const int id = storeVoucher(1800, {{cash, 100}, {sales, -100}});
    JVEntry e(db());
    ASSERT_TRUE(e.open(id));
    // Setting the amount it already holds still starts an edit, and that edit takes the record
    // lock which the second session then runs into.
    ASSERT_TRUE(e.setAmount(0, money(100)));
    auto other = database::openCompanyDatabase(company().location());
    JVEntry second(*other);
    ASSERT_TRUE(second.open(id));
    // The second session gets an exception rather than a refused Decision. Its code must be the
    // locked-record error.
    try {
        second.appendLine();
        ADD_FAILURE() << "both sessions changed the voucher";
    } catch (const db::DbError& err) {
        EXPECT_EQ(err.code(), db::ErrRecordLocked);
    }
    // Cancel ends the first session's edit and lets go of the lock, so the second session can then
    // start its own change.
    e.cancel();
    EXPECT_TRUE(second.appendLine()) << "free again once the first one let go";
    second.cancel();
}

// ---------------------------------------------------------------- the window

TEST_P(JVEntryTest, WindowCountsACellStillBeingTypedWhenOKIsPressed)
{
    ScriptedPrompt prompt;
    auto* w = new ledger::TfrmJV(db());
    w->newVoucher();
    w->show();
    w->editDescription->setText("Typed");
    ASSERT_TRUE(w->entry().appendLine());
    w->entry().setAccount(0, cash);
    w->entry().setAmount(0, money(2000));
    ASSERT_TRUE(w->entry().appendLine());
    w->entry().setAccount(1, sales);
    w->fillGrid();
    // The credit is still in the cell editor.
    w->grid->setCurrentCell(1, 0);
    w->grid->editItem(w->grid->item(1, 0));
    auto* editor = w->grid->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->setText("-20.00");
    // OK may close the window and delete it, so a QPointer tracks whether it is still alive.
    // Deleting a null pointer later does nothing.
    QPointer<ledger::TfrmJV> alive(w);
    w->btnOKClick();
    EXPECT_TRUE(alive.isNull() || !alive->isVisible()) << "saved and closed";
    // The typed credit was saved, so OK took the cell editor's text before the balance check.
    EXPECT_EQ(storedLines(0), (QList<std::tuple<int, int, qint64>>{{1, cash, 2000}, {2, sales, -2000}}));
    delete alive.data();
}

// The Description edit holds 60 characters and never half of one: an emoji
// (two UTF-16 units, four UTF-8 bytes) typed or pasted where only one unit is
// left is not taken. OK stores the description as the edit shows it, as valid
// UTF-8.
TEST_P(JVEntryTest, TheDescriptionIsKeptInWholeCharactersAndStoredAsShown)
{
    // The emoji is one character but two UTF-16 units. With a 60-unit limit, 59 + 2 = 61 does not
    // fit and the character is dropped whole, while 58 + 2 = 60 fits exactly.
    const QString emoji = QStringLiteral(u"\U0001F600");
    struct Case {
        const char* name;
        int typed; // characters typed first
        QString added;
        bool paste;
        QString shown;
    };
    const Case cases[] = {
        {"59 typed, an emoji pasted", 59, emoji, true, QString(59, 'x')},
        {"59 typed, an emoji typed", 59, emoji, false, QString(59, 'x')},
        {"58 typed, an emoji pasted", 58, emoji, true, QString(58, 'x') + emoji},
        {"57 typed, two emoji pasted", 57, emoji + emoji, true, QString(57, 'x') + emoji},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedPrompt prompt;
        auto* w = new ledger::TfrmJV(db());
        QPointer<ledger::TfrmJV> alive(w);
        w->newVoucher();
        w->show();
        QApplication::setActiveWindow(w);
        w->editDescription->setFocus();
        // Types the x characters one key at a time, filling the edit up to the count the case
        // gives.
        QTest::keyClicks(w->editDescription, QString(c.typed, 'x'));
        if (c.paste) {
            QGuiApplication::clipboard()->setText(c.added);
            QTest::keySequence(w->editDescription, QKeySequence::Paste);
        } else { // one key giving the whole character, as a keyboard or input method sends it
            // A single key event whose text holds both halves of the pair, so the edit sees the
            // whole character at once.
            QTest::sendKeyEvent(QTest::Click, w->editDescription, Qt::Key_unknown, c.added, Qt::NoModifier);
        }
        EXPECT_EQ(w->editDescription->text(), c.shown);
        addLines(w->entry(), {{cash, 100}, {sales, -100}});
        w->btnOKClick();
        EXPECT_TRUE(alive.isNull() || !alive->isVisible()) << "saved and closed";
        delete alive.data();
        db::Query q(db());
        // Reads the stored bytes back as hex on each engine. SQLite's hex() gives upper case, so
        // the result is lowered before it is compared with QByteArray::toHex.
        q.lines()
            << (engine() == db::Engine::SQLite
                    ? R"(SELECT "TransDescription", hex(CAST("TransDescription" AS BLOB)) FROM "JV" WHERE "JVID" = (SELECT max("JVID") FROM "JV"))"
                    : R"(SELECT "TransDescription", encode(convert_to("TransDescription", 'UTF8'), 'hex') FROM "JV" WHERE "JVID" = (SELECT max("JVID") FROM "JV"))");
        q.open();
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toString(), c.shown);
        EXPECT_EQ(q.value(1).toString().toLower(), QString::fromLatin1(c.shown.toUtf8().toHex())) << "valid UTF-8 of the text shown";
    }
}

// Period 9 falls outside 2008/1 to 2008/6, so OK asks the range warning first. Only when the
// warning is answered OK does the balance check run, and its refusal is then shown at the lines
// grid.
TEST_P(JVEntryTest, WindowAsksThePeriodWarningAndShowsRefusalsAtTheirField)
{
    // Periods after 2008/6 are outside the expected range.
    db::Query q(db());
    q.lines() << R"(UPDATE "Company" SET "WPeriodFromYYYY" = 2008, "WPeriodFromPP" = 1, "WPeriodToYYYY" = 2008, "WPeriodToPP" = 6)";
    q.exec();
    auto* w = new ledger::TfrmJV(db());
    QPointer<ledger::TfrmJV> alive(w);
    w->newVoucher();
    w->show();
    QApplication::setActiveWindow(w);
    w->editDescription->setText("Late");
    w->editPeriod->setText("9");
    // A debit of 1.00 against a credit of 0.50 makes the first OK fail on balance once the warning
    // has been confirmed.
    addLines(w->entry(), {{cash, 100}, {sales, -50}});
    {
        ScriptedPrompt prompt;
        prompt.expect(database::outsideExpectedRangeMessage(), "Warning", ui::OK)
            .expect("Debits and Credits are out of balance", ui::appTitle(), ui::OK);
        w->btnOKClick();
        EXPECT_EQ(QApplication::focusWidget(), w->grid) << "the refusal focuses the lines";
    }
    // With the credit raised to 1.00 the voucher balances, so only the range warning stands
    // between it and a save.
    w->entry().setAmount(1, money(-100));
    {
        ScriptedPrompt prompt;
        // Answering Cancel stops the save at the warning. The focus goes back to the period edit
        // and nothing is written.
        prompt.expect(database::outsideExpectedRangeMessage(), "Warning", ui::Cancel);
        w->btnOKClick();
        ASSERT_EQ(prompt.seen().size(), 1) << "Cancel abandons the save without a further message";
        // Cancel is the warning's default button, so pressing Enter on the warning does not save.
        EXPECT_EQ(prompt.seen()[0].defaultButton, ui::Cancel);
        EXPECT_EQ(QApplication::focusWidget(), w->editPeriod);
        EXPECT_EQ(voucherCount(), 0);
    }
    {
        ScriptedPrompt prompt;
        prompt.expect(database::outsideExpectedRangeMessage(), "Warning", ui::OK);
        w->btnOKClick();
    }
    EXPECT_EQ(voucherCount(), 1) << "saved once the warning was confirmed";
    EXPECT_TRUE(alive.isNull() || !alive->isVisible());
    delete alive.data();
}

// Case 49 becomes 2049 and 08 becomes 2008. Three digits are refused with a prompt, and the window
// stays open.
TEST_P(JVEntryTest, WindowTakesTheYearAsTwoDigits)
{
    const struct {
        QString typed;
        int stored; // 0: refused, the window stays open
    } cases[] = {{"49", 2049}, {"08", 2008}, {"100", 0}};
    for (const auto& c : cases) {
        ScriptedPrompt prompt;
        // The expectation is set only for the case the window refuses; the other cases must save
        // without any prompt.
        if (!c.stored) prompt.expect("Period invalid...\nEnter year as 2 digits", ui::OK);
        auto* w = new ledger::TfrmJV(db());
        QPointer<ledger::TfrmJV> alive(w);
        w->newVoucher();
        w->show();
        w->editDescription->setText("Year");
        ASSERT_TRUE(w->entry().appendLine());
        w->entry().setAccount(0, cash);
        w->entry().setAmount(0, money(100));
        ASSERT_TRUE(w->entry().appendLine());
        w->entry().setAccount(1, sales);
        w->entry().setAmount(1, money(-100));
        // The id is read before OK, so the query after it can tell whether that very voucher was
        // written.
        const int id = w->entry().header().jvId;
        w->editYear->setText(c.typed);
        w->btnOKClick();
        db::Query q(db());
        q.lines() << R"(SELECT "GLYear" FROM "JV" WHERE "JVID" = :id)";
        q.bind("id", id);
        q.open();
        if (c.stored) {
            ASSERT_TRUE(q.next()) << c.typed.toStdString();
            EXPECT_EQ(q.asInteger("GLYear"), c.stored);
        } else {
            EXPECT_FALSE(q.next());
            ASSERT_FALSE(alive.isNull());
            EXPECT_TRUE(alive->isVisible());
            // Cancel closes the refused window, which still holds an open voucher, before the
            // pointer is deleted.
            w->btnCancelClick();
        }
        delete alive.data();
    }
}

// Delete clears only the field of the current column. PageDown adds a line only when the last line
// holds something. Enter moves from Sub3 to the Name column, and Enter from the last line adds a
// new one.
TEST_P(JVEntryTest, GridKeysClearAccountsAndAppendLines)
{
    ledger::TfrmJV w(db());
    // The window is on the stack, so it must not delete itself on close the way the heap-allocated
    // windows in other tests may.
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    w.newVoucher();
    ASSERT_TRUE(w.entry().appendLine());
    w.entry().setAccount(0, cash);
    w.entry().setSubAccount(0, 1, region);
    w.entry().setAmount(0, money(100));
    w.fillGrid();
    w.show();

    w.grid->setCurrentCell(0, int(ledger::JVColumn::Sub1));
    QTest::keyClick(w.grid, Qt::Key_Delete);
    EXPECT_FALSE(w.entry().lines().at(0).subAccountIds[0]);
    EXPECT_EQ(w.entry().lines().at(0).glAccountId, cash) << "only the column's own field";
    w.grid->setCurrentCell(0, int(ledger::JVColumn::Name));
    QTest::keyClick(w.grid, Qt::Key_Delete);
    // Delete in the Name column clears the account but keeps the line's amount.
    EXPECT_FALSE(w.entry().lines().at(0).glAccountId);
    EXPECT_EQ(w.entry().lines().at(0).amount, money(100));

    // Puts back the account that Delete cleared, so the line holds something and PageDown will add
    // a line.
    w.entry().setAccount(0, cash); // a line is left only with its account
    w.fillGrid();
    QTest::keyClick(w.grid, Qt::Key_PageDown);
    EXPECT_EQ(w.entry().lines().size(), 2);
    QTest::keyClick(w.grid, Qt::Key_PageDown);
    EXPECT_EQ(w.entry().lines().size(), 2) << "an untouched new line is the one to fill";
    w.entry().setAmount(1, money(-100));
    w.entry().setAccount(1, cash);
    w.fillGrid();
    w.grid->setCurrentCell(1, int(ledger::JVColumn::Sub3));
    QTest::keyClick(w.grid, Qt::Key_Return);
    // Enter from Sub3 lands on the Name column of the same line and does not add a line.
    EXPECT_EQ(w.grid->currentColumn(), int(ledger::JVColumn::Name));
    EXPECT_EQ(w.entry().lines().size(), 2);
    QTest::keyClick(w.grid, Qt::Key_Return);
    EXPECT_EQ(w.entry().lines().size(), 3) << "Enter past the last line appends one";
    EXPECT_EQ(w.grid->currentRow(), 2);
    // The added line opens at column 0, its amount.
    EXPECT_EQ(w.grid->currentColumn(), 0);
    // Ends the edit the window started, so the stack window is destroyed with no voucher open.
    w.entry().cancel();
}

// Unpost is enabled only for a voucher that is posted, has source GL and is in fiscal year 2008.
// Posted vouchers from another year or from AP show the button disabled, and an unposted voucher
// does not show it at all.
TEST_P(JVEntryTest, WindowShowsPostedStateAndEnablesUnpostOnlyForCurrentManualVouchers)
{
    const struct {
        bool posted;
        QString source;
        int year;
        bool enabled;
    } cases[] = {{true, "GL", 2008, true}, {true, "GL", 2007, false}, {true, "AP", 2008, false}, {false, "GL", 2008, false}};
    int number = 3000;
    for (const auto& c : cases) {
        const int id = storeVoucher(++number, {{cash, 100}, {sales, -100}}, c.posted, c.source, c.year);
        ledger::TfrmJV w(db());
        w.setAttribute(Qt::WA_DeleteOnClose, false);
        ASSERT_TRUE(w.openVoucher(id));
        // The window is never shown, so isVisibleTo reports the visibility the window chose for
        // each label and button.
        EXPECT_EQ(w.lblPosted->isVisibleTo(&w), c.posted);
        EXPECT_EQ(w.btnUnpost->isVisibleTo(&w), c.posted);
        EXPECT_EQ(w.btnUnpost->isEnabled(), c.enabled) << c.source.toStdString() << c.year;
        // Each stored voucher has 100 cents on each side, so the totals read 1.00 both ways
        // whatever the case.
        EXPECT_EQ(w.lblTotals->text(), "Debits: 1.00   Credits: 1.00CR");
    }
}

// The other session holds the lock because it has begun a change. An edit in the window then asks
// the locked-record question, and answering No drops the edit and shows the stored voucher again.
TEST_P(JVEntryTest, WindowOffersRetryWhileAnotherSessionHoldsTheVoucher)
{
    const int id = storeVoucher(1960, {{cash, 100}, {sales, -100}});
    auto other = database::openCompanyDatabase(company().location());
    JVEntry holder(*other);
    ASSERT_TRUE(holder.open(id));
    ASSERT_TRUE(holder.appendLine());

    ledger::TfrmJV w(db());
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    ASSERT_TRUE(w.openVoucher(id));
    ScriptedPrompt prompt;
    prompt.answerAnyWith(ui::No);
    w.editDescription->setText("Changed");
    // setText does not emit textEdited, so the signal is emitted by hand, as a user's edit would
    // emit it.
    emit w.editDescription->textEdited("Changed");
    ASSERT_EQ(prompt.seenTexts().size(), 1);
    EXPECT_TRUE(prompt.seenTexts().at(0).startsWith("The 'tblJV' record you are trying to edit or delete is currently locked."));
    EXPECT_FALSE(w.entry().changing());
    EXPECT_EQ(w.editDescription->text(), "Stored") << "the stored voucher is shown again";
    holder.cancel();
}

// After unposting, the posted label is hidden and the edit gate lets the amount change. Cancel
// then gives the lock back.
TEST_P(JVEntryTest, UnpostButtonUnpostsAndTheVoucherCanChangeAgain)
{
    const int id = storeVoucher(1900, {{cash, 100}, {sales, -100}}, /*posted*/ true);
    ledger::TfrmJV w(db());
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    ASSERT_TRUE(w.openVoucher(id));
    {
        ScriptedPrompt prompt;
        prompt.expect("Unpost this JV?", ui::Yes);
        w.btnUnpostClick();
    }
    EXPECT_FALSE(w.entry().header().posted);
    EXPECT_FALSE(w.lblPosted->isVisibleTo(&w));
    EXPECT_TRUE(w.entry().setAmount(0, money(100))) << "the gate lets it change now";
    w.entry().cancel();
}

// The close box asks because the amount changed. No throws the change away, so the stored lines
// stay as written.
TEST_P(JVEntryTest, ClosingAChangedVoucherAsksAndNoDiscards)
{
    const int id = storeVoucher(1950, {{cash, 100}, {sales, -100}});
    const auto before = storedLines(id);
    auto* w = new ledger::TfrmJV(db());
    QPointer<ledger::TfrmJV> alive(w);
    ASSERT_TRUE(w->openVoucher(id));
    w->show();
    ASSERT_TRUE(w->entry().setAmount(0, money(5000)));
    {
        ScriptedPrompt prompt;
        prompt.expect("Do you want to save changes?", ui::No);
        w->close();
    }
    EXPECT_EQ(storedLines(id), before);
    delete alive.data();
}

// An amount still in the open cell editor of a stored voucher is part of
// what the close box asks about, also when nothing else changed: Cancel keeps
// the window with the amount as typed, No gives it up and leaves the voucher
// as stored. An amount the window refuses stops the close as OK does, on a
// voucher changed or not: the refusal alone, nothing asked, the window open
// with the user on the cell and the text as typed, nothing saved.
TEST_P(JVEntryTest, ClosingWithAnAmountStillInItsCellAsks)
{
    // Each case opens its own stored voucher. An amount accepted in the cell turns the voucher
    // into a changed one, while a refused amount stops the close before any question is asked.
    const struct {
        const char* what;
        QString typed;
        bool changed; // the description typed into as well
        QString refusal;
    } cases[] = {
        {"an amount, the voucher unchanged", "7", false, {}},
        {"an amount, the voucher changed", "7", true, {}},
        {"a refused amount, the voucher unchanged", "1.23456", false, "Amount: '1.23456' has more than 3 decimals"},
        {"a refused amount, the voucher changed", "1.23456", true, "Amount: '1.23456' has more than 3 decimals"},
    };
    // Numbers go up per case, so each stored voucher is separate in period 5.
    int number = 1951;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const int id = storeVoucher(number++, {{cash, 100}, {sales, -100}});
        const auto before = storedLines(id);
        // Reads the stored description, so the test can show that neither a close nor a refusal
        // wrote the edited description.
        const auto description = [&] {
            db::Query q(db());
            q.lines() << R"(SELECT "TransDescription" FROM "JV" WHERE "JVID" = :id)";
            q.bind("id", id);
            q.open();
            return q.next() ? q.asString("TransDescription") : QString();
        };
        auto* w = new ledger::TfrmJV(db());
        QPointer<ledger::TfrmJV> alive(w);
        ASSERT_TRUE(w->openVoucher(id));
        w->show();
        QApplication::setActiveWindow(w);
        ASSERT_FALSE(w->entry().changing());
        if (c.changed) {
            w->editDescription->setFocus();
            w->editDescription->end(false);
            QTest::keyClicks(w->editDescription, " changed");
            ASSERT_TRUE(w->entry().changing());
        }
        w->grid->setFocus();
        w->grid->setCurrentCell(0, 0);
        w->grid->edit(w->grid->currentIndex());
        // Opening the edit on cell (0,0) moves the focus to its line edit, which must be a child
        // of the grid.
        const QPointer<QLineEdit> editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_TRUE(editor && w->grid->isAncestorOf(editor)) << "the amount's cell editor";
        editor->selectAll();
        QTest::keyClicks(editor, c.typed);
        if (c.refusal.isEmpty()) {
            {
                ScriptedPrompt prompt;
                prompt.expect("Do you want to save changes?", ui::Cancel);
                EXPECT_FALSE(w->close()) << "Cancel keeps the window";
            }
            // The typed "7" was taken into the line as 7.00 and is kept, so the close box will ask
            // again below.
            EXPECT_EQ(w->grid->item(0, 0)->text(), "7.00");
        } else {
            ScriptedPrompt prompt;
            // A Yes would save. Getting only the refusal shows that the close stopped at the
            // refusal without asking anything.
            prompt.answerAnyWith(ui::Yes); // a question answered Yes would save
            EXPECT_FALSE(w->close()) << "the window stays";
            EXPECT_EQ(prompt.seenTexts(), QStringList{c.refusal}) << "the refusal alone";
            ASSERT_TRUE(alive && w->isVisible());
            EXPECT_EQ(std::pair(w->grid->currentRow(), w->grid->currentColumn()), std::pair(0, 0)) << "the user on the cell";
            ASSERT_TRUE(editor);
            EXPECT_EQ(QApplication::focusWidget(), editor.data());
            EXPECT_EQ(editor->text(), c.typed) << "the text as typed";
            EXPECT_EQ(storedLines(id), before) << "nothing saved";
            EXPECT_EQ(description(), "Stored");
            // Escape drops the refused typing, so the voucher is left with only the description
            // change, if the case made one.
            QTest::keyClick(editor, Qt::Key_Escape); // the typing given up
        }
        {
            // No gives the change up; with the typing given up, a voucher unchanged asks nothing.
            ScriptedPrompt prompt;
            // After Escape with no description change there is nothing to ask about. In every
            // other case a change is pending and No discards it.
            if (c.changed || c.refusal.isEmpty()) prompt.expect("Do you want to save changes?", ui::No);
            EXPECT_TRUE(w->close());
        }
        EXPECT_EQ(storedLines(id), before);
        EXPECT_EQ(description(), "Stored");
        delete alive.data();
    }
}

// For an AP voucher with a vendor, the shown description appends the vendor's name and number to
// the stored description.
TEST_P(JVEntryTest, SubLedgerVoucherShowsItsVendor)
{
    insertRow(db(), "Vendor", {{"VendorID", 7}, {"VendorNo", "V7"}, {"VendorName", "Acme Supply"}});
    const int id = storeVoucher(1990, {{cash, 100}, {sales, -100}}, false, "AP");
    db::Query q(db());
    q.lines() << R"(UPDATE "JV" SET "VendorID" = 7 WHERE "JVID" = :id)";
    q.bind("id", id);
    q.exec();
    JVEntry e(db());
    ASSERT_TRUE(e.open(id));
    EXPECT_EQ(e.shownDescription(), "Stored for Acme Supply (V7)");
}

// ---------------------------------------------------------------- the lines grid

// A window with two lines: cash 1.00 and sales with its amount still to come.
class JVGridTest : public JVEntryTest {
public:
    void SetUp() override
    {
        JVEntryTest::SetUp();
        if (IsSkipped()) return;
        // The member window lives inside the fixture, so it must not delete itself when it closes.
        w.setAttribute(Qt::WA_DeleteOnClose, false);
        w.newVoucher();
        ASSERT_TRUE(w.entry().appendLine());
        w.entry().setAccount(0, cash);
        w.entry().setAmount(0, money(100));
        ASSERT_TRUE(w.entry().appendLine());
        w.entry().setAccount(1, sales);
        w.fillGrid();
        w.show();
        QApplication::setActiveWindow(&w);
        w.grid->setFocus();
    }
    void TearDown() override
    {
        // Cancels the voucher's edit before the base teardown, so the window is destroyed with
        // nothing left open.
        w.entry().cancel();
        JVEntryTest::TearDown();
    }
    // The cell editor shows: a visible line edit over the grid's cells.
    bool editing() const
    {
        // Cell editors are placed on the viewport, and editors that are hidden may still be there.
        // Only a visible one counts as the editor being shown.
        for (auto* e : w.grid->viewport()->findChildren<QLineEdit*>(Qt::FindDirectChildrenOnly))
            if (e->isVisible()) return true;
        return false;
    }
    // visualRect is given in viewport coordinates, so the centre is where a mouse click on the
    // viewport hits that cell.
    QPoint cellCentre(int row, int column) const { return w.grid->visualRect(w.grid->model()->index(row, column)).center(); }
    std::pair<int, int> cell() const { return {w.grid->currentRow(), w.grid->currentColumn()}; }

    // Declared before the window, so it is destroyed after it and is still in place while the
    // window closes.
    ScriptedPrompt prompt; // nothing is asked
    ledger::TfrmJV w{db()};
};

// A click on cell (1,0), or Down from cell (0,0), both land on (1,0) with the editor open and keep
// it open from then on. Tab from row 0's Name column also reaches (1,0) but with no editor.
TEST_P(JVGridTest, ClickOrKeyButNotTabShowsTheCellEditor)
{
    const int name = int(ledger::JVColumn::Name);
    const struct {
        const char* action;
        std::function<void(JVGridTest&)> run;
        bool editorShown;
    } cases[] = {
        {"click", [](JVGridTest& t) { QTest::mouseClick(t.w.grid->viewport(), Qt::LeftButton, {}, t.cellCentre(1, 0)); }, true},
        {"Down",
         [](JVGridTest& t) {
             t.w.grid->setCurrentCell(0, 0);
             QTest::keyClick(t.w.grid, Qt::Key_Down);
         },
         true},
        {"Tab",
         [name](JVGridTest& t) {
             t.w.grid->setCurrentCell(0, name);
             QTest::keyClick(t.w.grid, Qt::Key_Tab);
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.action);
        // Leaving the grid resets it, so each case starts with no editor and the flag cleared.
        w.editDescription->setFocus(); // leaving the grid ends any earlier editor
        w.grid->setFocus();
        ASSERT_FALSE(editing());
        c.run(*this);
        EXPECT_EQ(cell(), std::make_pair(1, 0));
        EXPECT_EQ(editing(), c.editorShown);
        EXPECT_EQ(w.grid->editorAlwaysShown(), c.editorShown);
    }
}

// The editor stays shown while Enter moves through the cells. Enter in the editor passes the
// amount to the voucher and moves to the Account column, where no editor opens but the flag stays
// set.
TEST_P(JVGridTest, EditorStaysShownAsEnterMovesThroughTheLines)
{
    w.grid->setCurrentCell(0, int(ledger::JVColumn::Name));
    QTest::keyClick(w.grid, Qt::Key_Return);
    EXPECT_EQ(cell(), std::make_pair(1, 0));
    ASSERT_TRUE(editing()) << "any key but Tab shows the editor";
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, "-1.00");
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(w.entry().lines().at(1).amount, money(-100)) << "Enter in the editor hands the amount over";
    EXPECT_EQ(cell(), std::make_pair(1, int(ledger::JVColumn::Account)));
    EXPECT_FALSE(editing()) << "the account column has no cell editor";
    EXPECT_TRUE(w.grid->editorAlwaysShown());
    EXPECT_EQ(w.lblTotals->text(), w.entry().totalsText());

    for (int i = 0; i < 5; ++i) QTest::keyClick(w.grid, Qt::Key_Return);
    EXPECT_EQ(w.entry().lines().size(), 3) << "Enter past the last line appends one";
    EXPECT_EQ(cell(), std::make_pair(2, 0));
    EXPECT_TRUE(editing()) << "the new line's amount opens with the editor";

    // Page Down in the open editor appends too (once the new line holds
    // something), and the editor moves along.
    ASSERT_NE(qobject_cast<QLineEdit*>(QApplication::focusWidget()), nullptr);
    // The new line is still empty, so this PageDown adds nothing.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown);
    EXPECT_EQ(w.entry().lines().size(), 3);
    QTest::keyClicks(QApplication::focusWidget(), "5");
    w.entry().setAccount(2, cash); // as the lookup gives it: a line is left only with its account
    // The line now holds an amount and an account, so PageDown adds a fourth line and the editor
    // follows to (3,0).
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown);
    EXPECT_EQ(w.entry().lines().size(), 4);
    EXPECT_EQ(cell(), std::make_pair(3, 0));
    EXPECT_TRUE(editing());
}

// The focus moving to another window keeps the cell and the typing. The focus moving to a control
// in this window ends the editor, writes the typed amount, updates the totals and sends the
// current cell back to (0,0).
TEST_P(JVGridTest, LeavingTheGridReturnsToTheFirstCellAndTakesTheTypedAmount)
{
    QTest::mouseClick(w.grid->viewport(), Qt::LeftButton, {}, cellCentre(1, 0));
    ASSERT_TRUE(editing());
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, "-1.00");

    // Another window taking the focus (a lookup, a message) is not leaving the grid.
    QLineEdit other;
    other.show();
    QApplication::setActiveWindow(&other);
    other.setFocus();
    // While the other window has the focus the grid keeps its cell, so a lookup or a message does
    // not lose the user's place.
    EXPECT_EQ(cell(), std::make_pair(1, 0));
    QApplication::setActiveWindow(&w);

    w.editDescription->setFocus();
    EXPECT_FALSE(editing());
    EXPECT_FALSE(w.grid->editorAlwaysShown());
    EXPECT_EQ(cell(), std::make_pair(0, 0));
    // "-1.00" becomes a credit of 100 cents once the focus leaves the grid.
    EXPECT_EQ(w.entry().lines().at(1).amount, money(-100)) << "the line being typed is written";
    EXPECT_EQ(w.lblTotals->text(), w.entry().totalsText());

    // Coming back, the grid is at rest until a click or a key.
    w.grid->setFocus();
    EXPECT_FALSE(editing());
    // Moving to another cell and then leaving again still resets the current cell to (0,0).
    w.grid->setCurrentCell(1, int(ledger::JVColumn::Sub2));
    w.btnHelp->setFocus();
    EXPECT_EQ(cell(), std::make_pair(0, 0));
}

TEST_P(JVGridTest, ShiftTabFromTheFirstCellGoesToTheDescriptionAndEndsTheEditor)
{
    QTest::mouseClick(w.grid->viewport(), Qt::LeftButton, {}, cellCentre(0, 0));
    ASSERT_TRUE(editing());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), w.editDescription);
    EXPECT_FALSE(editing());
    EXPECT_FALSE(w.grid->editorAlwaysShown());
    EXPECT_EQ(w.entry().lines().at(0).amount, money(100));
}

// A credit opens in the editor with a CR suffix. "2.50CR" is taken as -250 cents, and a plain
// "3.00" is a debit of 300 cents.
TEST_P(JVGridTest, CreditShownInTheEditorCanBeChangedInPlace)
{
    w.entry().setAmount(1, money(-100));
    w.entry().setAccount(1, cash);
    w.fillGrid();
    QTest::mouseClick(w.grid->viewport(), Qt::LeftButton, {}, cellCentre(1, 0));
    ASSERT_TRUE(editing());
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), "1.00CR");
    editor->setText("2.50CR");
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(w.entry().lines().at(1).amount, money(-250));
    // The editor is looked up again after Enter rather than reused, and setting the cell brings
    // the editor back since the flag is still set.
    editor = nullptr;
    w.grid->setCurrentCell(1, 0);
    ASSERT_TRUE(editing());
    editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    editor->setText("3.00");
    // The text set without Enter is still taken when the focus leaves the grid.
    w.editDescription->setFocus();
    EXPECT_EQ(w.entry().lines().at(1).amount, money(300));
}

// Runs the voucher tests and the window tests on both engines.
INSTANTIATE_TEST_SUITE_P(Engines, JVEntryTest, bothEngines(), engineName);
INSTANTIATE_TEST_SUITE_P(Engines, JVGridTest, bothEngines(), engineName);

} // namespace
} // namespace kt7::test
