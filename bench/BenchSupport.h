#pragma once
// What the benchmark programs share: prepared statements that fill a generated
// company, each engine's form of a flag and a date, timers, the median of
// repeated runs, and the PostgreSQL server named by the KT7_TEST_PG_*
// variables (the one the test suite uses).
#include "platform/db/Database.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <algorithm>
#include <functional>

namespace kt7::bench {

// One prepared statement with positional parameters, run once per row.
struct Exec {
    db::Database& db;
    QSqlQuery q;
    Exec(db::Database& d, const QString& sql) : db(d), q(d.connection())
    {
        if (!q.prepare(sql)) throw db.classify(q.lastError());
    }
    QSqlQuery& operator()(const QVariantList& values)
    {
        for (int i = 0; i < values.size(); ++i) q.bindValue(i, values[i]);
        if (!q.exec()) throw db.classify(q.lastError());
        return q;
    }
};

inline QVariant flag(db::Engine e, bool b) { return e == db::Engine::PostgreSQL ? QVariant(b) : QVariant(b ? 1 : 0); }
inline QVariant day(db::Engine e, QDate d) { return e == db::Engine::PostgreSQL ? QVariant(d) : QVariant(d.toString(Qt::ISODate)); }

// Seconds that `fn` takes.
inline double seconds(const std::function<void()>& fn)
{
    QElapsedTimer t;
    t.start();
    fn();
    return t.nsecsElapsed() / 1e9;
}

// Milliseconds that `fn` and the events it leaves (painting) take.
inline double ms(const std::function<void()>& fn)
{
    QElapsedTimer t;
    t.start();
    fn();
    QCoreApplication::processEvents();
    return t.nsecsElapsed() / 1e6;
}

inline double median(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return v.at(v.size() / 2);
}

// Whether the KT7_TEST_PG_* variables name a server.
inline bool serverNamed() { return !qEnvironmentVariableIsEmpty("KT7_TEST_PG_PORT"); }

// A company database `name` on that server.
inline db::CompanyLocation serverCompany(const QString& name)
{
    return db::CompanyLocation::server(qEnvironmentVariable("KT7_TEST_PG_HOST"), qEnvironmentVariableIntValue("KT7_TEST_PG_PORT"),
                                       qEnvironmentVariable("KT7_TEST_PG_USER"), name);
}

} // namespace kt7::bench
