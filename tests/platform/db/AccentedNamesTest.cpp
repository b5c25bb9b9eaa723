// Names beginning with letters outside A-Z on a case-insensitive index. The
// index folds A-Z only, on both engines and whatever the server's locale
// (the tests' server runs with a UTF-8 one, as a real server does), and every
// value compared with it folds the same way: otherwise the seeks from an
// accented row's key skip rows or find none, and the cursor, the list model
// and the filters lose rows the table holds.
#include "EngineFixture.h"

#include "platform/db/Query.h"
#include "platform/db/TableModel.h"

#include <algorithm>

using namespace kt7::db;
using kt7::test::EngineTest;

namespace {

const QStringList kAccented = {
    QStringLiteral("Ökotech GmbH"), QStringLiteral("Überseehandel AG"), QStringLiteral("Ørsted Parts"),
    QStringLiteral("àbc Trading"),  QStringLiteral("école du Nord"),    QStringLiteral("Çelik Ltd"),
};

struct Bank {
    int id = 0;
    QString name;
};

// 127 ASCII names, some spelt as the accented ones would be without their
// marks, with the six accented names written among them.
QList<Bank> fillBanks(Database& db)
{
    QStringList names = {QStringLiteral("Oekotech AG"),    QStringLiteral("OK Corral Ltd"), QStringLiteral("okapi Trading"),
                         QStringLiteral("Ecole Supplies"), QStringLiteral("Zeta Works"),    QStringLiteral("zz Last Ascii")};
    for (int i = 1; names.size() < 127; ++i)
        names
            << QStringLiteral("%1 Supply %2").arg(i % 2 ? QStringLiteral("acme") : QStringLiteral("ACME")).arg(i, 3, 10, QLatin1Char('0'));
    for (int k = 0; k < kAccented.size(); ++k) names.insert(10 + 20 * k, kAccented[k]);
    QList<Bank> banks;
    db.transaction([&] {
        Table t(db, "Bank");
        t.open();
        for (const QString& name : names) {
            const Bank b{int(banks.size()) + 1, name};
            t.insert();
            t.setValue("BankID", b.id);
            t.setValue("BankName", b.name);
            t.post();
            banks << b;
        }
    });
    return banks;
}

// The name as the index holds it: A-Z folded, every other character as it is,
// in the order of its UTF-8 bytes.
QByteArray folded(const QString& name)
{
    QByteArray b = name.toUtf8();
    for (char& c : b)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return b;
}

// Bank ids in the order of the index BankName1.
QList<int> nameOrder(QList<Bank> banks)
{
    std::sort(banks.begin(), banks.end(), [](const Bank& a, const Bank& b) { return folded(a.name) < folded(b.name); });
    QList<int> ids;
    for (const Bank& b : banks) ids << b.id;
    return ids;
}

int idOf(const QList<Bank>& banks, const QString& name)
{
    for (const Bank& b : banks)
        if (b.name == name) return b.id;
    return 0;
}

QList<int> walk(Table& t)
{
    QList<int> out;
    for (t.first(); !t.eof(); t.next()) out << t.asInteger("BankID");
    return out;
}

} // namespace

// The cursor over the name index walks every row both ways, and the list
// model over it holds every row in that order.
TEST_P(EngineTest, ANameIndexWalksEveryRowWithAccentedNames)
{
    const QList<Bank> banks = fillBanks(*db);
    const QList<int> want = nameOrder(banks);
    ASSERT_EQ(want.size(), 133);
    ASSERT_GT(want.size(), 2 * Table::PageRows); // the walk seeks past pages, from accented keys too

    Table t(*db, "Bank");
    t.setIndex("BankName1");
    t.open();
    EXPECT_EQ(walk(t), want);
    QList<int> back;
    for (t.last(); !t.bof(); t.prior()) back << t.asInteger("BankID");
    back << t.asInteger("BankID");
    std::reverse(back.begin(), back.end());
    EXPECT_EQ(back, want);
    EXPECT_EQ(t.recordCount(), 133);

    t.first();
    TableModel m(t, {"BankID"});
    while (m.canFetchMore()) m.fetchMore();
    QList<int> shown;
    for (int r = 0; r < m.rowCount(); ++r) shown << m.data(m.index(r, 0)).toInt();
    EXPECT_EQ(shown, want);
}

