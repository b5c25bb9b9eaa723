// The journal voucher list: filter, find, delete, copy, closing, and the two prints.
#include "support/CompanyFixture.h"
#include "support/FixtureRows.h"
#include "support/ScriptedPrompt.h"

#include "ledger/JVFindForm.h"
#include "ledger/JVForm.h"
#include "ledger/JVReport.h"
#include "ledger/JVsFilterForm.h"
#include "ledger/JVsForm.h"
#include "ledger/JVsReport.h"
#include "ledger/JVWindows.h"
#include "shell/ModuleWindows.h"
#include "shell/PreviewForm.h"
#include "platform/ui/WindowRegistry.h"
#include "platform/db/Query.h"
#include "platform/report/PrinterService.h"
#include "platform/system/Clock.h"
#include "platform/system/Error.h"

#include <QAction>
#include <QLineEdit>

namespace kt7::test {
namespace {

using ledger::JVPostedChoice;
using ledger::JVSourceChoice;
using namespace report;

// Tests for the journal voucher list, run against each database engine, drive both the ledger
// functions (jvsFilter, findJV, deleteJournalVoucher, JVEntry, accountWithSubs) and the forms and
// reports built on them. The fixture seeds one company with six vouchers across periods 3 to 5.
// Each voucher has two detail lines that balance at 12.50. The clock is pinned to 15 May 2008.
// Dialogs are answered by ScriptedPrompt, so each test states exactly which questions it expects
// and how they are answered. money is a shorthand that turns a cent count into a Money value, so
// 1250 is 12.50.
Money money(qint64 cents) { return Money::fromCents(cents); }

// One seeded voucher. posted is a QVariant rather than a bool so a voucher can leave its Posted
// column unwritten, which is different from writing false.
struct V {
    int id, number, period;
    QString source, type;
    QVariant posted; // null: never set
};

// Parameterised fixture: every TEST_P below runs once per engine, each time on a freshly seeded
// company.
class JVListTest : public EngineCompanyTest {
protected:
    void SetUp() override
    {
        EngineCompanyTest::SetUp();
        // When the base setup skipped this engine, nothing is seeded.
        if (IsSkipped()) return;
        // A fixed date makes the copied voucher's period and date checkable; TearDown clears it
        // again.
        setClock(&clock_);
        insertRow(db(), "Company", {{"CompanyNo", 1}, {"FiscalYear", 2008}, {"DefaultPeriodYYYY", 2008}, {"DefaultPeriodPP", 5}});
        cash = addAccount(db(), "1000", "Cash", 1);
        sales = addAccount(db(), "4000", "Sales", 3);
        // Level-2 sub-account "AB": it is why account texts print as "1000- -AB", with the level-1
        // gap filled.
        sub2 = addSubAccount(db(), 2, "AB", "Alberta");
        // Each voucher header is dated the 9th of its period's month and carries 12.50. It gets a
        // debit line of 12.50 to Cash with sub-account AB and a credit line of -12.50 to Sales, so
        // every voucher has exactly two detail lines.
        for (const V& v : vouchers) {
            QVariantMap row{{"JVID", v.id},
                            {"GLYear", 2008},
                            {"GLPeriod", v.period},
                            {"JVNumber", v.number},
                            {"Source", v.source},
                            {"TransType", v.type},
                            {"TransDate", QDate(2008, v.period, 9)},
                            {"TransDescription", QStringLiteral("JV %1").arg(v.number)},
                            {"JVAmount", QVariant::fromValue(money(1250))}};
            // Only writes Posted when the fixture gives a value, so voucher 1004 keeps a column
            // that was never set.
            if (!v.posted.isNull()) row["Posted"] = v.posted;
            insertRow(db(), "JV", row);
            insertRow(db(), "JVDet",
                      {{"JVID", v.id},
                       {"Seq", 1},
                       {"GLAccountID", cash},
                       {"SubAccount2ID", sub2},
                       {"GLAmount", QVariant::fromValue(money(1250))}});
            insertRow(db(), "JVDet", {{"JVID", v.id}, {"Seq", 2}, {"GLAccountID", sales}, {"GLAmount", QVariant::fromValue(money(-1250))}});
        }
    }
    void TearDown() override { setClock(nullptr); }

