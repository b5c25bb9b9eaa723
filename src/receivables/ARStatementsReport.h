#pragma once
// Customer statements: for each selected customer, the company's letterhead,
// the customer's address, every open invoice and credit note (posted or not)
// with its due date, the total owing in the customer's currency and the
// customer's statement message. Each statement starts on a page of its own;
// its further pages repeat the heading with the page number within it.
#include "receivables/AgedReceivables.h"

#include "platform/report/Report.h"
#include "platform/report/RowSource.h"

#include <memory>

namespace kt7::receivables {

struct StatementLine {
    QString description; // as typed, else "Invoice" or "Credit Note"
    QString invoiceNo;
    QDate invoiceDate, dueDate;
    Money invoiceAmount, owing;
};

struct StatementCustomer {
    int customerId = 0;
    QString customerNo, customerName, addressLine1;
    QString addressLine2P, addressLine3P, addressLine4P;
    QString currencyName, message;
    Money total;
    QList<StatementLine> lines;
};

// The three address lines under the first: the second line (when there is
// one), the city line ("City, State     Zip") and the country, closed up.
std::array<QString, 3> statementAddress(const QString& addressLine2, const QString& city, const QString& stateProv, const QString& zipCode,
                                        const QString& country);

// The customers that get a statement: without a chosen customer only those
// whose statements are wanted; then the currency, and Min Owing and Min Days Old.
QList<StatementCustomer> statementCustomers(db::Database& db, const AgingOptions& options);

class TrptARStatements : public report::Report {
public:
    TrptARStatements(db::Database& db, const AgingOptions& options);
    ~TrptARStatements() override;
    const QList<StatementCustomer>& customers() const { return customers_; }

private:
    QList<StatementCustomer> customers_;
    std::unique_ptr<report::ListRowSource> rows_;
    int statementPage_ = 0;
    bool linePrinted_ = false;
};

} // namespace kt7::receivables
