#pragma once
// A parameterised SQL statement on an open company. The SQL is kept as lines
// so that a caller can change one line (a WHERE or ORDER BY) and run it again;
// values are always bound (":name" placeholders), never pasted into the text.
// Identifiers in the SQL must come from table definitions, not from users, and
// are written the way the dialect creates them: in double quotes, mixed case
// (an unquoted name works on SQLite and fails on PostgreSQL). A statement that
// names a table or field of the schema without quotes is refused on both
// engines before it runs; build names from a definition with sql::quoteId().
//
//   Query q(db);
//   q.lines() << R"(SELECT "GLAccountID", SUM("Amount") AS Total FROM "GLHist")"
//             << R"(WHERE "FiscalYear" = :year)" << R"(GROUP BY "GLAccountID")";
//   q.bind("year", 2008);
//   for (q.open(); q.next();) use(q.asInteger("GLAccountID"), q.asMoney("Total"));
//
// Money is stored as int64 ten-thousandths: bind kt7::Money values (they
// are bound as that integer) and read sums with asMoney().
#include "platform/db/Money.h"
#include "platform/db/Database.h"

#include <QDate>
#include <QHash>
#include <QSqlQuery>

namespace kt7::db {

class Query {
public:
    explicit Query(Database& db);

    QStringList& lines() { return lines_; }
    void setSql(const QStringList& lines) { lines_ = lines; }
    QString sql() const { return lines_.join(QLatin1Char('\n')); }

    // Binds a value to ":name". kt7::Money binds its ten-thousandths, QDate
    // binds the engine's date form, an empty QString binds null.
    void bind(const QString& name, const QVariant& value);
    void clearBinds() { binds_.clear(); }

    void open(); // runs a SELECT; rows are read with next()
    bool next(); // false after the last row
    int exec();  // runs any other statement; returns the rows affected
    void close();

    QVariant value(const QString& column) const;
    QVariant value(int column) const;
    QString asString(const QString& c) const { return value(c).toString(); }
    int asInteger(const QString& c) const { return value(c).toInt(); }
    qint64 asLargeInt(const QString& c) const { return value(c).toLongLong(); }
    bool asBoolean(const QString& c) const { return value(c).toBool(); }
    double asFloat(const QString& c) const { return value(c).toDouble(); }
    kt7::Money asMoney(const QString& c) const { return kt7::Money::fromUnits(value(c).toLongLong()); }
    QDate asDate(const QString& c) const;

private:
    void run();
    Database& db_;
    QStringList lines_;
    QVariantMap binds_;
    QSqlQuery q_;
    bool active_ = false;
    mutable QHash<QString, int> columns_; // column name -> position in the current result
};

// One field of the row of `table` whose `keyField` is `id`: invalid when
// there is no such row, an empty string when the field is empty.
QVariant lookUpField(Database& db, const QString& table, const QString& keyField, int id, const QString& field);

} // namespace kt7::db
