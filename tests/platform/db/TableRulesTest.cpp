#include "EngineFixture.h"

#include "platform/db/Query.h"

#include <QRegularExpression>
#include <QSqlQuery>

using namespace kt7::db;
using kt7::Money;
using kt7::test::EngineTest;

namespace {

void addBank(Table& t, int id, const QVariant& name, const QVariant& posted = {}, const QVariant& code = {})
{
    t.insert();
    t.setValue("BankID", id);
    t.setValue("BankName", name);
    t.setValue("Posted", posted);
    t.setValue("Code", code);
    t.post();
}

QList<int> ids(Table& t, const QString& field)
{
    QList<int> out;
    for (t.first(); !t.eof(); t.next()) out << t.asInteger(field);
    return out;
}

int expectError(const std::function<void()>& fn, QString* index = nullptr)
{
    try {
        fn();
    } catch (const DbError& e) {
        if (index) *index = e.indexName();
        return e.code();
    }
    return -1;
}

} // namespace

TEST_P(EngineTest, BalanceKeysTreatNullSubAccountsAsEqual)
{
    Table g(*db, "GLActual");
    g.open();
    auto add = [&](QVariant s1, QVariant s2, int year) {
        g.insert();
        g.setValue("GLAccountID", 100);
        g.setValue("GLSub1ID", s1);
        g.setValue("GLSub2ID", s2);
        g.setValue("FiscalYear", year);
        g.post();
    };
    add({}, {}, 2008);
    add(5, {}, 2008);
    add({}, 5, 2008);
    add({}, {}, 2009);
    QString index = "x";
    EXPECT_EQ(expectError([&] { add({}, {}, 2008); }, &index), ErrDuplicateKey);
    EXPECT_EQ(index, QString()); // the primary index
    g.cancel();
    EXPECT_EQ(expectError([&] { add(5, {}, 2008); }), ErrDuplicateKey);
    g.cancel();
    // Changing a row into a duplicate is refused the same way.
    ASSERT_TRUE(g.findKey({100, 5}));
    g.edit();
    g.setValue("GLSub1ID", QVariant());
    EXPECT_EQ(expectError([&] { g.post(); }), ErrDuplicateKey);
    g.cancel();
    // Look-ups match null to null.
    EXPECT_TRUE(g.findKey({100, QVariant(), QVariant(), QVariant(), 2009}));
    EXPECT_EQ(g.asInteger("FiscalYear"), 2009);
    EXPECT_TRUE(g.findKey({100, QVariant(), 5}));
    EXPECT_EQ(g.asInteger("GLSub2ID"), 5);
    EXPECT_FALSE(g.findKey({100, 7}));
    // Null sub-accounts come first in ascending order.
    QList<QString> order;
    for (g.first(); !g.eof(); g.next())
        order << QStringLiteral("%1/%2/%3").arg(g.asInteger("GLSub1ID")).arg(g.asInteger("GLSub2ID")).arg(g.asInteger("FiscalYear"));
    EXPECT_EQ(order, (QList<QString>{"0/0/2008", "0/0/2009", "0/5/2008", "5/0/2008"}));
    // A required field left empty names the field.
    g.insert();
    g.setValue("GLAccountID", 1);
    try {
        g.post();
        ADD_FAILURE() << "posted without FiscalYear";
    } catch (const DbError& e) {
        EXPECT_EQ(e.code(), ErrRequired);
        EXPECT_EQ(e.fieldName(), QStringLiteral("FiscalYear"));
    }
}

