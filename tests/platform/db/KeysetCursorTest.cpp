// The cursor and the grid model hold a window of rows read by key around their
// position. These cases run on tables larger than that window, so every walk,
// jump and locate crosses its edges, and compare each order with one computed
// here from the rows written.
#include "EngineFixture.h"

#include "platform/db/Query.h"
#include "platform/db/TableModel.h"

#include <algorithm>

using namespace kt7::db;
using kt7::Money;
using kt7::test::EngineTest;

namespace {

// A row as written, for computing the expected orders.
struct Written {
    int seq = 0; // order of writing = order of the row identity
    int id = 0;  // BankID or HistID
    QVariant key;
    QString name;
    bool posted = false;
    qint64 amount = 0;
};

struct Company {
    QList<Written> banks, hists;
};

Company fill(Database& db)
{
    Company c;
    db.transaction([&] {
        Table bank(db, "Bank");
        bank.open();
        for (int i = 1; i <= 300; ++i) {
            Written w;
            w.seq = i;
            w.id = i;
            // Letter case alternates, so only a case-insensitive order sorts by number.
            w.name = QStringLiteral("%1 %2").arg(i % 2 ? QStringLiteral("bank") : QStringLiteral("BANK")).arg(1000 - i);
            if (i % 11 != 0) w.key = QStringLiteral("C%1").arg(i * 7 % 5); // ties; every 11th null
            w.posted = i % 3 == 0;
            bank.insert();
            bank.setValue("BankID", w.id);
            bank.setValue("BankName", w.name);
            bank.setValue("Posted", w.posted);
            bank.setValue("Code", w.key);
            bank.post();
            c.banks << w;
        }
        Table hist(db, "Hist");
        hist.open();
        for (int i = 1; i <= 300; ++i) {
            Written w;
            w.seq = i;
            if (i % 13 != 0) w.key = QDate(2008, 1, 1).addDays(i * 37 % 40); // ties; every 13th null
            w.amount = (i * 7919) % 1000;
            hist.insert();
            hist.setValue("HistDate", w.key);
            hist.setValue("Amount", QVariant::fromValue(Money::fromUnits(w.amount)));
            hist.post();
            w.id = hist.asInteger("HistID");
            c.hists << w;
        }
    });
    return c;
}

// Null is the smallest key; text keys compare without letter case when asked.
int compareKeys(const QVariant& a, const QVariant& b, bool noCase)
{
    if (a.isNull() || b.isNull()) return int(b.isNull()) - int(a.isNull());
    if (a.metaType() == QMetaType::fromType<QDate>()) return a.toDate() < b.toDate() ? -1 : a.toDate() > b.toDate() ? 1 : 0;
    return a.toString().compare(b.toString(), noCase ? Qt::CaseInsensitive : Qt::CaseSensitive);
}

struct Case {
    const char* name;
    bool hist; // the Hist table, else Bank
    const char* index;
    bool descending;
    bool byName; // the key is the name (case-insensitive)
    QVariantList low, high;
    Filter filter;
    std::function<bool(const Written&)> keep;
};

QList<int> expected(const Company& c, const Case& k)
{
    QList<Written> rows;
    for (const Written& w : k.hist ? c.hists : c.banks)
        if (!k.keep || k.keep(w)) rows << w;
    std::stable_sort(rows.begin(), rows.end(), [&](const Written& a, const Written& b) {
        int d = !*k.index  ? 0 // the primary index: BankID, written in order
                : k.byName ? compareKeys(a.name, b.name, true)
                           : compareKeys(a.key, b.key, false);
        if (d == 0 && k.hist) d = a.id < b.id ? -1 : a.id > b.id ? 1 : 0; // second field of the index
        if (d == 0) d = a.seq - b.seq;                                    // the row identity
        return k.descending ? d > 0 : d < 0;
    });
    QList<int> out;
    for (const Written& w : rows) out << w.id;
    return out;
}

// Lines of document 1 numbered step, 2 * step, ... with the text "L<seq>".
void fillLines(Database& db, Engine e, int count, int step)
{
    Query q(db);
    if (e == Engine::SQLite)
        q.lines()
            << QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1)").arg(count)
            << QStringLiteral("INSERT INTO \"Lines\" (\"DocID\", \"Seq\", \"Text\") SELECT 1, i * %1, 'L' || (i * %1) FROM n").arg(step);
    else
        q.lines() << QStringLiteral("INSERT INTO \"Lines\" (\"DocID\", \"Seq\", \"Text\") SELECT 1, i * %1, 'L' || (i * %1) "
                                    "FROM generate_series(1, %2) AS i")
                         .arg(step)
                         .arg(count);
    q.exec();
}

