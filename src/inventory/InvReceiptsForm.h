#pragma once
// The inventory receipts list ("frmInvReceipts"), its filter and find dialogs.
#include "inventory/StockDocumentsForm.h"
