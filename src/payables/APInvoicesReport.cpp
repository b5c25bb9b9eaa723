/*
 * Builds the AP invoices print by reading the invoice table into an in-memory row list, then
 * laying out a list frame whose detail fields name those row columns. Vendor number and name come
 * from one query over Vendor, looked up for each invoice. Each row holds its values already
 * formatted, except the two amounts, which stay money so the summary can total them. The table
 * walk uses the index and filter the caller passes, so the order and rows follow the list the
 * caller shows.
 */
#include "payables/APInvoicesReport.h"

#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/report/Format.h"
#include "platform/report/Report.h"
#include "shell/ReportSetup.h"

#include <QHash>

namespace kt7::payables {
namespace {

// Uses the same short date pattern as the list window's grid.
QString shortDate(const QDate& d) { return report::formatDate(QStringLiteral("dd mmm yy"), d); }

class TrptAPInvoices : public report::Report {
public:
    // The string list names the row columns in order; every appended row must give its values in
    // that same order.
    TrptAPInvoices(db::Database& db, const QString& indexName, const db::Filter& filter, bool outstanding)
        : rows_(QStringList{QStringLiteral("InvoiceDate"), QStringLiteral("VendorNo"), QStringLiteral("VendorName"),
                            QStringLiteral("InvoiceNo"), QStringLiteral("InvoiceAmount"), QStringLiteral("Owing"),
                            QStringLiteral("DueDate"), QStringLiteral("Periodppyyyy"), QStringLiteral("Posted")})
    {
        using namespace report;
        QHash<int, std::pair<QString, QString>> vendors; // number and name
        {
            db::Query q(db);
            q.lines() << R"(SELECT "VendorID", "VendorNo", "VendorName" FROM "Vendor")";
            for (q.open(); q.next();) vendors.insert(q.asInteger("VendorID"), {q.asString("VendorNo"), q.asString("VendorName")});
        }
        db::Table t(db, QStringLiteral("APInv.DAT"));
        t.setIndex(indexName);
        t.setFilter(filter);
        for (t.open(); !t.eof(); t.next()) {
            const QVariant vendorId = t.value(QStringLiteral("VendorID"));
            // A null VendorID, or one the vendor query did not return, gives an empty number and
            // name.
            const auto [vendorNo, vendorName] = vendorId.isNull() ? std::pair<QString, QString>() : vendors.value(vendorId.toInt());
            const QVariant p = t.value(QStringLiteral("GLPeriod"));
            rows_.append(
                {shortDate(t.asDate(QStringLiteral("InvoiceDate"))), vendorNo, vendorName, t.asString(QStringLiteral("InvoiceNo")),
                 QVariant::fromValue(t.asMoney(QStringLiteral("InvoiceAmount"))), QVariant::fromValue(t.asMoney(QStringLiteral("Owing"))),
                 shortDate(t.asDate(QStringLiteral("DueDate"))),
                 p.isNull() || !p.isValid() ? QString() : p.toString() + QLatin1Char('/') + t.value(QStringLiteral("GLYear")).toString(),
                 t.asBoolean(QStringLiteral("Posted")) ? QStringLiteral("Yes") : QStringLiteral("No")});
        }
        // The report reads rows_, so rows_ must be filled before this call and must outlive the
        // report, which it does as a member.
        setDataSet(&rows_);
        const QString title = outstanding ? QStringLiteral("AP Invoices (Outstanding)") : QStringLiteral("AP Invoices");
        // Each heading gives a name, a caption, a left position and a width; the detail fields
        // below reuse the same positions and widths so each value sits under its heading.
        Band& detail = shell::addListFrame(*this, title,
                                           {{QStringLiteral("lblDate"), QStringLiteral("Date"), 0, 15},
                                            {QStringLiteral("lblVendorNo"), QStringLiteral("Vendor no."), 16, 18},
                                            {QStringLiteral("lblName"), QStringLiteral("Name"), 35, 45},
                                            {QStringLiteral("lblInvoiceNo"), QStringLiteral("Invoice no."), 81, 18},
                                            {QStringLiteral("lblAmount"), QStringLiteral("Amount"), 100, 22, Align::Right},
                                            {QStringLiteral("lblOwing"), QStringLiteral("Owing"), 123, 22, Align::Right},
                                            {QStringLiteral("lblDue"), QStringLiteral("Due"), 147, 15},
                                            {QStringLiteral("lblPeriod"), QStringLiteral("Period"), 163, 14, Align::Right},
                                            {QStringLiteral("lblPosted"), QStringLiteral("Posted"), 179, 12, Align::Center}});
        detail.addField(QStringLiteral("InvoiceDate"), QStringLiteral("InvoiceDate"), {0, 0.5, 15, 4});
        detail.addField(QStringLiteral("VendorNo"), QStringLiteral("VendorNo"), {16, 0.5, 18, 4});
        detail.addField(QStringLiteral("VendorName"), QStringLiteral("VendorName"), {35, 0.5, 45, 4});
        detail.addField(QStringLiteral("InvoiceNo"), QStringLiteral("InvoiceNo"), {81, 0.5, 18, 4});
        detail.addField(QStringLiteral("InvoiceAmount"), QStringLiteral("InvoiceAmount"), {100, 0.5, 22, 4}, DebitCreditFormat,
                        Align::Right);
        detail.addField(QStringLiteral("Owing"), QStringLiteral("Owing"), {123, 0.5, 22, 4}, DebitCreditFormat, Align::Right);
        detail.addField(QStringLiteral("DueDate"), QStringLiteral("DueDate"), {147, 0.5, 15, 4});
        detail.addField(QStringLiteral("Periodppyyyy"), QStringLiteral("Periodppyyyy"), {163, 0.5, 14, 4}, {}, Align::Right);
        detail.addField(QStringLiteral("Posted"), QStringLiteral("Posted"), {179, 0.5, 12, 4}, {}, Align::Center);
        // Sums and the summary band are added only when at least one invoice was read, so an empty
        // report has no totals line.
        if (rows_.size() > 0) {
            // Reset::Never keeps the sums running across the whole report, so they give grand
            // totals.
            addSum(QStringLiteral("InvoiceAmount"), QStringLiteral("InvoiceAmount"), Reset::Never);
            addSum(QStringLiteral("Owing"), QStringLiteral("Owing"), Reset::Never);
            Band& summary = band(BandType::Summary);
            summary.height = 7;
            summary.addRule(0.5, 100, 145);
            const Font bold{QStringLiteral("Arial"), 8, true};
            summary.addLabel(QStringLiteral("lblReportTotals"), QStringLiteral("Report Totals:"), {35, 1.5, 40, 4}, Align::Left, bold);
            summary.addSumField(QStringLiteral("lblTotalAmount"), QStringLiteral("InvoiceAmount"), {100, 1.5, 22, 4}, DebitCreditFormat,
                                Align::Right, bold);
            summary.addSumField(QStringLiteral("lblTotalOwing"), QStringLiteral("Owing"), {123, 1.5, 22, 4}, DebitCreditFormat,
                                Align::Right, bold);
        }
    }

private:
    report::ListRowSource rows_;
};

} // namespace

void previewAPInvoices(db::Database& db, const QString& indexName, const db::Filter& filter, bool outstanding)
{
    // The factory lambda captures the arguments by reference, so they must stay alive until
    // previewReport has built the report.
    shell::previewReport([&] { return std::make_unique<TrptAPInvoices>(db, indexName, filter, outstanding); });
}

} // namespace kt7::payables
