#pragma once
// What the AP cheques and AR payments list prints share: the list's rows
// through its own filter and in its order, the party's number and name of
// each row, Yes/No columns, and the report total of the amounts under the
// amount column (shown only when a row printed). Each print lays out its
// own columns.
#include "platform/db/Filter.h"
#include "platform/db/Table.h"
#include "platform/report/DbRowSource.h"
#include "platform/report/Report.h"

#include <QHash>
#include <memory>

namespace kt7::payments {

class PaymentDocumentsReport : public report::Report {
public:
    ~PaymentDocumentsReport() override;

protected:
    struct Setup {
        QString tableName{}; // "APCheq"
        QString dateIndex{}; // the index of the date order (else "ChequeNo")
        QString caption{};   // "AP Cheques", with " (Outstanding)"
        QString partyTable{}, partyIdField{}, partyNoField{}, partyNameField{};
    };
    PaymentDocumentsReport(db::Database& db, const Setup& setup, const db::Filter& filter, bool byChequeNo, bool outstanding);

    // The body font of the rows.
    static report::Font bodyFont();
    // The current row's party number or name; empty without one.
    report::Expression partyText(bool name) const;
    // "Yes" or "No" after a field.
    static report::Expression yesNo(const QString& field);
    // Counts the rows the detail band prints (the total shows only after one).
    void countRows(report::Band& detail);
    // The summary: a rule over the amount column and "Report Total:" with its sum.
    void addReportTotal(double amountLeft, double labelLeft);

private:
    std::unique_ptr<db::Table> table_;
    std::unique_ptr<report::CursorRowSource> rows_;
    QString partyIdField_;
    std::shared_ptr<QHash<int, std::pair<QString, QString>>> parties_;
    bool empty_ = true;
};

} // namespace kt7::payments
