/*
 * Backs the sales-history browser and its export. salesHistorySql turns a SalesHistoryChoice into
 * query text plus named bindings, and readSalesHistory runs that query, with optional
 * LIMIT/OFFSET, into SalesHistoryRow values. SalesHistoryModel pages those rows into a table view:
 * setSql and reload start over from offset 0, and fetchMore appends pages until a short page sets
 * atEnd_. Amounts, home amounts and profit are computed on the row from unit price, quantity,
 * exchange rate and unit cost rather than read from the database.
 */
#include "sales/SalesHistory.h"

#include "platform/db/Query.h"
#include "platform/report/Format.h"

namespace kt7::sales {

namespace {

const QString kAmountFormat = QStringLiteral("#,###,##0.00#;(#,###,##0.00#)");
// Prices keep more decimal places than amounts; both formats print negatives in parentheses.
const QString kPriceFormat = QStringLiteral("#,###,##0.00###;(#,###,##0.00###)");

QString number(double v) { return QString::number(v, 'g', 15); }

} // namespace

// True when any filter is set. Year and period count as set whenever they are present, whatever
// their value.
bool SalesHistoryChoice::filters() const
{
    return salesmanId > 0 || itemId > 0 || customerId > 0 || itemTypeId > 0 || year || period || !invoiceNo.isEmpty() || dateFrom.isValid()
           || dateTo.isValid();
}

// Always limited to posted invoices. Every other condition is added together with its binding in
// the same step, so placeholders and bindings stay in step.
SalesHistorySql salesHistorySql(const SalesHistoryChoice& c)
{
    SalesHistorySql s;
    QString where = QStringLiteral(R"(WHERE (I."Posted" = TRUE))");
    s.filtered = c.filters();
    auto add = [&](const QString& condition, const QString& name, const QVariant& value) {
        where += QStringLiteral(" AND ") + condition;
        if (!name.isEmpty()) s.bindings.append({name, value});
    };
    if (s.filtered) {
        if (c.salesmanId > 0) add(QStringLiteral(R"((C."SalesmanID" = :SalesmanID))"), QStringLiteral("SalesmanID"), c.salesmanId);
        if (c.itemId > 0) add(QStringLiteral(R"((D."ItemID" = :ItemID))"), QStringLiteral("ItemID"), c.itemId);
        if (c.customerId > 0) add(QStringLiteral(R"((I."CustomerID" = :CustomerID))"), QStringLiteral("CustomerID"), c.customerId);
        if (c.itemTypeId > 0) add(QStringLiteral(R"((It."ItemTypeID" = :ItemTypeID))"), QStringLiteral("ItemTypeID"), c.itemTypeId);
        if (c.year) add(QStringLiteral(R"((I."GLYear" = :GLYear))"), QStringLiteral("GLYear"), *c.year);
        if (c.period) add(QStringLiteral(R"((I."GLPeriod" = :GLPeriod))"), QStringLiteral("GLPeriod"), *c.period);
        if (!c.invoiceNo.isEmpty()) add(QStringLiteral(R"((I."InvoiceNo" = :InvoiceNo))"), QStringLiteral("InvoiceNo"), c.invoiceNo);
        // Both ends give BETWEEN, and one end alone gives an open range; with neither, the date is
        // left free. Since add binds only one name, the upper date of a range is appended by hand.
        if (c.dateFrom.isValid() && c.dateTo.isValid()) {
            add(QStringLiteral(R"((I."InvoiceDate" BETWEEN :DateFrom AND :DateTo))"), QStringLiteral("DateFrom"), c.dateFrom);
            s.bindings.append({QStringLiteral("DateTo"), c.dateTo});
        } else if (c.dateFrom.isValid()) {
            add(QStringLiteral(R"((I."InvoiceDate" >= :DateFrom))"), QStringLiteral("DateFrom"), c.dateFrom);
        } else if (c.dateTo.isValid()) {
            add(QStringLiteral(R"((I."InvoiceDate" <= :DateTo))"), QStringLiteral("DateTo"), c.dateTo);
        }
    }
    // The invoice comes first when the conditions are on the invoice; the
    // date range does not change the choice.
    const bool invoiceFirst = c.customerId > 0 || c.year || c.period || !c.invoiceNo.isEmpty();
    const QString from = invoiceFirst
                             ? QStringLiteral(R"(FROM "ARInv" I LEFT OUTER JOIN "ARInvDet" D ON I."ARInvoiceID" = D."ARInvoiceID")")
                             : QStringLiteral(R"(FROM "ARInvDet" D LEFT OUTER JOIN "ARInv" I ON D."ARInvoiceID" = I."ARInvoiceID")");
    s.lines << QStringLiteral(R"(SELECT D."ARInvoiceID", D."Seq", D."Quantity", D."ItemID", D."UnitPrice", D."UnitCost", )"
                              R"(I."ARInvoiceID" AS "InvID", I."GLYear", I."GLPeriod", I."InvoiceDate", I."InvoiceNo", )"
                              R"(I."CustomerID", I."ExchangeRate", It."ItemNo", It."ItemDescription", It."ItemTypeID", )"
                              R"(C."CustomerName", C."SalesmanID", S."FirstName", S."LastName")")
            << from << QStringLiteral(R"(LEFT OUTER JOIN "Item" It ON D."ItemID" = It."ItemID")")
            << QStringLiteral(R"(LEFT OUTER JOIN "Customer" C ON I."CustomerID" = C."CustomerID")")
            << QStringLiteral(R"(LEFT OUTER JOIN "Salesman" S ON C."SalesmanID" = S."SalesmanID")") << where
            << QStringLiteral(R"(ORDER BY I."GLYear" DESC NULLS LAST, I."GLPeriod" DESC NULLS LAST, )"
                              R"(I."InvoiceDate" DESC NULLS LAST, I."InvoiceNo" DESC NULLS LAST, )"
                              R"(I."ARInvoiceID" DESC NULLS LAST, D."Seq" ASC NULLS FIRST)");
    return s;
}

// "Ann" and "Lee" give "Ann Lee"; "Ann" with an empty last name gives "Ann"; two empty parts give
// an empty name.
QString salesmanFullName(const QString& first, const QString& last)
{
    if (!first.isEmpty() && !last.isEmpty()) return first + QLatin1Char(' ') + last;
    return first + last;
}

Money SalesHistoryRow::extAmount() const { return unitPrice.times(quantity); }
// Converts the extended amount at the row's rate. profit below subtracts cost times quantity from
// this home amount: a domestic of 120.00 less 2 × 45.00 gives 30.00.
Money SalesHistoryRow::domestic() const { return extAmount().convertedAt(exchangeRate); }
Money SalesHistoryRow::profit() const { return domestic() - unitCost.times(quantity); }
QString SalesHistoryRow::fullName() const { return salesmanFullName(firstName, lastName); }
// Unpadded, unlike the report labels: period 3 of 2008 gives "3/2008".
QString SalesHistoryRow::periodText() const { return QStringLiteral("%1/%2").arg(glPeriod).arg(glYear); }

// A negative limit reads every row; otherwise the query reads limit rows starting at offset. The
// bindings are applied after the query text is complete.
QList<SalesHistoryRow> readSalesHistory(db::Database& db, const SalesHistorySql& sql, int limit, int offset)
{
    db::Query q(db);
    q.setSql(sql.lines);
    if (limit >= 0) q.lines() << QStringLiteral("LIMIT %1 OFFSET %2").arg(limit).arg(offset);
    for (const auto& [name, value] : sql.bindings) q.bind(name, value);
    QList<SalesHistoryRow> rows;
    for (q.open(); q.next();) {
        SalesHistoryRow r;
        // Takes the invoice's id through the "InvID" alias, that is, from the ARInv side of the
        // join rather than from the detail's column.
        r.arInvoiceId = q.asInteger(QStringLiteral("InvID"));
        r.seq = q.asInteger(QStringLiteral("Seq"));
        r.quantity = q.asFloat(QStringLiteral("Quantity"));
        r.itemId = q.asInteger(QStringLiteral("ItemID"));
        r.unitPrice = q.asMoney(QStringLiteral("UnitPrice"));
        r.unitCost = q.asMoney(QStringLiteral("UnitCost"));
        r.glYear = q.asInteger(QStringLiteral("GLYear"));
        r.glPeriod = q.asInteger(QStringLiteral("GLPeriod"));
        r.invoiceDate = q.asDate(QStringLiteral("InvoiceDate"));
        r.invoiceNo = q.asString(QStringLiteral("InvoiceNo"));
        r.customerId = q.asInteger(QStringLiteral("CustomerID"));
        r.exchangeRate = q.asFloat(QStringLiteral("ExchangeRate"));
        r.itemNo = q.asString(QStringLiteral("ItemNo"));
        r.itemDescription = q.asString(QStringLiteral("ItemDescription"));
        r.itemTypeId = q.asInteger(QStringLiteral("ItemTypeID"));
        r.customerName = q.asString(QStringLiteral("CustomerName"));
        r.salesmanId = q.asInteger(QStringLiteral("SalesmanID"));
        r.firstName = q.asString(QStringLiteral("FirstName"));
        r.lastName = q.asString(QStringLiteral("LastName"));
        rows.append(r);
    }
    return rows;
}

// Fifteen columns, and salesHistoryExportRow must follow their order. Quantity and exchange rate
// go out as text of up to 15 significant digits.
QList<ui::ExportColumn> salesHistoryExportColumns()
{
    using K = ui::ExportKind;
    return {{QStringLiteral("GLYear"), K::Integer},   {QStringLiteral("Period"), K::Integer}, {QStringLiteral("Date"), K::Date},
            {QStringLiteral("Invoice no."), K::Text}, {QStringLiteral("Customer"), K::Text},  {QStringLiteral("Item no."), K::Text},
            {QStringLiteral("Description"), K::Text}, {QStringLiteral("Quantity"), K::Word},  {QStringLiteral("Unit Price"), K::Money},
            {QStringLiteral("Amount"), K::Money},     {QStringLiteral("Domestic"), K::Money}, {QStringLiteral("Exchange Rate"), K::Word},
            {QStringLiteral("Unit Cost"), K::Money},  {QStringLiteral("Profit"), K::Money},   {QStringLiteral("Salesman"), K::Text}};
}

QVariantList salesHistoryExportRow(const SalesHistoryRow& r)
{
    auto m = [](Money v) { return QVariant::fromValue(v); };
    // An invalid invoice date exports as a null value rather than as an empty date.
    return {r.glYear,          r.glPeriod,         r.invoiceDate.isValid() ? QVariant(r.invoiceDate) : QVariant(),
            r.invoiceNo,       r.customerName,     r.itemNo,
            r.itemDescription, number(r.quantity), m(r.unitPrice),
            m(r.extAmount()),  m(r.domestic()),    number(r.exchangeRate),
            m(r.unitCost),     m(r.profit()),      r.fullName()};
}

// ---------------------------------------------------------------- model

SalesHistoryModel::SalesHistoryModel(db::Database& db, QObject* parent) : QAbstractTableModel(parent), db_(db) {}

void SalesHistoryModel::setSql(const SalesHistorySql& sql)
{
    // Resets the view and reads the first PageRows rows; fetchMore continues from there.
    beginResetModel();
    sql_ = sql;
    rows_.clear();
    atEnd_ = false;
    readPage(PageRows);
    endResetModel();
}

void SalesHistoryModel::reload()
{
    // Re-reads at least as many rows as were loaded, in one query from offset 0, so a view
    // scrolled deep keeps its rows. With three full pages loaded, it reads three pages' worth at
    // once.
    const int had = std::max<int>(PageRows, rows_.size());
    beginResetModel();
    rows_.clear();
    atEnd_ = false;
    readPage(had);
    endResetModel();
}

void SalesHistoryModel::readPage(int count)
{
    // With no SQL set there is nothing to read, and atEnd_ stops canFetchMore from asking again.
    if (sql_.lines.isEmpty()) {
        atEnd_ = true;
        return;
    }
    const QList<SalesHistoryRow> page = readSalesHistory(db_, sql_, count, rows_.size());
    rows_.append(page);
    // A page shorter than requested means the last rows were reached. A full page leaves more to
    // fetch, even if the next page then turns out empty.
    atEnd_ = page.size() < count;
}

int SalesHistoryModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_.size(); }
int SalesHistoryModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

