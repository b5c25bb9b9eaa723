/*
 * Builds the journal voucher list print over JV.DAT, opened in the index and under the filter the
 * caller passes. Each row gets a calculated period text, and a cursor row source hands the rows to
 * the report. One detail line per row is laid out from a column table. previewJVs gives the
 * shell's preview a lambda that constructs the report from its arguments, captured by reference.
 */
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
    // The field is filled on every row's calc event as "<GLPeriod>/<GLYear>" with no zero padding,
    // so period 3 prints as "3/" followed by the year.
    table_->addCalculatedField(QStringLiteral("Periodppyyyy"));
    table_->events.onCalcFields = [](db::Table& t) {
        t.setValue(QStringLiteral("Periodppyyyy"),
                   QStringLiteral("%1/%2").arg(t.asInteger(QStringLiteral("GLPeriod"))).arg(t.asInteger(QStringLiteral("GLYear"))));
    };
    // An empty index name falls back to PeriodJVNumberDESC, period and number descending by its
    // name.
    table_->setIndex(indexName.isEmpty() ? QStringLiteral("PeriodJVNumberDESC") : indexName);
    table_->setFilter(filter);
    rows_ = std::make_unique<CursorRowSource>(*table_, QStringList{QStringLiteral("Periodppyyyy")});

    // The report gets a raw pointer; rows_ and table_ are members, so both live as long as the
    // report.
    setDataSet(rows_.get());

    // Each column gives heading, field, x, width, then optional alignment and format; each x is at
    // least the previous x plus its width.
    const QList<shell::ReportColumn> cols = {
        {"Period", "Periodppyyyy", 0, 16},
        {"JV no.", "JVNumber", 17, 16, Align::Right},
        {"Source", "Source", 35, 12},
        {"Type", "TransType", 48, 10},
        {"Date", "TransDate", 59, 18, Align::Left, QStringLiteral("dd mmm yy")},
        {"Description", "TransDescription", 78, 72},
        {"Amount", "JVAmount", 150, 26, Align::Right, DebitCreditFormat},
        {"Posted", "Posted", 177, 13}, // wide enough for its bold head
    };
    Band& detail = shell::addListFrame(*this, QStringLiteral("Journal Vouchers"), shell::headingsOf(cols));
    for (const shell::ReportColumn& c : cols) {
        // Posted is printed through an expression as "Yes"/"No" instead of the stored boolean;
        // every other column binds the field directly with its format and alignment.
        if (c.field == QLatin1String("Posted")) {
            detail.addExpression(
                QStringLiteral("Posted"),
                [](const BandContext& ctx) -> QVariant {
                    return ctx.value(QStringLiteral("Posted")).toBool() ? QStringLiteral("Yes") : QStringLiteral("No");
                },
                {c.x, 0.5, c.width, 4}, {}, c.align);
        } else {
            detail.addField(c.field, c.field, {c.x, 0.5, c.width, 4}, c.format, c.align);
        }
    }
}

TrptJVs::~TrptJVs() = default;

void previewJVs(db::Database& db, const QString& indexName, const db::Filter& filter)
{
    shell::previewReport([&] { return std::make_unique<TrptJVs>(db, indexName, filter); });
}

} // namespace kt7::ledger