// Balance rows are updated far more often than their keys change: the local
// check of a null-holding key runs only on updates that set a key field, also
// in a company made when the check ran on every update (remade on opening).
TEST_P(EngineTest, NullKeyCheckRunsOnlyWhenAKeyFieldIsSet)
{
    if (GetParam() != Engine::SQLite) GTEST_SKIP() << "the server's unique index does this itself";
    auto triggerSql = [&] {
        QSqlQuery q(db->connection());
        q.exec("SELECT sql FROM sqlite_master WHERE name = 'GLActual_PK_NU'");
        return q.next() ? q.value(0).toString() : QString();
    };
    EXPECT_TRUE(triggerSql().contains(R"(BEFORE UPDATE OF "GLAccountID", "GLSub1ID", "GLSub2ID", "GLSub3ID", "FiscalYear" ON)"))
        << triggerSql().toStdString();
    // The earlier form, as older companies have it.
    const QString older = QString(triggerSql()).replace(QRegularExpression(R"(UPDATE OF .* ON "GLActual")"), R"(UPDATE ON "GLActual")");
    ASSERT_NE(older, triggerSql());
    {
        QSqlQuery q(db->connection());
        ASSERT_TRUE(q.exec("DROP TRIGGER \"GLActual_PK_NU\""));
        ASSERT_TRUE(q.exec(older));
    }
    db.reset();
    db = Database::open(loc, kt7::test::testSchema());
    EXPECT_TRUE(triggerSql().contains(R"(BEFORE UPDATE OF "GLAccountID")")) << triggerSql().toStdString();
    // Still refused: a key changed into a duplicate; allowed: amounts of a null-keyed row.
    Table g(*db, "GLActual");
    g.open();
    for (QVariant s1 : {QVariant(), QVariant(5)}) {
        g.insert();
        g.setValue("GLAccountID", 100);
        g.setValue("GLSub1ID", s1);
        g.setValue("FiscalYear", 2008);
        g.post();
    }
    ASSERT_TRUE(g.findKey({100, QVariant()}));
    g.edit();
    g.setValue("Amount1", QVariant::fromValue(Money::fromUnits(5)));
    g.post();
    ASSERT_TRUE(g.findKey({100, 5}));
    g.edit();
    g.setValue("GLSub1ID", QVariant());
    EXPECT_EQ(expectError([&] { g.post(); }), ErrDuplicateKey);
    g.cancel();
}

TEST_P(EngineTest, NullsOrderFirstAscendingAndLastDescending)
{
    Table h(*db, "Hist");
    h.open();
    for (QDate d : {QDate(2008, 2, 1), QDate(), QDate(2008, 1, 1), QDate()}) {
        h.insert();
        h.setValue("HistDate", d);
        h.post();
    }
    h.setIndex("HistDateDESC");
    EXPECT_EQ(ids(h, "HistID"), (QList<int>{1, 3, 4, 2})); // later dates first, nulls last, ties by HistID descending
    Table b(*db, "Bank");
    b.open();
    addBank(b, 1, "b");
    addBank(b, 2, {}, {}, "x");
    addBank(b, 3, "C");
    addBank(b, 4, "a");
    b.setIndex("BankName1");
    EXPECT_EQ(ids(b, "BankID"), (QList<int>{2, 4, 1, 3})); // null, a, b, C: case-insensitive (byte order would put C first)
    b.setIndex("Code");
    EXPECT_EQ(ids(b, "BankID").first(), 1); // null codes first, in row order
}

TEST_P(EngineTest, NameIndexIsCaseInsensitiveWhileOtherTextIsExact)
{
    Table b(*db, "Bank");
    b.open();
    addBank(b, 1, "ABC", {}, "Q");
    QString index;
    EXPECT_EQ(expectError([&] { addBank(b, 2, "abc"); }, &index), ErrDuplicateKey);
    EXPECT_EQ(index, QStringLiteral("BankName1"));
    b.cancel();
    addBank(b, 3, "ABD", {}, "q"); // the code index is neither unique nor case-insensitive
    // Text outside case-insensitive indexes compares exactly and in byte order.
    b.setFilter(Filter::eq("Code", "q"));
    EXPECT_EQ(ids(b, "BankID"), QList<int>{3});
    b.setFilter(Filter::lt("Code", "a"));
    EXPECT_EQ(ids(b, "BankID"), QList<int>{1}); // 'Q' < 'a' in byte order
    b.setFilter({});
    b.setIndex("BankName1");
    EXPECT_TRUE(b.findKey({"abd"}));
    EXPECT_EQ(b.asInteger("BankID"), 3);
    EXPECT_TRUE(b.locate({"Code"}, {"Q"}));
    EXPECT_EQ(b.asInteger("BankID"), 1);
    EXPECT_TRUE(b.locate({"BankName"}, {"ab"}, {true, true}));
    EXPECT_EQ(b.asInteger("BankID"), 1);
    EXPECT_FALSE(b.locate({"BankName"}, {"ab"}, {true, false}));
}

