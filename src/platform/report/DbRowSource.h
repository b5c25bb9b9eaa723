#pragma once
// Reports over the data engine: a cursor (db::Table) or a query (db::Query)
// as a report's data set. Money fields read as kt7::Money, dates as QDate.
//
//   db::Table hist(db, "GLHist.DAT");
//   hist.setIndex("AccountPeriod");
//   hist.setRange({accountId}, {accountId});
//   CursorRowSource rows(hist);
//   report.setDataSet(&rows);
//
//   db::Query q(db);
//   q.lines() << R"(SELECT "GLAccountID", SUM("Amount") AS Total FROM "GLHist")" << R"(GROUP BY "GLAccountID")";
//   DbQueryRowSource rows(db, q, {"GLHist"}, {"Total"});
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/report/RowSource.h"

namespace kt7::report {

// Every row of a cursor, in its index order, within its range and filter (the
// structured filter and the per-row one), with its calculated fields. first()
// opens the cursor when it is closed and otherwise re-reads it, so the report
// prints the rows as they are now. The report moves the cursor.
class CursorRowSource : public RowSource {
public:
    // `calculatedFields`: the cursor's calculated fields that a report should
    // also carry from row to row (group footers print the group's last row).
    explicit CursorRowSource(db::Table& cursor, QStringList calculatedFields = {});

    void first() override;
    void next() override;
    bool eof() const override;
    QVariant value(const QString& field) const override;
    QStringList fields() const override { return fields_; }

private:
    db::Table& cursor_;
    QStringList fields_;
    QSet<QString> known_; // lower-case
};

// The rows of a query, run again by first(). A column named like a field of
// one of `tables` reads as that field's type; `moneyFields` and `dateFields`
// name the computed columns that hold money or a date (SUM(Amount) AS Total);
// `otherFields` names further computed columns. Columns are found by name, so
// a column none of these lists names is not part of the row.
class DbQueryRowSource : public RowSource {
public:
    DbQueryRowSource(const db::Database& db, db::Query& query, const QStringList& tables, QStringList moneyFields = {},
                     QStringList dateFields = {}, QStringList otherFields = {});

    void first() override;
    void next() override;
    bool eof() const override { return eof_; }
    QVariant value(const QString& field) const override;
    QStringList fields() const override { return fields_; }

private:
    enum class Kind { Field, Money, Date, Other };
    struct Column {
        QString name;
        Kind kind = Kind::Other;
        const db::FieldDef* def = nullptr;
    };
    db::Query& query_;
    QList<Column> candidates_;
    QList<Column> columns_; // the candidates the result has
    QStringList fields_;
    bool eof_ = true;
};

} // namespace kt7::report
