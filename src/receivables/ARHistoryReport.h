#pragma once
// The AR history report: per customer, the AR invoices and the customer
// payments (cheques) of a fiscal period, a year or a date range, posted or
// not, with the count and the total of each kind. A document whose customer
// no longer exists is listed with an empty customer.
#include "platform/db/Database.h"
#include "platform/db/Money.h"
#include "platform/report/Report.h"
#include "platform/report/RowSource.h"

#include <QDate>
#include <QList>
#include <QString>
#include <memory>

namespace kt7::receivables {

struct ARHistoryOptions {
    int period = 0;         // 1 to 12; 0: every period
    int year = 0;           // 0: every year
    QDate dateFrom, dateTo; // null: open
    int currencyId = 0;     // the customer's currency
    int customerId = 0;
};

struct ARHistoryLine {
    bool invoice = true; // else a payment
    QString invoiceNo, chequeNo;
    QDate date;
    Money amount;
    QString customerNo, customerName;
};

// Invoices before payments within a customer, each in number order; customers by name.
QList<ARHistoryLine> arHistoryLines(db::Database& db, const ARHistoryOptions& options);

// "Period: 03/2008", "Period: 03", "Period: All 2008"; dates replace it:
// "01 Mar 08 - 31 Mar 08", "From: 01 Mar 08", "To: 31 Mar 08".
QString arHistoryPeriodCaption(const ARHistoryOptions& options);
// "3 invoices   1,234.00" (or "0 invoices"); "cheques" likewise.
QString arHistoryCountText(int count, Money sum, const QString& noun);

class TrptARHistory : public report::Report {
public:
    TrptARHistory(db::Database& db, const ARHistoryOptions& options, const QString& selection = {});
    ~TrptARHistory() override;
    const QList<ARHistoryLine>& lines() const { return lines_; }

private:
    QList<ARHistoryLine> lines_;
    std::unique_ptr<report::ListRowSource> rows_;
};

} // namespace kt7::receivables
