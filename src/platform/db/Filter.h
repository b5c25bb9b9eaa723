#pragma once
// Structured row filters. A filter is a tree of predicates over the fields of
// one table; it is compiled to SQL with every value bound as a parameter, so
// text typed by a user never becomes part of the SQL.
//
//   Filter f = Filter::eq("Posted", false) || Filter::isNull("Posted");
//   Filter g = Filter::ne("Posted", true);        // keeps rows whose flag is null
//   Filter h = Filter::eq("SubAccount1", {});     // a null value means IS NULL
//   Filter p = Filter::beginsWith("Name", "ab", Qt::CaseInsensitive);
#include <QString>
#include <QVariant>
#include <memory>

namespace kt7::db {

struct TableDef;

class Filter {
public:
    enum class Op { None, Eq, Ne, Lt, Le, Gt, Ge, IsNull, NotNull, BeginsWith, Contains, InTable, And, Or, Not };

    Filter() = default; // matches every row

    static Filter eq(const QString& field, const QVariant& value); // null value: IS NULL
    static Filter ne(const QString& field, const QVariant& value); // nulls count as different
    static Filter lt(const QString& field, const QVariant& value);
    static Filter le(const QString& field, const QVariant& value);
    static Filter gt(const QString& field, const QVariant& value);
    static Filter ge(const QString& field, const QVariant& value);
    static Filter isNull(const QString& field);
    static Filter notNull(const QString& field);
    // Text predicates match the value literally (no wildcards of any kind).
    static Filter beginsWith(const QString& field, const QString& prefix, Qt::CaseSensitivity cs = Qt::CaseSensitive);
    static Filter contains(const QString& field, const QString& part, Qt::CaseSensitivity cs = Qt::CaseSensitive);

    // Rows whose `field` equals the `key` of a row of `table` matching `where`:
    // read from that table each time the filter runs, so it follows the other
    // table's rows as they are now (the history of the accounts of one type).
    static Filter inTable(const QString& field, const TableDef& table, const QString& key, const Filter& where);

    Filter operator&&(const Filter& o) const;
    Filter operator||(const Filter& o) const;
    Filter operator!() const;

    bool isEmpty() const { return op_ == Op::None; }
    Op op() const { return op_; }
    const QString& field() const { return field_; }
    const QVariant& value() const { return value_; }
    Qt::CaseSensitivity caseSensitivity() const { return cs_; }
    const Filter& left() const { return *a_; }
    const TableDef* table() const { return table_; } // InTable: the other table
    const Filter& right() const { return *b_; }

private:
    static Filter leaf(Op op, const QString& field, const QVariant& v, Qt::CaseSensitivity cs = Qt::CaseSensitive);
    Op op_ = Op::None;
    QString field_;
    QVariant value_;
    Qt::CaseSensitivity cs_ = Qt::CaseSensitive;
    std::shared_ptr<const Filter> a_, b_;
    const TableDef* table_ = nullptr;
};

} // namespace kt7::db
