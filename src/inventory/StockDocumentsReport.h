#pragma once
// The list prints of inventory receipts (TrptInvReceipts, "Inventory
// Receipts") and adjustments (TrptInvAdjustments, "Inventory Adjustments"):
// one line per document header, newest period first, under the list's filter.
#include "inventory/InvPosting.h"
#include "platform/db/Filter.h"
#include "platform/db/Table.h"
#include "platform/report/DbRowSource.h"
#include "platform/report/Report.h"

#include <QHash>
#include <memory>

namespace kt7::inventory {

class StockDocumentsReport : public report::Report {
public:
    StockDocumentsReport(db::Database& db, StockDocumentKind kind, const db::Filter& filter);
    ~StockDocumentsReport() override;

private:
    std::unique_ptr<db::Table> table_;
    std::unique_ptr<report::CursorRowSource> rows_;
    QHash<int, QString> vendors_, warehouses_;
};

// The list's Print command: needs a default printer, then previews the report.
void previewStockDocuments(db::Database& db, StockDocumentKind kind, const db::Filter& filter);

} // namespace kt7::inventory
