/*
 * Builds one printed sales-by report. The constructor reads the grouped figures, flattens their
 * tree into a row list, and lays out the title, column header, detail, summary and footer bands
 * over that list. Printer walks the groups depth first and appends one row per printed line,
 * tagging each row with a Style. The detail band's beforePrint hook reads that Style back for each
 * row to switch bold text, band height, text width and the rules above totals. The rows and the
 * figures are members, so the data set handed to the report lasts as long as the report does.
 */
#include "sales/SalesByReport.h"

#include "platform/report/Format.h"
#include "shell/ReportSetup.h"

namespace kt7::sales {

using namespace report;

namespace {

// The format has two sections: the part after the semicolon formats negative amounts, in
// parentheses. Group lines and report totals both use it.
const QString kAmountFormat = QStringLiteral("#,###,##0.00#;(#,###,##0.00#)");
// Group totals print bold a little lower; only the groups each report names
// rule them off (RuledTotals).
enum class Style { Header, Line, Totals, RuledTotals };

// Quantities print with up to 15 significant digits and no forced decimals: 3 prints as "3" and
// 2.5 as "2.5".
QString qty(double v) { return QString::number(v, 'g', 15); }

// Flattens a group tree into report rows, and kind decides which levels get a header line, a
// detail line or a totals line. rows is not owned; the constructor passes in its own row source.
struct Printer {
    SalesByKind kind;
    ListRowSource* rows;

    // Appends one row in the field order the constructor declares: Style, TextA, TextB, then the
    // period and year-to-date figures. A null f leaves all four number cells empty, as headers
    // need.
    void add(Style style, const QString& a, const QString& b, const SalesFigures* f)
    {
        rows->append({int(style), a, b, f ? qty(f->quantityP) : QString(), f ? formatFloat(kAmountFormat, f->domesticP) : QString(),
                      f ? qty(f->quantity) : QString(), f ? formatFloat(kAmountFormat, f->domestic) : QString()});
    }

    // Item "A12" named "Bolt" gives "A12  Bolt"; an empty code gives just "Bolt".
    static QString codeName(const SalesGroup& g) { return g.code.isEmpty() ? g.name : g.code + QStringLiteral("  ") + g.name; }

