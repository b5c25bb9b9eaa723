/*
 * Runs SQL text with named :parameters: values are bound by name and converted to what the engine
 * stores, then run() rewrites the text to positional ? marks and hands it with the values to the
 * database's implementation. Each new run closes the previous result before reading begins again.
 */
#include "platform/db/Query.h"

#include "platform/db/DatabaseImpl.h"
#include "platform/db/SqlDialect.h"

#include <QRegularExpression>
#include <QSqlRecord>

namespace kt7::db {

Query::Query(Database& db) : db_(db) {}

void Query::bind(const QString& name, const QVariant& v)
{
    // Money is stored as its count of ten-thousandths, dates as ISO text on SQLite, an empty
    // string as null and bools as 1 or 0 on SQLite; a leading ':' is dropped, so "id" and ":id"
    // bind the same value.
    QVariant b = v;
    if (v.metaType() == QMetaType::fromType<kt7::Money>()) b = qlonglong(v.value<kt7::Money>().units());
    else if (v.metaType() == QMetaType::fromType<QDate>())
        b = db_.engine() == Engine::SQLite ? QVariant(v.toDate().toString(Qt::ISODate)) : v;
    else if (v.metaType() == QMetaType::fromType<QString>() && v.toString().isEmpty()) b = QVariant();
    else if (v.metaType() == QMetaType::fromType<bool>() && db_.engine() == Engine::SQLite) b = v.toBool() ? 1 : 0;
    binds_.insert(name.startsWith(QLatin1Char(':')) ? name.mid(1) : name, b);
}

void Query::run()
{
    close();
    // Positional binding, in the order the names occur in the text.
    static const QRegularExpression placeholder(QStringLiteral("(?<![:\\w]):([A-Za-z_]\\w*)"));
    QString text = sql();
    // Every name written the way the dialect created it, on both engines alike.
    if (!db_.impl().namesChecked.contains(text)) {
        const QString bare = sql::unquotedName(db_.schema(), text);
        if (!bare.isEmpty())
            throw DbError(ErrGeneral, QStringLiteral("The name %1 must be written in double quotes, as \"%1\", in: %2").arg(bare, text));
        db_.impl().namesChecked.insert(text);
    }
    QVariantList values;
    QString out;
    qsizetype last = 0;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Colons inside single-quoted literals are skipped, and the look-behind also skips '::'
        // casts and a colon right after a word character. A name used twice takes its value twice:
        // "a = :d OR b = :d" becomes "a = ? OR b = ?" with d's value bound to both.
        if (text[i] == QLatin1Char('\'')) quoted = !quoted;
        if (quoted || text[i] != QLatin1Char(':')) continue;
        auto m = placeholder.match(text, i, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption);
        if (!m.hasMatch()) continue;
        const QString name = m.captured(1);
        if (!binds_.contains(name)) throw DbError(ErrGeneral, QStringLiteral("Parameter '%1' has no value").arg(name));
        out += text.mid(last, i - last) + QLatin1Char('?');
        values << binds_.value(name);
        last = i + m.capturedLength(0);
        i = last - 1;
    }
    out += text.mid(last);
    // Cleared so that value() rebuilds its column map for the new result.
    columns_.clear();
    q_ = db_.impl().run(out, values);
    active_ = true;
}

void Query::open() { run(); }

bool Query::next() { return active_ && q_.next(); }

int Query::exec()
{
    run();
    return q_.numRowsAffected();
}

void Query::close()
{
    if (active_) q_.finish();
    active_ = false;
}

QVariant Query::value(const QString& column) const
{
    // The result's columns are looked up once, not the whole record copied per read.
    if (columns_.isEmpty()) {
        const QSqlRecord r = q_.record();
        // Walking from the last column to the first lets the first of two same-named columns win;
        // the lower-case keys let value() find a column whatever its case.
        for (int c = r.count() - 1; c >= 0; --c) {
            columns_.insert(r.fieldName(c), c);
            columns_.insert(r.fieldName(c).toLower(), c);
        }
    }
    if (!q_.isActive()) return {}; // closed, or its company closed: nothing to read
    auto it = columns_.constFind(column);
    if (it == columns_.constEnd()) it = columns_.constFind(column.toLower());
    const int i = it == columns_.constEnd() ? -1 : *it;
    if (i < 0) throw DbError(ErrGeneral, QStringLiteral("Field '%1' not found").arg(column), {}, {}, column);
    return q_.value(i);
}

QVariant Query::value(int column) const { return q_.value(column); }

QDate Query::asDate(const QString& c) const { return sql::storedDate(value(c)); }

QVariant lookUpField(Database& db, const QString& table, const QString& keyField, int id, const QString& field)
{
    Query q(db);
    q.lines() << QStringLiteral("SELECT %1 FROM %2 WHERE %3 = :id")
                     .arg(sql::quoteId(field), sql::quoteId(db.table(table).name), sql::quoteId(keyField));
    q.bind(QStringLiteral("id"), id);
    q.open();
    if (!q.next()) return {};
    const QVariant v = q.value(0);
    // No row gives an invalid QVariant and a null field an empty string, so callers can tell a
    // missing row from an empty field.
    return v.isNull() ? QVariant(QString()) : v;
}

} // namespace kt7::db
