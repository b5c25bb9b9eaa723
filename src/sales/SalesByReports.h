#pragma once
// The figures of the sales-by reports: the lines of posted AR invoices of one
// fiscal year up to a period, summed by item type, item, customer, salesman
// or customer type, each group with the quantity and home-currency amount of
// the chosen period and of the year to date. Each line's home amount is its
// amount rounded to cents, converted at the rate stamped on its invoice and
// rounded again, so the groups add up to the lines as printed elsewhere.
#include "platform/db/Database.h"
#include "platform/db/Money.h"

#include <QList>
#include <QString>

namespace kt7::sales {

enum class SalesByKind { Type, TypeItem, TypeItemCust, Customer, CustTypeItem, Salesman, CusType, CusTypeCustomer };

// What a group is made of, outermost first.
enum class SalesLevel { ItemType, Item, Customer, Salesman, CustomerType };
QList<SalesLevel> salesByLevels(SalesByKind kind);
// The report's title (also its place in the wizard's list after the register).
QString salesByTitle(SalesByKind kind);

// The selections a report offers in the wizard.
struct SalesBySelections {
    bool salesman = false, customer = false, itemType = false, item = false;
};
SalesBySelections salesBySelections(SalesByKind kind);

struct SalesByOptions {
    int year = 0;
    int period = 12; // the report period; the year to date runs from 1 to it
    // Chosen when above 0.
    int salesmanId = 0, customerId = 0, itemTypeId = 0, itemId = 0;
};

struct SalesFigures {
    double quantityP = 0, quantity = 0; // the period's, the year to date's
    kt7::Money domesticP, domestic;
    void add(const SalesFigures& o);
    bool operator==(const SalesFigures&) const = default;
};

struct SalesGroup {
    SalesLevel level = SalesLevel::ItemType;
    int id = 0;         // 0: lines without one (no type, no salesman ...)
    QString code, name; // item or customer number; the name printed
    QString phone;      // customers
    SalesFigures figures;
    QList<SalesGroup> children;
};

struct SalesByResult {
    QList<SalesGroup> groups;
    SalesFigures totals;
    int lines = 0;
};

// The home amount of one line: unit price × quantity rounded to cents, then
// converted at `rate` and rounded to cents (Money::convertedAt: unconverted at
// 0, 1 and below 0).
kt7::Money lineDomestic(double quantity, kt7::Money unitPrice, double rate);

// Reads and sums the lines of one report.
SalesByResult salesByFigures(db::Database& db, SalesByKind kind, const SalesByOptions& options);

// The wizard's texts for the report's title band.
struct SalesByLabels {
    QString selection, selection2; // the choices, at the right of the title
};

// The wizard's title texts: "Period: 03/2008" and "------- Period 03/2008 ------".
QString salesPeriodLabel(int period, int year);
QString salesPeriodColumnLabel(int period, int year);

} // namespace kt7::sales
