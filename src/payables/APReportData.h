#pragma once
// What the four payables reports print, read with bound conditions (the
// chosen currency, vendor, period) and computed here so that the layouts only
// place it: the open invoices with their domestic amounts and their age
// columns, and a period's invoices and cheques.
#include "platform/db/Database.h"
#include "platform/db/Money.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace kt7::payables {

struct APReportOptions {
    std::optional<int> currencyId; // none: all currencies
    std::optional<int> vendorId;   // none: all vendors
    QDate asOf;                    // the aged reports
    int period = 0, year = 0;      // AP history
};

// The age column of an invoice: 1 (30 days or less, also negative), 2 (31 to
// 60), 3 (61 to 90), 4 (91 and more).
int agingColumn(int age);

// One open invoice (owing not 0) of the open-item reports.
struct APOpenItem {
    int vendorId = 0;
    QString vendorNo, vendorName, phone;
    double exchangeRate = 0;
    QString invoiceNo;
    QDate invoiceDate, dueDate, discountDate;
    kt7::Money invoiceAmount, paidAmount, owing;
    std::optional<kt7::Money> discountAmount;
    bool posted = false;
    // Computed.
    kt7::Money owingDomestic;
    int age = 0;    // as-of date minus invoice date
    int column = 1; // agingColumn(age)
};
// Ordered by vendor name, vendor number, invoice date and number; invoices of a
// vendor whose currency row is missing are left out.
QList<APOpenItem> readOpenItems(db::Database& db, const APReportOptions& options);

struct APHistoryRow {
    QString recordType; // "I" invoice, "P" cheque
    QString invoiceNo;
    std::optional<int> chequeNo;
    QDate date;
    kt7::Money amount;
    QString vendorNo, vendorName;
};
// The period's invoices and cheques, posted or not, void or not; by vendor
// name, invoices before cheques.
QList<APHistoryRow> readAPHistory(db::Database& db, const APReportOptions& options);

// "     Currency: <name>" and/or "     Vendor: <name>".
QString apSelectionCaption(db::Database& db, const APReportOptions& options);
// "Period: 03/2008".
QString apPeriodCaption(int period, int year);
// "<n> invoices   <total>" ("<n> invoices" when below 1); likewise cheques.
QString apHistoryCountLine(int count, kt7::Money total, const QString& noun);

} // namespace kt7::payables