const char* idField(const Case& k) { return k.hist ? "HistID" : "BankID"; }

QList<int> walkForward(Table& t, const char* field)
{
    QList<int> out;
    for (t.first(); !t.eof(); t.next()) out << t.asInteger(field);
    return out;
}

QList<int> walkBack(Table& t, const char* field)
{
    QList<int> out;
    for (t.last(); !t.bof(); t.prior()) out << t.asInteger(field);
    if (!t.isEmpty()) out << t.asInteger(field);
    return out;
}

QList<int> reversed(QList<int> l)
{
    std::reverse(l.begin(), l.end());
    return l;
}

const QList<Case>& cases()
{
    static const QList<Case> list = {
        {"ties broken by row identity, nulls first", false, "Code", false, false, {}, {}, {}, {}},
        {"a range of codes",
         false,
         "Code",
         false,
         false,
         {"C1"},
         {"C3"},
         {},
         [](const Written& w) { return !w.key.isNull() && w.key.toString() >= "C1" && w.key.toString() <= "C3"; }},
        {"a filter on another field",
         false,
         "Code",
         false,
         false,
         {},
         {},
         Filter::eq("Posted", true),
         [](const Written& w) { return w.posted; }},
        {"case-insensitive unique names", false, "BankName1", false, true, {}, {}, {}, {}},
        {"the primary index", false, "", false, false, {}, {}, {}, {}},
        {"a descending index, nulls last", true, "HistDateDESC", true, false, {}, {}, {}, {}},
        {"descending within a range and a filter",
         true,
         "HistDateDESC",
         true,
         false,
         {QDate(2008, 1, 8)},
         {QDate(2008, 2, 3)},
         Filter::ge("Amount", QVariant::fromValue(Money::fromUnits(200))),
         [](const Written& w) {
             return !w.key.isNull() && w.key.toDate() >= QDate(2008, 1, 8) && w.key.toDate() <= QDate(2008, 2, 3) && w.amount >= 200;
         }},
    };
    return list;
}

void setUp(Table& t, const Case& k)
{
    t.setIndex(k.index);
    if (!k.low.isEmpty()) t.setRange(k.low, k.high);
    t.setFilter(k.filter);
    t.open();
}

} // namespace

TEST_P(EngineTest, CursorWalksJumpsAndLocatesAcrossItsWindow)
{
    const Company c = fill(*db);
    for (const Case& k : cases()) {
        SCOPED_TRACE(k.name);
        const QList<int> want = expected(c, k);
        ASSERT_GT(want.size(), Table::PageRows + 10);
        Table t(*db, k.hist ? "Hist" : "Bank");
        setUp(t, k);
        EXPECT_EQ(walkForward(t, idField(k)), want);
        EXPECT_EQ(walkBack(t, idField(k)), reversed(want));
        EXPECT_EQ(t.recordCount(), want.size());

        // Locate a row after the window, then one before it.
        const int late = int(want.size()) * 3 / 4, early = 2;
        t.first();
        ASSERT_TRUE(t.locate({idField(k)}, {want[late]}));
        t.prior();
        EXPECT_EQ(t.asInteger(idField(k)), want[late - 1]);
        QList<int> tail;
        for (t.next(); !t.eof(); t.next()) tail << t.asInteger(idField(k));
        EXPECT_EQ(tail, want.mid(late));
        ASSERT_TRUE(t.locate({idField(k)}, {want[early]}));
        QList<int> head;
        for (; !t.bof(); t.prior()) head << t.asInteger(idField(k));
        head << t.asInteger(idField(k));
        EXPECT_EQ(head, reversed(want.mid(0, early + 1)));
        // A row the range or filter leaves out is not found.
        for (const Written& w : k.hist ? c.hists : c.banks) {
            if (!want.contains(w.id)) {
                EXPECT_FALSE(t.locate({idField(k)}, {w.id}));
                EXPECT_EQ(t.asInteger(idField(k)), want[0]); // did not move
                break;
            }
        }

        // The grid model reads the block around the cursor's row and grows both ways.
        ASSERT_TRUE(t.locate({idField(k)}, {want[want.size() / 2]}));
        TableModel m(t, {idField(k)});
        const int at = m.rowOf(t.rowId());
        ASSERT_GE(at, 0);
        EXPECT_EQ(m.data(m.index(at, 0)).toInt(), want[want.size() / 2]);
        while (m.canFetchBefore()) m.fetchBefore();
        while (m.canFetchMore()) m.fetchMore();
        QList<int> shown;
        for (int r = 0; r < m.rowCount(); ++r) shown << m.data(m.index(r, 0)).toInt();
        EXPECT_EQ(shown, want);
    }
}