    // Walks the table from its first row under whatever index and filter are current and returns
    // the JV numbers in that order. It moves the table's cursor as a side effect.
    static QList<int> numbers(db::Table& t)
    {
        QList<int> out;
        for (t.first(); !t.eof(); t.next()) out << t.asInteger("JVNumber");
        return out;
    }
    // Counts rows of a table for one JVID. The table name is spliced into the SQL and the id is
    // bound. Checking both JV and JVDet shows a delete removes header and lines together.
    int count(const QString& table, int jvId)
    {
        db::Query q(db());
        q.lines() << QStringLiteral(R"(SELECT COUNT(*) FROM "%1" WHERE "JVID" = :id)").arg(table);
        q.bind("id", jvId);
        q.open();
        q.next();
        return q.value(0).toInt();
    }
    // Texts of every page item with the given name, in the order the page lists them; an item left
    // empty by the report does not appear at all.
    static QStringList column(const Page& page, const QString& name)
    {
        QStringList out;
        for (const PageText* t : page.allByName(name)) out << t->text;
        return out;
    }

    FixedClock clock_{QDate(2008, 5, 15)};
    int cash = 0, sales = 0, sub2 = 0;
    // Numbers 1001 to 1006 sit in periods 3, 3, 3, 4, 4, 5 with sources GL, GL, AP, AR, AR, GL.
    // Their posted states are no, yes, yes, unset, yes, no.
    const QList<V> vouchers = {
        {1, 1001, 3, "GL", "JV", false}, {2, 1002, 3, "GL", "JV", true},  {3, 1003, 3, "AP", "Inv", true},
        {4, 1004, 4, "AR", "Pmt", {}},   {5, 1005, 4, "AR", "Pmt", true}, {6, 1006, 5, "GL", "JV", false},
    };
};

// Each source/posted choice becomes a filter on the open table under the period-descending index.
// The filter is empty only for None with All. Worked example: GLJVs with No keeps the unposted GL
// vouchers 1001 (period 3) and 1006 (period 5), and descending period puts 1006 first.
TEST_P(JVListTest, FilterChoicesSelectTheirVouchers)
{
    const struct {
        JVSourceChoice source;
        JVPostedChoice posted;
        QList<int> shown; // list order: period descending
    } cases[] = {
        {JVSourceChoice::None, JVPostedChoice::All, {1006, 1005, 1004, 1003, 1002, 1001}},
        {JVSourceChoice::ARPayments, JVPostedChoice::No, {1004}}, // a flag never set counts as unposted
        {JVSourceChoice::ARPayments, JVPostedChoice::Yes, {1005}},
        {JVSourceChoice::APInvoices, JVPostedChoice::All, {1003}},
        {JVSourceChoice::APCheques, JVPostedChoice::All, {}},
        {JVSourceChoice::GLJVs, JVPostedChoice::No, {1006, 1001}},
        {JVSourceChoice::None, JVPostedChoice::Yes, {1005, 1003, 1002}},
    };
    db::Table t(db(), "JV.DAT");
    t.setIndex("PeriodJVNumberDESC");
    t.open();
    for (const auto& c : cases) {
        const db::Filter f = ledger::jvsFilter(c.source, c.posted);
        EXPECT_EQ(f.isEmpty(), c.source == JVSourceChoice::None && c.posted == JVPostedChoice::All);
        // Replaces the previous case's filter on the same open table rather than adding to it.
        t.setFilter(f);
        EXPECT_EQ(numbers(t), c.shown) << int(c.source) << "/" << int(c.posted);
    }
}

// The dialog is bound to a list by prepareFor. OK applies the choices, marks the title
// "(Filtered)" and checks the menu item. Cancel puts back the choices in force before that
// prepareFor, here GLJVs with Yes. Reset followed by OK removes the filter and shows all six
// again.
TEST_P(JVListTest, FilterDialogFiltersTheListAndCancelPutsTheChoicesBack)
{
    ledger::TfrmJVs list;
    auto* dlg = ledger::TfrmJVsFilter::instance();
    dlg->prepareFor(&list);
    dlg->setChoices(JVSourceChoice::GLJVs, JVPostedChoice::Yes);
    dlg->btnOKClick();
    EXPECT_EQ(list.windowTitle(), "Journal Vouchers (Filtered)");
    EXPECT_TRUE(list.mnuFilter->isChecked());
    EXPECT_EQ(numbers(*list.tblJV), QList<int>{1002});

    dlg->prepareFor(&list);
    dlg->setChoices(JVSourceChoice::APCheques, JVPostedChoice::No);
    dlg->btnCancelClick();
    EXPECT_EQ(dlg->source(), JVSourceChoice::GLJVs);
    EXPECT_EQ(dlg->posted(), JVPostedChoice::Yes);

    dlg->prepareFor(&list);
    dlg->btnResetClick();
    dlg->btnOKClick();
    EXPECT_EQ(list.windowTitle(), "Journal Vouchers");
    EXPECT_FALSE(list.mnuFilter->isChecked());
    EXPECT_EQ(numbers(*list.tblJV).size(), 6);
    delete dlg;
}

// Each case sets an index and filter, parks the cursor on the last row, then asks findJV for a
// period text and an optional number. The callback reports whether the number box (true) or the
// period box (false) takes focus after a refusal. Worked examples: period 03/2008 with no number
// lands on 1003 under the descending index but 1001 under the ascending one. With the posted-only
// filter 1001 is hidden, so it lands on 1002. A blank period "  /    " searches by number alone.
TEST_P(JVListTest, FindMovesWithinTheOrderAndFilterOrNamesWhatIsMissing)
{
    db::Table t(db(), "JV.DAT");
    t.setIndex("PeriodJVNumberDESC");
    t.open();
    const struct {
        QString index;
        db::Filter filter;
        QString period, number;
        int foundNumber; // 0: refused
        QString refusal;
        bool numberBox;
    } cases[] = {
        {"PeriodJVNumberDESC", {}, "03/2008", "", 1003, {}, false},
        {"PeriodJVNumber", {}, "03/2008", "", 1001, {}, false},
        {"PeriodJVNumber", ledger::jvsFilter(JVSourceChoice::None, JVPostedChoice::Yes), "03/2008", "", 1002, {}, false},
        {"PeriodJVNumber", {}, "04/2008", "1005", 1005, {}, false},
        {"JVNumber", {}, "  /    ", "1004", 1004, {}, false},
        {"PeriodJVNumber", {}, "04/2008", "1001", 0, "JV '1001' not found in period '04/2008'", true},
        {"PeriodJVNumber", {}, "07/2008", "", 0, "No JVs found in period '07/2008'", false},
        {"PeriodJVNumber", ledger::jvsFilter(JVSourceChoice::GLJVs, JVPostedChoice::All), "  /    ", "1003", 0, "JV '1003' not found",
         true},
    };
    for (const auto& c : cases) {
        t.setIndex(c.index);
        t.setFilter(c.filter);
        t.last();
        const int before = t.asInteger("JVNumber");
        // Stays empty unless findJV calls back. Every refusal case expects a value, so a refusal
        // that never chooses a box fails the comparison.
        std::optional<bool> focused;
        try {
            EXPECT_TRUE(ledger::findJV(t, c.period, c.number, [&](bool numberBox) { focused = numberBox; }));
            EXPECT_EQ(c.foundNumber, t.asInteger("JVNumber")) << c.period.toStdString() << " " << c.number.toStdString();
        } catch (const UserError& e) {
            EXPECT_EQ(c.foundNumber, 0) << e.message().toStdString();
            EXPECT_EQ(e.message(), c.refusal);
            EXPECT_EQ(focused, c.numberBox);
            EXPECT_EQ(t.asInteger("JVNumber"), before) << "a failed find leaves the position";
        }
    }
    // With both period and number blank there is nothing to look for: findJV returns false instead
    // of throwing.
    EXPECT_FALSE(ledger::findJV(t, "  /    ", ""));
}

// Cases run in order on the same data, so only voucher 1 is actually removed, and last. Voucher
// 1003 is both AP and posted, yet its message names the source, so source is checked before
// posting. Voucher 1004, whose flag is unset, is refused for its source too.
TEST_P(JVListTest, DeleteRefusesOtherSourcesAndPostedVouchersAndRemovesTheRest)
{
    const struct {
        int id;
        QString refusal;
    } cases[] = {
        {3, "Unable to delete JV '1003'...\nIts source is not GL"}, // posted too: the source is named first
        {4, "Unable to delete JV '1004'...\nIts source is not GL"},
        {2, "Unable to delete JV '1002'...\nIt has already been posted.\n(Posted JVs can be unposted from the \"Edit\" screen)."},
        {1, {}},
    };
    for (const auto& c : cases) {
        const Decision d = ledger::deleteJournalVoucher(db(), c.id);
        EXPECT_EQ(d.refused(), !c.refusal.isEmpty()) << c.id;
        EXPECT_EQ(d.message, c.refusal);
        // A refused voucher keeps its header and both detail lines; a deleted one keeps none.
        const int left = c.refusal.isEmpty() ? 0 : 1;
        EXPECT_EQ(count("JV", c.id), left);
        EXPECT_EQ(count("JVDet", c.id), left * 2);
    }
}

// A second connection opens voucher 6 and appends a line. The delete from this connection then
// surfaces as the engine's ErrRecordLocked error rather than as a refusal Decision.
TEST_P(JVListTest, DeleteWaitsForAnotherSessionsLockAndSeesItsPosting)
{
    // Another workstation has voucher 1006 open for change.
    auto other = database::openCompanyDatabase(company().location());
    ledger::JVEntry e(*other);
    ASSERT_TRUE(e.open(6));
    ASSERT_TRUE(e.appendLine());
    try {
        ledger::deleteJournalVoucher(db(), 6);
        ADD_FAILURE() << "deleted under another session's lock";
    } catch (const db::DbError& err) {
        EXPECT_EQ(err.code(), db::ErrRecordLocked);
    }
    e.cancel();
    // After cancel the appended line is gone and the delete removed nothing, so exactly the two
    // seeded lines remain.
    EXPECT_EQ(count("JVDet", 6), 2);

    // The list still shows it unposted, but it was posted meanwhile.
    db::Query q(*other);
    q.lines() << R"(UPDATE "JV" SET "Posted" = :t WHERE "JVID" = 6)";
    q.bind("t", true);
    q.exec();
    // The delete judges the voucher as it is stored now, after the other session set Posted, and
    // refuses it.
    EXPECT_TRUE(ledger::deleteJournalVoucher(db(), 6).refused()) << "posted meanwhile: refused";
    EXPECT_EQ(count("JV", 6), 1);
    EXPECT_EQ(count("JVDet", 6), 2);
}

// startCopy fills a new entry from voucher 1 without writing anything. It takes number 1001 from
// the counter, period 5 and date 15 May from the clock, and copies the description and both lines,
// including the sub-account at level 2 (index 1). Totals read 12.50 each side, credits marked CR.
// Only save writes the header and its two lines, here under the changed number 1100.
TEST_P(JVListTest, CopyIsANewVoucherInTodaysPeriodWrittenOnlyOnOK)
{
    ledger::JVEntry e(db());
    ASSERT_TRUE(e.startCopy(1));
    EXPECT_EQ(e.caption(), "JV 1001") << "numbered and described";
    EXPECT_TRUE(e.copied());
    EXPECT_EQ(e.header().jvNumber, 1001) << "the counter starts afresh; the number clashes only in its own period";
    EXPECT_EQ(e.header().glPeriod, 5);
    EXPECT_EQ(e.header().transDate, QDate(2008, 5, 15));
    EXPECT_EQ(e.header().description, "JV 1001");
    ASSERT_EQ(e.lines().size(), 2);
    EXPECT_EQ(e.lines().at(0).subAccountIds[1], sub2);
    EXPECT_EQ(e.totalsText(), "Debits: 12.50   Credits: 12.50CR");
    EXPECT_EQ(count("JV", e.header().jvId), 0);

    e.header().jvNumber = 1100;
    ASSERT_TRUE(e.save());
    EXPECT_EQ(count("JV", e.header().jvId), 1);
    EXPECT_EQ(count("JVDet", e.header().jvId), 2);
}

// first.startNew takes 1001, so a later startNew returning 1002 proves the refused copies consumed
// no number. Case 3 is refused for its AP source. Id 99 does not exist and raises
// ErrRecordChanged. The last two cases suspend the Sales account or sub-account AB and expect the
// messages used when choosing a suspended one.
TEST_P(JVListTest, RefusedCopyChangesNothing)
{
    ledger::JVEntry first(db());
    first.startNew(); // takes 1001 from the counter
    // A line's account or sub-account suspended since the source was entered
    // is refused as choosing it is.
    auto suspend = [&](const QString& table, const QString& key, int id, bool suspended) {
        db::Query q(db());
        q.lines() << QStringLiteral(R"(UPDATE "%1" SET "Suspended" = :s WHERE "%2" = :id)").arg(table, key);
        q.bind("s", suspended);
        q.bind("id", id);
        q.exec();
    };
    const struct {
        int source;
        QString refusal;
        QString table, key;
        int suspendedId;
    } cases[] = {{3, "Unable to copy JV '1003'...\nIts source is not GL", {}, {}, 0},
                 {99, {}, {}, {}, 0},
                 {1, "GL Account has been suspended", "GLAccnt", "GLAccountID", sales},
                 {1, "Subaccount has been suspended", "GLAcSub2", "SubAccountID", sub2}};
    for (const auto& c : cases) {
        // Labels failures with the source id, since source 1 appears in two cases.
        SCOPED_TRACE(c.source);
        // Each suspension is undone after its case, so later cases see only their own.
        if (c.suspendedId) suspend(c.table, c.key, c.suspendedId, true);
        ledger::JVEntry e(db());
        try {
            const Decision d = e.startCopy(c.source);
            EXPECT_TRUE(d.refused()) << "copied";
            EXPECT_EQ(d.message, c.refusal);
            // A refused copy leaves the entry not new.
            EXPECT_FALSE(e.isNew());
        } catch (const db::DbError& err) {
            EXPECT_TRUE(c.refusal.isEmpty()) << "a source that is gone is an error of the data engine";
            EXPECT_EQ(err.code(), db::ErrRecordChanged);
        }
        if (c.suspendedId) suspend(c.table, c.key, c.suspendedId, false);
    }
    ledger::JVEntry next(db());
    next.startNew();
    EXPECT_EQ(next.header().jvNumber, 1002) << "no number was used up";
}

// Each ScriptedPrompt is scoped to one click, so it covers only that command's questions. Cancel
// keeps voucher 6; OK deletes its header and lines, after which it cannot be located. For posted
// voucher 2 the confirmation is followed by the refusal shown under the application title, and the
// voucher stays.
TEST_P(JVListTest, ListCommandsDeleteAfterConfirmation)
{
    ledger::TfrmJVs list;
    ASSERT_TRUE(list.locateJVID(6));
    {
        ScriptedPrompt prompt;
        prompt.expect("Delete JV '1006'?", ui::Cancel);
        list.btnDeleteClick();
    }
    EXPECT_EQ(count("JV", 6), 1);
    {
        ScriptedPrompt prompt;
        prompt.expect("Delete JV '1006'?", ui::OK);
        list.btnDeleteClick();
    }
    EXPECT_EQ(count("JV", 6), 0);
    EXPECT_EQ(count("JVDet", 6), 0);
    EXPECT_FALSE(list.locateJVID(6));
    // A posted voucher: the list shows the refusal and keeps it.
    ASSERT_TRUE(list.locateJVID(2));
    {
        ScriptedPrompt prompt;
        prompt.expect("Delete JV '1002'?", ui::OK)
            .expect("Unable to delete JV '1002'...\nIt has already been posted.\n(Posted JVs can be unposted from the \"Edit\" screen).",
                    ui::appTitle(), ui::OK);
        list.btnDeleteClick();
    }
    EXPECT_EQ(count("JV", 2), 1);
}

// Opening through the module window registry after the list was filtered and hidden returns the
// same window. It also clears the filter, resets the filter dialog's choices and re-reads the
// table. The window factories are unregistered at the end so later tests start without them.
TEST_P(JVListTest, MenuCommandShowsTheListUnfilteredAndRefreshed)
{
    ledger::registerJVWindows();
    auto* list = qobject_cast<ledger::TfrmJVs*>(shell::openModuleWindow({}, "JVs", "frmJVs"));
    ASSERT_NE(list, nullptr);
    auto* dlg = ledger::TfrmJVsFilter::instance();
    dlg->prepareFor(list);
    dlg->setChoices(JVSourceChoice::APInvoices, JVPostedChoice::All);
    dlg->btnOKClick();
    ASSERT_EQ(numbers(*list->tblJV), QList<int>{1003});
    // Inserted after the filter was applied, so it can only appear if reopening re-reads the
    // table. Period 6 puts it ahead of 1006 under period descending.
    insertRow(db(), "JV", {{"JVID", 7}, {"GLYear", 2008}, {"GLPeriod", 6}, {"JVNumber", 1007}, {"Source", "GL"}, {"TransType", "JV"}});
    list->hide();

    EXPECT_EQ(shell::openModuleWindow({}, "JVs", "frmJVs"), list) << "one list, reused";
    EXPECT_EQ(list->windowTitle(), "Journal Vouchers");
    EXPECT_FALSE(list->mnuFilter->isChecked());
    EXPECT_EQ(dlg->source(), JVSourceChoice::None) << "the filter dialog was reset";
    EXPECT_EQ(numbers(*list->tblJV).first(), 1007) << "refreshed, first row of period descending";
    delete dlg;
    delete list;
    shell::unregisterWindowFactory("frmJVs");
    shell::unregisterWindowFactory("frmJVsFilter");
}

TEST_P(JVListTest, ClosingTheListWithNothingToPostAsksNothing)
{
    db::Query q(db());
    q.lines() << R"(UPDATE "JV" SET "Posted" = :t)";
    q.bind("t", true);
    q.exec();
    // Holds no expected questions; with every voucher posted, closing may hide the window without
    // prompting.
    ScriptedPrompt prompt; // any question fails the test
    ledger::TfrmJVs list;
    list.show();
    list.close();
    EXPECT_FALSE(list.isVisible());
}

// The list report takes the same index and filter a list would use. Posted-only under ascending
// period and number gives 1002, 1003, 1005. Periods print as "3/2008" without a leading zero, and
// dates as "09 Mar 08".
TEST_P(JVListTest, ListPrintHasOneLinePerVoucherInListOrderUnderItsFilter)
{
    ledger::TrptJVs r(db(), "PeriodJVNumber", ledger::jvsFilter(JVSourceChoice::None, JVPostedChoice::Yes));
    const PageModel pages = r.layout();
    ASSERT_EQ(pages.pages.size(), 1);
    const Page& p = pages.pages.first();
    EXPECT_NE(p.byText("Journal Vouchers"), nullptr);
    for (const char* heading : {"Period", "JV no.", "Source", "Type", "Date", "Description", "Amount", "Posted"})
        EXPECT_NE(p.byText(heading), nullptr) << heading;
    EXPECT_EQ(column(p, "Periodppyyyy"), (QStringList{"3/2008", "3/2008", "4/2008"}));
    EXPECT_EQ(column(p, "JVNumber"), (QStringList{"1002", "1003", "1005"}));
    EXPECT_EQ(column(p, "Source"), (QStringList{"GL", "AP", "AR"}));
    EXPECT_EQ(column(p, "TransType"), (QStringList{"JV", "Inv", "Pmt"}));
    EXPECT_EQ(column(p, "TransDate"), (QStringList{"09 Mar 08", "09 Mar 08", "09 Apr 08"}));
    EXPECT_EQ(column(p, "JVAmount"), (QStringList{"12.50", "12.50", "12.50"}));
    EXPECT_EQ(column(p, "Posted"), (QStringList{"Yes", "Yes", "Yes"}));
    ASSERT_NE(p.byName("lblPage"), nullptr);
    EXPECT_EQ(p.byName("lblPage")->text, "Page 1");
}

// A third, zero-amount line is added to voucher 2 and it is marked auto-reversing. Worked result:
// Debit holds only 12.50 because cells with nothing in them produce no item. Credit prints the
// -12.50 line as 12.50 and the zero line as 0.00. Accounts print with sub-accounts ("1000- -AB",
// names "Cash - Alberta").
TEST_P(JVListTest, VoucherPrintShowsDebitsCreditsAccountsAndTotals)
{
    insertRow(db(), "JVDet", {{"JVID", 2}, {"Seq", 3}, {"GLAccountID", sales}, {"GLAmount", QVariant::fromValue(money(0))}});
    db::Query q(db());
    q.lines() << R"(UPDATE "JV" SET "AutoReverse" = :t WHERE "JVID" = 2)";
    q.bind("t", true);
    q.exec();
    ledger::TrptJV r(db(), 2);
    r.setTitle("JV:  1002");
    const PageModel pages = r.layout();
    ASSERT_EQ(pages.pages.size(), 1);
    const Page& p = pages.pages.first();
    EXPECT_NE(p.byText("JV:  1002"), nullptr);
    EXPECT_EQ(column(p, "SourceType"), QStringList{"GL JV"});
    EXPECT_EQ(column(p, "Periodppyyyy"), QStringList{"3/2008"});
    EXPECT_EQ(column(p, "TransDate"), QStringList{"09 Mar 08"});
    EXPECT_EQ(column(p, "Debit"), QStringList{"12.50"}); // empty cells print nothing
    EXPECT_EQ(column(p, "Credit"), (QStringList{"12.50", "0.00"}));
    EXPECT_EQ(column(p, "GLAccountwSubs"), (QStringList{"1000- -AB", "4000", "4000"}));
    EXPECT_EQ(column(p, "AccountNamewSubs"), (QStringList{"Cash - Alberta", "Sales", "Sales"}));
    EXPECT_EQ(column(p, "TotalDebit"), QStringList{"12.50"});
    EXPECT_EQ(column(p, "TotalCredit"), QStringList{"12.50"});
    EXPECT_NE(p.byText("Totals:"), nullptr);
    EXPECT_NE(p.byText("Auto-Reverse"), nullptr);

    // Voucher 1 never had AutoReverse set, so the label is absent.
    ledger::TrptJV plain(db(), 1);
    EXPECT_EQ(plain.layout().pages.first().byText("Auto-Reverse"), nullptr) << "only for auto-reversing vouchers";
}

// Sorted by number and filtered to GL, the list print follows the list: 1001, 1002, 1006. The
// voucher print uses the selected voucher 6 and its two accounts. Each preview is found by window
// name and deleted before the next command opens its own. With hasPrinter false, both commands
// throw the same UserError.
TEST_P(JVListTest, PrintCommandsPreviewTheListAsShownAndTheSelectedVoucher)
{
    RecordingPrinter printer;
    ledger::TfrmJVs list;
    list.sortBy(ledger::TfrmJVs::Sort::JVNumber);
    list.setJVsFilter(ledger::jvsFilter(JVSourceChoice::GLJVs, JVPostedChoice::All), true);
    list.mnuPrintListClick();
    auto* preview = ui::findWindow<shell::TfrmPreview>("frmPreview");
    ASSERT_TRUE(preview);
    EXPECT_EQ(column(preview->pages().pages[0], "JVNumber"), (QStringList{"1001", "1002", "1006"}));
    delete preview;

    ASSERT_TRUE(list.locateJVID(6));
    list.mnuPrintJVClick();
    preview = ui::findWindow<shell::TfrmPreview>("frmPreview");
    ASSERT_TRUE(preview);
    EXPECT_NE(preview->pages().pages[0].byText("JV:  1006"), nullptr);
    EXPECT_EQ(column(preview->pages().pages[0], "GLAccountwSubs"), (QStringList{"1000- -AB", "4000"}));
    delete preview;

    printer.hasPrinter = false;
    // Member function pointers let both print commands go through one identical check.
    for (auto command : {&ledger::TfrmJVs::mnuPrintListClick, &ledger::TfrmJVs::mnuPrintJVClick}) {
        try {
            (list.*command)();
            ADD_FAILURE() << "printed without a printer";
        } catch (const UserError& e) {
            EXPECT_EQ(e.message(), "You do not have a default printer defined.\n\nTo preview or print reports a printer "
                                   "must be defined, though not necessarily attached.");
        }
    }
}

// Codes are joined with "-". An empty level before a later non-empty one becomes a single space so
// each code keeps its position, and trailing empty levels add nothing. Worked example: "", "", "C"
// gives "1000- - -C".
TEST(JVAccountWithSubs, FillsTheGapsBeforeLaterSubAccounts)
{
    const struct {
        QString s1, s2, s3, expect;
    } cases[] = {
        {"", "", "", "1000"},        {"A", "", "", "1000-A"},      {"", "AB", "", "1000- -AB"},
        {"", "", "C", "1000- - -C"}, {"A", "", "C", "1000-A- -C"}, {"A", "B", "C", "1000-A-B-C"},
    };
    for (const auto& c : cases) EXPECT_EQ(ledger::accountWithSubs("1000", c.s1, c.s2, c.s3), c.expect);
}

// Runs every JVListTest case once for each engine from bothEngines, naming each run with
// engineName.
INSTANTIATE_TEST_SUITE_P(Engines, JVListTest, bothEngines(), engineName);

} // namespace
} // namespace kt7::test
