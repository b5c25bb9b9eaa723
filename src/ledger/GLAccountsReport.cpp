/*
 * Prints the accounts list: the constructor copies the accounts into an in-memory row source and
 * lays out a titled list frame with one detail band over those rows. The list passes its index
 * name and its current filter, so the printout follows the list's order and rows.
 * previewGLAccounts builds the report inside the factory it passes to the shell's preview.
 */
#include "ledger/GLAccountsReport.h"

#include "ledger/GLAccountRules.h"
#include "platform/system/Error.h"
#include "shell/KT7Form.h"
#include "shell/ReportSetup.h"

#include <QApplication>

namespace kt7::ledger {

using namespace report;

TrptGLAccounts::TrptGLAccounts(db::Database& db, const QString& indexName, const db::Filter& filter)
    : rows_(std::make_unique<ListRowSource>(QStringList{QStringLiteral("GLAccount"), QStringLiteral("AccountName"),
                                                        QStringLiteral("AccountTypeName"), QStringLiteral("Notes")}))
{
    // Rows are copied from the report's own cursor, in the list's order and filter.
    db::Table t(db, QStringLiteral("GLAccnt.DAT"));
    // The report reads through its own table object, so the list's cursor stays where it is.
    t.setIndex(indexName);
    t.setFilter(filter);
    // Copies every row that passes the filter, with the type number stored as its name; an empty
    // filter copies all accounts.
    for (t.open(); !t.eof(); t.next())
        rows_->append({t.asString(QStringLiteral("GLAccount")), t.asString(QStringLiteral("AccountName")),
                       accountTypeName(t.value(QStringLiteral("AccountType"))), t.asString(QStringLiteral("Notes"))});

    setDataSet(rows_.get());
    // Each heading gives its label's name, caption, left and width. The detail fields below reuse
    // the same lefts and widths, so each value sits under its heading.
    Band& detail = shell::addListFrame(*this, QStringLiteral("GL Accounts"),
                                       {{QStringLiteral("lblAccountNo"), QStringLiteral("Account no."), 0, 25},
                                        {QStringLiteral("lblName"), QStringLiteral("Name"), 27, 75},
                                        {QStringLiteral("lblType"), QStringLiteral("Type"), 104, 22},
                                        {QStringLiteral("lblNotes"), QStringLiteral("Notes"), 128, 62}});
    detail.addField(QStringLiteral("GLAccount"), QStringLiteral("GLAccount"), {0, 0.5, 25, 4});
    detail.addField(QStringLiteral("AccountName"), QStringLiteral("AccountName"), {27, 0.5, 75, 4});
    detail.addField(QStringLiteral("AccountTypeName"), QStringLiteral("AccountTypeName"), {104, 0.5, 22, 4});
    Element& notes = detail.addField(QStringLiteral("Notes"), QStringLiteral("Notes"), {128, 0.5, 62, 4});
    // Wrapping and stretching let long notes run over several lines and make the detail line
    // taller, instead of being cut off.
    notes.wrap = true;
    notes.stretch = true;
}

void previewGLAccounts(db::Database& db, const QString& indexName, const db::Filter& filter)
{
    shell::previewReport([&] { return std::make_unique<TrptGLAccounts>(db, indexName, filter); });
}

} // namespace kt7::ledger
