#include "ledger/CurrenciesReport.h"

#include "ledger/CurrencyRules.h"
#include "platform/system/Error.h"
#include "shell/KT7Form.h"
#include "shell/MainServices.h"
#include "shell/PreviewForm.h"

#include <QApplication>

namespace kt7::ledger {

using namespace report;

TrptCurrencies::TrptCurrencies(db::Database& db) : query_(std::make_unique<db::Query>(db))
{
    query_->lines() << QStringLiteral(R"(SELECT * FROM "Currency")") << QStringLiteral(R"(ORDER BY "CurrencyName")");
    rows_ = std::make_unique<DbQueryRowSource>(db, *query_, QStringList{QStringLiteral("Currency")});

    setTitle(QStringLiteral("Currencies"));
    if (shell::TfrmKT7* main = shell::frmKT7()) setPaper(main->A4Paper ? Paper::A4 : Paper::Letter);
    else useDefaultPaper();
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

    Band& footer = band(BandType::PageFooter);
    footer.height = 8;
    footer.addRule(1, 0, 190);
    footer.addDateTime(QStringLiteral("lblPrintedAt"), QStringLiteral("Printed at "), {0, 2, 80, 4});
    footer.addPageNumber(QStringLiteral("lblPage"), {140, 2, 50, 4}, QStringLiteral("Page %1"));
}

TrptCurrencies::~TrptCurrencies() = default;

void previewCurrencies(db::Database& db)
{
    if (!shell::printerDefined()) throw UserError(shell::noPrinterMessage());
    QApplication::setOverrideCursor(Qt::WaitCursor);
    std::unique_ptr<TrptCurrencies> report;
    try {
        report = std::make_unique<TrptCurrencies>(db);
    } catch (...) {
        QApplication::restoreOverrideCursor();
        throw;
    }
    QApplication::restoreOverrideCursor();
    shell::TfrmPreview::preview(std::move(report));
}

} // namespace kt7::ledger
