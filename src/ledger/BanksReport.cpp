#include "ledger/BanksReport.h"

#include "platform/system/Error.h"
#include "shell/KT7Form.h"
#include "shell/MainServices.h"
#include "shell/PreviewForm.h"

#include <QApplication>

namespace kt7::ledger {

using namespace report;

TrptBanks::TrptBanks(db::Database& db) : query_(std::make_unique<db::Query>(db))
{
    query_->lines() << QStringLiteral(R"(SELECT B.*, C."CurrencyName" FROM "Bank" B INNER JOIN "Currency" C ON B."CurrencyID" = C."CurrencyID")")
                    << QStringLiteral(R"(ORDER BY "BankName")");
    rows_ = std::make_unique<DbQueryRowSource>(db, *query_, QStringList{QStringLiteral("Bank"), QStringLiteral("Currency")});

    setTitle(QStringLiteral("Banks"));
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
    cols.addLabel(QStringLiteral("lblName"), QStringLiteral("Name"), {0, 1, 90, 4.5}, Align::Left, heading);
    cols.addLabel(QStringLiteral("lblCurrency"), QStringLiteral("Currency"), {92, 1, 50, 4.5}, Align::Left, heading);
    cols.addRule(6.5, 0, 142);

    Band& detail = band(BandType::Detail);
    detail.height = 5;
    detail.addField(QStringLiteral("BankName"), QStringLiteral("BankName"), {0, 0.5, 90, 4});
    detail.addField(QStringLiteral("CurrencyName"), QStringLiteral("CurrencyName"), {92, 0.5, 50, 4});

    Band& footer = band(BandType::PageFooter);
    footer.height = 8;
    footer.addRule(1, 0, 190);
    footer.addDateTime(QStringLiteral("lblPrintedAt"), QStringLiteral("Printed at "), {0, 2, 80, 4});
    footer.addPageNumber(QStringLiteral("lblPage"), {140, 2, 50, 4}, QStringLiteral("Page %1"));
}

TrptBanks::~TrptBanks() = default;

void previewBanks(db::Database& db)
{
    if (!shell::printerDefined()) throw UserError(shell::noPrinterMessage());
    QApplication::setOverrideCursor(Qt::WaitCursor);
    std::unique_ptr<TrptBanks> report;
    try {
        report = std::make_unique<TrptBanks>(db);
    } catch (...) {
        QApplication::restoreOverrideCursor();
        throw;
    }
    QApplication::restoreOverrideCursor();
    shell::TfrmPreview::preview(std::move(report));
}

} // namespace kt7::ledger
