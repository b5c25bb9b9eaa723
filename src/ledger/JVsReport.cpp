#include "ledger/JVsReport.h"

#include "platform/report/Format.h"
#include "platform/system/Error.h"
#include "shell/KT7Form.h"
#include "shell/MainServices.h"
#include "shell/ReportSetup.h"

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
    shell::usePrinterPaper(*this);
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

    shell::addPrintedFooter(*this);
}

TrptJVs::~TrptJVs() = default;

void previewJVs(db::Database& db, const QString& indexName, const db::Filter& filter)
{
    shell::previewReport([&] { return std::make_unique<TrptJVs>(db, indexName, filter); });
}

} // namespace kt7::ledger
