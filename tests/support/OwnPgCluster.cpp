/*
 * Starts a PostgreSQL cluster of the test's own by sourcing scripts/pg-cluster in bash, and reads
 * back its folder, port and the test role's password. Later stop and start calls run one named
 * shell function of that script against the same folder. Each failure adds the script's output,
 * and the tail of the server log, to log().
 */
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
    // The script path is passed as $1, with "_" as $0, so it is never spliced into the command;
    // the three printed lines are the folder, the port and the password file, in that order.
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
    // With fewer than three lines, dir_ and port_ stay unset, so ok() is false.
    if (out.size() < 3) return;
    dir_ = out[0];
    port_ = out[1].toInt();
    QFile pass(out[2]);
    // pgpass lines read host:port:database:user:password; the line for user kt7test gives the
    // password, and section 4 onwards keeps any later colons in it.
    if (pass.open(QIODevice::ReadOnly))
        for (const QString& line : QString::fromUtf8(pass.readAll()).split(QLatin1Char('\n')))
            if (line.section(QLatin1Char(':'), 3, 3) == QLatin1String("kt7test")) password_ = line.section(QLatin1Char(':'), 4);
}

OwnPgCluster::~OwnPgCluster()
{
    // Only a cluster whose start reported its folder is stopped.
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
    p.setProcessChannelMode(QProcess::MergedChannels);
    // KT7_PG_DIR is set from $2, so the function acts on this cluster's folder whatever the
    // environment says.
    p.start(QStringLiteral("bash"), {QStringLiteral("-c"), QStringLiteral("source \"$1\" && KT7_PG_DIR=\"$2\" && %1").arg(fn),
                                     QStringLiteral("_"), script(), dir_});
    const bool finished = p.waitForFinished(120000);
    if (finished && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0) return true;
    if (!finished) p.kill();
    // Why not, for the test's message: the script's words and the end of the server's log.
    log_ += QStringLiteral("%1 failed%2:\n%3")
                .arg(fn, finished ? QString() : QStringLiteral(" (no end in 2 minutes)"), QString::fromUtf8(p.readAll()));
    QFile server(dir_ + QStringLiteral("/server.log"));
    if (server.open(QIODevice::ReadOnly)) {
        const QStringList lines = QString::fromUtf8(server.readAll()).split(QLatin1Char('\n'));
        // The last 20 pieces of the log after splitting on newlines; qMax keeps the start at 0 for
        // a shorter log.
        log_ += QStringLiteral("server.log ends:\n") + lines.mid(qMax(0, lines.size() - 20)).join(QLatin1Char('\n'));
    }
    return false;
}

} // namespace kt7::test
