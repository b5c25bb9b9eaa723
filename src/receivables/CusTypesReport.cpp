#include "receivables/CusTypesReport.h"

#include "shell/ReportSetup.h"

namespace kt7::receivables {

using namespace report;

TrptCusTypes::TrptCusTypes(db::Database& db) : query_(std::make_unique<db::Query>(db))
{
    query_->lines() << QStringLiteral(R"(SELECT * FROM "CusType")") << QStringLiteral(R"(ORDER BY "TypeName")");
    rows_ = std::make_unique<DbQueryRowSource>(db, *query_, QStringList{QStringLiteral("CusType")});

    setDataSet(rows_.get());
    Band& detail = shell::addListFrame(*this, QStringLiteral("Customer Types"), {{QStringLiteral("lblName"), QStringLiteral("Name"), 0, 90}}, 100);
    detail.addField(QStringLiteral("TypeName"), QStringLiteral("TypeName"), {0, 0.5, 90, 4});
}

TrptCusTypes::~TrptCusTypes() = default;

void previewCusTypes(db::Database& db)
{
    shell::previewReport([&] { return std::make_unique<TrptCusTypes>(db); });
}

} // namespace kt7::receivables
