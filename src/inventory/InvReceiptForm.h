#pragma once
// The inventory receipt entry window ("frmInvReceipt", caption "Inventory
// Receipt"): goods received from a vendor into one warehouse.
#include "inventory/StockEntryForm.h"

namespace kt7::inventory {

class TfrmInvReceipt : public StockEntryForm {
    Q_OBJECT
public:
    explicit TfrmInvReceipt(db::Database& db, QWidget* parent = nullptr) : StockEntryForm(db, StockDocumentKind::Receipt, parent) {}
};

} // namespace kt7::inventory
