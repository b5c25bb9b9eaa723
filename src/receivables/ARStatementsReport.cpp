/*
 * Builds customer statements from the open invoices. statementCustomers reads one row per open
 * invoice, joined to its customer and currency. It folds consecutive rows of the same customer
 * into one StatementCustomer and drops any customer that fails Min Owing or Min Days Old.
 * TrptARStatements flattens those customers into a row list keyed by CustomerIndex, and its bands
 * look the customer up again by that index. The bands share statementPage_ and linePrinted_: the
 * group header sets the page to 1, the detail band sets linePrinted_, the footer clears it, and
 * the page header prints only while it is set.
 */
#include "receivables/ARStatementsReport.h"

#include "platform/db/Query.h"
#include "platform/db/TableDef.h"
#include "platform/report/Format.h"
#include "shell/ReportSetup.h"

namespace kt7::receivables {

using namespace report;

namespace {

const QString MoneyFormat = QStringLiteral("#,###,##0.00#;(#,###,##0.00#)");
const Font Bold{QStringLiteral("Arial"), 9, true};
const Font Body{QStringLiteral("Arial"), 9};

struct Letterhead {
    QString name, line1, line2, line3;
};

// Reads the company's name and three address lines from the first Company row.
Letterhead letterhead(db::Database& db)
{
    db::Query q(db);
    q.lines() << R"(SELECT "CompanyName", "AddressLine1", "AddressLine2", "AddressLine3" FROM "Company")";
    q.open();
    // With no Company row, all four letterhead lines are empty.
    if (!q.next()) return {};
    return {q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString()};
}

} // namespace

// Joins city, state and zip into one line, then passes it to db::fitToWidth with 35. For example,
// "Springfield", "IL" and "62701" give "Springfield, IL     62701". An empty state or zip adds
// nothing.
std::array<QString, 3> statementAddress(const QString& addressLine2, const QString& city, const QString& stateProv, const QString& zipCode,
                                        const QString& country)
{
    QString cityLine = city;
    if (!stateProv.isEmpty()) cityLine += QStringLiteral(", ") + stateProv;
    if (!zipCode.isEmpty()) cityLine += QStringLiteral("     ") + zipCode;
    cityLine = db::fitToWidth(cityLine, 35);
    if (!addressLine2.isEmpty()) return {addressLine2, cityLine, country};
    // With no second address line, the city line and the country move up one place and the third
    // line is empty.
    return {cityLine, country, QString()};
}

QList<StatementCustomer> statementCustomers(db::Database& db, const AgingOptions& o)
{
    // The customers' whole open amounts and oldest open invoices, for Min Owing and Min Days Old.
    QHash<int, std::pair<Money, QDate>> totals;
    // The totals query runs only when one of the minimums is set; otherwise totals stays empty and
    // is never consulted.
    const bool filtered = o.minOwing > Money() || o.minDaysOld > 0;
    if (filtered) {
        db::Query s(db);
        // These totals cover every open invoice of the customer, ignoring the statement flag,
        // currency and customer filters below, so the minimums test the customer's whole open
        // amount.
        s.lines() << R"(SELECT "CustomerID", CAST(SUM("Owing") AS BIGINT), MIN("InvoiceDate") AS "Oldest")"
                  << R"(FROM "ARInv" WHERE "Owing" <> 0 GROUP BY "CustomerID")";
        for (s.open(); s.next();)
            totals.insert(s.value(0).toInt(), {Money::fromUnits(s.value(1).toLongLong()), s.asDate(QStringLiteral("Oldest"))});
    }
    // Rows are ordered so each customer's invoices are consecutive, which the grouping loop below
    // relies on. CustomerID breaks ties between customers with the same name and number. The LEFT
    // OUTER JOIN keeps a customer with no currency row, with an empty currency name.
    db::Query q(db);
    q.lines() << R"(SELECT I."InvoiceNo", I."InvoiceDate", I."InvoiceAmount", I."Owing", I."Description", I."NetDays",)"
              << R"(C."CustomerID", C."CustomerNo", C."CustomerName", C."AddressLine1", C."AddressLine2", C."City", C."StateProv",)"
              << R"(C."ZipCode", C."Country", C."CustomerMessage", Cu."CurrencyName")"
              << R"(FROM "ARInv" I INNER JOIN "Customer" C ON I."CustomerID" = C."CustomerID")"
              << R"(LEFT OUTER JOIN "Currency" Cu ON C."CurrencyID" = Cu."CurrencyID")"
              << R"(WHERE I."Owing" <> 0)";
    // A chosen customer gets a statement whatever its statement flag says.
    if (!o.customerId) q.lines() << R"(AND C."PrintStatement" = :PrintStatement)";
    if (o.currencyId) q.lines() << R"(AND C."CurrencyID" = :CurrencyID)";
    if (o.customerId) q.lines() << R"(AND C."CustomerID" = :CustomerID)";
    q.lines()
        << R"(ORDER BY LOWER(C."CustomerName"), LOWER(C."CustomerNo"), C."CustomerID", I."InvoiceDate", LOWER(I."InvoiceNo"), I."ARInvoiceID")";
    // Each bind matches a clause added above under the same condition, so no placeholder is left
    // unbound.
    if (!o.customerId) q.bind(QStringLiteral("PrintStatement"), true);
    if (o.currencyId) q.bind(QStringLiteral("CurrencyID"), o.currencyId);
    if (o.customerId) q.bind(QStringLiteral("CustomerID"), o.customerId);

    QList<StatementCustomer> out;
    // Records whether the customer last appended failed the minimums. Its invoices are still
    // appended, and it is removed only when the next customer starts or the rows end.
    bool skip = false;
    for (q.open(); q.next();) {
        const int customerId = q.value(6).toInt();
        // A change of CustomerID starts a new statement.
        if (out.isEmpty() || out.last().customerId != customerId) {
            // Drops the finished previous customer before its successor is appended, so removeLast
            // hits the right one.
            if (!out.isEmpty() && skip) out.removeLast();
            StatementCustomer c;
            c.customerId = customerId;
            c.customerNo = q.value(7).toString();
            c.customerName = q.value(8).toString();
            c.addressLine1 = q.value(9).toString();
            const auto lines = statementAddress(q.value(10).toString(), q.value(11).toString(), q.value(12).toString(),
                                                q.value(13).toString(), q.value(14).toString());
            c.addressLine2P = lines[0];
            c.addressLine3P = lines[1];
            c.addressLine4P = lines[2];
            c.message = q.value(15).toString();
            c.currencyName = q.value(16).toString();
            out.append(c);
            // When filtered, every customer with an open invoice has an entry. A missing one would
            // give zero Money and an invalid date, which fails any Min Days Old above 0.
            const auto t = totals.value(customerId);
            // For example, with Min Owing 500 and a whole open amount of 400, passesMinimums is
            // false and the customer is skipped.
            skip = filtered && !passesMinimums(o, t.first, t.second);
        }
        StatementLine l;
        l.invoiceNo = q.value(0).toString();
        l.invoiceDate = q.asDate(QStringLiteral("InvoiceDate"));
        l.invoiceAmount = Money::fromUnits(q.value(2).toLongLong());
        l.owing = Money::fromUnits(q.value(3).toLongLong());
        l.description = q.value(4).toString();
        // An empty description falls back by the sign of the invoice amount, so a negative amount
        // reads "Credit Note".
        if (l.description.isEmpty()) l.description = l.invoiceAmount < Money() ? QStringLiteral("Credit Note") : QStringLiteral("Invoice");
        // The due date is the invoice date plus NetDays. Without a valid invoice date it stays a
        // null QDate.
        if (l.invoiceDate.isValid()) l.dueDate = l.invoiceDate.addDays(q.value(5).toInt());
        // The footer prints this running total of the statement's own lines, not the whole-open
        // total used for the minimums.
        out.last().total += l.owing;
        out.last().lines.append(l);
    }
    // The last customer's skip is only known after the loop, so it is dropped here.
    if (!out.isEmpty() && skip) out.removeLast();
    return out;
}

// customers_ is declared before rows_ and so is filled first; the loop below reads it.
TrptARStatements::TrptARStatements(db::Database& db, const AgingOptions& o)
    : customers_(statementCustomers(db, o)),
      rows_(std::make_unique<ListRowSource>(
          QStringList{QStringLiteral("CustomerIndex"), QStringLiteral("Description"), QStringLiteral("InvoiceNo"),
                      QStringLiteral("InvoiceDate"), QStringLiteral("InvoiceAmount"), QStringLiteral("Owing"), QStringLiteral("DueDate")}))
{
    // Writes one row per statement line, carrying the index of its customer in customers_.
    // Grouping on CustomerIndex breaks the report at each statement, and the band lambdas map the
    // index back to the customer.
    for (int ci = 0; ci < customers_.size(); ++ci)
        for (const StatementLine& l : customers_[ci].lines)
            rows_->append({ci, l.description, l.invoiceNo, l.invoiceDate, QVariant::fromValue(l.invoiceAmount),
                           QVariant::fromValue(l.owing), l.dueDate});
    setTitle(QStringLiteral("AR Statements"));
    shell::usePrinterPaper(*this);
    setOrientation(Orientation::Portrait);
    printIfEmpty = false;
    setDataSet(rows_.get());
    setGroup(QStringLiteral("CustomerIndex"));

    const Letterhead company = letterhead(db);
    const QString asOf = formatDate(QStringLiteral("dd mmmm yyyy"), o.asOfDate);
    // Resolves the current row's customer, for the expressions that print customer fields once per
    // statement.
    auto customer = [this](const BandContext& ctx) -> const StatementCustomer& {
        return customers_.at(ctx.value(QStringLiteral("CustomerIndex")).toInt());
    };
    // The heading of a statement's pages: the letterhead, "Statement" and the
    // date (or the page number), the customer's number and address, the captions.
    auto heading = [&](Band& b, bool continuation) {
        // Prefixes the names of the repeated page-header copy with "lblH", so the two heading
        // bands never share element names.
        const QString p = continuation ? QStringLiteral("lblH") : QStringLiteral("lbl");
        b.height = 70;
        b.addLabel(p + QStringLiteral("CompanyName"), company.name, {0, 0, 110, 7}, Align::Left, Font{QStringLiteral("Arial"), 14, true});
        b.addLabel(p + QStringLiteral("CompanyAddress1"), company.line1, {0, 8, 110, 5}, Align::Left, Body);
        b.addLabel(p + QStringLiteral("CompanyAddress2"), company.line2, {0, 13, 110, 5}, Align::Left, Body);
        b.addLabel(p + QStringLiteral("CompanyAddress3"), company.line3, {0, 18, 110, 5}, Align::Left, Body);
        b.addLabel(p + QStringLiteral("Statement"), QStringLiteral("Statement"), {120, 0, 70, 8}, Align::Right,
                   Font{QStringLiteral("Arial"), 16, true});
        // Further pages show "Page n" where the first page shows the as-of date. The text is read
        // from statementPage_ when the band prints.
        if (continuation) {
            b.addExpression(
                QStringLiteral("lblHAsOf"), [this](const BandContext&) { return QStringLiteral("Page %1").arg(statementPage_); },
                {120, 9, 70, 5}, {}, Align::Right, Body);
        } else {
            b.addLabel(QStringLiteral("lblAsOf"), asOf, {120, 9, 70, 5}, Align::Right, Body);
        }
        b.addLabel(p + QStringLiteral("Customer"), QStringLiteral("Customer:"), {120, 16, 30, 5}, Align::Left, Bold);
        b.addExpression(
            p + QStringLiteral("CustomerNo"), [customer](const BandContext& c) { return customer(c).customerNo; }, {150, 16, 40, 5}, {},
            Align::Right, Body);
        // Lays the customer name and four address lines five units apart, starting at 32. For
        // example, i = 2 places AddressLine2P at y 42.
        const char* names[5] = {"CustomerName", "AddressLine1", "AddressLine2P", "AddressLine3P", "AddressLine4P"};
        for (int i = 0; i < 5; ++i)
            b.addExpression(
                p + QLatin1String(names[i]),
                [customer, i](const BandContext& c) {
                    const StatementCustomer& s = customer(c);
                    // Rebuilds the five values on each call and picks the one for this line's
                    // index i.
                    const QString v[5] = {s.customerName, s.addressLine1, s.addressLine2P, s.addressLine3P, s.addressLine4P};
                    return v[i];
                },
                {15, 32 + 5.0 * i, 110, 5}, {}, Align::Left, i == 0 ? Bold : Body);
        // Column headings sit at 63, between rules at 62 and 69, inside the band's height of 70.
        const double y = 63;
        b.addRule(y - 1, 0, 190);
        b.addLabel(p + QStringLiteral("Description"), QStringLiteral("Description"), {0, y, 60, 5}, Align::Left, Bold);
        b.addLabel(p + QStringLiteral("InvoiceNo"), QStringLiteral("Invoice no."), {62, y, 25, 5}, Align::Left, Bold);
        b.addLabel(p + QStringLiteral("Date"), QStringLiteral("Date"), {88, y, 20, 5}, Align::Left, Bold);
        b.addLabel(p + QStringLiteral("Amount"), QStringLiteral("Amount"), {108, y, 26, 5}, Align::Right, Bold);
        b.addLabel(p + QStringLiteral("Owing"), QStringLiteral("Owing"), {136, y, 26, 5}, Align::Right, Bold);
        b.addLabel(p + QStringLiteral("Due"), QStringLiteral("Due"), {168, y, 22, 5}, Align::Left, Bold);
        b.addRule(y + 6, 0, 190);
    };

    // The first page of a statement; a statement after the first starts a page.
    Band& first = band(BandType::GroupHeader);
    heading(first, false);
    // Starts every statement on a fresh page.
    first.forceNewPage = true;
    first.beforePrint = [this](BandContext&) {
        // Restarts the page count at each statement.
        statementPage_ = 1;
        return true;
    };
    // Further pages of one statement: the heading again, with the page number within it.
    Band& more = band(BandType::PageHeader);
    heading(more, true);
    more.beforePrint = [this](BandContext&) {
        // Counts the page. The repeated heading prints only between a statement's first detail
        // line and its footer; on a statement's first page the group header carries the heading
        // instead.
        ++statementPage_;
        return linePrinted_;
    };

    Band& d = band(BandType::Detail);
    d.height = 5;
    d.addField(QStringLiteral("Description"), QStringLiteral("Description"), {0, 0.5, 60, 4.5}, {}, Align::Left, Body);
    d.addField(QStringLiteral("InvoiceNo"), QStringLiteral("InvoiceNo"), {62, 0.5, 25, 4.5}, {}, Align::Left, Body);
    d.addField(QStringLiteral("InvoiceDate"), QStringLiteral("InvoiceDate"), {88, 0.5, 20, 4.5}, QStringLiteral("dd mmm yy"), Align::Left,
               Body);
    d.addField(QStringLiteral("InvoiceAmount"), QStringLiteral("InvoiceAmount"), {108, 0.5, 26, 4.5}, MoneyFormat, Align::Right, Body);
    d.addField(QStringLiteral("Owing"), QStringLiteral("Owing"), {136, 0.5, 26, 4.5}, MoneyFormat, Align::Right, Body);
    d.addField(QStringLiteral("DueDate"), QStringLiteral("DueDate"), {168, 0.5, 22, 4.5}, QStringLiteral("dd mmm yy"), Align::Left, Body);
    // Marks the statement as under way, so a page break from here on repeats the heading.
    d.afterPrint = [this](BandContext&) { linePrinted_ = true; };

    Band& f = band(BandType::GroupFooter);
    f.height = 14;
    // Rules off the Owing column above the total.
    f.addRule(1, 136, 162);
    f.addLabel(QStringLiteral("lblTotal"), QStringLiteral("Total:"), {108, 2, 26, 5}, Align::Right, Bold);
    // The total comes from the customer record built in statementCustomers, not from a sum taken
    // by the report engine.
    f.addExpression(
        QStringLiteral("lblTotOwing"), [customer](const BandContext& c) { return QVariant::fromValue(customer(c).total); }, {136, 2, 26, 5},
        MoneyFormat, Align::Right, Bold);
    f.addExpression(
        QStringLiteral("CurrencyName"), [customer](const BandContext& c) { return customer(c).currencyName; }, {164, 2, 26, 5}, {},
        Align::Left, Body);
    Element& message = f.addExpression(
        QStringLiteral("CustomerMessage"), [customer](const BandContext& c) { return customer(c).message; }, {0, 9, 190, 5}, {},
        Align::Left, Body);
    // A long statement message wraps and lets the footer grow to fit it.
    message.wrap = true;
    message.stretch = true;
    // Clears the flag, so the page break forced by the next statement prints no repeated heading.
    f.afterPrint = [this](BandContext&) { linePrinted_ = false; };
}

TrptARStatements::~TrptARStatements() = default;

} // namespace kt7::receivables
