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
    rows_ = std::make_unique<DbQueryRowSource>(db, *query_, QStringList{QStringLiteral("Currency")});

    setTitle(QStringLiteral("Currencies"));
    shell::usePrinterPaper(*this);
    setOrientation(Orientation::Portrait);
    setDataSet(rows_.get());

    const Font heading{QStringLiteral("Arial"), 10, true};
    Band& title = band(BandType::Title);
    title.height = 12;
    title.addReportTitle(QStringLiteral("lblTitle"), {0, 0, 190, 8}, Align::Center, Font{QStringLiteral("Arial"), 14, true});

    Band& cols = band(BandType::ColumnHeader);
    cols.height = 7;
    cols.addLabel(QStringLiteral("lblName"), QStringLiteral("Name"), {0, 1, 60, 4.5}, Align::Left, heading);
    cols.addLabel(QStringLiteral("lblExchangeRate"), QStringLiteral("Exchange Rate"), {62, 1, 35, 4.5}, Align::Right, heading);
    cols.addRule(6.5, 0, 100);

    Band& detail = band(BandType::Detail);
    detail.height = 5;
    detail.addField(QStringLiteral("CurrencyName"), QStringLiteral("CurrencyName"), {0, 0.5, 60, 4});
    detail.addField(QStringLiteral("ExchangeRate"), QStringLiteral("ExchangeRate"), {62, 0.5, 35, 4}, {}, Align::Right);

    shell::addPrintedFooter(*this);
}

TrptCurrencies::~TrptCurrencies() = default;

void previewCurrencies(db::Database& db)
{
    shell::previewReport([&] { return std::make_unique<TrptCurrencies>(db); });
}

} // namespace kt7::ledger
