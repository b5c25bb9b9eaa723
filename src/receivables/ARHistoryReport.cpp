/*
 * Builds the AR history report. One query reads invoices and customer payments together, with each
 * half filtered by the same options under its own parameter names. The constructor reads those
 * lines once and copies them into a list row source keyed by customer, counting and summing
 * invoices and cheques in the same pass. It then lays out the title, the ruled headings, a group
 * header per customer, the detail band, and a summary band whose labels carry those totals.
 */
#include "receivables/ARHistoryReport.h"

#include "platform/db/Query.h"
#include "platform/report/Format.h"
#include "shell/ReportSetup.h"

namespace kt7::receivables {

using namespace report;

namespace {

// Shared by the detail amounts and the summary totals, so both print alike.
const QString MoneyFormat = QStringLiteral("#,###,##0.00#;(#,###,##0.00#)");

// The WHERE line of one half: `p` is the document's alias, `dateField` its date.
QString whereLine(const ARHistoryOptions& o, const QString& p, const QString& dateField, const QString& half)
{
    // A condition is added only for an option that is set, so zero IDs, a non-positive year or
    // period, and invalid dates add nothing; with every option at its default the half gets no
    // WHERE at all.
    QStringList c;
    // The parameter name ends in `half`, so for year 2008 the invoice half gets (I."GLYear" =
    // :YearI) and the payment half gets (P."GLYear" = :YearP).
    if (o.year > 0) c << QStringLiteral(R"((%1."GLYear" = :Year%2))").arg(p, half);
    if (o.period > 0) c << QStringLiteral(R"((%1."GLPeriod" = :Period%2))").arg(p, half);
    if (o.dateFrom.isValid()) c << QStringLiteral(R"((%1."%2" >= :DateFrom%3))").arg(p, dateField, half);
    if (o.dateTo.isValid()) c << QStringLiteral(R"((%1."%2" <= :DateTo%3))").arg(p, dateField, half);
    // The currency test is on the joined customer, so once a currency is set, a document with no
    // matching customer row gives NULL here and drops out.
    if (o.currencyId) c << QStringLiteral(R"((C."CurrencyID" = :CurrencyID%1))").arg(half);
    if (o.customerId) c << QStringLiteral(R"((%1."CustomerID" = :CustomerID%2))").arg(p, half);
    return c.isEmpty() ? QString() : QStringLiteral("WHERE ") + c.join(QStringLiteral(" AND "));
}

// This must test the same options as whereLine, because every placeholder it writes needs a value
// bound under exactly that name.
void bindHalf(db::Query& q, const ARHistoryOptions& o, const QString& half)
{
    if (o.year > 0) q.bind(QStringLiteral("Year") + half, o.year);
    if (o.period > 0) q.bind(QStringLiteral("Period") + half, o.period);
    if (o.dateFrom.isValid()) q.bind(QStringLiteral("DateFrom") + half, o.dateFrom);
    if (o.dateTo.isValid()) q.bind(QStringLiteral("DateTo") + half, o.dateTo);
    if (o.currencyId) q.bind(QStringLiteral("CurrencyID") + half, o.currencyId);
    if (o.customerId) q.bind(QStringLiteral("CustomerID") + half, o.customerId);
}

} // namespace

QList<ARHistoryLine> arHistoryLines(db::Database& db, const ARHistoryOptions& o)
{
    // Both halves in full (UNION ALL): two equal payments both count.
    db::Query q(db);
    // Columns are read back by position below, so the select order matters. LOWER(COALESCE(...))
    // sorts case aside and puts documents with no customer first, and 'I' before 'P' puts invoices
    // ahead of payments within a customer.
    q.lines()
        << R"(SELECT u."RecordType", u."InvoiceNo", u."ChequeNo", u."InvPmtDate", u."Amount", u."CustomerNo", u."CustomerName" FROM ()"
        << R"(SELECT 'I' AS "RecordType", I."InvoiceNo" AS "InvoiceNo", '' AS "ChequeNo", I."InvoiceDate" AS "InvPmtDate",)"
        << R"(I."InvoiceAmount" AS "Amount", C."CustomerNo" AS "CustomerNo", C."CustomerName" AS "CustomerName")"
        << R"(FROM "ARInv" I LEFT OUTER JOIN "Customer" C ON I."CustomerID" = C."CustomerID")"
        << whereLine(o, QStringLiteral("I"), QStringLiteral("InvoiceDate"), QStringLiteral("I")) << R"(UNION ALL)"
        << R"(SELECT 'P', '', P."ChequeNo", P."PaymentDate", P."ChequeAmount", C."CustomerNo", C."CustomerName")"
        << R"(FROM "ARPmt" P LEFT OUTER JOIN "Customer" C ON P."CustomerID" = C."CustomerID")"
        << whereLine(o, QStringLiteral("P"), QStringLiteral("PaymentDate"), QStringLiteral("P"))
        << R"() u ORDER BY LOWER(COALESCE(u."CustomerName", '')), LOWER(COALESCE(u."CustomerNo", '')), u."RecordType",)"
        << R"(LOWER(COALESCE(u."InvoiceNo", '')), LOWER(COALESCE(u."ChequeNo", '')))";
    // Each half has its own placeholders, so the options are bound twice, once per suffix.
    bindHalf(q, o, QStringLiteral("I"));
    bindHalf(q, o, QStringLiteral("P"));
    QList<ARHistoryLine> out;
    for (q.open(); q.next();) {
        ARHistoryLine l;
        // Any RecordType other than 'I' comes from the payment half.
        l.invoice = q.value(0).toString() == QLatin1String("I");
        l.invoiceNo = q.value(1).toString();
        l.chequeNo = q.value(2).toString();
        // The date alone is read by name through asDate; the other columns are read by position.
        l.date = q.asDate(QStringLiteral("InvPmtDate"));
        // The Amount column is read as a whole count of Money units.
        l.amount = Money::fromUnits(q.value(4).toLongLong());
        l.customerNo = q.value(5).toString();
        l.customerName = q.value(6).toString();
        out.append(l);
    }
    return out;
}

QString arHistoryPeriodCaption(const ARHistoryOptions& o)
{
    // Dates take precedence over the period, and the period over the year. Period 3 with year 2008
    // gives "Period: 03/2008"; period 3 alone gives "Period: 03".
    const QString dd = QStringLiteral("dd mmm yy");
    if (o.dateFrom.isValid() && o.dateTo.isValid()) return formatDate(dd, o.dateFrom) + QStringLiteral(" - ") + formatDate(dd, o.dateTo);
    if (o.dateFrom.isValid()) return QStringLiteral("From: ") + formatDate(dd, o.dateFrom);
    if (o.dateTo.isValid()) return QStringLiteral("To: ") + formatDate(dd, o.dateTo);
    if (o.period > 0) {
        QString s = QStringLiteral("Period: %1").arg(o.period, 2, 10, QLatin1Char('0'));
        if (o.year > 0) s += QStringLiteral("/%1").arg(o.year);
        return s;
    }
    if (o.year > 0) return QStringLiteral("Period: All %1").arg(o.year);
    return QString();
}

QString arHistoryCountText(int count, Money sum, const QString& noun)
{
    // A count under 1 prints no sum. Three invoices give "3 invoices   " followed by the formatted
    // total.
    if (count < 1) return QStringLiteral("%1 %2").arg(count).arg(noun);
    return QStringLiteral("%1 %2   ").arg(count).arg(noun) + formatFloat(MoneyFormat, sum);
}

TrptARHistory::TrptARHistory(db::Database& db, const ARHistoryOptions& o, const QString& selection)
    : lines_(arHistoryLines(db, o)),
      rows_(std::make_unique<ListRowSource>(
          QStringList{QStringLiteral("CustomerKey"), QStringLiteral("CustomerNo"), QStringLiteral("CustomerName"),
                      QStringLiteral("InvoiceNo"), QStringLiteral("ChequeNo"), QStringLiteral("InvPmtDate"), QStringLiteral("Amount")}))
{
    // Totals come from the lines themselves, in the same pass that copies them into rows.
    int invoices = 0, cheques = 0;
    Money invoiceSum, chequeSum;
    for (const ARHistoryLine& l : lines_) {
        // The group key joins number and name with a newline, so the group breaks when either one
        // changes; a document with no customer gets the key "\n".
        rows_->append({QVariant(l.customerNo + QLatin1Char('\n') + l.customerName), l.customerNo, l.customerName, l.invoiceNo, l.chequeNo,
                       l.date, QVariant::fromValue(l.amount)});
        if (l.invoice) {
            ++invoices;
            invoiceSum += l.amount;
        } else {
            ++cheques;
            chequeSum += l.amount;
        }
    }
    shell::setUpPage(*this, QStringLiteral("AR History"));
    printIfEmpty = true;
    // The report is given a raw pointer; rows_ owns the row source for as long as the report
    // lives.
    setDataSet(rows_.get());

    const Font bold{QStringLiteral("Arial"), 8, true};
    const Font body{QStringLiteral("Arial"), 8};
    Band& t = shell::addTitleOverCaption(*this, QStringLiteral("lblPeriod"), arHistoryPeriodCaption(o), 80);
    t.addLabel(QStringLiteral("lblSelection"), selection, {80, 9, 110, 5}, Align::Right, body);

    shell::addRuledHeadings(*this, {{"lblCustomer", "Customer", 0, 20},
                                    {"lblName", "Name", 22, 60},
                                    {"lblInvoiceNo", "Invoice no.", 84, 24},
                                    {"lblChequeNo", "Cheque no.", 110, 22},
                                    {"lblDate", "Date", 134, 18},
                                    {"lblAmount", "Amount", 160, 30, Align::Right}});

    // The query's order by customer name, then number, keeps each customer's rows consecutive, so
    // each key forms one group.
    setGroup(QStringLiteral("CustomerKey"));
    Band& g = band(BandType::GroupHeader);
    g.height = 5.5;
    g.addField(QStringLiteral("CustomerNo"), QStringLiteral("CustomerNo"), {0, 1, 20, 4}, {}, Align::Left, bold);
    g.addField(QStringLiteral("CustomerName"), QStringLiteral("CustomerName"), {22, 1, 60, 4}, {}, Align::Left, bold);

    Band& d = band(BandType::Detail);
    d.height = 4;
    d.addField(QStringLiteral("InvoiceNo"), QStringLiteral("InvoiceNo"), {84, 0, 24, 4}, {}, Align::Left, body);
    d.addField(QStringLiteral("ChequeNo"), QStringLiteral("ChequeNo"), {110, 0, 22, 4}, {}, Align::Left, body);
    d.addField(QStringLiteral("InvPmtDate"), QStringLiteral("InvPmtDate"), {134, 0, 18, 4}, QStringLiteral("dd mmm yy"), Align::Left, body);
    d.addField(QStringLiteral("Amount"), QStringLiteral("Amount"), {160, 0, 30, 4}, MoneyFormat, Align::Right, body);

    Band& s = band(BandType::Summary);
    s.height = 12;
    s.addRule(1, 0, 190);
    s.addLabel(QStringLiteral("lblReportTotals"), QStringLiteral("Report Totals:"), {22, 2, 40, 4}, Align::Left, bold);
    // The summary texts are fixed here from the counts gathered above, not computed as the report
    // prints.
    s.addLabel(QStringLiteral("lblInvoiceTotals"), arHistoryCountText(invoices, invoiceSum, QStringLiteral("invoices")), {84, 2, 106, 4},
               Align::Left, bold);
    s.addLabel(QStringLiteral("lblChequeTotals"), arHistoryCountText(cheques, chequeSum, QStringLiteral("cheques")), {84, 6.5, 106, 4},
               Align::Left, bold);
    shell::addPrintedFooter(*this);
}

TrptARHistory::~TrptARHistory() = default;

} // namespace kt7::receivables
