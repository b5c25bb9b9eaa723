#include "ledger/GLAccountsReport.h"

#include "ledger/GLAccountRules.h"
#include "platform/system/Error.h"
#include "shell/KT7Form.h"
#include "shell/ReportSetup.h"

#include <QApplication>

namespace kt7::ledger {

using namespace report;

TrptGLAccounts::TrptGLAccounts(db::Database& db, const QString& indexName, const db::Filter& filter)
    : rows_(std::make_unique<ListRowSource>(
          QStringList{QStringLiteral("GLAccount"), QStringLiteral("AccountName"), QStringLiteral("AccountTypeName"),
                      QStringLiteral("Notes")}))
{
    // Rows are copied from the report's own cursor, in the list's order and filter.
    db::Table t(db, QStringLiteral("GLAccnt.DAT"));
    t.setIndex(indexName);
    t.setFilter(filter);
    for (t.open(); !t.eof(); t.next())
        rows_->append({t.asString(QStringLiteral("GLAccount")), t.asString(QStringLiteral("AccountName")),
                       accountTypeName(t.value(QStringLiteral("AccountType"))), t.asString(QStringLiteral("Notes"))});

    setTitle(QStringLiteral("GL Accounts"));
    shell::usePrinterPaper(*this);
    setOrientation(Orientation::Portrait);
    setDataSet(rows_.get());

    const Font heading{QStringLiteral("Arial"), 10, true};
    Band& title = band(BandType::Title);
    title.height = 12;
    title.addReportTitle(QStringLiteral("lblTitle"), {0, 0, 190, 8}, Align::Center, Font{QStringLiteral("Arial"), 14, true});

    Band& cols = band(BandType::ColumnHeader);
    cols.height = 7;
    cols.addLabel(QStringLiteral("lblAccountNo"), QStringLiteral("Account no."), {0, 1, 25, 4.5}, Align::Left, heading);
    cols.addLabel(QStringLiteral("lblName"), QStringLiteral("Name"), {27, 1, 75, 4.5}, Align::Left, heading);
    cols.addLabel(QStringLiteral("lblType"), QStringLiteral("Type"), {104, 1, 22, 4.5}, Align::Left, heading);
    cols.addLabel(QStringLiteral("lblNotes"), QStringLiteral("Notes"), {128, 1, 62, 4.5}, Align::Left, heading);
    cols.addRule(6.5, 0, 190);

    Band& detail = band(BandType::Detail);
    detail.height = 5;
    detail.addField(QStringLiteral("GLAccount"), QStringLiteral("GLAccount"), {0, 0.5, 25, 4});
    detail.addField(QStringLiteral("AccountName"), QStringLiteral("AccountName"), {27, 0.5, 75, 4});
    detail.addField(QStringLiteral("AccountTypeName"), QStringLiteral("AccountTypeName"), {104, 0.5, 22, 4});
    Element& notes = detail.addField(QStringLiteral("Notes"), QStringLiteral("Notes"), {128, 0.5, 62, 4});
    notes.wrap = true;
    notes.stretch = true;

    shell::addPrintedFooter(*this);
}

void previewGLAccounts(db::Database& db, const QString& indexName, const db::Filter& filter)
{
    shell::previewReport([&] { return std::make_unique<TrptGLAccounts>(db, indexName, filter); });
}

} // namespace kt7::ledger