    // Recursive, with depth counting from 0 at the outermost level. Innermost groups become plain
    // lines, and outer groups print according to kind. For TypeItem, for example, a type prints
    // its name as a header, then its items as lines, then ruled Type Totals.
    void walk(const QList<SalesGroup>& groups, int depth)
    {
        const int levels = salesByLevels(kind).size();
        for (const SalesGroup& g : groups) {
            const bool innermost = depth == levels - 1;
            if (innermost) {
                if (kind == SalesByKind::CustTypeItem) continue; // printed by the type level
                // When a code exists, the code and the name go to separate columns. Types,
                // salesmen and customer types have no code, so their name fills TextA alone.
                if (levels == 1 || kind == SalesByKind::TypeItem || kind == SalesByKind::TypeItemCust
                    || kind == SalesByKind::CusTypeCustomer)
                    add(Style::Line, g.code.isEmpty() ? g.name : g.code, g.code.isEmpty() ? QString() : g.name, &g.figures);
                continue;
            }
            switch (kind) {
            case SalesByKind::TypeItem:
            case SalesByKind::CusTypeCustomer:
                add(Style::Header, g.name, {}, nullptr);
                walk(g.children, depth + 1);
                add(Style::RuledTotals, QStringLiteral("Type Totals:"), {}, &g.figures);
                break;
            // Three levels: a type header, then each item as a line with no figures, then that
            // item's customers beneath it. Item totals follow only when there are two or more
            // customers, since a single customer's total would repeat its own line.
            case SalesByKind::TypeItemCust:
                if (depth == 0) {
                    add(Style::Header, g.name, {}, nullptr);
                    walk(g.children, depth + 1);
                    add(Style::Totals, QStringLiteral("Type Totals:"), {}, &g.figures);
                } else {
                    add(Style::Line, g.code, g.name, nullptr);
                    walk(g.children, depth + 1);
                    if (g.children.size() >= 2) add(Style::RuledTotals, QStringLiteral("Item Totals:"), {}, &g.figures);
                }
                break;
            // The customer header carries number, name and phone. The type level prints its item
            // lines itself rather than recursing further.
            case SalesByKind::CustTypeItem:
                if (depth == 0) {
                    add(Style::Header, g.code + QStringLiteral("  ") + g.name + QStringLiteral("   ") + g.phone, {}, nullptr);
                    walk(g.children, depth + 1);
                    add(Style::Totals, QStringLiteral("Customer Totals:"), {}, &g.figures);
                } else {
                    // The type's name on its first item line only.
                    bool first = true;
                    for (const SalesGroup& item : g.children) {
                        // Example: type Bolts with items A1 and A2 prints "Bolts | A1  Hex", then
                        // " | A2  Flat", followed by ruled Type Totals.
                        add(Style::Line, first ? g.name : QString(), codeName(item), &item.figures);
                        first = false;
                    }
                    if (g.children.size() >= 2) add(Style::RuledTotals, QStringLiteral("Type Totals:"), {}, &g.figures);
                }
                break;
            default: break;
            }
        }
    }
};

// Column captions over TextA and TextB for each kind. A single entry means TextB gets no caption.
QStringList nameHeadings(SalesByKind kind)
{
    switch (kind) {
    case SalesByKind::Type: return {QStringLiteral("Type")};
    case SalesByKind::TypeItem: return {QStringLiteral("Item no."), QStringLiteral("Description")};
    case SalesByKind::TypeItemCust: return {QStringLiteral("Item"), QStringLiteral("Customer")};
    case SalesByKind::Customer: return {QStringLiteral("Customer")};
    case SalesByKind::CustTypeItem: return {QStringLiteral("Type"), QStringLiteral("Item no.  Description")};
    case SalesByKind::Salesman: return {QStringLiteral("Salesman")};
    case SalesByKind::CusType: return {QStringLiteral("Customer Type")};
    case SalesByKind::CusTypeCustomer: return {QStringLiteral("Customer")};
    }
    return {};
}

} // namespace

// Order matters here: the figures are read and the rows built before the data set is attached.
// rows_ is a member, so the pointer given to setDataSet outlives this constructor.
TrptSalesBy::TrptSalesBy(db::Database& db, SalesByKind kind, const SalesByOptions& options, const SalesByLabels& labels)
    : PeriodNo(options.period), kind_(kind)
{
    figures_ = salesByFigures(db, kind, options);
    const QStringList fields = {QStringLiteral("Style"),     QStringLiteral("TextA"),     QStringLiteral("TextB"),
                                QStringLiteral("QuantityP"), QStringLiteral("DomesticP"), QStringLiteral("Quantity"),
                                QStringLiteral("Domestic")};
    rows_ = std::make_unique<ListRowSource>(fields);
    Printer{kind, rows_.get()}.walk(figures_.groups, 0);

    shell::setUpPage(*this, salesByTitle(kind));
    // Indexed by the kind's enum value, so this list must follow SalesByKind's declaration order
    // and grow along with it.
    static const char* const objectNames[] = {"rptSalesByType",     "rptSalesByTypeItem",       "rptSalesByTypeItemCust",
                                              "rptSalesByCustomer", "rptSalesByCustTypeItem",   "rptSalesBySalesman",
                                              "rptSalesByCusType",  "rptSalesByCusTypeCustomer"};
    setObjectName(QLatin1String(objectNames[int(kind)]));
    setDataSet(rows_.get());

    const Font bold{QStringLiteral("Arial"), 9, true};
    const Font body{QStringLiteral("Arial"), 8, false};
    const double right = 190;
    // The four number columns: period quantity and amount, year to date quantity and amount.
    const double nx[] = {100, 121, 146, 167};
    // With the left edges above, the columns run 100–119, 121–144, 146–165 and 167–190, and the
    // last one ends at right.
    const double nw[] = {19, 23, 19, 23};

    Band& title = band(BandType::Title);
    title.height = 14;
    title.addReportTitle(QStringLiteral("lblTitle"), {0, 0, 110, 7}, Align::Left, Font{QStringLiteral("Arial"), 14, true});
    Element& period =
        title.addLabel(QStringLiteral("lblPeriod"), salesPeriodLabel(options.period, options.year), {0, 8, 60, 5}, Align::Left, bold);
    period.visible = figures_.lines == 0; // otherwise the period shows in the column header
    const bool two = !labels.selection2.isEmpty();
    // With a second selection, the two labels stack at 1.3 and 5.0. With only one, the first drops
    // to 5.0 and the empty second sits at the top.
    title.addLabel(QStringLiteral("lblSelection"), labels.selection, {80, two ? 1.3 : 5.0, right - 80, 4.5}, Align::Right, bold);
    title.addLabel(QStringLiteral("lblSelection2"), labels.selection2, {80, two ? 5.0 : 0.0, right - 80, 4.5}, Align::Right, bold);

    Band& header = band(BandType::ColumnHeader);
    header.height = 12;
    header.addRule(0.3, 0, right);
    // Spans the two period columns, from 100 to 121 + 23 = 144, a width of 44. The year-to-date
    // caption below spans 146 to 190 the same way.
    header.addLabel(QStringLiteral("lblPeriodColumn"), salesPeriodColumnLabel(options.period, options.year),
                    {nx[0], 1.2, nx[1] + nw[1] - nx[0], 4.5}, Align::Center, bold);
    header.addLabel(QStringLiteral("lblYearToDate"), QStringLiteral("-------- Year To Date -------"),
                    {nx[2], 1.2, nx[3] + nw[3] - nx[2], 4.5}, Align::Center, bold);
    const QStringList names = nameHeadings(kind);
    // Captions sit over the detail text fields: the first at 0 with width 31, like TextA, and the
    // second at 32 with width 66, like TextB.
    for (int i = 0; i < names.size(); ++i)
        header.addLabel(QStringLiteral("lblName%1").arg(i + 1), names[i], {i == 0 ? 0.0 : 32.0, 6, i == 0 ? 31.0 : 66.0, 4.5}, Align::Left,
                        bold);
    const char* numberHeads[] = {"Quantity", "Amount", "Quantity", "Amount"};
    for (int i = 0; i < 4; ++i)
        header.addLabel(QStringLiteral("lblHead%1").arg(i + 1), QLatin1String(numberHeads[i]), {nx[i], 6, nw[i], 4.5}, Align::Right, bold);
    header.addRule(11.3, 0, right);

    Band& detail = band(BandType::Detail);
    detail.height = 4.5;
    const double textTop = 1.0;
    detail.addField(QStringLiteral("TextA"), QStringLiteral("TextA"), {0, textTop, 31, 4}, {}, Align::Left, body);
    detail.addField(QStringLiteral("TextB"), QStringLiteral("TextB"), {32, textTop, 66, 4}, {}, Align::Left, body);
    const char* numberFields[] = {"QuantityP", "DomesticP", "Quantity", "Domestic"};
    for (int i = 0; i < 4; ++i)
        detail.addField(QLatin1String(numberFields[i]), QLatin1String(numberFields[i]), {nx[i], textTop, nw[i], 4}, {}, Align::Right, body);
    // Short rules above each number column. They are hidden here, and beforePrint shows them only
    // for RuledTotals rows.
    for (int i = 0; i < 4; ++i) detail.addRule(0.5, nx[i] + 3, nx[i] + nw[i]).visible = false;
    // Runs for every row; the row's Style, stored as an int by Printer::add, picks its look.
    // Header and totals rows go bold and widen TextA to 98, so TextA covers TextB's span for long
    // captions. Totals rows grow to 7 and drop their text to 2.0, which leaves the rules at 0.5
    // above them. Every property is set on each call, so nothing carries over from the previous
    // row.
    detail.beforePrint = [this](BandContext& c) {
        const auto style = Style(c.value(QStringLiteral("Style")).toInt());
        const bool totals = style == Style::Totals || style == Style::RuledTotals;
        for (Element& e : c.band.elements()) {
            if (e.kind == Element::Kind::Line) e.visible = style == Style::RuledTotals;
            else e.font.bold = style != Style::Line;
            if (e.name == QLatin1String("TextA")) e.rect.setWidth(style == Style::Line ? 31 : 98);
        }
        c.band.height = totals ? 7 : 4.5;
        for (Element& e : c.band.elements())
            if (e.kind != Element::Kind::Line) e.rect.moveTop(totals ? 2.0 : 0.3);
        return true;
    };

    Band& summary = band(BandType::Summary);
    summary.height = 8;
    // Reports of one level rule off their totals here; the others above their group totals.
    if (salesByLevels(kind).size() == 1)
        for (int i = 0; i < 4; ++i) summary.addRule(0.6, nx[i] + 3, nx[i] + nw[i]);
    summary.addLabel(QStringLiteral("lblReportTotals"), QStringLiteral("Report Totals:"), {0, 2, 60, 4.5}, Align::Left, bold);
    // Report totals come from the sum of every line rather than from the groups, and they print as
    // fixed labels rather than fields.
    const SalesFigures& t = figures_.totals;
    const QString totals[] = {qty(t.quantityP), formatFloat(kAmountFormat, t.domesticP), qty(t.quantity),
                              formatFloat(kAmountFormat, t.domestic)};
    for (int i = 0; i < 4; ++i)
        summary.addLabel(QStringLiteral("lblTotal%1").arg(i + 1), totals[i], {nx[i], 2, nw[i], 4.5}, Align::Right, bold);

    shell::addPrintedFooter(*this);
}

TrptSalesBy::~TrptSalesBy() = default;

void previewSalesBy(db::Database& db, SalesByKind kind, const SalesByOptions& options, const SalesByLabels& labels)
{
    // The factory holds the arguments by reference and builds a new report each time previewReport
    // calls it.
    shell::previewReport([&] { return std::make_unique<TrptSalesBy>(db, kind, options, labels); });
}

} // namespace kt7::sales