// An accented name is found by its key and by locate, its ASCII letters in
// either case, its other letters only as written; from its row the cursor,
// and a fresh seek from its key, read the rows either side of it.
TEST_P(EngineTest, AnAccentedNameIsFoundByItsKeyAndReadsItsNeighbours)
{
    const QList<Bank> banks = fillBanks(*db);
    const QList<int> want = nameOrder(banks);
    Table t(*db, "Bank");
    t.setIndex("BankName1");
    t.open();

    const struct {
        const char* name;
        QString key;
        const char* found; // "" when nothing is
    } keys[] = {
        {"as written", QStringLiteral("Ökotech GmbH"), "Ökotech GmbH"},
        {"A-Z in the other case", QStringLiteral("ÖKOTECH gmbh"), "Ökotech GmbH"},
        {"a lower-case accented letter", QStringLiteral("çelik LTD"), ""},
        {"an upper-case accented letter", QStringLiteral("École du Nord"), ""},
        {"the ASCII spelling", QStringLiteral("Okotech GmbH"), ""},
        {"the last of all", QStringLiteral("école du nord"), "école du Nord"},
    };
    for (const auto& k : keys) {
        SCOPED_TRACE(k.name);
        const QString found = QString::fromUtf8(k.found);
        t.first();
        EXPECT_EQ(t.findKey({k.key}), !found.isEmpty());
        if (!found.isEmpty()) {
            EXPECT_EQ(t.asString("BankName").toStdString(), found.toStdString());
        }
        t.first();
        EXPECT_EQ(t.locate({"BankName"}, {k.key}, {.caseInsensitive = true}), !found.isEmpty());
        if (!found.isEmpty()) {
            EXPECT_EQ(t.asString("BankName").toStdString(), found.toStdString());
        }
    }

    for (const QString& name : kAccented) {
        SCOPED_TRACE(name.toStdString());
        const int at = int(want.indexOf(idOf(banks, name)));
        ASSERT_GE(at, 0);
        t.last();
        ASSERT_TRUE(t.findKey({name}));
        ASSERT_EQ(t.asInteger("BankID"), want[at]);
        t.prior();
        EXPECT_EQ(t.asInteger("BankID"), want[at - 1]);
        t.next();
        t.next();
        if (at + 1 < want.size()) {
            EXPECT_EQ(t.asInteger("BankID"), want[at + 1]);
        } else {
            EXPECT_TRUE(t.eof());
        }

        // A seek from the row's key, each way.
        ASSERT_TRUE(t.findKey({name}));
        const OrderedRow from = t.currentRow();
        QList<int> after, before;
        const QList<const FieldDef*> idField{db->table("Bank").field("BankID")};
        for (const OrderedRow& r : t.readRows(&from, true, 3, idField)) after << r.values.value(0).toInt();
        for (const OrderedRow& r : t.readRows(&from, false, 3, idField)) before << r.values.value(0).toInt();
        const QList<int> wantAfter = want.mid(at + 1, 3);
        QList<int> wantBefore = want.mid(std::max(0, at - 3), std::min(3, at));
        std::reverse(wantBefore.begin(), wantBefore.end());
        EXPECT_EQ(after, wantAfter);
        EXPECT_EQ(before, wantBefore);
    }
}

// A begins-with filter that ignores case folds A-Z alone, as the index does.
TEST_P(EngineTest, ABeginsWithFilterOnAccentedNamesFoldsAToZOnly)
{
    const QList<Bank> banks = fillBanks(*db);
    const struct {
        const char* prefix;
        QStringList found;
    } cases[] = {
        {"Ök", {QStringLiteral("Ökotech GmbH")}},
        {"öK", {}},
        {"ÖKOTECH g", {QStringLiteral("Ökotech GmbH")}},
        {"ok", {QStringLiteral("OK Corral Ltd"), QStringLiteral("okapi Trading")}},
        {"ÉCOLE", {}},
        {"école DU", {QStringLiteral("école du Nord")}},
        {"ÀBC", {}},
        {"Ø", {QStringLiteral("Ørsted Parts")}},
    };
    Table t(*db, "Bank");
    t.setIndex("BankName1");
    t.open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.prefix);
        t.setFilter(Filter::beginsWith("BankName", QString::fromUtf8(c.prefix), Qt::CaseInsensitive));
        QList<int> want;
        for (const QString& name : c.found) want << idOf(banks, name);
        EXPECT_EQ(walk(t), want);
    }
}

// The fold of a column is lower() of the column as it stands: on the server
// that folds A-Z only because every text column is made COLLATE "C". Holds
// for every text column of the schema, whatever the database's own collation.
TEST_P(EngineTest, EveryTextColumnOnTheServerFoldsAToZOnly)
{
    if (db->engine() != Engine::PostgreSQL) GTEST_SKIP() << "SQLite's lower() folds A-Z only for every column";
    Query q(*db);
    q.lines() << R"(SELECT count(*), count(*) FILTER (WHERE collation_name IS DISTINCT FROM 'C') FROM information_schema.columns)"
              << R"(WHERE table_schema = 'public' AND data_type IN ('character varying', 'text'))";
    q.open();
    ASSERT_TRUE(q.next());
    EXPECT_GT(q.value(0).toInt(), 0);
    EXPECT_EQ(q.value(1).toInt(), 0) << "a text column folded in the server's own collation";
    Query locale(*db);
    locale.lines() << "SELECT datcollate FROM pg_database WHERE datname = current_database()";
    locale.open();
    ASSERT_TRUE(locale.next());
    EXPECT_NE(locale.value(0).toString(), "C") << "the tests' server runs with a UTF-8 locale, as a real one does";
}
