#include "ledger/BanksReport.h"

#include "platform/system/Error.h"
#include "shell/KT7Form.h"
#include "shell/MainServices.h"
#include "shell/ReportSetup.h"

#include <QApplication>

namespace kt7::ledger {

using namespace report;

TrptBanks::TrptBanks(db::Database& db) : query_(std::make_unique<db::Query>(db))
{
    query_->lines() << QStringLiteral(R"(SELECT B.*, C."CurrencyName" FROM "Bank" B INNER JOIN "Currency" C ON B."CurrencyID" = C."CurrencyID")")
                    << QStringLiteral(R"(ORDER BY "BankName")");
    rows_ = std::make_unique<DbQueryRowSource>(db, *query_, QStringList{QStringLiteral("Bank"), QStringLiteral("Currency")});

    setTitle(QStringLiteral("Banks"));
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
    cols.addLabel(QStringLiteral("lblCurrency"), QStringLiteral("Currency"), {92, 1, 50, 4.5}, Align::Left, heading);
    cols.addRule(6.5, 0, 142);

    Band& detail = band(BandType::Detail);
    detail.height = 5;
    detail.addField(QStringLiteral("BankName"), QStringLiteral("BankName"), {0, 0.5, 90, 4});
    detail.addField(QStringLiteral("CurrencyName"), QStringLiteral("CurrencyName"), {92, 0.5, 50, 4});

    shell::addPrintedFooter(*this);
}

TrptBanks::~TrptBanks() = default;

void previewBanks(db::Database& db)
{
    shell::previewReport([&] { return std::make_unique<TrptBanks>(db); });
}

} // namespace kt7::ledger
