#include "ledger/JVsReport.h"

#include "platform/report/Format.h"
#include "platform/system/Error.h"
#include "shell/KT7Form.h"
#include "shell/MainServices.h"
#include "shell/PreviewForm.h"

#include <QApplication>

namespace kt7::ledger {

using namespace report;

TrptJVs::TrptJVs(db::Database& db, const QString& indexName, const db::Filter& filter)
    : table_(std::make_unique<db::Table>(db, QStringLiteral("JV.DAT")))
{
    table_->addCalculatedField(QStringLiteral("Periodppyyyy"));
    table_->events.onCalcFields = [](db::Table& t) {
        t.setValue(QStringLiteral("Periodppyyyy"), QStringLiteral("%1/%2")
                                                       .arg(t.asInteger(QStringLiteral("GLPeriod")))
                                                       .arg(t.asInteger(QStringLiteral("GLYear"))));
    };
    table_->setIndex(indexName.isEmpty() ? QStringLiteral("PeriodJVNumberDESC") : indexName);
    table_->setFilter(filter);
    rows_ = std::make_unique<CursorRowSource>(*table_, QStringList{QStringLiteral("Periodppyyyy")});

    setTitle(QStringLiteral("Journal Vouchers"));
    if (shell::TfrmKT7* main = shell::frmKT7()) setPaper(main->A4Paper ? Paper::A4 : Paper::Letter);
    else useDefaultPaper();
    setOrientation(Orientation::Portrait);
    setDataSet(rows_.get());

    const Font heading{QStringLiteral("Arial"), 10, true};
    Band& title = band(BandType::Title);
    title.height = 12;
    title.addReportTitle(QStringLiteral("lblTitle"), {0, 0, 190, 8}, Align::Center, Font{QStringLiteral("Arial"), 14, true});

    struct Col {
        const char* name;
        const char* caption;
        const char* field;
        double x, w;
        Align align;
        QString format;
    };
    const QList<Col> cols = {
        {"Periodppyyyy", "Period", "Periodppyyyy", 0, 16, Align::Left, {}},
        {"JVNumber", "JV no.", "JVNumber", 17, 16, Align::Right, {}},
        {"Source", "Source", "Source", 35, 12, Align::Left, {}},
        {"TransType", "Type", "TransType", 48, 10, Align::Left, {}},
        {"TransDate", "Date", "TransDate", 59, 18, Align::Left, QStringLiteral("dd mmm yy")},
        {"TransDescription", "Description", "TransDescription", 78, 72, Align::Left, {}},
        {"JVAmount", "Amount", "JVAmount", 151, 26, Align::Right, DebitCreditFormat},
        {"Posted", "Posted", "Posted", 179, 11, Align::Left, {}},
    };
    Band& header = band(BandType::ColumnHeader);
    header.height = 7;
    Band& detail = band(BandType::Detail);
    detail.height = 5;
    for (const Col& c : cols) {
        header.addLabel(QStringLiteral("lbl") + QLatin1String(c.name), QLatin1String(c.caption), {c.x, 1, c.w, 4.5}, c.align, heading);
        if (QLatin1String(c.field) == QLatin1String("Posted")) {
            detail.addExpression(QStringLiteral("Posted"),
                                 [](const BandContext& ctx) -> QVariant {
                                     return ctx.value(QStringLiteral("Posted")).toBool() ? QStringLiteral("Yes") : QStringLiteral("No");
                                 },
                                 {c.x, 0.5, c.w, 4}, {}, c.align);
        } else {
            detail.addField(QLatin1String(c.name), QLatin1String(c.field), {c.x, 0.5, c.w, 4}, c.format, c.align);
        }
    }
    header.addRule(6.5, 0, 190);

    Band& footer = band(BandType::PageFooter);
    footer.height = 8;
    footer.addRule(1, 0, 190);
    footer.addDateTime(QStringLiteral("lblPrintedAt"), QStringLiteral("Printed at "), {0, 2, 80, 4});
    footer.addPageNumber(QStringLiteral("lblPage"), {140, 2, 50, 4}, QStringLiteral("Page %1"));
}

TrptJVs::~TrptJVs() = default;

void previewJVs(db::Database& db, const QString& indexName, const db::Filter& filter)
{
    if (!shell::printerDefined()) throw UserError(shell::noPrinterMessage());
    QApplication::setOverrideCursor(Qt::WaitCursor);
    std::unique_ptr<TrptJVs> report;
    try {
        report = std::make_unique<TrptJVs>(db, indexName, filter);
    } catch (...) {
        QApplication::restoreOverrideCursor();
        throw;
    }
    QApplication::restoreOverrideCursor();
    shell::TfrmPreview::preview(std::move(report));
}

} // namespace kt7::ledger
