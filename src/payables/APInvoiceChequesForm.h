#pragma once
// The cheques that paid one invoice, whatever their state: "Cheque no.",
// "Date", "Payment", "Cheque Total". Created per use, freed on close.
// The invoices list opens it under its current row.
#include "platform/db/Database.h"

#include <QDialog>

class QTableWidget;

namespace kt7::payables {

class TfrmAPInvoiceCheques : public QDialog {
    Q_OBJECT
public:
    // Reads the cheques of the invoice; rowCount() 0 when there are none.
    TfrmAPInvoiceCheques(db::Database& db, int apInvoiceId, const QString& invoiceNo, QWidget* parent = nullptr);
    int rowCount() const;
    QTableWidget* grid = nullptr;
};

} // namespace kt7::payables
