/*
 * Builds the payables reports; the aged summary is the aged report built with summary set. Each
 * constructor reads its rows through the APReportData readers and copies them into an owned list
 * row source, which becomes the data set. It then draws the shared frame, groups by vendor and
 * lays out its bands. The open and aged reports sum per vendor and over the whole report; their
 * group-footer hooks show the domestic line only for vendors with a positive exchange rate and
 * record that in domestic_, which the summary band's hook reads to choose its caption. AP history
 * counts and totals invoices and cheques while copying rows and prints them as fixed labels.
 */
#include "payables/APReports.h"

#include "payables/APReportFrame.h"

namespace kt7::payables {

using namespace report;

namespace {

QVariant moneyValue(Money m) { return QVariant::fromValue(m); }
// An invalid date becomes a null variant, so its field prints blank rather than an invalid date.
QVariant dateValue(const QDate& d) { return d.isValid() ? QVariant(d) : QVariant(); }
const Font kBody{QStringLiteral("Arial"), 8};
const Font kBold{QStringLiteral("Arial"), 8, true};
QString postedMark(bool posted) { return posted ? QString() : QStringLiteral("Not Posted"); }

// The group of a vendor: its name and number together.
QVariant vendorKey(const RowView& r)
{
    // The character with code 1 keeps the parts apart, so name "AB" with number "C" and name "A"
    // with number "BC" give different keys; two vendors sharing a name still form two groups.
    return QString(r.value(QStringLiteral("VendorName")).toString() + QChar(1) + r.value(QStringLiteral("VendorNo")).toString());
}

} // namespace

// ---------------------------------------------------------------- open payables

TrptOpenPayables::TrptOpenPayables(db::Database& db, const APReportOptions& o)
    : rows_(std::make_unique<ListRowSource>(QStringList{"VendorNo", "VendorName", "Posted", "InvoiceNo", "InvoiceDate", "DueDate",
                                                        "InvoiceAmount", "PaidAmount", "Owing", "DiscountAmount", "DiscountDate",
                                                        "ExchangeRate", "OwingDomestic"}))
{
    // Values follow the column order of the name list above; a missing discount stays a null
    // variant and prints blank. ExchangeRate and OwingDomestic have no detail field; they feed the
    // footer hook and the domestic sums.
    for (const APOpenItem& i : readOpenItems(db, o))
        rows_->append({i.vendorNo, i.vendorName, postedMark(i.posted), i.invoiceNo, dateValue(i.invoiceDate), dateValue(i.dueDate),
                       moneyValue(i.invoiceAmount), moneyValue(i.paidAmount), moneyValue(i.owing),
                       i.discountAmount ? moneyValue(*i.discountAmount) : QVariant(), dateValue(i.discountDate), i.exchangeRate,
                       moneyValue(i.owingDomestic)});
    // The list the report reads is owned through rows_, so it lives as long as the report.
    setDataSet(rows_.get());
    addAPReportFrame(*this, QStringLiteral("Open Payables"), apSelectionCaption(db, o), {},
                     {{"Vendor no.", 0, 18},
                      {"Name", 19, 30},
                      {"Invoice no.", 50, 18},
                      {"Date", 69, 14},
                      {"Due", 84, 14},
                      {"Amount", 99, 20, Align::Right},
                      {"Paid", 120, 18, Align::Right},
                      {"Owing", 139, 20, Align::Right},
                      {"Discount", 160, 17, Align::Right},
                      {"Date", 179, 15}});
    // The readers return rows by vendor name then number, the same order as vendorKey, so each
    // vendor's invoices come together in one group.
    setGroup(vendorKey);
    Band& gh = band(BandType::GroupHeader);
    gh.height = 5;
    gh.addField("VendorNo", "VendorNo", {0, 0.5, 18, 4}, {}, Align::Left, kBold);
    gh.addField("VendorName", "VendorName", {19, 0.5, 80, 4}, {}, Align::Left, kBold);
    Band& d = band(BandType::Detail);
    d.height = 4.5;
    // The Posted mark prints under the Name column, since the name appears only in the group
    // header.
    d.addField("Posted", "Posted", {19, 0.2, 30, 4}, {}, Align::Left, kBody);
    d.addField("InvoiceNo", "InvoiceNo", {50, 0.2, 18, 4}, {}, Align::Left, kBody);
    d.addField("InvoiceDate", "InvoiceDate", {69, 0.2, 14, 4}, APDateFormat, Align::Left, kBody);
    d.addField("DueDate", "DueDate", {84, 0.2, 14, 4}, APDateFormat, Align::Left, kBody);
    d.addField("InvoiceAmount", "InvoiceAmount", {99, 0.2, 20, 4}, APMoneyFormat, Align::Right, kBody);
    d.addField("PaidAmount", "PaidAmount", {120, 0.2, 18, 4}, APMoneyFormat, Align::Right, kBody);
    d.addField("Owing", "Owing", {139, 0.2, 20, 4}, APMoneyFormat, Align::Right, kBody);
    d.addField("DiscountAmount", "DiscountAmount", {160, 0.2, 17, 4}, APMoneyFormat, Align::Right, kBody);
    d.addField("DiscountDate", "DiscountDate", {179, 0.2, 15, 4}, APDateFormat, Align::Left, kBody);

    // Owing and OwingDomestic restart at each vendor; ReportDomestic never resets, so the report
    // total adds domestic amounts only, which lets vendors in different currencies be added
    // together.
    addSum("Owing", "Owing", Reset::Group);
    addSum("OwingDomestic", "OwingDomestic", Reset::Group);
    addSum("ReportDomestic", "OwingDomestic", Reset::Never);
    Band& gf = band(BandType::GroupFooter);
    gf.addRule(0.5, 139, 159);
    gf.addLabel("lblVendorTotal", "Vendor Total:", {99, 1, 38, 4}, Align::Right, kBold);
    gf.addSumField("VendorTotal", "Owing", {139, 1, 20, 4}, APMoneyFormat, Align::Right, kBold);
    gf.addLabel("lblVendorTotalDomestic", "Vendor Total (Domestic):", {90, 5.5, 47, 4}, Align::Right, kBold);
    gf.addSumField("VendorTotalDomestic", "OwingDomestic", {139, 5.5, 20, 4}, APMoneyFormat, Align::Right, kBold);
    // The rate is read from the group's row: 0 or less gives a 6 high band without the domestic
    // line, otherwise 10 high with it. Once one vendor is rated, domestic_ stays true for the rest
    // of the run.
    gf.beforePrint = [this](BandContext& c) {
        // The domestic line shows for a vendor whose currency has a rate.
        const bool rated = c.value("ExchangeRate").toDouble() > 0;
        c.band.height = rated ? 10 : 6;
        c.band.element("lblVendorTotalDomestic").visible = rated;
        c.band.element("VendorTotalDomestic").visible = rated;
        if (rated) domestic_ = true;
        return true;
    };
    Band& s = band(BandType::Summary);
    s.height = 7;
    s.addLabel("lblReportTotal", "Report Total:", {90, 2, 47, 4}, Align::Right, kBold);
    s.addSumField("ReportTotal", "ReportDomestic", {139, 2, 20, 4}, APMoneyFormat, Align::Right, kBold);
    // Runs after the vendor footers, so domestic_ already tells whether a domestic line printed;
    // the total is the domestic sum either way, and only the caption changes.
    s.beforePrint = [this](BandContext& c) {
        c.band.element("lblReportTotal").text = domestic_ ? QStringLiteral("Report Total (Domestic):") : QStringLiteral("Report Total:");
        return true;
    };
}

// ---------------------------------------------------------------- aged payables

TrptAgedPayables::TrptAgedPayables(db::Database& db, const APReportOptions& o, bool summary)
    : rows_(std::make_unique<ListRowSource>(QStringList{"VendorNo", "VendorName", "VendorNamePhone", "Posted", "InvoiceNo", "InvoiceDate",
                                                        "Age", "InvoiceAmount", "Owing", "AgePeriod1Amt", "AgePeriod2Amt", "AgePeriod3Amt",
                                                        "AgePeriod4Amt", "ExchangeRate", "OwingDomestic", "AgePeriod1AmtDomestic",
                                                        "AgePeriod2AmtDomestic", "AgePeriod3AmtDomestic", "AgePeriod4AmtDomestic"}))
{
    // Owing goes into just the age column agingColumn chose, leaving the other three null; an
    // invoice 45 days old (column 2) owing 100 gets AgePeriod2Amt 100 and three blanks. The
    // domestic ages follow the same column.
    for (const APOpenItem& i : readOpenItems(db, o)) {
        QVariantList row{i.vendorNo,
                         i.vendorName,
                         QString(i.vendorName + QStringLiteral("   ") + i.phone),
                         postedMark(i.posted),
                         i.invoiceNo,
                         dateValue(i.invoiceDate),
                         i.age,
                         moneyValue(i.invoiceAmount),
                         moneyValue(i.owing)};
        // With the nine values above, these four fill positions 10 to 13 of the name list; the
        // order of appends must match that list.
        for (int c = 1; c <= 4; ++c) row << (c == i.column ? moneyValue(i.owing) : QVariant());
        row << i.exchangeRate << moneyValue(i.owingDomestic);
        for (int c = 1; c <= 4; ++c) row << (c == i.column ? moneyValue(i.owingDomestic) : QVariant());
        rows_->append(row);
    }
    setDataSet(rows_.get());
    const QString title = summary ? QStringLiteral("Aged Payables Summary") : QStringLiteral("Aged Payables");
    // The as-of date prints as the frame's middle caption, in the reports' date format.
    const QString asOf = QStringLiteral("Aged as of: ") + report::formatDate(APDateFormat, o.asOf);
    // The five money columns: owing and the four ages.
    const double x0 = summary ? 95 : 95;
    // The columns stand 20 apart, 95, 115, 135, 155 and 175, each 19 wide; index 0 is owing and
    // indices 1 to 4 match age columns 1 to 4.
    QList<double> money{x0, x0 + 20, x0 + 40, x0 + 60, x0 + 80};
    if (summary) {
        addAPReportFrame(*this, title, apSelectionCaption(db, o), asOf,
                         {{"Vendor", 0, 90},
                          {"Owing", money[0], 19, Align::Right},
                          {"Current", money[1], 19, Align::Right},
                          {"Over 30", money[2], 19, Align::Right},
                          {"Over 60", money[3], 19, Align::Right},
                          {"Over 90", money[4], 19, Align::Right}});
    } else {
        addAPReportFrame(*this, title, apSelectionCaption(db, o), asOf,
                         {{"Vendor", 0, 24},
                          {"Invoice no.", 25, 18},
                          {"Date", 44, 14},
                          {"Age", 59, 10, Align::Right},
                          {"Amount", 71, 22, Align::Right},
                          {"Owing", money[0], 19, Align::Right},
                          {"Current", money[1], 19, Align::Right},
                          {"Over 30", money[2], 19, Align::Right},
                          {"Over 60", money[3], 19, Align::Right},
                          {"Over 90", money[4], 19, Align::Right}});
    }
    setGroup(vendorKey);
    Band& gh = band(BandType::GroupHeader);
    Band& d = band(BandType::Detail);
    // Header and detail get height 0 and no fields, so only the group footer prints, one line per
    // vendor.
    if (summary) {
        gh.height = 0;
        d.height = 0; // nothing per invoice
    } else {
        gh.height = 5;
        gh.addField("VendorNo", "VendorNo", {0, 0.5, 24, 4}, {}, Align::Left, kBold);
        gh.addField("VendorNamePhone", "VendorNamePhone", {25, 0.5, 120, 4}, {}, Align::Left, kBold);
        d.height = 4.5;
        d.addField("Posted", "Posted", {0, 0.2, 24, 4}, {}, Align::Left, kBody);
        d.addField("InvoiceNo", "InvoiceNo", {25, 0.2, 18, 4}, {}, Align::Left, kBody);
        d.addField("InvoiceDate", "InvoiceDate", {44, 0.2, 14, 4}, APDateFormat, Align::Left, kBody);
        d.addField("Age", "Age", {59, 0.2, 10, 4}, {}, Align::Right, kBody);
        d.addField("InvoiceAmount", "InvoiceAmount", {71, 0.2, 22, 4}, APMoneyFormat, Align::Right, kBody);
        d.addField("Owing", "Owing", {money[0], 0.2, 19, 4}, APMoneyFormat, Align::Right, kBody);
        for (int c = 1; c <= 4; ++c)
            d.addField(QStringLiteral("AgePeriod%1Amt").arg(c), QStringLiteral("AgePeriod%1Amt").arg(c), {money[c], 0.2, 19, 4},
                       APMoneyFormat, Align::Right, kBody);
    }
    const QStringList own{"Owing", "AgePeriod1Amt", "AgePeriod2Amt", "AgePeriod3Amt", "AgePeriod4Amt"};
    const QStringList home{"OwingDomestic", "AgePeriod1AmtDomestic", "AgePeriod2AmtDomestic", "AgePeriod3AmtDomestic",
                           "AgePeriod4AmtDomestic"};
    // Per money column: a vendor sum in the vendor's currency, a vendor domestic sum, and a
    // never-reset sum named "Report" plus the domestic name, which the summary band prints.
    for (int c = 0; c < 5; ++c) {
        addSum(own[c], own[c], Reset::Group);
        addSum(home[c], home[c], Reset::Group);
        addSum(QStringLiteral("Report") + home[c], home[c], Reset::Never);
    }
    Band& gf = band(BandType::GroupFooter);
    // Summary footers use 0.5 and 4.5; detail footers leave room for the rules at 0.5 and use 1
    // and 5.5.
    const double line1 = summary ? 0.5 : 1, line2 = summary ? 4.5 : 5.5;
    if (summary) {
        gf.addField("VendorNo", "VendorNo", {0, line1, 20, 4}, {}, Align::Left, kBody);
        gf.addField("VendorNamePhone", "VendorNamePhone", {21, line1, 73, 4}, {}, Align::Left, kBody);
    } else {
        // Each rule runs from 2 past the column's x to its right edge at x + 19.
        for (int c = 0; c < 5; ++c) gf.addRule(0.5, money[c] + 2, money[c] + 19);
    }
    const QString caption = summary ? QStringLiteral("Domestic:") : QStringLiteral("Vendor Totals (Domestic):");
    // Only the detail layout labels the currency line; in the summary that line begins with the
    // vendor number and name.
    if (!summary) gf.addLabel("lblVendorTotals", "Vendor Totals:", {40, line1, 53, 4}, Align::Right, kBold);
    gf.addLabel("lblVendorTotalsDomestic", caption, {40, line2, 53, 4}, Align::Right, kBold);
    for (int c = 0; c < 5; ++c) {
        gf.addSumField(QStringLiteral("Vendor") + own[c], own[c], {money[c], line1, 19, 4}, APMoneyFormat, Align::Right,
                       summary ? kBody : kBold);
        gf.addSumField(QStringLiteral("Vendor") + home[c], home[c], {money[c], line2, 19, 4}, APMoneyFormat, Align::Right,
                       summary ? kBody : kBold);
    }
    // home is captured by value, as the hook runs after the constructor returns. Heights: summary
    // 9 rated or 5 not, detail 10 or 6. Only the domestic line is hidden; the currency line prints
    // for every vendor.
    gf.beforePrint = [this, summary, home](BandContext& c) {
        const bool rated = c.value("ExchangeRate").toDouble() > 0;
        c.band.height = summary ? (rated ? 9 : 5) : (rated ? 10 : 6);
        c.band.element("lblVendorTotalsDomestic").visible = rated;
        for (const QString& h : home) c.band.element(QStringLiteral("Vendor") + h).visible = rated;
        if (rated) domestic_ = true;
        return true;
    };
    Band& s = band(BandType::Summary);
    s.height = 8;
    s.addRule(0.5, money[0] + 2, money[4] + 19);
    s.addLabel("lblReportTotals", "Report Totals:", {20, 2, 73, 4}, Align::Right, kBold);
    for (int c = 0; c < 5; ++c)
        s.addSumField(QStringLiteral("Report") + home[c], QStringLiteral("Report") + home[c], {money[c], 2, 19, 4}, APMoneyFormat,
                      Align::Right, kBold);
    // The amounts are domestic sums whatever the caption; it says Domestic once any vendor footer
    // was rated.
    s.beforePrint = [this](BandContext& c) {
        c.band.element("lblReportTotals").text = domestic_ ? QStringLiteral("Report Totals (Domestic):") : QStringLiteral("Report Totals:");
        return true;
    };
}

// ---------------------------------------------------------------- AP history

TrptAPHistory::TrptAPHistory(db::Database& db, const APReportOptions& o)
    : rows_(std::make_unique<ListRowSource>(
        QStringList{"RecordType", "VendorNo", "VendorName", "InvoiceNo", "ChequeNo", "InvChqDate", "Amount"}))
{
    // One pass copies the rows and counts them; any record type other than "I" counts as a cheque.
    const QList<APHistoryRow> rows = readAPHistory(db, o);
    int invoices = 0, cheques = 0;
    Money invoiceTotal, chequeTotal;
    for (const APHistoryRow& r : rows) {
        rows_->append({r.recordType, r.vendorNo, r.vendorName, r.invoiceNo, r.chequeNo ? QVariant(*r.chequeNo) : QVariant(),
                       dateValue(r.date), moneyValue(r.amount)});
        if (r.recordType == QLatin1String("I")) {
            ++invoices;
            invoiceTotal += r.amount;
        } else {
            ++cheques;
            chequeTotal += r.amount;
        }
    }
    setDataSet(rows_.get());
    addAPReportFrame(*this, QStringLiteral("AP History"), apSelectionCaption(db, o), apPeriodCaption(o.period, o.year),
                     {{"Vendor no.", 0, 20},
                      {"Name", 21, 60},
                      {"Invoice no.", 82, 22},
                      {"Cheque no.", 105, 22, Align::Right},
                      {"Date", 130, 18},
                      {"Amount", 150, 30, Align::Right}});
    setGroup(vendorKey);
    Band& gh = band(BandType::GroupHeader);
    gh.height = 5;
    gh.addField("VendorNo", "VendorNo", {0, 0.5, 20, 4}, {}, Align::Left, kBold);
    gh.addField("VendorName", "VendorName", {21, 0.5, 60, 4}, {}, Align::Left, kBold);
    Band& d = band(BandType::Detail);
    d.height = 4.5;
    d.addField("InvoiceNo", "InvoiceNo", {82, 0.2, 22, 4}, {}, Align::Left, kBody);
    d.addField("ChequeNo", "ChequeNo", {105, 0.2, 22, 4}, {}, Align::Right, kBody);
    d.addField("InvChqDate", "InvChqDate", {130, 0.2, 18, 4}, APDateFormat, Align::Left, kBody);
    d.addField("Amount", "Amount", {150, 0.2, 30, 4}, APMoneyFormat, Align::Right, kBody);
    // The counts and totals are computed before the report runs and printed as plain labels, not
    // running sums; the cheque line sits 5 below the invoice line.
    Band& s = band(BandType::Summary);
    s.height = 14;
    s.addLabel("lblReportTotals", "Report Totals:", {21, 2, 40, 4}, Align::Left, kBold);
    // apHistoryCountLine drops the total when the count is below 1, so a period without invoices
    // reads "0 invoices".
    s.addLabel("lblInvoices", apHistoryCountLine(invoices, invoiceTotal, QStringLiteral("invoices")), {82, 2, 98, 4}, Align::Left, kBold);
    s.addLabel("lblCheques", apHistoryCountLine(cheques, chequeTotal, QStringLiteral("cheques")), {82, 7, 98, 4}, Align::Left, kBold);
}

} // namespace kt7::payables
