#include "payables/VendorTypesReport.h"

#include "shell/ReportSetup.h"

namespace kt7::payables {

using namespace report;

TrptVendorTypes::TrptVendorTypes(db::Database& db) : query_(std::make_unique<db::Query>(db))
{
    query_->lines() << QStringLiteral(R"(SELECT * FROM "VendType")") << QStringLiteral(R"(ORDER BY "TypeName")");
    rows_ = std::make_unique<DbQueryRowSource>(db, *query_, QStringList{QStringLiteral("VendType")});

    setDataSet(rows_.get());
    Band& detail = shell::addListFrame(*this, QStringLiteral("Vendor Types"), {{QStringLiteral("lblName"), QStringLiteral("Name"), 0, 90}}, 100);
    detail.addField(QStringLiteral("TypeName"), QStringLiteral("TypeName"), {0, 0.5, 90, 4});
}

TrptVendorTypes::~TrptVendorTypes() = default;

void previewVendorTypes(db::Database& db)
{
    shell::previewReport([&] { return std::make_unique<TrptVendorTypes>(db); });
}

} // namespace kt7::payables
