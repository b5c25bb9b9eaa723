/*
 * The banks report: a query joins each bank to its currency name, sorted by bank name, and feeds a
 * one-band list with Name and Currency columns. previewBanks builds the report inside the shared
 * preview's factory.
 */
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
    // This is an inner join, so a bank whose currency row is missing is left out of the report.
    query_->lines() << QStringLiteral(
        R"(SELECT B.*, C."CurrencyName" FROM "Bank" B INNER JOIN "Currency" C ON B."CurrencyID" = C."CurrencyID")")
                    << QStringLiteral(R"(ORDER BY "BankName")");
    // The row source reads from query_, so both are kept as members and live as long as the
    // report.
    rows_ = std::make_unique<DbQueryRowSource>(db, *query_, QStringList{QStringLiteral("Bank"), QStringLiteral("Currency")});

    setDataSet(rows_.get());
    Band& detail = shell::addListFrame(
        *this, QStringLiteral("Banks"),
        {{QStringLiteral("lblName"), QStringLiteral("Name"), 0, 90}, {QStringLiteral("lblCurrency"), QStringLiteral("Currency"), 92, 50}});
    // The detail fields share the header labels' left edges and widths: 0 and 90 for the name, 92
    // and 50 for the currency.
    detail.addField(QStringLiteral("BankName"), QStringLiteral("BankName"), {0, 0.5, 90, 4});
    detail.addField(QStringLiteral("CurrencyName"), QStringLiteral("CurrencyName"), {92, 0.5, 50, 4});
}

TrptBanks::~TrptBanks() = default;

void previewBanks(db::Database& db)
{
    // The factory captures db by reference, so the database must outlive every report it builds.
    shell::previewReport([&] { return std::make_unique<TrptBanks>(db); });
}

} // namespace kt7::ledger