TEST_P(EngineTest, FindNearestLandsOnTheFirstRowAtOrAfterTheKey)
{
    const Company c = fill(*db);
    Table t(*db, "Bank");
    t.setIndex("Code");
    t.open();
    const Case& k = cases()[0];
    const QList<int> want = expected(c, k);
    auto firstWith = [&](const QString& code) {
        for (int id : want)
            if (c.banks[id - 1].key.toString() >= code && !c.banks[id - 1].key.isNull()) return id;
        return 0;
    };
    struct Near {
        QVariantList key;
        int expect;
    };
    const Near near[] = {
        {{QVariant()}, want[0]},    // null: the first row, a null code
        {{"C2"}, firstWith("C2")},  // the first of the ties
        {{"C25"}, firstWith("C3")}, // between two codes
        {{"C4"}, firstWith("C4")},  // the last code, at the end of the order
    };
    for (const Near& n : near) {
        t.last();
        t.findNearest(n.key);
        EXPECT_EQ(t.asInteger("BankID"), n.expect) << n.key.value(0).toString().toStdString();
    }
    t.findNearest({"C9"});
    EXPECT_TRUE(t.eof());
    EXPECT_EQ(t.asInteger("BankID"), want.last());
}

// Deletes and inserts at the edges of the window the cursor holds after
// first(): its last row (PageRows - 1) and the first row beyond it.
TEST_P(EngineTest, DeleteAndInsertAtTheWindowsEdges)
{
    const Company c = fill(*db);
    const QList<int> want = expected(c, cases()[0]);
    const int edge = Table::PageRows - 1;
    struct Step {
        const char* name;
        int standAt;  // position of the cursor's row before the change
        int changeAt; // position of the row deleted
        bool self;    // deleted through the cursor itself (else another cursor, then refresh)
        int standsOn; // position (in the old order) of the row the cursor stands on afterwards
    };
    const Step steps[] = {
        {"own row at the window's end", edge, edge, true, edge + 1},
        {"row beyond the window, seen from its end", edge, edge + 1, false, edge},
        {"own row at the start", 0, 0, true, 1},
        {"the last row of all", int(want.size()) - 1, int(want.size()) - 1, true, int(want.size()) - 2},
        {"own row deleted elsewhere", edge, edge, false, edge + 1},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        // Each step starts from the full company.
        Query wipe(*db);
        wipe.lines() << "DELETE FROM \"Bank\"";
        wipe.exec();
        wipe.setSql({"DELETE FROM \"Hist\""});
        wipe.exec();
        fill(*db);
        Table t(*db, "Bank"), other(*db, "Bank");
        t.setIndex("Code");
        t.open();
        other.open();
        ASSERT_TRUE(t.locate({"BankID"}, {want[s.standAt]}));
        ASSERT_TRUE(other.locate({"BankID"}, {want[s.changeAt]}));
        if (s.self) {
            t.remove();
        } else {
            other.remove();
            t.refresh();
        }
        EXPECT_EQ(t.asInteger("BankID"), want[s.standsOn]);
        QList<int> rest = want;
        rest.removeAt(s.changeAt);
        EXPECT_EQ(walkForward(t, "BankID"), rest);
    }

    // Rows written elsewhere at the window's edges, seen as the cursor moves
    // past its last row, and after a refresh before its first.
    fillLines(*db, GetParam(), 200, 10); // Seq 10, 20, ... 2000
    Table l(*db, "Lines"), other(*db, "Lines");
    l.open();
    for (int i = 0; i < edge; ++i) l.next();
    ASSERT_EQ(l.asInteger("Seq"), 640);
    other.open();
    for (int seq : {645, 5}) {
        other.insert();
        other.setValue("DocID", 1);
        other.setValue("Seq", seq);
        other.post();
    }
    l.next();
    EXPECT_EQ(l.asInteger("Seq"), 645);
    l.next();
    EXPECT_EQ(l.asInteger("Seq"), 650);
    l.first();
    EXPECT_EQ(l.asInteger("Seq"), 10); // the rows held are kept until a refresh
    l.refresh();
    EXPECT_EQ(l.asInteger("Seq"), 10);
    l.prior();
    EXPECT_EQ(l.asInteger("Seq"), 5);
    EXPECT_TRUE(l.bof());
}

