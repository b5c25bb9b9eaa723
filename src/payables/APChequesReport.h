#pragma once
// The AP cheques list print (TrptAPCheques): the cheques as the list shows
// them (its order and its outstanding view), with the report total.
#include "platform/db/Query.h"
#include "platform/report/DbRowSource.h"
#include "platform/report/Report.h"

#include <memory>

namespace kt7::payables {

class TrptAPCheques : public report::Report {
public:
    TrptAPCheques(db::Database& db, bool outstanding);
    ~TrptAPCheques() override;

private:
    std::unique_ptr<db::Query> query_;
    std::unique_ptr<report::DbQueryRowSource> rows_;
    bool empty_ = true;
};

// The list's Print List command: needs a default printer, then previews the report.
void previewAPCheques(db::Database& db, bool outstanding);

} // namespace kt7::payables
