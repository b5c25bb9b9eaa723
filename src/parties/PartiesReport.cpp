/*
 * Prints the party lists. TrptParties reads every row its cursor gives, in the list's index and
 * filter, into an in-memory row source. It then lays out a heading frame and a detail band over
 * that copy, so the report prints from the copy and not from the live table. TrptPartyTypes passes
 * one column of type names to the shared simple list report.
 */
#include "parties/PartiesReport.h"

#include "shell/ReportSetup.h"

namespace kt7::parties {

using namespace report;

// The row source's four columns are the kind's number and name fields, then Phone and Notes; each
// appended row below must keep this order.
TrptParties::TrptParties(const Description& description, db::Database& db, const QString& indexName, const db::Filter& filter)
    : rows_(std::make_unique<ListRowSource>(
        QStringList{description.kind->numberField, description.kind->nameField, QStringLiteral("Phone"), QStringLiteral("Notes")}))
{
    const PartyKind& k = *description.kind;
    // Rows are copied from the report's own cursor, in the list's order and filter.
    db::Table t(db, k.table + QStringLiteral(".DAT"));
    t.setIndex(indexName);
    t.setFilter(filter);
    // The cursor is read once from first to last, so a party added to the table later is not
    // printed.
    for (t.open(); !t.eof(); t.next())
        rows_->append(
            {t.asString(k.numberField), t.asString(k.nameField), t.asString(QStringLiteral("Phone")), t.asString(QStringLiteral("Notes"))});

    setDataSet(rows_.get());
    // The captions' left edges and widths (0 and 26, 28 and 66, 96 and 32, 130 and 60) repeat
    // those of the detail fields below, which keeps each heading over its column.
    Band& detail = shell::addListFrame(*this, description.title,
                                       {{QStringLiteral("lbl") + k.numberField, description.numberCaption, 0, 26},
                                        {QStringLiteral("lblName"), QStringLiteral("Name"), 28, 66},
                                        {QStringLiteral("lblPhone"), QStringLiteral("Phone"), 96, 32},
                                        {QStringLiteral("lblNotes"), QStringLiteral("Notes"), 130, 60}});
    detail.addField(k.numberField, k.numberField, {0, 0.5, 26, 4}); // wide enough for "Customer no." in bold
    detail.addField(k.nameField, k.nameField, {28, 0.5, 66, 4});
    detail.addField(QStringLiteral("Phone"), QStringLiteral("Phone"), {96, 0.5, 32, 4});
    Element& notes = detail.addField(QStringLiteral("Notes"), QStringLiteral("Notes"), {130, 0.5, 60, 4});
    // Notes is the only field set to wrap and stretch; the other three keep the fixed height of 4.
    notes.wrap = true;
    notes.stretch = true;
}

// One left-aligned TypeName column, captioned Name under the label lblName, starting at 0 and 90
// wide.
TrptPartyTypes::TrptPartyTypes(db::Database& db, const QString& table, const QString& title)
    : SimpleListReport(db, title, table, QStringLiteral("TypeName"),
                       {{QStringLiteral("TypeName"), QStringLiteral("Name"), 0, 90, Align::Left, {}, QStringLiteral("lblName")}}, 100)
{
}

} // namespace kt7::parties