TEST_P(EngineTest, OneFieldOfARowIsFoundByItsKey)
{
    Table b(*db, "Bank");
    b.open();
    addBank(b, 1, "First", true, "F1");
    addBank(b, 2, "Second", {}, {});
    EXPECT_EQ(lookUpField(*db, "Bank", "BankID", 1, "BankName").toString(), "First");
    EXPECT_EQ(lookUpField(*db, "Bank", "BankID", 1, "Code").toString(), "F1");
    // An empty field reads as an empty string, told apart from a missing row.
    const QVariant empty = lookUpField(*db, "Bank", "BankID", 2, "Code");
    EXPECT_TRUE(empty.isValid());
    EXPECT_EQ(empty.toString(), QString());
    EXPECT_FALSE(lookUpField(*db, "Bank", "BankID", 3, "BankName").isValid());
}

TEST_P(EngineTest, FiltersTreatNullAsADistinctValue)
{
    Table b(*db, "Bank");
    b.open();
    addBank(b, 1, "t", true);
    addBank(b, 2, "f", false);
    addBank(b, 3, "n", {});
    struct Case {
        const char* what;
        Filter f;
        QList<int> ids;
    };
    const Case cases[] = {
        {"<> true keeps null flags", Filter::ne("Posted", true), {2, 3}},
        {"= false keeps only false", Filter::eq("Posted", false), {2}},
        {"= null is IS NULL", Filter::eq("Posted", QVariant()), {3}},
        {"<> null is IS NOT NULL", Filter::ne("Posted", QVariant()), {1, 2}},
        {"not (= true)", !Filter::eq("Posted", true), {2, 3}},
        {"or", Filter::eq("BankID", 1) || Filter::eq("BankID", 3), {1, 3}},
        {"and", Filter::ge("BankID", 2) && Filter::notNull("Posted"), {2}},
    };
    for (const Case& c : cases) {
        b.setFilter(c.f);
        EXPECT_EQ(ids(b, "BankID"), c.ids) << c.what;
    }
    // A row that stops matching leaves the filtered cursor when saved.
    b.setFilter(Filter::ne("Posted", true));
    b.first();
    b.edit();
    b.setValue("Posted", true);
    b.post();
    EXPECT_EQ(ids(b, "BankID"), QList<int>{3});
}

TEST_P(EngineTest, UserTextNeverReachesSqlAsText)
{
    const QStringList nasty = {"O'Brien", "x'; DROP TABLE \"Bank\"; --", "a\" OR \"1\"=\"1", "1 OR 1=1", "%_*?", "\\'"};
    Table b(*db, "Bank");
    b.open();
    int id = 0;
    for (const QString& s : nasty) addBank(b, ++id, s, {}, s.left(10));
    ASSERT_TRUE(db->tableExists("Bank"));
    for (int i = 0; i < nasty.size(); ++i) {
        b.setFilter(Filter::eq("BankName", nasty[i]));
        EXPECT_EQ(ids(b, "BankID"), QList<int>{i + 1}) << nasty[i].toStdString();
        b.setFilter(Filter::beginsWith("BankName", nasty[i].left(3)) && Filter::contains("Code", nasty[i].mid(1, 3)));
        EXPECT_TRUE(ids(b, "BankID").contains(i + 1)) << nasty[i].toStdString();
        b.setFilter({});
        EXPECT_TRUE(b.locate({"BankName"}, {nasty[i]}));
        EXPECT_EQ(b.asString("BankName"), nasty[i]);
    }
    b.setFilter(Filter::eq("BankName", "%"));
    EXPECT_TRUE(ids(b, "BankID").isEmpty()); // no wildcards
    kt7::db::Query q(*db);
    q.lines() << "SELECT COUNT(*) AS N FROM \"Bank\""
              << "WHERE \"BankName\" = :name";
    q.bind("name", nasty[1]);
    q.open();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.asInteger("N"), 1);
}

