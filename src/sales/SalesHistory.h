#pragma once
// Sales history: the lines of posted AR invoices with their amount, the amount
// in the home currency (at the rate stamped on the invoice when it was posted)
// and the profit over the cost stamped at posting. This unit holds what the
// window, its filter, its print and its export share: the choice the filter
// makes, the query it becomes (values always bound), the figures of one line
// and a model that reads the lines a page at a time as the grid scrolls.
#include "platform/db/Database.h"
#include "platform/db/Money.h"
#include "platform/ui/ExportWriter.h"

#include <QAbstractTableModel>
#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

namespace kt7::sales {

// What the filter dialog chose. IDs are chosen when above 0; the year and
// period are nullopt for "All"; a null date is not set.
struct SalesHistoryChoice {
    int salesmanId = 0, itemId = 0, customerId = 0, itemTypeId = 0;
    std::optional<int> year, period;
    QString invoiceNo;
    QDate dateFrom, dateTo;
    // True when anything narrows the lines (the window's caption says "(Filtered)").
    bool filters() const;
};

// The query of a choice: seven lines (SELECT, FROM, three joins, WHERE, ORDER
// BY) and the values bound to its placeholders.
struct SalesHistorySql {
    QStringList lines;
    QList<QPair<QString, QVariant>> bindings;
    bool filtered = false;
    static constexpr int FromLine = 1;
    static constexpr int WhereLine = 5;
};
SalesHistorySql salesHistorySql(const SalesHistoryChoice& choice);

// One line as read.
struct SalesHistoryRow {
    int arInvoiceId = 0, seq = 0, itemId = 0, glYear = 0, glPeriod = 0, customerId = 0, itemTypeId = 0, salesmanId = 0;
    double quantity = 0, exchangeRate = 0;
    kt7::Money unitPrice, unitCost;
    QDate invoiceDate;
    QString invoiceNo, itemNo, itemDescription, customerName, firstName, lastName;

    // The line's figures: the amount in the invoice's currency, in the home
    // currency, and the profit over the stamped cost.
    kt7::Money extAmount() const;
    kt7::Money domestic() const;
    kt7::Money profit() const;
    QString fullName() const;
    QString periodText() const; // "3/2008"
};

// "First Last", or the one that is there without a blank.
QString salesmanFullName(const QString& first, const QString& last);

// Every line of a query, in its order (print and export).
QList<SalesHistoryRow> readSalesHistory(db::Database& db, const SalesHistorySql& sql, int limit = -1, int offset = 0);

// The export's columns and one line's values.
QList<ui::ExportColumn> salesHistoryExportColumns();
QVariantList salesHistoryExportRow(const SalesHistoryRow& row);

// The grid's model: the lines of a query, read a page at a time as the view
// asks for more, never all at once.
class SalesHistoryModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column {
        cPeriod,
        cDate,
        cInvoiceNo,
        cCustomer,
        cItemNo,
        cDescription,
        cQuantity,
        cUnitPrice,
        cAmount,
        cDomestic,
        cUnitCost,
        cProfit,
        cSalesman,
        ColumnCount
    };
    static constexpr int PageRows = 200;

    explicit SalesHistoryModel(db::Database& db, QObject* parent = nullptr);

    // Runs the query afresh: the first page is read now.
    void setSql(const SalesHistorySql& sql);
    const SalesHistorySql& sql() const { return sql_; }
    // Re-reads as many lines as were read before.
    void reload();
    const SalesHistoryRow* row(int r) const { return r >= 0 && r < rows_.size() ? &rows_[r] : nullptr; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

    static QString cellText(const SalesHistoryRow& row, int column);

private:
    void readPage(int count);
    db::Database& db_;
    SalesHistorySql sql_;
    QList<SalesHistoryRow> rows_;
    bool atEnd_ = true;
};

} // namespace kt7::sales
