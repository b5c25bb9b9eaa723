#include "EngineFixture.h"

#include "platform/db/Query.h"
#include "platform/db/Security.h"
#include "platform/db/TableModel.h"

using namespace kt7::db;
using kt7::test::EngineTest;

TEST_P(EngineTest, ModelFetchesInBlocksAsItScrolls)
{
    Query fill(*db);
    if (GetParam() == Engine::SQLite)
        fill.lines() << "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 600)"
                     << "INSERT INTO \"Lines\" (\"DocID\", \"Seq\", \"Text\") SELECT 1, i, 'L' || i FROM n";
    else
        fill.lines() << "INSERT INTO \"Lines\" (\"DocID\", \"Seq\", \"Text\") SELECT 1, i, 'L' || i FROM generate_series(1, 600) AS i";
    fill.exec();
    Table t(*db, "Lines");
    t.open();
    t.setFilter(Filter::ge("Seq", 11));
    TableModel m(t, {"Seq", "Text"});
    EXPECT_EQ(m.rowCount(), 0);
    ASSERT_TRUE(m.canFetchMore());
    m.fetchMore();
    EXPECT_EQ(m.rowCount(), TableModel::BlockSize);
    EXPECT_EQ(m.data(m.index(0, 1)).toString(), QStringLiteral("L11"));
    m.fetchAll(); // readers of every row never stop at the first block
    EXPECT_EQ(m.rowCount(), 590);
    EXPECT_FALSE(m.canFetchMore());
    EXPECT_EQ(m.data(m.index(589, 0)).toInt(), 600);
    EXPECT_EQ(m.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Text"));
    // Follows the cursor's order after a reload.
    t.setIndex("");
    t.setRange({1, 600}, {1, 600});
    m.reload();
    m.fetchAll();
    ASSERT_EQ(m.rowCount(), 1);
    EXPECT_EQ(m.rowOf(t.rowId()), 0);
}

TEST(PasswordHash, HashesVerifyAndFitTheColumn)
{
    const QString h = security::hashPassword(QStringLiteral("s3cret"));
    EXPECT_TRUE(security::isPasswordHash(h));
    EXPECT_NE(h, security::hashPassword(QStringLiteral("s3cret"))); // salted
    EXPECT_LE(h.size(), 128);
    EXPECT_TRUE(security::verifyPassword(QStringLiteral("s3cret"), h));
    EXPECT_FALSE(security::verifyPassword(QStringLiteral("S3cret"), h));
    EXPECT_FALSE(security::verifyPassword(QString(), h));
    // A plain value from old data is compared exactly, so that it can be replaced by a hash.
    EXPECT_TRUE(security::verifyPassword(QStringLiteral("old"), QStringLiteral("old")));
    EXPECT_FALSE(security::verifyPassword(QStringLiteral("OLD"), QStringLiteral("old")));
    EXPECT_FALSE(security::isPasswordHash(QStringLiteral("old")));
}
