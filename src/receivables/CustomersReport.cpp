#include "receivables/CustomersReport.h"

#include "shell/ReportSetup.h"

namespace kt7::receivables {

using namespace report;

TrptCustomers::TrptCustomers(db::Database& db, const QString& indexName, const db::Filter& filter)
    : rows_(std::make_unique<ListRowSource>(QStringList{QStringLiteral("CustomerNo"), QStringLiteral("CustomerName"),
                                                        QStringLiteral("Phone"), QStringLiteral("Notes")}))
{
    // Rows are copied from the report's own cursor, in the list's order and filter.
    db::Table t(db, QStringLiteral("Customer.DAT"));
    t.setIndex(indexName);
    t.setFilter(filter);
    for (t.open(); !t.eof(); t.next())
        rows_->append({t.asString(QStringLiteral("CustomerNo")), t.asString(QStringLiteral("CustomerName")),
                       t.asString(QStringLiteral("Phone")), t.asString(QStringLiteral("Notes"))});

    setDataSet(rows_.get());
    Band& detail = shell::addListFrame(*this, QStringLiteral("Customers"),
                                       {{QStringLiteral("lblCustomerNo"), QStringLiteral("Customer no."), 0, 22},
                                        {QStringLiteral("lblName"), QStringLiteral("Name"), 24, 70},
                                        {QStringLiteral("lblPhone"), QStringLiteral("Phone"), 96, 32},
                                        {QStringLiteral("lblNotes"), QStringLiteral("Notes"), 130, 60}});
    detail.addField(QStringLiteral("CustomerNo"), QStringLiteral("CustomerNo"), {0, 0.5, 22, 4});
    detail.addField(QStringLiteral("CustomerName"), QStringLiteral("CustomerName"), {24, 0.5, 70, 4});
    detail.addField(QStringLiteral("Phone"), QStringLiteral("Phone"), {96, 0.5, 32, 4});
    Element& notes = detail.addField(QStringLiteral("Notes"), QStringLiteral("Notes"), {130, 0.5, 60, 4});
    notes.wrap = true;
    notes.stretch = true;
}

void previewCustomers(db::Database& db, const QString& indexName, const db::Filter& filter)
{
    shell::previewReport([&] { return std::make_unique<TrptCustomers>(db, indexName, filter); });
}

} // namespace kt7::receivables
