#pragma once
// The statement kit of the posting runs. A run sends the same few statements
// for every document it posts, so it keeps them prepared on its session for
// the whole run: one statement per number of rows where a statement repeats
// a row (a document's lines in one multi-row VALUES), made the first time that
// number is met. Every value goes to the engine in its stored form, through
// the engine's one converter (sql::toStored): money as its ten-thousandths, dates
// and flags in the engine's form, empty text and invalid dates as null, text
// cut to its field; text holding U+0000 is refused, naming the field.
//
//   db::Columns hist(db, "IHist", {"ItemID", "WarehouseID", "Quantity", "UnitCost"});
//   db::BatchStatement insert(db, "IHist", [&](int rows) {
//       return QStringLiteral(R"(INSERT INTO "IHist" (%1) VALUES %2)").arg(hist.names(), hist.rows(rows));
//   });
//   QVariantList binds;
//   for (const Line& l : lines) hist.bind(binds, {l.item, l.warehouse, l.qty, QVariant::fromValue(l.cost)});
//   insert.exec(int(lines.size()), binds);
#include "platform/db/Database.h"
#include "platform/db/Money.h"
#include "platform/db/TableDef.h"

#include <QList>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <array>
#include <functional>
#include <map>

namespace kt7::db {

// "one, one, ...": `one` n times, comma separated.
QString repeated(const QString& one, int n);
// A server array of stored values as text: "{\"1\",NULL,\"3\"}" (each value quoted).
QString arrayText(const QVariantList& storedValues);

// Fields of one table, in order, with their definitions: their names, their
// placeholders (of the field's stored type, which the server needs for a
// null) and their values in stored form.
class Columns {
public:
    Columns(const Database& db, const QString& table, const QStringList& fields);

    const QString& table() const { return table_; }
    int size() const { return int(fields_.size()); }
    // "\"A\", \"B\"": the quoted names, each after `prefix` ("v." names a joined row's).
    QString names(const QString& prefix = {}) const;
    // The quoted name and the placeholder of the i-th field.
    QString name(int i) const;
    QString param(int i) const;
    // "(p, p, ...)": a row of placeholders; rows(n): n of them, comma separated.
    QString row() const;
    QString rows(int n) const;
    // Appends `values`, one per field in order, each in its stored form.
    void bind(QVariantList& binds, const QVariantList& values) const;

    // On the server, many rows as one array a field: "CAST(? AS integer[]),
    // ...", one placeholder a field, whatever the number of rows (read back
    // with unnest(...)); bindArrays() appends the arrays of `rows` (each row
    // one value a field, in order), each value in its stored form.
    QString arrays() const;
    void bindArrays(QVariantList& binds, const QList<QVariantList>& rows) const;

private:
    Engine engine_;
    QString table_;
    QList<const FieldDef*> fields_;
};

// One statement kept prepared for a run. Its text may repeat parts a number
// of times (the rows of a multi-row VALUES, the keys of an IN list): a shape
// gives those numbers, and each shape met is prepared once, from `text`.
class BatchStatement {
public:
    using Shape = std::array<int, 3>;

    // A statement of one text.
    BatchStatement(Database& db, const QString& table, const QString& text);
    // A statement of one repeated part: `text(rows)`.
    BatchStatement(Database& db, const QString& table, std::function<QString(int rows)> text);
    // A statement of up to three repeated parts: `text(shape)`.
    BatchStatement(Database& db, const QString& table, std::function<QString(const Shape& shape)> text);

    // Runs the statement of `rows` (or of `shape`) with `binds` in stored
    // form; the query returned holds its rows and the number it affected.
    QSqlQuery& exec(const QVariantList& binds) { return exec(Shape{1, 0, 0}, binds); }
    QSqlQuery& exec(int rows, const QVariantList& binds) { return exec(Shape{rows, 0, 0}, binds); }
    QSqlQuery& exec(const Shape& shape, const QVariantList& binds);
    // The statement of a shape, prepared on first use (for its text).
    QSqlQuery& prepared(const Shape& shape);

private:
    Database& db_;
    QString table_;
    std::function<QString(const Shape&)> text_;
    std::map<Shape, QSqlQuery> prepared_;
};

// Adds an amount to the amount field of the row holding a key, making the row
// when the key is new (a party's running balance): INSERT ... ON CONFLICT (key)
// DO UPDATE SET amount = COALESCE(amount, 0) + the amount added.
class AddToRow {
public:
    AddToRow(Database& db, const QString& table, const QString& keyField, const QString& amountField);

    // The statement taking its two values from `source`: "VALUES (p, p)"
    // (values()), or a SELECT of them when it is part of a larger statement.
    QString text(const QString& source) const;
    QString values() const;
    // The key and the amount, in stored form.
    QVariantList binds(const QVariant& key, kt7::Money amount) const;
    // Runs it on its own.
    void exec(const QVariant& key, kt7::Money amount);

private:
    Columns columns_;
    BatchStatement alone_;
};

// Holds rows of a table named by a key field until the current transaction
// ends, so that their delete waits meanwhile (the accounts a voucher names).
// On the server the keys of a list in one statement, read FOR SHARE without
// waiting (a conflicting holder raises 10258, as for any locked record);
// locally one kept statement a key, only whether the row is there (the local
// transaction's single writer keeps other writers out already).
class RowHold {
public:
    RowHold(Database& db, const QString& table, const QString& keyField);
    RowHold(const RowHold&) = delete;
    RowHold& operator=(const RowHold&) = delete;
    // False when a row of one of the keys is missing; true for no keys.
    bool hold(const QList<int>& keys);

    // For a statement of the server that holds the rows as a part of it
    // ("WITH h AS (<text>) ...", counting the rows of h): the keys once
    // each, the text holding n of them, and their values in stored form.
    static QList<int> distinct(const QList<int>& keys);
    QString text(int n) const;
    QVariantList binds(const QList<int>& distinctKeys) const;

private:
    bool server_;
    Columns key_;
    BatchStatement statement_;
};

} // namespace kt7::db
