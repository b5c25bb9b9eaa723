#pragma once
// What a report reads: a forward cursor over rows whose values are found by
// field name. Adapters exist over a Qt SQL query and over rows held in memory;
// CalcRowSource adds calculated fields to any of them.
#include "platform/db/Money.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

namespace kt7::report {

// One row's values by field name.
class RowView {
public:
    virtual ~RowView() = default;
    // The value of a field; an invalid QVariant for a field the row does not have.
    virtual QVariant value(const QString& field) const = 0;
    virtual QStringList fields() const = 0;
};

// A copy of a row's values, kept after the cursor has moved on.
class RowSnapshot : public RowView {
public:
    RowSnapshot() = default;
    explicit RowSnapshot(const RowView& row);
    QVariant value(const QString& field) const override { return values_.value(field); }
    QStringList fields() const override { return order_; }

private:
    QHash<QString, QVariant> values_;
    QStringList order_;
};

class RowSource : public RowView {
public:
    virtual void first() = 0; // back to the first row (re-runs a query)
    virtual void next() = 0;
    virtual bool eof() const = 0;
};

// Rows held in memory, in the order given.
class ListRowSource : public RowSource {
public:
    explicit ListRowSource(QStringList fields, QList<QVariantList> rows = {});
    void append(QVariantList row);
    qsizetype size() const { return rows_.size(); }

    void first() override { pos_ = 0; }
    void next() override
    {
        if (pos_ < rows_.size()) ++pos_;
    }
    bool eof() const override { return pos_ >= rows_.size(); }
    QVariant value(const QString& field) const override;
    QStringList fields() const override { return fields_; }

private:
    QStringList fields_;
    QHash<QString, int> index_;
    QList<QVariantList> rows_;
    qsizetype pos_ = 0;
};

// A prepared query with its values bound; first() executes it (again) and reads
// forward. Money columns (stored as 64-bit ten-thousandths) are named so that
// they read back as Money, date columns (ISO text in SQLite) so that they
// read back as QDate. A failing query throws kt7::db::DbError.
class QueryRowSource : public RowSource {
public:
    explicit QueryRowSource(QSqlQuery query, QStringList moneyFields = {}, QStringList dateFields = {});
    QSqlQuery& query() { return query_; }

    void first() override;
    void next() override;
    bool eof() const override { return eof_; }
    QVariant value(const QString& field) const override;
    QStringList fields() const override { return fields_; }

private:
    QSqlQuery query_;
    QSet<QString> money_;
    QSet<QString> dates_;
    QStringList fields_;
    QHash<QString, int> index_;
    bool eof_ = true;
};

// Calculated fields over another source: `calc` fills the values of the
// current row each time the cursor moves (the other fields read through).
class CalcRowSource : public RowSource {
public:
    using Calc = std::function<void(const RowView& row, QHash<QString, QVariant>& calc)>;
    CalcRowSource(RowSource& base, QStringList calcFields, Calc calc);

    void first() override;
    void next() override;
    bool eof() const override { return base_.eof(); }
    QVariant value(const QString& field) const override;
    QStringList fields() const override;

private:
    void refresh();
    RowSource& base_;
    QStringList calcFields_;
    Calc calc_;
    QHash<QString, QVariant> values_;
};

} // namespace kt7::report
