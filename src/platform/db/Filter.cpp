/*
 * Builds filter trees: each factory makes one predicate node, and the operators join nodes into
 * And, Or and Not nodes whose children are shared immutable copies, so copying a filter never
 * copies its subtrees. An empty filter (Op::None) stands for every row.
 */
#include "platform/db/Filter.h"

namespace kt7::db {

Filter Filter::leaf(Op op, const QString& field, const QVariant& v, Qt::CaseSensitivity cs)
{
    Filter f;
    f.op_ = op;
    f.field_ = field;
    f.value_ = v;
    f.cs_ = cs;
    return f;
}

// A null value turns eq into isNull and ne into notNull instead of comparing with null.
Filter Filter::eq(const QString& f, const QVariant& v) { return v.isNull() ? isNull(f) : leaf(Op::Eq, f, v); }
Filter Filter::ne(const QString& f, const QVariant& v) { return v.isNull() ? notNull(f) : leaf(Op::Ne, f, v); }
Filter Filter::lt(const QString& f, const QVariant& v) { return leaf(Op::Lt, f, v); }
Filter Filter::le(const QString& f, const QVariant& v) { return leaf(Op::Le, f, v); }
Filter Filter::gt(const QString& f, const QVariant& v) { return leaf(Op::Gt, f, v); }
Filter Filter::ge(const QString& f, const QVariant& v) { return leaf(Op::Ge, f, v); }
Filter Filter::isNull(const QString& f) { return leaf(Op::IsNull, f, {}); }
Filter Filter::notNull(const QString& f) { return leaf(Op::NotNull, f, {}); }
Filter Filter::beginsWith(const QString& f, const QString& p, Qt::CaseSensitivity cs) { return leaf(Op::BeginsWith, f, p, cs); }
Filter Filter::contains(const QString& f, const QString& p, Qt::CaseSensitivity cs) { return leaf(Op::Contains, f, p, cs); }

Filter Filter::inTable(const QString& field, const TableDef& table, const QString& key, const Filter& where)
{
    // The key column's name is kept as the leaf's value, the other table by address (the filter
    // does not own it, so it must outlive the filter), and the inner filter as the left child.
    Filter f = leaf(Op::InTable, field, key);
    f.table_ = &table;
    f.a_ = std::make_shared<Filter>(where);
    return f;
}

Filter Filter::operator&&(const Filter& o) const
{
    // An empty side matches every row, so the other side alone decides.
    if (isEmpty()) return o;
    if (o.isEmpty()) return *this;
    Filter f;
    f.op_ = Op::And;
    f.a_ = std::make_shared<Filter>(*this);
    f.b_ = std::make_shared<Filter>(o);
    return f;
}

Filter Filter::operator||(const Filter& o) const
{
    // Every row or anything is every row, so one empty side makes the whole result empty.
    if (isEmpty() || o.isEmpty()) return Filter();
    Filter f;
    f.op_ = Op::Or;
    f.a_ = std::make_shared<Filter>(*this);
    f.b_ = std::make_shared<Filter>(o);
    return f;
}

Filter Filter::operator!() const
{
    Filter f;
    f.op_ = Op::Not;
    f.a_ = std::make_shared<Filter>(*this);
    return f;
}

} // namespace kt7::db
