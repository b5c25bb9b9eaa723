#include "support/PgSupport.h"

#include <QCoreApplication>

namespace kt7::test {

bool pgAvailable() { return !qEnvironmentVariableIsEmpty("KT7_TEST_PG_PORT"); }

const char* pgMissingMessage()
{
    return "PostgreSQL tests need the cluster of scripts/test (KT7_TEST_PG_PORT unset)";
}

db::CompanyLocation pgLocation(const QString& name)
{
    return db::CompanyLocation::server(qEnvironmentVariable("KT7_TEST_PG_HOST", QStringLiteral("127.0.0.1")),
                                       qEnvironmentVariableIntValue("KT7_TEST_PG_PORT"),
                                       qEnvironmentVariable("KT7_TEST_PG_USER"), name);
}

QString uniqueDbName()
{
    static int n = 0;
    return QStringLiteral("kt7t_%1_%2").arg(QCoreApplication::applicationPid()).arg(++n);
}

} // namespace kt7::test
