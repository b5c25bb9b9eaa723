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

    setDataSet(rows_.get());

    struct Col {
        const char* name;
        const char* caption;
        double x, w;
        Align align;
        QString format;
    };
    const QList<Col> cols = {
        {"Periodppyyyy", "Period", 0, 16, Align::Left, {}},
        {"JVNumber", "JV no.", 17, 16, Align::Right, {}},
        {"Source", "Source", 35, 12, Align::Left, {}},
        {"TransType", "Type", 48, 10, Align::Left, {}},
        {"TransDate", "Date", 59, 18, Align::Left, QStringLiteral("dd mmm yy")},
        {"TransDescription", "Description", 78, 72, Align::Left, {}},
        {"JVAmount", "Amount", 150, 26, Align::Right, DebitCreditFormat},
        {"Posted", "Posted", 177, 13, Align::Left, {}}, // wide enough for its bold head
    };
    QList<shell::ListColumn> headings;
    for (const Col& c : cols)
        headings.append({QStringLiteral("lbl") + QLatin1String(c.name), QLatin1String(c.caption), c.x, c.w, c.align});
    Band& detail = shell::addListFrame(*this, QStringLiteral("Journal Vouchers"), headings);
    for (const Col& c : cols) {
        if (QLatin1String(c.name) == QLatin1String("Posted")) {
            detail.addExpression(QStringLiteral("Posted"),
                                 [](const BandContext& ctx) -> QVariant {
                                     return ctx.value(QStringLiteral("Posted")).toBool() ? QStringLiteral("Yes") : QStringLiteral("No");
                                 },
                                 {c.x, 0.5, c.w, 4}, {}, c.align);
        } else {
            detail.addField(QLatin1String(c.name), QLatin1String(c.name), {c.x, 0.5, c.w, 4}, c.format, c.align);
        }
    }
}

TrptJVs::~TrptJVs() = default;

void previewJVs(db::Database& db, const QString& indexName, const db::Filter& filter)
{
    shell::previewReport([&] { return std::make_unique<TrptJVs>(db, indexName, filter); });
}

} // namespace kt7::ledger
