#include "shell/ImportSource.h"

#include "platform/db/Money.h"
#include "platform/db/Query.h"
#include "platform/db/SqlDialect.h"

#include <QAtomicInt>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringDecoder>

#include <cmath>
#include <optional>

namespace kt7::shell {

UnreadableValue::UnreadableValue(QString table, int row, QString field, QString text, QString expected)
    : table_(std::move(table)), row_(row), field_(std::move(field)), text_(std::move(text)), expected_(std::move(expected)),
      utf8_(QStringLiteral("%1, row %2, field '%3': '%4' is not %5").arg(table_).arg(row_).arg(field_, text_, expected_).toUtf8())
{
}

int SourceRow::indexOf(const QString& field) const
{
    for (int i = 0; i < fields_->size(); ++i)
        if (fields_->at(i).name.compare(field, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

QVariant SourceRow::value(const QString& field) const
{
    const int i = indexOf(field);
    if (i < 0) throw db::DbError(db::ErrGeneral, QStringLiteral("Field '%1' not found").arg(field), {}, {}, field);
    return values_.at(i);
}

QVariant SourceRow::valueIfPresent(const QString& field) const
{
    const int i = indexOf(field);
    return i < 0 ? QVariant() : values_.at(i);
}

namespace {

using db::FieldType;

// The kind of value a field holds. A value copied into a field of this
// version of the same kind goes in as it is, so it must be a value of that
// field's type too (a whole number of an older integer field copied into a
// smallint, a text into a narrower text field); a value of another kind
// (an older layout's words for what is now a number) is the conversion's.
enum class Kind { Text, Number, Amount, Date, Picture };

Kind kindOf(const db::FieldDef& f)
{
    switch (f.type) {
    case FieldType::String:
    case FieldType::Memo: return Kind::Text;
    case FieldType::Money: return Kind::Amount;
    case FieldType::Date: return Kind::Date;
    case FieldType::Graphic: return Kind::Picture;
    default: return Kind::Number;
    }
}

// The stored bytes of a text field as text: decoded strictly as UTF-8 (a
// byte order mark kept as the character it is) and holding no NUL; nothing
// otherwise. Text fields are read as their bytes, never through the engine's
// own conversion, which takes any bytes and would hide what is not text.
std::optional<QString> storedText(const QByteArray& bytes)
{
    if (bytes.contains('\0')) return std::nullopt;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text = utf8.decode(bytes);
    if (utf8.hasError()) return std::nullopt;
    return text;
}

// A stored value as a refusal shows it; in bytes read as text, whatever is
// not text (a byte that is no UTF-8, a NUL) shows as U+FFFD.
QString shownValue(const QVariant& stored)
{
    if (stored.typeId() != QMetaType::QByteArray) return stored.toString();
    QString shown = QString::fromUtf8(stored.toByteArray());
    shown.replace(QChar(0), QChar::ReplacementCharacter);
    return shown;
}

// What a field of the type holds, as the refusal of `stored` names it.
QString expectedValue(const db::FieldDef& f, const QVariant& stored)
{
    if (kindOf(f) == Kind::Text && !storedText(stored.toByteArray())) return QStringLiteral("valid text");
    switch (f.type) {
    case FieldType::String: return QStringLiteral("a text of at most %1 characters").arg(f.size);
    case FieldType::Memo: return QStringLiteral("a text");
    case FieldType::Smallint: return QStringLiteral("a whole number from -32768 to 32767");
    case FieldType::Integer:
    case FieldType::AutoInc: return QStringLiteral("a whole number from -2147483648 to 2147483647");
    case FieldType::Boolean: return QStringLiteral("a yes/no value (0 or 1)");
    case FieldType::Float: return QStringLiteral("a number");
    case FieldType::Money: return QStringLiteral("an amount");
    case FieldType::Date: return QStringLiteral("a date");
    case FieldType::Graphic: return QStringLiteral("a picture");
    }
    return {};
}

// A whole number as the company file holds one: an integer, a float without
// a fraction, or a text of decimal digits (an optional sign, no grouping).
std::optional<qint64> storedWhole(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::Short: return v.toLongLong();
    case QMetaType::Double: {
        const double d = v.toDouble();
        if (!std::isfinite(d) || d != std::trunc(d) || std::fabs(d) >= 0x1p63) return std::nullopt;
        return qint64(d);
    }
    case QMetaType::QString: {
        bool ok = false;
        const qint64 n = v.toString().trimmed().toLongLong(&ok, 10);
        return ok ? std::optional<qint64>(n) : std::nullopt;
    }
    default: return std::nullopt;
    }
}

// The stored value of a field read as a value of the field's type, in
// application form (null for a null or blank field); nothing when it is no
// such value. This is the one reading of the older company's values: it takes
// what this program stores (whole numbers, 0 or 1 for a Boolean, amounts in
// ten-thousandths, ISO dates, text of at most the field's width) and nothing
// it would have to guess at.
std::optional<QVariant> readStored(const db::FieldDef& f, const QVariant& stored)
{
    if (!stored.isValid() || stored.isNull()) return QVariant();
    const bool text = stored.typeId() == QMetaType::QString;
    if (kindOf(f) != Kind::Text && kindOf(f) != Kind::Picture && text && stored.toString().trimmed().isEmpty()) return QVariant();
    switch (f.type) {
    case FieldType::String:
    case FieldType::Memo: {
        const std::optional<QString> value = storedText(stored.toByteArray());
        if (!value || (f.type == FieldType::String && !db::fitsWidth(*value, f.size))) return std::nullopt;
        return *value;
    }
    case FieldType::Smallint:
    case FieldType::Integer:
    case FieldType::AutoInc: {
        const std::optional<qint64> n = storedWhole(stored);
        const qint64 limit = f.type == FieldType::Smallint ? 32767 : 2147483647;
        if (!n || *n > limit || *n < -limit - 1) return std::nullopt;
        return QVariant(int(*n));
    }
    case FieldType::Boolean: {
        const std::optional<qint64> n = storedWhole(stored);
        if (!n || (*n != 0 && *n != 1)) return std::nullopt;
        return QVariant(*n == 1);
    }
    case FieldType::Float: {
        bool ok = stored.typeId() == QMetaType::Double || stored.typeId() == QMetaType::LongLong || stored.typeId() == QMetaType::Int;
        const double d = text ? stored.toString().trimmed().toDouble(&ok) : stored.toDouble();
        if (!ok || !std::isfinite(d)) return std::nullopt;
        return QVariant(d);
    }
    case FieldType::Money: {
        const std::optional<qint64> units = storedWhole(stored);
        if (!units) return std::nullopt;
        return QVariant::fromValue(kt7::Money::fromUnits(*units));
    }
    case FieldType::Date: {
        if (!text && stored.typeId() != QMetaType::QDate) return std::nullopt;
        const QDate d = db::sql::storedDate(stored);
        // An ISO date, or one with its time of day; nothing else after it.
        const QString written = stored.toString().trimmed();
        if (!d.isValid() || (text && written.size() > 10 && !QDateTime::fromString(written, Qt::ISODate).isValid())) return std::nullopt;
        return QVariant(d);
    }
    case FieldType::Graphic: return stored.toByteArray();
    }
    return std::nullopt;
}

// Writes a consistent copy of the SQLite file at `from` to `to`, reading
// `from` through a read-only connection.
void snapshotReadOnly(const QString& from, const QString& to)
{
    static QAtomicInt serial;
    const QString name = QStringLiteral("kt7-import-source-%1").arg(serial.fetchAndAddRelaxed(1));
    QString error;
    {
        QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        c.setDatabaseName(from);
        c.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (!c.open()) {
            error = c.lastError().text();
        } else {
            QSqlQuery q(c);
            if (!q.prepare(QStringLiteral("VACUUM INTO ?"))) error = q.lastError().text();
            else {
                q.addBindValue(to);
                if (!q.exec()) error = q.lastError().text();
            }
            q.finish();
            c.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    if (!error.isEmpty()) throw db::DbError(db::ErrCorrupt, error);
}

} // namespace

FolderImportSource::FolderImportSource(const QString& folder)
{
    const QString file = QDir(folder).filePath(db::Database::companyFileName());
    if (!QFileInfo(file).isFile())
        throw db::DbError(db::ErrGeneral, QStringLiteral("There is no company in %1").arg(QDir::toNativeSeparators(folder)));
    if (!copy_.isValid()) throw db::DbError(db::ErrGeneral, QStringLiteral("Cannot create a temporary folder"));
    snapshotReadOnly(file, QDir(copy_.path()).filePath(db::Database::companyFileName()));
    db_ = db::Database::open(db::CompanyLocation::local(copy_.path()), db::Schema());
    catalog_ = db_->readCatalog();
}

FolderImportSource::~FolderImportSource() = default;

QStringList FolderImportSource::tables() const
{
    QStringList out;
    for (const db::TableDef& t : catalog_) out << t.name;
    return out;
}

const db::TableDef* FolderImportSource::find(const QString& table) const
{
    const QString bare = db::bareTableName(table);
    for (const db::TableDef& t : catalog_)
        if (t.name.compare(bare, Qt::CaseInsensitive) == 0) return &t;
    return nullptr;
}

bool FolderImportSource::hasTable(const QString& table) const { return find(table) != nullptr; }

QList<db::FieldDef> FolderImportSource::fields(const QString& table) const
{
    const db::TableDef* t = find(table);
    if (!t) throw db::DbError(db::ErrGeneral, QStringLiteral("Table %1 not found").arg(db::bareTableName(table)), table);
    return t->fields;
}

void FolderImportSource::readRows(const QString& table, const db::TableDef& target, const std::function<void(const SourceRow&)>& row) const
{
    const db::TableDef* t = find(table);
    if (!t) throw db::DbError(db::ErrGeneral, QStringLiteral("Table %1 not found").arg(db::bareTableName(table)), table);
    const QString quoted = db::sql::quoteId(db::bareTableName(table));

    // Fields are matched by name without regard to case, here as everywhere
    // in the import: two fields whose names differ in case alone ("É" and
    // "é", distinct columns to the engine) cannot be told apart.
    for (int i = 0; i < t->fields.size(); ++i)
        for (int j = 0; j < i; ++j)
            if (t->fields[i].name.compare(t->fields[j].name, Qt::CaseInsensitive) == 0)
                throw db::DbError(db::ErrGeneral,
                                  QStringLiteral("Table %1 has two fields named '%2' and '%3', which the import cannot tell apart")
                                      .arg(t->name, t->fields[j].name, t->fields[i].name),
                                  t->name, {}, t->fields[i].name);

    // Positions of the columns in "SELECT *", generated columns included
    // (the hidden row identity column sits among them), by exact name. The
    // query names the columns by position, under names of its own (c0, c1,
    // ...), so no field name read from the older database becomes part of
    // the SQL.
    QHash<QString, int> position;
    int columns = 0;
    {
        db::Query cols(*db_);
        cols.lines() << QStringLiteral("SELECT name FROM pragma_table_xinfo(:t) WHERE hidden <> 1 ORDER BY cid");
        cols.bind(QStringLiteral("t"), t->name);
        for (cols.open(); cols.next();) position.insert(cols.value(0).toString(), columns++);
    }
    const auto name = [](int position) { return QStringLiteral("c%1").arg(position); };
    const auto column = [&](const QString& field) { return name(position.value(field)); };
    // The order of storage: the row identity, or for a table stored without
    // one (WITHOUT ROWID) its own primary key, which is unique and is the
    // order its rows are stored in.
    QStringList storage;
    {
        db::Query key(*db_);
        key.lines() << QStringLiteral("SELECT name FROM pragma_index_info(:t) ORDER BY seqno");
        key.bind(QStringLiteral("t"), t->name);
        for (key.open(); key.next();) storage << column(key.value(0).toString());
    }
    const bool rowIdentity = storage.isEmpty();
    QStringList names;
    for (int c = 0; c < columns; ++c) names << name(c);
    if (rowIdentity) {
        names << QStringLiteral("r");
        storage << QStringLiteral("r");
    }
    // A text field is read as its stored bytes, for storedText() to decode.
    QStringList select;
    for (const db::FieldDef& f : t->fields)
        select << (!position.contains(f.name) ? QStringLiteral("NULL")
                   : kindOf(f) == Kind::Text  ? QStringLiteral("CAST(%1 AS BLOB)").arg(column(f.name))
                                              : column(f.name));
    QStringList order;
    if (const db::IndexDef* pk = t->primaryIndex())
        for (const QString& key : pk->fields)
            if (const db::FieldDef* f = t->field(key); f && position.contains(f->name)) order << column(f->name);
    order << storage; // storage order breaks ties and orders tables without a key

    // The field of this version each value goes into as it is, if any.
    QList<const db::FieldDef*> into;
    for (const db::FieldDef& f : t->fields) {
        const db::FieldDef* same = target.field(f.name);
        into << (same && kindOf(*same) == kindOf(f) ? same : nullptr);
    }

    db::Query q(*db_);
    q.lines() << QStringLiteral("WITH src(%1) AS (SELECT *%2 FROM %3)")
                     .arg(names.join(QStringLiteral(", ")), rowIdentity ? QStringLiteral(", rowid") : QString(), quoted)
              << QStringLiteral("SELECT %1 FROM src").arg(select.join(QStringLiteral(", ")))
              << QStringLiteral("ORDER BY %1").arg(order.join(QStringLiteral(", ")));
    const QList<db::FieldDef>* defs = &t->fields;
    int rowNumber = 0;
    for (q.open(); q.next();) {
        ++rowNumber;
        QVariantList values;
        for (int i = 0; i < defs->size(); ++i) {
            const QVariant stored = q.value(i);
            // A value that is none of its field's type is never taken as
            // another (0, true, no date, a shorter text).
            const std::optional<QVariant> value = readStored(defs->at(i), stored);
            if (!value) throw UnreadableValue(t->name, rowNumber, defs->at(i).name, shownValue(stored), expectedValue(defs->at(i), stored));
            if (into[i] && !readStored(*into[i], stored))
                throw UnreadableValue(t->name, rowNumber, defs->at(i).name, shownValue(stored), expectedValue(*into[i], stored));
            values << *value;
        }
        row(SourceRow(defs, std::move(values)));
    }
}

} // namespace kt7::shell
