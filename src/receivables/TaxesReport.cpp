/*
 * Prints the taxes list through SimpleListReport from the Tax table in TaxName order. Each of the
 * four columns is given as field, caption, left offset and width; the rate is right-aligned and
 * the code centred.
 */
#include "receivables/TaxesReport.h"

#include "shell/ReportSetup.h"

namespace kt7::receivables {

using report::Align;

TrptTaxes::TrptTaxes(db::Database& db)
    : SimpleListReport(db, QStringLiteral("Taxes"), QStringLiteral("Tax"), QStringLiteral("TaxName"),
                       {{QStringLiteral("TaxName"), QStringLiteral("Name"), 0, 50},
                        {QStringLiteral("Rate"), QStringLiteral("Rate"), 52, 20, Align::Right},
                        {QStringLiteral("TaxCode"), QStringLiteral("Code"), 76, 14, Align::Center},
                        {QStringLiteral("TaxDescription"), QStringLiteral("Description"), 92, 50}})
{
}

void previewTaxes(db::Database& db)
{
    shell::previewReport([&] { return std::make_unique<TrptTaxes>(db); });
}

} // namespace kt7::receivables
