/*
 * A QSqlResult that drives SQLite statements directly through the sqlite3 API, each one registered
 * with its session's SessionStatements so that closing the session detaches every live statement.
 * prepare takes the raw connection handle from the driver and compiles exactly one statement. exec
 * binds the values and steps once, keeping the first row waiting: fetchFirst hands it out without
 * another step, and fetchNext steps on. A step that ends the rows resets the statement, and an
 * error in the middle of a result throws the session's classified DbError instead of ending the
 * read quietly.
 */
#include "platform/db/SqliteStatement.h"

#include "platform/db/DatabaseImpl.h"

#include <QDateTime>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>

#include <sqlite3.h>

namespace kt7::db {

// Each statement finalizes its compiled statement and forgets the handle, so none refers to the
// closing connection. After this, fetchNext returns false instead of reaching database_.
void SessionStatements::close()
{
    for (SessionResult* s : live_) s->connectionClosed();
    database_ = nullptr;
}

SqliteStatement::SqliteStatement(const QSqlDriver* driver, std::shared_ptr<SessionStatements> session)
    : QSqlResult(driver), session_(std::move(session))
{
    // The registration is undone in the destructor, after the statement is finalized.
    session_->add(this);
}

SqliteStatement::~SqliteStatement()
{
    finalize();
    session_->remove(this);
}

void SqliteStatement::finalize()
{
    if (stmt_) sqlite3_finalize(stmt_);
    stmt_ = nullptr;
    rowWaiting_ = false;
}

void SqliteStatement::connectionClosed()
{
    finalize();
    db_ = nullptr;
    setActive(false);
    setAt(QSql::BeforeFirstRow);
}

void SqliteStatement::fail(const QString& what, int code)
{
    // The engine's message is read only while a handle is known. The SQLite result code becomes
    // the error's native code.
    setLastError(
        QSqlError(what, db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QString(), QSqlError::StatementError, QString::number(code)));
}

bool SqliteStatement::prepare(const QString& query)
{
    finalize();
    setSelect(false);
    // The handle is taken only while the session is open. The type-name check guards the cast of
    // the driver's QVariant to sqlite3*.
    const QVariant h = driver() && session_->open() ? driver()->handle() : QVariant();
    db_ = h.isValid() && qstrcmp(h.typeName(), "sqlite3*") == 0 ? *static_cast<sqlite3* const*>(h.constData()) : nullptr;
    if (!db_) {
        setLastError(QSqlError(QStringLiteral("The company database is not open"), {}, QSqlError::ConnectionError));
        return false;
    }
    const QByteArray text = query.toUtf8();
    const char* tail = nullptr;
    // sqlite3_prepare_v2 compiles only the first statement of the text and points tail past it.
    const int rc = sqlite3_prepare_v2(db_, text.constData(), int(text.size()), &stmt_, &tail);
    if (rc != SQLITE_OK) {
        fail(QStringLiteral("Unable to execute statement"), rc);
        finalize();
        return false;
    }
    // Anything but whitespace after the first statement is refused. "DELETE FROM a; DELETE FROM b"
    // fails, while "SELECT 1;  " passes.
    if (tail && !QByteArray(tail).trimmed().isEmpty()) {
        finalize();
        setLastError(QSqlError(QStringLiteral("Unable to execute multiple statements at a time"), {}, QSqlError::StatementError,
                               QString::number(SQLITE_MISUSE)));
        return false;
    }
    return true;
}

namespace {

// A value bound as null: no value, or a null text, bytes, date or time.
bool nullValue(const QVariant& v)
{
    // A null QString binds null, while an empty but non-null one binds as empty text.
    if (v.isNull()) return true;
    switch (v.typeId()) {
    case QMetaType::QString: return v.toString().isNull();
    case QMetaType::QByteArray: return v.toByteArray().isNull();
    case QMetaType::QDate: return v.toDate().isNull();
    case QMetaType::QTime: return v.toTime().isNull();
    case QMetaType::QDateTime: return v.toDateTime().isNull();
    default: return false;
    }
}

int bindText(sqlite3_stmt* stmt, int position, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because utf8 is freed when
    // this returns.
    return sqlite3_bind_text(stmt, position, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

} // namespace

bool SqliteStatement::bind(int position, const QVariant& v)
{
    int rc = SQLITE_OK;
    if (nullValue(v)) {
        rc = sqlite3_bind_null(stmt_, position);
    } else {
        switch (v.typeId()) {
        case QMetaType::QByteArray: {
            const QByteArray bytes = v.toByteArray();
            rc = sqlite3_bind_blob(stmt_, position, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
            break;
        }
        case QMetaType::Int:
        // A Bool is bound as the integer 0 or 1.
        case QMetaType::Bool: rc = sqlite3_bind_int(stmt_, position, v.toInt()); break;
        case QMetaType::Double: rc = sqlite3_bind_double(stmt_, position, v.toDouble()); break;
        // A UInt goes through int64, so values above the int range keep their value.
        case QMetaType::UInt:
        case QMetaType::LongLong: rc = sqlite3_bind_int64(stmt_, position, v.toLongLong()); break;
        case QMetaType::QDateTime: rc = bindText(stmt_, position, v.toDateTime().toString(Qt::ISODateWithMs)); break;
        // A time is bound as text with milliseconds, for example "09:05:00.000". Any type not
        // listed goes through toString.
        case QMetaType::QTime: rc = bindText(stmt_, position, v.toTime().toString(QStringLiteral("hh:mm:ss.zzz"))); break;
        default: rc = bindText(stmt_, position, v.toString()); break;
        }
    }
    if (rc == SQLITE_OK) return true;
    fail(QStringLiteral("Unable to bind parameters"), rc);
    return false;
}

int SqliteStatement::step()
{
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return rc;
    if (rc != SQLITE_DONE) fail(QStringLiteral("Unable to fetch row"), rc); // the words before the reset
    sqlite3_reset(stmt_); // nothing more to read: no read transaction stays behind
    return rc;
}

bool SqliteStatement::exec()
{
    setActive(false);
    setAt(QSql::BeforeFirstRow);
    rowWaiting_ = false;
    if (!stmt_) {
        setLastError(QSqlError(QStringLiteral("Unable to execute statement"), {}, QSqlError::StatementError));
        return false;
    }
    // A statement must be reset before it is stepped again; every value is bound again below.
    sqlite3_reset(stmt_); // an error of the last run was reported then
    const QVariantList values = boundValues();
    // A count that differs is refused before anything is bound: two placeholders with one value
    // fail here.
    if (sqlite3_bind_parameter_count(stmt_) != values.size()) {
        setLastError(QSqlError(QStringLiteral("Parameter count mismatch"), {}, QSqlError::StatementError));
        return false;
    }
    for (int i = 0; i < values.size(); ++i)
        if (!bind(i + 1, values[i])) return false;
    // The first step happens here. A statement without rows, or one that is not a query, finishes
    // in this step, and step() has already reset it.
    const int rc = step();
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) return false;
    rowWaiting_ = rc == SQLITE_ROW;
    // A select is told by its column count, so a query with no rows is still a select.
    setSelect(sqlite3_column_count(stmt_) > 0);
    setActive(true);
    return true;
}

bool SqliteStatement::reset(const QString& query) { return prepare(query) && exec(); }

bool SqliteStatement::fetchFirst()
{
    // Only one move to the first row is possible: once positioned, this is true only while still
    // on row 0.
    if (at() != QSql::BeforeFirstRow) return at() == 0;
    if (!rowWaiting_) return false;
    rowWaiting_ = false;
    setAt(0);
    return true;
}

bool SqliteStatement::fetchNext()
{
    if (at() == QSql::BeforeFirstRow) return fetchFirst();
    if (!stmt_ || at() == QSql::AfterLastRow) return false;
    const int rc = step();
    if (rc == SQLITE_ROW) {
        setAt(at() + 1);
        return true;
    }
    setAt(QSql::AfterLastRow);
    // The end of the rows; step() has already reset the statement.
    if (rc == SQLITE_DONE) return false;
    // The rows read so far are not the whole result: the read stops here
    // with the engine's error.
    setActive(false);
    throw session_->database_->classify(lastError());
}

bool SqliteStatement::fetch(int i)
{
    // Reads only go forward. Standing on row 3, fetch(1) fails, while fetch(5) steps twice.
    if (i < 0 || (at() != QSql::BeforeFirstRow && i < at())) return false;
    while (at() != i)
        if (!fetchNext()) return false;
    return true;
}

QVariant SqliteStatement::data(int i)
{
    if (!stmt_ || i < 0 || i >= sqlite3_column_count(stmt_)) return {};
    switch (sqlite3_column_type(stmt_, i)) {
    case SQLITE_INTEGER: return qlonglong(sqlite3_column_int64(stmt_, i));
    case SQLITE_FLOAT: return sqlite3_column_double(stmt_, i);
    case SQLITE_BLOB: {
        const char* bytes = static_cast<const char*>(sqlite3_column_blob(stmt_, i));
        return QByteArray(bytes, sqlite3_column_bytes(stmt_, i));
    }
    // SQL NULL comes back as a null QVariant of type QString.
    case SQLITE_NULL: return QVariant(QMetaType::fromType<QString>());
    default: {
        const char* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, i));
        return storedUtf8(text, sqlite3_column_bytes(stmt_, i));
    }
    }
}

bool SqliteStatement::isNull(int i) { return !stmt_ || sqlite3_column_type(stmt_, i) == SQLITE_NULL; }

// sqlite3_changes counts the most recent insert, update or delete on the whole connection, not
// only this statement.
int SqliteStatement::numRowsAffected() { return db_ ? sqlite3_changes(db_) : -1; }

QVariant SqliteStatement::lastInsertId() const
{
    if (!isActive() || !db_) return {};
    const qint64 id = sqlite3_last_insert_rowid(db_);
    // SQLite reports 0 when the connection has made no insert, and that comes back as no id.
    return id ? QVariant(id) : QVariant();
}

QSqlRecord SqliteStatement::record() const
{
    QSqlRecord r;
    if (!stmt_) return r;
    for (int i = 0; i < sqlite3_column_count(stmt_); ++i)
        r.append(QSqlField(QString::fromUtf8(sqlite3_column_name(stmt_, i)).remove(QLatin1Char('"'))));
    return r;
}

void SqliteStatement::detachFromResultSet()
{
    // The reset ends the statement's read, while the compiled statement stays for the next exec.
    if (stmt_) sqlite3_reset(stmt_);
    rowWaiting_ = false;
}

} // namespace kt7::db
