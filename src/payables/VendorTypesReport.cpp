#include "payables/VendorTypesReport.h"

#include "shell/ReportSetup.h"

namespace kt7::payables {

using namespace report;

TrptVendorTypes::TrptVendorTypes(db::Database& db) : query_(std::make_unique<db::Query>(db))
{
    query_->lines() << QStringLiteral(R"(SELECT * FROM "VendType")") << QStringLiteral(R"(ORDER BY "TypeName")");
    rows_ = std::make_unique<DbQueryRowSource>(db, *query_, QStringList{QStringLiteral("VendType")});

    setTitle(QStringLiteral("Vendor Types"));
    shell::usePrinterPaper(*this);
    setOrientation(Orientation::Portrait);
    setDataSet(rows_.get());

    const Font heading{QStringLiteral("Arial"), 10, true};
    Band& title = band(BandType::Title);
    title.height = 12;
    title.addReportTitle(QStringLiteral("lblTitle"), {0, 0, 190, 8}, Align::Center, Font{QStringLiteral("Arial"), 14, true});

    Band& cols = band(BandType::ColumnHeader);
    cols.height = 7;
    cols.addLabel(QStringLiteral("lblName"), QStringLiteral("Name"), {0, 1, 90, 4.5}, Align::Left, heading);
    cols.addRule(6.5, 0, 100);

    Band& detail = band(BandType::Detail);
    detail.height = 5;
    detail.addField(QStringLiteral("TypeName"), QStringLiteral("TypeName"), {0, 0.5, 90, 4});

    shell::addPrintedFooter(*this);
}

TrptVendorTypes::~TrptVendorTypes() = default;

void previewVendorTypes(db::Database& db)
{
    shell::previewReport([&] { return std::make_unique<TrptVendorTypes>(db); });
}

} // namespace kt7::payables
