#include "EngineFixture.h"

#include "platform/db/Query.h"
#include "platform/db/Security.h"
#include "platform/db/TableModel.h"

using namespace kt7::db;
using kt7::test::EngineTest;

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
