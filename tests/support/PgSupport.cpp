/*
 * Reaches the shared test cluster through the KT7_TEST_PG_* variables, makes unique database
 * names, and creates or drops databases by running one statement on the maintenance database
 * "postgres". Passwords for those admin connections come from the cluster's password file, not
 * from the connection's usual lookup.
 */
#include "support/PgSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <gtest/gtest.h>

namespace kt7::test {

bool pgAvailable() { return !qEnvironmentVariableIsEmpty("KT7_TEST_PG_PORT"); }

const char* pgMissingMessage() { return "PostgreSQL tests need the cluster of scripts/test (KT7_TEST_PG_PORT unset)"; }

db::CompanyLocation pgLocation(const QString& name)
{
    return db::CompanyLocation::server(qEnvironmentVariable("KT7_TEST_PG_HOST", QStringLiteral("127.0.0.1")),
                                       qEnvironmentVariableIntValue("KT7_TEST_PG_PORT"), qEnvironmentVariable("KT7_TEST_PG_USER"), name);
}

QString uniqueDbName()
{
    static int n = 0;
    // The process ID plus a per-process counter: the third name in process 4242 is "kt7t_4242_3".
    return QStringLiteral("kt7t_%1_%2").arg(QCoreApplication::applicationPid()).arg(++n);
}

QString clusterPassword(const QString& role)
{
    // The cluster's own password file (scripts/pg-cluster), whatever PGPASSFILE says now.
    const QString dir = qEnvironmentVariable("KT7_PG_DIR");
    QFile f(dir.isEmpty() ? qEnvironmentVariable("PGPASSFILE") : QDir(dir).filePath(QStringLiteral("pgpass")));
    if (!f.open(QIODevice::ReadOnly)) return {};
    for (const QByteArray& line : f.readAll().split('\n')) {
        const QList<QByteArray> parts = line.split(':');
        // Only lines of exactly five colon-separated fields count; the first whose fourth field is
        // the role wins.
        if (parts.size() == 5 && QString::fromUtf8(parts[3]) == role) return QString::fromUtf8(parts[4]);
    }
    return {};
}

namespace {

// Runs one statement on the cluster's maintenance database as `role`.
void runAs(const QString& role, const QString& statement)
{
    const db::CompanyLocation loc = pgLocation(QStringLiteral("postgres"));
    static int n = 0;
    // A new connection name on each call, so no call reuses a registered connection.
    const QString conn = QStringLiteral("kt7_cluster_admin_%1").arg(++n);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), conn);
        db.setHostName(loc.host);
        db.setPort(loc.port);
        db.setUserName(role);
        db.setPassword(clusterPassword(role));
        db.setDatabaseName(QStringLiteral("postgres"));
        if (!db.open()) {
            // Errors become test failures rather than exceptions, so the caller goes on.
            ADD_FAILURE() << db.lastError().text().toStdString();
        } else {
            QSqlQuery q(db);
            if (!q.exec(statement)) ADD_FAILURE() << q.lastError().text().toStdString();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(conn);
}

} // namespace

QString createServerDatabase(DbOwner owner)
{
    const QString name = uniqueDbName();
    // For TestRole the statement runs as the test user, so that role owns the new database.
    runAs(owner == DbOwner::TestRole ? pgLocation(name).user : QStringLiteral("postgres"),
          QStringLiteral("CREATE DATABASE \"%1\"").arg(name));
    return name;
}

void dropServerDatabase(const QString& name)
{
    // FORCE ends other sessions that are still connected, and IF EXISTS makes dropping a database
    // that is already gone a no-op.
    runAs(QStringLiteral("postgres"), QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(name));
}

} // namespace kt7::test
