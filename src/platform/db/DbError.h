#pragma once
// Errors of the data engine, classified by error codes 9729/10258/8708/8961
// (and 9732, 10241, 9985): the codes the windows' messages key on, the same on
// SQLite and PostgreSQL.
#include <QString>
#include <QByteArray>
#include <exception>

class QSqlError;

namespace kt7::db {

enum ErrorCode : int {
    ErrGeneral = 0,
    ErrDuplicateKey = 9729,    // a unique index refused the row; indexName() names it ("" = primary)
    ErrRecordLocked = 10258,   // another session holds the record (or table) lock
    ErrRecordChanged = 8708,   // the row was changed or deleted by another session since it was read
    ErrCorrupt = 8961,         // the table or database is damaged
    ErrRequired = 9732,        // a required field is empty; fieldName() names it
    ErrTableLocked = 10241,    // a whole-table or exclusive lock could not be had
    ErrConnectionLost = 11001, // the connection to the database server broke
    ErrOutOfRange = 9985,      // a sum of amounts would pass the 64-bit range (Money::outOfRangeMessage())
};

// The words of a failed statement as the engine gave them; never empty (Qt
// leaves the error blank when a statement is refused on a connection it no
// longer counts as open).
QString errorText(const QSqlError& e);

class DbError : public std::exception {
public:
    DbError(int code, QString message, QString tableName = {}, QString indexName = {}, QString fieldName = {})
        : code_(code), message_(std::move(message)), table_(std::move(tableName)), index_(std::move(indexName)),
          field_(std::move(fieldName)), utf8_(message_.toUtf8())
    {
    }
    int code() const noexcept { return code_; }
    const QString& message() const noexcept { return message_; }
    const QString& tableName() const noexcept { return table_; }
    const QString& indexName() const noexcept { return index_; }
    const QString& fieldName() const noexcept { return field_; }
    const char* what() const noexcept override { return utf8_.constData(); }

private:
    int code_;
    QString message_, table_, index_, field_;
    QByteArray utf8_;
};

// ErrRecordChanged on `table`: the row was changed or deleted by another
// session since it was read ("Record has been changed or deleted by another
// user", also the refusal of a document whose row is gone).
inline QString recordChangedMessage() { return QStringLiteral("Record has been changed or deleted by another user"); }
inline DbError recordChanged(const QString& table) { return DbError(ErrRecordChanged, recordChangedMessage(), table); }

// ErrCorrupt: the engine found the file or a table damaged ("The database is
// damaged: " and the engine's own words).
inline DbError databaseDamaged(const QString& findings, const QString& table = {})
{
    return DbError(ErrCorrupt, QStringLiteral("The database is damaged: ") + findings, table);
}

} // namespace kt7::db
