#include "support/OwnPgCluster.h"

#include <QFile>
#include <QProcess>
#include <QStringList>

namespace kt7::test {

namespace {

QString script() { return QStringLiteral(KT7_SOURCE_DIR "/scripts/pg-cluster"); }

} // namespace

OwnPgCluster::OwnPgCluster()
{
    QProcess p;
    p.start(QStringLiteral("bash"), {QStringLiteral("-c"),
                                     QStringLiteral("source \"$1\" && pg_cluster_start && printf '%s\\n%s\\n%s\\n' \"$KT7_PG_DIR\" "
                                                    "\"$KT7_TEST_PG_PORT\" \"$PGPASSFILE\""),
                                     QStringLiteral("_"), script()});
    if (!p.waitForFinished(120000) || p.exitCode() != 0) {
        log_ = QString::fromUtf8(p.readAllStandardError());
        p.kill();
        return;
    }
    const QStringList out = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'));
    if (out.size() < 3) return;
    dir_ = out[0];
    port_ = out[1].toInt();
    QFile pass(out[2]);
    if (pass.open(QIODevice::ReadOnly))
        for (const QString& line : QString::fromUtf8(pass.readAll()).split(QLatin1Char('\n')))
            if (line.section(QLatin1Char(':'), 3, 3) == QLatin1String("kt7test")) password_ = line.section(QLatin1Char(':'), 4);
}

OwnPgCluster::~OwnPgCluster()
{
    if (!dir_.isEmpty()) call(QStringLiteral("pg_cluster_stop"));
}

db::CompanyLocation OwnPgCluster::location(const QString& name) const
{
    return db::CompanyLocation::server(QStringLiteral("127.0.0.1"), port_, QStringLiteral("kt7test"), name, password_);
}

bool OwnPgCluster::halt() { return call(QStringLiteral("pg_cluster_halt")); }

bool OwnPgCluster::resume() { return call(QStringLiteral("pg_cluster_resume")); }

bool OwnPgCluster::call(const QString& fn)
{
    QProcess p;
    p.start(QStringLiteral("bash"), {QStringLiteral("-c"), QStringLiteral("source \"$1\" && KT7_PG_DIR=\"$2\" && %1").arg(fn),
                                     QStringLiteral("_"), script(), dir_});
    if (!p.waitForFinished(120000)) {
        p.kill();
        return false;
    }
    return p.exitCode() == 0;
}

} // namespace kt7::test
