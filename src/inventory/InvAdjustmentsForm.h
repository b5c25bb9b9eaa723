#pragma once
// The inventory adjustments list ("frmInvAdjustments") and its filter dialog.
#include "inventory/StockDocumentsForm.h"
