#include "shell/ImportSource.h"

#include "platform/db/Query.h"
#include "platform/db/SqlDialect.h"

#include <QAtomicInt>
#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace kt7::shell {

UnreadableValue::UnreadableValue(QString table, int row, QString field, QString text)
    : table_(std::move(table)), row_(row), field_(std::move(field)), text_(std::move(text)),
      utf8_(QStringLiteral("%1, row %2, field '%3': '%4' is not a date").arg(table_).arg(row_).arg(field_, text_).toUtf8())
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

void FolderImportSource::readRows(const QString& table, const std::function<void(const SourceRow&)>& row) const
{
    const db::TableDef* t = find(table);
    if (!t) throw db::DbError(db::ErrGeneral, QStringLiteral("Table %1 not found").arg(db::bareTableName(table)), table);
    const QString quoted = db::sql::quoteId(db::bareTableName(table));

    // Positions of the stored columns in "SELECT *" (the hidden row identity
    // column sits among them). Columns are selected and ordered by position,
    // so no field name read from the older database becomes part of the SQL.
    QHash<QString, int> position;
    {
        db::Query cols(*db_);
        cols.lines() << QStringLiteral("SELECT cid, name FROM pragma_table_info(:t)");
        cols.bind(QStringLiteral("t"), t->name);
        for (cols.open(); cols.next();) position.insert(cols.value(1).toString().toLower(), cols.value(0).toInt());
    }
    QList<int> columnOf;
    for (const db::FieldDef& f : t->fields) columnOf << position.value(f.name.toLower(), -1);
    QStringList order;
    if (const db::IndexDef* pk = t->primaryIndex())
        for (const QString& f : pk->fields)
            if (position.contains(f.toLower())) order << QString::number(position.value(f.toLower()) + 1);
    order << QStringLiteral("rowid"); // storage order breaks ties and orders tables without a key

    db::Query q(*db_);
    q.lines() << QStringLiteral("SELECT * FROM %1").arg(quoted) << QStringLiteral("ORDER BY %1").arg(order.join(QStringLiteral(", ")));
    const QList<db::FieldDef>* defs = &t->fields;
    int rowNumber = 0;
    for (q.open(); q.next();) {
        ++rowNumber;
        QVariantList values;
        for (int i = 0; i < defs->size(); ++i) {
            const QVariant stored = q.value(columnOf[i]);
            // A date that does not read as one is never taken as no date.
            if (defs->at(i).type == db::FieldType::Date && !stored.isNull() && !db::sql::storedDate(stored).isValid())
                throw UnreadableValue(t->name, rowNumber, defs->at(i).name, stored.toString());
            values << db::sql::fromDb(defs->at(i), stored);
        }
        row(SourceRow(defs, std::move(values)));
    }
}

} // namespace kt7::shell
