#pragma once
// The AP invoices find dialog (TfrmAPInvoicesFind): moves the invoices list
// to an invoice by vendor, by invoice number, or both, searching the list in
// its current order and under its current filter. One instance
// ("frmAPInvoicesFind"), found by name; it opens empty every time.
#include "platform/db/Table.h"

#include <QDialog>
#include <functional>
#include <optional>

class QComboBox;
class QLineEdit;

namespace kt7::payables {

class TfrmAPInvoices;

// The find dialog's search in `list` (its order and filter), by vendor and/or
// invoice number; false when neither was given. Refusals raise UserError after
// `focus` is told which box to select (true: the invoice box, false: the vendor box).
bool findAPInvoice(db::Table& list, std::optional<int> vendorId, const QString& vendorName, const QString& invoiceNo,
                   const std::function<void(bool invoiceBox)>& focus = {});

class TfrmAPInvoicesFind : public QDialog {
    Q_OBJECT
public:
    static TfrmAPInvoicesFind* instance();
    void showFor(TfrmAPInvoices* list);
    void btnOKClick();

    QLineEdit* editVendor = nullptr;
    QComboBox* cboVendor = nullptr;
    QLineEdit* editInvoice = nullptr;

protected:
    void done(int result) override;

private:
    TfrmAPInvoicesFind();
    bool resolveVendorNumber();
    TfrmAPInvoices* list_ = nullptr;
};

} // namespace kt7::payables
