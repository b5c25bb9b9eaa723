/*
 * Exercises the table cursor on both engines, each test on the fixture's fresh company. It covers
 * ranges and nearest finds on the compound key of Lines (DocID, Seq), a detail cursor that follows
 * its master, events, cursors that see each other's saves, numbering and counters, nested
 * transactions, and locate under a filter and range. The two helpers write and read rows through
 * the cursor under test, so what texts() returns is what that cursor shows.
 */
#include "EngineFixture.h"

using namespace kt7::db;
using kt7::test::EngineTest;

namespace {

// The cursor must already be open. Each call posts at once, so a clash on the key is thrown by
// post.
void addLine(Table& t, int doc, int seq, const QString& text)
{
    t.insert();
    t.setValue("DocID", doc);
    t.setValue("Seq", seq);
    t.setValue("Text", text);
    t.post();
}

// Walks from first to eof in the cursor's own order, so a range or a master limits the list to the
// rows the cursor shows.
QStringList texts(Table& t)
{
    QStringList out;
    for (t.first(); !t.eof(); t.next()) out << t.asString("Text");
    return out;
}

} // namespace

TEST_P(EngineTest, RangesFollowTheIndexOnCompoundKeys)
{
    Table t(*db, "Lines");
    t.open();
    addLine(t, 2, 1, "2.1");
    addLine(t, 1, 2, "1.2");
    addLine(t, 1, 1, "1.1");
    addLine(t, 3, 1, "3.1");
    addLine(t, 2, 2, "2.2");
    struct Case {
        QVariantList low, high;
        QStringList want;
    };
    // Bounds are key prefixes in index order: {1} takes every Seq under DocID 1, while {1, 2}..{2,
    // 1} takes 1.2 and 2.1 but neither 1.1 nor 2.2. {4}..{9} lies above every key and yields
    // nothing.
    const Case cases[] = {
        {{1}, {1}, {"1.1", "1.2"}},
        {{1, 2}, {2, 1}, {"1.2", "2.1"}},
        {{2}, {3}, {"2.1", "2.2", "3.1"}},
        {{2, 2}, {2, 2}, {"2.2"}},
        {{4}, {9}, {}},
    };
    for (const Case& c : cases) {
        t.setRange(c.low, c.high);
        EXPECT_EQ(texts(t), c.want);
    }
    // Without the range all five rows count again.
    t.cancelRange();
    EXPECT_EQ(t.recordCount(), 5);
    // No row has key 2, 0, so the nearest one after it, 2.1, is found. {9} lies past the last key
    // and leaves the cursor at eof.
    t.findNearest({2, 0});
    EXPECT_EQ(t.asString("Text"), QStringLiteral("2.1"));
    t.findNearest({9});
    EXPECT_TRUE(t.eof());
    // Navigation ends.
    t.first();
    // Moving before the first row only sets bof and keeps 1.1; moving past the last only sets eof
    // and keeps 3.1.
    t.prior();
    EXPECT_TRUE(t.bof());
    EXPECT_EQ(t.asString("Text"), QStringLiteral("1.1"));
    t.last();
    t.next();
    EXPECT_TRUE(t.eof());
    EXPECT_EQ(t.asString("Text"), QStringLiteral("3.1"));
}

TEST_P(EngineTest, MasterDetailFollowsTheMastersRow)
{
    Table lines(*db, "Lines");
    lines.open();
    addLine(lines, 1, 1, "a");
    addLine(lines, 1, 2, "b");
    addLine(lines, 2, 1, "c");
    Table docs(*db, "Bank"); // any table whose BankID names the document
    docs.open();
    for (int id : {1, 2, 3}) {
        docs.insert();
        docs.setValue("BankID", id);
        docs.setValue("BankName", QString::number(id));
        docs.post();
    }
    Table detail(*db, "Lines");
    detail.open();
    // The master's BankID limits the detail to lines whose DocID equals it, and moving the master
    // changes the detail without a refresh.
    detail.setMaster(&docs, {"BankID"});
    docs.first();
    EXPECT_EQ(texts(detail), (QStringList{"a", "b"}));
    docs.next();
    EXPECT_EQ(texts(detail), QStringList{"c"});
    // Bank 3 has no lines.
    docs.next();
    EXPECT_TRUE(detail.isEmpty());
    // A new master row is followed at once.
    docs.insert();
    docs.setValue("BankID", 1 + 3);
    docs.setValue("BankName", "4");
    docs.post();
    // The new master row 4 is followed at once. A line added through another cursor appears only
    // after the detail's refresh.
    EXPECT_TRUE(detail.isEmpty());
    addLine(lines, 4, 1, "d");
    detail.refresh();
    EXPECT_EQ(texts(detail), QStringList{"d"});
}