TEST_P(EngineTest, MoneySumsStayExact)
{
    kt7::db::Query fill(*db);
    if (GetParam() == Engine::SQLite)
        fill.lines() << "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000000)"
                     << "INSERT INTO \"Hist\" (\"HistID\", \"Amount\") SELECT i, :amount FROM n";
    else fill.lines() << "INSERT INTO \"Hist\" (\"HistID\", \"Amount\") SELECT i, :amount FROM generate_series(1, 1000000) AS i";
    fill.bind("amount", QVariant::fromValue(Money::fromUnits(1)));
    EXPECT_EQ(fill.exec(), 1000000);
    kt7::db::Query sum(*db);
    sum.lines() << "SELECT SUM(\"Amount\") AS Total, COUNT(*) AS N FROM \"Hist\"";
    sum.open();
    ASSERT_TRUE(sum.next());
    EXPECT_EQ(sum.asMoney("Total"), Money::fromUnits(1000000));
    EXPECT_EQ(sum.asMoney("Total").toString(4), QStringLiteral("100.0000"));
}

// A text longer than its field is cut to the field's width before a
// character that does not fit whole (an emoji is two UTF-16 units and four
// UTF-8 bytes; a letter and its accent are one character): what is stored is
// valid UTF-8 and reads back as the text it was cut to. A text beginning
// with U+FEFF or U+FFFE (a text copied from a file saved with a byte-order
// mark) is stored and read back as it is, never taken for a byte-order mark.
TEST_P(EngineTest, TextIsCutToItsFieldBetweenWholeCharacters)
{
    const QString emoji = QStringLiteral(u"\U0001F600"), clef = QStringLiteral(u"\U0001D11E");
    struct Case {
        const char* table;
        const char* key;
        const char* field;
        QString text;
        QString stored;
    };
    const Case cases[] = {
        {"AllTypes", "Id", "S", "abc" + emoji, "abc" + emoji}, // width 5: fits whole
        {"AllTypes", "Id", "S", "abcd" + emoji, "abcd"},
        {"AllTypes", "Id", "S", "ab" + emoji + emoji, "ab" + emoji},
        {"AllTypes", "Id", "S", QStringLiteral(u"abcde\u0301"), "abcd"},
        {"Bank", "BankID", "Code", "123456789" + emoji, "123456789"}, // width 10
        {"Bank", "BankID", "Code", "12345678" + emoji + "9", "12345678" + emoji},
        {"Lines", "DocID", "Text", QString(19, 'x') + clef, QString(19, 'x')}, // width 20
        {"AllTypes", "Id", "S", QStringLiteral(u"\uFEFFABC"), QStringLiteral(u"\uFEFFABC")},
        {"AllTypes", "Id", "S", QStringLiteral(u"\uFFFEABC"), QStringLiteral(u"\uFFFEABC")},
        {"AllTypes", "Id", "S", QStringLiteral(u"\uFEFF\uFFFEAB"), QStringLiteral(u"\uFEFF\uFFFEAB")},
        {"AllTypes", "Id", "M", QStringLiteral(u"\uFFFEABC\nDEF"), QStringLiteral(u"\uFFFEABC\nDEF")},
        {"AllTypes", "Id", "M", QStringLiteral(u"\uFEFFABC\nDEF"), QStringLiteral(u"\uFEFFABC\nDEF")},
        {"AllTypes", "Id", "S", QStringLiteral(u"\uFEFF"), QStringLiteral(u"\uFEFF")}, // U+FEFF alone: its 3 bytes are the whole text
        {"AllTypes", "Id", "M", QStringLiteral(u"\uFEFF"), QStringLiteral(u"\uFEFF")},
    };
    int id = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1.%2 given '%3'").arg(c.table, c.field, c.text).toStdString());
        ++id;
        {
            Table t(*db, c.table);
            t.open();
            t.insert();
            t.setValue(c.key, id);
            if (QString(c.table) == "Lines") t.setValue("Seq", 1);
            if (QString(c.table) == "Bank") t.setValue("BankName", QStringLiteral("Bank %1").arg(id)); // a unique name
            t.setValue(c.field, c.text);
            t.post();
        }
        Table t(*db, c.table);
        t.open();
        ASSERT_TRUE(t.locate({c.key}, {id}));
        EXPECT_EQ(t.asString(c.field), c.stored);
        // Read by a statement without values too (one the engine does not keep).
        kt7::db::Query plain(*db);
        plain.lines() << QStringLiteral(R"(SELECT "%1" FROM "%2" WHERE "%3" = %4)").arg(c.field, c.table, c.key).arg(id);
        plain.open();
        ASSERT_TRUE(plain.next());
        EXPECT_EQ(plain.value(0).toString(), c.stored);
        // The bytes the engine holds: UTF-8 of the text shown.
        kt7::db::Query q(*db);
        q.lines() << (GetParam() == Engine::SQLite
                          ? QStringLiteral(R"(SELECT hex(CAST("%1" AS BLOB)) FROM "%2" WHERE "%3" = :id)")
                          : QStringLiteral(R"(SELECT encode(convert_to("%1", 'UTF8'), 'hex') FROM "%2" WHERE "%3" = :id)"))
                         .arg(c.field, c.table, c.key);
        q.bind("id", id);
        q.open();
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toString().toLower(), QString::fromLatin1(c.stored.toUtf8().toHex()));
    }
}

