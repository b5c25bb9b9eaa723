/*
 * Builds the detail and summary aged-receivables reports from one aged-receivables result, which
 * each report keeps in data_. The detail report turns every open invoice into a row of its own row
 * source, grouped by customer. The summary report makes one row per customer. In both, each row
 * carries its customer's position in data_.customers as CustomerIndex, and the totals expressions
 * use it to look the customer up again. Both share the title, the amount headings and the
 * per-customer amount lines. A before-print hook shows the home-currency line only for converted
 * customers. The home-currency report totals are fixed labels built once.
 */
#include "receivables/AgedTrialBalanceReport.h"

#include "platform/report/Format.h"
#include "shell/ReportSetup.h"

namespace kt7::receivables {

using namespace report;

namespace {

// The part after the semicolon formats negative amounts, which print in parentheses.
const QString MoneyFormat = QStringLiteral("#,###,##0.00#;(#,###,##0.00#)");
const Font Bold{QStringLiteral("Arial"), 8, true};
const Font Body{QStringLiteral("Arial"), 8};

// Owing, Current, Over 30, Over 60, Over 90 (mm).
const double AmountX[5] = {95, 114, 133, 152, 171};
// The amount columns are exactly one width apart, so they touch: 95 + 19 = 114 is where Current
// starts.
const double AmountW = 19;

// Money goes into rows and expressions as a typed QVariant so MoneyFormat can apply. Empty cells
// use a null QVariant instead.
QVariant money(Money m) { return QVariant::fromValue(m); }

// printIfEmpty lets the report print its title, headings and totals even when no rows are
// selected.
void addTitle(Report& r, const QString& title, const AgingOptions& o, const AgingCaptions& c)
{
    shell::setUpPage(r, title);
    r.printIfEmpty = true;
    Band& t = shell::addTitleOverCaption(r, QStringLiteral("lblAsOf"),
                                         QStringLiteral("Aged as of: ") + formatDate(QStringLiteral("dd mmm yy"), o.asOfDate), 60);
    // With a second line the selection moves up beside the title.
    const bool two = !c.selection2.isEmpty();
    // With two caption lines, the first sits at y 2 and the second at y 9. With one line, the
    // first drops to y 9 and the empty second label goes to y 0.
    t.addLabel(QStringLiteral("lblSelection"), c.selection, {60, two ? 2.0 : 9.0, 130, 5}, Align::Right, Body);
    t.addLabel(QStringLiteral("lblSelection2"), c.selection2, {60, two ? 9.0 : 0.0, 130, 5}, Align::Right, Body);
}

// The headings of the five amounts, after the report's own columns.
QList<shell::ListColumn> withAmountHeadings(QList<shell::ListColumn> columns)
{
    // Both arrays are indexed like AmountX: 0 is Owing, and 1 to 4 are the age buckets in order.
    const char* captions[5] = {"Owing", "Current", "Over 30", "Over 60", "Over 90"};
    const char* names[5] = {"lblOwing", "lblCurrent", "lblOver30", "lblOver60", "lblOver90"};
    for (int i = 0; i < 5; ++i) columns.append({QLatin1String(names[i]), QLatin1String(captions[i]), AmountX[i], AmountW, Align::Right});
    return columns;
}

// The five amounts of a totals line (owing and the four buckets).
void addAmounts(Band& b, const QString& prefix, double y, const Font& font, std::function<std::array<Money, 5>(const BandContext&)> values)
{
    // The elements are named prefix plus index (for example lblTotG0 to lblTotG4).
    // showDomesticLine finds them by these names. values is called once per element, so the array
    // is built five times for each printed band.
    for (int i = 0; i < 5; ++i)
        b.addExpression(
            prefix + QString::number(i), [values, i](const BandContext& ctx) { return money(values(ctx)[size_t(i)]); },
            {AmountX[i], y, AmountW, 4}, MoneyFormat, Align::Right, font);
}

// Same order as AmountX: owing first, then buckets 0 to 3, in the customer's own currency.
std::array<Money, 5> own(const AgedCustomer& c) { return {c.owing, c.buckets[0], c.buckets[1], c.buckets[2], c.buckets[3]}; }
// The same five amounts in the home currency, for the second line of a converted customer.
std::array<Money, 5> domestic(const AgedCustomer& c)
{
    return {c.owingDomestic, c.bucketsDomestic[0], c.bucketsDomestic[1], c.bucketsDomestic[2], c.bucketsDomestic[3]};
}

// The totals are fixed labels formatted while the report is built, not expressions evaluated while
// it prints.
void addReportTotals(Report& r, const AgedReceivables& d)
{
    Band& s = r.band(BandType::Summary);
    s.height = 7;
    // The rule spans the amount columns, from 95 + 3 = 98 to 171 + 19 = 190.
    s.addRule(0.8, AmountX[0] + 3, AmountX[4] + AmountW);
    s.addLabel(QStringLiteral("lblReportTotals"),
               d.domestic ? QStringLiteral("Report Totals (Domestic):") : QStringLiteral("Report Totals:"), {20, 1.5, 74, 4}, Align::Right,
               Bold);
    // The home-currency totals are used whatever d.domestic says; the flag only changes the
    // caption.
    const Money totals[5] = {d.totalDomestic, d.bucketTotalsDomestic[0], d.bucketTotalsDomestic[1], d.bucketTotalsDomestic[2],
                             d.bucketTotalsDomestic[3]};
    for (int i = 0; i < 5; ++i)
        s.addLabel(QStringLiteral("lblTotR%1").arg(i), formatFloat(MoneyFormat, totals[i]), {AmountX[i], 1.5, AmountW, 4}, Align::Right,
                   Bold);
}

// Shows the home-currency line only for a customer whose currency has a rate.
void showDomesticLine(Band& b, const QString& label, const QString& prefix, double plain, double converted,
                      std::function<const AgedCustomer&(const BandContext&)> customer)
{
    // The hook runs before every print of the band. It resizes the band to the plain or converted
    // height and shows or hides the label and the five prefix elements together. It returns true
    // for every customer.
    b.beforePrint = [&b, label, prefix, plain, converted, customer](BandContext& ctx) {
        const bool on = customer(ctx).converted;
        b.height = on ? converted : plain;
        b.element(label).visible = on;
        for (int i = 0; i < 5; ++i) b.element(prefix + QString::number(i)).visible = on;
        return true;
    };
}

} // namespace

// data_ is built first so the body can flatten it into rows_. Each row's values must follow the
// order of the column names given here.
TrptAgedTrialBalance::TrptAgedTrialBalance(db::Database& db, const AgingOptions& o, const AgingCaptions& c)
    : data_(agedReceivables(db, o)),
      rows_(std::make_unique<ListRowSource>(
          QStringList{QStringLiteral("CustomerIndex"), QStringLiteral("CustomerNo"), QStringLiteral("CustomerNamePhone"),
                      QStringLiteral("Posted"), QStringLiteral("InvoiceNo"), QStringLiteral("InvoiceDate"), QStringLiteral("Age"),
                      QStringLiteral("InvoiceAmount"), QStringLiteral("Owing"), QStringLiteral("AgePeriod1Amt"),
                      QStringLiteral("AgePeriod2Amt"), QStringLiteral("AgePeriod3Amt"), QStringLiteral("AgePeriod4Amt")}))
{
    // ci becomes CustomerIndex, the key for the group and for the totals lookup. A customer with
    // no invoices adds no rows, so it gets no group here.
    for (int ci = 0; ci < data_.customers.size(); ++ci) {
        const AgedCustomer& cu = data_.customers[ci];
        for (const AgedInvoice& i : cu.invoices) {
            // A posted invoice leaves Posted blank. An invoice without an age gets a null Age
            // cell.
            QVariantList row{ci,
                             cu.customerNo,
                             cu.namePhone(),
                             i.posted ? QString() : QStringLiteral("Not Posted"),
                             i.invoiceNo,
                             i.invoiceDate,
                             i.age ? QVariant(*i.age) : QVariant(),
                             money(i.invoiceAmount),
                             money(i.owing)};
            // The owing goes only into the column of the invoice's bucket. For example, bucket 2
            // fills AgePeriod3Amt and leaves the other three null. A bucket outside 0 to 3 leaves
            // all four blank.
            for (int b = 0; b < 4; ++b) row.append(b == i.bucket ? money(i.owing) : QVariant());
            rows_->append(row);
        }
    }
    addTitle(*this, QStringLiteral("Aged Receivables"), o, c);
    setDataSet(rows_.get());

    // The invoice's own amount, then what it still owes and where that falls.
    shell::addRuledHeadings(*this, withAmountHeadings({{"lblCustomer", "Customer", 0, 20},
                                                       {"lblInvoiceNo", "Invoice no.", 16, 20},
                                                       {"lblDate", "Date", 37, 14},
                                                       {"lblAge", "Age", 52, 9, Align::Right},
                                                       {"lblAmount", "Amount", 62, 19, Align::Right}}));

    // Rows were appended customer by customer, so each customer's rows are consecutive and form
    // one group.
    setGroup(QStringLiteral("CustomerIndex"));
    Band& gh = band(BandType::GroupHeader);
    gh.height = 5.5;
    gh.addField(QStringLiteral("CustomerNo"), QStringLiteral("CustomerNo"), {0, 1, 25, 4}, {}, Align::Left, Bold);
    gh.addField(QStringLiteral("CustomerNamePhone"), QStringLiteral("CustomerNamePhone"), {26, 1, 120, 4}, {}, Align::Left, Bold);

    Band& d = band(BandType::Detail);
    d.height = 4;
    d.addField(QStringLiteral("Posted"), QStringLiteral("Posted"), {0, 0, 16, 4}, {}, Align::Left, Body);
    d.addField(QStringLiteral("InvoiceNo"), QStringLiteral("InvoiceNo"), {16, 0, 20, 4}, {}, Align::Left, Body);
    d.addField(QStringLiteral("InvoiceDate"), QStringLiteral("InvoiceDate"), {37, 0, 14, 4}, QStringLiteral("dd mmm yy"), Align::Left,
               Body);
    d.addField(QStringLiteral("Age"), QStringLiteral("Age"), {52, 0, 9, 4}, {}, Align::Right, Body);
    d.addField(QStringLiteral("InvoiceAmount"), QStringLiteral("InvoiceAmount"), {62, 0, 19, 4}, MoneyFormat, Align::Right, Body);
    const char* fields[5] = {"Owing", "AgePeriod1Amt", "AgePeriod2Amt", "AgePeriod3Amt", "AgePeriod4Amt"};
    for (int i = 0; i < 5; ++i)
        d.addField(QLatin1String(fields[i]), QLatin1String(fields[i]), {AmountX[i], 0, AmountW, 4}, MoneyFormat, Align::Right, Body);

    // Turns the current row's CustomerIndex back into its customer. at() checks the index against
    // data_.customers.
    auto customer = [this](const BandContext& ctx) -> const AgedCustomer& {
        return data_.customers.at(ctx.value(QStringLiteral("CustomerIndex")).toInt());
    };
    Band& gf = band(BandType::GroupFooter);
    gf.addRule(0.5, AmountX[0] + 3, AmountX[4] + AmountW);
    gf.addLabel(QStringLiteral("lblCustomerTotals"), QStringLiteral("Customer Totals:"), {20, 1, 74, 4}, Align::Right, Bold);
    // The own-currency line prints at y 1, and the home-currency line at y 5 below it.
    addAmounts(gf, QStringLiteral("lblTotG"), 1, Bold, [customer](const BandContext& ctx) { return own(customer(ctx)); });
    gf.addLabel(QStringLiteral("lblCustomerTotalsDomestic"), QStringLiteral("Customer Totals (Domestic):"), {20, 5, 74, 4}, Align::Right,
                Bold);
    addAmounts(gf, QStringLiteral("lblTotGD"), 5, Bold, [customer](const BandContext& ctx) { return domestic(customer(ctx)); });
    gf.height = 6.5;
    // 6.5 mm holds the own-currency line only. The extra 4 mm in 10.5 makes room for the
    // home-currency line at y 5.
    showDomesticLine(gf, QStringLiteral("lblCustomerTotalsDomestic"), QStringLiteral("lblTotGD"), 6.5, 10.5, customer);

    // The report totals go in the summary band, after the last group.
    addReportTotals(*this, data_);
    shell::addPrintedFooter(*this);
}

TrptAgedTrialBalance::~TrptAgedTrialBalance() = default;

// One row per customer in data_.customers, including customers the detail report skips because
// they have no invoices.
TrptAgedReceivablesSummary::TrptAgedReceivablesSummary(db::Database& db, const AgingOptions& o, const AgingCaptions& c)
    : data_(agedReceivables(db, o)),
      rows_(std::make_unique<ListRowSource>(
          QStringList{QStringLiteral("CustomerIndex"), QStringLiteral("CustomerNo"), QStringLiteral("CustomerNamePhone")}))
{
    for (int ci = 0; ci < data_.customers.size(); ++ci)
        rows_->append({ci, data_.customers[ci].customerNo, data_.customers[ci].namePhone()});
    addTitle(*this, QStringLiteral("Aged Receivables Summary"), o, c);
    setDataSet(rows_.get());

    shell::addRuledHeadings(*this, withAmountHeadings({{"lblCustomer", "Customer", 0, 20}}));

    auto customer = [this](const BandContext& ctx) -> const AgedCustomer& {
        return data_.customers.at(ctx.value(QStringLiteral("CustomerIndex")).toInt());
    };
    // One customer a line: number, name and phone, its five amounts, and its
    // home-currency line when its currency has a rate.
    Band& d = band(BandType::Detail);
    // The detail band is named CustomerFooter, since each of its lines is a customer's totals.
    d.name = QStringLiteral("CustomerFooter");
    d.addField(QStringLiteral("CustomerNo"), QStringLiteral("CustomerNo"), {0, 0.5, 18, 4}, {}, Align::Left, Body);
    d.addField(QStringLiteral("CustomerNamePhone"), QStringLiteral("CustomerNamePhone"), {19, 0.5, 75, 4}, {}, Align::Left, Body);
    // The own amounts print at y 0.5 and the home-currency amounts at y 4.5, so the band is 5 mm
    // plain and 9 mm converted.
    addAmounts(d, QStringLiteral("lblTotG"), 0.5, Body, [customer](const BandContext& ctx) { return own(customer(ctx)); });
    d.addLabel(QStringLiteral("lblDomestic"), QStringLiteral("Domestic:"), {19, 4.5, 75, 4}, Align::Right, Body);
    addAmounts(d, QStringLiteral("lblTotGD"), 4.5, Body, [customer](const BandContext& ctx) { return domestic(customer(ctx)); });
    d.height = 5;
    showDomesticLine(d, QStringLiteral("lblDomestic"), QStringLiteral("lblTotGD"), 5, 9, customer);

    addReportTotals(*this, data_);
    shell::addPrintedFooter(*this);
}

TrptAgedReceivablesSummary::~TrptAgedReceivablesSummary() = default;

} // namespace kt7::receivables