TEST_P(EngineTest, EventsRunInOrderAndCanBeDetached)
{
    Table t(*db, "Lines");
    // Label is not a stored column; onCalcFields fills it.
    t.addCalculatedField("Label");
    QStringList log;
    t.events.onNewRecord = [&](Table& x) {
        log << "new";
        x.setValue("DocID", 9);
    };
    t.events.beforePost = [&](Table& x) {
        log << "beforePost";
        if (x.asString("Text") == "bad") throw kt7::db::DbError(ErrGeneral, "refused");
    };
    t.events.afterPost = [&](Table&) { log << "afterPost"; };
    t.events.beforeEdit = [&](Table&) { log << "beforeEdit"; };
    t.events.afterEdit = [&](Table&) { log << "afterEdit"; };
    t.events.beforeDelete = [&](Table&) { log << "beforeDelete"; };
    t.events.afterDelete = [&](Table&) { log << "afterDelete"; };
    t.events.onValidate = [&](Table&, const QString& f, const QVariant& v) {
        if (f == "Seq" && v.toInt() < 0) throw kt7::db::DbError(ErrGeneral, "Seq must not be negative");
    };
    t.events.onCalcFields = [](Table& x) { x.setValue("Label", QString(x.asString("Text") + "#" + QString::number(x.asInteger("Seq")))); };
    t.open();
    t.insert();
    // onValidate refuses the negative Seq by throwing from setValue.
    EXPECT_THROW(t.setValue("Seq", -1), DbError);
    t.setValue("Seq", 1);
    t.setValue("Text", "bad");
    // beforePost refuses "bad", and the cursor stays in Insert so the text can be fixed. That is
    // why beforePost appears twice in the log.
    EXPECT_THROW(t.post(), DbError);
    EXPECT_EQ(t.state(), Table::State::Insert); // still editable after a refused post
    t.setValue("Text", "ok");
    // The calculated field is already filled while inserting.
    EXPECT_EQ(t.asString("Label"), QStringLiteral("ok#1"));
    t.post();
    // DocID 9 came from onNewRecord, not from the test.
    EXPECT_EQ(t.asInteger("DocID"), 9);
    EXPECT_EQ(t.asString("Label"), QStringLiteral("ok#1")); // recomputed on fetch
    // The events are a plain value: copied out, cleared and put back. The edit and post made in
    // between log nothing, so beforeEdit and afterEdit never appear.
    const TableEvents saved = t.events;
    t.events = {};
    t.edit();
    t.setValue("Text", "quiet");
    t.post();
    t.events = saved;
    t.remove();
    EXPECT_EQ(log, (QStringList{"new", "beforePost", "beforePost", "afterPost", "beforeDelete", "afterDelete"}));
    EXPECT_TRUE(t.isEmpty());
}

TEST_P(EngineTest, CursorsOnOneTableSeeEachOthersSavesOnRefresh)
{
    Table a(*db, "Lines"), b(*db, "Lines");
    a.open();
    addLine(a, 1, 1, "one");
    addLine(a, 1, 2, "two");
    addLine(a, 1, 3, "three");
    b.open();
    b.findKey({1, 2});
    a.findKey({1, 2});
    a.edit();
    a.setValue("Text", "TWO");
    a.post();
    // b keeps the row it fetched until its refresh, and stays on key 1, 2 across it.
    EXPECT_EQ(b.asString("Text"), QStringLiteral("two"));
    b.refresh();
    EXPECT_EQ(b.asString("Text"), QStringLiteral("TWO")); // kept its row across the refresh
    // Edit re-reads the row: a change saved elsewhere is not overwritten with stale values.
    a.edit();
    a.setValue("Text", "Two");
    a.post();
    b.edit();
    EXPECT_EQ(b.asString("Text"), QStringLiteral("Two"));
    b.setValue("Text", "TWO");
    b.post();
    a.findKey({1, 1});
    a.remove();
    b.refresh();
    // After 1.1 was deleted, b's refresh kept it on the Seq 2 row, and two rows remain.
    EXPECT_EQ(b.asInteger("Seq"), 2);
    EXPECT_EQ(b.recordCount(), 2);
    // Editing a row another cursor deleted meanwhile is refused as changed.
    a.findKey({1, 3});
    b.findKey({1, 3});
    a.remove();
    try {
        // b's edit re-reads its row, finds it gone and reports it as changed.
        b.edit();
        ADD_FAILURE() << "edited a deleted row";
    } catch (const DbError& e) {
        EXPECT_EQ(e.code(), ErrRecordChanged);
    }
    // Cancel restores the row.
    b.refresh();
    b.first();
    b.edit();
    b.setValue("Text", "changed");
    // Cancel brings back the values read when the edit began.
    b.cancel();
    EXPECT_EQ(b.asString("Text"), QStringLiteral("TWO"));
}

