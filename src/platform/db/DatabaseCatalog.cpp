// The company's catalog as the engine holds it: its tables, fields and
// indexes read back, and whether a table exists or is empty.
#include "platform/db/Database.h"

#include "platform/db/DatabaseImpl.h"

#include <QRegularExpression>

namespace kt7::db {

// Upper-cases the declared type, then maps it by exact match. For example "varchar(40)" becomes
// "VARCHAR(40)", which gives a String of size 40. Any type not in the list throws ErrCorrupt, so a
// single unknown column makes readCatalog fail for the whole catalog.
static FieldDef fieldFromSqlite(const QString& name, QString type, bool notNull)
{
    FieldDef f;
    f.name = name;
    f.required = notNull;
    type = type.toUpper();
    // The pattern is anchored at both ends, so only a bare VARCHAR(n) matches. A type with extra
    // words falls through to the exact comparisons below.
    static const QRegularExpression varchar(QStringLiteral("^VARCHAR\\((\\d+)\\)$"));
    if (auto m = varchar.match(type); m.hasMatch()) {
        f.type = FieldType::String;
        f.size = m.captured(1).toInt();
    } else if (type == QLatin1String("SMALLINT")) f.type = FieldType::Smallint;
    else if (type == QLatin1String("INTEGER")) f.type = FieldType::Integer;
    else if (type == QLatin1String("AUTOINC INTEGER")) f.type = FieldType::AutoInc;
    else if (type == QLatin1String("BOOLEAN")) f.type = FieldType::Boolean;
    else if (type == QLatin1String("FLOAT")) f.type = FieldType::Float;
    else if (type == QLatin1String("CURRENCY BIGINT")) f.type = FieldType::Money;
    else if (type == QLatin1String("DATE TEXT")) f.type = FieldType::Date;
    else if (type == QLatin1String("MEMO TEXT")) f.type = FieldType::Memo;
    else if (type == QLatin1String("GRAPHIC BLOB")) f.type = FieldType::Graphic;
    else throw DbError(ErrCorrupt, QStringLiteral("Column %1 has an unknown type %2").arg(name, type));
    return f;
}

// Takes the type text as format_type renders it, in lower case. An identity column turns "integer"
// into AutoInc, and "bigint" always means Money.
static FieldDef fieldFromPg(const QString& name, const QString& type, bool notNull, bool identity)
{
    FieldDef f;
    f.name = name;
    f.required = notNull && !identity; // identity columns are never null anyway
    static const QRegularExpression varchar(QStringLiteral("^character varying\\((\\d+)\\)$"));
    if (auto m = varchar.match(type); m.hasMatch()) {
        f.type = FieldType::String;
        f.size = m.captured(1).toInt();
    } else if (type == QLatin1String("smallint")) f.type = FieldType::Smallint;
    else if (type == QLatin1String("integer")) f.type = identity ? FieldType::AutoInc : FieldType::Integer;
    else if (type == QLatin1String("boolean")) f.type = FieldType::Boolean;
    else if (type == QLatin1String("double precision")) f.type = FieldType::Float;
    else if (type == QLatin1String("bigint")) f.type = FieldType::Money;
    else if (type == QLatin1String("date")) f.type = FieldType::Date;
    else if (type == QLatin1String("text")) f.type = FieldType::Memo;
    else if (type == QLatin1String("bytea")) f.type = FieldType::Graphic;
    else throw DbError(ErrCorrupt, QStringLiteral("Column %1 has an unknown type %2").arg(name, type));
    return f;
}

// Splits "a, f(b, c) DESC" at top-level commas.
static QStringList splitTerms(const QString& s)
{
    QStringList out;
    int depth = 0, start = 0;
    bool quoted = false;
    for (int i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        // Both quote kinds share one flag. A doubled quote inside a quoted name toggles twice and
        // so leaves the state unchanged. A comma or parenthesis inside quotes is skipped by the
        // continue.
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) quoted = !quoted;
        if (quoted) continue;
        if (c == QLatin1Char('(')) ++depth;
        else if (c == QLatin1Char(')')) --depth;
        else if (c == QLatin1Char(',') && depth == 0) {
            // For example, splitting "\"a\" COLLATE NOCASE, f(b, c) DESC" gives "\"a\" COLLATE
            // NOCASE" and "f(b, c) DESC". The comma inside f(...) is at depth 1 and is not a split
            // point.
            out << s.mid(start, i - start).trimmed();
            start = i + 1;
        }
    }
    // The last term is always appended, so an empty input still yields one empty term.
    out << s.mid(start).trimmed();
    return out;
}

