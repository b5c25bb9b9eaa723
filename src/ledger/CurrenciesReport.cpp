/*
 * Builds the currencies list print. A query over every Currency row, sorted by name, feeds a row
 * source that the report reads as its data set. A list frame with two column headings sits over a
 * detail band that has one field under each heading. previewCurrencies hands the shared preview a
 * factory, so the report is built only when the preview asks for it.
 */
#include "ledger/CurrenciesReport.h"

#include "ledger/CurrencyRules.h"
#include "platform/system/Error.h"
#include "shell/KT7Form.h"
#include "shell/MainServices.h"
#include "shell/ReportSetup.h"

#include <QApplication>

namespace kt7::ledger {

using namespace report;

TrptCurrencies::TrptCurrencies(db::Database& db) : query_(std::make_unique<db::Query>(db))
{
    query_->lines() << QStringLiteral(R"(SELECT * FROM "Currency")") << QStringLiteral(R"(ORDER BY "CurrencyName")");
    // The row source reads through the query, so the query must exist first, and both are members
    // so they live as long as the report.
    rows_ = std::make_unique<DbQueryRowSource>(db, *query_, QStringList{QStringLiteral("Currency")});

    setDataSet(rows_.get());
    Band& detail = shell::addListFrame(*this, QStringLiteral("Currencies"),
                                       {{QStringLiteral("lblName"), QStringLiteral("Name"), 0, 60},
                                        {QStringLiteral("lblExchangeRate"), QStringLiteral("Exchange Rate"), 62, 35, Align::Right}},
                                       100);
    // The x positions and widths repeat those of the headings above: the name at 0 with width 60,
    // the rate at 62 with width 35, right-aligned.
    detail.addField(QStringLiteral("CurrencyName"), QStringLiteral("CurrencyName"), {0, 0.5, 60, 4});
    detail.addField(QStringLiteral("ExchangeRate"), QStringLiteral("ExchangeRate"), {62, 0.5, 35, 4}, {}, Align::Right);
}

TrptCurrencies::~TrptCurrencies() = default;

void previewCurrencies(db::Database& db)
{
    shell::previewReport([&] { return std::make_unique<TrptCurrencies>(db); });
}

} // namespace kt7::ledger
