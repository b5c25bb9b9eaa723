#pragma once
// Print AR Invoices (TfrmARInvoicesPrint): every unprinted invoice, or one
// chosen invoice, sent straight to the printer by ARInvoicePrinting; the
// invoices are marked printed once the user says they printed.
#include "platform/db/Database.h"

#include <QDialog>
#include <optional>

class QLabel;
class QProgressBar;

namespace kt7::receivables {

class TfrmARInvoicesPrint : public QDialog {
    Q_OBJECT
public:
    // `oneInvoice`: print that invoice only ("Print AR Invoice <no>", or
    // "Reprint AR Invoice <no>" when it is printed already).
    explicit TfrmARInvoicesPrint(db::Database& db, std::optional<int> oneInvoice = std::nullopt, QWidget* parent = nullptr);
    int recordCount() const { return count_; }
    bool reprint() const;
    // OK: the printer dialog (copies from the company's invoice settings),
    // the run, the question; Accepted only when invoices were marked printed.
    void btnOKClick();

    QLabel* lblRecordCount = nullptr;
    QProgressBar* ProgressBar1 = nullptr;

private:
    db::Database& db_;
    std::optional<int> one_;
    int count_ = 0;
};

// The list's print commands: refused without a default printer; the dialog
// centred on `caller`. True when invoices were marked printed.
bool printARInvoices(QWidget* caller, std::optional<int> oneInvoice);

} // namespace kt7::receivables