bool SalesHistoryModel::canFetchMore(const QModelIndex& parent) const { return !parent.isValid() && !atEnd_; }

void SalesHistoryModel::fetchMore(const QModelIndex& parent)
{
    if (parent.isValid() || atEnd_) return;
    // Reads the next page from the current row count. atEnd_ is set before the empty-page return,
    // so the view stops asking.
    const int before = rows_.size();
    const QList<SalesHistoryRow> page = readSalesHistory(db_, sql_, PageRows, before);
    atEnd_ = page.size() < PageRows;
    if (page.isEmpty()) return;
    // The new rows are announced as the range before to before + n - 1, around the append.
    beginInsertRows({}, before, before + page.size() - 1);
    rows_.append(page);
    endInsertRows();
}

QString SalesHistoryModel::cellText(const SalesHistoryRow& r, int column)
{
    switch (column) {
    case cPeriod: return r.periodText();
    case cDate: return report::formatDate(QStringLiteral("dd mmm yy"), r.invoiceDate);
    case cInvoiceNo: return r.invoiceNo;
    case cCustomer: return r.customerName;
    case cItemNo: return r.itemNo;
    case cDescription: return r.itemDescription;
    case cQuantity: return number(r.quantity);
    case cUnitPrice: return report::formatFloat(kPriceFormat, r.unitPrice);
    case cAmount: return report::formatFloat(kAmountFormat, r.extAmount());
    case cDomestic: return report::formatFloat(kAmountFormat, r.domestic());
    case cUnitCost: return report::formatFloat(kPriceFormat, r.unitCost);
    case cProfit: return report::formatFloat(kAmountFormat, r.profit());
    case cSalesman: return r.fullName();
    default: return {};
    }
}

