// The posting runs' statement kit on both engines: rows of values written by
// one multi-row statement reach the table in their stored form (the engine's
// one converter), an amount added to a keyed row makes the row or adds to
// it, and rows named by key are found (and held) a list at a time.
#include "EngineFixture.h"

#include "platform/db/BatchStatements.h"
#include "platform/db/Money.h"
#include "platform/db/Query.h"

using namespace kt7::db;
using kt7::Money;
using kt7::test::EngineTest;

class BatchStatementsTest : public EngineTest {
protected:
    // The row of `id` as "S|Small|B|F|C|D", "null" for an empty field.
    QString row(int id)
    {
        Query q(*db);
        q.lines() << R"(SELECT "S", "Small", "B", "F", "C", "D" FROM "AllTypes" WHERE "Id" = :id)";
        q.bind("id", id);
        q.open();
        if (!q.next()) return QStringLiteral("missing");
        QStringList out;
        for (int c = 0; c < 6; ++c) {
            const QVariant v = q.value(c);
            if (v.isNull()) out << QStringLiteral("null");
            else if (c == 2) out << (v.toBool() ? QStringLiteral("true") : QStringLiteral("false"));
            else if (c == 4) out << Money::fromUnits(v.toLongLong()).toString(4);
            else if (c == 5) out << q.asDate("D").toString(Qt::ISODate);
            else out << v.toString();
        }
        return out.join(QLatin1Char('|'));
    }
};

// Three rows in one statement, each value as the program holds it: text cut to
// its field and empty text as null, money exact, an invalid date as null.
TEST_P(BatchStatementsTest, RowsOfValuesGoInTheirStoredForm)
{
    const Columns cols(*db, "AllTypes", {"Id", "S", "Small", "B", "F", "C", "D"});
    BatchStatement insert(*db, "AllTypes", [&](int rows) {
        return QStringLiteral(R"(INSERT INTO "AllTypes" (%1) VALUES %2)").arg(cols.names(), cols.rows(rows));
    });
    QVariantList binds;
    cols.bind(binds, {1, "abcdefgh", 7, true, 1.5, QVariant::fromValue(Money::fromUnits(123456789012345)), QDate(2008, 2, 29)});
    cols.bind(binds, {2, "", QVariant(), false, 0.25, QVariant::fromValue(Money::fromUnits(-1)), QDate()});
    cols.bind(binds, {3, QVariant(), 3, QVariant(), QVariant(), QVariant(), QDate(2008, 12, 31)});
    EXPECT_EQ(insert.exec(3, binds).numRowsAffected(), 3);
    EXPECT_EQ(row(1), "abcde|7|true|1.5|12345678901.2345|2008-02-29");
    EXPECT_EQ(row(2), "null|null|false|0.25|-0.0001|null");
    EXPECT_EQ(row(3), "null|3|null|null|null|2008-12-31");

    // Another number of rows, a statement of its own; a row of the wrong width is refused before it is sent.
    binds.clear();
    cols.bind(binds, {4, "x", 1, true, 1.0, QVariant::fromValue(Money::fromCents(100)), QDate(2008, 1, 1)});
    EXPECT_EQ(insert.exec(1, binds).numRowsAffected(), 1);
    EXPECT_EQ(row(4), "x|1|true|1|1.0000|2008-01-01");
    EXPECT_THROW(cols.bind(binds, {5, "too few"}), DbError);
}

// On the server, rows as one array a field (any number of rows, one
// statement): each value in its stored form, text with the array's own
// marks (quotes, backslashes, commas, braces, NULL) kept as typed.
TEST_P(BatchStatementsTest, RowsAsArraysGoInTheirStoredForm)
{
    if (GetParam() != Engine::PostgreSQL) GTEST_SKIP() << "arrays are the server's";
    const Columns cols(*db, "AllTypes", {"Id", "S", "Small", "B", "F", "C", "D"});
    BatchStatement insert(*db, "AllTypes", [&](int) {
        return QStringLiteral(R"(INSERT INTO "AllTypes" (%1) SELECT * FROM unnest(%2))").arg(cols.names(), cols.arrays());
    });
    QVariantList binds;
    cols.bindArrays(binds, {{1, "abcdefgh", 7, true, 1.5, QVariant::fromValue(Money::fromUnits(123456789012345)), QDate(2008, 2, 29)},
                            {2, "", QVariant(), false, 0.25, QVariant::fromValue(Money::fromUnits(-1)), QDate()},
                            {3, "a\"b\\c", 3, QVariant(), QVariant(), QVariant(), QDate(2008, 12, 31)},
                            {4, "{x,}", 1, true, 1.0, QVariant::fromValue(Money::fromCents(100)), QDate(2008, 1, 1)},
                            {5, "NULL", 2, false, -2.5, QVariant::fromValue(Money()), QDate(2008, 6, 30)}});
    EXPECT_EQ(insert.exec(binds).numRowsAffected(), 5);
    EXPECT_EQ(row(1), "abcde|7|true|1.5|12345678901.2345|2008-02-29");
    EXPECT_EQ(row(2), "null|null|false|0.25|-0.0001|null");
    EXPECT_EQ(row(3), "a\"b\\c|3|null|null|null|2008-12-31");
    EXPECT_EQ(row(4), "{x,}|1|true|1|1.0000|2008-01-01");
    EXPECT_EQ(row(5), "NULL|2|false|-2.5|0.0000|2008-06-30");
}

// An amount added to a keyed row makes the row the first time, adds to it
// afterwards, and counts an empty amount as 0.
TEST_P(BatchStatementsTest, AmountAddedToAKeyedRow)
{
    AddToRow add(*db, "AllTypes", "Id", "C");
    add.exec(1, Money::fromCents(1050));
    add.exec(1, Money::fromCents(-50));
    add.exec(2, Money());
    Query empty(*db);
    empty.lines() << R"(INSERT INTO "AllTypes" ("Id", "S") VALUES (3, 'x'))";
    empty.exec();
    add.exec(3, Money::fromCents(700));
    EXPECT_EQ(row(1), "null|null|null|null|10.0000|null");
    EXPECT_EQ(row(2), "null|null|null|null|0.0000|null");
    EXPECT_EQ(row(3), "x|null|null|null|7.0000|null");
}

// Rows named by key: found when every key names one (a key may come twice),
// refused when one is missing, and no keys at all hold nothing.
TEST_P(BatchStatementsTest, RowsHeldByKey)
{
    Query q(*db);
    q.lines() << R"(INSERT INTO "AllTypes" ("Id") VALUES (1), (2), (3))";
    q.exec();
    Transaction tx(*db);
    RowHold hold(*db, "AllTypes", "Id");
    EXPECT_TRUE(hold.hold({1, 3, 1}));
    EXPECT_TRUE(hold.hold({2}));
    EXPECT_FALSE(hold.hold({2, 9}));
    EXPECT_TRUE(hold.hold({}));
}

INSTANTIATE_TEST_SUITE_P(Engines, BatchStatementsTest, ::testing::Values(Engine::SQLite, Engine::PostgreSQL), kt7::test::engineName);