static QString firstQuoted(const QString& s)
{
    // Returns the first double-quoted name with "" turned back into one quote; for example
    // "\"Na\"\"me\" DESC" gives Na"me. When nothing is quoted the failed match captures an empty
    // string.
    static const QRegularExpression re(QStringLiteral("\"((?:[^\"]|\"\")+)\""));
    return re.match(s).captured(1).replace(QLatin1String("\"\""), QLatin1String("\""));
}

static void nameIndex(IndexDef& i, const QString& table, const QString& qualified)
{
    // Drops the table name and the single character after it. The suffix "PK" marks the primary
    // key index, which keeps no name of its own.
    QString n = qualified.mid(table.size() + 1);
    if (n == QLatin1String("PK")) {
        i.primary = true;
        i.name.clear();
    } else i.name = n;
}

QList<TableDef> Database::readCatalog() const
{
    QList<TableDef> out;
    if (engine() == Engine::SQLite) {
        QSqlQuery tq =
            d_->run(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%' ORDER BY rowid"));
        while (tq.next()) {
            TableDef t;
            t.name = tq.value(0).toString();
            // Generated columns too, as the server's catalog lists them.
            QSqlQuery cq = d_->run(
                QStringLiteral("SELECT name, type, \"notnull\" FROM pragma_table_xinfo(?) WHERE hidden <> 1 ORDER BY cid"), {t.name});
            while (cq.next())
                if (cq.value(0).toString() != sql::RowId)
                    t.fields << fieldFromSqlite(cq.value(0).toString(), cq.value(1).toString(), cq.value(2).toBool());
            QSqlQuery iq =
                d_->run(QStringLiteral(
                            "SELECT name, sql FROM sqlite_master WHERE type = 'index' AND tbl_name = ? AND sql IS NOT NULL ORDER BY rowid"),
                        {t.name});
            while (iq.next()) {
                IndexDef i;
                nameIndex(i, t.name, iq.value(0).toString());
                QString ddl = iq.value(1).toString();
                static const QRegularExpression where(QStringLiteral("\\)\\s+WHERE\\s+(.*)$"),
                                                      QRegularExpression::CaseInsensitiveOption
                                                          | QRegularExpression::DotMatchesEverythingOption);
                // The condition of a partial index follows the column list. Cutting the text right
                // after that closing parenthesis keeps the lastIndexOf(')') below from landing
                // inside the condition.
                if (const auto m = where.match(ddl); m.hasMatch()) {
                    i.where = sql::parseIndexCondition(m.captured(1));
                    ddl.truncate(m.capturedStart(0) + 1);
                }
                // A primary index is never also flagged unique.
                i.unique = !i.primary && ddl.startsWith(QLatin1String("CREATE UNIQUE"), Qt::CaseInsensitive);
                // The column list is the first parenthesis after " ON ".
                const int open = ddl.indexOf(QLatin1Char('('), ddl.indexOf(QLatin1String(" ON ")));
                const QString body = ddl.mid(open + 1, ddl.lastIndexOf(QLatin1Char(')')) - open - 1);
                bool allDesc = true;
                // One COLLATE NOCASE term makes the whole index case-insensitive. Descending needs
                // every term to end in DESC, so "\"a\" DESC, \"b\"" is not descending.
                for (const QString& term : splitTerms(body)) {
                    i.fields << firstQuoted(term);
                    i.caseInsensitive = i.caseInsensitive || term.contains(QLatin1String("COLLATE NOCASE"), Qt::CaseInsensitive);
                    allDesc = allDesc && term.endsWith(QLatin1String(" DESC"), Qt::CaseInsensitive);
                }
                // An index with no parsed fields is never reported as descending.
                i.descending = allDesc && !i.fields.isEmpty();
                t.indexes << i;
            }
            out << t;
        }
        return out;
    }
    // Reads only ordinary tables (relkind 'r') in the public schema, in oid order.
    QSqlQuery tq = d_->run(QStringLiteral("SELECT c.relname FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
                                          "WHERE n.nspname = 'public' AND c.relkind = 'r' ORDER BY c.oid"));
    while (tq.next()) {
        TableDef t;
        t.name = tq.value(0).toString();
        // attnum > 0 leaves out system columns, and attisdropped leaves out dropped ones. The
        // fourth value is true for identity columns.
        QSqlQuery cq = d_->run(
            QStringLiteral("SELECT a.attname, format_type(a.atttypid, a.atttypmod), a.attnotnull, a.attidentity <> '' "
                           "FROM pg_attribute a JOIN pg_class c ON c.oid = a.attrelid JOIN pg_namespace n ON n.oid = c.relnamespace "
                           "WHERE n.nspname = 'public' AND c.relname = ? AND a.attnum > 0 AND NOT a.attisdropped ORDER BY a.attnum"),
            {t.name});
        while (cq.next())
            if (cq.value(0).toString() != sql::RowId)
                t.fields << fieldFromPg(cq.value(0).toString(), cq.value(1).toString(), cq.value(2).toBool(), cq.value(3).toBool());
        // Primary-key indexes are excluded here. pg_get_expr gives the predicate of a partial
        // index, or null otherwise.
        QSqlQuery iq =
            d_->run(QStringLiteral(
                        "SELECT i.relname, x.indisunique, x.indnatts, x.indoption::text, x.indexrelid, pg_get_expr(x.indpred, x.indrelid) "
                        "FROM pg_index x JOIN pg_class i ON i.oid = x.indexrelid JOIN pg_class c ON c.oid = x.indrelid "
                        "JOIN pg_namespace n ON n.oid = c.relnamespace "
                        "WHERE n.nspname = 'public' AND c.relname = ? AND NOT x.indisprimary ORDER BY i.oid"),
                    {t.name});
        while (iq.next()) {
            IndexDef i;
            nameIndex(i, t.name, iq.value(0).toString());
            i.unique = !i.primary && iq.value(1).toBool();
            if (!iq.value(5).isNull()) i.where = sql::parseIndexCondition(iq.value(5).toString());
            // indoption is a space-separated vector with one value per column; bit 1 means DESC.
            const QStringList options = iq.value(3).toString().split(QLatin1Char(' '), Qt::SkipEmptyParts);
            bool allDesc = true;
            // indnatts counts every indexed column. Each column costs one more round trip to
            // pg_get_indexdef.
            for (int k = 1; k <= iq.value(2).toInt(); ++k) {
                QSqlQuery dq = d_->run(QStringLiteral("SELECT pg_get_indexdef(CAST(? AS oid), ?, true)"), {iq.value(4), k});
                dq.next();
                const QString term = dq.value(0).toString();
                QString name = firstQuoted(term);
                // Plain names come back unquoted. The fallback takes the text after the last '('
                // up to ')' and before ':', so "lower((name)::text)" gives name and a bare "name"
                // stays name.
                if (name.isEmpty())
                    name = term.section(QLatin1Char('('), -1).section(QLatin1Char(')'), 0, 0).section(QLatin1Char(':'), 0, 0);
                i.fields << name;
                i.caseInsensitive = i.caseInsensitive || term.startsWith(QLatin1String("lower("));
                // A column with no matching option entry counts as not descending.
                allDesc = allDesc && k - 1 < options.size() && (options[k - 1].toInt() & 1);
            }
            i.descending = allDesc && !i.fields.isEmpty();
            t.indexes << i;
        }
        out << t;
    }
    return out;
}

bool Database::tableExists(const QString& table) const
{
    const QString bare = bareTableName(table);
    const Engine e = engine();
    // Matches the bare table name case-folded on both sides, in the way sql::foldColumn and
    // sql::foldValue render it for the engine. On the server the relname is cast to text before
    // folding.
    QSqlQuery q =
        e == Engine::SQLite
            ? d_->run(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND %1 = %2")
                          .arg(sql::foldColumn(e, QStringLiteral("name")), sql::foldValue(e, QStringLiteral("?"))),
                      {bare})
            : d_->run(QStringLiteral("SELECT 1 FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
                                     "WHERE n.nspname = 'public' AND c.relkind = 'r' AND %1 = %2")
                          .arg(sql::foldValue(e, QStringLiteral("CAST(c.relname AS text)")), sql::foldValue(e, QStringLiteral("CAST(? AS text)"))),
                      {bare});
    return q.next();
}

bool Database::tableEmpty(const QString& table) const
{
    const TableDef& t = schema_.table(table);
    // Uses the name from the schema definition and fetches at most one row, so it is true only
    // when no row comes back.
    return !d_->run(QStringLiteral("SELECT 1 FROM %1 LIMIT 1").arg(sql::quoteId(t.name)), {}, t.name).next();
}

} // namespace kt7::db
