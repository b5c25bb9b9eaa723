/*
 * Builds the salesmen print as an in-memory list. The constructor reads every Salesman.DAT row
 * through the FullName index and turns each into five columns, with the full name composed from
 * first and last name. It then lays out a heading row and a detail band over those rows.
 * previewSalesmen hands the shell's preview a factory for this report.
 */
#include "receivables/SalesmenReport.h"

#include "platform/db/Table.h"
#include "receivables/CustomerRules.h"
#include "shell/ReportSetup.h"

namespace kt7::receivables {

using namespace report;

TrptSalesmen::TrptSalesmen(db::Database& db)
    : rows_(
        std::make_unique<ListRowSource>(QStringList{QStringLiteral("FullName"), QStringLiteral("JobTitle"), QStringLiteral("BusinessPhone"),
                                                    QStringLiteral("BusinessPhoneExt"), QStringLiteral("Notes")}))
{
    // The salesmen index orders by last name, then first name, ignoring case.
    db::Table t(db, QStringLiteral("Salesman.DAT"));
    // The index is set before open, so the loop below reads rows in that order and the printed
    // lines keep it.
    t.setIndex(QStringLiteral("FullName"));
    for (t.open(); !t.eof(); t.next())
        rows_->append({contactFullName(t.asString(QStringLiteral("FirstName")), t.asString(QStringLiteral("LastName"))),
                       t.asString(QStringLiteral("JobTitle")), t.asString(QStringLiteral("BusinessPhone")),
                       t.asString(QStringLiteral("BusinessPhoneExt")), t.asString(QStringLiteral("Notes"))});

    setDataSet(rows_.get());
    // Each heading gives name, caption, left offset and width. The detail fields below reuse the
    // same offset and width so values sit under their headings, e.g. Phone at 89 with width 30.
    Band& detail = shell::addListFrame(*this, QStringLiteral("Salesmen"),
                                       {{QStringLiteral("lblName"), QStringLiteral("Name"), 0, 45},
                                        {QStringLiteral("lblJobTitle"), QStringLiteral("Job Title"), 47, 40},
                                        {QStringLiteral("lblPhone"), QStringLiteral("Phone"), 89, 30},
                                        {QStringLiteral("lblExt"), QStringLiteral("Ext."), 121, 14},
                                        {QStringLiteral("lblNotes"), QStringLiteral("Notes"), 137, 56}});
    detail.addField(QStringLiteral("FullName"), QStringLiteral("FullName"), {0, 0.5, 45, 4});
    detail.addField(QStringLiteral("JobTitle"), QStringLiteral("JobTitle"), {47, 0.5, 40, 4});
    detail.addField(QStringLiteral("BusinessPhone"), QStringLiteral("BusinessPhone"), {89, 0.5, 30, 4});
    detail.addField(QStringLiteral("BusinessPhoneExt"), QStringLiteral("BusinessPhoneExt"), {121, 0.5, 14, 4});
    Element& notes = detail.addField(QStringLiteral("Notes"), QStringLiteral("Notes"), {137, 0.5, 56, 4});
    notes.wrap = true;
    notes.stretch = true;
}

void previewSalesmen(db::Database& db)
{
    shell::previewReport([&] { return std::make_unique<TrptSalesmen>(db); });
}

} // namespace kt7::receivables
