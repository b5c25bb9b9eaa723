#pragma once
// The inventory adjustment entry window ("frmInvAdjustment", caption
// "Inventory Adjustment"): stock quantities of one warehouse corrected.
#include "inventory/StockEntryForm.h"

namespace kt7::inventory {

class TfrmInvAdjustment : public StockEntryForm {
    Q_OBJECT
public:
    explicit TfrmInvAdjustment(db::Database& db, QWidget* parent = nullptr) : StockEntryForm(db, StockDocumentKind::Adjustment, parent) {}
};

} // namespace kt7::inventory
