#pragma once
// The printed Sales Invoice Register of one fiscal period: one line per
// posted invoice, the total of the home amounts and the tax summary.
#include "platform/report/Report.h"
#include "sales/SalesInvoiceRegister.h"

#include <memory>

namespace kt7::sales {

class TrptSalesInvoiceRegister : public report::Report {
public:
    TrptSalesInvoiceRegister(db::Database& db, int year, int period);
    ~TrptSalesInvoiceRegister() override;
    const SalesInvoiceRegister& figures() const { return figures_; }

private:
    SalesInvoiceRegister figures_;
    std::unique_ptr<report::ListRowSource> rows_;
};

void previewSalesInvoiceRegister(db::Database& db, int year, int period);

} // namespace kt7::sales