TEST_P(EngineTest, ValuesRoundTripThroughEveryFieldType)
{
    Table t(*db, "AllTypes");
    t.open();
    t.insert();
    t.setValue("Id", 1);
    t.setValue("S", "abcdefgh"); // cut to 5
    t.setValue("Small", 2008);
    t.setValue("B", true);
    t.setValue("F", 1.25);
    t.setValue("C", QVariant::fromValue(Money::fromUnits(-123456789)));
    t.setValue("D", QDate(2008, 2, 29));
    t.setValue("M", QString(5000, 'm'));
    t.setValue("G", QByteArray("\x00\x01\xff", 3));
    t.post();
    t.insert();
    t.setValue("Id", 2);
    t.setValue("S", "");
    t.post();
    ASSERT_TRUE(t.findKey({1}));
    EXPECT_EQ(t.asString("S"), QStringLiteral("abcde"));
    EXPECT_EQ(t.asInteger("Small"), 2008);
    EXPECT_EQ(t.asInteger("Auto"), 1);
    EXPECT_TRUE(t.asBoolean("B"));
    EXPECT_DOUBLE_EQ(t.asFloat("F"), 1.25);
    EXPECT_EQ(t.asMoney("C"), Money::fromUnits(-123456789));
    EXPECT_EQ(t.asDate("D"), QDate(2008, 2, 29));
    EXPECT_EQ(t.asString("M").size(), 5000);
    EXPECT_EQ(t.asBytes("G"), QByteArray("\x00\x01\xff", 3));
    ASSERT_TRUE(t.findKey({2}));
    EXPECT_EQ(t.asInteger("Auto"), 2);
    // An engine number given explicitly (as the import does) moves the numbering past it.
    t.insert();
    t.setValue("Id", 3);
    t.setValue("Auto", 50);
    t.post();
    t.insert();
    t.setValue("Id", 4);
    t.post();
    EXPECT_EQ(t.asInteger("Auto"), 51);
    ASSERT_TRUE(t.findKey({2}));
    // Nulls read as 0, false and "" through the typed accessors; "" was stored as null.
    EXPECT_TRUE(t.isNull("S"));
    EXPECT_EQ(t.asString("S"), QString());
    EXPECT_EQ(t.asInteger("Small"), 0);
    EXPECT_FALSE(t.asBoolean("B"));
    EXPECT_EQ(t.asMoney("C"), Money());
    EXPECT_FALSE(t.asDate("D").isValid());
    kt7::db::Query q(*db);
    q.lines() << "SELECT COUNT(*) AS N FROM \"AllTypes\" WHERE \"S\" IS NULL AND \"Id\" = 2";
    q.open();
    q.next();
    EXPECT_EQ(q.asInteger("N"), 1);
}
