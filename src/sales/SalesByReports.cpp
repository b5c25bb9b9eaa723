/*
 * Turns posted invoice lines into the grouped sales-by figures, and supplies the per-kind tables
 * that the report and the wizard read. salesByFigures asks salesByLevels for the kind's levels and
 * builds one query whose ORDER BY follows those levels. It then streams the rows into a tree of
 * SalesGroup, adding each line's figures to the report totals and to one group on every level
 * along the line's path. salesBySelections decides which wizard choices become WHERE conditions,
 * and levelSql gives each level its sort and id columns.
 */
#include "sales/SalesByReports.h"

#include "platform/db/Query.h"
#include "sales/SalesHistory.h"

namespace kt7::sales {

// Adds all four figures. It serves both the report totals and every group a line passes through.
void SalesFigures::add(const SalesFigures& o)
{
    quantityP += o.quantityP;
    quantity += o.quantity;
    domesticP += o.domesticP;
    domestic += o.domestic;
}

// Outermost level first. The count also tells the report how deep Printer recurses and whether the
// summary band carries rules.
QList<SalesLevel> salesByLevels(SalesByKind kind)
{
    using L = SalesLevel;
    switch (kind) {
    case SalesByKind::Type: return {L::ItemType};
    case SalesByKind::TypeItem: return {L::ItemType, L::Item};
    case SalesByKind::TypeItemCust: return {L::ItemType, L::Item, L::Customer};
    case SalesByKind::Customer: return {L::Customer};
    case SalesByKind::CustTypeItem: return {L::Customer, L::ItemType, L::Item};
    case SalesByKind::Salesman: return {L::Salesman};
    case SalesByKind::CusType: return {L::CustomerType};
    case SalesByKind::CusTypeCustomer: return {L::CustomerType, L::Customer};
    }
    return {};
}

QString salesByTitle(SalesByKind kind)
{
    switch (kind) {
    case SalesByKind::Type: return QStringLiteral("Sales by Type");
    case SalesByKind::TypeItem: return QStringLiteral("Sales by Type /Item");
    case SalesByKind::TypeItemCust: return QStringLiteral("Sales by Type /Item /Customer");
    case SalesByKind::Customer: return QStringLiteral("Sales by Customer");
    case SalesByKind::CustTypeItem: return QStringLiteral("Sales by Customer /Type /Item");
    case SalesByKind::Salesman: return QStringLiteral("Sales by Salesman");
    case SalesByKind::CusType: return QStringLiteral("Sales by Customer Type");
    case SalesByKind::CusTypeCustomer: return QStringLiteral("Sales by Customer Type /Customer");
    }
    return {};
}

// Flags in field order: salesman, customer, itemType, item. Example: Salesman gives {false, false,
// true, true}, so a chosen salesman id is not applied to that report, while item type and item
// are.
SalesBySelections salesBySelections(SalesByKind kind)
{
    switch (kind) {
    case SalesByKind::Type: return {true, true, false, false};
    case SalesByKind::TypeItem: return {true, true, true, false};
    case SalesByKind::TypeItemCust: return {true, false, true, true};
    case SalesByKind::Customer: return {true, false, true, true};
    case SalesByKind::CustTypeItem: return {true, true, true, false};
    case SalesByKind::Salesman: return {false, false, true, true};
    case SalesByKind::CusType: return {true, false, true, true};
    case SalesByKind::CusTypeCustomer: return {true, false, true, true};
    }
    return {};
}

Money lineDomestic(double quantity, Money unitPrice, double rate) { return unitPrice.times(quantity).convertedAt(rate); }

namespace {

// SQL expressions for one level: id is the grouping key, and order is the name it sorts by first.
struct LevelSql {
    const char* id;
    const char* order; // before the ID
};

LevelSql levelSql(SalesLevel l)
{
    switch (l) {
    case SalesLevel::ItemType: return {R"(It."ItemTypeID")", R"(T."TypeName")"};
    case SalesLevel::Item: return {R"(D."ItemID")", R"(It."ItemNo")"};
    case SalesLevel::Customer: return {R"(I."CustomerID")", R"(C."CustomerName")"};
    // Salesmen sort by first and last name run together in upper case, with a missing part
    // counting as empty.
    case SalesLevel::Salesman: return {R"(C."SalesmanID")", R"(UPPER(COALESCE(S."FirstName", '') || COALESCE(S."LastName", '')))"};
    case SalesLevel::CustomerType: return {R"(C."CustomerTypeID")", R"(CT."TypeName")"};
    }
    return {"", ""};
}

} // namespace

// Lines come from the detail table, left-joined outward. The WHERE on I."Posted" = TRUE then also
// drops lines whose invoice is absent, because that invoice's columns are null.
SalesByResult salesByFigures(db::Database& db, SalesByKind kind, const SalesByOptions& o)
{
    const QList<SalesLevel> levels = salesByLevels(kind);
    db::Query q(db);
    q.lines() << QStringLiteral(R"(SELECT D."Quantity", D."UnitPrice", I."GLPeriod", I."ExchangeRate", )"
                                R"(It."ItemTypeID", T."TypeName", D."ItemID", It."ItemNo", It."ItemDescription", )"
                                R"(I."CustomerID", C."CustomerNo", C."CustomerName", C."Phone", C."SalesmanID", )"
                                R"(S."FirstName", S."LastName", C."CustomerTypeID", CT."TypeName" AS "CusTypeName")")
              << QStringLiteral(R"(FROM "ARInvDet" D LEFT OUTER JOIN "ARInv" I ON D."ARInvoiceID" = I."ARInvoiceID")")
              << QStringLiteral(R"(LEFT OUTER JOIN "Item" It ON D."ItemID" = It."ItemID")")
              << QStringLiteral(R"(LEFT OUTER JOIN "ItemType" T ON It."ItemTypeID" = T."ItemTypeID")")
              << QStringLiteral(R"(LEFT OUTER JOIN "Customer" C ON I."CustomerID" = C."CustomerID")")
              << QStringLiteral(R"(LEFT OUTER JOIN "Salesman" S ON C."SalesmanID" = S."SalesmanID")")
              << QStringLiteral(R"(LEFT OUTER JOIN "CusType" CT ON C."CustomerTypeID" = CT."CustomerTypeID")");
    // GLPeriod <= :period takes in the whole year to date; the period figures are split out row by
    // row below.
    QString where = QStringLiteral(R"(WHERE (I."Posted" = TRUE) AND (I."GLYear" = :year) AND (I."GLPeriod" <= :period))");
    q.bind(QStringLiteral("year"), o.year);
    q.bind(QStringLiteral("period"), o.period);
    const SalesBySelections shown = salesBySelections(kind);
    // Adds a condition only when the kind offers that choice and its id is above 0. Example: a
    // Type report with itemTypeId 4 adds nothing, because Type does not offer item types.
    auto select = [&](bool offered, int id, const char* condition, const char* name) {
        if (!offered || id <= 0) return;
        where += QStringLiteral(" AND ") + QString::fromLatin1(condition);
        q.bind(QString::fromLatin1(name), id);
    };
    select(shown.salesman, o.salesmanId, R"((C."SalesmanID" = :SalesmanID))", "SalesmanID");
    select(shown.customer, o.customerId, R"((I."CustomerID" = :CustomerID))", "CustomerID");
    select(shown.itemType, o.itemTypeId, R"((It."ItemTypeID" = :ItemTypeID))", "ItemTypeID");
    select(shown.item, o.itemId, R"((D."ItemID" = :ItemID))", "ItemID");
    q.lines() << where;
    // Each level sorts by its name and then its ID, so that two of one name
    // never mix; lines without the level (null) come first on both engines.
    QStringList order;
    // For TypeItem this gives ORDER BY T."TypeName", It."ItemTypeID", It."ItemNo", D."ItemID",
    // each ASC NULLS FIRST. The grouping below depends on this order keeping each id's lines
    // together.
    for (SalesLevel l : levels) {
        const LevelSql s = levelSql(l);
        order << QString::fromLatin1(s.order) + QStringLiteral(" ASC NULLS FIRST")
              << QString::fromLatin1(s.id) + QStringLiteral(" ASC NULLS FIRST");
    }
    q.lines() << QStringLiteral("ORDER BY ") + order.join(QStringLiteral(", "));

    SalesByResult result;
    for (q.open(); q.next();) {
        SalesFigures f;
        f.quantity = q.asFloat(QStringLiteral("Quantity"));
        // Every line counts toward the year to date. Only lines of the chosen period also fill the
        // period figures: for period 3, lines of period 3 go into both, while lines of periods 1
        // and 2 go into the year to date only.
        f.domestic = lineDomestic(f.quantity, q.asMoney(QStringLiteral("UnitPrice")), q.asFloat(QStringLiteral("ExchangeRate")));
        if (q.asInteger(QStringLiteral("GLPeriod")) == o.period) {
            f.quantityP = f.quantity;
            f.domesticP = f.domestic;
        }
        ++result.lines;
        result.totals.add(f);
        // Walks down one level per SalesLevel, with siblings pointing at the child list of the
        // group just updated.
        QList<SalesGroup>* siblings = &result.groups;
        for (SalesLevel l : levels) {
            // Code, name and phone come from a group's first line; later lines with the same id
            // only add their figures.
            SalesGroup g;
            g.level = l;
            switch (l) {
            case SalesLevel::ItemType:
                g.id = q.asInteger(QStringLiteral("ItemTypeID"));
                g.name = q.asString(QStringLiteral("TypeName"));
                break;
            case SalesLevel::Item:
                g.id = q.asInteger(QStringLiteral("ItemID"));
                g.code = q.asString(QStringLiteral("ItemNo"));
                g.name = q.asString(QStringLiteral("ItemDescription"));
                break;
            case SalesLevel::Customer:
                g.id = q.asInteger(QStringLiteral("CustomerID"));
                g.code = q.asString(QStringLiteral("CustomerNo"));
                g.name = q.asString(QStringLiteral("CustomerName"));
                g.phone = q.asString(QStringLiteral("Phone"));
                break;
            case SalesLevel::Salesman:
                g.id = q.asInteger(QStringLiteral("SalesmanID"));
                g.name = salesmanFullName(q.asString(QStringLiteral("FirstName")), q.asString(QStringLiteral("LastName")));
                break;
            case SalesLevel::CustomerType:
                g.id = q.asInteger(QStringLiteral("CustomerTypeID"));
                g.name = q.asString(QStringLiteral("CusTypeName"));
                break;
            }
            // The lines come grouped: a level continues while its ID does.
            if (siblings->isEmpty() || siblings->last().id != g.id) siblings->append(g);
            SalesGroup& current = siblings->last();
            current.figures.add(f);
            siblings = &current.children;
        }
    }
    return result;
}

// The period is zero-padded to two digits: period 11 of year 2009 gives "Period: 11/2009".
QString salesPeriodLabel(int period, int year) { return QStringLiteral("Period: %1/%2").arg(period, 2, 10, QLatin1Char('0')).arg(year); }

QString salesPeriodColumnLabel(int period, int year)
{
    return QStringLiteral("------- Period %1/%2 ------").arg(period, 2, 10, QLatin1Char('0')).arg(year);
}

} // namespace kt7::sales