TEST_P(EngineTest, NumberingByMaxPlusOneAndCounters)
{
    // The fourth argument scopes max plus one: DocID 5 gets 1, then 2, and DocID 6 starts again at
    // 1. Without a scope, the numbering runs over the whole table.
    EXPECT_EQ(db->insertWithNextId("Lines", "Seq", {{"DocID", 5}, {"Text", "x"}}, {{"DocID", 5}}), 1);
    EXPECT_EQ(db->insertWithNextId("Lines", "Seq", {{"DocID", 5}}, {{"DocID", 5}}), 2);
    EXPECT_EQ(db->insertWithNextId("Lines", "Seq", {{"DocID", 6}}, {{"DocID", 6}}), 1);
    EXPECT_EQ(db->insertWithNextId("Bank", "BankID", {{"BankName", "First"}}), 1);
    // A clash on the name index is the name's duplicate, not a numbering retry.
    QString index;
    try {
        // "FIRST" clashes with "First" on the BankName1 index, and the error names that index.
        db->insertWithNextId("Bank", "BankID", {{"BankName", "FIRST"}});
        ADD_FAILURE() << "duplicate name accepted";
    } catch (const DbError& e) {
        EXPECT_EQ(e.code(), ErrDuplicateKey);
        index = e.indexName();
    }
    EXPECT_EQ(index, QStringLiteral("BankName1"));
    // Counters: the first allocation on the empty table hands out 0 and inserts the row.
    EXPECT_EQ(db->allocateCounter("JVCtl", "NextJVID"), 0);
    EXPECT_EQ(db->allocateCounter("JVCtl", "NextJVID"), 1);
    EXPECT_EQ(db->allocateCounter("JVCtl", "NextJVNumber", [](qint64 v) { return std::max<qint64>(v, 1001); }), 1001);
    EXPECT_EQ(db->allocateCounter("JVCtl", "NextJVNumber"), 1002);
    Table c(*db, "JVCtl");
    c.open();
    EXPECT_EQ(c.recordCount(), 1);
    EXPECT_EQ(c.asInteger("NextJVID"), 2);
}

TEST_P(EngineTest, TransactionsAreAllOrNothing)
{
    Table t(*db, "Lines");
    t.open();
    // The inner level commits into the outer one, then the duplicate 1, 1 fails the outer, and the
    // inner line is undone with it.
    EXPECT_THROW(db->transaction({"Lines"},
                                 [&] {
                                     addLine(t, 1, 1, "kept?");
                                     db->transaction([&] { addLine(t, 1, 2, "inner"); });
                                     addLine(t, 1, 1, "duplicate");
                                 }),
                 DbError);
    // The failed post leaves t in Insert, so it is cancelled before the refresh.
    t.cancel();
    t.refresh();
    EXPECT_TRUE(t.isEmpty());
    // A failing inner level rolls back only itself.
    db->transaction([&] {
        addLine(t, 2, 1, "outer");
        EXPECT_THROW(db->transaction([&] {
            addLine(t, 2, 2, "inner");
            throw DbError(ErrGeneral, "stop");
        }),
                     DbError);
    });
    t.refresh();
    EXPECT_EQ(texts(t), QStringList{"outer"});
}

// A locate on a filtered, ranged cursor binds the cursor's own values before the
// searched ones, so it finds the row the search names and nothing the cursor hides.
TEST_P(EngineTest, LocateWithinFilterAndRangeFindsTheSearchedRow)
{
    Table t(*db, "Lines");
    t.open();
    addLine(t, 1, 1, "keep-a");
    addLine(t, 1, 2, "hide-b");
    addLine(t, 2, 1, "keep-c");
    addLine(t, 2, 2, "keep-d");
    addLine(t, 3, 1, "keep-e");
    t.setRange({2}, {3});
    t.setFilter(Filter::beginsWith("Text", "keep"));
    // The range hides DocID 1 and the filter hides hide-b, so Seq 2 finds keep-d.
    EXPECT_TRUE(t.locate({"Seq"}, {2}));
    EXPECT_EQ(t.asString("Text"), QStringLiteral("keep-d"));
    EXPECT_TRUE(t.locate({"Text"}, {"keep-e"}));
    EXPECT_EQ(t.asInteger("DocID"), 3);
    EXPECT_FALSE(t.locate({"Text"}, {"keep-a"})); // outside the range
    EXPECT_FALSE(t.locate({"Text"}, {"hide-b"})); // outside the filter
}
