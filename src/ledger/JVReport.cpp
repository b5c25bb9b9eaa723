/*
 * Builds the printed journal voucher report. The constructor reads one voucher and its line names
 * into a list row source, one row per line with the header repeated, then lays out the title,
 * column header, detail and group footer bands. The report groups on JVID and keeps Debit and
 * Credit sums reset per group, which the footer prints as totals. previewJV builds the report
 * inside the factory passed to the shell's preview and titles it with the visible voucher number.
 */
#include "ledger/JVReport.h"

#include "ledger/JournalVoucher.h"
#include "platform/report/Format.h"
#include "platform/system/Error.h"
#include "shell/KT7Form.h"
#include "shell/MainServices.h"
#include "shell/ReportSetup.h"

#include <QApplication>

namespace kt7::ledger {

using namespace report;

namespace {

// The line's debit or credit column, by the voucher model's rule.
QVariant debitColumn(const RowView& row)
{
    // GLAmount goes through debitOf; when that yields no value the column is null rather than 0.
    const std::optional<Money> a = ledger::debitOf(toMoney(row.value(QStringLiteral("GLAmount"))));
    return a ? QVariant::fromValue(*a) : QVariant();
}

QVariant creditColumn(const RowView& row)
{
    // The same as debitColumn, through creditOf.
    const std::optional<Money> a = ledger::creditOf(toMoney(row.value(QStringLiteral("GLAmount"))));
    return a ? QVariant::fromValue(*a) : QVariant();
}

} // namespace

// The fourteen column names set the order of the values in each appended row.
TrptJV::TrptJV(db::Database& db, int selectedJVID)
    : rows_(std::make_unique<ListRowSource>(
        QStringList{QStringLiteral("JVID"), QStringLiteral("GLYear"), QStringLiteral("Source"), QStringLiteral("TransType"),
                    QStringLiteral("GLPeriod"), QStringLiteral("JVNumber"), QStringLiteral("TransDate"), QStringLiteral("TransDescription"),
                    QStringLiteral("Posted"), QStringLiteral("AutoReverse"), QStringLiteral("Seq"), QStringLiteral("GLAmount"),
                    QStringLiteral("GLAccountwSubs"), QStringLiteral("AccountNamewSubs")}))
{
    // The voucher as the model reads it: one row per line, the header repeated.
    if (const std::optional<JournalVoucher> v = readJournalVoucher(db, selectedJVID)) {
        const JVHeader& h = v->header;
        // A missing year or period binds null, so the title's period expression can test for it.
        auto optional = [](const std::optional<int>& i) { return i ? QVariant(*i) : QVariant(); };
        // Names are read for the same lines and taken by index i alongside them.
        const QList<JVLineNames> names = readJVLineNames(db, v->lines);
        for (int i = 0; i < v->lines.size(); ++i) {
            const JVLine& l = v->lines.at(i);
            // Values follow the order of the column list above; an invalid date becomes null.
            rows_->append({h.jvId, optional(h.glYear), h.source, h.transType, optional(h.glPeriod), h.jvNumber,
                           h.transDate.isValid() ? QVariant(h.transDate) : QVariant(), h.description, h.posted, h.autoReverse, l.seq,
                           QVariant::fromValue(l.amount), names.at(i).accountWithSubs(), names.at(i).nameWithSubs()});
        }
    }

    shell::setUpPage(*this, QStringLiteral("JV"));
    printIfEmpty = true;
    setDataSet(rows_.get());
    // Grouping on JVID with group-reset sums makes the footer totals per voucher; with one voucher
    // read, they are that voucher's totals.
    setGroup(QStringLiteral("JVID"));
    addSum(QStringLiteral("Debit"), debitColumn, Reset::Group);
    addSum(QStringLiteral("Credit"), creditColumn, Reset::Group);

    const Font bold{QStringLiteral("Arial"), 10, true};
    Band& title = band(BandType::Title);
    title.height = 32;
    title.addReportTitle(QStringLiteral("lblTitle"), {0, 0, 190, 8}, Align::Left, Font{QStringLiteral("Arial"), 14, true});
    // Each labelled field puts a bold caption 25 wide at x 0 and its value at x 26, on row y of
    // the title band.
    auto labelled = [&](const QString& name, const QString& caption, double y, Expression expr, const QString& format = {}) {
        title.addLabel(QStringLiteral("lbl") + name, caption, {0, y, 25, 4.5}, Align::Left, bold);
        title.addExpression(name, std::move(expr), {26, y, 120, 4.5}, format);
    };
    labelled(QStringLiteral("SourceType"), QStringLiteral("Source:"), 10, [](const BandContext& c) -> QVariant {
        return QString(c.value(QStringLiteral("Source")).toString() + QLatin1Char(' ') + c.value(QStringLiteral("TransType")).toString());
    });
    labelled(QStringLiteral("Periodppyyyy"), QStringLiteral("Period:"), 15, [](const BandContext& c) -> QVariant {
        // An empty period prints blank; otherwise period and year, so 3 and 2024 give "3/2024".
        if (!c.value(QStringLiteral("GLPeriod")).isValid()) return QString();
        return QStringLiteral("%1/%2").arg(c.value(QStringLiteral("GLPeriod")).toInt()).arg(c.value(QStringLiteral("GLYear")).toInt());
    });
    labelled(
        QStringLiteral("TransDate"), QStringLiteral("Date:"), 20, [](const BandContext& c) { return c.value(QStringLiteral("TransDate")); },
        QStringLiteral("dd mmm yy"));
    labelled(QStringLiteral("TransDescription"), QStringLiteral("Description:"), 25,
             [](const BandContext& c) { return c.value(QStringLiteral("TransDescription")); });
    title.addLabel(QStringLiteral("lblAutoReverse"), QStringLiteral("Auto-Reverse"), {150, 10, 40, 4.5}, Align::Right, bold);
    title.beforePrint = [](BandContext& c) {
        // Auto-Reverse shows only for vouchers that reverse, decided per printing from the row's
        // flag.
        c.band.element(QStringLiteral("lblAutoReverse")).visible = c.value(QStringLiteral("AutoReverse")).toBool();
        return true;
    };

    Band& header = band(BandType::ColumnHeader);
    header.height = 7;
    // The header captions share x positions and widths with the detail fields below (0, 30, 62 and
    // 104), so each caption heads its column.
    header.addLabel(QStringLiteral("lblDebit"), QStringLiteral("Debit"), {0, 1, 28, 4.5}, Align::Right, bold);
    header.addLabel(QStringLiteral("lblCredit"), QStringLiteral("Credit"), {30, 1, 28, 4.5}, Align::Right, bold);
    header.addLabel(QStringLiteral("lblAccountNo"), QStringLiteral("Account no."), {62, 1, 40, 4.5}, Align::Left, bold);
    header.addLabel(QStringLiteral("lblName"), QStringLiteral("Name"), {104, 1, 86, 4.5}, Align::Left, bold);
    header.addRule(6.5, 0, 190);

    Band& detail = band(BandType::Detail);
    detail.height = 5;
    // Each cell is computed per row by the same function the Debit sum uses, so the footer total
    // adds exactly what the detail shows.
    detail.addExpression(
        QStringLiteral("Debit"), [](const BandContext& c) { return debitColumn(c.row); }, {0, 0.5, 28, 4}, DebitCreditFormat, Align::Right);
    detail.addExpression(
        QStringLiteral("Credit"), [](const BandContext& c) { return creditColumn(c.row); }, {30, 0.5, 28, 4}, DebitCreditFormat,
        Align::Right);
    detail.addField(QStringLiteral("GLAccountwSubs"), QStringLiteral("GLAccountwSubs"), {62, 0.5, 40, 4});
    detail.addField(QStringLiteral("AccountNamewSubs"), QStringLiteral("AccountNamewSubs"), {104, 0.5, 86, 4});

    Band& totals = band(BandType::GroupFooter);
    totals.height = 7;
    // The rule spans x 0 to 58, over the Debit and Credit columns only.
    totals.addRule(0.5, 0, 58);
    // Prints the group-reset sums registered with addSum above.
    totals.addSumField(QStringLiteral("TotalDebit"), QStringLiteral("Debit"), {0, 1.5, 28, 4}, DebitCreditFormat, Align::Right, bold);
    totals.addSumField(QStringLiteral("TotalCredit"), QStringLiteral("Credit"), {30, 1.5, 28, 4}, DebitCreditFormat, Align::Right, bold);
    totals.addLabel(QStringLiteral("lblTotals"), QStringLiteral("Totals:"), {62, 1.5, 30, 4}, Align::Left, bold);

    shell::addPrintedFooter(*this);
}

TrptJV::~TrptJV() = default;

void previewJV(db::Database& db, int jvId, int jvNumber)
{
    // The report is built only when previewReport calls the factory; db is captured by reference.
    shell::previewReport([&]() -> std::unique_ptr<report::Report> {
        auto report = std::make_unique<TrptJV>(db, jvId);
        // The title carries the visible number, not the JVID used to read the voucher.
        report->setTitle(QStringLiteral("JV:  %1").arg(jvNumber));
        return report;
    });
}

} // namespace kt7::ledger