// A model that is scrolled on and on keeps at most MaxRows rows, and a jump
// to a far row reads only the block around it.
TEST_P(EngineTest, ModelHoldsABoundedWindow)
{
    fillLines(*db, GetParam(), 3000, 1);
    Table t(*db, "Lines");
    t.open();
    TableModel m(t, {"Seq", "Text"});
    EXPECT_EQ(m.rowCount(), TableModel::BlockSize - TableModel::BlockSize / 2); // the first row and the block after it
    EXPECT_EQ(m.data(m.index(0, 1)).toString(), QStringLiteral("L1"));
    EXPECT_FALSE(m.canFetchBefore());
    int seen = m.rowCount();
    QList<int> shifts;
    QObject::connect(&m, &TableModel::shiftedAtTop, [&](int n) { shifts << n; });
    while (m.canFetchMore()) {
        const int before = m.rowCount();
        m.fetchMore();
        EXPECT_LE(m.rowCount(), TableModel::MaxRows);
        seen += m.rowCount() - before + (shifts.isEmpty() ? 0 : -shifts.takeLast());
    }
    EXPECT_EQ(seen, 3000);
    EXPECT_EQ(m.data(m.index(m.rowCount() - 1, 0)).toInt(), 3000);
    EXPECT_EQ(m.rowOf(t.rowId()), -1); // the cursor's row left the window
    // Back up: the block before comes in at the top.
    ASSERT_TRUE(m.canFetchBefore());
    const int top = m.data(m.index(0, 0)).toInt();
    m.fetchBefore();
    EXPECT_EQ(m.data(m.index(TableModel::BlockSize, 0)).toInt(), top);
    EXPECT_LE(m.rowCount(), TableModel::MaxRows);

    // A jump to a far row: the block around it.
    ASSERT_TRUE(t.findKey({1, 2500}));
    m.reload();
    EXPECT_EQ(m.rowCount(), TableModel::BlockSize);
    EXPECT_EQ(m.data(m.index(m.rowOf(t.rowId()), 0)).toInt(), 2500);
    EXPECT_EQ(m.data(m.index(0, 0)).toInt(), 2500 - TableModel::BlockSize / 2);

    // Readers of every row get every row, from the first.
    m.fetchAll();
    EXPECT_EQ(m.rowCount(), 3000);
    EXPECT_EQ(m.data(m.index(0, 0)).toInt(), 1);

    // Follows the cursor's order after a reload.
    t.setRange({1, 600}, {1, 600});
    m.reload();
    ASSERT_EQ(m.rowCount(), 1);
    EXPECT_EQ(m.rowOf(t.rowId()), 0);
}
