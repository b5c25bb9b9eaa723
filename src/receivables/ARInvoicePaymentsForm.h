#pragma once
// Payment(s) (TfrmARInvoicePayments): the payments applied to one invoice,
// cheque number, date, amount applied and cheque total; a tool window opened
// under the invoices list's current row, freed when closed.
#include "platform/db/Database.h"

#include <QWidget>

class QTableWidget;

namespace kt7::receivables {

class TfrmARInvoicePayments : public QWidget {
    Q_OBJECT
public:
    // Reads the payments of `arInvoiceId`; rowCount() 0 when there are none.
    TfrmARInvoicePayments(db::Database& db, int arInvoiceId, const QString& invoiceNo, QWidget* parent = nullptr);
    int rowCount() const;

    QTableWidget* DBGrid1 = nullptr;
};

} // namespace kt7::receivables