QVariant SalesHistoryModel::data(const QModelIndex& index, int role) const
{
    const SalesHistoryRow* r = row(index.row());
    if (!r) return {};
    if (role == Qt::DisplayRole) return cellText(*r, index.column());
    if (role == Qt::TextAlignmentRole) {
        const int c = index.column();
        // Period, plus the numeric columns from Quantity to Profit, align right. This relies on
        // those column constants lying in one unbroken run.
        const bool right = c == cPeriod || (c >= cQuantity && c <= cProfit);
        return int((right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    }
    return {};
}

QVariant SalesHistoryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    static const QStringList titles = {QStringLiteral("Period"),   QStringLiteral("Date"),       QStringLiteral("Invoice no."),
                                       QStringLiteral("Customer"), QStringLiteral("Item no."),   QStringLiteral("Description"),
                                       QStringLiteral("Quantity"), QStringLiteral("Unit Price"), QStringLiteral("Amount"),
                                       QStringLiteral("Domestic"), QStringLiteral("Unit Cost"),  QStringLiteral("Profit"),
                                       QStringLiteral("Salesman")};
    // Thirteen titles, one per model column; other sections, vertical headers and other roles fall
    // back to the base class.
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < titles.size()) return titles[section];
    return QAbstractTableModel::headerData(section, orientation, role);
}

} // namespace kt7::sales
