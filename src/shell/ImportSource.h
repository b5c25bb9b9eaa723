#pragma once
// The read-only source of an import: an older company stored by this
// program, a company folder holding the company file whose tables have the
// layouts of an earlier version. It offers the tables present, their fields
// with their types, and their rows in primary-key order; it never writes to
// the older company.
#include "platform/db/Database.h"
#include "platform/db/TableDef.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QByteArray>
#include <QVariant>
#include <exception>
#include <functional>
#include <memory>

namespace kt7::shell {

// A value of the older database that is no value of its field's type, or
// does not fit the field of this version it is copied into: "abc" or
// "1,234.56" in a number or amount field, 70000 in a smallint, "no" in a
// Boolean (stored as 0 or 1), "2026-02-30" in a date, 70 characters for a
// field of 60, bytes that are not UTF-8 or a NUL in a text. Reading stops
// there, naming the table, the row (counted from 1 in the order the rows are
// read) and the field, the text found (what is not text in it shown as
// U+FFFD) and what the field holds ("a whole number from -32768 to 32767").
class UnreadableValue : public std::exception {
public:
    UnreadableValue(QString table, int row, QString field, QString text, QString expected);
    const QString& table() const noexcept { return table_; }
    int row() const noexcept { return row_; }
    const QString& field() const noexcept { return field_; }
    const QString& text() const noexcept { return text_; }
    const QString& expected() const noexcept { return expected_; }
    const char* what() const noexcept override { return utf8_.constData(); }

private:
    QString table_;
    int row_;
    QString field_, text_, expected_;
    QByteArray utf8_;
};

// One row of an older table: values by the older field names, in application
// form (QString, int, bool, double, kt7::Money, QDate, QByteArray); a null
// is an invalid QVariant. Field names compare case-insensitively.
class SourceRow {
public:
    SourceRow(const QList<db::FieldDef>* fields, QVariantList values) : fields_(fields), values_(std::move(values)) {}
    bool has(const QString& field) const { return indexOf(field) >= 0; }
    // The value of a field; throws DbError "Field '<name>' not found" when the table lacks it.
    QVariant value(const QString& field) const;
    // The value, or null when the table lacks the field.
    QVariant valueIfPresent(const QString& field) const;
    const QList<db::FieldDef>& fields() const { return *fields_; }
    const QVariantList& values() const { return values_; }

private:
    int indexOf(const QString& field) const;
    const QList<db::FieldDef>* fields_;
    QVariantList values_;
};

class ImportSource {
public:
    virtual ~ImportSource() = default;
    // The tables present, by their names in the older database.
    virtual QStringList tables() const = 0;
    // Whether the table is present (case-insensitive, ".DAT" ignored).
    virtual bool hasTable(const QString& table) const = 0;
    // The table's fields with their types; throws DbError when it is missing.
    virtual QList<db::FieldDef> fields(const QString& table) const = 0;
    // Calls `row` for each row, in the order of the table's primary index
    // (the order of storage when it has none). Every value is read as a value
    // of its field's type and, where `target` (the table of this version the
    // rows go into) has a field of that name holding the same kind of value
    // (text, number, amount, date), of that field's type too. Throws DbError
    // when the table is missing or cannot be read, or holds two fields whose
    // names differ in case alone (the import matches fields by name without
    // regard to case), and UnreadableValue at the first value that is none.
    virtual void readRows(const QString& table, const db::TableDef& target, const std::function<void(const SourceRow&)>& row) const = 0;
};

// An older company folder. The company file is copied into a private
// temporary folder as a consistent snapshot and read from there, so the older
// folder is opened read-only and never changed.
class FolderImportSource : public ImportSource {
public:
    // Throws DbError when the folder holds no company file or it cannot be read.
    explicit FolderImportSource(const QString& folder);
    ~FolderImportSource() override;

    QStringList tables() const override;
    bool hasTable(const QString& table) const override;
    QList<db::FieldDef> fields(const QString& table) const override;
    void readRows(const QString& table, const db::TableDef& target, const std::function<void(const SourceRow&)>& row) const override;

private:
    const db::TableDef* find(const QString& table) const;
    QTemporaryDir copy_;
    std::unique_ptr<db::Database> db_;
    QList<db::TableDef> catalog_;
};

} // namespace kt7::shell
