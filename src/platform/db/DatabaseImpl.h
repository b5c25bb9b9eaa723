#pragma once
// Internal state of a Database session, shared by Database, Table and Query.
#include "platform/db/Database.h"
#include "platform/db/SqlDialect.h"

#include <QHash>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

namespace kt7::db {

struct Database::Impl {
    Database* owner = nullptr;
    QString connName;
    int lockFd = -1;              // local: the lock file
    bool exclusive = false;       // the company lock is held exclusively
    int exclusiveCount = 0;       // exclusive takers within the session
    QHash<int, int> tablesLocked; // table number -> takers within the session
    struct RecordHold {
        const void* owner = nullptr;
        int count = 0;
    };
    QHash<int, QHash<qint64, RecordHold>> recordsLocked; // table number -> row -> holder
    std::function<void(const QString&)> statementHook;   // tests only
    QSet<QString> namesChecked;   // hand-written statements whose names were found quoted

    QSqlDatabase db() const { return QSqlDatabase::database(connName, false); }
    Engine engine() const { return owner->engine(); }

    // Prepares and runs a statement with positional binds; throws a classified DbError.
    QSqlQuery run(const QString& sqlText, const QVariantList& binds = {}, const QString& table = {}) const;
    // Inserts one row (values by field name, application form) and returns its row identity.
    qint64 insertRow(const TableDef& t, const QVariantMap& values) const;
    // Updates one row by identity; false when no such row exists any more.
    bool updateRow(const TableDef& t, qint64 rowId, const QVariantMap& values) const;
    bool deleteRow(const TableDef& t, qint64 rowId) const;
    void checkRequired(const TableDef& t, const QVariantMap& values, bool insert) const;

    bool ofd(short type, qint64 start, qint64 len) const;
    bool advisory(const char* fn, int k1, int k2) const;
};

} // namespace kt7::db
